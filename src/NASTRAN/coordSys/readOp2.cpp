#include <cstdint>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "COMMON/util/err.hpp"
#include "COMMON/util/util.hpp"
#include "NASTRAN/coordSys/coordSys.hpp"
#include "NASTRAN/coordSys/cordLayout.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/util/op2Entries.hpp"

namespace dravik {
namespace nastran {

using namespace cordLayout;

namespace {

// The CORD records: their code words, the kind, and the precision of their
// reals. The entries hold CID, the system's form (1 R, 2 C, 3 S), 1 for a
// system given by three grid points or 2 for one given by three points,
// then G1 to G3, or RID and the points A, B, C, whose reals some versions
// write in double precision, in two words each.
struct cordRecord {
    int w0, w1, w2, kind;
    bool doublePrecision;
};
const cordRecord records[] = {
    {1701, 17, 6, coordSys::csType::CORD1C, false},
    {1801, 18, 5, coordSys::csType::CORD1R, false},
    {1901, 19, 7, coordSys::csType::CORD1S, false},
    {2001, 20, 9, coordSys::csType::CORD2C, false},
    {2101, 21, 8, coordSys::csType::CORD2R, false},
    {2201, 22, 10, coordSys::csType::CORD2S, false},
    {2001, 20, 2220009, coordSys::csType::CORD2C, true},
    {2101, 21, 2220008, coordSys::csType::CORD2R, true},
    {2201, 22, 2220010, coordSys::csType::CORD2S, true},
};

// The stored words of an entry e of the record r (13 or 6 words, reals in
// single precision): its words as they are, or with the points of double
// precision narrowed to single precision whatever their values.
void entryWords(const cordRecord& r, const int* e, bool swapped, int* out) {
    if (!r.doublePrecision) {
        std::memcpy(out, e, sizeof(int) * (isCord2(r.kind) ? nbrCord2Words : nbrCord1Words));
        return;
    }
    std::memcpy(out, e, sizeof(int) * firstPointWord);
    for (int k = 0; k < 9; ++k) {
        const float x = op2Entries::doubleOf(e + firstPointWord + 2 * k, swapped);
        std::memcpy(out + firstPointWord + k, &x, sizeof x);
    }
}

} // namespace

void coordSys::scanOp2Record(dataBase& db, std::string /*name*/, int nbrWords,
                             std::vector<int>& words, bool swapped) {
    try {
        // A length that the record does not hold, or one without its
        // header, would read past the words.
        if (nbrWords < 3 || static_cast<std::size_t>(nbrWords) > words.size()) {
            dravik::out() << "record length " << nbrWords << " for " << words.size() << " words."
                          << std::endl;
            DRAVIK_RAISE("coordSys::scanOp2Record", "invalid record length.");
        }
        const int h0 = util::convertWordToInt(&words[0]);
        const int h1 = util::convertWordToInt(&words[1]);
        const int h2 = util::convertWordToInt(&words[2]);
        const int h[3] = {h0, h1, h2};
        if (!csType::isEnabled(h1)) {
            const std::string kindName = csType::getNameFromId(h1);
            op2Entries::recordLine(
                op2Entries::skipping(isCord1(h1) || isCord2(h1) ? kindName : "coordSys IFP"), h,
                nbrWords);
            return;
        }
        const cordRecord* r = nullptr;
        for (const cordRecord& c : records)
            if (c.w0 == h0 && c.w1 == h1 && c.w2 == h2) r = &c;
        if (r == nullptr)
            DRAVIK_RAISE("coordSys::scanOp2Record", "unknown numbers (" + std::to_string(h0) +
                                                        "," + std::to_string(h1) + "," +
                                                        std::to_string(h2) + ")");
        coordSys cs;
        cs.type = r->kind;
        const int size = isCord1(r->kind) ? nbrCord1Words : nbrCord2Words;
        const int entrySize = r->doublePrecision ? firstPointWord + 18 : size;
        cs.setNbrWords(size);
        // The record's code words give the layout: a record that is not
        // whole entries of it is skipped with one line.
        if ((nbrWords - 3) % entrySize != 0) {
            op2Entries::recordLine(
                op2Entries::skipping("Problematic " + csType::getNameFromId(r->kind) + " IFP"), h,
                nbrWords);
            return;
        }
        dataBase::coordSysMap& systems = db.getCoordinateSystems();
        for (int p = 3; p < nbrWords; p += entrySize) {
            entryWords(*r, &words[static_cast<std::size_t>(p)], swapped, cs.words);
            cs.id = cs.words[0];
            systems[cs.id] = cs;
        }
    }
    DRAVIK_TRACE("coordSys::scanOp2Record")
}

} // namespace nastran
} // namespace dravik
