/*
 * Rebuilds the lookup tables that lead from nodes, plies, materials, attributes and laminates back
 * to the elements, and from nodes to the rigid body elements. One pass over the rigid body
 * elements and one over the elements fill them from the entity maps, so those maps must be loaded
 * first. The frames are resolved at the end.
 */
#include <iostream>
#include <set>
#include <utility>

#include "COMMON/util/err.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"

namespace dravik {
namespace samcef {

void dataBase::makeAllCrossTables() {
    try {
        nodesToElements.clear();
        nodesToRbes.clear();
        pliesToElements.clear();
        materialsToElements.clear();
        attr1sToElements.clear();
        attr2sToElements.clear();
        laminatesToElements.clear();

        std::vector<int> rbeNodes;
        for (const auto& entry : rbes) {
            // Only the first n entries of the buffer, which is reused from one rigid body element
            // to the next, are read.
            const int n = entry.second.fillNodes(rbeNodes, mpcs);
            for (int i = 0; i < n; ++i) nodesToRbes.emplace(rbeNodes[i], entry.first);
        }

        // A set, because an element can reach one material by several ways: material 7 in word 1
        // and again through two plies still gives one pair.
        std::set<std::pair<int, int>> materialPairs;
        for (const auto& entry : elements) {
            const int elemId = entry.first;
            const element& e = entry.second;
            const int nbrNodes = e.getNbrNodes();
            if (nbrNodes > 0) {
                const int* nodeIds = e.getNodes();
                for (int i = 0; i < nbrNodes; ++i) nodesToElements.emplace(nodeIds[i], elemId);
            }
            // The attributes, materials and laminate of an element are read
            // by its family: a Mecano element keeps frames and angles in the
            // words where a structural element keeps its materials and
            // laminate, and flags its attributes with other bits.
            const std::int32_t* w = e.getWords();
            const unsigned nbrWords = e.getNbrWords();
            const std::int32_t flags = nbrWords > 0 ? w[0] : 0;
            // The length is tested before the flag counts, so a short element never has a word
            // read past its end.
            auto given = [&](std::int32_t bit, unsigned k) { return nbrWords > k && (flags & bit) != 0; };
            const bool structural = e.isSamcefStructElement();
            const bool mecano = e.isSamcefMecanoElement();
            if ((structural && given(0x4000, 15)) || (mecano && given(0x10000, 15)))
                attr1sToElements.emplace(w[15], elemId);
            if ((structural && given(0x8000, 16)) || (mecano && given(0x20000, 16)))
                attr2sToElements.emplace(w[16], elemId);
            if (!structural) continue;
            // Bit k - 1 announces word k: flags of 0x5 give the materials in words 1 and 3.
            for (unsigned k = 1; k <= 4; ++k)
                if (given(1 << (k - 1), k)) materialPairs.emplace(w[k], elemId);
            if (!given(0x10, 5)) continue;
            const int lamId = w[5];
            // Entered before the lookup, so the element stays associated with a laminate id that
            // the model lacks.
            laminatesToElements.emplace(lamId, elemId);
            const auto lam = samLaminates.find(lamId);
            if (lam == samLaminates.end()) {
                std::cout << "WARNING: element " << elemId << " refers to laminate " << lamId
                          << ", which the model does not hold." << std::endl;
                continue;
            }
            // Plies count from 1. A ply used twice in the laminate is entered twice for the
            // element, unlike its material.
            for (int p = 1; p <= lam->second.getNbrPlies(); ++p) {
                const int plyId = lam->second.getPlyId(p);
                pliesToElements.emplace(plyId, elemId);
                const auto ply = samPlies.find(plyId);
                if (ply == samPlies.end()) {
                    std::cout << "WARNING: element " << elemId << " refers through laminate " << lamId
                              << " to ply " << plyId << ", which the model does not hold." << std::endl;
                    continue;
                }
                materialPairs.emplace(ply->second.getMat(), elemId);
            }
        }
        // The set runs in ascending material, then element, so each pair belongs at the end, where
        // the hint points.
        for (const auto& pair : materialPairs) materialsToElements.emplace_hint(materialsToElements.end(), pair);

        makeAllCoordSysWrt0(false);
    }
    DRAVIK_TRACE("dataBase::makeAllCrossTables")
}

} // namespace samcef
} // namespace dravik
