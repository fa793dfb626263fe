// Failures of the XDB reader, decoders and attachments report the source of
// the operation that failed, and each operation it passes through traces it
// under its own source.

#include <cstdio>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/support/xdbTables.hpp"
#include "NASTRAN/xdb/attachment.hpp"
#include "NASTRAN/xdb/dispatch.hpp"
#include "NASTRAN/xdb/xdbTestSupport.hpp"
#include "support/capture.hpp"
#include "support/fixtures.hpp"

namespace dispatch = dravik::nastran::xdbDispatch;
using dravik::nastran::dataBase;
using testing_support::CoutCapture;
using testing_support::expectErr;
using testing_support::fakeCursor;
using testing_support::fakeEquiv;
using testing_support::ownedResults;
using testing_support::raisedLines;
using testing_support::tracedLines;
using testing_support::withoutLineNumbers;
using Lines = std::vector<std::string>;
using testing_support::operator+;

namespace {

Lines printedBy(const std::function<void()>& f) {
    CoutCapture cap;
    expectErr(f);
    return withoutLineNumbers(cap.lines());
}

// A decoder handed a table of another family: the check and the trace of
// the decoder, both under the decoder's source.
TEST(XdbTracePaths, DecodersReportFromTheirFamilySources) {
    fakeEquiv eq;
    ownedResults out;
    const Lines named = {"tableName = \"SBARR\""};
    struct decoderCase {
        const char* path;
        const char* function;
        Lines before;
        std::function<void(fakeCursor&)> run;
    };
    const decoderCase cases[] = {
        {"NASTRAN/xdb/dispatch_nodalTR", "xdb::dispatch_nodalTR", {},
         [&](fakeCursor& a) { dispatch::nodalTR(a, out.map); }},
        {"NASTRAN/xdb/dispatch_nodalTR", "xdb::dispatch_complexNodalTR", named,
         [&](fakeCursor& a) { dispatch::complexNodalTR(a, out.map); }},
        {"NASTRAN/xdb/dispatch_nodalS", "xdb::dispatch_nodalS", {},
         [&](fakeCursor& a) { dispatch::nodalS(a, out.map); }},
        {"NASTRAN/xdb/dispatch_heatGQ", "xdb::dispatch_heatGQ", named,
         [&](fakeCursor& a) { dispatch::heatGQ(a, out.map); }},
        {"NASTRAN/xdb/dispatch_energy", "xdb::dispatch_energy", named,
         [&](fakeCursor& a) { dispatch::energy(a, out.map); }},
        {"NASTRAN/xdb/dispatch_force", "xdb::dispatch_force", named,
         [&](fakeCursor& a) { dispatch::force(a, out.map); }},
        {"NASTRAN/xdb/dispatch_composite", "xdb::dispatch_composite", named,
         [&](fakeCursor& a) { dispatch::composite(a, out.map); }},
    };
    for (const decoderCase& c : cases) {
        SCOPED_TRACE(c.function);
        fakeCursor acc("SBARR", 19, eq);
        const std::string at = std::string(c.path) + ":N";
        EXPECT_EQ(printedBy([&] { c.run(acc); }),
                  c.before + raisedLines(at, c.function, "invalid tableName value") +
                      tracedLines(at, c.function));
    }

    // The complex forms of the force and stress families; a check of the
    // shared walk reports from the decoder that walks.
    fakeCursor real("SBARR", 19, eq);
    const std::string forces = "NASTRAN/xdb/dispatch_force:N";
    EXPECT_EQ(printedBy([&] { dispatch::complexForce(real, out.map); }),
              Lines{"format = 1"} + raisedLines(forces, "xdb::dispatch_complexForce", "invalid format") +
                  tracedLines(forces, "xdb::dispatch_complexForce"));
    fakeCursor bar("FBARR", 19, eq);
    const std::string stresses = "NASTRAN/xdb/dispatch_str:N";
    EXPECT_EQ(printedBy([&] { dispatch::str(bar, out.map); }),
              Lines{"tableName = \"FBARR\""} +
                  raisedLines(stresses, "xdb::dispatch_str", "invalid tableName value") +
                  tracedLines(stresses, "xdb::dispatch_str"));
    fakeCursor shortBar("SBARRI", 18, eq);
    EXPECT_EQ(printedBy([&] { dispatch::complexStr(shortBar, out.map); }),
              Lines{"table \"SBARRI\", record size = 18, at least 19 words needed"} +
                  raisedLines(stresses, "xdb::dispatch_complexStr",
                              "record too short for the table layout") +
                  tracedLines(stresses, "xdb::dispatch_complexStr"));
    fakeCursor gpfp("GPFP", 2, eq), gpfv("GPFV", 8, eq);
    const std::string gpf = "NASTRAN/xdb/dispatch_gpforce:N";
    EXPECT_EQ(printedBy([&] { dispatch::gpforce(gpfp, gpfv, out.map); }),
              Lines{"table \"GPFV\": rows of fewer than 9 words"} +
                  raisedLines(gpf, "xdb::dispatch_gpforce", "record too short for the table layout") +
                  tracedLines(gpf, "xdb::dispatch_gpforce"));
}

// Reading a missing file: the opening fails in the reader, the attachment
// and the reading of the whole file trace it.
TEST(XdbTracePaths, ReaderAttachmentAndDatabase) {
    dataBase db;
    const std::string missing = ::testing::TempDir() + "no_such_file.xdb";
    const Lines failed = {"Error in function xdb::open (NASTRAN/xdb/xdb:N) :",
                          "   impossible to open file \"" + missing + "\""};
    // With all names asked for, the first content query meets the missing
    // file; with all names given, the attachment does.
    EXPECT_EQ(printedBy([&] { db.readXdb(missing, 0, {}, {}, {}); }),
              failed + tracedLines("NASTRAN/xdb/xdb:N", "xdb::open") +
                  tracedLines("NASTRAN/xdb/xdb:N", "xdb::getXdbLcInfos") +
                  tracedLines("NASTRAN/xdb/xdb:N", "xdb::getXdbLcNames") +
                  tracedLines("NASTRAN/xdb/xdb:N", "xdb::readXdb"));
    const Lines opening = {"Attaching \"" + missing + "\"..." + failed[0], failed[1]};
    EXPECT_EQ(printedBy([&] { db.readXdb(missing, 0, {"LC"}, {"SC"}, {"R"}); }),
              opening + tracedLines("NASTRAN/xdb/xdb:N", "xdb::open") +
                  tracedLines("NASTRAN/xdb/attachment:N", "xdb::attachToDbAndOpen") +
                  tracedLines("NASTRAN/xdb/xdb:N", "xdb::readXdb"));

    // An attachment that failed cannot be extracted from; it keeps the name
    // of the file it was given.
    CoutCapture quiet;
    expectErr([&] { db.attachXdb(missing, 0); });
    quiet.clear();
    dataBase::resultMap out;
    const Lines extraction =
        printedBy([&] { db.getAttachmentResults(missing, "LC", {"SC"}, {}, {}, {}, out); });
    const Lines expected =
        Lines{"XDB file name = \"" + missing + "\""} +
        raisedLines("NASTRAN/xdb/attachment:N", "xdb::getAttachmentResults",
                    "the attachment of the file failed: no result can be read") +
        tracedLines("NASTRAN/xdb/attachment:N", "xdb::getAttachmentResults") +
        tracedLines("NASTRAN/dataBase/xdbAttachments:N", "dataBase::getAttachmentResults");
    EXPECT_EQ(extraction, expected);

    // So does a reader refused at its forcing value, or at the opening.
    for (int swap : {5, 0}) {
        dravik::nastran::xdbAttachment att;
        expectErr([&] { att.attachToDbAndOpen(db, missing, swap); });
        EXPECT_EQ(att.getReader().getFileName(), missing) << swap;
    }
}

// Files that are no XDB file: the attachment, the reading of the whole file
// and the content queries name the file and what it lacks, right after the
// start of their line; the attachment stays registered, without items.
TEST(XdbTracePaths, FilesThatAreNoXdbFileAreNamed) {
    struct notXdb {
        const char* what;
        std::string path;
        std::string cause;  // after the quoted name
    };
    const std::string dir = ::testing::TempDir() + "notxdb." + std::to_string(::getpid());
    const auto make = [&](const std::string& name, const std::string& bytes) {
        const std::string path = dir + "." + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    };
    std::vector<notXdb> files{
        {"an empty file", make("empty.xdb", ""), " is too short for an XDB file: 0 bytes"},
        {"5 bytes of text", make("text.xdb", "text\n"),
         " is not an XDB file, or is cut short: its first block would take 7816189392 bytes, the file holds 5"},
    };
    const std::string op2 = testing_support::nastranFixture("plate/plate.op2");
    if (testing_support::missingFixture("plate/plate.op2").empty())
        files.push_back({"the solver's OP2 file", op2, " is not an XDB file: its first word (4) is no block size"});
    for (const notXdb& f : files) {
        SCOPED_TRACE(f.what);
        const Lines refused = {"Error in function xdb::open (NASTRAN/xdb/xdb:N) :",
                               "   file \"" + f.path + "\"" + f.cause};
        dataBase db;
        const Lines attaching = printedBy([&] { db.attachXdb(f.path, 0); });
        ASSERT_GE(attaching.size(), 2u);
        EXPECT_EQ(Lines(attaching.begin(), attaching.begin() + 2),
                  (Lines{"Attaching \"" + f.path + "\"..." + refused[0], refused[1]}));
        EXPECT_TRUE(db.checkAttachmentExists(f.path));
        EXPECT_EQ(db.getAttachment(f.path)->getNbrItems(), 0);
        // The reading of the whole file (through its content queries, or
        // its own attachment when every name is given) and a content query
        // give the same cause.
        for (const std::function<void()>& read :
             {std::function<void()>([&] { db.readXdb(f.path, 0, {}, {}, {}); }),
              std::function<void()>([&] { db.readXdb(f.path, 0, {"LC"}, {"SC"}, {"R"}); }),
              std::function<void()>([&] {
                  std::set<std::string> names;
                  dravik::nastran::xdb::getXdbResNames(f.path, 0, names);
              })})
            EXPECT_EQ(testing_support::firstRaisedMessage(printedBy(read)), refused[1].substr(3));
    }
    std::remove((dir + ".empty.xdb").c_str());
    std::remove((dir + ".text.xdb").c_str());
    // The made files are read in any case, the solver's OP2 file only where
    // the real files are: without them, the test says it was cut short.
    PELOMARIX_NEEDS_FIXTURE("plate/plate.op2");
}

} // namespace
