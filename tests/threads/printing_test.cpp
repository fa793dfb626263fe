// What threads print while they read at once: decks, OP2 and XDB files read
// by several threads, at verbosity 0 and 1, wherever standard output goes
// (a file, a pipe, a terminal, the message file, and the console once a
// full disk ended the message file). Every line printed is one a reading
// prints alone, as often as the readings print it: none torn, padded,
// doubled or lost; and the two lines of a debug trace go together. Each
// scenario runs in a child process of its own; under ThreadSanitizer (the
// check runs this program in build/tsan too) a race of the printing stops
// it.

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/util/cStdMsg.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "support/capture.hpp"
#include "support/fixtures.hpp"
#include "support/stdoutTo.hpp"
#include "threads/threadsSupport.hpp"

namespace {

using testing_support::linesOf;
using testing_support::stdoutTo;
using threads_support::inChild;
using threads_support::readFile;
using threads_support::scratch;

// A reading of one real file, as a script makes it.
struct reading {
    const char* what;
    const char* fixture;
    std::function<void(const std::string&)> run;
};

const std::vector<reading>& readings() {
    using dravik::nastran::dataBase;
    static const std::vector<reading> all = {
        {"deck", "plate/plate.bdf",
         [](const std::string& f) {
             dataBase db;
             db.readBdf(f, {}, "", {}, false, false);
         }},
        {"OP2", "plate/plate.op2",
         [](const std::string& f) {
             dataBase db;
             db.readOp2(f, "Model/Results", {}, {}, {}, -1);
         }},
        {"XDB", "frame_three_bars/bar1.xdb",
         [](const std::string& f) {
             // The model first: the deck beside the file.
             dataBase db;
             db.readBdf(f.substr(0, f.size() - 3) + "dat", {}, "", {}, false, false);
             db.readXdb(f, 0, {}, {}, {});
             db.attachXdb(f, 0);
             db.deleteAttachment(f);
         }},
    };
    return all;
}

// Where standard output goes while the threads read.
enum class path { file, pipe, terminal, messageFile, fullDisk };

const char* nameOf(path p) {
    switch (p) {
    case path::file: return "a file";
    case path::pipe: return "a pipe";
    case path::terminal: return "a terminal";
    case path::messageFile: return "the message file";
    default: return "the message file, then the console (a pipe) once its disk is full";
    }
}

// The text printed into a descriptor, read by a thread of its own until
// the descriptor's other end is closed.
class drain {
public:
    explicit drain(int from) : fd(from), reader([this] {
        char block[8192];
        for (ssize_t n; (n = ::read(fd, block, sizeof block)) > 0 || (n < 0 && errno == EINTR);)
            if (n > 0) text.append(block, static_cast<std::size_t>(n));
    }) {}
    std::string wait() {
        reader.join();
        ::close(fd);
        return text;
    }

private:
    int fd;
    std::string text;
    std::thread reader;
};

// How far the lines printed are from the lines the readings print alone.
struct tally {
    long lines = 0, torn = 0, padded = 0, split = 0, lost = 0, doubled = 0, reports = 0;
    bool clean() const { return torn + padded + split + lost + doubled == 0; }
};

std::string withoutBlanks(const std::string& s) {
    std::string t;
    for (char c : s)
        if (c != ' ') t += c;
    return t;
}

// The start of a progress line, which a terminal shows at once: the rest of
// its line may come after other threads' lines.
const std::regex progressStart(R"re((Attaching |Reading results from XDB |Delete Attachment )"[^"]*"\.\.\.)re");

// Counts the lines of printed against expected (each line as often as it is
// expected), the debug traces whose second line does not follow the first,
// and the lines of a report of the message file's failure.
void count(const std::string& printed, std::map<std::string, long>& expected, tally& t,
           const std::string& reportedLog, bool terminal) {
    const std::string text = terminal ? std::regex_replace(printed, progressStart, "\n") : printed;
    std::map<std::string, long> shapes;
    for (const auto& e : expected) shapes[withoutBlanks(e.first)] += e.second;
    const std::vector<std::string> lines = linesOf(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        if (terminal && l.empty()) continue;
        if (!reportedLog.empty() &&
            (l == "fileName = " + reportedLog || l.rfind("Error in function ", 0) == 0 ||
             l == "   cannot write file (File too large)")) {
            ++t.reports;
            continue;
        }
        ++t.lines;
        if (l.rfind("Debugging message in ", 0) == 0 &&
            (i + 1 >= lines.size() || lines[i + 1].rfind("   Function is ", 0) != 0))
            ++t.split;
        const auto at = expected.find(l);
        if (at != expected.end()) {
            if (at->second-- <= 0) ++t.doubled;
        } else if (shapes.count(withoutBlanks(l)) != 0) {
            ++t.padded;
        } else {
            ++t.torn;
            if (t.torn <= 5) std::fprintf(stderr, "  torn: \"%s\"\n", l.c_str());
        }
    }
}

// Three threads read each file twice, in turns of their own, while
// standard output goes where p says; the verdict and the figures on the
// standard error.
bool readAtOnce(path p, int verbosity) {
    scratch folder;
    dravik::debug::setVerbosityLevel(verbosity);
    // What each reading prints alone.
    std::map<std::string, long> expected;
    std::vector<std::string> files;
    for (const reading& r : readings()) files.push_back(testing_support::nastranFixture(r.fixture));
    constexpr int threads = 3, rounds = 2;
    for (std::size_t k = 0; k < readings().size(); ++k) {
        std::string text;
        {
            testing_support::CoutCapture alone;
            try {
                readings()[k].run(files[k]);
            } catch (...) {
                std::fprintf(stderr, "%s alone:\n%s", readings()[k].what, alone.str().c_str());
                throw;
            }
            text = alone.str();
        }
        if (p == path::terminal) text = std::regex_replace(text, progressStart, "\n");
        for (const std::string& l : linesOf(text))
            if (p != path::terminal || !l.empty()) expected[l] += threads * rounds;
    }
    // Standard output: a pipe for the pipe, the terminal and a full disk,
    // a file for the others (which must hold nothing with the message file).
    const std::string consoleFile = folder / "console.txt", log = folder / "run.log";
    int ends[2] = {-1, -1};
    if (p == path::terminal) {
        ends[0] = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (ends[0] < 0 || ::grantpt(ends[0]) != 0 || ::unlockpt(ends[0]) != 0) return false;
        ends[1] = ::open(::ptsname(ends[0]), O_RDWR | O_NOCTTY);
        struct termios raw;
        if (ends[1] < 0 || ::tcgetattr(ends[1], &raw) != 0) return false;
        ::cfmakeraw(&raw);
        if (::tcsetattr(ends[1], TCSANOW, &raw) != 0) return false;
    } else if (p == path::pipe || p == path::fullDisk) {
        if (::pipe(ends) != 0) return false;
    } else {
        ends[1] = ::open(consoleFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (ends[1] < 0) return false;
    }
    std::unique_ptr<drain> reader;
    if (ends[0] >= 0) reader.reset(new drain(ends[0]));
    stdoutTo out(ends[1]);
    ::close(ends[1]);
    if (p == path::fullDisk) {
        ::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit limit = {12 * 1024, RLIM_INFINITY};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
    }
    if (p == path::messageFile || p == path::fullDisk) dravik::cStdMsg::openFile(log, "w");
    std::atomic<int> failures{0}, raised{0};
    std::vector<std::thread> team;
    for (int t = 0; t < threads; ++t) {
        team.emplace_back([t, &files, &failures] {
            for (int n = 0; n < rounds * static_cast<int>(files.size()); ++n) {
                const std::size_t k = static_cast<std::size_t>(t + n) % files.size();
                try {
                    readings()[k].run(files[k]);
                } catch (...) {
                    ++failures;
                }
            }
        });
    }
    // On a full disk, a thread that prints through writeLine meets the
    // failure while the others read, and reports it.
    std::thread reporter;
    if (p == path::fullDisk) {
        reporter = std::thread([&raised] {
            for (int n = 0; n < 200; ++n) {
                try {
                    dravik::cStdMsg::writeLine("printing", "a line of the script " + std::to_string(n));
                } catch (const dravik::err&) {
                    ++raised;
                }
                const struct timespec pause = {0, 2000000};
                ::nanosleep(&pause, nullptr);
            }
        });
    }
    for (std::thread& t : team) t.join();
    if (reporter.joinable()) reporter.join();
    if (p == path::messageFile) dravik::cStdMsg::closeFile();
    // The standard error may be a file too.
    const struct rlimit none = {RLIM_INFINITY, RLIM_INFINITY};
    if (p == path::fullDisk) (void)::setrlimit(RLIMIT_FSIZE, &none);
    out.giveBack();
    const std::string printed = reader ? reader->wait() : readFile(consoleFile);
    tally t;
    if (p == path::fullDisk)
        for (int n = 0; n < 200; ++n) ++expected["a line of the script " + std::to_string(n)];
    const std::string report = p == path::fullDisk ? log : "";
    count(printed, expected, t, report, p == path::terminal);
    if (p == path::messageFile || p == path::fullDisk) count(readFile(log), expected, t, "", false);
    for (const auto& e : expected) t.lost += e.second > 0 ? e.second : 0;
    const bool reportedOnce = p != path::fullDisk || (raised == 1 && t.reports == 3);
    const bool ok = t.clean() && failures == 0 && reportedOnce &&
                    (p != path::messageFile || printed.empty());
    std::fprintf(stderr,
                 "verbosity %d, standard output %s: %ld lines, %ld torn, %ld padded, %ld traces split, "
                 "%ld lost, %ld doubled; %d readings failed%s\n",
                 verbosity, nameOf(p), t.lines, t.torn, t.padded, t.split, t.lost, t.doubled, failures.load(),
                 p == path::fullDisk ? (reportedOnce ? ", the failure reported once" : ", the failure not reported once")
                                     : "");
    return ok;
}

void readAtOnceEverywhere(std::initializer_list<path> paths) {
    for (const path p : paths) {
        for (int verbosity : {0, 1}) {
            SCOPED_TRACE(std::string(nameOf(p)) + ", verbosity " + std::to_string(verbosity));
            const int status = inChild(std::chrono::seconds(120), [p, verbosity] { return readAtOnce(p, verbosity); });
            EXPECT_EQ(status, 0) << (status < 0 ? "the process waited for ever" : "lines torn, lost or doubled");
        }
    }
}

} // namespace

TEST(Threads, ReadersPrintWholeLinesToAFileAndAPipe) {
    for (const reading& r : readings()) PELOMARIX_NEEDS_FIXTURE(r.fixture);
    readAtOnceEverywhere({path::file, path::pipe});
}

// On a terminal the start of a progress line shows at once, and other
// threads' lines may come before its end; every line whole all the same.
TEST(Threads, ReadersPrintWholeLinesToATerminal) {
    for (const reading& r : readings()) PELOMARIX_NEEDS_FIXTURE(r.fixture);
    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal < 0) GTEST_SKIP() << "no pseudo-terminal can be had here (errno " << errno << ")";
    ::close(terminal);
    readAtOnceEverywhere({path::terminal});
}

// Threads print lines longer than a pipe takes at once to standard output
// sent to a pipe, while a timer's signal (whose handler does not restart the
// calls it interrupts) cuts their writes short, or the pipe does not wait
// (each write takes what fits, then none until it is read): every line comes
// out whole, none inside another.
TEST(Threads, LinesStayWholeWhereTheConsoleTakesThemInParts) {
    for (const bool waits : {true, false}) {
        SCOPED_TRACE(waits ? "a pipe that waits, writes cut short by a signal" : "a pipe that does not wait");
        const int status = inChild(std::chrono::seconds(120), [waits] {
            int ends[2];
            if (::pipe(ends) != 0) return false;
            if (!waits && ::fcntl(ends[1], F_SETFL, ::fcntl(ends[1], F_GETFL) | O_NONBLOCK) != 0) return false;
            drain reader(ends[0]);
            stdoutTo out(ends[1]);
            ::close(ends[1]);
            struct sigaction tick = {};
            tick.sa_handler = [](int) {};
            ::sigaction(SIGALRM, &tick, nullptr);
            const struct itimerval often = {{0, 500}, {0, 500}};
            if (waits) ::setitimer(ITIMER_REAL, &often, nullptr);
            constexpr int printers = 4, lines = 16;
            constexpr std::size_t length = 100000;
            std::vector<std::thread> team;
            std::atomic<bool> good{true};
            for (int t = 0; t < printers; ++t) {
                team.emplace_back([t, &good] {
                    const std::string line(length, static_cast<char>('a' + t));
                    for (int n = 0; n < lines; ++n) {
                        if (n % 2 == 0) {
                            dravik::cStdMsg::writeLine("printing", line);
                        } else {
                            dravik::out() << line.substr(0, length / 2) << line.substr(length / 2) << std::endl;
                        }
                    }
                    if (!dravik::out().good()) good = false;
                });
            }
            for (std::thread& t : team) t.join();
            const struct itimerval stop = {};
            ::setitimer(ITIMER_REAL, &stop, nullptr);
            out.giveBack();
            std::map<char, int> whole;
            int torn = 0;
            for (const std::string& l : linesOf(reader.wait())) {
                if (l.size() == length && l.find_first_not_of(l[0]) == std::string::npos) {
                    ++whole[l[0]];
                } else {
                    ++torn;
                }
            }
            bool all = good && torn == 0;
            for (int t = 0; t < printers; ++t) all = all && whole[static_cast<char>('a' + t)] == lines;
            std::fprintf(stderr, "%d of %d lines of %zu bytes torn%s\n", torn, printers * lines, length,
                         good ? "" : ", standard output turned bad");
            return all;
        });
        EXPECT_EQ(status, 0) << (status < 0 ? "the process waited for ever" : "lines torn or lost");
    }
}

TEST(Threads, ReadersPrintWholeLinesToTheMessageFile) {
    for (const reading& r : readings()) PELOMARIX_NEEDS_FIXTURE(r.fixture);
    readAtOnceEverywhere({path::messageFile, path::fullDisk});
}
