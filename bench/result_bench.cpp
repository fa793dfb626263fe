// Costs of the result container on a result of the size of a real model:
// 1,000,000 vector entries (3 values each) spread over 250,000 elements of
// 4 nodes each. Every measure of the result has a baseline beside it: the
// same work on a plain std::vector of (key, 3 floats) pairs.

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "COMMON/result/result.hpp"

using dravik::result;
using key = dravik::result::key;
using values = dravik::result::values;

namespace {

constexpr int nbrEntries = 1000000;
constexpr int nodesPerElement = 4;

typedef std::pair<key, std::array<float, 3>> plainEntry;
typedef std::vector<plainEntry> plainResult;

// The plain form of the block: per entry element, node and the 3 values (the
// layer, sub-layer and coordinate system are shared by all entries here).
constexpr std::size_t plainEntrySize = 8 + 12;

void fillPlainBlock(const plainResult& p, std::vector<unsigned char>& out) {
    out.resize(sizeof(int) + p.size() * plainEntrySize);
    unsigned char* c = out.data();
    const int n = static_cast<int>(p.size());
    std::memcpy(c, &n, 4);
    c += 4;
    for (const plainEntry& e : p) {
        const int ids[2] = {e.first.getElemId(), e.first.getNodeId()};
        std::memcpy(c, ids, 8);
        std::memcpy(c + 8, e.second.data(), 12);
        c += plainEntrySize;
    }
}

void readPlainBlock(const std::vector<unsigned char>& in, plainResult& p) {
    int n;
    std::memcpy(&n, in.data(), 4);
    p.clear();
    p.reserve(static_cast<std::size_t>(n));
    const unsigned char* c = in.data() + 4;
    for (int i = 0; i < n; ++i, c += plainEntrySize) {
        int ids[2];
        plainEntry e;
        std::memcpy(ids, c, 8);
        std::memcpy(e.second.data(), c + 8, 12);
        e.first = key(ids[0], ids[1], -999, 0);
        p.push_back(e);
    }
}


struct sample {
    std::vector<plainEntry> sorted;   // in key order
    std::vector<plainEntry> shuffled; // the same entries in random order
    result res;                       // the same entries as a result
    plainResult plain;                // and as a plain vector
    std::vector<unsigned char> block; // res.fillBlob
    std::vector<unsigned char> plainBlock;

    sample() {
        sorted.reserve(nbrEntries);
        for (int i = 0; i < nbrEntries; ++i) {
            const int elem = 1 + i / nodesPerElement;
            // Nodes shared between neighbouring elements, as in a mesh.
            const int node = 1 + (elem / 2) * nodesPerElement + i % nodesPerElement;
            const float f = static_cast<float>(i);
            sorted.push_back({key(elem, node, -999, 0), {f, 0.5f * f, -f}});
        }
        shuffled = sorted;
        std::mt19937 gen(12345);
        std::shuffle(shuffled.begin(), shuffled.end(), gen);
        res.setName("Displacement");
        res.setTensorOrder(1);
        res.setFormat(1);
        values v;
        v.setCid(0);
        v.setNbrVals(3);
        for (const plainEntry& e : sorted) {
            std::copy(e.second.begin(), e.second.end(), v.getVals());
            res.insertKeyVal(e.first, v);
        }
        plain = sorted;
        res.fillBlob(block);
        fillPlainBlock(plain, plainBlock);
    }
};

const sample& data() {
    static const sample s;
    return s;
}

void insertInto(result& r, const std::vector<plainEntry>& entries) {
    values v;
    v.setCid(0);
    v.setNbrVals(3);
    for (const plainEntry& e : entries) {
        std::copy(e.second.begin(), e.second.end(), v.getVals());
        r.insertKeyVal(e.first, v);
    }
}

// The destruction of what an iteration built is left out of the timing.
template <class T, class Fill>
void timedFill(benchmark::State& state, Fill fill) {
    for (auto _ : state) {
        auto target = std::make_unique<T>();
        fill(*target);
        benchmark::DoNotOptimize(target.get());
        state.PauseTiming();
        target.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * nbrEntries);
}

// ---------------------------------------------------------------------------
// Insertion

void BM_Result_InsertSorted(benchmark::State& state) {
    const sample& s = data();
    timedFill<result>(state, [&](result& r) { insertInto(r, s.sorted); });
}
BENCHMARK(BM_Result_InsertSorted)->Unit(benchmark::kMillisecond);

void BM_Plain_InsertSorted(benchmark::State& state) {
    const sample& s = data();
    timedFill<plainResult>(state, [&](plainResult& p) {
        for (const plainEntry& e : s.sorted) p.push_back(e);
    });
}
BENCHMARK(BM_Plain_InsertSorted)->Unit(benchmark::kMillisecond);

void BM_Result_InsertRandom(benchmark::State& state) {
    const sample& s = data();
    timedFill<result>(state, [&](result& r) { insertInto(r, s.shuffled); });
}
BENCHMARK(BM_Result_InsertRandom)->Unit(benchmark::kMillisecond);

void BM_Plain_InsertRandom(benchmark::State& state) {
    const sample& s = data();
    timedFill<plainResult>(state, [&](plainResult& p) {
        for (const plainEntry& e : s.shuffled) p.push_back(e);
        std::sort(p.begin(), p.end(),
                  [](const plainEntry& a, const plainEntry& b) { return a.first < b.first; });
    });
}
BENCHMARK(BM_Plain_InsertRandom)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// Walk

void BM_Result_Walk(benchmark::State& state) {
    const sample& s = data();
    for (auto _ : state) {
        double sum = 0.0;
        for (const auto& e : s.res.getData()) {
            const float* v = e.second.getConstVals();
            sum += v[0] + v[1] + v[2];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * nbrEntries);
}
BENCHMARK(BM_Result_Walk)->Unit(benchmark::kMillisecond);

void BM_Plain_Walk(benchmark::State& state) {
    const sample& s = data();
    for (auto _ : state) {
        double sum = 0.0;
        for (const plainEntry& e : s.plain) sum += e.second[0] + e.second[1] + e.second[2];
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * nbrEntries);
}
BENCHMARK(BM_Plain_Walk)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// Copy

void BM_Result_Copy(benchmark::State& state) {
    const sample& s = data();
    timedFill<result>(state, [&](result& r) { r = s.res; });
}
BENCHMARK(BM_Result_Copy)->Unit(benchmark::kMillisecond);

void BM_Plain_Copy(benchmark::State& state) {
    const sample& s = data();
    timedFill<plainResult>(state, [&](plainResult& p) { p = s.plain; });
}
BENCHMARK(BM_Plain_Copy)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// Serialized block

void BM_Result_FillBlob(benchmark::State& state) {
    const sample& s = data();
    timedFill<std::vector<unsigned char>>(state,
                                          [&](std::vector<unsigned char>& b) { s.res.fillBlob(b); });
}
BENCHMARK(BM_Result_FillBlob)->Unit(benchmark::kMillisecond);

void BM_Plain_FillBlob(benchmark::State& state) {
    const sample& s = data();
    timedFill<std::vector<unsigned char>>(
        state, [&](std::vector<unsigned char>& b) { fillPlainBlock(s.plain, b); });
}
BENCHMARK(BM_Plain_FillBlob)->Unit(benchmark::kMillisecond);

void BM_Result_InitFromBlob(benchmark::State& state) {
    const sample& s = data();
    timedFill<result>(state, [&](result& r) { r.initFromBlob(s.block); });
}
BENCHMARK(BM_Result_InitFromBlob)->Unit(benchmark::kMillisecond);

void BM_Plain_InitFromBlob(benchmark::State& state) {
    const sample& s = data();
    timedFill<plainResult>(state, [&](plainResult& p) { readPlainBlock(s.plainBlock, p); });
}
BENCHMARK(BM_Plain_InitFromBlob)->Unit(benchmark::kMillisecond);

} // namespace
