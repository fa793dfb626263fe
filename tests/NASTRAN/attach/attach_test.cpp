// XDB files attached to a Nastran database: the three-bar frame's file with
// its deck, queried, extracted on demand and combined.

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/group/group.hpp"
#include "COMMON/result/resKeyList.hpp"
#include "COMMON/result/result.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/scanBdf/deckFiles_support.hpp"
#include "NASTRAN/support/deckCards.hpp"
#include "support/alloc_failure.hpp"
#include "support/capture.hpp"

using dravik::group;
using dravik::result;
using dravik::nastran::dataBase;
using testing_support::CoutCapture;
using testing_support::expectErr;
using rk = dravik::result::key;
using names = std::set<std::string>;

namespace {

// Each test attaches the binary result file to a fresh database, extracts results into a map of
// result pointers owned by the test, and compares entry counts, values and printed messages with
// figures known for the frame. The fixture reads the deck and attaches the file before each of its
// tests, so these start from one attachment under the name xdbFile. Extraction takes a load case,
// sub-cases and result names, then narrows by group, key list or layer lists. Failing calls are
// checked both for their message and for leaving the caller's output untouched.
const std::string xdbFile = testing_support::nastranFixture("frame_three_bars/bar1.xdb");
const std::string datFile = testing_support::nastranFixture("frame_three_bars/bar1.dat");

// Holds the result pointers that an extraction puts in the map and hands them to
// cleanMapKeyResults on scope exit, including the early return of a failed ASSERT. Do not copy it:
// two copies would clean the same pointers. Pointers obtained from find must not outlive it.
struct ownedMap {
    dataBase::resultMap map;
    ~ownedMap() { dravik::common::dataBase::cleanMapKeyResults(map); }
    // Looks up with just the three names set in the key and the rest left at its defaults. A
    // missing entry gives null, so check the pointer before using it wherever absence is possible.
    const result* find(const std::string& lc, const std::string& sc, const std::string& res) const {
        dravik::common::dataBase::key k;
        k.setCaseId(lc);
        k.setSubCaseId(sc);
        k.setResId(res);
        const auto it = map.find(k);
        return it == map.end() ? nullptr : it->second;
    }
};

class AttachedFrame : public ::testing::Test {
protected:
    void SetUp() override {
        PELOMARIX_NEEDS_FIXTURE("frame_three_bars/bar1.xdb");
        // The capture starts before the deck is read, so attachLine holds the output of both
        // calls. It must be copied out before cap ends with this method.
        CoutCapture cap;
        db.readBdf(datFile, {}, "", {}, false, false);
        db.attachXdb(xdbFile, 0);
        attachLine = cap.str();
    }
    dataBase db;
    std::string attachLine;
};

// The leading blank belongs to the name. Lookups compare the whole text, so dropping it would make
// the load case unknown.
const std::string lc = " THREE BAR FRAME MODEL";
// Seven names, the figure that the result counts and map sizes in the tests below rely on.
const names allRes = {"Beam Axial Stress for Axial Loads", "Beam Axial Stress for Bending Loads",
                      "Beam Axial Stress for Total Loads", "Beam Forces", "Beam Moments",
                      "Displacements, Rotational", "Displacements, Translational"};

// Returns a copy of the values stored under one key. A null result or a missing key gives an empty
// vector, so two absent entries compare equal, and indexing the return value requires that the key
// exists.
std::vector<float> at(const result* r, const rk& k) {
    if (r == nullptr) return {};
    const auto it = r->getData().find(k);
    if (it == r->getData().end()) return {};
    const float* v = it->second.getConstVals();
    return std::vector<float>(v, v + it->second.getNbrVals());
}

TEST_F(AttachedFrame, QueriesAnswerFromTheIndexes) {
    // Output from reading the deck may come first, so the comparison starts at "Attaching". Were
    // the word missing, find would give npos and substr would throw, failing the test.
    EXPECT_EQ(attachLine.substr(attachLine.find("Attaching")),
              "Attaching \"" + xdbFile + "\"... finished.\n");
    EXPECT_EQ(db.getNbrAttachments(), 1);
    names lcs, scs, res;
    db.getAttachmentLcScResNames(xdbFile, lcs, scs, res);
    EXPECT_EQ(lcs, names{lc});
    EXPECT_EQ(scs, names{"Statics"});
    EXPECT_EQ(res, allRes);
    db.getAttachmentResNames(xdbFile, lc, res);
    EXPECT_EQ(res, allRes);
    EXPECT_EQ(db.getAttachmentNbrResults(xdbFile), 7);
    EXPECT_EQ(db.getAttachmentNbrResults(xdbFile, lc), 7);
    EXPECT_EQ(db.getAttachmentNbrLoadCases(xdbFile), 1);
    EXPECT_EQ(db.getAttachmentNbrSubCases(xdbFile), 1);
    EXPECT_EQ(db.getAttachmentNbrSubCases(xdbFile, "nothing"), 0);
    // Starts with three entries so that the size of 1 checked below shows the vector is replaced:
    // appending would give 4.
    std::vector<dravik::lcInfo> infos(3);
    db.getAttachmentLcInfos(xdbFile, infos);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].getStrId1(), lc);
    std::set<int> ids;
    db.getAttachmentResIds(xdbFile, ids);
    EXPECT_EQ(ids.size(), 7u);

    // A load case named otherwise (letter case included) is not found.
    CoutCapture cap;
    // A marker value: finding it again after the exception shows that the failed query did not
    // clear or fill the set.
    res = {"kept"};
    expectErr([&] { db.getAttachmentResNames(xdbFile, " three bar frame model", res); });
    EXPECT_EQ(res, names{"kept"});
    // One of the two blanks after the equals sign is the first character of the requested name.
    EXPECT_NE(cap.str().find("Load Case Name =  three bar frame model\n"), std::string::npos);
    EXPECT_NE(cap.str().find("load case not found"), std::string::npos);
    // Emptied so that the next searches can match only the output of the second failing call.
    cap.clear();
    expectErr([&] { db.getAttachmentLcNames("other.xdb", lcs); });
    EXPECT_NE(cap.str().find("Attachment name is \"other.xdb\"\n"), std::string::npos);
    EXPECT_NE(cap.str().find("attachment not found"), std::string::npos);
    // Still the set filled by the first query of this test.
    EXPECT_EQ(lcs, names{lc});
}

TEST_F(AttachedFrame, WholeLoadCaseMatchesHandStatics) {
    ownedMap out;
    CoutCapture cap;
    db.getAttachmentResults(xdbFile, lc, {"Statics"}, allRes, {}, {}, out.map);
    const result* f = out.find(lc, "Statics", "Beam Forces");
    const result* u = out.find(lc, "Statics", "Displacements, Translational");
    ASSERT_TRUE(f && u);
    // One axial force at the centre of each of 3 bars, one displacement at each of 4 grids, and
    // for bending stress 3 bars x 2 ends x 4 points = 24.
    EXPECT_EQ(f->getSize(), 3);
    EXPECT_EQ(u->getSize(), 4);
    EXPECT_EQ(out.find(lc, "Statics", "Beam Axial Stress for Bending Loads")->getSize(), 24);
    // Equilibrium of grid 4 under (0, -5000, 0).
    const double base[3][3] = {{-433, 250, 0}, {433, 250, 0}, {0, -500, 0}};
    double sum[3] = {0, 0, 0};
    for (int e = 1; e <= 3; ++e) {
        // The key reads element, node, layer, sub-layer; node -999 is the element centre. The
        // first value is the axial force, positive in tension.
        const double n = at(f, rk(e, -999, -999, 0))[0];
        // Vector from the bar's base grid to grid 4 at (0, 0, 1000). For bar 1 it is (433, -250,
        // 1000), about 1118 long.
        const double d[3] = {-base[e - 1][0], -base[e - 1][1], 1000 - base[e - 1][2]};
        const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        // A bar in tension pulls grid 4 back towards its base, hence the minus sign. The three
        // pulls must add up to (0, 5000, 0), the opposite of the applied load.
        for (int i = 0; i < 3; ++i) sum[i] -= n * d[i] / len;
    }
    EXPECT_NEAR(sum[0], 0.0, 0.1);
    EXPECT_NEAR(sum[1], 5000.0, 0.1);
    EXPECT_NEAR(sum[2], 0.0, 0.1);
    // A second extraction into the same map fills the same objects.
    const result* before = f;
    // The file has a single sub-case, so "Mode 1" matches nothing; it neither raises an error nor
    // adds an entry, and the map keeps its 7.
    db.getAttachmentResults(xdbFile, lc, {"Statics", "Mode 1"}, {"Beam Forces"}, {}, {}, out.map);
    // Compares addresses, not contents: a pointer taken from the map before a repeated extraction
    // must still be the one in use.
    EXPECT_EQ(out.find(lc, "Statics", "Beam Forces"), before);
    EXPECT_EQ(out.map.size(), 7u);
}

TEST_F(AttachedFrame, SelectionsByGroupAndKeys) {
    // Bar 2 has two ends and grid 4 joins the three bars. "Elements" therefore gives 1 force and 2
    // moments, "Nodes" gives 3 moments at grid 4 plus its displacement, and "ElemNodes" keeps the
    // 1 moment that belongs to both bar 2 and grid 4.
    group grp;
    grp.addElementEntity(2);
    grp.addNodeEntity(4);
    grp.addElementEntity(77); // not in the file: not read, no error
    // Bar forces stand at the element centre (node -999), moments at the
    // bar's ends, displacements at the grids.
    const struct {
        const char* method;
        int forces, moments, displacements;
    } cases[] = {{"Elements", 1, 2, 0},    {"ElemCenters", 1, 0, 0}, {"ElemCorners", 0, 2, 0},
                 {"Nodes", 0, 3, 1},       {"NodesOnly", 0, 0, 1},   {"ElemNodes", 0, 1, 0}};
    for (const auto& c : cases) {
        ownedMap out;
        CoutCapture cap;
        db.getAttachmentResults(xdbFile, lc, {"Statics"}, allRes, c.method, grp, {}, {}, out.map);
        // An absent result counts as 0, so the table need not tell a result that was left out from
        // one stored empty.
        auto size = [&](const char* name) {
            const result* r = out.find(lc, "Statics", name);
            return r ? r->getSize() : 0;
        };
        EXPECT_EQ(size("Beam Forces"), c.forces) << c.method;
        EXPECT_EQ(size("Beam Moments"), c.moments) << c.method;
        EXPECT_EQ(size("Displacements, Translational"), c.displacements) << c.method;
    }

    // Every listed key that the file holds, and no other.
    dravik::resKeyList keys;
    // The first two keys select the centre forces of bars 2 and 3, the third the moment of bar 3
    // at grid 4, and the last, with no element, the displacement of grid 4. That gives the counts
    // 2, 1 and 1 below.
    keys.addOneKey(rk(2, -999, -999, 0));
    keys.addOneKey(rk(3, -999, -999, 0));
    keys.addOneKey(rk(3, 4, -999, 0));
    keys.addOneKey(rk(-999, 4, -999, 0));
    ownedMap out;
    CoutCapture cap;
    db.getAttachmentResults(xdbFile, lc, {"Statics"}, allRes, keys, out.map);
    EXPECT_EQ(out.find(lc, "Statics", "Beam Forces")->getSize(), 2);
    EXPECT_EQ(out.find(lc, "Statics", "Beam Moments")->getSize(), 1);
    EXPECT_EQ(out.find(lc, "Statics", "Displacements, Translational")->getSize(), 1);
}

// The keys of a result read whole, given back as a key list or as the
// result itself, select that result again; a list of some of its layered
// keys selects those and no other key of their element and node.
void expectKeysSelectTheirEntries(dataBase& db, const std::string& file, const std::string& lcName,
                                  const names& resNames) {
    ownedMap whole;
    CoutCapture cap;
    db.getAttachmentResults(file, lcName, {"Statics"}, resNames, {}, {}, whole.map);
    // ASSERT returns from this helper alone, which is why the helper must be void. One entry per
    // requested name is needed here, since the loop below takes its names from the map.
    ASSERT_EQ(whole.map.size(), resNames.size());
    for (const auto& e : whole.map) {
        const std::string& name = e.first.getResId();
        const result& all = *e.second;
        dravik::resKeyList keys;
        for (const auto& entry : all.getData()) keys.addOneKey(entry.first);
        // Separate maps, because extracting into a map that already has the result refills the
        // same object and the two selections could no longer be compared.
        ownedMap byList, byResult;
        db.getAttachmentResults(file, lcName, {"Statics"}, {name}, keys, byList.map);
        db.getAttachmentResults(file, lcName, {"Statics"}, {name}, all, byResult.map);
        for (const ownedMap* m : {&byList, &byResult}) {
            const result* r = m->find(lcName, "Statics", name);
            ASSERT_NE(r, nullptr) << name;
            EXPECT_EQ(r->getSize(), all.getSize()) << name;
            // Equal sizes and equal values at each key of the full result together mean the same
            // entries. A key missing from the selection yields an empty vector and fails the
            // comparison.
            for (const auto& entry : all.getData()) EXPECT_EQ(at(r, entry.first), at(&all, entry.first)) << name;
        }
        // One key of two: the other keys of its element and node stay out.
        dravik::resKeyList some;
        // Picks entries 0, 2, 4 and so on in key order. The count rounds up: 3 forces give entries
        // 0 and 2, which is (3 + 1) / 2 = 2, and 24 stresses give 12.
        int n = 0;
        for (const auto& entry : all.getData())
            if (n++ % 2 == 0) some.addOneKey(entry.first);
        ownedMap bySome;
        db.getAttachmentResults(file, lcName, {"Statics"}, {name}, some, bySome.map);
        const result* r = bySome.find(lcName, "Statics", name);
        ASSERT_NE(r, nullptr) << name;
        EXPECT_EQ(r->getSize(), (all.getSize() + 1) / 2) << name;
        // Together with the count above, this proves the selection is exactly the listed keys:
        // none missing and none extra.
        for (const auto& entry : r->getData()) EXPECT_TRUE(some.checkKeyExists(entry.first)) << name;
    }
}

TEST_F(AttachedFrame, KeysOfAResultSelectItAgain) {
    // The bar stresses are layered: points C to F at both ends.
    expectKeysSelectTheirEntries(db, xdbFile, lc, allRes);
}

// Uses a database of its own with no deck read, so selection by keys is exercised on the
// attachment alone.
TEST(AttachedShellPlate, KeysOfAResultSelectItAgain) {
    // Shell stresses at both fibres of every element.
    const std::string file = std::string(PELOMARIX_PROJECT_ROOT) + "/examples/shell_plate.xdb";
    dataBase db;
    {
        // The block ends this capture before the helper starts its own.
        CoutCapture cap;
        db.attachXdb(file, 0);
    }
    expectKeysSelectTheirEntries(db, file, "TENSION",
                                 {"Stress Tensor", "Displacements, Translational"});
}

// A layer or sub-layer list restricts every entry, as the copy of a stored
// result does: the moments, forces and displacements have no layer and pass
// only a list that names "NONE" (or "All Layers"), the bending stresses only
// a list that names their points.
TEST_F(AttachedFrame, LayerListsRestrictEveryEntry) {
    using lt = rk::layerType;
    using slt = rk::subLayerType;
    group bar2;
    bar2.addElementEntity(2);
    // An empty list sets no restriction. PointC alone keeps 3 bars x 2 ends = 6 bending stresses,
    // or 2 once the group narrows it to bar 2; NONE with PointD adds the 6 moments to 6 stresses.
    // The two kinds of list differ: AllLayers lets everything through, while AllSubLayers matches
    // none of these entries.
    const struct {
        std::set<int> layers;
        std::set<char> subLayers;
        const char* method;
        int moments, bending, axial, displacements;
    } cases[] = {
        {{}, {}, nullptr, 6, 24, 3, 4},
        {{lt::PointC}, {}, nullptr, 0, 6, 0, 0},
        {{lt::NONE}, {}, nullptr, 6, 0, 3, 4},
        {{lt::BeamPoints}, {}, nullptr, 0, 24, 0, 0},
        {{lt::AllLayers}, {}, nullptr, 6, 24, 3, 4},
        {{lt::AllPlies}, {}, nullptr, 0, 0, 0, 0},
        {{lt::NONE, lt::PointD}, {}, nullptr, 6, 6, 3, 4},
        {{}, {slt::NONE}, nullptr, 6, 24, 3, 4},
        {{}, {slt::Mid}, nullptr, 0, 0, 0, 0},
        {{}, {slt::AllSubLayers}, nullptr, 0, 0, 0, 0},
        {{lt::PointC}, {}, "Elements", 0, 2, 0, 0},
        {{lt::NONE}, {}, "Elements", 2, 0, 1, 0},
    };
    for (const auto& c : cases) {
        ownedMap out;
        CoutCapture cap;
        // A null method stands for the overload without a group; it must not reach the other
        // overload or the message text, which puts "no group" in its place.
        if (c.method)
            db.getAttachmentResults(xdbFile, lc, {"Statics"}, allRes, c.method, bar2, c.layers,
                                    c.subLayers, out.map);
        else
            db.getAttachmentResults(xdbFile, lc, {"Statics"}, allRes, c.layers, c.subLayers,
                                    out.map);
        auto size = [&](const char* name) {
            const result* r = out.find(lc, "Statics", name);
            return r ? r->getSize() : 0;
        };
        const std::string which = std::to_string(c.layers.size()) + " layers, " +
                                  std::to_string(c.subLayers.size()) + " sub-layers, " +
                                  (c.method ? c.method : "no group");
        EXPECT_EQ(size("Beam Moments"), c.moments) << which;
        EXPECT_EQ(size("Beam Axial Stress for Bending Loads"), c.bending) << which;
        EXPECT_EQ(size("Beam Axial Stress for Axial Loads"), c.axial) << which;
        EXPECT_EQ(size("Displacements, Translational"), c.displacements) << which;
    }
    // The combination reads its terms with the same lists.
    ownedMap combined;
    CoutCapture cap;
    db.getAttachmentResultsCombili("C", {{{xdbFile, lc}, 1.0f}}, {"Statics"}, allRes,
                                   {lt::PointC}, {}, combined.map);
    // The entry is used without a null check: the combination is expected to store the moments
    // even when the layer list lets none of their values through, giving size 0 and not a missing
    // entry.
    EXPECT_EQ(combined.find("C", "Statics", "Beam Moments")->getSize(), 0);
    EXPECT_EQ(combined.find("C", "Statics", "Beam Axial Stress for Bending Loads")->getSize(), 6);
}

TEST_F(AttachedFrame, RefusedRequests) {
    ownedMap out;
    CoutCapture cap;
    group grp;
    grp.addNodeEntity(4);
    const struct {
        std::string attachment, lcName;
        names scNames;
        const char* method;
        const char* message;
    } cases[] = {
        {"none.xdb", lc, {"Statics"}, nullptr, "no such attachement in dataBase."},
        {xdbFile, lc, {}, nullptr, "invalid combination of load case and subCases selection"},
        {xdbFile, "other", {"Statics"}, nullptr,
         "invalid combination of load case and subCases selection"},
        {xdbFile, lc, {"Statics"}, "nodes", "invalid algorithm for result extraction on groups"},
    };
    // The cases share one output map, so a refused call that left something in it would also fail
    // the cases after it.
    for (const auto& c : cases) {
        // Two cases expect the same message; without clearing, the second could pass on the text
        // printed by the first.
        cap.clear();
        expectErr([&] {
            if (c.method)
                db.getAttachmentResults(c.attachment, c.lcName, c.scNames, allRes, c.method, grp,
                                        {}, {}, out.map);
            else
                db.getAttachmentResults(c.attachment, c.lcName, c.scNames, allRes, {}, {}, out.map);
        });
        EXPECT_NE(cap.str().find(c.message), std::string::npos) << c.message;
        EXPECT_TRUE(out.map.empty());
    }
    // Nothing wanted, or a load case the reading filter refuses: no result.
    db.getAttachmentResults(xdbFile, lc, {"Statics"}, {}, {}, {}, out.map);
    // This filter is shared state, not a member of db, so it would affect later tests in the same
    // process. It is cleared before the final check for that reason.
    dravik::common::dataBase::LCNames = {"another"};
    db.getAttachmentResults(xdbFile, lc, {"Statics"}, allRes, {}, {}, out.map);
    dravik::common::dataBase::LCNames.clear();
    EXPECT_TRUE(out.map.empty());
}

TEST_F(AttachedFrame, CombinationOfTwoAttachmentsOfOneFile) {
    CoutCapture cap;
    // The "/./" spelling opens the same file under a different text. Attachments are told apart by
    // the name as given, so the count becomes 2.
    const std::string other = xdbFile.substr(0, xdbFile.rfind('/')) + "/./bar1.xdb";
    db.attachXdb(other, 0);
    EXPECT_EQ(db.getNbrAttachments(), 2);
    ownedMap single, combined;
    db.getAttachmentResults(xdbFile, lc, {"Statics"}, {"Displacements, Translational"}, {}, {},
                            single.map);
    // Terms are keyed by file name and load case, with one factor each. The factors make 2v - v,
    // which is v without rounding in binary floating point, so the values can be compared exactly
    // below.
    dataBase::combiliTerms terms = {{{xdbFile, lc}, 2.0f}, {{other, lc}, -1.0f}};
    db.getAttachmentResultsCombili("Combined", terms, {"Statics"}, {"Displacements, Translational"},
                                   {}, {}, combined.map);
    const result* s = single.find(lc, "Statics", "Displacements, Translational");
    // The combination is stored under the load case name passed to it, while sub-case and result
    // names stay those of its terms.
    const result* c = combined.find("Combined", "Statics", "Displacements, Translational");
    ASSERT_TRUE(s && c);
    EXPECT_EQ(c->getName(), "Displacements, Translational");
    for (int g = 1; g <= 4; ++g) EXPECT_EQ(at(c, rk(-999, g, -999, 0)), at(s, rk(-999, g, -999, 0)));

    cap.clear();
    // Adds a third term to the two good ones, so the request must fail although part of it could
    // be read.
    terms[{"missing.xdb", lc}] = 1.0f;
    expectErr([&] {
        db.getAttachmentResultsCombili("C2", terms, {"Statics"}, {"Beam Forces"}, {}, {}, combined.map);
    });
    EXPECT_NE(cap.str().find("   xdbFileName=\"missing.xdb\"\n"), std::string::npos);
    EXPECT_NE(cap.str().find("Attachment not found."), std::string::npos);
    // Only the entry from the first combination remains: the failed one left nothing under "C2".
    EXPECT_EQ(combined.map.size(), 1u);
}

// A combination interrupted by a failed allocation at any point leaves in the
// caller's map only entries that hold a result.
TEST_F(AttachedFrame, CombinationFailingAllocationLeavesNoEmptyEntry) {
    CoutCapture cap;
    const dataBase::combiliTerms terms = {{{xdbFile, lc}, 1.0f}};
    bool done = false;
    // Moves the failure one allocation further on each pass until a run gets through without one.
    // The upper limit stops the loop if that never happens.
    for (long n = 0; !done && n < 20000; ++n) {
        ownedMap out;
        try {
            // Lives inside the try block so that allocations work normally again before the map is
            // checked and cleaned. The argument sets of the call are built within its reach too,
            // so the earliest failures may come before the combination starts.
            testing_support::AllocationFailureScope failing(n);
            db.getAttachmentResultsCombili("C", terms, {"Statics"}, allRes, {}, {}, out.map);
            done = true;
        } catch (...) {
        }
        for (const auto& e : out.map) ASSERT_NE(e.second, nullptr) << "allocation " << n;
        cap.clear();
    }
    // Shows that the loop ended with a complete run and did not merely use up its passes.
    EXPECT_TRUE(done);
}

TEST_F(AttachedFrame, DetachingAndReadingWhole) {
    CoutCapture cap;
    // Detaching an unknown name prints a line and returns, unlike the queries, which throw for an
    // unknown attachment.
    db.deleteAttachment("absent.xdb");
    EXPECT_EQ(cap.str(), "Attachement not found: \"absent.xdb\"\n");
    cap.clear();
    db.deleteAttachment(xdbFile);
    EXPECT_EQ(cap.str(), "Delete Attachment \"" + xdbFile + "\"... finished.\n");
    EXPECT_EQ(db.getNbrAttachments(), 0);

    // A failed attachment stays registered, and cannot be read from.
    cap.clear();
    // The same file attaches with 0 but is refused with 2. The name is registered all the same, so
    // a check that it exists does not prove that it can be read.
    expectErr([&] { db.attachXdb(xdbFile, 2); });
    EXPECT_TRUE(db.checkAttachmentExists(xdbFile));
    ownedMap out;
    expectErr([&] { db.getAttachmentResults(xdbFile, lc, {"Statics"}, allRes, {}, {}, out.map); });
    // Drops the failed registration before the file is read directly into the database.
    db.removeAllAttachments();

    cap.clear();
    db.readXdb(xdbFile, 0, {}, {}, {"Beam Forces", "Displacements, Translational"});
    EXPECT_EQ(db.getResultSize(lc, "Statics", "Beam Forces"), 3);
    EXPECT_EQ(db.getResultSize(lc, "Statics", "Displacements, Translational"), 4);
    // -1 stands for a result that the database does not hold, here because its name was not among
    // the two requested.
    EXPECT_EQ(db.getResultSize(lc, "Statics", "Beam Moments"), -1);
    EXPECT_NE(cap.str().find("Reading results from XDB \"" + xdbFile + "\"...finished!\n"
                             "The following tables have been skipped:\n   "),
              std::string::npos);
    EXPECT_NE(cap.str().find("\"SBARR\""), std::string::npos);
}

// A file rewritten and attached again under the same name is read anew: no
// modulus or block range of the first file is reused.
TEST_F(AttachedFrame, ReattachingRereadsTheFile) {
    // The file is rewritten in this directory, so the fixture shared by the other tests stays
    // unchanged.
    testing_support::deckDir dir;
    // Binary mode matters: newline translation would alter the bytes and shift the fixed offsets
    // patched below.
    std::ifstream in(xdbFile, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string copy = dir.write("t.xdb", bytes);
    CoutCapture cap;
    db.attachXdb(copy, 0);
    group grp;
    grp.addNodeEntity(4);
    ownedMap first, second;
    // This extraction has to come before the rewrite, so that the database has already worked with
    // the first file's modulus and blocks.
    db.getAttachmentResults(copy, lc, {"Statics"}, {"Displacements, Translational"}, "Nodes", grp,
                            {}, {}, first.map);
    // The displacement table's modulus becomes 10, and its keys 10 to 40.
    auto putWord = [&](std::size_t offset, int v) {
        // Stores the low byte first: 10 becomes the bytes 0a 00 00 00.
        for (int b = 0; b < 4; ++b) bytes[offset + b] = static_cast<char>((v >> (8 * b)) & 0xff);
    };
    putWord(0x42014, 10);
    // The offsets hold for this fixture alone. Entries are 0x1C = 28 bytes apart, so grid 4 has
    // its key at 0x42080 and gets 40, which the new modulus of 10 turns back into grid 4.
    for (int g = 1; g <= 4; ++g) putWord(0x4202C + 0x1C * (g - 1), 10 * g);
    dir.write("t.xdb", bytes);
    // Attached again without detaching first, since reuse of the name is the case under test.
    db.attachXdb(copy, 0);
    db.getAttachmentResults(copy, lc, {"Statics"}, {"Displacements, Translational"}, "Nodes", grp,
                            {}, {}, second.map);
    const result* a = first.find(lc, "Statics", "Displacements, Translational");
    const result* b = second.find(lc, "Statics", "Displacements, Translational");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(b->getSize(), 1);
    // Only the modulus and keys were patched, so the displacement itself must be the same as
    // before.
    EXPECT_EQ(at(b, rk(-999, 4, -999, 0)), at(a, rk(-999, 4, -999, 0)));
}

} // namespace
