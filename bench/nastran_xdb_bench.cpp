// On-demand reading of an attached XDB file, beside a raw read of the same
// table bytes in the same run (the blocks of the tables, read and
// byte-copied, without decoding):
//   - a displacement table of N grid points (7 words per record, about
//     28 MB for a million grids), read whole (every record decoded into the
//     two displacement results);
//   - the same table at a key list of 1% of its grid points, one contiguous
//     slice (the search must read only the blocks that hold them, about 1%
//     of the table), and spread over the whole table (every block holds
//     one: the search reads them all, one by one);
//   - the shell stresses of N elements, half quadrilaterals and half
//     triangles in two tables whose element ids interleave (17 words per
//     record, two fibres each), read whole into the one "Stress Tensor"
//     result, and read once after (the extraction leaves the result in key
//     order, or its first reader orders it).
//
// Counters: "MB/s" of table bytes (the whole tables' bytes for every row, so
// rows compare), "entries/s" of entries stored, "blocks" the number of table
// blocks that the key-list rows would need at least, "reads" the read calls
// that the process made on files per extraction (from /proc/self/io; the
// block cache is off, so every block that an extraction loads is one call).
//
// Run e.g. bench_nastran_xdb_bench --benchmark_filter=1000000

#include <algorithm>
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
#include "NASTRAN/xdb/records.hpp"

namespace {

namespace layout = dravik::nastran::xdbRecord;
typedef std::int32_t word;

const int B = 1024;  // words per block
const int payload = B - layout::chainBlock::data;
const char* const lcName = "LOAD CASE";

// A little-endian XDB file written block by block: the global block, the
// dictionary, then each table's data chain, block index and map blocks.
class xdbFile {
public:
    xdbFile() {
        char name[] = "/tmp/pelomarix_xdb_bench_XXXXXX";
        const int fd = mkstemp(name);
        if (fd >= 0) close(fd);
        path = name;
        blocks.assign(2, block());
    }
    ~xdbFile() { std::remove(path.c_str()); }
    const std::string& getPath() const { return path; }

    // A table of records of recordSize words, whose data blocks begin with
    // the record keys given to the map; returns its first data block.
    int table(const char* name, int recordSize, const std::vector<word>& records,
              std::map<int, int> entryWords, bool withMap) {
        const int perBlock = payload / recordSize;
        const int nbrRecords = static_cast<int>(records.size()) / recordSize;
        const int nbrData = (nbrRecords + perBlock - 1) / perBlock;
        const int first = static_cast<int>(blocks.size()) + 1;
        std::vector<std::pair<int, int>> firstKeys;
        for (int b = 0; b < nbrData; ++b) {
            std::vector<word> blk = block();
            const int count = std::min(perBlock, nbrRecords - b * perBlock);
            blk[layout::chainBlock::next] = b + 1 < nbrData ? first + b + 1 : 0;
            blk[layout::chainBlock::count] = count;
            const word* from = &records[static_cast<std::size_t>(b) * perBlock * recordSize];
            std::memcpy(&blk[layout::chainBlock::data], from,
                        static_cast<std::size_t>(count) * recordSize * sizeof(word));
            firstKeys.emplace_back(from[0], first + b);
            blocks.push_back(blk);
        }
        using namespace layout;
        entryWords[dictEntry::countInRecords] = 1;
        entryWords[dictEntry::firstDataBlock] = first;
        entryWords[dictEntry::recordSize] = recordSize;
        entryWords[dictEntry::nbrRecords] = nbrRecords;
        if (withMap) entryWords[dictEntry::mapIndexBlock] = mapOf(firstKeys);
        entries.emplace_back(name, entryWords);
        return first;
    }
    int nbrBlocksOf(int recordSize, std::size_t words) const {
        const int perBlock = payload / recordSize;
        const int n = static_cast<int>(words) / recordSize;
        return (n + perBlock - 1) / perBlock;
    }

    // Writes the file: global block, dictionary, every table.
    void write() {
        using namespace layout;
        blocks[0][globalInfo::blockSize] = B;
        blocks[0][globalInfo::nbrBlocks] = static_cast<word>(blocks.size());
        blocks[0][globalInfo::dictionaryBlock] = 2;
        std::vector<word>& dict = blocks[1];
        dict[chainBlock::count] = static_cast<word>(entries.size());
        for (std::size_t e = 0; e < entries.size(); ++e) {
            const int at = chainBlock::data + dictEntry::words * static_cast<int>(e);
            text(dict, at + dictEntry::name, entries[e].first, 2);
            for (const auto& p : entries[e].second) dict[static_cast<std::size_t>(at + p.first)] = p.second;
        }
        std::ofstream os(path, std::ios::binary | std::ios::trunc);
        for (const auto& b : blocks)
            os.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(B * 4));
    }

    static void text(std::vector<word>& b, int at, const std::string& s, int nbr) {
        for (int k = 0; k < nbr; ++k) {
            char part[4] = {' ', ' ', ' ', ' '};
            for (int c = 0; c < 4; ++c)
                if (static_cast<std::size_t>(4 * k + c) < s.size()) part[c] = s[4 * k + c];
            std::memcpy(&b[static_cast<std::size_t>(at + k)], part, 4);
        }
    }

private:
    static std::vector<word> block() { return std::vector<word>(B, 0); }

    int mapOf(const std::vector<std::pair<int, int>>& firstKeys) {
        using namespace layout;
        const int pairsPerMap = (B - mapData::pairs) / 2;
        const int nbrMaps = (static_cast<int>(firstKeys.size()) + pairsPerMap - 1) / pairsPerMap;
        const int index = static_cast<int>(blocks.size()) + 1;
        blocks.push_back(block());
        blocks.back()[mapIndex::count] = nbrMaps;
        for (int m = 0; m < nbrMaps; ++m) {
            blocks[static_cast<std::size_t>(index - 1)][static_cast<std::size_t>(mapIndex::firstBlock + 2 * m)] =
                index + 1 + m;
            std::vector<word> map = block();
            map[mapData::fieldSize] = 2;
            const int from = m * pairsPerMap;
            const int count = std::min(pairsPerMap, static_cast<int>(firstKeys.size()) - from);
            map[mapData::count] = count;
            for (int p = 0; p < count; ++p) {
                map[static_cast<std::size_t>(mapData::pairs + 2 * p)] = firstKeys[from + p].first;
                map[static_cast<std::size_t>(mapData::pairs + 2 * p + 1)] = firstKeys[from + p].second;
            }
            blocks.push_back(map);
        }
        return index;
    }

    std::string path;
    std::vector<std::vector<word>> blocks;
    std::vector<std::pair<std::string, std::map<int, int>>> entries;
};

// SUBCASES and SUBCTITL of one static sub-case named lcName.
void addLoadCase(xdbFile& f) {
    std::vector<word> subcase(8, 0);
    subcase[0] = 1;
    subcase[3] = 1;
    f.table("SUBCASES", 8, subcase, {}, false);
    std::vector<word> titles(97, 0);
    titles[0] = 1;
    xdbFile::text(titles, 1, "TITLE", 32);
    xdbFile::text(titles, 33, lcName, 32);
    xdbFile::text(titles, 65, "", 32);
    f.table("SUBCTITL", 97, titles, {}, false);
}

std::map<int, int> resultEntry() {
    return {{layout::dictEntry::subCase, 1}, {layout::dictEntry::approach, 1}};
}

// A file holding one displacement table of n grids (key g, modulus 1).
struct displacementFile {
    explicit displacementFile(int nbrGrids) : n(nbrGrids) {
        addLoadCase(file);
        // EQEXING: six leading words (word 4 the modulus 10), then grids.
        std::vector<word> eq = {0, 0, 0, 0, 10, 0};
        for (int g = 1; g <= n; ++g) eq.insert(eq.end(), {g, 10 * g + 1, 0});
        file.table("EQEXING", 3, eq, {}, false);
        std::vector<word> records(R, 0);
        records[1] = 1;  // the header: modulus 1
        for (int g = 1; g <= n; ++g) {
            layout::nodalVector<1> r{g, {}};
            for (int i = 0; i < 3; ++i) {
                r.part[0].first[i] = 0.001f * g + i + 1;
                r.part[0].second[i] = 0.001f * g + i + 4;
            }
            const std::vector<word> w = layoutWords(r);
            records.insert(records.end(), w.begin(), w.end());
        }
        firstData = file.table("DISPR", R, records, resultEntry(), true);
        dataBlocks = file.nbrBlocksOf(R, records.size());
        file.write();
    }
    template <class T>
    static std::vector<word> layoutWords(const T& r) {
        std::vector<word> w(sizeof r / sizeof(word));
        std::memcpy(w.data(), &r, sizeof r);
        return w;
    }
    static constexpr int R = layout::words<layout::nodalVector<1>>();
    int n;
    xdbFile file;
    int firstData = 0;
    int dataBlocks = 0;
};

// Shell stresses of n elements: quadrilaterals of odd ids and triangles of
// even ids, one table each (element index = id, modulus 1).
struct shellStressFile {
    explicit shellStressFile(int nbrElements) : n(nbrElements) {
        addLoadCase(file);
        // EQEXINE: the modulus pair, then (id, index x 100 + access type).
        std::vector<word> eq = {0, 100};
        for (int e = 1; e <= n; ++e) eq.insert(eq.end(), {e, 100 * e + (e % 2 ? 1 : 4)});
        file.table("EQEXINE", 2, eq, {}, false);
        for (int kind = 0; kind < 2; ++kind) {
            std::vector<word> records(R, 0);
            records[1] = 1;  // the header: modulus 1
            for (int e = 1 + kind; e <= n; e += 2) {
                layout::shellStressPointReal p{};
                p.grid = e;
                p.fibre[0] = {-0.1f, {1.0f * e}, {2.0f}, {3.0f}, {}};
                p.fibre[1] = {0.1f, {4.0f * e}, {5.0f}, {6.0f}, {}};
                const std::vector<word> w = displacementFile::layoutWords(p);
                records.insert(records.end(), w.begin(), w.end());
            }
            first[kind] = file.table(kind == 0 ? "SQD4R" : "STR3R", R, records, resultEntry(), true);
            blocksOf[kind] = file.nbrBlocksOf(R, records.size());
        }
        file.write();
    }
    static constexpr int R = layout::words<layout::shellStressPointReal>();
    int n;
    xdbFile file;
    int first[2] = {0, 0};
    int blocksOf[2] = {0, 0};
};

struct attached {
    attached(const std::string& path, std::set<std::string> names) : file(path), resNames(std::move(names)) {
        db.attachXdb(file, 0);
        std::set<std::string> lcs;
        db.getAttachmentLcScNames(file, lcs, scNames);
        lc = lcs.empty() ? std::string() : *lcs.begin();
    }
    std::string file;
    dravik::nastran::dataBase db;
    std::string lc;
    std::set<std::string> scNames;
    std::set<std::string> resNames;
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

void setCounters(benchmark::State& state, double bytes, long long entries, int blocks) {
    state.counters["MB/s"] =
        benchmark::Counter(bytes / 1e6 * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["entries/s"] =
        benchmark::Counter(static_cast<double>(entries) * state.iterations(),
                           benchmark::Counter::kIsRate);
    state.counters["blocks"] = blocks;
}

// The entries of an extraction; every result is read once (its first read
// orders it when it was not stored in order).
long long extract(attached& a, const dravik::resKeyList* keys) {
    dravik::nastran::dataBase::resultMap out;
    if (keys)
        a.db.getAttachmentResults(a.file, a.lc, a.scNames, a.resNames, *keys, out);
    else
        a.db.getAttachmentResults(a.file, a.lc, a.scNames, a.resNames, {}, {}, out);
    long long entries = 0;
    for (auto& e : out) {
        entries += e.second->getSize();
        if (!e.second->getData().empty())
            benchmark::DoNotOptimize(e.second->getData().begin()->second.getConstVals());
    }
    dravik::common::dataBase::cleanMapKeyResults(out);
    return entries;
}

const std::set<std::string> displacements = {"Displacements, Translational",
                                             "Displacements, Rotational"};

void BM_attachedWholeTable(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    displacementFile f(n);
    attached a(f.file.getPath(), displacements);
    long long entries = 0;
    const long long before = readCalls();
    for (auto _ : state) entries = extract(a, nullptr);
    setReads(state, before);
    if (entries != 2LL * n) state.SkipWithError("wrong number of entries");
    setCounters(state, (n + 1.0) * displacementFile::R * 4, entries, f.dataBlocks);
}

void keyListRun(benchmark::State& state, bool spread) {
    const int n = static_cast<int>(state.range(0));
    displacementFile f(n);
    attached a(f.file.getPath(), displacements);
    dravik::resKeyList keys;
    const int count = n / 100;
    for (int i = 0; i < count; ++i) {
        const int g = spread ? 1 + 100 * i : n / 2 + i;
        keys.addOneKey(dravik::result::key(-999, g, -999, 0));
    }
    long long entries = 0;
    const long long before = readCalls();
    for (auto _ : state) entries = extract(a, &keys);
    setReads(state, before);
    if (entries != 2LL * count) state.SkipWithError("wrong number of entries");
    const int perBlock = payload / displacementFile::R;
    setCounters(state, (n + 1.0) * displacementFile::R * 4, entries,
                spread ? f.dataBlocks : (count + perBlock - 1) / perBlock + 1);
}

void BM_attachedKeyListSlice(benchmark::State& state) { keyListRun(state, false); }
void BM_attachedKeyListSpread(benchmark::State& state) { keyListRun(state, true); }

// The blocks of tables read raw: each block read from the file into a
// buffer and copied out, as the cursor would have them, without decoding.
void rawRead(const std::string& path, const std::vector<std::pair<int, int>>& tables, int recordSize,
             std::vector<word>& words) {
    std::vector<word> buf(B);
    std::FILE* fp = std::fopen(path.c_str(), "rb");
    std::size_t at = 0;
    for (const auto& t : tables) {
        for (int b = 0; b < t.second; ++b) {
            std::fseek(fp, static_cast<long>(t.first - 1 + b) * B * 4, SEEK_SET);
            if (std::fread(buf.data(), 4, B, fp) != static_cast<std::size_t>(B)) break;
            const std::size_t count = static_cast<std::size_t>(buf[layout::chainBlock::count]) * recordSize;
            if (at + count > words.size()) words.resize(at + count);
            std::memcpy(&words[at], &buf[layout::chainBlock::data], count * 4);
            at += count;
        }
    }
    std::fclose(fp);
    benchmark::DoNotOptimize(words.data());
}

void BM_rawReadOfTheTable(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    displacementFile f(n);
    std::vector<word> words(static_cast<std::size_t>(n + 1) * displacementFile::R);
    for (auto _ : state) rawRead(f.file.getPath(), {{f.firstData, f.dataBlocks}}, displacementFile::R, words);
    setCounters(state, (n + 1.0) * displacementFile::R * 4, 0, f.dataBlocks);
}

void BM_rawReadOfTheShellTables(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    shellStressFile f(n);
    std::vector<word> words(static_cast<std::size_t>(n + 2) * shellStressFile::R);
    for (auto _ : state)
        rawRead(f.file.getPath(), {{f.first[0], f.blocksOf[0]}, {f.first[1], f.blocksOf[1]}},
                shellStressFile::R, words);
    setCounters(state, (n + 2.0) * shellStressFile::R * 4, 0, f.blocksOf[0] + f.blocksOf[1]);
}

void BM_attachedShellStresses(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    shellStressFile f(n);
    attached a(f.file.getPath(), {"Stress Tensor"});
    long long entries = 0;
    for (auto _ : state) entries = extract(a, nullptr);
    if (entries != 2LL * n) state.SkipWithError("wrong number of entries");
    setCounters(state, (n + 2.0) * shellStressFile::R * 4, entries, f.blocksOf[0] + f.blocksOf[1]);
}

} // namespace

BENCHMARK(BM_rawReadOfTheTable)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_attachedWholeTable)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_attachedKeyListSlice)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_attachedKeyListSpread)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_rawReadOfTheShellTables)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_attachedShellStresses)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
