#include <algorithm>
#include <iterator>

#include "COMMON/group/group.hpp"
#include "COMMON/util/err.hpp"

namespace dravik {

namespace {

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

// The ids arrive in ascending order: each is inserted at the end, which the
// inserter gives as the hint, in constant time.
template <class Op>
void combineSets(group::idSet& out, const group::idSet& a, const group::idSet& b, Op op) {
    out.clear();
    op(a.begin(), a.end(), b.begin(), b.end(), std::inserter(out, out.end()));
}

} // namespace

template <class Op>
void group::combine(const group& a, const group& b, Op op) {
    if (this == &a || this == &b) {
        // Emptying this group's sets would empty an operand before it is read.
        group res;
        res.combine(a, b, op);
        swapContent(res);
        return;
    }
    name = a.name;
    combineSets(coordinateSystems, a.coordinateSystems, b.coordinateSystems, op);
    combineSets(nodes, a.nodes, b.nodes, op);
    combineSets(elements, a.elements, b.elements, op);
    combineSets(rbes, a.rbes, b.rbes, op);
}

void group::merge(const group& a, const group& b) {
    try {
        combine(a, b, unionOf());
    }
    DRAVIK_TRACE("group::merge")
}

void group::intersect(const group& a, const group& b) {
    try {
        combine(a, b, intersectionOf());
    }
    DRAVIK_TRACE("group::intersect")
}

void group::difference(const group& a, const group& b) {
    try {
        combine(a, b, differenceOf());
    }
    DRAVIK_TRACE("group::difference")
}

void group::exclOr(const group& a, const group& b) {
    try {
        combine(a, b, symmetricDifferenceOf());
    }
    DRAVIK_TRACE("group::exclOr")
}

} // namespace dravik
