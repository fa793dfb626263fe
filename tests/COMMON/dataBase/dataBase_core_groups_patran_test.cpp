// The database's groups read from and written to Patran session files.

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/dataBase/dataBase_core_support.hpp"
#include "COMMON/group/group.hpp"
#include "support/capture.hpp"

using dravik::group;
using testing_support::CoutCapture;
using testing_support::expectErr;
using testing_support::raisedLines;
using testing_support::tracedLines;
using testing_support::withoutLineNumbers;
using testing_support::operator+;
using testing_support::core::coreDb;
using ids = std::vector<int>;
using sets = std::vector<ids>;
using lines = std::vector<std::string>;
using stored = std::map<std::string, std::pair<std::string, sets>>;

namespace {

// The N stands where withoutLineNumbers has replaced the line number, so the expected traces don't
// depend on where the code sits in its source file.
const std::string session = "COMMON/group/patranSession:N";
const std::string functions = "COMMON/dataBase/groupFunctions:N";

// A session file below the test temporary directory, removed with the
// object.
class sessionFile {
public:
    // The path is built from the running test's suite and name, which keeps different tests apart.
    // It can only be constructed inside a test, as current_test_info is null elsewhere. Two
    // objects in one test would share a path, so they must follow one another, as in the loop over
    // the failing cases. Binary mode keeps the bytes exactly as given.
    explicit sessionFile(const std::string& text = "") {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path = ::testing::TempDir() + info->test_suite_name() + "_" + info->name() + ".ses";
        std::ofstream(path.c_str(), std::ios::binary) << text;
    }
    ~sessionFile() { std::remove(path.c_str()); }
    // A copy would remove the same file a second time, possibly while the other object still needs
    // it.
    sessionFile(const sessionFile&) = delete;
    sessionFile& operator=(const sessionFile&) = delete;

    std::string read() const {
        std::ifstream is(path.c_str(), std::ios::binary);
        std::ostringstream os;
        os << is.rdbuf();
        return os.str();
    }

    std::string path;
};

// The four lists are coordinate systems, nodes, elements and rigid elements, in that order. All
// four must be present, even if empty, because they are indexed without a check; sets(4) gives an
// empty group. setsOf returns the same order, so the results compare directly.
group make(const std::string& name, const sets& s) {
    group g(name);
    for (int id : s[0]) g.addCoordSysEntity(id);
    for (int id : s[1]) g.addNodeEntity(id);
    for (int id : s[2]) g.addElementEntity(id);
    for (int id : s[3]) g.addMpcEntity(id);
    return g;
}

sets setsOf(const group& g) {
    return {ids(g.getCoordinateSystems().begin(), g.getCoordinateSystems().end()),
            ids(g.getNodes().begin(), g.getNodes().end()),
            ids(g.getElements().begin(), g.getElements().end()),
            ids(g.getRbes().begin(), g.getRbes().end())};
}

// Keeps the group's own name beside its key in the map, so a group stored under a wrong key shows
// up.
stored contents(const dravik::common::dataBase& db) {
    stored out;
    for (const auto& p : db.getGroups()) out[p.first] = {p.second.getName(), setsOf(p.second)};
    return out;
}

// Nodes 1 to 5, elements 10 and 11, rigid element 7 and the basic system 0;
// the groups "wing" (with node 99, which the model lacks) and "other".
class modelDb : public coreDb {
public:
    modelDb() {
        for (int id = 1; id <= 5; ++id) addNode(id, 0.0f, 0.0f, 0.0f);
        addElement(10, {1, 2});
        addElement(11, {2, 3});
        addRbe(7);
        // With false the group is stored without being matched to the model: node 99 stays in it,
        // and matchCalls does not move, so failingMatch counts from the first match of the
        // reading.
        addGroupCopy(make("wing", {{}, {1, 99}, {}, {}}), false);
        addGroupCopy(make("other", {{}, {2}, {}, {}}), false);
    }
    // The match of this number of calls fails (0: none).
    int failingMatch = 0;
    void matchGroupWithFEM(group& g) const override {
        // The failing call counts itself because it never reaches the base class version. As
        // matchCalls + 1 is at least 1, a failingMatch of 0 never applies.
        if (matchCalls + 1 == failingMatch) {
            ++matchCalls;
            DRAVIK_RAISE("dataBase::matchGroupWithFEM", "match failed");
        }
        coreDb::matchGroupWithFEM(g);
    }
};

// Covers the forms a statement can take: a group created but given no entities, a group extended
// by two statements, an empty list, and a list continued over lines with @ and joined with //. The
// join falls inside a word, so "MP" and "C 7:8" must become "MPC 7:8" before the list is parsed.
const char* const wingFile = "# group session file\n"
                             "ga_group_create( \"ghost\" )\n"
                             "ga_group_entity_add( \"wing\", \" Node 3:4 Element 10:12\")\n"
                             "ga_group_entity_add( \"Rib\", @\n"
                             "   \" Node 1:6 MP\" // @\n"
                             "   \"C 7:8 CoordSys 0:1\" ) \n"
                             "ga_group_entity_add( \"empty\", \"\")\n"
                             "ga_group_entity_add( \"wing\", \" Node 2\")\n";

const stored before = {{"other", {"other", {{}, {2}, {}, {}}}},
                       {"wing", {"wing", {{}, {1, 99}, {}, {}}}}};

} // namespace

TEST(DataBaseGroupsPatran, ReadMergesIntoTheModelsGroups) {
    modelDb db;
    sessionFile file(wingFile);
    CoutCapture out;
    db.readGroupsFromPatranSession(file.path);
    EXPECT_EQ(out.lines(), lines{"Reading Patran groups session file \"" + file.path + "\"..."});
    // The file's entities are added to the group's own, then those the model lacks are dropped.
    // For wing, {1, 99} plus 3:4 and 2 gives {1, 2, 3, 4}, and elements 10:12 shrink to 10 and 11.
    // Rib's nodes 1:6 end at 5 and its MPC 7:8 at 7. ghost, which gets no entities, is not stored,
    // whereas empty is.
    const stored expected = {{"Rib", {"Rib", {{0}, {1, 2, 3, 4, 5}, {}, {7}}}},
                             {"empty", {"empty", sets(4)}},
                             {"other", {"other", {{}, {2}, {}, {}}}},
                             {"wing", {"wing", {{}, {1, 2, 3, 4}, {10, 11}, {}}}}};
    EXPECT_EQ(contents(db), expected);

    // Reading the same file again adds only entities that are already there, so nothing changes.
    db.readGroupsFromPatranSession(file.path);
    EXPECT_EQ(contents(db), expected);
}

TEST(DataBaseGroupsPatran, FailedReadingChangesNoGroup) {
    struct {
        const char* name;
        std::string text;
        int failingMatch;
        std::string message;
    } cases[] = {
        {"bad entity list", std::string(wingFile) + "ga_group_entity_add( \"x\", \"Node 2:1\")\n",
         0, "bad list of entities"},
        {"statement cut off", std::string(wingFile) + "ga_group_entity_add( \"x\", @", 0,
         "incomplete ga_group_entity_add statement at end of file"},
        // Rib and empty are stored before wing fails: both are taken out again.
        {"model match failing", wingFile, 3, "match failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        modelDb db;
        db.failingMatch = c.failingMatch;
        sessionFile file(c.text);
        CoutCapture out;
        const dravik::err e = expectErr([&] { db.readGroupsFromPatranSession(file.path); });
        EXPECT_EQ(e.getFunctionText(), "dataBase::readGroupsFromPatranSession");
        EXPECT_EQ(contents(db), before);
        const lines printed = withoutLineNumbers(out.lines());
        // The iterator arithmetic below needs at least six lines, those of the two closing traces.
        // A failed match also passes through group::readPatranSessionFile, so all three cases end
        // alike.
        ASSERT_GE(printed.size(), 6u);
        EXPECT_EQ(lines(printed.end() - 6, printed.end()),
                  tracedLines(session, "group::readPatranSessionFile") +
                      tracedLines(functions, "dataBase::readGroupsFromPatranSession"));
        bool raised = false;
        // The cause is searched for in the whole output, since its place depends on how deep the
        // error arose.
        for (const std::string& l : printed) raised = raised || l == "   " + c.message;
        EXPECT_TRUE(raised);
    }

    modelDb db;
    const std::string missing = ::testing::TempDir() + "no_such_session.ses";
    CoutCapture out;
    expectErr([&] { db.readGroupsFromPatranSession(missing); });
    // The "Reading Patran groups" line is missing here: it is printed only once the file could be
    // opened.
    EXPECT_EQ(withoutLineNumbers(out.lines()),
              raisedLines(session, "group::readPatranSessionFile",
                          "impossible to open input file \"" + missing + "\"") +
                  tracedLines(session, "group::readPatranSessionFile") +
                  tracedLines(functions, "dataBase::readGroupsFromPatranSession"));
    EXPECT_EQ(contents(db), before);
}

TEST(DataBaseGroupsPatran, WriteAllGroupsInNameOrder) {
    modelDb db;
    db.eraseAllGroups();
    sessionFile file;
    CoutCapture out;
    db.writeGroupsToPatranSession(file.path);
    // The frame of comments and sys_poll_option statements is written even when there is no group.
    EXPECT_EQ(file.read(), "# group session file\nsys_poll_option( 2 )\nsys_poll_option( 0 )\n"
                           "# group session file\n");

    // Added out of order on purpose: the names sort by character code, so the capital in Spar puts
    // it before empty and wing. In the listing, consecutive ids are joined into a range, so nodes
    // 1, 2, 3, 5 become "1:3 5".
    db.addGroupCopy(make("wing", {{}, {1, 2, 3, 5}, {}, {}}), false);
    db.addGroupCopy(make("Spar", {{0}, {}, {10}, {7}}), false);
    db.addGroupCopy(make("empty", sets(4)), false);
    const stored held = contents(db);
    out.clear();
    db.writeGroupsToPatranSession(file.path);
    EXPECT_EQ(out.lines(), lines{"Writing Patran groups session file \"" + file.path + "\"..."});
    EXPECT_EQ(file.read(), "# group session file\n"
                           "sys_poll_option( 2 )\n"
                           "ga_group_create( \"Spar\" )\n"
                           "ga_group_entity_add( \"Spar\", @\n"
                           "   \" CoordSys 0  Element 10  MPC 7 \" ) \n"
                           "ga_group_create( \"empty\" )\n"
                           "ga_group_entity_add( \"empty\", \"\")\n"
                           "ga_group_create( \"wing\" )\n"
                           "ga_group_entity_add( \"wing\", @\n"
                           "   \" Node 1:3 5 \" ) \n"
                           "sys_poll_option( 0 )\n"
                           "# group session file\n");
    EXPECT_EQ(contents(db), held);

    // The receiving model must contain each entity the groups mention, or matching would drop it
    // and the comparison with held would fail. Element 11 belongs to no group and can be left out.
    coreDb copy;
    for (int id = 1; id <= 5; ++id) copy.addNode(id, 0.0f, 0.0f, 0.0f);
    copy.addElement(10, {1, 2});
    copy.addRbe(7);
    copy.readGroupsFromPatranSession(file.path);
    EXPECT_EQ(contents(copy), held);

    const std::string unwritable = ::testing::TempDir() + "no_such_dir/groups.ses";
    out.clear();
    expectErr([&] { db.writeGroupsToPatranSession(unwritable); });
    EXPECT_EQ(withoutLineNumbers(out.lines()),
              raisedLines(session, "group::writePatranSessionFile",
                          "impossible to open output file \"" + unwritable + "\"") +
                  tracedLines(session, "group::writePatranSessionFile") +
                  tracedLines(functions, "dataBase::writeGroupsToPatranSession"));
    EXPECT_EQ(contents(db), held);
}
