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
#include "NASTRAN/support/xdbWriter.hpp"

namespace {

namespace layout = dravik::nastran::xdbRecord;
typedef std::int32_t word;

const int B = testing_support::xdbWriter::B; // words per block
const int payload = B - layout::chainBlock::data;
const char* const lcName = "LOAD CASE";

// An XDB file of the benchmark, in a temporary file removed at the end.
class xdbFile : public testing_support::xdbWriter {
public:
    xdbFile() {
        char name[] = "/tmp/pelomarix_xdb_bench_XXXXXX";
        const int fd = mkstemp(name);
        if (fd >= 0) close(fd);
        path = name;
    }
    ~xdbFile() { std::remove(path.c_str()); }
    const std::string& getPath() const { return path; }
    void write() { xdbWriter::write(path); }

private:
    std::string path;
};

void addLoadCase(xdbFile& f) { f.staticSubCase(lcName); }

std::map<int, int> resultEntry() { return xdbFile::resultEntry(); }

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
        return xdbFile::layoutWords(r);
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
