#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <stdexcept>

#include "COMMON/result/result.hpp"
#include "COMMON/util/bulkMemory.hpp"
#include "COMMON/util/largePages.hpp"

// The merge of the entries added out of order.
//
// Producers add their entries as sorted runs: a reader stores each table of
// a sub-case in key order, and the tables of different element types
// interleave their ids. The runs are found as they lie in the array and
// merged two by two, the two adjacent runs of the smallest total first, in
// linear time per merge and with a scratch block of the shorter of the two.
// Entries move as plain bytes, as the array itself moves them when it grows.
// Only an array cut into many short runs (entries added in no order at all)
// is sorted instead.

namespace dravik {

namespace {

typedef result::dataMap::value_type entry;

// More runs than this are sorted rather than merged.
constexpr std::size_t maxRuns = 64;

inline int compareKeys(const result::key& a, const result::key& b) {
    if (a.getElemId() != b.getElemId()) return a.getElemId() < b.getElemId() ? -1 : 1;
    if (a.getNodeId() != b.getNodeId()) return a.getNodeId() < b.getNodeId() ? -1 : 1;
    if (a.getLayerId() != b.getLayerId()) return a.getLayerId() < b.getLayerId() ? -1 : 1;
    if (a.getSubLayerId() != b.getSubLayerId())
        return a.getSubLayerId() < b.getSubLayerId() ? -1 : 1;
    return 0;
}

inline void moveBytes(entry* to, const entry* from, std::size_t n) noexcept {
    if (n > 0)
        std::memmove(static_cast<void*>(to), static_cast<const void*>(from), n * sizeof(entry));
}

inline void moveOne(entry* to, const entry* from) noexcept {
    std::memcpy(static_cast<void*>(to), static_cast<const void*>(from), sizeof(entry));
}

// Room for entries as raw bytes: the spare capacity of the array when it is
// large enough, else a block of its own, kept for the next merges. A big
// block is obtained as the big arrays are, with large pages: fresh pages
// cost the merge more than its own moves. Without memory, none is given and
// the merge does without.
class scratch {
public:
    scratch(entry* room, std::size_t roomSize) : spare(room), spareSize(roomSize) {}
    ~scratch() { release(); }
    scratch(const scratch&) = delete;
    scratch& operator=(const scratch&) = delete;

    entry* get(std::size_t n) noexcept {
        if (n <= spareSize) return spare;
        if (n <= ownSize) return own;
        release();
        const std::size_t bytes = n * sizeof(entry);
        if (bytes >= common::bulkBytes) {
            try {
                own = static_cast<entry*>(common::allocateGrowable(bytes));
            } catch (const std::bad_alloc&) {
                return nullptr;
            }
        } else {
            own = static_cast<entry*>(::operator new(bytes, std::nothrow));
            if (own == nullptr) return nullptr;
        }
        ownSize = n;
        // Written whole by the merge that asked for it.
        populateFreshPages(own, bytes);
        return own;
    }

private:
    void release() noexcept {
        if (own == nullptr) return;
        const std::size_t bytes = ownSize * sizeof(entry);
        if (bytes >= common::bulkBytes)
            common::releaseGrowable(own, bytes);
        else
            ::operator delete(static_cast<void*>(own));
        own = nullptr;
        ownSize = 0;
    }

    entry* spare;
    std::size_t spareSize;
    entry* own = nullptr;
    std::size_t ownSize = 0;
};

// The first entry of [first, last) whose key is above k (after the equal ones).
inline entry* upperBound(entry* first, entry* last, const result::key& k) {
    return std::upper_bound(first, last, k,
                            [](const result::key& x, const entry& e) { return x < e.first; });
}

// The first entry of [first, last) whose key is not below k.
inline entry* lowerBound(entry* first, entry* last, const result::key& k) {
    return std::lower_bound(first, last, k,
                            [](const entry& e, const result::key& x) { return e.first < x; });
}

// Merges the adjacent runs [a, m) and [m, e), both in ascending key order,
// into [a, e). Equal keys keep their order: those of the first run come
// first. Returns true when equal keys may have met.
bool mergeRuns(entry* a, entry* m, entry* e, scratch& room) noexcept {
    if (a == m || m == e) return false;
    // The entries of the first run not above the first one of the second, and
    // those of the second not below the last one of the first, stay in place.
    bool equal = false;
    entry* from = upperBound(a, m, m->first);
    if (from != a && (from - 1)->first == m->first) equal = true;
    if (from == m) return equal;
    entry* to = lowerBound(m, e, (m - 1)->first);
    if (to != e && to->first == (m - 1)->first) equal = true;

    const std::size_t n1 = static_cast<std::size_t>(m - from);
    const std::size_t n2 = static_cast<std::size_t>(to - m);
    entry* buf = room.get(n1 < n2 ? n1 : n2);
    if (buf == nullptr) {
        // Without memory: merged in place, by rotations.
        std::inplace_merge(from, m, to,
                           [](const entry& x, const entry& y) { return x.first < y.first; });
        return true;
    }
    if (n1 <= n2) {
        // The first run aside, the merge from the front.
        moveBytes(buf, from, n1);
        const entry* i = buf;
        const entry* const iEnd = buf + n1;
        entry* j = m;
        entry* out = from;
        while (i != iEnd && j != to) {
            const int c = compareKeys(j->first, i->first);
            if (c < 0) {
                moveOne(out, j++);
            } else {
                equal |= c == 0;
                moveOne(out, i++);
            }
            ++out;
        }
        moveBytes(out, i, static_cast<std::size_t>(iEnd - i));
    } else {
        // The second run aside, the merge from the back.
        moveBytes(buf, m, n2);
        entry* i = m;
        const entry* j = buf + n2;
        entry* out = to;
        while (i != from && j != buf) {
            const int c = compareKeys((j - 1)->first, (i - 1)->first);
            if (c < 0) {
                moveOne(--out, --i);
            } else {
                equal |= c == 0;
                moveOne(--out, --j);
            }
        }
        const std::size_t rest = static_cast<std::size_t>(j - buf);
        moveBytes(out - rest, buf, rest);
    }
    return equal;
}

// Of each group of equal keys of the ascending entries [first, last), keeps
// the first or the last added one, destroying the others; returns the new end.
entry* keepOneOfEqualKeys(entry* first, entry* last, bool keepFirst) noexcept {
    // Up to the first pair of equal keys, nothing moves.
    entry* i = first;
    while (i + 1 < last && !(i->first == (i + 1)->first)) ++i;
    if (i + 1 >= last) return last;
    entry* out = i;
    while (i != last) {
        entry* j = i + 1;
        while (j != last && j->first == i->first) ++j;
        entry* kept = keepFirst ? i : j - 1;
        for (entry* d = i; d != j; ++d)
            if (d != kept) d->~entry();
        if (out != kept) moveOne(out, kept);
        ++out;
        i = j;
    }
    return out;
}

} // namespace

void result::dataMap::merge(bool keepFirst) const noexcept {
    const size_type n = entries.size();
    entry* const base = entries.data();

    // The runs: the entries in order, then the strictly descending steps of
    // the rest cut it into ascending runs. A key met twice in a row inside a
    // run is noted, so that one of them is dropped as across runs.
    size_type starts[maxRuns + 1];
    size_type nbrRuns = 0;
    bool equal = false;
    if (nbrSorted > 0) starts[nbrRuns++] = 0;
    starts[nbrRuns++] = nbrSorted;
    for (size_type i = nbrSorted + 1; i < n && nbrRuns <= maxRuns; ++i) {
        if (base[i].first < base[i - 1].first)
            starts[nbrRuns++] = i;
        else if (!(base[i - 1].first < base[i].first))
            equal = true;
    }

    scratch room(base + n, entries.capacity() - n);
    if (nbrRuns > maxRuns) {
        // Added in no order: the added entries are sorted (stably, so that
        // equal keys keep the order they came in), then merged with those in
        // order.
        std::stable_sort(base + nbrSorted, base + n,
                         [](const entry& x, const entry& y) { return x.first < y.first; });
        mergeRuns(base, base + nbrSorted, base + n, room);
        equal = true;
    } else {
        // Adjacent runs merged two by two, the smallest pair first: runs of
        // very different lengths cost the long one a single pass.
        starts[nbrRuns] = n;
        while (nbrRuns > 1) {
            size_type best = 0;
            for (size_type r = 1; r + 1 < nbrRuns; ++r)
                if (starts[r + 2] - starts[r] < starts[best + 2] - starts[best]) best = r;
            equal |= mergeRuns(base + starts[best], base + starts[best + 1],
                               base + starts[best + 2], room);
            for (size_type r = best + 1; r < nbrRuns; ++r) starts[r] = starts[r + 1];
            --nbrRuns;
        }
    }
    if (equal) entries.forgetFrom(static_cast<size_type>(
                   keepOneOfEqualKeys(base, base + n, keepFirst) - base));
    nbrSorted = entries.size();
}

void result::dataMap::normalizeKeepingFirst() noexcept {
    if (nbrSorted != entries.size()) merge(true);
}

const result::values& result::dataMap::at(const key& k) const {
    const_iterator it = find(k);
    if (it == end()) throw std::out_of_range("result::dataMap::at");
    return it->second;
}

void result::dataMap::replaceOrAppend(const key& k, const values& v) {
    iterator it = lower_bound(k);
    if (it->first == k)
        it->second = v;
    else
        append(k, v);
}

} // namespace dravik
