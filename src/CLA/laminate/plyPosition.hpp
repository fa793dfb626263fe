#ifndef DRAVIK_CLA_LAMINATE_PLYPOSITION_HPP
#define DRAVIK_CLA_LAMINATE_PLYPOSITION_HPP

#include "CLA/laminate/laminate.hpp"

namespace dravik {
namespace cla {

// The fields of one of the three positions through a ply where a response is
// stored, for the loops that treat the positions alike: the layer name of its
// results ("Inf", "Mid", "Sup"), the sub-layer id of its finite-element
// results (101 to 103), and the ply members of the position.
struct plyPosition {
    const char* name;
    char subLayer;
    bool laminate::ply::*done;
    bool laminate::ply::*Tdefined;
    float laminate::ply::*T;
    float laminate::ply::*deltaT;
    bool laminate::ply::*Hdefined;
    float laminate::ply::*H;
    float laminate::ply::*deltaH;
    algebra::vectorN laminate::ply::*eps;
    algebra::vectorN laminate::ply::*sig;
    algebra::vectorN laminate::ply::*epsEq;
    algebra::matrixN laminate::ply::*sigQMat;
    float laminate::ply::*z;
};

// Bottom, middle and top, in that order.
extern const plyPosition plyPositions[3];

} // namespace cla
} // namespace dravik

#endif
