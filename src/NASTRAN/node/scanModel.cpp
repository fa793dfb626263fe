/*
 * Reads GRID and GRDSET cards and joins the two. Since a GRDSET may follow the grid points it
 * affects, applyGrdset has to run after the last card is read.
 */
#include <algorithm>
#include <cstring>
#include <iostream>
#include <sstream>
#include <utility>

#include "COMMON/node/nodeType.hpp"
#include "COMMON/util/err.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/node/node.hpp"
#include "NASTRAN/scanBdf/scanBdf.hpp"
#include "NASTRAN/util/pfManip.hpp"

namespace dravik {
namespace nastran {

void node::scanBdfCard(dataBase& db, const scanBdf::card& c) {
    try {
        node n;
        n.id = c[0];
        n.cp = c[1];
        n.cd = c[5];
        // Kept apart because the integer in cp no longer tells a blank from a written value.
        n.cpBlank = c[1].isVoid();
        n.cdBlank = c[5].isVoid();
        const float x1 = c[2], x2 = c[3], x3 = c[4];
        n.coords.fillComponents(x1, x2, x3);
        db.getNodes().insert_or_assign(n.id, std::move(n));
    }
    DRAVIK_TRACE("node::scanBdfCard")
}

// A field of the wrong type fails in its conversion, before the defaults
// change; the deck reader reports the card.
void node::scanGrdsetCard(const scanBdf::card& c, grdset& defaults) {
    const int cp = c[1];
    const int cd = c[5];
    defaults.cp = cp;
    defaults.cd = cd;
    defaults.given = true;
}

// With defaults CP 5 and CD 7, a point read with blank CP and CD 3 ends as 5 and 3. Clearing the
// flags makes a second call change nothing.
void node::applyGrdset(dataBase& db, const grdset& defaults) {
    if (!defaults.given) return;
    for (auto& entry : db.getNodes()) {
        node& n = entry.second;
        if (n.cpBlank) n.cp = defaults.cp;
        if (n.cdBlank) n.cd = defaults.cd;
        n.cpBlank = n.cdBlank = false;
    }
}

} // namespace nastran
} // namespace dravik
