#include "NASTRAN/mpc/mpc.hpp"

#include <algorithm>
#include <iostream>
#include <string>

#include "COMMON/util/err.hpp"
#include "NASTRAN/util/words.hpp"

namespace dravik {
namespace nastran {

mpc::mpc() : common::mpc(), type(-1), nbrWords(0), words(nullptr) {}

mpc::mpc(const mpc& in) : common::mpc(in), type(in.type), nbrWords(0), words(nullptr) {
    try {
        words = words::copyOf(in.words, in.nbrWords);
        nbrWords = in.nbrWords;
    }
    DRAVIK_TRACE("mpc::mpc(const mpc &in)")
}

mpc& mpc::operator=(const mpc& in) {
    try {
        if (this == &in) return *this;
        words::replace(words, nbrWords, words::copyOf(in.words, in.nbrWords), in.nbrWords);
        type = in.type;
        common::mpc::operator=(in);
        return *this;
    }
    DRAVIK_TRACE("const mpc & mpc::operator=(const mpc &in)")
}

mpc::~mpc() { delete[] words; }

void mpc::clear() {
    common::mpc::clear();
    type = -1;
    words::replace(words, nbrWords, nullptr, 0);
}

void mpc::setNbrWords(unsigned int n) {
    try {
        words::resize(words, nbrWords, n);
    }
    DRAVIK_TRACE("void mpc::setNbrWords(int nbr)")
}

void mpc::scanRbe3(std::set<int>& out) const {
    const unsigned n = nbrWords;
    unsigned i = 3;
    while (i < n && words[i] >= -1) {
        i += 2; // WT and C
        while (i < n && words[i] >= 0) out.insert(words[i++]);
        if (i < n && words[i] == -1) ++i;
    }
    if (i < n && words[i] == -2) ++i;
    for (; i < n && words[i] >= -2; i += 2) out.insert(words[i]);
}

int mpc::fillNodes(std::vector<int>& nodeIds, const mpcMap& mpcs) const {
    try {
        std::set<int> path;
        fillNodes(nodeIds, mpcs, path);
        return static_cast<int>(nodeIds.size());
    }
    DRAVIK_TRACE("mpc::fillNodes")
}

void mpc::fillNodes(std::vector<int>& nodeIds, const mpcMap& mpcs, std::set<int>& path) const {
    nodeIds.clear();
    std::set<int> ids;
    const unsigned n = nbrWords;
    switch (type) {
    case 49: // MPC
        for (unsigned i = 1; i < n; i += 3)
            if (words[i] >= 0) ids.insert(words[i]);
        break;
    case 60: { // MPCADD
        // The sets on the way down: a set met again is a cycle of MPCADDs,
        // which would never end.
        if (!path.insert(id).second) {
            std::cout << "MPCADD " << id << " refers back to itself" << std::endl;
            DRAVIK_RAISE("mpc::fillNodes", "cyclic MPCADD definition.");
        }
        std::vector<int> sub;
        for (unsigned i = 1; i < n; ++i) {
            if (words[i] < 0) continue;
            const auto range = mpcs.equal_range(words[i]);
            for (auto it = range.first; it != range.second; ++it) {
                it->second.fillNodes(sub, mpcs, path);
                ids.insert(sub.begin(), sub.end());
            }
        }
        path.erase(id);
        break;
    }
    case 65: // RROD
    case 66: // RBAR
        if (n >= 3) {
            nodeIds.push_back(words[1]);
            nodeIds.push_back(words[2]);
        }
        return;
    case 68: // RBE1
        for (unsigned i = 1; i < n && words[i] != -1; i += 2)
            if (words[i] >= 0) ids.insert(words[i]);
        break;
    case 69: // RBE2
        if (n > 1) ids.insert(words[1]);
        for (unsigned i = 3; i < n && words[i] != -1; ++i) ids.insert(words[i]);
        break;
    case 71: // RBE3
        if (n > 1) ids.insert(words[1]);
        scanRbe3(ids);
        break;
    default:
        std::cout << "mpc type = " << type << std::endl;
        DRAVIK_RAISE("mpc::fillNodes", "Unknown mpc type!");
    }
    nodeIds.assign(ids.begin(), ids.end());
}

int mpc::getGmshTopNode() const {
    switch (type) {
    case 65:
    case 66:
    case 69:
    case 71:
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
        case 65:
        case 66:
            if (nbrWords > 2) nodeIds.push_back(words[2]);
            return;
        case 69:
            for (unsigned i = 3; i < nbrWords && words[i] != -1; ++i) ids.insert(words[i]);
            break;
        case 71:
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
