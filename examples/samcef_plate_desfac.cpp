// Writes the result pair of the Samcef plate example (examples/samcef_plate.dat):
// examples/samcef_plate.des and examples/samcef_plate.fac, a DES/FAC pair of
// the same model, with two static load cases:
//  - load case 1, the plate pulled along x: displacements growing along x
//    and a membrane stress falling off along the plate;
//  - load case 2, the plate bent about y: a deflection growing as x squared
//    and stresses changing sign through the thickness (here at the centres,
//    the bending part only).
// The values come from a simple closed form, not from a solver: they are
// plausible and consistent with each other, which is all the example needs.
//
//   samcef_plate_desfac <output.des> <output.fac>

#include "SAMCEF/support/desFacWriter.hpp"

#include <cstdio>
#include <utility>
#include <vector>

using namespace testing_support;

namespace {

// The plate of the deck: 4 x 3 nodes 1 .. 12, row by row, 1 mm apart, and the
// six quadrangles 101 .. 106 between them.
const int columns = 4;
const int rows = 3;

std::vector<std::pair<int, std::vector<int>>> quadrangles() {
    std::vector<std::pair<int, std::vector<int>>> out;
    int id = 101;
    for (int j = 0; j + 1 < rows; ++j)
        for (int i = 0; i + 1 < columns; ++i) {
            const int n = 1 + i + columns * j;
            out.push_back({id++, {n, n + 1, n + 1 + columns, n + columns}});
        }
    return out;
}

std::vector<int> displacements(int loadCase) {
    std::vector<float> v;
    for (int n = 0; n < columns * rows; ++n) {
        const float x = static_cast<float>(n % columns);
        const float y = static_cast<float>(n / columns);
        if (loadCase == 1)
            v.insert(v.end(), {1.0e-3f * x, 3.0e-4f * (0.0f - y), 0.0f});
        else
            v.insert(v.end(), {0.0f, 0.0f, 2.0e-2f * x * x});
    }
    std::vector<int> w;
    for (float f : v) w.push_back(floatBits(f));
    return w;
}

// Stress tensors at the element centres, components XX YY ZZ XY YZ ZX (MPa).
std::vector<int> stresses(int loadCase, std::size_t nbrElements) {
    std::vector<int> w;
    for (std::size_t e = 0; e < nbrElements; ++e) {
        const float x = 0.5f + static_cast<float>(e % (columns - 1));
        const float sxx = loadCase == 1 ? 70.0f - 10.0f * x : 24.0f * (3.0f - x);
        const float syy = loadCase == 1 ? 0.3f * (10.0f - x) : 0.3f * sxx;
        const float sxy = loadCase == 1 ? 5.0f : 0.0f;
        for (float f : {sxx, syy, 0.0f, sxy, 0.0f, 0.0f}) w.push_back(floatBits(f));
    }
    return w;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: samcef_plate_desfac <output.des> <output.fac>\n");
        return 2;
    }
    const auto elements = quadrangles();
    const int nbrNodes = columns * rows;
    const int nbrElements = static_cast<int>(elements.size());
    std::vector<int> nodeIds, positions;
    for (int n = 1; n <= nbrNodes; ++n) nodeIds.push_back(n);
    for (int e = 0; e < nbrElements; ++e) positions.push_back(e);
    const std::vector<int> elementTable = elementTableOf(elements);

    // The DES titles describe the FAC tables one for one: the node table, the
    // element table, the positions of the elements in it, then the results
    // of each load case (attribute 4: the load case number).
    std::vector<desFacTable> des = {
        {0, 110, {}, {1}, 0},
        title(titleOf(1, 100, 1, nbrNodes)),
        title(titleOf(1, 302, 1, static_cast<int>(elementTable.size()))),
        title(titleOf(1, 300, 1, nbrElements))};
    std::vector<desFacTable> fac = {
        {0, 104, {}, {42}, 0},
        {0, 104, {}, nodeIds, 0},
        {0, 104, {}, elementTable, 0},
        {0, 104, {}, positions, 0}};
    for (int lc = 1; lc <= 2; ++lc) {
        des.push_back(title(titleOf(1, 163, 1, 3 * nbrNodes, {attribute(4, lc), attribute(1, 0)})));
        fac.push_back({0, 312, {}, displacements(lc), 0});
        des.push_back(title(titleOf(1, 3411, 1, 6 * nbrElements, {attribute(4, lc)})));
        fac.push_back({0, 312, {}, stresses(lc, elements.size()), 0});
    }
    writeFile(argv[1], desTables(des));
    writeFile(argv[2], facTables(fac).bytes);
    return 0;
}
