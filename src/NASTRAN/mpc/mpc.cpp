/*
 * Owns the word array of a constraint or rigid element, collects the grid points it names and
 * writes it as a card. The public fillNodes starts an empty path for the private one, which works
 * by kind, calling itself for the sets of an MPCADD and scanRbe3 for an RBE3. The inserter lays
 * the words out in card fields, leaving out the list markers; write uses it for four kinds and
 * dumps the words of the others.
 */
#include "NASTRAN/mpc/mpc.hpp"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <string>

#include "COMMON/util/err.hpp"
#include "COMMON/util/threadText.hpp"
#include "NASTRAN/scanBdf/cardWords.hpp"
#include "NASTRAN/scanBdf/scanBdf.hpp"
#include "NASTRAN/util/pfManip.hpp"
#include "NASTRAN/util/words.hpp"
#include "COMMON/util/threadOwned.hpp"

namespace dravik {
namespace nastran {

using cardWords::realOf;

namespace {
using mpcType = mpc::mpcType;
} // namespace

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
        // The copy is made before replace is entered, so an allocation that throws leaves the
        // array, count and type as they were.
        words::replace(words, nbrWords, words::copyOf(in.words, in.nbrWords), in.nbrWords);
        type = in.type;
        common::mpc::operator=(in);
        return *this;
    }
    DRAVIK_TRACE("const mpc & mpc::operator=(const mpc &in)")
}

mpc::~mpc() {
    try {
        delete[] words;
    }
    DRAVIK_DESTRUCTOR_TRACE("mpc::~mpc(void)")
}

void mpc::clear() {
    try {
        common::mpc::clear();
        type = -1;
        words::replace(words, nbrWords, nullptr, 0);
    }
    DRAVIK_TRACE("void mpc::clear(void)")
}

void mpc::setNbrWords(unsigned int n) {
    try {
        words::resize(words, nbrWords, n);
    }
    DRAVIK_TRACE("void mpc::setNbrWords(int nbr)")
}

// Starts past EID, REFGRID and REFC; the reference grid point is left to the caller. With 1.0 123
// 10 11 -1 -2 20 4 -3 from word 3 on, the group gives 10 and 11 and the UM list 20.
void mpc::scanRbe3(std::set<int>& out) const {
    const unsigned n = nbrWords;
    unsigned i = 3;
    // The groups: a weight (a real of any sign: -2 is the bits of no real
    // that a card can give), its components unless the group closes at
    // once, its grid points, -1.
    while (i < n && words[i] != -2) {
        ++i;
        if (i < n && words[i] != -1) ++i;
        while (i < n && words[i] >= 0) out.insert(words[i++]);
        if (i < n && words[i] == -1) ++i;
    }
    if (i < n && words[i] == -2) ++i;
    // The step of two passes over the components, and the closing -3, being below -2, ends the
    // scan before ALPHA.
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
    case mpcType::MPC:
        for (unsigned i = 1; i < n; i += 3)
            if (words[i] >= 0) ids.insert(words[i]);
        break;
    case mpcType::MPCADD: {
        // The sets on the way down: a set met again is a cycle of MPCADDs,
        // which would never end.
        if (!path.insert(id).second) DRAVIK_RAISE("mpc::fillNodes", "cyclic MPCADD definition.");
        // Each nested call clears sub, so its grid points go into ids before the next call.
        std::vector<int> sub;
        for (unsigned i = 1; i < n; ++i) {
            // The closing -1 is stored with the set ids and names no set. An id absent from mpcs
            // gives an empty range and adds nothing.
            if (words[i] < 0) continue;
            const auto range = mpcs.equal_range(words[i]);
            for (auto it = range.first; it != range.second; ++it) {
                it->second.fillNodes(sub, mpcs, path);
                ids.insert(sub.begin(), sub.end());
            }
        }
        // Only the sets still being expanded stay on the path, so two branches may share one: 1
        // combining 2 and 3, both combining MPCADD 4, is no cycle.
        path.erase(id);
        break;
    }
    case mpcType::RROD:
    case mpcType::RBAR:
        // Stored directly, since the set used for the other kinds would sort GA and GB.
        if (n >= 3) {
            nodeIds.push_back(words[1]);
            nodeIds.push_back(words[2]);
        }
        return;
    case mpcType::RBE1:
        // The -2 pair between the two lists sits at an odd word and is skipped by its sign: 5 1
        // 123 -2 -2 7 456 -1 -1 gives 1 and 7.
        for (unsigned i = 1; i < n && words[i] != -1; i += 2)
            if (words[i] >= 0) ids.insert(words[i]);
        break;
    case mpcType::RBE2:
        if (n > 1) ids.insert(words[1]);
        for (unsigned i = 3; i < n && words[i] != -1; ++i) ids.insert(words[i]);
        break;
    case mpcType::RBE3:
        if (n > 1) ids.insert(words[1]);
        scanRbe3(ids);
        break;
    // A default-constructed or cleared entity, with type -1, also ends here.
    default:
        dravik::out() << "mpc type = " << type << std::endl;
        DRAVIK_RAISE("mpc::fillNodes", "Unknown mpc type!");
    }
    nodeIds.assign(ids.begin(), ids.end());
}

// ---------------------------------------------------------------------------
// Bulk data card

namespace {

// A line holds eight data fields: 10 fields get six blanks, while 16 get none.
void blanksToLineEnd(scanBdf::card& c) {
    while (c.getNbrFields() % 8 != 0) c.addField("");
}

} // namespace

opfManip& operator<<(opfManip& opf, const mpc& in) {
    static const char* const fn = "dravik::common::operator<<(opfManip &opf,const mpc &in)";
    try {
        // One card serves every MPC and rigid element a thread writes.
        thread_local threadOwned<scanBdf::card> cSlot;
        scanBdf::card& c = cSlot.get();
        c.initFields();
        const int type = in.getType();
        const unsigned n = in.getNbrWords();
        const int* w = in.getWords();
        const std::string name = mpc::mpcType::getNameFromId(type);
        if (name.empty() || n == 0) DRAVIK_RAISE(fn, "unknown mpc type");
        c.setName(name);
        switch (type) {
        case mpcType::MPC:
            c.addField(in.getId());
            for (unsigned k = 1; k < n; ++k) {
                if (k % 3 == 1) {
                    // The SID and two terms take seven fields, so before words 7, 13 and so on one
                    // blank ends the line and another opens the next; the third grid point becomes
                    // field 10.
                    if (k >= 4 && k % 6 == 1) {
                        c.addField("");
                        c.addField("");
                    }
                    c.addField(w[k]);
                } else if (k % 3 == 2) {
                    c.addField(w[k]);
                } else {
                    c.addField(realOf(w[k]));
                }
            }
            break;
        case mpcType::MPCADD:
            // The last word is the closing -1, which the card does not carry.
            for (unsigned k = 0; k + 1 < n; ++k) c.addField(w[k]);
            break;
        case mpcType::RROD:
        case mpcType::RBAR: {
            const unsigned size = type == mpcType::RROD ? 6 : 8;
            if (n < size) DRAVIK_RAISE(fn, "invalid number of words.");
            for (unsigned k = 0; k + 1 < size; ++k) c.addField(w[k]);
            if (realOf(w[size - 1]) != 0.0f) c.addField(realOf(w[size - 1]));
            break;
        }
        case mpcType::RBE1: {
            c.addField(w[0]);
            unsigned k = 1;
            // Both calls advance the same k and leave it past the two end words, so the second
            // starts at the GM list and k then stands at ALPHA, if there is one.
            auto pairs = [&](int end) {
                for (; k + 1 < n && w[k] != end; k += 2) {
                    if (c.getNbrFields() % 8 == 7) {
                        c.addField("");
                        c.addField("");
                    }
                    c.addField(w[k]);
                    c.addField(w[k + 1]);
                }
                k += 2;
            };
            pairs(-2);
            blanksToLineEnd(c);
            c.addField("UM");
            pairs(-1);
            if (k < n) c.addField(realOf(w[k]));
            break;
        }
        case mpcType::RBE2:
            // A -1 in the last word but one means ALPHA follows it: 7 1 123 2 3 -1 0.5 writes five
            // integers and 0.5. Otherwise the -1 is the last word and is dropped.
            if (n >= 2 && w[n - 2] == -1) {
                for (unsigned k = 0; k + 2 < n; ++k) c.addField(w[k]);
                c.addField(realOf(w[n - 1]));
            } else {
                for (unsigned k = 0; k + 1 < n; ++k) c.addField(w[k]);
            }
            break;
        case mpcType::RBE3: {
            if (n < 3) DRAVIK_RAISE(fn, "invalid number of words.");
            c.addField(w[0]);
            c.addField("");
            c.addField(w[1]);
            c.addField(w[2]);
            unsigned k = 3;
            while (k < n && w[k] != -2) {
                c.addField(realOf(w[k++]));
                // A weight given without its components and grid points
                // has none to write.
                if (k < n && w[k] != -1) c.addField(w[k++]);
                while (k < n && w[k] >= 0) c.addField(w[k++]);
                if (k < n && w[k] == -1) ++k;
            }
            if (k < n && w[k] == -2) {
                // When -2 and -3 are the last two words nothing more is written, so the line is
                // not filled.
                if (k + 2 != n) blanksToLineEnd(c);
                ++k;
                if (k < n && w[k] >= -2) {
                    c.addField("UM");
                    while (k < n && w[k] >= -2) {
                        // UM and three pairs make seven fields, so the break falls between pairs,
                        // never inside one.
                        if (c.getNbrFields() % 8 == 7) {
                            c.addField("");
                            c.addField("");
                        }
                        c.addField(w[k++]);
                    }
                }
            }
            // Here k stands at the -3, and a word after it is ALPHA.
            if (k + 1 < n) {
                blanksToLineEnd(c);
                c.addField("ALPHA");
                c.addField(realOf(w[k + 1]));
            }
            break;
        }
        default:
            DRAVIK_RAISE(fn, "unknown mpc type");
        }
        scanBdf::writeValues(opf, c);
        return opf;
    }
    DRAVIK_TRACE("dravik::common::operator<<(opfManip &opf,const mpc &in)")
}

void mpc::write(std::ostream& os) const {
    if (type == mpcType::MPC || type == mpcType::MPCADD || type == mpcType::RBE2 || type == mpcType::RBE3) {
        opfManip opf = listingField(os);
        opf << *this;
        return;
    }
    os << "Nastran MPC with ID = " << id << " and type " << type << std::endl;
    // Each word is shown both as an integer and as the real with the same bits, since the dump
    // does not tell which it holds.
    for (unsigned k = 0; k < nbrWords; ++k)
        os << inField(12, k) << inField(12, words[k]) << inField(20, realOf(words[k])) << std::endl;
}

} // namespace nastran
} // namespace dravik
