/*
 * Looks up one element by id and returns one of its properties, or a fixed fallback when the model
 * lacks that id, so an unknown element is not an error here.
 */
#include "COMMON/util/err.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"

namespace dravik {
namespace samcef {

int dataBase::getElementType(int elemId) const {
    try {
        const auto it = elements.find(elemId);
        return it == elements.end() ? -1 : it->second.getType();
    }
    DRAVIK_TRACE("dataBase::getElementType(...)")
}

std::string dataBase::getElementTypeName(int elemId) const {
    try {
        const auto it = elements.find(elemId);
        return it == elements.end() ? std::string("NONE") : it->second.getTypeName();
    }
    DRAVIK_TRACE("dataBase::getElementTypeName(...)")
}

// An unknown id gives -1 and not 0, so it can't be confused with a zero dimension.
int dataBase::getElementDim(int elemId) const {
    try {
        const auto it = elements.find(elemId);
        return it == elements.end() ? -1 : it->second.getDim();
    }
    DRAVIK_TRACE("dataBase::getElementDim(...)")
}

int dataBase::getElementNbrNodes(int elemId) const {
    try {
        const auto it = elements.find(elemId);
        // With 0 for an unknown id, a caller's loop over the node count simply runs no times.
        return it == elements.end() ? 0 : it->second.getNbrNodes();
    }
    DRAVIK_TRACE("dataBase::getElementNbrNodes(...)")
}

int dataBase::getElementNbrCornerNodes(int elemId) const {
    try {
        const auto it = elements.find(elemId);
        return it == elements.end() ? 0 : it->second.getNbrCornerNodes();
    }
    DRAVIK_TRACE("dataBase::getElementNbrCornerNodes(...)")
}

} // namespace samcef
} // namespace dravik
