// The laminate analysis applied element by element, as a job of a million
// shell elements runs it: the Tsai-Wu failure index of every ply of every
// element from ply stresses (about four million ply entries), and the
// laminate response of every element to its shell forces. Beside them the
// same work done plainly, in the same run: the criterion computed on flat
// arrays, the walk of the input result with one insertion per element into
// the output result (what the container costs), and the response of one
// laminate computed in a bare loop.
//
//   bench_cla_fem_bench --benchmark_filter=Criteria
//
// Each element has one laminate of four plies (0, 45, -45, 90 degrees) of
// one orthotropic material; the model gives it through the element's
// laminate id, as a solver model does.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "CLA/allowables/critType.hpp"
#include "CLA/dataBase/dataBase.hpp"
#include "CLA/laminate/laminate.hpp"
#include "CLA/load/load.hpp"
#include "CLA/material/material.hpp"
#include "CLA/util/femCalc.hpp"
#include "COMMON/algebra/vectorN.hpp"
#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/result/result.hpp"
#include "benchSupport.hpp"
#include "claSample.hpp"

// The model of the tests, which answers every query of a model database.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#include "../tests/COMMON/dataBase/dataBase_core_support.hpp"
#pragma GCC diagnostic pop

using dravik::result;
using dravik::algebra::vectorN;
using dravik::cla::allowables;
using dravik::cla::idfier;
using dravik::cla::laminate;
using dravik::cla::load;
using dravik::cla::material;
namespace femCalc = dravik::cla::femCalc;

namespace {

const float angles[4] = {0.0f, 45.0f, -45.0f, 90.0f};

// Every element carries laminate 1.
class oneLaminateModel : public testing_support::core::coreDb {
public:
    int getLamIdAssociatedToElement(int elemId) const override { return elemId > 0 ? 1 : -1; }
};

dravik::cla::dataBase& claDb() {
    static dravik::cla::dataBase db = [] {
        dravik::cla::dataBase d;
        material m = claSample::carbonEpoxy();
        m.insertAllowables({{"s1t", 2000}, {"s1c", 1200}, {"s2t", 50}, {"s2c", 200},
                            {"s12", 80}, {"F12", -1e-6f}});
        d.insertMaterial(m);
        laminate l;
        l.setId(idfier(1));
        for (int i = 0; i < 4; ++i) l.addPly(idfier(i + 1), idfier(1), 0.25f, angles[i], 40.0f);
        d.insertLaminate(l);
        return d;
    }();
    return db;
}

const oneLaminateModel& model() {
    static const oneLaminateModel m;
    return m;
}

// A stress tensor that varies from entry to entry.
void stressOf(int elem, int ply, float* t) {
    const float s = 1.0f + 0.001f * float(elem % 997);
    t[0] = 300.0f * s * float(ply + 1);
    t[1] = -20.0f * s;
    t[2] = 0.0f;
    t[3] = 15.0f * s;
    t[4] = 1.0f;
    t[5] = 2.0f;
}

// Ply stresses of n elements: four plies each, at mid-ply (sub-layer 102),
// keyed as the solver readers key them.
const result& plyStresses(int n) {
    static std::map<int, result> made;
    result& r = made[n];
    if (r.getData().empty()) {
        r.setName("Stress Tensor");
        r.setTensorOrder(2);
        r.setFormat(1);
        r.reserve(std::size_t(n) * 4);
        result::values v;
        v.setNbrVals(6);
        for (int e = 1; e <= n; ++e)
            for (int p = 0; p < 4; ++p) {
                stressOf(e, p, v.getVals());
                r.insertKeyVal(result::key(e, -999, p + 1, char(102)), v);
            }
        r.getSize();
    }
    return r;
}

// Shell forces of n elements, one entry each.
const result& shellForces(int n) {
    static std::map<int, result> made;
    result& r = made[n];
    if (r.getData().empty()) {
        r.setName("Shell Forces");
        r.setTensorOrder(2);
        r.setFormat(1);
        r.reserve(std::size_t(n));
        result::values v;
        v.setNbrVals(6);
        for (int e = 1; e <= n; ++e) {
            float* t = v.getVals();
            const float s = 1.0f + 0.001f * float(e % 997);
            t[0] = 100.0f * s;
            t[1] = -30.0f * s;
            t[2] = 0.0f;
            t[3] = 12.0f * s;
            t[4] = 1.0f * s;
            t[5] = 2.0f * s;
            r.insertKeyVal(result::key(e, -999, -999, char(0)), v);
        }
        r.getSize();
    }
    return r;
}

const std::vector<femCalc::fiRfReq>& tsaiWuFailureIndex() {
    static const std::vector<femCalc::fiRfReq> requests = {
        femCalc::fiRfReq("TW FI", allowables::critType::TsaiWu, 2, false, false)};
    return requests;
}

// ---------------------------------------------------------------------------
// Tsai-Wu from ply stresses

void BM_FemCriteria_TsaiWu(benchmark::State& state) {
    const int n = int(state.range(0));
    const result& in = plyStresses(n);
    for (auto _ : state) {
        femCalc::outputMap out;
        femCalc::calcFiniteElementCriteria(&model(), claDb(), nullptr, &in, 1.0f,
                                           tsaiWuFailureIndex(), out);
        benchmark::DoNotOptimize(out.begin()->second->getData().size());
        femCalc::cleanOutputs(out);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(n) * 4);
    state.counters["peakMiB"] = double(peakBytes.load()) / (1024.0 * 1024.0);
}

// The criterion on flat arrays: what the arithmetic alone costs.
void BM_Plain_TsaiWuFlat(benchmark::State& state) {
    const int n = int(state.range(0));
    std::vector<float> stresses(std::size_t(n) * 4 * 6);
    for (int e = 0; e < n; ++e)
        for (int p = 0; p < 4; ++p) stressOf(e + 1, p, &stresses[(std::size_t(e) * 4 + p) * 6]);
    const float s1t = 2000, s1c = 1200, s2t = 50, s2c = 200, s12 = 80, F12 = -1e-6f;
    std::vector<float> fi(static_cast<std::size_t>(n));
    for (auto _ : state) {
        for (int e = 0; e < n; ++e) {
            float best = -1e30f;
            for (int p = 0; p < 4; ++p) {
                const float* t = &stresses[(std::size_t(e) * 4 + p) * 6];
                // Ply axes: rotate the laminate-axis tensor as a real job
                // would have it already in ply axes; taken as given here.
                const float a = t[0] * t[0] / (s1t * s1c) + t[1] * t[1] / (s2t * s2c) +
                                t[3] * t[3] / (s12 * s12) + 2.0f * F12 * t[0] * t[1];
                const float b = (1.0f / s1t - 1.0f / s1c) * t[0] + (1.0f / s2t - 1.0f / s2c) * t[1];
                best = std::max(best, a + b);
            }
            fi[std::size_t(e)] = best;
        }
        benchmark::DoNotOptimize(fi.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(n) * 4);
}

// The walk of the input result and one insertion per element into an output
// result: the floor the result container sets.
void BM_Plain_ResultWalkAndInsert(benchmark::State& state) {
    const int n = int(state.range(0));
    const result& in = plyStresses(n);
    for (auto _ : state) {
        result out;
        result::values v;
        v.setNbrVals(1);
        int last = -1;
        float best = 0.0f;
        for (const auto& e : in.getData()) {
            const int elem = e.first.getElemId();
            if (elem != last && last != -1) {
                v.getVals()[0] = best;
                out.insertKeyVal(result::key(last, -999, 1, char(102)), v);
                best = 0.0f;
            }
            last = elem;
            best = std::max(best, e.second.getConstVals()[0]);
        }
        v.getVals()[0] = best;
        out.insertKeyVal(result::key(last, -999, 1, char(102)), v);
        benchmark::DoNotOptimize(out.getData().size());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(n) * 4);
}

// ---------------------------------------------------------------------------
// Laminate response

void BM_FemResponse(benchmark::State& state) {
    const int n = int(state.range(0));
    load ld;
    ld.setShellForces(shellForces(n));
    vectorN zero3(3), zero2(2);
    ld.setMembrane(zero3, "femFM", "femFM", "femFM");
    ld.setFlexural(zero3, "FM", "FM", "FM");
    ld.setOutOfPlane(zero2, "femFM", "femFM");
    const std::vector<std::string> plyRes = {"Stress Tensor"};
    for (auto _ : state) {
        femCalc::outputMap out;
        femCalc::calcFiniteElementResponse(&model(), claDb(), nullptr, 0.0f, ld,
                                           {false, true, false}, {}, plyRes, 1.0f,
                                           tsaiWuFailureIndex(), out);
        benchmark::DoNotOptimize(out.size());
        femCalc::cleanOutputs(out);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(n));
    state.counters["peakMiB"] = double(peakBytes.load()) / (1024.0 * 1024.0);
}

// One laminate's response computed again and again, and its Tsai-Wu index.
void BM_LaminateResponse(benchmark::State& state) {
    laminate lam(*claDb().getLaminate(idfier(1)));
    load ld;
    vectorN m(3), f(3), q(2);
    m.getComponents()[0] = 100.0f;
    m.getComponents()[1] = -30.0f;
    ld.setMembrane(m, "FM", "FM", "FM");
    ld.setFlexural(f, "FM", "FM", "FM");
    ld.setOutOfPlane(q, "FM", "FM");
    std::map<dravik::iiKey, float> values;
    for (auto _ : state) {
        lam.calcResponse(claDb(), 0.0f, ld, true, true, true);
        lam.calcPliesCrit(&claDb(), 2, 1.0f, allowables::critType::TsaiWu, values);
        benchmark::DoNotOptimize(values.size());
    }
    state.SetItemsProcessed(state.iterations());
}

// The response of a laminate turned by 30 degrees, with a thermal load.
void BM_LaminateResponseTurnedThermal(benchmark::State& state) {
    laminate lam(*claDb().getLaminate(idfier(1)));
    load ld;
    vectorN m(3), f(3), q(2);
    m.getComponents()[0] = 100.0f;
    f.getComponents()[1] = 3.0f;
    q.getComponents()[0] = 1.0f;
    ld.setMembrane(m, "FM", "FM", "FM");
    ld.setFlexural(f, "FM", "FM", "FM");
    ld.setOutOfPlane(q, "FM", "FM");
    ld.setTinfsup("noFem", 80.0f, 120.0f);
    for (auto _ : state) {
        lam.calcResponse(claDb(), 30.0f, ld, true, true, true);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_Plain_TsaiWuFlat)->Arg(250000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plain_ResultWalkAndInsert)->Arg(250000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FemCriteria_TsaiWu)->Arg(250000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FemResponse)->Arg(250000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LaminateResponse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LaminateResponseTurnedThermal)->Unit(benchmark::kMicrosecond);
