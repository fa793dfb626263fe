// The start of a line that a long operation ends: shown at once on a
// terminal, held until its line end anywhere else.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "COMMON/util/cStdMsg.hpp"
#include "COMMON/util/progressLine.hpp"
#include "support/stdoutTo.hpp"

namespace {

using testing_support::stdoutTo;

// What the descriptor has to give within the wait (milliseconds), "" when
// nothing comes.
std::string available(int fd, int waitMs) {
    std::string got;
    char buf[256];
    for (pollfd p{fd, POLLIN, 0}; ::poll(&p, 1, got.empty() ? waitMs : 50) == 1; p.revents = 0) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
}

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TEST(ProgressLine, ShownAtOnceOnATerminal) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0) GTEST_SKIP() << "no pseudo-terminal can be had here (errno " << errno << ")";
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    std::string early, later;
    {
        stdoutTo terminal(slave);
        dravik::startProgressLine("Attaching ", "a.xdb");
        early = available(master, 2000);
        dravik::finishProgressLine();
        later = available(master, 2000);
    }
    ::close(slave);
    ::close(master);
    EXPECT_EQ(early, "Attaching \"a.xdb\"...");
    // The terminal ends its lines with a carriage return.
    EXPECT_EQ(later, " finished.\r\n");
}

// Standard output sent to a pipe, and the message file: the start goes out
// with its line end, in one piece.
TEST(ProgressLine, HeldUntilItsLineEndsElsewhere) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::string early, later;
    {
        stdoutTo pipe(ends[1]);
        dravik::startProgressLine("Attaching ", "a.xdb");
        early = available(ends[0], 200);
        dravik::finishProgressLine();
        later = available(ends[0], 2000);
    }
    ::close(ends[0]);
    ::close(ends[1]);
    EXPECT_EQ(early, "");
    EXPECT_EQ(later, "Attaching \"a.xdb\"... finished.\n");

    const std::string path = ::testing::TempDir() + "progress." + std::to_string(::getpid()) + ".log";
    dravik::cStdMsg::openFile(path, "w");
    dravik::startProgressLine("Delete Attachment ", "a.xdb");
    early = contentOf(path);
    dravik::finishProgressLine();
    later = contentOf(path);
    dravik::cStdMsg::closeFile();
    std::remove(path.c_str());
    EXPECT_EQ(early, "");
    EXPECT_EQ(later, "Delete Attachment \"a.xdb\"... finished.\n");
}
