#ifndef DRAVIK_NASTRAN_COORDSYS_CORDLAYOUT_HPP
#define DRAVIK_NASTRAN_COORDSYS_CORDLAYOUT_HPP

#include "NASTRAN/coordSys/csType.hpp"

namespace dravik {
namespace nastran {

// Word layout of the Nastran coordinate system definitions, as the OP2
// geometry records hold them: CORD1x CID, -1, -1, G1 to G3; CORD2x CID, -1,
// -1, RID, A, B, C (points of three floats).
namespace cordLayout {

constexpr int nbrCord1Words = 6;
constexpr int nbrCord2Words = 13;
constexpr int ridWord = 3;
constexpr int firstGridWord = 3;
constexpr int firstPointWord = 4;

// The kinds of the two families, each in the order C, R, S.
inline bool isCord1(int type) {
    return type >= coordSys::csType::CORD1C && type <= coordSys::csType::CORD1S;
}
inline bool isCord2(int type) {
    return type >= coordSys::csType::CORD2C && type <= coordSys::csType::CORD2S;
}

} // namespace cordLayout
} // namespace nastran
} // namespace dravik

#endif
