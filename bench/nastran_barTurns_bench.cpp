// Cost of the turn of bar results from their element axes to basic, as
// Result#modifyRefCoordSys from "elemCS" asks it: one vector entry at the
// centre of each of 1,000,000 CBARs, whose axes are worked out for each
// entry. Rows by the bars' orientation and offsets:
//   0  vector in basic, no offsets (the axis from GA to GB);
//   1  vector in basic, offsets WA and WB in the displacement systems of
//      the grid points, the basic one;
//   2  vector and offsets in the displacement system 1 of the grid points
//      (a rectangular system turned about z).
// The time is that of the turn alone (the copy of the result it turns is
// made aside), per iteration, and the entries turned per second.
//
//   bench_nastran_barTurns_bench --benchmark_filter=BarTurns

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "COMMON/algebra/vector3.hpp"
#include "COMMON/coordSys/coordSys.hpp"
#include "COMMON/result/result.hpp"
#include "NASTRAN/coordSys/coordSys.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/element/element.hpp"
#include "NASTRAN/node/node.hpp"
#include "benchSupport.hpp"

namespace {

using dravik::algebra::vector3;
using dravik::nastran::element;

constexpr int nbrBars = 1000000;

int bitsOf(float f) {
    int w;
    std::memcpy(&w, &f, sizeof w);
    return w;
}

vector3 vec(float x, float y, float z) {
    vector3 v;
    v.fillComponents(x, y, z);
    return v;
}

// The model of the row: grid points i and i + 1 joined by bar i along a
// helix, and the result of one force entry per bar in its axes.
struct barModel {
    dravik::nastran::dataBase db;
    dravik::result forces;

    explicit barModel(int variant) {
        const int cd = variant == 2 ? 1 : 0;
        if (cd != 0) {
            dravik::nastran::coordSys cs1;
            cs1.initWithOViVj("CORD2R", db, 0, vec(0, 0, 0), 1, vec(0.8f, 0.6f, 0), 2,
                              vec(-0.6f, 0.8f, 0));
            cs1.setId(1);
            db.getCoordinateSystems()[1] = cs1;
        }
        for (int g = 1; g <= nbrBars + 1; ++g) {
            const float a = 0.001f * static_cast<float>(g);
            const vector3 at = vec(100.0f * std::cos(a), 100.0f * std::sin(a), 0.01f * g);
            db.getNodes()[g] = dravik::nastran::node(g, 0, at, cd);
        }
        const bool offsets = variant != 0;
        const int flag = variant == 2 ? 1 : 0;
        int w[16] = {0, 1, 0, 0, 0, 0, bitsOf(1.0f), flag, 0, 0, 0, 0, 0, 0, 0, 0};
        if (offsets) {
            w[10] = bitsOf(0.5f);
            w[12] = bitsOf(0.25f);
            w[15] = bitsOf(-0.5f);
        }
        dravik::result::values f;
        f.setNbrVals(3);
        f.setCid(-1);
        f.getVals()[0] = 100.0f;
        f.getVals()[1] = 5.0f;
        forces.setTensorOrder(1);
        forces.setFormat(1);
        using key = dravik::result::key;
        for (int e = 1; e <= nbrBars; ++e) {
            w[0] = e;
            w[2] = e;
            w[3] = e + 1;
            db.getElements().emplace_or_assign(e, e, element::elemType::CBAR, w, 16u);
            forces.insertKeyVal(key(e, -999, key::layerType::NONE, 0), f);
        }
    }
};

void BM_BarTurns(benchmark::State& state) {
    const int variant = static_cast<int>(state.range(0));
    static std::unique_ptr<barModel> model;
    static int built = -1;
    if (built != variant) {
        model.reset();
        model = std::make_unique<barModel>(variant);
        built = variant;
    }
    dravik::common::coordSys basic;
    basic.setToZero();
    const vector3 none;
    for (auto _ : state) {
        state.PauseTiming();
        dravik::result r(model->forces);
        state.ResumeTiming();
        r.modifyRefCoordSys(model->db, -9999, basic, none, 0, basic, none);
        benchmark::DoNotOptimize(r.getData().size());
        state.PauseTiming();
        r.clear();
        state.ResumeTiming();
    }
    state.counters["entries/s"] = benchmark::Counter(static_cast<double>(nbrBars),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(BM_BarTurns)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2.0);
