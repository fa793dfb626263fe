#include "COMMON/util/fileOutput.hpp"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/capture.hpp"
#include "support/folderNames.hpp"

using testing_support::namesIn;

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

bool isLink(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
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
    EXPECT_EQ(e.getMessage(), "cannot open file \"" + target + "\" (No such file or directory)");
    EXPECT_FALSE(written);
}

// Names up to the longest a file may have (255 bytes) are replaced: the
// temporary's name is cut short to make room for its suffix, at the start of
// a character, and the next free one is taken past a file of the user's own.
// A name longer than that is refused with its cause.
TEST(FileOutput, NamesOfEveryLengthAreReplaced) {
    folder f;
    const std::string accent = "\xc3\xa9";
    struct Case {
        std::string name;
        std::string decoy;     // a file of the user's own in the folder
        std::string temporary; // the temporary's name
    };
    const std::string n255(255, 'n');
    const std::string split = std::string(246, 'a') + accent + std::string(7, 'b');
    const std::string n250(250, 'm');
    const Case cases[] = {
        {n255, "", n255.substr(0, 247) + ".writing"},
        // The cut falls inside the two bytes of a character: it goes whole.
        {split, "", std::string(246, 'a') + ".writing"},
        {n250, n250.substr(0, 247) + ".writing", n250.substr(0, 246) + ".writing1"},
        {"short", "short.writing", "short.writing1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.temporary);
        std::system(("rm -f '" + f.path + "'/*").c_str());
        const std::string target = f / c.name;
        write(target, "old\n");
        if (!c.decoy.empty()) write(f / c.decoy, "mine\n");
        fileOutput out;
        ASSERT_TRUE(out.open(target, fileOutput::mode::replace)) << out.cause();
        EXPECT_EQ(out.path(), f / c.temporary);
        out.stream() << "new\n";
        ASSERT_TRUE(out.finish());
        EXPECT_EQ(read(target), "new\n");
        std::vector<std::string> left = {c.name};
        if (!c.decoy.empty()) left.push_back(c.decoy);
        std::sort(left.begin(), left.end());
        EXPECT_EQ(namesIn(f.path), left);
    }
    fileOutput out;
    EXPECT_FALSE(out.open(f / std::string(256, 'x'), fileOutput::mode::replace));
    EXPECT_EQ(out.cause(), "File name too long");
}

// A symbolic link stays, dangling or not: the file it names is written
// (made, when it does not exist), through every link of a chain. A loop of
// links is refused with its cause.
TEST(FileOutput, DanglingLinksLeadToTheFileTheyName) {
    folder f;
    ASSERT_EQ(::mkdir((f / "scratch").c_str(), 0755), 0);
    struct Case {
        const char* link;
        std::string to;     // what the link holds
        std::string target; // the file written
    };
    const Case cases[] = {
        {"out.msh", "made.msh", f / "made.msh"},
        {"far.msh", f / "scratch/far.msh", f / "scratch/far.msh"},
        {"chain.msh", "out.msh", f / "made.msh"},
    };
    for (const fileOutput::mode m : {fileOutput::mode::replace, fileOutput::mode::append}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.link);
            ::unlink((f / c.link).c_str());
            ASSERT_EQ(::symlink(c.to.c_str(), (f / c.link).c_str()), 0);
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(c.link);
            ::unlink(c.target.c_str());
            fileOutput out;
            ASSERT_TRUE(out.open(f / c.link, m));
            out.stream() << c.link << "\n";
            ASSERT_TRUE(out.finish());
            EXPECT_TRUE(isLink(f / c.link));
            EXPECT_EQ(read(c.target), std::string(c.link) + "\n");
        }
    }
    EXPECT_EQ(namesIn(f.path), (std::vector<std::string>{"chain.msh", "far.msh", "made.msh", "out.msh", "scratch"}));
    // A writer by name is given the file the link names, beside it.
    ::unlink((f / "made.msh").c_str());
    dravik::replaceFile("cDataBase_writeGmshMesh", f / "out.msh", [&](const std::string& path) {
        EXPECT_EQ(path, f / "made.msh.writing");
        write(path, "by name\n");
    });
    EXPECT_TRUE(isLink(f / "out.msh"));
    EXPECT_EQ(read(f / "made.msh"), "by name\n");

    ASSERT_EQ(::symlink("loop.b", (f / "loop.a").c_str()), 0);
    ASSERT_EQ(::symlink("loop.a", (f / "loop.b").c_str()), 0);
    fileOutput out;
    EXPECT_FALSE(out.open(f / "loop.a", fileOutput::mode::replace));
    EXPECT_EQ(out.cause(), "Too many levels of symbolic links");
}

// An append given up takes back its own bytes only, and only while the file
// ends with them: another writer's bytes appended before or after them stay.
TEST(FileOutput, AnAppendGivenUpTakesBackOnlyItsOwnBytes) {
    folder f;
    const std::string file = f / "log.txt";
    const auto other = [&] {
        fileOutput b;
        ASSERT_TRUE(b.open(file, fileOutput::mode::append));
        b.stream() << "other\n";
        ASSERT_TRUE(b.finish());
    };
    struct Case {
        const char* name;
        bool otherBefore; // the other writer appends before this one's first write
        bool otherAfter;  // ... or between its two writes
        const char* left;
        const char* cause;
    };
    const Case cases[] = {
        {"alone", false, false, "old\n", ""},
        {"other before", true, false, "old\nother\n", ""},
        {"other after", false, true, "old\nmine\nother\nmore\n",
         "what was appended stays: the file no longer ends with it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(file, "old\n");
        fileOutput a;
        ASSERT_TRUE(a.open(file, fileOutput::mode::append));
        if (c.otherBefore) other();
        a.stream() << "mine\n" << std::flush;
        if (c.otherAfter) other();
        a.stream() << "more\n" << std::flush;
        a.undo();
        EXPECT_EQ(read(file), c.left);
        EXPECT_EQ(a.cause(), c.cause);
    }
}

// Appends to a file that does not exist: each makes it complete, or, where
// another append made it meanwhile, goes at its end; none replaces what the
// other appended.
TEST(FileOutput, AppendsThatMakeAFileKeepEachOther) {
    folder f;
    const std::string file = f / "new.log";
    struct Case {
        const char* name;
        bool firstFinishesFirst;
        const char* left;
    };
    for (const Case& c : {Case{"first finishes first", true, "first\nsecond\n"},
                          Case{"second finishes first", false, "second\nfirst\n"}}) {
        SCOPED_TRACE(c.name);
        ::unlink(file.c_str());
        fileOutput first, second;
        ASSERT_TRUE(first.open(file, fileOutput::mode::append));
        ASSERT_TRUE(second.open(file, fileOutput::mode::append));
        first.stream() << "first\n";
        second.stream() << "second\n";
        EXPECT_FALSE(std::ifstream(file).good());
        ASSERT_TRUE((c.firstFinishesFirst ? first : second).finish());
        ASSERT_TRUE((c.firstFinishesFirst ? second : first).finish());
        EXPECT_EQ(read(file), c.left);
        EXPECT_EQ(namesIn(f.path), std::vector<std::string>{"new.log"});
    }
}

// A file of another owner, shared by its group: the superuser's temporary
// takes its owner, group and mode; a member of the group, who cannot give a
// new file that owner, writes it in place with a copy of its former content
// kept aside, and put back should the writing be given up. A file the member
// can write but not read is refused (nothing could be put back).
namespace {

constexpr uid_t ownerUid = 65533;
constexpr gid_t sharedGid = 4242;
constexpr uid_t memberUid = 65534;

// Runs check in a child process as a member of the shared group; what it
// gives back ("" when all held).
std::string asMember(const std::function<std::string()>& check) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        const gid_t groups[] = {sharedGid};
        std::string got = ::setgroups(1, groups) == 0 && ::setgid(memberUid) == 0 && ::setuid(memberUid) == 0
                              ? check()
                              : "cannot become a member";
        (void)!::write(pipeFds[1], got.data(), got.size());
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string got;
    char block[256];
    for (ssize_t n; (n = ::read(pipeFds[0], block, sizeof block)) > 0;) got.append(block, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? got : "the child died";
}

struct owned {
    unsigned uid, gid, mode;
    unsigned long inode;
};

owned ownerOf(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return {0, 0, 0, 0};
    return {st.st_uid, st.st_gid, st.st_mode & 07777, st.st_ino};
}

} // namespace

TEST(FileOutput, AFileOfAnotherOwnerKeepsItsOwnerAndGroup) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs the superuser: a file of another owner and group, and a group member";
    folder f;
    ::chmod(f.path.c_str(), 0777);
    const std::string file = f / "shared.msh";
    const auto share = [&](const std::string& text, unsigned mode) {
        std::system(("rm -f '" + f.path + "'/*").c_str());
        write(file, text);
        ASSERT_EQ(::chown(file.c_str(), ownerUid, sharedGid), 0);
        ASSERT_EQ(::chmod(file.c_str(), mode), 0);
        ASSERT_EQ(::link(file.c_str(), (f / "other.msh").c_str()), 0);
    };

    // The superuser: replaced, with the owner, group and mode.
    share("old\n", 0660);
    const owned was = ownerOf(file);
    ASSERT_TRUE(replaceWith(file, "new\n"));
    const owned now = ownerOf(file);
    EXPECT_EQ(std::vector<unsigned>({now.uid, now.gid, now.mode}), std::vector<unsigned>({ownerUid, sharedGid, 0660}));
    EXPECT_NE(now.inode, was.inode);
    EXPECT_EQ(read(f / "other.msh"), "old\n");

    // A member: in place.
    struct Case {
        const char* name;
        std::function<std::string()> write;
        const char* left;
    };
    const std::string longer = "a content longer than the old one\n";
    const Case cases[] = {
        {"completed", [&] { return replaceWith(file, "new\n") ? "" : "not written"; }, "new\n"},
        {"given up", [&] {
             fileOutput out;
             if (!out.open(file, fileOutput::mode::replace)) return std::string("not opened: ") + out.cause();
             out.stream() << longer << std::flush;
             const bool inPlace = out.path() == file && read(file).compare(0, longer.size(), longer) == 0;
             return inPlace ? std::string() : "not written in place";
         }, "old content\n"},
        {"given up by name", [&] {
             fileOutput out;
             if (!out.openForName(file)) return std::string("not opened: ") + out.cause();
             std::ofstream(out.path(), std::ios::trunc) << longer;
             return std::string();
         }, "old content\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        share("old content\n", 0660);
        const owned before = ownerOf(file);
        EXPECT_EQ(asMember(c.write), "");
        const owned after = ownerOf(file);
        EXPECT_EQ(read(file), c.left);
        EXPECT_EQ(read(f / "other.msh"), c.left);
        EXPECT_EQ(std::vector<unsigned long>({after.uid, after.gid, after.mode, after.inode}),
                  std::vector<unsigned long>({before.uid, before.gid, before.mode, before.inode}));
        EXPECT_EQ(namesIn(f.path), (std::vector<std::string>{"other.msh", "shared.msh"}));
    }

    share("old\n", 0620);
    EXPECT_EQ(asMember([&] {
        fileOutput out;
        if (out.open(file, fileOutput::mode::replace)) return std::string("opened");
        return out.cause() == "Permission denied" ? std::string() : out.cause();
    }), "");
    EXPECT_EQ(read(file), "old\n");
    EXPECT_EQ(namesIn(f.path), (std::vector<std::string>{"other.msh", "shared.msh"}));
}
