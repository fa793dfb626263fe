// The Gmsh writer: its fields, the check of database and coordinate system,
// and the file headers of view files and mesh files.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/dataBase/gmsh_support.hpp"
#include "support/capture.hpp"

using dravik::err;
using Lines = std::vector<std::string>;
using namespace testing_support::gmshTest;
using testing_support::CoutCapture;
using testing_support::expectErr;
using testing_support::raisedLines;
using testing_support::tracedLines;
using testing_support::withoutLineNumbers;
using testing_support::operator+;

namespace {

// The N takes the place of the line number, because withoutLineNumbers removes the real numbers
// from the captured output before the comparison.
const std::string gmshCpp = "COMMON/dataBase/gmsh:N";

// The second number of the format line tells the forms apart: 0 for text, 1 for binary.
const std::string viewHeaderText = "$PostFormat\n1.3 0 8\n$EndPostFormat\n";
const std::string viewHeaderBinary = "$PostFormat\n1.3 1 8\n$EndPostFormat\n";
const std::string meshHeaderText = "$MeshFormat\n2 0 8\n$EndMeshFormat\n";
// The binary mesh header alone carries a raw 32-bit 1, by which a reader can detect the byte
// order. Its four bytes run straight into $EndMeshFormat, with no line end between.
const std::string meshHeaderBinary =
    bytes().txt("$MeshFormat\n2 1 8\n").i32(1).txt("$EndMeshFormat\n").data;

} // namespace

TEST(GmshWriter, NewWriterAndAccessors) {
    gmsh w;
    EXPECT_TRUE(w.getBinary());
    EXPECT_EQ(w.getCsId(), -1);
    EXPECT_EQ(w.getDb(), nullptr);

    gmshDb db;
    w.setDb(&db);
    w.setBinary(false);
    w.setCsId(0);
    EXPECT_EQ(w.getDb(), &db);
    EXPECT_FALSE(w.getBinary());
    EXPECT_EQ(w.getCsId(), 0);
    // An id the database lacks is taken: the next check refuses it.
    w.setCsId(99);
    EXPECT_EQ(w.getCsId(), 99);
    // Neither the valid id 0 nor the unknown 99 made the setter ask the database.
    EXPECT_EQ(db.coordSysCalls, 0);
    w.setDb(nullptr);
    EXPECT_EQ(w.getDb(), nullptr);
}

TEST(GmshWriter, NegativeCsIdIsRefusedAndKeepsThePreviousId) {
    gmsh w;
    // The id is moved off its initial -1 first. Otherwise a setter that stored the refused -1
    // would go unnoticed.
    w.setCsId(5);
    CoutCapture out;
    err e = expectErr([&] { w.setCsId(-1); });
    EXPECT_EQ(e.getFunctionText(), "dataBase::gmsh::setCsId");
    EXPECT_EQ(w.getCsId(), 5);
    // The output is the raised message followed by the trace of the same function. The wording of
    // the message is compared exactly as the writer prints it.
    EXPECT_EQ(withoutLineNumbers(out.lines()),
              raisedLines(gmshCpp, "dataBase::gmsh::setCsId",
                          "the coordinate system is must be >=0") +
                  tracedLines(gmshCpp, "dataBase::gmsh::setCsId"));
}

TEST(GmshWriter, CheckCsDbPassesForTheBasicAndRectangularSystems) {
    gmshDb db;
    gmsh w;
    w.setDb(&db);
    w.setCsId(0);
    w.checkCsDb();
    // Id 0 passes without a lookup, while id 5 below costs one. The counter is never reset, so the
    // 1 covers both checks.
    EXPECT_EQ(db.coordSysCalls, 0);
    w.setCsId(5);
    w.checkCsDb();
    EXPECT_EQ(db.coordSysCalls, 1);
}

TEST(GmshWriter, CheckCsDbFailures) {
    const Lines checkTrace = tracedLines(gmshCpp, "dataBase::gmsh::checkCsDb");
    struct Case {
        bool withDb;
        // For -1 the setter is left out below, since it would raise an error itself and the check
        // would never be reached.
        int csId;  // -1: never set
        Lines printed;
    };
    // Id 0 without a database is refused although it needs no lookup, so the database is tested
    // before the id. An id that was never set is looked up as -1 and fails like the unknown 9,
    // whereas 7 is found and then refused for its kind.
    const Case cases[] = {
        {false, 0,
         raisedLines(gmshCpp, "dataBase::gmsh::checkCsDb", "DB is not initialized")},
        {false, 5,
         raisedLines(gmshCpp, "dataBase::gmsh::checkCsDb", "DB is not initialized")},
        {true, -1, lookupFailure(-1)},
        {true, 9, lookupFailure(9)},
        {true, 7,
         raisedLines(gmshCpp, "dataBase::gmsh::checkCsDb",
                     "coordinate system must be rectangular")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.csId);
        gmshDb db;
        gmsh w;
        if (c.withDb) w.setDb(&db);
        if (c.csId >= 0) w.setCsId(c.csId);
        CoutCapture out;
        err e = expectErr([&] { w.checkCsDb(); });
        // Even when the lookup fails, the error that arrives names checkCsDb, and its trace comes
        // last in the output.
        EXPECT_EQ(e.getFunctionText(), "dataBase::gmsh::checkCsDb");
        EXPECT_EQ(printed(out), c.printed + checkTrace);
    }
}

TEST(GmshWriter, HeadersOfBothFileKindsInBothForms) {
    struct Case {
        bool mesh;
        bool binary;
        std::string expected;
    };
    const Case cases[] = {{false, false, viewHeaderText},
                          {false, true, viewHeaderBinary},
                          {true, false, meshHeaderText},
                          {true, true, meshHeaderBinary}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mesh ? "mesh " : "view ") + (c.binary ? "binary" : "text"));
        tempFile f("gmsh_header");
        // Opening must cut the file to nothing. If it only wrote over the start, the tail of this
        // longer text would remain behind the header.
        writeFile(f.path, "old content that is longer than any header of the writer\n");
        gmsh w;
        // The form has to be chosen before opening, because the header is written during the open
        // call.
        w.setBinary(c.binary);
        EXPECT_TRUE(c.mesh ? w.meshOpen(f.path) : w.open(f.path));
        // The header is out before the file is closed.
        EXPECT_EQ(f.bytes(), c.expected);
        EXPECT_TRUE(w.close());
        EXPECT_EQ(f.bytes(), c.expected);
        // With the file already closed, a second close reports false.
        EXPECT_FALSE(w.close());
    }
}

TEST(GmshWriter, OpenFailureAndCloseWithoutFile) {
    const std::string path = tempPath("no_such_folder/file.pos");
    for (bool mesh : {false, true}) {
        gmsh w;
        EXPECT_FALSE(w.close());
        CoutCapture out;
        EXPECT_FALSE(mesh ? w.meshOpen(path) : w.open(path));
        // A failed open is told by the return value alone: nothing is printed and no error is
        // raised. The writer then holds no file, so close gives false as it did before the
        // attempt.
        EXPECT_EQ(out.str(), "");
        EXPECT_FALSE(w.close());
        EXPECT_FALSE(fileExists(path));
    }
}

TEST(GmshWriter, OpenWhileOpenClosesTheFirstFile) {
    tempFile first("gmsh_first");
    tempFile second("gmsh_second");
    writeFile(second.path, "previous content\n");
    gmsh w;
    w.setBinary(false);
    ASSERT_TRUE(w.open(first.path));
    // No close stands between the two calls, and the kind of file changes as well, so the second
    // header must follow meshOpen and not the earlier open.
    ASSERT_TRUE(w.meshOpen(second.path));
    EXPECT_EQ(first.bytes(), viewHeaderText);
    EXPECT_EQ(second.bytes(), meshHeaderText);
}

TEST(GmshWriter, DestructionClosesTheFile) {
    tempFile f("gmsh_destroyed");
    gmshDb db;
    db.addNode(1, 0, 0, 0);
    db.addNode(2, 1, 0, 0);
    db.addShape(3, line, {1, 2});
    dravik::group g;
    g.addElementEntity(3);
    {
        // The inner scope ends the writer's life before the file is read, with no call to close.
        // The database and the group are declared outside it and so outlive the writer.
        gmsh w;
        w.setBinary(false);
        w.setDb(&db);
        w.setCsId(0);
        ASSERT_TRUE(w.open(f.path));
        w.writeSkeleton(g, "s");
    }
    // The triple "1 0 0" counts one scalar line. Coordinates are grouped by axis: nodes (0,0,0)
    // and (1,0,0) give " 0 1" for x, then " 0 0" for y and for z, followed by a zero value for
    // each node.
    EXPECT_EQ(f.bytes(), viewHeaderText + text({"$View", "s 1", "0 0 0", "1 0 0", "0 0 0",
                                                 "0 0 0", "0 0 0", "0 0 0", "0 0 0", "0 0 0",
                                                 "0 0 0 0", "0.0", " 0 1", " 0 0", " 0 0", "0",
                                                 "0", "$EndView"}));
}
