/*
 * Turns the tokens of each ".RBE" entity into the word layout that fillNodes reads back. The node
 * ids are gathered in a list first, because the size of the array is known only once the entity's
 * last token is read.
 */
#include <algorithm>

#include "COMMON/util/err.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"
#include "SAMCEF/mpc/mpc.hpp"

namespace dravik {
namespace samcef {

void mpc::scanSamcef(dataBase& db, const instructionMap& rbe) {
    try {
        dataBase::rbeMap& rbes = db.getRbes();
        mpc work;
        std::vector<int> nodeIds;
        std::vector<scanDat::value> aside;
        enum { NONE, I, N, OTHER } current = NONE;
        for (const auto& entry : rbe) {
            work.clear();
            int currentId = entry.first;
            nodeIds.clear();
            aside.clear();
            for (const scanDat::value& t : entry.second) {
                if (t.isIdent()) {
                    const std::string_view text = t.getText();
                    current = text == "I" ? I : text == "N" ? N : OTHER;
                    // Another N starts the list afresh: N 1 2 N 5 leaves only node 5.
                    if (current == N) nodeIds.clear();
                    if (current == OTHER) aside.push_back(t);
                } else if (current == I) {
                    if (!t.isInteger()) DRAVIK_RAISE("mpc::scanSamcef", "expected integer after I parameter");
                    currentId = static_cast<int>(t);
                } else if (current == N) {
                    if (!t.isInteger()) DRAVIK_RAISE("mpc::scanSamcef", "expected integers after N parameter");
                    nodeIds.push_back(static_cast<int>(t));
                } else {
                    aside.push_back(t);
                }
            }
            // The array must be sized before it is written, as clear left it null. Element 7 with
            // nodes 12, 5, 12 gets 5 words: 7, 3, 12, 5, 12.
            work.setNbrWords(static_cast<unsigned>(nodeIds.size()) + 2u);
            work.words[0] = currentId;
            work.words[1] = static_cast<std::int32_t>(nodeIds.size());
            std::copy(nodeIds.begin(), nodeIds.end(), work.words + 2);
            work.values.swap(aside);
            // The key is the last number read after I, or else the entity's own. The assignment
            // gives the stored element its own array, so work can be cleared for the next entity.
            rbes[currentId] = work;
        }
    }
    DRAVIK_TRACE("mpc::scanSamcef")
}

} // namespace samcef
} // namespace dravik
