/*
 * Reads a node's coordinates or frame ids into the caller's reference, writing a marker value when
 * the node is unknown.
 */
#include "COMMON/util/err.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"

namespace dravik {
namespace samcef {

void dataBase::getNodeCoords(int nodeId, int csId, algebra::vector3& coords) const {
    try {
        const auto it = nodes.find(nodeId);
        if (it == nodes.end()) {
            // An unknown node raises nothing: callers have to compare with -1.0e20 to notice it.
            coords.fillComponents(-1.0e20f, -1.0e20f, -1.0e20f);
            return;
        }
        it->second.fillCoords(*this, csId, coords);
    }
    DRAVIK_TRACE("dataBase::getNodeCoords(...)")
}

void dataBase::getNodeAcId(int nodeId, int& acId) const {
    try {
        const auto it = nodes.find(nodeId);
        // The output is overwritten even for an unknown node, so no earlier value lingers in acId.
        acId = it == nodes.end() ? -9999 : it->second.getACid();
    }
    DRAVIK_TRACE("dataBase::getNodeAcId(...)")
}

void dataBase::getNodeRcId(int nodeId, int& rcId) const {
    try {
        const auto it = nodes.find(nodeId);
        rcId = it == nodes.end() ? -9999 : it->second.getRCid();
    }
    DRAVIK_TRACE("dataBase::getNodeRcid(...)")
}

} // namespace samcef
} // namespace dravik
