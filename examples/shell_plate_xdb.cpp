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

#include "shellPlate.hpp"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

using testing_support::xdbWriter;
using namespace shellPlate;
namespace layout = dravik::nastran::xdbRecord;
typedef xdbWriter::word word;

namespace {

// The stresses at the centre of an element, at both fibres (a small bending
// on top of the membrane state). Grid and element records are keyed by
// their index in the EQEXING and EQEXINE tables, which is their id here.
std::vector<word> shellRecord(const element& e) {
    float x, y, sx, sy, sxy;
    centre(e, x, y);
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
