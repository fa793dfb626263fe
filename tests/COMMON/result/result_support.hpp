/*
 * Builds value records and whole results from literals, and compares them field by field through
 * gtest checks. The record builders feed the result builder, while the result comparison rests on
 * the entry comparison, which in turn rests on a bitwise record comparison. Values of records are
 * therefore matched by bit pattern, but real identifiers by float equality. The helpers keep no
 * state between calls, and the using-declarations at the end put them in the global namespace of
 * each including test.
 */
#ifndef PELOMARIX_TESTS_COMMON_RESULT_RESULT_SUPPORT_HPP
#define PELOMARIX_TESTS_COMMON_RESULT_RESULT_SUPPORT_HPP

// Helpers shared by the tests of results, their keys and their value records.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/result/result.hpp"
#include "support/capture.hpp"

namespace testing_support {

// ---------------------------------------------------------------------------
// Printed cascades of the key functions

// The lines of a failed check in COMMON/result/key.cpp.
inline std::vector<std::string> raised(const std::string& func, const std::string& msg) {
    // The N takes the place of a line number, so captured output has to pass through
    // withoutLineNumbers before it is compared with these lines.
    return raisedLines("COMMON/result/key:N", func, msg);
}

// The block of a trace in COMMON/result/key.cpp.
inline std::vector<std::string> traced(const std::string& func) {
    return tracedLines("COMMON/result/key:N", func);
}

// ---------------------------------------------------------------------------
// Value records

inline dravik::result::values rec(int cid, const std::vector<float>& vals) {
    dravik::result::values v;
    v.setNbrVals(static_cast<int>(vals.size()));
    v.setCid(cid);
    // The count is set before this loop, so the record is sized before anything is written through
    // getVals().
    for (size_t i = 0; i < vals.size(); ++i) v.getVals()[i] = vals[i];
    return v;
}

inline dravik::result::values vals(int cid, std::initializer_list<float> v) {
    dravik::result::values r;
    r.setCid(cid);
    r.setNbrVals(static_cast<int>(v.size()));
    std::copy(v.begin(), v.end(), r.getVals());
    return r;
}

inline std::vector<float> valsOf(const dravik::result::recordView& v) {
    // Copies the values out, so the vector stays valid after the view's record changes; a count of
    // 0 gives an empty vector.
    return std::vector<float>(v.getConstVals(), v.getConstVals() + v.getNbrVals());
}

// Values are compared as 32-bit patterns: negative zeros and NaN payloads
// count.
inline uint32_t bitsOf(float f) {
    uint32_t u;
    // Copying the bytes is the defined way to read a float's representation; 1.0f gives 0x3F800000
    // and -0.0f gives 0x80000000.
    std::memcpy(&u, &f, sizeof u);
    return u;
}

inline float fromBits(uint32_t u) {
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

inline std::vector<uint32_t> bitsOf(const dravik::result::recordView& v) {
    std::vector<uint32_t> out;
    for (int i = 0; i < v.getNbrVals(); ++i) out.push_back(bitsOf(v.getConstVals()[i]));
    return out;
}

inline bool sameRecord(const dravik::result::recordView& a, const dravik::result::recordView& b) {
    // The counts are compared before memcmp, so one length fits both arrays, and a count of 0
    // never passes their pointers on. Records holding 0.0f and -0.0f differ, while identical NaNs
    // match.
    return a.getCid() == b.getCid() && a.getNbrVals() == b.getNbrVals() &&
           (a.getNbrVals() == 0 ||
            std::memcmp(a.getConstVals(), b.getConstVals(),
                        sizeof(float) * static_cast<std::size_t>(a.getNbrVals())) == 0);
}

// ---------------------------------------------------------------------------
// Results

// The two integer and the two real identifiers of a result.
struct resultIds {
    // Callers fill the fields by position, so their order matters: {3, 7, 0.5f, 1.0f} makes int1 7
    // and real0 0.5f.
    int int0;
    int int1;
    float real0;
    float real1;
};

// A result of the given general data holding the given entries.
inline dravik::result resultOf(
    const std::string& name, int order, int format, const resultIds& ids,
    const std::vector<std::pair<dravik::result::key, dravik::result::values>>& entries = {}) {
    dravik::result r;
    r.setName(name);
    r.setTensorOrder(order);
    r.setFormat(format);
    r.setIntId(0, ids.int0);
    r.setIntId(1, ids.int1);
    r.setRealId(0, ids.real0);
    r.setRealId(1, ids.real1);
    // Entries go in as listed, so when a key is repeated the later record replaces the earlier
    // one.
    for (const auto& e : entries) r.insertKeyVal(e.first, e.second);
    return r;
}

inline void expectGeneralData(const dravik::result& r, const std::string& name, int order,
                              int format, const resultIds& ids) {
    EXPECT_EQ(r.getName(), name);
    EXPECT_EQ(r.getTensorOrder(), order);
    EXPECT_EQ(r.getFormat(), format);
    EXPECT_EQ(r.getIntId(0), ids.int0);
    EXPECT_EQ(r.getIntId(1), ids.int1);
    // Float equality: 0.0f matches -0.0f, and a NaN identifier fails even against itself.
    EXPECT_EQ(r.getRealId(0), ids.real0);
    EXPECT_EQ(r.getRealId(1), ids.real1);
}

inline void expectSameEntries(const dravik::result& a, const dravik::result& b) {
    // Stops this helper on unequal sizes, because the loop below tests only ib and would run ia
    // past its end. The calling test still continues.
    ASSERT_EQ(a.getSize(), b.getSize());
    auto ia = a.getData().begin();
    // Both maps are walked in key order, so insertion order has no effect on the pairing.
    for (auto ib = b.getData().begin(); ib != b.getData().end(); ++ia, ++ib) {
        EXPECT_TRUE(ia->first == ib->first);
        EXPECT_TRUE(sameRecord(ia->second, ib->second));
    }
}

inline void expectSameResult(const dravik::result& a, const dravik::result& b) {
    EXPECT_EQ(a.getName(), b.getName());
    EXPECT_EQ(a.getTensorOrder(), b.getTensorOrder());
    EXPECT_EQ(a.getFormat(), b.getFormat());
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(a.getIntId(i), b.getIntId(i));
        EXPECT_EQ(a.getRealId(i), b.getRealId(i));
    }
    expectSameEntries(a, b);
}

} // namespace testing_support

// The tests of this directory call these unqualified.
using testing_support::CoutCapture;
using testing_support::expectErr;
using testing_support::withoutLineNumbers;
using testing_support::operator+;
using testing_support::raised;
using testing_support::traced;
using testing_support::rec;
using testing_support::vals;
using testing_support::valsOf;
using testing_support::bitsOf;
using testing_support::fromBits;
using testing_support::sameRecord;
using testing_support::resultIds;
using testing_support::resultOf;
using testing_support::expectGeneralData;
using testing_support::expectSameEntries;
using testing_support::expectSameResult;

#endif
