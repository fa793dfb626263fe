// Entity-list strings, edits from id collections and imports of one entity
// type.

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/dataBase/dataBase_core_support.hpp"
#include "COMMON/group/group.hpp"
#include "COMMON/group/group_support.hpp"
#include "support/alloc_failure.hpp"
#include "support/capture.hpp"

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

namespace {

// Flags choose which entity types a list may change. Their order is not that of the expected sets:
// index 0 governs nodes, while the sets put coordinate systems first.
const bool allTypes[4] = {true, true, true, true};
const std::string modif = "COMMON/group/groupModif:N";

// A model whose entities of each kind can also be listed by range, and which
// counts the existence tests that it answers.
class modelDb : public testing_support::core::coreDb {
public:
    // Each id goes both to the base class, which answers the existence tests, and to `held`, which
    // answers the range listing. The two must agree, or a list would give different results
    // depending on which way the group asks.
    modelDb(const ids& nodeIds, const ids& elementIds, const ids& rbeIds) {
        for (int id : nodeIds) {
            addNode(id, 0.0f, 0.0f, 0.0f);
            held[0].insert(id);
        }
        for (int id : elementIds) {
            addElement(id, {});
            held[1].insert(id);
        }
        for (int id : rbeIds) {
            addRbe(id);
            held[2].insert(id);
        }
        // Coordinate system 0 is put into the range listing without an add call to the base, so an
        // import or a range of type "CoordSys" can find it.
        held[3].insert(0);
    }
    // Counts before passing the question on, so the tests can bound how often a group probes. Node
    // and element tests are counted here; tests for the other two kinds leave `probes` as it is.
    bool checkNodeExists(int id) const override {
        ++probes;
        return coreDb::checkNodeExists(id);
    }
    bool checkElementExists(int id) const override {
        ++probes;
        return coreDb::checkElementExists(id);
    }
    // Adds to `out` without clearing it. The pair -1, -1 means all ids; otherwise both ends are
    // inclusive: with nodes 2, 4 and 6, the range 3 to 10 gives 4 and 6. Apart from that pair,
    // `first` must not exceed `last`, because the two bounds form an iterator range. The call is
    // counted even when the type is unknown and nothing is added.
    void insertEntitiesByType(const std::string& type, group::idSet& out, int first,
                              int last) const override {
        ++rangeCalls;
        const char* const names[4] = {"Node", "Element", "MPC", "CoordSys"};
        for (int t = 0; t < 4; ++t) {
            if (type != names[t]) continue;
            if (first == -1 && last == -1)
                out.insert(held[t].begin(), held[t].end());
            else
                out.insert(held[t].lower_bound(first), held[t].upper_bound(last));
        }
    }
    // Mutable because the overrides that count are const. The counts add up over the life of the
    // model unless a test resets them.
    mutable long probes = 0;
    mutable int rangeCalls = 0;

private:
    // Indexed like `names` above: nodes, elements, MPC, coordinate systems. This is not the order
    // used by the expected sets in the tests.
    std::set<int> held[4];
};

// Returns a new group on each call, so `setsOf(full())` also serves as the untouched state to
// compare with after a failed edit. The sets are coordinate systems, nodes, elements and rbes.
group full() { return make("G", {{0, 1}, {1, 2, 3, 4, 5}, {3, 7}, {9}}); }

} // namespace

// ---------------------------------------------------------------------------
// Entity-list strings

TEST(GroupEntityList, WordsKeywordsAndItems) {
    // Switches nodes off. The case that uses it holds the reversed range "5:3" under Node, which
    // must be passed over without an error while element 1 is still added.
    const bool noNodes[4] = {false, true, true, true};
    struct {
        const char* text;
        const bool* flags;
        sets expected; // coordinate systems, nodes, elements, rbes
    } cases[] = {
        {"Node 1:5 Element 10", allTypes, {{}, {1, 2, 3, 4, 5}, {10}, {}}},
        {"Nodes 3 N 4 Elem 7 E 8", allTypes, {{}, {3, 4}, {7, 8}, {}}},
        {"node 3 mpc 4 MPC 5 coordsys 6 CoordSys 0", allTypes, {{0}, {}, {}, {5}}},
        {"NODE 1 Nothing 2 N5 3 Edge 4 Mpc 5 COORDSYS 6", allTypes, {{}, {1, 2, 3}, {4}, {}}},
        {"12 Node 13", allTypes, {{}, {13}, {}, {}}},
        {"Node 1 Point 2 3 Node 4", allTypes, {{}, {1, 4}, {}, {}}},
        {"Node -5 7", allTypes, sets(4)},
        {"Node +4 Node 007", allTypes, {{}, {7}, {}, {}}},
        {"Node 1:10:3", allTypes, {{}, {1, 4, 7, 10}, {}, {}}},
        {"Node 1:2:3", allTypes, {{}, {1}, {}, {}}},
        {"Node 0::7", allTypes, {{}, {0}, {}, {}}},
        {"Node 1:2:3:4", allTypes, {{}, {1}, {}, {}}},
        {"Node 12abc 1,2", allTypes, {{}, {1, 12}, {}, {}}},
        {"\t Node\n1\r\v2\f3 ", allTypes, {{}, {1, 2, 3}, {}, {}}},
        {"Element 1 Node 2 MPC 3 CoordSys 4 Element 5 Node 2", allTypes,
         {{4}, {2}, {1, 5}, {3}}},
        {"Node 2147483640:2147483646:5 2147483646", allTypes,
         {{}, {2147483640, 2147483645, 2147483646}, {}, {}}},
        {"Node 5:3 Element 1", noNodes, {{}, {}, {1}, {}}},
        {"", allTypes, sets(4)},
    };
    // Words starting with a capital N or E select nodes or elements, whereas MPC and CoordSys must
    // be spelled exactly. Another word, including "-5" or "+4", switches selection off until the
    // next known word, so "Node -5 7" adds nothing. Numbers end at the first character that does
    // not fit: "12abc" gives 12 and "1,2" gives 1. An empty middle part counts as 0, so "0::7" is
    // 0 to 0 in steps of 7.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        group g("g");
        CoutCapture out;
        // The null model means that ids are taken without an existence test. In the case that ends
        // at 2147483646 with step 5, the ids are 2147483640 and 2147483645; the next step would
        // pass the largest int, so the expansion must stop before adding it.
        g.makeEntities(nullptr, c.text, c.flags, 1);
        EXPECT_EQ(setsOf(g), c.expected);
        EXPECT_EQ(g.getName(), "g");
        EXPECT_EQ(out.str(), "");
    }
}

TEST(GroupEntityList, AddReplaceAndRemove) {
    struct {
        const char* text;
        // 1 adds, 0 replaces and -1 removes. Replacing empties all four sets, even those of types
        // that the list does not name, so an empty string with mode 0 leaves an empty group.
        int addType;
        sets expected;
    } cases[] = {
        {"Node 6 Element 7", 1, {{0, 1}, {1, 2, 3, 4, 5, 6}, {3, 7}, {9}}},
        {"Node 6 Element 7", 0, {{}, {6}, {7}, {}}},
        {"", 0, sets(4)},
        {"Node 2:4", -1, {{0, 1}, {1, 5}, {3, 7}, {9}}},
        {"Node 9 MPC 8 CoordSys 1", -1, {{0}, {1, 2, 3, 4, 5}, {3, 7}, {9}}},
        // Wide ranges walk the ids that the group holds.
        {"Node 2:2000000000:2 Element 0:2147483646", -1, {{0, 1}, {1, 3, 5}, {}, {9}}},
    };
    // Removing an id that is not held changes nothing. For "Node 2:2000000000:2" the held nodes 1
    // to 5 are tested against the range and step: 2 and 4 go, 1, 3 and 5 stay.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        group g = full();
        CoutCapture out;
        g.makeEntities(nullptr, c.text, allTypes, c.addType);
        EXPECT_EQ(setsOf(g), c.expected);
        EXPECT_EQ(g.getName(), "G");
        EXPECT_EQ(out.str(), "");
    }
}

// A bad item is reported with its numbers; the group keeps what it held,
// whatever the mode, even for the items before the bad one.
TEST(GroupEntityList, BadItemsLeaveTheGroupAsItWas) {
    struct {
        const char* text;
        const char* item;
        // The numbers as the report shows them. A single id has equal ends and step 1; an empty
        // second or third part after a colon is reported as 0; a value too large for int is
        // reported as 2147483647. That value is itself refused as an id, so the largest id a list
        // can carry is 2147483646.
        int index1, index2, step;
    } cases[] = {
        {"Node 1 5:3", "5:3", 5, 3, 1},
        {"Node 5:", "5:", 5, 0, 1},
        {"Node 2147483647", "2147483647", 2147483647, 2147483647, 1},
        {"Element 1:99999999999", "1:99999999999", 1, 2147483647, 1},
        {"Node 1:-7", "1:-7", 1, -7, 1},
        {"Node 1:3:0", "1:3:0", 1, 3, 0},
        {"Node 1:3:", "1:3:", 1, 3, 0},
        {"MPC 1:3:-1", "1:3:-1", 1, 3, -1},
        {"Node 4 CoordSys 2:1:-2147483648 Node 1", "2:1:-2147483648", 2, 1, -2147483647 - 1},
    };
    for (const auto& c : cases) {
        // Replace mode is the strictest case: the group may be emptied only after the whole list
        // has been accepted. In "Node 1 5:3" the valid id 1 must leave no trace either.
        for (int addType : {1, 0, -1}) {
            SCOPED_TRACE(std::string(c.text) + ", mode " + std::to_string(addType));
            group g = full();
            CoutCapture out;
            const dravik::err e =
                expectErr([&] { g.makeEntities(nullptr, c.text, allTypes, addType); });
            EXPECT_EQ(e.getFunctionText(), "group::makeEntities");
            EXPECT_EQ(setsOf(g), setsOf(full()));
            // These six lines are printed ahead of the raised and traced ones. Other tests skip
            // them with an offset of 6, so a change to the report must be carried over there.
            const lines context = {"Problem when parsing list of entities:",
                                   "   index1 = " + std::to_string(c.index1),
                                   "   index2 = " + std::to_string(c.index2),
                                   "   step = " + std::to_string(c.step),
                                   "   Wrong Item = \"" + std::string(c.item) + "\"",
                                   "Entity List String = \"" + std::string(c.text) + "\""};
            EXPECT_EQ(withoutLineNumbers(out.lines()),
                      context + raisedLines(modif, "group::makeEntities", "bad list of entities") +
                          tracedLines(modif, "group::makeEntities"));
        }
    }
}

TEST(GroupEntityList, InvalidModeComesFirst) {
    // Both calls also carry a second mistake, a reversed range in one and an unknown type in the
    // other. Since the mode alone is reported, it must be tested before the list or the type.
    for (int addType : {2, -2}) {
        group g = full();
        CoutCapture out;
        expectErr([&] { g.makeEntities(nullptr, "Node 5:3", allTypes, addType); });
        EXPECT_EQ(withoutLineNumbers(out.lines()),
                  raisedLines(modif, "group::makeEntities", "invalid value of addType") +
                      tracedLines(modif, "group::makeEntities"));
        // Drops the first call's output, which would otherwise be part of the second comparison.
        out.clear();
        const dravik::err e =
            expectErr([&] { g.makeEntitiesByType(nullptr, "Node 1", "bad", addType); });
        EXPECT_EQ(e.getFunctionText(), "group::makeEntitiesByType(string,...)");
        EXPECT_EQ(withoutLineNumbers(out.lines()),
                  raisedLines(modif, "group::makeEntitiesByType", "invalid value of addType") +
                      tracedLines(modif, "group::makeEntitiesByType(string,...)"));
        EXPECT_EQ(g.getName(), "G");
        EXPECT_EQ(setsOf(g), setsOf(full()));
    }
}

TEST(GroupEntityList, ByTypeStringForm) {
    struct {
        const char* text;
        const char* type;
        int addType;
        sets expected;
    } cases[] = {
        {"1:5", "Node", 1, {{}, {}, {3}, {}}},
        {"Node 1:5 Element 7", "Node", 1, {{}, {1, 2, 3, 4, 5}, {3}, {}}},
        {"Node 1:5 Element 7", "Node", 0, {{}, {1, 2, 3, 4, 5}, {}, {}}},
        {"Node 5:3 Element 1", "Element", 1, {{}, {}, {1, 3}, {}}},
        {"Element 3 MPC 3", "MPC", -1, {{}, {}, {3}, {}}},
        {"CoordSys 0 Node 1", "CoordSys", 1, {{0}, {}, {3}, {}}},
    };
    // The type argument filters the list but does not stand in for a keyword: "1:5" with type Node
    // adds nothing. Items of other types are skipped unread, so "Node 5:3" does no harm when
    // Element is asked for. Mode 0 still empties the other types, which is why the starting
    // element 3 disappears.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        group g = make("G", {{}, {}, {3}, {}});
        g.makeEntitiesByType(nullptr, c.text, c.type, c.addType);
        EXPECT_EQ(setsOf(g), c.expected);
        EXPECT_EQ(g.getName(), "G");
    }

    // The type argument must match exactly, although "Nodes" is accepted as a word inside a list.
    // Mode 0 with an unchanged group shows that the type is tested before anything is emptied.
    for (const char* type : {"Nodes", "node", "RBE", ""}) {
        SCOPED_TRACE(type);
        group g = full();
        CoutCapture out;
        expectErr([&] { g.makeEntitiesByType(nullptr, "Node 1", type, 0); });
        EXPECT_EQ(withoutLineNumbers(out.lines()),
                  raisedLines(modif, "group::makeEntitiesByType(string,...)",
                              "invalid entity type.") +
                      tracedLines(modif, "group::makeEntitiesByType(string,...)"));
        EXPECT_EQ(setsOf(g), setsOf(full()));
    }

    // The bad item lies in the named type: the cascade of makeEntities first.
    group g = full();
    CoutCapture out;
    expectErr([&] { g.makeEntitiesByType(nullptr, "Node 5:3", "Node", 1); });
    const lines printed = withoutLineNumbers(out.lines());
    // Six context lines and eight from the raise and the two traces, the inner function's before
    // the outer's. The assertion has to stop the test on a short output, because the next
    // statement steps six lines into it.
    ASSERT_EQ(printed.size(), 14u);
    EXPECT_EQ(lines(printed.begin() + 6, printed.end()),
              raisedLines(modif, "group::makeEntities", "bad list of entities") +
                  tracedLines(modif, "group::makeEntities") +
                  tracedLines(modif, "group::makeEntitiesByType(string,...)"));
}

TEST(GroupEntityList, ModelFiltersTheIds) {
    modelDb db({2, 4, 1000000, 1999999998}, {10, 11, 12}, {7});
    struct {
        const char* text;
        int addType;
        sets expected;
    } cases[] = {
        {"Node 1:5 Element 9:13:2 MPC 6:8", 1, {{0, 1}, {1, 2, 3, 4, 5}, {3, 7, 11}, {7, 9}}},
        {"Node 1:5 Element 9:13:2 MPC 6:8", 0, {{}, {2, 4}, {11}, {7}}},
        {"Node 1:5 Element 3 MPC 9", -1, {{0, 1}, {1, 3, 5}, {3, 7}, {9}}},
        {"CoordSys 0:1", -1, {{1}, {1, 2, 3, 4, 5}, {3, 7}, {9}}},
    };
    // The model limits removal as well as adding. "Element 9:13:2" means 9, 11 and 13, of which
    // the model has 11. With mode -1, "Node 1:5" takes away 2 and 4 but leaves 1, 3 and 5, since
    // the model does not have them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        group g = full();
        g.makeEntities(&db, c.text, allTypes, c.addType);
        EXPECT_EQ(setsOf(g), c.expected);
    }

    // Ranges far wider than the model: the model's own ids in the range are
    // taken instead of probing every candidate, with the same outcome.
    db.probes = 0;
    db.rangeCalls = 0;
    group g("G");
    // The step still counts from the start of the range, not from the first id found: 0, 2, 4 and
    // so on keeps elements 10 and 12 and drops 11. Each of the two ranges costs one listing call.
    g.makeEntities(&db, "Node 1:2000000000 Element 0:2147483646:2", allTypes, 1);
    EXPECT_EQ(setsOf(g), (sets{{}, {2, 4, 1000000, 1999999998}, {10, 12}, {}}));
    EXPECT_EQ(db.rangeCalls, 2);
    EXPECT_LT(db.probes, 100);
    // With step 4 from 2, an id is kept when its distance from 2 divides by 4. That holds for 2
    // and 1999999998, but not for 4 (distance 2) or 1000000 (distance 999998). The call count goes
    // on from the previous edit, hence 3 below.
    g.makeEntities(&db, "Node 2:2000000000:4", allTypes, 0);
    EXPECT_EQ(setsOf(g), (sets{{}, {2, 1999999998}, {}, {}}));
    EXPECT_EQ(db.rangeCalls, 3);
}

// With a model, every range is resolved against the model's own ids: the
// work follows what the model holds, not how wide the range is.
TEST(GroupEntityList, ModelRangesAreNotProbedIdById) {
    modelDb db({2, 4, 1000000}, {10, 11, 12}, {7});
    group g("G");
    g.makeEntities(&db, "Node 1:999999 3:5 Element 5:200 12 MPC 7", allTypes, 1);
    EXPECT_EQ(setsOf(g), (sets{{}, {2, 4}, {10, 11, 12}, {7}}));
    // The list has three ranges, two of them for nodes, so one call per range would give 3. Node
    // 1000000 lies just past 1:999999 and must not be added.
    EXPECT_EQ(db.rangeCalls, 2);
    EXPECT_LT(db.probes, 10);
    // Removal must be as cheap as adding. `probes` is not reset here, so the limit of 10 covers
    // both edits together.
    g.makeEntities(&db, "Node 1:999999 Element 11:999999", allTypes, -1);
    EXPECT_EQ(setsOf(g), (sets{{}, {}, {10}, {7}}));
    EXPECT_LT(db.probes, 10);
}

// Without a model every id of a list is stored: a list that would hold more
// than the set limit is refused before anything is expanded.
TEST(GroupEntityList, HugeUncheckedListsAreRefused) {
    // The limit applies to the sum over all types. In the second list, nodes give 10000000 ids and
    // elements, which start at 0, give 10000001: 20000001 together, one over the limit, though
    // neither range exceeds it alone.
    for (const char* text : {"Node 1:2000000000", "Node 1:10000000 Element 0:10000000"}) {
        SCOPED_TRACE(text);
        group g = full();
        CoutCapture out;
        const dravik::err e = expectErr([&] { g.makeEntities(nullptr, text, allTypes, 0); });
        EXPECT_EQ(e.getFunctionText(), "group::makeEntities");
        EXPECT_EQ(setsOf(g), setsOf(full()));
        const lines printed = withoutLineNumbers(out.lines());
        ASSERT_EQ(printed.size(), 11u);
        EXPECT_EQ(printed[0], "Problem when parsing list of entities:");
        EXPECT_EQ(lines(printed.begin() + 6, printed.end()),
                  raisedLines(modif, "group::makeEntities",
                              "list of entities expands to more than 20000000 ids") +
                      tracedLines(modif, "group::makeEntities"));
    }
    // Passed over, or removed: nothing is expanded.
    group g = full();
    // Neither call may run into the limit. In the first, the wide node range is of a type not
    // asked for; in the second, removal stores no ids and takes away the nodes held.
    g.makeEntitiesByType(nullptr, "Node 1:2000000000 Element 1", "Element", 1);
    g.makeEntities(nullptr, "Node 1:2000000000", allTypes, -1);
    EXPECT_EQ(setsOf(g), (sets{{0, 1}, {}, {1, 3, 7}, {9}}));
}

TEST(GroupEntityList, FailingAllocationLeavesTheGroupAsItWas) {
    for (int addType : {1, 0}) {
        const sets expected = addType == 1
                                  ? sets{{0, 1}, {1, 2, 3, 4, 5, 6, 7, 8}, {3, 5, 7}, {7, 8, 9}}
                                  : sets{{}, {1, 2, 3, 4, 5, 6, 7, 8}, {5}, {7, 8, 9}};
        // Built as a std::string before the failure scope starts. Passing a literal would create
        // the string inside the scope, where its own allocation could fail outside the method
        // under test.
        const std::string list = "Node 1:8 Element 5 MPC 7:9";
        bool succeeded = false;
        // Moves the failure one allocation further on each pass until the edit completes, so each
        // point of failure before that is tried. The bound of 200 keeps a call that never succeeds
        // from looping for ever, and the check after the loop reports that case.
        for (long n = 0; n < 200 && !succeeded; ++n) {
            SCOPED_TRACE("mode " + std::to_string(addType) + ", allocation " + std::to_string(n));
            group g = full();
            CoutCapture out;
            try {
                // The scope ends with the try block, before `setsOf` needs memory for the
                // comparison. Only `dravik::err` is caught, so an allocation failure that leaves
                // the method as another exception type fails the test.
                const AllocationFailureScope failure(n);
                g.makeEntities(nullptr, list, allTypes, addType);
                succeeded = true;
            } catch (const dravik::err&) {
            }
            EXPECT_EQ(setsOf(g), succeeded ? expected : setsOf(full()));
        }
        EXPECT_TRUE(succeeded);
    }
}

// ---------------------------------------------------------------------------
// Writers

TEST(GroupEntityList, WritersAndReadingBack) {
    struct {
        std::set<int> ids;
        const char* text;
    } cases[] = {
        {{}, ""},
        {{5}, "5 "},
        {{1, 2, 3, 5, 7, 8}, "1:3 5 7:8 "},
        {{4, 5}, "4:5 "},
        {{-2, -1, 0}, "-2:0 "},
        {{-2147483647 - 1, 2147483646, 2147483647}, "-2147483648 2147483646:2147483647 "},
    };
    // Consecutive ids are joined as first:last, even when there are just two, and each item is
    // followed by a space. The last case holds both ends of the int range: looking for the
    // successor of 2147483647 must not overflow. The earlier content of `out` is replaced, not
    // extended.
    for (const auto& c : cases) {
        std::string out = "old";
        group::stringFromEntities(out, c.ids);
        EXPECT_EQ(out, c.text);
    }

    std::string out = "old";
    group("empty").stringFromEntities(out);
    EXPECT_EQ(out, "");
    make("e", {{}, {}, {4, 5, 9}, {}}).stringFromEntities(out);
    EXPECT_EQ(out, " Element 4:5 9 ");
    // Types without ids write nothing, not even their keyword. Each block has a space on both
    // sides, which gives two spaces between neighbouring blocks; the order is coordinate systems,
    // nodes, elements, MPC.
    const group g = make("g", {{0}, {1, 2, 3}, {}, {9}});
    g.stringFromEntities(out);
    EXPECT_EQ(out, " CoordSys 0  Node 1:3  MPC 9 ");

    const group source = make("src", {{0, 2, 3}, {1, 2, 3, 10, 2147483646}, {7, 9}, {4, 5}});
    source.stringFromEntities(out);
    // Starts with other ids in each set, so the round trip also shows that mode 0 drops them. The
    // source stops at 2147483646 because the list parser refuses the next id, although the writer
    // can print it.
    group back = make("back", {{1}, {5}, {6}, {7}});
    back.makeEntities(nullptr, out, allTypes, 0);
    EXPECT_EQ(setsOf(back), setsOf(source));
    EXPECT_EQ(back.getName(), "back");
}

// ---------------------------------------------------------------------------
// Id collections of one type

TEST(GroupEntitiesByType, CollectionForms) {
    // Replace mode: the vector form keeps the name, the ordered-set form
    // empties it.
    group v = full();
    v.makeEntitiesByType(nullptr, std::vector<int>{3, 1, 3}, "Node", 0);
    EXPECT_EQ(v.getName(), "G");
    EXPECT_EQ(setsOf(v), (sets{{}, {1, 3}, {}, {}}));
    group s = full();
    s.makeEntitiesByType(nullptr, std::set<int>{3, 1}, "Node", 0);
    EXPECT_EQ(s.getName(), "");
    EXPECT_EQ(setsOf(s), (sets{{}, {1, 3}, {}, {}}));
    s = full();
    // An empty collection is valid. In replace mode it clears all four types, not just the one
    // named.
    s.makeEntitiesByType(nullptr, std::set<int>{}, "MPC", 0);
    EXPECT_EQ(setsOf(s), sets(4));

    group g = full();
    // Duplicates in the vector collapse into one id. The two removals that follow name ids that
    // are not held, 0 and 42, and these are ignored.
    g.makeEntitiesByType(nullptr, std::vector<int>{8, 7, 8}, "Element", 1);
    g.makeEntitiesByType(nullptr, std::set<int>{0, 9}, "MPC", -1);
    g.makeEntitiesByType(nullptr, std::vector<int>{5, 42}, "Node", -1);
    g.makeEntitiesByType(nullptr, std::set<int>{3}, "CoordSys", 1);
    EXPECT_EQ(setsOf(g), (sets{{0, 1, 3}, {1, 2, 3, 4}, {3, 7, 8}, {}}));
    EXPECT_EQ(g.getName(), "G");

    // With a model: only its ids are added, and only its ids are removed.
    modelDb db({2, 4}, {3}, {});
    g = full();
    // The model has nodes 2 and 4, so 1, 3 and 5 survive this removal. The next call replaces
    // everything, and of 3 and 8 the model knows only element 3.
    g.makeEntitiesByType(&db, std::vector<int>{1, 2, 3, 4, 5}, "Node", -1);
    g.makeEntitiesByType(&db, std::set<int>{3, 8}, "Element", 0);
    EXPECT_EQ(setsOf(g), (sets{{}, {}, {3}, {}}));
    g = full();
    g.makeEntitiesByType(&db, std::vector<int>{1, 2, 3, 4, 5}, "Node", -1);
    EXPECT_EQ(setsOf(g), (sets{{0, 1}, {1, 3, 5}, {3, 7}, {9}}));

    // One of the group's own sets as the collection.
    g = full();
    g.makeEntitiesByType(nullptr, g.getNodes(), "Element", 1);
    EXPECT_EQ(setsOf(g), (sets{{0, 1}, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5, 7}, {9}}));
    g.makeEntitiesByType(&db, g.getNodes(), "Node", -1);
    EXPECT_EQ(setsOf(g), (sets{{0, 1}, {1, 3, 5}, {1, 2, 3, 4, 5, 7}, {9}}));
    // Here the collection being read is also the one being changed. Erasing while walking it, or
    // emptying the group in replace mode before reading the ids, would lose or invalidate them;
    // nodes 1, 3 and 5 must survive the second call.
    g.makeEntitiesByType(nullptr, g.getElements(), "Element", -1);
    g.makeEntitiesByType(nullptr, g.getNodes(), "Node", 0);
    EXPECT_EQ(setsOf(g), (sets{{}, {1, 3, 5}, {}, {}}));
}

TEST(GroupEntitiesByType, CollectionFormErrorsLeaveTheGroup) {
    // The lambdas capture these by reference, so both have to outlive `forms`.
    const std::vector<int> vec = {1};
    const std::set<int> set = {1};
    struct {
        const char* form;
        std::function<void(group&, const std::string&, int)> call;
    } forms[] = {
        {"group::makeEntitiesByType(vector<int>,...)",
         [&](group& g, const std::string& t, int m) { g.makeEntitiesByType(nullptr, vec, t, m); }},
        {"group::makeEntitiesByType(set<int>,...)",
         [&](group& g, const std::string& t, int m) { g.makeEntitiesByType(nullptr, set, t, m); }},
    };
    for (const auto& f : forms) {
        SCOPED_TRACE(f.form);
        for (int addType : {2, -2}) {
            group g = full();
            CoutCapture out;
            // "RBE" is not a valid type either, so the expected message shows that the mode is
            // tested first.
            expectErr([&] { f.call(g, "RBE", addType); });
            EXPECT_EQ(withoutLineNumbers(out.lines()),
                      raisedLines(modif, "group::makeEntitiesByType", "invalid value of addType") +
                          tracedLines(modif, f.form));
            EXPECT_EQ(g.getName(), "G");
            EXPECT_EQ(setsOf(g), setsOf(full()));
        }
        // The type is tested before replace mode empties the group.
        for (const char* type : {"Nodes", "node", "RBE"}) {
            group g = full();
            CoutCapture out;
            expectErr([&] { f.call(g, type, 0); });
            EXPECT_EQ(withoutLineNumbers(out.lines()),
                      raisedLines(modif, f.form, "invalid entity type.") +
                          tracedLines(modif, f.form));
            EXPECT_EQ(g.getName(), "G");
            EXPECT_EQ(setsOf(g), setsOf(full()));
        }
    }
}

// ---------------------------------------------------------------------------
// Imports of one type

// Ids added one call after another, in any order, cost no copy of the ids
// held: a group of many ids can be built one id at a time.
TEST(GroupEntitiesByType, IdsAddedOneByOne) {
    std::vector<int> order(200000);
    // Distinct odd ids from 1 to 399999. Shuffling them makes new ids land between those already
    // held, and the fixed seed keeps the order the same from run to run.
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(2 * i + 1);
    std::shuffle(order.begin(), order.end(), std::mt19937(5));
    group g("G");
    // Copying the held ids on each call would add up to about 200000 * 200000 / 2, or 20 billion,
    // copied ids. The loop is practical only while an edit costs little more than its own ids.
    for (int id : order) g.makeEntitiesByType(nullptr, ids{id}, "Element", 1);
    // The same demand on the string form, with fewer rounds since each one also builds and parses
    // a list.
    for (std::size_t i = 0; i < 30000; ++i)
        g.makeEntities(nullptr, "Node " + std::to_string(order[i]), allTypes, 1);
    EXPECT_EQ(g.getName(), "G");
    EXPECT_EQ(g.getNbrElements(), 200000);
    EXPECT_EQ(g.getNbrNodes(), 30000);
    std::sort(order.begin(), order.end());
    EXPECT_TRUE(
        std::equal(g.getElements().begin(), g.getElements().end(), order.begin(), order.end()));
    EXPECT_TRUE(std::is_sorted(g.getNodes().begin(), g.getNodes().end()));
}

TEST(GroupEntitiesByType, ImportFromAGroup) {
    const group source = make("src", {{1}, {5, 10, 15, 20, 25}, {0, 3}, {8}});
    struct {
        const char* type;
        int first, last;
        sets expected;
    } cases[] = {
        {"Node", -1, -1, {{7}, {5, 7, 10, 15, 20, 25}, {7}, {7}}},
        {"Node", 10, 22, {{7}, {7, 10, 15, 20}, {7}, {7}}},
        {"Node", 11, 14, {{7}, {7}, {7}, {7}}},
        {"Element", 0, 0, {{7}, {7}, {0, 7}, {7}}},
        {"MPC", 0, 2147483647, {{7}, {7}, {7}, {7, 8}}},
        {"CoordSys", -1, -1, {{1, 7}, {7}, {7}, {7}}},
    };
    // -1, -1 takes all ids, and otherwise both ends are inclusive: 10 to 22 picks 10, 15 and 20. A
    // range that meets no id, such as 11 to 14, is not an error. Imports add to the group, so the
    // 7 already in each set stays.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.first));
        group g = make("g", {{7}, {7}, {7}, {7}});
        g.importEntitiesByType(c.type, source, c.first, c.last);
        EXPECT_EQ(setsOf(g), c.expected);
        EXPECT_EQ(g.getName(), "g");
    }
    EXPECT_EQ(setsOf(source), (sets{{1}, {5, 10, 15, 20, 25}, {0, 3}, {8}}));

    group self = full();
    // Source and target are the same object, so the ids are inserted into the set they are read
    // from. The group must come out unchanged.
    self.importEntitiesByType("Node", self, -1, -1);
    EXPECT_EQ(setsOf(self), setsOf(full()));

    struct {
        const char* type;
        int first, last;
        // -1 is allowed only at both ends together. The row with "node" and -2, -2 is wrong in
        // both respects and expects the type message, so the type is tested before the range.
        const char* message;
    } bad[] = {
        {"Node", -1, 20, "invalid range definition"},
        {"Node", 5, -1, "invalid range definition"},
        {"Node", -2, -2, "invalid range definition"},
        {"Node", 22, 10, "invalid range definition"},
        {"node", -2, -2, "invalid entities"},
        {"RBE", 0, 1, "invalid entities"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.first));
        group g = make("g", {{7}, {7}, {7}, {7}});
        CoutCapture out;
        expectErr([&] { g.importEntitiesByType(c.type, source, c.first, c.last); });
        EXPECT_EQ(withoutLineNumbers(out.lines()),
                  raisedLines(modif, "group::importEntitiesByType", c.message) +
                      tracedLines(modif, "group::importEntitiesByType"));
        EXPECT_EQ(setsOf(g), (sets{{7}, {7}, {7}, {7}}));
    }
}

TEST(GroupEntitiesByType, ImportFromAModel) {
    modelDb db({2, 4, 6}, {1}, {3, 30});
    group g = full();
    // The model lists 4 and 6 for this range and 6 is new to the group. The MPC import then adds 3
    // and 30 beside the 9 already held.
    g.importEntitiesByType("Node", db, 3, 10);
    g.importEntitiesByType("MPC", db, -1, -1);
    EXPECT_EQ(setsOf(g), (sets{{0, 1}, {1, 2, 3, 4, 5, 6}, {3, 7}, {3, 9, 30}}));
    EXPECT_EQ(db.rangeCalls, 2);

    CoutCapture out;
    const dravik::err e = expectErr([&] { g.importEntitiesByType("Nodes", db, 0, 1); });
    EXPECT_EQ(e.getFunctionText(), "group::importEntitiesByType");
    EXPECT_EQ(withoutLineNumbers(out.lines()),
              raisedLines(modif, "group:importEntitiesByType:", "invalid entities") +
                  tracedLines(modif, "group::importEntitiesByType"));
    // `modelDb` counts calls of unknown type too, so an unchanged count proves that the group
    // rejected "Nodes" before asking the model.
    EXPECT_EQ(db.rangeCalls, 2);
}
