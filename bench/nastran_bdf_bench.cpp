// Reading a generated bulk data deck of N CQUAD4 elements on N grid points
// (N = 1,000,000 unless PELOMARIX_BENCH_N says otherwise) into the Nastran
// database: in small fields and in large fields in one file, and in small
// fields split over INCLUDE files. Beside each, a plain scan of the same
// bytes line by line in the same run. Counters: cards per second, bytes per
// second, the heap the model holds after the reading per element (grid
// point and cross tables included), and the growth of the peak resident
// memory per element (meaningful for the first deck read by a process: run
// one deck per process, with --benchmark_filter, for the others).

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

#include "NASTRAN/dataBase/dataBase.hpp"

namespace {

int nbrElements() {
    const char* n = std::getenv("PELOMARIX_BENCH_N");
    return n ? std::atoi(n) : 1000000;
}

const int nbrParts = 10;

struct deckFiles {
    std::string dir;
    std::string small, large, split;
    std::vector<std::string> all;  // every file, for the plain scan
    std::vector<std::string> splitFiles;
};

void writeGrid(std::ostream& os, int id, bool large) {
    char buf[160];
    const double x = id % 1000, y = (id / 1000) % 1000, z = id / 1000000;
    if (large)
        std::snprintf(buf, sizeof buf, "GRID*   %-16d%-16d%-16.4f%-16.4f\n*       %-16.4f\n", id, 0,
                      x, y, z);
    else
        std::snprintf(buf, sizeof buf, "GRID    %-8d%-8d%-8.2f%-8.2f%-8.2f\n", id, 0, x, y, z);
    os << buf;
}

void writeQuad(std::ostream& os, int id, int n, bool large) {
    const int a = id, b = id % n + 1, c = (id + 1) % n + 1, d = (id + 2) % n + 1;
    char buf[160];
    if (large)
        std::snprintf(buf, sizeof buf, "CQUAD4* %-16d%-16d%-16d%-16d\n*       %-16d%-16d\n", id, 1,
                      a, b, c, d);
    else
        std::snprintf(buf, sizeof buf, "CQUAD4  %-8d%-8d%-8d%-8d%-8d%-8d\n", id, 1, a, b, c, d);
    os << buf;
}

const deckFiles& decks() {
    static deckFiles f;
    if (!f.dir.empty()) return f;
    char name[] = "/tmp/pelomarix_bdf_bench_XXXXXX";
    f.dir = mkdtemp(name);
    // The generated decks go with the program.
    std::atexit([] { std::system(("rm -rf '" + decks().dir + "'").c_str()); });
    const int n = nbrElements();
    for (const bool large : {false, true}) {
        const std::string path = f.dir + (large ? "/large.bdf" : "/small.bdf");
        std::ofstream os(path);
        os << "BEGIN BULK\n";
        for (int i = 1; i <= n; ++i) writeGrid(os, i, large);
        for (int i = 1; i <= n; ++i) writeQuad(os, i, n, large);
        os << "ENDDATA\n";
        (large ? f.large : f.small) = path;
    }
    f.split = f.dir + "/split.bdf";
    std::ofstream main(f.split);
    main << "BEGIN BULK\n";
    for (int p = 0; p < nbrParts; ++p) {
        const std::string part = f.dir + "/part" + std::to_string(p) + ".bdf";
        std::ofstream os(part);
        for (int i = 1 + p; i <= n; i += nbrParts) writeGrid(os, i, false);
        for (int i = 1 + p; i <= n; i += nbrParts) writeQuad(os, i, n, false);
        main << "INCLUDE 'part" << p << ".bdf'\n";
        f.splitFiles.push_back(part);
    }
    main << "ENDDATA\n";
    return f;
}

std::size_t heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

long peakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

std::size_t fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    return static_cast<std::size_t>(in.tellg());
}

std::size_t deckBytes(int which) {
    const deckFiles& f = decks();
    if (which == 0) return fileBytes(f.small);
    if (which == 1) return fileBytes(f.large);
    std::size_t b = fileBytes(f.split);
    for (const std::string& p : f.splitFiles) b += fileBytes(p);
    return b;
}

const char* const deckNames[] = {"small", "large", "split"};

void BM_readBdf(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    const deckFiles& f = decks();
    const std::string path = which == 0 ? f.small : which == 1 ? f.large : f.split;
    const int n = nbrElements();
    double perElement = 0.0, heldPerElement = 0.0;
    for (auto _ : state) {
        const long before = peakKb();
        const std::size_t heapBefore = heapInUse();
        {
            dravik::nastran::dataBase db;
            std::ostringstream sink;
            std::streambuf* old = std::cout.rdbuf(sink.rdbuf());
            db.readBdf(path, {}, "", {}, false, false);
            std::cout.rdbuf(old);
            if (db.getNbrElements() != n || db.getNbrNodes() != n) state.SkipWithError("count");
            perElement = 1024.0 * static_cast<double>(peakKb() - before) / n;
            heldPerElement = static_cast<double>(heapInUse() - heapBefore) / n;
        }
    }
    state.SetLabel(deckNames[which]);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * deckBytes(which)));
    state.counters["cards/s"] =
        benchmark::Counter(2.0 * n, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peakB/elem"] = perElement;
    state.counters["heldB/elem"] = heldPerElement;
}

// The baseline: every line of the same files read with std::getline.
void BM_plainLineScan(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    const deckFiles& f = decks();
    std::vector<std::string> files;
    if (which == 0) files = {f.small};
    if (which == 1) files = {f.large};
    if (which == 2) {
        files = f.splitFiles;
        files.push_back(f.split);
    }
    std::size_t lines = 0;
    for (auto _ : state) {
        for (const std::string& p : files) {
            std::ifstream in(p);
            std::string line;
            while (std::getline(in, line)) ++lines;
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetLabel(deckNames[which]);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * deckBytes(which)));
    state.counters["cards/s"] =
        benchmark::Counter(2.0 * nbrElements(), benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

// The rates are per second of processor time of the reading thread (page
// faults included): on a shared machine the wall time says little.
BENCHMARK(BM_readBdf)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_plainLineScan)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);
