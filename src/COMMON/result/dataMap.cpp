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
// interleave their ids. The runs are found as they lie in the columns and
// merged two by two, the two adjacent runs of the smallest total first, in
// linear time per merge and with a scratch block of the shorter of the two.
// Entries move as plain bytes, column by column, as the columns themselves
// move them when they grow. Only columns cut into many short runs (entries
// added in no order at all) are sorted instead.

namespace dravik {

namespace {

typedef std::size_t size_type;

// More runs than this are merged pass by pass rather than smallest pair first.
constexpr size_type maxRuns = 64;
// Fewer entries added in no order than this are merged pass by pass, with
// less room than a sort by digits asks for.
constexpr size_type minDigitSort = 4096;
// Entries taken in a row from one run of a merge before the rest of its
// stretch is looked for at once.
constexpr int minGallop = 4;

// The longest record: a record object with all its room.
constexpr size_type maxRecordBytes = sizeof(result::values);
static_assert(maxRecordBytes == 32 && result::values::inlineCapacity == 6,
              "the merge has an instance for each length of record: 4 to 32 bytes");

inline int compareKeys(const result::key& a, const result::key& b) {
    if (a.getElemId() != b.getElemId()) return a.getElemId() < b.getElemId() ? -1 : 1;
    if (a.getNodeId() != b.getNodeId()) return a.getNodeId() < b.getNodeId() ? -1 : 1;
    if (a.getLayerId() != b.getLayerId()) return a.getLayerId() < b.getLayerId() ? -1 : 1;
    if (a.getSubLayerId() != b.getSubLayerId())
        return a.getSubLayerId() < b.getSubLayerId() ? -1 : 1;
    return 0;
}

inline int compareKeys(std::uint64_t a, std::uint64_t b) { return a < b ? -1 : (b < a ? 1 : 0); }

// The key columns of a merge: ids of four bytes, with a column of ranks or
// without one (every rank 0), or whole keys. A packed key is compared as the
// id with its sign bit flipped, then the rank, in one number.
struct idColumn {
    typedef std::uint64_t type;
    static constexpr size_type bytes = sizeof(int);
    static constexpr bool ranked = false;
    static type at(const char* id, const char*) {
        std::uint32_t v;
        std::memcpy(&v, id, sizeof v);
        return static_cast<type>(v ^ 0x80000000u) << 32;
    }
};
struct rankedIdColumn {
    typedef std::uint64_t type;
    static constexpr size_type bytes = sizeof(int);
    static constexpr bool ranked = true;
    static type at(const char* id, const char* rank) {
        std::uint32_t v;
        std::memcpy(&v, id, sizeof v);
        return static_cast<type>(v ^ 0x80000000u) << 32 |
               static_cast<type>(static_cast<unsigned char>(*rank));
    }
};
struct wholeKeyColumn {
    typedef result::key type;
    static constexpr size_type bytes = sizeof(result::key);
    static constexpr bool ranked = false;
    static const type& at(const char* p, const char*) {
        return *reinterpret_cast<const result::key*>(p);
    }
};

// The columns of the entries of a merge, or of its scratch: keys of
// Keys::bytes, ranks of one byte when Keys::ranked, records of R bytes. The
// lengths are fixed at compile time, one instance for each, so that each
// move is a few instructions. Bare records are values alone, with nothing to
// destroy.
template <class Keys, size_type R, bool Bare>
struct columns {
    typedef typename Keys::type keyType;
    static constexpr size_type kb = Keys::bytes;
    static constexpr bool ranked = Keys::ranked;
    static constexpr size_type rb = R;
    // The bytes of the scratch columns of n entries, laid end to end, each
    // starting at a multiple of eight bytes.
    static size_type bytesFor(size_type n) noexcept {
        return round8(n * kb) + (ranked ? round8(n) : 0) + n * rb;
    }
    static size_type round8(size_type b) noexcept { return (b + 7) & ~size_type(7); }
    static columns over(char* block, size_type n) noexcept {
        char* const rank = block + round8(n * kb);
        return columns{block, rank, rank + (ranked ? round8(n) : 0)};
    }

    char* key;
    char* rank;
    char* rec;

    decltype(Keys::at(nullptr, nullptr)) keyAt(size_type i) const {
        return Keys::at(key + i * kb, ranked ? rank + i : nullptr);
    }
    void destroyRecord(size_type i) const noexcept {
        if (!Bare) reinterpret_cast<result::values*>(rec + i * rb)->~values();
    }
};

// Moves of entries between columns of one instance, as plain bytes.
template <class C>
inline void moveEntries(const C& to, size_type ti, const C& from, size_type fi,
                        size_type n) noexcept {
    if (n == 0) return;
    std::memmove(to.key + ti * C::kb, from.key + fi * C::kb, n * C::kb);
    if (C::ranked) std::memmove(to.rank + ti, from.rank + fi, n);
    std::memmove(to.rec + ti * C::rb, from.rec + fi * C::rb, n * C::rb);
}
template <class C>
inline void moveEntry(const C& to, size_type ti, const C& from, size_type fi) noexcept {
    std::memcpy(to.key + ti * C::kb, from.key + fi * C::kb, C::kb);
    if (C::ranked) to.rank[ti] = from.rank[fi];
    std::memcpy(to.rec + ti * C::rb, from.rec + fi * C::rb, C::rb);
}

// The first entry of [first, last) of c whose key is above k (Upper: after
// the equal ones), or not below k.
template <bool Upper, class C>
size_type boundOf(const C& c, size_type first, size_type last, const typename C::keyType& k) {
    size_type n = last - first;
    while (n > 0) {
        const size_type half = n / 2;
        if (Upper ? !(k < c.keyAt(first + half)) : c.keyAt(first + half) < k) {
            first += half + 1;
            n -= half + 1;
        } else {
            n = half;
        }
    }
    return first;
}
template <class C>
size_type upperBound(const C& c, size_type first, size_type last, const typename C::keyType& k) {
    return boundOf<true>(c, first, last, k);
}
template <class C>
size_type lowerBound(const C& c, size_type first, size_type last, const typename C::keyType& k) {
    return boundOf<false>(c, first, last, k);
}

// The first entry of [first, last) not below k (Upper: above k), when the
// entry at first is below k (not above k): looked for in steps that double,
// then by halves, so that a long stretch costs a few comparisons and short
// ones little more than one.
template <bool Upper, class C>
size_type gallop(const C& c, size_type first, size_type last, const typename C::keyType& k) {
    const size_type n = last - first;
    size_type t = 1;
    while (2 * t < n && (Upper ? !(k < c.keyAt(first + 2 * t)) : c.keyAt(first + 2 * t) < k))
        t *= 2;
    const size_type hi = 2 * t < n ? first + 2 * t : last;
    return boundOf<Upper>(c, first + t, hi, k);
}
// The first entry of [first, last) above k (Upper) or not below k, when the
// entry before last is: looked for from the back in the same way. Every
// entry from there to last is above k (not below k).
template <bool Upper, class C>
size_type gallopBack(const C& c, size_type first, size_type last, const typename C::keyType& k) {
    const size_type n = last - first;
    size_type t = 1;
    while (2 * t <= n && (Upper ? k < c.keyAt(last - 2 * t) : !(c.keyAt(last - 2 * t) < k)))
        t *= 2;
    const size_type lo = 2 * t <= n ? last - 2 * t : first;
    return boundOf<Upper>(c, lo, last - t, k);
}

// The entries [a, e) of c rotated so that those of [m, e) come first.
template <class C>
void rotateEntries(const C& c, size_type a, size_type m, size_type e) noexcept {
    std::rotate(c.key + a * C::kb, c.key + m * C::kb, c.key + e * C::kb);
    if (C::ranked) std::rotate(c.rank + a, c.rank + m, c.rank + e);
    std::rotate(c.rec + a * C::rb, c.rec + m * C::rb, c.rec + e * C::rb);
}

// Merges [a, m) and [m, e) without room, by rotations; equal keys keep
// their order.
template <class C>
void mergeInPlace(const C& c, size_type a, size_type m, size_type e) noexcept {
    const size_type n1 = m - a;
    const size_type n2 = e - m;
    if (n1 == 0 || n2 == 0) return;
    if (n1 + n2 == 2) {
        if (c.keyAt(m) < c.keyAt(a)) rotateEntries(c, a, m, e);
        return;
    }
    size_type cut1;
    size_type cut2;
    if (n1 >= n2) {
        cut1 = a + n1 / 2;
        const typename C::keyType k = c.keyAt(cut1);
        cut2 = lowerBound(c, m, e, k);
    } else {
        cut2 = m + n2 / 2;
        const typename C::keyType k = c.keyAt(cut2);
        cut1 = upperBound(c, a, m, k);
    }
    rotateEntries(c, cut1, m, cut2);
    const size_type middle = cut1 + (cut2 - m);
    mergeInPlace(c, a, cut1, middle);
    mergeInPlace(c, middle, cut2, e);
}

// Room for entries as raw bytes: the spare capacity of the columns when each
// is large enough, else the room shared by the merges of a reading when one
// is given, else a room of its own, kept for the next merges of the map.
// Without memory, none is given and the merge does without.
template <class C>
class scratch {
public:
    scratch(const C& spareColumns, size_type spareEntries, result::dataMap::mergeRoom* sharedRoom)
        : spare(spareColumns), spareN(spareEntries), shared(sharedRoom) {}

    // Columns for n entries, or false.
    bool get(size_type n, C& out) noexcept {
        if (n <= spareN) {
            out = spare;
            return true;
        }
        char* const block = (shared != nullptr ? *shared : own).get(C::bytesFor(n));
        if (block == nullptr) return false;
        out = C::over(block, n);
        return true;
    }

private:
    C spare;
    size_type spareN;
    result::dataMap::mergeRoom* shared;
    result::dataMap::mergeRoom own;
};

// Merges the adjacent runs [a, m) and [m, e) of c, both in ascending key
// order, into [a, e). Equal keys keep their order: those of the first run
// come first. Returns true when equal keys may have met.
template <class C>
bool mergeRuns(const C& c, size_type a, size_type m, size_type e, scratch<C>& room) noexcept {
    if (a == m || m == e) return false;
    // The entries of the first run not above the first one of the second, and
    // those of the second not below the last one of the first, stay in place.
    bool equal = false;
    const size_type from = upperBound(c, a, m, c.keyAt(m));
    if (from != a && c.keyAt(from - 1) == c.keyAt(m)) equal = true;
    if (from == m) return equal;
    const size_type to = lowerBound(c, m, e, c.keyAt(m - 1));
    if (to != e && c.keyAt(to) == c.keyAt(m - 1)) equal = true;

    const size_type n1 = m - from;
    const size_type n2 = to - m;
    C buf = c;
    if (!room.get(n1 < n2 ? n1 : n2, buf)) {
        mergeInPlace(c, from, m, to);
        return true;
    }
    if (n1 <= n2) {
        // The first run aside, the merge from the front.
        moveEntries(buf, 0, c, from, n1);
        size_type i = 0;
        const size_type iEnd = n1;
        size_type j = m;
        size_type out = from;
        // Runs of element types interleave in stretches (rows of one type):
        // once one side gives several entries in a row, its stretch is
        // found by galloping and moved at once.
        int streak = 0;
        bool lastFromSecond = false;
        while (i != iEnd && j != to) {
            const int cmp = compareKeys(c.keyAt(j), buf.keyAt(i));
            const bool second = cmp < 0;
            equal |= cmp == 0;
            streak = second == lastFromSecond ? streak + 1 : 1;
            lastFromSecond = second;
            if (streak < minGallop) {
                if (second)
                    moveEntry(c, out, c, j++);
                else
                    moveEntry(c, out, buf, i++);
                ++out;
                continue;
            }
            streak = 0;
            if (second) {
                const size_type k = gallop<false>(c, j, to, buf.keyAt(i));
                moveEntries(c, out, c, j, k - j);
                out += k - j;
                j = k;
            } else {
                const size_type k = gallop<true>(buf, i, iEnd, c.keyAt(j));
                if (buf.keyAt(k - 1) == c.keyAt(j)) equal = true;
                moveEntries(c, out, buf, i, k - i);
                out += k - i;
                i = k;
            }
        }
        moveEntries(c, out, buf, i, iEnd - i);
    } else {
        // The second run aside, the merge from the back.
        moveEntries(buf, 0, c, m, n2);
        size_type i = m;
        size_type j = n2;
        size_type out = to;
        int streak = 0;
        bool lastFromFirst = false;
        while (i != from && j != 0) {
            const int cmp = compareKeys(buf.keyAt(j - 1), c.keyAt(i - 1));
            const bool first = cmp < 0;
            equal |= cmp == 0;
            streak = first == lastFromFirst ? streak + 1 : 1;
            lastFromFirst = first;
            if (streak < minGallop) {
                --out;
                if (first)
                    moveEntry(c, out, c, --i);
                else
                    moveEntry(c, out, buf, --j);
                continue;
            }
            streak = 0;
            if (first) {
                const size_type k = gallopBack<true>(c, from, i, buf.keyAt(j - 1));
                out -= i - k;
                moveEntries(c, out, c, k, i - k);
                i = k;
            } else {
                const size_type k = gallopBack<false>(buf, 0, j, c.keyAt(i - 1));
                if (buf.keyAt(k) == c.keyAt(i - 1)) equal = true;
                out -= j - k;
                moveEntries(c, out, buf, k, j - k);
                j = k;
            }
        }
        moveEntries(c, out - j, buf, 0, j);
    }
    return equal;
}

// Runs merged at once from the back at most: each step looks at the last
// entry of every run.
constexpr size_type maxRunsFromBack = 8;

// Merges the nbrRuns adjacent runs of c that start at starts[r] (starts[nbrRuns]
// is their end), each in ascending key order, in one pass: the runs after the
// first are moved aside, then the entries are placed from the back, the
// largest last entry first (of equal ones, that of the later run). Each entry
// of the first run above the smallest of the others and each of the others
// is moved once more, where merging them two by two would move most entries
// once a pass. The table readers bring a run for each table of a result,
// interleaved in stretches (rows of one element type): these are found by
// galloping and moved at once. Returns false, and nothing moved, without
// room for the runs set aside; else true, with equal set when equal keys
// may have met.
template <class C>
bool mergeRunsFromBack(const C& c, const size_type* starts, size_type nbrRuns,
                       scratch<C>& room, bool& equal) noexcept {
    const size_type m = starts[1];
    const size_type tailN = starts[nbrRuns] - m;
    C buf = c;
    if (!room.get(tailN, buf)) return false;
    moveEntries(buf, 0, c, m, tailN);
    // The entries of each run not placed yet: [begin, end), the first run in
    // c, the others in buf.
    size_type begin[maxRunsFromBack];
    size_type end[maxRunsFromBack];
    begin[0] = starts[0];
    end[0] = m;
    for (size_type r = 1; r < nbrRuns; ++r) {
        begin[r] = starts[r] - m;
        end[r] = starts[r + 1] - m;
    }
    constexpr size_type none = maxRunsFromBack;
    size_type out = starts[nbrRuns];
    size_type left = tailN;
    // The first run's entries below every one placed stay where they are:
    // out never comes below the end of those not placed yet.
    while (left > 0) {
        size_type best = none;
        size_type second = none;
        for (size_type r = 0; r < nbrRuns; ++r) {
            if (begin[r] == end[r]) continue;
            if (best == none) {
                best = r;
                continue;
            }
            const C& src = r == 0 ? c : buf;
            const C& bestSrc = best == 0 ? c : buf;
            const int cmp = compareKeys(src.keyAt(end[r] - 1), bestSrc.keyAt(end[best] - 1));
            if (cmp >= 0) {
                equal |= cmp == 0;
                second = best;
                best = r;
            } else if (second == none ||
                       !(src.keyAt(end[r] - 1) <
                         (second == 0 ? c : buf).keyAt(end[second] - 1))) {
                second = r;
            }
        }
        const C& src = best == 0 ? c : buf;
        size_type from = begin[best];
        if (second != none) {
            const C& secondSrc = second == 0 ? c : buf;
            const typename C::keyType k = secondSrc.keyAt(end[second] - 1);
            // Equal to the largest of the others: that entry alone, the
            // next step sees the equal ones.
            if (!(k < src.keyAt(end[best] - 1)))
                from = end[best] - 1;
            else
                from = gallopBack<true>(src, begin[best], end[best], k);
        }
        const size_type count = end[best] - from;
        out -= count;
        if (count < static_cast<size_type>(minGallop)) {
            // From the last one: a source of the first run lies below its
            // destination.
            for (size_type i = count; i-- > 0;) moveEntry(c, out + i, src, from + i);
        } else {
            moveEntries(c, out, src, from, count);
        }
        if (best != 0) left -= count;
        end[best] = from;
    }
    return true;
}

// Merges the runs of [first, last) pass by pass, each pass merging the
// adjacent runs two by two: for entries added in no order at all.
template <class C>
bool mergeAllRuns(const C& c, size_type first, size_type last, scratch<C>& room) noexcept {
    bool equal = false;
    // Chunks of a few entries sorted by insertion first (stably): the passes
    // then start from runs of that length instead of one or two entries.
    constexpr size_type minRun = 16;
    alignas(8) char heldBytes[C::kb + 8 + C::rb];
    const C held{heldBytes, heldBytes + C::kb, heldBytes + C::kb + 8};
    for (size_type ch = first; ch < last; ch += minRun) {
        const size_type chEnd = last - ch > minRun ? ch + minRun : last;
        for (size_type i = ch + 1; i < chEnd; ++i) {
            if (!(c.keyAt(i) < c.keyAt(i - 1))) continue;
            moveEntry(held, 0, c, i);
            size_type j = i - 1;
            while (j > ch && held.keyAt(0) < c.keyAt(j - 1)) --j;
            moveEntries(c, j + 1, c, j, i - j);
            moveEntry(c, j, held, 0);
        }
    }
    for (;;) {
        bool merged = false;
        size_type a = first;
        while (a != last) {
            size_type m = a + 1;
            while (m != last && !(c.keyAt(m) < c.keyAt(m - 1))) {
                if (c.keyAt(m) == c.keyAt(m - 1)) equal = true;
                ++m;
            }
            if (m == last) break;
            size_type e = m + 1;
            while (e != last && !(c.keyAt(e) < c.keyAt(e - 1))) {
                if (c.keyAt(e) == c.keyAt(e - 1)) equal = true;
                ++e;
            }
            equal |= mergeRuns(c, a, m, e, room);
            merged = true;
            a = e;
        }
        if (!merged) return equal;
    }
}

// The 8-bit digits of the keys of a sort by digits, the least significant
// first: a key's order is that of its digits read from the most
// significant. Packed keys are one number; whole keys are read field by
// field, each with its sign bit flipped so that negative ids come first.
template <class K>
struct keyDigits;
template <>
struct keyDigits<std::uint64_t> {
    static constexpr int count = 8;
    template <class C>
    static void countAll(const C& c, size_type m, size_type (*n)[256]) {
        for (size_type i = 0; i < m; ++i) {
            const std::uint64_t k = c.keyAt(i);
            for (int d = 0; d < count; ++d) ++n[d][(k >> (8 * d)) & 0xffu];
        }
    }
    template <class C, class F>
    static void pass(const C&, int d, F f) {
        const int shift = 8 * d;
        f([shift](const C& c, size_type i) {
            return static_cast<unsigned>(c.keyAt(i) >> shift) & 0xffu;
        });
    }
};
template <>
struct keyDigits<result::key> {
    // The sub-layer, then four for each of the layer, the node, the element.
    static constexpr int count = 13;
    static std::uint32_t flipped(int v) { return static_cast<std::uint32_t>(v) ^ 0x80000000u; }
    static unsigned subDigit(char s) {
        constexpr unsigned flip = std::numeric_limits<char>::is_signed ? 0x80u : 0u;
        return (static_cast<unsigned char>(s) ^ flip) & 0xffu;
    }
    template <class C>
    static void countAll(const C& c, size_type m, size_type (*n)[256]) {
        for (size_type i = 0; i < m; ++i) {
            const result::key& k = c.keyAt(i);
            ++n[0][subDigit(k.getSubLayerId())];
            const std::uint32_t f[3] = {flipped(k.getLayerId()), flipped(k.getNodeId()),
                                        flipped(k.getElemId())};
            for (int w = 0; w < 3; ++w)
                for (int b = 0; b < 4; ++b) ++n[1 + 4 * w + b][(f[w] >> (8 * b)) & 0xffu];
        }
    }
    template <class C, class F>
    static void pass(const C&, int d, F f) {
        if (d == 0) {
            f([](const C& c, size_type i) { return subDigit(c.keyAt(i).getSubLayerId()); });
            return;
        }
        const int shift = 8 * ((d - 1) % 4);
        switch ((d - 1) / 4) {
        case 0: fieldPass<&result::key::getLayerId, C>(shift, f); break;
        case 1: fieldPass<&result::key::getNodeId, C>(shift, f); break;
        default: fieldPass<&result::key::getElemId, C>(shift, f); break;
        }
    }
    // The digit at shift of one id field, the field fixed for the compiler.
    template <int (result::key::*Field)() const, class C, class F>
    static void fieldPass(int shift, F f) {
        f([shift](const C& c, size_type i) {
            return (flipped((c.keyAt(i).*Field)()) >> shift) & 0xffu;
        });
    }
};

// Entries added in no order at all sorted by the digits of their keys, a
// stable pass for each digit that is not the same in every key: the entries
// [first, last) of c, moved to scratch columns and back. Far fewer moves
// than merging runs pass by pass, and no comparison. False, nothing moved,
// without room for a copy of the entries.
template <class C>
bool sortByDigits(const C& c, size_type first, size_type last, scratch<C>& room) noexcept {
    typedef keyDigits<typename C::keyType> digits;
    const size_type m = last - first;
    C buf = c;
    if (!room.get(m, buf)) return false;
    // The counts of every digit at once, in one read of the keys.
    size_type counts[digits::count][256] = {};
    const C from{c.key + first * C::kb, C::ranked ? c.rank + first : nullptr,
                 c.rec + first * C::rb};
    digits::countAll(from, m, counts);
    C in = from;
    C out = buf;
    for (int d = 0; d < digits::count; ++d) {
        size_type* const n = counts[d];
        // A digit that every key shares moves nothing.
        bool shared = false;
        for (int v = 0; v < 256 && !shared; ++v) shared = n[v] == m;
        if (shared) continue;
        size_type at = 0;
        for (int v = 0; v < 256; ++v) {
            const size_type k = n[v];
            n[v] = at;
            at += k;
        }
        digits::pass(in, d, [&](auto digit) {
            for (size_type i = 0; i < m; ++i) moveEntry(out, n[digit(in, i)]++, in, i);
        });
        std::swap(in, out);
    }
    if (in.key != from.key) moveEntries(from, 0, in, 0, m);
    return true;
}

// Of each group of equal keys of the ascending entries [first, last), keeps
// the first or the last added one, destroying the others; returns the new end.
template <class C>
size_type keepOneOfEqualKeys(const C& c, size_type first, size_type last, bool keepFirst) noexcept {
    // Up to the first pair of equal keys, nothing moves.
    size_type i = first;
    while (i + 1 < last && !(c.keyAt(i) == c.keyAt(i + 1))) ++i;
    if (i + 1 >= last) return last;
    size_type out = i;
    while (i != last) {
        size_type j = i + 1;
        while (j != last && c.keyAt(j) == c.keyAt(i)) ++j;
        const size_type kept = keepFirst ? i : j - 1;
        for (size_type d = i; d != j; ++d)
            if (d != kept) c.destroyRecord(d);
        if (out != kept) moveEntry(c, out, c, kept);
        ++out;
        i = j;
    }
    return out;
}

// The merge of the n entries of c, of which the first nbrSorted are in
// order, with spareN entries of room behind them in every column. Returns the
// entries kept.
template <class C>
size_type mergeEntries(const C& c, size_type n, size_type nbrSorted, size_type spareN,
                       bool keepFirst, result::dataMap::mergeRoom* shared) noexcept {
    // The runs: the entries in order, then the strictly descending steps of
    // the rest cut it into ascending runs. A key met twice in a row inside a
    // run is noted, so that one of them is dropped as across runs.
    size_type starts[maxRuns + 1];
    size_type nbrRuns = 0;
    bool equal = false;
    if (nbrSorted > 0) starts[nbrRuns++] = 0;
    starts[nbrRuns++] = nbrSorted;
    for (size_type i = nbrSorted + 1; i < n && nbrRuns <= maxRuns; ++i) {
        if (c.keyAt(i) < c.keyAt(i - 1))
            starts[nbrRuns++] = i;
        else if (!(c.keyAt(i - 1) < c.keyAt(i)))
            equal = true;
    }

    const C spare{c.key + n * C::kb, C::ranked ? c.rank + n : nullptr, c.rec + n * C::rb};
    scratch<C> spareRoom(spare, spareN, shared);
    if (nbrRuns > maxRuns) {
        // Added in no order: the added entries are merged pass by pass (equal
        // keys keep the order they came in), then with those in order.
        if (n - nbrSorted < minDigitSort || !sortByDigits(c, nbrSorted, n, spareRoom))
            mergeAllRuns(c, nbrSorted, n, spareRoom);
        mergeRuns(c, 0, nbrSorted, n, spareRoom);
        equal = true;
    } else {
        // A few runs merged in one pass from the back, when there is room
        // for all but the first; else adjacent runs merged two by two, the
        // smallest pair first: runs of very different lengths cost the long
        // one a single pass.
        starts[nbrRuns] = n;
        if (nbrRuns > 2 && nbrRuns <= maxRunsFromBack &&
            mergeRunsFromBack(c, starts, nbrRuns, spareRoom, equal))
            nbrRuns = 1;
        while (nbrRuns > 1) {
            size_type best = 0;
            for (size_type r = 1; r + 1 < nbrRuns; ++r)
                if (starts[r + 2] - starts[r] < starts[best + 2] - starts[best]) best = r;
            equal |= mergeRuns(c, starts[best], starts[best + 1], starts[best + 2], spareRoom);
            for (size_type r = best + 1; r < nbrRuns; ++r) starts[r] = starts[r + 1];
            --nbrRuns;
        }
    }
    if (!equal) return n;
    return keepOneOfEqualKeys(c, 0, n, keepFirst);
}

template <class Keys, size_type R, bool Bare>
size_type mergeAs(char* key, char* rank, char* rec, size_type n, size_type nbrSorted,
                  size_type spareN, bool keepFirst, result::dataMap::mergeRoom* shared) noexcept {
    return mergeEntries(columns<Keys, R, Bare>{key, rank, rec}, n, nbrSorted, spareN, keepFirst,
                        shared);
}

// Bytes of a copy moved at a time before its records with arrays are copied.
constexpr size_type copyChunkBytes = size_type(64) << 10;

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

// A big block is obtained as the big columns are, its pages brought in at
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
    const size_type n = recs.size();
    for (size_type i = 0; i < n; ++i) {
        values& v = recordAt(i);
        if (v.onHeap()) delete[] v.heap();
    }
}

void result::dataMap::reserveColumns(size_type n) {
    const size_type rb = room != 0 ? recordBytesOf(room) : recordBytesOf(values::inlineCapacity);
    const size_type limit = static_cast<size_type>(std::numeric_limits<std::ptrdiff_t>::max());
    if (n > limit / (sizeof(key) + 1 + sizeof(values))) throw std::bad_alloc();
    ids.reserveBytes(n * idBytes());
    if (ranked) ranks.reserveBytes(n);
    recs.reserveBytes(n * rb);
}

void result::dataMap::growColumns() {
    const size_type n = ids.size();
    const size_type held = capacity();
    size_type wanted = held > static_cast<size_type>(-1) / 4 ? held : 2 * held;
    if (wanted < 16) wanted = 16;
    if (wanted < n + 1) wanted = n + 1;
    reserveColumns(wanted);
}

void result::dataMap::reserve(size_type n, int nbrVals, const dataMap* keysLike) {
    if (form == noForm && ids.size() == 0 && keysLike != nullptr && keysLike != this &&
        keysLike->form != noForm) {
        std::vector<tail> taken(keysLike->tails);
        form = keysLike->form;
        tails.swap(taken);
        ids.setRecordBytes(idBytes());
        ranked = form != wholeKeys && tails.size() > 1;
    }
    // The table of the rests of the keys too: a result filled within its
    // hint allocates nothing.
    if (tails.capacity() == 0 && form != wholeKeys) tails.reserve(4);
    if (room == 0 && ids.size() == 0 && nbrVals > 0) {
        room = roomFor(nbrVals);
        recs.setRecordBytes(recordBytesOf(room));
    }
    reserveColumns(n);
    if (form == noForm && n > hinted) hinted = n;
}

void result::dataMap::growForOne(int nbrVals) {
    if (room == 0) {
        // The first record sets the room; a new record to be filled in place
        // gets the largest.
        room = nbrVals == 0 ? values::inlineCapacity : roomFor(nbrVals);
        recs.setRecordBytes(recordBytesOf(room));
    } else if (nbrVals > room && nbrVals <= values::inlineCapacity) {
        relayout(form, roomFor(nbrVals), 0, false);
    }
}

void result::dataMap::dress() {
    if (!bare) return;
    const int r = roomFor(room);
    if (ids.size() == 0) {
        // Nothing to move: the records to come are laid out so.
        bare = false;
        room = r;
        recs.setRecordBytes(recordBytesOf(room));
        return;
    }
    relayout(form, r, 0, false);
}

void result::dataMap::relayout(keyForm f, int r, size_type minEntries, bool toBare) {
    const size_type n = ids.size();
    const bool oldBare = bare;
    bare = toBare;
    const size_type newRb = recordBytesOf(r);
    bare = oldBare;
    size_type cap = capacity() > n ? capacity() : n;
    if (cap < minEntries) cap = minEntries;
    const size_type limit = static_cast<size_type>(std::numeric_limits<std::ptrdiff_t>::max());
    if (cap > limit / (sizeof(key) + newRb)) throw std::bad_alloc();
    if (cap == 0) cap = 1;
    // Everything that may fail first: the fresh columns, and the room of
    // the key columns kept.
    recordArray freshRecs;
    freshRecs.adoptFresh(cap * newRb, newRb, n * newRb);
    recordArray freshKeys;
    if (f != form) {
        freshKeys.adoptFresh(cap * sizeof(key), sizeof(key), n * sizeof(key));
    } else {
        ids.reserveBytes(cap * idBytes());
        if (ranked) ranks.reserveBytes(cap);
    }
    // Nothing below can fail: the keys are written in the new form, the
    // records move to their new room, those on the heap that now fit coming
    // back inline.
    if (f != form) {
        char* const to = freshKeys.data();
        for (size_type i = 0; i < n; ++i) new (to + i * sizeof(key)) key(keyAt(i));
        freshKeys.setFilled(n);
    }
    char* const to = freshRecs.data();
    for (size_type i = 0; i < n; ++i) {
        char* const dst = to + i * newRb;
        if (toBare) {
            // Bare to bare: the values as they are (every count is r).
            std::memcpy(dst, recAt(i), sizeof(float) * static_cast<size_type>(r));
        } else if (oldBare) {
            new (dst) values(viewOf(i), r, true);
        } else {
            new (dst) values(std::move(recordAt(i)), r);
        }
    }
    freshRecs.setFilled(n);
    recs.clear();
    recs.swap(freshRecs);
    room = r;
    bare = toBare;
    if (f != form) {
        ids.clear();
        ids.swap(freshKeys);
        form = f;
        if (f == wholeKeys) {
            tails.clear();
            ranked = false;
            recordArray none;
            none.setRecordBytes(1);
            ranks.swap(none);
        }
    }
}

void result::dataMap::takeUpRanks() {
    const size_type n = ids.size();
    const size_type cap = ids.capacity() > n ? ids.capacity() : n;
    ranks.setRecordBytes(1);
    ranks.reserveBytes(cap > 0 ? cap : 1);
    if (n > 0) std::memset(ranks.data(), 0, n);
    ranks.setFilled(n);
    ranked = true;
}

void result::dataMap::makeRoom(size_type more, int nbrVals) {
    if (more == 0) return;
    const size_type n = ids.size();
    if (more > static_cast<size_type>(std::numeric_limits<std::ptrdiff_t>::max()) - n)
        throw std::bad_alloc();
    const size_type wanted = n + more;
    if (room != 0 && nbrVals > room && nbrVals <= values::inlineCapacity) {
        relayout(form, roomFor(nbrVals), wanted, false);
        return;
    }
    if (room == 0) growForOne(nbrVals);
    if (wanted <= capacity()) return;
    // Grown as the additions one by one would grow them: doubled at least.
    const size_type held = capacity();
    size_type target = held > static_cast<size_type>(-1) / 4 ? held : 2 * held;
    if (target < 16) target = 16;
    if (target < wanted) target = wanted;
    reserveColumns(target);
}

result::dataMap::size_type result::dataMap::findIn(const key& k, size_type n) const noexcept {
    // Keys above the last one, as when a result is filled in order, cost
    // one comparison.
    if (n == 0) return n;
    if (form == wholeKeys) {
        if (wholeAt(n - 1) < k) return n;
        const size_type i = boundIn<false>(k, n);
        return i != n && wholeAt(i) == k ? i : n;
    }
    std::uint64_t v = 0;
    // A key whose rest the table lacks is held by no entry.
    if (probe(k, v) != 0 || (v & 1) == 0 || packedAt(n - 1) < v) return n;
    const int id = static_cast<int>(static_cast<std::uint32_t>(v >> 32) ^ 0x80000000u);
    // The ids alone first, the ranks of the entries of that id then.
    size_type first = searchIn<false>(n, id, [this](size_type i) { return idAt(i); });
    while (first < n && idAt(first) == id) {
        const std::uint64_t at = packedAt(first);
        if (at == v) return first;
        if (v < at) return n;
        ++first;
    }
    return n;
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
        keyForm chosen;
        if (k.getNodeId() > 0)
            chosen = k.getElemId() <= 0 ? byNode : wholeKeys;
        else
            chosen = byElem;
        // Room asked for before entries of whole keys were known to come is
        // asked for again, as long as they now are. Nothing is held yet: a
        // failure leaves the map as it was.
        if (chosen == wholeKeys && hinted > 0) ids.reserveBytes(hinted * sizeof(key));
        hinted = 0;
        form = chosen;
        ids.setRecordBytes(idBytes());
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
        if (ids.size() == 0) {
            // The room reserved, in entries, is kept for the longer keys.
            const size_type reserved = ids.capacity();
            if (reserved > 0) ids.reserveBytes(reserved * sizeof(key));
            form = wholeKeys;
            tails.clear();
            ranked = false;
            ids.setRecordBytes(sizeof(key));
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
    // A second rest takes up the column of ranks; the table's room comes
    // first, so that the insertion cannot fail once the ranks are there.
    if (tails.size() == tails.capacity()) tails.reserve(tails.size() + 4);
    if (!ranked && !tails.empty()) takeUpRanks();
    tails.insert(tails.begin() + static_cast<std::ptrdiff_t>(rank), t);
    lastRank = rank;
    // The ranks at and above the new rest's move up by one: none when it
    // comes last, as the plies of a block that follows the fibres.
    if (ranked && rank + 1 < tails.size()) {
        const size_type n = ids.size();
        unsigned char* const r = reinterpret_cast<unsigned char*>(ranks.data());
        for (size_type i = 0; i < n; ++i)
            if (r[i] >= rank) ++r[i];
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
    const size_type n = ids.size();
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
    const size_type n = ids.size();
    for (size_type i = 0; i < n && r < values::inlineCapacity; ++i) {
        const int c = recordAt(i).getNbrVals();
        if (c > r && c <= values::inlineCapacity) r = roomFor(c);
    }
    return r;
}

void result::dataMap::normalize(mergeRoom& shared) const noexcept {
    if (nbrSorted != ids.size()) merge(false, &shared);
}

void result::dataMap::merge(bool keepFirst, mergeRoom* shared) const noexcept {
    const size_type n = ids.size();
    char* const key = ids.data();
    char* const rank = ranked ? ranks.data() : nullptr;
    char* const rec = recs.data();
    const size_type rb = recs.recordBytes();
    size_type spare = ids.spareBytes() / idBytes();
    if (rb != 0 && recs.spareBytes() / rb < spare) spare = recs.spareBytes() / rb;
    if (ranked && ranks.spareBytes() < spare) spare = ranks.spareBytes();
    size_type kept = n;
#define DRAVIK_MERGE_AS(R, K, B)                                                                  \
    case R:                                                                                       \
        kept = mergeAs<K, R, B>(key, rank, rec, n, nbrSorted, spare, keepFirst, shared);          \
        break
#define DRAVIK_MERGE_KEYS(K)                                                                      \
    if (bare) {                                                                                   \
        switch (rb) {                                                                             \
            DRAVIK_MERGE_AS(4, K, true);                                                          \
            DRAVIK_MERGE_AS(8, K, true);                                                          \
            DRAVIK_MERGE_AS(12, K, true);                                                         \
            DRAVIK_MERGE_AS(16, K, true);                                                         \
            DRAVIK_MERGE_AS(20, K, true);                                                         \
            DRAVIK_MERGE_AS(24, K, true);                                                         \
        default: break;                                                                           \
        }                                                                                         \
    } else {                                                                                      \
        switch (rb) {                                                                             \
            DRAVIK_MERGE_AS(16, K, false);                                                        \
            DRAVIK_MERGE_AS(24, K, false);                                                        \
            DRAVIK_MERGE_AS(32, K, false);                                                        \
        default: break;                                                                           \
        }                                                                                         \
    }
    if (form == wholeKeys) {
        DRAVIK_MERGE_KEYS(wholeKeyColumn)
    } else if (ranked) {
        DRAVIK_MERGE_KEYS(rankedIdColumn)
    } else {
        DRAVIK_MERGE_KEYS(idColumn)
    }
#undef DRAVIK_MERGE_KEYS
#undef DRAVIK_MERGE_AS
    ids.forgetFrom(kept);
    ranks.forgetFrom(kept);
    recs.forgetFrom(kept);
    nbrSorted = ids.size();
}

void result::dataMap::normalizeKeepingFirst() noexcept {
    if (nbrSorted != ids.size()) merge(true);
}

void result::dataMap::appendFilledAsAnyhow(const dataMap& src, size_type i,
                                                  const values& v, bool asBytes) {
    if (!asBytes) {
        appendRecord(src.keyOfEntry(i), v);
        return;
    }
    const int n = v.getNbrVals();
    if (!takesBare(form == wholeKeys ? 0u : src.rankAt(i), n, v.getCid())) {
        appendAs(src, i, v, true);
        return;
    }
    const size_type e = pushEntry();
    copyKeyOf(src, i, e);
    copyBareValues(recAt(e), v.getConstVals());
    nbrSorted = ids.size();
}


void result::dataMap::copyEntryOfAnyhow(const dataMap& src, size_type i, bool asBytes) {
    if (!asBytes) {
        appendRecord(src.keyOfEntry(i), src.viewOf(i));
        return;
    }
    if (!src.bare ||
        !takesBare(form == wholeKeys ? 0u : src.rankAt(i), src.room,
                   form == wholeKeys ? src.bareCid : src.tails[src.rankAt(i)].cid)) {
        appendCopyOf(src, i, asBytes);
        return;
    }
    const size_type e = pushEntry();
    copyKeyOf(src, i, e);
    copyBareValues(recAt(e), reinterpret_cast<const float*>(src.recAt(i)));
    nbrSorted = ids.size();
}

result::recordView result::dataMap::at(const key& k) const {
    const_iterator it = find(k);
    if (it == end()) throw std::out_of_range("result::dataMap::at");
    return it->second;
}

void result::dataMap::replaceOrAppend(const key& k, const recordView& v) {
    const size_type n = ids.size();
    size_type e = findIn(k, n);
    if (e == n) {
        std::uint64_t packed = 0;
        encode(k, packed);
        addEncoded(k, packed, v);
        return;
    }
    if (bare && fitsBare(v)) {
        std::memcpy(recAt(e), v.vals, sizeof(float) * static_cast<size_type>(room));
        return;
    }
    // v is no record of the map (insertOrAssign copied those): it stays as
    // it is while the records move.
    if (bare) dress();
    recordAt(e).assign(v);
}

// ---------------------------------------------------------------------------
// Copies

namespace {

// Copies below this are left to memcpy: their bytes are best kept in the caches.
constexpr size_type streamedCopyBytes = size_type(4) << 20;

// Copies n bytes to to, the stores bypassing the caches where the machine
// can; fenceStreamedBytes then orders them before any later store.
void streamBytes(char* to, const char* from, size_type n) noexcept {
#if defined(__SSE2__)
    size_type head = (16 - (reinterpret_cast<std::uintptr_t>(to) & 15)) & 15;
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

// A fresh column holding a copy of the n records of recBytes of from: past
// the caches when big.
void copyColumn(recordArray& to, const recordArray& from, size_type n, size_type recBytes) {
    to.setRecordBytes(recBytes);
    if (n == 0) return;
    const size_type bytes = n * recBytes;
    to.adoptFresh(bytes, recBytes, bytes);
    if (bytes >= streamedCopyBytes) {
        streamBytes(to.data(), from.data(), bytes);
        fenceStreamedBytes();
    } else {
        std::memcpy(to.data(), from.data(), bytes);
    }
    to.setFilled(n);
}

} // namespace

// The keys are copied as they lie; the records a chunk at a time, then the
// arrays of the records of the chunk that have one, found in the source
// while the chunk is at hand. A big copy writes past the caches: its bytes
// are then written once instead of read first.
result::dataMap::dataMap(const dataMap& in)
    : nbrSorted(0), room(in.room), form(in.form), ranked(in.ranked), bare(in.bare),
      bareCid(in.bareCid), hinted(0), tails(in.tails), lastRank(0) {
    in.normalize();
    const size_type n = in.ids.size();
    const size_type s = in.recs.recordBytes();
    ids.setRecordBytes(idBytes());
    ranks.setRecordBytes(1);
    recs.setRecordBytes(s);
    if (n == 0) return;
    copyColumn(ids, in.ids, n, idBytes());
    if (ranked) copyColumn(ranks, in.ranks, n, 1);
    recs.adoptFresh(n * s, s, n * s);
    const bool streamed = n * s >= streamedCopyBytes;
    const size_type perChunk = copyChunkBytes / s > 0 ? copyChunkBytes / s : 1;
    char* const to = recs.data();
    const char* const from = in.recs.data();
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
                values& v = *reinterpret_cast<values*>(to + i * s);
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
        recs.setFilled(i);
        destroyAll();
        recs.clear();
        throw;
    }
    recs.setFilled(n);
    nbrSorted = n;
}

bool result::dataMap::fillBareSumsOf(const dataMap& a, const dataMap& b, int n,
                                     bool difference) {
    a.normalize();
    b.normalize();
    const size_type count = a.ids.size();
    if (ids.size() != 0 || form != noForm || count == 0 || b.ids.size() != count)
        return false;
    if (!a.bare || !b.bare || a.room != n || b.room != n || !a.keysAlike(b)) return false;
    if (a.form == wholeKeys) {
        if (a.bareCid != b.bareCid) return false;
        // Compared by field: the bytes between them are no part of a key.
        for (size_type i = 0; i < count; ++i)
            if (!(a.wholeAt(i) == b.wholeAt(i))) return false;
    } else {
        // The same rests (keysAlike), in the same systems.
        for (size_type r = 0; r < a.tails.size(); ++r) {
            const tail& ta = a.tails[r];
            const tail& tb = b.tails[r];
            if (ta.cidSet != tb.cidSet || (ta.cidSet && ta.cid != tb.cid)) return false;
        }
        if (std::memcmp(a.ids.data(), b.ids.data(), count * sizeof(int)) != 0) return false;
        if (a.ranked && std::memcmp(a.ranks.data(), b.ranks.data(), count) != 0) return false;
    }
    // Everything that may fail first, aside.
    std::vector<tail> freshTails(a.tails);
    recordArray freshIds;
    recordArray freshRanks;
    recordArray freshRecs;
    copyColumn(freshIds, a.ids, count, a.idBytes());
    if (a.ranked) copyColumn(freshRanks, a.ranks, count, 1);
    const size_type nbrFloats = count * static_cast<size_type>(n);
    const size_type rb = a.recs.recordBytes();
    freshRecs.adoptFresh(count * rb, rb, count * rb);
    float* const to = reinterpret_cast<float*>(freshRecs.data());
    const float* const x = reinterpret_cast<const float*>(a.recs.data());
    const float* const y = reinterpret_cast<const float*>(b.recs.data());
    if (difference)
        for (size_type k = 0; k < nbrFloats; ++k) to[k] = x[k] - y[k];
    else
        for (size_type k = 0; k < nbrFloats; ++k) to[k] = x[k] + y[k];
    freshRecs.setFilled(count);
    form = a.form;
    ranked = a.ranked;
    bare = true;
    room = n;
    bareCid = a.bareCid;
    tails.swap(freshTails);
    lastRank = 0;
    ids.swap(freshIds);
    ranks.setRecordBytes(1);
    if (ranked) ranks.swap(freshRanks);
    recs.swap(freshRecs);
    nbrSorted = count;
    return true;
}

void result::dataMap::keepScalarsOf(const dataMap& src, size_type count) noexcept {
    if (count == 0) return;
    std::memcpy(ids.end(), src.ids.data(), count * idBytes());
    if (ranked) std::memcpy(ranks.end(), src.ranks.data(), count);
    ids.addWritten(count);
    if (ranked) ranks.addWritten(count);
    recs.addWritten(count);
    nbrSorted = ids.size();
    if (form == wholeKeys) return;
    // The rests the entries hold take the system as records appended one by
    // one would: those of no entry stay free for the next record.
    bool seen[maxTails + 1] = {};
    size_type left = tails.size();
    for (size_type j = 0; j < count && left != 0; ++j) {
        const unsigned r = rankAt(j);
        if (seen[r]) continue;
        seen[r] = true;
        --left;
        takesBare(r, 1, values::cidType::NONE);
    }
}

bool result::dataMap::startFillFrom(const dataMap& src, size_type n, int nbrVals) {
    // Raw entries of src are read: its waiting additions merged first.
    src.normalize();
    const bool fresh = empty();
    reserve(n, nbrVals, &src);
    return fresh && keysAlike(src);
}

} // namespace dravik
