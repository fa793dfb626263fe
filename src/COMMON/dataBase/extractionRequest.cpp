// The verbose listing of an extraction request and its layer and sub-layer
// lists, shared by the attachments of every solver.

#include "COMMON/dataBase/extractionRequest.hpp"

#include <iostream>

#include "COMMON/group/group.hpp"
#include "COMMON/result/resKeyList.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/util/err.hpp"

namespace dravik {
namespace common {

// Each of grp, keys and keyList may be null, and its block is then left out; the two name sets and
// the method are printed even when empty. Names come out in the sets' ascending order, not in the
// order the request gave them. Nothing is selected or changed here.
void writeExtractionRequest(const std::set<std::string>& scNames,
                            const std::set<std::string>& resNames, const std::string& method,
                            const group* grp, const resKeyList* keyList, const result* keys,
                            const std::set<int>& iLayerList, const std::set<char>& cSubLayerList) {
    dravik::out() << "   scNames :" << std::endl;
    for (const std::string& n : scNames) dravik::out() << "      \"" << n << "\"" << std::endl;
    dravik::out() << "   resNames :" << std::endl;
    for (const std::string& n : resNames) dravik::out() << "      \"" << n << "\"" << std::endl;
    dravik::out() << "   method = \"" << method << "\"" << std::endl;
    if (grp) {
        dravik::out() << "   group named \"" << grp->getName() << "\"" << std::endl;
        dravik::out() << "      nbrCoordinateSystems = " << grp->getNbrCoordinateSystems() << std::endl;
        dravik::out() << "                  nbrNodes = " << grp->getNbrNodes() << std::endl;
        dravik::out() << "               nbrElements = " << grp->getNbrElements() << std::endl;
        dravik::out() << "                   nbrRbes = " << grp->getNbrRbes() << std::endl;
    }
    if (keys)
        dravik::out() << "   result named \"" << keys->getName() << "\" and of size " << keys->getSize()
                      << std::endl;
    if (keyList)
        dravik::out() << "   resKeyList named \"" << keyList->getName() << "\" and of size "
                      << keyList->getSize() << std::endl;
    // An empty list restricts nothing, so it gets no line; for the others only the size is shown,
    // not the ids.
    if (!iLayerList.empty()) dravik::out() << "   iLayerList.size() = " << iLayerList.size() << std::endl;
    if (!cSubLayerList.empty())
        dravik::out() << "   cSubLayerList.size() = " << cSubLayerList.size() << std::endl;
    dravik::out() << std::flush;
}

// The empty test must come first, since an empty list means no restriction rather than no match.
// Otherwise checkInRange decides, so that group ids count as well as exact ones.
bool layerListAdmits(const std::set<int>& layers, int layerId) {
    return layers.empty() || result::key::layerType::checkInRange(layerId, layers);
}

bool subLayerListAdmits(const std::set<char>& subLayers, char subLayerId) {
    using subLayerType = result::key::subLayerType;
    // An exact match is enough, so a list holding NONE admits entries without a sub-layer.
    if (subLayers.empty() || subLayers.count(subLayerId) != 0) return true;
    // Here the id itself is not listed, and only AllSubLayers can still admit it. With {102}, id
    // 101 is refused; with {AllSubLayers}, 101 passes but NONE does not.
    return subLayerId != subLayerType::NONE && subLayers.count(subLayerType::AllSubLayers) != 0;
}

} // namespace common
} // namespace dravik
