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
};

enum class condition { elementLacked, pointLacked, elementOnLackedPoint, mergesSystems, laminateOption };

inline bool holds(condition c, const facts& f) {
    switch (c) {
    case condition::elementLacked: return f.elementLacked;
    case condition::pointLacked: return f.pointLacked;
    case condition::elementOnLackedPoint: return f.elementOnLackedPoint;
    case condition::mergesSystems: return f.mergesSystems;
    case condition::laminateOption: return f.laminateOption;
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
    // which the page must hold (blanks and line ends aside). Null for the
    // refusal that the pages leave unsaid, of an entry on an entity that the
    // model lacks (results of elements a reader passed over).
    const char* page;
    const char* words;
};

inline const std::vector<statedFailure>& statedFailures() {
    static const std::vector<statedFailure> table = {
        {"generateCoordResults", "Element node cannot be found.", condition::elementOnLackedPoint,
         "docs/ruby/NastranDb.md",
         "an element on a missing node keeps that node's id, which the association queries and "
         "`each_nodeOfElement` give back, and what needs the node's position "
         "(`generateCoordResults`, `generateElemAxesResults`) raises `Exception` later (`Element "
         "node cannot be found.`)"},
        {"generateElemAxesResults", "Element node cannot be found.",
         condition::elementOnLackedPoint, "docs/ruby/NastranDb.md",
         "what needs the node's position (`generateCoordResults`, `generateElemAxesResults`) "
         "raises `Exception` later (`Element node cannot be found.`)"},
        {"deriveByRemapping", "incompatible coordinate systems for merge.",
         condition::mergesSystems, "docs/ruby/Result.md",
         "an average or a sum of values of two systems at one position raises (`incompatible "
         "coordinate systems for merge.`)"},
        {"getClaDb", "laminate option (LAM) of the composite property not supported.",
         condition::laminateOption, "docs/ruby/DataBase.md",
         "A composite property whose laminate option (LAM) is MEM, BEND, SMEAR or SMCORE has "
         "another stiffness than the stack of its plies: it makes no laminate, and the call "
         "prints `Fail to fill a CLA laminate :` with the card and raises `Exception`."},
        {"modifyRefCoordSys", "Element not found in DB", condition::elementLacked, nullptr,
         nullptr},
        {"modifyRefCoordSys", "Node not found in DB", condition::pointLacked, nullptr, nullptr},
        {"modifyPositionRefCoordSys", "Node not found in DB", condition::pointLacked, nullptr,
         nullptr},
        {"calcResultingFM", "Element not found in DB", condition::elementLacked, nullptr, nullptr},
        {"calcResultingFM", "Node not found in DB", condition::pointLacked, nullptr, nullptr},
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
