#include "COMMON/result/result.hpp"

#include <algorithm>
#include <iostream>
#include <stdexcept>
#include <iterator>
#include <limits>
#include <utility>

#include "COMMON/result/resKeyList.hpp"
#include "COMMON/result/turnedSystems.hpp"
#include "COMMON/util/err.hpp"

namespace dravik {

bool result::bLayeredResultsReadingEnabled = true;

// ---------------------------------------------------------------------------
// Entry container

namespace {

// Index check of the identifier accessors. The error carries no function
// text; the accessor's own trace names it.
inline void checkIdIndex(int index) {
    if (index != 0 && index != 1) DRAVIK_RAISE("", "invlid index");
}

// Moves the renumbered entries to their new keys. newKey changes the ids of a
// copy of an entry's key and returns true, or returns false when the entry
// keeps its key. The entries are laid out anew aside, so a renumbering that
// fails leaves them as they were. One key holds one record: a renumbering
// that would bring two entries onto one key, two renumbered ones or one
// renumbered and one left alone, is refused under the function text given.
template <class NewKey>
void renumberEntries(result::dataMap& data, NewKey newKey, const char* function) {
    struct move {
        result::key to;
        std::size_t from;
    };
    std::vector<move> moves;
    std::vector<char> moved(data.size(), 0);
    std::size_t i = 0;
    for (const auto& entry : data) {
        result::key k = entry.first;
        if (newKey(k)) {
            moves.push_back(move{k, i});
            moved[i] = 1;
        }
        ++i;
    }
    if (moves.empty()) return;
    std::sort(moves.begin(), moves.end(), [](const move& a, const move& b) { return a.to < b.to; });
    const auto refuse = [function]() { DRAVIK_RAISE(function, "two entries would have one key"); };
    if (std::adjacent_find(moves.begin(), moves.end(), [](const move& a, const move& b) {
            return a.to == b.to;
        }) != moves.end())
        refuse();

    // Built aside and swapped in: a failure leaves the entries as they were.
    result::dataMap renumbered;
    renumbered.reserve(data.size(), data.recordRoom(), &data);
    const result::dataMap::const_iterator base = data.begin();
    const std::size_t n = data.size();
    std::size_t kept = 0;
    auto nextKept = [&]() {
        while (kept < n && moved[kept]) ++kept;
    };
    nextKept();
    auto m = moves.begin();
    while (kept < n || m != moves.end()) {
        if (m == moves.end() || (kept < n && !(m->to < base[kept].first))) {
            if (m != moves.end() && m->to == base[kept].first) refuse();
            renumbered.append(base[kept].first, base[kept].second);
            ++kept;
            nextKept();
        } else {
            renumbered.append(m->to, base[m->from].second);
            ++m;
        }
    }
    data.swap(renumbered);
}

} // namespace

result::result() try : tensorOrder(-1), format(-1), intIds{0, 0}, realIds{0.0f, 0.0f} {
}
DRAVIK_TRACE("result::result")

result::result(const result& in) try
    : name(in.name), tensorOrder(in.tensorOrder), format(in.format),
      intIds{in.intIds[0], in.intIds[1]}, realIds{in.realIds[0], in.realIds[1]}, data(in.data),
      turned(in.turned ? std::make_unique<turnedSystems>(*in.turned) : nullptr) {
}
DRAVIK_TRACE("result::result")

result::result(result&& in) noexcept
    : name(std::move(in.name)), tensorOrder(in.tensorOrder), format(in.format),
      intIds{in.intIds[0], in.intIds[1]}, realIds{in.realIds[0], in.realIds[1]},
      data(std::move(in.data)), turned(std::move(in.turned)) {
    in.resetGeneralData();
    in.data.clear();
}

// Emptying releases only: no entry nor text is made.
result::~result() {
    try {
        clear();
    }
    DRAVIK_DESTRUCTOR_TRACE("result::~result")
}

result& result::operator=(const result& in) {
    try {
        if (this != &in) {
            // Everything that may fail is copied aside first, so that a failed
            // assignment leaves this result as it was.
            std::string newName(in.name);
            dataMap newData(in.data);
            std::unique_ptr<turnedSystems> newTurned =
                in.turned ? std::make_unique<turnedSystems>(*in.turned) : nullptr;
            name.swap(newName);
            data.swap(newData);
            turned.swap(newTurned);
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
    turned.swap(other.turned);
}

void result::resetGeneralData() noexcept {
    name.clear();
    tensorOrder = -1;
    format = -1;
    intIds[0] = intIds[1] = 0;
    realIds[0] = realIds[1] = 0.0f;
    turned.reset();
}

void result::copyTurnedSystems(const result& src) {
    try {
        if (this == &src) return;
        std::unique_ptr<turnedSystems> copy =
            src.turned ? std::make_unique<turnedSystems>(*src.turned) : nullptr;
        turned.swap(copy);
    }
    DRAVIK_TRACE("result::copyTurnedSystems")
}

std::unique_ptr<result::turnedSystems> result::withSystemsOf(int toCsId,
                                                             const common::coordSys& toCs,
                                                             const algebra::vector3& toDir) const {
    if (toCsId != values::cidType::userCS && toCsId != values::cidType::projCS) return nullptr;
    std::unique_ptr<turnedSystems> systems =
        turned ? std::make_unique<turnedSystems>(*turned) : std::make_unique<turnedSystems>();
    std::unique_ptr<common::coordSys> given(toCs.copy());
    if (toCsId == values::cidType::userCS) {
        systems->user = std::move(given);
    } else {
        systems->projectionRef = std::move(given);
        systems->projectionDir = toDir;
    }
    return systems;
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

namespace {

// Real scalars, vectors and tensors: entries as long as their values.
int valuesOfEntries(int format, int tensorOrder) {
    return format == 1 && tensorOrder >= 0 && tensorOrder <= 2
               ? (tensorOrder == 0 ? 1 : 3 * tensorOrder)
               : 0;
}

} // namespace

void result::reserve(std::size_t n) {
    try {
        data.reserve(n, valuesOfEntries(format, tensorOrder));
    }
    DRAVIK_TRACE("result::reserve(size_t n)")
}

bool result::reserveIfAble(std::size_t n) noexcept {
    try {
        data.reserve(n, valuesOfEntries(format, tensorOrder));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

std::string result::getName() const {
    try {
        return name;
    }
    DRAVIK_TRACE("result::getName(void)")
}

void result::setName(const std::string& str) {
    try {
        // The name is a text that ends at its first zero byte wherever it is
        // written (the serialized block reads it so): a name holding one
        // would come back cut, the rest lost.
        if (str.find('\0') != std::string::npos)
            DRAVIK_RAISE("result::setName(const string &str)", "result name holds a zero byte");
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

void result::insertKeyValTraced(const key& k, const recordView& v) {
    try {
        data.insertOrAssign(k, v);
    }
    DRAVIK_TRACE("result::insertKeyVal")
}

void result::insertRklVals(const result& other, const recordView& v) {
    try {
        // A record of its own: v may show one of the records.
        const values own(v);
        if (&other == this) {
            // Every key is already present: only the records change.
            data.assignToAll(own);
            return;
        }
        data.assignToKeys(other.data.begin(), other.data.end(),
                          [](const dataMap::value_type& e) -> const key& { return e.first; }, own);
    }
    DRAVIK_TRACE("result::insertRklVals")
}

void result::insertRklVals(const resKeyList& keys, const recordView& v) {
    try {
        const auto& set = keys.getData();
        const values own(v);
        data.assignToKeys(set.begin(), set.end(), [](const key& k) -> const key& { return k; }, own);
    }
    DRAVIK_TRACE("result::insertRklVals")
}

bool result::checkKeyExists(const key& k) const {
    try {
        return data.count(k) != 0;
    }
    DRAVIK_TRACE("result::checkKeyExists")
}

bool result::checkKeyEnExists(const key& k) const {
    try {
        // Any entry of the element and node, whatever its layer and
        // sub-layer: the first of them follows the smallest key of the pair.
        const key first(k.getElemId(), k.getNodeId(), std::numeric_limits<int>::min(),
                        std::numeric_limits<char>::min());
        const auto it = data.lower_bound(first);
        return it != data.end() && it->first.eqEN(k);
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
        }, "result::renumberLayers(...)");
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
        }, "result::renumberSubLayers(...)");
    }
    DRAVIK_TRACE("result::renumberSubLayers(...)")
}

void result::setRefCoordSys(int cid) {
    try {
        data.setEveryCid(cid);
    }
    DRAVIK_TRACE("result::setRefCoordSys(int)")
}

void result::setRefCoordSys(const std::string& cidName) {
    try {
        const int cid = values::cidType::getIntIdFromName(cidName);
        data.setEveryCid(cid);
    }
    DRAVIK_TRACE("result::setRefCoordSys(string)")
}

} // namespace dravik
