/*
 * Turns the scanned tokens of each ply entry into a ply and assigns it into the ply table of the
 * data base. The tokens are first gathered per keyword, so the keywords may come in any order, and
 * the values are converted afterwards. An entry with a fault raises before it is stored, while the
 * plies of earlier entries stay in the table.
 */
#include "SAMCEF/samComp/samPli.hpp"

#include "COMMON/util/err.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"

namespace dravik {
namespace samcef {

void samPli::scanSamcef(dataBase& db, const instructionMap& pli) {
    try {
        const char* const func = "samPli::scanSamcef";
        // The values index both names and lists, so the three must keep the same order and size.
        enum { PLI, AN, T, MAT, NONE };
        static const char* const names[4] = {"PLI", "AN", "T", "MAT"};
        dataBase::samPliMap& plies = db.getSamPlies();
        std::vector<const scanDat::value*> lists[4];
        int current = NONE;
        samPli work;
        for (const auto& entry : pli) {
            work.clear();
            // Without this the second entry would find two values under each keyword and be
            // refused.
            for (auto& l : lists) l.clear();
            for (const scanDat::value& t : entry.second) {
                int k = NONE;
                if (t.isIdent())
                    for (int i = 0; i < 4 && k == NONE; ++i)
                        if (t.getText() == names[i]) k = i;
                if (k != NONE) {
                    current = k;
                } else {
                    // NONE is 4, past the end of lists, and must not be used as an index.
                    if (current == NONE) DRAVIK_RAISE(func, "unknown keyword");
                    lists[current].push_back(&t);
                }
            }
            // Each keyword checked and converted in turn, so that the first
            // fault in this order is the one reported.
            for (int i = 0; i < 4; ++i) {
                // An entry lacking T and giving MAT twice is reported for T, whose index 2 comes
                // before 3.
                if (lists[i].size() != 1)
                    DRAVIK_RAISE(func, std::string("one \"") + names[i] + "\" parameter must be specified");
                const scanDat::value& v = *lists[i][0];
                switch (i) {
                case PLI: work.id = static_cast<int>(v); break;
                case AN: work.angle = static_cast<float>(v); break;
                case T: work.thickness = static_cast<float>(v); break;
                // Only MAT is left here, as i runs from 0 to 3.
                default: work.mat = static_cast<int>(v); break;
                }
            }
            plies[work.id] = work;
        }
    }
    DRAVIK_TRACE("samPli::scanSamcef")
}

} // namespace samcef
} // namespace dravik
