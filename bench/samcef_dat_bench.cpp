// Reading a generated Samcef deck of N quadrangle shell elements on N nodes
// (N = 1,000,000 unless PELOMARIX_BENCH_N says otherwise) into the Samcef
// database, beside a plain scan of the same bytes line by line and a raw
// read of them in the same run. Counters, against CPU time: entities (nodes and elements) per second
// and bytes per second; per element (its node and cross table entries
// included): the heap that the database holds once the deck is read
// (heldB/elem), and the growth of the process's peak resident memory while
// reading (peakB/elem). The peak is a high-water mark: only the first read
// of a process can raise it, so every repetition reports that first one.
// The first read also pays for the fresh pages that the later reads find
// ready in the heap.

#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "SAMCEF/dataBase/dataBase.hpp"

namespace {

int nbrElements() {
    const char* n = std::getenv("PELOMARIX_BENCH_N");
    return n ? std::atoi(n) : 1000000;
}

const std::string& deck() {
    static std::string path;
    if (!path.empty()) return path;
    char name[] = "/tmp/pelomarix_dat_bench_XXXXXX";
    static const std::string dir = mkdtemp(name);
    // The generated deck goes with the program.
    std::atexit([] { std::system(("rm -rf '" + dir + "'").c_str()); });
    path = dir + "/shells.dat";
    std::ofstream os(path);
    const int n = nbrElements();
    char buf[160];
    os << ".NOE\n";
    for (int i = 1; i <= n; ++i) {
        std::snprintf(buf, sizeof buf, " I %d X %.2f %.2f %.2f\n", i, double(i % 1000), double((i / 1000) % 1000),
                      double(i / 1000000));
        os << buf;
    }
    os << ".MAI\n";
    for (int i = 1; i <= n; ++i) {
        std::snprintf(buf, sizeof buf, " I %d ATT %d N %d %d %d %d\n", i, i % 7, i, i % n + 1, (i + 1) % n + 1,
                      (i + 2) % n + 1);
        os << buf;
    }
    os << ".HYP\n MINDLIN I 1\n";
    os << "RETURN\n";
    return path;
}

long peakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

std::size_t deckBytes() {
    std::ifstream in(deck(), std::ios::binary | std::ios::ate);
    return static_cast<std::size_t>(in.tellg());
}

double heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd);
}

void BM_readSamcefDat(benchmark::State& state) {
    const std::string& path = deck();
    const int n = nbrElements();
    static double peakPerElement = -1.0;
    double heldPerElement = 0.0;
    for (auto _ : state) {
        const long before = peakKb();
        const double heapBefore = heapInUse();
        {
            dravik::samcef::dataBase db;
            std::ostringstream sink;
            std::streambuf* old = std::cout.rdbuf(sink.rdbuf());
            db.readSamcefDat(path, true, false);
            std::cout.rdbuf(old);
            if (db.getNbrElements() != n || db.getNbrNodes() != n) state.SkipWithError("count");
            heldPerElement = (heapInUse() - heapBefore) / n;
            if (peakPerElement < 0.0) peakPerElement = 1024.0 * static_cast<double>(peakKb() - before) / n;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * deckBytes()));
    state.counters["entities/s"] = benchmark::Counter(2.0 * n, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["heldB/elem"] = heldPerElement;
    state.counters["peakB/elem"] = peakPerElement;
}

// The baseline: every line of the same file read with std::getline.
void BM_plainLineScan(benchmark::State& state) {
    const std::string& path = deck();
    std::size_t lines = 0;
    for (auto _ : state) {
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line)) ++lines;
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * deckBytes()));
    state.counters["entities/s"] =
        benchmark::Counter(2.0 * nbrElements(), benchmark::Counter::kIsIterationInvariantRate);
}

// The floor: the same bytes read in blocks of 1 MiB, nothing done with them.
void BM_rawRead(benchmark::State& state) {
    const std::string& path = deck();
    std::vector<char> block(std::size_t(1) << 20);
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        std::size_t total = 0;
        for (std::size_t n; (n = std::fread(block.data(), 1, block.size(), f)) > 0;) total += n;
        std::fclose(f);
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * deckBytes()));
}

} // namespace

BENCHMARK(BM_readSamcefDat)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_plainLineScan)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_rawRead)->Iterations(1)->Unit(benchmark::kMillisecond);
