#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "COMMON/result/result.hpp"
#include "COMMON/util/err.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/op2/op2Text.hpp"
#include "NASTRAN/op2/readOp2.hpp"
#include "NASTRAN/op2/tableReaders.hpp"

namespace dravik {
namespace nastran {

namespace {

// The result pairs of the grid point force balance, in the order they are
// obtained; the entry names that select them.
enum gpfPair { internal = 0, mpcPair, spcPair, reactionPair, appliedPair, totalPair, nbrPairs };

const char* const gpfNames[2 * nbrPairs] = {
    "Grid Point Forces, Internal Forces", "Grid Point Forces, Internal Moments",
    "Grid Point Forces, MPC Forces",      "Grid Point Forces, MPC Moments",
    "Grid Point Forces, SPC Forces",      "Grid Point Forces, SPC Moments",
    "Grid Point Forces, Reaction Forces", "Grid Point Forces, Reaction Moments",
    "Grid Point Forces, Applied Forces",  "Grid Point Forces, Applied Moments",
    "Grid Point Forces, Total Forces",    "Grid Point Forces, Total Moments"};

int pairOfName(const std::string& name) {
    if (name == "APP-LOAD") return appliedPair;
    if (name == "F-OF-SPC") return spcPair;
    if (name == "F-OF-MPC") return mpcPair;
    if (name == "*TOTALS*") return totalPair;
    return internal;
}

} // namespace

void op2::scanOp2_finalize_OGF(dataBase& db, std::string& /*blockName*/, int /*headerLength*/,
                               std::vector<int>& header, int dataLength,
                               dataRecord& data) {
    try {
        tableHeader h;
        if (!h.decode(header)) return;
        if (h.thermal != 0) return;
        if (h.tableCode != 19) {
            std::cout << "      Skipping table_content " << h.tableCode << std::endl;
            return;
        }
        tableResults results(db, h);
        result* res[2 * nbrPairs];
        bool any = false;
        for (int i = 0; i < 2 * nbrPairs; ++i) {
            res[i] = results.obtain(gpfNames[i], 1);
            any = any || res[i] != nullptr;
        }
        if (!any) return;
        if (h.numwde < 10) {
            writeEntrySizeTooSmall(h.numwde, 10);
            return;
        }

        result::values vec;
        vec.setNbrVals(3);
        vec.setCid(-2);
        float* v = vec.getVals();
        result::key k;
        std::string name;
        // The name words of the previous entry and the pair they chose: the
        // entries of one name mostly follow each other.
        int lastWords[2] = {0, 0};
        int pair = -1;
        // The reaction at a point is the sum of its single-point and
        // multipoint constraint forces: the entries of one point follow each
        // other, so the reaction stored last is the one to add to.
        result::key lastReactionKey;
        int lastReactionPair = -1;
        float lastReaction[6] = {0, 0, 0, 0, 0, 0};
        const std::size_t n = wholeEntries(dataLength, data, h.numwde);
        entryCursor entries(data, h.numwde);
        for (std::size_t e = 0; e < n; ++e) {
            const int* w = entries.next();
            if (pair < 0 || w[2] != lastWords[0] || w[3] != lastWords[1]) {
                util::convertOp2WordsToString(w + 2, 2, name, 1);
                pair = pairOfName(name);
                lastWords[0] = w[2];
                lastWords[1] = w[3];
            }
            result* f = res[2 * pair];
            result* m = res[2 * pair + 1];
            if (f == nullptr && m == nullptr) continue;
            const bool reaction = pair == spcPair || pair == mpcPair;
            result* rf = reaction ? res[2 * reactionPair] : nullptr;
            result* rm = reaction ? res[2 * reactionPair + 1] : nullptr;
            k.setNodeId(w[0] / 10);
            k.setElemId(w[1] == 0 ? -999 : w[1]);
            float values[6];
            std::memcpy(values, w + 4, sizeof values);
            if (reaction) {
                if (lastReactionPair >= 0 && lastReactionPair != pair && k == lastReactionKey)
                    for (int i = 0; i < 6; ++i) values[i] += lastReaction[i];
                std::memcpy(lastReaction, values, sizeof values);
                lastReactionKey = k;
                lastReactionPair = pair;
            }
            copy3(w + 4, v);
            if (f != nullptr) f->insertKeyVal(k, vec);
            copy3(values, v);
            if (rf != nullptr) rf->insertKeyVal(k, vec);
            copy3(w + 7, v);
            if (m != nullptr) m->insertKeyVal(k, vec);
            copy3(values + 3, v);
            if (rm != nullptr) rm->insertKeyVal(k, vec);
        }
    }
    DRAVIK_TRACE("op2::scanOp2_finalize_OGF")
}

} // namespace nastran
} // namespace dravik
