#ifndef DRAVIK_NASTRAN_NODE_NODE_HPP
#define DRAVIK_NASTRAN_NODE_NODE_HPP

#include <iosfwd>
#include <string>
#include <vector>

#include "COMMON/algebra/vector3.hpp"
#include "COMMON/node/node.hpp"
#include "NASTRAN/scanBdf/card.hpp"

namespace dravik {
namespace nastran {

class dataBase;
class opfManip;

// A grid point of a Nastran model: its id, the system CP in which its
// coordinates are given, those coordinates as read, and its displacement
// system CD. CP and CD left blank on a GRID card take the defaults of the
// deck's GRDSET card, which may come anywhere in the bulk data: the grid
// point remembers which of the two were blank until the defaults are given.
class node : public common::node {
public:
    // Id -999, CP -1 and CD -1 (no system given, unlike the basic 0) and
    // coordinates (0, 0, 0).
    node();
    node(int id, int cp, const algebra::vector3& coords, int cd = 0);
    node(const node&) = default;
    node& operator=(const node&) = default;
    ~node() override = default;

    int getRCid() const override { return cp; }
    int getACid() const override { return cd; }
    const algebra::vector3& getCoords() const override { return coords; }
    // The position in cs (resolved), in cs's own kind of coordinates; the
    // system CP is taken from db and resolved on the way.
    void fillCoords(const common::dataBase& db, const common::coordSys& cs,
                    algebra::vector3& out) const override;
    // -100: the coordinates as read; 0: basic; a positive id: that system
    // of db. Other negative ids fail with "newCsId must be >= 0".
    void fillCoords(const common::dataBase& db, int csId, algebra::vector3& out) const override;
    // One GRID card in small fields, left aligned.
    void write(std::ostream& os) const override;

    // The defaults of a GRDSET card for the blank fields of GRID cards.
    struct grdset {
        bool given = false;
        int cp = 0;
        int cd = 0;
    };

    // Reads a GRID card (ID CP X1 X2 X3 CD; PS and SEID are not kept) into
    // the grid point map; the last card of an id wins.
    static void scanBdfCard(dataBase& db, const scanBdf::card& c);
    // Reads a GRDSET card (_ CP _ _ _ CD ...) into defaults.
    static void scanGrdsetCard(const scanBdf::card& c, grdset& defaults);
    // Gives the grid points read with a blank CP or CD the defaults.
    static void applyGrdset(dataBase& db, const grdset& defaults);
    // Reads a GEOM1 GRID record: 8 words a grid point (4501,45,1), or 11 with
    // the coordinates in double precision (4501,45,1120001; swapped: the
    // file's byte order is not the host's). A record that is not whole
    // entries reading as grid points, or of a disabled kind, is skipped with
    // one line.
    static void scanOp2Record(dataBase& db, const std::string& tableName, int nbrWords,
                              const std::vector<int>& words, bool swapped = false);

    bool isCpBlank() const { return cpBlank; }
    bool isCdBlank() const { return cdBlank; }

private:
    int cp;
    int cd;
    algebra::vector3 coords;
    bool cpBlank = false;
    bool cdBlank = false;
};

// The grid point as a GRID card in the writer's width and alignment; CP and
// CD of 0 are written blank, any other value as an integer.
opfManip& operator<<(opfManip& opf, const node& in);

} // namespace nastran
} // namespace dravik

#endif
