// Lookups, single-key edits, group extraction, set algebra, layer filters and
// renumbering of key lists.

#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/group/group.hpp"
#include "COMMON/result/resKeyList.hpp"
#include "support/alloc_failure.hpp"
#include "support/capture.hpp"

using dravik::group;
using dravik::resKeyList;
using testing_support::CoutCapture;
using testing_support::expectErr;
using testing_support::operator+;
using testing_support::withoutLineNumbers;
using key = dravik::result::key;
using keys = std::vector<key>;
using lines = std::vector<std::string>;

namespace {

// Keys in the list's own iteration order, so comparing two of these vectors checks the ordering as
// well as the content.
keys keysOf(const resKeyList& l) { return keys(l.getData().begin(), l.getData().end()); }

// Fills the list through addOneKey, so ks may be unsorted or hold repeats: the list orders the
// keys and keeps each one once. Expected vectors must therefore be written in key order.
resKeyList named(const std::string& name, const keys& ks) {
    resKeyList l;
    l.setName(name);
    for (const key& k : ks) l.addOneKey(k);
    return l;
}

// -999 leaves the node or layer unset, and 0 the sub-layer. The sub-layer comes in as an int and
// is cut to a char here, so calls can pass plain numbers such as 101 or -56.
key k(int e, int n = -999, int l = -999, int s = 0) { return key(e, n, l, static_cast<char>(s)); }

} // namespace

TEST(ResKeyListLookup, ExactKeys) {
    resKeyList l;
    EXPECT_FALSE(l.checkKeyExists(k(10, 5, 1, 101)));
    l.addOneKey(k(10, 5, 1, 101));
    l.addOneKey(k(10, 5, 1, 101));
    // Adding an equal key again changes nothing: the size is 1, not 2.
    EXPECT_EQ(l.getSize(), 1);
    EXPECT_TRUE(l.checkKeyExists(k(10, 5, 1, 101)));
    // An exact lookup compares the whole key, so another sub-layer, or the same element and node
    // with the rest unset, is not found.
    EXPECT_FALSE(l.checkKeyExists(k(10, 5, 1, 102)));
    EXPECT_FALSE(l.checkKeyExists(k(10, 5)));

    // Neighbours on both sides of element 10 show that the removal takes that key alone.
    l.addOneKey(k(9));
    l.addOneKey(k(11));
    l.removeOneKey(k(10, 5, 1, 101));
    EXPECT_TRUE(keysOf(l) == (keys{k(9), k(11)}));
    // A key that the list does not hold changes nothing.
    l.removeOneKey(k(10, 5, 1, 101));
    EXPECT_TRUE(keysOf(l) == (keys{k(9), k(11)}));
}

// Any key of the element and node counts, whatever its layer and sub-layer
// (the DES/FAC accessor asks with the unset layer, and ply, Z0 and beam-point
// keys sort after it).
TEST(ResKeyListLookup, AnyKeyOfTheElementAndNode) {
    EXPECT_FALSE(resKeyList().checkKeyEnExists(k(10, 5)));
    // In the first row the asked key (layer 2) sorts after the held one (layer 1), so a search
    // that only went forward from the asked key would miss it. The rows answering false put keys
    // of a neighbouring element or node around the asked place, where a search by position alone
    // would stop on the wrong key.
    const struct {
        keys held;
        key asked;
        bool found;
    } cases[] = {
        {{k(10, 5, 1)}, k(10, 5, 2), true},
        {{k(10, 5, 1)}, k(10, 5, 1), true},
        {{k(10, 5, 1)}, k(10, 5, -999), true},
        {{k(10, 5, -999, 101)}, k(10, 5, -999, 0), true},
        {{k(10, 5, -2001), k(10, 5, 1, 103)}, k(10, 5), true},
        {{k(10, 5, 1)}, k(9, 5, 1), false},
        {{k(10, 5, 1)}, k(10, 6, 3), false},
        {{k(10, 5, 1)}, k(11, 1), false},
        {{k(10, 4, 7), k(10, 6, -999)}, k(10, 5), false},
        {{k(9, 5, 1), k(11, 5, 1)}, k(10, 5, 1), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.asked.getElemId()) + " " +
                     testing::PrintToString(c.asked.getNodeId()) + " " +
                     testing::PrintToString(c.asked.getLayerId()));
        const resKeyList l = named("", c.held);
        EXPECT_EQ(l.checkKeyEnExists(c.asked), c.found);
    }

    // The same through keys added out of order and removed, before the list
    // is read whole.
    resKeyList l;
    // Added in falling order; multiples of 3 get layer 2, the others no layer. Element 51 is a
    // multiple of 3, so its removal below has to name layer 2, while element 50 is removed with
    // the layer unset.
    for (int e = 100; e >= 1; --e) l.addOneKey(k(e, 1, e % 3 == 0 ? 2 : -999));
    l.removeOneKey(k(50, 1));
    l.removeOneKey(k(51, 1, 2));
    l.addOneKey(k(51, 1, 7, 101));
    EXPECT_FALSE(l.checkKeyEnExists(k(50, 1)));
    EXPECT_TRUE(l.checkKeyEnExists(k(51, 1)));
    // Element 48 is held at layer 2 only, and asking with layer 5 still finds it.
    EXPECT_TRUE(l.checkKeyEnExists(k(48, 1, 5)));
    EXPECT_FALSE(l.checkKeyEnExists(k(48, 2)));
    // 100 keys, two removed and one added back for element 51.
    EXPECT_EQ(l.getSize(), 99);
}

TEST(ResKeyListLookup, LookupsDoNotAllocate) {
    resKeyList l;
    for (int e = 1; e <= 100; ++e) l.addOneKey(k(e, e, 1, 101));
    const long before = testing_support::allocationCount();
    // Elements 0 and 101 are not held, so misses are counted along with hits. The asked keys are
    // built inside the counted stretch too, so building a key may not allocate either.
    bool any = false;
    for (int e = 0; e <= 101; ++e) {
        any |= l.checkKeyExists(k(e, e, 1, 101));
        any |= l.checkKeyEnExists(k(e, e));
    }
    EXPECT_TRUE(any);
    EXPECT_EQ(testing_support::allocationCount(), before);
}

TEST(ResKeyListGroup, ExtractGroup) {
    const resKeyList l =
        named("keys", {k(12), k(0, 7, -100), k(-1, -1, 1, 101), k(12, 7, 2, 102), k(14, 3)});
    // The group starts with a name and entities of several kinds, none of which may survive the
    // extraction.
    group g("old");
    g.addCoordSysEntity(1);
    g.addNodeEntity(99);
    g.addMpcEntity(2);
    l.extractGroup(g);
    EXPECT_EQ(g.getName(), "");
    // Element 12 occurs in two keys and is listed once. Ids 0, -1 and the unset -999 give no
    // entity, yet node 7 would still count from the key whose element is 0, since the two ids are
    // judged apart.
    EXPECT_EQ(std::vector<int>(g.getElements().begin(), g.getElements().end()),
              (std::vector<int>{12, 14}));
    EXPECT_EQ(std::vector<int>(g.getNodes().begin(), g.getNodes().end()),
              (std::vector<int>{3, 7}));
    EXPECT_EQ(g.getNbrCoordinateSystems(), 0);
    EXPECT_EQ(g.getNbrRbes(), 0);
    EXPECT_EQ(l.getSize(), 5);

    g.setName("again");
    g.addNodeEntity(1);
    // An empty list empties the group and its name as well, instead of leaving them alone.
    resKeyList().extractGroup(g);
    EXPECT_EQ(g.getName(), "");
    EXPECT_EQ(g.getNbrNodes() + g.getNbrElements(), 0);
}

// ---------------------------------------------------------------------------
// Set algebra

TEST(ResKeyListAlgebra, Operations) {
    resKeyList a = named("a", {k(1), k(2), k(3), k(7, -999, -999, 101)});
    // The keys of element 7 differ in sub-layer alone (101 and 103), so the operations must treat
    // them as two keys, not as a common one.
    resKeyList b = named("b", {k(3), k(4), k(7, -999, -999, 103)});
    const keys aKeys = keysOf(a), bKeys = keysOf(b);

    resKeyList r = named("target", {k(99)});
    // The target's former key 99 disappears, and its name becomes that of the first operand.
    r.merge(a, b);
    EXPECT_EQ(r.getName(), "a");
    EXPECT_TRUE(keysOf(r) == (keys{k(1), k(2), k(3), k(4), k(7, -999, -999, 101),
                                   k(7, -999, -999, 103)}));
    r.intersect(a, b);
    EXPECT_TRUE(keysOf(r) == (keys{k(3)}));
    r.difference(a, b);
    EXPECT_TRUE(keysOf(r) == (keys{k(1), k(2), k(7, -999, -999, 101)}));
    r.exclOr(a, b);
    EXPECT_TRUE(keysOf(r) == (keys{k(1), k(2), k(4), k(7, -999, -999, 101),
                                   k(7, -999, -999, 103)}));
    // Swapping the operands changes both the keys and the name, as a difference is not symmetric.
    r.difference(b, a);
    EXPECT_EQ(r.getName(), "b");
    EXPECT_TRUE(keysOf(r) == (keys{k(4), k(7, -999, -999, 103)}));

    // The operands are read only: names and keys are as they were before the five operations.
    EXPECT_EQ(a.getName(), "a");
    EXPECT_EQ(b.getName(), "b");
    EXPECT_TRUE(keysOf(a) == aKeys);
    EXPECT_TRUE(keysOf(b) == bKeys);
}

TEST(ResKeyListAlgebra, EmptyRepeatedAndAliasedOperands) {
    resKeyList l = named("l", {k(1, 2), k(3, 4, 5, 6)});
    resKeyList empty = named("e", {});
    const keys all = keysOf(l), none;
    const struct {
        const char* name;
        void (*run)(resKeyList&, resKeyList&, resKeyList&);
        // Expected keys of op(l, l), op(l, empty) and op(empty, l), in that order.
        keys withItself, withEmpty, emptyWith;
    } cases[] = {
        {"merge", [](resKeyList& t, resKeyList& a, resKeyList& b) { t.merge(a, b); }, all, all,
         all},
        {"intersect", [](resKeyList& t, resKeyList& a, resKeyList& b) { t.intersect(a, b); },
         all, none, none},
        {"difference", [](resKeyList& t, resKeyList& a, resKeyList& b) { t.difference(a, b); },
         none, all, none},
        {"exclOr", [](resKeyList& t, resKeyList& a, resKeyList& b) { t.exclOr(a, b); }, none,
         all, all},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resKeyList r;
        c.run(r, l, l);
        EXPECT_EQ(r.getName(), "l");
        EXPECT_TRUE(keysOf(r) == c.withItself);
        c.run(r, l, empty);
        EXPECT_EQ(r.getName(), "l");
        EXPECT_TRUE(keysOf(r) == c.withEmpty);
        c.run(r, empty, l);
        EXPECT_EQ(r.getName(), "e");
        EXPECT_TRUE(keysOf(r) == c.emptyWith);

        // The target as an operand.
        resKeyList self = l;
        // Target and both operands are one object here. An operation that cleared its target
        // before reading the operands would give an empty list for merge and intersect.
        c.run(self, self, self);
        EXPECT_EQ(self.getName(), "l");
        EXPECT_TRUE(keysOf(self) == c.withItself);
        resKeyList second = named("s", {});
        // The target is now the second operand only. It must take the name "l" from the first one
        // and lose its own "s".
        c.run(second, l, second);
        EXPECT_EQ(second.getName(), "l");
        EXPECT_TRUE(keysOf(second) == c.withEmpty);
    }
}

TEST(ResKeyListAlgebra, FailedAllocationIsTraced) {
    const resKeyList a = named("a", {k(1), k(2)});
    const resKeyList b = named("b", {k(3)});
    resKeyList target;
    CoutCapture out;
    // The lambda ends the failure scope before the checks below, which need memory themselves. The
    // allocation failure must reach the caller as a dravik::err, not as a bare std::bad_alloc.
    const dravik::err e = [&] {
        const testing_support::AllocationFailureScope failure(1);
        return expectErr([&] { target.merge(a, b); });
    }();
    EXPECT_EQ(e.getFunctionText(), "resKeyList::merge");
    // Line numbers are taken out before comparing, so moving code within the traced source does
    // not break the test.
    EXPECT_EQ(withoutLineNumbers(out.lines()),
              testing_support::tracedLines("COMMON/result/resKeyList:N",
                                           "resKeyList::merge") +
                  lines{"   error type :  std::bad_alloc"});
}

// ---------------------------------------------------------------------------
// Layers and sub-layers

TEST(ResKeyListLayers, RemoveAndList) {
    const resKeyList l = named("n", {k(1), k(1, 2, -2004), k(1, 2, -100, 50), k(2, 2, 3, 101),
                                     k(2, 3, 3, 103), k(3, -999, -2001, -56)});

    resKeyList r = l;
    r.removeLayers({-2004});
    EXPECT_TRUE(keysOf(r) == (keys{k(1), k(1, 2, -100, 50), k(2, 2, 3, 101), k(2, 3, 3, 103),
                                   k(3, -999, -2001, -56)}));
    // -999 is handled like any other layer id, so key k(1), which has no layer, goes together with
    // both keys of layer 3.
    r.removeLayers({-999, 3});
    EXPECT_TRUE(keysOf(r) == (keys{k(1, 2, -100, 50), k(3, -999, -2001, -56)}));
    EXPECT_EQ(r.getName(), "n");
    r = l;
    r.removeSubLayers({50, -56});
    EXPECT_TRUE(keysOf(r) == (keys{k(1), k(1, 2, -2004), k(2, 2, 3, 101), k(2, 3, 3, 103)}));
    r = l;
    // An empty set and a layer that the list does not hold remove nothing.
    r.removeLayers({});
    r.removeSubLayers({});
    r.removeLayers({7});
    EXPECT_TRUE(keysOf(r) == keysOf(l));

    // The 42 put in beforehand must be gone afterwards: extraction replaces the content of the
    // set.
    std::set<int> layers = {42};
    std::set<char> subLayers = {42};
    l.extractLayers(layers);
    l.extractSubLayers(subLayers);
    // The unset layer -999 and the sub-layer 0 occur in the list but are not reported.
    EXPECT_EQ(layers, (std::set<int>{-2004, -2001, -100, 3}));
    EXPECT_EQ(subLayers, (std::set<char>{-56, 50, 101, 103}));
    resKeyList().extractLayers(layers);
    resKeyList().extractSubLayers(subLayers);
    EXPECT_TRUE(layers.empty());
    EXPECT_TRUE(subLayers.empty());
}

TEST(ResKeyListLayers, Renumbering) {
    const resKeyList l = named("n", {k(1, 1, 1, 101), k(1, 1, 2, 101), k(1, 1, -999, 103),
                                     k(2, 1, 2, 0)});
    // Each key is renumbered once, from the id it had at the start. With 1 to 2 and 2 to 3, a key
    // at layer 1 ends at 2 and is not carried on to 3; an exchange of 1 and 2 works for the same
    // reason.
    const struct {
        const char* what;
        bool subLayers;
        // Old id to new id; ids that are not listed stay. A new sub-layer id keeps its low 8 bits:
        // 356 is 256 + 100 and gives 100, and 200 gives -56. Old ids are not cut that way: 357 and
        // -155 share their low 8 bits with 101 but must match no key.
        std::map<int, int> renum;
        // Can be shorter than the list: with 1 to 2, the keys at layers 1 and 2 of element 1
        // become equal and only one stays, so four keys give three.
        keys expected;
    } cases[] = {
        {"exchange", false, {{1, 2}, {2, 1}},
         {k(1, 1, -999, 103), k(1, 1, 1, 101), k(1, 1, 2, 101), k(2, 1, 1, 0)}},
        {"chain", false, {{1, 2}, {2, 3}},
         {k(1, 1, -999, 103), k(1, 1, 2, 101), k(1, 1, 3, 101), k(2, 1, 3, 0)}},
        {"keys merge", false, {{1, 2}}, {k(1, 1, -999, 103), k(1, 1, 2, 101), k(2, 1, 2, 0)}},
        {"no layer", false, {{-999, 5}},
         {k(1, 1, 1, 101), k(1, 1, 2, 101), k(1, 1, 5, 103), k(2, 1, 2, 0)}},
        {"sub-layers merge", true, {{101, 103}},
         {k(1, 1, -999, 103), k(1, 1, 1, 103), k(1, 1, 2, 103), k(2, 1, 2, 0)}},
        {"low 8 bits", true, {{101, 356}, {103, 200}, {0, -1}},
         {k(1, 1, -999, -56), k(1, 1, 1, 100), k(1, 1, 2, 100), k(2, 1, 2, -1)}},
        {"old id beyond 8 bits", true, {{357, 1}, {-155, 1}}, keysOf(l)},
        {"identity", false, {{1, 1}, {2, 2}}, keysOf(l)},
        {"empty map", true, {}, keysOf(l)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resKeyList r = l;
        if (c.subLayers)
            r.renumberSubLayers(c.renum);
        else
            r.renumberLayers(c.renum);
        EXPECT_TRUE(keysOf(r) == c.expected);
        EXPECT_EQ(r.getName(), "n");
    }
    resKeyList empty;
    empty.renumberLayers({{1, 2}});
    empty.renumberSubLayers({{101, 102}});
    EXPECT_EQ(empty.getSize(), 0);
}

TEST(ResKeyListLayers, FailedRenumberingLeavesTheList) {
    resKeyList l;
    // Layers 0, 1 and 2 in turn, so the exchange moves about two thirds of the keys and leaves the
    // rest.
    for (int e = 1; e <= 50; ++e) l.addOneKey(k(e, -999, e % 3));
    const keys before = keysOf(l);
    const std::map<int, int> exchange = {{1, 2}, {2, 1}};
    long needed;
    {
        // A trial run on a copy counts the allocations of one renumbering. The copy is made before
        // the count starts, so its own allocations are left out.
        resKeyList r = l;
        const long start = testing_support::allocationCount();
        r.renumberLayers(exchange);
        needed = testing_support::allocationCount() - start;
    }
    // With a count of zero the loop below would not run and the test would pass without checking
    // anything.
    ASSERT_GT(needed, 0);
    for (long n = 0; n < needed; ++n) {
        SCOPED_TRACE(n);
        CoutCapture out;
        // Stays "none" if nothing is thrown, which then fails the comparison below.
        std::string function = "none";
        {
            // The scope closes before the checks, so they can allocate again.
            const testing_support::AllocationFailureScope failure(n);
            try {
                l.renumberLayers(exchange);
            } catch (const dravik::err& e) {
                function = e.getFunctionText();
            }
        }
        EXPECT_EQ(function, "resKeyList::renumberLayers(...)");
        // The same list goes through all the rounds without being restored, so a change left by
        // one failure would show up here.
        EXPECT_TRUE(keysOf(l) == before);
    }
}
