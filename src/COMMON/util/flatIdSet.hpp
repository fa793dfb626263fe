#ifndef DRAVIK_COMMON_UTIL_FLATIDSET_HPP
#define DRAVIK_COMMON_UTIL_FLATIDSET_HPP

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

#include "COMMON/util/setAlgebra.hpp"

namespace dravik {
namespace common {

// Ids in one flat array sorted in ascending order, each once, with the
// interface of a std::set<int> that the groups' users need (iteration in both
// directions, size, count, find, contains, lower_bound, upper_bound, insert,
// erase). Four bytes per id instead of a tree node, and walks that are a
// pointer increment.
//
// Ids mostly arrive in ascending order: an id above the last one is
// appended at no search. The others wait at the end of the array and are
// merged once, before the next lookup or iteration (duplicates dropped); a
// long wait is merged as it grows, so that the array stays within twice the
// ids held.
//
// Iterators are plain pointers: valid until the next change of the set.
// Changes that fail for lack of memory leave the set as it was. Reading a
// const set may merge waiting ids: call finish() before several threads
// read it.
class flatIdSet {
public:
    typedef int key_type;
    typedef int value_type;
    typedef std::size_t size_type;
    typedef const int* const_iterator;
    typedef const int* iterator;
    typedef std::reverse_iterator<const int*> const_reverse_iterator;
    typedef const_reverse_iterator reverse_iterator;

    flatIdSet() = default;
    flatIdSet(std::initializer_list<int> init) {
        ids.reserve(init.size());
        for (int id : init) insert(id);
    }
    flatIdSet(const flatIdSet& in) : ids((in.normalize(), in.ids)), nbrSorted(ids.size()) {}
    flatIdSet(flatIdSet&& in) noexcept : ids(std::move(in.ids)), nbrSorted(in.nbrSorted) {
        in.ids.clear();
        in.nbrSorted = 0;
    }
    flatIdSet& operator=(const flatIdSet& in) {
        if (this != &in) {
            flatIdSet copy(in);
            swap(copy);
        }
        return *this;
    }
    flatIdSet& operator=(flatIdSet&& in) noexcept {
        if (this != &in) {
            flatIdSet gone(std::move(in));
            swap(gone);
        }
        return *this;
    }

    const_iterator begin() const { return (normalize(), ids.data()); }
    const_iterator end() const { return (normalize(), ids.data() + ids.size()); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
    const_reverse_iterator crbegin() const { return rbegin(); }
    const_reverse_iterator crend() const { return rend(); }

    // Merges the ids added out of order now.
    void finish() const { normalize(); }

    size_type size() const { return (normalize(), ids.size()); }
    // Waiting ids are ids held: no merge needed.
    bool empty() const noexcept { return ids.empty(); }

    const_iterator lower_bound(int id) const { return std::lower_bound(begin(), end(), id); }
    const_iterator upper_bound(int id) const { return std::upper_bound(begin(), end(), id); }
    const_iterator find(int id) const {
        const const_iterator it = lower_bound(id);
        return it != end() && *it == id ? it : end();
    }
    bool contains(int id) const { return find(id) != end(); }
    size_type count(int id) const { return contains(id) ? 1 : 0; }

    friend bool operator==(const flatIdSet& a, const flatIdSet& b) {
        a.normalize();
        b.normalize();
        return a.ids == b.ids;
    }
    friend bool operator!=(const flatIdSet& a, const flatIdSet& b) { return !(a == b); }

    // Adds the id; one already held is kept once.
    void insert(int id) {
        if (nbrSorted == ids.size() && (ids.empty() || ids.back() < id)) {
            ids.push_back(id);
            nbrSorted = ids.size();
            return;
        }
        ids.push_back(id);
        const size_type waiting = ids.size() - nbrSorted;
        if (waiting > std::max(nbrSorted, minWaiting)) normalize();
    }
    // Adds the ids of [first, last), a forward range, all or none: the room
    // is reserved first, so that no addition can fail.
    template <class It>
    void insert(It first, It last) {
        reserveMore(static_cast<size_type>(std::distance(first, last)));
        insertReserved(first, last);
    }
    // Makes room for n more ids, growing the array by at least half of it
    // so that additions one call after another cost amortised constant time.
    // Fails, when memory lacks, with the set as it was.
    void reserveMore(size_type n) {
        if (ids.capacity() - ids.size() < n)
            ids.reserve(std::max(ids.size() + n, ids.size() + ids.size() / 2));
    }
    // Adds the ids of [first, last) into room that reserveMore made for
    // them: nothing here can fail.
    template <class It>
    void insertReserved(It first, It last) noexcept {
        for (; first != last; ++first) insert(*first);
    }

    // This set becomes its union with other.
    void merge(const flatIdSet& other) {
        if (other.empty()) return;
        if (empty()) {
            *this = other;
            return;
        }
        std::vector<int> out;
        setAlgebra::combineSorted(out, *this, other, setAlgebra::unionOf());
        adoptSorted(std::move(out));
    }

    // Replaces the content by sorted, a strictly ascending array, without
    // copying it.
    void adoptSorted(std::vector<int>&& sorted) noexcept {
        ids.swap(sorted);
        nbrSorted = ids.size();
        std::vector<int>().swap(sorted);
    }

    size_type erase(int id) {
        const const_iterator it = find(id);
        if (it == end()) return 0;
        ids.erase(ids.begin() + (it - ids.data()));
        nbrSorted = ids.size();
        return 1;
    }
    // Removes the ids held that [first, last), an ascending range, holds;
    // answers how many. Allocates nothing.
    template <class It>
    size_type eraseSorted(It first, It last) {
        if (first == last) return 0;
        normalize();
        // The ids below the first to remove stay where they are.
        auto out = std::lower_bound(ids.begin(), ids.end(), *first);
        for (auto in = out; in != ids.end(); ++in) {
            while (first != last && *first < *in) ++first;
            if (first != last && *first == *in) continue;
            *out++ = *in;
        }
        return shrinkTo(out);
    }
    // Removes the ids for which pred is true; pred must not throw. Answers
    // how many.
    template <class Pred>
    size_type eraseIf(Pred pred) {
        normalize();
        return shrinkTo(std::remove_if(ids.begin(), ids.end(), pred));
    }

    // Empties the set and releases its memory.
    void clear() noexcept {
        std::vector<int>().swap(ids);
        nbrSorted = 0;
    }
    void reserve(size_type n) { ids.reserve(n); }
    // Bytes of the array, spare room included.
    size_type heldBytes() const noexcept { return ids.capacity() * sizeof(int); }
    void swap(flatIdSet& other) noexcept {
        ids.swap(other.ids);
        std::swap(nbrSorted, other.nbrSorted);
    }

private:
    // Below this many waiting ids, a merge is left to the next reading.
    static constexpr size_type minWaiting = 4096;

    size_type shrinkTo(std::vector<int>::iterator newEnd) noexcept {
        const size_type removed = static_cast<size_type>(ids.end() - newEnd);
        ids.erase(newEnd, ids.end());
        nbrSorted = ids.size();
        return removed;
    }

    // Sorts the waiting ids into the sorted ones, dropping duplicates. On
    // ints nothing here throws: inplace_merge works without its buffer when
    // that cannot be had.
    void normalize() const noexcept {
        if (nbrSorted != ids.size()) mergeWaiting();
    }
    void mergeWaiting() const noexcept {
        const auto first = ids.begin(), middle = first + static_cast<std::ptrdiff_t>(nbrSorted);
        std::sort(middle, ids.end());
        std::inplace_merge(first, middle, ids.end());
        ids.erase(std::unique(first, ids.end()), ids.end());
        nbrSorted = ids.size();
    }

    mutable std::vector<int> ids;
    mutable size_type nbrSorted = 0;
};

} // namespace common
} // namespace dravik

#endif
