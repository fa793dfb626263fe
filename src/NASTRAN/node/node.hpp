#ifndef DRAVIK_NASTRAN_NODE_NODE_HPP
#define DRAVIK_NASTRAN_NODE_NODE_HPP

#include "COMMON/algebra/vector3.hpp"
#include "COMMON/node/node.hpp"

namespace dravik {
namespace nastran {

// A grid point of a Nastran model: its id, the system CP in which its
// coordinates are given, those coordinates as read, and its displacement
// system CD. For now only what the coordinate systems and elements ask of a
// grid point; its card and record readers and writer come with the model
// reader.
class node : public common::node {
public:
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

private:
    int cp;
    int cd;
    algebra::vector3 coords;
};

} // namespace nastran
} // namespace dravik

#endif
