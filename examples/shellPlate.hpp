#ifndef PELOMARIX_EXAMPLES_SHELLPLATE_HPP
#define PELOMARIX_EXAMPLES_SHELLPLATE_HPP

// The shell plate of the examples (examples/shell_plate.bdf), as its result
// file generators see it: grid point positions, the quadrilaterals and
// triangles with their nodes, and the closed-form membrane stress state that
// gives their values.

#include <vector>

namespace shellPlate {

// Grid points: 6 columns of 50 along x, 4 rows of 40 along y.
inline float gridX(int id) { return 50.0f * static_cast<float>((id - 1) % 6); }
inline float gridY(int id) { return 40.0f * static_cast<float>((id - 1) / 6); }

struct element {
    int id;
    std::vector<int> nodes;
};

inline const std::vector<element> quads = {
    {1, {1, 2, 8, 7}},    {2, {2, 3, 9, 8}},    {3, {3, 4, 10, 9}},   {4, {4, 5, 11, 10}},
    {7, {7, 8, 14, 13}},  {8, {8, 9, 15, 14}},  {9, {9, 10, 16, 15}}, {10, {10, 11, 17, 16}},
    {13, {13, 14, 20, 19}}, {14, {14, 15, 21, 20}}, {15, {15, 16, 22, 21}},
    {16, {16, 17, 23, 22}}};
inline const std::vector<element> trias = {{5, {5, 6, 12}},    {6, {5, 12, 11}},  {11, {11, 12, 18}},
                                           {12, {11, 18, 17}}, {17, {17, 18, 24}}, {18, {17, 24, 23}}};

// The membrane stress state at a point: a pull along x falling off towards
// the free end, a little transverse stress and a shear from the clamping.
inline void membrane(float x, float y, float& sx, float& sy, float& sxy) {
    sx = 120.0f - 0.3f * x;
    sy = 6.0f + 0.02f * y;
    sxy = 4.0f * (1.0f - x / 250.0f) * (y - 60.0f) / 60.0f;
}

// The centre of an element: the mean of its corners.
inline void centre(const element& e, float& x, float& y) {
    x = y = 0.0f;
    for (int n : e.nodes) x += gridX(n), y += gridY(n);
    x /= static_cast<float>(e.nodes.size());
    y /= static_cast<float>(e.nodes.size());
}

} // namespace shellPlate

#endif
