// Costs of coordinate systems given in one another, and of the element
// systems that results are converted to and from.
//
// Chain rows (BM_Chain_*): a deck of n coordinate systems, each given in the
// one before it (CORD2R with RID the previous id; or CORD1R whose three grid
// points are given in the previous system), read, then all of them resolved
// again (NastranDb#makeAllCoordSysWrt0), then the last one rebuilt with its
// whole chain (CoordSys#updateDefWrt0). Each row runs n, 4n and 16n systems
// (n is 2500) and reports the processor time of each step at 16n and the
// exponent of its growth, log(t(16n) / t(n)) / log(16): 1 is linear. A deck
// of 10,000 chained systems must read and resolve in well under a second.
//
// Element system rows (BM_ElementSystem_*): the local, material and ply
// systems of shells and solids worked out for each converted value, as the
// change of coordinate system of results asks them, with the allocations
// counted per value (none are expected) and the time per value.
//
// Position rows (BM_Positions_*): the 1,002,001 grid points of a plate
// around the axis of a cylindrical system (and above it, up to 3000 along
// the axis), re-expressed in that system: as basic points one by one
// (CoordSys#changeCoords02B), as a Result of positions
// (modifyPositionRefCoordSys) and one grid point id at a time
// (getNodeCoords with the system's id); an iteration is every position.
//
//   bench_coordsys_bench --benchmark_filter=Chain

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <benchmark/benchmark.h>

#include "COMMON/coordSys/coordSys.hpp"
#include "COMMON/result/result.hpp"
#include "NASTRAN/coordSys/coordSys.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/element/element.hpp"
#include "benchSupport.hpp"

namespace {

double cpuSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The deck of n systems, each given in the previous one and turned a little
// about its z axis, so that every level changes the coordinates.
std::string chainDeck(int n, bool cord1) {
    std::ostringstream os;
    os << "BEGIN BULK\n";
    char line[128];
    for (int id = 1; id <= n; ++id) {
        const int rid = id - 1;
        if (!cord1) {
            std::snprintf(line, sizeof line, "CORD2R  %-8d%-8d%-8s%-8s%-8s%-8s%-8s%-8s\n", id, rid,
                          "1.", "0.", "0.", "1.", "0.", "1.");
            os << line;
            std::snprintf(line, sizeof line, "        %-8s%-8s%-8s\n", "2.", "0.1", "0.");
            os << line;
        } else {
            // Three grid points given in the previous system: its origin, a
            // point on its z axis and one on its x axis, moved along x.
            const int g = 3 * id;
            std::snprintf(line, sizeof line, "GRID    %-8d%-8d%-8s%-8s%-8s\n", g, rid, "1.", "0.",
                          "0.");
            os << line;
            std::snprintf(line, sizeof line, "GRID    %-8d%-8d%-8s%-8s%-8s\n", g + 1, rid, "1.",
                          "0.", "1.");
            os << line;
            std::snprintf(line, sizeof line, "GRID    %-8d%-8d%-8s%-8s%-8s\n", g + 2, rid, "2.",
                          "0.1", "0.");
            os << line;
            std::snprintf(line, sizeof line, "CORD1R  %-8d%-8d%-8d%-8d\n", id, g, g + 1, g + 2);
            os << line;
        }
    }
    os << "ENDDATA\n";
    return os.str();
}

struct chainTimes {
    double read, all, last;
};

chainTimes runChain(int n, bool cord1) {
    char name[] = "/tmp/pelomarix_cs_bench_XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) std::abort();
    close(fd);
    {
        std::ofstream out(name);
        out << chainDeck(n, cord1);
    }
    chainTimes t{};
    dravik::nastran::dataBase db;
    std::ostringstream sink;
    std::streambuf* old = std::cout.rdbuf(sink.rdbuf());
    double start = cpuSeconds();
    db.readBdf(name, {}, "", {}, false, false);
    t.read = cpuSeconds() - start;
    std::cout.rdbuf(old);
    std::remove(name);
    start = cpuSeconds();
    db.makeAllCoordSysWrt0(true);
    t.all = cpuSeconds() - start;
    dravik::nastran::coordSys& last = db.getCoordinateSystems().at(n);
    start = cpuSeconds();
    last.buildWrt0(db, true);
    t.last = cpuSeconds() - start;
    return t;
}

void chain(benchmark::State& state, bool cord1) {
    const int n = 2500;
    chainTimes t[3];
    for (auto _ : state)
        for (int k = 0; k < 3; ++k) t[k] = runChain(n << (2 * k), cord1);
    const auto exponent = [&](double chainTimes::*f) {
        return std::log((t[2].*f) / (t[0].*f)) / std::log(16.0);
    };
    state.counters["read s@16n"] = t[2].read;
    state.counters["read exp"] = exponent(&chainTimes::read);
    state.counters["all s@16n"] = t[2].all;
    state.counters["all exp"] = exponent(&chainTimes::all);
    state.counters["last s@16n"] = t[2].last;
    state.counters["last exp"] = exponent(&chainTimes::last);
}

void BM_Chain_Cord2R(benchmark::State& state) { chain(state, false); }
void BM_Chain_Cord1R(benchmark::State& state) { chain(state, true); }

// A deck of 10,000 chained systems, read and resolved.
void BM_Chain_TenThousand(benchmark::State& state) {
    chainTimes t{};
    for (auto _ : state) t = runChain(10000, false);
    state.counters["read s"] = t.read;
    state.counters["all s"] = t.all;
}

// ---------------------------------------------------------------------------
// Element systems

// A CQUAD4 of THETA 30, a CQUAD8 of THETA 30, a CTRIA3 of MCID 1, a
// CHEXA of CORDM 1 and a CQUAD4 of a PCOMP, on a cylindrical system 1.
const char* const elementDeck =
    "BEGIN BULK\n"
    "CORD2C  1               0.      0.      0.      0.      0.      1.\n"
    "        1.      0.      0.\n"
    "GRID    1               10.     0.      0.\n"
    "GRID    2               12.     0.      0.\n"
    "GRID    3               12.     2.      0.\n"
    "GRID    4               10.     2.      0.\n"
    "GRID    5               11.     0.      0.\n"
    "GRID    6               12.     1.      0.\n"
    "GRID    7               11.     2.      0.\n"
    "GRID    8               10.     1.      0.\n"
    "GRID    11              10.     0.      1.\n"
    "GRID    12              12.     0.      1.\n"
    "GRID    13              12.     2.      1.\n"
    "GRID    14              10.     2.      1.\n"
    "CQUAD4  1       1       1       2       3       4       30.\n"
    "CQUAD8  2       1       1       2       3       4       5       6\n"
    "        7       8                                       30.\n"
    "CTRIA3  3       1       1       2       3       1\n"
    "CHEXA   4       3       1       2       3       4       11      12\n"
    "        13      14\n"
    "CQUAD4  5       2       1       2       3       4       30.\n"
    "PSHELL  1       1       1.\n"
    "PCOMP   2\n"
    "        1       0.1     0.      YES     1       0.1     45.     YES\n"
    "PSOLID  3       1       1\n"
    "MAT1    1       70000.          .3\n"
    "ENDDATA\n";

const dravik::nastran::dataBase& elementDb() {
    static const std::unique_ptr<dravik::nastran::dataBase> db = [] {
        char name[] = "/tmp/pelomarix_cs_bench_XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0) std::abort();
        close(fd);
        {
            std::ofstream out(name);
            out << elementDeck;
        }
        auto d = std::make_unique<dravik::nastran::dataBase>();
        std::ostringstream sink;
        std::streambuf* old = std::cout.rdbuf(sink.rdbuf());
        d->readBdf(name, {}, "", {}, false, false);
        std::cout.rdbuf(old);
        std::remove(name);
        return d;
    }();
    return *db;
}

enum systemKind { localSystem, materialSystem, plySystem };

template <systemKind kind>
void BM_ElementSystem(benchmark::State& state) {
    const dravik::nastran::dataBase& db = elementDb();
    const int elemId = static_cast<int>(state.range(0));
    const dravik::common::element* e = db.getElement(elemId);
    std::unique_ptr<dravik::common::coordSys> held;
    const dravik::algebra::vector3 point;
    // The first value makes the work storage, once.
    const auto one = [&] {
        switch (kind) {
        case localSystem: return e->fillLocalCoordSys(db, held, 1);
        case materialSystem: return e->fillMaterialCoordSys(db, point, held, 1);
        default: return e->fillPlyCoordSys(db, point, 2, held, 1);
        }
    };
    one();
    long long values = 0;
    const long long before = allocationCalls.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(one());
        ++values;
    }
    state.counters["allocations/value"] =
        static_cast<double>(allocationCalls.load() - before) / static_cast<double>(values);
    state.counters["values/s"] =
        benchmark::Counter(static_cast<double>(values), benchmark::Counter::kIsRate);
}

// ---------------------------------------------------------------------------
// Positions in a cylindrical system

struct positionSample {
    static constexpr int perRow = 1001;
    dravik::nastran::dataBase db;
    std::vector<dravik::algebra::vector3> points;
    dravik::result positions;

    static int nodeId(int row, int col) { return 1 + row * perRow + col; }

    positionSample() {
        char name[] = "/tmp/pelomarix_cs_bench_XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0) std::abort();
        close(fd);
        {
            std::FILE* f = std::fopen(name, "w");
            if (f == nullptr) std::abort();
            std::fprintf(f, "BEGIN BULK\n"
                            "CORD2C  1               0.      0.      0.      0.      0.      1.\n"
                            "        1.      0.      0.\n");
            for (int r = 0; r < perRow; ++r)
                for (int c = 0; c < perRow; ++c)
                    std::fprintf(f, "GRID    %8d        %8.1f%8.1f%8.1f\n", nodeId(r, c),
                                 c - 0.5 * (perRow - 1), r - 0.5 * (perRow - 1), 3.0 * r);
            std::fprintf(f, "ENDDATA\n");
            std::fclose(f);
        }
        std::ostringstream sink;
        std::streambuf* old = std::cout.rdbuf(sink.rdbuf());
        db.readBdf(name, {}, "", {}, false, false);
        std::cout.rdbuf(old);
        std::remove(name);

        positions.setTensorOrder(1);
        positions.setFormat(1);
        positions.reserve(static_cast<std::size_t>(perRow) * perRow);
        points.reserve(static_cast<std::size_t>(perRow) * perRow);
        dravik::result::values v;
        v.setCid(0);
        v.setNbrVals(3);
        for (const auto& entry : db.getNodes()) {
            const dravik::algebra::vector3& p = entry.second.getCoords();
            points.push_back(p);
            std::copy(p.getComponents(), p.getComponents() + 3, v.getVals());
            positions.insertKeyVal(dravik::result::key(-999, entry.first, -999, 0), v);
        }
    }
};

const positionSample& positionsInput() {
    static const std::unique_ptr<positionSample> s = std::make_unique<positionSample>();
    return *s;
}

enum positionForm { basicPoints, resultPositions, gridPointIds };

template <positionForm F>
void BM_Positions(benchmark::State& state) {
    const positionSample& s = positionsInput();
    const dravik::common::coordSys& cs = *s.db.getCoordSys(1);
    dravik::algebra::vector3 out;
    for (auto _ : state) {
        switch (F) {
        case basicPoints: {
            float sum = 0.0f;
            for (const dravik::algebra::vector3& p : s.points) {
                cs.changeCoords02B(p, out);
                sum += out(0);
            }
            benchmark::DoNotOptimize(sum);
            break;
        }
        case resultPositions: {
            state.PauseTiming();
            dravik::result r(s.positions);
            state.ResumeTiming();
            r.modifyPositionRefCoordSys(s.db, 1, cs);
            benchmark::DoNotOptimize(r.getData().size());
            state.PauseTiming();
            { dravik::result gone(std::move(r)); }
            state.ResumeTiming();
            break;
        }
        default: {
            float sum = 0.0f;
            for (const auto& entry : s.db.getNodes()) {
                s.db.getNodeCoords(entry.first, 1, out);
                sum += out(0);
            }
            benchmark::DoNotOptimize(sum);
            break;
        }
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(s.points.size()));
}

} // namespace

BENCHMARK(BM_Chain_Cord2R)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Chain_Cord1R)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Chain_TenThousand)->Iterations(1)->Unit(benchmark::kMillisecond);
// Elements 1 CQUAD4 THETA, 2 CQUAD8 THETA, 3 CTRIA3 MCID, 4 CHEXA CORDM,
// 5 CQUAD4 PCOMP.
BENCHMARK_TEMPLATE(BM_ElementSystem, localSystem)->Arg(1)->Arg(2)->Arg(4);
BENCHMARK_TEMPLATE(BM_ElementSystem, materialSystem)->Arg(1)->Arg(2)->Arg(3)->Arg(4);
BENCHMARK_TEMPLATE(BM_ElementSystem, plySystem)->Arg(5);
BENCHMARK_TEMPLATE(BM_Positions, basicPoints)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK_TEMPLATE(BM_Positions, resultPositions)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK_TEMPLATE(BM_Positions, gridPointIds)->Unit(benchmark::kMillisecond)->Repetitions(5);
