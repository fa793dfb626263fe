#include <algorithm>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "COMMON/element/element.hpp"
#include "COMMON/util/err.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/element/elemType.hpp"

namespace dravik {
namespace nastran {

namespace {

// The solver numbers apart the elements of the structure, the concentrated
// and scalar masses, the plot elements and the scalar points: an element
// and a mass of one id are two entities of the run. Of two entities of one
// id and of two spaces, the model keeps the one the other cards and the
// results refer to, in this order: an element, a mass, a plot element, a
// scalar point.
int idSpaceRank(int type) {
    using elemType = element::elemType;
    switch (type) {
    case elemType::SPOINT:
        return 0;
    case elemType::PLOTEL:
        return 1;
    case elemType::CONM1: case elemType::CONM2: case elemType::CMASS1: case elemType::CMASS2:
    case elemType::CMASS3: case elemType::CMASS4:
        return 2;
    default:
        return 3;
    }
}

// The card name of an entity, CONM1 included (its OP2 record has no card
// of the kind table).
std::string cardName(const element& e) {
    return e.getType() == element::elemType::CONM1 ? std::string("CONM1") : e.getTypeName();
}

} // namespace

bool dataBase::elementKept::replaces(const element& later, const element& earlier) {
    const int a = idSpaceRank(later.getType()), b = idSpaceRank(earlier.getType());
    if (a == b) return true;
    // The entity that cannot be kept is named: the model holds one entity an
    // id.
    const element& dropped = a > b ? earlier : later;
    const element& kept = a > b ? later : earlier;
    dravik::out() << "      Skipping " << cardName(dropped) << " with ID = " << dropped.getId()
              << " (the " << cardName(kept) << " of that ID is kept)" << std::endl;
    if (dropped.getType() == element::elemType::SPOINT) {
        try {
            scalarPointsLeft.push_back(dropped.getId());
        } catch (const std::bad_alloc&) {
            unnoted = true;
        }
    }
    return a > b;
}

void dataBase::fillScalarPointTable() const {
    // A spring, damper or mass names scalar points: the kinds 1 and 2 a grid
    // or a scalar point with a component each (G1, G2 then C1, C2), the
    // component 0 for a scalar point (or an extra point); the kinds 3 and 4
    // scalar points alone (S1, S2). The solver takes the points so named
    // for scalar points whether a SPOINT card gives them or not, and the
    // model holds an element where a SPOINT card gives one of its id.
    using elemType = element::elemType;
    scalarPointToElements.build([this](const auto& add) {
        for (const auto& entry : elements) {
            const int* w = entry.second.getWords();
            switch (entry.second.getType()) {
            case elemType::CELAS1: case elemType::CELAS2: case elemType::CDAMP1:
            case elemType::CDAMP2: case elemType::CMASS1: case elemType::CMASS2:
                if (w[2] > 0 && w[4] == 0) add(w[2], entry.first);
                if (w[3] > 0 && w[5] == 0) add(w[3], entry.first);
                break;
            case elemType::CELAS3: case elemType::CELAS4: case elemType::CDAMP3:
            case elemType::CDAMP4: case elemType::CMASS3: case elemType::CMASS4:
                if (w[2] > 0) add(w[2], entry.first);
                if (w[3] > 0) add(w[3], entry.first);
                break;
            default:
                break;
            }
        }
        // The SPOINTs that an element of their id replaced are still scalar
        // points of the model; each is entered under itself.
        for (int id : elements.keeper().scalarPointsLeft) add(id, id);
    });
}

bool dataBase::isScalarPoint(int id) const {
    if (id <= 0) return false;
    const elementMap::const_iterator it = elements.find(id);
    if (it != elements.end() && it->second.getType() == element::elemType::SPOINT) return true;
    if (nodes.find(id) != nodes.end()) return false;
    needElementTables();
    const auto namedBy = scalarPointToElements.equal_range(id);
    return namedBy.first != namedBy.second;
}

int dataBase::getElementType(int elemId) const {
    try {
        const common::element* e = getElement(elemId);
        return e ? e->getType() : -1;
    }
    DRAVIK_TRACE("dataBase::getElementType(...)")
}

std::string dataBase::getElementTypeName(int elemId) const {
    try {
        const common::element* e = getElement(elemId);
        return e ? e->getTypeName() : "NONE";
    }
    DRAVIK_TRACE("dataBase::getElementTypeName(...)")
}

int dataBase::getElementDim(int elemId) const {
    try {
        // Scripts ask it of every element in turn: found in the map and
        // answered by the Nastran element itself, with no virtual call.
        const elementMap::const_iterator it = elements.find(elemId);
        return it == elements.end() ? -1 : it->second.element::getDim();
    }
    DRAVIK_TRACE("dataBase::getElementDim(...)")
}

int dataBase::getElementNbrNodes(int elemId) const {
    try {
        const common::element* e = getElement(elemId);
        return e ? e->getNbrNodes() : 0;
    }
    DRAVIK_TRACE("dataBase::getElementNbrNodes(...)")
}

int dataBase::getElementNbrCornerNodes(int elemId) const {
    try {
        const common::element* e = getElement(elemId);
        return e ? e->getNbrCornerNodes() : 0;
    }
    DRAVIK_TRACE("dataBase::getElementNbrCornerNodes(...)")
}

int dataBase::getElementPropertyId(int elemId) const {
    try {
        const elementMap::const_iterator it = elements.find(elemId);
        return it == elements.end() ? -1 : it->second.getPropertyId();
    }
    DRAVIK_TRACE("dataBase::getElementPropertyId(...)")
}

} // namespace nastran
} // namespace dravik
