/*
 * Answers two laminate questions, raising an error on an unknown id instead of returning a
 * fallback.
 */
#include <iostream>

#include "COMMON/util/err.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"

namespace dravik {
namespace samcef {

bool dataBase::elementIsLaminated(int elemId) const {
    try {
        const auto it = elements.find(elemId);
        if (it == elements.end()) {
            dravik::out() << "Element with ID = " << elemId << std::endl;
            writeSummary(dravik::out());
            DRAVIK_RAISE("dataBase::elementIsLaminated(int elemId)", "element not found!");
        }
        const element& e = it->second;
        const int type = e.getType();
        // The word count is tested before the first word is read, so an element without words
        // gives false. The mask keeps a single bit: a first word of 24 (16 + 8) passes, 15 does
        // not.
        return type >= 1102 && type <= 1106 && e.getNbrWords() > 0 && (e.getWords()[0] & 16) != 0;
    }
    DRAVIK_TRACE("dataBase::elementIsLaminate")
}

float dataBase::getPlyAngle(int lamId, int plyId) const {
    try {
        // The laminate only has to exist; the angle is read from the ply alone.
        if (samLaminates.count(lamId) == 0) {
            dravik::out() << "index of searched laminate is " << lamId << std::endl;
            DRAVIK_RAISE("dataBase::getPlyAngle", "laminate not found.");
        }
        const auto ply = samPlies.find(plyId);
        if (ply == samPlies.end()) {
            dravik::out() << "index of searched ply is " << plyId << std::endl;
            DRAVIK_RAISE("dataBase::getPlyAngle", "ply not found.");
        }
        return ply->second.getAngle();
    }
    DRAVIK_TRACE("dataBase::getPlyAngle")
}

} // namespace samcef
} // namespace dravik
