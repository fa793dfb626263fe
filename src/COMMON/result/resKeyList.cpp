#include "COMMON/result/resKeyList.hpp"

#include <climits>
#include <iterator>
#include <utility>
#include <vector>

#include "COMMON/group/group.hpp"
#include "COMMON/util/err.hpp"
#include "COMMON/util/setAlgebra.hpp"

namespace dravik {

resKeyList::resKeyList() try {
}
DRAVIK_TRACE("resKeyList::resKeyList(void)")

resKeyList::resKeyList(const resKeyList& in) try : name(in.name), keys(in.keys) {
}
DRAVIK_TRACE("resKeyList::resKeyList(const resKeyList &in)")

resKeyList::~resKeyList() = default;

resKeyList& resKeyList::operator=(const resKeyList& in) {
    try {
        if (this != &in) {
            name = in.name;
            keys = in.keys;
        }
        return *this;
    }
    DRAVIK_TRACE("resKeyList::operator=")
}

void resKeyList::clear() {
    try {
        name.clear();
        keys.clear();
    }
    DRAVIK_TRACE("void resKeyList::clear(void)")
}

void resKeyList::setName(std::string str) {
    try {
        name = std::move(str);
    }
    DRAVIK_TRACE("void resKeyList::setName(string str)")
}

std::string resKeyList::getName() const {
    try {
        return name;
    }
    DRAVIK_TRACE("string resKeyList::getName(void) const")
}

void resKeyList::addOneKey(const result::key& tmpKey) {
    try {
        // Keys mostly come in ascending order (they are taken from results):
        // the end is tried first, a wrong hint costs one ordinary search.
        keys.insert(keys.end(), tmpKey);
    }
    DRAVIK_TRACE("void resKeyList::addOneKey(const result::key &tmpKey)")
}

void resKeyList::swapContent(resKeyList& other) noexcept {
    name.swap(other.name);
    keys.swap(other.keys);
}

void resKeyList::removeOneKey(const result::key& tmpKey) {
    try {
        keys.erase(tmpKey);
    }
    DRAVIK_TRACE("void resKeyList::removeOneKey(const result::key &tmpKey)")
}

bool resKeyList::checkKeyExists(const result::key& tmpKey) const {
    try {
        return keys.find(tmpKey) != keys.end();
    }
    DRAVIK_TRACE("resKeyList::checkKeyExists")
}

bool resKeyList::checkKeyEnExists(const result::key& tmpKey) const {
    try {
        // The greatest key not above tmpKey decides, as for the entries of a
        // result: the two walk their keys in the same order.
        keySet::const_iterator it = keys.upper_bound(tmpKey);
        if (it == keys.begin()) return false;
        --it;
        return it->eqEN(tmpKey);
    }
    DRAVIK_TRACE("resKeyList::checkKeyEnExists")
}

void resKeyList::extractGroup(group& grp) const {
    try {
        grp.clear();
        // Keys of one element follow each other: it is inserted once.
        int lastElemId = 0;
        for (const result::key& k : keys) {
            const int elemId = k.getElemId();
            if (elemId > 0 && elemId != lastElemId) {
                grp.addElementEntity(elemId);
                lastElemId = elemId;
            }
            const int nodeId = k.getNodeId();
            if (nodeId > 0) grp.addNodeEntity(nodeId);
        }
    }
    DRAVIK_TRACE("resKeyList::extractGroup")
}

template <class Op>
void resKeyList::combine(const resKeyList& a, const resKeyList& b, Op op) {
    if (this == &a || this == &b) {
        // Emptying this list would empty an operand before it is read.
        resKeyList res;
        res.combine(a, b, op);
        swapContent(res);
        return;
    }
    // The old keys go before the name is copied, whatever that copy does.
    keys.clear();
    name = a.name;
    setAlgebra::combine(keys, a.keys, b.keys, op);
}

void resKeyList::merge(const resKeyList& a, const resKeyList& b) {
    try {
        combine(a, b, setAlgebra::unionOf());
    }
    DRAVIK_TRACE("resKeyList::merge")
}

void resKeyList::intersect(resKeyList& a, resKeyList& b) {
    try {
        combine(a, b, setAlgebra::intersectionOf());
    }
    DRAVIK_TRACE("resKeyList::intersect")
}

void resKeyList::difference(const resKeyList& a, const resKeyList& b) {
    try {
        combine(a, b, setAlgebra::differenceOf());
    }
    DRAVIK_TRACE("resKeyList::difference")
}

void resKeyList::exclOr(const resKeyList& a, const resKeyList& b) {
    try {
        combine(a, b, setAlgebra::symmetricDifferenceOf());
    }
    DRAVIK_TRACE("resKeyList::exclOr")
}

void resKeyList::removeLayers(const std::set<int>& layers) {
    try {
        if (layers.empty()) return;
        // Erasing cannot fail: the list is never left half done.
        for (keySet::iterator it = keys.begin(); it != keys.end();)
            it = layers.count(it->getLayerId()) != 0 ? keys.erase(it) : std::next(it);
    }
    DRAVIK_TRACE("resKeyList::removeLayers")
}

void resKeyList::removeSubLayers(const std::set<char>& subLayers) {
    try {
        if (subLayers.empty()) return;
        for (keySet::iterator it = keys.begin(); it != keys.end();)
            it = subLayers.count(it->getSubLayerId()) != 0 ? keys.erase(it) : std::next(it);
    }
    DRAVIK_TRACE("resKeyList::removeSubLayers")
}

void resKeyList::extractLayers(std::set<int>& layers) const {
    try {
        std::set<int> found;
        for (const result::key& k : keys)
            if (k.getLayerId() != result::key::layerType::NONE) found.insert(k.getLayerId());
        layers.swap(found);
    }
    DRAVIK_TRACE("resKeyList::extractLayers")
}

void resKeyList::extractSubLayers(std::set<char>& subLayers) const {
    try {
        std::set<char> found;
        for (const result::key& k : keys)
            if (k.getSubLayerId() != result::key::subLayerType::NONE)
                found.insert(k.getSubLayerId());
        subLayers.swap(found);
    }
    DRAVIK_TRACE("resKeyList::extractSubLayers")
}

template <class GetId, class SetId>
void resKeyList::renumber(const std::map<int, int>& renumMap, GetId getId, SetId setId) {
    if (renumMap.empty() || keys.empty()) return;
    // The keys to renumber with their new ids, found before anything changes.
    std::vector<std::pair<keySet::iterator, int>> hits;
    for (keySet::iterator it = keys.begin(); it != keys.end(); ++it) {
        const std::map<int, int>::const_iterator m = renumMap.find(getId(*it));
        if (m != renumMap.end()) hits.emplace_back(it, m->second);
    }
    if (hits.empty()) return;
    std::vector<keySet::node_type> moved;
    moved.reserve(hits.size());
    // From here on nothing allocates, so nothing can fail: every key is taken
    // out of the set before any is put back, so that each is renumbered once
    // from the id it had before the call, and the set's own nodes are reused.
    // A key equal to one already held is dropped.
    for (const auto& h : hits) {
        moved.push_back(keys.extract(h.first));
        setId(moved.back().value(), h.second);
    }
    for (keySet::node_type& n : moved) keys.insert(std::move(n));
}

void resKeyList::renumberLayers(const std::map<int, int>& renumMap) {
    try {
        renumber(
            renumMap, [](const result::key& k) { return k.getLayerId(); },
            [](result::key& k, int id) { k.setLayerId(id); });
    }
    DRAVIK_TRACE("resKeyList::renumberLayers(...)")
}

void resKeyList::renumberSubLayers(const std::map<int, int>& renumMap) {
    try {
        // A new sub-layer id keeps the low 8 bits of the map's value, read as
        // a signed number (356 gives 100, 200 gives -56).
        renumber(
            renumMap, [](const result::key& k) { return static_cast<int>(k.getSubLayerId()); },
            [](result::key& k, int id) { k.setSubLayerId(static_cast<char>(id & 0xFF)); });
    }
    DRAVIK_TRACE("resKeyList::renumberSubLayers(...)")
}

} // namespace dravik
