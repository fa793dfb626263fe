// A failed read or write is never taken for success: readers that met a read
// error, and writers that met a failed write or close, each in the case where
// it used to go unreported or to lose the file.

#include <algorithm>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CLA/dataBase/dataBase.hpp"
#include "COMMON/group/group.hpp"
#include "COMMON/util/cStdMsg.hpp"
#include "COMMON/util/fileOutput.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/scanBdf/card.hpp"
#include "NASTRAN/scanBdf/scanBdf.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"
#include "ioSweep/ioSweep.hpp"
#include "support/capture.hpp"
#include "support/fixtures.hpp"

using iosweep::readBytes;
using iosweep::scratch;
using iosweep::writeBytes;
using testing_support::ioFault;
using testing_support::IoFailureScope;

namespace {

const std::string examples = std::string(PELOMARIX_PROJECT_ROOT) + "/examples/";

// Lines of 32 characters: the blocks of the reader end at line ends.
std::string gridDeck(int count) {
    const auto line = [](std::string text) { return text + std::string(31 - text.size(), ' ') + "\n"; };
    std::string deck = line("BEGIN BULK");
    for (int i = 1; i <= count; ++i) deck += line("GRID," + std::to_string(i) + ",,1.,2.,3.");
    return deck + line("ENDDATA");
}

// Whether run raised a library error.
template <class Run>
bool raises(Run&& run) {
    const testing_support::CoutDiscard quiet;
    return iosweep::outcomeOf(run) == iosweep::outcome::libraryError;
}

} // namespace

// A read that fails in the middle of a file: the readers used to end the file
// there and keep what they had read.
TEST(FailedReads, AreErrorsAndLeaveTheDatabase) {
    scratch folder;
    const std::string deck = folder / "grids.bdf";
    // Three blocks of the bulk data reader; the second read fails.
    writeBytes(deck, gridDeck(6000));
    dravik::nastran::dataBase bdf;
    {
        const IoFailureScope failing(1, ioFault::eio, false, "read");
        EXPECT_TRUE(raises([&] { bdf.readBdf(deck, {}, "", {}, false, false); }));
    }
    EXPECT_EQ(bdf.getNbrNodes(), 0);

    // The Samcef deck reader, into a database and into groups: the first
    // read fails (the file used to read as empty).
    const std::string dat = folder.copy(examples + "samcef_plate.dat");
    dravik::samcef::dataBase samcef;
    {
        const IoFailureScope failing(0, ioFault::eio, false, "read");
        EXPECT_TRUE(raises([&] { samcef.readSamcefDat(dat, true, false); }));
    }
    EXPECT_EQ(samcef.getNbrElements(), 0);
    std::list<dravik::group> groups;
    {
        const IoFailureScope failing(0, ioFault::eio, false, "read");
        EXPECT_TRUE(raises([&] { dravik::samcef::dataBase::readSamcefGroups(dat, groups); }));
    }
    EXPECT_TRUE(groups.empty());
}

// OP2 results: whichever read fails, the reading fails; it used to stop at
// a failed look ahead as at the end of the file, without the blocks after it.
TEST(FailedReads, OfAnOp2FileAreErrorsWhereverTheyFall) {
    scratch folder;
    const std::string op2 = folder.copy(examples + "shell_plate.op2");
    const auto read = [&](dravik::nastran::dataBase& db) {
        db.readOp2(op2, "Results", {}, {}, {}, -1);
    };
    long reads = 0;
    {
        dravik::nastran::dataBase db;
        const testing_support::CoutDiscard quiet;
        db.readBdf(examples + "shell_plate.bdf", {}, "", {}, false, false);
        const std::string before = testing_support::ioCallTally();
        const long calls = testing_support::ioCallCount();
        read(db);
        reads = testing_support::ioCallCount() - calls;
        ASSERT_GT(db.getNbrResults(), 0) << before;
    }
    std::vector<long> unreported;
    for (long k = 0; k < reads; ++k) {
        dravik::nastran::dataBase db;
        {
            const testing_support::CoutDiscard quiet;
            db.readBdf(examples + "shell_plate.bdf", {}, "", {}, false, false);
        }
        const long failed = testing_support::failedIoCount();
        bool raised;
        {
            const IoFailureScope failing(k, ioFault::eio, false, "read");
            raised = raises([&] { read(db); });
        }
        if (testing_support::failedIoCount() == failed) break;
        if (!raised || db.getNbrResults() != 0) unreported.push_back(k);
    }
    EXPECT_EQ(unreported, std::vector<long>{}) << "reads whose failure went unreported";
}

// The bulk data cards of a file: a failed close is a failed writing (where
// network file systems report a full disk), and the file keeps what it held.
TEST(FailedWrites, OfCardsAreReportedAndLeaveTheFile) {
    scratch folder;
    const std::string file = folder / "cards.bdf";
    std::vector<dravik::nastran::scanBdf::card> cards(400);
    for (std::size_t i = 0; i < cards.size(); ++i) {
        cards[i].setName("GRID");
        cards[i].addField(static_cast<int>(i + 1));
        cards[i].addField();
        for (int k = 0; k < 3; ++k) cards[i].addField(1.5f * k);
    }
    struct Case {
        const char* mode;
        const char* kind;
        long after;
    };
    // "w" with the close failing; "w+" with the second write failing, after
    // a first block of the cards went out.
    for (const Case& c : {Case{"w", "close", 0}, Case{"w+", "write", 1}}) {
        SCOPED_TRACE(std::string(c.mode) + ", " + c.kind + " failing");
        writeBytes(file, "$ the cards held\n");
        bool written;
        {
            const testing_support::CoutDiscard quiet;
            const IoFailureScope failing(c.after, ioFault::enospc, false, c.kind);
            written = dravik::nastran::scanBdf::writeValues(file, c.mode, "", "", "GRID", cards);
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(readBytes(file), "$ the cards held\n");
        EXPECT_EQ(folder.names(), std::vector<std::string>{"cards.bdf"});
    }
}

// Patran sessions and neutral files: a failed write is reported, and the file
// keeps what it held (it used to be removed, or left emptied).
TEST(FailedWrites, OfSessionsAndNeutralFilesLeaveTheFile) {
    scratch folder;
    dravik::group g("held");
    for (int i = 1; i <= 20; ++i) g.addNodeEntity(i);
    dravik::cla::dataBase cla;
    {
        const testing_support::CoutDiscard quiet;
        cla.readNeutralFile(examples + "laminate.ntrl");
    }
    struct Case {
        const char* name;
        std::function<void(const std::string&)> write;
    };
    const Case cases[] = {
        {"groups.ses", [&](const std::string& f) { dravik::group::writePatranSessionFile(f, {g}); }},
        {"db.ntrl", [&](const std::string& f) { cla.writeNeutralFile(f); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = folder / c.name;
        writeBytes(file, "what the file held\n");
        const IoFailureScope failing(0, ioFault::eio, false, "write");
        EXPECT_TRUE(raises([&] { c.write(file); }));
        testing_support::stopFailingIo();
        EXPECT_EQ(readBytes(file), "what the file held\n");
        EXPECT_EQ(folder.names(), std::vector<std::string>{c.name});
        ::unlink(file.c_str());
    }
}

// The message file: a failed write is reported by the next call; the lines
// logged before it stay in the file (after what it held, for "w+"; it used
// to be put back as it was before the opening), the line that found no room
// and those after it go to the console. std::cout, which the threads may
// still print to meanwhile, has its own buffer back at the next closeFile
// (refused, the file being ended) or openFile.
TEST(FailedWrites, OfTheMessageFileKeepTheLinesLogged) {
    scratch folder;
    const std::string file = folder / "run.log";
    std::streambuf* const console = std::cout.rdbuf();
    for (const char* mode : {"w", "w+"}) {
        SCOPED_TRACE(mode);
        writeBytes(file, "the last run\n");
        std::string printed;
        iosweep::outcome o;
        {
            iosweep::consoleCapture capture(folder);
            dravik::cStdMsg::openFile(file, mode);
            for (int i = 0; i < 3; ++i) dravik::cStdMsg::writeLine("mUlmek_writeMsgOutputLine", "logged " + std::to_string(i));
            {
                const IoFailureScope failing(0, ioFault::enospc, true, "write");
                o = iosweep::outcomeOf([] { dravik::cStdMsg::writeLine("mUlmek_writeMsgOutputLine", "no room"); });
            }
            dravik::cStdMsg::writeLine("mUlmek_writeMsgOutputLine", "after");
            printed = capture.text();
        }
        EXPECT_EQ(o, iosweep::outcome::libraryError);
        {
            iosweep::consoleCapture quiet(folder);
            EXPECT_EQ(iosweep::outcomeOf([] { dravik::cStdMsg::closeFile(); }), iosweep::outcome::libraryError);
        }
        EXPECT_EQ(std::cout.rdbuf(), console);
        EXPECT_TRUE(std::cout.good());
        EXPECT_EQ(readBytes(file), std::string(mode) == "w+" ? "the last run\nlogged 0\nlogged 1\nlogged 2\n"
                                                           : "logged 0\nlogged 1\nlogged 2\n");
        const std::vector<std::string> lines = iosweep::linesOf(printed);
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines.front(), "no room");
        EXPECT_EQ(lines[1], "fileName = " + file);
        EXPECT_EQ(lines.back(), "after");
    }
}

// Two writers at the end of one file: the message file open in "w+" for the
// whole run, and cards appended meanwhile by another writer, which returned
// success. A failure of the message file used to cut the file back to its
// length at the opening, taking the cards with it. And an append given up
// after another writer appended behind it leaves the file as it is, and
// says so.
TEST(FailedWrites, OfAnAppendKeepWhatOthersAppended) {
    scratch folder;
    const std::string file = folder / "shared.bdf";
    writeBytes(file, "$ the deck\n");
    std::vector<dravik::nastran::scanBdf::card> cards(30);
    for (std::size_t i = 0; i < cards.size(); ++i) {
        cards[i].setName("GRID");
        cards[i].addField(static_cast<int>(i + 1));
    }
    std::string written;
    {
        iosweep::consoleCapture capture(folder);
        dravik::cStdMsg::openFile(file, "w+");
        dravik::cStdMsg::writeLine("mUlmek_writeMsgOutputLine", "before the cards");
        EXPECT_TRUE(dravik::nastran::scanBdf::writeValues(file, "w+", "", "", "GRID", cards));
        written = readBytes(file);
        const IoFailureScope failing(0, ioFault::enospc, true, "write");
        EXPECT_EQ(iosweep::outcomeOf([] { dravik::cStdMsg::writeLine("mUlmek_writeMsgOutputLine", "no room"); }),
                  iosweep::outcome::libraryError);
    }
    EXPECT_EQ(readBytes(file), written);
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 32);

    writeBytes(file, "$ the deck\n");
    dravik::fileOutput mine;
    ASSERT_TRUE(mine.open(file, dravik::fileOutput::mode::append));
    mine.stream() << "$ mine\n" << std::flush;
    dravik::writeLines("cNastranDb_writeBdfLines", file, dravik::fileOutput::mode::append, {"$ theirs"});
    {
        const IoFailureScope failing(0, ioFault::enospc, true, "write");
        mine.stream() << "$ more\n" << std::flush;
        EXPECT_FALSE(mine.finish());
    }
    EXPECT_EQ(readBytes(file), "$ the deck\n$ mine\n$ theirs\n");
    EXPECT_EQ(mine.cause(), "No space left on device; what was appended stays: the file no longer ends with it");
}

// The rename of a replaced file is made durable: the folder is synced after
// it, and a sync that fails fails the writing, with the former file put back
// (or a new one removed). When it cannot be put back, the error says where
// its content is.
TEST(FailedWrites, OfTheFolderSyncLeaveTheFormerFile) {
    scratch folder;
    const std::string file = folder / "mesh.bdf";
    const auto write = [&] {
        dravik::writeLines("cNastranDb_writeBdfLines", file, dravik::fileOutput::mode::replace, {"$ new"});
    };
    for (const bool existing : {true, false}) {
        SCOPED_TRACE(existing ? "existing" : "new");
        folder.clear();
        if (existing) writeBytes(file, "$ old\n");
        const iosweep::folderState before = iosweep::stateOfFolder(folder);
        dravik::err e;
        {
            // The second sync, the folder's (the first is the temporary's).
            const IoFailureScope failing(1, ioFault::eio, false, "sync");
            e = testing_support::expectErr([&] {
                const testing_support::CoutDiscard quiet;
                write();
            });
            EXPECT_EQ(testing_support::firstFailedKind(), "sync");
        }
        EXPECT_EQ(e.getMessage(), "failed writing file \"" + file + "\" (Input/output error)");
        EXPECT_EQ(iosweep::folderDifference(before, iosweep::stateOfFolder(folder)), "");
    }
    writeBytes(file, "$ old\n");
    testing_support::failRestores(true);
    dravik::err e;
    {
        const IoFailureScope failing(1, ioFault::eio, false, "sync");
        e = testing_support::expectErr([&] {
            const testing_support::CoutDiscard quiet;
            write();
        });
    }
    testing_support::failRestores(false);
    EXPECT_EQ(e.getMessage(), "failed writing file \"" + file + "\" (Input/output error; its former content is kept in \"" +
                                  file + ".writing\")");
    EXPECT_EQ(readBytes(file), "$ new\n");
    EXPECT_EQ(readBytes(file + ".writing"), "$ old\n");
}

// An attached file that shrinks (another program rewrites it) before its
// results are extracted: the extraction fails, or gives what the whole file
// gives when what it reads lies before the cut; never fewer results, nor
// results read past the end.
namespace {

using resultMap = std::map<dravik::common::dataBase::key, dravik::result*>;

std::string extracted(resultMap& results) {
    std::string text;
    for (const auto& r : results) {
        text += r.first.getResId() + "\n";
        for (const auto& rec : sweep::resultState(*r.second).records) text += rec.first + " " + rec.second + "\n";
    }
    dravik::common::dataBase::cleanMapKeyResults(results);
    return text;
}

// The extraction of an attached file cut to each fraction of its length;
// attach(file, db) attaches it, extract(file, db, results) extracts.
template <class Db>
void cutAfterAttaching(const scratch& folder, const std::string& source, const std::function<void(Db&)>& model,
                       const std::function<void(const std::string&, Db&)>& attach,
                       const std::function<void(const std::string&, Db&, resultMap&)>& extract) {
    std::string whole;
    const std::size_t size = readBytes(source).size();
    for (const double kept : {1.0, 0.9, 0.75, 0.5, 0.25, 0.0}) {
        SCOPED_TRACE(source + " cut to " + std::to_string(kept));
        const std::string file = folder.copy(source);
        Db db;
        {
            const testing_support::CoutDiscard quiet;
            model(db);
            attach(file, db);
        }
        ASSERT_EQ(::truncate(file.c_str(), static_cast<off_t>(kept * size)), 0);
        resultMap results;
        const bool raised = raises([&] { extract(file, db, results); });
        const std::string got = extracted(results);
        if (kept == 1.0) {
            ASSERT_FALSE(raised);
            whole = got;
        } else if (!raised) {
            EXPECT_EQ(got, whole);
        }
    }
}

} // namespace

TEST(TruncatedFiles, AttachedThenCutFailTheExtraction) {
    scratch folder;
    cutAfterAttaching<dravik::nastran::dataBase>(
        folder, examples + "shell_plate.xdb",
        [](auto& db) { db.readBdf(examples + "shell_plate.bdf", {}, "", {}, false, false); },
        [](const std::string& f, auto& db) { db.attachXdb(f, 0); },
        [](const std::string& f, auto& db, resultMap& out) {
            std::set<std::string> lcs, scs, names;
            db.getAttachmentLcScResNames(f, lcs, scs, names);
            for (const std::string& lc : lcs) db.getAttachmentResults(f, lc, scs, names, {}, {}, out);
        });
    const std::string des = folder.copy(examples + "samcef_plate.des");
    cutAfterAttaching<dravik::samcef::dataBase>(
        folder, examples + "samcef_plate.fac",
        [](auto& db) { db.readSamcefDat(examples + "samcef_plate.dat", true, false); },
        [des](const std::string& f, auto& db) { db.attachDesFac(des, f, {}, {}); },
        [](const std::string& f, auto& db, resultMap& out) {
            std::set<std::string> lcs, scs, names;
            db.getAttachmentLcScNames(f, lcs, scs);
            db.getAttachmentResNames(f, names);
            for (const std::string& lc : lcs) db.getAttachmentResults(f, lc, scs, names, {}, {}, "", out);
        });
}
