#include "SAMCEF/dataBase/dataBase.hpp"

#include <iostream>

#include "COMMON/util/err.hpp"

namespace dravik {
namespace samcef {

dataBase::dataBase() = default;

dataBase::~dataBase() {
    // Every attachment still held is detached with its listing line; a
    // destructor must not throw, so a failure there ends the detaching only.
    try {
        removeAllAttachments();
    } catch (...) {
    }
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
    // The first pair of that name (find may give any of them).
    const auto it = samcefMatIds.lower_bound(name);
    return it == samcefMatIds.end() || it->first != name ? -1 : it->second;
}

const std::string& dataBase::getSamcefMatNameFromId(int id) const {
    try {
        static const std::string voidStr;
        const auto it = samcefMatNames.find(id);
        return it == samcefMatNames.end() ? voidStr : it->second;
    }
    DRAVIK_TRACE("dataBase::getSamcefMatNameFromId")
}

} // namespace samcef
} // namespace dravik
