// The reference system id and the definition points held in the words.

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/coordSys/coordSys.hpp"
#include "COMMON/coordSys/coordSys_support.hpp"

namespace {

// Pins down how the reference system id and the definition points are kept in the words of a
// record, and how the accessors refuse bad input. withWords() builds a record whose word k holds
// 100 + k, so a write to a wrong place shows up as a changed number. The tests cover the order of
// the checks, the exact bits stored, the vector that getPoint() shares between calls, and the
// independence of the resolved axes from the setters.
coordSys withWords(int type, int n) {
    coordSys cs;
    cs.setType(type);
    cs.setNbrWords(n);
    std::vector<std::int32_t> w(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) w[static_cast<size_t>(k)] = 100 + k;
    wordsProbe::set(cs, w);
    return cs;
}

} // namespace

TEST(CoordSysPoints, ChecksComeInOrderAndChangeNothing) {
    const std::string setPointText = "coordSys::setPoint(int index,const vector3 &coords)";
    struct Case {
        int type, nbrWords;
        std::function<void(coordSys&)> op;
        std::string raisedIn, tracedIn, message;
    };
    const auto getRid = [](coordSys& cs) { cs.getRid(); };
    const auto setRid = [](coordSys& cs) { cs.setRid(0); };
    const auto getPoint = [](int i) { return [i](coordSys& cs) { cs.getPoint(i); }; };
    const auto setPoint = [](int i) {
        return [i](coordSys& cs) { cs.setPoint(i, vec(1, 2, 3)); };
    };
    // Several rows break more than one rule, which fixes the order: kind, then index, then number
    // of words. Kind -1 with index 5 and no words reports the kind; kind 2 with index 3 and no
    // words reports the index. Twelve words are too few even for setRid(), as the full 13 are
    // required whatever is accessed.
    const Case cases[] = {
        {-1, 0, getRid, "coordSys::getRid(void)", "coordSys::getRid", "invalid csType"},
        {-1, 0, setRid, "coordSys::setRid(int nbr)", "coordSys::setRid(int nbr)",
         "invalid csType"},
        {-1, 0, getPoint(5), "coordSys::getPoint", "coordSys::getPoint", "invalid type."},
        {-1, 13, setPoint(0), setPointText, setPointText, "invalid csType"},
        {0, 13, getRid, "coordSys::getRid(void)", "coordSys::getRid", "invalid csType"},
        {2, 0, getRid, "coordSys::getRid(void)", "coordSys::getRid", "not enough words"},
        {2, 12, setRid, "coordSys::setRid(int nbr)", "coordSys::setRid(int nbr)",
         "not enough words"},
        {2, 0, getPoint(0), "coordSys::getPoint", "coordSys::getPoint", "not enough words"},
        {2, 12, setPoint(2), setPointText, setPointText, "not enough words"},
        {2, 0, getPoint(3), "coordSys::getPoint", "coordSys::getPoint", "invalid index."},
        {2, 0, setPoint(3), setPointText, setPointText, "invalid index"},
        {1, 13, getPoint(-1), "coordSys::getPoint", "coordSys::getPoint", "invalid index."},
        {3, 13, setPoint(-1), setPointText, setPointText, "invalid index"},
    };
    for (const Case& c : cases) {
        coordSys cs = withWords(c.type, c.nbrWords);
        const std::vector<std::int32_t> before = wordsProbe::of(cs);
        CoutCapture out;
        const err e = expectErr([&] { c.op(cs); });
        EXPECT_EQ(e.getFunctionText(), c.tracedIn);
        EXPECT_EQ(withoutLineNumbers(out.lines()),
                  raised(c.raisedIn, c.message) + traced(c.tracedIn))
            << c.type << " " << c.nbrWords << " " << c.message;
        // The checks must come before any write, so a refused setter leaves the words as they
        // were.
        EXPECT_EQ(wordsProbe::of(cs), before);
    }

    // 13 words of a valid kind pass every check.
    for (int type : {1, 2, 3}) {
        coordSys cs = withWords(type, 13);
        // A negative id is stored and returned as it is; the setter does not check its range.
        cs.setRid(-5);
        EXPECT_EQ(cs.getRid(), -5);
        cs.setPoint(2, vec(1, 2, 3));
        expectVec(cs.getPoint(2), 1, 2, 3);
    }
}

TEST(CoordSysPoints, PointsAreStoredBitForBit) {
    coordSys cs = withWords(2, 13);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    cs.setPoint(1, vec(1.5f, -2.0f, 3.0f));
    std::vector<std::int32_t> expected = wordsProbe::of(withWords(2, 13));
    // Point k occupies words 4 + 3k to 6 + 3k, so point 1 is in words 7 to 9 and point 2 ends at
    // word 12, the last of 13. The other words must keep their 100 + k.
    expected[7] = floatBits(1.5f);
    expected[8] = floatBits(-2.0f);
    expected[9] = floatBits(3.0f);
    EXPECT_EQ(wordsProbe::of(cs), expected);
    expectVec(cs.getPoint(1), 1.5f, -2.0f, 3.0f);

    const float negNan = -nan;
    cs.setPoint(0, vec(-0.0f, negNan, 7.0f));
    const vector3& p = cs.getPoint(0);
    // Bits are compared because values would not do: -0.0f equals 0.0f, and a NaN is unequal even
    // to itself.
    EXPECT_EQ(floatBits(p(0)), floatBits(-0.0f));
    EXPECT_EQ(floatBits(p(1)), floatBits(negNan));
    EXPECT_EQ(wordsProbe::of(cs)[5], floatBits(negNan));
}

TEST(CoordSysPoints, GetPointHandsOutOneSharedVector) {
    coordSys a = defined(2, 1, 0, vec(1, 1, 1), vec(2, 2, 2), vec(3, 3, 3));
    const coordSys b = defined(1, 2, 0, vec(4, 4, 4), vec(5, 5, 5), vec(6, 6, 6));
    const vector3& first = a.getPoint(0);
    expectVec(first, 1, 1, 1);
    a.getPoint(2);
    // The reference obtained for point 0 now shows point 2, and below even a point of another
    // system. A caller that needs two points at once must copy the first before asking for the
    // second.
    expectVec(first, 3, 3, 3);
    b.getPoint(1);
    expectVec(first, 5, 5, 5);
    CoutCapture out;
    expectErr([&] { b.getPoint(3); });
    // The index is rejected before the shared vector is written, so it still holds the last point
    // read successfully.
    expectVec(first, 5, 5, 5);
}

TEST(CoordSysPoints, SettersLeaveTheResolvedDefinitionAlone) {
    coordSys cs;
    cs.setToZero();
    cs.setRid(4);
    cs.setPoint(0, vec(9, 9, 9));
    // Setting the id or a point neither clears the flag nor moves the origin to (9, 9, 9). The
    // resolved axes can therefore differ from what the words define.
    EXPECT_TRUE(cs.getWrt0defined());
    const auto d = definitionOf(cs);
    expectVec(d.O, 0, 0, 0);
    expectVec(d.V1, 1, 0, 0);
    EXPECT_EQ(cs.getRid(), 4);
}
