#ifndef DRAVIK_COMMON_UTIL_SETALGEBRA_HPP
#define DRAVIK_COMMON_UTIL_SETALGEBRA_HPP

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

namespace dravik {

// Union, intersection, difference and symmetric difference of ordered sets,
// shared by groups and key lists so that both combine their sets the same way.
namespace setAlgebra {

// The standard walks over two sorted sequences, as function objects.
struct unionOf {
    template <class In, class Out>
    Out operator()(In a0, In a1, In b0, In b1, Out out) const {
        return std::set_union(a0, a1, b0, b1, out);
    }
};
struct intersectionOf {
    template <class In, class Out>
    Out operator()(In a0, In a1, In b0, In b1, Out out) const {
        return std::set_intersection(a0, a1, b0, b1, out);
    }
};
struct differenceOf {
    template <class In, class Out>
    Out operator()(In a0, In a1, In b0, In b1, Out out) const {
        return std::set_difference(a0, a1, b0, b1, out);
    }
};
struct symmetricDifferenceOf {
    template <class In, class Out>
    Out operator()(In a0, In a1, In b0, In b1, Out out) const {
        return std::set_symmetric_difference(a0, a1, b0, b1, out);
    }
};

// out becomes op of a and b; it must be neither of them. The elements arrive
// in ascending order: each is inserted at the end, which the inserter gives
// as the hint, in constant time.
template <class Set, class Op>
void combine(Set& out, const Set& a, const Set& b, Op op) {
    out.clear();
    op(a.begin(), a.end(), b.begin(), b.end(), std::inserter(out, out.end()));
}

// An output iterator that only counts what it is given.
struct countingOutput {
    std::size_t n = 0;
    countingOutput& operator*() { return *this; }
    template <class T>
    countingOutput& operator=(const T&) {
        ++n;
        return *this;
    }
    countingOutput& operator++() { return *this; }
    countingOutput& operator++(int) { return *this; }
};

// out becomes op of a and b, two sorted sequences, in one array of the exact
// size: a first walk counts the result. Flat sets build their results so,
// and keep no spare room.
template <class T, class Set, class Op>
void combineSorted(std::vector<T>& out, const Set& a, const Set& b, Op op) {
    out.clear();
    out.reserve(op(a.begin(), a.end(), b.begin(), b.end(), countingOutput()).n);
    op(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
}

} // namespace setAlgebra

} // namespace dravik

#endif
