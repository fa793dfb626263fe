/*
 * Decodes the raw word array of a property into material ids, ply ids and ply angles. The property
 * type picks the word positions, and the three readers share one composite layout, with the ply
 * count derived from the word count. Outputs are cleared before filling, so nothing from an
 * earlier property survives.
 */
#include "NASTRAN/dataBase/propertyWords.hpp"

#include <algorithm>
#include <cstring>

#include "COMMON/util/err.hpp"

namespace dravik {
namespace nastran {
namespace propertyWords {

namespace {

// Composite words: 8 header words, then GPLYID MID T THETA SOUT per ply.
const unsigned int plyStart = 8;
const unsigned int plyWords = 5;

// Testing first keeps the unsigned subtraction from wrapping, and the division drops an incomplete
// last ply: 18 words give (18 - 8) / 5 = 2 plies.
unsigned int nbrPlies(const elemprop& p) {
    return p.getNbrWords() < plyStart ? 0 : (p.getNbrWords() - plyStart) / plyWords;
}

float realWord(int w) {
    float f;
    // Angles share the integer array, so their bits are copied, not converted.
    std::memcpy(&f, &w, sizeof f);
    return f;
}

} // namespace

void fillMaterials(const elemprop& p, std::vector<int>& mids) {
    mids.clear();
    const int* w = p.getWords();
    const unsigned int n = p.getNbrWords();
    auto take = [&](unsigned int k) {
        // Skips words beyond the property's end as well as blank or non-positive ids.
        if (k < n && w[k] > 0) mids.push_back(w[k]);
    };
    switch (p.getType()) {
        case 23: // PSHELL: MID1 MID2 MID3 MID4
            take(1);
            take(3);
            take(5);
            take(10);
            break;
        case pcomp:
        case pcompg:
            for (unsigned int k = 0; k < nbrPlies(p); ++k) take(plyStart + k * plyWords + 1);
            break;
        case 9:  // PROD
        case 10: // PSHEAR
        case 12: // PDAMP5
        case 16: // PTUBE
        case 20: // PBAR
        case 24: // PSOLID
        case 25: // PBEND
        case 46: // PLPLANE
        case 47: // PLSOLID
        case 54: // PBEAM
        case 91: // PBARL
        case 92: // PBEAML
            take(1);
            break;
        default:
            break;
    }
    std::sort(mids.begin(), mids.end());
    // unique drops adjacent equals only, hence the sort before it.
    mids.erase(std::unique(mids.begin(), mids.end()), mids.end());
}

void fillPlies(const elemprop& p, std::vector<int>& plies) {
    plies.clear();
    const int* w = p.getWords();
    for (unsigned int k = 0; k < nbrPlies(p); ++k)
        plies.push_back(p.getType() == pcompg ? w[plyStart + k * plyWords]
                                              : static_cast<int>(k + 1));
}

float layerAngle(const elemprop& p, int layerId) {
    const int* w = p.getWords();
    const unsigned int n = nbrPlies(p);
    if (p.getType() == pcompg) {
        for (unsigned int k = 0; k < n; ++k)
            if (w[plyStart + k * plyWords] == layerId)
                return realWord(w[plyStart + k * plyWords + 3]);
    } else if (layerId >= 1 && static_cast<unsigned int>(layerId) <= n) {
        // Ply 2 has its angle at word 8 + 1 * 5 + 3 = 16.
        return realWord(w[plyStart + (layerId - 1) * plyWords + 3]);
    }
    DRAVIK_RAISE("elemprop::getPcompLayerAngle", "invalid layerId argument.");
}

} // namespace propertyWords
} // namespace nastran
} // namespace dravik
