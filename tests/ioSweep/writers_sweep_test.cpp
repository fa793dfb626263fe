// The failed-I/O sweep of the writers: every writer of a file, as the
// scripting layer calls it, into a watched folder where the target exists
// (with a mode of its own, a second hard link and a file of the user's own
// named as the temporary would be; or another user's and group's, written by
// the superuser or by a member of the group), does not, or is a dangling
// symbolic link. The message file, a log, has rules of its own.

#include <chrono>
#include <list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CLA/dataBase/dataBase.hpp"
#include "COMMON/dataBase/gmsh.hpp"
#include "COMMON/group/group.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/util/cStdMsg.hpp"
#include "COMMON/util/fileOutput.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/scanBdf/card.hpp"
#include "NASTRAN/scanBdf/scanBdf.hpp"
#include "NASTRAN/util/pfManip.hpp"
#include "ioSweep/ioSweep.hpp"

using dravik::group;
using dravik::result;
using gmsh = dravik::common::dataBase::gmsh;
using mode = dravik::fileOutput::mode;
using testing_support::ioFault;

namespace {

const std::string examples = std::string(PELOMARIX_PROJECT_ROOT) + "/examples/";

struct model {
    dravik::nastran::dataBase db;
    group all{"all"};
    result coords;
    model() {
        const testing_support::CoutDiscard quiet;
        db.readBdf(examples + "shell_plate.bdf", {}, "", {}, false, false);
        db.getGroupAllFEM(all);
        db.addGroupCopy(all, true);
        db.generateCoordResults(all, "Nodes", 0, coords);
    }
};

void sweepWriters(const std::vector<iosweep::writer>& writers) {
    iosweep::scratch folder;
    for (const iosweep::writer& w : writers) iosweep::runWriter(folder, w);
}

} // namespace

TEST(IoSweep, GmshWriters) {
    model m;
    std::vector<iosweep::writer> writers;
    for (const bool binary : {true, false}) {
        const std::string form = binary ? " (binary)" : " (text)";
        writers.push_back({"writeGmshMesh" + form, "target", [&m, binary](const std::string& target) {
                               dravik::replaceFile("cDataBase_writeGmshMesh", target,
                                                   [&](const std::string& path) {
                                   gmsh::writeGmshMesh(0, &m.db, path, &m.all, binary);
                               });
                           }});
        writers.push_back({"writeGmsh" + form, "target", [&m, binary](const std::string& target) {
                               std::vector<const result*> results = {&m.coords};
                               std::vector<const group*> groups = {&m.all};
                               dravik::replaceFile("cDataBase_writeGmsh", target,
                                                   [&](const std::string& path) {
                                   gmsh::writeRMSs(0, &m.db, path, binary, results, {"coords"}, {"Nodes"}, groups,
                                                   {"mesh"}, groups, {"skeleton"});
                               });
                           }});
    }
    sweepWriters(writers);
}

TEST(IoSweep, BulkDataWriters) {
    model m;
    std::list<std::string> lines;
    dravik::nastran::opfManip opf;
    m.db.writeBdfLines(opf, "All", lines);
    std::vector<dravik::nastran::scanBdf::card> cards(40);
    for (std::size_t i = 0; i < cards.size(); ++i) {
        cards[i].setName("FORCE");
        for (const int f : {1, static_cast<int>(i + 1), 0}) cards[i].addField(f);
        for (int k = 0; k < 4; ++k) cards[i].addField(0.5f * k);
    }
    std::vector<iosweep::writer> writers;
    for (const char* openMode : {"w", "w+"}) {
        const bool appends = std::string(openMode) == "w+";
        const mode how = appends ? mode::append : mode::replace;
        writers.push_back({std::string("writeBdfLines ") + openMode, "target",
                           [&lines, how](const std::string& target) {
                               dravik::writeLines("cNastranDb_writeBdfLines", target, how, lines);
                           },
                           appends});
        writers.push_back({std::string("writeNastranCards ") + openMode, "target",
                           [&cards, openMode](const std::string& target) {
                               if (!dravik::nastran::scanBdf::writeValues(target, openMode, "right", "wide", "FORCE",
                                                                          cards))
                                   DRAVIK_RAISE("cNastranDb_writeNastranCards", "cannot write file");
                           },
                           appends});
    }
    sweepWriters(writers);
}

TEST(IoSweep, NeutralAndSessionWriters) {
    model m;
    dravik::cla::dataBase cla;
    {
        const testing_support::CoutDiscard quiet;
        cla.readNeutralFile(examples + "laminate.ntrl");
    }
    sweepWriters({{"writeNeutral", "target", [&cla](const std::string& target) { cla.writeNeutralFile(target); }},
                  {"writeGroupsToPatranSession", "target",
                   [&m](const std::string& target) { m.db.writeGroupsToPatranSession(target); }}});
}

// Names of 255 bytes, the longest a file may have: the temporary is cut
// short to make room for its suffix.
TEST(IoSweep, NamesOf255Bytes) {
    model m;
    std::list<std::string> lines;
    dravik::nastran::opfManip opf;
    m.db.writeBdfLines(opf, "Nodes", lines);
    const std::string name(255, 'n');
    sweepWriters({{"writeGmshMesh (text, name of 255 bytes)", name,
                   [&m](const std::string& target) {
                       dravik::replaceFile("cDataBase_writeGmshMesh", target, [&](const std::string& path) {
                           gmsh::writeGmshMesh(0, &m.db, path, &m.all, false);
                       });
                   }},
                  {"writeBdfLines w (name of 255 bytes)", name, [&lines](const std::string& target) {
                       dravik::writeLines("cNastranDb_writeBdfLines", target, mode::replace, lines);
                   }}});
}

// The message file, a log: opened, forty lines, closed; with a second writer,
// the cards another writer appends to the same file after the twentieth line.
// Whatever fails, every line printed is once in the file or on the console,
// in order: the file holds the first ones whole (after what it held, for
// "w+"), the console the rest, and the next call of the log raises. The cards
// of the other writer are all in the file, one after the other, when it
// returned, none when it failed. A file that cannot be opened is as it was.
namespace {

const std::string oldLog = "a line of the last run\n";

struct logRun {
    const char* mode;
    bool second;
};

struct logResult {
    bool opened = false;
    bool raised = false;
    int printed = 0;
    int cards = -1; // -1: not written; 0: the writing failed; 1: done
};

logResult runLog(const std::string& target, const logRun& r) {
    std::list<std::string> cards;
    for (int i = 0; i < 30; ++i) cards.push_back("card " + std::to_string(i));
    logResult out;
    try {
        dravik::cStdMsg::openFile(target, r.mode);
        out.opened = true;
        for (int i = 0; i < 40; ++i) {
            ++out.printed;
            dravik::cStdMsg::writeLine("mUlmek_writeMsgOutputLine", "message line " + std::to_string(i));
            if (!r.second || i != 19) continue;
            try {
                dravik::writeLines("cNastranDb_writeBdfLines", target, mode::append, cards);
                out.cards = 1;
            } catch (const dravik::err&) {
                out.cards = 0;
            }
        }
        dravik::cStdMsg::closeFile();
    } catch (const dravik::err&) {
        out.raised = true;
    }
    return out;
}

std::string logRules(const logRun& r, const logResult& got, const std::string& before, const std::string& after,
                     const std::string& console) {
    if (!got.opened) return after == before ? "" : "a log that could not be opened changed";
    const bool appends = std::string(r.mode) == "w+";
    if (appends && after.compare(0, before.size(), before) != 0) return "what the log held is lost";
    if (!appends && !before.empty() && after.find(before) != std::string::npos) return "the log kept what it held";
    std::vector<std::string> inFile, onConsole, cardLines;
    std::vector<std::size_t> cardAt;
    const std::vector<std::string> fileLines = iosweep::linesOf(after.substr(appends ? before.size() : 0));
    for (std::size_t i = 0; i < fileLines.size(); ++i) {
        if (fileLines[i].rfind("message line ", 0) == 0) inFile.push_back(fileLines[i]);
        if (fileLines[i].rfind("card ", 0) != 0) continue;
        cardLines.push_back(fileLines[i]);
        cardAt.push_back(i);
    }
    for (const std::string& l : iosweep::linesOf(console))
        if (l.rfind("message line ", 0) == 0) onConsole.push_back(l);
    std::vector<std::string> all = inFile;
    all.insert(all.end(), onConsole.begin(), onConsole.end());
    for (int i = 0; i < got.printed; ++i)
        if (i >= static_cast<int>(all.size()) || all[i] != "message line " + std::to_string(i))
            return "the lines printed are not all once in the file, then on the console";
    if (all.size() != static_cast<std::size_t>(got.printed)) return "more lines than printed";
    if (!onConsole.empty() && !got.raised) return "a line went to the console without a raise";
    if (got.cards == 1) {
        if (cardLines.size() != 30 || cardAt.back() - cardAt.front() != 29) return "the cards appended are not all kept";
        for (int i = 0; i < 30; ++i)
            if (cardLines[i] != "card " + std::to_string(i)) return "the cards appended are changed";
    } else if (!cardLines.empty()) {
        return "cards of a failed writing are left";
    }
    return "";
}

} // namespace

TEST(IoSweep, MessageFile) {
    iosweep::scratch folder;
    const std::string target = folder / "target";
    for (const logRun& r : {logRun{"w", false}, logRun{"w+", false}, logRun{"w", true}, logRun{"w+", true}}) {
        const std::string name =
            std::string("message file ") + r.mode + (r.second ? " (another writer appending)" : "");
        const auto start = std::chrono::steady_clock::now();
        iosweep::tally t;
        for (const bool existing : {true, false}) {
            const std::string setup = name + (existing ? " (existing file)" : " (new file)");
            // An existing log has a second hard link, which sees what is
            // written in place.
            const auto prepare = [&] {
                folder.clear();
                if (!existing) return;
                iosweep::writeBytes(target, oldLog);
                ::link(target.c_str(), (folder / "target.link").c_str());
            };
            const std::string before = existing ? oldLog : "";
            prepare();
            logResult clean;
            {
                iosweep::consoleCapture console(folder);
                iosweep::tally calls;
                iosweep::countCalls(calls, [&] { clean = runLog(target, r); });
                if (existing) {
                    t.calls = calls.calls;
                    t.kinds = calls.kinds;
                }
                EXPECT_EQ(logRules(r, clean, before, iosweep::readBytes(target), console.text()), "") << setup;
            }
            EXPECT_FALSE(clean.raised) << setup;
            iosweep::sweepFaults(t, {ioFault::eio, ioFault::enospc, ioFault::shortWrite}, setup,
                                 [&](long k, ioFault fault, bool every, bool& reached) -> std::string {
                prepare();
                logResult got;
                std::string printed;
                {
                    iosweep::consoleCapture console(folder);
                    reached = iosweep::withFailure(k, fault, every, [&] { got = runLog(target, r); });
                    printed = console.text();
                }
                if (std::cout.rdbuf() == nullptr || !std::cout.good()) return "standard output is left broken";
                if (!reached && got.raised) return "the log failed without a failed call";
                const std::string after = iosweep::readBytes(target);
                if (existing && iosweep::readBytes(folder / "target.link") != after)
                    return "the log is not written in place";
                if (folder.names().size() > (existing ? 2u : 1u)) return "a file is left beside the log";
                return logRules(r, got, before, after, printed);
            });
        }
        t.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        iosweep::report(name, t);
        EXPECT_EQ(t.survived, t.failures) << name;
    }
}
