/*
 * Turns the tokens of each ".MAT" entity into a stored material in one pass, the latest keyword
 * deciding how the values after it are taken. A single work object is refilled for each entity and
 * then copied into the database map under the entity's key.
 */
#include "COMMON/util/err.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"
#include "SAMCEF/material/material.hpp"

namespace dravik {
namespace samcef {

void material::scanSamcef(dataBase& db, const instructionMap& mat, std::multimap<std::string, int>& matNameAndIds) {
    try {
        dataBase::materialMap& materials = db.getMaterials();
        material work;
        // The keyword under which the next values are read.
        enum { NONE, I, NOM, OTHER } current = NONE;
        for (const auto& entry : mat) {
            work.clear();
            work.id = entry.first;
            int nameNumber = entry.first;
            for (const scanDat::value& t : entry.second) {
                if (t.isIdent()) {
                    const std::string_view text = t.getText();
                    current = text == "I" ? I : text == "NOM" ? NOM : OTHER;
                    if (current != I) work.values.push_back(t);
                } else if (current == I) {
                    nameNumber = static_cast<int>(t);
                } else {
                    if (current == NOM) {
                        if (!t.isString())
                            DRAVIK_RAISE("material::scanSamcef", "\"NOM\" parameter must be followed by a String");
                        matNameAndIds.emplace(t.getText(), nameNumber);
                    }
                    // Names are kept among the tokens too, because fillClaMaterial reads them
                    // again from there.
                    work.values.push_back(t);
                }
            }
            materials[entry.first] = work;
        }
    }
    DRAVIK_TRACE("material::scanSamcef")
}

} // namespace samcef
} // namespace dravik
