#ifndef DRAVIK_SAMCEF_DESFAC_RESCODES_HPP
#define DRAVIK_SAMCEF_DESFAC_RESCODES_HPP

// The codes that DES/FAC files carry, by name: the result codes of the
// result title lines (the list in resCodeList.hpp, with what each code
// reads and fills), the numbers of the tables that key the results, the
// codes of the step blocks and the keys of the title line attributes.

namespace dravik {
namespace samcef {
namespace desFacCode {

// Result codes below 10000.
enum : int {
#define DRAVIK_DESFAC_RES_CODE(NAME, CODE, WALK, DECODE, VALUES, LAYER, A, OA, B, OB) NAME = CODE,
#include "SAMCEF/desFac/resCodeList.hpp"
#undef DRAVIK_DESFAC_RES_CODE
};

// How the entries of an item are walked (see resCodeList.hpp).
enum class walk : unsigned char { nodal, reactions, element, faces, beam };

// How the values of one entry are stored into results A and B.
enum class decode : unsigned char {
    none,
    scalar,
    nodalScalar,
    vector,
    reactions,
    shellMembraneForces,
    shellShearForces,
    planeTensor,
    tensor,
    beamForcesMoments,
    beamForces,
    beamMoments,
    beamPoints,
    heatFlux,
    gridPointForces,
    compositeMaximum,
    criticalPly,
};

// One row of the list.
struct row {
    int code;
    walk walkKind;
    decode how;
    int valuesPerKey;
    int layer;
    const char* resultA;
    int orderA;
    const char* resultB;
    int orderB;
};

// The row of a code below 10000, or null for a code of no row.
const row* find(int base);

// The row of a result code of a file (its remainder by 10000, with the sign
// of the code), or null.
inline const row* ofCode(int code) { return find(code % 10000); }

// How an item of this result code is walked: the row's walk for exactly its
// code, the element walk for every other code.
walk walkOf(int code);

// The sub-layer of a result code's values: its ten-thousands.
enum subLayerGroup : int { MID_PLANE_GROUP = 0, BOTTOM_GROUP = 1, TOP_GROUP = 2 };
inline int subLayerGroupOf(int code) { return code / 10000; }

// The position of a result code's values: its thousands below 10000.
enum position : int { atNodes = 1, atCentres = 3 };
inline int positionOf(int code) { return (code % 10000) / 1000; }

// The numbers of the tables that key the results of a file (word 1 of a table
// title line, or word 7 of a title line that refers to a numbered table).
enum table : int {
    POSITIONS = 40,          // element positions of a result record
    NODES = 100,             // node ids of the nodal results
    REACTION_NODES = 200,    // node of each reaction value
    REACTION_COMPONENTS = 202, // component of each reaction value
    ELEMENTS = 300,          // element positions in the element table
    ELEMENT_TABLE = 302,     // element ids and connectivity
    ELEMENTS_END = 398,      // closes the definition of the elements
};

// The kind of a title line (its word 0).
enum lineKind : int { RESULT_LINE = 1, INDEX_LINE = 2 };

// The codes of the step blocks, which give the time, frequency or energy of
// an analysis step.
enum step : int {
    STEP_TIME = 26,     // non-linear step
    MODE_FREQUENCY = 27, // modal analysis
    ENERGY = 29,        // linear static
    BUCKLING_LOAD = 34, // buckling
};

// Keys of the attributes of a title line (type-1 triples).
enum attribute : int {
    INDEX_1 = 1,
    LOAD_CASE = 4,
    NOT_READ_5 = 5, // the line is not read
    MODE = 6,
    BUCKLING_MODE = 7,
    STEP = 8,
    NOT_READ_9 = 9, // the line is not read
    INDEX_40 = 40,
    LAYER = 46,
};

// Types of the attribute triples.
enum attributeType : int { ATTRIBUTE = 1, TABLE_REFERENCE = 2 };

} // namespace desFacCode
} // namespace samcef
} // namespace dravik

#endif
