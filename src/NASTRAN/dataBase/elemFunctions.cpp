#include <string>

#include "COMMON/element/element.hpp"
#include "COMMON/util/err.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/element/elemType.hpp"

namespace dravik {
namespace nastran {

bool dataBase::elementKept::replaces(const element& later, const element& earlier) {
    using elemType = element::elemType;
    const auto apart = [](int type) { return type == elemType::SPOINT || type == elemType::PLOTEL; };
    return !apart(later.getType()) || later.getType() == earlier.getType();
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
