// What several threads of one process may do at once (docs/design.md,
// "Threads and forks"): read files, extract results, print messages and
// append to files, while the process forks. Each scenario runs in a child
// process of its own, so that one that waits for ever is seen (and killed)
// rather than hanging the test program; this program is also built and run
// under ThreadSanitizer by the check.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "CLA/allowables/critType.hpp"
#include "CLA/util/units.hpp"
#include "COMMON/attachStorage/attachStorage.hpp"
#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/group/group.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/result/result.key.hpp"
#include "COMMON/util/cStdMsg.hpp"
#include "COMMON/util/fileOutput.hpp"
#include "COMMON/util/libMutex.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "SAMCEF/desFac/desFacShared.hpp"
#include "support/capture.hpp"
#include "support/fixtures.hpp"
#include "threads/threadsSupport.hpp"

namespace {

using dravik::fileOutput;
using mode = dravik::fileOutput::mode;

using testing_support::linesOf;
using threads_support::readFile;
using threads_support::scratch;

// A child forked while another thread is inside the allocator of
// AddressSanitizer waits for it for ever, whatever the library does (the
// system's allocator is put right at a fork, and ThreadSanitizer's nearly
// always: see waitsInsideTheSanitizer): under it, a test whose threads take
// memory while the process forks is left to the other builds.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool allocatorForks = false;
#else
constexpr bool allocatorForks = true;
#endif
#define SKIP_WHERE_THE_ALLOCATOR_CANNOT_FORK()                                                          \
    if (!allocatorForks) GTEST_SKIP() << "the allocator of AddressSanitizer is not put right at a fork: " \
                                         "run under ThreadSanitizer (build/tsan) and without sanitizers"

void pause(long microseconds) {
    const struct timespec p = {0, microseconds * 1000};
    ::nanosleep(&p, nullptr);
}

// Whether every thread of the process pid that waits on a lock waits inside
// ThreadSanitizer's runtime. The runtime of this compiler does not put the
// locks of its own allocator right at a fork: a child forked while another
// thread was inside that allocator may wait on them for ever, whatever the
// library does. Such a child is told apart from one that waits on a lock of
// the library (or of the C library), whose wait is outside the runtime.
bool waitsInsideTheSanitizer(pid_t pid) {
#if defined(__SANITIZE_THREAD__)
    const std::string proc = "/proc/" + std::to_string(pid);
    std::vector<std::pair<unsigned long, unsigned long>> runtime;
    std::ifstream maps(proc + "/maps");
    for (std::string line; std::getline(maps, line);) {
        unsigned long from = 0, to = 0;
        if (line.find("libtsan") != std::string::npos && std::sscanf(line.c_str(), "%lx-%lx", &from, &to) == 2)
            runtime.emplace_back(from, to);
    }
    int waiting = 0, inside = 0;
    std::error_code failed;
    for (const auto& task : std::filesystem::directory_iterator(proc + "/task", failed)) {
        // The number of the system call a thread is blocked in, its
        // arguments, then its stack pointer and program counter.
        std::ifstream call(task.path() / "syscall");
        long number = -1;
        if (!(call >> number) || number != SYS_futex) continue;
        ++waiting;
        std::string field, last;
        while (call >> field) last = field;
        const unsigned long pc = std::strtoul(last.c_str(), nullptr, 16);
        for (const auto& r : runtime)
            if (pc >= r.first && pc < r.second) {
                ++inside;
                break;
            }
    }
    return !runtime.empty() && waiting > 0 && inside == waiting;
#else
    (void)pid;
    return false;
#endif
}

// Waits for the children until the deadline: how many still wait then (each
// killed), and how many ended otherwise than with 0. A child that waits
// inside ThreadSanitizer's allocator is killed and told on the error stream,
// not counted.
struct ending {
    int hung = 0, failed = 0;
};
ending waitFor(const std::vector<pid_t>& pids, std::chrono::seconds within) {
    ending e;
    const auto deadline = std::chrono::steady_clock::now() + within;
    for (const pid_t pid : pids) {
        int status = 0;
        pid_t r;
        while ((r = ::waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
            pause(2000);
        if (r == 0) {
            if (waitsInsideTheSanitizer(pid))
                std::fprintf(stderr, "a child waited for ever inside ThreadSanitizer's own allocator\n");
            else
                ++e.hung;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            ++e.failed;
        }
    }
    return e;
}

// Runs body in a child process: 0 when it returned true, 1 when it failed,
// -1 when it still ran after the time given (it is then killed).
template <class Body>
int inChild(std::chrono::seconds within, Body&& body) {
    std::cout.flush();
    const pid_t pid = ::fork();
    if (pid == 0) {
        bool ok = false;
        try {
            ok = body();
        } catch (...) {
        }
        ::_exit(ok ? 0 : 1);
    }
    const ending e = waitFor({pid}, within);
    return e.hung ? -1 : e.failed;
}

// Threads print messages (through writeLine, and in pieces through
// std::cout) while others append blocks of lines to the message file itself
// and to a file of their own, and, with forks, the first thread forks
// children that print and append too. Every message is in the log whole and
// once, every block whole, and nothing waits for ever.
void printAndAppend(bool forks) {
    constexpr int printers = 4, messages = 1500, appenders = 2, blocks = 25, blockLines = 40, children = 12;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        scratch folder;
        const std::string log = folder / "run.log", deck = folder / "deck.bdf";
        const int status = inChild(std::chrono::seconds(90), [&] {
            dravik::cStdMsg::openFile(log, "w");
            std::atomic<int> forked{0};
            std::vector<std::thread> threads;
            for (int t = 0; t < printers; ++t) {
                threads.emplace_back([t, forks, &forked, &log, &deck] {
                    std::vector<pid_t> pids;
                    for (int n = 0; n < messages; ++n) {
                        if (t % 2 == 0) {
                            dravik::cStdMsg::writeLine("threads", "message " + std::to_string(t) + " " +
                                                                      std::to_string(n) + "\nits second line");
                        } else {
                            std::cout << "piece " << t << " " << n << " and" << " its end" << std::endl;
                        }
                        if (forks && t == 0 && n % (messages / children) == 0 && forked < children) {
                            const pid_t pid = ::fork();
                            if (pid == 0) {
                                bool ok = true;
                                try {
                                    dravik::cStdMsg::writeLine("child", "child " + std::to_string(n) + "\nits second line");
                                    dravik::writeLines("child", deck, mode::append,
                                                       std::list<std::string>(blockLines, "$ child " + std::to_string(n)));
                                } catch (...) {
                                    ok = false;
                                }
                                ::_exit(ok ? 0 : 1);
                            }
                            if (pid > 0) pids.push_back(pid);
                            ++forked;
                        }
                    }
                    const ending e = waitFor(pids, std::chrono::seconds(30));
                    if (e.hung + e.failed > 0) std::fprintf(stderr, "%d children hung, %d failed\n", e.hung, e.failed);
                    if (e.hung + e.failed > 0) ::_exit(2);
                    (void)log;
                });
            }
            // The first appends to the message file, and prints a message of
            // its own at the end of each block, under the lock of its append.
            for (int a = 0; a < appenders; ++a) {
                threads.emplace_back([a, &log, &deck] {
                    for (int b = 0; b < blocks; ++b) {
                        const std::string who = "$ appender " + std::to_string(a) + " " + std::to_string(b);
                        if (a != 0) {
                            dravik::writeLines("appender", deck, mode::append, std::list<std::string>(blockLines, who));
                            continue;
                        }
                        fileOutput cards;
                        if (!cards.open(log, mode::append)) return;
                        for (int i = 0; i < blockLines; ++i) cards.stream() << who << "\n";
                        cards.stream().flush();
                        dravik::cStdMsg::writeLine("appender", "nested " + std::to_string(b) + "\nits second line");
                        if (!cards.finish()) return;
                    }
                });
            }
            for (std::thread& t : threads) t.join();
            dravik::cStdMsg::closeFile();
            return true;
        });
        ASSERT_EQ(status, 0) << (status < 0 ? "the process waited for ever" : "the process failed");
        // Every message and line once and whole; the blocks of an appender
        // one after the other, each whole.
        std::set<std::string> seen;
        const std::vector<std::string> lines = linesOf(readFile(log));
        int twice = 0, torn = 0, broken = 0, blocksSeen = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string& l = lines[i];
            if (l.rfind("message ", 0) == 0 || l.rfind("child ", 0) == 0 || l.rfind("nested ", 0) == 0) {
                if (i + 1 >= lines.size() || lines[i + 1] != "its second line") ++torn;
                twice += !seen.insert(l).second;
                ++i;
            } else if (l.rfind("piece ", 0) == 0) {
                if (l.size() < 16 || l.compare(l.size() - 12, 12, " and its end") != 0) ++torn;
                twice += !seen.insert(l).second;
            } else if (l.rfind("$ appender ", 0) == 0) {
                std::size_t j = 0;
                while (j < blockLines && i + j < lines.size() && lines[i + j] == l) ++j;
                broken += j != blockLines;
                ++blocksSeen;
                i += j - 1;
            } else {
                ++torn;
            }
        }
        int missing = 0;
        for (int t = 0; t < printers; ++t)
            for (int n = 0; n < messages; ++n)
                missing += seen.count((t % 2 == 0 ? "message " : "piece ") + std::to_string(t) + " " +
                                      std::to_string(n) + (t % 2 == 0 ? "" : " and its end")) == 0;
        for (int b = 0; b < blocks; ++b) missing += seen.count("nested " + std::to_string(b)) == 0;
        EXPECT_EQ(torn, 0) << "lines torn";
        EXPECT_EQ(twice, 0) << "lines twice";
        EXPECT_EQ(missing, 0) << "messages lost";
        EXPECT_EQ(broken, 0) << "blocks broken";
        EXPECT_EQ(blocksSeen, blocks) << "blocks in the log";
        const std::vector<std::string> deckLines = linesOf(readFile(deck));
        int deckBroken = 0;
        for (std::size_t i = 0; i < deckLines.size(); i += blockLines)
            for (std::size_t j = 0; j < blockLines; ++j)
                deckBroken += i + j >= deckLines.size() || deckLines[i + j] != deckLines[i];
        EXPECT_EQ(deckBroken, 0) << "blocks of the deck broken";
        EXPECT_GE(deckLines.size(), static_cast<std::size_t>(blocks * blockLines));
    }
}

TEST(Threads, PrintAndAppendAtOnce) { printAndAppend(false); }

TEST(Threads, PrintAndAppendWhileForking) {
    SKIP_WHERE_THE_ALLOCATOR_CANNOT_FORK();
    printAndAppend(true);
}

// Threads print (through writeLine, and whole lines through std::cout) while
// the message file's disk fills up: the file may grow to a limit of the
// process (RLIMIT_FSIZE, in the child alone), beyond which each write fails,
// a write across it being cut short, as on a full disk. One thread meets the
// failure and ends the message file, reporting it, while the others are
// still writing their messages to it: the ending used to write out a message
// another thread was writing (twice), and free the messages and close the
// file under the threads still writing them. Every message is now whole and
// once, in the file or on the console, the failure reported once, and every
// thread's later lines on the console.
TEST(Threads, PrintWhileTheMessageFileFillsUp) {
    constexpr int printers = 6, messages = 400;
    constexpr rlim_t room = 64 * 1024;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        scratch folder;
        const std::string log = folder / "run.log";
        const int status = inChild(std::chrono::seconds(90), [&] {
            // The console is a pipe, read by a thread of the child: a limit
            // of the size of files holds none for it.
            int console[2];
            if (::pipe(console) != 0) return false;
            const int stdoutFd = ::dup(1);
            std::string printed;
            std::thread reader([&] {
                char block[8192];
                for (ssize_t n; (n = ::read(console[0], block, sizeof block)) > 0;)
                    printed.append(block, static_cast<std::size_t>(n));
            });
            std::fflush(stdout);
            ::dup2(console[1], 1);
            ::close(console[1]);
            ::signal(SIGXFSZ, SIG_IGN);
            const struct rlimit limit = {room, room};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
            dravik::cStdMsg::openFile(log, "w");
            std::atomic<int> raised{0};
            std::string error;
            std::vector<std::thread> threads;
            for (int t = 0; t < printers; ++t) {
                threads.emplace_back([t, &raised, &error] {
                    for (int n = 0; n < messages; ++n) {
                        const std::string text =
                            "message " + std::to_string(t) + " " + std::to_string(n) + "\nits second line";
                        try {
                            if (t % 2 == 0) {
                                dravik::cStdMsg::writeLine("threads", text);
                            } else {
                                const std::string whole = text + "\n";
                                std::cout.write(whole.data(), static_cast<std::streamsize>(whole.size())).flush();
                            }
                        } catch (const dravik::err& e) {
                            if (raised++ == 0) error = e.getMessage();
                        }
                    }
                });
            }
            for (std::thread& t : threads) t.join();
            // A failure met by a thread printing through std::cout alone is
            // reported by the next writeLine.
            try {
                dravik::cStdMsg::writeLine("threads", "message last\nits second line");
            } catch (const dravik::err& e) {
                if (raised++ == 0) error = e.getMessage();
            }
            std::cout.flush();
            std::fflush(stdout);
            ::dup2(stdoutFd, 1);
            ::close(stdoutFd);
            reader.join();
            // Each message whole and once, in the file or on the console.
            // The file holds whole messages alone; the console (which takes
            // what each thread prints piece by piece) them and the three
            // lines of the report, in their order.
            const std::string inFile = readFile(log);
            std::map<std::string, int> seen;
            int torn = 0;
            const std::vector<std::string> lines = linesOf(inFile);
            for (std::size_t i = 0; i < lines.size(); ++i) {
                if (lines[i].rfind("message ", 0) == 0 && i + 1 < lines.size() && lines[i + 1] == "its second line") {
                    ++seen[lines[i++] + "\nits second line\n"];
                } else {
                    ++torn;
                }
            }
            std::vector<std::string> expected{"message last\nits second line\n"};
            for (int t = 0; t < printers; ++t)
                for (int n = 0; n < messages; ++n)
                    expected.push_back("message " + std::to_string(t) + " " + std::to_string(n) + "\nits second line\n");
            int twice = 0, missing = 0;
            for (const std::string& m : expected) {
                for (std::size_t at; (at = printed.find(m)) != std::string::npos;) {
                    printed.erase(at, m.size());
                    ++seen[m];
                }
                twice += seen[m] > 1;
                missing += seen[m] == 0;
            }
            const std::string report = "fileName = " + log + "\nError in function threads (COMMON/util/cStdMsg:";
            const std::string cause = ") :\n   cannot write file (File too large)\n";
            const bool reported = printed.rfind(report, 0) == 0 && printed.size() >= report.size() + cause.size() &&
                                  printed.compare(printed.size() - cause.size(), cause.size(), cause) == 0 &&
                                  std::count(printed.begin(), printed.end(), '\n') == 3;
            const bool filled = inFile.size() <= room && inFile.size() + 64 > room;
            const bool ok = torn == 0 && twice == 0 && missing == 0 && reported && raised == 1 && filled &&
                            error == "cannot write file (File too large)";
            if (!ok)
                std::fprintf(stderr, "torn %d, twice %d, missing %d, raised %d, file %zu bytes, error \"%s\", console \"%s\"\n",
                             torn, twice, missing, raised.load(), inFile.size(), error.c_str(), printed.c_str());
            return ok;
        });
        ASSERT_EQ(status, 0) << (status < 0 ? "the process waited for ever" : "the process failed");
    }
}

// A fork while another thread holds a mutex of the library: the fork waits
// until it is given back, and the child finds it free; one the forking
// thread holds itself stays its own in the child, taken again (recursive)
// and given back there.
// A thread that prints while it holds a mutex of the library (an error
// printed while a table is locked) while another appends to the message file
// and, under the file's lock, waits for that mutex: the printer waits a few
// seconds at most for the lock, then writes its message, and both go on.
TEST(Threads, APrinterHoldingAMutexWaitsForNoAppenderWaitingForIt) {
    scratch folder;
    const std::string log = folder / "run.log";
    const int status = inChild(std::chrono::seconds(40), [&] {
        dravik::cStdMsg::openFile(log, "w");
        static dravik::libMutex table;
        std::atomic<int> step{0};
        std::thread appender([&] {
            fileOutput cards;
            if (!cards.open(log, mode::append)) return;
            cards.stream() << "$ card\n";
            cards.stream().flush();
            step = 1;
            while (step < 2) std::this_thread::yield();
            table.lock();
            table.unlock();
            cards.stream() << "$ last card\n";
            (void)cards.finish();
        });
        while (step < 1) std::this_thread::yield();
        table.lock();
        step = 2;
        dravik::cStdMsg::writeLine("printer", "printed under the table's lock");
        table.unlock();
        appender.join();
        dravik::cStdMsg::closeFile();
        return true;
    });
    ASSERT_EQ(status, 0) << (status < 0 ? "the process waited for ever" : "the process failed");
    const std::vector<std::string> lines = linesOf(readFile(log));
    for (const char* line : {"$ card", "$ last card", "printed under the table's lock"})
        EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << line;
}

TEST(Threads, AForkFindsEveryMutexOfTheLibraryFree) {
    static dravik::libMutex plain;
    static dravik::libMutex again(dravik::libMutex::recursive);
    std::atomic<bool> holding{false};
    std::thread holder([&] {
        plain.lock();
        holding = true;
        pause(100000);
        plain.unlock();
    });
    while (!holding) std::this_thread::yield();
    again.lock();
    const auto before = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const bool ok = plain.try_lock() && again.try_lock();
        again.unlock();
        again.unlock();
        ::_exit(ok && again.try_lock() ? 0 : 1);
    }
    const auto waited = std::chrono::steady_clock::now() - before;
    again.unlock();
    holder.join();
    ASSERT_GT(pid, 0);
    const ending e = waitFor({pid}, std::chrono::seconds(20));
    EXPECT_EQ(e.hung + e.failed, 0);
    EXPECT_GE(waited, std::chrono::milliseconds(50)) << "the fork did not wait for the thread";
}

// Children forked while a thread takes and gives back each process-wide
// mutex of the library, as fast as it can: a child forked while the thread
// held one waited for ever at its first call that takes it. The calls take no
// memory (a child of a thread inside the sanitizer's allocator would wait for
// it, whatever the library does), but the building of the tables of a
// database, left to the builds without AddressSanitizer.
TEST(Threads, ChildrenForkedWhileAThreadHoldsEachLock) {
    using dravik::common::attachStorage;
    using dravik::common::dataBase;
    scratch folder;
    {
        std::ofstream deck(folder / "plate.bdf");
        deck << "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,1.,1.,0.\nGRID,4,,0.,1.,0.\n"
                "CQUAD4,1,1,1,2,3,4\nPSHELL,1,1,1.\nMAT1,1,70000.,,0.3\n";
    }
    dravik::nastran::dataBase db;
    db.readBdf(folder / "plate.bdf", {}, "", {}, false, true);
    dataBase::initResFilters(std::set<std::string>{"a"}, {}, {});
    dataBase::resTypes::initMappings();
    dravik::result::key::addLayer(1001);
    const std::set<int> properties{1};
    struct use {
        const char* lock;
        std::function<void()> call;
        bool takesMemory = false;
        // A step of the call that rebuilds the caller's own data under no
        // lock of the library: a fork in its middle would leave the child a
        // half-cleared database, which is the caller's to avoid, so the test
        // forks only between two such steps.
        std::function<void()> unlocked = nullptr;
    };
    const std::vector<use> uses = {
        {"storage cache",
         [] {
             attachStorage::setStorageMaxCapacityMB(1.0f);
             (void)attachStorage::getStorageMaxCapacityMB();
         }},
        {"layers of result keys",
         [] {
             (void)dravik::result::key::getNbrLayers();
             (void)dravik::result::key::addLayer(1001);
         }},
        {"result filters", [] { (void)dataBase::filtersCheckResult_Lc("a"); }},
        {"result types", [] { dataBase::resTypes::initMappings(); }},
        {"criteria", [] { (void)dravik::cla::allowables::critType::getCritId("Tresca2D"); }},
        {"DES/FAC names", [] { dravik::samcef::desFacShared::registerLayer(1001); }},
        {"element tables of a database",
         [&] {
             dravik::group g;
             db.getElementsAssociatedToProperties(properties, g);
             if (g.getElements().size() != 1) std::abort();
         },
         true,
         // Empties the tables, which the next query builds again under the lock.
         [&] { db.makeAllCrossTables(); }},
    };
    constexpr int children = 40, calls = 20;
    for (const use& u : uses) {
        SCOPED_TRACE(u.lock);
        if (u.takesMemory && !allocatorForks) continue;
        std::atomic<bool> stop{false};
        std::atomic<long> made{0};
        std::mutex betweenSteps;
        std::thread taker([&] {
            for (; !stop; ++made) {
                if (u.unlocked) {
                    const std::lock_guard<std::mutex> hold(betweenSteps);
                    u.unlocked();
                }
                u.call();
            }
        });
        while (made == 0) std::this_thread::yield();
        std::vector<pid_t> pids;
        for (int c = 0; c < children; ++c) {
            std::unique_lock<std::mutex> hold(betweenSteps, std::defer_lock);
            if (u.unlocked) hold.lock();
            const pid_t pid = ::fork();
            if (pid == 0) {
                for (int k = 0; k < calls; ++k) {
                    if (u.unlocked) u.unlocked();
                    u.call();
                }
                ::_exit(0);
            }
            if (hold.owns_lock()) hold.unlock();
            if (pid > 0) pids.push_back(pid);
            pause(500);
        }
        stop = true;
        taker.join();
        const ending e = waitFor(pids, std::chrono::seconds(20));
        EXPECT_EQ(static_cast<int>(pids.size()), children);
        EXPECT_EQ(e.hung, 0) << "children waited for ever";
        EXPECT_EQ(e.failed, 0);
        std::cerr << u.lock << ": " << e.hung << " of " << pids.size() << " children waited for ever, the thread took it "
                  << made.load() << " times" << std::endl;
    }
}

// A thread reads a result file (the layers of its results go into the
// process-wide tables of result keys as it reads) while children forked
// meanwhile each read it too, and extract a result: none waits for ever,
// each finds what the thread finds.
TEST(Threads, ChildrenReadAFileAThreadIsReading) {
    SKIP_WHERE_THE_ALLOCATOR_CANNOT_FORK();
    PELOMARIX_NEEDS_FIXTURE("wild/composite_plate_2022.op2");
    const std::string path = testing_support::nastranFixture("wild/composite_plate_2022.op2");
    // The readings' lines go to a message file of their own.
    scratch folder;
    dravik::cStdMsg::openFile(folder / "read.log", "w");
    const auto read = [&path] {
        dravik::nastran::dataBase db;
        db.readOp2(path, "Model/Results", {}, {}, {}, -1);
        return static_cast<std::size_t>(db.getNbrResults());
    };
    const std::size_t expected = read();
    ASSERT_GT(expected, 0u);
    constexpr int children = 20;
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    std::thread reader([&] {
        for (; !stop; ++reads)
            if (read() != expected) reads = -1000000;
    });
    std::vector<pid_t> pids;
    for (int c = 0; c < children; ++c) {
        const pid_t pid = ::fork();
        if (pid == 0) ::_exit(read() == expected ? 0 : 1);
        if (pid > 0) pids.push_back(pid);
        pause(20000);
    }
    stop = true;
    reader.join();
    const ending e = waitFor(pids, std::chrono::seconds(60));
    EXPECT_EQ(e.hung, 0) << "children waited for ever";
    EXPECT_EQ(e.failed, 0);
    EXPECT_GT(reads.load(), 0);
    dravik::cStdMsg::closeFile();
    std::cerr << e.hung << " of " << pids.size() << " children waited for ever while a thread read the file "
              << reads.load() << " times" << std::endl;
}

} // namespace
