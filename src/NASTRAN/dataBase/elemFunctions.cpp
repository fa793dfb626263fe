#include <iostream>
#include <string>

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
    return a > b;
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
