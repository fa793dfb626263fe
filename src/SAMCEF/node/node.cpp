/*
 * Copies and moves nodes, and converts their coordinates from their reference frame to a requested
 * one. The overload taking a frame number settles the raw and basic-frame requests itself and
 * passes positive numbers on, after a lookup, to the overload taking a frame object.
 */
#include "SAMCEF/node/node.hpp"

#include <ostream>
#include <utility>

#include "COMMON/coordSys/coordSys.hpp"
#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/util/err.hpp"

namespace dravik {
namespace samcef {

node::node() : rcId(-1), acId(-1) {}

node::node(const node& in)
    : common::node(in), rcId(in.rcId), acId(in.acId), coords(in.coords), axlTokens(in.axlTokens) {}

node& node::operator=(const node& in) {
    if (this == &in) return *this;
    common::node::operator=(in);
    rcId = in.rcId;
    acId = in.acId;
    coords = in.coords;
    axlTokens = in.axlTokens;
    return *this;
}

// Only the tokens are really moved. The base part is copied, since a named parameter is an lvalue,
// and the source keeps its frame ids and coordinates.
node::node(node&& in) noexcept
    : common::node(in), rcId(in.rcId), acId(in.acId), coords(in.coords), axlTokens(std::move(in.axlTokens)) {}

node& node::operator=(node&& in) noexcept {
    // Moving a vector onto itself could lose the tokens, hence the test.
    if (this == &in) return *this;
    common::node::operator=(in);
    rcId = in.rcId;
    acId = in.acId;
    coords = in.coords;
    axlTokens = std::move(in.axlTokens);
    return *this;
}

node::~node() {
    rcId = -1;
    acId = -1;
    coords.init();
    axlTokens.clear();
    id = -999;
}

void node::write(std::ostream& os) const { os << "Samcef type of node with ID = " << id << std::endl; }

void node::fillCoords(const common::dataBase& db, const common::coordSys& cs, algebra::vector3& out) const {
    try {
        // The result is built in a local, so out changes only once the conversion has succeeded.
        algebra::vector3 p;
        if (rcId == 0) {
            cs.changeCoords02B(coords, p);
        } else {
            const common::coordSys* ref = db.getCoordSys(rcId);
            common::coordSys::changeCoordsA2B(*ref, coords, cs, p);
        }
        out = p;
    }
    DRAVIK_TRACE("node::fillCoords")
}

void node::fillCoords(const common::dataBase& db, int csId, algebra::vector3& out) const {
    try {
        // -100 asks for the coordinates as stored, whatever their reference frame. It must be
        // tested before the negative numbers, which are rejected.
        if (csId == -100) {
            out = coords;
        } else if (csId < 0) {
            DRAVIK_RAISE("node::fillCoords", "newCsId must be >= 0");
        } else if (csId == 0) {
            if (rcId == 0) {
                out = coords;
            } else {
                algebra::vector3 p;
                db.getCoordSys(rcId)->changeCoordsA20(coords, p);
                out = p;
            }
        } else {
            fillCoords(db, *db.getCoordSys(csId), out);
        }
    }
    DRAVIK_TRACE("node::fillCoords")
}

} // namespace samcef
} // namespace dravik
