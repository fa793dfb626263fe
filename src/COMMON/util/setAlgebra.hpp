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
    static std::size_t maxSize(std::size_t a, std::size_t b) { return a + b; }
};
struct intersectionOf {
    template <class In, class Out>
    Out operator()(In a0, In a1, In b0, In b1, Out out) const {
        return std::set_intersection(a0, a1, b0, b1, out);
    }
    static std::size_t maxSize(std::size_t a, std::size_t b) { return std::min(a, b); }
};
struct differenceOf {
    template <class In, class Out>
    Out operator()(In a0, In a1, In b0, In b1, Out out) const {
        return std::set_difference(a0, a1, b0, b1, out);
    }
    static std::size_t maxSize(std::size_t a, std::size_t) { return a; }
};
struct symmetricDifferenceOf {
    template <class In, class Out>
    Out operator()(In a0, In a1, In b0, In b1, Out out) const {
        return std::set_symmetric_difference(a0, a1, b0, b1, out);
    }
    static std::size_t maxSize(std::size_t a, std::size_t b) { return a + b; }
};

// out becomes op of a and b; it must be neither of them. The elements arrive
// in ascending order: each is inserted at the end, which the inserter gives
// as the hint, in constant time.
template <class Set, class Op>
void combine(Set& out, const Set& a, const Set& b, Op op) {
    out.clear();
    op(a.begin(), a.end(), b.begin(), b.end(), std::inserter(out, out.end()));
}

// out becomes op of a and b, two sorted sequences, in one array reserved at
// the most it can hold: flat sets build their results so.
template <class T, class Set, class Op>
void combineSorted(std::vector<T>& out, const Set& a, const Set& b, Op op) {
    out.clear();
    out.reserve(Op::maxSize(a.size(), b.size()));
    op(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
}

} // namespace setAlgebra

} // namespace dravik

#endif
