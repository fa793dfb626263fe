// Writes examples/shell_plate.op2, the small result file of the shell plate
// example (examples/shell_plate.bdf): one static load case of the plate
// clamped along x = 0 and pulled along x, with
//  - the displacements of its 24 grid points,
//  - the stresses of its quadrilaterals and triangles at both fibres,
//  - the stresses of the four plies of its laminate, in ply axes.
// The values come from a simple closed form (a membrane stress falling off
// along the plate), not from a solver: they are plausible and consistent
// with each other, which is all the example needs.
//
//   shell_plate_op2 <output.op2>

#include "NASTRAN/support/op2Writer.hpp"

#include "NASTRAN/op2/entryLayouts.hpp"

#include "shellPlate.hpp"

#include <cmath>
#include <cstdio>
#include <vector>

using namespace testing_support;
using namespace shellPlate;
namespace layout = dravik::nastran::op2::layout;

namespace {

typedef std::vector<op2Word> words;

words& operator+=(words& a, const words& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Principal stresses, angle (degrees) and von Mises of a plane state.
void principal(float sx, float sy, float sxy, float& angle, float& major, float& minor,
               float& vm) {
    const float c = 0.5f * (sx + sy), r = std::sqrt(0.25f * (sx - sy) * (sx - sy) + sxy * sxy);
    major = c + r;
    minor = c - r;
    angle = 0.5f * std::atan2(2.0f * sxy, sx - sy) * 180.0f / 3.14159265f;
    vm = std::sqrt(major * major - major * minor + minor * minor);
}

// A centre-only shell stress entry: fibre distance, stresses, principal
// values and von Mises at each fibre (a small bending on top of the
// membrane state).
words shellEntry(const element& e) {
    float x, y, sx, sy, sxy;
    centre(e, x, y);
    membrane(x, y, sx, sy, sxy);
    layout::centreShellStress entry{10 * e.id + 1, {}, {}};
    for (float z : {-1.0f, 1.0f}) {
        const float bx = sx + z * 0.05f * sx, by = sy - z * 0.5f, bxy = sxy;
        float a, mj, mn, vm;
        principal(bx, by, bxy, a, mj, mn, vm);
        (z < 0.0f ? entry.fibre1 : entry.fibre2) = {z, bx, by, bxy, a, mj, mn, vm};
    }
    return op2Entry(entry);
}

// The stresses of the plies 0, 45, -45 and 90 degrees in their own axes:
// the laminate's membrane state turned into each ply's axes, scaled by the
// ply's share of the stiffness along its fibres.
words plyEntries(const element& e) {
    float x, y, sx, sy, sxy;
    centre(e, x, y);
    membrane(x, y, sx, sy, sxy);
    const float angles[4] = {0.0f, 45.0f, -45.0f, 90.0f};
    words w;
    for (int ply = 1; ply <= 4; ++ply) {
        const float t = angles[ply - 1] * 3.14159265f / 180.0f;
        const float c = std::cos(t), s = std::sin(t);
        const float s1 = c * c * sx + s * s * sy + 2 * c * s * sxy;
        const float s2 = s * s * sx + c * c * sy - 2 * c * s * sxy;
        const float t12 = -c * s * sx + c * s * sy + (c * c - s * s) * sxy;
        const float f1 = 1.8f * s1, f2 = 0.25f * s2, f12 = 0.6f * t12;
        float a, mj, mn, vm;
        principal(f1, f2, f12, a, mj, mn, vm);
        w += op2Entry(layout::plyStress{10 * e.id + 1, ply, f1, f2, f12, 0.0f, 0.0f, a, mj, mn,
                                        0.5f * (mj - mn)});
    }
    return w;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: shell_plate_op2 <output.op2>\n");
        return 2;
    }
    const std::string subtitle = "TENSION";
    op2Writer w(false);
    w.tapeHeader();

    words disp;
    for (int id = 1; id <= 24; ++id) {
        const float x = gridX(id), y = gridY(id);
        const float u = 1.6e-3f * x * (1.0f - x / 600.0f), v = -1.0e-4f * x * (y - 60.0f) / 60.0f;
        disp += op2Entry(
            layout::pointValues{10 * id + 1, 1, {u, v, 0.0f}, {0.0f, 0.0f, 2.0e-6f * x}});
    }
    w.blockHeader("OUGV1").resultTable(op2TableHeader(1, 1, 0, 1, 8, 0, 0, subtitle), disp);
    w.blockEnd();

    words quadStress, triaStress, quadPlies, triaPlies;
    for (const element& e : quads) quadStress += shellEntry(e), quadPlies += plyEntries(e);
    for (const element& e : trias) triaStress += shellEntry(e), triaPlies += plyEntries(e);
    w.blockHeader("OES1X1")
        .resultTable(op2TableHeader(1, 5, 33, 1, 17, 1, 0, subtitle), quadStress)
        .resultTable(op2TableHeader(1, 5, 74, 1, 17, 1, 0, subtitle), triaStress)
        .blockEnd();
    w.blockHeader("OES1C")
        .resultTable(op2TableHeader(1, 5, 95, 1, 11, 0, 0, subtitle), quadPlies)
        .resultTable(op2TableHeader(1, 5, 97, 1, 11, 0, 0, subtitle), triaPlies)
        .blockEnd();
    w.fileEnd();
    try {
        w.write(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
