#ifndef PELOMARIX_TESTS_NASTRAN_ELEMPROP_ELEMPROP_SUPPORT_HPP
#define PELOMARIX_TESTS_NASTRAN_ELEMPROP_ELEMPROP_SUPPORT_HPP

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NASTRAN/elemprop/elemprop.hpp"
#include "NASTRAN/scanBdf/card.hpp"
#include "support/capture.hpp"

namespace testing_support {

using dravik::nastran::elemprop;
using dravik::nastran::scanBdf;

inline int bits(float f) {
    int w;
    std::memcpy(&w, &f, sizeof w);
    return w;
}

inline float realOf(int w) {
    float f;
    std::memcpy(&f, &w, sizeof f);
    return f;
}

// A card from field texts, each classified as the deck scanner does.
inline scanBdf::card cardOf(const std::string& name, const std::vector<std::string>& texts) {
    scanBdf::card c;
    c.setName(name);
    for (const std::string& t : texts) {
        scanBdf::value v;
        v = t;
        c.addField(v);
    }
    return c;
}

inline std::vector<int> wordsOf(const elemprop& p) {
    return std::vector<int>(p.getWords(), p.getWords() + p.getNbrWords());
}

// Text words: four characters each, padded with zero bytes.
inline std::vector<int> textWords(const std::string& s, unsigned n) {
    std::vector<int> w(n, 0);
    std::memcpy(w.data(), s.data(), std::min<std::size_t>(s.size(), 4 * n));
    return w;
}

// The message with which a call fails: the message of the check that raised
// it, as printed, the error that leaves the call carrying the trace.
template <class F>
std::string failureOf(F&& f) {
    CoutCapture out;
    expectErr(std::forward<F>(f));
    const std::vector<std::string> lines = out.lines();
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].rfind("Error in function", 0) == 0) return lines[i + 1].substr(3);
    return "<no raised message>";
}

} // namespace testing_support

#endif
