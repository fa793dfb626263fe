// The inline members of result::dataMap. They need both the key and the
// values classes, so they are compiled once the second of the two headers is
// complete, whichever of them is included first.
#if defined(DRAVIK_COMMON_RESULT_KEY_COMPLETE) && defined(DRAVIK_COMMON_RESULT_VALUES_COMPLETE) && \
    !defined(DRAVIK_COMMON_RESULT_DATAMAP_HPP)
#define DRAVIK_COMMON_RESULT_DATAMAP_HPP

#include <tuple>
#include <type_traits>
#include <utility>


namespace dravik {

static_assert(std::is_trivially_copyable<result::key>::value,
              "entries are relocated as bytes when their array grows");

inline result::dataMap::dataMap() noexcept : nbrSorted(0) {}

inline result::dataMap::dataMap(const dataMap& in)
    : entries((in.normalize(), in.entries)), nbrSorted(entries.size()) {}

inline result::dataMap::dataMap(dataMap&& in) noexcept
    : entries(std::move(in.entries)), nbrSorted(in.nbrSorted) {
    in.entries.clear();
    in.nbrSorted = 0;
}

inline result::dataMap::~dataMap() = default;

inline result::dataMap& result::dataMap::operator=(const dataMap& in) {
    if (this != &in) {
        dataMap copy(in);
        swap(copy);
    }
    return *this;
}

inline result::dataMap& result::dataMap::operator=(dataMap&& in) noexcept {
    if (this != &in) {
        entries = std::move(in.entries);
        nbrSorted = in.nbrSorted;
        in.entries.clear();
        in.nbrSorted = 0;
    }
    return *this;
}

inline result::dataMap::iterator result::dataMap::begin() {
    normalize();
    return entries.data();
}

inline result::dataMap::iterator result::dataMap::end() {
    normalize();
    return entries.data() + entries.size();
}

inline result::dataMap::const_iterator result::dataMap::begin() const {
    normalize();
    return entries.data();
}

inline result::dataMap::const_iterator result::dataMap::end() const {
    normalize();
    return entries.data() + entries.size();
}

inline result::dataMap::size_type result::dataMap::size() const {
    normalize();
    return entries.size();
}

inline bool result::dataMap::empty() const noexcept { return entries.empty(); }

inline std::size_t result::heldBytes() const noexcept {
    return data.capacity() * sizeof(dataMap::value_type);
}

inline void result::dataMap::clear() noexcept {
    entries.clear();
    nbrSorted = 0;
}

inline void result::dataMap::swap(dataMap& other) noexcept {
    entries.swap(other.entries);
    std::swap(nbrSorted, other.nbrSorted);
}

inline void result::dataMap::reserve(size_type n) { entries.reserve(n); }

// In line: every walk asks for its end at each step.
inline void result::dataMap::normalize() const noexcept {
    if (nbrSorted != entries.size()) merge(false);
}

inline void result::dataMap::noteAppended() noexcept {
    const size_type n = entries.size();
    if (nbrSorted + 1 == n && (n == 1 || entries[n - 2].first < entries[n - 1].first))
        nbrSorted = n;
}

inline result::values& result::dataMap::append(const key& k, const values& v) {
    entries.emplace_back(k, v);
    noteAppended();
    return entries.back().second;
}

inline result::values& result::dataMap::append(const key& k, values&& v) {
    entries.emplace_back(k, std::move(v));
    noteAppended();
    return entries.back().second;
}

inline result::values& result::dataMap::appendNew(const key& k) {
    entries.emplace_back(std::piecewise_construct, std::forward_as_tuple(k),
                         std::forward_as_tuple());
    noteAppended();
    return entries.back().second;
}

inline void result::dataMap::insertOrAssign(const key& k, const values& v) {
    // Results are mostly built in key order: a key above the last one is
    // appended without a search, after one comparison. While additions out
    // of order are waiting, the new one joins them and the merge keeps it.
    if (nbrSorted != entries.size()) {
        append(k, v);
    } else if (entries.empty() || entries.back().first < k) {
        entries.emplace_back(k, v);
        nbrSorted = entries.size();
    } else {
        replaceOrAppend(k, v);
    }
}

template <class Doomed>
void result::dataMap::eraseIf(Doomed doomed) {
    normalize();
    auto out = entries.begin();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (doomed(static_cast<const key&>(it->first))) continue;
        if (out != it) *out = std::move(*it);
        ++out;
    }
    entries.erase(out, entries.end());
    nbrSorted = entries.size();
}

inline result::dataMap::const_iterator result::dataMap::lower_bound(const key& k) const {
    const_iterator first = begin();
    size_type count = entries.size();
    while (count > 0) {
        const size_type half = count / 2;
        if (first[half].first < k) {
            first += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    return first;
}

inline result::dataMap::const_iterator result::dataMap::upper_bound(const key& k) const {
    const_iterator first = begin();
    size_type count = entries.size();
    while (count > 0) {
        const size_type half = count / 2;
        if (!(k < first[half].first)) {
            first += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    return first;
}

inline result::dataMap::iterator result::dataMap::lower_bound(const key& k) {
    return const_cast<iterator>(static_cast<const dataMap&>(*this).lower_bound(k));
}

inline result::dataMap::iterator result::dataMap::upper_bound(const key& k) {
    return const_cast<iterator>(static_cast<const dataMap&>(*this).upper_bound(k));
}

inline result::dataMap::const_iterator result::dataMap::find(const key& k) const {
    const_iterator it = lower_bound(k);
    return it != end() && it->first == k ? it : end();
}

inline result::dataMap::iterator result::dataMap::find(const key& k) {
    return const_cast<iterator>(static_cast<const dataMap&>(*this).find(k));
}

inline result::dataMap::size_type result::dataMap::count(const key& k) const {
    return find(k) != end() ? 1 : 0;
}

inline int result::getSize() const { return static_cast<int>(data.size()); }

inline void swap(result::dataMap& a, result::dataMap& b) noexcept { a.swap(b); }

} // namespace dravik


#endif
