#include "COMMON/result/result.hpp"

#include <iostream>
#include <iterator>
#include <utility>

#include "COMMON/result/resKeyList.hpp"
#include "COMMON/util/err.hpp"

namespace dravik {

bool result::bLayeredResultsReadingEnabled = true;

namespace {

// The lower bound of k, trying the given position first: keys handled in
// ascending order then land in amortised constant time instead of one search
// of the whole map each.
template <class Map, class Key>
typename Map::iterator lowerBoundFrom(Map& m, typename Map::iterator hint, const Key& k) {
    if ((hint == m.end() || !(hint->first < k)) &&
        (hint == m.begin() || std::prev(hint)->first < k))
        return hint;
    return m.lower_bound(k);
}

// Gives every key of [first, last), in ascending order, a copy of v: keys
// already present have their record replaced, new keys gain an entry.
template <class It, class KeyOf>
void insertSameRecord(result::dataMap& data, It first, It last, KeyOf keyOf,
                      const result::values& v) {
    auto pos = data.end();
    for (; first != last; ++first) {
        const result::key& k = keyOf(*first);
        pos = lowerBoundFrom(data, pos, k);
        if (pos == data.end() || k < pos->first)
            pos = data.emplace_hint(pos, k, v);
        else
            pos->second = v;
        ++pos;
    }
}

// Index check of the identifier accessors. The error carries no function
// text; the accessor's own trace names it.
inline void checkIdIndex(int index) {
    if (index != 0 && index != 1) DRAVIK_RAISE("", "invlid index");
}

// Moves the renumbered entries to their new keys by relinking the map's nodes:
// nothing is allocated, so the renumbering cannot fail part-way. newKey
// changes the ids of a copy of an entry's key and returns true, or returns
// false when the entry keeps its key.
template <class NewKey>
void renumberEntries(result::dataMap& data, NewKey newKey) {
    result::dataMap moved;
    for (auto it = data.begin(); it != data.end();) {
        auto next = std::next(it);
        result::key k = it->first;
        if (newKey(k)) {
            auto node = data.extract(it);
            node.key() = k;
            // Among renumbered entries meeting on one key, the first met (the
            // one of the smallest old key) keeps it; the others are dropped.
            moved.insert(std::move(node));
        }
        it = next;
    }
    // Entries that kept their key win over the renumbered ones; what merge
    // leaves in moved is dropped with it.
    data.merge(moved);
}

} // namespace

result::result() try : tensorOrder(-1), format(-1), intIds{0, 0}, realIds{0.0f, 0.0f} {
}
DRAVIK_TRACE("result::result")

result::result(const result& in) try
    : name(in.name), tensorOrder(in.tensorOrder), format(in.format),
      intIds{in.intIds[0], in.intIds[1]}, realIds{in.realIds[0], in.realIds[1]}, data(in.data) {
}
DRAVIK_TRACE("result::result")

result::result(result&& in) noexcept
    : name(std::move(in.name)), tensorOrder(in.tensorOrder), format(in.format),
      intIds{in.intIds[0], in.intIds[1]}, realIds{in.realIds[0], in.realIds[1]},
      data(std::move(in.data)) {
    in.resetGeneralData();
    in.data.clear();
}

result::~result() = default;

result& result::operator=(const result& in) {
    try {
        if (this != &in) {
            // Everything that may fail is copied aside first, so that a failed
            // assignment leaves this result as it was.
            std::string newName(in.name);
            dataMap newData(in.data);
            name.swap(newName);
            data.swap(newData);
            tensorOrder = in.tensorOrder;
            format = in.format;
            copyIntAndRealIds(in);
        }
        return *this;
    }
    DRAVIK_TRACE("result::operator=(const result &in)")
}

result& result::operator=(result&& in) noexcept {
    if (this != &in) {
        swapContent(in);
        in.resetGeneralData();
        in.data.clear();
    }
    return *this;
}

void result::swapContent(result& other) noexcept {
    name.swap(other.name);
    std::swap(tensorOrder, other.tensorOrder);
    std::swap(format, other.format);
    std::swap(intIds, other.intIds);
    std::swap(realIds, other.realIds);
    data.swap(other.data);
}

void result::resetGeneralData() noexcept {
    name.clear();
    tensorOrder = -1;
    format = -1;
    intIds[0] = intIds[1] = 0;
    realIds[0] = realIds[1] = 0.0f;
}

void result::clear() {
    try {
        resetGeneralData();
        data.clear();
    }
    DRAVIK_TRACE("result::clear(void)")
}

void result::clearData() {
    try {
        data.clear();
    }
    DRAVIK_TRACE("result::clearData(void)")
}

std::string result::getName() const {
    try {
        return name;
    }
    DRAVIK_TRACE("result::getName(void)")
}

void result::setName(const std::string& str) {
    try {
        name = str;
    }
    DRAVIK_TRACE("result::setName(const string &str)")
}

void result::setName(const char* str) {
    try {
        name = str;
    }
    DRAVIK_TRACE("result::setName(const char *str)")
}

int result::getIntId(int index) const {
    try {
        checkIdIndex(index);
        return intIds[index];
    }
    DRAVIK_TRACE("result::getIntId(int index)")
}

void result::setIntId(int index, int id) {
    try {
        checkIdIndex(index);
        intIds[index] = id;
    }
    DRAVIK_TRACE("result::setIntId(int index,int id)")
}

float result::getRealId(int index) const {
    try {
        checkIdIndex(index);
        return realIds[index];
    }
    DRAVIK_TRACE("result::getRealId(int index)")
}

void result::setRealId(int index, float id) {
    try {
        checkIdIndex(index);
        realIds[index] = id;
    }
    DRAVIK_TRACE("result::setRealId(int index,float id)")
}

void result::copyGeneralData(const result& other) {
    try {
        if (this == &other) return;
        name = other.name;
        tensorOrder = other.tensorOrder;
        format = other.format;
        copyIntAndRealIds(other);
    }
    DRAVIK_TRACE("result::copyGeneralData")
}

void result::write(std::ostream& os) const {
    try {
        os << "result named \"" << name << "\"" << std::endl;
        for (const auto& entry : data) {
            entry.first.write(os);
            entry.second.write(os);
        }
    }
    DRAVIK_TRACE("esult::write(ostream &os) const")
}

void result::insertKeyVal(const key& k, const values& v) {
    try {
        // Tried at the end first: results are mostly built in key order.
        auto pos = lowerBoundFrom(data, data.end(), k);
        if (pos == data.end() || k < pos->first)
            data.emplace_hint(pos, k, v);
        else
            pos->second = v;
    }
    DRAVIK_TRACE("result::insertKeyVal")
}

void result::insertRklVals(const result& other, const values& v) {
    try {
        if (&other == this) {
            // Every key is already present: only the records change.
            for (auto& entry : data) entry.second = v;
            return;
        }
        insertSameRecord(data, other.data.begin(), other.data.end(),
                         [](const dataMap::value_type& e) -> const key& { return e.first; }, v);
    }
    DRAVIK_TRACE("result::insertRklVals")
}

void result::insertRklVals(const resKeyList& keys, const values& v) {
    try {
        const auto& set = keys.getData();
        insertSameRecord(data, set.begin(), set.end(), [](const key& k) -> const key& { return k; },
                         v);
    }
    DRAVIK_TRACE("result::insertRklVals")
}

bool result::checkKeyExists(const key& k) const {
    try {
        return data.find(k) != data.end();
    }
    DRAVIK_TRACE("result::checkKeyExists")
}

bool result::checkKeyEnExists(const key& k) const {
    try {
        auto it = data.upper_bound(k);
        if (it == data.begin()) return false;
        --it;
        return it->first.getElemId() == k.getElemId() && it->first.getNodeId() == k.getNodeId();
    }
    DRAVIK_TRACE("result::checkKeyEnExists")
}

void result::renumberLayers(const std::map<int, int>& renum) {
    try {
        if (renum.empty()) return;
        renumberEntries(data, [&renum](key& k) {
            auto it = renum.find(k.getLayerId());
            if (it == renum.end()) return false;
            k.setLayerId(it->second);
            return true;
        });
    }
    DRAVIK_TRACE("result::renumberLayers(...)")
}

void result::renumberSubLayers(const std::map<int, int>& renum) {
    try {
        if (renum.empty()) return;
        renumberEntries(data, [&renum](key& k) {
            auto it = renum.find(static_cast<int>(k.getSubLayerId()));
            if (it == renum.end()) return false;
            // Only the low 8 bits are kept: 300 becomes 44, 200 becomes -56.
            k.setSubLayerId(static_cast<char>(static_cast<unsigned char>(it->second & 0xff)));
            return true;
        });
    }
    DRAVIK_TRACE("result::renumberSubLayers(...)")
}

void result::setRefCoordSys(int cid) {
    try {
        for (auto& entry : data) entry.second.setCid(cid);
    }
    DRAVIK_TRACE("result::setRefCoordSys(int)")
}

void result::setRefCoordSys(const std::string& cidName) {
    try {
        const int cid = values::cidType::getIntIdFromName(cidName);
        for (auto& entry : data) entry.second.setCid(cid);
    }
    DRAVIK_TRACE("result::setRefCoordSys(string)")
}

} // namespace dravik
