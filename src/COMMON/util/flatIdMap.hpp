#ifndef DRAVIK_COMMON_UTIL_FLATIDMAP_HPP
#define DRAVIK_COMMON_UTIL_FLATIDMAP_HPP

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <iterator>
#include <new>
#include <type_traits>
#include <vector>

#include "COMMON/util/bulkMemory.hpp"

namespace dravik {
namespace common {

// Entities by id in a flat array of (id, entity) pairs sorted by id, with
// the interface of a std::map<int, T> that the model's users need (find,
// count, at, operator[], insert, emplace, erase, lower_bound, upper_bound,
// iteration in ascending id order with ->first and ->second).
//
// Decks are mostly written in ascending id order: an entity whose id is
// above the last one is appended at no search. The others are appended
// unsorted and merged once, before the next lookup or iteration; of two
// entities of one id appended so, the later one is kept, unless the map's
// Keep says the earlier one stays (replaces(later, earlier) false; the map
// holds a Keep, which may note what it leaves out). The array is held in
// blocks of a thousand pairs (blockArray): a map of millions of grid
// points or elements grows without copying what it holds, and costs no
// allocation per entity.
//
// Unlike a std::map, merging and erasing move entities: references and
// pointers into the map stay valid across additions, but only until the
// next erasure or, after an addition out of order, until the next lookup or
// iteration. Iterators are valid until the next addition or erasure.
// The storage of flatIdMap: a growable array held in blocks of a fixed
// number of elements, so that growing never moves what is held and costs
// one allocation per block. Random-access iterators (index based), as the
// sorting and searching algorithms need them.
template <class V>
class blockArray {
    static constexpr std::size_t shift = 10;
    static constexpr std::size_t blockSize = std::size_t(1) << shift;
    static constexpr std::size_t mask = blockSize - 1;

    template <class A, class R>
    class iter {
    public:
        typedef std::random_access_iterator_tag iterator_category;
        typedef typename std::remove_const<R>::type value_type;
        typedef std::ptrdiff_t difference_type;
        typedef R* pointer;
        typedef R& reference;

        iter() = default;
        iter(A* a, std::size_t i) : array(a), index(i) {}
        // A mutable iterator converts to a constant one.
        template <class A2, class R2,
                  class = typename std::enable_if<std::is_convertible<A2*, A*>::value>::type>
        iter(const iter<A2, R2>& o) : array(o.array), index(o.index) {}

        reference operator*() const { return array->at(index); }
        pointer operator->() const { return &array->at(index); }
        reference operator[](difference_type n) const { return array->at(index + n); }
        iter& operator++() { ++index; return *this; }
        iter operator++(int) { iter t = *this; ++index; return t; }
        iter& operator--() { --index; return *this; }
        iter operator--(int) { iter t = *this; --index; return t; }
        iter& operator+=(difference_type n) { index += n; return *this; }
        iter& operator-=(difference_type n) { index -= n; return *this; }
        iter operator+(difference_type n) const { return iter(array, index + n); }
        iter operator-(difference_type n) const { return iter(array, index - n); }
        friend iter operator+(difference_type n, const iter& it) { return it + n; }
        template <class A2, class R2>
        difference_type operator-(const iter<A2, R2>& o) const {
            return static_cast<difference_type>(index) - static_cast<difference_type>(o.index);
        }
        template <class A2, class R2>
        bool operator==(const iter<A2, R2>& o) const { return index == o.index; }
        template <class A2, class R2>
        bool operator!=(const iter<A2, R2>& o) const { return index != o.index; }
        template <class A2, class R2>
        bool operator<(const iter<A2, R2>& o) const { return index < o.index; }
        template <class A2, class R2>
        bool operator>(const iter<A2, R2>& o) const { return index > o.index; }
        template <class A2, class R2>
        bool operator<=(const iter<A2, R2>& o) const { return index <= o.index; }
        template <class A2, class R2>
        bool operator>=(const iter<A2, R2>& o) const { return index >= o.index; }

    private:
        template <class, class>
        friend class iter;
        friend class blockArray;
        A* array = nullptr;
        std::size_t index = 0;
    };

public:
    typedef iter<blockArray, V> iterator;
    typedef iter<const blockArray, const V> const_iterator;
    typedef std::reverse_iterator<iterator> reverse_iterator;
    typedef std::reverse_iterator<const_iterator> const_reverse_iterator;

    blockArray() = default;
    // A copy that fails on the way gives back what it built: the elements
    // copied and their blocks.
    blockArray(const blockArray& in) {
        try {
            blocks.reserve((in.count + mask) >> shift);
            for (const V& v : in) push_back(v);
        } catch (...) {
            clear();
            throw;
        }
    }
    blockArray(blockArray&& in) noexcept : blocks(std::move(in.blocks)), count(in.count) {
        in.blocks.clear();
        in.count = 0;
    }
    blockArray& operator=(const blockArray& in) {
        if (this != &in) {
            blockArray copy(in);
            swap(copy);
        }
        return *this;
    }
    blockArray& operator=(blockArray&& in) noexcept {
        if (this != &in) {
            clear();
            blocks = std::move(in.blocks);
            count = in.count;
            in.blocks.clear();
            in.count = 0;
        }
        return *this;
    }
    ~blockArray() { clear(); }

    std::size_t size() const noexcept { return count; }
    bool empty() const noexcept { return count == 0; }
    V& at(std::size_t i) { return slot(i); }
    const V& at(std::size_t i) const { return const_cast<blockArray*>(this)->slot(i); }
    V& back() { return slot(count - 1); }
    const V& back() const { return at(count - 1); }

    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, count); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, count); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    reverse_iterator rbegin() { return reverse_iterator(end()); }
    reverse_iterator rend() { return reverse_iterator(begin()); }
    const_reverse_iterator crbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator crend() const { return const_reverse_iterator(begin()); }

    template <class... Args>
    void emplace_back(Args&&... args) {
        if ((count >> shift) == blocks.size()) {
            // The block list first, so that a failure leaves it as it was.
            blocks.reserve(blocks.size() + 1);
            blocks.push_back(newBlock(blocks.size()));
        }
        try {
            ::new (static_cast<void*>(&slot(count))) V(std::forward<Args>(args)...);
        } catch (...) {
            if ((count & mask) == 0) dropLastBlock();
            throw;
        }
        ++count;
    }
    void push_back(const V& v) { emplace_back(v); }
    void pop_back() {
        --count;
        slot(count).~V();
        if ((count & mask) == 0) dropLastBlock();
    }
    // Removes [first, last), moving the later elements down.
    iterator erase(const_iterator first, const_iterator last) {
        const std::size_t a = first.index, b = last.index;
        std::move(begin() + static_cast<std::ptrdiff_t>(b), end(), begin() + static_cast<std::ptrdiff_t>(a));
        for (std::size_t k = b; k > a; --k) pop_back();
        return iterator(this, a);
    }
    iterator erase(const_iterator pos) { return erase(pos, pos + 1); }
    void clear() noexcept {
        while (count > 0) pop_back();
        blocks.clear();
    }
    void shrink_to_fit() { blocks.shrink_to_fit(); }
    void swap(blockArray& o) noexcept {
        blocks.swap(o.blocks);
        std::swap(count, o.count);
    }

private:
    V& slot(std::size_t i) { return blocks[i >> shift][i & mask]; }

    // The first blocks are allocated one by one; the others are cut out of
    // slabs of 4 MiB of bulk memory (large pages, faulted in at once): the
    // millions of entities of a large model then cost a few page faults
    // instead of one every 4 KiB.
    static constexpr std::size_t blockBytes = blockSize * sizeof(V);
    static constexpr std::size_t slabBytes = std::size_t(1) << 22;
    static constexpr std::size_t blocksPerSlab = slabBytes / blockBytes;
    static constexpr std::size_t nbrLooseBlocks = 8;
    static bool inSlab(std::size_t b) { return blocksPerSlab > 1 && b >= nbrLooseBlocks; }
    static std::size_t slabOffset(std::size_t b) { return (b - nbrLooseBlocks) % blocksPerSlab; }

    // The storage of block b, the one after the last.
    V* newBlock(std::size_t b) {
        if (!inSlab(b)) return static_cast<V*>(::operator new(blockBytes));
        const std::size_t k = slabOffset(b);
        if (k > 0) return reinterpret_cast<V*>(reinterpret_cast<char*>(blocks[b - k]) + k * blockBytes);
        return static_cast<V*>(allocateBulk(blocksPerSlab * blockBytes));
    }
    // Releases the last block (its slab with the first block of the slab).
    void dropLastBlock() {
        const std::size_t b = blocks.size() - 1;
        if (!inSlab(b))
            ::operator delete(blocks.back());
        else if (slabOffset(b) == 0)
            releaseBulk(blocks.back(), blocksPerSlab * blockBytes);
        blocks.pop_back();
    }

    std::vector<V*> blocks;
    std::size_t count = 0;
};

// Of two entities of one id, the later one takes the place of the earlier.
struct keepLater {
    template <class T>
    static bool replaces(const T& /*later*/, const T& /*earlier*/) {
        return true;
    }
};

template <class T, class Keep = keepLater>
class flatIdMap {
public:
    typedef int key_type;
    typedef T mapped_type;
    // The id is not const so that the array can be sorted; it must not be
    // changed through an iterator.
    typedef std::pair<int, T> value_type;
    typedef std::size_t size_type;
    typedef typename blockArray<value_type>::iterator iterator;
    typedef typename blockArray<value_type>::const_iterator const_iterator;
    typedef typename blockArray<value_type>::reverse_iterator reverse_iterator;
    typedef typename blockArray<value_type>::const_reverse_iterator const_reverse_iterator;

    flatIdMap() = default;
    flatIdMap(const flatIdMap& in)
        : entries((in.normalize(), in.entries)), nbrSorted(entries.size()), keep(in.keep) {}
    flatIdMap(flatIdMap&& in) noexcept
        : entries(std::move(in.entries)), nbrSorted(in.nbrSorted), keep(std::move(in.keep)) {
        in.entries.clear();
        in.nbrSorted = 0;
        in.keep = Keep();
    }
    flatIdMap& operator=(const flatIdMap& in) {
        if (this != &in) {
            flatIdMap copy(in);
            swap(copy);
        }
        return *this;
    }
    flatIdMap& operator=(flatIdMap&& in) noexcept {
        if (this != &in) {
            entries = std::move(in.entries);
            nbrSorted = in.nbrSorted;
            keep = std::move(in.keep);
            in.entries.clear();
            in.nbrSorted = 0;
            in.keep = Keep();
        }
        return *this;
    }

    iterator begin() { return (normalize(), entries.begin()); }
    iterator end() { return (normalize(), entries.end()); }
    const_iterator begin() const { return (normalize(), entries.cbegin()); }
    const_iterator end() const { return (normalize(), entries.cend()); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    reverse_iterator rbegin() { return (normalize(), entries.rbegin()); }
    reverse_iterator rend() { return (normalize(), entries.rend()); }
    const_reverse_iterator rbegin() const { return (normalize(), entries.crbegin()); }
    const_reverse_iterator rend() const { return (normalize(), entries.crend()); }

    // Merges the additions made out of order now: lookups of a const map
    // merge them otherwise, which must not happen while several threads
    // read it.
    void finish() const { normalize(); }

    size_type size() const { return (normalize(), entries.size()); }
    bool empty() const noexcept { return entries.empty(); }
    void clear() noexcept {
        entries.clear();
        nbrSorted = 0;
        keep = Keep();
    }
    // The Keep of the map, once the additions are merged.
    const Keep& keeper() const { return (normalize(), keep); }
    // Nothing to reserve: the pairs are held in blocks, never moved as the
    // map grows.
    void reserve(size_type) {}
    void shrink_to_fit() { (normalize(), entries.shrink_to_fit()); }
    void swap(flatIdMap& other) noexcept {
        entries.swap(other.entries);
        std::swap(nbrSorted, other.nbrSorted);
        std::swap(keep, other.keep);
    }

    const_iterator lower_bound(int id) const {
        return entries.cbegin() + static_cast<std::ptrdiff_t>(lowerIndex(id));
    }
    const_iterator upper_bound(int id) const {
        return entries.cbegin() + static_cast<std::ptrdiff_t>(upperIndex(id));
    }
    iterator lower_bound(int id) {
        return entries.begin() + static_cast<std::ptrdiff_t>(lowerIndex(id));
    }
    iterator upper_bound(int id) {
        return entries.begin() + static_cast<std::ptrdiff_t>(upperIndex(id));
    }
    const_iterator find(int id) const {
        const const_iterator it = lower_bound(id);
        return it != entries.cend() && it->first == id ? it : entries.cend();
    }
    iterator find(int id) {
        const iterator it = lower_bound(id);
        return it != entries.end() && it->first == id ? it : entries.end();
    }
    size_type count(int id) const { return find(id) != entries.cend() ? 1 : 0; }
    std::pair<iterator, iterator> equal_range(int id) { return {lower_bound(id), upper_bound(id)}; }
    std::pair<const_iterator, const_iterator> equal_range(int id) const {
        return {lower_bound(id), upper_bound(id)};
    }

    T& at(int id) {
        const iterator it = find(id);
        if (it == entries.end()) throw std::out_of_range("flatIdMap::at");
        return it->second;
    }
    const T& at(int id) const {
        const const_iterator it = find(id);
        if (it == entries.cend()) throw std::out_of_range("flatIdMap::at");
        return it->second;
    }

    // The entity of the id, a default one added when there is none.
    T& operator[](int id) {
        if (!appendsInOrder(id)) {
            const iterator it = find(id);
            if (it != entries.end()) return it->second;
        }
        return append(id, T())->second;
    }

    // Adds the pair unless its id is held; answers the entity of the id and
    // whether it was added.
    std::pair<iterator, bool> insert(const value_type& v) { return emplace(v.first, v.second); }
    std::pair<iterator, bool> insert(value_type&& v) { return emplace(v.first, std::move(v.second)); }
    template <class... Args>
    std::pair<iterator, bool> emplace(int id, Args&&... args) {
        if (!appendsInOrder(id)) {
            const iterator it = find(id);
            if (it != entries.end()) return {it, false};
        }
        return {append(id, T(std::forward<Args>(args)...)), true};
    }
    // Stores the entity under its id, replacing any held one, at no search:
    // what the deck and OP2 readers use (the last definition of an id wins).
    template <class V>
    void insert_or_assign(int id, V&& v) {
        append(id, std::forward<V>(v));
    }
    // The same for the entity made of args, in its place in the map.
    template <class... Args>
    void emplace_or_assign(int id, Args&&... args) {
        const bool inOrder = appendsInOrder(id);
        entries.emplace_back(std::piecewise_construct, std::forward_as_tuple(id),
                             std::forward_as_tuple(std::forward<Args>(args)...));
        if (inOrder) nbrSorted = entries.size();
    }

    size_type erase(int id) {
        const iterator it = find(id);
        if (it == entries.end()) return 0;
        erase(it);
        return 1;
    }
    iterator erase(const_iterator pos) {
        normalize();
        const iterator next = entries.erase(pos);
        nbrSorted = entries.size();
        return next;
    }
    iterator erase(iterator pos) { return erase(const_iterator(pos)); }
    iterator erase(const_iterator first, const_iterator last) {
        normalize();
        const iterator next = entries.erase(first, last);
        nbrSorted = entries.size();
        return next;
    }

private:
    struct idBelow {
        bool operator()(const value_type& v, int id) const { return v.first < id; }
    };
    struct belowId {
        bool operator()(int id, const value_type& v) const { return id < v.first; }
    };

    // The index of the first pair whose id is not below id, the pairs merged.
    // Ids are distinct integers in ascending order, so the pair i holds at
    // least the first id plus i and at most the last id less the pairs after
    // it: the index lies between two bounds that meet when the ids run
    // without gaps. Each bound is tried first (the id found there is the
    // answer), then the range between them is searched: lookups in a model
    // numbered in runs touch one or two pairs instead of twenty.
    size_type lowerIndex(int id) const {
        normalize();
        const size_type n = entries.size();
        if (n == 0) return 0;
        const long long first = entries.at(0).first, last = entries.at(n - 1).first;
        if (id <= first) return 0;
        if (id > last) return n;
        // first < id <= last: the index is in [lo, hi], both within [1, n - 1].
        const size_type hi = static_cast<size_type>(
            std::min<long long>(id - first, static_cast<long long>(n) - 1));
        const long long below = static_cast<long long>(id) - last + static_cast<long long>(n) - 1;
        const size_type lo = static_cast<size_type>(std::max<long long>(below, 1));
        if (entries.at(hi).first == id) return hi;
        if (entries.at(lo).first >= id) return lo;
        const auto b = entries.cbegin();
        return static_cast<size_type>(std::lower_bound(b + static_cast<std::ptrdiff_t>(lo + 1),
                                                       b + static_cast<std::ptrdiff_t>(hi), id,
                                                       idBelow()) -
                                      b);
    }
    size_type upperIndex(int id) const {
        const size_type i = lowerIndex(id);
        return i < entries.size() && entries.at(i).first == id ? i + 1 : i;
    }

    // True when the id would come after every id held and nothing waits to
    // be merged: the pair can be appended in place.
    bool appendsInOrder(int id) const {
        return nbrSorted == entries.size() && (entries.empty() || entries.back().first < id);
    }

    template <class V>
    iterator append(int id, V&& v) {
        const bool inOrder = appendsInOrder(id);
        entries.emplace_back(id, std::forward<V>(v));
        if (inOrder) nbrSorted = entries.size();
        return entries.end() - 1;
    }

    // Merges the pairs appended out of order into the sorted ones; of the
    // pairs of one id the last appended is kept. The test is inline: every
    // lookup makes it.
    void normalize() const {
        if (nbrSorted != entries.size()) mergeWaiting();
    }
    void mergeWaiting() const {
        auto first = entries.begin(), middle = first + static_cast<std::ptrdiff_t>(nbrSorted);
        std::stable_sort(middle, entries.end(),
                         [](const value_type& a, const value_type& b) { return a.first < b.first; });
        std::inplace_merge(first, middle, entries.end(),
                           [](const value_type& a, const value_type& b) { return a.first < b.first; });
        // Equal ids now stand in the order they were added: each later one
        // replaces the one kept so far, as Keep says.
        auto out = first;
        for (auto it = first; it != entries.end();) {
            auto kept = it;
            auto next = it + 1;
            for (; next != entries.end() && next->first == it->first; ++next)
                if (keep.replaces(next->second, kept->second)) kept = next;
            if (out != kept) *out = std::move(*kept);
            ++out;
            it = next;
        }
        entries.erase(out, entries.end());
        nbrSorted = entries.size();
    }

    mutable blockArray<value_type> entries;
    mutable size_type nbrSorted = 0;
    // The merges of a const map call it too.
    mutable Keep keep;
};

} // namespace common
} // namespace dravik

#endif
