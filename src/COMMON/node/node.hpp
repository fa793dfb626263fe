#ifndef DRAVIK_COMMON_NODE_NODE_HPP
#define DRAVIK_COMMON_NODE_NODE_HPP

#include <iosfwd>

namespace dravik {

namespace algebra {
class vector3;
} // namespace algebra

namespace common {

class coordSys;
class dataBase;

// The abstract grid point of every solver model. The base holds only the id
// (-999 when unset); the solver nodes add their coordinates and systems and
// write the id when they read a node.
class node {
public:
    // Predefined node names of result keys (positions that are no grid
    // point) and the node card kinds that the model readers may skip.
    class nodeIds;
    class nodeType;

    node() : id(-999) {}
    node(const node& other) : id(other.id) {}
    virtual ~node() = default;
    // Copies the id and nothing else.
    node& operator=(const node& other) {
        id = other.id;
        return *this;
    }

    // Reference system (that of getCoords) and analysis system (that of the
    // nodal results); 0 is the basic system.
    virtual int getRCid() const = 0;
    virtual int getACid() const = 0;
    // The position as defined, in the reference system's own components.
    virtual const algebra::vector3& getCoords() const = 0;
    // The position expressed in cs, in cs's own kind of components.
    virtual void fillCoords(const dataBase& db, const coordSys& cs,
                            algebra::vector3& coords) const = 0;
    // The position in the system of id csId: -100 as defined, 0 basic, a
    // positive id that system of db; any other negative id fails with
    // "newCsId must be >= 0", coords untouched.
    virtual void fillCoords(const dataBase& db, int csId, algebra::vector3& coords) const = 0;
    virtual void write(std::ostream& os) const;

    int getId() const { return id; }

    // Nodes compare by id alone.
    bool operator==(const node& other) const { return id == other.id; }
    bool operator!=(const node& other) const { return id != other.id; }
    bool operator<(const node& other) const { return id < other.id; }
    bool operator<=(const node& other) const { return id <= other.id; }
    bool operator>(const node& other) const { return id > other.id; }
    bool operator>=(const node& other) const { return id >= other.id; }

protected:
    int id;
};

} // namespace common
} // namespace dravik

#include "COMMON/node/nodeIds.hpp"
#include "COMMON/node/nodeType.hpp"

#endif
