// The rotated property getters of a laminate, called one after the other as
// the laminate response and the scripts call them: each getter at an angle
// of 30 degrees into an output of its own, kept from call to call. The
// counter allocsPerCall gives the blocks a call obtains once its work
// storage has its sizes (0 for every getter).
//
//   bench_cla_getters_bench --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include "CLA/dataBase/dataBase.hpp"
#include "CLA/laminate/laminate.hpp"
#include "CLA/material/material.hpp"
#include "COMMON/algebra/matrixN.hpp"
#include "COMMON/algebra/vectorN.hpp"
#include "benchSupport.hpp"
#include "claSample.hpp"

using dravik::algebra::matrixN;
using dravik::algebra::vectorN;
using dravik::cla::idfier;
using dravik::cla::laminate;
using dravik::cla::material;

namespace {

// A quasi-isotropic laminate of eight plies of one orthotropic material.
const laminate& computed() {
    static const laminate lam = [] {
        dravik::cla::dataBase db;
        material m = claSample::carbonEpoxy();
        m.fillCMEs({{"beta2", 4e-3f}});
        m.fillThermalData({{"lambdaT1", 5.0f}, {"lambdaT2", 0.5f}, {"lambdaT3", 0.5f}});
        db.insertMaterial(m);
        laminate l;
        const float angles[8] = {0.0f, 45.0f, -45.0f, 90.0f, 90.0f, -45.0f, 45.0f, 0.0f};
        for (int i = 0; i < 8; ++i) l.addPly(idfier(i + 1), idfier(1), 0.125f, angles[i], 40.0f);
        l.calcLaminateProperties(db);
        return l;
    }();
    return lam;
}

template <class Output, void (laminate::*Get)(float, Output&) const>
void BM_Getter(benchmark::State& state) {
    const laminate& lam = computed();
    Output out;
    (lam.*Get)(30.0f, out);
    const long long before = allocationCalls.load();
    float theta = 30.0f;
    for (auto _ : state) {
        (lam.*Get)(theta, out);
        benchmark::DoNotOptimize(out.getComponents());
        theta = theta == 30.0f ? 60.0f : 30.0f;
    }
    state.counters["allocsPerCall"] =
        double(allocationCalls.load() - before) / double(state.iterations());
}

#define DRAVIK_GETTER_BENCH(OUT, NAME)                                                           \
    BENCHMARK_TEMPLATE(BM_Getter, OUT, &laminate::NAME)->Name("BM_Getter/" #NAME)

DRAVIK_GETTER_BENCH(matrixN, fill_ABBD_matrix);
DRAVIK_GETTER_BENCH(matrixN, fill_G_matrix);
DRAVIK_GETTER_BENCH(matrixN, fill_g_matrix);
DRAVIK_GETTER_BENCH(vectorN, fill_alfaEh1_vector);
DRAVIK_GETTER_BENCH(vectorN, fill_alfaEh2_vector);
DRAVIK_GETTER_BENCH(vectorN, fill_alfaEh3_vector);
DRAVIK_GETTER_BENCH(vectorN, fill_betaEh1_vector);
DRAVIK_GETTER_BENCH(vectorN, fill_betaEh2_vector);
DRAVIK_GETTER_BENCH(vectorN, fill_betaEh3_vector);
DRAVIK_GETTER_BENCH(vectorN, fill_alfaGh1_vector);
DRAVIK_GETTER_BENCH(vectorN, fill_alfaGh2_vector);
DRAVIK_GETTER_BENCH(vectorN, fill_betaGh1_vector);
DRAVIK_GETTER_BENCH(vectorN, fill_betaGh2_vector);
DRAVIK_GETTER_BENCH(vectorN, fill_alfas0_vector);
DRAVIK_GETTER_BENCH(vectorN, fill_alfas1_vector);
DRAVIK_GETTER_BENCH(vectorN, fill_betas0_vector);
DRAVIK_GETTER_BENCH(vectorN, fill_betas1_vector);
DRAVIK_GETTER_BENCH(matrixN, fill_LambdaT_matrix);
DRAVIK_GETTER_BENCH(matrixN, fill_LambdaH_matrix);
DRAVIK_GETTER_BENCH(matrixN, fill_abbd_matrix);
DRAVIK_GETTER_BENCH(vectorN, fill_alfa0_vector);
DRAVIK_GETTER_BENCH(vectorN, fill_alfak1_vector);

} // namespace
