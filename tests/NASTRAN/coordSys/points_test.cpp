// The definition items of a Nastran coordinate system: reference system,
// points and grid points in the words of its kind.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NASTRAN/coordSys/coordSys.hpp"
#include "NASTRAN/coordSys/nastranCoordSys_support.hpp"

namespace {

// Exercises the getters and setters that work directly on the word array: the RID or first grid id
// is word 3, and the points of a CORD2 follow from word 4 in threes. sized fills word k with 100 +
// k, so a value read back tells its place: RID 103 comes from word 3. Refused calls are run from a
// table and must throw, print their trace and leave the words alone.
nastranCs sized(int type, int n) {
    std::vector<std::int32_t> w;
    for (int k = 0; k < n; ++k) w.push_back(100 + k);
    return withWords(type, 1, w);
}

} // namespace

TEST(NastranCoordSysPoints, Cord2PointsAndRid) {
    nastranCs cs = cord2(21, 1, 5, vec(0, 0, 0), vec(1.5f, -2.0f, 0.25f), vec(1, 0, 0));
    // Index 1 is point B, in words 4 + 3 * 1 = 7 to 9.
    expectVec(cs.getPoint(1), 1.5f, -2.0f, 0.25f);
    EXPECT_EQ(cs.getRid(), 5);

    // The points go bit for bit, negative zero included.
    const vector3 v = vec(-0.0f, 3.3f, 1e-30f);
    cs.setPoint(2, v);
    const vector3 back = cs.getPoint(2);
    // The bits are compared because -0.0f == 0.0f holds, so EXPECT_EQ on the floats would miss a
    // lost sign.
    EXPECT_EQ(floatBits(back(0)), floatBits(-0.0f));
    EXPECT_EQ(back(1), 3.3f);
    EXPECT_EQ(back(2), 1e-30f);

    // The result is one shared vector that the next call overwrites.
    const vector3& held = cs.getPoint(0);
    // held was bound to point A, yet it now shows point C. A caller that needs two points at once
    // must copy the first.
    cs.getPoint(2);
    EXPECT_EQ(floatBits(held(0)), floatBits(-0.0f));

    // The setter does not look the system up, so even a negative RID is stored.
    cs.setRid(-4);
    EXPECT_EQ(cs.getRid(), -4);
    EXPECT_EQ(csProbe::wordsOf(cs)[3], -4);
    EXPECT_EQ(csProbe::wordsOf(cs)[0], 1);

    // The setters leave a resolved definition as it was.
    nastranCs resolved = alignedCs(21);
    resolved.setRid(7);
    resolved.setPoint(0, vec(9, 9, 9));
    // The flag stays up although the words changed, so the cached axes are out of date until a
    // rebuild is asked for.
    EXPECT_TRUE(resolved.getWrt0defined());
    expectVec(csProbe::cached(resolved).O, 0, 0, 0);
    expectVec(csProbe::cached(resolved).V1, 1, 0, 0);
}

TEST(NastranCoordSysPoints, Cord1GridPoints) {
    nastranCs cs = withWords(18, 3, {3, -1, -1, 10, 20, 30});
    EXPECT_EQ(cs.getNodeId(0), 10);
    EXPECT_EQ(cs.getNodeId(2), 30);
    // The int overload writes a grid id into word 3 + 1 = 4 and touches nothing else.
    cs.setPoint(1, 25);
    EXPECT_EQ(cs.getNodeId(1), 25);
    EXPECT_EQ(csProbe::wordsOf(cs), (std::vector<std::int32_t>{3, -1, -1, 10, 25, 30}));
}

TEST(NastranCoordSysPoints, ChecksComeInOrderAndChangeNothing) {
    const std::string setPointText = "coordSys::setPoint(int index,const vector3 &coords)";
    const std::string setGridText = "coordSys::setPoint(int index,int gridId)";
    // raisedIn and tracedIn are separate because some methods print two forms of their name, such
    // as getRid(void) and getRid.
    struct Case {
        int type, nbrWords;
        std::function<void(nastranCs&)> op;
        std::string raisedIn, tracedIn, message;
    };
    const auto getRid = [](nastranCs& cs) { cs.getRid(); };
    const auto setRid = [](nastranCs& cs) { cs.setRid(0); };
    const auto getPoint = [](int i) { return [i](nastranCs& cs) { cs.getPoint(i); }; };
    const auto setPoint = [](int i) {
        return [i](nastranCs& cs) { cs.setPoint(i, vec(1, 2, 3)); };
    };
    const auto getNodeId = [](int i) { return [i](nastranCs& cs) { cs.getNodeId(i); }; };
    const auto setGrid = [](int i) { return [i](nastranCs& cs) { cs.setPoint(i, 7); }; };
    // The word count is checked for the whole kind, not for the index: getNodeId(0) needs word 3
    // alone but is refused with 5 words, since a CORD1 has 6. Likewise 12 words are one short for
    // a CORD2, whose C ends at word 12.
    const Case cases[] = {
        {21, 13, getPoint(3), "coordSys::getPoint", "coordSys::getPoint", "invalid index."},
        {21, 13, getPoint(-1), "coordSys::getPoint", "coordSys::getPoint", "invalid index."},
        {21, 13, setPoint(-1), setPointText, setPointText, "invalid index"},
        {18, 13, getPoint(0), "coordSys::getPoint", "coordSys::getPoint", "invalid type."},
        {21, 13, getNodeId(0), "coordSys::getNodeId", "coordSys::getNodeId", "invalid type."},
        {18, 6, getNodeId(3), "coordSys::getNodeId", "coordSys::getNodeId", "invalid index."},
        {20, 6, getRid, "coordSys::getRid(void)", "coordSys::getRid", "not enough words"},
        {20, 6, setRid, "coordSys::setRid(int nbr)", "coordSys::setRid(int nbr)",
         "not enough words"},
        {20, 6, getPoint(0), "coordSys::getPoint", "coordSys::getPoint", "not enough words"},
        {20, 12, setPoint(2), setPointText, setPointText, "not enough words"},
        {19, 5, getNodeId(0), "coordSys::getNodeId", "coordSys::getNodeId", "not enough words"},
        {19, 5, setGrid(0), setGridText, setGridText, "not enough words"},
        {19, 6, setGrid(3), setGridText, setGridText, "invalid index"},
        {21, 13, setGrid(0), setGridText, setGridText, "invalid csType"},
        // A wrong kind with too few words gives the kind message.
        {18, 2, getPoint(0), "coordSys::getPoint", "coordSys::getPoint", "invalid type."},
        {18, 2, getRid, "coordSys::getRid(void)", "coordSys::getRid", "invalid csType"},
        {-1, 0, setRid, "coordSys::setRid(int nbr)", "coordSys::setRid(int nbr)",
         "invalid csType"},
        // A solver-neutral kind has a RID to read, but nothing to set.
        {1, 13, setRid, "coordSys::setRid(int nbr)", "coordSys::setRid(int nbr)",
         "invalid csType"},
        {1, 13, setPoint(0), setPointText, setPointText, "invalid csType"},
        {1, 13, getPoint(0), "coordSys::getPoint", "coordSys::getPoint", "invalid type."},
    };
    for (const Case& c : cases) {
        nastranCs cs = sized(c.type, c.nbrWords);
        // Taken before the call to show that a refusal writes nothing.
        const auto before = csProbe::wordsOf(cs);
        CoutCapture out;
        const dravik::err e = expectErr([&] { c.op(cs); });
        EXPECT_EQ(e.getFunctionText(), c.tracedIn);
        EXPECT_EQ(withoutLineNumbers(out.lines()),
                  raised(c.raisedIn, c.message) + traced(c.tracedIn))
            << c.type << " " << c.nbrWords << " " << c.message;
        EXPECT_EQ(csProbe::wordsOf(cs), before);
    }

    EXPECT_EQ(sized(1, 13).getRid(), 103);
    EXPECT_EQ(sized(3, 13).getRid(), 103);
    // More words than the 13 needed are accepted.
    EXPECT_EQ(sized(22, 20).getRid(), 103);
}
