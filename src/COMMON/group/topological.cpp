#include "COMMON/group/group.hpp"

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "COMMON/util/err.hpp"
#include "COMMON/util/setAlgebra.hpp"

namespace dravik {

namespace {

// One set of a combination. The union with an empty set is the other set,
// copied as it is (a group of elements and the group of their nodes are
// joined so).
template <class Op>
void combineSet(std::vector<int>& out, const group::idSet& a, const group::idSet& b, Op op) {
    if (std::is_same<Op, setAlgebra::unionOf>::value && (a.empty() || b.empty())) {
        const group::idSet& whole = a.empty() ? b : a;
        out.assign(whole.begin(), whole.end());
        return;
    }
    setAlgebra::combineSorted(out, a, b, op);
}

} // namespace

// The four results are built aside, then taken at once: a lack of memory
// leaves this group as it was, and an operand may be this group itself.
template <class Op>
void group::combine(const group& a, const group& b, Op op) {
    std::string newName = a.name;
    std::vector<int> res[4];
    combineSet(res[0], a.coordinateSystems, b.coordinateSystems, op);
    combineSet(res[1], a.nodes, b.nodes, op);
    combineSet(res[2], a.elements, b.elements, op);
    combineSet(res[3], a.rbes, b.rbes, op);
    name.swap(newName);
    coordinateSystems.adoptSorted(std::move(res[0]));
    nodes.adoptSorted(std::move(res[1]));
    elements.adoptSorted(std::move(res[2]));
    rbes.adoptSorted(std::move(res[3]));
}

void group::merge(const group& a, const group& b) {
    try {
        combine(a, b, setAlgebra::unionOf());
    }
    DRAVIK_TRACE("group::merge")
}

void group::intersect(const group& a, const group& b) {
    try {
        combine(a, b, setAlgebra::intersectionOf());
    }
    DRAVIK_TRACE("group::intersect")
}

void group::difference(const group& a, const group& b) {
    try {
        combine(a, b, setAlgebra::differenceOf());
    }
    DRAVIK_TRACE("group::difference")
}

void group::exclOr(const group& a, const group& b) {
    try {
        combine(a, b, setAlgebra::symmetricDifferenceOf());
    }
    DRAVIK_TRACE("group::exclOr")
}

} // namespace dravik
