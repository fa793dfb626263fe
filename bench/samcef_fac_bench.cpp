// Reading element results out of a Samcef DES/FAC pair, beside a raw read of
// the same FAC bytes in the same run.
//
// The pair is generated once in $TMPDIR (or /tmp): an element table of
// 2,000,000 four-node elements and stress tensors at the element centres
// (6 values per element) for as many load cases as make the FAC file about
// SAMCEF_FAC_BENCH_MB megabytes (1024 by default), in records of 64 Ki words.
//
// Rows:
//   rawRead        the FAC file read in 16 MB blocks (the floor);
//   attach         the DES scan and the FAC table index (heads only);
//   extract        every load case read on demand into a result, one after
//                  the other (each result freed before the next);
//   import         one load case imported into a database.
// "MB/s" counts the FAC bytes of the values read, "entries/s" the result
// entries made, "bytesPerEntry" the heap peak of one load case per entry.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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

#include "benchSupport.hpp"

using dravik::samcef::fac;

namespace {

constexpr int nbrElements = 2000000;
constexpr int recordWords = 1 << 16;
constexpr int code = 3411;

struct benchPair {
    std::string des, facPath;
    int nbrLoadCases = 0;
    long long valueBytes = 0; // FAC bytes of the stress values
    long long facBytes = 0;
};

class recordWriter {
public:
    explicit recordWriter(const std::string& path) : f(std::fopen(path.c_str(), "wb")) {}
    ~recordWriter() {
        if (f) std::fclose(f);
    }
    void rec(const int* head, const std::vector<int>& data) {
        const int length = 4 * (5 + static_cast<int>(data.size()));
        std::fwrite(&length, 4, 1, f);
        std::fwrite(head, 4, 5, f);
        std::fwrite(data.data(), 4, data.size(), f);
        std::fwrite(&length, 4, 1, f);
    }
    FILE* f;
};

// One table of the FAC file: a block of values whose words come from a
// generator, announced by the head of the table before it.
struct tableSpec {
    int type2;
    int size;
    int nextBlock;
    int kind; // 0 header, 1 element table, 2 positions, 3 stresses
    long long first;
};

int elementTableWord(long long i) {
    // 8 words of header, N ids, N references, then records of 8 words: the
    // extent, 3 unread words and 4 nodes.
    const long long n = nbrElements;
    if (i == 1) return nbrElements;
    if (i < 8) return 0;
    if (i < 8 + n) return static_cast<int>(i - 8 + 1);
    if (i < 8 + 2 * n) return static_cast<int>(8 + 2 * n + 8 * (i - 8 - n) - 2);
    const long long j = i - 8 - 2 * n;
    const long long e = j / 8;
    const int off = static_cast<int>(j % 8);
    if (off == 0) return 8;
    if (off < 4) return 0;
    return static_cast<int>(1 + (e / 2) * 4 + off - 4);
}

int stressWord(long long i) {
    float v = static_cast<float>(i % 1000) * 0.25f;
    int w;
    std::memcpy(&w, &v, 4);
    return w;
}

const benchPair& pair() {
    static benchPair p;
    if (!p.des.empty()) return p;
    const char* tmp = std::getenv("TMPDIR");
    const std::string dir = std::string(tmp ? tmp : "/tmp") + "/pelomarix_samcef_fac_bench";
    ::mkdir(dir.c_str(), 0755);
    const char* mb = std::getenv("SAMCEF_FAC_BENCH_MB");
    const long long target = (mb ? std::atoll(mb) : 1024) * 1024 * 1024;
    const long long lcBytes = 4LL * 6 * nbrElements;
    p.nbrLoadCases = static_cast<int>(std::max(1LL, target / lcBytes));
    p.des = dir + "/bench" + std::to_string(p.nbrLoadCases) + ".des";
    p.facPath = dir + "/bench" + std::to_string(p.nbrLoadCases) + ".fac";
    p.valueBytes = lcBytes * p.nbrLoadCases;

    const long long tableWords = 8 + 2LL * nbrElements + 8LL * nbrElements;
    std::vector<tableSpec> tables;
    tables.push_back({104, 1, 0, 0, 0});
    auto series = [&](int type2, long long words, int kind) {
        for (long long first = 0; first < words; first += recordWords) {
            const int size = static_cast<int>(std::min<long long>(recordWords, words - first));
            tables.push_back({type2, size, first + size < words ? -1 : 0, kind, first});
        }
    };
    series(104, tableWords, 1);
    series(104, nbrElements, 2);
    for (int lc = 0; lc < p.nbrLoadCases; ++lc) series(312, 6LL * nbrElements, 3);

    struct stat st;
    if (::stat(p.facPath.c_str(), &st) != 0) {
        recordWriter w(p.facPath);
        const int h0[5] = {0, tables[0].type2, 0, tables[0].size, tables[0].nextBlock};
        w.rec(h0, {});
        std::vector<int> data;
        for (std::size_t k = 0; k < tables.size(); ++k) {
            const tableSpec& t = tables[k];
            int next[5] = {0, 0, 0, 0, 99};
            if (k + 1 < tables.size())
                next[1] = tables[k + 1].type2, next[3] = tables[k + 1].size,
                next[4] = tables[k + 1].nextBlock;
            data.resize(static_cast<std::size_t>(t.size));
            for (int i = 0; i < t.size; ++i) {
                const long long g = t.first + i;
                data[static_cast<std::size_t>(i)] = t.kind == 0   ? 42
                                                    : t.kind == 1 ? elementTableWord(g)
                                                    : t.kind == 2 ? static_cast<int>(g)
                                                                  : stressWord(g);
            }
            w.rec(next, data);
        }
    }
    {
        std::ofstream os(p.des);
        char line[256];
        auto head = [&](int t2, int s2) {
            std::snprintf(line, sizeof line, "%5d%5d%5d%5d%5d", 0, t2, 0, s2, 0);
            return std::string(line);
        };
        auto fields = [&](const std::vector<long long>& words) {
            std::string out;
            for (long long w : words) {
                std::snprintf(line, sizeof line, "%10lld", w);
                out += line;
            }
            return out + "         0";
        };
        std::vector<std::vector<long long>> titles;
        titles.push_back({1, 302, 1, 0, tableWords, 0});
        titles.push_back({1, 300, 1, 0, nbrElements, 0});
        for (int lc = 1; lc <= p.nbrLoadCases; ++lc)
            titles.push_back({1, code, 1, 0, 6LL * nbrElements, 0, 1, 4, lc});
        os << head(110, 1) << "\n";
        os << head(110, static_cast<int>(titles[0].size())) << "         1         0\n";
        for (std::size_t k = 0; k < titles.size(); ++k) {
            const int next = k + 1 < titles.size() ? static_cast<int>(titles[k + 1].size()) : -1;
            std::string h = next < 0 ? "    0    0    0    0   99" : head(110, next);
            os << h << fields(titles[k]) << "\n";
        }
    }
    ::stat(p.facPath.c_str(), &st);
    p.facBytes = st.st_size;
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
    state.counters["bytesPerEntry"] = static_cast<double>(peak) / nbrElements;
}

void import(benchmark::State& state) {
    const benchPair& p = pair();
    quietCout quiet;
    for (auto _ : state) {
        dravik::samcef::dataBase db;
        fac::readDesFac(db, p.des, p.facPath, {1}, {"Load Case 1"}, {}, {}, {});
        benchmark::DoNotOptimize(db.getResults().size());
    }
    state.counters["entries/s"] = benchmark::Counter(static_cast<double>(nbrElements),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(rawRead)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(attach)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(extract)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(rawRead)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(import)->Unit(benchmark::kMillisecond)->Iterations(1);
