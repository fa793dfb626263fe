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
// (operator new calls of the reading, by sub-case) and peakMiB (growth of the
// resident memory of the child).
// BM_subCaseGrowth: the five readings again, each in a fresh process, and the
// exponent of the time against the number of sub-cases fitted over them
// (1 when the cost of a sub-case does not depend on how many came before),
// with that of the operator new calls.
//
// PELOMARIX_OP2_SUBCASES_ENTRIES scales the entries of a sub-case (a
// percentage).

#include <sys/wait.h>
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
#include <new>
#include <streambuf>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/op2/entryLayouts.hpp"
#include "op2Stream.hpp"

namespace {
std::atomic<long long> newCalls{0};
} // namespace

// The reading's allocations by operator new, counted in the child that reads.
void* operator new(std::size_t n) {
    newCalls.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

namespace layout = dravik::nastran::op2::layout;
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
    op2Writer head(false);
    head.tapeHeader().blockHeader("OUGV1");
    rs.flush(head);
    std::vector<int> data;
    auto subtitle = [](int c) { return "LOAD CASE " + std::to_string(c + 1); };
    for (int c = 0; c < n; ++c) {
        rs.header(op2TableHeader(1, 1, 0, c + 1, 8, 0, 0, subtitle(c)));
        data.clear();
        for (int g = 1; g <= nbrGrids(); ++g) {
            layout::pointValues p{10 * g + 1, 1, {}, {}};
            for (int k = 0; k < 3; ++k) {
                p.translation[k] = 1e-3f * g + k + c;
                p.rotation[k] = 1e-5f * g - k - c;
            }
            appendEntry(data, p);
        }
        rs.blockRecord(data, c + 1 == n ? 0 : -5);
    }
    op2Writer stresses(false);
    stresses.blockHeader("OES1X1");
    rs.flush(stresses);
    for (int c = 0; c < n; ++c) {
        rs.header(op2TableHeader(1, 5, 33, c + 1, 17, 1, 0, subtitle(c)));
        data.clear();
        for (int e = 1; e <= nbrShells(); ++e) {
            const float v = 0.01f * e + c;
            const layout::shellFibre f1{-0.5f, v, v + 1, v + 2, 0, v + 3, v + 4, v + 5};
            const layout::shellFibre f2{0.5f, -v, v - 1, v - 2, 0, v + 3, v + 4, v + 5};
            appendEntry(data, layout::centreShellStress{10 * e + 1, f1, f2});
        }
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

long residentPeakKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.compare(0, 6, "VmHWM:") == 0) return std::atol(line.c_str() + 6);
    return 0;
}

struct measure {
    double seconds = 0;
    long long allocations = 0;
    double peakMiB = 0;
    int failed = 0;
};

class nullBuffer : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// Reads the file of n sub-cases in a child process.
measure readInFreshProcess(int n) {
    const std::string path = fileOf(n);
    measure m;
    int fds[2];
    if (pipe(fds) != 0) {
        m.failed = 1;
        return m;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        measure r;
        nullBuffer sink;
        std::cout.rdbuf(&sink);
        const long before = residentPeakKb();
        try {
            dravik::nastran::dataBase db;
            const long long calls = newCalls.load();
            const auto t0 = std::chrono::steady_clock::now();
            db.readOp2(path, "Results", {}, {}, {}, -1);
            r.seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            r.allocations = newCalls.load() - calls;
        } catch (...) {
            r.failed = 1;
        }
        r.peakMiB = static_cast<double>(residentPeakKb() - before) / 1024.0;
        if (write(fds[1], &r, sizeof r) != static_cast<ssize_t>(sizeof r)) _exit(2);
        _exit(0);
    }
    close(fds[1]);
    if (pid < 0 || read(fds[0], &m, sizeof m) != static_cast<ssize_t>(sizeof m)) m.failed = 1;
    close(fds[0]);
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    return m;
}

void BM_readSubCases(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    measure last;
    for (auto _ : state) {
        last = readInFreshProcess(n);
        if (last.failed != 0) {
            state.SkipWithError("the reading failed");
            return;
        }
        state.SetIterationTime(last.seconds);
    }
    const std::size_t entries = entriesOf(n);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * entries));
    state.counters["nsPerEntry"] = 1e9 * last.seconds / static_cast<double>(entries);
    state.counters["allocsPerSubCase"] = static_cast<double>(last.allocations) / n;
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
            a.push_back(static_cast<double>(m.allocations));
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
