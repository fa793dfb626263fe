#include "SAMCEF/dataBase/dataBase.hpp"

#include <iostream>

#include "COMMON/util/err.hpp"

namespace dravik {
namespace samcef {

namespace {
[[noreturn]] void notAvailable(const char* func) {
    DRAVIK_RAISE(func, "not available in the Samcef database.");
}
} // namespace

dataBase::dataBase() = default;

dataBase::~dataBase() {
    coordinateSystems.clear();
    elements.clear();
    materials.clear();
    rbes.clear();
    nodes.clear();
    mpcs.clear();
    samPlies.clear();
    samLaminates.clear();
    nodesToElements.clear();
    nodesToRbes.clear();
    pliesToElements.clear();
    materialsToElements.clear();
    attr1sToElements.clear();
    attr2sToElements.clear();
    laminatesToElements.clear();
    samcefMatNames.clear();
    samcefMatIds.clear();
}

int dataBase::getNbrCoordSys() const { return static_cast<int>(coordinateSystems.size()); }
bool dataBase::checkCoordSysExists(int id) const { return coordinateSystems.count(id) != 0; }
int dataBase::getNbrElements() const { return static_cast<int>(elements.size()); }

const common::element* dataBase::getElement(int id) const {
    const auto it = elements.find(id);
    return it == elements.end() ? nullptr : &it->second;
}

bool dataBase::checkElementExists(int id) const { return elements.count(id) != 0; }
bool dataBase::checkRbeExists(int id) const { return rbes.count(id) != 0; }
int dataBase::getNbrNodes() const { return static_cast<int>(nodes.size()); }

const common::node* dataBase::getNode(int id) const {
    const auto it = nodes.find(id);
    return it == nodes.end() ? nullptr : &it->second;
}

bool dataBase::checkNodeExists(int id) const { return nodes.count(id) != 0; }

void dataBase::setSamcefMatNameAndIds(const std::multimap<std::string, int>& matNameAndIds) {
    try {
        samcefMatNames.clear();
        samcefMatIds.clear();
        for (const auto& pair : matNameAndIds) {
            samcefMatNames[pair.second] = pair.first;
            samcefMatIds.insert(samcefMatIds.end(), pair);
        }
    }
    DRAVIK_TRACE("dataBase::setSamcefMatNameAndIds")
}

int dataBase::getSamcefMatIdFromName(const std::string& name) const {
    const auto it = samcefMatIds.find(name);
    return it == samcefMatIds.end() ? -1 : it->second;
}

const std::string& dataBase::getSamcefMatNameFromId(int id) const {
    try {
        static const std::string voidStr;
        const auto it = samcefMatNames.find(id);
        return it == samcefMatNames.end() ? voidStr : it->second;
    }
    DRAVIK_TRACE("dataBase::getSamcefMatNameFromId")
}

void dataBase::makeAllCrossTables() { notAvailable("dataBase::makeAllCrossTables"); }
int dataBase::getElementType(int) const { notAvailable("dataBase::getElementType"); }
std::string dataBase::getElementTypeName(int) const { notAvailable("dataBase::getElementTypeName"); }
int dataBase::getElementDim(int) const { notAvailable("dataBase::getElementDim"); }
int dataBase::getElementNbrNodes(int) const { notAvailable("dataBase::getElementNbrNodes"); }
int dataBase::getElementNbrCornerNodes(int) const { notAvailable("dataBase::getElementNbrCornerNodes"); }
bool dataBase::elementIsLaminated(int) const { notAvailable("dataBase::elementIsLaminated"); }
float dataBase::getPlyAngle(int, int) const { notAvailable("dataBase::getPlyAngle"); }
int dataBase::getLamIdAssociatedToElement(int) const { notAvailable("dataBase::getLamIdAssociatedToElement"); }
void dataBase::generateCoordResults(const std::string&, const std::string&, const std::string&) {
    notAvailable("dataBase::generateCoordResults");
}
void dataBase::generateCoordResults(const group&, const std::string&, int, result&) const {
    notAvailable("dataBase::generateCoordResults");
}
void dataBase::generateElemAxesResults(const std::string&, const std::string&, int) {
    notAvailable("dataBase::generateElemAxesResults");
}
void dataBase::getGroupAllElements(group&) const { notAvailable("dataBase::getGroupAllElements"); }
void dataBase::getGroupAllNodes(group&) const { notAvailable("dataBase::getGroupAllNodes"); }
void dataBase::getGroupAllRbes(group&) const { notAvailable("dataBase::getGroupAllRbes"); }
void dataBase::getGroupAllCoordSys(group&) const { notAvailable("dataBase::getGroupAllCoordSys"); }
void dataBase::getGroupAllFEM(group&) const { notAvailable("dataBase::getGroupAllFEM"); }
void dataBase::matchGroupWithFEM(group&) const { notAvailable("dataBase::matchGroupWithFEM"); }
void dataBase::getElementsAssociatedToNodes(const group&, group&) const {
    notAvailable("dataBase::getElementsAssociatedToNodes");
}
void dataBase::fillCompDB(cla::dataBase&) const { notAvailable("dataBase::fillCompDB"); }
void dataBase::fillGmshElements(const group&, std::vector<std::vector<int>>&) const {
    notAvailable("dataBase::fillGmshElements");
}

} // namespace samcef
} // namespace dravik
