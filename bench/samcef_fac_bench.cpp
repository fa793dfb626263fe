// Reading element results out of Samcef DES/FAC pairs, beside a raw read of
// the same FAC bytes in the same run.
//
// Two pairs are generated once in $TMPDIR (or /tmp), in records of 64 Ki
// words:
//   - an element table of 2,000,000 four-node elements and stress tensors at
//     the element centres (6 values per element) for as many load cases as
//     make the FAC file about SAMCEF_FAC_BENCH_MB megabytes (1024 by
//     default);
//   - 200,000 four-node elements whose nodes the element table lists in
//     descending order, with the two parts of shell forces (membrane and
//     shear, 3 values each) at every element node, merged into one result.
//
// Rows:
//   rawRead        the FAC file of the first pair read in 16 MB blocks (the
//                  floor);
//   attach         the DES scan and the FAC table index (heads only);
//   extract        every load case read on demand into a result, one after
//                  the other (each result freed before the next);
//   import         one load case imported into a database;
//   extractNodes   the shell forces of the second pair read on demand.
// "MB/s" counts the FAC bytes of the values read, "entries/s" the result
// entries made, "bytesPerEntry" the heap peak of one load case per entry.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <benchmark/benchmark.h>

#include "COMMON/attachStorage/attachStorage.hpp"
#include "COMMON/result/result.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"
#include "SAMCEF/desFac/fac.hpp"
#include "SAMCEF/desFac/facRecords.hpp"

#include "benchSupport.hpp"

using dravik::samcef::fac;
namespace facRecord = dravik::samcef::facRecord;

namespace {

constexpr int recordWords = 1 << 16;

// What a generated pair holds: its elements, and per load case the result
// codes and their values per element.
struct pairSpec {
    const char* name;
    int nbrElements;
    bool descendingNodes;
    std::vector<int> codes;
    int valuesPerElement;
};

const pairSpec centres{"centres", 2000000, false, {3411}, 6};
const pairSpec nodes{"nodes", 200000, true, {1437, 1251}, 24};

struct benchPair {
    std::string des, facPath;
    int nbrLoadCases = 0;
    long long valueBytes = 0; // FAC bytes of the result values
    long long facBytes = 0;
};

class recordWriter {
public:
    explicit recordWriter(const std::string& path) : f(std::fopen(path.c_str(), "wb")) {}
    ~recordWriter() {
        if (f) std::fclose(f);
    }
    // One record: the head of the next table, then the values.
    void rec(const facRecord::headWords& head, const std::vector<int>& data) {
        const facRecord::marker m{static_cast<int>(sizeof head + 4 * data.size())};
        std::fwrite(&m, sizeof m, 1, f);
        std::fwrite(&head, sizeof head, 1, f);
        std::fwrite(data.data(), 4, data.size(), f);
        std::fwrite(&m, sizeof m, 1, f);
    }
    FILE* f;
};

// One table of the FAC file: a block of values whose words come from a
// generator, announced by the head of the table before it.
struct tableSpec {
    int type2;
    int size;
    int nextBlock;
    int kind; // 0 header, 1 element table, 2 positions, 3 values
    long long first;
};

// The element table: the header, N ids, N references, then one connectivity
// record of 8 words per element: its extent, 3 unread words and 4 nodes
// (elements 2k and 2k + 1 share their nodes).
int elementTableWord(const pairSpec& spec, long long i) {
    const long long n = spec.nbrElements;
    const long long ids = facRecord::elementTableSize;
    const long long recordSize = facRecord::firstNodeOffset + 4;
    if (i == offsetof(facRecord::elementTableWords, nbrElements) / 4) return spec.nbrElements;
    if (i < ids) return 0;
    if (i < ids + n) return static_cast<int>(i - ids + 1);
    if (i < ids + 2 * n)
        return static_cast<int>(ids + 2 * n + recordSize * (i - ids - n) - facRecord::anchorOffset);
    const long long j = i - ids - 2 * n;
    const long long e = j / recordSize;
    const int off = static_cast<int>(j % recordSize);
    if (off == 0) return static_cast<int>(recordSize);
    if (off < facRecord::firstNodeOffset) return 0;
    const int k = off - facRecord::firstNodeOffset;
    return static_cast<int>(1 + (e / 2) * 4 + (spec.descendingNodes ? 3 - k : k));
}

int valueWord(long long i) {
    float v = static_cast<float>(i % 1000) * 0.25f;
    int w;
    std::memcpy(&w, &v, 4);
    return w;
}

void writeFac(const pairSpec& spec, const std::string& path, int nbrLoadCases) {
    const long long tableWords = facRecord::elementTableSize + 2LL * spec.nbrElements +
                                 (facRecord::firstNodeOffset + 4LL) * spec.nbrElements;
    std::vector<tableSpec> tables;
    tables.push_back({104, 1, 0, 0, 0});
    auto series = [&](int type2, long long words, int kind) {
        for (long long first = 0; first < words; first += recordWords) {
            const int size = static_cast<int>(std::min<long long>(recordWords, words - first));
            tables.push_back({type2, size, first + size < words ? -1 : 0, kind, first});
        }
    };
    series(104, tableWords, 1);
    series(104, spec.nbrElements, 2);
    const long long perCode =
        static_cast<long long>(spec.valuesPerElement) * spec.nbrElements / static_cast<long long>(spec.codes.size());
    for (int lc = 0; lc < nbrLoadCases; ++lc)
        for (std::size_t c = 0; c < spec.codes.size(); ++c) series(312, perCode, 3);

    recordWriter w(path);
    w.rec({0, tables[0].type2, 0, tables[0].size, tables[0].nextBlock}, {});
    std::vector<int> data;
    for (std::size_t k = 0; k < tables.size(); ++k) {
        const tableSpec& t = tables[k];
        facRecord::headWords next{0, 0, 0, 0, 99};
        if (k + 1 < tables.size())
            next = {0, tables[k + 1].type2, 0, tables[k + 1].size, tables[k + 1].nextBlock};
        data.resize(static_cast<std::size_t>(t.size));
        for (int i = 0; i < t.size; ++i) {
            const long long g = t.first + i;
            data[static_cast<std::size_t>(i)] = t.kind == 0   ? 42
                                                : t.kind == 1 ? elementTableWord(spec, g)
                                                : t.kind == 2 ? static_cast<int>(g)
                                                              : valueWord(g);
        }
        w.rec(next, data);
    }
}

void writeDes(const pairSpec& spec, const std::string& path, int nbrLoadCases) {
    std::ofstream os(path);
    char line[256];
    auto head = [&](int t2, int s2) {
        const int w = facRecord::desFieldWidth;
        std::snprintf(line, sizeof line, "%*d%*d%*d%*d%*d", w, 0, w, t2, w, 0, w, s2, w, 0);
        return std::string(line);
    };
    auto fields = [&](const std::vector<int>& words) {
        std::string out;
        for (int w : words) {
            std::snprintf(line, sizeof line, "%10d", w);
            out += line;
        }
        return out + "         0";
    };
    // A title line of a table or result, with the attribute triples.
    auto titleOf = [](int resCode, long long nbrValues, std::vector<facRecord::attributeWords> attrs) {
        const facRecord::titleWords t{1, resCode, 1, 0, static_cast<int>(nbrValues), 0};
        std::vector<int> words(facRecord::titleSize + facRecord::attributeSize * attrs.size());
        facRecord::asWords(t, words.data());
        for (std::size_t a = 0; a < attrs.size(); ++a)
            facRecord::asWords(attrs[a], words.data() + facRecord::titleSize +
                                             facRecord::attributeSize * a);
        return words;
    };
    const long long tableWords = facRecord::elementTableSize + 2LL * spec.nbrElements +
                                 (facRecord::firstNodeOffset + 4LL) * spec.nbrElements;
    const long long perCode =
        static_cast<long long>(spec.valuesPerElement) * spec.nbrElements / static_cast<long long>(spec.codes.size());
    std::vector<std::vector<int>> titles;
    titles.push_back(titleOf(302, tableWords, {}));
    titles.push_back(titleOf(300, spec.nbrElements, {}));
    for (int lc = 1; lc <= nbrLoadCases; ++lc)
        for (int c : spec.codes) titles.push_back(titleOf(c, perCode, {{1, 4, lc}}));
    os << head(110, 1) << "\n";
    os << head(110, static_cast<int>(titles[0].size())) << "         1         0\n";
    for (std::size_t k = 0; k < titles.size(); ++k) {
        const int next = k + 1 < titles.size() ? static_cast<int>(titles[k + 1].size()) : -1;
        std::string h = next < 0 ? "    0    0    0    0   99" : head(110, next);
        os << h << fields(titles[k]) << "\n";
    }
}

benchPair makePair(const pairSpec& spec, int nbrLoadCases) {
    benchPair p;
    const char* tmp = std::getenv("TMPDIR");
    const std::string dir = std::string(tmp ? tmp : "/tmp") + "/pelomarix_samcef_fac_bench";
    ::mkdir(dir.c_str(), 0755);
    p.nbrLoadCases = nbrLoadCases;
    const std::string base = dir + "/" + spec.name + std::to_string(nbrLoadCases);
    p.des = base + ".des";
    p.facPath = base + ".fac";
    p.valueBytes = 4LL * spec.valuesPerElement * spec.nbrElements * nbrLoadCases;
    struct stat st;
    if (::stat(p.facPath.c_str(), &st) != 0) writeFac(spec, p.facPath, nbrLoadCases);
    writeDes(spec, p.des, nbrLoadCases);
    ::stat(p.facPath.c_str(), &st);
    p.facBytes = st.st_size;
    return p;
}

const benchPair& pair() {
    static benchPair p;
    if (!p.des.empty()) return p;
    const char* mb = std::getenv("SAMCEF_FAC_BENCH_MB");
    const long long target = (mb ? std::atoll(mb) : 1024) * 1024 * 1024;
    const long long lcBytes = 4LL * centres.valuesPerElement * centres.nbrElements;
    p = makePair(centres, static_cast<int>(std::max(1LL, target / lcBytes)));
    return p;
}

const benchPair& nodePair() {
    static const benchPair p = makePair(nodes, 1);
    return p;
}

// Standard output set aside while the object lives: attaching, importing and
// the attachment's end (which reports its file closed) stay out of the table.
struct quietCout {
    std::streambuf* old = std::cout.rdbuf(nullptr);
    ~quietCout() { std::cout.rdbuf(old); }
};

void rawRead(benchmark::State& state) {
    const benchPair& p = pair();
    std::vector<char> buf(16 << 20);
    for (auto _ : state) {
        FILE* f = std::fopen(p.facPath.c_str(), "rb");
        long long sum = 0;
        std::size_t n;
        while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0) sum += buf[n - 1];
        std::fclose(f);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["MB/s"] = benchmark::Counter(static_cast<double>(p.facBytes) / 1048576.0,
                                                benchmark::Counter::kIsIterationInvariantRate);
}

void attach(benchmark::State& state) {
    const benchPair& p = pair();
    quietCout quiet;
    for (auto _ : state) {
        dravik::samcef::dataBase db;
        fac a;
        a.attachToDb(db, p.des, p.facPath, {}, {});
        benchmark::DoNotOptimize(a.getNbrItems());
    }
}

void extract(benchmark::State& state) {
    const benchPair& p = pair();
    quietCout quiet;
    dravik::samcef::dataBase db;
    fac a;
    a.attachToDb(db, p.des, p.facPath, {}, {});
    std::set<std::string> lcNames;
    a.getLcNames(lcNames);
    long long entries = 0;
    long long peak = 0;
    for (auto _ : state) {
        entries = 0;
        for (const std::string& lc : lcNames) {
            const long long before = liveBytes.load();
            peakBytes = before;
            std::map<dravik::common::dataBase::key, dravik::result*> results;
            a.getAttachmentResults(&db, lc, {"Statics"}, {"Stress Tensor"}, "", nullptr, nullptr,
                                   nullptr, {}, {}, "", results);
            for (auto& e : results) {
                entries += e.second->getSize();
                delete e.second;
            }
            peak = std::max(peak, peakBytes.load() - before);
        }
    }
    state.counters["entries/s"] = benchmark::Counter(static_cast<double>(entries),
                                                     benchmark::Counter::kIsIterationInvariantRate);
    state.counters["MB/s"] = benchmark::Counter(static_cast<double>(p.valueBytes) / 1048576.0,
                                                benchmark::Counter::kIsIterationInvariantRate);
    state.counters["bytesPerEntry"] = static_cast<double>(peak) / centres.nbrElements;
}

void import(benchmark::State& state) {
    const benchPair& p = pair();
    quietCout quiet;
    for (auto _ : state) {
        dravik::samcef::dataBase db;
        fac::readDesFac(db, p.des, p.facPath, {1}, {"Load Case 1"}, {}, {}, {});
        benchmark::DoNotOptimize(db.getResults().size());
    }
    state.counters["entries/s"] = benchmark::Counter(static_cast<double>(centres.nbrElements),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}

void extractNodes(benchmark::State& state) {
    const benchPair& p = nodePair();
    quietCout quiet;
    dravik::samcef::dataBase db;
    fac a;
    a.attachToDb(db, p.des, p.facPath, {}, {});
    long long entries = 0;
    for (auto _ : state) {
        std::map<dravik::common::dataBase::key, dravik::result*> results;
        a.getAttachmentResults(&db, "Load Case 1", {"Statics"}, {"Shell Forces"}, "", nullptr,
                               nullptr, nullptr, {}, {}, "", results);
        entries = 0;
        for (auto& e : results) {
            entries += e.second->getSize();
            delete e.second;
        }
    }
    state.counters["entries/s"] = benchmark::Counter(static_cast<double>(entries),
                                                     benchmark::Counter::kIsIterationInvariantRate);
    state.counters["MB/s"] = benchmark::Counter(static_cast<double>(p.valueBytes) / 1048576.0,
                                                benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(rawRead)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(attach)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(extract)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(rawRead)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(import)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(extractNodes)->Unit(benchmark::kMillisecond)->Iterations(1);
