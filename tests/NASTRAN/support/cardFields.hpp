#ifndef PELOMARIX_TESTS_NASTRAN_SUPPORT_CARDFIELDS_HPP
#define PELOMARIX_TESTS_NASTRAN_SUPPORT_CARDFIELDS_HPP

// Bulk data cards from field texts, the words that the readers make of them,
// and the message with which a reader refuses one: the tools of the tests of
// every Nastran entity family's reader.

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "NASTRAN/scanBdf/card.hpp"
#include "NASTRAN/scanBdf/scanBdf.hpp"
#include "support/capture.hpp"

namespace testing_support {

using dravik::nastran::scanBdf;

// The bit pattern of a float as a word, and back.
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

// The words of an entity (element, property, material, MPC...).
template <class Entity>
std::vector<int> wordsOf(const Entity& e) {
    return std::vector<int>(e.getWords(), e.getWords() + e.getNbrWords());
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
