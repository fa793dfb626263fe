// The library's standard output and the process's: the library prints to a
// stream of its own and leaves std::cout as the process has it (its buffer,
// format and state), but while the message file the caller opened is open;
// what the host prints itself through the C library's stdout (std::cout as
// the process has it, printf) or the descriptor keeps its order with the
// library's lines, and a buffer of std::cout's own is the host's alone.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ext/stdio_sync_filebuf.h>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/util/cStdMsg.hpp"
#include "COMMON/util/progressLine.hpp"
#include "support/capture.hpp"
#include "support/stdoutTo.hpp"

using dravik::cStdMsg;
using testing_support::expectErr;
using testing_support::stdoutTo;

namespace {

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What the descriptor holds, up to its other end's closing.
std::string readAll(int fd) {
    std::string text;
    char block[4096];
    for (ssize_t n; (n = ::read(fd, block, sizeof block)) > 0;) text.append(block, static_cast<std::size_t>(n));
    ::close(fd);
    return text;
}

std::string tempName(const char* tag) {
    return ::testing::TempDir() + "pelomarix_stdout_" + tag + "_" + std::to_string(::getpid()) + ".txt";
}

// Everything of std::cout that a library could change.
std::string stateOfCout() {
    std::ostringstream s;
    s << "buffer " << static_cast<const void*>(std::cout.rdbuf()) << ", flags " << std::cout.flags() << ", width "
      << std::cout.width() << ", precision " << std::cout.precision() << ", fill '" << std::cout.fill()
      << "', state " << std::cout.rdstate() << ", exceptions " << std::cout.exceptions() << ", locale "
      << std::cout.getloc().name() << ", tie " << static_cast<const void*>(std::cout.tie());
    return s.str();
}

// Every way the library prints: a line, pieces, a progress line, a debug
// trace, an error cascade, the flush of the standard streams.
void printThroughTheLibrary() {
    cStdMsg::writeLine("printing", "a line");
    dravik::out() << "pieces " << 12 << " and " << 1.5 << std::endl;
    dravik::startProgressLine("Attaching ", "a.xdb");
    dravik::finishProgressLine();
    DRAVIK_DEBUG_MESSAGE(1, "f", "a trace");
    expectErr([] { DRAVIK_RAISE("printing", "a failure"); });
    dravik::err::flushStdStreams();
}

} // namespace

// Nothing of std::cout changes as the library is loaded (the process has the
// C library's usual buffer of the runtime, in the form a stream starts
// with), as it prints, or as a message file is opened and closed (which
// redirects std::cout meanwhile, as the caller asks), failed or not; a
// buffer the caller gave std::cout stays it.
TEST(StandardOutput, TheLibraryLeavesStdCoutAsTheProcessHasIt) {
    auto* const usual = dynamic_cast<__gnu_cxx::stdio_sync_filebuf<char>*>(std::cout.rdbuf());
    ASSERT_NE(usual, nullptr) << "std::cout has a buffer of the library's";
    EXPECT_EQ(usual->file(), stdout);
    EXPECT_EQ(std::cout.flags(), std::ios::dec | std::ios::skipws);
    EXPECT_EQ(std::cout.precision(), 6);
    EXPECT_TRUE(std::cout.good());
    EXPECT_EQ(std::cout.getloc(), std::locale::classic());
    const std::string loaded = stateOfCout();
    const std::string log = tempName("log");
    struct scenario {
        const char* what;
        std::function<void()> run;
    };
    const std::vector<scenario> scenarios = {
        {"printing", printThroughTheLibrary},
        {"a message file opened and closed",
         [&] {
             cStdMsg::openFile(log, "w");
             EXPECT_NE(std::cout.rdbuf(), usual) << "std::cout not redirected into the message file";
             std::cout << "the host's line" << std::endl;
             printThroughTheLibrary();
             cStdMsg::closeFile();
             const std::string text = contentOf(log);
             EXPECT_EQ(text.rfind("the host's line\na line\n", 0), 0u) << text;
         }},
        {"a message file opened twice, then closed",
         [&] {
             cStdMsg::openFile(log, "w");
             cStdMsg::openFile(log, "w+");
             printThroughTheLibrary();
             cStdMsg::closeFile();
         }},
        {"a message file whose disk fills up, then closed",
         [&] {
             cStdMsg::openFile(log, "w");
             ::signal(SIGXFSZ, SIG_IGN);
             const struct rlimit room = {64, RLIM_INFINITY}, none = {RLIM_INFINITY, RLIM_INFINITY};
             ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &room), 0);
             expectErr([] {
                 for (int n = 0; n < 10; ++n) cStdMsg::writeLine("printing", std::string(20, 'x'));
             });
             ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &none), 0);
             // std::cout, which other threads could be printing to as the
             // failure was met, still goes to the console, whole.
             std::cout << "the host's line after the failure" << std::endl;
             expectErr([] { cStdMsg::closeFile(); });
             ::signal(SIGXFSZ, SIG_DFL);
         }},
        {"a message file that cannot be opened", [] { expectErr([] { cStdMsg::openFile("/nonexistent-dir/x.txt", "w"); }); }},
        {"a buffer the caller gave std::cout",
         [&] {
             std::ostringstream mine;
             std::streambuf* const kept = std::cout.rdbuf(mine.rdbuf());
             std::cout << "the host's line into its buffer" << std::endl;
             printThroughTheLibrary();
             cStdMsg::openFile(log, "w");
             cStdMsg::closeFile();
             EXPECT_EQ(std::cout.rdbuf(), mine.rdbuf());
             std::cout.rdbuf(kept);
             // The library's lines went to the console, none into it.
             EXPECT_EQ(mine.str(), "the host's line into its buffer\n");
         }},
    };
    std::string printed;
    for (const scenario& s : scenarios) {
        SCOPED_TRACE(s.what);
        // The console a pipe, which holds what the scenario prints, and
        // which no limit of the size of files reaches.
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        {
            stdoutTo to(ends[1]);
            ::close(ends[1]);
            s.run();
        }
        printed += readAll(ends[0]);
        EXPECT_EQ(stateOfCout(), loaded);
        EXPECT_TRUE(dravik::out().good());
    }
    // What the host printed after the failure went to the console, and the
    // library's lines printed while std::cout had the caller's buffer.
    EXPECT_NE(printed.find("the host's line after the failure\n"), std::string::npos) << printed;
    EXPECT_NE(printed.rfind("a line\npieces 12 and 1.5\n"), printed.find("a line\npieces 12 and 1.5\n")) << printed;
    std::remove(log.c_str());
}

namespace {

// What the host and the library print, one after the other: the host
// through std::cout (held in stdout's buffer), printf and write(2) (after
// handing over what the C library holds, as a program that mixes them
// must), the library through each of its ways.
void printInTurns() {
    std::cout << "host: std::cout 1\n";
    cStdMsg::writeLine("printing", "library: a line 2");
    std::printf("host: printf %d\n", 3);
    dravik::out() << "library: pieces " << 4 << std::endl;
    std::fflush(stdout);
    (void)!::write(STDOUT_FILENO, "host: write 5\n", 14);
    DRAVIK_DEBUG_MESSAGE(6, "f", "library: a trace");
    // Away from a terminal the library holds its progress line until it
    // ends: what the host prints meanwhile comes first.
    dravik::startProgressLine("Attaching ", "a.xdb");
    std::cout << "host: std::cout 7" << std::endl;
    dravik::finishProgressLine();
    std::cout << "host: std::cout 8\n";
    // A line the host is printing in pieces: the library's message goes
    // before its piece, after the whole lines stdout holds.
    std::cout << "host: std::cout " << 10;
    cStdMsg::writeLine("printing", "library: a line 9");
    std::printf(" in pieces\n");
}

const std::string inTurns = std::string("host: std::cout 1\n"
                                         "library: a line 2\n"
                                         "host: printf 3\n"
                                         "library: pieces 4\n"
                                         "host: write 5\n"
                                         "Debugging message in \"") +
                             DRAVIK_FILE +
                             "\" at line 6 :\n"
                             "   Function is \"f\" and message is \"library: a trace\"\n"
                             "host: std::cout 7\n"
                             "Attaching \"a.xdb\"... finished.\n"
                             "host: std::cout 8\n"
                             "library: a line 9\n"
                             "host: std::cout 10 in pieces\n";

} // namespace

// Standard output a file or a pipe: the host's lines and the library's in
// the order they were printed.
TEST(StandardOutput, TheHostsOwnOutputKeepsItsOrderWithTheLibrarysLines) {
    for (const bool pipe : {false, true}) {
        SCOPED_TRACE(pipe ? "a pipe" : "a file");
        const std::string file = tempName("order");
        int ends[2] = {-1, -1};
        if (pipe) {
            ASSERT_EQ(::pipe(ends), 0);
        } else {
            ends[1] = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            ASSERT_GE(ends[1], 0);
        }
        {
            stdoutTo to(ends[1]);
            ::close(ends[1]);
            printInTurns();
        }
        std::string printed;
        if (pipe) {
            printed = readAll(ends[0]);
        } else {
            printed = contentOf(file);
            std::remove(file.c_str());
        }
        EXPECT_EQ(printed, inTurns);
    }
}

// A host that gives std::cout a buffer of its own (sync_with_stdio(false)):
// the library's lines go to the descriptor, never into that buffer, which
// hands the host's text over as the host flushes it: a line the host
// flushes keeps its order with the library's, one it leaves in its buffer
// comes after the library's lines printed meanwhile.
TEST(StandardOutput, ABufferTheHostGaveStdCoutHoldsTheHostsTextAlone) {
    const std::string file = tempName("unsynced");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::ios::sync_with_stdio(false);
        const bool unsynced = dynamic_cast<__gnu_cxx::stdio_sync_filebuf<char>*>(std::cout.rdbuf()) == nullptr;
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0 || ::dup2(fd, STDOUT_FILENO) < 0) ::_exit(2);
        std::cout << "host: flushed 1" << std::endl;
        cStdMsg::writeLine("printing", "library: a line 2");
        std::cout << "host: held 3\n";
        dravik::out() << "library: pieces " << 4 << std::endl;
        expectErr([] { DRAVIK_RAISE("printing", "library: a failure 5"); });
        std::cout << "host: flushed 6" << std::endl;
        ::_exit(unsynced ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "std::cout kept the C library's buffer";
    const std::vector<std::string> expected = {"host: flushed 1",
                                               "library: a line 2",
                                               "library: pieces 4",
                                               "Error in function printing (" + std::string(DRAVIK_FILE) + ":N) :",
                                               "   library: a failure 5",
                                               "host: held 3",
                                               "host: flushed 6"};
    EXPECT_EQ(testing_support::withoutLineNumbers(testing_support::linesOf(contentOf(file))), expected);
    std::remove(file.c_str());
}
