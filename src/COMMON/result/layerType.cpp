#include "COMMON/result/key.hpp"

namespace dravik {

// The group ids stand for fixed ranges of layer ids, whatever the layer table
// holds; any other filter id accepts itself alone.

bool result::key::layerType::checkInRange(int layerId, int filterId) {
    switch (filterId) {
    case AllLayers:
        return true;
    case AllPlies:
        return layerId > 0;
    case ShellLayers:
        return layerId >= Z2 && layerId <= Z0;
    case BeamPoints:
        return layerId >= PointF && layerId <= PointA;
    default:
        return layerId == filterId;
    }
}

bool result::key::layerType::checkInRange(int layerId, const std::set<int>& filterIds) {
    if (filterIds.empty()) return false;
    if (filterIds.count(layerId)) return true;
    if (layerId >= PointF && layerId <= PointA && filterIds.count(BeamPoints)) return true;
    if (layerId >= Z2 && layerId <= Z0 && filterIds.count(ShellLayers)) return true;
    if (layerId > 0 && filterIds.count(AllPlies)) return true;
    return filterIds.count(AllLayers) != 0;
}

} // namespace dravik
