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
dataBase::~dataBase() = default;

void dataBase::makeAllCoordSysWrt0(bool rebuild) {
    try {
        for (auto& entry : coordinateSystems) entry.second.setWrt0defined(false);
        const coordSys::resolutionPass pass;
        for (auto& entry : coordinateSystems) entry.second.buildWrt0(*this, rebuild);
    }
    DRAVIK_TRACE("dataBase::makeAllCoordSysWrt0")
}

int dataBase::getNbrCoordSys() const { return static_cast<int>(coordinateSystems.size()); }

const common::coordSys* dataBase::getCoordSys(int id) const {
    try {
        const auto it = coordinateSystems.find(id);
        if (it == coordinateSystems.end()) {
            std::cout << "id of the searched coordinate system is " << id << "." << std::endl;
            DRAVIK_RAISE("dataBase::getCoordSys", "coordSys not found !");
        }
        return &it->second;
    }
    DRAVIK_TRACE("dataBase::getCoordSys")
}

bool dataBase::checkCoordSysExists(int id) const { return coordinateSystems.count(id) != 0; }

int dataBase::getNbrElements() const { return static_cast<int>(elements.size()); }

const common::element* dataBase::getElement(int id) const {
    const auto it = elements.find(id);
    return it == elements.end() ? nullptr : &it->second;
}

bool dataBase::checkElementExists(int id) const { return elements.count(id) != 0; }

// An empty model as far as the entities not held yet go.
bool dataBase::checkRbeExists(int) const { return false; }
int dataBase::getNbrNodes() const { return 0; }
const common::node* dataBase::getNode(int) const { return nullptr; }
bool dataBase::checkNodeExists(int) const { return false; }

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
void dataBase::insertEntitiesByType(const std::string&, std::set<int>&, int, int) const {
    notAvailable("dataBase::insertEntitiesByType");
}
void dataBase::fillCompDB(cla::dataBase&) const { notAvailable("dataBase::fillCompDB"); }
void dataBase::writeSummary(std::ostream&) const { notAvailable("dataBase::writeSummary"); }

} // namespace samcef
} // namespace dravik
