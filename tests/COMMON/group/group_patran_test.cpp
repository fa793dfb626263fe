// Patran session files of groups: writing, reading into a map or a list, and
// the refusal of files that cannot be read whole.

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <list>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/group/group.hpp"
#include "COMMON/group/group_support.hpp"
#include "support/alloc_failure.hpp"
#include "support/capture.hpp"
#include "support/dataDir.hpp"

using dravik::group;
using testing_support::AllocationFailureScope;
using testing_support::CoutCapture;
using testing_support::expectErr;
using testing_support::raisedLines;
using testing_support::tracedLines;
using testing_support::withoutLineNumbers;
using testing_support::operator+;
using ids = std::vector<int>;
using sets = std::vector<ids>;
using lines = std::vector<std::string>;
using groupMap = std::map<std::string, group>;

namespace {

// Expected output carries N where the printed trace has a line number, so these strings match only
// output that went through withoutLineNumbers. Comparing them with raw captured lines would fail.
const std::string session = "COMMON/group/patranSession:N";
const std::string readFn = "group::readPatranSessionFile";
// Reader and writer each come back in the error as this bare name, without parameters. The map and
// the list reader share readFn, so a trace cannot tell which of the two was called.
const std::string writeFn = "group::writePatranSessionFile";

std::string fixture(const std::string& name) {
    return std::string(PELOMARIX_TEST_DATA_DIR) + "/" + name;
}

// A file below the test temporary directory, named after the running test
// and removed with the object.
class tempFile {
public:
    // Needs a running test, because current_test_info() returns null outside one. Suite and test
    // name keep the files of different tests apart, but two live objects with the same name in one
    // test would share a path, and the first to go would remove the file of the other. The early
    // remove clears what an aborted run may have left.
    explicit tempFile(const std::string& name) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path = ::testing::TempDir() + info->test_suite_name() + "_" + info->name() + "_" + name;
        std::remove(path.c_str());
    }
    ~tempFile() { std::remove(path.c_str()); }
    // A copy would hold the same path and its destructor would remove the file while the first
    // object still needs it.
    tempFile(const tempFile&) = delete;
    tempFile& operator=(const tempFile&) = delete;

    // Binary mode keeps "\n" and "\r\n" exactly as the test spells them. The stream closes at the
    // end of the call, so the text is on disk before a reader opens the file.
    void write(const std::string& text) const {
        std::ofstream os(path.c_str(), std::ios::binary);
        os << text;
    }
    // A missing file gives an empty string, the same as an empty file. Tests that check for an
    // untouched file therefore write some content first.
    std::string read() const {
        std::ifstream is(path.c_str(), std::ios::binary);
        std::ostringstream os;
        os << is.rdbuf();
        return os.str();
    }
    bool exists() const { return std::ifstream(path.c_str()).good(); }

    std::string path;
};

// Name, stored name and sets of every group of a map.
std::map<std::string, std::pair<std::string, sets>> contents(const groupMap& m) {
    std::map<std::string, std::pair<std::string, sets>> out;
    // The map key and the stored name are kept apart because they can differ: a caller may file a
    // group called "other name" under "key", and the reader has to leave both as they are.
    for (const auto& p : m) out[p.first] = {p.second.getName(), setsOf(p.second)};
    return out;
}

// Unlike the map form, this one keeps the order of the list and any repeated names, so a
// comparison also checks where the reader put its groups.
std::vector<std::pair<std::string, sets>> contents(const std::list<group>& l) {
    std::vector<std::pair<std::string, sets>> out;
    for (const group& g : l) out.emplace_back(g.getName(), setsOf(g));
    return out;
}

// Nodes first to first + 2 * (count - 1), step 2: a list with no runs.
group spaced(const std::string& name, int first, int count) {
    group g(name);
    // With first 10 and count 20 the ids are 10, 12, ... 48. No two are neighbours, so the text
    // form cannot shorten them to a range and its length grows with the count.
    for (int i = 0; i < count; ++i) g.addNodeEntity(first + 2 * i);
    return g;
}

} // namespace

// ---------------------------------------------------------------------------
// Writing

TEST(GroupPatranSession, WriterLayout) {
    tempFile file("layout.ses");
    CoutCapture out;
    // With no groups the frame remains: the heading, the two poll options and the closing line.
    group::writePatranSessionFile(file.path, {});
    EXPECT_EQ(file.read(),
              "# group session file\nsys_poll_option( 2 )\nsys_poll_option( 0 )\n"
              "# group session file\n");
    EXPECT_EQ(out.lines(), lines{"Writing Patran groups session file \"" + file.path + "\"..."});

    // Entity lists of 70 and 71 characters: " Node 1 3 10 12 ... ".
    group g70 = spaced("g70", 10, 20);
    g70.addNodeEntity(1);
    g70.addNodeEntity(3);
    // One two-digit id fewer and " 100" instead gives 5 + 4 + 19 * 3 + 4 + 1 = 71. The character
    // that spills over is the closing blank, which is why the second piece expected below is a
    // lone " ".
    group g71 = spaced("g71", 10, 19);
    for (int id : {1, 3, 100}) g71.addNodeEntity(id);
    std::string s70, s71;
    g70.stringFromEntities(s70);
    g71.stringFromEntities(s71);
    // The expected layout holds only at exactly these lengths. If the text form of entities
    // changes, the test stops here instead of failing with a confusing difference in the file
    // text.
    ASSERT_EQ(s70.size(), 70u);
    ASSERT_EQ(s71.size(), 71u);

    // Three forms in one file: an empty group stays on one line with "" as its list, 70 characters
    // go on a single continuation line, and 71 need a second piece joined with "//".
    const std::list<group> groups = {make("empty", sets(4)), g70, g71};
    group::writePatranSessionFile(file.path, groups);
    EXPECT_EQ(file.read(), "# group session file\n"
                           "sys_poll_option( 2 )\n"
                           "ga_group_create( \"empty\" )\n"
                           "ga_group_entity_add( \"empty\", \"\")\n"
                           "ga_group_create( \"g70\" )\n"
                           "ga_group_entity_add( \"g70\", @\n"
                           "   \"" + s70 + "\" ) \n"
                           "ga_group_create( \"g71\" )\n"
                           "ga_group_entity_add( \"g71\", @\n"
                           "   \"" + s71.substr(0, 70) + "\" // @\n"
                           "   \" \" ) \n"
                           "sys_poll_option( 0 )\n"
                           "# group session file\n");
}

// Pieces cut inside numbers are joined back; names come back with their
// entities, in name order for the list reader.
TEST(GroupPatranSession, WrittenGroupsReadBack) {
    group wing = spaced("wing", 1000, 40);
    wing.addElementEntity(5);
    // Leaving out 6 puts a single id next to a long run, so the list mixes both. The ids below go
    // to the ends of the range: 2147483646 is one below the largest 32-bit int, and 0 must not be
    // taken for "no id".
    for (int id = 7; id < 300; ++id) wing.addElementEntity(id);
    wing.addMpcEntity(2147483646);
    wing.addCoordSysEntity(0);
    std::string text;
    wing.stringFromEntities(text);
    // Pieces hold 70 characters, so more than 150 need at least three of them and the reader has
    // two or more joins to undo.
    ASSERT_GT(text.size(), 150u);

    const std::list<group> written = {wing, make("Rib 1", {{}, {1}, {}, {}}),
                                      make("empty", sets(4)), make("", {{3}, {}, {}, {}})};
    tempFile file("roundtrip.ses");
    CoutCapture out;
    group::writePatranSessionFile(file.path, written);

    groupMap read;
    group::readPatranSessionFile(file.path, read);
    // The size is checked before the loop because at() throws on a missing key, which would end
    // the test without naming the group.
    ASSERT_EQ(read.size(), 4u);
    for (const group& g : written) {
        SCOPED_TRACE(g.getName());
        EXPECT_EQ(read.at(g.getName()).getName(), g.getName());
        EXPECT_EQ(setsOf(read.at(g.getName())), setsOf(g));
    }

    // The group already in the list must stay in front, with the read ones appended after it. They
    // follow in byte order of their names, not in written order: "" first, then "Rib 1", since
    // capitals sort before small letters, then "empty" and "wing". That makes back() the wing
    // group.
    std::list<group> listed = {make("first", {{1}, {}, {}, {}})};
    group::readPatranSessionFile(file.path, listed);
    std::vector<std::string> names;
    for (const group& g : listed) names.push_back(g.getName());
    EXPECT_EQ(names, (std::vector<std::string>{"first", "", "Rib 1", "empty", "wing"}));
    EXPECT_EQ(setsOf(listed.back()), setsOf(wing));
}

// Names that the plain layout would break (the statement word on the
// creation line, an "@" on the one-line form, lines longer than the reader
// takes) are written so that they read back; other names keep the layout.
TEST(GroupPatranSession, EveryNameReadsBack) {
    const std::string marker = "ga_group_entity_add";
    // The name has 150 + 19 + 1 + 300 = 470 characters, so it cannot fit on a line of 255 and has
    // to be split itself. It also holds the statement word and an "@" at places where a split may
    // fall.
    const std::string longName = std::string(150, 'n') + marker + "@" + std::string(300, 'm');
    // Empty groups and groups with entities are mixed because they are written in different forms,
    // on one line or continued. The two long names differ only in their last character, so a
    // reader that cut names short would merge them and fail the size check below.
    const std::list<group> written = {make("x" + marker + "y", sets(4)),
                                      make(marker, {{}, {1}, {}, {}}),
                                      make("a@b", sets(4)),
                                      make("c@d", {{}, {}, {4}, {}}),
                                      make(longName, sets(4)),
                                      make(longName + "2", {{1}, {}, {}, {}}),
                                      make("q\"q", {{}, {2}, {}, {}}),
                                      make(std::string(200, 'w'), sets(4)),
                                      // The other characters that the statements treat apart.
                                      make("\"", sets(4)), make("\"a\"", sets(4)),
                                      make("a;b", sets(4)), make("a)b(", sets(4)),
                                      make("a/b/", sets(4)), make("a\\", sets(4)),
                                      make("#$a", sets(4)), make("[a]=b", sets(4)),
                                      make(" a\t", sets(4)), make("a\rb", sets(4)),
                                      make("\x01\x7f\xb0", sets(4)), make("@", sets(4))};
    tempFile file("names.ses");
    CoutCapture out;
    group::writePatranSessionFile(file.path, written);
    const std::string text = file.read();
    std::istringstream is(text);
    std::string line;
    while (std::getline(is, line)) {
        // 255 is the length above which the reader rejects a line of a group statement.
        EXPECT_LE(line.size(), 255u);
        // rfind with position 0 can match only at the start of the line, so this is a prefix test.
        // A creation line that held the statement word would be read as an entity statement.
        const bool creation = line.rfind("ga_group_create", 0) == 0;
        EXPECT_FALSE(creation && line.find(marker) != std::string::npos) << line;
    }
    // This line has 22 + 200 + 6 = 228 characters, still within 255, so a long but harmless name
    // must keep the plain one-line layout.
    EXPECT_NE(text.find("ga_group_entity_add( \"" + std::string(200, 'w') + "\", \"\")\n"),
              std::string::npos);

    groupMap read;
    group::readPatranSessionFile(file.path, read);
    ASSERT_EQ(read.size(), written.size());
    for (const group& g : written) {
        SCOPED_TRACE(g.getName());
        // A name that came back altered would leave the size right but its key missing; this stops
        // before at() throws.
        ASSERT_EQ(read.count(g.getName()), 1u);
        EXPECT_EQ(read.at(g.getName()).getName(), g.getName());
        EXPECT_EQ(setsOf(read.at(g.getName())), setsOf(g));
    }
}

// The names that the reader would take for another group, or that would
// fail the file, are refused by name, and the file is left as it was.
TEST(GroupPatranSession, NamesNoSessionFileHoldsAreRefused) {
    tempFile file("refused.ses");
    // Known content, so that both a truncated and a removed file show up in the comparison after
    // each refusal.
    file.write("old content\n");
    // Each name, as the message shows it, and what it holds.
    const std::vector<std::array<std::string, 3>> names = {{"a,b", "a,b", "a comma"},
                                                           {"a\", \"b", "a\", \"b", "a comma"},
                                                           {"a//b", "a//b", "\"//\""},
                                                           {"a\nb", "a\\nb", "a line feed"}};
    for (const auto& n : names) {
        SCOPED_TRACE(n[0]);
        CoutCapture out;
        // The acceptable group comes first: the refusal of a later name must still happen before
        // anything of the earlier group reaches the file.
        const std::list<group> groups = {make("kept", sets(4)), make(n[0], sets(4))};
        const dravik::err e = expectErr([&] { group::writePatranSessionFile(file.path, groups); });
        EXPECT_EQ(e.getFunctionText(), writeFn);
        // No "Writing ..." line is expected, so names are checked before the writer announces the
        // file. The message shows a line feed as backslash and n, which keeps it on one output
        // line.
        EXPECT_EQ(withoutLineNumbers(out.lines()),
                  raisedLines(session, writeFn,
                              "group name \"" + n[1] + "\" holds " + n[2] +
                                  ": no Patran session file can hold it") +
                      tracedLines(session, writeFn));
        EXPECT_EQ(file.read(), "old content\n");
    }
}

TEST(GroupPatranSession, WriterFailures) {
    // Opening a file for output does not create directories, so the open fails as long as
    // no_such_dir does not exist. As with refused names, the error comes without a "Writing ..."
    // line before it.
    const std::string missingDir = ::testing::TempDir() + "no_such_dir/groups.ses";
    {
        CoutCapture out;
        const dravik::err e = expectErr(
            [&] { group::writePatranSessionFile(missingDir, {make("g", sets(4))}); });
        EXPECT_EQ(e.getFunctionText(), writeFn);
        EXPECT_EQ(withoutLineNumbers(out.lines()),
                  raisedLines(session, writeFn,
                              "impossible to open output file \"" + missingDir + "\"") +
                      tracedLines(session, writeFn));
    }

    // The text is complete before the file is opened: a failure while it is
    // built leaves the file as it was.
    tempFile file("kept.ses");
    file.write("old content\n");
    const std::list<group> groups = {spaced("g", 1, 100)};
    {
        CoutCapture out;
        // The failure scope lives only inside the lambda. It has to end before the checks below,
        // which allocate memory themselves when they read the file and compare strings.
        const dravik::err e = [&] {
            const AllocationFailureScope failure(0);
            return expectErr([&] { group::writePatranSessionFile(file.path, groups); });
        }();
        EXPECT_EQ(e.getFunctionText(), writeFn);
        EXPECT_EQ(file.read(), "old content\n");
    }

    // A device that takes no data: the failure is reported, and the device
    // is not removed.
    struct stat before;
    // The skip leaves the test here, after the checks above have run, so systems without the
    // device still cover those but report the test as skipped.
    if (stat("/dev/full", &before) != 0) GTEST_SKIP() << "no /dev/full";
    CoutCapture out;
    expectErr([&] { group::writePatranSessionFile("/dev/full", groups); });
    // The device opens normally and fails only when data is written to it, so here the "Writing
    // ..." line does come before the error.
    EXPECT_EQ(withoutLineNumbers(out.lines()),
              lines{"Writing Patran groups session file \"/dev/full\"..."} +
                  raisedLines(session, writeFn,
                              "error while writing output file \"/dev/full\"") +
                  tracedLines(session, writeFn));
    struct stat after;
    ASSERT_EQ(stat("/dev/full", &after), 0);
    // Still a character device: the writer has neither removed it nor put a regular file in its
    // place.
    EXPECT_TRUE(S_ISCHR(after.st_mode));
}

// ---------------------------------------------------------------------------
// Reading

TEST(GroupPatranSession, ReadingRules) {
    // CRLF lines without a final line end, comments, creation statements,
    // continued statements and remarks.
    const std::string path = fixture("wingbox.ses");
    groupMap read;
    // Two entries that exist before the read. "cut" also occurs in the file, so its node 5 must be
    // joined with node 1 from there. "key" does not, and must keep its sets and its differing
    // stored name.
    read.emplace("cut", make("cut", {{}, {5}, {}, {}}));
    read.emplace("key", make("other name", {{1}, {}, {}, {}}));
    CoutCapture out;
    group::readPatranSessionFile(path, read);
    EXPECT_EQ(out.lines(), lines{"Reading Patran groups session file \"" + path + "\"..."});
    std::vector<int> wingNodes;
    for (int id = 1; id <= 20; ++id) wingNodes.push_back(id);
    const std::map<std::string, std::pair<std::string, sets>> expected = {
        {"at", {"at", {{}, {8}, {}, {}}}},
        {"cut", {"cut", {{}, {1, 5}, {}, {}}}},
        {"empty", {"empty", sets(4)}},
        {"key", {"other name", {{1}, {}, {}, {}}}},
        {"spar", {"spar", {{0}, {}, {}, {5}}}},
        {"wing", {"wing", {{}, wingNodes, {7, 1001}, {}}}},
    };
    EXPECT_EQ(contents(read), expected);

    // Reading again adds nothing new.
    group::readPatranSessionFile(path, read);
    // Entities are added to sets, so a second read of the same file finds every id present already
    // and the map stays equal.
    EXPECT_EQ(contents(read), expected);

    // The list reader does not merge with what the caller holds: "cut" has node 1 alone here,
    // while the map above had 1 and 5. The group "zz" stays in front although its name sorts last.
    std::list<group> listed = {make("zz", sets(4))};
    group::readPatranSessionFile(path, listed);
    EXPECT_EQ(contents(listed), (std::vector<std::pair<std::string, sets>>{
                                    {"zz", sets(4)},
                                    {"at", {{}, {8}, {}, {}}},
                                    {"cut", {{}, {1}, {}, {}}},
                                    {"empty", sets(4)},
                                    {"spar", {{0}, {}, {}, {5}}},
                                    {"wing", {{}, wingNodes, {7, 1001}, {}}}}));
}

TEST(GroupPatranSession, StatementForms) {
    // Some rules the cases fix: a creation statement alone makes no group. The entity list is the
    // first quoted string after the name, so a later "x" is ignored, and when "x" itself comes
    // first the group exists but is empty. An empty line ends a continued statement, which leaves
    // " Node 2" outside it. After a final "@" and line end the reader sees one more, empty line,
    // so the statement is complete.
    struct {
        const char* name;
        std::string text;
        std::map<std::string, sets> expected;
    } cases[] = {
        {"statements add up", "ga_group_entity_add( \"g\", \" Node 1\")\n"
                              "ga_group_entity_add( \"g\", \" Node 2 Element 3\")\n",
         {{"g", {{}, {1, 2}, {3}, {}}}}},
        {"creation only", "ga_group_create( \"g\" )\n", {}},
        {"empty line ends a statement",
         "ga_group_entity_add( \"g\", \" Node 1\" @\n\n\" Node 2\")\n", {{"g", {{}, {1}, {}, {}}}}},
        {"final line end after @", "ga_group_entity_add( \"g\", \" Node 3\" @\n",
         {{"g", {{}, {3}, {}, {}}}}},
        {"keyword inside a statement",
         "ga_group_entity_add( \"g\", @\n\"ga_group_entity_add Node 4\")\n",
         {{"g", {{}, {4}, {}, {}}}}},
        {"no double quote after //", "ga_group_entity_add( \"g\", \" Node 1\", \"x\" // tail\n",
         {{"g", {{}, {1}, {}, {}}}}},
        {"a join that forms a new //",
         "ga_group_entity_add( \"g\", \"x\", \" Node 1/\" // \"/ Node 2\" )\n", {{"g", sets(4)}}},
        {"empty file", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tempFile file("form.ses");
        file.write(c.text);
        groupMap read;
        CoutCapture out;
        group::readPatranSessionFile(file.path, read);
        std::map<std::string, sets> got;
        for (const auto& p : read) got[p.first] = setsOf(p.second);
        EXPECT_EQ(got, c.expected);
    }
}

// A file that cannot be read whole changes nothing: not even the groups of
// the statements before the fault.
TEST(GroupPatranSession, FaultyFilesChangeNothing) {
    // With the 6 characters of " Node " this makes 306, above the limit of 255 before the quotes
    // are counted.
    const std::string longList = " Node " + std::string(300, '1');
    // The line member counts from the start of the faulty text. "continued line without list"
    // expects 2 although its text has one line, because the empty line after the final line end is
    // where the statement turns out to have no list.
    struct {
        const char* name;
        std::string text;
        std::string message;
        int line;
    } cases[] = {
        {"no comma", "ga_group_entity_add( \"g\" \" Node 1\")\n",
         "invalid ga_group_entity_add statement", 1},
        {"name unquoted", "ga_group_entity_add( g, \" Node 1\")\n",
         "invalid ga_group_entity_add statement", 1},
        {"list unquoted", "ga_group_entity_add( \"g\", Node 1)\n",
         "invalid ga_group_entity_add statement", 1},
        {"list quoted once", "ga_group_entity_add( \"g\", \" Node 1)\n",
         "invalid ga_group_entity_add statement", 1},
        {"continued line without list", "ga_group_entity_add( \"g\", @\n",
         "invalid ga_group_entity_add statement", 2},
        {"long line", "ga_group_entity_add( \"g\", @\n\"" + longList + "\")\n",
         "line longer than 255 characters in ga_group_entity_add statement", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tempFile file("faulty.ses");
        // Two good statements come first, one for a new group and one for a group the map already
        // holds. Either would show if the reader stored results before it had checked the whole
        // file.
        file.write("ga_group_entity_add( \"fine\", \" Node 1\")\n"
                   "ga_group_entity_add( \"held\", \" Node 1\")\n" +
                   c.text);
        groupMap read = {{"held", make("held", {{}, {9}, {}, {}})}};
        CoutCapture out;
        const dravik::err e = expectErr([&] { group::readPatranSessionFile(file.path, read); });
        EXPECT_EQ(e.getFunctionText(), readFn);
        EXPECT_EQ(contents(read),
                  (std::map<std::string, std::pair<std::string, sets>>{
                      {"held", {"held", {{}, {9}, {}, {}}}}}));
        const lines printed = withoutLineNumbers(out.lines());
        // Four lines come from the reader (file, problem, line, statement), then two from raising
        // the error and three from tracing it. The count is asserted because the indexes and
        // iterator offsets below rely on it. The statement line, printed[3], is not compared.
        ASSERT_EQ(printed.size(), 9u);
        EXPECT_EQ(printed[1], "Problem when reading Patran session file \"" + file.path + "\":");
        EXPECT_EQ(printed[2], "   line = " + std::to_string(c.line + 2));
        EXPECT_EQ(lines(printed.begin() + 4, printed.end()),
                  raisedLines(session, readFn, c.message) + tracedLines(session, readFn));
    }

    // A "//" with no double quote before it fails as the removal of its join,
    // an out-of-range string operation, with no lines of the reader's own.
    {
        tempFile file("unquoted.ses");
        file.write("ga_group_entity_add( \"fine\", \" Node 1\")\n"
                   "ga_group_entity_add( g, // \" Node 1\")\n");
        groupMap read = {{"held", make("held", {{}, {9}, {}, {}})}};
        CoutCapture out;
        const dravik::err e = expectErr([&] { group::readPatranSessionFile(file.path, read); });
        EXPECT_EQ(e.getFunctionText(), readFn);
        EXPECT_EQ(read.size(), 1u);
        // The library exception leaves the reader as a dravik::err, and its type survives only in
        // the extra "error type" line after the trace.
        EXPECT_EQ(withoutLineNumbers(out.lines()),
                  lines{"Reading Patran groups session file \"" + file.path + "\"..."} +
                      tracedLines(session, readFn) + lines{"   error type :  std::out_of_range"});
    }

    // A bad entity list, and a statement cut off at the end of the file.
    tempFile file("badlist.ses");
    // The range 5:3 runs downwards, which makes the list bad. The statement itself is well formed,
    // so the error comes from makeEntities and not from the reader's own checks.
    file.write("ga_group_entity_add( \"fine\", \" Node 1\")\n"
               "ga_group_entity_add( \"bad\", \" Node 5:3\")\n");
    groupMap read;
    std::list<group> listed;
    CoutCapture out;
    expectErr([&] { group::readPatranSessionFile(file.path, listed); });
    const lines printed = withoutLineNumbers(out.lines());
    // Seven lines come before the error, then 2 for raising it and 3 for each of three traces:
    // makeEntities, the map reader and the list reader, which passes through the map reader. That
    // gives 7 + 2 + 9 = 18.
    ASSERT_EQ(printed.size(), 18u);
    EXPECT_EQ(lines(printed.begin() + 7, printed.end()),
              raisedLines("COMMON/group/groupModif:N", "group::makeEntities",
                          "bad list of entities") +
                  tracedLines("COMMON/group/groupModif:N", "group::makeEntities") +
                  tracedLines(session, readFn) + tracedLines(session, readFn));
    EXPECT_TRUE(listed.empty());

    const std::string truncated = fixture("truncated.ses");
    // The capture still holds the lines of the first file, and the comparison below expects those
    // of the second alone.
    out.clear();
    expectErr([&] { group::readPatranSessionFile(truncated, read); });
    EXPECT_TRUE(read.empty());
    EXPECT_EQ(withoutLineNumbers(out.lines()),
              (lines{"Reading Patran groups session file \"" + truncated + "\"...",
                     "Problem when reading Patran session file \"" + truncated + "\":",
                     "   line = 3",
                     "   Statement = \"ga_group_entity_add( \"spar\",    \" Node 1:4\" // \""} +
               raisedLines(session, readFn,
                           "incomplete ga_group_entity_add statement at end of file") +
               tracedLines(session, readFn)));
}

// The ids that the lists of a whole file expand to are bounded together,
// and the statements on one group are added at once: a small file can cost
// neither minutes nor gigabytes.
TEST(GroupPatranSession, WorkIsBoundedByTheFile) {
    tempFile file("bounded.ses");
    // Each list expands to 15000000 ids, below the limit of 20000000, and together they reach
    // 30000000. The error therefore appears only if the count runs on from one statement to the
    // next, even across groups and entity types.
    file.write("ga_group_entity_add( \"a\", \" Node 1:15000000\")\n"
               "ga_group_entity_add( \"b\", \" Element 1:15000000\")\n");
    groupMap read = {{"held", make("held", {{}, {9}, {}, {}})}};
    CoutCapture out;
    expectErr([&] { group::readPatranSessionFile(file.path, read); });
    EXPECT_EQ(read.size(), 1u);
    const lines printed = withoutLineNumbers(out.lines());
    // The slice below ends at index 9, so fewer lines would make its iterators invalid.
    ASSERT_GE(printed.size(), 9u);
    EXPECT_EQ(printed[1], "Problem when parsing list of entities:");
    EXPECT_EQ(lines(printed.begin() + 7, printed.begin() + 9),
              raisedLines("COMMON/group/groupModif:N", "group::makeEntities",
                          "list of entities expands to more than 20000000 ids"));

    // One big range, then many statements of one id each on the same group.
    std::string text = "ga_group_entity_add( \"g\", \" Node 1:1000000\")\n";
    // The single ids fall from 2000000 to 2000000 - 2 * 2999 = 1994002. None lies in the range 1
    // to 1000000, so the set ends with 1003000 nodes. Each new id sorts before the previous one,
    // which is costly if every statement is inserted into the large set by itself. There is no
    // time limit here; a slow reader shows as a long run.
    for (int i = 0; i < 3000; ++i)
        text += "ga_group_entity_add( \"g\", \" Node " + std::to_string(2000000 - 2 * i) + "\")\n";
    file.write(text);
    // Drops "held" from the first part, so that the map must end with "g" alone.
    read.clear();
    group::readPatranSessionFile(file.path, read);
    ASSERT_EQ(read.size(), 1u);
    const group::idSet& nodes = read.at("g").getNodes();
    EXPECT_EQ(nodes.size(), 1003000u);
    EXPECT_EQ(*nodes.rbegin(), 2000000);
    EXPECT_TRUE(std::is_sorted(nodes.begin(), nodes.end()));
}

TEST(GroupPatranSession, MissingInputFile) {
    const std::string path = ::testing::TempDir() + "no_such_file.ses";
    groupMap read = {{"held", make("held", {{}, {9}, {}, {}})}};
    std::list<group> listed;
    CoutCapture out;
    expectErr([&] { group::readPatranSessionFile(path, read); });
    // A file that cannot be opened gives no "Reading ..." line. The map reader traces once; the
    // list reader below adds a second trace for the same error.
    EXPECT_EQ(withoutLineNumbers(out.lines()),
              raisedLines(session, readFn, "impossible to open input file \"" + path + "\"") +
                  tracedLines(session, readFn));
    EXPECT_EQ(read.size(), 1u);
    out.clear();
    expectErr([&] { group::readPatranSessionFile(path, listed); });
    EXPECT_EQ(withoutLineNumbers(out.lines()),
              raisedLines(session, readFn, "impossible to open input file \"" + path + "\"") +
                  tracedLines(session, readFn) + tracedLines(session, readFn));
    EXPECT_TRUE(listed.empty());
}

// Lines longer than the reading rules look at are harmless outside the
// group statements.
TEST(GroupPatranSession, LongLinesOutsideStatements) {
    tempFile file("long.ses");
    // The first line is a long remark. In the second the statement word starts only after 400
    // characters, beyond the part of a line that the reader examines, so group "no" must not
    // appear. The short third line, ended by CRLF, must still be found after both.
    file.write("$ " + std::string(100000, 'x') + "\n" + std::string(400, 'y') +
               "ga_group_entity_add( \"no\", \"Node 1\")\n"
               "ga_group_entity_add( \"g\", \" Node 2\")\r\n");
    groupMap read;
    CoutCapture out;
    group::readPatranSessionFile(file.path, read);
    EXPECT_EQ(contents(read), (std::map<std::string, std::pair<std::string, sets>>{
                                  {"g", {"g", {{}, {2}, {}, {}}}}}));
}
