// Costs of the result container and of the loops that fill and read it, on
// results of the size of real models: 1,000,000 and 10,000,000 entries. Every
// measure of the result has a baseline beside it: the same work on plain
// std::vectors of (key, values) pairs; lookups and some extractions have a
// columnar baseline too (one array per field, see plainColumns).
//
// Besides the time, every row reports two memory figures, per entry of the
// input, measured alike on both sides through the heap accounting below:
//   builtBytesPerEntry: the peak of the heap memory allocated while one
//     iteration runs (what it builds and any scratch memory);
//   livePeakBytesPerEntry: the whole live heap of the row's own data at that
//     peak: its inputs (as a copy of them holds them) plus what it builds.
//
// Run one size at a time to keep the memory down, e.g.
//   bench_result_bench --benchmark_filter='/1000000$'
//
// The rows BM_Frames_* (changes of system and remaps on a model) have no
// baseline: they are compared with themselves from one build to the next.

#include <malloc.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <cstring>
#include <memory>
#include <new>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "COMMON/algebra/vector3.hpp"
#include "COMMON/coordSys/coordSys.hpp"
#include "COMMON/dataBase/gmsh.hpp"
#include "COMMON/group/group.hpp"
#include "COMMON/result/resKeyList.hpp"
#include "COMMON/result/result.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"

#include "benchSupport.hpp"

using dravik::resKeyList;
using dravik::result;
using key = dravik::result::key;
using values = dravik::result::values;

namespace {

constexpr int nodesPerElement = 4;
constexpr int nbrLayers = 5;
constexpr int centreNode = -999; // the node id of entries at the element centre

typedef std::pair<key, std::array<float, 3>> plainEntry;
typedef std::vector<plainEntry> plainResult;
typedef std::pair<key, std::array<float, 6>> plainTensorEntry;
typedef std::pair<key, float> plainScalarEntry;

// The key of entry i of a result of element-node entries: 4 nodes per element,
// nodes shared between neighbouring elements as in a mesh.
key meshKey(int i, int layer = -999) {
    const int elem = 1 + i / nodesPerElement;
    const int node = 1 + (elem / 2) * nodesPerElement + i % nodesPerElement;
    return key(elem, node, layer, 0);
}

// The plain form of the block: per entry element, node and the 3 values (the
// layer, sub-layer and coordinate system are shared by all entries here).
constexpr std::size_t plainEntrySize = 8 + 12;

void fillPlainBlock(const plainResult& p, std::vector<unsigned char>& out) {
    out.resize(sizeof(int) + p.size() * plainEntrySize);
    unsigned char* c = out.data();
    const int n = static_cast<int>(p.size());
    std::memcpy(c, &n, 4);
    c += 4;
    for (const plainEntry& e : p) {
        const int ids[2] = {e.first.getElemId(), e.first.getNodeId()};
        std::memcpy(c, ids, 8);
        std::memcpy(c + 8, e.second.data(), 12);
        c += plainEntrySize;
    }
}

void readPlainBlock(const std::vector<unsigned char>& in, plainResult& p) {
    int n;
    std::memcpy(&n, in.data(), 4);
    p.clear();
    p.reserve(static_cast<std::size_t>(n));
    const unsigned char* c = in.data() + 4;
    for (int i = 0; i < n; ++i, c += plainEntrySize) {
        int ids[2];
        plainEntry e;
        std::memcpy(ids, c, 8);
        std::memcpy(e.second.data(), c + 8, 12);
        e.first = key(ids[0], ids[1], -999, 0);
        p.push_back(e);
    }
}

void insertInto(result& r, const std::vector<plainEntry>& entries) {
    values v;
    v.setCid(0);
    v.setNbrVals(3);
    for (const plainEntry& e : entries) {
        // The values written as a reader writes them: one copy of a known
        // length, in line, as the plain rows copy theirs.
        std::memcpy(v.getVals(), e.second.data(), sizeof e.second);
        r.insertKeyVal(e.first, v);
    }
}

// The columnar form of a result: one array per field, entries in key order.
// The layer and sub-layer of an entry are a one-byte code into the small
// table of the pairs the entries have, in ascending order, so that ordering
// by code orders by (layer, sub-layer). Results at the element centres have
// no node column (every node is the centre): the code then stands for the
// whole (node, layer, sub-layer) of the entry.
struct plainColumns {
    typedef std::pair<int, char> layerPair;
    int nbrVals = 0;
    std::vector<int> elems; // ascending
    std::vector<int> nodes; // empty at the element centres
    std::vector<std::uint8_t> codes;
    std::vector<layerPair> layers; // what the codes stand for, ascending
    std::vector<float> vals;       // nbrVals per entry

    std::size_t size() const { return elems.size(); }

    // The code of (layer, sub-layer), or -1 when no entry has it.
    int codeOf(int layer, char subLayer) const {
        const layerPair l(layer, subLayer);
        const auto it = std::lower_bound(layers.begin(), layers.end(), l);
        return it != layers.end() && *it == l ? static_cast<int>(it - layers.begin()) : -1;
    }

    // The position of the entry of k, or size() when there is none: one
    // binary search over the columns.
    std::size_t find(const key& k) const {
        const int code = codeOf(k.getLayerId(), k.getSubLayerId());
        const int elem = k.getElemId(), node = k.getNodeId();
        if (code < 0 || (nodes.empty() && node != centreNode)) return size();
        const bool byNode = !nodes.empty();
        auto below = [&](std::size_t i) {
            if (elems[i] != elem) return elems[i] < elem;
            if (byNode && nodes[i] != node) return nodes[i] < node;
            return codes[i] < code;
        };
        std::size_t first = 0, count = size();
        while (count > 0) {
            const std::size_t half = count / 2;
            if (below(first + half)) {
                first += half + 1;
                count -= half + 1;
            } else {
                count = half;
            }
        }
        if (first < size() && elems[first] == elem && (!byNode || nodes[first] == node) &&
            codes[first] == code)
            return first;
        return size();
    }
};

// The columns of entries in key order.
template <std::size_t N>
plainColumns toColumns(const std::vector<std::pair<key, std::array<float, N>>>& entries) {
    plainColumns c;
    c.nbrVals = static_cast<int>(N);
    std::set<plainColumns::layerPair> layers;
    bool centres = true;
    for (const auto& e : entries) {
        layers.insert({e.first.getLayerId(), e.first.getSubLayerId()});
        centres = centres && e.first.getNodeId() == centreNode;
    }
    if (layers.size() > 256) std::abort();
    c.layers.assign(layers.begin(), layers.end());
    c.elems.reserve(entries.size());
    if (!centres) c.nodes.reserve(entries.size());
    c.codes.reserve(entries.size());
    c.vals.reserve(entries.size() * N);
    for (const auto& e : entries) {
        c.elems.push_back(e.first.getElemId());
        if (!centres) c.nodes.push_back(e.first.getNodeId());
        c.codes.push_back(static_cast<std::uint8_t>(
            c.codeOf(e.first.getLayerId(), e.first.getSubLayerId())));
        c.vals.insert(c.vals.end(), e.second.begin(), e.second.end());
    }
    return c;
}

// The entries of in for which selected(i) holds, put in out (empty). The
// selection runs twice, first to count them (out then takes the room it
// needs at once), then to copy the runs of consecutive selected entries.
// Each run calls its own copy of selected once per entry, in order.
template <class Selection>
void extractColumns(const plainColumns& in, const Selection& selection, plainColumns& out) {
    const std::size_t n = in.size(), w = static_cast<std::size_t>(in.nbrVals);
    const bool byNode = !in.nodes.empty();
    std::size_t m = 0;
    {
        Selection selected = selection;
        for (std::size_t i = 0; i < n; ++i) m += selected(i) ? 1 : 0;
    }
    out.nbrVals = in.nbrVals;
    out.layers = in.layers;
    out.elems.resize(m);
    out.nodes.resize(byNode ? m : 0);
    out.codes.resize(m);
    out.vals.resize(m * w);
    int* elems = out.elems.data();
    int* nodes = out.nodes.data();
    std::uint8_t* codes = out.codes.data();
    float* vals = out.vals.data();
    // The runs of consecutive selected entries, each copied column by column.
    auto copy = [&](std::size_t b, std::size_t e) {
        for (std::size_t i = b; i < e; ++i) *elems++ = in.elems[i];
        if (byNode)
            for (std::size_t i = b; i < e; ++i) *nodes++ = in.nodes[i];
        for (std::size_t i = b; i < e; ++i) *codes++ = in.codes[i];
        for (std::size_t i = b * w; i < e * w; ++i) *vals++ = in.vals[i];
    };
    Selection selected = selection;
    std::size_t b = 0;
    bool inRun = false;
    for (std::size_t i = 0; i < n; ++i) {
        const bool s = selected(i);
        if (s && !inRun) b = i;
        if (!s && inRun) copy(b, i);
        inRun = s;
    }
    if (inRun) copy(b, n);
}

// The heap memory that holds x, measured as what a copy of it allocates: a
// copy holds its entries without the spare room that growth may have left
// in x, on both sides alike.
template <class T>
double heapOf(const T& x) {
    const long long before = liveBytes.load();
    T copy(x);
    return static_cast<double>(liveBytes.load() - before);
}

// ---------------------------------------------------------------------------
// Inputs. Only one kind of input is alive at a time (the benchmarks run one
// after the other), so that the 10M runs fit in memory.

struct vectorSample {
    std::vector<plainEntry> sorted;   // in key order
    std::vector<plainEntry> shuffled; // the same entries in random order
    result res;                       // the same entries as a result
    plainResult plain;                // and as a plain vector
    std::vector<unsigned char> block; // res.fillBlob
    std::vector<unsigned char> plainBlock;
    // The heap held by each input.
    double entriesBytes, resBytes, plainBytes, blockBytes, plainBlockBytes;

    explicit vectorSample(int n) {
        sorted.reserve(n);
        for (int i = 0; i < n; ++i) {
            const float f = static_cast<float>(i);
            sorted.push_back({meshKey(i), {f, 0.5f * f, -f}});
        }
        shuffled = sorted;
        std::mt19937 gen(12345);
        std::shuffle(shuffled.begin(), shuffled.end(), gen);
        res.setName("Displacement");
        res.setTensorOrder(1);
        res.setFormat(1);
        insertInto(res, sorted);
        plain = sorted;
        res.fillBlob(block);
        fillPlainBlock(plain, plainBlock);
        entriesBytes = heapOf(sorted);
        resBytes = heapOf(res);
        plainBytes = heapOf(plain);
        blockBytes = heapOf(block);
        plainBlockBytes = heapOf(plainBlock);
    }
};

// n entries over n / 5 element-node positions, 5 layers each.
struct layeredSample {
    result res;
    plainResult plain;
    double resBytes, plainBytes;

    explicit layeredSample(int n) {
        res.setTensorOrder(1);
        res.setFormat(1);
        plain.reserve(n);
        values v;
        v.setCid(0);
        v.setNbrVals(3);
        for (int i = 0; i < n; ++i) {
            const key k = meshKey(i / nbrLayers, 1 + i % nbrLayers);
            const float f = static_cast<float>(i);
            plain.push_back({k, {f, 2.0f * f, 3.0f * f}});
            std::copy(plain.back().second.begin(), plain.back().second.end(), v.getVals());
            res.insertKeyVal(k, v);
        }
        resBytes = heapOf(res);
        plainBytes = heapOf(plain);
    }
};

struct tensorSample {
    result res;
    std::vector<plainTensorEntry> plain;
    double resBytes, plainBytes;

    explicit tensorSample(int n) {
        res.setTensorOrder(2);
        res.setFormat(1);
        plain.reserve(n);
        values v;
        v.setCid(0);
        v.setNbrVals(6);
        for (int i = 0; i < n; ++i) {
            const float f = static_cast<float>(i % 1000);
            plain.push_back({meshKey(i), {f, -f, 0.5f * f, 1.0f, 2.0f, -3.0f}});
            std::copy(plain.back().second.begin(), plain.back().second.end(), v.getVals());
            res.insertKeyVal(plain.back().first, v);
        }
        resBytes = heapOf(res);
        plainBytes = heapOf(plain);
    }
};

struct pairSample {
    result first, second;
    plainResult plainFirst, plainSecond;
    double resBytes, plainBytes; // both operands

    explicit pairSample(int n) {
        for (result* r : {&first, &second}) {
            r->setTensorOrder(1);
            r->setFormat(1);
        }
        plainFirst.reserve(n);
        plainSecond.reserve(n);
        values v;
        v.setCid(0);
        v.setNbrVals(3);
        for (int i = 0; i < n; ++i) {
            const float f = static_cast<float>(i);
            plainFirst.push_back({meshKey(i), {f, 1.0f, 2.0f}});
            plainSecond.push_back({meshKey(i), {-f, 3.0f, 4.0f}});
            std::copy(plainFirst.back().second.begin(), plainFirst.back().second.end(),
                      v.getVals());
            first.insertKeyVal(meshKey(i), v);
            std::copy(plainSecond.back().second.begin(), plainSecond.back().second.end(),
                      v.getVals());
            second.insertKeyVal(meshKey(i), v);
        }
        resBytes = heapOf(first) + heapOf(second);
        plainBytes = heapOf(plainFirst) + heapOf(plainSecond);
    }
};

// A result and a key list of every other of its keys.
struct keyListSample {
    result res;
    resKeyList keys;
    plainResult plain;
    std::vector<key> plainKeys;
    double resBytes, plainBytes; // the entries and the keys

    explicit keyListSample(int n) {
        res.setTensorOrder(1);
        res.setFormat(1);
        plain.reserve(n);
        plainKeys.reserve(n / 2);
        values v;
        v.setCid(0);
        v.setNbrVals(3);
        for (int i = 0; i < n; ++i) {
            const float f = static_cast<float>(i);
            plain.push_back({meshKey(i), {f, 1.0f, 2.0f}});
            std::copy(plain.back().second.begin(), plain.back().second.end(), v.getVals());
            res.insertKeyVal(meshKey(i), v);
            if (i % 2 == 0) {
                keys.addOneKey(meshKey(i));
                plainKeys.push_back(meshKey(i));
            }
        }
        resBytes = heapOf(res) + heapOf(keys);
        plainBytes = heapOf(plain) + heapOf(plainKeys);
    }
};

// A result and a group of every other of its elements, with the nodes of
// those elements.
struct groupSample {
    result res;
    dravik::group grp;
    plainResult plain;
    std::vector<int> plainElements; // the group's ids, ascending
    std::vector<int> plainNodes;
    // The entries and the group (both of its sets: they come together); the
    // plain side's entries and each of its id lists.
    double resBytes, plainBytes, plainElementsBytes, plainNodesBytes;

    explicit groupSample(int n) {
        res.setTensorOrder(1);
        res.setFormat(1);
        plain.reserve(n);
        values v;
        v.setCid(0);
        v.setNbrVals(3);
        std::vector<int> nodes;
        for (int i = 0; i < n; ++i) {
            const float f = static_cast<float>(i);
            const key k = meshKey(i);
            plain.push_back({k, {f, 1.0f, 2.0f}});
            std::copy(plain.back().second.begin(), plain.back().second.end(), v.getVals());
            res.insertKeyVal(k, v);
            if (k.getElemId() % 2 == 0) {
                if (plainElements.empty() || plainElements.back() != k.getElemId())
                    plainElements.push_back(k.getElemId());
                nodes.push_back(k.getNodeId());
            }
        }
        std::sort(nodes.begin(), nodes.end());
        nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
        plainNodes = nodes;
        for (int e : plainElements) grp.addElementEntity(e);
        for (int id : plainNodes) grp.addNodeEntity(id);
        resBytes = heapOf(res) + heapOf(grp);
        plainBytes = heapOf(plain);
        plainElementsBytes = heapOf(plainElements);
        plainNodesBytes = heapOf(plainNodes);
    }
};

// The shape of a shell stress result of a solver's binary file: two entries
// per element (the two fibre distances, the second first: it comes first in
// key order), the elements of each element type
// stored as one table in key order, the types' ids interleaving: the result
// receives one sorted run per type, each below the last entry of the one
// before. Runs: quadrilaterals (5 elements in 8), triangles (2 in 8),
// composite quadrilaterals (1 in 8).
struct runsSample {
    static constexpr int nbrRuns = 3;
    std::vector<plainTensorEntry> runs[nbrRuns];
    double entriesBytes;

    static int runOf(int elem) {
        const unsigned h = (static_cast<unsigned>(elem) * 2654435761u) >> 24;
        const unsigned slot = h % 8;
        return slot < 5 ? 0 : (slot < 7 ? 1 : 2);
    }

    explicit runsSample(int n) {
        for (int i = 0; i < n; ++i) {
            const int elem = 1 + i / 2;
            const float f = static_cast<float>(i % 1000);
            runs[runOf(elem)].push_back({key(elem, 0, i % 2 == 0 ? -102 : -101, 0),
                                         {f, -f, 0.5f * f, 1.0f, 2.0f, -3.0f}});
        }
        entriesBytes = 0;
        for (const auto& r : runs) entriesBytes += heapOf(r);
    }
};

// A new deck of a sample, in the file of the name made from the template
// path: its material and its shell property written.
std::FILE* startDeck(char* path) {
    const int fd = mkstemp(path);
    if (fd < 0) std::abort();
    std::FILE* f = fdopen(fd, "w");
    if (f == nullptr) std::abort();
    std::fprintf(f, "BEGIN BULK\nMAT1    1       7.0+4           .3\n"
                    "PSHELL  1       1       1.      1               1\n");
    return f;
}

// The deck of a sample read into its model, quietly, and removed.
void readAndRemove(dravik::nastran::dataBase& db, const char* path) {
    std::ofstream quiet("/dev/null");
    std::streambuf* saved = std::cout.rdbuf(quiet.rdbuf());
    db.readBdf(path, {}, "", {}, false, true);
    std::cout.rdbuf(saved);
    std::remove(path);
}

// A plate of square shells (one entry per corner, n / 4 elements on a row of
// 1000), its deck read into a model, and a tensor result at the element
// corners; on the plain side, the same positions and tensors in arrays.
struct plateSample {
    static constexpr int perRow = 1000;
    dravik::nastran::dataBase db;
    result res;
    // Plain: node positions by id, the corner nodes of each element, and the
    // tensor of each corner in the element's corner order.
    std::vector<std::array<float, 3>> positions;
    std::vector<std::array<int, 4>> corners;
    std::vector<std::array<float, 6>> tensors;
    double resBytes, plainBytes;

    static int nodeId(int row, int col) { return 1 + row * (perRow + 1) + col; }

    explicit plateSample(int n) {
        const int nbrElems = n / 4;
        const int rows = (nbrElems + perRow - 1) / perRow;
        char path[] = "/tmp/result_bench_plate_XXXXXX";
        {
            std::FILE* f = startDeck(path);
            positions.resize(static_cast<std::size_t>(nodeId(rows, perRow)) + 1);
            for (int r = 0; r <= rows; ++r) {
                for (int c = 0; c <= perRow; ++c) {
                    const int id = nodeId(r, c);
                    std::fprintf(f, "GRID    %8d        %8.1f%8.1f%8.1f\n", id, double(c),
                                 double(r), 0.0);
                    positions[static_cast<std::size_t>(id)] = {float(c), float(r), 0.0f};
                }
            }
            for (int e = 0; e < nbrElems; ++e) {
                const int r = e / perRow, c = e % perRow;
                const std::array<int, 4> q = {nodeId(r, c), nodeId(r, c + 1),
                                              nodeId(r + 1, c + 1), nodeId(r + 1, c)};
                std::fprintf(f, "CQUAD4  %8d       1%8d%8d%8d%8d\n", e + 1, q[0], q[1], q[2],
                             q[3]);
                corners.push_back(q);
            }
            std::fprintf(f, "ENDDATA\n");
            std::fclose(f);
        }
        readAndRemove(db, path);
        res.setName("Stress Tensor");
        res.setTensorOrder(2);
        res.setFormat(1);
        res.reserve(static_cast<std::size_t>(nbrElems) * 4);
        values v;
        v.setCid(0);
        v.setNbrVals(6);
        tensors.reserve(static_cast<std::size_t>(nbrElems) * 4);
        for (int e = 0; e < nbrElems; ++e) {
            std::map<int, std::array<float, 6>> byNode;
            for (int j = 0; j < 4; ++j) {
                const float f = static_cast<float>((e + j) % 1000);
                const std::array<float, 6> t = {f, -f, 0.5f * f, 1.0f, 2.0f, -3.0f};
                tensors.push_back(t);
                byNode[corners[static_cast<std::size_t>(e)][j]] = t;
            }
            for (const auto& c : byNode) {
                std::copy(c.second.begin(), c.second.end(), v.getVals());
                res.insertKeyVal(key(e + 1, c.first, -999, 0), v);
            }
        }
        resBytes = heapOf(res);
        plainBytes = heapOf(positions) + heapOf(corners) + heapOf(tensors);
    }
};

// The columns of a layeredSample.
struct layeredColumnsSample {
    plainColumns cols;
    double colsBytes;

    explicit layeredColumnsSample(int n) {
        cols = toColumns(layeredSample(n).plain);
        colsBytes = heapOf(cols);
    }
};

// The columns of a groupSample, with its id lists.
struct groupColumnsSample {
    plainColumns cols;
    std::vector<int> elements, nodes; // ascending
    double colsBytes, elementsBytes, nodesBytes;

    explicit groupColumnsSample(int n) {
        groupSample s(n);
        cols = toColumns(s.plain);
        elements = std::move(s.plainElements);
        nodes = std::move(s.plainNodes);
        colsBytes = heapOf(cols);
        elementsBytes = heapOf(elements);
        nodesBytes = heapOf(nodes);
    }
};

// n tensor entries at the centres of n / 5 elements (odd ids), 5 layers
// each, as a result and as columns; and a fixed number of keys to look up
// in random order, half of them present, the other half absent: keys of
// even elements (missing from the model) alternating with keys of a sixth
// layer of present elements.
struct lookupSample {
    static constexpr int nbrProbes = 1000000;
    result res;
    plainColumns cols;
    std::vector<key> probes;
    int nbrPresent = 0;
    double resBytes, colsBytes;

    static key centreKey(int elemIndex, int layer) {
        return key(2 * elemIndex + 1, centreNode, layer, 0);
    }

    explicit lookupSample(int n) {
        const int nbrElems = n / nbrLayers;
        res.setName("Stress Tensor");
        res.setTensorOrder(2);
        res.setFormat(1);
        res.reserve(static_cast<std::size_t>(n));
        {
            std::vector<plainTensorEntry> entries;
            entries.reserve(static_cast<std::size_t>(n));
            values v;
            v.setCid(0);
            v.setNbrVals(6);
            for (int i = 0; i < n; ++i) {
                const float f = static_cast<float>(i % 1000);
                entries.push_back({centreKey(i / nbrLayers, 1 + i % nbrLayers),
                                   {f, -f, 0.5f * f, 1.0f, 2.0f, -3.0f}});
                std::copy(entries.back().second.begin(), entries.back().second.end(),
                          v.getVals());
                res.insertKeyVal(entries.back().first, v);
            }
            cols = toColumns(entries);
        }
        std::mt19937 gen(54321);
        std::uniform_int_distribution<int> elemOf(0, nbrElems - 1), layerOf(1, nbrLayers);
        probes.reserve(nbrProbes);
        for (int i = 0; i < nbrProbes; ++i) {
            const int e = elemOf(gen);
            if (i % 2 == 0) {
                probes.push_back(centreKey(e, layerOf(gen)));
                ++nbrPresent;
            } else if (i % 4 == 1) {
                probes.push_back(key(2 * e + 2, centreNode, layerOf(gen), 0));
            } else {
                probes.push_back(centreKey(e, nbrLayers + 1));
            }
        }
        std::shuffle(probes.begin(), probes.end(), gen);
        resBytes = heapOf(res);
        colsBytes = heapOf(cols);
    }
};

// The input of the running benchmark, rebuilt when the kind or size changes.
template <class T>
const T& input(int n) {
    static std::shared_ptr<void> current;
    static const void* kind = nullptr;
    static int size = 0;
    static const char tag = 0;
    if (kind != &tag || size != n) {
        current.reset();
        current = std::make_shared<T>(n);
        kind = &tag;
        size = n;
    }
    return *static_cast<const T*>(current.get());
}

// Reports the peak of the heap during the iterations, above what was live
// when they began, per entry; and, with the heap held by the row's inputs
// (inputBytes), the whole live heap of the row at that peak.
class peakMeter {
public:
    peakMeter(benchmark::State& run, double heldBytes)
        : state(run), inputBytes(heldBytes), base(liveBytes.load()) {
        peakBytes = base;
    }
    ~peakMeter() {
        const double n = static_cast<double>(state.range(0));
        const double built = static_cast<double>(peakBytes.load() - base);
        state.counters["builtBytesPerEntry"] = built / n;
        state.counters["livePeakBytesPerEntry"] = (inputBytes + built) / n;
        state.SetItemsProcessed(state.iterations() * state.range(0));
    }

private:
    benchmark::State& state;
    double inputBytes;
    long long base;
};

// The destruction of what an iteration built is left out of the timing. One
// untimed run first brings the memory of the output into the process.
template <class T, class Fill>
void timedFill(benchmark::State& state, double inputBytes, Fill fill) {
    peakMeter meter(state, inputBytes);
    {
        auto warmUp = std::make_unique<T>();
        fill(*warmUp);
    }
    for (auto _ : state) {
        auto target = std::make_unique<T>();
        fill(*target);
        benchmark::DoNotOptimize(target.get());
        state.PauseTiming();
        target.reset();
        state.ResumeTiming();
    }
}

void sizes(benchmark::internal::Benchmark* b) {
    b->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);
}

int sizeOf(const benchmark::State& state) { return static_cast<int>(state.range(0)); }

// ---------------------------------------------------------------------------
// Insertion

void BM_Result_InsertSorted(benchmark::State& state) {
    const auto& s = input<vectorSample>(sizeOf(state));
    timedFill<result>(state, s.entriesBytes, [&](result& r) { insertInto(r, s.sorted); });
}
BENCHMARK(BM_Result_InsertSorted)->Apply(sizes);

void BM_Plain_InsertSorted(benchmark::State& state) {
    const auto& s = input<vectorSample>(sizeOf(state));
    timedFill<plainResult>(state, s.entriesBytes, [&](plainResult& p) {
        for (const plainEntry& e : s.sorted) p.push_back(e);
    });
}
BENCHMARK(BM_Plain_InsertSorted)->Apply(sizes);

void BM_Result_InsertRandom(benchmark::State& state) {
    const auto& s = input<vectorSample>(sizeOf(state));
    // The first read puts the entries in order; it is part of the work.
    timedFill<result>(state, s.entriesBytes, [&](result& r) {
        insertInto(r, s.shuffled);
        benchmark::DoNotOptimize(r.getData().begin());
    });
}
BENCHMARK(BM_Result_InsertRandom)->Apply(sizes);

void BM_Plain_InsertRandom(benchmark::State& state) {
    const auto& s = input<vectorSample>(sizeOf(state));
    timedFill<plainResult>(state, s.entriesBytes, [&](plainResult& p) {
        for (const plainEntry& e : s.shuffled) p.push_back(e);
        std::sort(p.begin(), p.end(),
                  [](const plainEntry& a, const plainEntry& b) { return a.first < b.first; });
    });
}
BENCHMARK(BM_Plain_InsertRandom)->Apply(sizes);

// ---------------------------------------------------------------------------
// Tensor entries arriving as interleaved sorted runs, one per element type,
// then read once: the room for all of them is reserved first, as readers do.

void BM_Result_InsertRuns(benchmark::State& state) {
    const auto& s = input<runsSample>(sizeOf(state));
    timedFill<result>(state, s.entriesBytes, [&](result& r) {
        r.reserve(static_cast<std::size_t>(sizeOf(state)));
        values v;
        v.setCid(-1);
        v.setNbrVals(6);
        for (const auto& run : s.runs) {
            for (const plainTensorEntry& e : run) {
                std::memcpy(v.getVals(), e.second.data(), sizeof e.second);
                r.insertKeyVal(e.first, v);
            }
        }
        benchmark::DoNotOptimize(r.getData().begin());
    });
}
BENCHMARK(BM_Result_InsertRuns)->Apply(sizes);

void BM_Plain_InsertRuns(benchmark::State& state) {
    const auto& s = input<runsSample>(sizeOf(state));
    typedef std::vector<plainTensorEntry> plainTensors;
    timedFill<plainTensors>(state, s.entriesBytes, [&](plainTensors& p) {
        p.reserve(static_cast<std::size_t>(sizeOf(state)));
        // Each run appended, then merged with the ones before it.
        for (const auto& run : s.runs) {
            const std::size_t mid = p.size();
            p.insert(p.end(), run.begin(), run.end());
            std::inplace_merge(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(mid), p.end(),
                               [](const plainTensorEntry& a, const plainTensorEntry& b) {
                                   return a.first < b.first;
                               });
        }
    });
}
BENCHMARK(BM_Plain_InsertRuns)->Apply(sizes);

// ---------------------------------------------------------------------------
// Walk

void BM_Result_Walk(benchmark::State& state) {
    const auto& s = input<vectorSample>(sizeOf(state));
    peakMeter meter(state, s.resBytes);
    for (auto _ : state) {
        double sum = 0.0;
        for (const auto& e : s.res.getData()) {
            const float* v = e.second.getConstVals();
            sum += v[0] + v[1] + v[2];
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_Result_Walk)->Apply(sizes);

void BM_Plain_Walk(benchmark::State& state) {
    const auto& s = input<vectorSample>(sizeOf(state));
    peakMeter meter(state, s.plainBytes);
    for (auto _ : state) {
        double sum = 0.0;
        for (const plainEntry& e : s.plain) sum += e.second[0] + e.second[1] + e.second[2];
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_Plain_Walk)->Apply(sizes);

// ---------------------------------------------------------------------------
// Copy

void BM_Result_Copy(benchmark::State& state) {
    const auto& s = input<vectorSample>(sizeOf(state));
    timedFill<result>(state, s.resBytes, [&](result& r) { r = s.res; });
}
BENCHMARK(BM_Result_Copy)->Apply(sizes);

void BM_Plain_Copy(benchmark::State& state) {
    const auto& s = input<vectorSample>(sizeOf(state));
    timedFill<plainResult>(state, s.plainBytes, [&](plainResult& p) { p = s.plain; });
}
BENCHMARK(BM_Plain_Copy)->Apply(sizes);

// ---------------------------------------------------------------------------
// Serialized block

void BM_Result_FillBlob(benchmark::State& state) {
    const auto& s = input<vectorSample>(sizeOf(state));
    timedFill<std::vector<unsigned char>>(state, s.resBytes,
                                          [&](std::vector<unsigned char>& b) { s.res.fillBlob(b); });
}
BENCHMARK(BM_Result_FillBlob)->Apply(sizes);

void BM_Plain_FillBlob(benchmark::State& state) {
    const auto& s = input<vectorSample>(sizeOf(state));
    timedFill<std::vector<unsigned char>>(
        state, s.plainBytes, [&](std::vector<unsigned char>& b) { fillPlainBlock(s.plain, b); });
}
BENCHMARK(BM_Plain_FillBlob)->Apply(sizes);

void BM_Result_InitFromBlob(benchmark::State& state) {
    const auto& s = input<vectorSample>(sizeOf(state));
    timedFill<result>(state, s.blockBytes, [&](result& r) { r.initFromBlob(s.block); });
}
BENCHMARK(BM_Result_InitFromBlob)->Apply(sizes);

void BM_Plain_InitFromBlob(benchmark::State& state) {
    const auto& s = input<vectorSample>(sizeOf(state));
    timedFill<plainResult>(state, s.plainBlockBytes,
                           [&](plainResult& p) { readPlainBlock(s.plainBlock, p); });
}
BENCHMARK(BM_Plain_InitFromBlob)->Apply(sizes);

// ---------------------------------------------------------------------------
// Lookups of single keys, present or not, reading the first value of those
// found; one item is one lookup.

void BM_Result_Lookup(benchmark::State& state) {
    const auto& s = input<lookupSample>(sizeOf(state));
    {
        peakMeter meter(state, s.resBytes);
        const result::dataMap& data = s.res.getData();
        for (auto _ : state) {
            double sum = 0.0;
            int found = 0;
            for (const key& k : s.probes) {
                const auto it = data.find(k);
                if (it != data.end()) {
                    sum += it->second.getConstVals()[0];
                    ++found;
                }
            }
            if (found != s.nbrPresent) std::abort();
            benchmark::DoNotOptimize(sum);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(s.probes.size()));
}
BENCHMARK(BM_Result_Lookup)->Apply(sizes);

void BM_Plain_Lookup(benchmark::State& state) {
    const auto& s = input<lookupSample>(sizeOf(state));
    {
        peakMeter meter(state, s.colsBytes);
        const std::size_t width = static_cast<std::size_t>(s.cols.nbrVals);
        for (auto _ : state) {
            double sum = 0.0;
            int found = 0;
            for (const key& k : s.probes) {
                const std::size_t i = s.cols.find(k);
                if (i != s.cols.size()) {
                    sum += s.cols.vals[i * width];
                    ++found;
                }
            }
            if (found != s.nbrPresent) std::abort();
            benchmark::DoNotOptimize(sum);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(s.probes.size()));
}
BENCHMARK(BM_Plain_Lookup)->Apply(sizes);

// ---------------------------------------------------------------------------
// Extraction of one layer out of five

void BM_Result_ExtractLayer(benchmark::State& state) {
    const auto& s = input<layeredSample>(sizeOf(state));
    const std::set<int> layers{3};
    timedFill<result>(state, s.resBytes, [&](result& r) { s.res.extractOnLayers(layers, r); });
}
BENCHMARK(BM_Result_ExtractLayer)->Apply(sizes);

void BM_Plain_ExtractLayer(benchmark::State& state) {
    const auto& s = input<layeredSample>(sizeOf(state));
    timedFill<plainResult>(state, s.plainBytes, [&](plainResult& p) {
        for (const plainEntry& e : s.plain)
            if (e.first.getLayerId() == 3) p.push_back(e);
    });
}
BENCHMARK(BM_Plain_ExtractLayer)->Apply(sizes);

void BM_PlainColumns_ExtractLayer(benchmark::State& state) {
    const auto& s = input<layeredColumnsSample>(sizeOf(state));
    timedFill<plainColumns>(state, s.colsBytes, [&](plainColumns& p) {
        // The codes of layer 3, whatever the sub-layer, marked in a table.
        std::array<bool, 256> wanted{};
        for (std::size_t c = 0; c < s.cols.layers.size(); ++c)
            wanted[c] = s.cols.layers[c].first == 3;
        extractColumns(
            s.cols, [&](std::size_t i) { return wanted[s.cols.codes[i]]; }, p);
    });
}
BENCHMARK(BM_PlainColumns_ExtractLayer)->Apply(sizes);

// ---------------------------------------------------------------------------
// Von Mises equivalent of tensor entries

void BM_Result_VonMises(benchmark::State& state) {
    const auto& s = input<tensorSample>(sizeOf(state));
    timedFill<result>(state, s.resBytes,
                      [&](result& r) { s.res.deriveTensorToOneScal("VonMises", r); });
}
BENCHMARK(BM_Result_VonMises)->Apply(sizes);

void BM_Plain_VonMises(benchmark::State& state) {
    const auto& s = input<tensorSample>(sizeOf(state));
    typedef std::vector<plainScalarEntry> plainScalars;
    timedFill<plainScalars>(state, s.plainBytes, [&](plainScalars& p) {
        p.reserve(s.plain.size());
        for (const plainTensorEntry& e : s.plain) {
            const auto& t = e.second;
            const float sq = 0.5f * ((t[0] - t[1]) * (t[0] - t[1]) + (t[1] - t[2]) * (t[1] - t[2]) +
                                     (t[2] - t[0]) * (t[2] - t[0])) +
                             3.0f * (t[3] * t[3] + t[4] * t[4] + t[5] * t[5]);
            p.push_back({e.first, sq > 0.0f ? std::sqrt(sq) : 0.0f});
        }
    });
}
BENCHMARK(BM_Plain_VonMises)->Apply(sizes);

// ---------------------------------------------------------------------------
// Sum of two results

void BM_Result_Sum(benchmark::State& state) {
    const auto& s = input<pairSample>(sizeOf(state));
    timedFill<result>(state, s.resBytes, [&](result& r) { r.addition(s.first, s.second); });
}
BENCHMARK(BM_Result_Sum)->Apply(sizes);

void BM_Plain_Sum(benchmark::State& state) {
    const auto& s = input<pairSample>(sizeOf(state));
    timedFill<plainResult>(state, s.plainBytes, [&](plainResult& p) {
        // The union of the keys, walked in step.
        p.reserve(std::max(s.plainFirst.size(), s.plainSecond.size()));
        auto a = s.plainFirst.begin(), b = s.plainSecond.begin();
        const auto aEnd = s.plainFirst.end(), bEnd = s.plainSecond.end();
        while (a != aEnd || b != bEnd) {
            if (b == bEnd || (a != aEnd && a->first < b->first)) {
                p.push_back(*a++);
            } else if (a == aEnd || b->first < a->first) {
                p.push_back(*b++);
            } else {
                plainEntry e = *a;
                for (int i = 0; i < 3; ++i) e.second[i] += b->second[i];
                p.push_back(e);
                ++a;
                ++b;
            }
        }
    });
}
BENCHMARK(BM_Plain_Sum)->Apply(sizes);

// ---------------------------------------------------------------------------
// Extraction by a key list of half the keys

void BM_Result_ExtractKeys(benchmark::State& state) {
    const auto& s = input<keyListSample>(sizeOf(state));
    timedFill<result>(state, s.resBytes, [&](result& r) { s.res.extractOnKeys(s.keys, r); });
}
BENCHMARK(BM_Result_ExtractKeys)->Apply(sizes);

void BM_Plain_ExtractKeys(benchmark::State& state) {
    const auto& s = input<keyListSample>(sizeOf(state));
    timedFill<plainResult>(state, s.plainBytes, [&](plainResult& p) {
        auto k = s.plainKeys.begin();
        auto e = s.plain.begin();
        while (k != s.plainKeys.end() && e != s.plain.end()) {
            if (*k == e->first) {
                p.push_back(*e);
                ++k;
                ++e;
            } else if (*k < e->first) {
                ++k;
            } else {
                ++e;
            }
        }
    });
}
BENCHMARK(BM_Plain_ExtractKeys)->Apply(sizes);

// ---------------------------------------------------------------------------
// Extraction by a group: the entries of the group's elements, then the
// entries at the group's nodes

void BM_Result_ExtractGroupElements(benchmark::State& state) {
    const auto& s = input<groupSample>(sizeOf(state));
    const std::set<int> noLayers;
    const std::set<char> noSubLayers;
    timedFill<result>(state, s.resBytes, [&](result& r) {
        s.res.extractOnEntities("Elements", s.grp, noLayers, noSubLayers, r);
    });
}
BENCHMARK(BM_Result_ExtractGroupElements)->Apply(sizes);

void BM_Plain_ExtractGroupElements(benchmark::State& state) {
    const auto& s = input<groupSample>(sizeOf(state));
    timedFill<plainResult>(state, s.plainBytes + s.plainElementsBytes, [&](plainResult& p) {
        // The sorted ids and the entries walked in step.
        auto g = s.plainElements.begin();
        const auto gEnd = s.plainElements.end();
        for (const plainEntry& e : s.plain) {
            const int id = e.first.getElemId();
            while (g != gEnd && *g < id) ++g;
            if (g == gEnd) break;
            if (*g == id) p.push_back(e);
        }
    });
}
BENCHMARK(BM_Plain_ExtractGroupElements)->Apply(sizes);

void BM_PlainColumns_ExtractGroupElements(benchmark::State& state) {
    const auto& s = input<groupColumnsSample>(sizeOf(state));
    timedFill<plainColumns>(state, s.colsBytes + s.elementsBytes, [&](plainColumns& p) {
        // The sorted ids and the element column walked in step.
        extractColumns(
            s.cols,
            [&s, g = s.elements.begin()](std::size_t i) mutable {
                const int id = s.cols.elems[i];
                while (g != s.elements.end() && *g < id) ++g;
                return g != s.elements.end() && *g == id;
            },
            p);
    });
}
BENCHMARK(BM_PlainColumns_ExtractGroupElements)->Apply(sizes);

void BM_Result_ExtractGroupNodes(benchmark::State& state) {
    const auto& s = input<groupSample>(sizeOf(state));
    const std::set<int> noLayers;
    const std::set<char> noSubLayers;
    timedFill<result>(state, s.resBytes, [&](result& r) {
        s.res.extractOnEntities("Nodes", s.grp, noLayers, noSubLayers, r);
    });
}
BENCHMARK(BM_Result_ExtractGroupNodes)->Apply(sizes);

void BM_Plain_ExtractGroupNodes(benchmark::State& state) {
    const auto& s = input<groupSample>(sizeOf(state));
    timedFill<plainResult>(state, s.plainBytes + s.plainNodesBytes, [&](plainResult& p) {
        // Node ids do not ascend along the entries: the ids of the group are
        // marked in a bit array over their range, then each entry tests its bit.
        const int low = s.plainNodes.front();
        const std::size_t span = static_cast<std::size_t>(s.plainNodes.back() - low) + 1;
        std::vector<unsigned long long> bits((span + 63) / 64, 0);
        for (int id : s.plainNodes) {
            const std::size_t o = static_cast<std::size_t>(id - low);
            bits[o >> 6] |= 1ULL << (o & 63);
        }
        for (const plainEntry& e : s.plain) {
            const long long o = static_cast<long long>(e.first.getNodeId()) - low;
            if (o >= 0 && static_cast<std::size_t>(o) < span &&
                ((bits[static_cast<std::size_t>(o) >> 6] >> (o & 63)) & 1) != 0)
                p.push_back(e);
        }
    });
}
BENCHMARK(BM_Plain_ExtractGroupNodes)->Apply(sizes);

void BM_PlainColumns_ExtractGroupNodes(benchmark::State& state) {
    const auto& s = input<groupColumnsSample>(sizeOf(state));
    timedFill<plainColumns>(state, s.colsBytes + s.nodesBytes, [&](plainColumns& p) {
        // The same bit array as the plain row's, tested along the node column.
        const int low = s.nodes.front();
        const std::size_t span = static_cast<std::size_t>(s.nodes.back() - low) + 1;
        std::vector<unsigned long long> bits((span + 63) / 64, 0);
        for (int id : s.nodes) {
            const std::size_t o = static_cast<std::size_t>(id - low);
            bits[o >> 6] |= 1ULL << (o & 63);
        }
        extractColumns(
            s.cols,
            [&](std::size_t i) {
                const long long o = static_cast<long long>(s.cols.nodes[i]) - low;
                return o >= 0 && static_cast<std::size_t>(o) < span &&
                       ((bits[static_cast<std::size_t>(o) >> 6] >> (o & 63)) & 1) != 0;
            },
            p);
    });
}
BENCHMARK(BM_PlainColumns_ExtractGroupNodes)->Apply(sizes);

// ---------------------------------------------------------------------------
// A view of tensors at the element corners written as a binary Gmsh file
// (to /dev/null): the result side finds the corner positions in the model
// and the records at the corners; the plain side writes the same numbers
// from its arrays.

void gmshSizes(benchmark::internal::Benchmark* b) {
    b->Arg(1000000)->Arg(4000000)->Unit(benchmark::kMillisecond);
}

void BM_Result_GmshCorners(benchmark::State& state) {
    auto& s = const_cast<plateSample&>(input<plateSample>(sizeOf(state)));
    peakMeter meter(state, s.resBytes);
    for (auto _ : state) {
        dravik::common::dataBase::gmsh writer;
        writer.setBinary(true);
        writer.setCsId(0);
        writer.setDb(&s.db);
        if (!writer.open("/dev/null")) std::abort();
        writer.writeResult(s.res, "Stress Tensor", "ElemCorners");
        writer.close();
    }
}
BENCHMARK(BM_Result_GmshCorners)->Apply(gmshSizes);

void BM_Plain_GmshCorners(benchmark::State& state) {
    const auto& s = input<plateSample>(sizeOf(state));
    peakMeter meter(state, s.plainBytes);
    static const int comps[9] = {0, 3, 5, 3, 1, 4, 5, 4, 2};
    auto put = [](std::ostream& os, float x) {
        const double d = x;
        os.write(reinterpret_cast<const char*>(&d), sizeof d);
    };
    for (auto _ : state) {
        std::ofstream os("/dev/null", std::ios::binary);
        for (std::size_t e = 0; e < s.corners.size(); ++e) {
            for (int axis = 0; axis < 3; ++axis)
                for (int j = 0; j < 4; ++j)
                    put(os, s.positions[static_cast<std::size_t>(s.corners[e][j])][axis]);
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 9; ++i) put(os, s.tensors[4 * e + j][comps[i]]);
        }
    }
}
BENCHMARK(BM_Plain_GmshCorners)->Apply(gmshSizes);

// ---------------------------------------------------------------------------
// The shapes of a solver's results, filled in key order as its readers fill
// them (room reserved first), then walked: element-centred stresses at the
// two fibres of homogeneous shells and the four plies of laminated ones (one
// element in five), each kind in its own system; stresses at the four corner
// nodes of shells, at both fibres, the nodes shared as in a mesh; nodal
// displacements. Each layout of the store's figures has its rows here. The
// records go in runs written in place, as a reader of binary result tables
// writes them, once the result holds its keys as the runs write them.

enum solverShape { centres, corners, nodes };

template <solverShape S>
struct shapeSample {
    static constexpr std::size_t nbrVals = S == nodes ? 3 : 6;
    typedef std::pair<key, std::array<float, nbrVals>> entry;
    std::vector<entry> entries; // in key order
    std::vector<int> cids;
    // The kind of the rest of each key: fibre 2, fibre 1, plies 1 to 4.
    std::vector<unsigned char> slots;
    result res;
    double entriesBytes, resBytes, plainBytes;

    void add(const key& k, int cid, unsigned char slot) {
        const float f = static_cast<float>(entries.size() % 1000);
        std::array<float, nbrVals> v{};
        for (std::size_t c = 0; c < nbrVals; ++c) v[c] = f + static_cast<float>(c);
        entries.push_back({k, v});
        cids.push_back(cid);
        slots.push_back(slot);
    }

    explicit shapeSample(int n) {
        typedef key::layerType L;
        const std::size_t total = static_cast<std::size_t>(n);
        entries.reserve(total + 8);
        for (int e = 1; entries.size() < total; ++e) {
            if (S == nodes) {
                add(key(-999, e, L::NONE, 0), 0, 0);
            } else if (S == centres) {
                if (e % 5 == 2)
                    for (int ply = 1; ply <= 4; ++ply)
                        add(key(e, -999, ply, key::subLayerType::Mid),
                            result::values::cidType::plyCS, static_cast<unsigned char>(1 + ply));
                else
                    for (int fibre : {L::Z2, L::Z1})
                        add(key(e, -999, fibre, 0), result::values::cidType::elemCS,
                            fibre == L::Z2 ? 0 : 1);
            } else {
                const int row = (e - 1) / 1000, col = (e - 1) % 1000;
                const int first = 1 + row * 1001 + col;
                for (int node : {first, first + 1, first + 1001, first + 1002})
                    for (int fibre : {L::Z2, L::Z1})
                        add(key(e, node, fibre, 0), result::values::cidType::elemCS,
                            fibre == L::Z2 ? 0 : 1);
            }
        }
        entries.resize(total);
        cids.resize(total);
        slots.resize(total);
        fill(res);
        entriesBytes = heapOf(entries);
        resBytes = heapOf(res);
        plainBytes = entriesBytes;
    }

    void store(result& r, values& v, std::size_t i) const {
        std::memcpy(v.getVals(), entries[i].second.data(), sizeof(float) * nbrVals);
        v.setCid(cids[i]);
        r.insertKeyVal(entries[i].first, v);
    }

    void fill(result& r) const {
        r.setTensorOrder(S == nodes ? 1 : 2);
        r.setFormat(1);
        r.reserve(entries.size());
        values v;
        v.setNbrVals(static_cast<int>(nbrVals));
        const std::size_t n = entries.size();
        std::size_t i = 0;
        while (i < n) {
            // An entry that opens a run goes the general way, as one that no
            // run takes: the first of its rest or system, or past the room.
            store(r, v, i++);
            result::bareRun run;
            if (!r.openBareRun(entries[i - 1].first, S != nodes, nbrVals, cids[i - 1], run,
                               S == corners))
                continue;
            int rankOf[6] = {-2, -2, -2, -2, -2, -2};
            std::size_t done = 0;
            while (i < n && done < run.room) {
                const key& k = entries[i].first;
                int& rank = rankOf[slots[i]];
                if (rank == -2) rank = r.bareRankOf(k, cids[i]);
                const int id = S == nodes ? k.getNodeId() : k.getElemId();
                const int node = S == corners ? k.getNodeId() : 0;
                if (rank < 0 ||
                    (run.inOrder &&
                     !(id > run.lastId ||
                       (id == run.lastId &&
                        (node > run.lastNode || (node == run.lastNode && rank > run.lastRank))))))
                    break;
                std::memcpy(run.ids + done * sizeof(int), &id, sizeof id);
                if (S == corners) std::memcpy(run.nodeIds + done * sizeof(int), &node, sizeof node);
                if (run.ranks != nullptr) run.ranks[done] = static_cast<char>(rank);
                std::memcpy(run.recs + done * sizeof(float) * nbrVals, entries[i].second.data(),
                            sizeof(float) * nbrVals);
                run.lastId = id;
                run.lastNode = node;
                run.lastRank = rank;
                ++done;
                ++i;
            }
            r.closeBareRun(done);
        }
    }
};

template <solverShape S>
void BM_Result_Fill(benchmark::State& state) {
    const auto& s = input<shapeSample<S>>(sizeOf(state));
    timedFill<result>(state, s.entriesBytes, [&](result& r) { s.fill(r); });
}
BENCHMARK_TEMPLATE(BM_Result_Fill, centres)->Apply(sizes);
BENCHMARK_TEMPLATE(BM_Result_Fill, corners)->Apply(sizes);
BENCHMARK_TEMPLATE(BM_Result_Fill, nodes)->Apply(sizes);

template <solverShape S>
void BM_Plain_Fill(benchmark::State& state) {
    const auto& s = input<shapeSample<S>>(sizeOf(state));
    typedef std::vector<typename shapeSample<S>::entry> plainEntries;
    timedFill<plainEntries>(state, s.entriesBytes, [&](plainEntries& p) {
        p.reserve(s.entries.size());
        for (const auto& e : s.entries) p.push_back(e);
    });
}
BENCHMARK_TEMPLATE(BM_Plain_Fill, centres)->Apply(sizes);
BENCHMARK_TEMPLATE(BM_Plain_Fill, corners)->Apply(sizes);
BENCHMARK_TEMPLATE(BM_Plain_Fill, nodes)->Apply(sizes);

template <solverShape S>
void BM_Result_WalkShape(benchmark::State& state) {
    const auto& s = input<shapeSample<S>>(sizeOf(state));
    peakMeter meter(state, s.resBytes);
    for (auto _ : state) {
        double sum = 0.0;
        for (const auto& e : s.res.getData()) {
            const float* v = e.second.getConstVals();
            for (std::size_t c = 0; c < shapeSample<S>::nbrVals; ++c) sum += v[c];
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK_TEMPLATE(BM_Result_WalkShape, centres)->Apply(sizes);
BENCHMARK_TEMPLATE(BM_Result_WalkShape, corners)->Apply(sizes);
BENCHMARK_TEMPLATE(BM_Result_WalkShape, nodes)->Apply(sizes);

template <solverShape S>
void BM_Plain_WalkShape(benchmark::State& state) {
    const auto& s = input<shapeSample<S>>(sizeOf(state));
    peakMeter meter(state, s.plainBytes);
    for (auto _ : state) {
        double sum = 0.0;
        for (const auto& e : s.entries)
            for (std::size_t c = 0; c < shapeSample<S>::nbrVals; ++c) sum += e.second[c];
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK_TEMPLATE(BM_Plain_WalkShape, centres)->Apply(sizes);
BENCHMARK_TEMPLATE(BM_Plain_WalkShape, corners)->Apply(sizes);
BENCHMARK_TEMPLATE(BM_Plain_WalkShape, nodes)->Apply(sizes);

// ---------------------------------------------------------------------------
// Changes of system and remaps on a model
//
// A plate of n square CQUAD4 (rows of 1000) centred on the basic origin, a
// cylindrical system 1 about basic z through its middle (so that the
// elements lie all around the axis, across the seam at 180 degrees), and a
// cylindrical CoordSys object alike. The inputs: a tensor and a vector at
// each element centre in the basic system, the same tensor in the elements'
// own axes, the tensor at the corners (4n entries) and at the nodes.

struct frameSample {
    static constexpr int perRow = 1000;
    dravik::nastran::dataBase db;
    dravik::common::coordSys userCylinder;
    result centres, centreVectors, centresElemCs, corners, nodes, centresInCylinder;

    static int nodeId(int row, int col) { return 1 + row * (perRow + 1) + col; }

    explicit frameSample(int n) {
        const int rows = (n + perRow - 1) / perRow;
        char path[] = "/tmp/result_bench_frames_XXXXXX";
        {
            std::FILE* f = startDeck(path);
            std::fprintf(f, "CORD2C  1               0.      0.      0.      0.      0.      1.\n"
                            "        1.      0.      0.\n");
            const double x0 = -0.5 * perRow, y0 = -0.5 * rows;
            for (int r = 0; r <= rows; ++r)
                for (int c = 0; c <= perRow; ++c)
                    std::fprintf(f, "GRID    %8d        %8.1f%8.1f%8.1f\n", nodeId(r, c),
                                 x0 + c, y0 + r, 0.0);
            for (int e = 0; e < n; ++e) {
                const int r = e / perRow, c = e % perRow;
                std::fprintf(f, "CQUAD4  %8d       1%8d%8d%8d%8d\n", e + 1, nodeId(r, c),
                             nodeId(r, c + 1), nodeId(r + 1, c + 1), nodeId(r + 1, c));
            }
            std::fprintf(f, "ENDDATA\n");
            std::fclose(f);
        }
        readAndRemove(db, path);
        dravik::algebra::vector3 A, B, C;
        B.fillComponents(0.0f, 0.0f, 1.0f);
        C.fillComponents(1.0f, 0.0f, 0.0f);
        userCylinder.initWith3Points("CORDC", db, 0, A, B, C);

        centres.setTensorOrder(2);
        centres.setFormat(1);
        centreVectors.setTensorOrder(1);
        centreVectors.setFormat(1);
        centres.reserve(static_cast<std::size_t>(n));
        centreVectors.reserve(static_cast<std::size_t>(n));
        values t, v;
        t.setCid(0);
        t.setNbrVals(6);
        v.setCid(0);
        v.setNbrVals(3);
        for (int e = 1; e <= n; ++e) {
            const float f = static_cast<float>(e % 1000);
            const float tv[6] = {f, -f, 0.5f * f, 1.0f, 2.0f, -3.0f};
            std::copy(tv, tv + 6, t.getVals());
            centres.insertKeyVal(key(e, centreNode, -999, 0), t);
            const float vv[3] = {f, 1.0f, -2.0f};
            std::copy(vv, vv + 3, v.getVals());
            centreVectors.insertKeyVal(key(e, centreNode, -999, 0), v);
        }
        centresElemCs = centres;
        centresElemCs.setRefCoordSys(result::values::cidType::elemCS);
        centres.deriveByRemapping("CentersToCorners", "NONE", db, corners);
        centres.deriveByRemapping("CentersToNodes", "average", db, nodes);
        centresInCylinder = centres;
        const dravik::algebra::vector3 none;
        std::ofstream quiet("/dev/null");
        std::streambuf* saved = std::cout.rdbuf(quiet.rdbuf());
        centresInCylinder.modifyRefCoordSys(db, -9999, userCylinder, none, 1, userCylinder, none);
        std::cout.rdbuf(saved);
    }
};

void frameSizes(benchmark::internal::Benchmark* b) {
    b->Arg(1000000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
}

enum frameTurn { tensorToModelCylinder, vectorToModelCylinder, tensorToUserCylinder };

// A copy of the input is turned in each iteration; the copy is not timed.
template <frameTurn T>
void BM_Frames_TurnCentres(benchmark::State& state) {
    const auto& s = input<frameSample>(sizeOf(state));
    const result& in = T == vectorToModelCylinder ? s.centreVectors : s.centres;
    const int to = T == tensorToUserCylinder ? -2000 : 1;
    const dravik::algebra::vector3 none;
    std::ofstream quiet("/dev/null");
    for (auto _ : state) {
        state.PauseTiming();
        result r(in);
        state.ResumeTiming();
        std::streambuf* saved = std::cout.rdbuf(quiet.rdbuf());
        r.modifyRefCoordSys(s.db, -9999, s.userCylinder, none, to, s.userCylinder, none);
        std::cout.rdbuf(saved);
        benchmark::DoNotOptimize(r.getData().size());
        state.PauseTiming();
        { result gone(std::move(r)); }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(in.getData().size()));
}
BENCHMARK_TEMPLATE(BM_Frames_TurnCentres, tensorToModelCylinder)->Apply(frameSizes);
BENCHMARK_TEMPLATE(BM_Frames_TurnCentres, vectorToModelCylinder)->Apply(frameSizes);
BENCHMARK_TEMPLATE(BM_Frames_TurnCentres, tensorToUserCylinder)->Apply(frameSizes);

enum frameRemap {
    centresToNodes, centresToCorners, cornersToNodes, nodesToCentres, elemCsCentresToNodes,
    cylinderCentresToNodes
};

template <frameRemap R>
void BM_Frames_Remap(benchmark::State& state) {
    const auto& s = input<frameSample>(sizeOf(state));
    const result* in = &s.centres;
    const char* fromTo = "CentersToNodes";
    const char* method = "average";
    switch (R) {
    case centresToCorners: fromTo = "CentersToCorners"; method = "NONE"; break;
    case cornersToNodes: in = &s.corners; fromTo = "CornersToNodes"; break;
    case nodesToCentres: in = &s.nodes; fromTo = "NodesToCenters"; break;
    case elemCsCentresToNodes: in = &s.centresElemCs; break;
    case cylinderCentresToNodes: in = &s.centresInCylinder; break;
    default: break;
    }
    std::ofstream quiet("/dev/null");
    for (auto _ : state) {
        result out;
        std::streambuf* saved = std::cout.rdbuf(quiet.rdbuf());
        in->deriveByRemapping(fromTo, method, s.db, out);
        std::cout.rdbuf(saved);
        benchmark::DoNotOptimize(out.getData().size());
        state.PauseTiming();
        { result gone(std::move(out)); }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(in->getData().size()));
}
BENCHMARK_TEMPLATE(BM_Frames_Remap, centresToNodes)->Apply(frameSizes);
BENCHMARK_TEMPLATE(BM_Frames_Remap, centresToCorners)->Apply(frameSizes);
BENCHMARK_TEMPLATE(BM_Frames_Remap, cornersToNodes)->Apply(frameSizes);
BENCHMARK_TEMPLATE(BM_Frames_Remap, nodesToCentres)->Apply(frameSizes);
BENCHMARK_TEMPLATE(BM_Frames_Remap, elemCsCentresToNodes)->Apply(frameSizes);
BENCHMARK_TEMPLATE(BM_Frames_Remap, cylinderCentresToNodes)->Apply(frameSizes);

} // namespace
