// Hosts that print beside the library's threads as programs often do: with
// a buffer of std::cout's own (sync_with_stdio(false), a capture), with
// lines printed in pieces, and forking while stdout holds a line. Standard
// output is a file; each run is a child process of its own, and under
// ThreadSanitizer (the check runs this program in build/tsan too) a race
// between the host's printing and the library's stops it.

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/util/cStdMsg.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "support/fixtures.hpp"
#include "support/stdoutTo.hpp"
#include "threads/threadsSupport.hpp"

namespace {

using threads_support::inChild;
using threads_support::readFile;
using threads_support::scratch;

constexpr int libraryThreads = 2;

// The n-th message of library thread t, a line of its own.
std::string libraryLine(int t, int n) {
    return "<<L" + std::to_string(t) + " " + std::to_string(n) + " " + std::string(static_cast<std::size_t>(n % 41), 'x') +
           ">>";
}

// The library's threads print their messages, in turns through writeLine
// and in pieces through the library's standard output.
std::vector<std::thread> libraryPrints(int messages) {
    std::vector<std::thread> team;
    for (int t = 0; t < libraryThreads; ++t) {
        team.emplace_back([t, messages] {
            for (int n = 0; n < messages; ++n) {
                if (n % 2 == 0) {
                    dravik::cStdMsg::writeLine("printing", libraryLine(t, n));
                } else {
                    dravik::out() << "<<L" << t << " " << n << " " << std::string(static_cast<std::size_t>(n % 41), 'x')
                                  << ">>" << std::endl;
                }
            }
        });
    }
    return team;
}

// The host's i-th line, without its line end, and its text after the
// number.
std::string hostText(int i) { return std::string(static_cast<std::size_t>(20 + i % 70), static_cast<char>('a' + i % 26)); }
std::string hostLine(int i) { return "H " + std::to_string(i) + " " + hostText(i); }

void coutInPieces(int i) { std::cout << "H " << i << " " << hostText(i) << "\n"; }

// What was printed, the library's messages taken out: each expected once
// and whole, and those that came inside a line of the host counted.
struct verdict {
    long library = 0, lost = 0, doubled = 0, cut = 0;
    std::string rest, firstCut;
};

verdict sortOut(const std::string& printed, int messages) {
    verdict v;
    std::vector<int> seen(static_cast<std::size_t>(libraryThreads * messages), 0);
    std::size_t i = 0;
    while (i < printed.size()) {
        const std::size_t at = printed.find("<<L", i);
        const std::size_t end = at == std::string::npos ? at : printed.find(">>\n", at);
        if (end == std::string::npos) {
            v.rest.append(printed, i, std::string::npos);
            break;
        }
        v.rest.append(printed, i, at - i);
        int t = -1, n = -1;
        const std::string line = printed.substr(at, end + 2 - at);
        if (std::sscanf(line.c_str(), "<<L%d %d", &t, &n) == 2 && t >= 0 && t < libraryThreads && n >= 0 &&
            n < messages && line == libraryLine(t, n)) {
            ++v.library;
            if (seen[static_cast<std::size_t>(t * messages + n)]++ > 0) ++v.doubled;
            if (at > 0 && printed[at - 1] != '\n' && v.cut++ == 0) {
                const std::size_t from = printed.rfind('\n', at - 1);
                v.firstCut = std::to_string(at) + ": " + printed.substr(from == std::string::npos ? 0 : from + 1, end + 40 - (from + 1));
            }
        } else {
            v.rest.append(printed, at, end + 3 - at);
        }
        i = end + 3;
    }
    for (int k : seen) v.lost += k == 0 ? 1 : 0;
    return v;
}

// How the host prints its lines.
struct host {
    const char* what;
    // Made before anything is printed.
    std::function<void()> setUp;
    // Prints line i.
    std::function<void(int)> print;
    // Where the host's text goes: standard output, or the capture given.
    std::ostringstream* capture;
    // Whether a host line may have a library line inside it (where the
    // host's own buffer hands a line over in two writes).
    bool linesMayBeCut;
    // What setUp prints.
    const char* opened = "";
};

// One run: the host prints lines from the main thread while the library's
// threads print, standard output a file; the figures on the standard error.
bool printBeside(const host& h, int lines, int messages) {
    scratch folder;
    const std::string console = folder / "console.txt";
    const int fd = ::open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    std::string hostText;
    {
        testing_support::stdoutTo out(fd);
        ::close(fd);
        h.setUp();
        std::vector<std::thread> team = libraryPrints(messages);
        for (int i = 0; i < lines; ++i) h.print(i);
        for (std::thread& t : team) t.join();
        std::cout.flush();
        std::fflush(stdout);
    }
    hostText = h.opened;
    for (int i = 0; i < lines; ++i) hostText += hostLine(i) + "\n";
    const verdict v = sortOut(readFile(console), messages);
    const std::string hostGot = h.capture != nullptr ? h.capture->str() : v.rest;
    const bool hostWhole = hostGot == hostText && (h.capture == nullptr || v.rest.empty());
    std::fprintf(stderr, "%s: %d host lines %s; %ld library lines, %ld lost, %ld doubled, %ld inside a host line\n",
                 h.what, lines, hostWhole ? "whole, in order" : "NOT as printed", v.library, v.lost, v.doubled, v.cut);
    if (v.cut > 0) std::fprintf(stderr, "  the first: \"%s\"\n", v.firstCut.c_str());
    return hostWhole && v.lost == 0 && v.doubled == 0 && (h.linesMayBeCut || v.cut == 0);
}

void runEach(const std::vector<host>& hosts, int runs, int lines, int messages) {
    for (const host& h : hosts) {
        SCOPED_TRACE(h.what);
        for (int run = 0; run < runs; ++run) {
            const int status = inChild(std::chrono::seconds(240), [&] { return printBeside(h, lines, messages); });
            EXPECT_EQ(status, 0) << "run " << run
                                 << (status < 0 ? ": the process waited for ever" : ": it died or printed wrong");
        }
    }
}

std::ostringstream captured;

} // namespace

// A host whose std::cout has a buffer of its own, which the host's thread
// writes without a lock the library could share: no library message goes
// into it. Each goes whole to the descriptor; the host's text reaches it as
// its buffer hands it over (at the host's flushes, and as the buffer fills,
// in the middle of a line, where a library line may then come).
TEST(Threads, AHostsOwnBufferOfStdCoutIsTheHostsAlone) {
    const std::vector<host> hosts = {
        {"sync_with_stdio(false), lines ended by \"\\n\"", [] { std::ios::sync_with_stdio(false); },
         coutInPieces,
         nullptr, true},
        {"sync_with_stdio(false), lines ended by std::endl", [] { std::ios::sync_with_stdio(false); },
         [](int i) { std::cout << hostLine(i) << std::endl; }, nullptr, false},
        {"std::cout into a string", [] { std::cout.rdbuf(captured.rdbuf()); },
         coutInPieces,
         &captured, false},
    };
    runEach(hosts, 4, 10000, 3000);
}

namespace {

// stdout given a buffer that holds all the host prints, which the C library
// then hands over only when asked. The first line printed after setvbuf is
// flushed: till its first write the C library hands over what the stream
// holds at each call.
const char* const opening = "H opening\n";
void bufferHoldingAll() {
    static std::vector<char> room(16 << 20);
    std::setvbuf(stdout, room.data(), _IOFBF, room.size());
    std::fputs(opening, stdout);
    std::fflush(stdout);
}

void printfInPieces(int i) {
    std::printf("H ");
    std::printf("%d", i);
    std::printf(" %s", hostText(i).c_str());
    std::putchar('\n');
}

} // namespace

// A host that prints its lines in pieces through the C library's stdout
// (std::cout as the process has it, printf): a library message goes after
// the whole lines stdout holds and before the piece of a line after them,
// never inside a host line that stdout holds. With its usual buffer, stdout
// hands a line over in two writes itself where the buffer fills in the
// middle of it, and a library line may come between them.
TEST(Threads, AHostsLinePrintedInPiecesIsNeverCut) {
    const std::vector<host> hosts = {
        {"std::cout in pieces", bufferHoldingAll, coutInPieces, nullptr, false, opening},
        {"printf in pieces", bufferHoldingAll, printfInPieces, nullptr, false, opening},
        {"std::cout in pieces, stdout's usual buffer", [] {}, coutInPieces, nullptr, true},
    };
    runEach(hosts, 3, 30000, 3000);
}

namespace {

// A child's leaving as _exit(0) does it, stdout left as it is: under
// ThreadSanitizer the runtime's _exit flushes stdout itself first.
[[noreturn]] void leave() {
#if defined(__SANITIZE_THREAD__)
    ::syscall(SYS_exit_group, 0);
#endif
    ::_exit(0);
}

// The host does what before says, prints a line with printf, standard
// output a file, forks a child that does what child says and leaves with
// _exit(0), waits for it and does what after says: the host's line is on
// standard output once, whatever the child printed (its lines too).
bool forkAfterALine(const std::function<void()>& before, const std::function<void()>& child,
                    const std::function<void()>& after, const std::string& childsLine) {
    scratch folder;
    const std::string console = folder / "console.txt";
    const int fd = ::open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    {
        testing_support::stdoutTo out(fd);
        ::close(fd);
        before();
        std::printf("the host's line\n");
        const pid_t pid = ::fork();
        if (pid == 0) {
            try {
                child();
            } catch (...) {
            }
            leave();
        }
        int status = 0;
        if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return false;
        after();
    }
    const std::string printed = readFile(console);
    const std::size_t first = printed.find("the host's line\n");
    const bool once = first != std::string::npos && printed.find("the host's line\n", first + 1) == std::string::npos;
    const bool childs = childsLine.empty() || printed.find(childsLine) != std::string::npos;
    std::fprintf(stderr, "the host's line %s%s\n", once ? "once" : "NOT once", childs ? "" : ", the child's line missing");
    if (!once || !childs) std::fprintf(stderr, "%s", printed.c_str());
    return once && childs;
}

} // namespace

// The child's library prints to the console, or to the message file the
// parent opened, and flushes the library's standard output: none of it
// hands over the parent's line, which the child's stdout holds too.
TEST(Threads, AForkedChildWritesNotTheParentsPendingOutput) {
    scratch folder;
    const std::string log = folder / "run.log";
    const auto nothing = [] {};
    const auto open = [&] { dravik::cStdMsg::openFile(log, "w"); };
    const auto close = [] { dravik::cStdMsg::closeFile(); };
    const auto fails = [] {
        try {
            DRAVIK_RAISE("childsCheck", "the child's check failed");
        } catch (const dravik::err&) {
        }
    };
    struct scenario {
        const char* what;
        std::function<void()> before, child, after;
        std::string childsLine;
    };
    const std::vector<scenario> scenarios = {
        {"a library line to the console", nothing,
         [] { dravik::cStdMsg::writeLine("printing", "the child's line"); }, nothing, "the child's line\n"},
        {"a failed check to the console", nothing, fails, nothing, "   the child's check failed\n"},
        {"a failed check into the message file", open, fails, close, ""},
        {"the flush of the standard streams", open, [] { dravik::err::flushStdStreams(); }, close, ""},
    };
    for (const scenario& s : scenarios) {
        SCOPED_TRACE(s.what);
        const int status =
            inChild(std::chrono::seconds(60), [&] { return forkAfterALine(s.before, s.child, s.after, s.childsLine); });
        EXPECT_EQ(status, 0);
    }
}

// As a script does it: the child reads an OP2 file into a database, the
// message file open.
TEST(Threads, AForkedChildReadingAFileWritesNotTheParentsPendingOutput) {
    PELOMARIX_NEEDS_FIXTURE("plate/plate.op2");
    const std::string op2 = testing_support::nastranFixture("plate/plate.op2");
    scratch folder;
    const std::string log = folder / "run.log";
    for (int verbosity : {0, 1}) {
        SCOPED_TRACE("verbosity " + std::to_string(verbosity));
        const int status = inChild(std::chrono::seconds(60), [&] {
            dravik::debug::setVerbosityLevel(verbosity);
            return forkAfterALine([&] { dravik::cStdMsg::openFile(log, "w"); },
                                  [&] {
                                      dravik::nastran::dataBase db;
                                      db.readOp2(op2, "Model/Results", {}, {}, {}, -1);
                                  },
                                  [] { dravik::cStdMsg::closeFile(); }, "");
        });
        EXPECT_EQ(status, 0);
    }
}
