#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SAMCEF/element/element.hpp"
#include "support/capture.hpp"

using testing_support::CoutCapture;
using testing_support::expectErr;

namespace {

// The record with the two element-frame operations that its class leaves to
// the element frames.
class samElement : public dravik::samcef::element {
public:
    void fillNormalVectorWrt0(const dravik::common::dataBase&, int, dravik::algebra::vector3&) const override {}
    void fill2DTangentLocalVectorsWrt0(const dravik::common::dataBase&, int, dravik::algebra::vector3&,
                                       dravik::algebra::vector3&, dravik::algebra::vector3&) const override {}
};

// An element of the given type with its connectivity in the words of its
// family (structural: from word 19, Mecano: from word 20).
samElement made(int type, const std::vector<int>& connectivity, int id = 1) {
    samElement e;
    const unsigned first = type >= 1200 ? 20 : 19;
    e.setNbrWords(first + static_cast<unsigned>(connectivity.size()));
    e.setType(type);
    e.setId(id);
    e.getWords()[first - 1] = static_cast<int>(connectivity.size());
    for (std::size_t k = 0; k < connectivity.size(); ++k) e.getWords()[first + k] = connectivity[k];
    return e;
}

std::vector<int> nodes(const samElement& e) {
    const int* p = e.getNodes();
    return std::vector<int>(p, p + e.getNbrNodes());
}

std::vector<int> corners(const samElement& e) {
    const int* p = e.getCornerNodes();
    return std::vector<int>(p, p + e.getNbrCornerNodes());
}

using V = std::vector<int>;

} // namespace

TEST(SamcefElement, NodeLists) {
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
    const int* p = a.getNodes();
    b.getNodes();
    EXPECT_EQ(p[0], 3);
}

TEST(SamcefElement, ShapesAndTypes) {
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
    auto err = expectErr([&] { e.getNodes(); });
    EXPECT_EQ(err.getFunctionText(), "element::getNodes");
    EXPECT_EQ(cap.str().find("element type = "), std::string::npos);

    samElement hexa = made(1106, {1, 2, 3, 4, 0, 5, 6, 7, 8}, 42);
    EXPECT_EQ(hexa.getTypeName(), "SAM_HEXA");
    EXPECT_TRUE(hexa.isSamcefStructElement());
    samElement copy(hexa);
    samElement assigned;
    assigned = hexa;
    hexa.getWords()[19] = 99;
    for (const samElement* c : {&copy, &assigned}) {
        EXPECT_EQ(c->getId(), 42);
        EXPECT_EQ(c->getType(), 1106);
        EXPECT_EQ(c->getNbrWords(), 28u);
        EXPECT_EQ(c->getWords()[19], 1);
    }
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
