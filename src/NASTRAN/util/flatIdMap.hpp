#ifndef DRAVIK_NASTRAN_UTIL_FLATIDMAP_HPP
#define DRAVIK_NASTRAN_UTIL_FLATIDMAP_HPP

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

namespace dravik {
namespace nastran {

// Entities by id in one flat array of (id, entity) pairs sorted by id, with
// the interface of a std::map<int, T> that the model's users need (find,
// count, at, operator[], insert, emplace, erase, lower_bound, upper_bound,
// iteration in ascending id order with ->first and ->second).
//
// Decks are mostly written in ascending id order: an entity whose id is
// above the last one is appended at no search. The others are appended
// unsorted and merged once, before the next lookup or iteration; of two
// entities of one id appended so, the later one is kept. Models of millions
// of grid points and elements thus cost one allocation for all of them.
//
// Unlike a std::map, adding an entity may move the others: references,
// pointers and iterators into the map are valid until the next addition or
// erasure (and, after an addition out of order, until the next lookup).
template <class T>
class flatIdMap {
public:
    typedef int key_type;
    typedef T mapped_type;
    // The id is not const so that the array can be sorted; it must not be
    // changed through an iterator.
    typedef std::pair<int, T> value_type;
    typedef std::size_t size_type;
    typedef typename std::vector<value_type>::iterator iterator;
    typedef typename std::vector<value_type>::const_iterator const_iterator;
    typedef typename std::vector<value_type>::reverse_iterator reverse_iterator;
    typedef typename std::vector<value_type>::const_reverse_iterator const_reverse_iterator;

    flatIdMap() = default;
    flatIdMap(const flatIdMap& in) : entries((in.normalize(), in.entries)), nbrSorted(entries.size()) {}
    flatIdMap(flatIdMap&& in) noexcept : entries(std::move(in.entries)), nbrSorted(in.nbrSorted) {
        in.entries.clear();
        in.nbrSorted = 0;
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
            in.entries.clear();
            in.nbrSorted = 0;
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

    size_type size() const { return (normalize(), entries.size()); }
    bool empty() const noexcept { return entries.empty(); }
    void clear() noexcept {
        entries.clear();
        nbrSorted = 0;
    }
    void reserve(size_type n) { entries.reserve(n); }
    void shrink_to_fit() { (normalize(), entries.shrink_to_fit()); }
    void swap(flatIdMap& other) noexcept {
        entries.swap(other.entries);
        std::swap(nbrSorted, other.nbrSorted);
    }

    const_iterator lower_bound(int id) const {
        normalize();
        return std::lower_bound(entries.cbegin(), entries.cend(), id, idBelow());
    }
    const_iterator upper_bound(int id) const {
        normalize();
        return std::upper_bound(entries.cbegin(), entries.cend(), id, belowId());
    }
    iterator lower_bound(int id) {
        normalize();
        return std::lower_bound(entries.begin(), entries.end(), id, idBelow());
    }
    iterator upper_bound(int id) {
        normalize();
        return std::upper_bound(entries.begin(), entries.end(), id, belowId());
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
    // pairs of one id the last appended is kept.
    void normalize() const {
        if (nbrSorted == entries.size()) return;
        auto first = entries.begin(), middle = first + static_cast<std::ptrdiff_t>(nbrSorted);
        std::stable_sort(middle, entries.end(),
                         [](const value_type& a, const value_type& b) { return a.first < b.first; });
        std::inplace_merge(first, middle, entries.end(),
                           [](const value_type& a, const value_type& b) { return a.first < b.first; });
        // Equal ids now stand in the order they were added: keep the last.
        auto out = first;
        for (auto it = first; it != entries.end(); ++it) {
            auto next = it + 1;
            if (next != entries.end() && next->first == it->first) continue;
            if (out != it) *out = std::move(*it);
            ++out;
        }
        entries.erase(out, entries.end());
        nbrSorted = entries.size();
    }

    mutable std::vector<value_type> entries;
    mutable size_type nbrSorted = 0;
};

} // namespace nastran
} // namespace dravik

#endif
