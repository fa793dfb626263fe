/*
 * Checks how an element stores and decodes its record: a row of 32-bit words with flags in word 0,
 * property values behind them, then a connectivity count and the signed connectivity. The tests
 * fill such records through made() or word by word and compare the decoded answers with literal
 * tables. A refused call both throws and prints, so these calls run under a CoutCapture whose text
 * is checked too. Node lists are handed out through storage shared between elements, so a list has
 * to be copied before another element is asked for its own.
 */
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SAMCEF/dataBase/dataBase.hpp"
#include "SAMCEF/element/element.hpp"
#include "support/capture.hpp"

using testing_support::CoutCapture;
using testing_support::expectErr;

namespace {

using samElement = dravik::samcef::element;

// An element of the given type with its connectivity in the words of its
// family (structural: from word 19, Mecano: from word 20).
samElement made(int type, const std::vector<int>& connectivity, int id = 1) {
    // The words are sized before any is written, because a new element has none and getWords()
    // returns null. Nine entries for type 1106 need 19 + 9 = 28 words.
    samElement e;
    const unsigned first = type >= 1200 ? 20 : 19;
    e.setNbrWords(first + static_cast<unsigned>(connectivity.size()));
    e.setType(type);
    e.setId(id);
    // The count stands just before the connectivity, in word 18 or 19. It counts raw entries,
    // separators included, so a 1106 with 8 nodes and one 0 stores 9.
    e.getWords()[first - 1] = static_cast<int>(connectivity.size());
    for (std::size_t k = 0; k < connectivity.size(); ++k) e.getWords()[first + k] = connectivity[k];
    return e;
}

// Copies the list at once, since the pointer is good only until the next getNodes() on some
// element.
std::vector<int> nodes(const samElement& e) {
    const int* p = e.getNodes();
    return std::vector<int>(p, p + e.getNbrNodes());
}

// Copies the corner list, in which a negative entry has no place: {1, -2, 3} gives {1, 3}.
std::vector<int> corners(const samElement& e) {
    const int* p = e.getCornerNodes();
    return std::vector<int>(p, p + e.getNbrCornerNodes());
}

using V = std::vector<int>;
using samcefDbStub = dravik::samcef::dataBase;

} // namespace

TEST(SamcefElement, NodeLists) {
    // The sign and position of an entry decide its role. In a structural element a negative entry
    // is a node but no corner, a negative last entry is dropped, and a 0 separates groups and is
    // skipped. So {1, 2, -3} has nodes {1, 2}, while {1, -2, 3} has nodes {1, 2, 3}.
    struct Case {
        int type;
        V connectivity, nodes, corners;
    } cases[] = {
        {1101, {1, 2, -3}, {1, 2}, {1, 2}},
        {1101, {1, -2, 3}, {1, 2, 3}, {1, 3}},
        {1103, {1, -2, 3, -4, 5, -6, 7, -8}, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 3, 5, 7}},
        {1106, {1, 2, 3, 4, 0, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
        {1105, {1, 2, 3, 0, 4, 5, 6}, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
        {1102, {1, -4, 2, -5, 3, -6}, {1, 4, 2, 5, 3, 6}, {1, 2, 3}},
        {1000, {4, 5}, {4, 5}, {4, 5}},
        {1199, {}, {}, {}},
        // Mecano: the count word is no node, and a negative last entry is one.
        {1303, {5, 6}, {5, 6}, {5, 6}},
        {1301, {7, -9}, {7, 9}, {7}},
    };
    for (const auto& c : cases) {
        const samElement e = made(c.type, c.connectivity);
        EXPECT_EQ(nodes(e), c.nodes) << c.type;
        EXPECT_EQ(corners(e), c.corners) << c.type;
        for (std::size_t k = 0; k < c.nodes.size(); ++k) EXPECT_EQ(e.getNode(static_cast<int>(k)), c.nodes[k]);
        CoutCapture cap;
        // Both ends are tried: valid indices run from 0 to the node count minus one, so an element
        // without nodes refuses -1 and 0 alike.
        for (int bad : {-1, static_cast<int>(c.nodes.size())}) {
            expectErr([&] { e.getNode(bad); });
            EXPECT_NE(cap.str().find("   invalid index!"), std::string::npos);
        }
    }
    const samElement hexa = made(1106, {1, 2, 3, 4, 0, 5, 6, 7, 8});
    EXPECT_EQ(hexa.getNbrWords(), 28u);
    EXPECT_EQ(hexa.getWords()[18], 9);

    // The list of the last call is shared.
    const samElement a = made(1101, {1, 2}), b = made(1101, {3, 4});
    // The pointer came from a, yet after b is asked it shows b's first node, 3 instead of 1.
    const int* p = a.getNodes();
    b.getNodes();
    EXPECT_EQ(p[0], 3);
}

TEST(SamcefElement, ShapesAndTypes) {
    // Having a shape and existing as a type are separate questions: 1200 has a dimension but is
    // refused by checkTypeExists(), while 1000 exists and has neither dimension nor topology.
    struct Case {
        int type;
        int dim, topo;  // -1: refused
        bool exists;
    } cases[] = {
        {1100, 0, 20001, true},  {1101, 1, 20002, true},  {1102, 2, 20003, true},  {1103, 2, 20004, true},
        {1104, 3, 20005, true},  {1105, 3, 20006, true},  {1106, 3, 20007, true},  {1200, 1, 20000, false},
        {1300, 1, 20000, true},  {1301, 1, 20002, true},  {1302, 1, 20000, true},  {1303, 1, 20002, true},
        {1369, 1, 20000, true},  {1406, 1, 20000, true},  {1407, 0, 20000, true},  {1000, -1, -1, true},
        {1199, -1, -1, false},   {1370, -1, -1, false},   {1400, -1, -1, false},   {1408, -1, -1, false},
        {-1, -1, -1, false},
    };
    for (const auto& c : cases) {
        samElement e;
        e.setType(c.type);
        CoutCapture cap;
        if (c.dim >= 0) {
            EXPECT_EQ(e.getDim(), c.dim) << c.type;
            EXPECT_EQ(e.getGeneralTopology(), c.topo) << c.type;
        } else {
            expectErr([&] { e.getDim(); });
            expectErr([&] { e.getGeneralTopology(); });
            EXPECT_NE(cap.str().find("   Unknown element type!"), std::string::npos) << c.type;
        }
        // Emptied so that the checks below can't be met by text the shape queries printed.
        cap.clear();
        if (c.exists) {
            e.checkTypeExists();
        } else {
            expectErr([&] { e.checkTypeExists(); });
            EXPECT_NE(cap.str().find("type = " + std::to_string(c.type) + "\n"), std::string::npos);
            EXPECT_NE(cap.str().find("   The type does not exist."), std::string::npos);
        }
    }
}

TEST(SamcefElement, Lifecycle) {
    samElement e;
    EXPECT_EQ(e.getType(), -1);
    EXPECT_EQ(e.getId(), -1);
    EXPECT_EQ(e.getNbrWords(), 0u);
    EXPECT_EQ(e.getWords(), nullptr);
    EXPECT_EQ(e.getTypeName(), "NONE");
    EXPECT_FALSE(e.isSamcefElement() || e.isSamcefStructElement() || e.isSamcefMecanoElement());
    CoutCapture cap;
    expectErr([&] { e.getNbrNodes(); });
    EXPECT_NE(cap.str().find("element type = -1\n"), std::string::npos);
    cap.clear();
    // Without a type both node queries throw, but only getNbrNodes() prints the element type. The
    // capture was cleared just before, so its line can't leak into this check.
    auto err = expectErr([&] { e.getNodes(); });
    EXPECT_EQ(err.getFunctionText(), "element::getNodes");
    EXPECT_EQ(cap.str().find("element type = "), std::string::npos);

    samElement hexa = made(1106, {1, 2, 3, 4, 0, 5, 6, 7, 8}, 42);
    EXPECT_EQ(hexa.getTypeName(), "SAM_HEXA");
    EXPECT_TRUE(hexa.isSamcefStructElement());
    samElement copy(hexa);
    samElement assigned;
    assigned = hexa;
    // Word 19 is the first connectivity entry. Changing it in the source after copying shows that
    // the copy and the assigned element own their words: both still hold 1.
    hexa.getWords()[19] = 99;
    for (const samElement* c : {&copy, &assigned}) {
        EXPECT_EQ(c->getId(), 42);
        EXPECT_EQ(c->getType(), 1106);
        EXPECT_EQ(c->getNbrWords(), 28u);
        EXPECT_EQ(c->getWords()[19], 1);
    }
    // Self-assignment has to leave the words intact; releasing them before copying would lose the
    // 1.
    samElement& self = assigned;
    assigned = self;
    EXPECT_EQ(assigned.getWords()[19], 1);

    // The same count keeps the words; another gives zeros.
    copy.setNbrWords(28);
    EXPECT_EQ(copy.getWords()[19], 1);
    copy.setNbrWords(30);
    for (unsigned k = 0; k < 30; ++k) EXPECT_EQ(copy.getWords()[k], 0);

    samElement empty;
    assigned = empty;
    EXPECT_EQ(assigned.getWords(), nullptr);
    EXPECT_EQ(assigned.getType(), -1);
    copy.clear();
    EXPECT_EQ(copy.getId(), -1);
    EXPECT_EQ(copy.getNbrWords(), 0u);
}

TEST(SamcefElement, PropertyQueries) {
    // Word 0 tells which property words count, and its bits depend on the family. Structural types
    // use 0x4000 and 0x8000 for the attributes in words 15 and 16, Mecano types use 0x10000 and
    // 0x20000. The laminate (0x10, word 5) and both exce values (0x1000 and 0x2000, words 13 and
    // 14) are read for structural types only. Types 999 and 1500 belong to neither family, so even
    // a full set of flags yields the defaults.
    struct Case {
        int type;
        std::int32_t flags;
        int attr1, attr2, lam;
        float exce1, exce2;
    } cases[] = {
        {1199, 0x4000, 15, -1, -1, 0, 0},
        {1103, 0x4000 | 0x8000 | 0x10 | 0x1000 | 0x2000, 15, 16, 5, 0.5f, -2.0f},
        {1103, 0x10000, -1, -1, -1, 0, 0},
        {1200, 0x4000 | 0x10 | 0x1000 | 0x2000, -1, -1, -1, 0, 0},
        {1499, 0x10000 | 0x20000, 15, 16, -1, 0, 0},
        {999, 0x7FFFFFFF, -1, -1, -1, 0, 0},
        {1500, 0x7FFFFFFF, -1, -1, -1, 0, 0},
    };
    samcefDbStub db;
    for (const auto& c : cases) {
        samElement e;
        // 21 words reach past word 16, the last one read here. Each property word is filled in
        // every case, so a default in the result comes from the flags or the type.
        e.setNbrWords(21);
        e.setType(c.type);
        std::int32_t* w = e.getWords();
        w[0] = c.flags;
        w[5] = 5;
        const float half = 0.5f, minusTwo = -2.0f;
        std::memcpy(w + 13, &half, 4);
        std::memcpy(w + 14, &minusTwo, 4);
        w[15] = 15;
        w[16] = 16;
        EXPECT_EQ(e.getAttr1(), c.attr1) << c.type;
        EXPECT_EQ(e.getAttr2(), c.attr2) << c.type;
        EXPECT_EQ(e.getLaminateId(db), c.lam) << c.type;
        EXPECT_EQ(e.getExce1(), c.exce1) << c.type;
        EXPECT_EQ(e.getExce2(), c.exce2) << c.type;
        // Starts with four stale entries to show that the tags are replaced, not appended to:
        // three remain.
        std::vector<int> tags{9, 9, 9, 9};
        e.fillGmshTags(tags, nullptr);
        EXPECT_EQ(tags, (V{c.attr1, c.attr2, c.lam})) << c.type;
    }

    // Nothing is read beyond the words.
    samElement shortOne;
    shortOne.setType(1103);
    shortOne.setNbrWords(1);
    // Flags announce every property, but only word 0 exists, so the length must be checked before
    // a property word is read.
    shortOne.getWords()[0] = 0x7FFFFFFF;
    EXPECT_EQ(shortOne.getAttr1(), -1);
    EXPECT_EQ(shortOne.getExce2(), 0.0f);
    EXPECT_EQ(shortOne.getLaminateId(db), -1);
    samElement none;
    EXPECT_EQ(none.getAttr2(), -1);
}

TEST(SamcefElement, Listing) {
    samElement e = made(1104, {1, 2, 3, 0, 4}, 12);
    // 16400 is 0x4010; the first heading line prints it in hexadecimal, the second in decimal.
    e.getWords()[0] = 16400;
    // These are the bits of the float 1.0, so the listing shows the word as 1065353216 and, in its
    // real column, as 1.
    e.getWords()[1] = 1065353216;
    std::memcpy(e.getWords() + 2, "WXYZ", 4);
    std::ostringstream os;
    e.write(os);
    std::istringstream in(os.str());
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    // Two heading lines precede one line per word, 19 + 5 = 24 of them, so word k is at lines[k +
    // 2].
    ASSERT_EQ(lines.size(), 2u + 24u);
    EXPECT_EQ(lines[0], "Element with id 12 and type 1104 and flags 4010");
    EXPECT_EQ(lines[1], " and flags 16400");
    EXPECT_EQ(lines[3], "           1  1065353216" + std::string(12 + 19, ' ') + "1");
    EXPECT_EQ(lines[4].substr(24, 12), "        WXYZ");
    // The stream must be back in decimal after the hexadecimal flags; otherwise -5 would come out
    // as a large hexadecimal number.
    os << -5;
    EXPECT_EQ(os.str().substr(os.str().size() - 2), "-5");

    samElement none;
    os.str("");
    none.write(os);
    EXPECT_EQ(os.str(), "Element with id -1 and type -1 and flags 0\n and flags 0\n");
}
