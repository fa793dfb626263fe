// The verbose listing of an extraction request and its layer and sub-layer
// lists, shared by the attachments of every solver.

#include "COMMON/dataBase/extractionRequest.hpp"

#include <iostream>

#include "COMMON/group/group.hpp"
#include "COMMON/result/resKeyList.hpp"
#include "COMMON/result/result.hpp"

namespace dravik {
namespace common {

void writeExtractionRequest(const std::set<std::string>& scNames,
                            const std::set<std::string>& resNames, const std::string& method,
                            const group* grp, const resKeyList* keyList, const result* keys,
                            const std::set<int>& iLayerList, const std::set<char>& cSubLayerList) {
    std::cout << "   scNames :" << std::endl;
    for (const std::string& n : scNames) std::cout << "      \"" << n << "\"" << std::endl;
    std::cout << "   resNames :" << std::endl;
    for (const std::string& n : resNames) std::cout << "      \"" << n << "\"" << std::endl;
    std::cout << "   method = \"" << method << "\"" << std::endl;
    if (grp) {
        std::cout << "   group named \"" << grp->getName() << "\"" << std::endl;
        std::cout << "      nbrCoordinateSystems = " << grp->getNbrCoordinateSystems()
                  << std::endl;
        std::cout << "                  nbrNodes = " << grp->getNbrNodes() << std::endl;
        std::cout << "               nbrElements = " << grp->getNbrElements() << std::endl;
        std::cout << "                   nbrRbes = " << grp->getNbrRbes() << std::endl;
    }
    if (keys)
        std::cout << "   result named \"" << keys->getName() << "\" and of size "
                  << keys->getSize() << std::endl;
    if (keyList)
        std::cout << "   resKeyList named \"" << keyList->getName() << "\" and of size "
                  << keyList->getSize() << std::endl;
    if (!iLayerList.empty())
        std::cout << "   iLayerList.size() = " << iLayerList.size() << std::endl;
    if (!cSubLayerList.empty())
        std::cout << "   cSubLayerList.size() = " << cSubLayerList.size() << std::endl;
    std::cout << std::flush;
}

bool layerListAdmits(const std::set<int>& layers, int layerId) {
    return layers.empty() || result::key::layerType::checkInRange(layerId, layers);
}

bool subLayerListAdmits(const std::set<char>& subLayers, char subLayerId) {
    using subLayerType = result::key::subLayerType;
    if (subLayers.empty() || subLayers.count(subLayerId) != 0) return true;
    return subLayerId != subLayerType::NONE && subLayers.count(subLayerType::AllSubLayers) != 0;
}

} // namespace common
} // namespace dravik
