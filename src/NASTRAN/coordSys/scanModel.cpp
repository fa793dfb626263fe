/*
 * Lays the fields of a bulk data card out as the words of an OP2 record, so that systems from
 * either source share one definition layout.
 */
#include <cstdint>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "COMMON/util/err.hpp"
#include "NASTRAN/coordSys/coordSys.hpp"
#include "NASTRAN/coordSys/cordLayout.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/scanBdf/card.hpp"

namespace dravik {
namespace nastran {

namespace {

using namespace cordLayout;

// Copies the bits, since a plain assignment would convert the value and store 1.5 as 1.
void setRealWord(std::int32_t* word, float f) { std::memcpy(word, &f, sizeof f); }

} // namespace

void coordSys::scanBdfCard(dataBase& db, const scanBdf::card& card) {
    try {
        coordSys cs;
        dataBase::coordSysMap& systems = db.getCoordinateSystems();
        cs.setType(card.getName());
        cs.id = card[0];
        if (isCord1(cs.type)) {
            cs.setNbrWords(nbrCord1Words);
            cs.words[0] = card[0];
            cs.words[1] = -1;
            cs.words[2] = -1;
            for (int k = 0; k < 3; ++k) cs.words[firstGridWord + k] = card[1 + k];
            systems[cs.id] = cs;
            // A second system may follow: fields 1, 10, 11, 12, 2, 20, 21, 22 also give system 2
            // on points 20 to 22.
            if (card.getNbrFields() > 4 && !card[4].isVoid()) {
                // The map keeps its own copy of the first system, so cs is reused with its kind,
                // size and -1 words.
                cs.id = card[4];
                cs.words[0] = card[4];
                for (int k = 0; k < 3; ++k) cs.words[firstGridWord + k] = card[5 + k];
                systems[cs.id] = cs;
            }
        } else if (isCord2(cs.type)) {
            cs.setNbrWords(nbrCord2Words);
            cs.words[0] = card[0];
            cs.words[1] = -1;
            cs.words[2] = -1;
            cs.words[ridWord] = card[1];
            // B's first coordinate, k = 3, goes from field 5 to word 7.
            for (int k = 0; k < 9; ++k)
                setRealWord(cs.words + firstPointWord + k, static_cast<float>(card[2 + k]));
            systems[cs.id] = cs;
        } else {
            // Solver-neutral names such as CORDR end here; setType has already refused unknown
            // ones.
            dravik::out() << "type of coordinate system is " << cs.type << std::endl;
            DRAVIK_RAISE("coordSys::scanBdfCard", "unknown coordinate system type");
        }
    }
    DRAVIK_TRACE("coordSys::scanBdfCard")
}

} // namespace nastran
} // namespace dravik
