// The producers that fill their outcome under keys of a source (extractions,
// derivations, operators) copy the keys as they are held when the outcome
// holds its keys as the source does, and go through the regular additions
// otherwise. Both ways must give what a walk of the source gives, for keys
// held by element, by node, and by both.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/group/group.hpp"
#include "COMMON/result/resKeyList.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/util/err.hpp"
#include "result_support.hpp"
#include "support/alloc_failure.hpp"

using dravik::result;
using key = dravik::result::key;
using values = dravik::result::values;
using testing_support::AllocationFailureScope;
using testing_support::CoutCapture;
using testing_support::sameRecord;
using testing_support::vals;

namespace {

typedef std::map<key, values> reference;

// A real vector result of the given keys, each record of its own values.
result vectorResult(const std::vector<key>& keys, float base) {
    result r;
    r.setTensorOrder(1);
    r.setFormat(1);
    float x = base;
    for (const key& k : keys) {
        r.insertKeyVal(k, vals(k.getLayerId() > 0 ? 0 : -1, {x, 2.0f * x, -x}));
        x += 1.0f;
    }
    return r;
}

reference entriesOf(const result& r) {
    reference ref;
    for (const auto& e : r.getData()) ref.emplace(e.first, e.second);
    return ref;
}

void expectEntries(const result& r, const reference& ref) {
    ASSERT_EQ(r.getData().size(), ref.size());
    auto it = ref.begin();
    for (const auto& e : r.getData()) {
        EXPECT_TRUE(e.first == it->first);
        EXPECT_TRUE(sameRecord(e.second, it->second));
        ++it;
    }
}

// Runs op with every allocation made to fail in turn until it succeeds:
// each failure must leave out as it was, its name included.
void expectAllOrNothing(const result& out, const std::function<void()>& op) {
    const reference before = entriesOf(out);
    const std::string name = out.getName();
    bool done = false;
    for (long n = 0; !done && n < 10000; ++n) {
        try {
            CoutCapture cap;
            const AllocationFailureScope failure(n);
            op();
            done = true;
        } catch (...) {
            EXPECT_EQ(out.getName(), name);
            expectEntries(out, before);
        }
    }
    ASSERT_TRUE(done);
}

struct keyShape {
    const char* what;
    std::vector<key> keys;
    // The bytes of a key: its ids and the rank of its layer.
    std::size_t keyBytes;
};

std::vector<keyShape> shapes() {
    std::vector<keyShape> out;
    keyShape centres{"element centres, layers: held by element", {}, 5};
    for (int e = 1; e <= 40; ++e)
        for (int l = 1; l <= 3; ++l) centres.keys.push_back(key(e, -999, l, 0));
    out.push_back(centres);
    keyShape nodal{"nodes: held by node", {}, 5};
    for (int n = 1; n <= 60; ++n)
        for (int l = 1; l <= 2; ++l) nodal.keys.push_back(key(-999, n, l, 0));
    out.push_back(nodal);
    keyShape corners{"element corners: held by both ids", {}, 9};
    for (int e = 1; e <= 40; ++e)
        for (int c = 0; c < 4; ++c)
            for (int l = 1; l <= 2; ++l) corners.keys.push_back(key(e, 1 + 2 * e + c, l, 0));
    out.push_back(corners);
    return out;
}

} // namespace

TEST(FillFromSource, ExtractionsAgreeWithAWalkOfTheSource) {
    for (const keyShape& sh : shapes()) {
        SCOPED_TRACE(sh.what);
        result src = vectorResult(sh.keys, 1.0f);
        // A record longer than the others: twelve values and a count for
        // every entry.
        {
            const auto grown = src.getData().begin() + 4;
            values longer;
            longer.setCid(grown->second.getCid());
            longer.setNbrVals(12);
            longer.getVals()[11] = 7.5f;
            src.insertKeyVal(grown->first, longer);
        }
        ASSERT_EQ(src.getData().entryBytes(), sh.keyBytes + 52);
        const reference all = entriesOf(src);

        reference layer2;
        dravik::resKeyList keys;
        reference atKeys;
        dravik::group elements;
        reference ofElements;
        int i = 0;
        for (const auto& e : all) {
            if (e.first.getLayerId() == 2) layer2.insert(e);
            if (i++ % 3 == 0) {
                keys.addOneKey(e.first);
                atKeys.insert(e);
            }
            if (e.first.getElemId() % 2 == 1) {
                elements.addElementEntity(e.first.getElemId());
                ofElements.insert(e);
            }
        }
        // Keys the source lacks pass over.
        keys.addOneKey(key(1000, 5, 2, 0));

        result out;
        src.extractOnLayers(std::set<int>{2}, out);
        expectEntries(out, layer2);
        EXPECT_TRUE(out.getData().keysAlike(src.getData()));
        src.extractOnKeys(keys, out);
        expectEntries(out, atKeys);
        if (sh.keys.front().getElemId() != -999) {
            src.extractOnEntities("Elements", elements, std::set<int>{}, std::set<char>{}, out);
            expectEntries(out, ofElements);
        }
    }
}

TEST(FillFromSource, DerivationsAndOperatorsKeepTheKeysOfTheirOperands) {
    for (const keyShape& sh : shapes()) {
        SCOPED_TRACE(sh.what);
        const result a = vectorResult(sh.keys, 1.0f);
        // Every other key, and keys of their own: the second operand holds
        // its keys on another table of rests.
        std::vector<key> other;
        for (std::size_t i = 0; i < sh.keys.size(); i += 2) other.push_back(sh.keys[i]);
        for (const key& k : {key(7, -999, 9, 0), key(-999, 7, 9, 0), key(7, 9, 9, 0)})
            if ((k.getElemId() == -999) == (sh.keys.front().getElemId() == -999) &&
                (k.getNodeId() == -999) == (sh.keys.front().getNodeId() == -999))
                other.push_back(k);
        const result b = vectorResult(other, 100.0f);

        result norms;
        a.deriveVectorToOneScal("sq", norms);
        ASSERT_EQ(norms.getSize(), a.getSize());
        // Outcomes of one count and one system are held as their values alone.
        EXPECT_EQ(norms.getData().entryBytes(), sh.keyBytes + 4);
        auto n = norms.getData().begin();
        for (const auto& e : a.getData()) {
            const float* v = e.second.getConstVals();
            EXPECT_TRUE(n->first == e.first);
            EXPECT_EQ(n->second.getNbrVals(), 1);
            EXPECT_EQ(n->second.getCid(), -9999);
            EXPECT_FLOAT_EQ(n->second.getConstVals()[0], v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
            ++n;
        }

        reference sum = entriesOf(a);
        for (const auto& e : b.getData()) {
            auto at = sum.find(e.first);
            if (at == sum.end()) {
                sum.emplace(e.first, e.second);
                continue;
            }
            for (int c = 0; c < 3; ++c) at->second.getVals()[c] += e.second.getConstVals()[c];
        }
        result s;
        s.addition(a, b);
        expectEntries(s, sum);
        EXPECT_EQ(s.getData().entryBytes(), sh.keyBytes + 12);

        reference scaled = entriesOf(a);
        for (auto& e : scaled)
            for (int c = 0; c < 3; ++c) e.second.getVals()[c] *= 2.0f;
        result m;
        m.multiplication(a, 2.0f);
        expectEntries(m, scaled);
        EXPECT_EQ(m.getData().entryBytes(), sh.keyBytes + 12);
    }
}

TEST(FillFromSource, FailedAllocationsLeaveTheOutputAsItWas) {
    for (const keyShape& sh : shapes()) {
        SCOPED_TRACE(sh.what);
        result src = vectorResult(sh.keys, 1.0f);
        // Longer records in one layer.
        for (const key& k : sh.keys)
            if (k.getLayerId() == 2) {
                values longer;
                longer.setCid(src.getData().at(k).getCid());
                longer.setNbrVals(12);
                src.insertKeyVal(k, longer);
            }
        result out = vectorResult({key(3, -999, -999, 0)}, 50.0f);
        out.setName("kept");
        expectAllOrNothing(out, [&] { src.extractOnLayers(std::set<int>{2}, out); });
        reference layer2;
        for (const auto& e : src.getData())
            if (e.first.getLayerId() == 2) layer2.emplace(e.first, e.second);
        expectEntries(out, layer2);
    }
}

TEST(FillFromSource, OutcomesInSeveralSystemsTakeAColumnOfSystems) {
    // The records of one rest in two systems: the outcome of an operation
    // by a constant keeps each record's system, so it takes up a column of
    // systems from the first that differs, the first ones copied along.
    for (const keyShape& sh : shapes()) {
        SCOPED_TRACE(sh.what);
        result src;
        src.setTensorOrder(1);
        src.setFormat(1);
        reference doubled;
        int i = 0;
        for (const key& k : sh.keys) {
            const float x = static_cast<float>(++i);
            const int cid = i > 40 && i % 3 == 0 ? 4 : 2;
            src.insertKeyVal(k, vals(cid, {x, -x, 0.5f}));
            doubled.emplace(k, vals(cid, {2.0f * x, -2.0f * x, 1.0f}));
        }
        result out = vectorResult({key(3, -999, -999, 0)}, 50.0f);
        expectAllOrNothing(out, [&] { out.multiplication(src, 2.0f); });
        expectEntries(out, doubled);
        EXPECT_EQ(out.getData().entryBytes(), sh.keyBytes + 16);
    }
}

TEST(FillFromSource, SelectionsOfBareRecordsStayBare) {
    // Records of one count, in a system per layer: held as their values
    // alone, and so are the selections made of them.
    for (const keyShape& sh : shapes()) {
        SCOPED_TRACE(sh.what);
        result src;
        src.setTensorOrder(1);
        src.setFormat(1);
        float x = 1.0f;
        for (const key& k : sh.keys) {
            src.insertKeyVal(k, vals(10 + k.getLayerId(), {x, -x, 0.5f * x}));
            x += 1.0f;
        }
        ASSERT_EQ(src.getData().entryBytes(), sh.keyBytes + 12);
        reference layer2, atKeys, ofElements;
        dravik::resKeyList keys;
        dravik::group elements;
        int i = 0;
        for (const auto& e : src.getData()) {
            if (e.first.getLayerId() == 2) layer2.emplace(e.first, values(e.second));
            if (i++ % 3 == 1) {
                keys.addOneKey(e.first);
                atKeys.emplace(e.first, values(e.second));
            }
            if (e.first.getElemId() % 2 == 0) {
                elements.addElementEntity(e.first.getElemId());
                ofElements.emplace(e.first, values(e.second));
            }
        }
        struct selection {
            const char* what;
            std::function<void(result&)> take;
            const reference* expected;
        };
        std::vector<selection> selections = {
            {"layer", [&](result& out) { src.extractOnLayers(std::set<int>{2}, out); }, &layer2},
            {"keys", [&](result& out) { src.extractOnKeys(keys, out); }, &atKeys}};
        if (sh.keys.front().getElemId() != -999)
            selections.push_back({"elements",
                                  [&](result& out) {
                                      src.extractOnEntities("Elements", elements, std::set<int>{},
                                                            std::set<char>{}, out);
                                  },
                                  &ofElements});
        for (const selection& sel : selections) {
            SCOPED_TRACE(sel.what);
            result out = vectorResult({key(3, -999, -999, 0)}, 50.0f);
            expectAllOrNothing(out, [&] { sel.take(out); });
            expectEntries(out, *sel.expected);
            EXPECT_EQ(out.getData().entryBytes(), sh.keyBytes + 12);
            EXPECT_TRUE(out.getData().keysAlike(src.getData()));
        }
    }
}

// Big maps are copied column by column, their bytes written past the caches;
// a failure on the way leaves the target as it was and releases what it
// copied.
TEST(FillFromSource, BigCopiesAndTheirFailures) {
    result src;
    src.setName("big");
    src.setTensorOrder(1);
    src.setFormat(1);
    // Corner keys, with a few records of twelve values among those of three:
    // several megabytes.
    const int nbr = 200000;
    src.reserve(nbr);
    auto longRecord = [](int cid, float last) {
        values v;
        v.setCid(cid);
        v.setNbrVals(12);
        v.getVals()[11] = last;
        return v;
    };
    for (int i = 0; i < nbr; ++i)
        src.insertKeyVal(key(1 + i / 4, 1 + i, -999, 0),
                         i % 40000 == 3 ? longRecord(i % 7, float(i + 1))
                                        : vals(i % 7, {float(i), 1.0f, -2.0f}));
    const reference all = entriesOf(src);

    const result built(src);
    expectEntries(built, all);
    EXPECT_EQ(built.getName(), "big");

    result target = vectorResult({key(3, 4, -999, 0)}, 50.0f);
    const reference before = entriesOf(target);
    bool done = false;
    for (long n = 0; !done && n < 100; ++n) {
        try {
            CoutCapture cap;
            const AllocationFailureScope failure(n);
            target = src;
            done = true;
        } catch (...) {
            expectEntries(target, before);
        }
    }
    ASSERT_TRUE(done);
    expectEntries(target, all);
    // The copies hold values of their own.
    src.insertKeyVal(src.getData().begin()[3].first, longRecord(3, -1.0f));
    EXPECT_EQ(target.getData().begin()[3].second.getConstVals()[11], 4.0f);
}

// A derivation that fails on an entry keeps the entries before it, whether
// the keys are copied as bytes or added one by one.
TEST(FillFromSource, FailedDerivationKeepsTheEntriesBeforeTheFailure) {
    for (const keyShape& sh : shapes()) {
        SCOPED_TRACE(sh.what);
        result src;
        src.setTensorOrder(0);
        src.setFormat(1);
        for (std::size_t i = 0; i < 6; ++i)
            src.insertKeyVal(sh.keys[i], i == 3 ? vals(-1, {}) : vals(-1, {float(i) + 1.0f}));
        result out;
        CoutCapture cap;
        EXPECT_THROW(src.deriveScalToScal("sq", out), dravik::err);
        ASSERT_EQ(out.getSize(), 3);
        std::size_t i = 0;
        for (const auto& e : out.getData()) {
            EXPECT_TRUE(e.first == sh.keys[i]);
            EXPECT_EQ(e.second.getConstVals()[0], (i + 1.0f) * (i + 1.0f));
            ++i;
        }
    }
}
