// Writes examples/shell_plate.xdb, the XDB result file of the shell plate
// example (examples/shell_plate.bdf): the load case "TENSION" of the plate
// clamped along x = 0 and pulled along x, with
//  - the displacements of its 24 grid points,
//  - the stresses of its quadrilaterals and triangles at the element
//    centres, at both fibres.
// The values come from the same simple closed form as shell_plate.op2 (a
// membrane stress falling off along the plate), not from a solver.
//
//   shell_plate_xdb <output.xdb>

#include "NASTRAN/support/xdbWriter.hpp"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

using testing_support::xdbWriter;
namespace layout = dravik::nastran::xdbRecord;
typedef xdbWriter::word word;

namespace {

// Grid points: 6 columns of 50 along x, 4 rows of 40 along y.
float gridX(int id) { return 50.0f * static_cast<float>((id - 1) % 6); }
float gridY(int id) { return 40.0f * static_cast<float>((id - 1) / 6); }

struct element {
    int id;
    std::vector<int> nodes;
};

const std::vector<element> quads = {
    {1, {1, 2, 8, 7}},    {2, {2, 3, 9, 8}},    {3, {3, 4, 10, 9}},   {4, {4, 5, 11, 10}},
    {7, {7, 8, 14, 13}},  {8, {8, 9, 15, 14}},  {9, {9, 10, 16, 15}}, {10, {10, 11, 17, 16}},
    {13, {13, 14, 20, 19}}, {14, {14, 15, 21, 20}}, {15, {15, 16, 22, 21}},
    {16, {16, 17, 23, 22}}};
const std::vector<element> trias = {{5, {5, 6, 12}},    {6, {5, 12, 11}},  {11, {11, 12, 18}},
                                    {12, {11, 18, 17}}, {17, {17, 18, 24}}, {18, {17, 24, 23}}};

// The membrane stress state at a point: a pull along x falling off towards
// the free end, a little transverse stress and a shear from the clamping.
void membrane(float x, float y, float& sx, float& sy, float& sxy) {
    sx = 120.0f - 0.3f * x;
    sy = 6.0f + 0.02f * y;
    sxy = 4.0f * (1.0f - x / 250.0f) * (y - 60.0f) / 60.0f;
}

// The stresses at the centre of an element, at both fibres (a small bending
// on top of the membrane state). Grid and element records are keyed by
// their index in the EQEXING and EQEXINE tables, which is their id here.
std::vector<word> shellRecord(const element& e) {
    float x = 0.0f, y = 0.0f;
    for (int n : e.nodes) x += gridX(n), y += gridY(n);
    x /= static_cast<float>(e.nodes.size());
    y /= static_cast<float>(e.nodes.size());
    float sx, sy, sxy;
    membrane(x, y, sx, sy, sxy);
    layout::shellStressPointReal p{};
    p.grid = e.id;
    p.fibre[0] = {-1.0f, {0.95f * sx}, {sy + 0.5f}, {sxy}, {}};
    p.fibre[1] = {1.0f, {1.05f * sx}, {sy - 0.5f}, {sxy}, {}};
    return xdbWriter::layoutWords(p);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: shell_plate_xdb <output.xdb>\n");
        return 2;
    }
    xdbWriter file;
    file.staticSubCase("TENSION");

    // EQEXING: six leading words (word 4 the modulus 10), then each grid's
    // id, its index times 10 plus its kind, and a spare word.
    std::vector<word> grids = {0, 0, 0, 0, 10, 0};
    for (int g = 1; g <= 24; ++g) grids.insert(grids.end(), {g, 10 * g + 1, 0});
    file.table("EQEXING", 3, grids, {}, false);
    // EQEXINE: the modulus pair, then each element's id and its index times
    // 100 plus its access type (1 the quadrilaterals, 4 the triangles).
    std::vector<word> elems = {0, 100};
    std::vector<std::pair<int, int>> all;
    for (const element& e : quads) all.push_back({e.id, 1});
    for (const element& e : trias) all.push_back({e.id, 4});
    std::sort(all.begin(), all.end());
    for (const auto& e : all) elems.insert(elems.end(), {e.first, 100 * e.first + e.second});
    file.table("EQEXINE", 2, elems, {}, false);

    // Each result table starts with a header record (word 1 the modulus).
    const int dispWords = layout::words<layout::nodalVector<1>>();
    std::vector<word> disp(static_cast<std::size_t>(dispWords), 0);
    disp[1] = 1;
    for (int g = 1; g <= 24; ++g) {
        const float x = gridX(g), y = gridY(g);
        layout::nodalVector<1> r{g, {}};
        r.part[0].first[0] = 1.6e-3f * x * (1.0f - x / 600.0f);
        r.part[0].first[1] = -1.0e-4f * x * (y - 60.0f) / 60.0f;
        r.part[0].second[2] = 2.0e-6f * x;
        const std::vector<word> w = xdbWriter::layoutWords(r);
        disp.insert(disp.end(), w.begin(), w.end());
    }
    file.table("DISPR", dispWords, disp, xdbWriter::resultEntry(), true);

    const int shellWords = layout::words<layout::shellStressPointReal>();
    for (int kind = 0; kind < 2; ++kind) {
        std::vector<word> records(static_cast<std::size_t>(shellWords), 0);
        records[1] = 1;
        for (const element& e : kind == 0 ? quads : trias) {
            const std::vector<word> w = shellRecord(e);
            records.insert(records.end(), w.begin(), w.end());
        }
        file.table(kind == 0 ? "SQD4R" : "STR3R", shellWords, records, xdbWriter::resultEntry(), true);
    }
    file.write(argv[1]);
    return 0;
}
