#ifndef DRAVIK_COMMON_RESULT_ENTITYSYSTEMS_HPP
#define DRAVIK_COMMON_RESULT_ENTITYSYSTEMS_HPP

// The coordinate systems that the ids of value records stand for at an
// entity of a model (an element, one of its nodes, a node alone), and the
// entity's position: what the changes of system of results and the
// remappings ask of the model, entity after entity.

#include <memory>

#include "COMMON/algebra/vector3.hpp"
#include "COMMON/coordSys/coordSys.hpp"

namespace dravik {
namespace common {

class dataBase;
class element;
class node;

// The entities of a model, each looked up once for the entries that follow
// on it (entries come in key order: those of one entity follow each other).
class entityLookup {
public:
    explicit entityLookup(const dataBase& model) : db(model) {}

    const dataBase& model() const { return db; }

    // The element, or null where the model lacks it; the grid point, or
    // null where the model lacks it or holds a scalar point there.
    const element* elementIfAny(int e);
    const node* gridPointIfAny(int n);
    // The model's system of id csId (above 0); one it lacks fails there.
    const coordSys* systemOf(int csId);

private:
    // The entity of the last id asked, null for none.
    template <class T>
    struct lastAsked {
        bool asked = false;
        int id = 0;
        const T* found = nullptr;
        template <class Ask>
        const T* get(int of, Ask ask) {
            if (!asked || of != id) {
                found = ask(of);
                id = of;
                asked = true;
            }
            return found;
        }
    };

    const dataBase& db;
    lastAsked<element> el;
    lastAsked<node> nd;
    lastAsked<coordSys> cs;
};

// The position of an entity in the basic system: that of its grid point
// when it names a node (n above 0; nd null there for a scalar point), else
// that of its element's centre. False, P untouched, when it has none: a
// scalar point, an element without grid point, no entity. basic is the
// basic system.
bool basicPositionOf(const dataBase& db, const coordSys& basic, const element* elem, int n,
                     const node* nd, algebra::vector3& P);

// True for a system whose axes depend on the place: cylindrical, spherical.
inline bool axesVary(const coordSys& cs) { return !cs.rectangularType(); }

// The systems that "userCS" (-2000) and "projCS" (-1000) stand for: the
// system given, and the reference system and direction of the projection.
// Null where none is given.
struct givenSystems {
    const coordSys* user = nullptr;
    const coordSys* projectionRef = nullptr;
    const algebra::vector3* projectionDir = nullptr;
};

// The system of id x at the entity: the element elem (null when none), the
// node of id n (nd its grid point, null for none or a scalar point), the
// layer l; P its basic position, which the material, ply and laminate
// systems are built at (hasP false: it has none, and they are not built).
// 0 is basic (the object given), an id above 0 the model's system, -1 to
// -6 and -1000 the element's or the node's system, -2000 the one given.
// A system the element builds goes to owned. Null where the entity has no
// such system ("NONE", an element system without element, the analysis
// system of a point that has none...). An id outside these is asked of the
// model, and so fails there.
const coordSys* systemAt(entityLookup& look, const coordSys& basic, int x, int n, int l,
                         const element* elem, const node* nd, const algebra::vector3& P,
                         bool hasP, const givenSystems& given, std::unique_ptr<coordSys>& owned);

} // namespace common
} // namespace dravik

#endif
