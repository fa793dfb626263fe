/*
 * Splits a rigid element into one grid point and those joined to it; MPC, MPCADD and RBE1 give -1
 * and an empty list.
 */
#include <set>
#include <vector>

#include "COMMON/util/err.hpp"
#include "NASTRAN/mpc/mpc.hpp"

namespace dravik {
namespace nastran {

int mpc::getGmshTopNode() const {
    switch (type) {
    case mpcType::RROD:
    case mpcType::RBAR:
    case mpcType::RBE2:
    case mpcType::RBE3:
        return nbrWords > 1 ? words[1] : -1;
    default:
        return -1;
    }
}

void mpc::fillGmshBottomNodes(std::vector<int>& nodeIds) const {
    try {
        nodeIds.clear();
        std::set<int> ids;
        switch (type) {
        case mpcType::RROD:
        case mpcType::RBAR:
            if (nbrWords > 2) nodeIds.push_back(words[2]);
            return;
        case mpcType::RBE2:
            // Word 2 holds the components CM, so the grid points start at word 3; the set sorts
            // them and drops repeats.
            for (unsigned i = 3; i < nbrWords && words[i] != -1; ++i) ids.insert(words[i]);
            break;
        case mpcType::RBE3:
            scanRbe3(ids);
            break;
        default:
            return;
        }
        nodeIds.assign(ids.begin(), ids.end());
    }
    DRAVIK_TRACE("mpc::fillGmshBottomNodes")
}

} // namespace nastran
} // namespace dravik
