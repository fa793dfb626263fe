#ifndef PELOMARIX_TESTS_SAMCEF_SCANDAT_TOKENS_HPP
#define PELOMARIX_TESTS_SAMCEF_SCANDAT_TOKENS_HPP

#include <deque>
#include <string>
#include <vector>

#include "SAMCEF/scanDat/scanDat.hpp"
#include "SAMCEF/scanDat/value.hpp"

// The tokens of one deck line without its ";" delimiters: the token list
// that the scanner files for an entity.
inline std::vector<dravik::samcef::scanDat::value> tokens(std::string line) {
    std::deque<dravik::samcef::scanDat::value> q;
    dravik::samcef::scanDat::value::getWords(line, q);
    std::vector<dravik::samcef::scanDat::value> out;
    for (const auto& t : q)
        if (t != dravik::samcef::scanDat::delimStop) out.push_back(t);
    return out;
}

#endif
