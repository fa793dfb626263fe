// Costs of groups and result key lists, in two kinds of rows.
//
// Growth rows (BM_Group_*, BM_KeyList_* with the order in the name): what a
// script does one id at a time, through the calls its Ruby methods make,
// each call followed by the read the script makes between (a count, an
// existence test). Each row runs the same work on n, 4n and 16n ids (n is
// 8192, or PELOMARIX_BENCH_N) in one process and reports the processor time
// per call at n and at 16n and the exponent of the whole work,
// log(t(16n) / t(n)) / log(16): 1 is linear, 2 quadratic. Every row must
// stay at 1.25 or below.
//
// Bulk rows (BM_Bulk_*): the set algebra, entity lists, byte blocks and key
// list operations on a million ids, in ids per second of processor time.
//
//   bench_group_bench --benchmark_filter=Group

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "COMMON/group/group.hpp"
#include "COMMON/result/resKeyList.hpp"
#include "benchSupport.hpp"

using dravik::group;
using dravik::resKeyList;
using key = dravik::result::key;

namespace {

// The variable is read again at each call. It sets the smallest of the three sizes, and growth
// shifts it left by 4 for the largest, so 16 times the value must still fit an int.
int baseSize() {
    const char* n = std::getenv("PELOMARIX_BENCH_N");
    return n ? std::atoi(n) : 8192;
}

// Processor time of the calling thread alone: waits and other processes don't count, and neither
// would work handed to another thread. Only the difference of two calls has a meaning.
double cpuSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Ids start at 1, not 0. The descending and shuffled lists are made from this one, so the three
// orders hold the same ids, each once, and rows that differ only in order can be compared.
std::vector<int> ascending(int n) {
    std::vector<int> ids(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) ids[static_cast<std::size_t>(i)] = i + 1;
    return ids;
}

std::vector<int> descending(int n) {
    std::vector<int> ids = ascending(n);
    std::reverse(ids.begin(), ids.end());
    return ids;
}

// The generator is made anew with a fixed seed, so a given n gets the same order at each call and
// the rows that use it see the same sequence.
std::vector<int> shuffled(int n) {
    std::vector<int> ids = ascending(n);
    std::shuffle(ids.begin(), ids.end(), std::mt19937(1));
    return ids;
}

// A workload on n ids: it returns a value that depends on every read, so
// that none is left out.
typedef std::function<long long(int n)> workload;

// The growth of one workload over n, 4n and 16n.
void growth(benchmark::State& state, const workload& work) {
    const int n = baseSize();
    double t[3] = {0, 0, 0};
    long long check = 0;
    for (auto _ : state) {
        for (int k = 0; k < 3; ++k) {
            // The shift by 2k multiplies by 1, 4 and 16: with 8192 the sizes are 8192, 32768 and
            // 131072.
            const int size = n << (2 * k);
            const double start = cpuSeconds();
            // The clock runs around the whole workload, so the making of its id list and of any
            // starting group is timed with the calls.
            check += work(size);
            // Assigned, not added: with several iterations the last one's times would be reported.
            // GROWTH asks for a single iteration.
            t[k] = cpuSeconds() - start;
        }
    }
    benchmark::DoNotOptimize(check);
    // Divided by the number of ids, not of calls: where a workload makes several calls per id,
    // this is the cost of them all together.
    state.counters["ns/call@n"] = 1e9 * t[0] / n;
    state.counters["ns/call@16n"] = 1e9 * t[2] / (16.0 * n);
    // If t(16n) is 16 times t(n) this gives 1, if 256 times, 2. Work in n log n also lands a
    // little above 1: from 8192 to 131072 the logarithm grows by 17/13, the time by about 20.9,
    // and the exponent is about 1.10.
    state.counters["exponent"] = std::log(t[2] / t[0]) / std::log(16.0);
}

const bool allTypes[4] = {true, true, true, true};

// Groups: the calls of Group#addEntitiesByType (an Integer), #addEntities,
// #removeEntities, #removeEntitiesByType (an Array or a String), #NbrElements
// and the existence test of the readers.

long long addByType(const std::vector<int>& ids) {
    group g;
    long long sum = 0;
    for (int id : ids) {
        g.addEntityByType("Element", id);
        // The count is read after each add, so work that a group puts off until it is read is paid
        // at each id and not once at the end. The sum needs 64 bits: over 131072 distinct ids it
        // reaches 131072 * 131073 / 2 = 8,590,000,128.
        sum += g.getNbrElements();
    }
    return sum;
}

void BM_Group_AddByType_Ascending(benchmark::State& s) {
    growth(s, [](int n) { return addByType(ascending(n)); });
}
void BM_Group_AddByType_Descending(benchmark::State& s) {
    growth(s, [](int n) { return addByType(descending(n)); });
}
void BM_Group_AddByType_Random(benchmark::State& s) {
    growth(s, [](int n) {
        group g;
        long long sum = 0;
        for (int id : shuffled(n)) {
            g.addEntityByType("Element", id);
            // In random order id / 2 may or may not have been added yet, so the test meets both
            // answers. For id 1 it asks for 0, which is never added.
            sum += g.checkElementExists(id / 2);
        }
        return sum + g.getNbrElements();
    });
}

// Each id goes through a text such as "Element 17", so making and reading the text is part of the
// cost. The last argument of makeEntities is 1 to add; the removing rows pass -1.
long long addByString(const std::vector<int>& ids) {
    group g;
    long long sum = 0;
    for (int id : ids) {
        g.makeEntities(nullptr, "Element " + std::to_string(id), allTypes, 1);
        sum += g.getNbrElements();
    }
    return sum;
}

void BM_Group_AddString_Descending(benchmark::State& s) {
    growth(s, [](int n) { return addByString(descending(n)); });
}

// The group of ids 1 to n, built as a script builds it.
group fullGroup(int n) {
    group g;
    for (int id = 1; id <= n; ++id) g.addEntityByType("Element", id);
    return g;
}

// The ids must be a permutation of 1 to n for the group to end empty, its count going from n - 1
// down to 0. Filling the group is timed too, which adds the cost of one add per id to the figures.
long long removeByString(int n, const std::vector<int>& ids) {
    group g = fullGroup(n);
    long long sum = 0;
    for (int id : ids) {
        g.makeEntities(nullptr, "Element " + std::to_string(id), allTypes, -1);
        sum += g.getNbrElements();
    }
    return sum;
}

void BM_Group_RemoveString_Ascending(benchmark::State& s) {
    growth(s, [](int n) { return removeByString(n, ascending(n)); });
}
void BM_Group_RemoveString_Random(benchmark::State& s) {
    growth(s, [](int n) { return removeByString(n, shuffled(n)); });
}
void BM_Group_RemoveByTypeArray_Random(benchmark::State& s) {
    growth(s, [](int n) {
        group g = fullGroup(n);
        long long sum = 0;
        // One vector of size 1 serves all the calls, so the row doesn't pay for an allocation per
        // id.
        std::vector<int> one(1);
        for (int id : shuffled(n)) {
            one[0] = id;
            g.makeEntitiesByType(nullptr, one, "Element", -1);
            sum += g.getNbrElements();
        }
        return sum;
    });
}
void BM_Group_RemoveByTypeString_Ascending(benchmark::State& s) {
    growth(s, [](int n) {
        group g = fullGroup(n);
        long long sum = 0;
        for (int id : ascending(n)) {
            g.makeEntitiesByType(nullptr, "Element " + std::to_string(id), "Element", -1);
            // Ascending removal leaves id + 1 in place, so the test finds it each time but the
            // last, when n + 1 was never in the group.
            sum += g.checkElementExists(id + 1);
        }
        return sum;
    });
}

// Add, remove, test and count, each on another random id.
void BM_Group_Alternating(benchmark::State& s) {
    // Ids are drawn with repeats, so some adds meet an id already there and some removals an
    // absent one. With two adds per removal the group fills towards two thirds of the range, and
    // holds about 63% of it after n rounds.
    growth(s, [](int n) {
        group g;
        std::mt19937 random(3);
        std::uniform_int_distribution<int> id(1, n);
        std::vector<int> one(1);
        long long sum = 0;
        for (int i = 0; i < n; ++i) {
            g.addEntityByType("Element", id(random));
            g.addEntityByType("Element", id(random));
            one[0] = id(random);
            g.makeEntitiesByType(nullptr, one, "Element", -1);
            sum += g.checkElementExists(id(random)) + g.getNbrElements();
        }
        return sum;
    });
}

// The last id removed, then one in the middle removed and added back, with
// the count: the array shrinks at its end while an id waits removed.
void BM_Group_BackAndMiddle(benchmark::State& s) {
    growth(s, [](int n) {
        // Twice n ids keep the two removals apart: the back goes from 2n down to n + 1, while the
        // middle one is drawn from 1 to n.
        group g = fullGroup(2 * n);
        std::mt19937 random(4);
        std::vector<int> one(1);
        long long sum = 0;
        for (int i = 0; i < n; ++i) {
            one[0] = 2 * n - i;
            g.makeEntitiesByType(nullptr, one, "Element", -1);
            one[0] = std::uniform_int_distribution<int>(1, n)(random);
            g.makeEntitiesByType(nullptr, one, "Element", -1);
            // Read while the middle id is still out, so the count is 2n - i - 2: with n = 8192 the
            // first round removes 16384 and one more, and counts 16382. The add that follows
            // restores the middle id, so that the next round finds 1 to n whole.
            sum += g.getNbrElements();
            g.addEntityByType("Element", one[0]);
        }
        return sum;
    });
}

// Nodes and elements added in turn, descending, both counted.
void BM_Group_InterleavedKinds_Descending(benchmark::State& s) {
    growth(s, [](int n) {
        group g;
        long long sum = 0;
        for (int id : descending(n)) {
            g.addEntityByType("Node", id);
            g.addEntityByType("Element", id);
            // Both kinds have had the same ids by now, so the k-th round adds 2k to the sum.
            sum += g.getNbrNodes() + g.getNbrElements();
        }
        return sum;
    });
}

// Key lists: ResKeyList#insert and #Size, and the C++ lookups and removal.

key keyOf(int i) { return key(1 + i / 4, 1 + i % 4, -999, 0); }

// keyOf puts four successive numbers on one first id: 4 to 7 give (2, 1) to (2, 4), and 8 starts
// (3, 1). Different numbers thus give different keys, and rising numbers give rising pairs, so the
// order of the ids is also the order of the keys.
long long insertAndSize(const std::vector<int>& order) {
    resKeyList l;
    long long sum = 0;
    for (int i : order) {
        l.addOneKey(keyOf(i));
        sum += l.getSize();
    }
    return sum;
}

void BM_KeyList_Insert_Ascending(benchmark::State& s) {
    growth(s, [](int n) { return insertAndSize(ascending(n)); });
}
void BM_KeyList_Insert_Descending(benchmark::State& s) {
    growth(s, [](int n) { return insertAndSize(descending(n)); });
}
void BM_KeyList_Insert_Random_Exists(benchmark::State& s) {
    growth(s, [](int n) {
        resKeyList l;
        long long sum = 0;
        for (int i : shuffled(n)) {
            l.addOneKey(keyOf(i));
            // Halves and thirds ask for keys that may not be in yet. The smallest ids ask for
            // keyOf(0), which this row never inserts, as its numbers start at 1.
            sum += l.checkKeyExists(keyOf(i / 2)) + l.checkKeyEnExists(keyOf(i / 3));
        }
        return sum;
    });
}
// Keys leave in the order they came, smallest first, so a list that closed the gap at once would
// move all the remaining keys at each removal. The check of the next key succeeds until the last
// round, where keyOf(n) was never inserted. The filling is within the timed work.
void BM_KeyList_RemoveFront(benchmark::State& s) {
    growth(s, [](int n) {
        resKeyList l;
        for (int i = 0; i < n; ++i) l.addOneKey(keyOf(i));
        long long sum = 0;
        for (int i = 0; i < n; ++i) {
            l.removeOneKey(keyOf(i));
            sum += l.getSize() + l.checkKeyExists(keyOf(i + 1));
        }
        return sum;
    });
}
void BM_KeyList_Alternating(benchmark::State& s) {
    growth(s, [](int n) {
        resKeyList l;
        std::mt19937 random(5);
        // Both ends are included, so there are n + 1 possible keys; repeated adds and removals of
        // absent keys both occur.
        std::uniform_int_distribution<int> id(0, n);
        long long sum = 0;
        for (int i = 0; i < n; ++i) {
            l.addOneKey(keyOf(id(random)));
            l.addOneKey(keyOf(id(random)));
            l.removeOneKey(keyOf(id(random)));
            sum += l.checkKeyEnExists(keyOf(id(random))) + l.getSize();
        }
        return sum;
    });
}

// ---------------------------------------------------------------------------
// Bulk rows, on a million ids.

constexpr int bulkIds = 1000000;

// Elements 1 to n, and the even ones of n/2 to 3n/2 (half of them shared).
const group& bulkA() {
    // Built once, at the first call, then shared by the rows as a constant: a row that changes a
    // group must work on its own copy. The elements are a solid run, the nodes the even ids up to
    // 2,000,000.
    static const group g = [] {
        group x("a");
        for (int id = 1; id <= bulkIds; ++id) x.addElementEntity(id);
        for (int id = 1; id <= bulkIds; ++id) x.addNodeEntity(2 * id);
        return x;
    }();
    return g;
}
const group& bulkB() {
    // The elements are 500,000 ids, of which 500,000 to 1,000,000 are also in bulkA (250,001 of
    // them). The nodes are multiples of 3, so those shared with bulkA are the multiples of 6 up to
    // 2,000,000.
    static const group g = [] {
        group x("b");
        for (int id = bulkIds / 2; id < bulkIds + bulkIds / 2; id += 2) x.addElementEntity(id);
        for (int id = 1; id <= bulkIds; ++id) x.addNodeEntity(3 * id);
        return x;
    }();
    return g;
}

// The argument is the number of ids of one iteration: the flag makes the library multiply it by
// the iterations and divide by the time.
void perId(benchmark::State& state, double ids) {
    state.counters["ids/s"] = benchmark::Counter(ids, benchmark::Counter::kIsIterationInvariantRate);
}

// The operation is a template argument, so one body times the four set operations on the same two
// operands, each time into a new empty group.
template <void (group::*op)(const group&, const group&)>
void BM_Bulk_GroupAlgebra(benchmark::State& state) {
    const group& a = bulkA();
    const group& b = bulkB();
    for (auto _ : state) {
        group out;
        (out.*op)(a, b);
        benchmark::DoNotOptimize(out.getNbrElements());
    }
    perId(state, 2.0 * bulkIds + bulkIds / 2);
}

void BM_Bulk_GroupCopy(benchmark::State& state) {
    for (auto _ : state) {
        group out(bulkA());
        benchmark::DoNotOptimize(out.getNbrElements());
    }
    perId(state, 2.0 * bulkIds);
}

// The text holds two ranges, the second with a step: nodes 1, 3, 5 up to 1,999,999. That makes a
// million ids of each kind from a few dozen characters, so the cost is in the filling, not in the
// reading of the text.
void BM_Bulk_EntityListRange(benchmark::State& state) {
    const std::string list = "Element 1:" + std::to_string(bulkIds) + " Node 1:" +
                             std::to_string(2 * bulkIds) + ":2";
    for (auto _ : state) {
        group g;
        g.makeEntities(nullptr, list, allTypes, 1);
        benchmark::DoNotOptimize(g.getNbrElements());
    }
    perId(state, 2.0 * bulkIds);
}

// A list of single ids, in descending order: as scripts write ids they
// gathered.
void BM_Bulk_EntityListItems(benchmark::State& state) {
    std::string list = "Element";
    // From 1,000,000 down to 1 by steps of 3, which is 333,334 separate numbers after a single
    // type word.
    for (int id = bulkIds; id >= 1; id -= 3) list += " " + std::to_string(id);
    for (auto _ : state) {
        group g;
        g.makeEntities(nullptr, list, allTypes, 1);
        benchmark::DoNotOptimize(g.getNbrElements());
    }
    perId(state, bulkIds / 3.0);
}

void BM_Bulk_EntityListRemove(benchmark::State& state) {
    const std::string list = "Element 1:" + std::to_string(bulkIds) + ":3";
    for (auto _ : state) {
        // The removal uses up the group, so each iteration needs a full one; the copy is made with
        // the clock stopped.
        state.PauseTiming();
        group g(bulkA());
        state.ResumeTiming();
        g.makeEntities(nullptr, list, allTypes, -1);
        benchmark::DoNotOptimize(g.getNbrElements());
    }
    // The rate counts the million elements the group starts with, not the 333,334 the list takes
    // out.
    perId(state, bulkIds);
}

void BM_Bulk_StringFromEntities(benchmark::State& state) {
    group g;
    // Odd ids only, so no two are neighbours and no run of successive ids can shorten the text.
    for (int id = 1; id <= bulkIds; id += 2) g.addElementEntity(id);
    std::string out;
    for (auto _ : state) {
        g.stringFromEntities(out);
        benchmark::DoNotOptimize(out.size());
    }
    perId(state, bulkIds / 2.0);
}

// A round trip: writing the block and reading it back into an empty group are timed together, and
// each id is counted once. The block lives outside the loop, so its memory can serve again.
void BM_Bulk_Blob(benchmark::State& state) {
    std::vector<unsigned char> block;
    for (auto _ : state) {
        bulkA().fillBlob(block);
        group back;
        back.initFromBlob(block);
        benchmark::DoNotOptimize(back.getNbrElements());
    }
    perId(state, 2.0 * bulkIds);
}

void BM_Bulk_ImportFromGroup(benchmark::State& state) {
    for (auto _ : state) {
        group g;
        // Takes the elements of the middle half, from 250,000 to 750,000; the nodes of bulkA are
        // not asked for.
        g.importEntitiesByType("Element", bulkA(), bulkIds / 4, 3 * bulkIds / 4);
        benchmark::DoNotOptimize(g.getNbrElements());
    }
    perId(state, bulkIds / 2.0);
}

const resKeyList& bulkKeys(int which) {
    // Both lists are built at the first call, whichever is asked for, and then stay constant; the
    // argument must be 0 or 1. The second has 500,000 keys, and the half of them below
    // keyOf(1,000,000) is also in the first.
    static const resKeyList lists[2] = {[] {
                                            resKeyList l;
                                            for (int i = 0; i < bulkIds; ++i) l.addOneKey(keyOf(i));
                                            return l;
                                        }(),
                                        [] {
                                            resKeyList l;
                                            for (int i = bulkIds / 2; i < 3 * bulkIds / 2; i += 2)
                                                l.addOneKey(keyOf(i));
                                            return l;
                                        }()};
    return lists[which];
}

void BM_Bulk_KeyListFill(benchmark::State& state) {
    for (auto _ : state) {
        resKeyList l;
        for (int i = 0; i < bulkIds; ++i) l.addOneKey(keyOf(i));
        benchmark::DoNotOptimize(l.getSize());
    }
    perId(state, bulkIds);
}

void BM_Bulk_KeyListMerge(benchmark::State& state) {
    for (auto _ : state) {
        resKeyList out;
        out.merge(bulkKeys(0), bulkKeys(1));
        benchmark::DoNotOptimize(out.getSize());
    }
    // Counts the keys read, 1,000,000 and 500,000. As 250,000 are common to both, the union has
    // 1,250,000 different keys.
    perId(state, 1.5 * bulkIds);
}

void BM_Bulk_KeyListLookups(benchmark::State& state) {
    const resKeyList& l = bulkKeys(0);
    long long found = 0;
    for (auto _ : state) {
        // The first loop asks for the odd places and the second for the even ones, half a million
        // each. Every key asked for is in the list, so the row measures hits only.
        for (int i = 0; i < bulkIds; i += 2) found += l.checkKeyExists(keyOf(i + 1));
        for (int i = 0; i < bulkIds; i += 2) found += l.checkKeyEnExists(keyOf(i));
    }
    benchmark::DoNotOptimize(found);
    perId(state, bulkIds);
}

void BM_Bulk_KeyListExtractGroup(benchmark::State& state) {
    for (auto _ : state) {
        group g;
        bulkKeys(0).extractGroup(g);
        benchmark::DoNotOptimize(g.getNbrElements());
    }
    // The rate is in keys, not in ids of the resulting group: four keys share each first id, so
    // the million keys have 250,000 different ones.
    perId(state, bulkIds);
}

} // namespace

// One iteration, since growth runs its three sizes itself and the library would otherwise repeat
// the row to fill its minimum time. The time column covers the three sizes together; the results
// to read are the counters.
#define GROWTH(name) BENCHMARK(name)->Iterations(1)->Unit(benchmark::kMillisecond)
GROWTH(BM_Group_AddByType_Ascending);
GROWTH(BM_Group_AddByType_Descending);
GROWTH(BM_Group_AddByType_Random);
GROWTH(BM_Group_AddString_Descending);
GROWTH(BM_Group_RemoveString_Ascending);
GROWTH(BM_Group_RemoveString_Random);
GROWTH(BM_Group_RemoveByTypeArray_Random);
GROWTH(BM_Group_RemoveByTypeString_Ascending);
GROWTH(BM_Group_Alternating);
GROWTH(BM_Group_BackAndMiddle);
GROWTH(BM_Group_InterleavedKinds_Descending);
GROWTH(BM_KeyList_Insert_Ascending);
GROWTH(BM_KeyList_Insert_Descending);
GROWTH(BM_KeyList_Insert_Random_Exists);
GROWTH(BM_KeyList_RemoveFront);
GROWTH(BM_KeyList_Alternating);

// The template argument becomes part of the row's name, which tells the four operations apart. The
// bulk rows set no iteration count, so the library chooses it.
BENCHMARK_TEMPLATE(BM_Bulk_GroupAlgebra, &group::merge)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Bulk_GroupAlgebra, &group::intersect)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Bulk_GroupAlgebra, &group::difference)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Bulk_GroupAlgebra, &group::exclOr)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bulk_GroupCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bulk_EntityListRange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bulk_EntityListItems)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bulk_EntityListRemove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bulk_StringFromEntities)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bulk_Blob)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bulk_ImportFromGroup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bulk_KeyListFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bulk_KeyListMerge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bulk_KeyListLookups)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bulk_KeyListExtractGroup)->Unit(benchmark::kMillisecond);
