#ifndef DRAVIK_NASTRAN_OP2_ENTRYLAYOUTS_HPP
#define DRAVIK_NASTRAN_OP2_ENTRYLAYOUTS_HPP

// The entries of the data records of OP2 result tables, one struct per entry
// layout, every word named once beside the size of its entry. An entry is
// read by copying its words from the record into the struct (the words are
// already in host byte order); the writers of test and benchmark files fill
// the same structs.
//
// Every word is 4 bytes: an int, a float, or four characters. Text words are
// declared as int and keep the bytes the stream gave them (reversed in a
// byte-swapped file): they are turned into text through
// convertOp2WordsToString. textAt and textWords give the first text word of a
// layout and their count (0 when there is none), for the writers, which must
// write text in file order whatever the byte order.
//
// The first word of every entry is its key: 10 times the element or grid id
// plus the device code.

#include <cstring>
#include <type_traits>

namespace dravik {
namespace nastran {
namespace op2 {
namespace layout {

// Four characters as the stream gives them for a file of the host's byte order.
inline int textWord(const char (&s)[5]) {
    int w;
    std::memcpy(&w, s, 4);
    return w;
}

// --- grid point tables -----------------------------------------------------

// Displacements, applied loads, constraint forces: the point type (1 grid, 2
// scalar point) and six values; a scalar point holds its value in
// translation[0].
struct pointValues {
    int key;
    int type;
    float translation[3];
    float rotation[3];
    static constexpr int textAt = 0, textWords = 0;
};
static_assert(sizeof(pointValues) == 8 * 4, "8 words");

// A grid point force balance: the key of the grid, the element id (0 for
// none), the name of the contribution and its force and moment.
struct gridPointForce {
    int key;
    int elem;
    int name[2];
    float force[3];
    float moment[3];
    static constexpr int textAt = 2, textWords = 2;
};
static_assert(sizeof(gridPointForce) == 10 * 4, "10 words");

// --- element energies --------------------------------------------------------

struct elementEnergy {
    int key;
    float energy;
    float percentOfTotal;
    float density;
    static constexpr int textAt = 0, textWords = 0;
};
static_assert(sizeof(elementEnergy) == 4 * 4, "4 words");

// --- stresses and strains ------------------------------------------------------

// One value of an element: springs (stress tables) and scalar elements
// (force tables).
struct scalarValue {
    int key;
    float value;
    static constexpr int textAt = 0, textWords = 0;
};
static_assert(sizeof(scalarValue) == 2 * 4, "2 words");

struct rodStress {
    int key;
    float axial;
    float axialMargin;
    float torsion;
    float torsionMargin;
    static constexpr int textAt = 0, textWords = 0;
};
static_assert(sizeof(rodStress) == 5 * 4, "5 words");

// A station of a beam: an end grid, or 0 for an intermediate station.
struct beamStressStation {
    int grid;
    float distance;
    float point[4]; // the stress recovery points C, D, E, F
    float max;
    float min;
    float marginTension;
    float marginCompression;
};
static_assert(sizeof(beamStressStation) == 10 * 4, "10 words");

struct beamStress {
    int key;
    beamStressStation station[11];
    static constexpr int textAt = 0, textWords = 0;
};
static_assert(sizeof(beamStress) == 111 * 4, "111 words");

struct shearPanelStress {
    int key;
    float max;
    float average;
    float margin;
    static constexpr int textAt = 0, textWords = 0;
};
static_assert(sizeof(shearPanelStress) == 4 * 4, "4 words");

struct springStressNl {
    int key;
    float force;
    float stress;
    static constexpr int textAt = 0, textWords = 0;
};
static_assert(sizeof(springStressNl) == 3 * 4, "3 words");

// One fibre of a shell section: its distance from the mid-plane, the membrane
// values and the principal ones.
struct shellFibre {
    float distance;
    float xx;
    float yy;
    float xy;
    float angle;
    float major;
    float minor;
    float vonMises;
};
static_assert(sizeof(shellFibre) == 8 * 4, "8 words");

struct centreShellStress {
    int key;
    shellFibre fibre1;
    shellFibre fibre2;
    static constexpr int textAt = 0, textWords = 0;
};
static_assert(sizeof(centreShellStress) == 17 * 4, "17 words");

// A point of a shell with corners: grid 0 for the centre.
struct cornerShellPoint {
    int grid;
    shellFibre fibre1;
    shellFibre fibre2;
};
static_assert(sizeof(cornerShellPoint) == 17 * 4, "17 words");

template <int N>
struct cornerShellStress {
    int key;
    int type; // "CEN/"
    cornerShellPoint point[N];
    static constexpr int points = N;
    static constexpr int textAt = 1, textWords = 1;
};
static_assert(sizeof(cornerShellStress<5>) == 87 * 4, "87 words");
static_assert(sizeof(cornerShellStress<4>) == 70 * 4, "70 words");

// A bar: the bending stresses at the points C, D, E, F of each end and the
// axial stress.
struct barStress {
    int key;
    float endA[4];
    float axial;
    float maxA;
    float minA;
    float marginTension;
    float endB[4];
    float maxB;
    float minB;
    float marginCompression;
    static constexpr int textAt = 0, textWords = 0;
};
static_assert(sizeof(barStress) == 16 * 4, "16 words");

// A gap, in stress and force tables alike: the force (compression positive),
// the deformations and the slips.
struct gapValues {
    int key;
    float compression;
    float shearY;
    float shearZ;
    float axial;
    float shearV;
    float shearW;
    float slipV;
    float slipW;
    static constexpr int textAt = 0, textWords = 0;
};
static_assert(sizeof(gapValues) == 9 * 4, "9 words");

// The nonlinear gap: the values of the gap and two words not read.
struct gapValuesNl {
    gapValues gap;
    float notRead[2];
    static constexpr int textAt = 0, textWords = 0;
};
static_assert(sizeof(gapValuesNl) == 11 * 4, "11 words");

// A point of a solid: the three normal values, each with its shear, its
// principal value and direction cosines.
struct solidPoint {
    int grid; // 0 for the centre
    float xx;
    float xy;
    float principal1;
    float cosines1[3];
    float pressure;
    float vonMises;
    float yy;
    float yz;
    float principal2;
    float cosines2[3];
    float zz;
    float zx;
    float principal3;
    float cosines3[3];
};
static_assert(sizeof(solidPoint) == 21 * 4, "21 words");

template <int N>
struct solidStress {
    int key;
    int cid;
    int type; // "GRID" or "CEN"
    int nodes;
    solidPoint point[N];
    static constexpr int points = N;
    static constexpr int textAt = 2, textWords = 1;
};
static_assert(sizeof(solidStress<5>) == 109 * 4, "109 words");
static_assert(sizeof(solidStress<7>) == 151 * 4, "151 words");
static_assert(sizeof(solidStress<9>) == 193 * 4, "193 words");

// A one-dimensional bush, in stress and force tables alike.
struct bush1dValues {
    int key;
    float force;
    float deformation;
    float velocity;
    float axialStress;
    float axialStrain;
    float plasticStrain;
    int failed;
    static constexpr int textAt = 0, textWords = 0;
};
static_assert(sizeof(bush1dValues) == 8 * 4, "8 words");

struct bendStressEnd {
    int grid;
    float circularAngle;
    float point[4]; // C, D, E, F
    float max;
    float min;
    float marginTension;
    float marginCompression;
};
static_assert(sizeof(bendStressEnd) == 10 * 4, "10 words");

struct bendStress {
    int key;
    bendStressEnd end[2];
    static constexpr int textAt = 0, textWords = 0;
};
static_assert(sizeof(bendStress) == 21 * 4, "21 words");

// A point of a nonlinear solid: a grid, or a Gauss point number.
struct solidPointNl {
    int id;
    float stress[6]; // xx, yy, zz, xy, yz, zx
    float equivalentStress;
    float plasticStrain;
    float creepStrain;
    float strain[6]; // xx, yy, zz and the engineering shears
};
static_assert(sizeof(solidPointNl) == 16 * 4, "16 words");

template <int N>
struct solidStressNl {
    int key;
    int type; // "GRID" for points at grids, Gauss points otherwise
    solidPointNl point[N];
    static constexpr int points = N;
    static constexpr int textAt = 1, textWords = 1;
};
static_assert(sizeof(solidStressNl<5>) == 82 * 4, "82 words");
static_assert(sizeof(solidStressNl<7>) == 114 * 4, "114 words");
static_assert(sizeof(solidStressNl<9>) == 146 * 4, "146 words");

struct rodStressNl {
    int key;
    float axialStress;
    float equivalentStress;
    float totalStrain;
    float plasticStrain;
    float creepStrain;
    float torsionalStress;
    static constexpr int textAt = 0, textWords = 0;
};
static_assert(sizeof(rodStressNl) == 7 * 4, "7 words");

struct shellFibreNl {
    float distance;
    float stress[4]; // xx, yy, zz, xy
    float equivalentStress;
    float plasticStrain;
    float creepStrain;
    float strain[4]; // xx, yy, zz and the engineering shear xy
};
static_assert(sizeof(shellFibreNl) == 12 * 4, "12 words");

// A nonlinear shell of one or of two fibres (the entry size tells which).
template <int N>
struct shellStressNl {
    int key;
    shellFibreNl fibre[N];
    static constexpr int fibres = N;
    static constexpr int textAt = 0, textWords = 0;
};
static_assert(sizeof(shellStressNl<1>) == 13 * 4, "13 words");
static_assert(sizeof(shellStressNl<2>) == 25 * 4, "25 words");

struct beamPointNl {
    int point;
    float longStress;
    float equivalentStress;
    float totalStrain;
    float plasticStrain;
    float creepStrain;
};
static_assert(sizeof(beamPointNl) == 6 * 4, "6 words");

struct beamEndNl {
    int grid;
    beamPointNl point[4]; // C, D, E, F
};
static_assert(sizeof(beamEndNl) == 25 * 4, "25 words");

struct beamStressNl {
    int key;
    beamEndNl end[2];
    static constexpr int textAt = 0, textWords = 0;
};
static_assert(sizeof(beamStressNl) == 51 * 4, "51 words");

// A ply of a composite shell: the in-plane values in the ply's system and the
// two transverse shears.
struct plyStress {
    int key;
    int ply;
    float xx;
    float yy;
    float xy;
    float shear1z; // zx
    float shear2z; // yz
    float angle;
    float major;
    float minor;
    float maxShear;
    static constexpr int textAt = 0, textWords = 0;
};
static_assert(sizeof(plyStress) == 11 * 4, "11 words");

// A bush, in stress and force tables alike.
struct bushValues {
    int key;
    float translation[3];
    float rotation[3];
    static constexpr int textAt = 0, textWords = 0;
};
static_assert(sizeof(bushValues) == 7 * 4, "7 words");

struct bushStressNl {
    int key;
    float force[3];
    float stress[3];
    float strain[3];
    float moment[3];
    float rotationStress[3];
    float rotationStrain[3];
    static constexpr int textAt = 0, textWords = 0;
};
static_assert(sizeof(bushStressNl) == 19 * 4, "19 words");

// --- element forces --------------------------------------------------------------

struct axialForce {
    int key;
    float axial;
    float torque;
    static constexpr int textAt = 0, textWords = 0;
};
static_assert(sizeof(axialForce) == 3 * 4, "3 words");

struct beamForceStation {
    int grid; // 0 for an intermediate station
    float distance;
    float bending1;
    float bending2;
    float shear1;
    float shear2;
    float axial;
    float torque;
    float warpingTorque;
};
static_assert(sizeof(beamForceStation) == 9 * 4, "9 words");

struct beamForce {
    int key;
    beamForceStation station[11];
    static constexpr int textAt = 0, textWords = 0;
};
static_assert(sizeof(beamForce) == 100 * 4, "100 words");

// The corner forces, kick forces and shear flows of a shear panel.
struct shearPanelForce {
    int key;
    float value[16];
    static constexpr int textAt = 0, textWords = 0;
};
static_assert(sizeof(shearPanelForce) == 17 * 4, "17 words");

struct shellForces {
    float membrane[3]; // xx, yy, xy
    float bending[3];  // xx, yy, xy
    float shear[2];    // x, y
};
static_assert(sizeof(shellForces) == 8 * 4, "8 words");

struct centreShellForce {
    int key; // -1: the element of the previous entry
    shellForces forces;
    static constexpr int textAt = 0, textWords = 0;
};
static_assert(sizeof(centreShellForce) == 9 * 4, "9 words");

struct cornerShellForcePoint {
    int grid; // 0 for the centre
    shellForces forces;
};
static_assert(sizeof(cornerShellForcePoint) == 9 * 4, "9 words");

template <int N>
struct cornerShellForce {
    int key;
    int type; // "CEN/"
    cornerShellForcePoint point[N];
    static constexpr int points = N;
    static constexpr int textAt = 1, textWords = 1;
};
static_assert(sizeof(cornerShellForce<5>) == 47 * 4, "47 words");
static_assert(sizeof(cornerShellForce<4>) == 38 * 4, "38 words");

struct barForce {
    int key;
    float bendingA[2];
    float bendingB[2];
    float shear[2];
    float axial;
    float torque;
    static constexpr int textAt = 0, textWords = 0;
};
static_assert(sizeof(barForce) == 9 * 4, "9 words");

struct bendForceEnd {
    int grid;
    float bending1;
    float bending2;
    float shear1;
    float shear2;
    float axial;
    float torque;
};
static_assert(sizeof(bendForceEnd) == 7 * 4, "7 words");

struct bendForce {
    int key;
    bendForceEnd end[2];
    static constexpr int textAt = 0, textWords = 0;
};
static_assert(sizeof(bendForce) == 15 * 4, "15 words");

// The failure index of a ply by one theory, and the interlaminar index of
// its bond.
struct plyFailure {
    int key;       // the element id itself; -1: the element of the previous entry
    int theory[2]; // "HILL", "TSAI-WU", "HOFFMAN", "STRAIN", or blank
    int ply;
    float index;
    int notRead5;
    int bondIndex; // the bits of a real, or -1 when the ply has none
    int notRead7;
    int notRead8;
    static constexpr int textAt = 1, textWords = 2;
};
static_assert(sizeof(plyFailure) == 9 * 4, "9 words");

// The thermal gradient and flux of an element (one to three components).
struct heatFlux {
    int key; // -1: the element of the previous entry
    int type[2];
    float gradient[3];
    float flux[3];
    static constexpr int textAt = 1, textWords = 2;
};
static_assert(sizeof(heatFlux) == 9 * 4, "9 words");

template <class T>
struct isEntryLayout
    : std::integral_constant<bool, std::is_trivially_copyable<T>::value &&
                                       std::is_standard_layout<T>::value &&
                                       sizeof(T) % 4 == 0> {};

} // namespace layout
} // namespace op2
} // namespace nastran
} // namespace dravik

#endif
