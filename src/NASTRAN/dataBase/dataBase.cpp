#include "NASTRAN/dataBase/dataBase.hpp"

#include <iostream>

#include "COMMON/element/element.hpp"
#include "COMMON/util/err.hpp"

namespace dravik {
namespace nastran {

namespace {

[[noreturn]] void notYet(const char* function) {
    DRAVIK_RAISE(function, "not available yet.");
}

template <class Map>
void insertIds(const Map& map, std::set<int>& ids, int first, int last) {
    for (const auto& entry : map)
        if ((first == -1 && last == -1) || (entry.first >= first && entry.first <= last))
            ids.insert(entry.first);
}

} // namespace

dataBase::dataBase() = default;
dataBase::~dataBase() = default;

void dataBase::makeAllCrossTables() {
    try {
        makeAllCoordSysWrt0(false);
    }
    DRAVIK_TRACE("dataBase::makeAllCrossTables")
}

int dataBase::getNbrCoordSys() const { return static_cast<int>(coordinateSystems.size()); }

bool dataBase::checkCoordSysExists(int id) const { return coordinateSystems.count(id) != 0; }

int dataBase::getNbrElements() const { return static_cast<int>(elements.size()); }

const common::element* dataBase::getElement(int id) const {
    const elementMap::const_iterator it = elements.find(id);
    return it == elements.end() ? nullptr : &it->second;
}

bool dataBase::checkElementExists(int id) const { return elements.count(id) != 0; }

int dataBase::getPropertyType(int pid) const {
    const std::map<int, int>::const_iterator it = propertyTypes.find(pid);
    return it == propertyTypes.end() ? -1 : it->second;
}
bool dataBase::checkRbeExists(int) const { return false; }

int dataBase::getNbrNodes() const { return static_cast<int>(nodes.size()); }

const common::node* dataBase::getNode(int id) const {
    const nodeMap::const_iterator it = nodes.find(id);
    return it == nodes.end() ? nullptr : &it->second;
}

bool dataBase::checkNodeExists(int id) const { return nodes.count(id) != 0; }

int dataBase::getElementType(int elemId) const {
    const common::element* e = getElement(elemId);
    return e ? e->getType() : -1;
}

std::string dataBase::getElementTypeName(int elemId) const {
    const common::element* e = getElement(elemId);
    return e ? e->getTypeName() : "NONE";
}

int dataBase::getElementDim(int elemId) const {
    const common::element* e = getElement(elemId);
    return e ? e->getDim() : -1;
}

int dataBase::getElementNbrNodes(int elemId) const {
    const common::element* e = getElement(elemId);
    return e ? e->getNbrNodes() : 0;
}

int dataBase::getElementNbrCornerNodes(int elemId) const {
    const common::element* e = getElement(elemId);
    return e ? e->getNbrCornerNodes() : 0;
}

bool dataBase::elementIsLaminated(int) const { notYet("dataBase::elementIsLaminated"); }
float dataBase::getPlyAngle(int, int) const { notYet("dataBase::getPlyAngle"); }
int dataBase::getLamIdAssociatedToElement(int) const { return -1; }

void dataBase::generateCoordResults(const std::string&, const std::string&, const std::string&) {
    notYet("dataBase::generateCoordResults");
}
void dataBase::generateCoordResults(const group&, const std::string&, int, result&) const {
    notYet("dataBase::generateCoordResults");
}
void dataBase::generateElemAxesResults(const std::string&, const std::string&, int) {
    notYet("dataBase::generateElemAxesResults");
}

void dataBase::getGroupAllElements(group& grp) const {
    grp.removeAllEntities();
    for (const auto& entry : elements) grp.addElementEntity(entry.first);
}

void dataBase::getGroupAllNodes(group& grp) const {
    grp.removeAllEntities();
    for (const auto& entry : nodes) grp.addNodeEntity(entry.first);
}

void dataBase::getGroupAllRbes(group& grp) const { grp.removeAllEntities(); }

void dataBase::getGroupAllCoordSys(group& grp) const {
    grp.removeAllEntities();
    for (const auto& entry : coordinateSystems) grp.addCoordSysEntity(entry.first);
}

void dataBase::getGroupAllFEM(group& grp) const {
    grp.removeAllEntities();
    for (const auto& entry : coordinateSystems) grp.addCoordSysEntity(entry.first);
    for (const auto& entry : nodes) grp.addNodeEntity(entry.first);
    for (const auto& entry : elements) grp.addElementEntity(entry.first);
}

void dataBase::matchGroupWithFEM(group&) const { notYet("dataBase::matchGroupWithFEM"); }

void dataBase::getElementsAssociatedToNodes(const group&, group&) const {
    notYet("dataBase::getElementsAssociatedToNodes");
}

void dataBase::insertEntitiesByType(const std::string& type, std::set<int>& ids, int first,
                                    int last) const {
    if (type == "Node")
        insertIds(nodes, ids, first, last);
    else if (type == "Element")
        insertIds(elements, ids, first, last);
    else if (type == "CoordSys")
        insertIds(coordinateSystems, ids, first, last);
}

void dataBase::fillCompDB(cla::dataBase&) const { notYet("dataBase::fillCompDB"); }

void dataBase::writeSummary(std::ostream& os) const {
    os << "Nastran model: " << coordinateSystems.size() << " coordinate systems, " << nodes.size()
       << " grid points, " << elements.size() << " elements." << std::endl;
}

} // namespace nastran
} // namespace dravik
