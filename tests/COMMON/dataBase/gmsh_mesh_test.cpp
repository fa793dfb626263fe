// Gmsh mesh files: a group of the model as nodes and element records, in
// text and binary form.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/dataBase/gmsh_support.hpp"
#include "support/capture.hpp"

using dravik::err;
using dravik::group;
using Lines = std::vector<std::string>;
using namespace testing_support::gmshTest;
using testing_support::CoutCapture;
using testing_support::expectErr;
using testing_support::raisedLines;
using testing_support::tracedLines;
using testing_support::operator+;

namespace {

// Printed location with N in place of the line number, the form that printed() leaves, so the
// expected lines do not change when code moves within the writer.
const std::string gmshCpp = "COMMON/dataBase/gmsh:N";
// The second field tells the form, 0 for text and 1 for binary. The 8 is the byte size of a real,
// which is why coordinates are expected as f64 even though the model holds floats.
const std::string meshHeaderText = "$MeshFormat\n2 0 8\n$EndMeshFormat\n";
// The integer 1 lets a reader detect the byte order of the file. No line end is expected between
// it and the closing tag.
const std::string meshHeaderBinary =
    bytes().txt("$MeshFormat\n2 1 8\n").i32(1).txt("$EndMeshFormat\n").data;

// Traces run from the inner function to the outer one. An error raised below writeMesh adds its
// own raised and traced lines in front of these.
const Lines meshTraces = tracedLines(gmshCpp, "dataBase::gmsh::writeMesh") +
                         tracedLines(gmshCpp, "dataBase::gmsh::writeGmshMesh");

// A quadrangle 10 and a triangle 12 sharing the nodes 2 and 3, a quadrangle
// 13 outside the group, node 6 on no element of the group, node 9 on none.
void fillModel(gmshDb& db) {
    db.addNode(1, 0, 0, 0);
    db.addNode(2, 1, 0, 0);
    db.addNode(3, 1, 1, 0);
    db.addNode(4, 0, 1, 0);
    db.addNode(5, 2, 0.5f, 0);
    // 0.1f and -1e-5f have no exact binary value: the text form prints them short, as 0.1 and
    // -1e-05, while the binary form holds the float widened to a double.
    db.addNode(6, 0.1f, 2.5f, -1e-5f);
    db.addNode(9, 3, 4, 1e6f);
    db.addNode(20, 5, 5, 5);
    // After the corner nodes come the Gmsh type and the tags: 3 is a four-node quadrangle, 2 (next
    // line) a three-node triangle.
    db.addShape(10, quad, {1, 2, 3, 4}, 3, {1, 10});
    db.addShape(12, tria, {2, 5, 3}, 2, {2});
    db.addShape(13, quad, {3, 4, 20, 1}, 3, {1, 13});
}

// Elements 12 and 10 (and 77, which the model lacks); nodes 4, 6, 9 and 8
// (which the model lacks).
group meshGroup() {
    group g("mesh");
    // Added out of order on purpose: the files are expected to list element 10 before 12.
    for (int e : {12, 10, 77}) g.addElementEntity(e);
    for (int n : {4, 6, 9, 8}) g.addNodeEntity(n);
    return g;
}

// The corners of 10 and 12 give nodes 1 to 5 and the group's own list adds 6 and 9, hence 7. Node
// 4 comes from both sources but is written once, and the unknown ids 77 and 8 add nothing to the
// count.
const std::string nodesText = text({"$Nodes", "7", "1 0 0 0", "2 1 0 0", "3 1 1 0", "4 0 1 0",
                                    "5 2 0.5 0", "6 0.1 2.5 -1e-05", "9 3 4 1e+06",
                                    "$EndNodes"});

// Same nodes as nodesText. Each record is a 4-byte id and three 8-byte reals, 28 bytes with no
// separator, so the closing tag follows the last real directly.
std::string nodesBinary() {
    return bytes()
        .txt("$Nodes\n7\n")
        .i32(1).reals({0, 0, 0})
        .i32(2).reals({1, 0, 0})
        .i32(3).reals({1, 1, 0})
        .i32(4).reals({0, 1, 0})
        .i32(5).reals({2, 0.5f, 0})
        .i32(6).reals({0.1f, 2.5f, -1e-5f})
        .i32(9).reals({3, 4, 1e6f})
        .txt("$EndNodes\n")
        .data;
}

} // namespace

TEST(GmshMesh, TextFileOfAGroup) {
    gmshDb db;
    fillModel(db);
    tempFile f("mesh_text.msh");
    const group g = meshGroup();
    gmsh::writeGmshMesh(0, &db, f.path, &g, false);
    // A text row is id, type, tag count, tags, nodes: "10 3 2 1 10 1 2 3 4 " is quadrangle 10 with
    // the two tags 1 and 10, then its four corners. The space after the last number is part of the
    // expected bytes.
    EXPECT_EQ(f.bytes(), meshHeaderText + nodesText +
                             text({"$Elements", "2", "10 3 2 1 10 1 2 3 4 ", "12 2 1 2 2 5 3 ",
                                   "$EndElements"}));
    // Seven nodes and two elements, as the section counts say. Without gmsh on the machine only
    // the byte comparison above applies.
    if (gmshInstalled()) expectGmshReadsMesh(f.path, 7, 2);
}

TEST(GmshMesh, BinaryFileOfAGroup) {
    gmshDb db;
    fillModel(db);
    tempFile f("mesh_binary.msh");
    const group g = meshGroup();
    gmsh::writeGmshMesh(0, &db, f.path, &g, true);
    // Binary rows are ordered differently from text: type, number of elements in the block (1
    // here), tag count, and only then id, tags and nodes. Thus quadrangle 10 starts 3, 1, 2, 10.
    const std::string elements = bytes()
                                     .txt("$Elements\n2\n")
                                     .ints({3, 1, 2, 10, 1, 10, 1, 2, 3, 4})
                                     .ints({2, 1, 1, 12, 2, 2, 5, 3})
                                     .txt("$EndElements\n")
                                     .data;
    EXPECT_EQ(f.bytes(), meshHeaderBinary + nodesBinary() + elements);
    if (gmshInstalled()) expectGmshReadsMesh(f.path, 7, 2);
}

TEST(GmshMesh, PositionsInARectangularSystem) {
    gmshDb db;
    fillModel(db);
    tempFile f("mesh_cs5.msh");
    group g;
    g.addElementEntity(12);
    // Node 5 at basic (2, 0.5, 0) lies at (-8, 0.5, 0) from the origin. The first axis is basic y
    // and the second is basic -x, which gives the expected 0.5 8 0.
    gmsh::writeGmshMesh(5, &db, f.path, &g, false);
    // System 5 has its origin at (10, 0, 0) and its first axis along basic y.
    EXPECT_EQ(f.bytes(), meshHeaderText + text({"$Nodes", "3", "2 0 9 0", "3 1 9 0",
                                                "5 0.5 8 0", "$EndNodes", "$Elements", "1",
                                                "12 2 1 2 2 5 3 ", "$EndElements"}));
}

TEST(GmshMesh, ElementRowsAreWrittenAsTheDatabaseGivesThem) {
    gmshDb db;
    fillModel(db);
    db.useRows = true;
    // These replace the rows of the group's element 13, so the element section follows them alone,
    // repeated row and negative id included. The expected node section still comes from the
    // corners of 13.
    db.rows = {{12, 2, 2, 1, 7, 3, 4, 5}, {-4, 15, 0, 1}, {-4, 15, 0, 1}};
    group g;
    g.addElementEntity(13);
    const std::string nodes = text({"$Nodes", "4", "1 0 0 0", "3 1 1 0", "4 0 1 0", "20 5 5 5",
                                    "$EndNodes"});
    {
        tempFile f("mesh_rows.msh");
        gmsh::writeGmshMesh(0, &db, f.path, &g, false);
        EXPECT_EQ(f.bytes(), meshHeaderText + nodes +
                                 text({"$Elements", "3", "12 2 2 1 7 3 4 5 ", "-4 15 0 1 ",
                                       "-4 15 0 1 ", "$EndElements"}));
    }
    {
        tempFile f("mesh_rows_binary.msh");
        gmsh::writeGmshMesh(0, &db, f.path, &g, true);
        const std::string expected = bytes()
                                         .txt("$Nodes\n4\n")
                                         .i32(1).reals({0, 0, 0})
                                         .i32(3).reals({1, 1, 0})
                                         .i32(4).reals({0, 1, 0})
                                         .i32(20).reals({5, 5, 5})
                                         .txt("$EndNodes\n$Elements\n3\n")
                                         .ints({2, 1, 2, 12, 1, 7, 3, 4, 5})
                                         .ints({15, 1, 0, -4, 1})
                                         .ints({15, 1, 0, -4, 1})
                                         .txt("$EndElements\n")
                                         .data;
        EXPECT_EQ(f.bytes(), meshHeaderBinary + expected);
    }
}

TEST(GmshMesh, TheNodesOfARigidElementRowAreWrittenWithIt) {
    // A rigid element's leg -1 ties node 2 (a corner of element 12) to node
    // 9, which is neither a node of the group nor a corner of its elements:
    // 9 is written with its position. The leg -2 names node 44, which the
    // model lacks: Gmsh would refuse the whole file for its row, which is
    // left out.
    gmshDb db;
    fillModel(db);
    db.useRows = true;
    // The row of leg -1 reads as type 1 (a line), two tags 0 0, then nodes 2 and 9.
    db.rows = {{12, 2, 2, 1, 7, 2, 5, 3}, {-1, 1, 2, 0, 0, 2, 9}, {-2, 1, 2, 0, 0, 2, 44}};
    group g;
    g.addElementEntity(12);
    tempFile f("mesh_rigid.msh");
    CoutCapture out;
    gmsh::writeGmshMesh(0, &db, f.path, &g, false);
    // Leaving out the row of leg -2 is silent.
    EXPECT_EQ(out.str(), "");
    // Both counts stand ahead of their records, so they must already include node 9 (three corners
    // and one more make 4) and exclude the dropped row (three rows less one make 2).
    EXPECT_EQ(f.bytes(), meshHeaderText +
                             text({"$Nodes", "4", "2 1 0 0", "3 1 1 0", "5 2 0.5 0", "9 3 4 1e+06",
                                   "$EndNodes", "$Elements", "2", "12 2 2 1 7 2 5 3 ",
                                   "-1 1 2 0 0 2 9 ", "$EndElements"}));
    if (gmshInstalled()) expectGmshReadsMesh(f.path, 4, 2);
}

TEST(GmshMesh, BaseElementRowsGiveAnEmptyElementSection) {
    gmshDb db;
    fillModel(db);
    // Sends the call on to the fillGmshElements of the dataBase base class. The node section must
    // not depend on what that gives.
    db.baseRows = true;
    tempFile f("mesh_base.msh");
    const group g = meshGroup();
    gmsh::writeGmshMesh(0, &db, f.path, &g, false);
    EXPECT_EQ(f.bytes(), meshHeaderText + nodesText + text({"$Elements", "0", "$EndElements"}));
}

TEST(GmshMesh, GroupWithoutElementsGivesTheHeaderAlone) {
    gmshDb db;
    fillModel(db);
    group g;
    // Node 1 exists in the model, yet it is not written: without elements even the node section is
    // missing.
    g.addNodeEntity(1);
    for (bool binary : {false, true}) {
        tempFile f("mesh_no_elements.msh");
        gmsh::writeGmshMesh(5, &db, f.path, &g, binary);
        EXPECT_EQ(f.bytes(), binary ? meshHeaderBinary : meshHeaderText);
    }
    // The coordinate system is still checked.
    tempFile f("mesh_no_elements_cyl.msh");
    CoutCapture out;
    // System 7 is cylindrical. The header is expected in the file afterwards, so this check comes
    // after the file is opened, unlike the one for a negative id.
    expectErr([&] { gmsh::writeGmshMesh(7, &db, f.path, &g, false); });
    EXPECT_EQ(printed(out), raisedLines(gmshCpp, "dataBase::gmsh::checkCsDb",
                                        "coordinate system must be rectangular") +
                                tracedLines(gmshCpp, "dataBase::gmsh::checkCsDb") + meshTraces);
    EXPECT_EQ(f.bytes(), meshHeaderText);
}

TEST(GmshMesh, NegativeCsIdFailsBeforeTheFileIsTouched) {
    gmshDb db;
    fillModel(db);
    tempFile f("mesh_negative.msh");
    // Earlier content makes a premature opening visible, since opening for writing would empty the
    // file.
    writeFile(f.path, "kept\n");
    const group g = meshGroup();
    CoutCapture out;
    const err e = expectErr([&] { gmsh::writeGmshMesh(-3, &db, f.path, &g, false); });
    // The caught error names the outermost function it was traced through, not setCsId, which
    // raised it.
    EXPECT_EQ(e.getFunctionText(), "dataBase::gmsh::writeGmshMesh");
    EXPECT_EQ(printed(out), raisedLines(gmshCpp, "dataBase::gmsh::setCsId",
                                        "the coordinate system is must be >=0") +
                                tracedLines(gmshCpp, "dataBase::gmsh::setCsId") +
                                tracedLines(gmshCpp, "dataBase::gmsh::writeGmshMesh"));
    EXPECT_EQ(f.bytes(), "kept\n");
}

TEST(GmshMesh, FailuresAfterTheNodeSectionKeepIt) {
    gmshDb db;
    fillModel(db);
    const group g = meshGroup();
    {
        db.failRows = true;
        tempFile f("mesh_rows_fail.msh");
        CoutCapture out;
        expectErr([&] { gmsh::writeGmshMesh(0, &db, f.path, &g, false); });
        EXPECT_EQ(printed(out), Lines({"Error in function dataBase::fillGmshElements",
                                       "   rows failed"}) + meshTraces);
        EXPECT_EQ(f.bytes(), meshHeaderText + nodesText);
        // The test database looks at failRows before useRows, so leaving it set would hide the bad
        // rows below behind the "rows failed" error.
        db.failRows = false;
    }
    // Rows too short for their type and tag count, or with a tag count that
    // does not fit in the row, are refused before the element section.
    db.useRows = true;
    // A row needs an id, a type and a tag count, then at least that many tags. {10, 3, 2, 1}
    // announces two tags and holds one; {10, 3, -1, 1, 2} has a negative count. In the last case
    // the second row is the one that ends before its tag count.
    const std::vector<std::vector<int>> badRows[] = {
        {{}}, {{10, 3}}, {{10, 3, 1}}, {{10, 3, 2, 1}}, {{10, 3, -1, 1, 2}},
        {{10, 3, 0, 1, 2}, {11, 3}}};
    for (const auto& rows : badRows) {
        SCOPED_TRACE(rows.size());
        db.rows = rows;
        for (bool binary : {false, true}) {
            tempFile f("mesh_bad_rows.msh");
            CoutCapture out;
            expectErr([&] { gmsh::writeGmshMesh(0, &db, f.path, &g, binary); });
            EXPECT_EQ(printed(out), raisedLines(gmshCpp, "dataBase::gmsh::writeMesh",
                                                "invalid Gmsh element description") +
                                        meshTraces);
            // Not even the "$Elements" line may appear, so the rows have to be checked before that
            // section is begun.
            EXPECT_EQ(f.bytes(), (binary ? meshHeaderBinary + nodesBinary()
                                         : meshHeaderText + nodesText));
        }
    }
}

TEST(GmshMesh, ElementsOnAPointTheModelLacksGiveNoNodes) {
    // The model's corner positions fail for element 14: they are not asked
    // for it, and the file is written.
    gmshDb db;
    fillModel(db);
    // Asking generateCoordResults for the corners of 14 would raise an error at node 44. Node 1
    // belongs to 14 but not to 12, so its absence from the file shows that 14 gave no nodes.
    db.addShape(14, quad, {1, 2, 3, 44});
    // Node 0 is no valid id; the test database passes over ids of 0 or less instead of failing.
    db.addShape(15, line, {5, 0});
    // No rows are set, so the element section is empty and the nodes come from the group's
    // elements alone.
    db.useRows = true;
    group g;
    for (int e : {12, 14, 15}) g.addElementEntity(e);
    tempFile f("mesh_missing_node.msh");
    CoutCapture out;
    gmsh::writeGmshMesh(0, &db, f.path, &g, false);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(f.bytes(), meshHeaderText + "$Nodes\n3\n2 1 0 0\n3 1 1 0\n5 2 0.5 0\n$EndNodes\n"
                                          "$Elements\n0\n$EndElements\n");
}

TEST(GmshMesh, UnwritableFileAndMissingGroupAreErrors) {
    gmshDb db;
    fillModel(db);
    const group g = meshGroup();
    // The folder does not exist, so opening fails; a writer is not expected to create it.
    const std::string path = tempPath("no_such_folder/mesh.msh");
    {
        CoutCapture out;
        expectErr([&] { gmsh::writeGmshMesh(0, &db, path, &g, false); });
        EXPECT_EQ(printed(out),
                  raisedLines(gmshCpp, "dataBase::gmsh::writeGmshMesh",
                              "cannot open file \"" + path + "\" for writing") +
                      tracedLines(gmshCpp, "dataBase::gmsh::writeGmshMesh"));
        EXPECT_FALSE(fileExists(path));
    }
    {
        tempFile f("mesh_null_group.msh");
        writeFile(f.path, "kept\n");
        CoutCapture out;
        // The pointer is checked before the file is opened, which the kept content shows.
        expectErr([&] { gmsh::writeGmshMesh(0, &db, f.path, nullptr, false); });
        EXPECT_EQ(printed(out),
                  raisedLines(gmshCpp, "dataBase::gmsh::writeGmshMesh", "null group pointer") +
                      tracedLines(gmshCpp, "dataBase::gmsh::writeGmshMesh"));
        EXPECT_EQ(f.bytes(), "kept\n");
    }
}

TEST(GmshMesh, AFailedWriteIsAnError) {
    // On Linux this device opens normally and refuses written data as if the disk were full, so
    // the error can only come from checking the stream after writing. Other systems may lack it,
    // hence the skip.
    if (!fileExists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    gmshDb db;
    fillModel(db);
    const group g = meshGroup();
    CoutCapture out;
    expectErr([&] { gmsh::writeGmshMesh(0, &db, "/dev/full", &g, false); });
    // The trace names writeGmshMesh alone: the failure is raised there and not in writeMesh.
    EXPECT_EQ(printed(out),
              raisedLines(gmshCpp, "dataBase::gmsh::writeGmshMesh",
                          "failed writing file \"/dev/full\"") +
                  tracedLines(gmshCpp, "dataBase::gmsh::writeGmshMesh"));
}
