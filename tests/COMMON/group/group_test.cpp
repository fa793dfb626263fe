// The group record, its single-id edits and its set algebra.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/group/group.hpp"
#include "COMMON/group/group_support.hpp"
#include "support/alloc_failure.hpp"
#include "support/capture.hpp"

using dravik::group;
using testing_support::AllocationFailureScope;
using testing_support::CoutCapture;
using testing_support::expectErr;
using testing_support::withoutLineNumbers;
using testing_support::written;
using testing_support::operator+;
using ids = std::vector<int>;
using lines = std::vector<std::string>;

TEST(Group, DefaultGroupAndListing) {
    const group g;
    EXPECT_EQ(g.getName(), "");
    EXPECT_EQ(setsOf(g), std::vector<ids>(4));
    // Zero and a negative number are valid arguments for the lookups, and on empty sets each must
    // simply be absent.
    for (int id : {0, 1, -999}) {
        EXPECT_FALSE(g.checkCoordinateSystemExists(id));
        EXPECT_FALSE(g.checkNodeExists(id));
        EXPECT_FALSE(g.checkElementExists(id));
        EXPECT_FALSE(g.checkRbeExists(id));
    }
    EXPECT_EQ(written(g),
              "group(name=\"\",nbr_coordinate_systems=0,nbr_nodes=0,nbr_elements=0,nbr_rbes=0)\n");

    // The counts 1, 2, 3 and 4 differ, so two sets swapped in the listing would show. The name is
    // printed raw: its quotes and line feed are not escaped, and the listing runs over two lines.
    const group named = make("a \"b\",\nc", {{1}, {1, 2}, {1, 2, 3}, {4, 5, 6, 7}});
    EXPECT_EQ(written(named), "group(name=\"a \"b\",\nc\",nbr_coordinate_systems=1,nbr_nodes=2,"
                              "nbr_elements=3,nbr_rbes=4)\n");
    EXPECT_EQ(group("").getName(), "");
}

TEST(Group, SetsAreOrderedUniqueAndSeparate) {
    group g("g");
    // The reference is taken while the set is empty and read after the insertions, so getNodes()
    // has to return the live set and not a copy.
    const group::idSet& nodes = g.getNodes();
    // Six insertions with 10 given twice leave five ids, sorted, with the negative one first.
    for (int id : {30, 10, 20, 10, 0, -5}) g.addNodeEntity(id);
    EXPECT_EQ(ids(nodes.begin(), nodes.end()), (ids{-5, 0, 10, 20, 30}));
    EXPECT_EQ(g.getNbrNodes(), 5);
    EXPECT_TRUE(g.checkNodeExists(0));
    EXPECT_TRUE(g.checkNodeExists(-5));
    EXPECT_FALSE(g.checkElementExists(10));

    g.addElementEntity(10);
    g.addCoordSysEntity(10);
    g.addMpcEntity(12);
    EXPECT_EQ(setsOf(g), (std::vector<ids>{{10}, {-5, 0, 10, 20, 30}, {10}, {12}}));
    EXPECT_EQ(g.getNbrRbes(), 1);
    EXPECT_TRUE(g.checkRbeExists(12));
    EXPECT_TRUE(g.checkCoordinateSystemExists(10));

    // The removals must work silently; the capture is checked to be empty at the end.
    CoutCapture out;
    g.removeNodes();
    EXPECT_EQ(setsOf(g), (std::vector<ids>{{10}, {}, {10}, {12}}));
    g.removeElements();
    EXPECT_EQ(setsOf(g), (std::vector<ids>{{10}, {}, {}, {12}}));
    g.removeRbes();
    g.removeCoordSystems();
    // The nodes are already gone, so this checks that removing from an empty set does no harm.
    g.removeNodes();
    EXPECT_EQ(setsOf(g), std::vector<ids>(4));
    EXPECT_EQ(g.getName(), "g");
    EXPECT_EQ(out.str(), "");
}

TEST(Group, RemoveAllEntitiesKeepsTheNameClearDoesNot) {
    group g = make("named", {{1}, {2}, {3}, {4}});
    g.removeAllEntities();
    EXPECT_EQ(g.getName(), "named");
    EXPECT_EQ(setsOf(g), std::vector<ids>(4));

    g = make("named", {{1}, {2}, {3}, {4}});
    g.clear();
    EXPECT_EQ(g.getName(), "");
    EXPECT_EQ(setsOf(g), std::vector<ids>(4));
}

TEST(Group, CopiesAreDeep) {
    const std::vector<ids> sets = {{1}, {2, 3}, {4}, {5}};
    group source = make("src", sets);

    group copy(source);
    group assigned = make("old", {{9}, {9}, {9}, {9}});
    assigned = source;
    for (group* g : {&copy, &assigned}) {
        EXPECT_EQ(g->getName(), "src");
        EXPECT_EQ(setsOf(*g), sets);
        // Each copy is changed while the source is checked afterwards, then the source is changed
        // while the copies are checked. Shared storage would show in one direction or the other.
        g->addNodeEntity(100);
        g->setName("changed");
    }
    EXPECT_EQ(source.getName(), "src");
    EXPECT_EQ(setsOf(source), sets);
    source.addElementEntity(200);
    EXPECT_FALSE(copy.checkElementExists(200));
    EXPECT_FALSE(assigned.checkElementExists(200));

    group& self = source;
    // Self-assignment must not empty the group. Element 200 was added above, so it belongs to the
    // expected sets.
    source = self;
    EXPECT_EQ(source.getName(), "src");
    EXPECT_EQ(setsOf(source), (std::vector<ids>{{1}, {2, 3}, {4, 200}, {5}}));
}

TEST(Group, FailedInsertionLeavesTheGroupAndTraces) {
    group g = make("g", {{}, {1, 3}, {}, {}});
    CoutCapture out;
    // The group is built before the failure scope opens and compared after it closes, so only the
    // insertion meets the failing allocation.
    const dravik::err e = [&] {
        const AllocationFailureScope failure(0);
        return expectErr([&] { g.addNodeEntity(2); });
    }();
    EXPECT_EQ(e.getFunctionText(), "group::addNodeEntity(int id)");
    EXPECT_EQ(e.getMessage(), "");
    // The std::bad_alloc reaches the caller as a dravik::err with an empty message; what went
    // wrong can be read only from the "error type" line after the trace.
    EXPECT_EQ(withoutLineNumbers(out.lines()),
              testing_support::tracedLines("COMMON/group/groupModif:N",
                                           "group::addNodeEntity(int id)") +
                  lines{"   error type :  std::bad_alloc"});
    // Id 2 belongs between 1 and 3, so a half-done insertion would disturb the neighbours. The set
    // must be exactly as before.
    EXPECT_EQ(setsOf(g), (std::vector<ids>{{}, {1, 3}, {}, {}}));
}

// ---------------------------------------------------------------------------
// Set algebra

namespace {

// The four set operations share this signature, which lets one table drive them through a pointer
// to member.
typedef void (group::*setOperation)(const group&, const group&);

struct algebraCase {
    const char* name;
    setOperation op;
    std::vector<ids> expected;
};

} // namespace

TEST(GroupAlgebra, EachSetIsCombinedOnItsOwn) {
    // For the nodes {1, 2, 3} and {3, 4}, merge gives 1 2 3 4, intersect 3, difference 1 2, and
    // exclOr 1 2 4. Every set has its own ids, so a result built from the wrong set would not
    // match.
    const group a = make("a", {{0, 7}, {1, 2, 3}, {10}, {-4, 5}});
    const group b = make("b", {{7}, {3, 4}, {11}, {5, 6}});
    const algebraCase cases[] = {
        {"merge", &group::merge, {{0, 7}, {1, 2, 3, 4}, {10, 11}, {-4, 5, 6}}},
        {"intersect", &group::intersect, {{7}, {3}, {}, {5}}},
        {"difference", &group::difference, {{0}, {1, 2}, {10}, {-4}}},
        {"exclOr", &group::exclOr, {{0}, {1, 2, 4}, {10, 11}, {-4, 6}}},
    };
    for (const algebraCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The target starts with 99 in each set and a name of its own. Both must be gone
        // afterwards: the result replaces the old content and takes the name of the first operand.
        group target = make("target", {{99}, {99}, {99}, {99}});
        (target.*c.op)(a, b);
        EXPECT_EQ(target.getName(), "a");
        EXPECT_EQ(setsOf(target), c.expected);
        EXPECT_EQ(setsOf(a), (std::vector<ids>{{0, 7}, {1, 2, 3}, {10}, {-4, 5}}));
        EXPECT_EQ(setsOf(b), (std::vector<ids>{{7}, {3, 4}, {11}, {5, 6}}));
    }

    group ba;
    // Difference depends on the order of its operands: nodes {3, 4} without {1, 2, 3} leave 4,
    // where the other order left 1 and 2.
    ba.difference(b, a);
    EXPECT_EQ(ba.getName(), "b");
    EXPECT_EQ(setsOf(ba), (std::vector<ids>{{}, {4}, {11}, {6}}));

    // Node 5 and element 5 are unrelated.
    group n, e, r;
    n.addNodeEntity(5);
    e.addElementEntity(5);
    r.intersect(n, e);
    EXPECT_EQ(setsOf(r), std::vector<ids>(4));
}

TEST(GroupAlgebra, EmptyAndRepeatedOperands) {
    const std::vector<ids> sets = {{1}, {2, 3}, {4}, {5}};
    const group g = make("g", sets);
    const group empty("e");
    const std::vector<ids> none(4);
    struct {
        const char* name;
        setOperation op;
        // The columns stand for (g, g), (g, empty) and (empty, g). Only difference has unlike
        // results in the last two: taking nothing away leaves g, while taking g from nothing
        // leaves nothing.
        std::vector<ids> withItself, withEmpty, emptyWith;
    } cases[] = {
        {"merge", &group::merge, sets, sets, sets},
        {"intersect", &group::intersect, sets, none, none},
        {"difference", &group::difference, none, sets, none},
        {"exclOr", &group::exclOr, none, sets, sets},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        group r1, r2, r3, r4;
        (r1.*c.op)(g, g);
        EXPECT_EQ(r1.getName(), "g");
        EXPECT_EQ(setsOf(r1), c.withItself);
        (r2.*c.op)(g, empty);
        EXPECT_EQ(r2.getName(), "g");
        EXPECT_EQ(setsOf(r2), c.withEmpty);
        (r3.*c.op)(empty, g);
        // The name follows the first operand even when that one is empty and the entities come
        // from the second.
        EXPECT_EQ(r3.getName(), "e");
        EXPECT_EQ(setsOf(r3), c.emptyWith);
        (r4.*c.op)(empty, empty);
        EXPECT_EQ(r4.getName(), "e");
        EXPECT_EQ(setsOf(r4), none);
    }
}

TEST(GroupAlgebra, TargetMayBeAnOperand) {
    const group b = make("b", {{}, {3, 4}, {}, {}});
    group a = make("a", {{}, {1, 2, 3}, {}, {}});
    a.difference(a, b);
    EXPECT_EQ(a.getName(), "a");
    EXPECT_EQ(setsOf(a), (std::vector<ids>{{}, {1, 2}, {}, {}}));

    group c = make("c", {{}, {2, 9}, {}, {}});
    // Here the target is the second operand. Its nodes {2, 9} must be read before the result
    // overwrites them, or 9 would be lost, and the name still comes from the first operand, a.
    c.merge(a, c);
    EXPECT_EQ(c.getName(), "a");
    EXPECT_EQ(setsOf(c), (std::vector<ids>{{}, {1, 2, 9}, {}, {}}));

    // Both operands and the target are one object: every id cancels itself out and the sets end
    // empty, while the name stays.
    c.exclOr(c, c);
    EXPECT_EQ(c.getName(), "a");
    EXPECT_EQ(setsOf(c), std::vector<ids>(4));
}

TEST(GroupAlgebra, FailedAllocationIsTraced) {
    // Only the node sets hold anything, so the other three unions have nothing to store.
    const group a = make("a", {{}, {1, 2}, {}, {}});
    const group b = make("b", {{}, {3}, {}, {}});
    group target;
    CoutCapture out;
    const dravik::err e = [&] {
        // The union of the node sets is the one allocation.
        const AllocationFailureScope failure(0);
        return expectErr([&] { target.merge(a, b); });
    }();
    EXPECT_EQ(e.getFunctionText(), "group::merge");
    EXPECT_EQ(withoutLineNumbers(out.lines()),
              testing_support::tracedLines("COMMON/group/topological:N", "group::merge") +
                  lines{"   error type :  std::bad_alloc"});
}
