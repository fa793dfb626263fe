#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "COMMON/util/err.hpp"
#include "NASTRAN/mpc/mpc.hpp"
#include "NASTRAN/util/op2Entries.hpp"

namespace dravik {
namespace nastran {

namespace {

struct header {
    int h0, h1, h2;
    const char* name;
};

const header kinds[] = {{4901, 49, 17, "MPC"},   {4891, 60, 83, "MPCADD"},
                        {6501, 65, 291, "RROD"}, {6601, 66, 292, "RBAR"},
                        {6801, 68, 294, "RBE1"}, {6901, 69, 295, "RBE2"},
                        {7101, 71, 187, "RBE3"}};
const header spcs[] = {{5501, 55, 16, "SPC"},
                       {5481, 58, 12, "SPC1"},
                       {5491, 59, 13, "SPCADD"},
                       {5110, 51, 256, "SPCD"}};

void skipLine(const std::string& lead, const int* w, int len) {
    std::cout << lead << w[0] << "," << w[1] << "," << w[2] << ")"
              << " of length " << len << std::endl;
}

// One entity: its words in the stored layout.
typedef std::vector<int> entity;

// Cuts the words [3, len) into entities of a kind; false when they are not
// whole entities. tail: words after each RBE2/RBE3 terminator (ALPHA, TREF).
bool cut(int kind, const int* w, unsigned len, unsigned fixed, unsigned tail,
         std::vector<entity>& out) {
    out.clear();
    unsigned p = 3;
    while (p < len) {
        entity e;
        switch (kind) {
        case 49: { // SID (G C A)* -1 -1 -1; the terminator is not kept
            e.push_back(w[p]);
            unsigned q = p + 1;
            while (q + 2 < len && !(w[q] == -1 && w[q + 1] == -1 && w[q + 2] == -1)) {
                e.insert(e.end(), w + q, w + q + 3);
                q += 3;
            }
            if (q + 2 >= len) return false;
            p = q + 3;
            break;
        }
        case 60:
        case 69:
        case 71: { // to the first -1 (-3 for RBE3) after the id, kept
            const int end = kind == 71 ? -3 : -1;
            unsigned q = p + 1;
            while (q < len && w[q] != end) ++q;
            if (q >= len || q + 1 + tail > len) return false;
            e.assign(w + p, w + q + 1);
            if (tail > 0) e.push_back(w[q + 1]); // ALPHA
            p = q + 1 + tail;
            break;
        }
        case 68: { // pairs to the first -1 at an odd word, with the next
            unsigned q = p + 1;
            while (q + 1 < len && w[q] != -1) q += 2;
            if (q + 1 >= len) return false;
            e.assign(w + p, w + q + 2);
            p = q + 2;
            break;
        }
        default: { // RROD, RBAR: fixed entries widened to the stored size
            if (p + fixed > len) return false;
            const unsigned stored = kind == 65 ? 6 : 8;
            e.assign(w + p, w + p + std::min(fixed, stored));
            e.resize(stored, 0);
            p += fixed;
            break;
        }
        }
        out.push_back(e);
    }
    return true;
}

// A real rigid element has a positive id and a positive first grid.
bool entitiesRead(const std::vector<entity>& entities) {
    for (const entity& e : entities)
        if (e[0] <= 0 || e.size() < 3 || e[1] <= 0) return false;
    return true;
}

// Cuts an RBE2 or RBE3 record into entities, each with no words after its
// terminator, or with ALPHA and TREF (other versions than NX): the one of
// the two cuts that lays whole entities on the record, chosen by the file's
// version where both do.
bool cutRigidElements(int kind, const int* w, unsigned len, const op2Entries::fileVersion& v,
                      std::vector<entity>& out) {
    const unsigned tails[] = {0, 2};
    const std::vector<op2Entries::writtenBy> by = {op2Entries::writtenBy(),
                                                   op2Entries::otherWriters()};
    std::vector<entity> cuts[2];
    std::vector<bool> fits;
    for (int t = 0; t < 2; ++t) fits.push_back(cut(kind, w, len, 0, tails[t], cuts[t]));
    const int chosen = op2Entries::decide(by, fits, v, [&](int t) { return entitiesRead(cuts[t]); });
    if (chosen < 0) return false;
    out.swap(cuts[chosen]);
    return true;
}

} // namespace

void mpc::scanOp2Record(mpcMap& mpcs, rbeMap& rbes, const std::string&, int nbrWords,
                        const std::vector<int>& words, const op2Entries::fileVersion& version) {
    try {
        const unsigned len = static_cast<unsigned>(
            std::max(0, std::min<int>(nbrWords, static_cast<int>(words.size()))));
        if (len < 3) return;
        const int* w = words.data();
        const int kind = w[1];
        if (!mpcType::isEnabled(kind) && kind != 51 && kind != 55 && kind != 58 && kind != 59) {
            const std::string name = mpcType::getNameFromId(kind);
            skipLine(name.empty() ? "      Skipping mpc IFP record("
                                  : "      Skipping " + name + " record(",
                     w, nbrWords);
            return;
        }
        const header* k = nullptr;
        for (const header& h : kinds)
            if (h.h0 == w[0] && h.h1 == w[1] && h.h2 == w[2]) k = &h;
        if (!k) {
            for (const header& h : spcs)
                if (h.h0 == w[0] && h.h1 == w[1] && h.h2 == w[2]) {
                    skipLine(std::string("      Skipping ") + h.name + " record(", w, nbrWords);
                    return;
                }
            skipLine("      Skipping unknown IFP record(", w, nbrWords);
            return;
        }
        // The forms of the solver versions: RROD of 5 words (6 with ALPHA,
        // written by other versions than NX), RBAR of 7 (8 or 9 with ALPHA
        // and TREF, the same), told by the layout (op2Entries) that the
        // record's length and the file's version choose; RBE2 and RBE3
        // followed by ALPHA and TREF in other versions than NX.
        std::vector<entity> entities;
        bool ok = false;
        if (kind == 65 || kind == 66) {
            using op2Entries::otherWriters;
            static const std::vector<op2Entries::layout>
                rrod = op2Entries::layouts({"IGGFF", {"IGGFFR", otherWriters()}}),
                rbar = op2Entries::layouts(
                    {"IGGFFFF", {"IGGFFFFR", otherWriters()}, {"IGGFFFFRR", otherWriters()}});
            const std::vector<op2Entries::layout>& forms = kind == 65 ? rrod : rbar;
            const int form = op2Entries::layoutOf(forms, w, 3, len, version);
            ok = form >= 0 &&
                 cut(kind, w, len, forms[static_cast<std::size_t>(form)].size(), 0, entities);
        } else if (kind == 69 || kind == 71) {
            ok = cutRigidElements(kind, w, len, version, entities);
        } else {
            ok = cut(kind, w, len, 0, 0, entities);
        }
        if (!ok) {
            skipLine(std::string("      Skipping ") + k->name + " (entities of unknown size) record(",
                     w, nbrWords);
            return;
        }
        mpc m;
        m.type = kind;
        for (const entity& e : entities) {
            m.setNbrWords(static_cast<unsigned>(e.size()));
            std::copy(e.begin(), e.end(), m.words);
            m.id = e[0];
            if (kind == 49 || kind == 60)
                mpcs.insert(std::make_pair(m.id, m));
            else
                rbes[m.id] = m;
        }
    }
    DRAVIK_TRACE("mpc::scanOp2Record")
}

} // namespace nastran
} // namespace dravik
