#include <algorithm>
#include <cstdint>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// More runs than this are merged pass by pass rather than smallest pair first.
constexpr std::size_t maxRuns = 64;
// Entries taken in a row from one run of a merge before the rest of its
// stretch is looked for at once.
constexpr int minGallop = 4;

// The longest entry: a whole key and a record with all its room.
constexpr std::size_t maxEntryBytes = sizeof(result::key) + sizeof(result::values);
static_assert(maxEntryBytes == 48 && result::values::inlineCapacity == 6,
              "the merge has an instance for each length of entry: 12 to 48 bytes");

inline int compareKeys(const result::key& a, const result::key& b) {
    if (a.getElemId() != b.getElemId()) return a.getElemId() < b.getElemId() ? -1 : 1;
    if (a.getNodeId() != b.getNodeId()) return a.getNodeId() < b.getNodeId() ? -1 : 1;
    if (a.getLayerId() != b.getLayerId()) return a.getLayerId() < b.getLayerId() ? -1 : 1;
    if (a.getSubLayerId() != b.getSubLayerId())
        return a.getSubLayerId() < b.getSubLayerId() ? -1 : 1;
    return 0;
}

inline int compareKeys(std::uint64_t a, std::uint64_t b) { return a < b ? -1 : (b < a ? 1 : 0); }

// The keys of the entries of a merge: packed in eight bytes, or whole.
struct packedKeyBytes {
    typedef std::uint64_t type;
    static constexpr std::size_t bytes = 8;
    static type at(const char* p) {
        type v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
};
struct wholeKeyBytes {
    typedef result::key type;
    static constexpr std::size_t bytes = sizeof(result::key);
    static const type& at(const char* p) { return *reinterpret_cast<const result::key*>(p); }
};

// The entries of a merge: S bytes each, moved as plain bytes, as the array
// itself moves them when it grows. The length is fixed at compile time, one
// instance for each room and form of key, so that each move is a few
// instructions. Bare records are values alone, with nothing to destroy.
template <std::size_t S, class Keys, bool Bare>
struct span {
    static constexpr std::size_t s = S;
    typedef typename Keys::type keyType;

    static decltype(Keys::at(nullptr)) keyAt(const char* p) { return Keys::at(p); }
    static void destroyRecordIn(char* p) noexcept {
        if (!Bare) reinterpret_cast<result::values*>(p + Keys::bytes)->~values();
    }

    std::size_t count(const char* a, const char* b) const noexcept {
        return static_cast<std::size_t>(b - a) / s;
    }
    void moveBytes(char* to, const char* from, std::size_t n) const noexcept {
        if (n > 0) std::memmove(to, from, n * s);
    }
    void moveOne(char* to, const char* from) const noexcept { std::memcpy(to, from, s); }

    // The first entry of [first, last) whose key is above k (after the equal ones).
    char* upperBound(char* first, char* last, const keyType& k) const noexcept {
        std::size_t n = count(first, last);
        while (n > 0) {
            const std::size_t half = n / 2;
            if (!(k < keyAt(first + half * s))) {
                first += (half + 1) * s;
                n -= half + 1;
            } else {
                n = half;
            }
        }
        return first;
    }
    // The first entry of [first, last) whose key is not below k.
    char* lowerBound(char* first, char* last, const keyType& k) const noexcept {
        std::size_t n = count(first, last);
        while (n > 0) {
            const std::size_t half = n / 2;
            if (keyAt(first + half * s) < k) {
                first += (half + 1) * s;
                n -= half + 1;
            } else {
                n = half;
            }
        }
        return first;
    }

    // The first entry of [first, last) not below k (Upper: above k), when
    // the entry at first is below k (not above k): looked for in steps that
    // double, then by halves, so that a long stretch costs a few
    // comparisons and short ones little more than one.
    template <bool Upper>
    char* gallop(char* first, char* last, const keyType& k) const noexcept {
        const std::size_t n = count(first, last);
        std::size_t t = 1;
        while (2 * t < n && (Upper ? !(k < keyAt(first + 2 * t * s)) : keyAt(first + 2 * t * s) < k))
            t *= 2;
        char* const hi = 2 * t < n ? first + 2 * t * s : last;
        return Upper ? upperBound(first + t * s, hi, k) : lowerBound(first + t * s, hi, k);
    }
    // The first entry of [first, last) above k (Upper) or not below k,
    // when the entry before last is: looked for from the back in the same
    // way. Every entry from there to last is above k (not below k).
    template <bool Upper>
    char* gallopBack(char* first, char* last, const keyType& k) const noexcept {
        const std::size_t n = count(first, last);
        std::size_t t = 1;
        while (2 * t <= n &&
               (Upper ? k < keyAt(last - 2 * t * s) : !(keyAt(last - 2 * t * s) < k)))
            t *= 2;
        char* const lo = 2 * t <= n ? last - 2 * t * s : first;
        return Upper ? upperBound(lo, last - t * s, k) : lowerBound(lo, last - t * s, k);
    }

    // Merges [a, m) and [m, e) without room, by rotations; equal keys keep
    // their order.
    void mergeInPlace(char* a, char* m, char* e) const noexcept {
        const std::size_t n1 = count(a, m);
        const std::size_t n2 = count(m, e);
        if (n1 == 0 || n2 == 0) return;
        if (n1 + n2 == 2) {
            if (keyAt(m) < keyAt(a)) std::rotate(a, m, e);
            return;
        }
        char* cut1;
        char* cut2;
        if (n1 >= n2) {
            cut1 = a + (n1 / 2) * s;
            const keyType k = keyAt(cut1);
            cut2 = lowerBound(m, e, k);
        } else {
            cut2 = m + (n2 / 2) * s;
            const keyType k = keyAt(cut2);
            cut1 = upperBound(a, m, k);
        }
        // Entries are whole multiples of s bytes: rotating the bytes
        // rotates the entries.
        char* const middle = std::rotate(cut1, m, cut2);
        mergeInPlace(a, cut1, middle);
        mergeInPlace(middle, cut2, e);
    }
};

// Room for entries as raw bytes: the spare capacity of the array when it is
// large enough, else the room shared by the merges of a reading when one is
// given, else a room of its own, kept for the next merges of the array.
// Without memory, none is given and the merge does without.
class scratch {
public:
    scratch(char* room, std::size_t roomBytes, result::dataMap::mergeRoom* sharedRoom)
        : spare(room), spareBytes(roomBytes), shared(sharedRoom) {}

    char* get(std::size_t bytes) noexcept {
        if (bytes <= spareBytes) return spare;
        return (shared != nullptr ? *shared : own).get(bytes);
    }

private:
    char* spare;
    std::size_t spareBytes;
    result::dataMap::mergeRoom* shared;
    result::dataMap::mergeRoom own;
};

// Merges the adjacent runs [a, m) and [m, e), both in ascending key order,
// into [a, e). Equal keys keep their order: those of the first run come
// first. Returns true when equal keys may have met.
template <class Span>
bool mergeRuns(const Span& sp, char* a, char* m, char* e, scratch& room) noexcept {
    if (a == m || m == e) return false;
    const std::size_t s = sp.s;
    // The entries of the first run not above the first one of the second, and
    // those of the second not below the last one of the first, stay in place.
    bool equal = false;
    char* from = sp.upperBound(a, m, sp.keyAt(m));
    if (from != a && sp.keyAt(from - s) == sp.keyAt(m)) equal = true;
    if (from == m) return equal;
    char* to = sp.lowerBound(m, e, sp.keyAt(m - s));
    if (to != e && sp.keyAt(to) == sp.keyAt(m - s)) equal = true;

    const std::size_t n1 = sp.count(from, m);
    const std::size_t n2 = sp.count(m, to);
    char* buf = room.get((n1 < n2 ? n1 : n2) * s);
    if (buf == nullptr) {
        sp.mergeInPlace(from, m, to);
        return true;
    }
    if (n1 <= n2) {
        // The first run aside, the merge from the front.
        sp.moveBytes(buf, from, n1);
        char* i = buf;
        char* const iEnd = buf + n1 * s;
        char* j = m;
        char* out = from;
        // Runs of element types interleave in stretches (rows of one type):
        // once one side gives several entries in a row, its stretch is
        // found by galloping and moved at once.
        int streak = 0;
        bool lastFromSecond = false;
        while (i != iEnd && j != to) {
            const int c = compareKeys(sp.keyAt(j), sp.keyAt(i));
            const bool second = c < 0;
            equal |= c == 0;
            streak = second == lastFromSecond ? streak + 1 : 1;
            lastFromSecond = second;
            if (streak < minGallop) {
                sp.moveOne(out, second ? j : i);
                if (second)
                    j += s;
                else
                    i += s;
                out += s;
                continue;
            }
            streak = 0;
            if (second) {
                char* const k = sp.template gallop<false>(j, to, sp.keyAt(i));
                sp.moveBytes(out, j, sp.count(j, k));
                out += k - j;
                j = k;
            } else {
                char* const k = sp.template gallop<true>(i, iEnd, sp.keyAt(j));
                if (sp.keyAt(k - s) == sp.keyAt(j)) equal = true;
                sp.moveBytes(out, i, sp.count(i, k));
                out += k - i;
                i = k;
            }
        }
        sp.moveBytes(out, i, sp.count(i, iEnd));
    } else {
        // The second run aside, the merge from the back.
        sp.moveBytes(buf, m, n2);
        char* i = m;
        char* j = buf + n2 * s;
        char* out = to;
        int streak = 0;
        bool lastFromFirst = false;
        while (i != from && j != buf) {
            const int c = compareKeys(sp.keyAt(j - s), sp.keyAt(i - s));
            const bool first = c < 0;
            equal |= c == 0;
            streak = first == lastFromFirst ? streak + 1 : 1;
            lastFromFirst = first;
            if (streak < minGallop) {
                out -= s;
                if (first) {
                    i -= s;
                    sp.moveOne(out, i);
                } else {
                    j -= s;
                    sp.moveOne(out, j);
                }
                continue;
            }
            streak = 0;
            if (first) {
                char* const k = sp.template gallopBack<true>(from, i, sp.keyAt(j - s));
                out -= i - k;
                sp.moveBytes(out, k, sp.count(k, i));
                i = k;
            } else {
                char* const k = sp.template gallopBack<false>(buf, j, sp.keyAt(i - s));
                if (sp.keyAt(k) == sp.keyAt(i - s)) equal = true;
                out -= j - k;
                sp.moveBytes(out, k, sp.count(k, j));
                j = k;
            }
        }
        const std::size_t rest = static_cast<std::size_t>(j - buf);
        if (rest > 0) std::memmove(out - rest, buf, rest);
    }
    return equal;
}

// Merges the runs of [first, last) pass by pass, each pass merging the
// adjacent runs two by two: for entries added in no order at all.
template <class Span>
bool mergeAllRuns(const Span& sp, char* first, char* last, scratch& room) noexcept {
    const std::size_t s = sp.s;
    bool equal = false;
    // Chunks of a few entries sorted by insertion first (stably): the passes
    // then start from runs of that length instead of one or two entries.
    constexpr std::size_t minRun = 16;
    alignas(8) char held[maxEntryBytes];
    for (char* c = first; c < last; c += minRun * s) {
        char* const cEnd = sp.count(c, last) > minRun ? c + minRun * s : last;
        for (char* i = c + s; i < cEnd; i += s) {
            if (!(sp.keyAt(i) < sp.keyAt(i - s))) continue;
            std::memcpy(held, i, s);
            char* j = i - s;
            while (j > c && sp.keyAt(held) < sp.keyAt(j - s)) j -= s;
            std::memmove(j + s, j, static_cast<std::size_t>(i - j));
            std::memcpy(j, held, s);
        }
    }
    for (;;) {
        bool merged = false;
        char* a = first;
        while (a != last) {
            char* m = a + s;
            while (m != last && !(sp.keyAt(m) < sp.keyAt(m - s))) {
                if (sp.keyAt(m) == sp.keyAt(m - s)) equal = true;
                m += s;
            }
            if (m == last) break;
            char* e = m + s;
            while (e != last && !(sp.keyAt(e) < sp.keyAt(e - s))) {
                if (sp.keyAt(e) == sp.keyAt(e - s)) equal = true;
                e += s;
            }
            equal |= mergeRuns(sp, a, m, e, room);
            merged = true;
            a = e;
        }
        if (!merged) return equal;
    }
}

// Of each group of equal keys of the ascending entries [first, last), keeps
// the first or the last added one, destroying the others; returns the new end.
template <class Span>
char* keepOneOfEqualKeys(const Span& sp, char* first, char* last, bool keepFirst) noexcept {
    const std::size_t s = sp.s;
    // Up to the first pair of equal keys, nothing moves.
    char* i = first;
    while (i + s < last && !(sp.keyAt(i) == sp.keyAt(i + s))) i += s;
    if (i + s >= last) return last;
    char* out = i;
    while (i != last) {
        char* j = i + s;
        while (j != last && sp.keyAt(j) == sp.keyAt(i)) j += s;
        char* kept = keepFirst ? i : j - s;
        for (char* d = i; d != j; d += s)
            if (d != kept) sp.destroyRecordIn(d);
        if (out != kept) sp.moveOne(out, kept);
        out += s;
        i = j;
    }
    return out;
}

// Bytes of a copy moved at a time before its records with arrays are copied.
constexpr std::size_t copyChunkBytes = std::size_t(64) << 10;

} // namespace

result::dataMap::mergeRoom::~mergeRoom() { release(); }

void result::dataMap::mergeRoom::release() noexcept {
    if (block == nullptr) return;
    if (held >= common::bulkBytes)
        common::releaseGrowable(block, held);
    else
        ::operator delete(static_cast<void*>(block));
    block = nullptr;
    held = 0;
}

// A big block is obtained as the big arrays are, its pages brought in at
// once: the merge that asked for it writes it whole.
char* result::dataMap::mergeRoom::get(std::size_t bytes) noexcept {
    if (bytes <= held) return block;
    if (held >= common::bulkBytes) {
        // Grown with the pages it has: only the new ones are fresh.
        try {
            block = static_cast<char*>(common::growGrowable(block, held, bytes));
            populateFreshPages(block + held, bytes - held);
            held = bytes;
            return block;
        } catch (const std::bad_alloc&) {
            // The block is as it was: it goes, and a new one is asked for.
        }
    }
    release();
    if (bytes >= common::bulkBytes) {
        try {
            block = static_cast<char*>(common::allocateGrowable(bytes));
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    } else {
        block = static_cast<char*>(::operator new(bytes, std::nothrow));
        if (block == nullptr) return nullptr;
    }
    held = bytes;
    populateFreshPages(block, bytes);
    return block;
}

void result::dataMap::destroyAll() noexcept {
    if (bare) return;
    const size_type n = entries.size();
    const size_type s = entries.recordBytes();
    char* const base = entries.data();
    for (size_type i = 0; i < n; ++i) {
        values& v = recordIn(base + i * s);
        if (v.onHeap()) delete[] v.heap();
    }
}

void result::dataMap::reserve(size_type n, int nbrVals, const dataMap* keysLike) {
    if (form == noForm && entries.size() == 0 && keysLike != nullptr && keysLike != this &&
        keysLike->form != noForm) {
        std::vector<tail> taken(keysLike->tails);
        form = keysLike->form;
        tails.swap(taken);
        if (room != 0) entries.setRecordBytes(strideOf(room));
    }
    // The table of the rests of the keys too: a result filled within its
    // hint allocates nothing.
    if (tails.capacity() == 0 && form != wholeKeys) tails.reserve(4);
    if (room == 0 && entries.size() == 0 && nbrVals > 0) {
        room = roomFor(nbrVals);
        entries.setRecordBytes(strideOf(room));
    }
    const size_type s = room != 0 ? strideOf(room) : strideOf(values::inlineCapacity);
    if (n > static_cast<size_type>(std::numeric_limits<std::ptrdiff_t>::max()) / s)
        throw std::bad_alloc();
    entries.reserveBytes(n * s);
    if (form == noForm && n > hinted) hinted = n;
}

void result::dataMap::growForOne(int nbrVals) {
    if (room == 0) {
        // The first record sets the room; a new record to be filled in place
        // gets the largest.
        room = nbrVals == 0 ? values::inlineCapacity : roomFor(nbrVals);
        entries.setRecordBytes(strideOf(room));
    } else if (nbrVals > room && nbrVals <= values::inlineCapacity) {
        relayout(form, roomFor(nbrVals), 0, false);
    }
}

void result::dataMap::dress() {
    if (!bare) return;
    const int r = roomFor(room);
    if (entries.size() == 0) {
        // Nothing to move: the entries to come are laid out so.
        bare = false;
        room = r;
        entries.setRecordBytes(strideOf(room));
        return;
    }
    relayout(form, r, 0, false);
}

void result::dataMap::relayout(keyForm f, int r, size_type minEntries, bool toBare) {
    const size_type n = entries.size();
    const size_type oldS = entries.recordBytes();
    const keyForm oldForm = form;
    const int oldRoom = room;
    const bool oldBare = bare;
    form = f;
    room = r;
    bare = toBare;
    const size_type newS = strideOf(r);
    form = oldForm;
    room = oldRoom;
    bare = oldBare;
    size_type cap = entries.capacity() > n ? entries.capacity() : n;
    if (cap < minEntries) cap = minEntries;
    if (cap > static_cast<size_type>(std::numeric_limits<std::ptrdiff_t>::max()) / newS)
        throw std::bad_alloc();
    recordArray fresh;
    fresh.adoptFresh((cap > 0 ? cap : 1) * newS, newS, n * newS);
    // Nothing below can fail: the keys are written in the new form, the
    // records move to their new room, those on the heap that now fit coming
    // back inline.
    char* const to = fresh.data();
    char* const from = entries.data();
    const size_type oldKeyBytes = keyBytes();
    const size_type newKeyBytes = f == wholeKeys ? sizeof(key) : 8;
    for (size_type i = 0; i < n; ++i) {
        char* const src = from + i * oldS;
        char* const dst = to + i * newS;
        if (f == oldForm)
            std::memcpy(dst, src, newKeyBytes);
        else
            new (dst) key(keyAt(src));
        if (toBare) {
            // Bare to bare: the values as they are (every count is r).
            std::memcpy(dst + newKeyBytes, src + oldKeyBytes, sizeof(float) * static_cast<size_type>(r));
        } else if (oldBare) {
            new (dst + newKeyBytes) values(viewIn(src), r, true);
        } else {
            values& rec = *reinterpret_cast<values*>(src + oldKeyBytes);
            new (dst + newKeyBytes) values(std::move(rec), r);
        }
    }
    fresh.setFilled(n);
    entries.clear();
    entries.swap(fresh);
    room = r;
    form = f;
    bare = toBare;
    if (f == wholeKeys) tails.clear();
}

void result::dataMap::makeRoom(size_type more, int nbrVals) {
    if (more == 0) return;
    const size_type n = entries.size();
    if (more > static_cast<size_type>(std::numeric_limits<std::ptrdiff_t>::max()) - n)
        throw std::bad_alloc();
    const size_type wanted = n + more;
    if (room != 0 && nbrVals > room && nbrVals <= values::inlineCapacity) {
        relayout(form, roomFor(nbrVals), wanted, false);
        return;
    }
    if (room == 0) growForOne(nbrVals);
    if (wanted <= entries.capacity()) return;
    // Grown as the additions one by one would grow it: doubled at least.
    const size_type s = entries.recordBytes();
    const size_type limit = static_cast<size_type>(std::numeric_limits<std::ptrdiff_t>::max());
    if (wanted > limit / s) throw std::bad_alloc();
    const size_type held = entries.capacityBytes();
    size_type bytes = held > limit / 2 ? limit : 2 * held;
    if (bytes < 16 * s) bytes = 16 * s;
    if (bytes < wanted * s) bytes = wanted * s;
    entries.reserveBytes(bytes);
}

char* result::dataMap::findIn(const key& k, size_type n) const noexcept {
    // Keys above the last one, as when a result is filled in order, cost
    // one comparison.
    if (n == 0) return nullptr;
    if (form == wholeKeys) {
        if (*reinterpret_cast<const key*>(entryAt(n - 1)) < k) return nullptr;
        char* const e = entryAt(boundIn<false>(k, n));
        return e != entryAt(n) && *reinterpret_cast<const key*>(e) == k ? e : nullptr;
    }
    std::uint64_t v = 0;
    // A key whose rest the table lacks is held by no entry.
    if (probe(k, v) != 0 || (v & 1) == 0 || packedAt(entryAt(n - 1)) < v) return nullptr;
    const size_type first =
        searchIn<false>(n, v, [this](size_type i) { return packedAt(entryAt(i)); });
    char* const e = entryAt(first);
    return first < n && packedAt(e) == v ? e : nullptr;
}

int result::dataMap::probe(const key& k, std::uint64_t& v) const noexcept {
    const tail t = tailOf(k);
    if (form == byNode && !tails.empty() && t.a != tails[0].a) return t.a < tails[0].a ? -1 : 1;
    const size_type rank =
        static_cast<size_type>(std::lower_bound(tails.begin(), tails.end(), t) - tails.begin());
    const bool present = rank < tails.size() && tails[rank] == t;
    v = pack(form == byNode ? k.getNodeId() : k.getElemId(), 2 * rank + (present ? 1 : 0));
    return 0;
}

void result::dataMap::encodeRare(const key& k, std::uint64_t& v) {
    if (form == noForm) {
        // The first key chooses: nodal keys (no element) are packed by node,
        // keys of element centres by element; keys of an element and a node
        // (corners), whose node ids are many, are held whole.
        if (k.getNodeId() > 0)
            form = k.getElemId() <= 0 ? byNode : wholeKeys;
        else
            form = byElem;
        if (room != 0) entries.setRecordBytes(strideOf(room));
        // Room asked for before entries of whole keys were known to come is
        // asked for again, as long as they now are. Nothing is held yet: a
        // failure leaves the map empty, as it was.
        const size_type wanted = hinted;
        hinted = 0;
        if (form == wholeKeys && wanted > 0)
            entries.reserveBytes(wanted * strideOf(room != 0 ? room : values::inlineCapacity));
    }
    if (form == wholeKeys) return;
    const tail t = tailOf(k);
    const int id = form == byNode ? k.getNodeId() : k.getElemId();
    const bool otherElement = form == byNode && !tails.empty() && t.a != tails[0].a;
    const size_type rank =
        static_cast<size_type>(std::lower_bound(tails.begin(), tails.end(), t) - tails.begin());
    if (!otherElement && rank < tails.size() && tails[rank] == t) {
        lastRank = rank;
        v = pack(id, 2 * rank + 1);
        return;
    }
    if (otherElement || tails.size() >= maxTails) {
        // The keys no longer fit the packed form: every key is made whole.
        if (entries.size() == 0) {
            // The room reserved, in entries, is kept for the longer ones.
            const size_type reserved = entries.capacity();
            if (room != 0 && reserved > 0) {
                const keyForm was = form;
                form = wholeKeys;
                const size_type s = strideOf(room);
                form = was;
                entries.reserveBytes(reserved * s);
            }
            form = wholeKeys;
            tails.clear();
            if (room != 0) entries.setRecordBytes(strideOf(room));
        } else if (bare) {
            // Bare records stay so when their rests share one system, the
            // one whole keys then keep for all.
            bool oneSystem = true;
            int cid = 0;
            bool seen = false;
            for (const tail& rest : tails) {
                if (!rest.cidSet) continue;
                if (seen && rest.cid != cid) oneSystem = false;
                cid = rest.cid;
                seen = true;
            }
            if (oneSystem) {
                relayout(wholeKeys, room, 0, true);
                bareCid = cid;
            } else {
                relayout(wholeKeys, roomFor(room), 0, false);
            }
        } else {
            relayout(wholeKeys, room != 0 ? room : values::inlineCapacity, 0, false);
        }
        return;
    }
    tails.insert(tails.begin() + static_cast<std::ptrdiff_t>(rank), t);
    lastRank = rank;
    // The codes at and above the new rest's move up by one rank: none when
    // it comes last, as the plies of a block that follows the fibres.
    const size_type n = rank + 1 < tails.size() ? entries.size() : 0;
    const std::uint64_t from = 2 * rank + 1;
    for (size_type i = 0; i < n; ++i) {
        char* const e = entryAt(i);
        const std::uint64_t at = packedAt(e);
        if ((at & 0xffffffffu) >= from) {
            const std::uint64_t moved = at + 2;
            std::memcpy(e, &moved, sizeof moved);
        }
    }
    v = pack(id, 2 * rank + 1);
}

void result::dataMap::takeCopyIn(values& r, const values& v, float* fresh) noexcept {
    const int n = v.getNbrVals();
    if (n > 0) std::memcpy(fresh, v.getConstVals(), sizeof(float) * static_cast<size_type>(n));
    if (r.onHeap()) delete[] r.heap();
    r.setHeap(fresh);
    r.shape = values::shapeOf(n, r.room());
    r.cid = v.cid;
}

void result::dataMap::assignToAll(const values& v) {
    if (holds(v)) {
        const values held(v);
        assignToAll(held);
        return;
    }
    if (bare) dress();
    const size_type n = entries.size();
    const int nbrVals = v.getNbrVals();
    if (nbrVals <= room) {
        // In line: no record allocates.
        for (size_type i = 0; i < n; ++i) recordAt(i) = v;
        return;
    }
    std::vector<std::unique_ptr<float[]>> arrays;
    arrays.reserve(n);
    for (size_type i = 0; i < n; ++i) arrays.emplace_back(new float[nbrVals]);
    for (size_type i = 0; i < n; ++i) takeCopyIn(recordAt(i), v, arrays[i].release());
}

int result::dataMap::roomForEvery() const noexcept {
    if (bare) return roomFor(room);
    int r = room;
    const size_type n = entries.size();
    for (size_type i = 0; i < n && r < values::inlineCapacity; ++i) {
        const int c = recordAt(i).getNbrVals();
        if (c > r && c <= values::inlineCapacity) r = roomFor(c);
    }
    return r;
}

namespace {

// The merge of the n entries at base, of which the first nbrSorted are in
// order, with spare bytes of room behind them. Returns the entries kept.
template <class Span>
std::size_t mergeEntries(const Span& sp, char* base, std::size_t n, std::size_t nbrSorted,
                         std::size_t spareBytes, bool keepFirst,
                         result::dataMap::mergeRoom* shared) noexcept {
    typedef std::size_t size_type;
    const size_type s = sp.s;
    // The runs: the entries in order, then the strictly descending steps of
    // the rest cut it into ascending runs. A key met twice in a row inside a
    // run is noted, so that one of them is dropped as across runs.
    size_type starts[maxRuns + 1];
    size_type nbrRuns = 0;
    bool equal = false;
    if (nbrSorted > 0) starts[nbrRuns++] = 0;
    starts[nbrRuns++] = nbrSorted;
    for (size_type i = nbrSorted + 1; i < n && nbrRuns <= maxRuns; ++i) {
        if (sp.keyAt(base + i * s) < sp.keyAt(base + (i - 1) * s))
            starts[nbrRuns++] = i;
        else if (!(sp.keyAt(base + (i - 1) * s) < sp.keyAt(base + i * s)))
            equal = true;
    }

    scratch spareRoom(base + n * s, spareBytes, shared);
    if (nbrRuns > maxRuns) {
        // Added in no order: the added entries are merged pass by pass (equal
        // keys keep the order they came in), then with those in order.
        mergeAllRuns(sp, base + nbrSorted * s, base + n * s, spareRoom);
        mergeRuns(sp, base, base + nbrSorted * s, base + n * s, spareRoom);
        equal = true;
    } else {
        // Adjacent runs merged two by two, the smallest pair first: runs of
        // very different lengths cost the long one a single pass.
        starts[nbrRuns] = n;
        while (nbrRuns > 1) {
            size_type best = 0;
            for (size_type r = 1; r + 1 < nbrRuns; ++r)
                if (starts[r + 2] - starts[r] < starts[best + 2] - starts[best]) best = r;
            equal |= mergeRuns(sp, base + starts[best] * s, base + starts[best + 1] * s,
                               base + starts[best + 2] * s, spareRoom);
            for (size_type r = best + 1; r < nbrRuns; ++r) starts[r] = starts[r + 1];
            --nbrRuns;
        }
    }
    if (!equal) return n;
    return sp.count(base, keepOneOfEqualKeys(sp, base, base + n * s, keepFirst));
}

} // namespace

void result::dataMap::normalize(mergeRoom& shared) const noexcept {
    if (nbrSorted != entries.size()) merge(false, &shared);
}

void result::dataMap::merge(bool keepFirst, mergeRoom* shared) const noexcept {
    const size_type n = entries.size();
    char* const base = entries.data();
    const size_type spare = entries.spareBytes();
    size_type kept = n;
#define DRAVIK_MERGE_AS(S, K, B)                                                                  \
    case S:                                                                                       \
        kept = mergeEntries(span<S, K, B>(), base, n, nbrSorted, spare, keepFirst, shared);       \
        break
    if (bare) {
        // A key, then one to values::inlineCapacity values.
        if (form == wholeKeys) {
            switch (entries.recordBytes()) {
                DRAVIK_MERGE_AS(20, wholeKeyBytes, true);
                DRAVIK_MERGE_AS(24, wholeKeyBytes, true);
                DRAVIK_MERGE_AS(28, wholeKeyBytes, true);
                DRAVIK_MERGE_AS(32, wholeKeyBytes, true);
                DRAVIK_MERGE_AS(36, wholeKeyBytes, true);
                DRAVIK_MERGE_AS(40, wholeKeyBytes, true);
            default: break;
            }
        } else {
            switch (entries.recordBytes()) {
                DRAVIK_MERGE_AS(12, packedKeyBytes, true);
                DRAVIK_MERGE_AS(16, packedKeyBytes, true);
                DRAVIK_MERGE_AS(20, packedKeyBytes, true);
                DRAVIK_MERGE_AS(24, packedKeyBytes, true);
                DRAVIK_MERGE_AS(28, packedKeyBytes, true);
                DRAVIK_MERGE_AS(32, packedKeyBytes, true);
            default: break;
            }
        }
    } else if (form == wholeKeys) {
        switch (entries.recordBytes()) {
            DRAVIK_MERGE_AS(32, wholeKeyBytes, false);
            DRAVIK_MERGE_AS(40, wholeKeyBytes, false);
            DRAVIK_MERGE_AS(48, wholeKeyBytes, false);
        default: break;
        }
    } else {
        switch (entries.recordBytes()) {
            DRAVIK_MERGE_AS(24, packedKeyBytes, false);
            DRAVIK_MERGE_AS(32, packedKeyBytes, false);
            DRAVIK_MERGE_AS(40, packedKeyBytes, false);
        default: break;
        }
    }
#undef DRAVIK_MERGE_AS
    entries.forgetFrom(kept);
    nbrSorted = entries.size();
}

void result::dataMap::normalizeKeepingFirst() noexcept {
    if (nbrSorted != entries.size()) merge(true);
}

result::recordView result::dataMap::at(const key& k) const {
    const_iterator it = find(k);
    if (it == end()) throw std::out_of_range("result::dataMap::at");
    return it->second;
}

void result::dataMap::replaceOrAppend(const key& k, const recordView& v) {
    char* e = findIn(k, entries.size());
    if (e == nullptr) {
        std::uint64_t packed = 0;
        encode(k, packed);
        addEncoded(k, packed, v);
        return;
    }
    if (bare && fitsBare(v)) {
        std::memcpy(e + keyBytes(), v.vals, sizeof(float) * static_cast<size_type>(room));
        return;
    }
    if (bare) {
        // v is no record of the map (insertOrAssign copied those): it stays
        // as it is while the entries move.
        dress();
        e = findIn(k, entries.size());
    }
    recordIn(e).assign(v);
}

// ---------------------------------------------------------------------------
// Fills from a source holding the same keys

namespace {

// Copies below this are left to memcpy: their bytes are best kept in the caches.
constexpr std::size_t streamedCopyBytes = std::size_t(4) << 20;

// Copies n bytes to to, the stores bypassing the caches where the machine
// can; fenceStreamedBytes then orders them before any later store.
void streamBytes(char* to, const char* from, std::size_t n) noexcept {
#if defined(__SSE2__)
    std::size_t head = (16 - (reinterpret_cast<std::uintptr_t>(to) & 15)) & 15;
    if (head > n) head = n;
    std::memcpy(to, from, head);
    to += head;
    from += head;
    n -= head;
    for (; n >= 64; n -= 64, to += 64, from += 64) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 32));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 48));
        _mm_stream_si128(reinterpret_cast<__m128i*>(to), a);
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + 16), b);
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + 32), c);
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + 48), d);
    }
#endif
    std::memcpy(to, from, n);
}

void fenceStreamedBytes() noexcept {
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

} // namespace

// The bytes are copied a chunk at a time, then the arrays of the records of
// the chunk that have one, found in the source while the chunk is at hand.
// A big copy writes past the caches: its bytes are then written once
// instead of read first.
result::dataMap::dataMap(const dataMap& in)
    : nbrSorted(0), room(in.room), form(in.form), hinted(0), tails(in.tails), lastRank(0),
      bare(in.bare), bareCid(in.bareCid) {
    in.normalize();
    const size_type n = in.entries.size();
    const size_type s = in.entries.recordBytes();
    entries.setRecordBytes(s);
    if (n == 0) return;
    entries.adoptFresh(n * s, s, n * s);
    const bool streamed = n * s >= streamedCopyBytes;
    const size_type perChunk = copyChunkBytes / s > 0 ? copyChunkBytes / s : 1;
    char* const to = entries.data();
    const char* const from = in.entries.data();
    size_type i = 0;
    try {
        for (size_type c = 0; c < n; c += perChunk) {
            const size_type end = c + perChunk < n ? c + perChunk : n;
            bool arrays = false;
            if (!bare)
                for (size_type j = c; j < end; ++j) arrays |= in.recordAt(j).onHeap();
            if (streamed)
                streamBytes(to + c * s, from + c * s, (end - c) * s);
            else
                std::memcpy(to + c * s, from + c * s, (end - c) * s);
            i = end;
            if (!arrays) continue;
            if (streamed) fenceStreamedBytes();
            for (i = c; i < end; ++i) {
                values& v = recordIn(to + i * s);
                if (!v.onHeap()) continue;
                const int m = v.getNbrVals();
                float* fresh = new float[m];
                std::memcpy(fresh, v.heap(), sizeof(float) * static_cast<size_type>(m));
                v.setHeap(fresh);
            }
        }
        if (streamed) fenceStreamedBytes();
    } catch (...) {
        // The records before i are copies of their own; the others still
        // name the arrays of in.
        if (streamed) fenceStreamedBytes();
        entries.setFilled(i);
        destroyAll();
        entries.clear();
        throw;
    }
    entries.setFilled(n);
    nbrSorted = n;
}

bool result::dataMap::startFillFrom(const dataMap& src, size_type n, int nbrVals) {
    // Raw entries of src are read: its waiting additions merged first.
    src.normalize();
    const bool fresh = empty();
    reserve(n, nbrVals, &src);
    return fresh && keysAlike(src);
}

} // namespace dravik
