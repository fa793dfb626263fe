// The allocations of the property and material card readers and writers,
// card by card, as a deck brings them: cards of one kind in a run, each of
// a new id (the map's entry and the words of the entity it holds), then the
// same cards again over the ids held (the entities replaced in place), and
// the cards written back (PSHELL, PCOMP of four plies, PBAR, PBUSH, PBARL,
// MAT1, MAT8, MAT4).
//
// Counters: allocs/card (blocks obtained from the heap per card, the card
// itself made beforehand as the scanner hands it over) and cards/s.
//
//   bench_nastran_cards_bench --benchmark_filter=BM_read

#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "NASTRAN/elemprop/elemprop.hpp"
#include "NASTRAN/material/material.hpp"
#include "NASTRAN/scanBdf/card.hpp"
#include "NASTRAN/scanBdf/value.hpp"
#include "NASTRAN/util/pfManip.hpp"
#include "benchSupport.hpp"

namespace {

using dravik::nastran::elemprop;
using dravik::nastran::material;
using dravik::nastran::scanBdf;

const int nbrCards = 10000;

struct kind {
    const char* name;
    std::vector<std::string> fields; // field 0, the id, is set card by card
    bool isMaterial;
};

const kind kinds[] = {
    {"PSHELL", {"", "1", ".1", "1", "", "1"}, false},
    {"PCOMP", {"", "", "", "", "HILL", "", "", "", "1", ".1", "0.", "YES", "1", ".1", "45.", "YES",
               "1", ".1", "-45.", "YES", "1", ".1", "90.", "YES"}, false},
    {"PBAR", {"", "1", "1.", ".1", ".2", ".3", "", "", ".1", ".1", "-.1", ".1"}, false},
    {"PBUSH", {"", "K", "1.", "2.", "3.", "4.", "5.", "6.", "", "GE", ".05"}, false},
    {"PBARL", {"", "1", "", "TUBE", "", "", "", "", "1.", ".5"}, false},
    {"MAT1", {"", "7.+4", "", ".3", "2.7-9", "2.3-5"}, true},
    {"MAT8", {"", "1.4+5", "9000.", ".3", "5000.", "", "", "1.6-9", "", "", "", "1500.", "", "50."},
     true},
    {"MAT4", {"", "200.", "900.", "2700."}, true},
};

// The cards of a kind, of the ids 1 to nbrCards, their fields classified as
// the scanner classifies the texts of a deck.
const std::vector<scanBdf::card>& cardsOf(int k) {
    static std::vector<scanBdf::card> cards[sizeof kinds / sizeof kinds[0]];
    std::vector<scanBdf::card>& out = cards[k];
    if (!out.empty()) return out;
    for (int id = 1; id <= nbrCards; ++id) {
        scanBdf::card c;
        c.setName(kinds[k].name);
        for (std::size_t f = 0; f < kinds[k].fields.size(); ++f) {
            c.nextField() = f == 0 ? std::to_string(id) : kinds[k].fields[f];
            c.keepNextField();
        }
        out.push_back(c);
    }
    return out;
}

struct maps {
    elemprop::propertyMap props;
    material::materialMap mats;
};

void readAll(int k, maps& m) {
    for (const scanBdf::card& c : cardsOf(k)) {
        if (kinds[k].isMaterial)
            material::scanBdfCard(m.mats, c);
        else
            elemprop::scanBdfCard(m.props, c);
    }
}

void setCounters(benchmark::State& state, int k, long long allocations, long long cards) {
    state.SetLabel(kinds[k].name);
    state.counters["allocs/card"] = static_cast<double>(allocations) / static_cast<double>(cards);
    state.counters["cards/s"] = benchmark::Counter(static_cast<double>(nbrCards),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}

// Cards of new ids, into an empty map.
void BM_readCards(benchmark::State& state) {
    const int k = static_cast<int>(state.range(0));
    cardsOf(k);
    long long allocations = 0, cards = 0;
    for (auto _ : state) {
        maps m;
        const long long before = allocationCalls.load();
        readAll(k, m);
        allocations += allocationCalls.load() - before;
        cards += nbrCards;
    }
    setCounters(state, k, allocations, cards);
}

// The same cards again, over the entities of their ids.
void BM_readCardsAgain(benchmark::State& state) {
    const int k = static_cast<int>(state.range(0));
    maps m;
    readAll(k, m);
    long long allocations = 0, cards = 0;
    for (auto _ : state) {
        const long long before = allocationCalls.load();
        readAll(k, m);
        allocations += allocationCalls.load() - before;
        cards += nbrCards;
    }
    setCounters(state, k, allocations, cards);
}

// A stream that takes every character and keeps none: what is counted is
// the writer's own work.
class nowhere : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

void BM_writeCards(benchmark::State& state) {
    const int k = static_cast<int>(state.range(0));
    maps m;
    readAll(k, m);
    nowhere sink;
    std::ostream os(&sink);
    dravik::nastran::opfManip opf(os);
    long long allocations = 0, cards = 0;
    for (auto _ : state) {
        const long long before = allocationCalls.load();
        if (kinds[k].isMaterial)
            for (const auto& e : m.mats) opf << e.second;
        else
            for (const auto& e : m.props) opf << e.second;
        allocations += allocationCalls.load() - before;
        cards += nbrCards;
    }
    setCounters(state, k, allocations, cards);
}

const int lastKind = static_cast<int>(sizeof kinds / sizeof kinds[0]) - 1;

} // namespace

BENCHMARK(BM_readCards)->DenseRange(0, lastKind)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_readCardsAgain)->DenseRange(0, lastKind)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_writeCards)->DenseRange(0, lastKind)->Unit(benchmark::kMicrosecond);
