#include <cmath>
#include <cstring>

#include "COMMON/util/err.hpp"
#include "NASTRAN/material/material.hpp"
#include "NASTRAN/scanBdf/cardWords.hpp"
#include "COMMON/util/threadOwned.hpp"

namespace dravik {
namespace nastran {

using cardWords::realOf;
using cardWords::realBits;
using cardWords::intField;
using cardWords::realField;

namespace {

using matType = material::matType;

typedef scanBdf::card card;

const char* const fn = "material::scanBdfCard";

// E, G and NU of a MAT1 given in part: the missing one follows from the
// isotropic relation E = 2 (1 + NU) G, computed in double and rounded once.
// A combination whose completion is not finite is refused rather than
// stored as an infinite or undefined modulus.
void completeMat1(const card& c, int* w) {
    const bool eB = c[1].isVoid(), gB = c[2].isVoid(), nuB = c[3].isVoid();
    const double e = realOf(w[1]), g = realOf(w[2]), nu = realOf(w[3]);
    if (eB && gB) DRAVIK_RAISE(fn, "E and G cannot both be blank in MAT1 definition");
    double computed = 0.0;
    int word = -1;
    if (eB && !nuB) {
        computed = 2.0 * (1.0 + nu) * g;
        word = 1;
    } else if (gB && !nuB) {
        computed = e / (2.0 * (1.0 + nu));
        word = 2;
    } else if (nuB && !eB && !gB) {
        computed = e / (2.0 * g) - 1.0;
        word = 3;
    }
    if (word < 0) return;
    const float f = static_cast<float>(computed);
    if (!std::isfinite(f)) DRAVIK_RAISE(fn, "invalid E, G, NU combination in MAT1 definition");
    w[word] = realBits(f);
}

} // namespace

void material::scanBdfCard(materialMap& mats, const scanBdf::card& c) {
    try {
        if (c.getNbrFields() == 0) DRAVIK_RAISE(fn, "invalid field size");
        const int mid = intField(c, 0);
        const int kind = matType::getIdFromName(c.getName());
        const int nw = matType::getNbrWords(kind);
        if (kind < 0 || nw < 0) DRAVIK_RAISE(fn, "unknown material type");
        // One work material serves the cards of a thread: its words are
        // reallocated only when a card's kind has another count.
        thread_local threadOwned<material> mSlot;
        material& m = mSlot.get();
        m.setNbrWords(static_cast<unsigned>(nw));
        int* w = m.words;
        std::memset(w, 0, sizeof(int) * static_cast<unsigned>(nw));
        m.id = mid;
        m.type = kind;
        w[0] = mid;
        switch (kind) {
        case matType::MAT1:
            for (unsigned i = 1; i <= 10; ++i) w[i] = realField(c, i);
            completeMat1(c, w);
            w[11] = intField(c, 11);
            break;
        case matType::MAT2:
            for (unsigned i = 1; i <= 15; ++i) w[i] = realField(c, i);
            w[16] = intField(c, 16);
            break;
        case matType::MAT4:
        case matType::MAT5: {
            for (unsigned i = 1; i < static_cast<unsigned>(nw); ++i) w[i] = realField(c, i);
            // A blank density or heat generation factor is 1.0, as the
            // solver takes it (MAT4: fields 3 and 6; MAT5: 8 and 9).
            const unsigned rho = kind == matType::MAT4 ? 3 : 8;
            const unsigned hgen = kind == matType::MAT4 ? 6 : 9;
            if (c[rho].isVoid()) w[rho] = realBits(1.0f);
            if (c[hgen].isVoid()) w[hgen] = realBits(1.0f);
            break;
        }
        case matType::MAT8:
            for (unsigned i = 1; i <= 18; ++i) w[i] = realField(c, i);
            // Blank compressive allowables equal the tensile ones.
            if (c[12].isVoid()) w[12] = w[11];
            if (c[14].isVoid()) w[14] = w[13];
            break;
        case matType::MAT9:
            for (unsigned i = 1; i <= 30; ++i) w[i] = realField(c, i);
            w[31] = intField(c, 31);
            break;
        default:
            break;
        }
        store(mats, m);
    }
    DRAVIK_TRACE("material::scanBdfCard")
}

} // namespace nastran
} // namespace dravik
