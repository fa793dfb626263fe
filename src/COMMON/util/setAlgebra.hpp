#ifndef DRAVIK_COMMON_UTIL_SETALGEBRA_HPP
#define DRAVIK_COMMON_UTIL_SETALGEBRA_HPP

#include <algorithm>
#include <iterator>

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

} // namespace setAlgebra

} // namespace dravik

#endif
