#ifndef DRAVIK_NASTRAN_COORDSYS_CORDLAYOUT_HPP
#define DRAVIK_NASTRAN_COORDSYS_CORDLAYOUT_HPP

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

// The kinds of the two families: 17 to 19 CORD1C, R, S; 20 to 22 CORD2C, R, S.
inline bool isCord1(int type) { return type >= 17 && type <= 19; }
inline bool isCord2(int type) { return type >= 20 && type <= 22; }

} // namespace cordLayout
} // namespace nastran
} // namespace dravik

#endif
