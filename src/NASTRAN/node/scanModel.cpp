#include <algorithm>
#include <cstring>
#include <iostream>
#include <sstream>

#include "COMMON/node/nodeType.hpp"
#include "COMMON/util/err.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/node/node.hpp"
#include "NASTRAN/scanBdf/scanBdf.hpp"
#include "NASTRAN/util/pfManip.hpp"

namespace dravik {
namespace nastran {

void node::scanBdfCard(dataBase& db, const scanBdf::card& c) {
    static node tmpNode;
    try {
        node& n = tmpNode;
        n.id = c[0];
        n.cp = c[1];
        n.cd = c[5];
        n.cpBlank = c[1].isVoid();
        n.cdBlank = c[5].isVoid();
        const float x1 = c[2], x2 = c[3], x3 = c[4];
        n.coords.fillComponents(x1, x2, x3);
        db.getNodes().insert_or_assign(n.id, n);
    }
    DRAVIK_TRACE("node::scanBdfCard")
}

void node::scanGrdsetCard(const scanBdf::card& c, grdset& defaults) {
    try {
        const int cp = c[1];
        const int cd = c[5];
        defaults.cp = cp;
        defaults.cd = cd;
        defaults.given = true;
    }
    DRAVIK_TRACE("node::scanGrdsetCard")
}

void node::applyGrdset(dataBase& db, const grdset& defaults) {
    if (!defaults.given) return;
    for (auto& entry : db.getNodes()) {
        node& n = entry.second;
        if (n.cpBlank) n.cp = defaults.cp;
        if (n.cdBlank) n.cd = defaults.cd;
        n.cpBlank = n.cdBlank = false;
    }
}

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

opfManip& operator<<(opfManip& opf, const node& in) {
    static scanBdf::card tmpCard;
    try {
        tmpCard.initFields();
        tmpCard.setName("GRID");
        const float* x = in.getCoords().getComponents();
        const int cp = in.getRCid(), cd = in.getACid();
        tmpCard.addField(in.getId());
        if (cp != 0)
            tmpCard.addField(cp);
        else
            tmpCard.addField("");
        for (int i = 0; i < 3; ++i) tmpCard.addField(x[i]);
        if (cd != 0)
            tmpCard.addField(cd);
        else
            tmpCard.addField("");
        scanBdf::writeValues(opf, tmpCard);
        return opf;
    }
    DRAVIK_TRACE("opfManip& dravik::operator<<(opfManip &opf,const node &in)")
}

void node::write(std::ostream& os) const {
    try {
        opfManip opf = leftField(os);
        opf << narrowField << *this;
    }
    DRAVIK_TRACE("void node::write(ostream &os) const")
}

} // namespace nastran
} // namespace dravik
