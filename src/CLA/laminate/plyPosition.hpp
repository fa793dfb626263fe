#ifndef DRAVIK_CLA_LAMINATE_PLYPOSITION_HPP
#define DRAVIK_CLA_LAMINATE_PLYPOSITION_HPP

#include "CLA/laminate/laminate.hpp"

namespace dravik {
namespace cla {

// One of the three positions through a ply where a response is stored, for
// the loops that treat the positions alike: the layer name of its results
// ("Inf", "Mid", "Sup"), the sub-layer id of its finite-element results (101
// to 103), and the ply member of the position.
struct plyPosition {
    const char* name;
    char subLayer;
    laminate::ply::position laminate::ply::*at;

    laminate::ply::position& of(laminate::ply& p) const { return p.*at; }
    const laminate::ply::position& of(const laminate::ply& p) const { return p.*at; }
};

// Bottom, middle and top, in that order.
extern const plyPosition plyPositions[3];

} // namespace cla
} // namespace dravik

#endif
