#include "COMMON/group/group.hpp"
#include "COMMON/util/err.hpp"
#include "COMMON/util/setAlgebra.hpp"

namespace dravik {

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
    setAlgebra::combine(coordinateSystems, a.coordinateSystems, b.coordinateSystems, op);
    setAlgebra::combine(nodes, a.nodes, b.nodes, op);
    setAlgebra::combine(elements, a.elements, b.elements, op);
    setAlgebra::combine(rbes, a.rbes, b.rbes, op);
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
