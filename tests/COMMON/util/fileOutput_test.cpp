#include "COMMON/util/fileOutput.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "support/capture.hpp"

using dravik::fileOutput;

namespace {

struct folder {
    std::string path;
    folder() {
        char name[] = "/tmp/pelomarix_output_XXXXXX";
        path = ::mkdtemp(name);
    }
    ~folder() { std::system(("rm -rf '" + path + "'").c_str()); }
    std::string operator/(const std::string& n) const { return path + "/" + n; }
};

std::string read(const std::string& path) {
    std::ifstream is(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(is), std::istreambuf_iterator<char>());
}

void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

unsigned modeOf(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

bool replaceWith(const std::string& target, const std::string& text) {
    fileOutput out;
    if (!out.open(target, fileOutput::mode::replace)) return false;
    out.stream() << text;
    return out.finish();
}

} // namespace

// The file replaced keeps its mode; a file of the user's own named as the
// temporary is left alone and the next free name is taken; a second hard link
// keeps what the file held; a symbolic link stays and the file it names is
// replaced; nothing else is left in the folder.
TEST(FileOutput, ReplacingKeepsTheModeAndTheOtherFiles) {
    folder f;
    const std::string target = f / "out.txt";
    write(target, "old\n");
    ::chmod(target.c_str(), 0640);
    ASSERT_EQ(::link(target.c_str(), (f / "other.txt").c_str()), 0);
    write(target + ".writing", "mine\n");
    ASSERT_EQ(::symlink("out.txt", (f / "link.txt").c_str()), 0);

    fileOutput out;
    ASSERT_TRUE(out.open(f / "link.txt", fileOutput::mode::replace));
    EXPECT_EQ(out.path(), target + ".writing1");
    out.stream() << "new\n";
    EXPECT_EQ(read(target), "old\n");
    ASSERT_TRUE(out.finish());

    EXPECT_EQ(read(target), "new\n");
    EXPECT_EQ(modeOf(target), 0640u);
    EXPECT_EQ(read(f / "other.txt"), "old\n");
    EXPECT_EQ(read(target + ".writing"), "mine\n");
    struct stat link;
    ASSERT_EQ(::lstat((f / "link.txt").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    EXPECT_FALSE(std::ifstream(target + ".writing1").good());

    // Appending adds to the file itself: its other link sees it.
    fileOutput more;
    ASSERT_TRUE(more.open(f / "other.txt", fileOutput::mode::append));
    more.stream() << "more\n";
    ASSERT_TRUE(more.finish());
    EXPECT_EQ(read(f / "other.txt"), "old\nmore\n");

    // A writing given up leaves nothing: the file, or the end appended.
    {
        fileOutput dropped;
        ASSERT_TRUE(dropped.open(target, fileOutput::mode::replace));
        dropped.stream() << "dropped\n";
        fileOutput cut;
        ASSERT_TRUE(cut.open(f / "other.txt", fileOutput::mode::append));
        cut.stream() << "dropped\n";
        cut.stream().flush();
    }
    EXPECT_EQ(read(target), "new\n");
    EXPECT_EQ(read(f / "other.txt"), "old\nmore\n");
    EXPECT_FALSE(std::ifstream(target + ".writing1").good());
}

// A file that exists but that its user cannot write is not replaced: the
// opening fails (the superuser writes every file, so the test runs the
// writing as another user then).
TEST(FileOutput, AFileThatCannotBeWrittenIsNotReplaced) {
    folder f;
    const std::string target = f / "kept.txt";
    write(target, "kept\n");
    ::chmod(target.c_str(), 0444);
    ::chmod(f.path.c_str(), 0777);
    if (::geteuid() != 0) {
        EXPECT_FALSE(replaceWith(target, "new\n"));
    } else {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const bool refused = ::setgid(65534) == 0 && ::setuid(65534) == 0 && !replaceWith(target, "new\n");
            ::_exit(refused ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(read(target), "kept\n");
    // A device is written as it is.
    EXPECT_TRUE(replaceWith("/dev/null", "nothing\n"));
    EXPECT_FALSE(replaceWith("/dev/full", "no room\n"));
}

// A temporary that cannot be made is refused under the caller's function
// text, before the writer runs.
TEST(FileOutput, ReplaceFileRefusesUnderTheCallersText) {
    folder f;
    const std::string target = f / "no/such.msh";
    bool written = false;
    testing_support::CoutCapture out;
    const dravik::err e = testing_support::expectErr([&] {
        dravik::replaceFile("cDataBase_writeGmshMesh", target,
                            [&](const std::string&) { written = true; });
    });
    EXPECT_EQ(e.getFunctionText(), "cDataBase_writeGmshMesh");
    EXPECT_EQ(e.getMessage(), "cannot open file \"" + target + "\"");
    EXPECT_FALSE(written);
}
