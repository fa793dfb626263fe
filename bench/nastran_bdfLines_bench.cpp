// A model written back as bulk data lines into a list (writeBdfLines), one
// kind of card at a time: 20,000 PSHELL, CQUAD4, GRID and CORD2R cards.
//
// Counters: allocs/card (blocks obtained from the heap per card, the lines of
// the list included) and cards/s.
//
//   bench_nastran_bdfLines_bench

#include <iostream>
#include <list>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>

#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/scanBdf/deckFiles_support.hpp"
#include "NASTRAN/util/pfManip.hpp"
#include "benchSupport.hpp"

namespace {

using dravik::nastran::dataBase;

const int nbrCards = 20000;

struct kind {
    const char* name;
    const char* kinds;
    std::string (*card)(int);
};

const kind kinds[] = {
    {"PSHELL", "Properties", [](int id) { return "PSHELL," + std::to_string(id) + ",1,0.1,1,,1\n"; }},
    {"CQUAD4", "Elements", [](int id) { return "CQUAD4," + std::to_string(id) + ",1,1,2,3,4\n"; }},
    {"GRID", "Nodes", [](int id) { return "GRID," + std::to_string(id) + ",,1.,2.,3.\n"; }},
    {"CORD2R", "CoordSys", [](int id) { return "CORD2R," + std::to_string(id) + ",,0.,0.,0.,0.,0.,1.\n,1.,0.,0.\n"; }},
};

// The model of a kind, read once from a deck written for it.
const dataBase& modelOf(int k) {
    static dataBase models[sizeof kinds / sizeof kinds[0]];
    static bool read[sizeof kinds / sizeof kinds[0]] = {};
    if (!read[k]) {
        std::string deck = "BEGIN BULK\nGRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,1.,1.,0.\nGRID,4,,0.,1.,0.\n";
        for (int id = 10; id < 10 + nbrCards; ++id) deck += kinds[k].card(id);
        deck += "ENDDATA\n";
        const testing_support::deckDir dir;
        std::ostringstream sink;
        std::streambuf* old = std::cout.rdbuf(sink.rdbuf());
        models[k].readBdf(dir.write("deck.bdf", deck), {}, "", {}, false, false);
        std::cout.rdbuf(old);
        read[k] = true;
    }
    return models[k];
}

void BM_writeBdfLines(benchmark::State& state) {
    const int k = static_cast<int>(state.range(0));
    const dataBase& db = modelOf(k);
    dravik::nastran::opfManip opf;
    long long allocations = 0, cards = 0;
    for (auto _ : state) {
        std::list<std::string> lines;
        const long long before = allocationCalls.load();
        db.writeBdfLines(opf, kinds[k].kinds, lines);
        allocations += allocationCalls.load() - before;
        cards += nbrCards;
        benchmark::DoNotOptimize(lines.size());
    }
    state.SetLabel(kinds[k].name);
    state.counters["allocs/card"] = static_cast<double>(allocations) / static_cast<double>(cards);
    state.counters["cards/s"] =
        benchmark::Counter(static_cast<double>(nbrCards), benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(BM_writeBdfLines)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
