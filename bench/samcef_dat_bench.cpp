// Reading a generated Samcef deck of N quadrangle shell elements on N nodes
// (N = 1,000,000 unless PELOMARIX_BENCH_N says otherwise) into the Samcef
// database, beside a plain scan of the same bytes line by line in the same
// run. Counters: entities (nodes and elements) per second, bytes per second,
// and the growth of the peak resident memory per element (node and cross
// tables included).

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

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

void BM_readSamcefDat(benchmark::State& state) {
    const std::string& path = deck();
    const int n = nbrElements();
    double perElement = 0.0;
    for (auto _ : state) {
        const long before = peakKb();
        {
            dravik::samcef::dataBase db;
            std::ostringstream sink;
            std::streambuf* old = std::cout.rdbuf(sink.rdbuf());
            db.readSamcefDat(path, true, false);
            std::cout.rdbuf(old);
            if (db.getNbrElements() != n || db.getNbrNodes() != n) state.SkipWithError("count");
            perElement = 1024.0 * static_cast<double>(peakKb() - before) / n;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * deckBytes()));
    state.counters["entities/s"] = benchmark::Counter(2.0 * n, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peakB/elem"] = perElement;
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

} // namespace

BENCHMARK(BM_readSamcefDat)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_plainLineScan)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
