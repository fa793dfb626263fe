#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/util/cStdMsg.hpp"
#include "support/capture.hpp"
#include "support/stdoutTo.hpp"

using dravik::cStdMsg;
using dravik::debug;
using testing_support::CoutCapture;
using testing_support::expectErr;
using testing_support::withoutLineNumbers;

namespace {

std::string readFile(const std::string& name) {
    std::ifstream in(name);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string tempName(const char* tag) {
    return std::string(::testing::TempDir()) + "pelomarix_" + tag + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
}

} // namespace

TEST(CStdMsg, FramedLinesAre68Wide) {
    struct Case {
        int n, left, right;
    };
    for (const auto& c : std::vector<Case>{{60, 0, 1}, {61, 0, 0}, {23, 19, 19}, {22, 19, 20},
                                           {0, 30, 31}}) {
        CoutCapture cap;
        std::string text(c.n, 'x');
        cStdMsg::writeCenterFormatted(text.c_str());
        EXPECT_EQ(cap.str(), "     *" + std::string(c.left, ' ') + text +
                                 std::string(c.right, ' ') + "*\n");
    }
    CoutCapture cap;
    cStdMsg::writeCenterStars();
    EXPECT_EQ(cap.str(), "     " + std::string(63, '*') + "\n");
}

// The banner starts with two empty lines (written through stdout, so that
// they go to the console even while a message file is open).
TEST(CStdMsg, BannerLayout) {
    CoutCapture cap;
    cStdMsg::writeInformation();
    auto all = cap.lines();
    ASSERT_EQ(all.size(), 17u);
    EXPECT_EQ(all[0], "");
    EXPECT_EQ(all[1], "");
    const std::vector<std::string> lines(all.begin() + 2, all.end());
    const std::string stars = "     " + std::string(63, '*');
    const std::string empty = "     *" + std::string(61, ' ') + "*";
    EXPECT_EQ(lines[0], stars);
    EXPECT_EQ(lines[1], empty);
    EXPECT_EQ(lines[2], "     *" + std::string(19, ' ') + "Pelomarix version 4.1.2" +
                            std::string(19, ' ') + "*");
    EXPECT_NE(lines[4].find("2012/06/17"), std::string::npos);
    EXPECT_NE(lines[6].find("Compiled: "), std::string::npos);
    EXPECT_EQ(lines[8], stars);
    EXPECT_EQ(lines[12], stars);
    for (int i = 0; i < 13; ++i) EXPECT_EQ(lines[i].size(), 68u) << i;
    EXPECT_EQ(lines[13], "");
    EXPECT_EQ(lines[14], "");
}

TEST(CStdMsg, InvalidModeCascade) {
    CoutCapture cap;
    dravik::err e = expectErr([] { cStdMsg::openFile("x.txt", "W"); });
    EXPECT_EQ(withoutLineNumbers(cap.lines()),
              (std::vector<std::string>{
                  "mode = W",
                  "Error in function cStdMsg::openFile(string fileName,string mode) "
                  "(COMMON/util/cStdMsg:N) :",
                  "   invalid mode",
                  "Error caught in :  COMMON/util/cStdMsg:N",
                  "   in function :  void cStdMsg::openFile(const std::string &fileName)",
                  "   with message :  ",
              }));
    EXPECT_EQ(e.getFunctionText(), "void cStdMsg::openFile(const std::string &fileName)");
    EXPECT_EQ(e.getSourcePath(), "COMMON/util/cStdMsg");
    EXPECT_EQ(e.getMessage(), "");
    // The record names the line of the handlers, which the last block printed.
    EXPECT_EQ(cap.lines()[3], "Error caught in :  COMMON/util/cStdMsg:" +
                                  std::to_string(e.getLine()));
    for (const char* mode : {"", "a", "w+ "}) {
        CoutCapture again;
        expectErr([&] { cStdMsg::openFile("x.txt", mode); });
        EXPECT_EQ(again.lines()[0], std::string("mode = ") + mode);
    }
}

TEST(CStdMsg, RedirectionModesAndSwitching) {
    const std::string first = tempName("first"), second = tempName("second");
    {
        std::ofstream(first) << "old\n";
    }
    CoutCapture console;
    cStdMsg::openFile(first, "w");
    std::cout << "one" << std::endl;
    cStdMsg::closeFile();
    EXPECT_EQ(readFile(first), "one\n");

    cStdMsg::openFile(first, "w+");
    std::cout << "two" << std::endl;
    cStdMsg::openFile(second, "w");  // closes the first and goes on in the second
    std::cout << "three" << std::endl;
    cStdMsg::closeFile();
    std::cout << "console" << std::endl;
    EXPECT_EQ(readFile(first), "one\ntwo\n");
    EXPECT_EQ(readFile(second), "three\n");
    std::remove(first.c_str());
    std::remove(second.c_str());
}

// The message file is written as the run goes: "w" empties it at once,
// "w+" keeps what it held, and every line is in it as soon as it is printed,
// with a line end alone too; a program killed then leaves them all in it,
// and nothing beside it.
TEST(CStdMsg, TheMessageFileHoldsEveryLineAsItIsPrinted) {
    const std::string name = tempName("log");
    for (const char* mode : {"w", "w+"}) {
        SCOPED_TRACE(mode);
        const std::string kept = std::string(mode) == "w+" ? "the last run\n" : "";
        {
            std::ofstream(name) << "the last run\n";
        }
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            cStdMsg::openFile(name, mode);
            const bool emptied = readFile(name) == kept;
            std::cout << "flushed" << std::endl;
            std::cout << "ended\n";
            const bool held = readFile(name) == kept + "flushed\nended\n";
            std::cout << "unfinished";
            // The verdict, in the exit status: the file cannot take it.
            if (!emptied || !held) ::_exit(1);
            ::kill(::getpid(), SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the file did not hold the lines";
        EXPECT_EQ(readFile(name), kept + "flushed\nended\n");
        EXPECT_FALSE(std::ifstream(name + ".writing").good());
    }
    std::remove(name.c_str());
}

// With no message file, a message the console cannot take (a full disk
// under standard output) is not lost in silence: the library's standard
// output turns bad, as a stream does whose write failed, std::cout staying
// as it is; the messages before it are whole in the file.
TEST(CStdMsg, AMessageTheConsoleCannotTakeTurnsStandardOutputBad) {
    const std::string name = tempName("console");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        testing_support::stdoutTo console(fd);
        ::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit limit = {64, RLIM_INFINITY};
        if (fd < 0 || ::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(2);
        dravik::out() << "taken" << std::endl;
        const bool before = dravik::out().good();
        cStdMsg::writeLine("printing", std::string(100, 'x'));
        const bool after = dravik::out().bad() && std::cout.good();
        ::_exit(before && after ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "standard output did not turn bad";
    EXPECT_EQ(readFile(name).substr(0, 6), "taken\n");
    std::remove(name.c_str());
}

TEST(CStdMsg, BannerWhileRedirectedGoesToTheFile) {
    const std::string name = tempName("banner");
    cStdMsg::openFile(name, "w");
    cStdMsg::writeInformation();
    cStdMsg::closeFile();
    std::string text = readFile(name);
    EXPECT_EQ(text.substr(0, 5), "     ");  // the two leading newlines are not in the file
    EXPECT_NE(text.find("Pelomarix version 4.1.2"), std::string::npos);
    std::remove(name.c_str());
}

TEST(CStdMsg, FailedOpenWhileRedirectedComesBackToTheConsole) {
    const std::string name = tempName("redirected");
    std::streambuf* console = std::cout.rdbuf();
    cStdMsg::openFile(name, "w");
    std::cout << "in file" << std::endl;
    expectErr([] { cStdMsg::openFile("/nonexistent-dir/x.txt", "w"); });
    // Standard output goes to the console again, not to the closed file.
    std::cout << "on the console" << std::endl;
    EXPECT_EQ(std::cout.rdbuf(), console);
    EXPECT_TRUE(std::cout.good());
    EXPECT_EQ(readFile(name), "in file\n");
    // Nothing is open any more.
    CoutCapture cap;
    dravik::err e = expectErr([] { cStdMsg::closeFile(); });
    EXPECT_EQ(e.getFunctionText(), "cStdMsg::closeFile");
    std::remove(name.c_str());
}

TEST(CStdMsg, CloseWithoutOpenFile) {
    CoutCapture cap;
    dravik::err e = expectErr([] { cStdMsg::closeFile(); });
    EXPECT_EQ(withoutLineNumbers(cap.lines()),
              (std::vector<std::string>{
                  "Error in function cStdMsg::closeFile (COMMON/util/cStdMsg:N) :",
                  "   cannot close not opened file",
                  "Error caught in :  COMMON/util/cStdMsg:N",
                  "   in function :  cStdMsg::closeFile",
                  "   with message :  ",
              }));
}

TEST(CStdMsg, CannotOpenFile) {
    CoutCapture cap;
    expectErr([] { cStdMsg::openFile("/nonexistent-dir/x.txt", "w+"); });
    auto lines = withoutLineNumbers(cap.lines());
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "fileName = /nonexistent-dir/x.txt");
    EXPECT_EQ(lines[2], "   cannot open file");
}

TEST(Debug, VerbosityLevel) {
    EXPECT_EQ(debug::getVerbosityLevel(), 0);
    EXPECT_TRUE(debug::testVerbosityLevel(0));
    EXPECT_FALSE(debug::testVerbosityLevel(1));
    debug::setVerbosityLevel(2);
    EXPECT_TRUE(debug::testVerbosityLevel(1));
    EXPECT_TRUE(debug::testVerbosityLevel(2));
    EXPECT_FALSE(debug::testVerbosityLevel(3));
    debug::setVerbosityLevel(-1);
    EXPECT_FALSE(debug::testVerbosityLevel(0));
    EXPECT_EQ(debug::getVerbosityLevel(), -1);
}
