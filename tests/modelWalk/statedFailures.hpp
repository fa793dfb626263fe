#ifndef PELOMARIX_TESTS_MODELWALK_STATEDFAILURES_HPP
#define PELOMARIX_TESTS_MODELWALK_STATEDFAILURES_HPP

// The failures that the pages of the library state for the element and
// frame operations, each for the input it names: the walk over the real
// models takes a failure for a fault unless this table states it for the
// entity the failure was narrowed to. The decision is made here and nowhere
// else.

#include <string>
#include <vector>

namespace modelWalk {

// What the walk knows of the input at which a call failed: the entity the
// failure was narrowed to (an element with its centre and corners, or a
// point) or, when it could not be narrowed, the whole model.
struct facts {
    // An entry names an element that the model lacks.
    bool elementLacked = false;
    // An entry names a point that the model holds neither as a grid point
    // nor as a scalar point (a scalar point a reader dropped for an element
    // of its id is still a scalar point).
    bool pointLacked = false;
    // An element lists such a point.
    bool elementOnLackedPoint = false;
    // The values merged at one target may carry different system ids.
    bool mergesSystems = false;
    // The card the call printed holds a laminate option (LAM) other than the
    // stack of its plies.
    bool laminateOption = false;
    // The grid points of an element give it no axes: the ends of a line
    // element at one point, the corners of a shell on one line or, for four
    // corners, its diagonals parallel, the corners of a solid in one plane.
    bool degenerateElement = false;
    // The laminate export names the material of a ply that it exports not:
    // one the model lacks, of a kind that has no laminate material, or one
    // whose moduli it leaves out as singular.
    bool plyMaterialLeftOut = false;
    // A laminated Samcef element whose instruction gives no director nodes
    // (DIR), or one only.
    bool laminatedWithoutDirector = false;
};

enum class condition {
    elementLacked,
    pointLacked,
    elementOnLackedPoint,
    mergesSystems,
    laminateOption,
    degenerateElement,
    plyMaterialLeftOut,
    laminatedWithoutDirector
};

inline bool holds(condition c, const facts& f) {
    switch (c) {
    case condition::elementLacked: return f.elementLacked;
    case condition::pointLacked: return f.pointLacked;
    case condition::elementOnLackedPoint: return f.elementOnLackedPoint;
    case condition::mergesSystems: return f.mergesSystems;
    case condition::laminateOption: return f.laminateOption;
    case condition::degenerateElement: return f.degenerateElement;
    case condition::plyMaterialLeftOut: return f.plyMaterialLeftOut;
    case condition::laminatedWithoutDirector: return f.laminatedWithoutDirector;
    }
    return false;
}

struct statedFailure {
    // The operation, by the name the pages give it.
    const char* operation;
    // The message of the check that raises.
    const char* message;
    condition when;
    // The page that states it (relative to the project root), and its words,
    // which the page must hold (blanks and line ends aside).
    const char* page;
    const char* words;
};

inline const std::vector<statedFailure>& statedFailures() {
    // Words that state the failure of several operations or messages.
    const char* const directors =
        "`generateElemAxesResults` and `Result#modifyRefCoordSys` in these systems raise "
        "`Exception` (`node director 1 must be defined`; `node director 2 must be defined` when "
        "`DIR` gives one node)";
    const char* const resultant =
        "An entry of an element or at a node that `DB` lacks raises `Exception` as in "
        "`modifyRefCoordSys` (`Element not found in DB`, `Node not found in DB`).";
    static const std::vector<statedFailure> table = {
        {"generateCoordResults", "Element node cannot be found.", condition::elementOnLackedPoint,
         "docs/ruby/NastranDb.md",
         "an element on a missing node keeps that node's id, which the association queries and "
         "`each_nodeOfElement` give back, and what needs the node's position raises `Exception` "
         "later (`Element node cannot be found.`): `generateCoordResults`"},
        {"generateElemAxesResults", "Element node cannot be found.",
         condition::elementOnLackedPoint, "docs/ruby/NastranDb.md",
         "what needs the node's position raises `Exception` later (`Element node cannot be "
         "found.`): `generateCoordResults`, `generateElemAxesResults`"},
        {"modifyRefCoordSys", "Element node cannot be found.", condition::elementOnLackedPoint,
         "docs/ruby/Result.md",
         "So does an entry of an element on a node that `DB` lacks (`Element node cannot be "
         "found.`, see [readBdf](NastranDb.md#readbdf)) where the turn needs the element's axes "
         "or, in a cylindrical or spherical system, its centre"},
        {"generateElemAxesResults", "degenerate element geometry.", condition::degenerateElement,
         "docs/ruby/DataBase.md",
         "An element whose grid points give it no axes (the ends of a line element at one point, "
         "the corners of a shell on one line, the diagonals of a `CQUAD4` parallel, the corners of "
         "a solid in one plane: see [Result#modifyRefCoordSys](Result.md#modifyrefcoordsys)) "
         "raises `Exception` (`degenerate element geometry.`) in any system but `\"elemCS\"`"},
        {"modifyRefCoordSys", "degenerate element geometry.", condition::degenerateElement,
         "docs/ruby/Result.md",
         "and an entry of an element whose grid points give it no axes, where the turn needs them "
         "(`degenerate element geometry.`)"},
        {"generateElemAxesResults", "node director 1 must be defined",
         condition::laminatedWithoutDirector, "docs/ruby/SamcefDb.md", directors},
        {"generateElemAxesResults", "node director 2 must be defined",
         condition::laminatedWithoutDirector, "docs/ruby/SamcefDb.md", directors},
        {"modifyRefCoordSys", "node director 1 must be defined", condition::laminatedWithoutDirector,
         "docs/ruby/SamcefDb.md", directors},
        {"modifyRefCoordSys", "node director 2 must be defined", condition::laminatedWithoutDirector,
         "docs/ruby/SamcefDb.md", directors},
        {"deriveByRemapping", "incompatible coordinate systems for merge.",
         condition::mergesSystems, "docs/ruby/Result.md",
         "an average or a sum of values of two systems at one position raises (`incompatible "
         "coordinate systems for merge.`)"},
        {"getClaDb", "laminate option (LAM) of the composite property not supported.",
         condition::laminateOption, "docs/ruby/DataBase.md",
         "A composite property whose laminate option (LAM) is MEM, BEND, SMEAR or SMCORE has "
         "another stiffness than the stack of its plies: it makes no laminate, and the call "
         "prints `Fail to fill a CLA laminate :` with the card and raises `Exception`."},
        {"getClaDb", "Material not found in DataBase", condition::plyMaterialLeftOut,
         "docs/ruby/DataBase.md",
         "A ply whose material is not in the new ClaDb (the model lacks it, it is of a kind left "
         "out, or its moduli are singular) prints `Cannot find in DataBase material with ID = ` "
         "and the identifier, and raises `Exception` (`Material not found in DataBase`)."},
        {"modifyRefCoordSys", "Element not found in DB", condition::elementLacked,
         "docs/ruby/Result.md",
         "An entry that names what `DB` lacks raises `Exception`, the Result left as it was: an "
         "element that `DB` lacks (after the line `elemId = ` and its id: `Element not found in "
         "DB`)"},
        {"modifyRefCoordSys", "Node not found in DB", condition::pointLacked, "docs/ruby/Result.md",
         "or a node that it holds neither as a grid point nor as a scalar point (`nodeId = `, "
         "`Node not found in DB`), as the results of the elements that a reader passes over hold "
         "them."},
        {"modifyPositionRefCoordSys", "Node not found in DB", condition::pointLacked,
         "docs/ruby/Result.md",
         "and an entry at a node that `DB` holds neither as a grid point nor as a scalar point "
         "(after the line `nodeId = ` and its id: `Node not found in DB`), the Result as it was."},
        {"calcResultingFM", "Element not found in DB", condition::elementLacked,
         "docs/ruby/Result.md", resultant},
        {"calcResultingFM", "Node not found in DB", condition::pointLacked, "docs/ruby/Result.md",
         resultant},
    };
    return table;
}

// The entry that states this failure of the operation for that input, or
// null: the failure is then a fault.
inline const statedFailure* statedFor(const std::string& operation, const std::string& message,
                                      const facts& f) {
    for (const statedFailure& s : statedFailures())
        if (operation == s.operation && message == s.message && holds(s.when, f)) return &s;
    return nullptr;
}

} // namespace modelWalk

#endif
