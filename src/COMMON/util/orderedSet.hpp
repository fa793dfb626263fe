#ifndef DRAVIK_COMMON_UTIL_ORDEREDSET_HPP
#define DRAVIK_COMMON_UTIL_ORDEREDSET_HPP

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>

namespace dravik {
namespace common {

// Marks on the positions 0 to n-1 of an array: which of them are set, the
// next position not set from any position on, in a few word operations.
// Each word of a level sums up 64 words of the level below (a bit is set
// when that word is full), so that a search skips whole runs of marks.
// Storage is taken by reserve; everything else allocates nothing.
class positionMarks {
public:
    // Room for the marks of n positions; the marks held stay.
    void reserve(std::size_t n) {
        if (n <= roomFor) return;
        std::vector<std::uint64_t> more(wordsFor(n));
        std::copy(bits.begin(), bits.end(), more.begin());
        more.swap(bits);
        roomFor = n;
    }
    // The marks of n positions, none set, in the room reserved: false,
    // with nothing changed, when that room is too small.
    bool reset(std::size_t n) noexcept {
        if (n > roomFor) return false;
        layOut(n);
        return true;
    }
    std::size_t size() const noexcept { return count; }
    // The room for this many positions.
    std::size_t room() const noexcept { return roomFor; }
    void release() noexcept {
        std::vector<std::uint64_t>().swap(bits);
        roomFor = 0;
        count = 0;
        nbrLevels = 0;
    }
    std::size_t heldBytes() const noexcept { return bits.capacity() * sizeof(std::uint64_t); }

    bool test(std::size_t i) const noexcept { return (bits[i / 64] >> (i % 64)) & 1u; }
    void set(std::size_t i) noexcept {
        for (int l = 0; l < nbrLevels; ++l, i /= 64) {
            std::uint64_t& w = bits[start[l] + i / 64];
            w |= std::uint64_t(1) << (i % 64);
            if (w != full) return;
        }
    }
    void clear(std::size_t i) noexcept {
        for (int l = 0; l < nbrLevels; ++l, i /= 64) {
            std::uint64_t& w = bits[start[l] + i / 64];
            const bool wasFull = w == full;
            w &= ~(std::uint64_t(1) << (i % 64));
            if (!wasFull) return;
        }
    }
    // The first position from i on that is not set, or size().
    std::size_t nextClear(std::size_t i) const noexcept {
        if (i >= count) return count;
        int l = 0;
        for (;;) {
            if (i >= positionsOf(l)) return count;
            const std::uint64_t free = ~bits[start[l] + i / 64] & (full << (i % 64));
            if (free != 0) {
                i = (i / 64) * 64 + static_cast<std::size_t>(__builtin_ctzll(free));
                break;
            }
            if (l + 1 == nbrLevels) return count;
            i = i / 64 + 1;
            ++l;
        }
        while (l > 0) {
            --l;
            i = i * 64 + static_cast<std::size_t>(__builtin_ctzll(~bits[start[l] + i]));
        }
        return i < count ? i : count;
    }

private:
    static constexpr std::uint64_t full = ~std::uint64_t(0);
    static constexpr int maxLevels = 12;

    static std::size_t wordsFor(std::size_t n) {
        std::size_t total = 0;
        do {
            n = (n + 63) / 64;
            total += n;
        } while (n > 1);
        return total;
    }
    // Positions level l holds a bit for.
    std::size_t positionsOf(int l) const noexcept { return l == 0 ? count : words[l - 1]; }

    // Levels for n positions, all clear; the bits past the last position
    // of each level are set, so that they never answer a search.
    void layOut(std::size_t n) noexcept {
        count = n;
        nbrLevels = 0;
        if (n == 0) return;
        std::size_t first = 0, positions = n;
        do {
            const std::size_t w = (positions + 63) / 64;
            start[nbrLevels] = first;
            words[nbrLevels] = w;
            std::fill(bits.begin() + static_cast<std::ptrdiff_t>(first),
                      bits.begin() + static_cast<std::ptrdiff_t>(first + w), std::uint64_t(0));
            if (positions % 64 != 0) bits[first + w - 1] = full << (positions % 64);
            first += w;
            positions = w;
            ++nbrLevels;
        } while (positions > 1);
    }

    std::vector<std::uint64_t> bits;
    std::size_t roomFor = 0;
    std::size_t count = 0;
    int nbrLevels = 0;
    std::size_t start[maxLevels] = {};
    std::size_t words[maxLevels] = {};
};

// An ordered set of distinct values in a tree whose nodes lie in one array
// (a treap: each node has a pseudo-random priority above those of its
// children), so that room for a number of insertions can be taken ahead and
// the insertions then cannot fail. Expected depth logarithmic in the size.
template <class T>
class arrayTree {
public:
    std::size_t size() const noexcept { return count; }
    bool empty() const noexcept { return count == 0; }
    // Room for n more values.
    void reserve(std::size_t n) {
        if (room() >= n) return;
        const std::size_t needed = nodes.size() + (n - nbrFree);
        nodes.reserve(std::max(needed, nodes.capacity() + nodes.capacity() / 2));
    }
    void clear() noexcept {
        nodes.clear();
        root = none;
        freeList = none;
        nbrFree = 0;
        count = 0;
    }
    void release() noexcept {
        clear();
        std::vector<node>().swap(nodes);
    }
    std::size_t heldBytes() const noexcept { return nodes.capacity() * sizeof(node); }
    void swap(arrayTree& o) noexcept {
        nodes.swap(o.nodes);
        std::swap(root, o.root);
        std::swap(freeList, o.freeList);
        std::swap(nbrFree, o.nbrFree);
        std::swap(count, o.count);
        std::swap(seed, o.seed);
    }

    bool contains(const T& v) const noexcept {
        for (index i = root; i != none;) {
            const node& n = nodes[i];
            if (v < n.value) i = n.left;
            else if (n.value < v) i = n.right;
            else return true;
        }
        return false;
    }
    // The least value not below v (above v when strictly), or null.
    const T* lowerBound(const T& v, bool strictly = false) const noexcept {
        const T* best = nullptr;
        for (index i = root; i != none;) {
            const node& n = nodes[i];
            if (strictly ? v < n.value : !(n.value < v)) {
                best = &n.value;
                i = n.left;
            } else {
                i = n.right;
            }
        }
        return best;
    }
    // One of the values; the tree must not be empty.
    const T& anyValue() const noexcept { return nodes[root].value; }
    std::size_t room() const noexcept { return nodes.capacity() - nodes.size() + nbrFree; }
    // Inserts v, which the tree must not hold, into the room reserved.
    void insert(const T& v) noexcept {
        const index fresh = take(v);
        root = insertAt(root, fresh);
        ++count;
    }
    // Removes v; false when the tree does not hold it.
    bool erase(const T& v) noexcept {
        index* link = &root;
        while (*link != none) {
            node& n = nodes[*link];
            if (v < n.value) {
                link = &n.left;
            } else if (n.value < v) {
                link = &n.right;
            } else {
                const index gone = *link;
                *link = join(n.left, n.right);
                nodes[gone].left = freeList;
                freeList = gone;
                ++nbrFree;
                --count;
                return true;
            }
        }
        return false;
    }
    // f(value) for every value, in descending order.
    template <class F>
    void forEachDescending(F&& f) const {
        descend(root, f);
    }

private:
    typedef std::uint32_t index;
    static constexpr index none = std::numeric_limits<index>::max();
    struct node {
        T value;
        index left, right;
        std::uint32_t priority;
    };

    index take(const T& v) noexcept {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        index i;
        if (freeList != none) {
            i = freeList;
            freeList = nodes[i].left;
            --nbrFree;
            nodes[i].value = v;
        } else {
            i = static_cast<index>(nodes.size());
            nodes.push_back(node{v, none, none, 0});
        }
        nodes[i].left = nodes[i].right = none;
        nodes[i].priority = seed;
        return i;
    }
    index insertAt(index t, index fresh) noexcept {
        if (t == none) return fresh;
        node& n = nodes[t];
        if (nodes[fresh].value < n.value) {
            n.left = insertAt(n.left, fresh);
            if (nodes[n.left].priority > n.priority) return rotateRight(t);
        } else {
            n.right = insertAt(n.right, fresh);
            if (nodes[n.right].priority > n.priority) return rotateLeft(t);
        }
        return t;
    }
    index rotateRight(index t) noexcept {
        const index l = nodes[t].left;
        nodes[t].left = nodes[l].right;
        nodes[l].right = t;
        return l;
    }
    index rotateLeft(index t) noexcept {
        const index r = nodes[t].right;
        nodes[t].right = nodes[r].left;
        nodes[r].left = t;
        return r;
    }
    index join(index a, index b) noexcept {
        if (a == none) return b;
        if (b == none) return a;
        if (nodes[a].priority > nodes[b].priority) {
            nodes[a].right = join(nodes[a].right, b);
            return a;
        }
        nodes[b].left = join(a, nodes[b].left);
        return b;
    }
    template <class F>
    void descend(index t, F& f) const {
        while (t != none) {
            descend(nodes[t].right, f);
            f(nodes[t].value);
            t = nodes[t].left;
        }
    }

    std::vector<node> nodes;
    index root = none;
    index freeList = none; // chained through left
    std::size_t nbrFree = 0;
    std::size_t count = 0;
    std::uint32_t seed = 2463534242u;
};

// An ordered set of distinct values, held as one ascending array of them
// (walks are a pointer increment, four bytes an id) together with the changes
// made out of order: values added that the array lacks wait in a tree, values
// removed from the array are marked. Every change of one value, a count and
// the lookups of one value cost a logarithmic time in any order of calls; the
// changes are merged into the array, in one linear pass, once they are a
// sixteenth of it, or before the array itself is read.
//
// Values in ascending order are appended at no search. Changes that fail for
// lack of memory leave the set as it was; reading the array of a const set
// merges its changes: call sorted() before several threads read it.
template <class T>
class orderedSet {
public:
    orderedSet() = default;
    orderedSet(const orderedSet& in) : base(in.sorted()) {}
    orderedSet(orderedSet&& in) noexcept { swap(in); }
    orderedSet& operator=(const orderedSet& in) {
        if (this != &in) {
            orderedSet copy(in);
            swap(copy);
        }
        return *this;
    }
    orderedSet& operator=(orderedSet&& in) noexcept {
        if (this != &in) {
            orderedSet gone(std::move(in));
            swap(gone);
        }
        return *this;
    }

    std::size_t size() const noexcept { return base.size() - nbrRemoved + added.size(); }
    bool empty() const noexcept { return size() == 0; }

    // The values, ascending: the changes waiting are merged first.
    const std::vector<T>& sorted() const noexcept {
        if (!settled()) {
            merge();
            // What a reading leaves is the array alone.
            added.release();
            removed.release();
        }
        return base;
    }

    bool contains(const T& v) const noexcept {
        const std::size_t p = position(v);
        if (p < base.size() && !(v < base[p])) return nbrRemoved == 0 || !removed.test(p);
        return added.contains(v);
    }
    // The least value not below v (above v when strictly), or null.
    const T* firstFrom(const T& v, bool strictly = false) const noexcept {
        std::size_t p = strictly ? above(v) : position(v);
        if (nbrRemoved != 0) p = removed.nextClear(p);
        const T* inBase = p < base.size() ? &base[p] : nullptr;
        const T* inTree = added.lowerBound(v, strictly);
        if (inBase == nullptr) return inTree;
        if (inTree == nullptr) return inBase;
        return *inTree < *inBase ? inTree : inBase;
    }
    // f(value) for the values from lo to hi, ascending. f must not change
    // the set.
    template <class F>
    void forEachBetween(const T& lo, const T& hi, F&& f) const {
        if (settled()) {
            for (std::size_t p = position(lo); p < base.size() && !(hi < base[p]); ++p) f(base[p]);
            return;
        }
        for (const T* v = firstFrom(lo); v != nullptr && !(hi < *v); v = firstFrom(*v, true)) f(*v);
    }

    // Adds v; false when it is held already. In line: bulk fills append
    // millions of values one call after another.
    bool insert(const T& v) {
        if (settled() && (base.empty() || base.back() < v)) {
            base.push_back(v);
            return true;
        }
        return insertOutOfOrder(v);
    }
    // Removes v; false when it is not held.
    bool erase(const T& v) {
        const std::size_t p = position(v);
        if (p < base.size() && !(v < base[p])) {
            if (nbrRemoved != 0 && removed.test(p)) return false;
            if (settled() && p + 1 == base.size()) {
                base.pop_back();
                return true;
            }
            reserveRemovals(1);
            removed.set(p);
            ++nbrRemoved;
        } else if (!added.erase(v)) {
            return false;
        }
        settleWhenDue();
        return true;
    }

    // Batches of values, ascending, added or removed all or none: the room
    // is taken first (reserveAdditions, reserveErasures), then the batch
    // cannot fail. A short batch goes value by value, a long one in one
    // merge with the array.
    void reserveAdditions(std::size_t n) {
        if (isShort(n))
            reserveOutOfOrder(n);
        else
            reserveArray(base.size() + added.size() + n);
    }
    template <class It>
    void addReserved(It first, It last) noexcept {
        const std::size_t n = static_cast<std::size_t>(std::distance(first, last));
        if (n == 0) return;
        if (isShort(n) && added.room() >= n) {
            for (; first != last; ++first)
                if (!contains(*first)) putReserved(*first);
            return;
        }
        merge();
        const std::size_t old = base.size();
        const bool after = old == 0 || base.back() < *first;
        for (; first != last; ++first)
            if (base.size() == old || base.back() < *first) base.push_back(*first);
        if (after) return;
        const auto middle = base.begin() + static_cast<std::ptrdiff_t>(old);
        // Without memory for its buffer the merge works in place.
        std::inplace_merge(base.begin(), middle, base.end());
        base.erase(std::unique(base.begin(), base.end(), [](const T& a, const T& b) {
                       return !(a < b) && !(b < a);
                   }),
                   base.end());
    }
    void reserveErasures(std::size_t n) {
        if (isShort(n)) reserveRemovals(n);
    }
    // Answers how many of the values were held.
    template <class It>
    std::size_t eraseReserved(It first, It last) noexcept {
        const std::size_t n = static_cast<std::size_t>(std::distance(first, last));
        if (n == 0) return 0;
        const std::size_t before = size();
        if (isShort(n) && removed.room() >= base.size() + added.size()) {
            for (; first != last; ++first)
                if (contains(*first)) takeReserved(*first);
            return before - size();
        }
        merge();
        // The values below the first to remove stay where they are.
        auto out = std::lower_bound(base.begin(), base.end(), *first);
        for (auto in = out; in != base.end(); ++in) {
            while (first != last && *first < *in) ++first;
            if (first != last && !(*in < *first)) continue;
            *out++ = *in;
        }
        base.erase(out, base.end());
        return before - size();
    }

    // Room for n values added by putReserved, or for n values removed by
    // takeReserved: those then cannot fail.
    void reserveOutOfOrder(std::size_t n) {
        // The merge writes the waiting values into the array in place.
        reserveArray(base.size() + added.size() + n);
        added.reserve(n);
    }
    void reserveRemovals(std::size_t n) {
        if (n == 0) return;
        // The array may take the waiting values before these removals end.
        const std::size_t most = base.size() + added.size();
        if (removed.room() < most) removed.reserve(std::max(most, removed.room() + removed.room() / 2));
        if (removed.size() < base.size()) removed.reset(removed.room());
    }
    // Adds v, which the set does not hold, into the room reserved.
    void putReserved(const T& v) noexcept {
        if (settled() && (base.empty() || base.back() < v)) {
            base.push_back(v);
            return;
        }
        const std::size_t p = position(v);
        if (p < base.size() && !(v < base[p])) {
            removed.clear(p);
            --nbrRemoved;
        } else {
            added.insert(v);
        }
        settleWhenDue();
    }
    // Removes v, which the set holds, with the room reserved.
    void takeReserved(const T& v) noexcept {
        if (settled() && !(base.back() < v)) {
            if (!(v < base.back())) {
                base.pop_back();
                return;
            }
        }
        const std::size_t p = position(v);
        if (p < base.size() && !(v < base[p])) {
            if (removed.size() < base.size()) removed.reset(removed.room());
            removed.set(p);
            ++nbrRemoved;
        } else {
            added.erase(v);
        }
        settleWhenDue();
    }

    // Room in the array for n values in all.
    void reserveArray(std::size_t n) {
        if (base.capacity() < n) base.reserve(std::max(n, base.capacity() + base.capacity() / 2));
    }
    // Replaces the content by sorted, an ascending array of distinct
    // values, without copying it (sorted is left empty).
    void adoptSorted(std::vector<T>&& sorted) noexcept {
        base.swap(sorted);
        std::vector<T>().swap(sorted);
        added.release();
        removed.release();
        nbrRemoved = 0;
    }
    // The array itself, for the changes of the set as a whole: it holds the
    // values ascending, and the caller keeps them so (see sorted()).
    std::vector<T>& array() noexcept {
        sorted();
        return base;
    }

    void clear() noexcept {
        std::vector<T>().swap(base);
        added.release();
        removed.release();
        nbrRemoved = 0;
    }
    std::size_t heldBytes() const noexcept {
        return base.capacity() * sizeof(T) + added.heldBytes() + removed.heldBytes();
    }
    void swap(orderedSet& o) noexcept {
        base.swap(o.base);
        added.swap(o.added);
        std::swap(removed, o.removed);
        std::swap(nbrRemoved, o.nbrRemoved);
    }

private:
    // Below this many changes waiting, none is merged but by a reading.
    static constexpr std::size_t minWaiting = 4096;

    // The insertion of a value that is not appended: a value of the array
    // marked removed is unmarked, another waits in the tree.
    __attribute__((noinline)) bool insertOutOfOrder(const T& v) {
        const std::size_t p = position(v);
        if (p < base.size() && !(v < base[p])) {
            if (nbrRemoved == 0 || !removed.test(p)) return false;
            removed.clear(p);
            --nbrRemoved;
        } else {
            if (added.contains(v)) return false;
            reserveOutOfOrder(1);
            added.insert(v);
        }
        settleWhenDue();
        return true;
    }

    bool settled() const noexcept { return nbrRemoved == 0 && added.empty(); }
    // A batch short enough to go value by value: a few logarithmic steps
    // each, against the linear merge.
    bool isShort(std::size_t n) const noexcept { return n < 64 || n * 64 < base.size(); }
    std::size_t position(const T& v) const noexcept {
        return static_cast<std::size_t>(std::lower_bound(base.begin(), base.end(), v) - base.begin());
    }
    std::size_t above(const T& v) const noexcept {
        return static_cast<std::size_t>(std::upper_bound(base.begin(), base.end(), v) - base.begin());
    }

    // The changes are merged once they are a sixteenth of the array: the
    // linear merge then costs a constant time per change.
    void settleWhenDue() noexcept {
        if (added.size() + nbrRemoved > std::max(minWaiting, base.size() / 16)) {
            merge();
            added.clear();
            if (removed.room() < base.size() || !removed.reset(removed.room())) removed.release();
        }
    }

    // Drops the values marked and merges the tree's into the array, in
    // place: the array has room for them (reserveOutOfOrder).
    void merge() const noexcept {
        if (nbrRemoved != 0) {
            std::size_t out = 0;
            for (std::size_t in = 0; in < base.size(); ++in)
                if (!removed.test(in)) base[out++] = base[in];
            base.erase(base.begin() + static_cast<std::ptrdiff_t>(out), base.end());
            nbrRemoved = 0;
            removed.reset(0);
        }
        if (added.empty()) return;
        std::size_t in = base.size();
        std::size_t out = in + added.size();
        // Within the room reserved: no allocation. The value given fills
        // the new places until the merge writes them.
        base.resize(out, base.empty() ? added.anyValue() : base.front());
        added.forEachDescending([&](const T& v) {
            while (in > 0 && v < base[in - 1]) base[--out] = base[--in];
            base[--out] = v;
        });
        added.clear();
    }

    // The array has room for the values waiting in the tree (the merge
    // needs no memory); the tree holds none of the array's values; the marks
    // cover at least the array's positions when any is set, and are laid out
    // over their whole room, so that the array may grow or shrink at its end
    // without laying them out again.
    mutable std::vector<T> base;
    mutable arrayTree<T> added;
    mutable positionMarks removed;
    mutable std::size_t nbrRemoved = 0;
};

} // namespace common
} // namespace dravik

#endif
