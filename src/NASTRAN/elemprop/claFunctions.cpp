#include <cstdlib>
#include <cstring>
#include <iostream>

#include "CLA/laminate/laminate.hpp"
#include "COMMON/util/err.hpp"
#include "NASTRAN/elemprop/elemprop.hpp"
#include "NASTRAN/scanBdf/cardWords.hpp"

namespace dravik {
namespace nastran {

using cardWords::realOf;

namespace {

using propType = elemprop::propType;

} // namespace

bool elemprop::fillClaLaminate(cla::laminate& lam) const {
    try {
        lam.clear();
        if (!isComposite(type)) return false;
        lam.setId(cla::idfier(id));
        lam.setRefT(realOf(words[6]));
        const unsigned n = static_cast<unsigned>(std::abs(static_cast<long>(words[1])));
        const float sb = realOf(words[4]);
        if (nbrWords != 8 + 5 * n) return false;
        // The membrane-only, bending-only and smeared options (the laminate
        // code above FT in word 5) make another laminate than the stack of
        // its plies: none is made.
        if (words[5] >> 8 != 0)
            DRAVIK_RAISE("elemprop::fillClaLaminate",
                         "laminate option (LAM) of the composite property not supported.");
        for (unsigned i = 0; i < n; ++i) {
            const int* s = words + 8 + 5 * i;
            const int plyId = type == propType::PCOMP ? static_cast<int>(i) + 1 : s[0];
            lam.addPly(cla::idfier(plyId), cla::idfier(s[1]), realOf(s[2]), realOf(s[3]), sb);
        }
        return true;
    } catch (...) {
        dravik::out() << "Fail to fill a CLA laminate :" << std::endl;
        // The failure of the conversion is the one reported, last: a card
        // that cannot be listed has printed why.
        try {
            write(dravik::out());
        } catch (...) {
        }
        DRAVIK_RAISE("elemprop::fillClaLaminate", "");
    }
}

} // namespace nastran
} // namespace dravik
