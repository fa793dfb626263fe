// The XDB table cursor over a generated result table of about 128 MB
// (8-word records: key and seven values, 127 to a block of 1024 words, one
// record per entity), beside a plain read of the same blocks:
//   - the walk of every record in chain order;
//   - the walk of 1% of the entities through the block index, spread over
//     the table or gathered.
// Bytes per second count the table's blocks for the whole walk and the
// blocks actually touched for the 1% walk.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "NASTRAN/xdb/accessor.hpp"
#include "NASTRAN/xdb/records.hpp"

using dravik::nastran::xdb;

namespace {

const int B = 1024;
const int R = 8;
const int perBlock = (B - dravik::nastran::xdbRecord::chainBlock::data) / R;
const int nbrDataBlocks = 32768;  // 128 MB
const int nbrRecords = nbrDataBlocks * perBlock;

struct tableFile {
    std::string path;
    int firstData = 0;
    tableFile() {
        using namespace dravik::nastran::xdbRecord;
        path = std::string(std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp") +
               "/xdb_accessor_bench.xdb";
        // Blocks: 1 global, 2 dictionary, 3 index, 4.. map data, then data.
        const int pairsPerMap = (B - mapData::pairs) / 2;
        const int nbrMaps = (nbrDataBlocks + 1 + pairsPerMap - 1) / pairsPerMap;
        firstData = 4 + nbrMaps;
        const int nbrBlocks = firstData + nbrDataBlocks - 1;
        std::ofstream os(path, std::ios::binary | std::ios::trunc);
        std::vector<std::int32_t> w(B);
        auto flush = [&] {
            os.write(reinterpret_cast<const char*>(w.data()), B * 4);
            std::fill(w.begin(), w.end(), 0);
        };
        w[globalInfo::blockSize] = B;
        w[globalInfo::nbrBlocks] = nbrBlocks;
        w[globalInfo::dictionaryBlock] = 2;
        flush();
        w[chainBlock::count] = 1;
        std::int32_t* entry = &w[chainBlock::data];
        std::memcpy(entry + dictEntry::name, "DISPR   ", 8);
        entry[dictEntry::subCase] = 1;
        entry[dictEntry::approach] = 1;
        entry[dictEntry::countInRecords] = 1;
        entry[dictEntry::mapIndexBlock] = 3;
        entry[dictEntry::firstDataBlock] = firstData;
        entry[dictEntry::recordSize] = R;
        entry[dictEntry::nbrRecords] = nbrRecords + 1;
        flush();
        w[mapIndex::count] = nbrMaps;
        for (int m = 0; m < nbrMaps; ++m) w[mapIndex::firstBlock + 2 * m] = 4 + m;
        flush();
        // Block b holds the keys of records b*perBlock .. ; the header (key 0,
        // modulus 1) leads the first block, so entity e has key e.
        for (int m = 0; m < nbrMaps; ++m) {
            w[mapData::fieldSize] = 2;
            int n = 0;
            for (int b = m * pairsPerMap; b < nbrDataBlocks && n < pairsPerMap; ++b, ++n) {
                w[mapData::pairs + 2 * n] = b == 0 ? 0 : b * perBlock;
                w[mapData::pairs + 2 * n + 1] = firstData + b;
            }
            w[mapData::count] = n;
            flush();
        }
        for (int b = 0; b < nbrDataBlocks; ++b) {
            w[chainBlock::next] = b + 1 < nbrDataBlocks ? firstData + b + 1 : 0;
            w[chainBlock::count] = perBlock;
            for (int i = 0; i < perBlock; ++i) {
                const int key = b * perBlock + i;
                w[chainBlock::data + i * R] = key;
                w[chainBlock::data + i * R + 1] = key == 0 ? 1 : key;
            }
            flush();
        }
    }
    ~tableFile() { std::remove(path.c_str()); }
};

const tableFile& file() {
    static const tableFile f;
    return f;
}

struct opened {
    xdb reader;
    xdb::dictEntryKey key;
    std::vector<int> head;
    std::map<int, int> blockMap;
    opened() {
        std::streambuf* old = std::cout.rdbuf(nullptr);
        reader.open(file().path, false);
        reader.fillDictionnary();
        key.init("DISPR", 0);
        reader.fillHead(key, head);
        reader.fillMap(key, blockMap);
        std::cout.rdbuf(old);
    }
    ~opened() { reader.closeSilently(); }
    void bind(xdb::accessor& a, int algorithm) {
        a.clear();
        a.locXdb = &reader;
        a.dek = key;
        a.locHead = &head;
        a.locBlockMap = &blockMap;
        a.algorithm = algorithm;
        a.entityModulus = 1;
    }
};

void BM_RawRead(benchmark::State& state) {
    std::vector<std::int32_t> block(B);
    for (auto _ : state) {
        std::ifstream is(file().path, std::ios::binary);
        is.seekg(static_cast<std::streamoff>(file().firstData - 1) * B * 4);
        std::int64_t sum = 0;
        for (int b = 0; b < nbrDataBlocks; ++b) {
            is.read(reinterpret_cast<char*>(block.data()), B * 4);
            for (int i = 0; i < perBlock; ++i)
                sum += block[dravik::nastran::xdbRecord::chainBlock::data + i * R + 1];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(nbrDataBlocks) * B * 4);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(nbrRecords));
}

void BM_WalkWholeTable(benchmark::State& state) {
    opened o;
    xdb::accessor a;
    for (auto _ : state) {
        o.bind(a, 1);
        std::int64_t sum = 0;
        for (const int* p = a.restartAndGetModulus(); p != nullptr; p = ++a) sum += p[1];
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(nbrDataBlocks) * B * 4);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(nbrRecords));
}

// 1% of the entities, spread over the whole table (every 100th: a record in
// nearly every block) or gathered in one run (1% of the blocks).
void walkEntities(benchmark::State& state, bool spread) {
    opened o;
    xdb::accessor a;
    std::set<int> keys;
    if (spread) {
        for (int e = 1; e < nbrRecords; e += 100) keys.insert(e);
    } else {
        for (int e = nbrRecords / 2; e < nbrRecords / 2 + nbrRecords / 100; ++e) keys.insert(e);
    }
    std::set<int> blocks;
    for (int e : keys) blocks.insert(e / perBlock);
    for (auto _ : state) {
        // The extraction builds the entity keys once per table; their copy
        // here is not the cursor's work.
        state.PauseTiming();
        o.bind(a, 2);
        a.entityKeys = keys;
        state.ResumeTiming();
        a.restartAndGetModulus();
        std::int64_t sum = 0;
        std::int64_t n = 0;
        for (const int* p = ++a; p != nullptr; p = ++a, ++n) sum += p[1];
        if (n != static_cast<std::int64_t>(keys.size())) state.SkipWithError("records missed");
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(blocks.size()) * B * 4);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys.size()));
    state.counters["blocks touched"] = static_cast<double>(blocks.size());
}

void BM_WalkOnePercentSpread(benchmark::State& state) { walkEntities(state, true); }
void BM_WalkOnePercentGathered(benchmark::State& state) { walkEntities(state, false); }

} // namespace

BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkWholeTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkOnePercentSpread)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkOnePercentGathered)->Unit(benchmark::kMillisecond);
