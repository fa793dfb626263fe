// The element kind table, the word-array record, its node lists and its
// classification.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NASTRAN/element/element_support.hpp"

using kinds = dravik::nastran::element::elemType;

// The kind table is read in both directions, and its on/off switches are reached without an
// object. Any switch changed here is therefore still changed for whatever runs later in the same
// process.
TEST(NastranElementKinds, NamesCodesAndFlags) {
    EXPECT_EQ(kinds::getNameFromId(106), "CDAMP5");
    EXPECT_EQ(kinds::getNameFromId(-1), "NONE");
    // The refused codes sit just outside the table as well as inside it: 107 follows CDAMP5 at
    // 106, and -2 lies below the -1 of NONE.
    for (int code : {0, 1, 107, 200, -2}) EXPECT_EQ(kinds::getNameFromId(code), "UNKNOWN");
    EXPECT_EQ(kinds::getIdFromName("CQUAD4"), 51);
    // Names match exactly, case and trailing blanks included. A miss gives -1, which is also the
    // code of NONE, so the result alone can't tell the two apart.
    for (const char* name : {"NONE", "UNKNOWN", "", "cquad4", "CQUAD4 "})
        EXPECT_EQ(kinds::getIdFromName(name), -1) << name;
    int nbrKinds = 0;
    // The scan starts at -1, yet NONE must not count as existing: its word count is -1, which
    // would fail the check for a positive count below. Adding a kind to the table changes the
    // total of 40.
    for (int code = -1; code < 250; ++code) {
        if (!kinds::exists(code)) continue;
        ++nbrKinds;
        EXPECT_EQ(kinds::getIdFromName(kinds::getNameFromId(code)), code);
        EXPECT_GT(element::getNbrWordsFromTypeId(code), 0) << code;
    }
    EXPECT_EQ(nbrKinds, 40);
    // The OP2 record of code 14 holds CONM1 elements, which a card gives too.
    EXPECT_EQ(kinds::getNameFromId(14), "CONM1");
    EXPECT_TRUE(kinds::isNastranElement(14));
    EXPECT_FALSE(kinds::isNastranElement(200));

    // Being enabled is separate from being a kind: code 0 is named UNKNOWN but reads as enabled,
    // while -1 and 250 read as disabled.
    EXPECT_TRUE(kinds::isEnabled(0));
    EXPECT_FALSE(kinds::isEnabled(250));
    EXPECT_FALSE(kinds::isEnabled(-1));
    kinds::disable("CQUAD4");
    EXPECT_FALSE(kinds::isEnabled(51));
    EXPECT_FALSE(kinds::isEnabled("CQUAD4"));
    EXPECT_TRUE(kinds::isEnabled(59));
    // Switching CQUAD4 back on restores the shared state; without it, later tests would find the
    // kind disabled.
    kinds::enable("CQUAD4");
    EXPECT_TRUE(kinds::isEnabled(51));
    // NONE maps to -1, which already read as disabled above, so this call has to be accepted and
    // leave that answer unchanged.
    kinds::disable("NONE");
    EXPECT_FALSE(kinds::isEnabled("NONE"));
}

TEST(NastranElementRecord, WordsCopiesAndCounts) {
    element e;
    EXPECT_EQ(e.getType(), -1);
    EXPECT_EQ(e.getTypeName(), "NONE");
    EXPECT_EQ(e.getNbrWords(), 0u);
    EXPECT_EQ(e.getWords(), nullptr);

    element a = op2Element(51, {7, 1, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0});
    element b(a);
    element c;
    c = a;
    // Replacing a after copying shows that the copies own their words: word 1 becomes 9 in a and
    // stays 1 in both b and c.
    a = op2Element(51, {7, 9, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(b.getWords()[1], 1);
    EXPECT_EQ(c.getWords()[1], 1);
    EXPECT_NE(b.getWords(), c.getWords());
    // Self-assignment must keep the words; an assignment that released its own array before
    // copying would lose them.
    c = c;
    EXPECT_EQ(wordsOf(c), wordsOf(b));
    c = element();
    EXPECT_EQ(c.getWords(), nullptr);
    EXPECT_EQ(c.getId(), -1);

    // Setting the count the record already has keeps its contents, so word 1 is still 9. A count
    // of 0 drops the array, and getWords then gives null.
    a.setNbrWords(14);
    EXPECT_EQ(a.getWords()[1], 9);
    a.setNbrWords(0);
    EXPECT_EQ(a.getWords(), nullptr);
    a.clear();
    EXPECT_EQ(a.getId(), -1);
    EXPECT_EQ(a.getType(), -1);

    struct Count {
        int code, words;
    };
    // Codes that are no kind, NONE included, give -1 rather than 0, so a caller has to test the
    // sign before using the count as a size.
    for (const Count& k : {Count{14, 24}, Count{93, 82}, Count{98, 28}, Count{49, 1},
                           Count{-1, -1}, Count{0, -1}, Count{1, -1}, Count{107, -1}})
        EXPECT_EQ(element::getNbrWordsFromTypeId(k.code), k.words) << k.code;
    EXPECT_EQ(op2Element(14, conm1Entry(3, 3)).getTypeName(), "CONM1");
}

TEST(NastranElementRecord, NodeLists) {
    struct Case {
        std::string what;
        element e;
        std::vector<int> nodes, corners;
    };
    std::vector<int> hexa(22, 0);
    // Grid point Gn stands in word n + 1, after the element and property ids: G1 in word 2, G8 in
    // word 9. The mid-side points set further down follow the same rule, G9 in word 10 and G14 in
    // word 15.
    for (int k = 0; k < 8; ++k) hexa[2 + k] = 11 + k;
    hexa[0] = 1;
    hexa[1] = 2;
    std::vector<int> hexa10 = hexa;
    hexa10[10] = 91;
    hexa10[15] = 96;
    // Absent nodes are treated by kind. A CHEXA drops them, so 91 and 96 come back side by side
    // although their words are five apart. A CQUAD8 keeps four zeros for its missing mid-side
    // nodes, and a grounded CELAS1 keeps the 0 of its free end.
    const Case cases[] = {
        {"CQUAD4", op2Element(51, {1, 2, 11, 12, 13, 14, 0, 0, 0, 0, 0, 0, 0, 0}),
         {11, 12, 13, 14}, {11, 12, 13, 14}},
        {"CHEXA 8 nodes", op2Element(73, hexa), {11, 12, 13, 14, 15, 16, 17, 18},
         {11, 12, 13, 14, 15, 16, 17, 18}},
        {"CHEXA with G9, G14", op2Element(73, hexa10), {11, 12, 13, 14, 15, 16, 17, 18, 91, 96},
         {11, 12, 13, 14, 15, 16, 17, 18}},
        {"CQUAD8 without mid-side nodes",
         op2Element(47, {1, 2, 11, 12, 13, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
         {11, 12, 13, 14, 0, 0, 0, 0}, {11, 12, 13, 14}},
        {"CELAS1 grounded", op2Element(6, {1, 2, 11, 0, 1, 0}), {11, 0}, {11, 0}},
        {"CONM2", op2Element(15, {1, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), {11}, {11}},
        {"CROD", op2Element(30, {1, 2, 11, 12}), {11, 12}, {11, 12}},
        // Absent fastener points are no nodes: a fastener given by GS alone
        // has no line.
        {"CFAST with GS", bulkElement("CFAST", {"5", "10", "ELEM", "1", "2", "31", "7", "8"}),
         {31, 7, 8}, {7, 8}},
        {"CFAST by GS alone", bulkElement("cfast", {"6", "10", "prop", "2", "20", "999"}), {999},
         {}},
    };
    for (const Case& c : cases) {
        // The count has to stop the test when it differs, because the next lines read that many
        // values through a bare pointer.
        ASSERT_EQ(c.e.getNbrNodes(), static_cast<int>(c.nodes.size())) << c.what;
        const int* n = c.e.getNodes();
        EXPECT_EQ(std::vector<int>(n, n + c.nodes.size()), c.nodes) << c.what;
        ASSERT_EQ(c.e.getNbrCornerNodes(), static_cast<int>(c.corners.size())) << c.what;
        if (!c.corners.empty()) {
            const int* k = c.e.getCornerNodes();
            EXPECT_EQ(std::vector<int>(k, k + c.corners.size()), c.corners) << c.what;
        }
        EXPECT_EQ(c.e.getNode(static_cast<int>(c.nodes.size()) - 1), c.nodes.back()) << c.what;
    }

    // Scalar points have no nodes; an unknown kind is refused.
    const element spoint = op2Element(49, {100});
    // Asking for the number of nodes is allowed on a scalar point and gives 0; asking for the
    // nodes themselves raises an error.
    EXPECT_EQ(spoint.getNbrNodes(), 0);
    CoutCapture out;
    expectErr([&] { spoint.getNodes(); });
    EXPECT_TRUE(printed(out.lines(), "No nodes!"));
    expectErr([&] { spoint.getNode(0); });
    EXPECT_TRUE(printed(out.lines(), "invalid index!"));
    out.clear();
    const element none;
    expectErr([&] { none.getNbrNodes(); });
    EXPECT_EQ(out.lines()[0], "element type = -1");
    EXPECT_TRUE(printed(out.lines(), "Unknown element type!"));
}

TEST(NastranElementRecord, Classification) {
    dataBase db;
    db.getPropertyTypes()[7] = 27;   // PCOMP
    db.getPropertyTypes()[8] = 1;    // another kind
    struct Case {
        element e;
        int dim, topology, pid, lamId;
    };
    // The laminate id depends on the property's type alone: 7 is registered as 27 and is returned
    // even for the scalar kind 8, while 8 has another type and 9 is not registered, so both give
    // -1. Kind 9 holds a real value in word 1, which must not be taken for a property id.
    const Case cases[] = {
        {op2Element(51, {1, 7, 11, 12, 13, 14, 0, 0, 0, 0, 0, 0, 0, 0}), 2, 20004, 7, 7},
        {op2Element(51, {1, 8, 11, 12, 13, 14, 0, 0, 0, 0, 0, 0, 0, 0}), 2, 20004, 8, -1},
        {op2Element(51, {1, 9, 11, 12, 13, 14, 0, 0, 0, 0, 0, 0, 0, 0}), 2, 20004, 9, -1},
        {op2Element(9, {1, bits(5.0f), 11, 0}), 0, 20001, -1, -1},
        {op2Element(8, {1, 7, 11, 0}), 0, 20001, 7, 7},
        {op2Element(14, conm1Entry(1, 1)), 0, 20001, -1, -1},
        {op2Element(73, std::vector<int>(22, 1)), 3, 20007, 1, -1},
        {op2Element(49, {5}), 0, 20001, -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.e.getDim(), c.dim) << c.e.getTypeName();
        EXPECT_EQ(c.e.getGeneralTopology(), c.topology) << c.e.getTypeName();
        EXPECT_EQ(c.e.getPropertyId(), c.pid) << c.e.getTypeName();
        EXPECT_EQ(c.e.getLaminateId(db), c.lamId) << c.e.getTypeName();
        // Four stale entries go in and exactly three must come out, so the call has to replace the
        // vector's contents, not append to them or overwrite only the front.
        std::vector<int> tags = {4, 4, 4, 4};
        c.e.fillGmshTags(tags, &db);
        EXPECT_EQ(tags, (std::vector<int>{c.pid, c.pid, c.lamId}));
    }

    CoutCapture out;
    EXPECT_NO_THROW(op2Element(14, conm1Entry(1, 1)).checkTypeExists());
    const int word = 1;
    // The constructor accepts a code that is no kind; the error comes only when checkTypeExists is
    // called.
    const element code17(1, 17, &word, 1);
    expectErr([&] { code17.checkTypeExists(); });
    EXPECT_EQ(out.lines()[0], "type = 17");
    EXPECT_TRUE(printed(out.lines(), "The type does not exist."));
    const element none;
    for (auto f : {&element::getDim, &element::getGeneralTopology, &element::getPropertyId}) {
        // Each method must print the message itself; text left from the previous one would satisfy
        // the check.
        out.clear();
        expectErr([&] { (none.*f)(); });
        EXPECT_TRUE(printed(out.lines(), "Unknown element type!"));
    }
}

TEST(NastranElementRecord, OrientationData) {
    element bar = bulkElement("CBAR", {"1", "2", "3", "4", "0.", "1.", "0."});
    EXPECT_EQ(bar.get1DDirectType(), 1);
    dravik::algebra::vector3 v;
    bar.get1DVectDirect(v);
    EXPECT_EQ(v(1), 1.0f);
    bar = bulkElement("CBAR", {"1", "2", "3", "4", "7"});
    EXPECT_EQ(bar.get1DDirectType(), 2);
    EXPECT_EQ(bar.get1DNodeDirect(), 7);
    // For a CGAP the coordinate system field outranks the vector, and a written 0 counts as given:
    // with it the type is 3, with the field left out it is 1.
    EXPECT_EQ(bulkElement("CGAP", {"1", "2", "3", "4", "1.", "0.", "0.", "0"}).get1DDirectType(), 3);
    EXPECT_EQ(bulkElement("CGAP", {"1", "2", "3", "4", "1.", "0.", "0."}).get1DDirectType(), 1);
    EXPECT_EQ(bulkElement("CBUSH", {"1", "2", "3", "4", "", "", "", "5"}).get1DDirectType(), 0);
    EXPECT_EQ(bulkElement("CBUSH1D", {"1", "2", "3", "4", "5"}).get1DDirectType(), 3);
    EXPECT_EQ(bulkElement("CBUSH1D", {"1", "2", "3", "4"}).get1DDirectType(), 0);

    struct Word {
        int word, type;
        float value;
    };
    // One word holds either a coordinate system id (type 1) or the bits of a real angle (type 2),
    // told apart by size. The value is the integer converted to float, not the angle: the bits of
    // 30.0 come back as 1106247680. For type 2 the angle must be read from the word's own bits, as
    // solverWords does.
    for (const Word& w : {Word{0, 2, 0.0f}, Word{12, 1, 12.0f}, Word{-1, 1, -1.0f},
                          Word{bits(30.0f), 2, 1106247680.0f}, Word{5000000, 2, 5e6f}}) {
        // The starting 99 matches no expected value, so an output left unset is noticed.
        float value = 99.0f;
        EXPECT_EQ(element::get2DMatDirectType(w.word, value), w.type) << w.word;
        EXPECT_EQ(value, w.value);
    }

    const element quad = bulkElement("CQUAD4", {"1", "2", "3", "4", "5", "6"});
    CoutCapture out;
    expectErr([&] { quad.get1DVectDirect(v); });
    EXPECT_TRUE(printed(out.lines(), "no vector to return."));
    const std::vector<std::string> lines = out.lines();
    // Only the start of the trace line is compared, which leaves the text after the file name free
    // to change.
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& l) {
                               return l.rfind("Error caught in :  NASTRAN/element/nastranSpecificForCS:", 0) == 0;
                           }),
              lines.end());
    expectErr([&] { quad.get1DNodeDirect(); });
    EXPECT_TRUE(printed(out.lines(), "no node to return."));
}
