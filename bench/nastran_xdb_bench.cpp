// On-demand reading of an attached XDB file: a generated file holding one
// displacement table of N grid points (7 words per record, about 28 MB for a
// million grids), read through the attachment
//   - whole (every record decoded into the two displacement results),
//   - at a key list of 1% of its grid points, one contiguous slice (the
//     search must read only the blocks that hold them, about 1% of the
//     table),
//   - at a key list of 1% of its grid points spread over the whole table
//     (every block holds one: the search reads them all, one by one),
// and beside them, in the same run, a raw read of the same bytes of the file
// (the blocks of the table, read and byte-copied, without decoding).
//
// Counters: "MB/s" of table bytes (the whole table's bytes for every row, so
// rows compare), "entries/s" of entries stored, "blocks" the number of table
// blocks that the key-list rows would need at least, "reads" the read calls
// that the process made on files per extraction (from /proc/self/io; the
// block cache is off, so every block that an extraction loads is one call).
//
// Run e.g. bench_nastran_xdb_bench --benchmark_filter=1000000

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "COMMON/result/resKeyList.hpp"
#include "COMMON/result/result.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"

namespace {

const int B = 1024;                // words per block
const int R = 7;                   // words per displacement record
const int perBlock = (B - 4) / R;  // records per data block
const int gridPerBlock = (B - 4) / 3;
const char* const lcName = "LOAD CASE";

// A little-endian XDB file with SUBCASES, SUBCTITL, EQEXING and DISPR.
class xdbFile {
public:
    explicit xdbFile(int nbrGrids) : n(nbrGrids) {
        char name[] = "/tmp/pelomarix_xdb_bench_XXXXXX";
        const int fd = mkstemp(name);
        if (fd >= 0) close(fd);
        path = name;
        build();
    }
    ~xdbFile() { std::remove(path.c_str()); }
    const std::string& getPath() const { return path; }
    int firstDataBlock() const { return dispFirst; }
    int nbrDataBlocks() const { return dispBlocks; }

private:
    std::vector<std::int32_t> block() { return std::vector<std::int32_t>(B, 0); }
    static void text(std::vector<std::int32_t>& b, int word, const std::string& s, int nbr) {
        for (int k = 0; k < nbr; ++k) {
            char part[4] = {' ', ' ', ' ', ' '};
            for (int c = 0; c < 4; ++c)
                if (static_cast<std::size_t>(4 * k + c) < s.size()) part[c] = s[4 * k + c];
            std::memcpy(&b[static_cast<std::size_t>(word + k)], part, 4);
        }
    }
    static std::int32_t real(float f) {
        std::int32_t w;
        std::memcpy(&w, &f, 4);
        return w;
    }

    void build() {
        // Block numbers: 1 global, 2 dictionary, 3 SUBCASES, 4 SUBCTITL,
        // then EQEXING, then the DISPR index, its map blocks and data.
        const int eqRecords = n + 2;
        const int eqBlocks = (eqRecords + gridPerBlock - 1) / gridPerBlock;
        const int records = n + 1;
        dispBlocks = (records + perBlock - 1) / perBlock;
        const int pairsPerMap = (B - 3) / 2;
        const int mapBlocks = (dispBlocks + pairsPerMap - 1) / pairsPerMap;
        const int eqFirst = 5;
        const int index = eqFirst + eqBlocks;
        const int mapFirst = index + 1;
        dispFirst = mapFirst + mapBlocks;
        const int total = dispFirst + dispBlocks - 1;
        std::vector<std::vector<std::int32_t>> file(static_cast<std::size_t>(total), block());
        auto at = [&](int b) -> std::vector<std::int32_t>& { return file[static_cast<std::size_t>(b - 1)]; };

        at(1)[0] = B;
        at(1)[3] = total;
        at(1)[8] = 2;
        auto entry = [&](int e, const char* name, std::map<int, int> words) {
            const int w0 = 4 + 24 * e;
            text(at(2), w0, name, 2);
            words[13] = 1;
            for (const auto& p : words) at(2)[static_cast<std::size_t>(w0 + p.first)] = p.second;
        };
        at(2)[3] = 4;
        entry(0, "DISPR", {{5, 1}, {7, 1}, {14, index}, {15, dispFirst}, {16, R}, {19, records}});
        entry(1, "EQEXING", {{15, eqFirst}, {16, 3}, {19, eqRecords}});
        entry(2, "SUBCASES", {{15, 3}, {16, 8}, {19, 1}});
        entry(3, "SUBCTITL", {{15, 4}, {16, 97}, {19, 1}});

        at(3)[3] = 1;
        at(3)[4] = 1;
        at(3)[7] = 1;
        at(4)[3] = 1;
        at(4)[4] = 1;
        text(at(4), 5, "TITLE", 32);
        text(at(4), 37, lcName, 32);
        text(at(4), 69, "", 32);

        // EQEXING: six leading words (word 4 the modulus 10), then grids.
        std::vector<std::int32_t> eq = {0, 0, 0, 0, 10, 0};
        for (int g = 1; g <= n; ++g) {
            eq.push_back(g);
            eq.push_back(10 * g + 1);
            eq.push_back(0);
        }
        for (int b = 0; b < eqBlocks; ++b) {
            std::vector<std::int32_t>& blk = at(eqFirst + b);
            const int first = b * gridPerBlock;
            const int count = std::min(gridPerBlock, eqRecords - first);
            blk[1] = b + 1 < eqBlocks ? eqFirst + b + 1 : 0;
            blk[3] = count;
            std::memcpy(&blk[4], &eq[static_cast<std::size_t>(first) * 3],
                        static_cast<std::size_t>(count) * 3 * 4);
        }

        // DISPR data: the header (key 0, modulus 1), then grid g under key g.
        for (int b = 0; b < dispBlocks; ++b) {
            std::vector<std::int32_t>& blk = at(dispFirst + b);
            const int first = b * perBlock;
            const int count = std::min(perBlock, records - first);
            blk[1] = b + 1 < dispBlocks ? dispFirst + b + 1 : 0;
            blk[3] = count;
            for (int r = 0; r < count; ++r) {
                const int key = first + r;
                std::int32_t* rec = &blk[static_cast<std::size_t>(4 + r * R)];
                rec[0] = key;
                if (key == 0) {
                    rec[1] = 1;
                    continue;
                }
                for (int i = 1; i < R; ++i) rec[i] = real(0.001f * key + i);
            }
        }
        // Index block and map blocks: (first key of a data block, block).
        at(index)[22] = mapBlocks;
        for (int m = 0; m < mapBlocks; ++m) {
            at(index)[static_cast<std::size_t>(26 + 2 * m)] = mapFirst + m;
            std::vector<std::int32_t>& map = at(mapFirst + m);
            map[0] = 2;
            const int first = m * pairsPerMap;
            const int count = std::min(pairsPerMap, dispBlocks - first);
            map[2] = count;
            for (int p = 0; p < count; ++p) {
                map[static_cast<std::size_t>(3 + 2 * p)] = (first + p) * perBlock;
                map[static_cast<std::size_t>(4 + 2 * p)] = dispFirst + first + p;
            }
        }
        std::ofstream os(path, std::ios::binary | std::ios::trunc);
        for (const auto& b : file)
            os.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(B * 4));
    }

    int n;
    std::string path;
    int dispFirst = 0;
    int dispBlocks = 0;
};

struct fixture {
    explicit fixture(int n) : file(n) {
        db.attachXdb(file.getPath(), 0);
        std::set<std::string> lcs;
        db.getAttachmentLcScNames(file.getPath(), lcs, scNames);
        lc = lcs.empty() ? std::string() : *lcs.begin();
    }
    xdbFile file;
    dravik::nastran::dataBase db;
    std::string lc;
    std::set<std::string> scNames;
    const std::set<std::string> resNames = {"Displacements, Translational",
                                            "Displacements, Rotational"};
};

// The read calls of the process so far (0 where /proc/self/io is missing).
long long readCalls() {
    std::ifstream io("/proc/self/io");
    std::string name;
    long long value = 0;
    while (io >> name >> value)
        if (name == "syscr:") return value;
    return 0;
}

void setReads(benchmark::State& state, long long before) {
    if (state.iterations() > 0)
        state.counters["reads"] =
            static_cast<double>(readCalls() - before) / static_cast<double>(state.iterations());
}

void setCounters(benchmark::State& state, int n, long long entries, int blocks) {
    const double bytes = static_cast<double>(n + 1) * R * 4;
    state.counters["MB/s"] =
        benchmark::Counter(bytes / 1e6 * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["entries/s"] =
        benchmark::Counter(static_cast<double>(entries) * state.iterations(),
                           benchmark::Counter::kIsRate);
    state.counters["blocks"] = blocks;
}

long long extract(fixture& f, const dravik::resKeyList* keys) {
    dravik::nastran::dataBase::resultMap out;
    if (keys)
        f.db.getAttachmentResults(f.file.getPath(), f.lc, f.scNames, f.resNames, *keys, out);
    else
        f.db.getAttachmentResults(f.file.getPath(), f.lc, f.scNames, f.resNames, {}, {}, out);
    long long entries = 0;
    for (auto& e : out) entries += e.second->getSize();
    dravik::common::dataBase::cleanMapKeyResults(out);
    return entries;
}

void BM_attachedWholeTable(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    fixture f(n);
    long long entries = 0;
    const long long before = readCalls();
    for (auto _ : state) entries = extract(f, nullptr);
    setReads(state, before);
    if (entries != 2LL * n) state.SkipWithError("wrong number of entries");
    setCounters(state, n, entries, f.file.nbrDataBlocks());
}

void keyListRun(benchmark::State& state, bool spread) {
    const int n = static_cast<int>(state.range(0));
    fixture f(n);
    dravik::resKeyList keys;
    const int count = n / 100;
    for (int i = 0; i < count; ++i) {
        const int g = spread ? 1 + 100 * i : n / 2 + i;
        keys.addOneKey(dravik::result::key(-999, g, -999, 0));
    }
    long long entries = 0;
    const long long before = readCalls();
    for (auto _ : state) entries = extract(f, &keys);
    setReads(state, before);
    if (entries != 2LL * count) state.SkipWithError("wrong number of entries");
    setCounters(state, n, entries,
                spread ? f.file.nbrDataBlocks() : (count + perBlock - 1) / perBlock + 1);
}

void BM_attachedKeyListSlice(benchmark::State& state) { keyListRun(state, false); }
void BM_attachedKeyListSpread(benchmark::State& state) { keyListRun(state, true); }

// The same table bytes read raw: each block read from the file into a buffer
// and copied out, as the cursor would have them, without decoding.
void BM_rawReadOfTheTable(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    xdbFile file(n);
    std::vector<std::int32_t> buf(B), words(static_cast<std::size_t>(n + 1) * R);
    std::FILE* fp = std::fopen(file.getPath().c_str(), "rb");
    for (auto _ : state) {
        std::size_t at = 0;
        for (int b = 0; b < file.nbrDataBlocks(); ++b) {
            std::fseek(fp, static_cast<long>(file.firstDataBlock() - 1 + b) * B * 4, SEEK_SET);
            if (std::fread(buf.data(), 4, B, fp) != static_cast<std::size_t>(B)) break;
            const std::size_t count = static_cast<std::size_t>(buf[3]) * R;
            std::memcpy(&words[at], &buf[4], count * 4);
            at += count;
        }
        benchmark::DoNotOptimize(words.data());
    }
    std::fclose(fp);
    setCounters(state, n, 0, file.nbrDataBlocks());
}

} // namespace

BENCHMARK(BM_rawReadOfTheTable)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_attachedWholeTable)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_attachedKeyListSlice)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_attachedKeyListSpread)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
