// Writing the Gmsh view file of the whole job (examples/nastran_gmsh.rb) on
// the flat plate of bench/plateDeck.hpp (1,010,000 shells on 920,920 grid
// points; PELOMARIX_BENCH_N sets the number of shells): three scalar views at
// the element centres, two on the PSHELL shells and one on the PCOMP ones,
// then the mesh view of all the shells, in text form (the job's) and in
// binary form. Beside each, in the same run, a plain writer of the same
// bytes: the same numbers, with the same text, formatted from flat arrays
// (positions by grid point, corners by element, values by element) into a
// buffer written to the file.
//
// Then the Gmsh mesh file of the same shells (writeGmshMesh), in both forms,
// and the element rows the database gives its writer (fillGmshElements),
// alone: the rows are the part of the mesh file that grows with the
// elements' tags.
//
// Counters: bytes per second and the peak of the heap during the writing,
// per shell. The files go to the system's temporary directory.
//
//   bench_gmsh_bench --benchmark_filter='text'

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "COMMON/dataBase/gmsh.hpp"
#include "COMMON/dataBase/gmshText.hpp"
#include "COMMON/group/group.hpp"
#include "COMMON/result/result.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/element/element.hpp"
#include "benchSupport.hpp"
#include "plateDeck.hpp"

namespace {

using dravik::group;
using dravik::result;
using dravik::common::dataBase;
namespace gmshText = dravik::common::gmshText;

long nbrShells() {
    const char* n = std::getenv("PELOMARIX_BENCH_N");
    return n ? std::atol(n) : 1010000;
}

std::string tempPath(const char* name) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir ? dir : "/tmp") + "/pelomarix_gmsh_bench_" + std::to_string(getpid()) +
           "_" + name;
}

std::size_t fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    return static_cast<std::size_t>(in.tellg());
}

// The model, the job's views, and the same numbers in flat arrays.
struct jobSample {
    dravik::nastran::dataBase db;
    group shells;
    result views[3];
    std::vector<const result*> results;
    std::vector<std::string> names = {"VonMises_Z1", "VonMises_Z2", "TsaiWu_FI"};
    std::vector<std::string> locations = std::vector<std::string>(3, "ElemCenters");
    std::vector<const group*> meshes;
    std::vector<std::string> meshNames = {"mesh"};

    std::vector<std::array<float, 3>> positions;            // by grid point id
    std::vector<std::array<int, 4>> corners;                // by shell id
    std::vector<int> nbrCorners;                            // by shell id
    std::vector<int> viewElements[3];                       // ascending
    std::vector<float> viewValues[3];                       // by place in viewElements

    jobSample() {
        const plateDeck::layout plate = plateDeck::layout::forElements(nbrShells());
        const std::string deck = tempPath("plate.bdf");
        {
            std::FILE* f = std::fopen(deck.c_str(), "wb");
            if (f == nullptr) std::abort();
            plateDeck::writeDeck(f, plate, plateDeck::fieldFormat::small);
            std::fclose(f);
        }
        {
            std::ofstream quiet("/dev/null");
            std::streambuf* saved = std::cout.rdbuf(quiet.rdbuf());
            db.readBdf(deck, {}, "", {}, false, true);
            std::cout.rdbuf(saved);
        }
        std::remove(deck.c_str());

        positions.resize(static_cast<std::size_t>(plate.nbrGrids()) + 1);
        for (int id = 1; id <= plate.nbrGrids(); ++id) {
            const dravik::algebra::vector3& c = db.getNode(id)->getCoords();
            positions[static_cast<std::size_t>(id)] = {c(0), c(1), c(2)};
        }
        const int last = static_cast<int>(plate.nbrShells());
        corners.resize(static_cast<std::size_t>(last) + 1);
        nbrCorners.resize(static_cast<std::size_t>(last) + 1, 0);
        std::mt19937 random(7);
        std::uniform_real_distribution<float> stress(10.0f, 900.0f), index(0.0f, 2.0f);
        const int layers[3] = {result::key::getLayer("Z1"), result::key::getLayer("Z2"), 1};
        result::values v;
        v.setCid(-9999);
        v.setNbrVals(1);
        for (result& r : views) {
            r.setTensorOrder(0);
            r.setFormat(1);
        }
        for (int e = 1; e <= last; ++e) {
            const auto* el = dynamic_cast<const dravik::nastran::element*>(db.getElement(e));
            if (el == nullptr || el->getDim() != 2) continue;
            shells.addElementEntity(e);
            const int n = el->getNbrCornerNodes();
            nbrCorners[static_cast<std::size_t>(e)] = n;
            for (int j = 0; j < n; ++j) corners[static_cast<std::size_t>(e)][j] = el->getCornerNodes()[j];
            const bool composite = el->getPropertyId() != 1;
            for (int k = composite ? 2 : 0; k < (composite ? 3 : 2); ++k) {
                v.getVals()[0] = composite ? index(random) : stress(random);
                views[k].insertKeyVal(result::key(e, -999, layers[k], 0), v);
                viewElements[k].push_back(e);
                viewValues[k].push_back(v.getVals()[0]);
            }
        }
        for (const result& r : views) results.push_back(&r);
        meshes.push_back(&shells);
    }

    void write(const std::string& path, bool binary) const {
        std::vector<const result*> r = results;
        std::vector<const group*> m = meshes, none;
        dataBase::gmsh::writeRMSs(0, const_cast<dravik::nastran::dataBase*>(&db), path, binary, r,
                                  names, locations, m, meshNames, none, std::vector<std::string>());
    }

    // The same bytes, from the flat arrays.
    void writePlain(const std::string& path, bool binary) const {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (f == nullptr) std::abort();
        const std::size_t capacity = std::size_t(1) << 20;
        std::unique_ptr<char[]> buffer(new char[capacity + 4096]);
        char* const start = buffer.get();
        char* w = start;
        auto room = [&] {
            if (static_cast<std::size_t>(w - start) > capacity) {
                std::fwrite(start, 1, static_cast<std::size_t>(w - start), f);
                w = start;
            }
        };
        auto putText = [&](const char* s) {
            const std::size_t n = std::strlen(s);
            std::memcpy(w, s, n);
            w += n;
        };
        auto putDouble = [&](double d) {
            std::memcpy(w, &d, sizeof d);
            w += sizeof d;
        };
        putText(binary ? "$PostFormat\n1.3 1 8\n$EndPostFormat\n"
                       : "$PostFormat\n1.3 0 8\n$EndPostFormat\n");
        std::vector<int> ids;
        std::vector<float> meshValues;
        for (int e : shells.getElements()) {
            ids.push_back(e);
            meshValues.push_back(static_cast<float>(e));
        }
        for (int k = 0; k < 4; ++k) {
            const std::vector<int>& elements = k < 3 ? viewElements[k] : ids;
            const std::vector<float>& values = k < 3 ? viewValues[k] : meshValues;
            std::size_t counts[2] = {0, 0};
            for (int e : elements) ++counts[nbrCorners[static_cast<std::size_t>(e)] == 3 ? 0 : 1];
            putText("$View\n");
            putText((k < 3 ? names[static_cast<std::size_t>(k)] : meshNames[0]).c_str());
            putText(" 1\n0 0 0\n0 0 0\n");
            w += std::sprintf(w, "%zu 0 0\n%zu 0 0\n", counts[0], counts[1]);
            putText("0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0 0\n");
            if (binary) {
                const std::int32_t one = 1;
                std::memcpy(w, &one, sizeof one);
                w += sizeof one;
                putDouble(0.0);
            } else {
                putText("0.0\n");
            }
            for (int n : {3, 4}) {
                for (std::size_t i = 0; i < elements.size(); ++i) {
                    const std::size_t e = static_cast<std::size_t>(elements[i]);
                    if (nbrCorners[e] != n) continue;
                    const int* c = corners[e].data();
                    for (int axis = 0; axis < 3; ++axis) {
                        for (int j = 0; j < n; ++j) {
                            const float x = positions[static_cast<std::size_t>(c[j])][axis];
                            if (binary) {
                                putDouble(x);
                            } else {
                                *w++ = ' ';
                                w = gmshText::put(w, x);
                            }
                        }
                        if (!binary) *w++ = '\n';
                    }
                    for (int j = 0; j < n; ++j) {
                        if (binary) {
                            putDouble(values[i]);
                        } else {
                            *w++ = ' ';
                            w = gmshText::put(w, values[i]);
                            *w++ = '\n';
                        }
                    }
                    room();
                }
            }
            putText(binary ? "\n$EndView\n" : "$EndView\n");
        }
        std::fwrite(start, 1, static_cast<std::size_t>(w - start), f);
        std::fclose(f);
    }
};

const jobSample& sample() {
    static const jobSample s;
    return s;
}

// Both writers give the same bytes, checked once per form.
void checkSameBytes(bool binary) {
    static bool checked[2] = {false, false};
    if (checked[binary]) return;
    checked[binary] = true;
    const std::string a = tempPath("writer.pos"), b = tempPath("plain.pos");
    sample().write(a, binary);
    sample().writePlain(b, binary);
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    const bool same = std::equal(std::istreambuf_iterator<char>(fa), std::istreambuf_iterator<char>(),
                                 std::istreambuf_iterator<char>(fb), std::istreambuf_iterator<char>());
    std::remove(a.c_str());
    std::remove(b.c_str());
    if (!same) {
        std::fprintf(stderr, "the plain writer does not write the same bytes\n");
        std::abort();
    }
}

template <class Write>
void timedWrite(benchmark::State& state, bool binary, Write write) {
    const jobSample& s = sample();
    checkSameBytes(binary);
    const std::string path = tempPath(binary ? "binary.pos" : "text.pos");
    const long long base = liveBytes.load();
    peakBytes = base;
    std::size_t bytes = 0;
    for (auto _ : state) {
        write(s, path, binary);
        // A fresh file each time, as the job writes one; the removal of the
        // last one is left out of the timing.
        state.PauseTiming();
        bytes = fileBytes(path);
        std::remove(path.c_str());
        state.ResumeTiming();
    }
    const double shells = static_cast<double>(s.shells.getNbrElements());
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(bytes));
    state.counters["peakBytesPerShell"] = static_cast<double>(peakBytes.load() - base) / shells;
}

void BM_Gmsh_JobViews(benchmark::State& state) {
    timedWrite(state, state.range(0) != 0,
               [](const jobSample& s, const std::string& path, bool binary) { s.write(path, binary); });
}

void BM_Plain_JobViews(benchmark::State& state) {
    timedWrite(state, state.range(0) != 0, [](const jobSample& s, const std::string& path,
                                              bool binary) { s.writePlain(path, binary); });
}

void BM_Gmsh_MeshFile(benchmark::State& state) {
    timedWrite(state, state.range(0) != 0, [](const jobSample& s, const std::string& path, bool binary) {
        dataBase::gmsh::writeGmshMesh(0, const_cast<dravik::nastran::dataBase*>(&s.db), path, &s.shells,
                                      binary);
    });
}

void BM_Gmsh_MeshRows(benchmark::State& state) {
    const jobSample& s = sample();
    std::vector<std::vector<int>> rows;
    for (auto _ : state) {
        s.db.fillGmshElements(s.shells, rows);
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(rows.size()));
}

void forms(benchmark::internal::Benchmark* b) {
    b->ArgName("binary")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Gmsh_JobViews)->Apply(forms);
BENCHMARK(BM_Plain_JobViews)->Apply(forms);
BENCHMARK(BM_Gmsh_MeshFile)->Apply(forms);
BENCHMARK(BM_Gmsh_MeshRows)->Unit(benchmark::kMillisecond);

} // namespace
