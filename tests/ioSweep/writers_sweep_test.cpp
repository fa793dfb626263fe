// The failed-I/O sweep of the writers: every writer of a file, as the
// scripting layer calls it, into a watched folder where the target exists
// (with a mode of its own, a second hard link and a file of the user's own
// named as the temporary would be; or another user's and group's, written by
// the superuser or by a member of the group), does not, or is a dangling
// symbolic link. The message file, a log, has rules of its own. Two
// processes appending to one file meet as well.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <list>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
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
            // A power loss keeps what the log held before ("w+"), and once the
            // log is closed (or could not be opened), what it holds then;
            // unless its sync failed, and the log said so.
            const auto crashes = [&](iosweep::crashRecorder& record, const std::string& trial, bool unsynced) {
                record.returned();
                const std::string closed = iosweep::readBytes(target);
                const bool there = !folder.names().empty();
                iosweep::addCrashes(t, trial, record.check([&](const iosweep::crashView& v, bool returned) {
                    const auto at = v.find("target");
                    const std::optional<std::string> got = at == v.end() ? std::nullopt : at->second;
                    if (returned && unsynced) return "";
                    if (returned)
                        return got == (there ? std::optional<std::string>(closed) : std::nullopt)
                                   ? ""
                                   : "the log closed is lost";
                    if (existing && std::string(r.mode) == "w+" &&
                        (!got || got->compare(0, oldLog.size(), oldLog) != 0))
                        return "what the log held is lost";
                    return "";
                }));
            };
            prepare();
            logResult clean;
            {
                iosweep::crashRecorder record(folder.path());
                iosweep::consoleCapture console(folder);
                iosweep::tally calls;
                iosweep::countCalls(calls, [&] { clean = runLog(target, r); });
                if (existing) {
                    t.calls = calls.calls;
                    t.kinds = calls.kinds;
                }
                const std::string printed = console.text();
                crashes(record, setup, false);
                EXPECT_EQ(logRules(r, clean, before, iosweep::readBytes(target), printed), "") << setup;
            }
            EXPECT_FALSE(clean.raised) << setup;
            iosweep::sweepFaults(t, {ioFault::eio, ioFault::enospc, ioFault::shortWrite}, setup,
                                 [&](long k, ioFault fault, bool every, bool& reached) -> std::string {
                prepare();
                logResult got;
                std::string printed;
                std::unique_ptr<iosweep::crashRecorder> record;
                if (fault == ioFault::eio && !every) record.reset(new iosweep::crashRecorder(folder.path()));
                {
                    iosweep::consoleCapture console(folder);
                    reached = iosweep::withFailure(k, fault, every, [&] { got = runLog(target, r); });
                    printed = console.text();
                }
                if (record)
                    crashes(*record, setup + " (EIO at call " + std::to_string(k) + ")",
                            got.raised && testing_support::firstFailedKind() == "sync");
                if (std::cout.rdbuf() == nullptr || !std::cout.good() || !dravik::out().good())
                    return "standard output is left broken";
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

// Each message of the message file reaches it in one write, its line end
// included, however long and however many lines it holds, as soon as it is
// complete: a message is what is printed up to a line end that ends a piece
// of the output, or up to a flush; a writeLine is one, whatever its line
// holds (one that ended with its own line end went in two writes).
TEST(IoSweep, EachMessageIsOneWrite) {
    iosweep::scratch folder;
    const std::string target = folder / "run.log";
    const std::string big(100000, 'x');
    std::string lines;
    for (int i = 0; i < 1000; ++i) lines += (i > 0 ? "\n" : "") + std::string(99, 'y');
    struct Case {
        const char* name;
        std::function<void()> print;
        std::string text;
        long writes;
    };
    const Case cases[] = {
        {"a line", [] { std::cout << "one line" << std::endl; }, "one line\n", 1},
        {"two lines", [] { dravik::cStdMsg::writeLine("mUlmek_writeMsgOutputLine", "first\nsecond"); },
         "first\nsecond\n", 1},
        {"pieces",
         [] {
             std::cout << "n = " << 42 << ", trying... "
                       << "done" << std::endl;
         },
         "n = 42, trying... done\n", 1},
        {"a line end alone", [] { std::cout << '\n'; }, "\n", 1},
        {"a line that ends with its own line end",
         [] { dravik::cStdMsg::writeLine("mUlmek_writeMsgOutputLine", "ended\n"); }, "ended\n\n", 1},
        {"a piece that ends its line",
         [] {
             std::cout << "ended\n"
                       << "next" << std::endl;
         },
         "ended\nnext\n", 2},
        {"a flush", [] { std::cout << "partial" << std::flush; }, "partial", 1},
        {"100,000 characters", [&] { dravik::cStdMsg::writeLine("mUlmek_writeMsgOutputLine", big); }, big + "\n", 1},
        {"1,000 lines of 100 characters", [&] { dravik::cStdMsg::writeLine("mUlmek_writeMsgOutputLine", lines); },
         lines + "\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dravik::cStdMsg::openFile(target, "w");
        const long before = testing_support::ioWriteCount();
        c.print();
        const long writes = testing_support::ioWriteCount() - before;
        const std::string held = iosweep::readBytes(target);
        dravik::cStdMsg::closeFile();
        EXPECT_EQ(writes, c.writes);
        EXPECT_EQ(held, c.text);
    }
}

// Two processes append to one file, each through a writer of the library,
// while the disk fills under one of them now and then (a write short, every
// write after it failing): every append of the other process is in the file,
// whole and once, and so is every append of the first that returned; one
// that failed leaves nothing. A message of the message file is such an
// append, two lines and more than 64 KiB long ones included. First with the
// moment between the failing writer's check of the file's end and its cut
// held open for the other process, then with both appending at full speed,
// and a third process with them, which meets a full disk of its own now and
// then.
namespace {

enum class appender { cards, lines, log };

const char* appenderName(appender a) {
    switch (a) {
    case appender::cards:
        return "writeNastranCards w+";
    case appender::lines:
        return "writeBdfLines w+";
    case appender::log:
        return "message file w+";
    }
    return "";
}

std::vector<dravik::nastran::scanBdf::card> roundCards(char who, int round) {
    std::vector<dravik::nastran::scanBdf::card> cards(40);
    for (std::size_t i = 0; i < cards.size(); ++i) {
        cards[i].setName("FORCE");
        for (const int f : {who - 'A' + 1, round, static_cast<int>(i + 1)}) cards[i].addField(f);
    }
    return cards;
}

std::list<std::string> roundLines(char who, int round) {
    std::list<std::string> lines;
    for (int i = 1; i <= 40; ++i)
        lines.push_back(std::string(1, who) + " " + std::to_string(round) + " " + std::to_string(i));
    return lines;
}

// The two messages of a round: two lines, then two lines of 40,000
// characters.
std::vector<std::string> roundMessages(char who, int round) {
    const std::string head = std::string(1, who) + " " + std::to_string(round) + " ";
    return {head + "1\n" + head + "2",
            head + "3 " + std::string(40000, 'a') + "\n" + head + "4 " + std::string(40000, 'b')};
}

// What lies whole in the file of a round: the bytes of a call of a card or
// line writer, those of each message.
std::vector<std::string> unitsOf(appender a, char who, int round) {
    if (a == appender::log) {
        std::vector<std::string> units = roundMessages(who, round);
        for (std::string& u : units) u += "\n";
        return units;
    }
    std::ostringstream out;
    if (a == appender::cards) {
        dravik::nastran::opfManip opf(out);
        for (const auto& c : roundCards(who, round)) dravik::nastran::scanBdf::writeValues(opf, c);
    } else {
        for (const std::string& l : roundLines(who, round)) out << l << "\n";
    }
    return {out.str()};
}

// One round of appends; whether the writer returned success.
bool appendRound(appender a, const std::string& target, char who, int round) {
    const testing_support::CoutDiscard quiet;
    try {
        switch (a) {
        case appender::cards:
            return dravik::nastran::scanBdf::writeValues(target, "w+", "", "", "FORCE", roundCards(who, round));
        case appender::lines:
            dravik::writeLines("cNastranDb_writeBdfLines", target, mode::append, roundLines(who, round));
            return true;
        case appender::log:
            dravik::cStdMsg::openFile(target, "w+");
            for (const std::string& m : roundMessages(who, round))
                dravik::cStdMsg::writeLine("mUlmek_writeMsgOutputLine", m);
            dravik::cStdMsg::closeFile();
            return true;
        }
    } catch (const dravik::err&) {
    }
    return false;
}

// "" when bytes are the former content followed by whole units, each once:
// all those of present, none of the others.
std::string sharedFileRule(const std::string& bytes, const std::string& former,
                           const std::map<std::string, std::pair<std::string, bool>>& units) {
    if (bytes.compare(0, former.size(), former) != 0) return "the former content is lost";
    std::set<std::string> seen;
    for (std::size_t p = former.size(); p < bytes.size();) {
        const std::size_t end = bytes.find('\n', p);
        const auto u = units.find(bytes.substr(p, end == std::string::npos ? std::string::npos : end - p));
        if (u == units.end() || bytes.compare(p, u->second.first.size(), u->second.first) != 0)
            return "bytes of no whole append at offset " + std::to_string(p) + ": " + bytes.substr(p, 40);
        if (!seen.insert(u->first).second) return "an append twice: " + u->first.substr(0, 40);
        if (!u->second.second) return "a failed append left its bytes: " + u->first.substr(0, 40);
        p += u->second.first.size();
    }
    for (const auto& u : units)
        if (u.second.second && seen.count(u.first) == 0) return "an append is lost: " + u.first.substr(0, 40);
    return "";
}

// Whether the lock of the file can be had now, through a description of the
// file of its own.
bool lockIsFree(const char* file) {
    const int fd = ::open(file, O_RDONLY | O_CLOEXEC);
    const bool free = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (fd >= 0) ::close(fd);
    return free;
}

// The other process's side of the window held open: told to go, it says it
// started, appends, says it is done. With a probe, the window ends with a
// look at whether the lock of that file can be had.
struct window {
    int go, started, done;
    bool opened = false;
    bool doneInside = false;
    const char* probe = nullptr;
    bool probeFree = false;
};

void holdTheCutOpen(void* data) {
    window& w = *static_cast<window*>(data);
    if (w.opened) return;
    w.opened = true;
    char c = 'g';
    (void)!::write(w.go, &c, 1);
    (void)!::read(w.started, &c, 1);
    struct pollfd p = {w.done, POLLIN, 0};
    if (::poll(&p, 1, 200) == 1) w.doneInside = ::read(w.done, &c, 1) == 1;
    if (w.probe != nullptr) w.probeFree = lockIsFree(w.probe);
}

} // namespace

TEST(IoSweep, ProcessesAppendingToOneFile) {
    iosweep::scratch folder;
    const std::string target = folder / "shared";
    const std::string former = "$ what the file held\n";
    // The rounds with the cut held open, then those raced: the failing
    // process meets the full disk in the first and in every second.
    constexpr int held = 3, raced = 100;
    struct pairing {
        appender failing, other;
    };
    const pairing pairings[] = {{appender::cards, appender::cards},
                                {appender::lines, appender::log},
                                {appender::log, appender::log},
                                {appender::log, appender::cards}};
    for (const pairing& pr : pairings) {
        const std::string name = std::string(appenderName(pr.failing)) + " failing beside " + appenderName(pr.other);
        SCOPED_TRACE(name);
        folder.clear();
        iosweep::writeBytes(target, former);
        int go[2], started[2], done[2];
        ASSERT_EQ(::pipe(go) | ::pipe(started) | ::pipe(done), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            bool ok = true;
            char c;
            for (int r = 0; r < held; ++r) {
                if (::read(go[0], &c, 1) != 1) ::_exit(2);
                (void)!::write(started[1], &c, 1);
                ok = appendRound(pr.other, target, 'B', r) && ok;
                (void)!::write(done[1], &c, 1);
            }
            if (::read(go[0], &c, 1) != 1) ::_exit(2);
            for (int r = held; r < held + raced; ++r) ok = appendRound(pr.other, target, 'B', r) && ok;
            ::_exit(ok ? 0 : 1);
        }
        // The third process, in the raced rounds: it tells of each of its
        // appends whether it returned.
        int third[2], told[2];
        ASSERT_EQ(::pipe(third) | ::pipe(told), 0);
        const pid_t another = ::fork();
        ASSERT_GE(another, 0);
        if (another == 0) {
            char c;
            if (::read(third[0], &c, 1) != 1) ::_exit(2);
            for (int r = held; r < held + raced; ++r) {
                bool ok;
                if (r % 3 == 0) {
                    const testing_support::IoFailureScope full(0, ioFault::fullDisk, false);
                    ok = appendRound(pr.other, target, 'C', r);
                } else {
                    ok = appendRound(pr.other, target, 'C', r);
                }
                c = ok ? '1' : '0';
                (void)!::write(told[1], &c, 1);
            }
            ::_exit(0);
        }
        ::close(told[1]);
        std::map<std::string, std::pair<std::string, bool>> units;
        const auto expect = [&](appender a, char who, int round, bool present) {
            for (const std::string& u : unitsOf(a, who, round)) units[u.substr(0, u.find('\n'))] = {u, present};
        };
        int failed = 0, inside = 0;
        {
            iosweep::consoleCapture console(folder);
            window w{go[1], started[0], done[0]};
            char c = 'g';
            for (int r = 0; r < held; ++r) {
                w.opened = w.doneInside = false;
                testing_support::beforeCuts(holdTheCutOpen, &w);
                bool ok;
                {
                    const testing_support::IoFailureScope full(0, ioFault::fullDisk, false);
                    ok = appendRound(pr.failing, target, 'A', r);
                }
                testing_support::beforeCuts(nullptr, nullptr);
                if (!w.opened) {
                    (void)!::write(go[1], &c, 1);
                    (void)!::read(started[0], &c, 1);
                }
                if (!w.doneInside) (void)!::read(done[0], &c, 1);
                inside += w.doneInside;
                failed += !ok;
                expect(pr.failing, 'A', r, ok);
                expect(pr.other, 'B', r, true);
            }
            (void)!::write(go[1], &c, 1);
            (void)!::write(third[1], &c, 1);
            for (int r = held; r < held + raced; ++r) {
                bool ok;
                if (r % 2 == 1) {
                    const testing_support::IoFailureScope full(0, ioFault::fullDisk, false);
                    ok = appendRound(pr.failing, target, 'A', r);
                } else {
                    ok = appendRound(pr.failing, target, 'A', r);
                }
                failed += !ok;
                expect(pr.failing, 'A', r, ok);
                expect(pr.other, 'B', r, true);
            }
        }
        int status = 0, thirdStatus = 0, thirdFailed = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        char c;
        for (int r = held; r < held + raced && ::read(told[0], &c, 1) == 1; ++r) {
            thirdFailed += c == '0';
            expect(pr.other, 'C', r, c == '1');
        }
        ASSERT_EQ(::waitpid(another, &thirdStatus, 0), another);
        for (const int fd : {go[0], go[1], started[0], started[1], done[0], done[1], third[0], third[1], told[0]})
            ::close(fd);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "an append of the other process failed";
        EXPECT_TRUE(WIFEXITED(thirdStatus) && WEXITSTATUS(thirdStatus) == 0) << "the third process could not run";
        EXPECT_EQ(thirdFailed, (raced + 2) / 3) << "the full disk did not fail every append of the third it met";
        EXPECT_EQ(failed, held + raced / 2) << "the full disk did not fail every append it met";
        EXPECT_EQ(sharedFileRule(iosweep::readBytes(target), former, units), "");
        std::cerr << name << ": " << held + raced << " rounds each (" << failed << " appends failed, " << held
                  << " with the cut held open, " << inside << " of them with the other's append done inside), "
                  << raced << " rounds of a third process (" << thirdFailed << " appends failed), " << units.size()
                  << " appends checked" << std::endl;
    }
}

// A script that opens its message file and then forks (Process.fork, a pool
// of forked workers) shares the open file description of the file with the
// child, and a flock(2) lock belongs to the description: the child's lock was
// granted while the parent held it, the child's unlock gave the parent's lock
// back, and a message of the parent that met a full disk was cut back with
// the message the child wrote meanwhile. The child's message now waits for
// the parent's cut, the parent's lock holds, and the child's message stays:
// where the child opens the file again through /proc, through its name where
// there is no /proc (a chroot, a small container; a file made write-only
// after its opening too), and where it can only read the file (made
// read-only after its opening, for a child that is not the superuser: it
// locks a description it opened to read, and writes through the shared
// one). Where it can open no description at all (no
// /proc, and the file renamed), its message is refused and not written: it
// used to go in unlocked, reported written, and be cut with the parent's.
TEST(IoSweep, AForkedChildLocksTheMessageFileOfItsOwn) {
    enum class child { withProc, withoutProc, writeOnly, readOnly, renamed };
    struct Case {
        const char* name;
        child how;
        // What the child's writeLine gives ("" when it returns), and whether
        // its message is in the file, waiting for the parent's cut.
        std::string outcome;
        bool written;
    };
    const Case cases[] = {
        {"through /proc", child::withProc, "", true},
        {"through its name, without /proc", child::withoutProc, "", true},
        {"through its name, write-only, not the superuser, without /proc", child::writeOnly, "", true},
        {"read-only, not the superuser, without /proc", child::readOnly, "", true},
        {"renamed, without /proc", child::renamed,
         "cannot write file (No such file or directory; the message was not written: the file could not be locked "
         "by this process)",
         false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const bool asUser = k.how == child::writeOnly || k.how == child::readOnly;
        if (asUser && !iosweep::runsAsRoot()) {
            std::cerr << k.name << ": not run, the test does not run as the superuser" << std::endl;
            continue;
        }
        iosweep::scratch folder;
        // A user may look into the folder.
        ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
        const std::string target = folder / "run.log";
        const std::string former = "the last run\n";
        iosweep::writeBytes(target, former);
        int go[2], started[2], done[2], told[2];
        ASSERT_EQ(::pipe(go) | ::pipe(started) | ::pipe(done) | ::pipe(told), 0);
        iosweep::outcome o;
        window w{go[1], started[0], done[0]};
        w.probe = target.c_str();
        int status = 0;
        std::string outcome;
        {
            iosweep::consoleCapture console(folder);
            dravik::cStdMsg::openFile(target, "w+");
            if (asUser) {
                ASSERT_EQ(::chmod(target.c_str(), k.how == child::readOnly ? 0444 : 0222), 0);
            }
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                // The child's /proc fails, as where none is mounted.
                if (k.how != child::withProc) {
                    testing_support::watchFolder("/proc/self/fd");
                    testing_support::failIoAfter(0, ioFault::eio, true, "open");
                }
                if (asUser && !testing_support::actAs(iosweep::memberUid, iosweep::memberUid,
                                                                         iosweep::memberUid))
                    ::_exit(2);
                char c;
                if (::read(go[0], &c, 1) != 1) ::_exit(2);
                (void)!::write(started[1], &c, 1);
                std::string text;
                try {
                    dravik::cStdMsg::writeLine("mUlmek_writeMsgOutputLine", "the child's message");
                } catch (const dravik::err& e) {
                    text = e.getMessage();
                }
                (void)!::write(done[1], &c, 1);
                (void)!::write(told[1], text.data(), text.size());
                ::_exit(0);
            }
            ::close(told[1]);
            if (k.how == child::renamed) {
                ASSERT_EQ(::rename(target.c_str(), (target + ".moved").c_str()), 0);
            }
            testing_support::beforeCuts(holdTheCutOpen, &w);
            {
                const testing_support::IoFailureScope full(0, ioFault::fullDisk, false);
                o = iosweep::outcomeOf([] {
                    dravik::cStdMsg::writeLine("mUlmek_writeMsgOutputLine", "the parent's message\nits second line");
                });
            }
            testing_support::beforeCuts(nullptr, nullptr);
            char c = 'g';
            if (!w.opened) {
                (void)!::write(go[1], &c, 1);
                (void)!::read(started[0], &c, 1);
            }
            if (!w.doneInside) (void)!::read(done[0], &c, 1);
            char text[512];
            for (ssize_t n; (n = ::read(told[0], text, sizeof text)) > 0;)
                outcome.append(text, static_cast<std::size_t>(n));
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        }
        for (const int fd : {go[0], go[1], started[0], started[1], done[0], done[1], told[0]}) ::close(fd);
        EXPECT_EQ(o, iosweep::outcome::libraryError);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child could not run";
        EXPECT_EQ(outcome, k.outcome);
        EXPECT_TRUE(w.opened) << "the parent's message was not cut back";
        if (k.written) {
            EXPECT_FALSE(w.doneInside) << "the child was granted the lock the parent held";
        }
        EXPECT_FALSE(w.probeFree) << "the parent's lock was given back";
        EXPECT_EQ(iosweep::readBytes(k.how == child::renamed ? target + ".moved" : target),
                  former + (k.written ? "the child's message\n" : ""));
    }
}

// Threads of the process write messages and append lines to a file while
// another forks children, a millisecond apart, each of which writes messages
// and appends lines of its own: a fork could find a thread inside the
// library, holding the mutex of the process's appends (the child then waited
// for it for ever at its first message) or a file's lock (the child found it
// in the list of the locks the process holds, and appended without taking it,
// between the lines of the thread's append). No child waits, every message is
// whole and every append whole. The threads take no memory meanwhile: a
// child of a thread inside the allocator of the sanitizer (which a fork does
// not wait for) would wait for it, whatever the library does.
TEST(IoSweep, ForksWhileThreadsWrite) {
    iosweep::scratch folder;
    const std::string log = folder / "run.log";
    const std::string deck = folder / "deck.bdf";
    constexpr int rounds = 3, children = 20, times = 3, block = 4000, threadBlock = 200;
    const std::string tail(80, 'x');
    const auto lines = [&](const std::string& who, int n) {
        std::list<std::string> l;
        for (int i = 0; i < block; ++i)
            l.push_back("$ " + who + " " + std::to_string(n) + " " + std::to_string(i) + " " + tail);
        return l;
    };
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        folder.clear();
        iosweep::writeBytes(deck, "$ the deck\n");
        dravik::cStdMsg::openFile(log, "w");
        dravik::fileOutput cards;
        ASSERT_TRUE(cards.open(deck, mode::append));
        std::atomic<bool> stop{false};
        std::atomic<int> written{0}, appended{0};
        std::thread talker([&] {
            for (; !stop.load(); ++written) {
                char text[64];
                const int n = std::snprintf(text, sizeof text, "thread %d\nits second line\n", written.load());
                std::cout.write(text, n).flush();
            }
        });
        // One append in progress all along.
        std::thread appender([&] {
            for (; !stop.load(); ++appended) {
                for (int i = 0; i < threadBlock; ++i) {
                    char text[128];
                    const int n =
                        std::snprintf(text, sizeof text, "$ thread %d %d %s\n", appended.load(), i, tail.c_str());
                    cards.stream().write(text, n);
                }
                const struct timespec pause = {0, 200000};
                ::nanosleep(&pause, nullptr);
            }
        });
        // Once the threads run (a thread that starts takes memory).
        while (written.load() == 0 || appended.load() == 0) std::this_thread::yield();
        std::vector<pid_t> pids;
        pids.reserve(children);
        for (int c = 0; c < children; ++c) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                bool ok = true;
                const std::string who = "child" + std::to_string(c);
                for (int t = 0; t < times && ok; ++t) {
                    try {
                        dravik::cStdMsg::writeLine("mUlmek_writeMsgOutputLine",
                                                   who + " " + std::to_string(t) + "\nits second line");
                        dravik::writeLines("cNastranDb_writeBdfLines", deck, mode::append, lines(who, t));
                    } catch (const dravik::err&) {
                        ok = false;
                    }
                }
                ::_exit(ok ? 0 : 1);
            }
            if (pid > 0) pids.push_back(pid);
            const struct timespec pause = {0, 1000000};
            ::nanosleep(&pause, nullptr);
        }
        // The children's appends wait for the thread's.
        stop = true;
        talker.join();
        appender.join();
        EXPECT_TRUE(cards.finish());
        // A child that still waits after 20 s waits for ever.
        int hung = 0, failed = 0;
        std::set<int> finished;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (std::size_t c = 0; c < pids.size(); ++c) {
            int status = 0;
            pid_t r;
            while ((r = ::waitpid(pids[c], &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
                const struct timespec pause = {0, 5000000};
                ::nanosleep(&pause, nullptr);
            }
            if (r == 0) {
                ++hung;
                ::kill(pids[c], SIGKILL);
                ::waitpid(pids[c], &status, 0);
            } else if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
                finished.insert(static_cast<int>(c));
            } else {
                ++failed;
            }
        }
        dravik::cStdMsg::closeFile();
        EXPECT_EQ(static_cast<int>(pids.size()), children);
        EXPECT_EQ(hung, 0) << "children waited for ever";
        EXPECT_EQ(failed, 0) << "children failed";
        // Every message whole and once, the thread's and those of the
        // children that ended.
        std::set<std::string> messages;
        const std::vector<std::string> logged = iosweep::linesOf(iosweep::readBytes(log));
        bool whole = logged.size() % 2 == 0;
        for (std::size_t i = 0; whole && i < logged.size(); i += 2)
            whole = logged[i + 1] == "its second line" && messages.insert(logged[i]).second;
        EXPECT_TRUE(whole) << "a message is broken or twice";
        int missing = 0;
        for (int n = 0; n < written.load(); ++n) missing += messages.count("thread " + std::to_string(n)) == 0;
        for (const int c : finished)
            for (int t = 0; t < times; ++t)
                missing += messages.count("child" + std::to_string(c) + " " + std::to_string(t)) == 0;
        EXPECT_EQ(missing, 0) << "messages lost";
        // Every block of lines whole: its lines one after the other.
        const std::vector<std::string> deckLines = iosweep::linesOf(iosweep::readBytes(deck));
        int broken = 0, blocks = 0, childBlocks = 0;
        EXPECT_EQ(deckLines.at(0), "$ the deck");
        // A block broken is counted once: what follows its break up to the
        // start of a block is passed over.
        bool inBreak = false;
        for (std::size_t i = 1; i < deckLines.size();) {
            std::istringstream first(deckLines[i]);
            std::string dollar, who, n, at;
            first >> dollar >> who >> n >> at;
            if (at != "0") {
                broken += !inBreak;
                inBreak = true;
                ++i;
                continue;
            }
            const std::string head = "$ " + who + " " + n + " ";
            const int size = who == "thread" ? threadBlock : block;
            int j = 0;
            while (j < size && i + j < deckLines.size() && deckLines[i + j] == head + std::to_string(j) + " " + tail)
                ++j;
            ++blocks;
            inBreak = j != size;
            broken += inBreak;
            childBlocks += !inBreak && who != "thread";
            i += static_cast<std::size_t>(j);
        }
        EXPECT_EQ(broken, 0) << "blocks broken, of " << blocks;
        EXPECT_GE(childBlocks, static_cast<int>(finished.size()) * times) << "appends of children lost";
        std::cerr << "round " << round << ": " << children << " children forked while threads wrote " << written.load()
                  << " messages and " << appended.load() << " blocks of an append, " << hung
                  << " children waited for ever, "
                  << broken << " blocks of " << blocks << " broken" << std::endl;
    }
}

// Where the message file cannot be locked (a file system without locks, or a
// lock another process holds while this one holds the lock of another file,
// which it waits for 5 s at most, the opening of the file and the messages
// after it included), a message that meets a full disk stays in the file as
// far as it went, and the error says so. It used to say nothing, and the
// opening and each message each waited 5 s.
TEST(IoSweep, AMessageWrittenWithoutTheLockStaysAndSaysSo) {
    iosweep::scratch folder;
    const std::string target = folder / "run.log";
    const std::string deck = folder / "deck.bdf";
    iosweep::writeBytes(target, "the last run\n");
    iosweep::writeBytes(deck, "$ the deck\n");
    // Another process's lock of the log (a description of the test's own),
    // and an append of this process in progress.
    const int other = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    dravik::fileOutput cards;
    ASSERT_TRUE(cards.open(deck, mode::append));
    const std::string message = "a message of two lines\nits second line";
    dravik::err e;
    std::string printed;
    const auto start = std::chrono::steady_clock::now();
    {
        iosweep::consoleCapture console(folder);
        dravik::cStdMsg::openFile(target, "w+");
        dravik::cStdMsg::writeLine("mUlmek_writeMsgOutputLine", "the first message");
        const testing_support::IoFailureScope full(0, ioFault::fullDisk, false);
        e = testing_support::expectErr([&] { dravik::cStdMsg::writeLine("mUlmek_writeMsgOutputLine", message); });
        printed = console.text();
    }
    const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - start;
    ::close(other);
    EXPECT_TRUE(cards.finish());
    // The opening waits 5 s, the messages after it only try: a wait of its
    // own for each (the opening's, then the first message's) is 10 s. The
    // upper bound sits between the two, so that a loaded machine running
    // the tests in parallel does not pass it by a fraction of a second.
    EXPECT_GE(waited.count(), 5.0) << "the opening did not wait for the lock";
    EXPECT_LT(waited.count(), 8.0) << "the bound of 5 s in all was passed: a message waited after the opening";
    EXPECT_EQ(e.getMessage(),
              "cannot write file (No space left on device; what was appended stays: the file could not be locked)");
    EXPECT_EQ(iosweep::readBytes(target),
              "the last run\nthe first message\n" + (message + "\n").substr(0, (message.size() + 1) / 2));
    const std::vector<std::string> lines = iosweep::linesOf(printed);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "a message of two lines");
    EXPECT_EQ(lines[1], "its second line");
    EXPECT_EQ(lines[2], "fileName = " + target);
}
