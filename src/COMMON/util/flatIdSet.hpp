#ifndef DRAVIK_COMMON_UTIL_FLATIDSET_HPP
#define DRAVIK_COMMON_UTIL_FLATIDSET_HPP

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

#include "COMMON/util/orderedSet.hpp"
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
// appended at no search. The changes made out of order wait aside (see
// orderedSet), so that adding, removing, counting and finding one id cost a
// logarithmic time in any order of calls; they are merged into the array
// once they are an eighth of it, or before it is walked or searched by
// position (begin, end, lower_bound, upper_bound, find).
//
// Iterators are plain pointers: valid until the next change of the set.
// Changes that fail for lack of memory leave the set as it was. Walking a
// const set may merge waiting changes: call finish() before several threads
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
        for (int id : init) insert(id);
    }

    const_iterator begin() const { return ids.sorted().data(); }
    const_iterator end() const { return begin() + ids.size(); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
    const_reverse_iterator crbegin() const { return rbegin(); }
    const_reverse_iterator crend() const { return rend(); }

    // Merges the changes waiting now.
    void finish() const { ids.sorted(); }

    size_type size() const noexcept { return ids.size(); }
    bool empty() const noexcept { return ids.empty(); }

    const_iterator lower_bound(int id) const { return std::lower_bound(begin(), end(), id); }
    const_iterator upper_bound(int id) const { return std::upper_bound(begin(), end(), id); }
    const_iterator find(int id) const {
        const const_iterator it = lower_bound(id);
        return it != end() && *it == id ? it : end();
    }
    bool contains(int id) const noexcept { return ids.contains(id); }
    size_type count(int id) const noexcept { return contains(id) ? 1 : 0; }
    // f(id) for the ids from first to last, ascending, without merging the
    // changes waiting; f must not change the set.
    template <class F>
    void forEachBetween(int first, int last, F&& f) const {
        ids.forEachBetween(first, last, f);
    }

    friend bool operator==(const flatIdSet& a, const flatIdSet& b) {
        return a.ids.sorted() == b.ids.sorted();
    }
    friend bool operator!=(const flatIdSet& a, const flatIdSet& b) { return !(a == b); }

    // Adds the id; one already held is kept once.
    void insert(int id) { ids.insert(id); }
    // Adds the ids of [first, last), a forward range in any order, all or
    // none.
    template <class It>
    void insert(It first, It last) {
        std::vector<int> more(first, last);
        std::sort(more.begin(), more.end());
        reserveMore(more.size());
        insertReserved(more.begin(), more.end());
    }
    // Makes room for n more ids added by insertReserved, so that additions
    // one call after another cost amortised constant time. Fails, when
    // memory lacks, with the set as it was.
    void reserveMore(size_type n) { ids.reserveAdditions(n); }
    // Adds the ids of [first, last), an ascending range, into room that
    // reserveMore made for them: nothing here can fail.
    template <class It>
    void insertReserved(It first, It last) noexcept {
        ids.addReserved(first, last);
    }

    // This set becomes its union with other: a few ids one by one, many in
    // one merge.
    void merge(const flatIdSet& other) {
        if (other.empty()) return;
        if (empty()) {
            *this = other;
            return;
        }
        reserveMore(other.size());
        insertReserved(other.begin(), other.end());
    }

    // Replaces the content by sorted, a strictly ascending array, without
    // copying it.
    void adoptSorted(std::vector<int>&& sorted) noexcept { ids.adoptSorted(std::move(sorted)); }

    size_type erase(int id) { return ids.erase(id) ? 1 : 0; }
    // Makes room for removing n ids by eraseSorted, which then allocates
    // nothing.
    void reserveRemovals(size_type n) { ids.reserveErasures(n); }
    // Removes the ids held that [first, last), an ascending range, holds;
    // answers how many. Without the room of reserveRemovals a few ids may
    // need memory to mark their removal; when it lacks, the set is left as
    // it was.
    template <class It>
    size_type eraseSorted(It first, It last) {
        ids.reserveErasures(static_cast<size_type>(std::distance(first, last)));
        return ids.eraseReserved(first, last);
    }
    // Removes the ids for which pred is true; pred must not throw. Answers
    // how many.
    template <class Pred>
    size_type eraseIf(Pred pred) {
        std::vector<int>& a = ids.array();
        const size_type before = a.size();
        a.erase(std::remove_if(a.begin(), a.end(), pred), a.end());
        return before - a.size();
    }

    // Empties the set and releases its memory.
    void clear() noexcept { ids.clear(); }
    void reserve(size_type n) { ids.reserveArray(n); }
    // Bytes held, spare room included.
    size_type heldBytes() const noexcept { return ids.heldBytes(); }
    void swap(flatIdSet& other) noexcept { ids.swap(other.ids); }

private:
    orderedSet<int> ids;
};

} // namespace common
} // namespace dravik

#endif
