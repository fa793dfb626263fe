#include <cstring>
#include <iostream>
#include <map>
#include <string>

#include "CLA/material/material.hpp"
#include "CLA/util/idfier.hpp"
#include "COMMON/util/err.hpp"
#include "NASTRAN/material/material.hpp"
#include "NASTRAN/scanBdf/cardWords.hpp"

namespace dravik {
namespace nastran {

using cardWords::realOf;

namespace {

using matType = material::matType;

struct keyWord {
    const char* key;
    int word;
};

} // namespace

bool material::fillClaMaterial(cla::material& claMat) const {
    try {
        cla::idfier claId;
        std::map<std::string, float> values;
        claMat.initialize();
        const int* w = words;
        // Every key of a group from its word, the group handed over whole.
        auto group = [&](std::initializer_list<keyWord> keys) -> std::map<std::string, float>& {
            values.clear();
            for (const keyWord& k : keys) values[k.key] = realOf(w[k.word]);
            return values;
        };
        int laminateType = 0;
        switch (type) {
        case matType::MAT1: case matType::MAT4: laminateType = 1; break;
        case matType::MAT8: laminateType = 2; break;
        case matType::MAT2: case matType::MAT5: case matType::MAT9: laminateType = 3; break;
        default: return false;
        }
        // The word arrays of these kinds come whole from the readers; a
        // shorter one is refused rather than read past its end.
        if (nbrWords < static_cast<unsigned>(matType::getNbrWords(type)))
            DRAVIK_RAISE("material::fillClaMaterial", "invalid number of words.");
        claMat.setType(laminateType);
        claId = id;
        claMat.setId(claId);
        // Moduli without a laminate material (a singular matrix, as the
        // coupling matrix the solver makes of a composite may be) leave the
        // material out, with its line, and the export goes on.
        const std::string what = getTypeName() + " with ID = " + std::to_string(id);
        switch (type) {
        case matType::MAT1:
            if (!fillClaModuli(claMat, group({{"E", 1}, {"G", 2}, {"nu", 3}}), what)) return false;
            claMat.fillCTEs(group({{"alfa", 5}}));
            claMat.fillThermalData(group({{"rho", 4}}));
            claMat.insertAllowables(group({{"st", 8}, {"sc", 9}, {"ss", 10}}));
            break;
        case matType::MAT2: {
            std::map<std::string, float>& m =
                group({{"C1111", 1}, {"C1122", 2}, {"C1112", 3}, {"C2222", 4}, {"C2212", 5}});
            m["C1212"] = realOf(w[6]) == 0.0f ? 1.0f : realOf(w[6]);
            m["C3333"] = m["C2323"] = m["C1313"] = 1.0f;
            if (!fillClaModuli(claMat, m, what)) return false;
            claMat.fillCTEs(group({{"alfa1", 8}, {"alfa2", 9}, {"alfa12", 10}}));
            claMat.fillThermalData(group({{"rho", 7}}));
            claMat.insertAllowables(group({{"s1t", 13}, {"s1c", 14}, {"s2t", 13}, {"s2c", 14},
                                           {"s12", 15}, {"s3t", 15}, {"s3c", 15}, {"s23", 15},
                                           {"s31", 15}}));
            break;
        }
        case matType::MAT4:
            claMat.fillThermalData(group({{"lambdaT", 1}, {"Cp", 2}, {"rho", 3}}));
            break;
        case matType::MAT5:
            claMat.fillThermalData(group({{"lambdaT1", 1}, {"lambdaT12", 2}, {"lambdaT31", 3},
                                          {"lambdaT2", 4}, {"lambdaT23", 5}, {"lambdaT3", 6},
                                          {"Cp", 7}, {"rho", 8}}));
            break;
        case matType::MAT8:
            if (!fillClaModuli(claMat, group({{"E1", 1}, {"E2", 2}, {"nu12", 3}, {"G12", 4},
                                              {"G31", 5}, {"G23", 6}}),
                               what))
                return false;
            claMat.fillCTEs(group({{"alfa1", 8}, {"alfa2", 9}}));
            claMat.fillThermalData(group({{"rho", 7}}));
            claMat.insertAllowables(group({{"s1t", 11}, {"s1c", 12}, {"s2t", 13}, {"s2c", 14},
                                           {"s12", 15}, {"s3t", 15}, {"s3c", 15}, {"s23", 15},
                                           {"s31", 15}, {"F12", 17}}));
            break;
        case matType::MAT9: {
            // Nastran's directions 1-6 are the pairs 11, 22, 33, 12, 23, 31.
            static const char* const pairs[] = {"11", "22", "33", "12", "23", "31"};
            values.clear();
            int word = 1;
            for (int i = 0; i < 6; ++i)
                for (int j = i; j < 6; ++j)
                    values[std::string("C") + pairs[i] + pairs[j]] = realOf(w[word++]);
            if (!fillClaModuli(claMat, values, what)) return false;
            claMat.fillCTEs(group({{"alfa1", 23}, {"alfa2", 24}, {"alfa3", 25}, {"alfa12", 26},
                                   {"alfa23", 27}, {"alfa31", 28}}));
            claMat.fillThermalData(group({{"rho", 22}}));
            break;
        }
        default:
            return false;
        }
        return true;
    } catch (...) {
        dravik::out() << "Fail to fill a CLA material :" << std::endl;
        // The failure of the conversion is the one reported, last: a card
        // that cannot be listed has printed why.
        try {
            write(dravik::out());
        } catch (...) {
        }
        DRAVIK_RAISE("material::fillClaMaterial", "");
    }
}

} // namespace nastran
} // namespace dravik
