#include <cstdlib>
#include <cstring>
#include <iostream>
#include <set>

#include "CLA/laminate/laminate.hpp"
#include "COMMON/util/err.hpp"
#include "NASTRAN/elemprop/elemprop.hpp"

namespace dravik {
namespace nastran {

namespace {

inline float realOf(int w) {
    float f;
    std::memcpy(&f, &w, sizeof f);
    return f;
}

inline bool isComposite(int type) { return type == 27 || type == 200; }

} // namespace

unsigned elemprop::nbrCompositeLayers(const char* fn) const {
    if (!isComposite(type)) DRAVIK_RAISE(fn, "elemprop must be a PCOMP or PCOMPG.");
    if (nbrWords < 8) DRAVIK_RAISE(fn, "invalid number of words for PCOMP or PCOMPG.");
    const int w1 = words[1];
    if (type == 200 && w1 <= 0) return 0;
    const unsigned n = static_cast<unsigned>(std::abs(static_cast<long>(w1)));
    // A property whose words do not hold the layers announced cannot be
    // read safely.
    if (8 + 5 * static_cast<unsigned long>(n) > nbrWords)
        DRAVIK_RAISE(fn, "invalid number of words for PCOMP or PCOMPG.");
    return n;
}

unsigned elemprop::layerSlot(int layerId, const char* fn) const {
    const unsigned n = nbrCompositeLayers(fn);
    if (type == 27) {
        if (layerId < 1 || static_cast<unsigned>(layerId) > n)
            DRAVIK_RAISE(fn, "invalid layerId argument.");
        return static_cast<unsigned>(layerId - 1);
    }
    int found = -1;
    for (unsigned k = 0; k < n; ++k)
        if (words[8 + 5 * k] == layerId) found = static_cast<int>(k);
    if (found < 0) DRAVIK_RAISE(fn, "invalid layerId argument.");
    return static_cast<unsigned>(found);
}

float elemprop::getPcompLayerAngle(int layerId) const {
    try {
        return realOf(words[11 + 5 * layerSlot(layerId, "elemprop::getPcompLayerAngle")]);
    }
    DRAVIK_TRACE("elemprop::getPcompLayerAngle")
}

float elemprop::getPcompLayerThickness(int layerId) const {
    try {
        return realOf(words[10 + 5 * layerSlot(layerId, "elemprop::getPcompLayerThickness")]);
    }
    DRAVIK_TRACE("elemprop::getPcompLayerThickness")
}

int elemprop::getPcompLayerMaterial(int layerId) const {
    try {
        return words[9 + 5 * layerSlot(layerId, "elemprop::getPcompLayerMaterial")];
    }
    DRAVIK_TRACE("elemprop::getPcompLayerMaterial")
}

int elemprop::getPcompNbrLayers() const {
    try {
        if (!isComposite(type))
            DRAVIK_RAISE("elemprop::getPcompNbrLayers", "elemprop must be a PCOMP or PCOMPG.");
        return words[1];
    }
    DRAVIK_TRACE("elemprop::getPcompNbrLayers")
}

int elemprop::fillMaterials(std::vector<int>& ids) const {
    static const char* const fn = "elemprop::fillMaterials";
    try {
        ids.clear();
        std::set<int> mids;
        switch (type) {
        case 2: case 3: case 4: case 7: case 13: case 14: case 18: case 21: case 31: case 87:
        case 135:
            break;
        case 9: case 10: case 12: case 16: case 20: case 24: case 25: case 46: case 47: case 54:
        case 91: case 92:
            ids.push_back(words[1]);
            return 1;
        case 23:
            // 0 is no material, and a negative MID2 is the plane strain flag.
            for (unsigned w : {1u, 3u, 5u, 10u})
                if (words[w] > 0) mids.insert(words[w]);
            break;
        case 27:
        case 200: {
            const unsigned n = nbrCompositeLayers(fn);
            for (unsigned k = 0; k < n; ++k) mids.insert(words[9 + 5 * k]);
            break;
        }
        default:
            std::cout << type << std::endl;
            DRAVIK_RAISE(fn, "Unknown elemprop type!");
        }
        ids.assign(mids.begin(), mids.end());
        return static_cast<int>(ids.size());
    }
    DRAVIK_TRACE("elemprop::fillMaterials")
}

int elemprop::fillPlies(std::vector<int>& ids) const {
    static const char* const fn = "elemprop::fillPlies";
    try {
        ids.clear();
        if (!isComposite(type)) {
            std::cout << type << std::endl;
            DRAVIK_RAISE(fn, "Invalid elemprop type!");
        }
        const unsigned n = nbrCompositeLayers(fn);
        for (unsigned k = 0; k < n; ++k)
            ids.push_back(type == 27 ? static_cast<int>(k) + 1 : words[8 + 5 * k]);
        return static_cast<int>(ids.size());
    }
    DRAVIK_TRACE("elemprop::fillPlies")
}

bool elemprop::fillClaLaminate(cla::laminate& lam) const {
    try {
        lam.clear();
        if (!isComposite(type)) return false;
        lam.setId(cla::idfier(id));
        lam.setRefT(realOf(words[6]));
        const unsigned n = static_cast<unsigned>(std::abs(static_cast<long>(words[1])));
        const float sb = realOf(words[4]);
        if (nbrWords != 8 + 5 * n) return false;
        for (unsigned i = 0; i < n; ++i) {
            const int* s = words + 8 + 5 * i;
            const int plyId = type == 27 ? static_cast<int>(i) + 1 : s[0];
            lam.addPly(cla::idfier(plyId), cla::idfier(s[1]), realOf(s[2]), realOf(s[3]), sb);
        }
        return true;
    } catch (...) {
        std::cout << "Fail to fill a CLA laminate :" << std::endl;
        write(std::cout);
        err::flushStdStreams();
        const err e("elemprop::fillClaLaminate", DRAVIK_FILE, __LINE__, "");
        e.write(std::cout);
        std::cout.flush();
        throw e;
    }
}

} // namespace nastran
} // namespace dravik
