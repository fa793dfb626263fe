/*
 * Holds the ply numbers of a laminate and fills the laminate table of the data base from scanned
 * tokens. The scan sorts the tokens of an entry by keyword, checks how many values each keyword
 * got, and only then fills a work object and assigns it into the table. Look-ups take a position
 * counted from 1 but return an index counted from 0.
 */
#include "SAMCEF/samComp/samLam.hpp"

#include "COMMON/util/err.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"

namespace dravik {
namespace samcef {

samLam::samLam(const samLam& in) : id(in.id) {
    try {
        plies = in.plies;
    }
    DRAVIK_TRACE("samLam::samLam")
}

samLam& samLam::operator=(const samLam& in) {
    try {
        id = in.id;
        plies = in.plies;
        return *this;
    }
    DRAVIK_TRACE("samLam::operator=")
}

void samLam::addPli(int plyId) {
    try {
        plies.push_back(plyId);
    }
    DRAVIK_TRACE("samLam::addPli")
}

int samLam::getPlyId(int position) const {
    try {
        // Position 1 becomes index 0. Position 0 wraps to the largest std::size_t, so at() throws
        // for it just as for a position past the end.
        return plies.at(static_cast<std::size_t>(position) - 1);
    }
    DRAVIK_TRACE("samLam::getPlyId")
}

int samLam::getPlyIndex(int plyId) const {
    try {
        // For plies 5, 7, 5 the ply 5 gives 0. Add one to the result before passing it to
        // getPlyId.
        for (std::size_t i = 0; i < plies.size(); ++i)
            if (plies[i] == plyId) return static_cast<int>(i);
        DRAVIK_RAISE("samLam::getPlyIndex", "ply not found");
    }
    DRAVIK_TRACE("samLam::getPlyIndex")
}

void samLam::scanSamcef(dataBase& db, const instructionMap& lam) {
    try {
        const char* const func = "samLam::scanSamcef";
        enum { LAM, PLI, NONE };
        dataBase::samLamMap& laminates = db.getSamLaminates();
        std::vector<const scanDat::value*> lists[2];
        int current = NONE;
        samLam work;
        for (const auto& entry : lam) {
            work.clear();
            lists[LAM].clear();
            lists[PLI].clear();
            for (const scanDat::value& t : entry.second) {
                if (t.isIdent() && t.getText() == "PLI") {
                    current = PLI;
                } else if (t.isIdent() && t.getText() == "LAM") {
                    current = LAM;
                } else {
                    // NONE is 2, one past the two lists, so it must never serve as an index.
                    if (current == NONE) DRAVIK_RAISE(func, "unknown keyword");
                    lists[current].push_back(&t);
                }
            }
            // "LAM 3 PLI 10 11 10" gives laminate 3 with plies 10, 11, 10. Repeating PLI adds
            // plies, while a second LAM value is refused.
            if (lists[LAM].size() != 1) DRAVIK_RAISE(func, "one \"LAM\" parameter must be specified");
            work.id = static_cast<int>(*lists[LAM][0]);
            if (lists[PLI].empty()) DRAVIK_RAISE(func, "PLI parameters must be specified");
            work.plies.reserve(lists[PLI].size());
            for (const scanDat::value* v : lists[PLI]) work.plies.push_back(static_cast<int>(*v));
            // The key is the LAM value, not the key of the entry; a number given again replaces
            // the laminate stored before.
            laminates[work.id] = work;
        }
    }
    DRAVIK_TRACE("samLam::scanSamcef")
}

} // namespace samcef
} // namespace dravik
