#ifndef DRAVIK_NASTRAN_XDB_RECORDS_HPP
#define DRAVIK_NASTRAN_XDB_RECORDS_HPP

// The records of the XDB result tables, one struct per layout, each word
// named once beside its size. A record is a run of 32-bit words: integers
// (keys, grid ids, counts) and single-precision reals. Word 0 of a record is
// its key, entity index x the table's modulus + the load-case identifier of
// the record. The decoders copy a record (or one block of it) out of the
// cursor's block with std::memcpy, after the table's record size has been
// checked against the layout; the test writers build their records with the
// same structs.
//
// Complex tables (real/imaginary or magnitude/phase) hold two parts of every
// value. Where the real record is a run of groups of values, the complex one
// holds each group twice, first parts then second parts: part[P] below, P
// being 1 (real) or 2 (complex). Where a layout differs between the two
// forms otherwise, each form has its struct.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace dravik {
namespace nastran {
namespace xdbRecord {

typedef std::int32_t word;

// The number of 32-bit words of a layout.
template <class T>
constexpr int words() {
    return static_cast<int>(sizeof(T) / sizeof(word));
}

// A layout read from the words at rec (which must hold words<T>() words).
template <class T>
T read(const int* rec) {
    T out;
    std::memcpy(&out, rec, sizeof out);
    return out;
}

// ---------------------------------------------------------------------------
// The structure of the file, as the reader holds its words: the positions of
// the words that are read.

// Block 1, the global information.
namespace globalInfo {
constexpr int blockSize = 0;
constexpr int nbrBlocks = 3;
constexpr int dictionaryBlock = 8;  // the first block of the dictionary
} // namespace globalInfo

// The blocks of a chain (the dictionary and the data of every table).
namespace chainBlock {
constexpr int next = 1;   // below 1 ends the chain
constexpr int count = 3;  // records (or words) of the block
constexpr int data = 4;   // the first data word
} // namespace chainBlock

// A dictionary entry, the description of one table.
namespace dictEntry {
constexpr int words = 24;
constexpr int name = 0;             // two words of text
constexpr int subCase = 5;          // the sub-case of a result table (lcId1)
constexpr int approach = 7;         // the solution kind
constexpr int countInRecords = 13;  // 1: the block counts are in records
constexpr int mapIndexBlock = 14;
constexpr int firstDataBlock = 15;
constexpr int recordSize = 16;
constexpr int nbrRecords = 19;
} // namespace dictEntry

// The block index of a table: an index block naming map data blocks, each
// holding (first key of a data block, its number) pairs.
namespace mapIndex {
constexpr int count = 22;       // the number of map data blocks
constexpr int firstBlock = 26;  // their numbers, every other word from here
} // namespace mapIndex
namespace mapData {
constexpr int fieldSize = 0;  // 2: pairs of words
constexpr int count = 2;      // the number of pairs
constexpr int pairs = 3;
} // namespace mapData

// ---------------------------------------------------------------------------
// Nodal results

// Displacements, applied loads, MPC and SPC forces, velocities and
// accelerations of a grid: translation (or force) vector, then rotation (or
// moment) vector.
struct vectorPair {
    float first[3];
    float second[3];
};
template <int P>
struct nodalVector {
    word key;
    vectorPair part[P];
};
static_assert(words<nodalVector<1>>() == 7, "DISPR record");
static_assert(words<nodalVector<2>>() == 13, "DISPRI record");

// Temperature of a grid (THERR).
struct nodalTemperature {
    word key;
    float temperature;
};
static_assert(words<nodalTemperature>() == 2, "THERR record");

// Grid point forces: the GPFP record of a grid and load case, which leads to
// the first of the grid's GPFV rows; the rows follow one another.
struct gridForceIndex {
    word key;
    word firstRow;
};
static_assert(words<gridForceIndex>() == 2, "GPFP record");

struct gridForceRow {
    word key;
    word more;  // 0 on the grid's last row
    word kind;  // element id (above 0), 0, or -1 applied, -2 SPC, -3 MPC
    float force[3];
    float moment[3];
};
static_assert(words<gridForceRow>() == 9, "GPFV record");

// ---------------------------------------------------------------------------
// Element records of one layout for every family

// Heat flux tables: temperature gradient and conductive heat flux.
struct heatFlux {
    word key;
    float gradient[3];
    float flux[3];
};
static_assert(words<heatFlux>() == 7, "Q table record");

// Energy tables (strain, kinetic, loss).
struct elementEnergy {
    word key;
    float energy;
    float percentOfTotal;
    float density;
};
static_assert(words<elementEnergy>() == 4, "U/K/B table record");

// Composite ply stresses and strains: one record per ply, the first ply of
// an element keyed as usual, the others reached by the links.
struct ply {
    word key;
    word link;  // 0 on the last ply, else the key of the next ply
    word plyId;
    float normal1;
    float normal2;
    float shear12;
    float shear1Z;
    float shear2Z;
};
static_assert(words<ply>() == 8, "G/T table record");

// ---------------------------------------------------------------------------
// Element forces (F tables)

struct barForceGroup {
    float bendA1;  // bending moment, plane 1, end A
    float bendA2;  // plane 2, end A
    float bendB1;
    float bendB2;
    float shear1;
    float shear2;
    float axial;
    float torque;
};
template <int P>
struct barForce {
    word key;
    barForceGroup part[P];
};
static_assert(words<barForce<1>>() == 9, "FBARR record");
static_assert(words<barForce<2>>() == 17, "FBARRI record");

// One point of a shell record: with one point the block is the record and
// its first word the key, with several points it starts with the grid id.
struct shellForceGroup {
    float membraneX;
    float membraneY;
    float membraneXY;
    float bendingX;
    float bendingY;
    float twistXY;
    float shearX;
    float shearY;
};
template <int P>
struct shellForcePoint {
    word grid;
    shellForceGroup part[P];
};
static_assert(words<shellForcePoint<1>>() == 9, "FQD4R block");
static_assert(words<shellForcePoint<2>>() == 17, "FQD4RI block");

// Rods and conrods: the two parts of a value lie side by side.
template <int P>
struct rodForce {
    word key;
    float axial[P];
    float torque[P];
};
static_assert(words<rodForce<1>>() == 3, "FRODR record");
static_assert(words<rodForce<2>>() == 5, "FRODRI record");

struct beamForceGroup {
    float bend1;
    float bend2;
    float shear1;
    float shear2;
    float axial;
    float torque;
    float warpingTorque;
};
template <int P>
struct beamForceStation {
    word grid;  // 0 or less for a station between the ends
    float distance;
    beamForceGroup part[P];
};
template <int P>
struct beamForce {
    word key;
    beamForceStation<P> station[11];
};
static_assert(words<beamForce<1>>() == 100, "FBEMR record");
static_assert(words<beamForce<2>>() == 177, "FBEMRI record");

// Bushes and fasteners, forces and stresses alike.
struct bushGroup {
    float x;
    float y;
    float z;
    float rx;
    float ry;
    float rz;
};
template <int P>
struct bush {
    word key;
    bushGroup part[P];
};
static_assert(words<bush<1>>() == 7, "FBSHR record");
static_assert(words<bush<2>>() == 13, "FBSHRI record");

// Scalar springs, forces and stresses alike.
template <int P>
struct spring {
    word key;
    float value[P];
};
static_assert(words<spring<1>>() == 2, "FELSR record");
static_assert(words<spring<2>>() == 3, "FELSRI record");

// Shear panels: the eight corner forces, then the kick forces and shear
// flows interleaved (kick on 1, shear 12, kick on 2, ...).
template <int P>
struct shearPanelForce {
    word key;
    float corner[P][8];
    float kickAndShear[P][8];
};
static_assert(words<shearPanelForce<1>>() == 17, "FSHRR record");
static_assert(words<shearPanelForce<2>>() == 33, "FSHRRI record");

// ---------------------------------------------------------------------------
// Element stresses and strains (S and E tables). Where a record ends with
// words that are not read, the words a decoder needs of it are
// words<T>() - T::unread.

struct barStressReal {
    word key;
    float bendingA[4];  // end A, points C, D, E, F
    float axial;
    float notRead[4];
    float bendingB[4];
    static constexpr int unread = 0;
};
static_assert(words<barStressReal>() == 14, "SBARR record");

struct barStressComplex {
    word key;
    float bendingA1[4];
    float axial1;
    float bendingA2[4];
    float axial2;
    float bendingB1[4];
    float bendingB2[4];
    static constexpr int unread = 0;
};
static_assert(words<barStressComplex>() == 19, "SBARRI record");

struct rodStressReal {
    word key;
    float axial[1];
    float notRead[2];
    float torsion[1];
};
static_assert(words<rodStressReal>() == 5, "SRODR record");

struct rodStressComplex {
    word key;
    float axial[2];
    float torsion[2];
};
static_assert(words<rodStressComplex>() == 5, "SRODRI record");

template <int P>
struct shearPanelStress {
    word key;
    float maximum[P];
    float average[P];
};
static_assert(words<shearPanelStress<1>>() == 3, "SSHRR record");
static_assert(words<shearPanelStress<2>>() == 5, "SSHRRI record");

// Beam stations: grid, distance and the values at points C, D, E, F; the
// real station ends with words that are not read.
struct beamStressStationReal {
    word grid;
    float distance;
    float point[1][4];
    float notRead[6];
    static constexpr int unread = 6;
};
static_assert(words<beamStressStationReal>() == 12, "SBEMR station");

struct beamStressStationComplex {
    word grid;
    float distance;
    float point[2][4];
    static constexpr int unread = 0;
};
static_assert(words<beamStressStationComplex>() == 10, "SBEMRI station");

// Shell points: the two fibres of a point, each with its distance and the
// XX, YY, XY values (two parts side by side in the complex form).
struct shellFibreReal {
    float distance;
    float xx[1];
    float yy[1];
    float xy[1];
    float notRead[4];
};
struct shellFibreComplex {
    float distance;
    float xx[2];
    float yy[2];
    float xy[2];
};
template <class Fibre>
struct shellStressPoint {
    word grid;
    Fibre fibre[2];
};
struct shellStressPointReal : shellStressPoint<shellFibreReal> {
    static constexpr int unread = 4;
};
struct shellStressPointComplex : shellStressPoint<shellFibreComplex> {
    static constexpr int unread = 0;
};
static_assert(words<shellStressPointReal>() == 17, "SQD4R block");
static_assert(words<shellStressPointComplex>() == 15, "SQD4RI block");

// Solids: the coordinate system of the values and, in word 4, the number of
// corners; then a point block for the centre (which begins with word 4
// itself) and one per corner.
struct solidHead {
    word key;
    word cid;
    word reserved[2];
    word nbrCorners;
};
static_assert(words<solidHead>() == 5, "SHEXR head");
// The first word of a point block (the corner count in the centre block).
constexpr int solidFirstPoint = 4;

struct solidStressPointReal {
    word grid;
    float xx;
    float xy;
    float notRead1[6];
    float yy;
    float yz;
    float notRead2[4];
    float zz;
    float zx;
    float notRead3[4];
    static constexpr int unread = 4;
};
static_assert(words<solidStressPointReal>() == 21, "SHEXR block");

struct tensorGroup {
    float xx;
    float yy;
    float zz;
    float xy;
    float yz;
    float zx;
};
struct solidStressPointComplex {
    word grid;
    tensorGroup part[2];
    static constexpr int unread = 0;
};
static_assert(words<solidStressPointComplex>() == 13, "SHEXRI block");

// The words that a table of records of layout T, of which a record holds
// count blocks after head words, must give a record at least: the last block
// is read up to its last word that holds a value.
template <class T>
constexpr int wordsRead(int head = 0, int count = 1) {
    return head + words<T>() * (count - 1) + words<T>() - T::unread;
}

} // namespace xdbRecord
} // namespace nastran
} // namespace dravik

#endif
