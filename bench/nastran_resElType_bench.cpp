// The name lookups of the OP2 element type registry, as scripts make them
// one name at a time: the code of a name and its read flag, for the first
// name of the registry, one in its middle, the last, and a name it lacks.
//
//   bench_nastran_resElType_bench --benchmark_filter=BM_idFromName

#include <string>

#include <benchmark/benchmark.h>

#include "NASTRAN/op2/resElType.hpp"
#include "benchSupport.hpp"

namespace {

using dravik::nastran::op2::resElType;

const char* const names[] = {"ROD", "QUAD4", "TRIARLC", "CQUAD4"};

void BM_idFromName(benchmark::State& state) {
    const std::string name = names[state.range(0)];
    state.SetLabel(name);
    for (auto _ : state) benchmark::DoNotOptimize(resElType::getIdFromName(name));
}

void BM_isEnabledByName(benchmark::State& state) {
    const std::string name = names[state.range(0)];
    state.SetLabel(name);
    for (auto _ : state) benchmark::DoNotOptimize(resElType::isEnabled(name));
}

} // namespace

BENCHMARK(BM_idFromName)->DenseRange(0, 3);
BENCHMARK(BM_isEnabledByName)->DenseRange(0, 3);
