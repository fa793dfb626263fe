#include <climits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/util/iiKey.hpp"
#include "support/capture.hpp"

using dravik::err;
using dravik::iiKey;
using testing_support::CoutCapture;
using testing_support::expectErr;
using testing_support::withoutLineNumbers;
using testing_support::written;

namespace {

iiKey key(int a, int b) {
    iiKey k;
    k.init(a, b);
    return k;
}

// A stream buffer that refuses every byte.
struct FailingBuf : std::streambuf {
    int overflow(int) override { return traits_type::eof(); }
};

} // namespace

TEST(IiKey, StateAndText) {
    iiKey k;
    EXPECT_EQ(written(k), "iiKey(-1,-1)");
    k.init(3, -7);
    EXPECT_EQ(k.getIndex1(), 3);
    EXPECT_EQ(k.getIndex2(), -7);
    EXPECT_EQ(written(k), "iiKey(3,-7)");
    k.setIndex2(12);
    EXPECT_EQ(k.getIndex1(), 3);
    EXPECT_EQ(written(k), "iiKey(3,12)");
    k.setIndex1(INT_MIN);
    EXPECT_EQ(written(k), "iiKey(-2147483648,12)");
    iiKey copy(k), assigned;
    assigned = k;
    EXPECT_TRUE(copy == k);
    EXPECT_TRUE(assigned == k);
    k.init();
    EXPECT_EQ(written(k), "iiKey(-1,-1)");
    EXPECT_EQ(written(copy), "iiKey(-2147483648,12)");

    // The stream's own integer format is used and nothing is flushed or added.
    std::ostringstream os;
    os << std::hex;
    key(255, 16).write(os);
    EXPECT_EQ(os.str(), "iiKey(ff,10)");
}

TEST(IiKey, OrderingIsLexicographicOverTheSignedRange) {
    // Each pair sorts strictly before the next.
    const std::vector<iiKey> sorted = {
        key(INT_MIN, 0), key(-1, 5), key(0, INT_MIN), key(0, -7), key(0, INT_MAX),
        key(3, 1),       key(3, 2),  key(INT_MAX, 0), key(INT_MAX, INT_MAX),
    };
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        for (std::size_t j = 0; j < sorted.size(); ++j) {
            const iiKey &a = sorted[i], &b = sorted[j];
            SCOPED_TRACE(written(a) + " vs " + written(b));
            EXPECT_EQ(a < b, i < j);
            EXPECT_EQ(a > b, i > j);
            EXPECT_EQ(a == b, i == j);
            EXPECT_EQ(a != b, i != j);
            EXPECT_EQ(a <= b, i <= j);
            EXPECT_EQ(a >= b, i >= j);
        }
    }
}

TEST(IiKey, KeysOfAnOrderedMap) {
    std::map<iiKey, int> m;
    m[key(2, 1)] = 1;
    m[key(1, 2)] = 2;
    m[key(1, 2)] = 3;
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(written(m.begin()->first), "iiKey(1,2)");
    EXPECT_EQ(m.begin()->second, 3);
}

TEST(IiKey, FailingStreamIsTraced) {
    FailingBuf buf;
    std::ostream os(&buf);
    os.exceptions(std::ios::badbit);
    CoutCapture cap;
    err e = expectErr([&] { key(1, 2).write(os); });
    EXPECT_EQ(withoutLineNumbers(cap.lines()),
              (std::vector<std::string>{"Error caught in :  COMMON/util/iiKey:N",
                                        "   in function :  iiKey::write",
                                        "   with message :  ", "   error type :  unknown"}));
    EXPECT_EQ(e.getFunctionText(), "iiKey::write");
    EXPECT_EQ(e.getMessage(), "");
}
