/*
 * Builds and copies the plies of a laminate and defines the table through which loops reach a
 * ply's three positions.
 */
#include "CLA/laminate/laminate.hpp"
#include "CLA/laminate/plyPosition.hpp"
#include "COMMON/util/err.hpp"

namespace dravik {
namespace cla {

laminate::ply::ply() try : matId(0) {
}
// Supplies the handler of the constructor's function try block; the language rethrows at its end,
// so a failed construction always reaches the caller.
DRAVIK_TRACE("laminate::ply::ply")

laminate::ply::ply(const idfier& MatId, float Thickness, float Angle, float Ilss) try
    : matId(MatId), thickness(Thickness), angle(Angle), ilss(Ilss) {
}
DRAVIK_TRACE("laminate::ply::ply")

laminate::ply::ply(const idfier& PlyId, const idfier& MatId, float Thickness, float Angle,
                   float Ilss) try
    : plyId(PlyId), matId(MatId), thickness(Thickness), angle(Angle), ilss(Ilss) {
}
DRAVIK_TRACE("laminate::ply::ply")

laminate::ply::ply(const ply& in) try
    : plyId(in.plyId),
      matId(in.matId),
      thickness(in.thickness),
      angle(in.angle),
      ilss(in.ilss),
      inf(in.inf),
      mid(in.mid),
      sup(in.sup) {
}
DRAVIK_TRACE("laminate::ply::ply")

laminate::ply& laminate::ply::operator=(const ply& in) {
    // Written out by hand, like the copy constructor: a field added to ply is carried over only
    // once both name it.
    try {
        if (&in == this) return *this;
        plyId = in.plyId;
        matId = in.matId;
        thickness = in.thickness;
        angle = in.angle;
        ilss = in.ilss;
        inf = in.inf;
        mid = in.mid;
        sup = in.sup;
    }
    DRAVIK_TRACE("laminate::ply::operator=(const laminate::ply &in)")
    return *this;
}

// The extern declaration in the header gives this const array external linkage. Entries run bottom
// to top, so plyPositions[1].of(p) is p.mid.
const plyPosition plyPositions[3] = {
    {"Inf", 101, &laminate::ply::inf},
    {"Mid", 102, &laminate::ply::mid},
    {"Sup", 103, &laminate::ply::sup}};

} // namespace cla
} // namespace dravik
