/*
 * Resolves, for one result entry at a time, where its entity lies and which coordinate system an
 * id means there. A caller fetches the element and grid point through the lookup, derives the
 * position from them, then hands all three to systemAt. The lookup keeps the last answer per kind
 * of entity, so it changes state on use.
 */
#include "COMMON/result/entitySystems.hpp"

#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/element/element.hpp"
#include "COMMON/node/node.hpp"
#include "COMMON/result/result.hpp"

namespace dravik {
namespace common {

using algebra::vector3;
using cid = result::values::cidType;

// A null answer is remembered like a found one. Asking for 7, 7, 9, 7 queries the model three
// times, since only the latest id is held.
const element* entityLookup::elementIfAny(int e) {
    return el.get(e, [this](int id) { return db.getElement(id); });
}

const node* entityLookup::gridPointIfAny(int n) {
    return nd.get(n, [this](int id) { return db.getNode(id); });
}

// If the query throws, get has stored nothing yet, so the previous entry stays valid.
const coordSys* entityLookup::systemOf(int id) {
    // The model's failure for a system it lacks is raised at each question.
    return cs.get(id, [this](int of) { return db.getCoordSys(of); });
}

bool basicPositionOf(const dataBase& db, const coordSys& basic, const element* elem, int n,
                     const node* nd, vector3& P) {
    // The node id alone decides: a node without grid point gives false even when elem is set, with
    // no fallback to the centre.
    if (n > 0) {
        if (nd == nullptr) return false;
        nd->fillCoords(db, 0, P);
        return true;
    }
    return elem != nullptr && elem->fillCenterCoords(db, basic, P);
}

const coordSys* systemAt(entityLookup& look, const coordSys& basic, int x, int n, int l,
                         const element* elem, const node* nd, const vector3& P, bool hasP,
                         const givenSystems& given, std::unique_ptr<coordSys>& owned) {
    const dataBase& db = look.model();
    switch (x) {
    case cid::NONE:
        return nullptr;
    case 0:
        return &basic;
    case cid::elemCS:
        // The result points into owned, so it lasts only as long as owned keeps that object.
        return elem != nullptr && elem->fillLocalCoordSys(db, owned, n) ? owned.get() : nullptr;
    case cid::nodeCS: {
        // A point without a displacement system (a fluid point, CD -1) has
        // no axes of its own.
        if (nd == nullptr) return nullptr;
        const int acid = nd->getACid();
        if (acid < 0) return nullptr;
        // With acid 5 this shares the one-entry cache used by explicit ids in the default case.
        return acid == 0 ? &basic : look.systemOf(acid);
    }
    case cid::matCS:
        // hasP is tested before the call because P holds no meaningful position without it.
        return elem != nullptr && hasP && elem->fillMaterialCoordSys(db, P, owned, n) ? owned.get()
                                                                                     : nullptr;
    case cid::plyCS:
        return elem != nullptr && hasP && elem->fillPlyCoordSys(db, P, l, owned, n) ? owned.get()
                                                                                    : nullptr;
    case cid::elemIJK:
        return elem != nullptr && elem->fillIjkCoordSys(db, owned) ? owned.get() : nullptr;
    case cid::lamCS:
        return elem != nullptr && hasP && elem->fillLaminateCoordSys(db, P, owned, n) ? owned.get()
                                                                                     : nullptr;
    case cid::projCS:
        return elem != nullptr && given.projectionRef != nullptr &&
                       elem->fillProjectedCoordSys(db, n, *given.projectionRef,
                                                   *given.projectionDir, owned)
                   ? owned.get()
                   : nullptr;
    case cid::userCS:
        return given.user;
    default:
        return look.systemOf(x);
    }
}

} // namespace common
} // namespace dravik
