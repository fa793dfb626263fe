#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "COMMON/node/nodeType.hpp"
#include "COMMON/util/err.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/node/node.hpp"
#include "NASTRAN/util/op2Entries.hpp"

namespace dravik {
namespace nastran {

namespace {

// The entries of the GRID records: ID CP X1 X2 X3 CD PS SEID, the
// coordinates as reals (4501,45,1), or as reals of double precision in two
// words each (4501,45,1120001).
constexpr int singleWords = 8, doubleWords = 11;

} // namespace

void node::scanOp2Record(dataBase& db, const std::string&, int nbrWords,
                         const std::vector<int>& words, bool swapped) {
    try {
        // Never read past the words held, whatever count the caller gives.
        const int n = std::min<int>(nbrWords, static_cast<int>(words.size()));
        if (n < 3) DRAVIK_RAISE("node::scanOp2Record", "record too short.");
        const int h0 = words[0], h1 = words[1], h2 = words[2];
        const int h[3] = {h0, h1, h2};
        if (!common::node::nodeType::isEnabled(h1)) {
            const std::string name = common::node::nodeType::getNameFromId(h1);
            op2Entries::recordLine(op2Entries::skipping(name.empty() ? "node IFP" : name), h,
                                   nbrWords);
            return;
        }
        const bool doublePrecision = h0 == 4501 && h1 == 45 && h2 == 1120001;
        if (!doublePrecision && (h0 != 4501 || h1 != 45 || h2 != 1)) {
            std::ostringstream msg;
            msg << "unknown numbers (" << h0 << "," << h1 << "," << h2 << ")";
            DRAVIK_RAISE("node::scanOp2Record", msg.str());
        }
        // The record's code words give the layout; any words are
        // coordinates (a tiny, denormal or NaN real is one the solver wrote).
        // A record that is not whole entries is skipped with one line.
        const int size = doublePrecision ? doubleWords : singleWords;
        const int cdWord = doublePrecision ? 8 : 5;
        if ((n - 3) % size != 0) {
            op2Entries::recordLine(op2Entries::skipping("Problematic GRID IFP"), h, nbrWords);
            return;
        }
        float x[3];
        dataBase::nodeMap& nodes = db.getNodes();
        for (int p = 3; p < n; p += size) {
            const int* w = words.data() + p;
            if (doublePrecision)
                for (int i = 0; i < 3; ++i) x[i] = op2Entries::doubleOf(w + 2 + 2 * i, swapped);
            else
                std::memcpy(x, w + 2, sizeof x);
            node g;
            g.id = w[0];
            g.cp = w[1];
            g.coords.fillComponents(x);
            g.cd = w[cdWord];
            nodes.insert_or_assign(g.id, g);
        }
    }
    DRAVIK_TRACE("node::scanOp2Record")
}

} // namespace nastran
} // namespace dravik
