/*
 * Converts a grid point's coordinates between systems and writes the point as a GRID card.
 * Conversions pass through basic coordinates: basicCoords takes the stored values out of the
 * system cp, and the target system carries them on from there. The write method only chooses the
 * output format and leaves the fields to the stream operator.
 */
#include "NASTRAN/node/node.hpp"

#include "COMMON/coordSys/coordSys.hpp"
#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/util/err.hpp"
#include "NASTRAN/scanBdf/card.hpp"
#include "NASTRAN/util/pfManip.hpp"
#include "COMMON/util/threadOwned.hpp"

namespace dravik {
namespace nastran {

namespace {

// The position in basic coordinates.
void basicCoords(const common::dataBase& db, int cp, const algebra::vector3& coords,
                 algebra::vector3& out) {
    if (cp == 0) {
        out = coords;
        return;
    }
    const common::coordSys* ref = db.getCoordSys(cp);
    // The resolution is a cache of the stored system (see buildWrt0).
    const_cast<common::coordSys*>(ref)->buildWrt0(db, false);
    // The result goes through a local, so out may be the same object as coords.
    algebra::vector3 p;
    ref->changeCoordsA20(coords, p);
    out = p;
}

} // namespace

node::node() : cp(-1), cd(-1) {}

node::node(int nodeId, int cpId, const algebra::vector3& xyz, int cdId)
    : cp(cpId), cd(cdId), coords(xyz) {
    // The id is inherited, so the initializer list of this class cannot set it.
    id = nodeId;
}

void node::fillCoords(const common::dataBase& db, const common::coordSys& cs,
                      algebra::vector3& out) const {
    try {
        // With locals for both steps, out keeps its old value if either conversion throws.
        algebra::vector3 p0, p;
        basicCoords(db, cp, coords, p0);
        cs.changeCoords02B(p0, p);
        out = p;
    }
    DRAVIK_TRACE("node::fillCoords")
}

void node::fillCoords(const common::dataBase& db, int csId, algebra::vector3& out) const {
    try {
        // Tested ahead of the sign, since -100 would otherwise be refused with the other negative
        // ids.
        if (csId == -100) {
            out = coords;
        } else if (csId == 0) {
            basicCoords(db, cp, coords, out);
        } else if (csId > 0) {
            fillCoords(db, *db.getCoordSys(csId), out);
        } else {
            DRAVIK_RAISE("node::fillCoords", "newCsId must be >= 0");
        }
    }
    DRAVIK_TRACE("node::fillCoords")
}

// ---------------------------------------------------------------------------
// Bulk data card

opfManip& operator<<(opfManip& opf, const node& in) {
    try {
        // One card serves every grid point a thread writes, its field
        // storage reused.
        thread_local threadOwned<scanBdf::card> tmpCardSlot;
        scanBdf::card& tmpCard = tmpCardSlot.get();
        tmpCard.initFields();
        tmpCard.setName("GRID");
        const float* x = in.getCoords().getComponents();
        const int cp = in.getRCid(), cd = in.getACid();
        tmpCard.addField(in.getId());
        // A 0 still takes up a field, as a blank: scanBdfCard reads by position, with X1 in field
        // 2 and CD in field 5.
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
        opfManip opf = listingField(os);
        opf << *this;
    }
    DRAVIK_TRACE("void node::write(ostream &os) const")
}

} // namespace nastran
} // namespace dravik
