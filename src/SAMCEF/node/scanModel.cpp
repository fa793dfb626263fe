/*
 * Reads each ".NOE" entity token by token into three coordinates, then stores a node in the basic
 * frame together with its ".AXL" tokens, if it has some. The current keyword and a flag telling
 * whether the previous token was a keyword decide which coordinate a value fills and whether it is
 * allowed there. One work node is filled again for each entity and moved into the database.
 */
#include <iostream>
#include <utility>

#include "COMMON/util/err.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"
#include "SAMCEF/node/node.hpp"
#include "SAMCEF/scanDat/entityStore.hpp"

namespace dravik {
namespace samcef {

namespace {
const char* const func = "node::scanSamcef";

// An integer is accepted as a coordinate, so 5 reads as 5.0; a value that is neither real nor
// integer raises an error.
float coordinate(const scanDat::value& t) {
    if (t.isReal()) return static_cast<float>(t);
    if (t.isInteger()) return static_cast<float>(static_cast<int>(t));
    DRAVIK_RAISE(func, "expected real or integer value");
}
} // namespace

void node::scanSamcef(dataBase& db, const scanDat::entityStore& noe, const instructionMap& axl) {
    try {
        enum keyword { NONE, I, X, Y, Z, OTHER };
        dataBase::nodeMap& nodes = db.getNodes();
        node work;
        // The tokens of the entities before the previous one are given back
        // as the nodes are made: they do not both take their whole room.
        const scanDat::entityStore::entry* previous = nullptr;
        for (const auto& entry : noe) {
            if (previous != nullptr) noe.releaseBefore(previous);
            previous = &entry;
            const scanDat::entityStore::tokens& tokens = entry.second;
            // A coordinate that is not given stays 0: X 1 Z 3 yields (1, 0, 3).
            float xyz[3] = {0.0f, 0.0f, 0.0f};
            int c = 0;
            keyword current = NONE;
            bool previousIsKeyword = false;
            // Values after I: the node id alone.
            int afterI = 0;
            for (const scanDat::value& t : tokens) {
                if (t.isIdent()) {
                    current = t.isIdent('I')   ? I
                              : t.isIdent('X') ? X
                              : t.isIdent('Y') ? Y
                              : t.isIdent('Z') ? Z
                                               : OTHER;
                    previousIsKeyword = true;
                    continue;
                }
                switch (current) {
                case I:
                    // Coordinates written without X would give the origin.
                    if (++afterI > 1) DRAVIK_RAISE(func, "coordinates must follow the X, Y or Z parameter");
                    break;
                case X:
                    // X may be followed by up to three values, c being the index of the next one.
                    // X 1 2 3 sets x and makes c 1, then fills y and z; a fourth value finds c at
                    // 3 and is refused.
                    if (previousIsKeyword) {
                        xyz[0] = coordinate(t);
                        c = 1;
                    } else {
                        if (c > 2) DRAVIK_RAISE(func, "too many coordinates");
                        xyz[c] = coordinate(t);
                        ++c;
                    }
                    break;
                case Y:
                    // The flag is true only for the first value after the keyword, so Y 2 3 is
                    // refused at the 3.
                    if (!previousIsKeyword) DRAVIK_RAISE(func, "only one coordinate after Y parameter");
                    xyz[1] = coordinate(t);
                    c = 2;
                    break;
                case Z:
                    if (!previousIsKeyword) DRAVIK_RAISE(func, "only one coordinate after Z parameter");
                    xyz[2] = coordinate(t);
                    c = 3;
                    break;
                // Reached by a value that has no keyword before it or follows one other than I, X,
                // Y and Z; a keyword without values does not come here.
                default:
                    dravik::out() << "The card is :" << std::endl << "   ";
                    scanDat::value::writeInstruction(
                        dravik::out(), std::vector<scanDat::value>(tokens.begin(), tokens.end()));
                    DRAVIK_RAISE(func, "unexpected parameter");
                }
                previousIsKeyword = false;
            }
            work.id = entry.first;
            work.rcId = 0;
            work.acId = 0;
            work.coords.fillComponents(xyz[0], xyz[1], xyz[2]);
            // The vector may have been moved from in the previous round, which leaves its content
            // unspecified until it is cleared.
            work.axlTokens.clear();
            // The lookup goes from node to instruction, so an ".AXL" entry whose id has no node is
            // not used.
            const auto a = axl.find(entry.first);
            if (a != axl.end()) {
                work.acId = -1000;
                work.axlTokens = a->second;
            }
            // A node defined again replaces the one held.
            nodes.insert_or_assign(entry.first, std::move(work));
        }
        nodes.finish();
    }
    DRAVIK_TRACE("node::scanSamcef")
}

} // namespace samcef
} // namespace dravik
