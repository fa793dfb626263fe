// Reading generated bulk data decks into the Nastran database: the flat plate
// of bench/plateDeck.hpp (1,010,000 shells on 920,920 grid points, PSHELL and
// 4-ply PCOMP, CBAR, RBE2, CORD2R; PELOMARIX_BENCH_N sets the number of
// shells) in small, large and free fields, and the small-field plate split
// over INCLUDE files. Beside each, in the same run, the raw read of the same
// bytes (fread into one buffer) and a plain scan of its lines (std::getline).
// And the growth of the reading of a chain of nested INCLUDEs with its depth.
//
// Counters: cards per second, bytes per second, the peak of the heap during
// the reading and the heap the model holds after it, per card. Rates are per
// second of processor time of the reading thread.
//
//   bench_nastran_bdf_bench --benchmark_filter='BM_readBdf/0'   (one deck)

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "NASTRAN/dataBase/dataBase.hpp"
#include "benchSupport.hpp"
#include "plateDeck.hpp"

namespace {

const int nbrParts = 10;

long nbrShells() {
    const char* n = std::getenv("PELOMARIX_BENCH_N");
    return n ? std::atol(n) : 1010000;
}

const plateDeck::layout& plate() {
    static const plateDeck::layout l = plateDeck::layout::forElements(nbrShells());
    return l;
}

enum deckKind { smallDeck, largeDeck, freeDeck, splitDeck };
const char* const deckNames[] = {"small", "large", "free", "split"};

struct deckFiles {
    std::string dir;
    std::string main[4];
    std::vector<std::string> files[4]; // every file of a deck
};

std::size_t fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    return static_cast<std::size_t>(in.tellg());
}

void writeDeck(const std::string& path, plateDeck::fieldFormat format) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) std::abort();
    plateDeck::writeDeck(f, plate(), format);
    std::fclose(f);
}

// The small deck cut into parts included by a main file, at line boundaries
// after BEGIN BULK (a card and its continuations stay in one part).
void writeSplit(const std::string& small, deckFiles& f) {
    std::ifstream in(small, std::ios::binary);
    std::string line, head;
    std::vector<std::string> lines;
    bool bulk = false;
    while (std::getline(in, line)) {
        if (!bulk) {
            head += line + "\n";
            bulk = line == "BEGIN BULK";
        } else if (line != "ENDDATA") {
            lines.push_back(line);
        }
    }
    const std::string mainPath = f.dir + "/split.bdf";
    std::ofstream mainFile(mainPath);
    mainFile << head;
    const std::size_t per = lines.size() / nbrParts + 1;
    std::size_t k = 0;
    for (int p = 0; p < nbrParts && k < lines.size(); ++p) {
        const std::string part = f.dir + "/part" + std::to_string(p) + ".bdf";
        std::ofstream os(part);
        std::size_t end = std::min(lines.size(), k + per);
        while (end < lines.size() && lines[end][0] == ' ') ++end;
        for (; k < end; ++k) os << lines[k] << '\n';
        mainFile << "INCLUDE 'part" << p << ".bdf'\n";
        f.files[splitDeck].push_back(part);
    }
    mainFile << "ENDDATA\n";
    f.main[splitDeck] = mainPath;
    f.files[splitDeck].push_back(mainPath);
}

const deckFiles& decks() {
    static deckFiles f;
    if (!f.dir.empty()) return f;
    char name[] = "/tmp/pelomarix_bdf_bench_XXXXXX";
    f.dir = mkdtemp(name);
    // The generated decks go with the program.
    std::atexit([] { std::system(("rm -rf '" + decks().dir + "'").c_str()); });
    const plateDeck::fieldFormat formats[] = {plateDeck::fieldFormat::small,
                                              plateDeck::fieldFormat::large,
                                              plateDeck::fieldFormat::free};
    for (int k = smallDeck; k <= freeDeck; ++k) {
        f.main[k] = f.dir + "/" + deckNames[k] + ".bdf";
        writeDeck(f.main[k], formats[k]);
        f.files[k].push_back(f.main[k]);
    }
    writeSplit(f.main[smallDeck], f);
    return f;
}

std::size_t deckBytes(int which) {
    std::size_t b = 0;
    for (const std::string& p : decks().files[which]) b += fileBytes(p);
    return b;
}

void setCounters(benchmark::State& state, int which) {
    state.SetLabel(deckNames[which]);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * deckBytes(which)));
    state.counters["cards/s"] = benchmark::Counter(static_cast<double>(plate().nbrCards()),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}

void BM_readBdf(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    const deckFiles& f = decks();
    double peakPerCard = 0.0, heldPerCard = 0.0;
    const double cards = static_cast<double>(plate().nbrCards());
    for (auto _ : state) {
        const long long before = liveBytes.load();
        peakBytes.store(before);
        {
            dravik::nastran::dataBase db;
            std::ostringstream sink;
            std::streambuf* old = std::cout.rdbuf(sink.rdbuf());
            db.readBdf(f.main[which], {}, "", {}, false, false);
            std::cout.rdbuf(old);
            if (db.getNbrElements() != plate().nbrShells() + plate().nbrBars() ||
                db.getNbrNodes() != plate().nbrGrids() || db.getNbrRbes() != plate().nbrRbes())
                state.SkipWithError("counts");
            heldPerCard = static_cast<double>(liveBytes.load() - before) / cards;
            peakPerCard = static_cast<double>(peakBytes.load() - before) / cards;
        }
    }
    setCounters(state, which);
    state.counters["peakB/card"] = peakPerCard;
    state.counters["heldB/card"] = heldPerCard;
}

// The baseline: the bytes of the same files read into one buffer.
void BM_rawRead(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    std::vector<char> buffer(1 << 20);
    std::size_t total = 0;
    for (auto _ : state) {
        for (const std::string& p : decks().files[which]) {
            std::FILE* in = std::fopen(p.c_str(), "rb");
            for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0;)
                total += n;
            std::fclose(in);
        }
        benchmark::DoNotOptimize(total);
    }
    setCounters(state, which);
}

// Every line of the same files read with std::getline.
void BM_plainLineScan(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    std::size_t lines = 0;
    for (auto _ : state) {
        for (const std::string& p : decks().files[which]) {
            std::ifstream in(p);
            std::string line;
            while (std::getline(in, line)) ++lines;
        }
        benchmark::DoNotOptimize(lines);
    }
    setCounters(state, which);
}

// A chain of nested INCLUDEs: file k holds one grid point and includes file
// k + 1, all in one directory (the working directory elsewhere). Depths n,
// 4n and 16n (PELOMARIX_BENCH_CHAIN sets n, 250 by default) are read in one
// process, each the best of three readings; the exponent of the time over
// n..16n must stay at most 1.25 (linear in the depth).
double readChain(const std::string& dir, int depth) {
    for (int k = 0; k < depth; ++k) {
        std::ofstream os(dir + "/f" + std::to_string(k) + ".bdf");
        os << "GRID    " << k + 1 << "               0.      0.      0.\n";
        if (k + 1 < depth) os << "INCLUDE 'f" << k + 1 << ".bdf'\n";
    }
    const std::string main = dir + "/main.bdf";
    std::ofstream(main) << "BEGIN BULK\nINCLUDE 'f0.bdf'\nENDDATA\n";
    double best = 1e30;
    for (int run = 0; run < 3; ++run) {
        dravik::nastran::dataBase db;
        std::ostringstream sink;
        std::streambuf* old = std::cout.rdbuf(sink.rdbuf());
        const auto t0 = std::chrono::steady_clock::now();
        db.readBdf(main, {}, "", {}, false, false);
        const auto t1 = std::chrono::steady_clock::now();
        std::cout.rdbuf(old);
        if (db.getNbrNodes() != depth) return -1.0;
        best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
    }
    return best;
}

void BM_includeChain(benchmark::State& state) {
    const char* env = std::getenv("PELOMARIX_BENCH_CHAIN");
    const int n = env ? std::atoi(env) : 250;
    char name[] = "/tmp/pelomarix_chain_bench_XXXXXX";
    const std::string dir = mkdtemp(name);
    double t[3] = {0, 0, 0};
    for (auto _ : state) {
        for (int k = 0; k < 3; ++k) t[k] = readChain(dir, n << (2 * k));
    }
    std::system(("rm -rf '" + dir + "'").c_str());
    if (t[0] <= 0 || t[1] <= 0 || t[2] <= 0) {
        state.SkipWithError("chain not read whole");
        return;
    }
    const double exponent = std::log(t[2] / t[0]) / std::log(16.0);
    state.counters["depth n"] = n;
    state.counters["s(n)"] = t[0];
    state.counters["s(4n)"] = t[1];
    state.counters["s(16n)"] = t[2];
    state.counters["us/file(16n)"] = 1e6 * t[2] / (16.0 * n);
    state.counters["exponent"] = exponent;
    if (exponent > 1.25) state.SkipWithError("a chain of INCLUDEs costs more than its depth");
}

} // namespace

BENCHMARK(BM_readBdf)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_includeChain)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_rawRead)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_plainLineScan)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
