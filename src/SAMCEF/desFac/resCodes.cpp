/*
 * Builds the table of result codes at compile time from the entries of resCodeList.hpp and looks a
 * code up in it by binary search; walkOf uses the same search and falls back to the element walk.
 */
#include "SAMCEF/desFac/resCodes.hpp"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace dravik {
namespace samcef {
namespace desFacCode {

namespace {

constexpr row rows[] = {
#define DRAVIK_DESFAC_RES_CODE(NAME, CODE, WALK, DECODE, VALUES, LAYER, A, OA, B, OB)            \
    {CODE, walk::WALK, decode::DECODE, VALUES, LAYER, A, OA, B, OB},
#include "SAMCEF/desFac/resCodeList.hpp"
#undef DRAVIK_DESFAC_RES_CODE
};

// The comparison is strict, so a code listed twice stops the build just as a misplaced one does.
constexpr bool ascending() {
    for (std::size_t i = 1; i < sizeof rows / sizeof rows[0]; ++i)
        if (!(rows[i - 1].code < rows[i].code)) return false;
    return true;
}
static_assert(ascending(), "the result code list is searched by halves: keep it in code order");

} // namespace

const row* find(int base) {
    const row* end = std::end(rows);
    const row* r = std::lower_bound(std::begin(rows), end, base,
                                    [](const row& x, int c) { return x.code < c; });
    return r != end && r->code == base ? r : nullptr;
}

walk walkOf(int code) {
    const row* r = find(code);
    return r ? r->walkKind : walk::element;
}

} // namespace desFacCode
} // namespace samcef
} // namespace dravik
