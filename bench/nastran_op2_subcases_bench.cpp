// The cost of sub-cases when an OP2 file of results is read: files of 100 to
// 1,600 static sub-cases, each with the same entries (the displacements of
// 1,000 grid points in OUGV1 and the centre stresses of 1,000 CQUAD4 in
// OES1X1, two fibres each: 4,000 stored entries a sub-case), so that the
// reading should cost what its entries cost, whatever the number of
// sub-cases. Each reading runs in a fresh process (a child forked for it), as
// users run a script.
//
// BM_readSubCases/N: the reading of the file of N sub-cases. Counters:
// items_per_second (entries stored per second), nsPerEntry, allocsPerSubCase
// (allocation calls of the reading, by sub-case: 0 under the address
// sanitizer, whose allocation functions stay its own) and peakMiB (growth of the
// resident memory of the child).
// BM_subCaseGrowth: the five readings again, each in a fresh process, and the
// exponent of the time against the number of sub-cases fitted over them
// (1 when the cost of a sub-case does not depend on how many came before),
// with that of the allocation calls.
//
// PELOMARIX_OP2_SUBCASES_ENTRIES scales the entries of a sub-case (a
// percentage).

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/op2/entryLayouts.hpp"
#include "benchSupport.hpp"
#include "freshProcess.hpp"
#include "op2Stream.hpp"

namespace {

using benchSupport::appendEntry;
using testing_support::op2TableHeader;
using testing_support::op2Writer;

int entriesScale() {
    const char* s = std::getenv("PELOMARIX_OP2_SUBCASES_ENTRIES");
    return s != nullptr ? std::max(1, std::atoi(s)) : 100;
}
int nbrGrids() { return 10 * entriesScale(); }
int nbrShells() { return 10 * entriesScale(); }
std::size_t entriesOf(int subCases) {
    return static_cast<std::size_t>(subCases) * (2 * nbrGrids() + 2 * nbrShells());
}

// Writes the file of n sub-cases (kept for the run, under TMPDIR).
std::string fileOf(int n) {
    static std::map<int, std::string> files;
    auto found = files.find(n);
    if (found != files.end()) return found->second;
    const char* dir = std::getenv("TMPDIR");
    const std::string path = std::string(dir != nullptr ? dir : "/tmp") + "/nastran_op2_subcases_" +
                             std::to_string(getpid()) + "_" + std::to_string(n) + ".op2";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    benchSupport::op2Stream rs(out);
    benchSupport::writeDisplacementBlock(rs, n, nbrGrids());
    std::vector<int> data;
    op2Writer stresses(false);
    stresses.blockHeader("OES1X1");
    rs.flush(stresses);
    for (int c = 0; c < n; ++c) {
        rs.header(op2TableHeader(1, 5, 33, c + 1, 17, 1, 0, benchSupport::loadCaseSubtitle(c)));
        data.clear();
        for (int e = 1; e <= nbrShells(); ++e)
            appendEntry(data, benchSupport::centreShell(e, 0.01f * e + c));
        rs.blockRecord(data, c + 1 == n ? 0 : -5);
    }
    rs.key(0);
    out.close();
    files[n] = path;
    static bool cleanup = [] {
        std::atexit([] {
            for (const auto& f : files) std::remove(f.second.c_str());
        });
        return true;
    }();
    (void)cleanup;
    return path;
}

using measure = benchSupport::freshFigures;

// Reads the file of n sub-cases in a child process; counted: the allocation
// calls of the reading.
measure readInFreshProcess(int n) {
    const std::string path = fileOf(n);
    return benchSupport::measureFresh(
        [&] {
            benchSupport::nullBuffer sink;
            std::cout.rdbuf(&sink);
            dravik::nastran::dataBase db;
            const auto t0 = std::chrono::steady_clock::now();
            db.readOp2(path, "Results", {}, {}, {}, -1);
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        },
        [] { return allocationCalls.load(); });
}

void BM_readSubCases(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const measure last =
        benchSupport::timeEach<measure>(state, [n] { return readInFreshProcess(n); });
    if (last.failed != 0) return;
    const std::size_t entries = entriesOf(n);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * entries));
    state.counters["nsPerEntry"] = 1e9 * last.seconds / static_cast<double>(entries);
    state.counters["allocsPerSubCase"] = static_cast<double>(last.counted) / n;
    state.counters["peakMiB"] = last.peakMiB;
}

const int sizes[] = {100, 200, 400, 800, 1600};

// The slope of log(y) against log(x), least squares.
double exponentOf(const std::vector<double>& x, const std::vector<double>& y) {
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    const double k = static_cast<double>(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double lx = std::log(x[i]), ly = std::log(y[i]);
        sx += lx;
        sy += ly;
        sxx += lx * lx;
        sxy += lx * ly;
    }
    return (k * sxy - sx * sy) / (k * sxx - sx * sx);
}

void BM_subCaseGrowth(benchmark::State& state) {
    std::vector<double> n, t, a;
    for (auto _ : state) {
        n.clear();
        t.clear();
        a.clear();
        double total = 0;
        for (int s : sizes) {
            const measure m = readInFreshProcess(s);
            if (m.failed != 0) {
                state.SkipWithError("the reading failed");
                return;
            }
            n.push_back(s);
            t.push_back(m.seconds);
            a.push_back(static_cast<double>(m.counted));
            total += m.seconds;
        }
        state.SetIterationTime(total);
    }
    state.counters["timeExponent"] = exponentOf(n, t);
    state.counters["allocExponent"] = exponentOf(n, a);
    state.counters["s100"] = t.front();
    state.counters["s1600"] = t.back();
}

} // namespace

BENCHMARK(BM_readSubCases)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Arg(800)
    ->Arg(1600)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_subCaseGrowth)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
