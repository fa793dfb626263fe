// Reading a large OP2 file of results into a Nastran database, as a model of
// about a million shells gives it: six static sub-cases, each with the
// displacements of every grid point (OUGV1), the centre stresses of the plain
// shells (OES1X1: a CQUAD4 table and a CTRIA3 table) and the ply stresses of
// the composite ones (OES1C: a CQUAD4 and a CTRIA3 table, four plies each).
// The element ids of the four kinds interleave, so that every table of a
// sub-case brings its entries between those of the others, as in real models.
// The default file holds 914,000 grid points and 1,010,000 shells, about
// 700 MB and 25 million stored entries (PELOMARIX_OP2_BENCH_SCALE, a
// percentage, makes it smaller or larger).
//
// Every measure runs in a fresh process (a child forked for it), as users run
// a script: the reading pays for every page of memory it stores into. Beside
// the reading, in the same run:
//   rawRead: the bytes of the file read into a buffer of 1 MB;
//   freshMemory/0: as many bytes as the file holds written once into memory
//     obtained anew (the page-fault floor of the machine);
//   freshMemory/1: the same for the bytes of the stored entries;
//   freshMemory/2: the bytes of the stored entries written into memory
//     obtained as the reading obtains it (a mapping of its own,
//     its pages brought in at once): the floor of the reading's own memory.
// Counters: bytes_per_second (MB/s of file), items_per_second (entries stored
// per second), peakMiB (growth of the resident memory of the process during
// the measure) and bytesPerEntry (that growth per stored entry).
//
// PELOMARIX_OP2_BENCH_FILE=path writes the file there and keeps it (an
// existing file of that name is reused), for bench/nastran_op2_read.rb, which
// measures the same reading through the Ruby extension.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "COMMON/result/result.hpp"
#include "COMMON/util/bulkMemory.hpp"
#include "COMMON/util/largePages.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/op2/entryLayouts.hpp"
#include "freshProcess.hpp"
#include "op2Stream.hpp"

namespace {

namespace layout = dravik::nastran::op2::layout;
using benchSupport::appendEntry;
using testing_support::op2TableHeader;
using testing_support::op2Writer;

struct generatedFile {
    std::string path;
    bool keep = false;
    std::size_t bytes = 0;
    std::size_t entries = 0; // result entries the reading stores
    std::size_t entryBytes = 0; // the bytes of those entries
};

// Element e of the model: a composite shell one in seven, a triangle one in
// three, in an order that mixes them as meshers number elements.
bool composite(int e) { return e % 7 == 3; }
bool triangle(int e) { return e % 3 == 1; }

const int nbrCases = 6, plies = 4;

int nbrGrids(double scale) { return static_cast<int>(914000 * scale); }
int nbrShells(double scale) { return static_cast<int>(1010000 * scale); }

// The entries stored: two a grid point, two a plain shell (its fibres), one a
// ply, in every sub-case.
std::size_t storedEntries(double scale) {
    std::size_t n = 2 * static_cast<std::size_t>(nbrGrids(scale));
    for (int e = 1; e <= nbrShells(scale); ++e) n += composite(e) ? plies : 2;
    return nbrCases * n;
}

// The bytes of one entry of a result of records of nbrVals values.
std::size_t bytesOfEntry(int nbrVals) {
    dravik::result::dataMap m;
    m.reserve(1, nbrVals);
    return m.entryBytes();
}

// The bytes of the entries stored: vectors for the grid points, tensors for
// the shells.
std::size_t storedBytes(double scale) {
    const std::size_t vectors = 2 * static_cast<std::size_t>(nbrGrids(scale));
    const std::size_t tensors = storedEntries(scale) / nbrCases - vectors;
    return nbrCases * (vectors * bytesOfEntry(3) + tensors * bytesOfEntry(6));
}

// Writes the file; returns its size in bytes.
std::size_t generate(const std::string& path, double scale) {
    const int grids = nbrGrids(scale), shells = nbrShells(scale);

    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    benchSupport::op2Stream rs(out);
    benchSupport::writeDisplacementBlock(rs, nbrCases, grids);
    std::vector<int> data;
    const auto subtitle = benchSupport::loadCaseSubtitle;

    // The tables of the shells of one kind, sub-case after sub-case.
    auto shellBlock = [&](const char* name, bool plyTables) {
        op2Writer h(false);
        h.blockHeader(name);
        rs.flush(h);
        for (int c = 0; c < nbrCases; ++c) {
            for (bool tria : {false, true}) {
                const int elType = plyTables ? (tria ? 97 : 95) : (tria ? 74 : 33);
                rs.header(op2TableHeader(1, 5, elType, c + 1, plyTables ? 11 : 17, 1, 0,
                                         subtitle(c)));
                data.clear();
                for (int e = 1; e <= shells; ++e) {
                    if (composite(e) != plyTables || triangle(e) != tria) continue;
                    const float v = 0.01f * e + c;
                    if (plyTables) {
                        for (int p = 1; p <= plies; ++p) {
                            appendEntry(data, layout::plyStress{10 * e + 1, p, v, v + 1, v + 2,
                                                                v + 3, v + 4, 0, v + 5, v + 6,
                                                                v + 7});
                        }
                    } else {
                        appendEntry(data, benchSupport::centreShell(e, v));
                    }
                }
                const bool last = c + 1 == nbrCases && tria;
                rs.blockRecord(data, last ? 0 : -5);
            }
        }
    };
    shellBlock("OES1X1", false);
    shellBlock("OES1C", true);
    rs.key(0);
    out.close();
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    return static_cast<std::size_t>(in.tellg());
}

const generatedFile& benchFile() {
    static const generatedFile f = [] {
        const char* scaleText = std::getenv("PELOMARIX_OP2_BENCH_SCALE");
        const double scale = scaleText != nullptr ? std::strtod(scaleText, nullptr) / 100.0 : 1.0;
        const char* kept = std::getenv("PELOMARIX_OP2_BENCH_FILE");
        const char* dir = std::getenv("TMPDIR");
        generatedFile g;
        g.keep = kept != nullptr;
        g.path = g.keep ? std::string(kept)
                        : std::string(dir != nullptr ? dir : "/tmp") + "/nastran_op2_bench_" +
                              std::to_string(getpid()) + ".op2";
        g.entries = storedEntries(scale);
        g.entryBytes = storedBytes(scale);
        std::ifstream existing(g.path, std::ios::binary | std::ios::ate);
        g.bytes = g.keep && existing ? static_cast<std::size_t>(existing.tellg())
                                     : generate(g.path, scale);
        if (!g.keep) {
            // The handler runs after the destruction of the file's description
            // (registered while it is being built), so it keeps its own copy of
            // the path, in storage that is never destroyed.
            static char copy[4096];
            std::snprintf(copy, sizeof copy, "%s", g.path.c_str());
            std::atexit([] { std::remove(copy); });
        }
        return g;
    }();
    return f;
}

// The seconds that work takes.
template <class Work>
double timed(const Work& work) {
    const auto t0 = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

using measure = benchSupport::freshFigures;

// Runs work in a child process: the time it reports and the growth of the
// child's resident memory.
template <class Work>
measure inFreshProcess(const Work& work) {
    return benchSupport::measureFresh(work);
}

using benchSupport::nullBuffer;

template <class Work>
void runFresh(benchmark::State& state, const Work& work, std::size_t entries) {
    const generatedFile& f = benchFile();
    const measure last =
        benchSupport::timeEach<measure>(state, [&] { return inFreshProcess(work); });
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
    if (entries > 0) {
        state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * entries));
        state.counters["entries"] = static_cast<double>(entries);
        state.counters["bytesPerEntry"] = last.peakMiB * 1048576.0 / static_cast<double>(entries);
    }
    state.counters["peakMiB"] = last.peakMiB;
    state.counters["fileMB"] = static_cast<double>(f.bytes) / 1e6;
}

// The first reading of the process.
void BM_readOp2Results(benchmark::State& state) {
    const generatedFile& f = benchFile();
    runFresh(
        state,
        [&] {
            nullBuffer sink;
            std::cout.rdbuf(&sink);
            dravik::nastran::dataBase db;
            return timed([&] { db.readOp2(f.path, "Results", {}, {}, {}, -1); });
        },
        f.entries);
}

// The baseline: the same bytes read into a buffer of 1 MB.
void BM_rawRead(benchmark::State& state) {
    const generatedFile& f = benchFile();
    runFresh(
        state,
        [&] {
            return timed([&] {
            std::vector<char> buffer(1 << 20);
            const int fd = open(f.path.c_str(), O_RDONLY);
            std::size_t total = 0;
            for (ssize_t n; (n = read(fd, buffer.data(), buffer.size())) > 0;)
                total += static_cast<std::size_t>(n);
            close(fd);
            benchmark::DoNotOptimize(buffer.data());
            if (total != f.bytes) throw 1;
            });
        },
        0);
}

// Memory obtained anew and written once: state.range(0) 0 as many bytes as
// the file, 1 as the stored entries take, 2 the same obtained as the reading
// obtains the arrays of its entries.
void BM_freshMemory(benchmark::State& state) {
    const generatedFile& f = benchFile();
    const std::size_t bytes = state.range(0) == 0
                                  ? f.bytes
                                  : f.entryBytes;
    const bool asReading = state.range(0) == 2;
    runFresh(
        state,
        [&] {
            return timed([&] {
                void* p = nullptr;
                if (asReading) {
                    p = dravik::common::allocateGrowable(bytes);
                    dravik::populateFreshPages(p, bytes);
                } else {
                    p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                             -1, 0);
                    if (p == MAP_FAILED) throw 1;
                }
                std::memset(p, 1, bytes);
                benchmark::DoNotOptimize(p);
            });
        },
        0);
}

} // namespace

BENCHMARK(BM_rawRead)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
// The reading first: the memory that a measure frees is faster to obtain
// again for the next one on some systems (virtual machines whose host takes
// back the memory left free for a while), which would favour the reading.
BENCHMARK(BM_readOp2Results)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_freshMemory)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
