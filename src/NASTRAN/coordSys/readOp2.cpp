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

namespace dravik {
namespace nastran {

using namespace cordLayout;

void coordSys::scanOp2Record(dataBase& db, std::string /*name*/, int nbrWords,
                             std::vector<int>& words) {
    try {
        // A length that the record does not hold, or one without its
        // header, would read past the words.
        if (nbrWords < 3 || static_cast<std::size_t>(nbrWords) > words.size()) {
            std::cout << "record length " << nbrWords << " for " << words.size() << " words."
                      << std::endl;
            DRAVIK_RAISE("coordSys::scanOp2Record", "invalid record length.");
        }
        const int h0 = util::convertWordToInt(&words[0]);
        const int h1 = util::convertWordToInt(&words[1]);
        const int h2 = util::convertWordToInt(&words[2]);
        if (!csType::isEnabled(h1)) {
            const std::string kindName = csType::getNameFromId(h1);
            std::cout << "      Skipping "
                      << (isCord1(h1) || isCord2(h1) ? kindName + " record("
                                                     : std::string("coordSys IFP record("))
                      << h0 << "," << h1 << "," << h2 << ")" << " of length " << nbrWords
                      << std::endl;
            return;
        }
        static const int triples[6][3] = {{1701, 17, 6},  {1801, 18, 5},  {1901, 19, 7},
                                          {2001, 20, 9},  {2101, 21, 8},  {2201, 22, 10}};
        int kind = -1;
        for (const auto& t : triples)
            if (t[0] == h0 && t[1] == h1 && t[2] == h2) {
                kind = t[1];
                break;
            }
        if (kind < 0)
            DRAVIK_RAISE("coordSys::scanOp2Record", "unknown numbers (" + std::to_string(h0) +
                                                        "," + std::to_string(h1) + "," +
                                                        std::to_string(h2) + ")");
        coordSys cs;
        cs.type = kind;
        const int size = isCord1(kind) ? nbrCord1Words : nbrCord2Words;
        cs.setNbrWords(size);
        dataBase::coordSysMap& systems = db.getCoordinateSystems();
        const int n = (nbrWords - 3) / size;
        for (int e = 0; e < n; ++e) {
            const int* entry = &words[3 + static_cast<std::size_t>(e) * size];
            cs.id = util::convertWordToInt(entry);
            for (int k = 0; k < size; ++k) cs.words[k] = util::convertWordToInt(entry + k);
            systems[cs.id] = cs;
        }
    }
    DRAVIK_TRACE("coordSys::scanOp2Record")
}

} // namespace nastran
} // namespace dravik
