#include "NASTRAN/dataBase/dataBase.hpp"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iostream>
#include <new>
#include <set>
#include <stdexcept>
#include <utility>

#include "COMMON/element/element.hpp"
#include "COMMON/util/err.hpp"

namespace dravik {
namespace nastran {

void dataBase::crossTable::clear() {
    pairs.clear();
    keys.clear();
    starts.clear();
    values.clear();
}

void dataBase::crossTable::finish() {
    typedef std::pair<int, int> entry;
    // Pairs added in key order need no sorting; the others are sorted by
    // key, keeping the order of addition among equal keys.
    const auto byKey = [](const entry& a, const entry& b) { return a.first < b.first; };
    if (!std::is_sorted(pairs.begin(), pairs.end(), byKey))
        std::stable_sort(pairs.begin(), pairs.end(), byKey);
    // The finished pairs join those of an earlier finish (as the readers
    // add to a model), merged by key.
    if (!values.empty()) {
        array<entry> all;
        all.reserve(values.size() + pairs.size());
        for (std::size_t k = 0; k < keys.size(); ++k)
            for (std::size_t v = starts[k]; v < starts[k + 1]; ++v) all.emplace_back(keys[k], values[v]);
        const std::size_t middle = all.size();
        all.insert(all.end(), pairs.begin(), pairs.end());
        std::inplace_merge(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(middle), all.end(),
                           byKey);
        pairs.swap(all);
    }
    std::size_t nbrKeys = 0;
    for (std::size_t k = 0; k < pairs.size(); ++k)
        if (k == 0 || pairs[k].first != pairs[k - 1].first) ++nbrKeys;
    array<int> newKeys, newValues;
    if (pairs.size() > UINT32_MAX) throw std::length_error("crossTable: too many pairs");
    array<std::uint32_t> newStarts;
    newKeys.reserve(nbrKeys);
    newStarts.reserve(nbrKeys + 1);
    newValues.reserve(pairs.size());
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        if (k == 0 || pairs[k].first != pairs[k - 1].first) {
            newKeys.push_back(pairs[k].first);
            newStarts.push_back(static_cast<std::uint32_t>(k));
        }
        newValues.push_back(pairs[k].second);
    }
    newStarts.push_back(static_cast<std::uint32_t>(pairs.size()));
    keys.swap(newKeys);
    starts.swap(newStarts);
    values.swap(newValues);
    array<entry>().swap(pairs);
}

std::pair<dataBase::crossTable::const_iterator, dataBase::crossTable::const_iterator>
dataBase::crossTable::equal_range(int key) const {
    const auto it = std::lower_bound(keys.begin(), keys.end(), key);
    if (it == keys.end() || *it != key) return {nullptr, nullptr};
    const std::size_t k = static_cast<std::size_t>(it - keys.begin());
    return {values.data() + starts[k], values.data() + starts[k + 1]};
}

dataBase::dataBase() = default;
dataBase::~dataBase() = default;

void dataBase::makeAllCrossTables() {
    try {
        nodeToElements.clear();
        scalarPointToElements.clear();
        nodeToRbes.clear();
        plyToElements.clear();
        materialToElements.clear();
        materialToProperties.clear();
        propertyToElements.clear();
        // Empty until a query needs them.
        elementTablesBuilt.store(false, std::memory_order_release);

        // The grid points and elements read out of order are merged now, not
        // at the first lookup of a model that may then be shared.
        nodes.finish();
        elements.finish();
        if (elements.keeper().unnoted) {
            elements.keeper().unnoted = false;
            throw std::bad_alloc();
        }

        std::vector<int> ids;
        for (const auto& entry : rbes) {
            const int n = entry.second.fillNodes(ids, mpcs);
            for (int k = 0; k < n && k < static_cast<int>(ids.size()); ++k)
                nodeToRbes.add(ids[k], entry.first);
        }

        std::set<std::pair<int, int>> pairs;
        for (const auto& entry : properties) {
            entry.second.fillMaterials(ids);
            for (int mid : ids) pairs.emplace(mid, entry.first);
        }
        nodeToRbes.finish();
        for (const auto& p : pairs) materialToProperties.add(p.first, p.second);
        materialToProperties.finish();

        makeAllCoordSysWrt0(false);
    }
    DRAVIK_TRACE("dataBase::makeAllCrossTables")
}

void dataBase::buildElementTables() const {
    const std::lock_guard<libMutex> hold(elementTablesLock);
    if (elementTablesBuilt.load(std::memory_order_relaxed)) return;
    // A failure leaves them empty, to be built again by the next query.
    struct emptiedOnFailure {
        const dataBase& db;
        bool done = false;
        ~emptiedOnFailure() {
            if (done) return;
            db.nodeToElements.clear();
            db.scalarPointToElements.clear();
            db.propertyToElements.clear();
            db.materialToElements.clear();
            db.plyToElements.clear();
        }
    } guard{*this};

    std::vector<int> scratch;
    nodeToElements.build([&](const auto& add) {
        for (const auto& entry : elements) {
            const int* nodeIds = nullptr;
            const int n = entry.second.getNodeList(nodeIds, scratch);
            for (int k = 0; k < n; ++k) add(nodeIds[k], entry.first);
        }
    });
    fillScalarPointTable();
    propertyToElements.build([this](const auto& add) {
        for (const auto& entry : elements) {
            const int pid = entry.second.getPropertyId();
            if (pid >= 0) add(pid, entry.first);
        }
    });

    // The elements of each material in ascending id order, once each:
    // sorted in a flat array rather than a tree of a million nodes.
    crossTable::array<int> elemsOfMaterial;
    elemsOfMaterial.reserve(elements.size());
    materialToElements.reserve(elements.size());
    for (const auto& entry : materials) {
        elemsOfMaterial.clear();
        const auto props = materialToProperties.equal_range(entry.first);
        for (auto p = props.first; p != props.second; ++p) {
            const auto elems = propertyToElements.equal_range(*p);
            for (auto e = elems.first; e != elems.second; ++e)
                elemsOfMaterial.push_back(*e);
        }
        // The elements of one property come in id order: a material of
        // one property needs no sorting.
        if (!std::is_sorted(elemsOfMaterial.begin(), elemsOfMaterial.end()))
            std::sort(elemsOfMaterial.begin(), elemsOfMaterial.end());
        elemsOfMaterial.erase(std::unique(elemsOfMaterial.begin(), elemsOfMaterial.end()),
                              elemsOfMaterial.end());
        for (int eid : elemsOfMaterial) materialToElements.add(entry.first, eid);
    }
    materialToElements.finish();

    std::vector<int> plies;
    for (const auto& entry : properties) {
        if (entry.second.getType() != elemprop::propType::PCOMPG) continue;
        entry.second.fillPlies(plies);
        const auto elems = propertyToElements.equal_range(entry.first);
        for (int ply : plies)
            for (auto e = elems.first; e != elems.second; ++e)
                plyToElements.add(ply, *e);
    }
    plyToElements.finish();

    guard.done = true;
    elementTablesBuilt.store(true, std::memory_order_release);
}

void dataBase::makeAllCoordSysWrt0(bool) {
    try {
        // With every flag cleared each system is resolved once, after the
        // systems it refers to: the rebuild comes from the clearing, so that
        // a system met again on another's chain is not resolved again.
        for (auto& entry : coordinateSystems) entry.second.setWrt0defined(false);
        for (auto& entry : coordinateSystems) entry.second.buildWrt0(*this, false);
    }
    DRAVIK_TRACE("dataBase::makeAllCoordSysWrt0")
}

int dataBase::getNbrCoordSys() const { return static_cast<int>(coordinateSystems.size()); }

bool dataBase::checkCoordSysExists(int id) const { return coordinateSystems.count(id) != 0; }

int dataBase::getNbrElements() const { return static_cast<int>(elements.size()); }

const common::element* dataBase::getElement(int id) const {
    const elementMap::const_iterator it = elements.find(id);
    return it == elements.end() ? nullptr : &it->second;
}

bool dataBase::checkElementExists(int id) const { return elements.count(id) != 0; }

const mpc* dataBase::getRbe(int id) const {
    const rbeMap::const_iterator it = rbes.find(id);
    return it == rbes.end() ? nullptr : &it->second;
}

const elemprop* dataBase::getProperty(int id) const {
    const propertyMap::const_iterator it = properties.find(id);
    return it == properties.end() ? nullptr : &it->second;
}

int dataBase::getPropertyType(int pid) const {
    const elemprop* p = getProperty(pid);
    if (p) return p->getType();
    const std::map<int, int>::const_iterator it = propertyTypes.find(pid);
    return it == propertyTypes.end() ? -1 : it->second;
}

bool dataBase::checkRbeExists(int id) const { return rbes.count(id) != 0; }

int dataBase::getNbrNodes() const { return static_cast<int>(nodes.size()); }

const common::node* dataBase::getNode(int id) const {
    const nodeMap::const_iterator it = nodes.find(id);
    return it == nodes.end() ? nullptr : &it->second;
}

bool dataBase::checkNodeExists(int id) const { return nodes.count(id) != 0; }

} // namespace nastran
} // namespace dravik
