// MPC and rigid element cards read into words, their grid points, and the
// rigid elements of a real deck.

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NASTRAN/mpc/mpc.hpp"
#include "NASTRAN/support/cardFields.hpp"
#include "NASTRAN/support/deckCards.hpp"
#include "support/capture.hpp"

using dravik::nastran::mpc;
using dravik::nastran::scanBdf;
using namespace testing_support;

namespace {

// Holds the two maps that scanBdfCard fills. Several MPC cards may stand in mpcs under one id,
// while a rigid element is fetched from rbes by its id.
struct store {
    mpc::mpcMap mpcs;
    mpc::rbeMap rbes;
    void read(const std::string& name, const std::vector<std::string>& f) {
        mpc::scanBdfCard(mpcs, rbes, cardOf(name, f));
    }
};

// The map is passed along because an MPCADD holds only set ids, whose grid points are looked up
// there.
std::vector<int> nodesOf(const mpc& m, const mpc::mpcMap& mpcs) {
    std::vector<int> out;
    m.fillNodes(out, mpcs);
    return out;
}

} // namespace

TEST(NastranMpcType, NamesAndFlags) {
    EXPECT_EQ(mpc::mpcType::getIdFromName("RBE3"), 71);
    EXPECT_EQ(mpc::mpcType::getIdFromName("RBE4"), -1);
    EXPECT_EQ(mpc::mpcType::getNameFromId(60), "MPCADD");
    // The flag belongs to the type, not to an object, and the real deck test below picks its cards
    // by isEnabled. RBAR has to be enabled again, or element 10101 would be missing there when the
    // tests share a process.
    mpc::mpcType::disable("RBAR");
    EXPECT_FALSE(mpc::mpcType::isEnabled(66));
    mpc::mpcType::enable("RBAR");
    EXPECT_TRUE(mpc::mpcType::isEnabled("RBAR"));
}

TEST(NastranMpc, CardLayouts) {
    // Words are ints, so a real is stored as its bit pattern: 1.0 becomes 0x3F800000, that is
    // 1065353216, not 1.
    const int one = bits(1.f);
    // RROD and RBAR have a fixed number of words, 6 and 8, with 0 for fields that are blank or
    // left off. RBE1, RBE2, RBE3 and MPCADD are lists closed by negative words; an MPC just ends
    // with its last term.
    const struct {
        std::string name;
        std::vector<std::string> fields;
        // The first word is the id. In an RBE3, -1 ends the grid points of a weight group, -2 the
        // groups and -3 the UM pairs. In an RBE2 a real last field is ALPHA and goes behind the
        // -1: 2, 3, 1.0E-4 gives 2, 3, -1, bits(1e-4f).
        std::vector<int> words;
    } cases[] = {
        {"RROD", {"7", "10", "20", "", "123", "1.0E-5"}, {7, 10, 20, 0, 123, bits(1e-5f)}},
        {"RROD", {"7", "10", "20"}, {7, 10, 20, 0, 0, 0}},
        // An ALPHA given as an integer keeps its value.
        {"RBAR", {"8", "1", "2", "123456", "", "", "123", "5"},
         {8, 1, 2, 123456, 0, 0, 123, bits(5.f)}},
        {"RBE2", {"5", "1", "123456", "2", "3", "4"}, {5, 1, 123456, 2, 3, 4, -1}},
        {"RBE2", {"5", "1", "123456", "2", "3", "1.0E-4"}, {5, 1, 123456, 2, 3, -1, bits(1e-4f)}},
        // Usual layout: three pairs, blank pair, UM line in any case, ALPHA.
        {"RBE1", {"9", "1", "123", "2", "456", "", "", "", "", "3", "1", "", "", "", "", "",
                  "um", "4", "123", "5", "456", "1.", ""},
         {9, 1, 123, 2, 456, 3, 1, -2, -2, 4, 123, 5, 456, -1, -1, one}},
        // Without UM: -1, -2, -3; a blank inside a group adds nothing.
        {"RBE3", {"9", "", "100", "123456", "1.0", "123", "1", "", "2", "0.5", "12", "3"},
         {9, 100, 123456, one, 123, 1, 2, -1, bits(.5f), 12, 3, -1, -2, -3}},
        // UM over two lines (lower case), then ALPHA.
        {"RBE3", {"9", "", "100", "123", "1.", "123", "1", "2", "um", "1", "1", "2", "2", "3",
                  "3", "", "", "4", "4", "5", "5", "", "", "", "ALPHA", "2.-5"},
         {9, 100, 123, one, 123, 1, 2, -1, -2, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, -3, bits(2e-5f)}},
        {"MPC", {"1", "10", "1", "1.", "11", "2", "-1.", "", "", "12", "3", ".5", "13", "4",
                 "2.", ""},
         {1, 10, 1, one, 11, 2, bits(-1.f), 12, 3, bits(.5f), 13, 4, bits(2.f)}},
        {"MPC", {"1", "10", "1", "1.", "", "", ""}, {1, 10, 1, one}},
        {"MPCADD", {"10", "1", "2", "3"}, {10, 1, 2, 3, -1}},
    };
    for (const auto& c : cases) {
        store s;
        s.read(c.name, c.fields);
        // Matching at position 0 picks mpcs for MPC and MPCADD alike. The store is new for each
        // case, so begin() is the card just read.
        const mpc& m = c.name.rfind("MPC", 0) == 0 ? s.mpcs.begin()->second
                                                   : s.rbes.begin()->second;
        EXPECT_EQ(m.getType(), mpc::mpcType::getIdFromName(c.name));
        EXPECT_EQ(m.getId(), c.words[0]);
        EXPECT_EQ(wordsOf(m), c.words) << c.name << " " << c.fields.size();
    }
}

// Cards are refused in two ways: a wrong layout prints its reason and the card is skipped, while a
// field of the wrong type raises an error. Neither may leave an entity behind.
TEST(NastranMpc, RejectedCards) {
    const struct {
        std::string name;
        std::vector<std::string> fields;
        // Every case has ID 12, because the expected message below contains that number.
        std::string reason;
    } cases[] = {
        {"RBE2", {"12", "1", "123"}, "(number of fields in RBE2 card is too small)"},
        {"RBE2", {"12", "1", "123", "2", "X"}, "(unexpected last field in RBE2 card)"},
        {"RBE3", {"12", "", "1", "1", "1.", "1", "2", "UM", "3", "1"},
         "(unexpected position for UM field)"},
        {"RBE3", {"12", "", "1", "1", "1.", "1", "2", "", "UM", "3", "1", "", "", "", "", "",
                  "UM", "4", "1"},
         "(only one UM field is allowed)"},
        {"RBE3", {"12", "", "1", "1", "1.", "1", "2", "", "", "", "", "", "", "", "", "",
                  "ALPHA", "1.", "", "", "", "", "", "", "UM", "3", "1"},
         "(UM must be before ALPHA)"},
        {"RBE3", {"12", "", "1", "1", "1.", "1", "2", "", "alpha"},
         "(ALPHA must be followed by a real field)"},
        {"MPC", {"12", "1", "1"}, "(no term in MPC card)"},
        // A negative grid point or component would close the lists of the
        // words.
        {"RBE2", {"12", "1", "123", "2", "-1", "3"}, "(negative id or component)"},
        {"RBE3", {"12", "", "1", "1", "1.", "1", "2", "-2", "11"}, "(negative id or component)"},
        {"MPCADD", {"12", "-1", "3"}, "(negative id or component)"},
    };
    for (const auto& c : cases) {
        store s;
        CoutCapture out;
        s.read(c.name, c.fields);
        EXPECT_EQ(out.str(), "      " + c.reason + "\n      Skipping " + c.name + " with ID = 12\n");
        EXPECT_TRUE(s.mpcs.empty() && s.rbes.empty());
    }
    store s;
    CoutCapture out;
    // A character weight fails with the field conversion.
    expectErr([&] { s.read("RBE3", {"1", "", "1", "1", "W", "1", "2"}); });
    // The coefficient is written as the integer 1, without a point, and is refused rather than
    // converted.
    expectErr([&] { s.read("MPC", {"1", "1", "1", "1", "", "", "", ""}); });
    // A real where a grid point is expected is not taken as grid 0.
    expectErr([&] { s.read("RBAR", {"1", "1.", "2"}); });
    expectErr([&] { s.read("RROD", {"1", "1", "2", "X"}); });
    // Nor a text where ALPHA is.
    expectErr([&] { s.read("RROD", {"1", "1", "2", "", "", "X"}); });
    // An unknown name raises no error and stores nothing. The check that follows also covers the
    // five failed reads above, which went into the same store.
    s.read("RBE4", {"1", "2", "3"});
    EXPECT_TRUE(s.rbes.empty() && s.mpcs.empty());
}

TEST(NastranMpc, GridPointsOfEntities) {
    store s;
    s.read("MPC", {"10", "5", "3", "1.", "2", "1", "-1.", "", "", "5", "6", ".5"});
    // A second MPC with id 10 is kept beside the first. One entry gives its own points only, 5, 2,
    // 5 becoming {2, 5}; MPCADD 100 joins {2, 5} and {2, 3} into {2, 3, 5}.
    s.read("MPC", {"10", "2", "1", "1.", "3", "1", "1.", ""});
    // Set 20 is not defined in this store, and fillNodes passes over it without an error.
    s.read("MPCADD", {"100", "10", "20"});
    s.read("RBAR", {"7", "7", "7"});
    s.read("RBE2", {"1", "10", "123", "30", "20", "30"});
    s.read("RBE3", {"9", "", "100", "123456", "1.", "123", "1", "2", "0.5", "12", "3", "", "",
                    "", "", "", "UM", "4", "1"});
    const auto first = s.mpcs.find(10);
    EXPECT_EQ(nodesOf(first->second, s.mpcs), (std::vector<int>{2, 5}));
    EXPECT_EQ(nodesOf(s.mpcs.find(100)->second, s.mpcs), (std::vector<int>{2, 3, 5}));
    // An RBAR gives its two ends as they stand, even when equal. The lists of the RBE2 and RBE3
    // are sorted without duplicates: 10, 30, 20, 30 gives {10, 20, 30}.
    EXPECT_EQ(nodesOf(s.rbes.at(7), s.mpcs), (std::vector<int>{7, 7}));
    EXPECT_EQ(nodesOf(s.rbes.at(1), s.mpcs), (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(nodesOf(s.rbes.at(9), s.mpcs), (std::vector<int>{1, 2, 3, 4, 100}));
    // The grid points after a negative weight are grid points too.
    s.read("RBE3", {"11", "", "100", "123", "-1.", "123", "5", "6", ".5", "12", "7"});
    // The bits of -1.0 read as an int are -1082130432, negative like the list marks. A weight must
    // be recognised by its place, or the walk would take it for the end of a list.
    EXPECT_EQ(nodesOf(s.rbes.at(11), s.mpcs), (std::vector<int>{5, 6, 7, 100}));
    std::vector<int> bottom;
    EXPECT_EQ(s.rbes.at(1).getGmshTopNode(), 10);
    s.rbes.at(1).fillGmshBottomNodes(bottom);
    EXPECT_EQ(bottom, (std::vector<int>{20, 30}));
    EXPECT_EQ(s.rbes.at(9).getGmshTopNode(), 100);
    // The vector still holds 20 and 30 from the RBE2, so the call has to replace the contents and
    // not append to them.
    s.rbes.at(9).fillGmshBottomNodes(bottom);
    EXPECT_EQ(bottom, (std::vector<int>{1, 2, 3, 4}));

    // A copy is independent of its source.
    mpc copy(s.rbes.at(1));
    s.read("RBE2", {"1", "11", "123", "31"});
    EXPECT_EQ(wordsOf(copy), (std::vector<int>{1, 10, 123, 30, 20, 30, -1}));

    const mpc empty;
    CoutCapture out;
    std::vector<int> none;
    // A default entity has type -1: fillNodes raises an error for it, while getGmshTopNode just
    // returns -1.
    expectErr([&] { empty.fillNodes(none, s.mpcs); });
    EXPECT_NE(out.str().find("mpc type = -1"), std::string::npos);
    EXPECT_EQ(empty.getGmshTopNode(), -1);
}

// Sets 20 and 30 name each other, yet both cards are accepted, as 30 is not there when 20 is read.
// The cycle only shows when fillNodes follows the ids, and without a check that walk would not
// end.
TEST(NastranMpc, CyclicSetCombinationsRefused) {
    store s;
    s.read("MPC", {"1", "5", "3", "1."});
    s.read("MPCADD", {"20", "1", "30"});
    s.read("MPCADD", {"30", "20"});
    s.read("MPCADD", {"40", "1", "1"});
    // The same set twice is no cycle.
    EXPECT_EQ(nodesOf(s.mpcs.find(40)->second, s.mpcs), (std::vector<int>{5}));
    CoutCapture out;
    std::vector<int> nodes;
    expectErr([&] { s.mpcs.find(20)->second.fillNodes(nodes, s.mpcs); });
    EXPECT_NE(out.str().find("cyclic MPCADD definition."), std::string::npos);
}

TEST(NastranMpc, RealDeckRigidElements) {
    PELOMARIX_NEEDS_FIXTURE("other/randvar2.bdf");
    store s;
    readDeck(nastranFixture("other/randvar2.bdf"),
             [](const std::string& n) { return mpc::mpcType::isEnabled(n); },
             [&](const scanBdf::card& c) { mpc::scanBdfCard(s.mpcs, s.rbes, c); });
    EXPECT_EQ(wordsOf(s.rbes.at(10101)), (std::vector<int>{10101, 10101, 10102, 234, 123, 0, 0, 0}));
    // The pairs (10201, 234) and (10202, 123) stand before the two -2, the UM pairs (10201, 156)
    // and (10202, 456) after them. Without ALPHA the two -1 are the last words.
    EXPECT_EQ(wordsOf(s.rbes.at(10201)),
              (std::vector<int>{10201, 10201, 234, 10202, 123, -2, -2, 10201, 156, 10202, 456, -1,
                                -1}));
    EXPECT_EQ(wordsOf(s.rbes.at(10301)), (std::vector<int>{10301, 10301, 123456, 10302, -1}));
    EXPECT_EQ(wordsOf(s.rbes.at(10401)), (std::vector<int>{10401, 10401, 10402, 1, 0, 0}));
    const std::vector<int> rbe3 = wordsOf(s.rbes.at(10611));
    EXPECT_EQ(rbe3, (std::vector<int>{10611, 10614, 123, bits(.001f), 123, 10611, 10612, 10613,
                                      -1, -2, 10611, 123, -3}));
    std::vector<int> nodes;
    // 10601 is the id of the element and also one of its grid points. The reference point 10605 is
    // listed with the others.
    s.rbes.at(10601).fillNodes(nodes, s.mpcs);
    EXPECT_EQ(nodes, (std::vector<int>{10601, 10602, 10603, 10604, 10605}));
}
