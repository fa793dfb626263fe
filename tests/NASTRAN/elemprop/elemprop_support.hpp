/*
 * Gives the property tests short names for the entity and card types, and builds the words
 * expected for text fields.
 */
#ifndef PELOMARIX_TESTS_NASTRAN_ELEMPROP_ELEMPROP_SUPPORT_HPP
#define PELOMARIX_TESTS_NASTRAN_ELEMPROP_ELEMPROP_SUPPORT_HPP

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NASTRAN/elemprop/elemprop.hpp"
#include "NASTRAN/scanBdf/card.hpp"
#include "NASTRAN/support/cardFields.hpp"
#include "support/capture.hpp"

namespace testing_support {

using dravik::nastran::elemprop;
using dravik::nastran::scanBdf;

// Text words: four characters each, padded with zero bytes.
inline std::vector<int> textWords(const std::string& s, unsigned n) {
    // Longer text is cut at 4 * n bytes: "PFLUID" with n = 1 gives "PFLU".
    std::vector<int> w(n, 0);
    std::memcpy(w.data(), s.data(), std::min<std::size_t>(s.size(), 4 * n));
    return w;
}

} // namespace testing_support

#endif
