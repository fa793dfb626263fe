#include <algorithm>
#include <climits>
#include <cstring>
#include <initializer_list>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/group/group.hpp"
#include "COMMON/result/resKeyList.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/result/result_support.hpp"
#include "support/alloc_failure.hpp"
#include "support/capture.hpp"

using dravik::result;
using testing_support::AllocationFailureScope;
using testing_support::allocationCount;
using key = dravik::result::key;
using values = dravik::result::values;
using lines = std::vector<std::string>;

namespace {

void expectInitialState(const result& r) {
    expectGeneralData(r, "", -1, -1, {0, 0, 0.0f, 0.0f});
    EXPECT_EQ(r.getSize(), 0);
}

const resultIds filledIds{3, 7, 0.5f, 1.0f};

// A result with all general data set and entries under the given elements.
result filled(const std::string& name, std::initializer_list<int> elems) {
    result r = resultOf(name, 2, 1, filledIds);
    for (int e : elems) r.insertKeyVal(key(e, -999, -999, 0), vals(e, {float(e), 2.0f * e}));
    return r;
}

std::vector<key> keysOf(const result& r) {
    std::vector<key> out;
    for (const auto& e : r.getData()) out.push_back(e.first);
    return out;
}

// The entries of r are those of expected, in its order.
void expectHolds(const result& r, const std::map<key, values>& expected) {
    ASSERT_EQ(r.getData().size(), expected.size());
    auto it = expected.begin();
    for (const auto& e : r.getData()) {
        EXPECT_EQ(e.first, it->first);
        EXPECT_TRUE(sameRecord(e.second, it->second));
        ++it;
    }
}

// How a test merges the entries a map holds out of order: with scratch room
// of the merge's own, without any memory (the merge then does without), or
// with the room that the merges of a reader share.
enum mergeMode { ownRoom, withoutMemory, sharedRoom };

void mergeAs(const result& r, int mode, result::dataMap::mergeRoom& shared) {
    AllocationFailureScope failure(mode == withoutMemory ? 0 : -1);
    if (mode == sharedRoom)
        r.getData().normalize(shared);
    else
        r.getData().begin();
    EXPECT_TRUE(r.getData().merged());
}

} // namespace

// ---------------------------------------------------------------------------
// Lifecycle

TEST(ResultLifecycle, InitialStateClearAndClearData) {
    EXPECT_TRUE(result::bLayeredResultsReadingEnabled);
    result r;
    expectInitialState(r);

    r = filled("stress", {1, 2, 3});
    r.clearData();
    EXPECT_EQ(r.getSize(), 0);
    expectGeneralData(r, "stress", 2, 1, filledIds);

    r = filled("stress", {1, 2, 3});
    r.clear();
    expectInitialState(r);
    r.clear();
    expectInitialState(r);
}

TEST(ResultLifecycle, CopiesAreDeepAndIndependent) {
    auto source = std::make_unique<result>(filled("src", {1, 2, 3}));
    // Records of no values, of inline and of heap length, each kept as it is.
    source->insertKeyVal(key(4, 1, -999, 0), values());
    source->insertKeyVal(key(5, 1, -999, 0), vals(-6, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));

    result copy(*source);
    result assigned;
    assigned = *source;
    expectSameResult(copy, *source);
    expectSameResult(assigned, *source);

    copy.insertKeyVal(key(1, -999, -999, 0), vals(0, {9.0f}));
    assigned.clearData();
    EXPECT_TRUE(sameRecord(source->getData().begin()->second, vals(1, {1.0f, 2.0f})));
    EXPECT_EQ(source->getSize(), 5);

    const result reference(copy);
    source.reset();
    expectSameResult(copy, reference);
    EXPECT_EQ(copy.getData().rbegin()->second.getNbrVals(), 12);
}

TEST(ResultLifecycle, AssignmentReplacesEverything) {
    result target = filled("target", {2, 3});
    target.insertKeyVal(key(2, -999, -999, 0), vals(99, {99.0f}));
    const result source = filled("source", {1, 2});
    target = source;
    expectSameResult(target, source);

    // An empty source empties the target; self-assignment changes nothing.
    result empty;
    empty.setName("none");
    empty.setFormat(2);
    target = empty;
    expectSameResult(target, empty);

    result self = filled("self", {4, 5});
    const result before(self);
    self = *&self;
    expectSameResult(self, before);

    // A moved-from result is left in the initial state.
    result moved(std::move(self));
    expectSameResult(moved, before);
    expectInitialState(self);
    result moveAssigned = filled("x", {8});
    moveAssigned = std::move(moved);
    expectSameResult(moveAssigned, before);
    expectInitialState(moved);
}

TEST(ResultLifecycle, EntriesWalkedInKeyOrder) {
    result r;
    r.insertKeyVal(key(1, 1, 6, 0), vals(0, {}));
    r.insertKeyVal(key(1, 1, 5, 0), vals(0, {}));
    r.insertKeyVal(key(-999, 1, 1, 0), vals(0, {}));
    r.insertKeyVal(key(1, 1, 5, -56), vals(0, {}));
    const std::vector<key> expected = {key(-999, 1, 1, 0), key(1, 1, 5, -56), key(1, 1, 5, 0),
                                       key(1, 1, 6, 0)};
    EXPECT_TRUE(keysOf(r) == expected);
}

// ---------------------------------------------------------------------------
// General data and listing

TEST(ResultGeneralData, Accessors) {
    result r = filled("a", {});
    r.setRealId(1, 2.5f);
    EXPECT_EQ(r.getRealId(0), 0.5f);
    EXPECT_EQ(r.getRealId(1), 2.5f);
    EXPECT_EQ(r.getIntId(0), 3);
    EXPECT_EQ(r.getIntId(1), 7);
    r.setIntId(1, -4);
    EXPECT_EQ(r.getIntId(1), -4);

    r.setFormat(7);
    r.setTensorOrder(-5);
    EXPECT_EQ(r.getFormat(), 7);
    EXPECT_EQ(r.getTensorOrder(), -5);

    r.setName("von Mises");
    std::string n = r.getName();
    n += "!";
    EXPECT_EQ(r.getName(), "von Mises");
    const char* cname = "Displacements";
    r.setName(cname);
    EXPECT_EQ(r.getName(), "Displacements");
}

// Written and read back as a text, a name ends at its first zero byte: one
// that holds such a byte is refused rather than kept whole in memory and cut
// in the block it is written to.
TEST(ResultGeneralData, NameHoldingAZeroByteIsRefused) {
    const char* const function = "result::setName(const string &str)";
    for (const std::string& name :
         {std::string("a\0b", 3), std::string(1, '\0'), std::string("ab\0", 3)}) {
        SCOPED_TRACE(name.size());
        result r = filled("kept", {1});
        const result before(r);
        CoutCapture cap;
        dravik::err e = expectErr([&] { r.setName(name); });
        EXPECT_EQ(e.getFunctionText(), function);
        EXPECT_EQ(withoutLineNumbers(cap.lines()),
                  testing_support::raisedLines("COMMON/result/result:N", function,
                                               "result name holds a zero byte") +
                      testing_support::tracedLines("COMMON/result/result:N", function));
        expectSameResult(r, before);
    }
}

TEST(ResultGeneralData, BadIdIndexIsRefusedAndChangesNothing) {
    struct call {
        const char* function;
        void (*run)(result&, int);
    };
    const call calls[] = {
        {"result::getIntId(int index)", [](result& r, int i) { (void)r.getIntId(i); }},
        {"result::setIntId(int index,int id)", [](result& r, int i) { r.setIntId(i, 42); }},
        {"result::getRealId(int index)", [](result& r, int i) { (void)r.getRealId(i); }},
        {"result::setRealId(int index,float id)", [](result& r, int i) { r.setRealId(i, 4.2f); }},
    };
    for (const call& c : calls) {
        for (int index : {2, -1, INT_MIN}) {
            SCOPED_TRACE(std::string(c.function) + " index " + std::to_string(index));
            result r = filled("ids", {});
            const result before(r);
            CoutCapture cap;
            dravik::err e = expectErr([&] { c.run(r, index); });
            EXPECT_EQ(e.getFunctionText(), c.function);
            EXPECT_EQ(withoutLineNumbers(cap.lines()),
                      (lines{"Error in file COMMON/result/result:N :", "   invlid index",
                             "Error caught in :  COMMON/result/result:N",
                             std::string("   in function :  ") + c.function,
                             "   with message :  "}));
            expectSameResult(r, before);
        }
    }
}

TEST(ResultGeneralData, CopyGeneralDataAndIds) {
    const result source = filled("source", {1, 2});
    result target;
    target.insertKeyVal(key(7, 7, -999, 0), vals(0, {1.0f}));
    const result targetEntries(target);

    target.copyGeneralData(source);
    EXPECT_EQ(target.getName(), "source");
    EXPECT_EQ(target.getTensorOrder(), 2);
    EXPECT_EQ(target.getFormat(), 1);
    EXPECT_EQ(target.getIntId(1), 7);
    EXPECT_EQ(target.getRealId(0), 0.5f);
    expectSameEntries(target, targetEntries);

    result other;
    other.setName("other");
    other.setFormat(3);
    other.insertKeyVal(key(1, 1, -999, 0), vals(0, {}));
    other.copyIntAndRealIds(source);
    EXPECT_EQ(other.getName(), "other");
    EXPECT_EQ(other.getFormat(), 3);
    EXPECT_EQ(other.getTensorOrder(), -1);
    EXPECT_EQ(other.getSize(), 1);
    EXPECT_EQ(other.getIntId(0), 3);
    EXPECT_EQ(other.getRealId(1), 1.0f);

    const result before(target);
    target.copyGeneralData(target);
    expectSameResult(target, before);
}

TEST(ResultGeneralData, Listing) {
    {
        result r;
        r.setName("say \"hi\"");
        std::ostringstream os;
        r.write(os);
        EXPECT_EQ(os.str(), "result named \"say \"hi\"\"\n");
    }
    result r;
    r.setName("s");
    r.insertKeyVal(key(12, -999, -999, 0), vals(-9999, {1.5f}));
    std::ostringstream os;
    r.write(os);
    EXPECT_EQ(os.str(), "result named \"s\"\n"
                        "key(12,-999,\"NONE\",\"NONE\")\n"
                        "   values :        NONE           1.5\n");

    // Listed in key order, not in insertion order.
    r.clearData();
    r.insertKeyVal(key(5, -999, -999, 0), vals(0, {}));
    r.insertKeyVal(key(3, -999, 2, 103), vals(-6, {}));
    std::ostringstream os2;
    r.write(os2);
    EXPECT_EQ(os2.str(), "result named \"s\"\n"
                         "key(3,-999,\"layer 2\",\"Top\")\n"
                         "   values :       lamCS\n"
                         "key(5,-999,\"NONE\",\"NONE\")\n"
                         "   values :           0\n");
}

// Ids without a name, a sub-layer's or a coordinate system's below 0, are
// listed as their numbers: the listing goes on to its end.
TEST(ResultGeneralData, ListingWritesIdsWithoutName) {
    result r;
    r.insertKeyVal(key(1, -999, -999, 0), vals(-9999, {}));
    r.insertKeyVal(key(2, -999, -999, 44), vals(-77, {1.0f}));
    r.insertKeyVal(key(3, -999, -999, 0), vals(-6, {2.0f}));
    std::ostringstream os;
    CoutCapture cap;
    r.write(os);
    EXPECT_EQ(os.str(), "result named \"\"\n"
                        "key(1,-999,\"NONE\",\"NONE\")\n"
                        "   values :        NONE\n"
                        "key(2,-999,\"NONE\",\"44\")\n"
                        "   values :         -77             1\n"
                        "key(3,-999,\"NONE\",\"NONE\")\n"
                        "   values :       lamCS             2\n");
    EXPECT_EQ(cap.str(), "");
}

// ---------------------------------------------------------------------------
// Entries

TEST(ResultEntries, InsertKeyValReplacesAndCopies) {
    result r;
    values v = vals(1, {1.0f, 2.0f, 3.0f});
    r.insertKeyVal(key(1, 2, -999, 0), v);
    v.getVals()[0] = 100.0f;
    v.setCid(5);
    EXPECT_TRUE(sameRecord(r.getData().begin()->second, vals(1, {1.0f, 2.0f, 3.0f})));

    r.insertKeyVal(key(2, 2, -999, 0), vals(2, {}));
    for (auto repl : {vals(-3, {4, 5, 6, 7, 8, 9, 10}), vals(-1, {1.0f})}) {
        r.insertKeyVal(key(1, 2, -999, 0), repl);
        EXPECT_EQ(r.getSize(), 2);
        EXPECT_TRUE(sameRecord(r.getData().begin()->second, repl));
        EXPECT_TRUE(sameRecord(r.getData().rbegin()->second, vals(2, {})));
    }
}

TEST(ResultEntries, InsertionInAnyOrderMatchesPlainMap) {
    // Keys in ascending, descending and random order, as interleaved sorted
    // runs (as readers add the tables of several element types), with
    // repeats, against a plain map filled through its subscript. Records of
    // 2 values and of 12 (held in a block of their own) alternate, so that a
    // record lost, copied twice or freed twice shows under the sanitizers.
    std::vector<key> ks;
    for (int e = -2; e < 30; ++e)
        for (int l : {-999, 1, 2}) ks.push_back(key(e, e % 3, l, static_cast<char>(e % 5)));
    std::vector<std::vector<key>> orders = {ks, ks, ks};
    std::reverse(orders[1].begin(), orders[1].end());
    std::mt19937 gen(7);
    std::shuffle(orders[2].begin(), orders[2].end(), gen);
    orders[2].insert(orders[2].end(), ks.begin(), ks.begin() + 20);
    // Entries spread over 3 runs by element, run after run.
    std::vector<key> runs;
    for (int run : {0, 1, 2})
        for (const key& k : ks)
            if ((k.getElemId() % 3 + 3) % 3 == run) runs.push_back(k);
    orders.push_back(runs);
    // The same, with a part of each run stored again in a later run.
    std::vector<key> repeated(runs.begin() + 20, runs.begin() + 50);
    repeated.insert(repeated.end(), runs.begin(), runs.end());
    repeated.insert(repeated.end(), runs.begin() + 40, runs.end());
    orders.push_back(repeated);
    // Two runs whose elements alternate in bands of five (rows of two
    // element types): stretches long enough to be moved at once, the
    // shorter run first or second, then with a band of the first stored
    // again (equal keys among the stretches).
    for (int longer : {1, 0}) {
        std::vector<key> bands;
        for (int run : {0, 1})
            for (const key& k : ks)
                if ((((k.getElemId() + 2) / 5) % 3 == 0) == (run != longer)) bands.push_back(k);
        orders.push_back(bands);
        bands.insert(bands.end(), bands.begin() + 3, bands.begin() + 27);
        orders.push_back(bands);
    }
    // Four runs whose elements interleave in bands of four (a reader's
    // tables of a result: two element types at two kinds of points), one
    // band of a single element; then the same with the first band stored
    // again at the end.
    {
        std::vector<key> four;
        for (int run : {0, 1, 2, 3})
            for (const key& k : ks) {
                const int e = k.getElemId() + 2;
                if ((e == 13 ? 3 : (e / 4) % 4) == run) four.push_back(k);
            }
        orders.push_back(four);
        four.insert(four.end(), four.begin(), four.begin() + 12);
        orders.push_back(four);
    }
    // A sorted prefix, then runs of one or two entries: more runs than are
    // worth merging one by one.
    std::vector<key> shortRuns(ks.begin(), ks.begin() + 10);
    for (int i = 0; i < 3; ++i) {
        std::vector<key> s(ks);
        std::shuffle(s.begin(), s.end(), gen);
        shortRuns.insert(shortRuns.end(), s.begin(), s.end());
    }
    orders.push_back(shortRuns);

    // The merges of a reader's results share one room, kept from one to the next.
    result::dataMap::mergeRoom shared;
    for (int mode : {ownRoom, withoutMemory, sharedRoom}) {
        for (const auto& order : orders) {
            result r;
            r.reserve(order.size());
            std::map<key, values> ref;
            float x = 0.0f;
            for (const key& k : order) {
                // Later records of 3 and then 6 values lengthen the entries
                // while entries added out of order wait.
                const std::size_t i = static_cast<std::size_t>(x);
                const values v =
                    i % 2 == 1       ? vals(int(x), {x, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})
                    : i < order.size() / 2 ? vals(int(x), {x, -x})
                    : i < order.size() * 3 / 4 ? vals(int(x), {x, -x, 2})
                                               : vals(int(x), {x, -x, 2, 3, 4, 5});
                r.insertKeyVal(k, v);
                ref[k] = v;
                x += 1.0f;
            }
            EXPECT_FALSE(r.getData().empty());
            // The merge does without scratch memory when it cannot get any.
            mergeAs(r, mode, shared);
            expectHolds(r, ref);
        }
    }
}

TEST(ResultEntries, ManyEntriesInNoOrderMatchPlainMap) {
    // Thousands of entries added in no order, with repeats (the last one
    // added is kept), under keys of every form: whole corner keys whose
    // layers and sub-layers are negative for some, element ids (some
    // negative) with a rank per ply, node ids alone. Records bare (one count,
    // one system), or of 2 values and of 12 (in a block of their own) in
    // turn, so that a record lost or copied twice shows under the sanitizers.
    std::vector<std::pair<const char*, std::vector<key>>> shapes;
    {
        // Two keys of each element differ by their sub-layer alone, two by
        // their layer alone.
        std::vector<key> ks;
        for (int e = -20; e <= 3000; ++e) {
            if (e == 0) continue;
            const int a = 1 + (e * 13 + 5000) % 5000;
            const int b = 1 + (e * 13 + 5001) % 5000;
            ks.push_back(key(e, a, -999, 0));
            ks.push_back(key(e, a, -999, static_cast<char>(-3)));
            ks.push_back(key(e, b, -999, 0));
            ks.push_back(key(e, b, 5, 0));
            ks.push_back(key(e, -a, -999, 0));
        }
        shapes.push_back({"corners", ks});
    }
    {
        std::vector<key> ks;
        for (int e = -40; e < 3000; ++e)
            for (int ply = 1; ply <= 4; ++ply)
                ks.push_back(key(e, -999, ply, static_cast<char>(ply % 2 == 0 ? 'a' : -2)));
        shapes.push_back({"plies", ks});
    }
    {
        std::vector<key> ks;
        for (int n = -100; n < 12000; ++n)
            if (n != 0) ks.push_back(key(-999, n, -999, 0));
        shapes.push_back({"nodes", ks});
    }
    std::mt19937 gen(11);
    result::dataMap::mergeRoom shared;
    for (auto& shape : shapes) {
        std::vector<key>& order = shape.second;
        std::shuffle(order.begin(), order.end(), gen);
        // A corner first: the map then holds whole keys from the start.
        const auto corner = std::find_if(order.begin(), order.end(), [](const key& k) {
            return k.getElemId() > 0 && k.getNodeId() > 0;
        });
        if (corner != order.end()) std::iter_swap(order.begin(), corner);
        // Keys that come again: the first one too, which decides the form.
        for (std::size_t i = 0; i < 2000; ++i) order.push_back(order[(i * 7919) % order.size()]);
        for (bool bare : {true, false})
            for (int mode : {ownRoom, withoutMemory, sharedRoom}) {
                SCOPED_TRACE(std::string(shape.first) + (bare ? " bare " : " mixed ") +
                             std::to_string(mode));
                result r;
                r.reserve(order.size());
                std::map<key, values> ref;
                float x = 0.0f;
                for (const key& k : order) {
                    const values v =
                        bare ? vals(4, {x, -x, 2})
                             : (static_cast<int>(x) % 2 == 1
                                    ? vals(int(x), {x, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})
                                    : vals(int(x), {x, -x}));
                    r.insertKeyVal(k, v);
                    ref[k] = v;
                    x += 1.0f;
                }
                mergeAs(r, mode, shared);
                expectHolds(r, ref);
            }
    }
}

TEST(ResultEntries, EntriesAsLongAsTheirValues) {
    // Records of one count and one system are held as their values alone,
    // beside a column of four-byte ids.
    struct sized {
        int nbrVals;
        std::size_t bytes;
    };
    for (const sized& c : {sized{1, 8}, sized{2, 12}, sized{3, 16}, sized{5, 24}, sized{6, 28}, sized{12, 52}}) {
        SCOPED_TRACE(c.nbrVals);
        result r;
        values v;
        v.setCid(-1);
        v.setNbrVals(c.nbrVals);
        for (int i = 0; i < c.nbrVals; ++i) v.getVals()[i] = 1.5f * i;
        for (int e = 1; e <= 100; ++e) r.insertKeyVal(key(e, -999, -999, 0), v);
        EXPECT_EQ(r.getData().entryBytes(), c.bytes);
        EXPECT_EQ(r.heldBytes(), r.getData().capacity() * c.bytes);
        for (const auto& e : r.getData()) ASSERT_TRUE(sameRecord(e.second, v));
    }
    // Real results sized before their first entry by their tensor order.
    for (const sized& c : {sized{1, 8}, sized{3, 16}, sized{6, 28}}) {
        result r;
        r.setFormat(1);
        r.setTensorOrder(c.nbrVals == 1 ? 0 : (c.nbrVals == 3 ? 1 : 2));
        r.reserve(1000);
        EXPECT_EQ(r.getData().entryBytes(), c.bytes);
        EXPECT_GE(r.getData().capacity(), 1000u);
    }
    // Room asked for where it may serve: refused, quietly, when the memory
    // will not hold it, the entries and their room as they were.
    result r;
    r.setFormat(1);
    r.setTensorOrder(1);
    values v;
    v.setNbrVals(3);
    for (int e = 1; e <= 10; ++e) r.insertKeyVal(key(e, -999, -999, 0), v);
    const std::size_t room = r.getData().capacity();
    {
        testing_support::AllocationFailureScope failing(0);
        EXPECT_FALSE(r.reserveIfAble(4000));
    }
    EXPECT_EQ(r.getData().capacity(), room);
    EXPECT_EQ(r.getData().size(), 10u);
    EXPECT_TRUE(r.reserveIfAble(4000));
    EXPECT_GE(r.getData().capacity(), 4000u);
    EXPECT_EQ(r.getData().size(), 10u);
}

// Keys are held by one id and a small table of the rests of the keys while
// they fit, by both ids when they no longer do. In every case the map holds
// what an ordered map holds: its walk, its look-ups of keys present and
// absent, its bounds, and the record kept for a key added twice.
TEST(ResultEntries, KeysPackedOrWholeAgreeWithAnOrderedMap) {
    struct shape {
        const char* what;
        std::vector<key> keys; // in the order they are added
        std::size_t bytes;     // of an entry, once all are added
    };
    std::vector<shape> shapes;
    {
        // A node id and three values.
        shape nodal{"nodes of no element, in order", {}, 16};
        for (int n = 1; n <= 400; ++n) nodal.keys.push_back(key(-999, n, -999, 0));
        shapes.push_back(nodal);
        shape mixed = nodal;
        mixed.what = "nodes, then a key of an element";
        mixed.keys.push_back(key(5, 3, -999, 0));
        mixed.bytes = 20;
        shapes.push_back(mixed);
    }
    {
        // An element id, the rank of one of 8 rests and three values.
        shape plies{"ply fibres, rests met in falling order, runs out of order", {}, 17};
        for (int run = 0; run < 2; ++run)
            for (int e = 300 - run; e >= 1; e -= 2)
                for (int l = 4; l >= 1; --l)
                    for (char sub : {char(103), char(101)}) plies.keys.push_back(key(e, 0, l, sub));
        plies.keys.push_back(key(17, 0, 2, 101)); // again: the last record holds
        shapes.push_back(plies);
    }
    {
        // Held by element until the nodes are more rests than a table
        // holds, by both ids after.
        shape centres{"centres, then corners of many nodes", {}, 20};
        for (int e = 1; e <= 100; ++e) centres.keys.push_back(key(e, -999, -999, 0));
        for (int e = 100; e >= 1; --e)
            for (int c = 0; c < 4; ++c) centres.keys.push_back(key(e, (e * 7 + c * 13) % 500 + 1, -999, 0));
        shapes.push_back(centres);
        // More pairs of layer and sub-layer than a table holds: the layer
        // ids in a column too, the rank of the sub-layer beside them.
        shape layers{"many layers and sub-layers", {}, 25};
        for (int e = 1; e <= 3; ++e)
            for (int l = 150; l >= 1; --l)
                for (char sub : {char(101), char(103)}) layers.keys.push_back(key(e, 0, l, sub));
        layers.keys.push_back(key(2, 0, 17, 101));
        shapes.push_back(layers);
    }
    {
        shape corners{"corners: more rests than a table holds", {}, 20};
        for (int e = 1; e <= 200; ++e)
            for (int c = 0; c < 4; ++c) corners.keys.push_back(key(e, (e * 7 + c * 13) % 500 + 1, -999, 0));
        shapes.push_back(corners);
    }
    for (const shape& sh : shapes) {
        SCOPED_TRACE(sh.what);
        result::dataMap d;
        std::map<key, float> ref;
        float x = 0.0f;
        for (const key& k : sh.keys) {
            x += 1.0f;
            d.append(k, vals(-1, {x, 2.0f, 3.0f}));
            ref[k] = x;
        }
        EXPECT_EQ(d.entryBytes(), sh.bytes);
        ASSERT_EQ(d.size(), ref.size());
        auto it = d.begin();
        for (const auto& r : ref) {
            ASSERT_TRUE(it->first == r.first);
            EXPECT_EQ(it->second.getConstVals()[0], r.second);
            ++it;
        }
        EXPECT_TRUE(it == d.end());
        // Keys present, and absent ones around them: other ids, other rests.
        for (const auto& r : ref) {
            const key& k = r.first;
            for (const key& probe : {k, key(k.getElemId(), k.getNodeId() + 1, k.getLayerId(), k.getSubLayerId()),
                                     key(k.getElemId(), k.getNodeId(), k.getLayerId(), char(102)),
                                     key(k.getElemId() + 1000, k.getNodeId(), k.getLayerId(), k.getSubLayerId()),
                                     key(k.getElemId() - 1, k.getNodeId(), k.getLayerId(), k.getSubLayerId())}) {
                const auto found = ref.find(probe);
                const auto at = d.find(probe);
                ASSERT_EQ(at != d.end(), found != ref.end());
                if (found != ref.end()) {
                    EXPECT_EQ(at->second.getConstVals()[0], found->second);
                }
                const auto lower = ref.lower_bound(probe);
                const auto dLower = d.lower_bound(probe);
                ASSERT_EQ(dLower == d.end(), lower == ref.end());
                if (lower != ref.end()) {
                    EXPECT_TRUE(dLower->first == lower->first);
                }
                const auto upper = ref.upper_bound(probe);
                const auto dUpper = d.upper_bound(probe);
                ASSERT_EQ(dUpper == d.end(), upper == ref.end());
                if (upper != ref.end()) {
                    EXPECT_TRUE(dUpper->first == upper->first);
                }
            }
        }
        // A copy, and the entries of one layer removed, agree as well.
        result::dataMap copy(d);
        copy.eraseIf([](const key& k) { return k.getLayerId() == 2; });
        std::size_t kept = 0;
        for (const auto& r : ref) kept += r.first.getLayerId() == 2 ? 0 : 1;
        EXPECT_EQ(copy.size(), kept);
        for (const auto& e : copy) EXPECT_NE(e.first.getLayerId(), 2);
    }
}

TEST(ResultEntries, RecordsGrownInPlaceAndLengthenedEntries) {
    // Records of vector entries replaced by longer ones lengthen every entry;
    // a copy holds its own; a tensor record added later lengthens none.
    result::dataMap d;
    for (int e = 1; e <= 50; ++e) d.append(key(e, -999, -999, 0), vals(e, {float(e), 2.0f, 3.0f}));
    d.insertOrAssign(key(7, -999, -999, 0), vals(7, {7, 2, 3, 0, 0, 42}));
    d.insertOrAssign(key(8, -999, -999, 0), vals(8, {8, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 43}));
    const result::dataMap copy(d);
    d.append(key(0, -999, -999, 0), vals(0, {1, 2, 3, 4, 5, 6}));
    // An id, twelve values, a count and a system.
    EXPECT_EQ(d.entryBytes(), 60u);
    d.append(key(60, -999, -999, 0), vals(60, {1}));
    const result::dataMap* both[] = {&d, &copy};
    for (const result::dataMap* x : both) {
        const auto& a = x->at(key(7, -999, -999, 0));
        ASSERT_EQ(a.getNbrVals(), 6);
        EXPECT_EQ(a.getConstVals()[5], 42.0f);
        EXPECT_EQ(a.getCid(), 7);
        const auto& b = x->at(key(8, -999, -999, 0));
        ASSERT_EQ(b.getNbrVals(), 12);
        EXPECT_EQ(b.getConstVals()[11], 43.0f);
        EXPECT_TRUE(sameRecord(x->at(key(9, -999, -999, 0)), vals(9, {9, 2, 3})));
    }
    EXPECT_EQ(copy.entryBytes(), 60u);
    EXPECT_EQ(d.size(), 52u);
    EXPECT_EQ(copy.size(), 50u);

    // A record of the map added again while the entries must move: to grow
    // the block, or to lengthen the entries.
    for (int lengthen : {0, 1}) {
        result::dataMap m;
        for (int e = 1; m.size() == 0 || m.capacity() > m.size(); ++e)
            m.append(key(e, -999, -999, 0), vals(e, {float(e), 2.0f}));
        if (lengthen) m.insertOrAssign(key(3, -999, -999, 0), vals(3, {0, 0, 0, 0, 5.0f}));
        const std::size_t n = m.size();
        const auto& own = m.at(key(3, -999, -999, 0));
        const result::values expected(own);
        m.append(key(1000, -999, -999, 0), own);
        ASSERT_EQ(m.size(), n + 1);
        EXPECT_TRUE(sameRecord(m.at(key(1000, -999, -999, 0)), expected));
        EXPECT_TRUE(sameRecord(m.at(key(3, -999, -999, 0)), expected));
    }
}

// A run writes bare records under ids alone: it is given only to a map held
// by the ids it writes, the rest of its keys fixed by their rank. Element ids
// written into a map held by node ids would stand for nodes.
TEST(ResultEntries, RunsAreGivenOnlyUnderTheIdsTheMapHoldsItsKeysBy) {
    values v;
    v.setNbrVals(6);
    v.setCid(-1);
    result nodal, centres;
    for (int node : {1, 2, 3}) nodal.insertKeyVal(key(-999, node, -102, 0), v);
    for (int elem : {5, 6, 7}) centres.insertKeyVal(key(elem, -999, -102, 0), v);
    result::bareRun run;
    EXPECT_FALSE(nodal.openBareRun(key(-999, -999, -102, 0), true, 6, -1, run));
    EXPECT_TRUE(nodal.openBareRun(key(-999, 4, -102, 0), false, 6, -1, run));
    EXPECT_EQ(run.lastId, 3);
    nodal.closeBareRun(0);
    EXPECT_TRUE(centres.openBareRun(key(8, -999, -102, 0), true, 6, -1, run));
    EXPECT_EQ(run.lastId, 7);
    centres.closeBareRun(0);
    EXPECT_FALSE(centres.openBareRun(key(8, -999, -102, 0), false, 6, -1, run));
    // Nor in another count of values or another system.
    EXPECT_FALSE(centres.openBareRun(key(8, -999, -102, 0), true, 3, -1, run));
    EXPECT_FALSE(centres.openBareRun(key(8, -999, -102, 0), true, 6, 0, run));
    EXPECT_EQ(nodal.getSize(), 3);
    EXPECT_EQ(centres.getSize(), 3);

    // Corners, their keys held by element and node ids (more nodes than a
    // table of rests holds): a run writes both, or none is given.
    result corners;
    for (int elem = 1; elem <= 150; ++elem)
        for (int node : {2 * elem, 2 * elem + 1}) corners.insertKeyVal(key(elem, node, -102, 0), v);
    ASSERT_EQ(corners.getData().entryBytes(), 32u);
    EXPECT_FALSE(corners.openBareRun(key(151, 1, -102, 0), true, 6, -1, run));
    EXPECT_FALSE(corners.openBareRun(key(151, 1, -102, 0), false, 6, -1, run));
    EXPECT_FALSE(centres.openBareRun(key(8, 1, -102, 0), true, 6, -1, run, true));
    result expected(corners);
    ASSERT_TRUE(corners.openBareRun(key(151, 1, -102, 0), true, 6, -1, run, true));
    EXPECT_EQ(run.lastId, 150);
    EXPECT_EQ(run.lastNode, 301);
    ASSERT_NE(run.nodeIds, nullptr);
    ASSERT_GE(run.room, 2u);
    const int written[2][2] = {{151, 7}, {151, 9}};
    for (int i = 0; i < 2; ++i) {
        std::memcpy(run.ids + i * sizeof(int), &written[i][0], sizeof(int));
        std::memcpy(run.nodeIds + i * sizeof(int), &written[i][1], sizeof(int));
        std::memcpy(run.recs + i * 6 * sizeof(float), v.getVals(), 6 * sizeof(float));
        expected.insertKeyVal(key(written[i][0], written[i][1], -102, 0), v);
    }
    corners.closeBareRun(2);
    expectSameResult(corners, expected);
}

TEST(ResultEntries, InsertRklVals) {
    result r;
    for (int e : {1, 3, 5, 7, 9}) r.insertKeyVal(key(e, 1, -999, 0), vals(e, {float(e)}));
    const result before(r);
    const values v = vals(-6, {0.5f, 0.25f});

    result emptyResult;
    dravik::resKeyList emptyList;
    r.insertRklVals(emptyResult, v);
    r.insertRklVals(emptyList, v);
    expectSameResult(r, before);

    result other;
    for (int e : {0, 3, 9}) other.insertKeyVal(key(e, 1, -999, 0), vals(77, {7.0f}));
    r.insertRklVals(other, v);
    ASSERT_EQ(r.getSize(), 6);
    for (const auto& e : r.getData()) {
        const int el = e.first.getElemId();
        if (el == 0 || el == 3 || el == 9)
            EXPECT_TRUE(sameRecord(e.second, v));
        else
            EXPECT_TRUE(sameRecord(e.second, vals(el, {float(el)})));
    }

    dravik::resKeyList list;
    for (int e : {-5, 2, 5, 11}) list.addOneKey(key(e, 1, -999, 0));
    r.insertRklVals(list, vals(1, {}));
    EXPECT_EQ(r.getSize(), 9);
    for (int e : {-5, 2, 5, 11})
        EXPECT_TRUE(sameRecord(r.getData().at(key(e, 1, -999, 0)), vals(1, {})));
    EXPECT_TRUE(sameRecord(r.getData().at(key(7, 1, -999, 0)), vals(7, {7.0f})));

    r.insertRklVals(r, v);
    EXPECT_EQ(r.getSize(), 9);
    for (const auto& e : r.getData()) EXPECT_TRUE(sameRecord(e.second, v));

    // Keys that change how the entries are held (another element among
    // nodal keys, another layer) while the entries kept are copied as they
    // lie: each keeps its own key.
    result nodal;
    nodal.insertKeyVal(key(-999, 228, 1, 1), vals(-1, {1.0f}));
    result others;
    others.insertKeyVal(key(-999, 2, -999, 1), vals(0, {}));
    others.insertKeyVal(key(-998, 2, 2, 103), vals(0, {}));
    nodal.insertRklVals(others, vals(-1, {2.0f}));
    EXPECT_EQ(keysOf(nodal), (std::vector<key>{key(-999, 2, -999, 1), key(-999, 228, 1, 1),
                                               key(-998, 2, 2, 103)}));
    EXPECT_TRUE(sameRecord(nodal.getData().at(key(-999, 228, 1, 1)), vals(-1, {1.0f})));
}

TEST(ResultEntries, KeyQueries) {
    result empty;
    EXPECT_FALSE(empty.checkKeyExists(key(1, 1, -999, 0)));
    EXPECT_FALSE(empty.checkKeyEnExists(key(1, 1, -999, 0)));

    result r;
    r.insertKeyVal(key(5, 7, 1, 0), vals(0, {}));
    r.insertKeyVal(key(5, 7, 3, 0), vals(0, {}));
    struct query {
        key k;
        bool exists;
        bool en;
    };
    // The element-node test finds an entry of the pair whatever the layer
    // and sub-layer asked, below, between or above those held.
    const query queries[] = {
        {key(5, 7, 1, 0), true, true},   {key(5, 7, 2, 0), false, true},
        {key(5, 7, 9, 0), false, true},  {key(5, 7, 0, 0), false, true},
        {key(5, 7, -999, -128), false, true},
        {key(5, 8, 1, 0), false, false}, {key(5, 7, 3, 1), false, true},
        {key(4, 7, 9, 0), false, false}, {key(9, 9, 9, 0), false, false},
        {key(5, 6, 9, 0), false, false},
    };
    for (const query& q : queries) {
        EXPECT_EQ(r.checkKeyExists(q.k), q.exists) << q.k.getElemId() << "," << q.k.getLayerId();
        EXPECT_EQ(r.checkKeyEnExists(q.k), q.en) << q.k.getElemId() << "," << q.k.getLayerId();
    }
    r.insertKeyVal(key(9, 9, -999, 0), vals(0, {}));
    EXPECT_TRUE(r.checkKeyEnExists(key(9, 9, 5, 0)));
}

TEST(ResultEntries, Renumbering) {
    struct entry {
        key k;
        float v;
    };
    struct renumCase {
        const char* what;
        bool subLayers;
        std::vector<entry> before;
        std::map<int, int> renum;
        std::vector<entry> after;  // empty: refused
    };
    const renumCase cases[] = {
        {"onto an entry left alone: refused", true,
         {{key(1, 1, -999, 101), 1}, {key(1, 1, -999, 103), 3}},
         {{101, 103}},
         {}},
        {"two onto one: refused", true,
         {{key(1, 1, -999, 101), 1}, {key(1, 1, -999, 103), 3}},
         {{101, 102}, {103, 102}},
         {}},
        {"layers onto a layer left alone: refused", false,
         {{key(1, 1, 1, 0), 1}, {key(2, 1, 1, 0), 2}, {key(2, 1, 2, 0), 3}},
         {{1, 2}},
         {}},
        {"wrapped to 8 bits", true,
         {{key(1, 1, -999, 101), 1}, {key(2, 1, -999, 50), 2}},
         {{101, 300}, {50, 200}, {1000, 1}},
         {{key(1, 1, -999, 44), 1}, {key(2, 1, -999, -56), 2}}},
        {"layers swapped", false,
         {{key(1, 1, 1, 0), 1}, {key(1, 1, 2, 0), 2}, {key(1, 1, 3, 0), 3}, {key(2, 1, 1, 0), 4}},
         {{1, 2}, {2, 1}, {7, 8}},
         {{key(1, 1, 1, 0), 2}, {key(1, 1, 2, 0), 1}, {key(1, 1, 3, 0), 3}, {key(2, 1, 2, 0), 4}}},
        {"onto itself", true, {{key(1, 1, -999, 101), 1}}, {{101, 101}}, {{key(1, 1, -999, 101), 1}}},
        {"empty map", false, {{key(1, 1, 1, 0), 1}}, {}, {{key(1, 1, 1, 0), 1}}},
    };
    for (const renumCase& c : cases) {
        SCOPED_TRACE(c.what);
        result r;
        for (const entry& e : c.before) r.insertKeyVal(e.k, vals(0, {e.v}));
        const result before(r);
        const char* function =
            c.subLayers ? "result::renumberSubLayers(...)" : "result::renumberLayers(...)";
        auto renumber = [&] {
            if (c.subLayers)
                r.renumberSubLayers(c.renum);
            else
                r.renumberLayers(c.renum);
        };
        if (c.after.empty()) {
            CoutCapture cap;
            const dravik::err e = expectErr(renumber);
            EXPECT_EQ(e.getFunctionText(), function);
            const lines out = withoutLineNumbers(cap.lines());
            ASSERT_GE(out.size(), 2u);
            EXPECT_EQ(out[1], "   two entries would have one key");
            expectSameResult(r, before);
            continue;
        }
        renumber();
        result expected;
        for (const entry& e : c.after) expected.insertKeyVal(e.k, vals(0, {e.v}));
        expectSameEntries(r, expected);
    }
}

TEST(ResultEntries, SetRefCoordSys) {
    result r;
    r.insertKeyVal(key(1, 1, -999, 0), vals(3, {1.0f, 2.0f}));
    r.insertKeyVal(key(2, 1, -999, 0), vals(-9999, {4.0f}));
    r.setRefCoordSys("lamCS");
    for (const auto& e : r.getData()) EXPECT_EQ(e.second.getCid(), -6);

    const result before(r);
    for (const char* bad : {"LAMCS", "", "12"}) {
        CoutCapture cap;
        dravik::err e = expectErr([&] { r.setRefCoordSys(std::string(bad)); });
        EXPECT_EQ(e.getFunctionText(), "result::setRefCoordSys(string)");
        const lines out = withoutLineNumbers(cap.lines());
        ASSERT_GE(out.size(), 2u);
        EXPECT_EQ(out[1], "   invalid string ID");
        expectSameResult(r, before);
    }

    r.setRefCoordSys(12);
    EXPECT_TRUE(sameRecord(r.getData().at(key(1, 1, -999, 0)), vals(12, {1.0f, 2.0f})));
    EXPECT_TRUE(sameRecord(r.getData().at(key(2, 1, -999, 0)), vals(12, {4.0f})));
}

// ---------------------------------------------------------------------------
// Failures on the way leave the result as it was

namespace {

// Runs op with a growing allocation budget until it succeeds; every failed
// attempt must be reported under functionText as an allocation failure and
// leave r equal to its state before the attempt. Returns the number of
// failed attempts.
template <class Op>
long failEveryAllocation(result& r, const char* functionText, Op op) {
    for (long budget = 0;; ++budget) {
        if (budget > 10000) {
            ADD_FAILURE() << "never succeeded";
            return budget;
        }
        const result before(r);
        CoutCapture cap;
        bool failed = false;
        try {
            const AllocationFailureScope failure(budget);
            op();
        } catch (const dravik::err& e) {
            failed = true;
            EXPECT_EQ(e.getFunctionText(), functionText);
            EXPECT_NE(cap.str().find("std::bad_alloc"), std::string::npos);
            expectSameResult(r, before);
        }
        if (!failed) return budget;
    }
}

} // namespace

TEST(ResultFailure, FailedOperationsLeaveTheResultAsItWas) {
    const result source = filled("source name long enough to allocate", {1, 2, 3, 4, 5, 6});
    result target = filled("target", {7, 8, 9});
    // The name and the array of the entries.
    EXPECT_GE(failEveryAllocation(target, "result::operator=(const result &in)",
                                  [&] { target = source; }),
              2);
    expectSameResult(target, source);

    std::vector<unsigned char> block;
    result(filled("a block written for the test", {1, 2, 3, 4})).fillBlob(block);
    result read = filled("before", {8, 9});
    EXPECT_GE(failEveryAllocation(read, "result::initFromBlob", [&] { read.initFromBlob(block); }),
              2);
    EXPECT_EQ(read.getName(), "a block written for the test");
    EXPECT_EQ(read.getSize(), 4);

    // A new key: the failed insertion leaves no entry behind. A copy holds
    // no spare room, so the insertion must grow the array (and the table of
    // the rests of the packed keys, for a rest not met yet).
    const result full = filled("ins", {1, 3});
    result ins(full);
    EXPECT_GE(failEveryAllocation(ins, "result::insertKeyVal",
                                  [&] { ins.insertKeyVal(key(2, 1, -999, 0), vals(0, {1.0f})); }),
              1);
    EXPECT_EQ(ins.getSize(), 3);
}

// Records of one count and one system per layer are held as their values
// alone. A record of another count or system that joins them or replaces one
// of them takes up a column of counts or of systems, and keys of an element
// among nodal ones a column of element ids: every record keeps its values
// and system, in key order, and a failure leaves the result as it was.
// Values changed in place and a relabelling take up no column.
TEST(ResultFailure, BareRecordsAreDressedWholeOrNotAtAll) {
    struct joiner {
        const char* what;
        key k;
        values v;
        std::size_t bytes; // of an entry after
    };
    const std::vector<joiner> joiners = {
        {"another system, after the last key", key(300, -999, -999, 0), vals(5, {1, 2, 3}), 20},
        {"another count, among the keys", key(41, -999, -999, 0), vals(-1, {1, 2, 3, 4, 5, 6}), 32},
        {"another system, replacing a record", key(40, -999, -999, 0), vals(5, {7, 8, 9}), 20},
        {"no values", key(301, -999, -999, 0), vals(-1, {}), 20},
    };
    for (const joiner& j : joiners) {
        SCOPED_TRACE(j.what);
        result r;
        std::map<key, values> expected;
        for (int e = 1; e <= 200; e += 3) {
            const values v = vals(-1, {float(e), 0.5f, -float(e)});
            r.insertKeyVal(key(e, -999, -999, 0), v);
            expected[key(e, -999, -999, 0)] = v;
        }
        EXPECT_EQ(r.getData().entryBytes(), 16u);
        EXPECT_GE(failEveryAllocation(r, "result::insertKeyVal", [&] { r.insertKeyVal(j.k, j.v); }),
                  1);
        expected[j.k] = j.v;
        EXPECT_EQ(r.getData().entryBytes(), j.bytes);
        expectHolds(r, expected);
    }
    // A key of an element among nodal ones: the element ids in a column
    // too, the layers keeping their systems of their own.
    for (const bool twoSystems : {false, true}) {
        SCOPED_TRACE(twoSystems);
        result r;
        std::map<key, values> expected;
        for (int n = 1; n <= 60; ++n)
            for (int l = 1; l <= 2; ++l) {
                const key k(-999, n, l, 101);
                expected[k] = vals(twoSystems ? -l : -1, {float(n), float(l)});
                r.insertKeyVal(k, expected[k]);
            }
        // A node id, the rank of its layer and two values.
        ASSERT_EQ(r.getData().entryBytes(), 13u);
        const key corner(5, 3, 1, 101);
        expected[corner] = vals(-1, {9.0f, 9.0f});
        EXPECT_GE(failEveryAllocation(r, "result::insertKeyVal",
                                      [&] { r.insertKeyVal(corner, expected[corner]); }),
                  1);
        EXPECT_EQ(r.getData().entryBytes(), 17u);
        expectHolds(r, expected);
    }
    // Changed value by value or relabelled: the records stay as they are
    // held, and the change cannot fail.
    result r;
    r.setTensorOrder(0);
    for (int e = 1; e <= 50; ++e) r.insertKeyVal(key(e, -999, -999, 0), vals(-1, {float(e)}));
    ASSERT_EQ(r.getData().entryBytes(), 8u);
    EXPECT_EQ(failEveryAllocation(r, "result::setOneComponentValue",
                                  [&] { r.setOneComponentValue(0, 4.0f); }),
              0);
    EXPECT_EQ(failEveryAllocation(r, "result::setRefCoordSys(int)", [&] { r.setRefCoordSys(7); }),
              0);
    EXPECT_EQ(r.getData().entryBytes(), 8u);
    for (const auto& e : r.getData()) EXPECT_TRUE(sameRecord(e.second, vals(7, {4.0f})));
    // A complex conversion in place, record by record.
    result z;
    z.setFormat(2);
    z.setTensorOrder(0);
    for (int id = 1; id <= 20; ++id)
        z.insertKeyVal(key(id, -999, -999, 0), vals(-1, {float(id), 2.0f}));
    ASSERT_EQ(z.getData().entryBytes(), 12u);
    EXPECT_EQ(failEveryAllocation(z, "result::conjugate", [&] { z.conjugate(); }), 0);
    EXPECT_EQ(z.getData().entryBytes(), 12u);
    int e = 1;
    for (const auto& entry : z.getData())
        EXPECT_TRUE(sameRecord(entry.second, vals(-1, {float(e++), -2.0f})));
}

TEST(ResultFailure, RenumberingIsDoneWholeOrNotAtAll) {
    // Keys of element nodes (held whole), the first one that of a node alone
    // (the renumbered result starts packing by node, then holds whole keys
    // in the room reserved), and of element centres (held packed, where a
    // new layer id is a new rest of the keys, which the table of the
    // renumbered result must take before any record moves).
    for (int node : {1, -999}) {
        SCOPED_TRACE(node);
        result r;
        const std::size_t nodal = node > 0 ? 1 : 0;
        if (nodal) r.insertKeyVal(key(-999, 175, 3, 101), vals(0, {9.0f}));
        for (int e = 1; e <= 50; ++e)
            for (int l = 1; l <= 4; ++l) r.insertKeyVal(key(e, node, l, 101), vals(0, {float(l)}));
        const std::map<int, int> layers = {{1, 2}, {2, 1}, {3, 5}};
        const std::map<int, int> subLayers = {{101, 103}};
        const std::map<int, int> newLayers = {{4, 6}, {2, 7}};
        EXPECT_GT(failEveryAllocation(r, "result::renumberLayers(...)",
                                      [&] { r.renumberLayers(layers); }),
                  0);
        EXPECT_GT(failEveryAllocation(r, "result::renumberSubLayers(...)",
                                      [&] { r.renumberSubLayers(subLayers); }),
                  0);
        EXPECT_EQ(r.getSize(), 200 + static_cast<int>(nodal));
        EXPECT_TRUE(sameRecord(r.getData().at(key(7, node, 1, 103)), vals(0, {2.0f})));
        EXPECT_TRUE(sameRecord(r.getData().at(key(7, node, 4, 103)), vals(0, {4.0f})));
        EXPECT_TRUE(sameRecord(r.getData().at(key(7, node, 5, 103)), vals(0, {3.0f})));
        EXPECT_GT(failEveryAllocation(r, "result::renumberLayers(...)",
                                      [&] { r.renumberLayers(newLayers); }),
                  0);
        EXPECT_EQ(r.getSize(), 200 + static_cast<int>(nodal));
        EXPECT_TRUE(sameRecord(r.getData().at(key(7, node, 6, 103)), vals(0, {4.0f})));
        EXPECT_TRUE(sameRecord(r.getData().at(key(7, node, 7, 103)), vals(0, {1.0f})));
    }
}

namespace {

// A record longer than the others, among records of 1 value.
result withOneLongRecord(int nbrVals, int longElem) {
    result r;
    for (int e = 1; e <= 40; ++e)
        for (int l = 1; l <= 2; ++l) r.insertKeyVal(key(e, 1, l, 101), vals(e, {float(l)}));
    std::vector<float> longer(static_cast<std::size_t>(nbrVals), 0.0f);
    longer.back() = 42.0f;
    r.insertKeyVal(key(longElem, 1, 2, 101), rec(longElem, longer));
    return r;
}

} // namespace

TEST(ResultFailure, MovesIntoEntriesTooShortForARecordLoseNothing) {
    // The entries moved to their new keys or into a held output are sized
    // for the longer record too: lengthening them half way would allocate,
    // and a failure there would lose the records moved before it.
    for (int nbrVals : {3, 5, 6}) {
        SCOPED_TRACE(nbrVals);
        result r = withOneLongRecord(nbrVals, 30);
        const std::map<int, int> layers = {{1, 3}};
        const std::map<int, int> subLayers = {{101, 7}};
        failEveryAllocation(r, "result::renumberLayers(...)", [&] { r.renumberLayers(layers); });
        failEveryAllocation(r, "result::renumberSubLayers(...)",
                            [&] { r.renumberSubLayers(subLayers); });
        ASSERT_EQ(r.getSize(), 80);
        EXPECT_EQ(r.getData().at(key(30, 1, 2, 7)).getConstVals()[nbrVals - 1], 42.0f);
        EXPECT_TRUE(sameRecord(r.getData().at(key(29, 1, 3, 7)), vals(29, {1.0f})));

        // The output holds the long record, or the selection does.
        dravik::group grp;
        for (int e = 1; e <= 40; e += 3) grp.addElementEntity(e);
        const result longSource = withOneLongRecord(nbrVals, 31);
        const result shortSource = withOneLongRecord(1, 31);
        for (bool longOut : {true, false}) {
            const result& src = longOut ? shortSource : longSource;
            for (bool byKeys : {true, false}) {
                result out = withOneLongRecord(longOut ? nbrVals : 1, 5);
                out.renumberSubLayers({{101, 102}});
                const char* text =
                    byKeys ? "result::extractOnEntitiesA" : "result::extractOnEntitiesB";
                failEveryAllocation(out, text, [&] {
                    if (byKeys)
                        src.extractOnEntitiesA(1, grp, {}, {}, out);
                    else
                        src.extractOnEntitiesB(1, grp, {}, {}, out);
                });
                ASSERT_EQ(out.getSize(), 80 + 2 * 14);
                EXPECT_EQ(out.getData().at(key(longOut ? 5 : 31, 1, 2, longOut ? 102 : 101))
                              .getConstVals()[nbrVals - 1],
                          42.0f);
                EXPECT_TRUE(sameRecord(out.getData().at(key(40, 1, 1, 101)), vals(40, {1.0f})));
            }
        }
    }
}

TEST(ResultFailure, InsertKeyValOfARecordOfTheResultItself) {
    // The record given is one of the result's own, and the new key changes
    // how keys are held (the entries move): a key of an element among
    // nodal keys, a rest between those held. It is stored as it was, and a
    // failure leaves the result as it was.
    const std::vector<key> newKeys = {key(4, 3, -999, 0), key(-999, 3, 7, 0),
                                      key(-999, 0, -999, 0)};
    for (const key& added : newKeys) {
        SCOPED_TRACE(std::to_string(added.getElemId()) + " " + std::to_string(added.getLayerId()));
        result r;
        for (int n = 1; n <= 40; ++n) r.insertKeyVal(key(-999, n, -999, 0), vals(n, {1.0f * n, 2, 3}));
        r.insertKeyVal(key(-999, 9, 9, 0), vals(90, {9, 9, 9}));
        std::map<key, values> mirror;
        for (const auto& e : r.getData()) mirror[e.first] = e.second;
        mirror[added] = mirror[key(-999, 5, -999, 0)];
        failEveryAllocation(r, "result::insertKeyVal", [&] {
            r.insertKeyVal(added, r.getData().at(key(-999, 5, -999, 0)));
        });
        expectHolds(r, mirror);
    }
}

TEST(ResultFailure, InsertRklValsOfARecordOfTheResultItself) {
    // The record passed is one of the result's own, and the entries move as
    // they grow (to hold more entries, or longer ones): every key gets the
    // record as it was, and a failure leaves the result as it was.
    for (int nbrVals : {1, 5, 12}) {
        for (bool fromList : {false, true}) {
            SCOPED_TRACE(std::to_string(nbrVals) + (fromList ? " list" : " result"));
            result r;
            for (int e = 1; e <= 20; ++e) r.insertKeyVal(key(2 * e, 1, -999, 0), vals(e, {1.0f}));
            std::vector<float> v(static_cast<std::size_t>(nbrVals), 0.5f);
            v.back() = 9.0f;
            r.insertKeyVal(key(8, 1, -999, 0), rec(-6, v));
            const values expected(r.getData().at(key(8, 1, -999, 0)));

            // Keys present, keys between them, and many above the last one.
            result other;
            dravik::resKeyList list;
            for (int e = 3; e <= 300; e += 3) {
                other.insertKeyVal(key(e, 1, -999, 0), vals(0, {}));
                list.addOneKey(key(e, 1, -999, 0));
            }
            std::map<key, values> mirror;
            for (const auto& e : r.getData()) mirror[e.first] = e.second;
            for (int e = 3; e <= 300; e += 3) mirror[key(e, 1, -999, 0)] = expected;

            failEveryAllocation(r, "result::insertRklVals", [&] {
                const auto& own = r.getData().at(key(8, 1, -999, 0));
                if (fromList)
                    r.insertRklVals(list, own);
                else
                    r.insertRklVals(other, own);
            });
            ASSERT_EQ(r.getSize(), static_cast<int>(mirror.size()));
            auto m = mirror.begin();
            for (const auto& e : r.getData()) {
                EXPECT_TRUE(e.first == m->first);
                EXPECT_TRUE(sameRecord(e.second, m->second)) << e.first.getElemId();
                ++m;
            }

            // The result's own keys, given one of its records.
            failEveryAllocation(r, "result::insertRklVals", [&] {
                r.insertRklVals(r, r.getData().at(key(3, 1, -999, 0)));
            });
            for (const auto& e : r.getData()) EXPECT_TRUE(sameRecord(e.second, expected));
        }
    }
}
