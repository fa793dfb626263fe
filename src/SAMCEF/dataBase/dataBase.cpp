#include "SAMCEF/dataBase/dataBase.hpp"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <utility>
#include <vector>

#include "COMMON/coordSys/allOrNothing.hpp"
#include "COMMON/util/err.hpp"
#include "SAMCEF/scanDat/prefault.hpp"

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
    clearCrossTables();
    samcefMatNames.clear();
    samcefMatIds.clear();
}

namespace {

// The entity of an id in one of the model's maps, null when it lacks the id.
template <class Map>
const typename Map::mapped_type* entityOf(const Map& entities, int id) {
    const auto it = entities.find(id);
    return it == entities.end() ? nullptr : &it->second;
}

// The name of a material the model lacks.
const std::string voidStr;

} // namespace

int dataBase::getNbrCoordSys() const { return static_cast<int>(coordinateSystems.size()); }
bool dataBase::checkCoordSysExists(int id) const { return coordinateSystems.count(id) != 0; }
int dataBase::getNbrElements() const { return static_cast<int>(elements.size()); }

const common::element* dataBase::getElement(int id) const {
    return entityOf(elements, id);
}

bool dataBase::checkElementExists(int id) const { return elements.count(id) != 0; }
bool dataBase::checkRbeExists(int id) const { return rbes.count(id) != 0; }
int dataBase::getNbrNodes() const { return static_cast<int>(nodes.size()); }

const common::node* dataBase::getNode(int id) const {
    return entityOf(nodes, id);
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

int dataBase::getSamcefMatIdFromName(const std::string& matName) const {
    // The first pair of that name (find may give any of them).
    const auto it = samcefMatIds.lower_bound(matName);
    return it == samcefMatIds.end() || it->first != matName ? -1 : it->second;
}

const std::string& dataBase::getSamcefMatNameFromId(int id) const {
    try {
        const auto it = samcefMatNames.find(id);
        return it == samcefMatNames.end() ? voidStr : it->second;
    }
    DRAVIK_TRACE("dataBase::getSamcefMatNameFromId")
}

namespace {
// Sorts the entries by key, keeping the order of the entries of one key:
// two passes of a radix sort on the 16-bit halves of the key, linear in the
// millions of entries of a big model where a comparison sort is not.
void sortByKey(dataBase::crossTable& table) {
    const std::size_t n = table.size();
    if (n < 2) return;
    const auto ordered = [](const std::pair<int, int>& a, const std::pair<int, int>& b) { return a.first <= b.first; };
    bool sorted = true;
    for (std::size_t i = 1; i < n && sorted; ++i) sorted = ordered(table[i - 1], table[i]);
    if (sorted) return;
    dataBase::crossTable other;
    other.reserve(n);
    prefaultForWrite(other.data(), n * sizeof(other[0]));
    other.resize(n);
    for (int shift = 0; shift < 32; shift += 16) {
        // Keys biased so that negative ids come first.
        const auto digit = [shift](int key) {
            return static_cast<std::size_t>(((static_cast<std::uint32_t>(key) ^ 0x80000000u) >> shift) & 0xFFFFu);
        };
        std::vector<std::size_t> start(0x10001, 0);
        for (const auto& e : table) ++start[digit(e.first) + 1];
        for (std::size_t d = 1; d < start.size(); ++d) start[d] += start[d - 1];
        for (const auto& e : table) other[start[digit(e.first)]++] = e;
        table.swap(other);
    }
}
} // namespace

void dataBase::clearCrossTables() {
    nodesToElements.clear();
    nodesToRbes.clear();
    pliesToElements.clear();
    materialsToElements.clear();
    attr1sToElements.clear();
    attr2sToElements.clear();
    laminatesToElements.clear();
}

void dataBase::makeAllCrossTables() {
    try {
        clearCrossTables();

        std::vector<int> rbeNodes;
        for (const auto& entry : rbes) {
            const int n = entry.second.fillNodes(rbeNodes, mpcs);
            for (int i = 0; i < n; ++i) nodesToRbes.emplace_back(rbeNodes[i], entry.first);
        }

        // Room for every connectivity word at once: the table of a big model
        // is not copied as it grows.
        std::size_t nbrConnections = 0;
        for (const auto& entry : elements) {
            const element& e = entry.second;
            const int prop = e.isSamcefStructElement()   ? element::samcefData::getStructPropNbrWords()
                             : e.isSamcefMecanoElement() ? element::samcefData::getMecanoPropNbrWords()
                                                         : -1;
            const unsigned first = prop < 0 ? e.getNbrWords() : static_cast<unsigned>(prop) + 1;
            if (e.getNbrWords() > first) nbrConnections += e.getNbrWords() - first;
        }
        nodesToElements.reserve(nbrConnections);
        prefaultForWrite(nodesToElements.data(), nbrConnections * sizeof(nodesToElements[0]));
        // An element gives at most one entry to each of these: the tables
        // are not copied as they grow, nor when they are trimmed if every
        // element gives one.
        for (crossTable* t : {&attr1sToElements, &attr2sToElements, &laminatesToElements}) t->reserve(elements.size());

        crossTable materialPairs;
        for (const auto& entry : elements) {
            const int elemId = entry.first;
            const element& e = entry.second;
            const int nbrNodes = e.getNbrNodes();
            if (nbrNodes > 0) {
                const int* nodeIds = e.getNodes();
                for (int i = 0; i < nbrNodes; ++i) nodesToElements.emplace_back(nodeIds[i], elemId);
            }
            // The attributes, materials and laminate of an element are read
            // by its family: a Mecano element keeps frames and angles in the
            // words where a structural element keeps its materials and
            // laminate, and flags its attributes with other bits.
            const std::int32_t* w = e.getWords();
            const unsigned nbrWords = e.getNbrWords();
            const std::int32_t flags = nbrWords > 0 ? w[0] : 0;
            auto given = [&](std::int32_t bit, unsigned k) { return nbrWords > k && (flags & bit) != 0; };
            const bool structural = e.isSamcefStructElement();
            const bool mecano = e.isSamcefMecanoElement();
            if ((structural && given(0x4000, 15)) || (mecano && given(0x10000, 15)))
                attr1sToElements.emplace_back(w[15], elemId);
            if ((structural && given(0x8000, 16)) || (mecano && given(0x20000, 16)))
                attr2sToElements.emplace_back(w[16], elemId);
            if (!structural) continue;
            for (unsigned k = 1; k <= 4; ++k)
                if (given(1 << (k - 1), k)) materialPairs.emplace_back(w[k], elemId);
            if (!given(0x10, 5)) continue;
            const int lamId = w[5];
            laminatesToElements.emplace_back(lamId, elemId);
            const auto lam = samLaminates.find(lamId);
            // A laminate or ply that the model lacks adds nothing of its own.
            if (lam == samLaminates.end()) continue;
            for (int p = 1; p <= lam->second.getNbrPlies(); ++p) {
                const int plyId = lam->second.getPlyId(p);
                pliesToElements.emplace_back(plyId, elemId);
                const auto ply = samPlies.find(plyId);
                if (ply == samPlies.end()) continue;
                materialPairs.emplace_back(ply->second.getMat(), elemId);
            }
        }
        // An element is associated once with each of its materials.
        std::sort(materialPairs.begin(), materialPairs.end());
        materialPairs.erase(std::unique(materialPairs.begin(), materialPairs.end()), materialPairs.end());
        materialsToElements.swap(materialPairs);
        for (crossTable* t : {&nodesToElements, &nodesToRbes, &pliesToElements, &attr1sToElements,
                              &attr2sToElements, &laminatesToElements}) {
            sortByKey(*t);
            t->shrink_to_fit();
        }

        makeAllCoordSysWrt0(false);
    }
    DRAVIK_TRACE("dataBase::makeAllCrossTables")
}

void dataBase::makeAllCoordSysWrt0(bool) {
    try {
        // With every flag cleared each system is resolved once, after the
        // systems it refers to: the rebuild comes from the clearing, so that
        // a system met again on another's chain is not resolved again. A
        // system that cannot be resolved leaves every one as it was.
        common::changeAllOrNothing(coordinateSystems, [this] {
            for (auto& entry : coordinateSystems) entry.second.setWrt0defined(false);
            const coordSys::resolutionPass pass;
            for (auto& entry : coordinateSystems) entry.second.buildWrt0(*this, false);
        });
    }
    DRAVIK_TRACE("dataBase::makeAllCoordSysWrt0")
}
} // namespace samcef
} // namespace dravik
