// Gmsh result views: the view block of one result at each location, in text
// and binary form, the entries that cannot be drawn, and the failures.

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/dataBase/gmsh_support.hpp"
#include "support/capture.hpp"

using dravik::err;
using dravik::result;
using Lines = std::vector<std::string>;
using namespace testing_support::gmshTest;
using testing_support::CoutCapture;
using testing_support::expectErr;
using testing_support::raisedLines;
using testing_support::tracedLines;
using testing_support::operator+;

namespace {

const std::string gmshCpp = "COMMON/dataBase/gmsh:N";
const std::string textHeader = "$PostFormat\n1.3 0 8\n$EndPostFormat\n";
const std::string binaryHeader = "$PostFormat\n1.3 1 8\n$EndPostFormat\n";
const Lines resultTrace = tracedLines(gmshCpp, "dataBase::gmsh::writeResult");

// Triangle 5 on the nodes 1, 2, 3 at (0, 0, 0), (1, 0, 0), (0, 1, 0);
// quadrangle 6 on the nodes 1, 2, 4, 3.
void fillModel(gmshDb& db) {
    db.addNode(1, 0, 0, 0);
    db.addNode(2, 1, 0, 0);
    db.addNode(3, 0, 1, 0);
    db.addNode(4, 1, 1, 0);
    db.addShape(5, tria, {1, 2, 3});
    db.addShape(6, quad, {1, 2, 4, 3});
}

// A writer on an open view file; body() closes it and gives what follows
// the header.
class viewFile {
public:
    viewFile(gmshDb& db, bool binary, int csId = 0) : f("view.pos") {
        w.setBinary(binary);
        w.setCsId(csId);
        w.setDb(&db);
        EXPECT_TRUE(w.open(f.path));
    }
    std::string body() {
        w.close();
        const std::string all = f.bytes();
        const std::string& header = w.getBinary() ? binaryHeader : textHeader;
        EXPECT_EQ(all.compare(0, header.size(), header), 0);
        return all.substr(header.size());
    }
    tempFile f;
    gmsh w;
};

// The head of a view: name line, count lines (tensor column col, the counts
// of the eight kinds) and the text lines up to the time value.
Lines head(const std::string& name, int col, const std::vector<int>& counts) {
    Lines l = {"$View", name + " 1"};
    for (int c : counts) {
        std::string cols[3] = {"0", "0", "0"};
        cols[col] = std::to_string(c);
        l.push_back(cols[0] + " " + cols[1] + " " + cols[2]);
    }
    l.push_back("0 0 0 0");
    return l;
}

const std::vector<int> oneTria = {0, 0, 1, 0, 0, 0, 0, 0};
const std::vector<int> onePoint = {1, 0, 0, 0, 0, 0, 0, 0};
const std::vector<int> twoPoints = {2, 0, 0, 0, 0, 0, 0, 0};
const std::vector<int> none = {0, 0, 0, 0, 0, 0, 0, 0};

std::string binaryHead(const std::string& name, int col, const std::vector<int>& counts) {
    return bytes().txt(text(head(name, col, counts))).i32(1).f64(0.0).data;
}

const std::string binaryEnd = "\n$EndView\n";

} // namespace

TEST(GmshResultView, TheFourLocationsInTextForm) {
    struct Case {
        std::string location;
        std::vector<entry> entries;
        std::string expected;
    };
    const Case cases[] = {
        {"ElemCenters", {{5, -999, -999, 0, {2.5f}}},
         text(head("a_b", 0, oneTria) +
              Lines{"0.0", " 0 1 0", " 0 0 1", " 0 0 0", " 2.5", " 2.5", " 2.5", "$EndView"})},
        {"ElemCenterPoints", {{5, -999, -999, 0, {2.5f}}},
         text(head("a_b", 0, onePoint) +
              Lines{"0.0", "0.333333 0.333333 0", "2.5", "$EndView"})},
        // A corner without a value of its own is drawn with zeros.
        {"ElemCorners", {{5, 1, -999, 0, {1.5f}}, {5, 2, -999, 0, {-2}}},
         text(head("a_b", 0, oneTria) +
              Lines{"0.0", " 0 1 0", " 0 0 1", " 0 0 0", " 1.5", " -2", " 0", "$EndView"})},
        {"Nodes", {{-999, 2, -999, 0, {7}}, {-999, 3, -999, 0, {1e-7f}}},
         text(head("a_b", 0, twoPoints) +
              Lines{"0.0", "1 0 0", "7", "0 1 0", "1e-07", "$EndView"})},
    };
    gmshDb db;
    fillModel(db);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        viewFile v(db, false);
        CoutCapture out;
        v.w.writeResult(makeResult(0, c.entries), "a b", c.location);
        EXPECT_EQ(v.body(), c.expected);
        EXPECT_EQ(out.str(), "");
    }
}

TEST(GmshResultView, TheFourLocationsInBinaryForm) {
    gmshDb db;
    fillModel(db);
    viewFile v(db, true);
    v.w.writeResult(makeResult(0, {{5, -999, -999, 0, {2.5f}}}), "c", "ElemCenters");
    v.w.writeResult(makeResult(0, {{5, -999, -999, 0, {2.5f}}}), "p", "ElemCenterPoints");
    v.w.writeResult(makeResult(0, {{5, 1, -999, 0, {1.5f}}, {5, 2, -999, 0, {-2}}}), "k",
                    "ElemCorners");
    v.w.writeResult(makeResult(0, {{-999, 2, -999, 0, {7}}, {-999, 3, -999, 0, {3}}}), "n",
                    "Nodes");
    const float third = 1.0f / 3.0f;
    const std::string expected =
        binaryHead("c", 0, oneTria) + bytes().reals({0, 1, 0, 0, 0, 1, 0, 0, 0}).data +
        bytes().reals({2.5f, 2.5f, 2.5f}).data + binaryEnd +
        binaryHead("p", 0, onePoint) + bytes().reals({third, third, 0, 2.5f}).data + binaryEnd +
        binaryHead("k", 0, oneTria) + bytes().reals({0, 1, 0, 0, 0, 1, 0, 0, 0}).data +
        bytes().reals({1.5f, -2, 0}).data + binaryEnd +
        // 12 + 32 bytes per node between "0 0 0 0" and the line end before "$EndView".
        binaryHead("n", 0, twoPoints) + bytes().reals({1, 0, 0, 7, 0, 1, 0, 3}).data +
        binaryEnd;
    EXPECT_EQ(v.body(), expected);
    if (gmshInstalled())
        expectGmshReadsViews(v.f.path, {"2.5 2.5", "2.5 2.5", "-2 1.5", "3 7"});
}

TEST(GmshResultView, ComponentsOfVectorsTensorsAndComplexValues) {
    gmshDb db;
    fillModel(db);
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary);
        viewFile v(db, binary);
        v.w.writeResult(makeResult(2, {{5, -999, -999, 0, {1, 2, 3, 4, 5, 6}}}), "t",
                        "ElemCenters");
        v.w.writeResult(makeResult(1, {{-999, 1, -999, 0, {1, 2, 3}}}), "v", "Nodes");
        // Real parts, and magnitudes: the second half is never written.
        v.w.writeResult(makeResult(0, {{-999, 1, -999, 0, {3, 4}}}, 2), "ri", "Nodes");
        v.w.writeResult(makeResult(0, {{-999, 1, -999, 0, {5, 30}}}, 3), "mp", "Nodes");
        const std::string tensor = " 1 4 6 4 2 5 6 5 3";
        if (!binary) {
            EXPECT_EQ(v.body(),
                      text(head("t", 2, oneTria) +
                           Lines{"0.0", " 0 1 0", " 0 0 1", " 0 0 0", tensor, tensor, tensor,
                                 "$EndView"} +
                           head("v", 1, onePoint) +
                           Lines{"0.0", "0 0 0", "1 2 3", "$EndView"} + head("ri", 0, onePoint) +
                           Lines{"0.0", "0 0 0", "3", "$EndView"} + head("mp", 0, onePoint) +
                           Lines{"0.0", "0 0 0", "5", "$EndView"}));
        } else {
            const std::string t = bytes().reals({1, 4, 6, 4, 2, 5, 6, 5, 3}).data;
            EXPECT_EQ(v.body(),
                      binaryHead("t", 2, oneTria) +
                          bytes().reals({0, 1, 0, 0, 0, 1, 0, 0, 0}).data + t + t + t +
                          binaryEnd + binaryHead("v", 1, onePoint) +
                          bytes().reals({0, 0, 0, 1, 2, 3}).data + binaryEnd +
                          binaryHead("ri", 0, onePoint) + bytes().reals({0, 0, 0, 3}).data +
                          binaryEnd + binaryHead("mp", 0, onePoint) +
                          bytes().reals({0, 0, 0, 5}).data + binaryEnd);
        }
    }
}

TEST(GmshResultView, QuadrangleTensorItemTakes384Bytes) {
    gmshDb db;
    fillModel(db);
    viewFile v(db, true);
    v.w.writeResult(makeResult(2, {{6, -999, -999, 0, {1, 2, 3, 4, 5, 6}}}), "q", "ElemCenters");
    const std::string h = binaryHead("q", 2, {0, 0, 0, 1, 0, 0, 0, 0});
    const std::string body = v.body();
    ASSERT_EQ(body.compare(0, h.size(), h), 0);
    EXPECT_EQ(body.size(), h.size() + 384 + binaryEnd.size());
}

TEST(GmshResultView, PositionsAndComponentsInARectangularSystem) {
    gmshDb db;
    fillModel(db);
    viewFile v(db, false, 5);
    v.w.writeResult(makeResult(1, {{-999, 2, -999, 0, {1, 0, 0}}}), "v", "Nodes");
    // System 5: origin (10, 0, 0), first axis along basic y, second along -x.
    EXPECT_EQ(v.body(), text(head("v", 1, onePoint) + Lines{"0.0", "0 9 0", "0 -1 0", "$EndView"}));
}

TEST(GmshResultView, LayersAtElementCentres) {
    gmshDb db;
    fillModel(db);
    const result layered = makeResult(0, {{5, -999, -2001, 0, {1}},
                                          {5, -999, 1, 0, {2}},
                                          {5, -999, 2, 101, {3}},
                                          {5, -999, 2, 103, {4}}});
    viewFile v(db, false);
    v.w.writeResult(layered, "c", "ElemCenters");
    v.w.writeResult(layered, "p", "ElemCenterPoints");
    // The lowest layer not below -999, then the last entry.
    EXPECT_EQ(v.body(), text(head("c", 0, oneTria) +
                             Lines{"0.0", " 0 1 0", " 0 0 1", " 0 0 0", " 2", " 2", " 2",
                                   "$EndView"} +
                             head("p", 0, onePoint) +
                             Lines{"0.0", "0.333333 0.333333 0", "4", "$EndView"}));
}

TEST(GmshResultView, KindsInListOrder) {
    gmshDb db;
    for (int n = 1; n <= 8; ++n) db.addNode(n, static_cast<float>(n), 0, 0);
    db.addShape(20, prism, {1, 2, 3, 4, 5, 6});
    db.addShape(30, hexa, {1, 2, 3, 4, 5, 6, 7, 8});
    db.addShape(40, line, {7, 8});
    viewFile v(db, false);
    v.w.writeResult(makeResult(0, {{20, -999, -999, 0, {2}},
                                   {30, -999, -999, 0, {3}},
                                   {40, -999, -999, 0, {4}}}),
                    "k", "ElemCenters");
    EXPECT_EQ(v.body(), text(head("k", 0, {0, 1, 0, 0, 0, 1, 1, 0}) +
                             Lines{"0.0", " 7 8", " 0 0", " 0 0", " 4", " 4",
                                   " 1 2 3 4 5 6 7 8", " 0 0 0 0 0 0 0 0", " 0 0 0 0 0 0 0 0",
                                   " 3", " 3", " 3", " 3", " 3", " 3", " 3", " 3",
                                   " 1 2 3 4 5 6", " 0 0 0 0 0 0", " 0 0 0 0 0 0",
                                   " 2", " 2", " 2", " 2", " 2", " 2", "$EndView"}));
}

// Every byte that ends a word for Gmsh (scanf's white space) is written as
// an underscore; the warning quotes the name as given.
TEST(GmshResultView, NamesAreWrittenWithUnderscoresAndQuotedAsGiven) {
    gmshDb db;
    fillModel(db);
    viewFile v(db, false);
    CoutCapture out;
    v.w.writeResult(makeResult(0, {{-999, 1, -999, 0, {1}}, {-999, 9, -999, 0, {2}}}),
                    "a b\tc\nd\re\vf\fg^\x01", "Nodes");
    EXPECT_EQ(v.body(), text(head("a_b_c_d_e_f_g^\x01", 0, onePoint) +
                             Lines{"0.0", "0 0 0", "1", "$EndView"}));
    EXPECT_EQ(out.str(), "Warning from \"dataBase::gmsh::writeResult\" :\n"
                         "   Some problems when writing \"a b\tc\nd\re\vf\fg^\x01\"\n"
                         "   Failed keys :\n"
                         // six blanks, then four fields of ten characters
                         "      " "      -999" "         9" "      -999" "         0\n");
}

TEST(GmshResultView, EntriesThatCannotBeDrawn) {
    gmshDb db;
    fillModel(db);
    db.addShape(7, noShape, {1, 2, 3});
    // A quadrangle of three corners; a triangle on a point that the model
    // lacks; a line of one node and no corner (a fastener whose ends the
    // solver finds).
    db.addShape(8, quad, {1, 2, 3});
    db.addShape(11, tria, {1, 2, 42});
    db.addShape(16, line, {1}).corners = {};
    // A triangle of a corner that is none of its nodes; one of a node
    // besides its corners that the model lacks.
    db.addShape(9, tria, {1, 2, 3}).corners = {1, 2, 4};
    db.addShape(17, tria, {1, 2, 3, 43}).corners = {1, 2, 3};
    const Lines warning = {"Warning from \"dataBase::gmsh::writeResult\" :",
                           "   Some problems when writing \"w\"", "   Failed keys :"};
    // A view with nothing to draw is written empty, whatever its location,
    // and the warning says so.
    const std::string nothingDrawn = "   Nothing could be drawn: the view is empty";
    const auto noEntry = [](const std::string& location) {
        return Lines{"Warning from \"dataBase::gmsh::writeResult\" :",
                     "   Some problems when writing \"w\"",
                     "   No entry to draw at \"" + location + "\": the view is empty"};
    };
    const std::string empty = text(head("w", 0, none) + Lines{"0.0", "$EndView"});
    struct Case {
        std::string what;
        std::string location;
        result res;
        std::string view;
        Lines printed;
    };
    const Case cases[] = {
        // Element 7 has no drawable shape; it is reported once, by its first key.
        {"shapeless element", "ElemCenters",
         makeResult(0, {{6, -999, 1, 0, {1}}, {6, -999, 2, 0, {1}}, {6, -999, 3, 0, {1}},
                        {7, -999, 1, 0, {1}}, {7, -999, 2, 0, {1}}, {7, -999, 3, 0, {1}}}),
         text(head("w", 0, {0, 0, 0, 1, 0, 0, 0, 0}) +
              Lines{"0.0", " 0 1 1 0", " 0 0 1 1", " 0 0 0 0", " 1", " 1", " 1", " 1",
                    "$EndView"}),
         warning + Lines{"               7      -999         1         0"}},
        // Elements that cannot be drawn on their corners are reported by
        // their first key; at their centres, only those that name a point
        // that the model lacks cannot be drawn, by their centre keys.
        {"elements without their corners", "ElemCenters",
         makeResult(0, {{5, -999, -999, 0, {1}}, {6, -999, -999, 0, {1}}, {8, -999, -999, 0, {1}},
                        {9, -999, -999, 0, {1}}, {11, -999, 1, 0, {1}}, {11, -999, 2, 0, {1}},
                        {16, -999, -999, 0, {1}}, {17, -999, -999, 0, {1}}}),
         text(head("w", 0, {0, 0, 1, 1, 0, 0, 0, 0}) +
              Lines{"0.0", " 0 1 0", " 0 0 1", " 0 0 0", " 1", " 1", " 1", " 0 1 1 0",
                    " 0 0 1 1", " 0 0 0 0", " 1", " 1", " 1", " 1", "$EndView"}),
         warning + Lines{"               8      -999      -999         0",
                         "               9      -999      -999         0",
                         "              11      -999         1         0",
                         "              16      -999      -999         0",
                         "              17      -999      -999         0"}},
        {"elements without their corners", "ElemCenterPoints",
         makeResult(0, {{5, -999, -999, 0, {1}}, {11, -999, 1, 0, {1}}, {16, -999, -999, 0, {2}},
                        {17, -999, -999, 0, {3}}}),
         text(head("w", 0, twoPoints) +
              Lines{"0.0", "0.333333 0.333333 0", "1", "0 0 0", "2", "$EndView"}),
         warning + Lines{"              11      -999      -999         0",
                         "              17      -999      -999         0"}},
        // Element 12 is not in the model: each of its keys is reported.
        {"missing element", "ElemCorners",
         makeResult(0, {{5, 1, -999, 0, {1}}, {12, 1, -999, 0, {1}}, {12, 2, -999, 0, {1}}}),
         text(head("w", 0, oneTria) + Lines{"0.0", " 0 1 0", " 0 0 1", " 0 0 0", " 1", " 0",
                                            " 0", "$EndView"}),
         warning + Lines{"              12         1      -999         0",
                         "              12         2      -999         0"}},
        {"missing node", "Nodes", makeResult(0, {{-999, 1, -999, 0, {1}}, {-999, 42, -999, 0, {2}}}),
         text(head("w", 0, onePoint) + Lines{"0.0", "0 0 0", "1", "$EndView"}),
         warning + Lines{"            -999        42      -999         0"}},
        // A node is drawn once, with its first entry in key order: the
        // lowest layer, then the lowest sub-layer; the others are reported.
        {"layered node", "Nodes", makeResult(0, {{-999, 1, -999, 0, {1}}, {-999, 1, 3, 0, {2}}}),
         text(head("w", 0, onePoint) + Lines{"0.0", "0 0 0", "1", "$EndView"}),
         warning + Lines{"            -999         1         3         0"}},
        {"fibres at nodes", "Nodes",
         makeResult(0, {{-999, 1, -102, 0, {2}}, {-999, 1, -101, 0, {1}},
                        {-999, 2, -102, 0, {4}}, {-999, 2, -101, 0, {3}}}),
         text(head("w", 0, twoPoints) +
              Lines{"0.0", "0 0 0", "2", "1 0 0", "4", "$EndView"}),
         warning + Lines{"            -999         1      -101         0",
                         "            -999         2      -101         0"}},
        {"sub-layers at a node", "Nodes",
         makeResult(0, {{-999, 3, 2, 101, {5}}, {-999, 3, 2, 103, {6}}, {-999, 42, 1, 102, {7}}}),
         text(head("w", 0, onePoint) + Lines{"0.0", "0 1 0", "5", "$EndView"}),
         warning + Lines{"            -999         3         2       103",
                         "            -999        42         1       102"}},
        // One layer alone is drawn whole, without a warning.
        {"one fibre at nodes", "Nodes",
         makeResult(0, {{-999, 1, -101, 0, {1}}, {-999, 2, -101, 0, {3}}}),
         text(head("w", 0, twoPoints) + Lines{"0.0", "0 0 0", "1", "1 0 0", "3", "$EndView"}),
         {}},
        // No element of the model: an empty view, each centre key reported
        // once, and a warning that says the view is empty.
        {"no centre", "ElemCenterPoints",
         makeResult(0, {{12, -999, 1, 0, {1}}, {12, -999, 2, 0, {1}}, {13, -999, -999, 0, {1}}}),
         empty,
         warning + Lines{"              12      -999      -999         0",
                         "              13      -999      -999         0",
                         "   Nothing could be drawn: the view is empty"}},
        // Nothing drawable: an empty view, and a warning that says so, with
        // the keys that failed.
        {"no element held", "ElemCenters", makeResult(0, {{12, -999, -999, 0, {1}}}), empty,
         warning + Lines{"              12      -999      -999         0", nothingDrawn}},
        {"no element held", "ElemCorners", makeResult(0, {{12, 1, -999, 0, {1}}}), empty,
         warning + Lines{"              12         1      -999         0", nothingDrawn}},
        {"no node held", "Nodes",
         makeResult(0, {{-999, 42, -999, 0, {1}}, {-999, 42, -101, 0, {2}}}), empty,
         warning + Lines{"            -999        42      -999         0",
                         "            -999        42      -101         0", nothingDrawn}},
        {"corners at centres", "ElemCenters", makeResult(0, {{5, 1, -999, 0, {1}}}), empty,
         noEntry("ElemCenters")},
        {"corners at centre points", "ElemCenterPoints", makeResult(0, {{5, 1, -999, 0, {1}}}),
         empty, noEntry("ElemCenterPoints")},
        {"centres at nodes", "Nodes", makeResult(0, {{5, -999, -999, 0, {1}}}), empty,
         noEntry("Nodes")},
        {"empty result", "ElemCenters", result(), empty, noEntry("ElemCenters")},
        {"empty result", "ElemCorners", result(), empty, noEntry("ElemCorners")},
        {"empty result", "Nodes", result(), empty, noEntry("Nodes")},
        {"empty result", "ElemCenterPoints", makeResult(0, {}),
         empty, noEntry("ElemCenterPoints")},
        // A new result, whose tensor order was never set, has no column to
        // fill: its empty view is written as well.
        {"new result", "ElemCenterPoints", result(),
         empty, noEntry("ElemCenterPoints")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what + " at " + c.location);
        viewFile v(db, false);
        CoutCapture out;
        v.w.writeResult(c.res, "w", c.location);
        EXPECT_EQ(v.body(), c.view);
        EXPECT_EQ(out.lines(), c.printed);
    }
}

// The entries of a vector or tensor result at an element or a node that the
// model lacks are left out and reported as those of a scalar result are,
// the other entries drawn in the view's system as they would be alone.
TEST(GmshResultView, VectorAndTensorEntriesTheModelLacksAreReportedAsScalarOnes) {
    gmshDb db;
    fillModel(db);
    struct Case {
        std::string location;
        std::vector<entry> held, lacking;
    };
    const Case cases[] = {
        {"ElemCenters", {{5, -999, -999, 0, {}}}, {{12, -999, 1, 0, {}}, {12, -999, 2, 0, {}}}},
        {"ElemCorners", {{5, 1, -999, 0, {}}, {5, 2, -999, 0, {}}}, {{12, 1, -999, 0, {}}}},
        {"Nodes", {{-999, 1, -999, 0, {}}, {-999, 3, -999, 0, {}}}, {{-999, 42, -999, 0, {}}}},
        {"ElemCenterPoints",
         {{6, -999, -999, 0, {}}},
         {{12, -999, 1, 0, {}}, {12, -999, 2, 0, {}}}},
        // Nothing left to draw.
        {"ElemCenters", {}, {{12, -999, -999, 0, {}}}},
    };
    // The result of the entries, each valued by its order.
    const auto valued = [](int order, std::vector<entry> entries) {
        const std::vector<float> vals = order == 0   ? std::vector<float>{2}
                                        : order == 1 ? std::vector<float>{1, 2, 3}
                                                     : std::vector<float>{1, 2, 3, 4, 5, 6};
        for (entry& e : entries) e.vals = vals;
        return makeResult(order, entries);
    };
    const auto drawn = [&db](const result& r, const std::string& location, std::string& printed) {
        viewFile v(db, false, 5);
        CoutCapture out;
        v.w.writeResult(r, "w", location);
        printed = out.str();
        return v.body();
    };
    for (const Case& c : cases) {
        std::vector<entry> all = c.held;
        all.insert(all.end(), c.lacking.begin(), c.lacking.end());
        std::string scalarPrinted, ignored;
        drawn(valued(0, all), c.location, scalarPrinted);
        EXPECT_NE(scalarPrinted, "") << c.location;
        for (int order : {1, 2}) {
            SCOPED_TRACE(c.location + " " + std::to_string(order));
            std::string printed;
            const std::string view = drawn(valued(order, all), c.location, printed);
            EXPECT_EQ(printed, scalarPrinted);
            EXPECT_EQ(view, c.held.empty() ? text(head("w", 0, none) + Lines{"0.0", "$EndView"})
                                           : drawn(valued(order, c.held), c.location, ignored));
        }
    }
}

TEST(GmshResultView, TwoCallsAppendTwoViews) {
    gmshDb db;
    fillModel(db);
    viewFile v(db, false);
    const result r = makeResult(0, {{-999, 1, -999, 0, {1}}});
    v.w.writeResult(r, "one", "Nodes");
    v.w.writeResult(r, "two", "Nodes");
    EXPECT_EQ(v.body(), text(head("one", 0, onePoint) + Lines{"0.0", "0 0 0", "1", "$EndView"} +
                             head("two", 0, onePoint) + Lines{"0.0", "0 0 0", "1", "$EndView"}));
}

TEST(GmshResultView, ViewsOfOtherElementsOrSystemsDrawTheirOwnPositions) {
    // Views in one file share what they can of the positions made for the
    // views before them: each must still be the view written alone.
    gmshDb db;
    fillModel(db);
    db.addNode(5, 2, 0.5f, 0.25f);
    db.addNode(6, 3.5f, 1e-7f, -4);
    db.addShape(7, tria, {2, 5, 6});
    db.addShape(8, quad, {4, 5, 6, 3});
    struct View {
        std::vector<int> elements;
        int csId;
        const char* location;
    };
    const View views[] = {
        {{5}, 0, "ElemCenters"},        {{5, 7}, 0, "ElemCenters"},
        {{7}, 0, "ElemCorners"},        {{5, 6, 7, 8}, 0, "ElemCenters"},
        {{5}, 5, "ElemCenters"},        {{5, 7}, 0, "ElemCorners"},
        {{6, 8}, 5, "ElemCorners"},     {{5, 6, 7, 8}, 0, "ElemCenters"},
    };
    auto resultOf = [](const View& view) {
        std::vector<entry> entries;
        for (int e : view.elements) {
            if (std::string(view.location) == "ElemCenters") {
                entries.push_back({e, -999, -999, 0, {e + 0.25f}});
            } else {
                entries.push_back({e, 3, -999, 0, {-1.5f * e}});
                entries.push_back({e, 5, -999, 0, {e * 1e-6f}});
            }
        }
        return makeResult(0, entries);
    };
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary);
        std::string alone;
        for (const View& view : views) {
            viewFile v(db, binary, view.csId);
            v.w.writeResult(resultOf(view), "v", view.location);
            alone += v.body();
        }
        viewFile all(db, binary);
        for (const View& view : views) {
            all.w.setCsId(view.csId);
            all.w.writeResult(resultOf(view), "v", view.location);
        }
        EXPECT_EQ(all.body(), alone);
    }
}

TEST(GmshResultView, ChecksBeforeAnythingIsRead) {
    const result r = makeResult(0, {{-999, 1, -999, 0, {1}}});
    {
        // No file: reported first, whatever the location.
        gmsh w;
        for (const std::string location : {"Nodes", "nodes"}) {
            CoutCapture out;
            expectErr([&] { w.writeResult(r, "n", location); });
            EXPECT_EQ(printed(out),
                      raisedLines(gmshCpp, "dataBase::gmsh::writeResult",
                                  "the output file must be open for writing") +
                          resultTrace);
        }
    }
    // Invalid locations, before the (missing) database is asked.
    tempFile f("view_checks.pos");
    gmsh w;
    w.setBinary(false);
    ASSERT_TRUE(w.open(f.path));
    for (const std::string location : {"NodesOnly", "nodes", "", "ElemCenter"}) {
        SCOPED_TRACE(location);
        CoutCapture out;
        expectErr([&] { w.writeResult(r, "n", location); });
        EXPECT_EQ(printed(out),
                  raisedLines(gmshCpp, "dataBase::gmsh::writeResult", "invalid location") +
                      resultTrace);
    }
    CoutCapture out;
    expectErr([&] { w.writeResult(r, "n", "Nodes"); });
    EXPECT_EQ(printed(out),
              raisedLines(gmshCpp, "dataBase::gmsh::checkCsDb", "DB is not initialized") +
                  tracedLines(gmshCpp, "dataBase::gmsh::checkCsDb") + resultTrace);
    w.close();
    EXPECT_EQ(f.bytes(), textHeader);
}

TEST(GmshResultView, FailuresWhileTheViewIsWritten) {
    gmshDb db;
    fillModel(db);
    {
        // An unset tensor order of a view that draws an item fails when the
        // first count line is due.
        viewFile v(db, false);
        CoutCapture out;
        expectErr([&] {
            v.w.writeResult(makeResult(-1, {{5, -999, -999, 0, {1}}}), "w", "ElemCenterPoints");
        });
        EXPECT_EQ(printed(out), raisedLines(gmshCpp, "dataBase::gmsh::writeResult",
                                            "invalid tensorOrder") +
                                    resultTrace);
        EXPECT_EQ(v.body(), "$View\nw 1\n");
    }
    {
        // Records shorter than their tensor order asks for are refused before
        // the view starts.
        viewFile v(db, false);
        CoutCapture out;
        expectErr([&] {
            v.w.writeResult(makeResult(2, {{5, -999, -999, 0, {1, 2, 3}}}), "w", "ElemCenters");
        });
        EXPECT_EQ(printed(out), raisedLines(gmshCpp, "dataBase::gmsh::writeResult",
                                            "Too large index for this values object") +
                                    resultTrace);
        EXPECT_EQ(v.body(), "");
    }
}

namespace {

// A grid of nx x ny cells, each a quadrangle or, every seventh, two
// triangles, with element ids ascending from 1 and the point of column i
// and row j of id 1 + stride (i + (nx + 1) j), at positions whose texts
// vary in length.
struct grid {
    grid(int nx, int ny, int stride) : step(stride) {
        auto id = [&](int i, int j) { return 1 + stride * (i + (nx + 1) * j); };
        for (int j = 0; j <= ny; ++j) {
            for (int i = 0; i <= nx; ++i) {
                const std::array<float, 3> p = {
                    0.1f * static_cast<float>(i) + 0.001f * static_cast<float>(j),
                    0.37f * static_cast<float>(j) - 2.5f, -1.25f * static_cast<float>((i * j) % 5)};
                db.addNode(id(i, j), p[0], p[1], p[2]);
                xyz.push_back(p);
            }
        }
        corners.emplace_back();
        for (int j = 0; j < ny; ++j) {
            for (int i = 0; i < nx; ++i) {
                const int a = id(i, j), b = id(i + 1, j), c = id(i + 1, j + 1), d = id(i, j + 1);
                if ((i + nx * j) % 7 == 6) {
                    add(tria, {a, b, c});
                    add(tria, {a, c, d});
                } else {
                    add(quad, {a, b, c, d});
                }
            }
        }
    }
    void add(int shape, const std::vector<int>& nodes) {
        db.addShape(static_cast<int>(corners.size()), shape, nodes);
        corners.push_back(nodes);
    }
    std::vector<int> all() const {
        std::vector<int> ids;
        for (std::size_t e = 1; e < corners.size(); ++e) ids.push_back(static_cast<int>(e));
        return ids;
    }
    const std::array<float, 3>& at(int m) const {
        return xyz[static_cast<std::size_t>((m - 1) / step)];
    }

    // The view of the given elements (ascending), each valued at its
    // corners by value(e, m); the triangles come first.
    template <class Value>
    std::string view(const std::string& name, const std::vector<int>& ids, bool binary,
                     Value value) const {
        std::vector<int> counts(8, 0);
        for (int e : ids) ++counts[corners[static_cast<std::size_t>(e)].size() == 3 ? 2 : 3];
        std::string out = binary ? binaryHead(name, 0, counts)
                                 : text(head(name, 0, counts) + Lines{"0.0"});
        for (std::size_t n : {3u, 4u}) {
            for (int e : ids) {
                const std::vector<int>& c = corners[static_cast<std::size_t>(e)];
                if (c.size() != n) continue;
                if (binary) {
                    bytes b;
                    for (int axis = 0; axis < 3; ++axis)
                        for (int m : c) b.reals({at(m)[static_cast<std::size_t>(axis)]});
                    for (int m : c) b.reals({value(e, m)});
                    out += b.data;
                    continue;
                }
                for (int axis = 0; axis < 3; ++axis) {
                    for (int m : c) printed(out, at(m)[static_cast<std::size_t>(axis)]);
                    out += '\n';
                }
                for (int m : c) {
                    printed(out, value(e, m));
                    out += '\n';
                }
            }
        }
        return out + (binary ? binaryEnd : "$EndView\n");
    }
    // A blank and v as printf prints it.
    static void printed(std::string& out, float v) {
        char buf[32];
        out.append(buf, static_cast<std::size_t>(
                            std::snprintf(buf, sizeof buf, " %g", static_cast<double>(v))));
    }

    const int step;
    gmshDb db;
    std::vector<std::vector<int>> corners;
    std::vector<std::array<float, 3>> xyz;
};

} // namespace

TEST(GmshResultView, ViewsOfManyElementsDrawEachCornerAtItsPoint) {
    // Thousands of elements and points, their ids close together or far
    // apart; the views draw a third of the elements, then all of them, then
    // their corners.
    for (int stride : {1, 20011}) {
        grid g(80, 60, stride);
        const std::vector<int> all = g.all();
        std::vector<int> third;
        for (int e : all)
            if (e % 3 == 0) third.push_back(e);
        std::vector<entry> centres, corners;
        for (int e : third) centres.push_back({e, -999, -999, 0, {0.5f * static_cast<float>(e)}});
        for (int e : all) {
            const std::vector<int>& c = g.corners[static_cast<std::size_t>(e)];
            // Every fifth element has no value at its first corner.
            for (std::size_t j = e % 5 == 0 ? 1 : 0; j < c.size(); ++j)
                corners.push_back({e, c[j], -999, 0, {0.25f * static_cast<float>(c[j])}});
        }
        std::sort(corners.begin(), corners.end(), [](const entry& a, const entry& b) {
            return a.elem != b.elem ? a.elem < b.elem : a.node < b.node;
        });
        group mesh;
        for (int e : all) mesh.addElementEntity(e);
        for (bool binary : {false, true}) {
            if (stride > 1 && binary) continue;
            SCOPED_TRACE(std::to_string(stride) + (binary ? " binary" : " text"));
            viewFile v(g.db, binary);
            v.w.writeResult(makeResult(0, centres), "third", "ElemCenters");
            v.w.writeMesh(mesh, "mesh");
            v.w.writeResult(makeResult(0, corners), "corners", "ElemCorners");
            const std::string expected =
                g.view("third", third, binary,
                       [](int e, int) { return 0.5f * static_cast<float>(e); }) +
                g.view("mesh", all, binary, [](int e, int) { return static_cast<float>(e); }) +
                g.view("corners", all, binary, [&g](int e, int m) {
                    return e % 5 == 0 && m == g.corners[static_cast<std::size_t>(e)][0] ? 0.0f
                                                                 : 0.25f * static_cast<float>(m);
                });
            EXPECT_TRUE(v.body() == expected);
        }
    }
}

TEST(GmshResultView, ElementsWhosePointsTheModelLacksAreLeftOut) {
    // An element that names an id below 1 among its nodes (not a corner)
    // is drawn; one that names a point that the model lacks, on which the
    // model's positions fail, is left out and reported. The views before
    // and after them draw the points placed.
    gmshDb db;
    fillModel(db);
    db.addShape(10, quad, {1, 2, 4, 3, 0}).corners = {1, 2, 4, 3};
    db.addShape(11, tria, {1, 2, 42});
    auto centres = [](const std::vector<int>& ids) {
        std::vector<entry> entries;
        for (int e : ids) entries.push_back({e, -999, -999, 0, {static_cast<float>(e)}});
        return makeResult(0, entries);
    };
    const std::string tria5 = text(Lines{" 0 1 0", " 0 0 1", " 0 0 0", " 5", " 5", " 5"});
    const std::string quad10 =
        text(Lines{" 0 1 1 0", " 0 0 1 1", " 0 0 0 0", " 10", " 10", " 10", " 10"});
    const std::string quad6 =
        text(Lines{" 0 1 1 0", " 0 0 1 1", " 0 0 0 0", " 6", " 6", " 6", " 6"});
    const std::string withTen = text(head("v", 0, {0, 0, 1, 1, 0, 0, 0, 0}) + Lines{"0.0"}) +
                                tria5 + quad10 + "$EndView\n";
    const std::string withSix = text(head("v", 0, {0, 0, 1, 1, 0, 0, 0, 0}) + Lines{"0.0"}) +
                                tria5 + quad6 + "$EndView\n";
    const std::string five =
        text(head("v", 0, oneTria) + Lines{"0.0"}) + tria5 + "$EndView\n";
    viewFile v(db, false);
    for (const std::vector<int>& ids : {std::vector<int>{5}, std::vector<int>{5, 10},
                                        std::vector<int>{5, 6}, std::vector<int>{5, 10}})
        v.w.writeResult(centres(ids), "v", "ElemCenters");
    CoutCapture out;
    v.w.writeResult(centres({5, 11}), "v", "ElemCenters");
    v.w.writeResult(centres({5, 10}), "v", "ElemCenters");
    EXPECT_EQ(out.lines(), Lines({"Warning from \"dataBase::gmsh::writeResult\" :",
                                  "   Some problems when writing \"v\"", "   Failed keys :",
                                  "              11      -999      -999         0"}));
    EXPECT_EQ(v.body(), five + withTen + withSix + withTen + five + withTen);
}
