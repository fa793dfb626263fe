#include "COMMON/result/resKeyList.hpp"

#include <algorithm>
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

resKeyList::resKeyList(resKeyList&& in) noexcept
    : name(std::move(in.name)), keys(std::move(in.keys)) {
    in.name.clear();
    in.keys.clear();
}

resKeyList::~resKeyList() {
    try {
        clear();
    }
    DRAVIK_DESTRUCTOR_TRACE("resKeyList::~resKeyList(void)")
}

resKeyList& resKeyList::operator=(const resKeyList& in) {
    try {
        if (this != &in) {
            // Copied aside first: a failure leaves this list as it was.
            std::string newName(in.name);
            common::orderedSet<result::key> newKeys(in.keys);
            name.swap(newName);
            keys.swap(newKeys);
        }
        return *this;
    }
    DRAVIK_TRACE("resKeyList::operator=")
}

resKeyList& resKeyList::operator=(resKeyList&& in) noexcept {
    if (this != &in) {
        resKeyList gone(std::move(in));
        swapContent(gone);
    }
    return *this;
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
        // such a key is appended after one comparison.
        keys.insert(tmpKey);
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
        return keys.contains(tmpKey);
    }
    DRAVIK_TRACE("resKeyList::checkKeyExists")
}

bool resKeyList::checkKeyEnExists(const result::key& tmpKey) const {
    try {
        // The keys of one element and node follow each other, from the
        // lowest layer and sub-layer on: the first of them decides.
        const result::key lowest(tmpKey.getElemId(), tmpKey.getNodeId(), INT_MIN,
                                 static_cast<char>(-128));
        const result::key* k = keys.firstFrom(lowest);
        return k != nullptr && k->eqEN(tmpKey);
    }
    DRAVIK_TRACE("resKeyList::checkKeyEnExists")
}

void resKeyList::extractGroup(group& grp) const {
    try {
        // Emptied first and filled in place: storage running out part way
        // leaves the group holding the ids inserted so far, nothing of what
        // it held.
        grp.clear();
        // Keys of one element follow each other: it is inserted once.
        int lastElemId = 0;
        for (const result::key& k : getData()) {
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
    keySet out;
    setAlgebra::combine(out, a.getData(), b.getData(), op);
    keys.adoptSorted(std::move(out));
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
        keySet& k = keys.array();
        k.erase(std::remove_if(k.begin(), k.end(),
                               [&layers](const result::key& x) {
                                   return layers.count(x.getLayerId()) != 0;
                               }),
                k.end());
    }
    DRAVIK_TRACE("resKeyList::removeLayers")
}

void resKeyList::removeSubLayers(const std::set<char>& subLayers) {
    try {
        if (subLayers.empty()) return;
        keySet& k = keys.array();
        k.erase(std::remove_if(k.begin(), k.end(),
                               [&subLayers](const result::key& x) {
                                   return subLayers.count(x.getSubLayerId()) != 0;
                               }),
                k.end());
    }
    DRAVIK_TRACE("resKeyList::removeSubLayers")
}

void resKeyList::extractLayers(std::set<int>& layers) const {
    try {
        std::set<int> found;
        for (const result::key& k : getData())
            if (k.getLayerId() != result::key::layerType::NONE) found.insert(k.getLayerId());
        layers.swap(found);
    }
    DRAVIK_TRACE("resKeyList::extractLayers")
}

void resKeyList::extractSubLayers(std::set<char>& subLayers) const {
    try {
        std::set<char> found;
        for (const result::key& k : getData())
            if (k.getSubLayerId() != result::key::subLayerType::NONE)
                found.insert(k.getSubLayerId());
        subLayers.swap(found);
    }
    DRAVIK_TRACE("resKeyList::extractSubLayers")
}

template <class GetId, class SetId>
void resKeyList::renumber(const std::map<int, int>& renumMap, GetId getId, SetId setId) {
    if (renumMap.empty() || keys.empty()) return;
    // Every key is renumbered once, from the id it had before the call, in a
    // copy: a failure leaves the list as it was. Keys that become equal are
    // held once.
    keySet renumbered(keys.sorted());
    bool changed = false;
    for (result::key& k : renumbered) {
        const std::map<int, int>::const_iterator m = renumMap.find(getId(k));
        if (m != renumMap.end()) {
            setId(k, m->second);
            changed = true;
        }
    }
    if (!changed) return;
    std::sort(renumbered.begin(), renumbered.end());
    renumbered.erase(std::unique(renumbered.begin(), renumbered.end()), renumbered.end());
    keys.adoptSorted(std::move(renumbered));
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
