#include <algorithm>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "COMMON/node/nodeType.hpp"
#include "COMMON/util/err.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/node/node.hpp"

namespace dravik {
namespace nastran {

void node::scanOp2Record(dataBase& db, const std::string&, int nbrWords,
                         const std::vector<int>& words) {
    try {
        // Never read past the words held, whatever count the caller gives.
        const int n = std::min<int>(nbrWords, static_cast<int>(words.size()));
        if (n < 3) DRAVIK_RAISE("node::scanOp2Record", "record too short.");
        const int h0 = words[0], h1 = words[1], h2 = words[2];
        if (!common::node::nodeType::isEnabled(h1)) {
            const std::string name = common::node::nodeType::getNameFromId(h1);
            std::cout << (name.empty() ? std::string("      Skipping node IFP record(")
                                       : "      Skipping " + name + " record(")
                      << h0 << "," << h1 << "," << h2 << ")"
                      << " of length " << nbrWords << std::endl;
            return;
        }
        if (h0 != 4501 || h1 != 45 || h2 != 1) {
            std::ostringstream msg;
            msg << "unknown numbers (" << h0 << "," << h1 << "," << h2 << ")";
            DRAVIK_RAISE("node::scanOp2Record", msg.str());
        }
        dataBase::nodeMap& nodes = db.getNodes();
        float x[3];
        for (int k = 0; 3 + 8 * (k + 1) <= n; ++k) {
            const int* w = words.data() + 3 + 8 * k;
            node g;
            g.id = w[0];
            g.cp = w[1];
            for (int i = 0; i < 3; ++i) std::memcpy(&x[i], &w[2 + i], sizeof(float));
            g.coords.fillComponents(x);
            g.cd = w[5];
            nodes.insert_or_assign(g.id, g);
        }
    }
    DRAVIK_TRACE("node::scanOp2Record")
}

} // namespace nastran
} // namespace dravik
