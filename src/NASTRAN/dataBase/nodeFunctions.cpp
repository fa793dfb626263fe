/*
 * Looks up a node and gives its coordinates in a chosen coordinate system or the ids of its own
 * systems. An unknown node raises nothing: the output gets a marker value that callers have to
 * test for.
 */
#include "COMMON/util/err.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"

namespace dravik {
namespace nastran {

void dataBase::getNodeCoords(int nodeId, int csId, algebra::vector3& coords) const {
    try {
        const common::node* n = getNode(nodeId);
        if (!n) {
            // All three components get the marker, so testing one is enough.
            coords.fillComponents(-1.0e20f, -1.0e20f, -1.0e20f);
            return;
        }
        n->fillCoords(*this, csId, coords);
    }
    DRAVIK_TRACE("dataBase::getNodeCoords(...)")
}

void dataBase::getNodeAcId(int nodeId, int& csId) const {
    try {
        const common::node* n = getNode(nodeId);
        // Coordinate system ids start at 0, the basic system, hence a negative marker.
        csId = n ? n->getACid() : -9999;
    }
    DRAVIK_TRACE("dataBase::getNodeAcId(...)")
}

void dataBase::getNodeRcId(int nodeId, int& csId) const {
    try {
        const common::node* n = getNode(nodeId);
        csId = n ? n->getRCid() : -9999;
    }
    DRAVIK_TRACE("dataBase::getNodeRcid(...)")
}

} // namespace nastran
} // namespace dravik
