// The Ruby class CoordSys.

#include "COMMON/RUBY/accessors.hpp"
#include "COMMON/RUBY/arguments.hpp"
#include "COMMON/RUBY/classes.hpp"
#include "COMMON/RUBY/conversion.hpp"
#include "COMMON/RUBY/wrapper.hpp"

#include "COMMON/algebra/matrix3.hpp"
#include "COMMON/algebra/vector3.hpp"
#include "COMMON/coordSys/allOrNothing.hpp"
#include "COMMON/coordSys/coordSys.hpp"
#include "COMMON/dataBase/dataBase.hpp"

#include <cstdio>
#include <iostream>
#include <string>

namespace {

using dravik::algebra::matrix3;
using dravik::algebra::vector3;
using dravik::common::coordSys;
using dravik::common::dataBase;

// Puts the library's coordinate systems in the hands of Ruby scripts. Each function reads its Ruby
// arguments into local library values, runs an operation of coordSys and gives back a new Ruby
// value, self or nil. Failed conversions are gathered in c.ok, and c.check() stands between them
// and the first use of the pointers they fill. Definitions share readDefinition and, for the axis
// forms, one template; changes of components share changeComps, which picks the vector or the
// tensor operation. defineCoordSysMethods binds the functions to their script names.
VALUE cCoordSys_new(wrapper::call& c, VALUE) {
    coordSys* cs = c.make<coordSys>();
    // The singleton method "new" defined below takes the place of Ruby's own Class#new, which is
    // what would call initialize, so the zeroing is done here too.
    cs->setToZero();
    return c.wrap(cCoordSys, coordSysDataType, cs);
}

VALUE cCoordSys_init(wrapper::call& c, VALUE self) {
    wrapper::receiver<coordSys>(c, self)->setToZero();
    return self;
}

// A copy of the receiver's own class: a copy of a model's system converts
// as the system does.
VALUE cCoordSys_clone(wrapper::call& c, VALUE self) {
    coordSys* cs = wrapper::receiver<coordSys>(c, self);
    // copy() makes the object inside the library, so the call adopts it, where cCoordSys_new has
    // the call make it. In both cases the object is held by c before wrap passes it to Ruby.
    return c.wrap(cCoordSys, coordSysDataType, c.adopt<coordSys>(cs->copy()));
}

VALUE cCoordSys_setId(wrapper::call& c, VALUE self, VALUE a1) {
    return accessors::set<coordSys, int>(c, self, a1, "ID", &coordSys::setId, false);
}

// The member is a template argument, so this instance is a plain function that can be bound like
// the handwritten ones.
constexpr auto cCoordSys_getId = &accessors::getter<coordSys, &coordSys::getId>;

// The arguments shared by the definitions: kind, database, reference system
// and three vectors.
struct definition {
    // cs and db are borrowed from the Ruby objects behind self and the database argument: nothing
    // here deletes them. They stay null until converted, so use them after readDefinition has
    // returned.
    coordSys* cs = nullptr;
    std::string type;
    dataBase* db = nullptr;
    int rcid = 0;
    vector3 v[3];
};

// The conversions run in the order of the script's arguments, with a single check at the end, so
// one call can report several bad arguments. The names come from the caller because the three
// vectors are called differently in each definition.
void readDefinition(wrapper::call& c, VALUE self, VALUE type, VALUE dbArg, VALUE rcid, VALUE a,
                    VALUE b, VALUE d, const char* const names[3], definition& def) {
    args::convert(self, def.cs, c.name, "Self", c.ok);
    args::convert(type, def.type, c.name, "TYPE", c.ok);
    // Tested only while c.ok holds, so that a TYPE that failed to convert is not reported a second
    // time for its value. The comparison is exact: "CORDR" passes, "cordr" is refused.
    if (c.ok && def.type != "CORDC" && def.type != "CORDR" && def.type != "CORDS") {
        dravik::out() << "in " << c.name << " :" << std::endl;
        dravik::out() << "   TYPE must be \"CORDC\", \"CORDR\" or \"CORDS\"." << std::endl;
        c.ok = false;
    }
    args::convert(dbArg, def.db, c.name, "DB", c.ok);
    args::convert(rcid, def.rcid, c.name, "RCID", c.ok);
    args::convert(a, def.v[0], c.name, names[0], c.ok);
    args::convert(b, def.v[1], c.name, names[1], c.ok);
    args::convert(d, def.v[2], c.name, names[2], c.ok);
    // The callers dereference def.cs and def.db straight after this, so it must stay the last
    // step.
    c.check();
}

VALUE cCoordSys_initWith3Points(wrapper::call& c, VALUE self, VALUE type, VALUE db, VALUE rcid,
                                VALUE a, VALUE b, VALUE d) {
    static const char* const names[3] = {"A", "B", "C"};
    definition def;
    readDefinition(c, self, type, db, rcid, a, b, d, names, def);
    def.cs->initWith3Points(def.type, *def.db, def.rcid, def.v[0], def.v[1], def.v[2]);
    return Qnil;
}

// Two vectors whose cross product is zero give the axes no plane: the build
// then refuses the points and names one of its own axes ("invalid vector
// v2."), mostly not the vector at fault. The line after its report names it:
// a zero vector, else the second one, which must leave the direction of the
// first.
void nameVectorAtFault(const char* viName, const vector3& vi, const char* vjName,
                       const vector3& vj) {
    // The test is for an exact zero. (1,0,0) and (2,0,0) give a zero normal and the second is
    // named as parallel, as (-1,0,0) would be; vectors that are only nearly parallel leave a small
    // normal and print nothing.
    vector3 normal;
    normal.mult(vi, vj);
    if (normal.norm() != 0.0f) return;
    // The zero tests come before the parallel case because a zero vector also gives a zero normal.
    // When both are zero, the first is named.
    if (vi.norm() == 0.0f)
        dravik::out() << "   " << viName << " is a zero vector." << std::endl;
    else if (vj.norm() == 0.0f)
        dravik::out() << "   " << vjName << " is a zero vector." << std::endl;
    else
        dravik::out() << "   " << vjName << " is parallel to " << viName << "." << std::endl;
}

// The six initWithOViVj methods, by their two axes.
template <int i, int j>
VALUE initWithOViVj(wrapper::call& c, VALUE self, VALUE type, VALUE db, VALUE rcid, VALUE o,
                    VALUE vi, VALUE vj) {
    // Entry 0 is a filler, so that an axis number indexes its own name: <3, 1> gives the names O,
    // V3, V1.
    static const char* const axisNames[4] = {"", "V1", "V2", "V3"};
    const char* const names[3] = {"O", axisNames[i], axisNames[j]};
    definition def;
    readDefinition(c, self, type, db, rcid, o, vi, vj, names, def);
    // Defining the axes and building the system are one change: both run inside
    // changeAllOrNothing, so that a failure of either passes through it.
    dravik::common::changeAllOrNothing(*def.cs, [&] {
        try {
            // v[1] belongs to axis i and v[2] to axis j, in the order the script gave them:
            // initWithOV2V1 passes 2 with its first vector and 1 with its second.
            def.cs->initWithOViVj(def.type, *def.db, def.rcid, def.v[0], i, def.v[1], j, def.v[2]);
        } catch (...) {
            // A reference system that is missing is the cause the report names.
            if (def.rcid == 0 || def.db->checkCoordSysExists(def.rcid))
                nameVectorAtFault(names[1], def.v[1], names[2], def.v[2]);
            // The handler only adds a line to the report; the error itself goes on unchanged to
            // changeAllOrNothing and the wrapper frame.
            throw;
        }
        // Outside the try block, so a failure of this step adds no line about the vectors.
        def.cs->buildWrt0(*def.db, true);
    });
    return Qnil;
}

// The six ordered pairs of two different axes out of three. The order counts: <1, 2> and <2, 1>
// read their vectors for different axes.
constexpr auto cCoordSys_initWithOV1V2 = &initWithOViVj<1, 2>;
constexpr auto cCoordSys_initWithOV2V3 = &initWithOViVj<2, 3>;
constexpr auto cCoordSys_initWithOV3V1 = &initWithOViVj<3, 1>;
constexpr auto cCoordSys_initWithOV2V1 = &initWithOViVj<2, 1>;
constexpr auto cCoordSys_initWithOV3V2 = &initWithOViVj<3, 2>;
constexpr auto cCoordSys_initWithOV1V3 = &initWithOViVj<1, 3>;

VALUE cCoordSys_updateDefWrt0(wrapper::call& c, VALUE self, VALUE dbArg) {
    dataBase* db = nullptr;
    coordSys* cs = accessors::receiverAnd<coordSys>(c, self, dbArg, "DB", db);
    // Clearing the flag already changes the system before the build can fail, so both steps belong
    // inside the same guarded change.
    dravik::common::changeAllOrNothing(*cs, [&] {
        cs->setWrt0defined(false);
        cs->buildWrt0(*db, true);
    });
    return Qnil;
}

VALUE cCoordSys_changeCoordsA20(wrapper::call& c, VALUE self, VALUE a1) {
    return accessors::transform<coordSys, vector3, vector3>(c, self, a1, "CoordsA",
                                                            &coordSys::changeCoordsA20);
}

VALUE cCoordSys_changeCoords02B(wrapper::call& c, VALUE self, VALUE a1) {
    return accessors::transform<coordSys, vector3, vector3>(c, self, a1, "Coords0",
                                                            &coordSys::changeCoords02B);
}

VALUE cCoordSys_changeCoordsA2B(wrapper::call& c, VALUE self, VALUE coordsArg, VALUE csBArg) {
    coordSys* cs = nullptr;
    coordSys* csB = nullptr;
    vector3 coords, out;
    args::convert(self, cs, c.name, "Self", c.ok);
    args::convert(coordsArg, coords, c.name, "Coords0", c.ok);
    args::convert(csBArg, csB, c.name, "CsB", c.ok);
    c.check();
    // The operation is static and takes both systems, so the receiver is passed as the first.
    // coords and out are locals: the result goes back as a new Ruby vector.
    coordSys::changeCoordsA2B(*cs, coords, *csB, out);
    return conversion(out);
}

// The components: a vector, else a tensor; anything else fails at once.
// change(vector) and change(tensor) run the library operation of each form.
template <class V, class M>
VALUE changeComps(wrapper::call& c, VALUE self, VALUE pointArg, const char* pointName,
                  VALUE compsArg, const char* compsName, VALUE* csBArg, coordSys*& cs,
                  coordSys*& csB, V changeVector, M changeTensor) {
    vector3 point, vector;
    matrix3 tensor;
    args::convert(self, cs, c.name, "Self", c.ok);
    args::convert(pointArg, point, c.name, pointName, c.ok);
    bool isVector = false;
    // checkConversion only asks whether the value fits; convert then does the reading. The vector
    // form is tried first.
    if (args::checkConversion(compsArg, vector)) {
        args::convert(compsArg, vector, c.name, compsName, c.ok);
        isVector = true;
    } else if (args::checkConversion(compsArg, tensor)) {
        args::convert(compsArg, tensor, c.name, compsName, c.ok);
    } else {
        DRAVIK_RAISE(c.name, "expected vector3 or matrix3 object");
    }
    // A null csBArg marks the operations with one system: csB then stays null, and their functions
    // do not touch it.
    if (csBArg != nullptr) args::convert(*csBArg, csB, c.name, "CsB", c.ok);
    // changeVector and changeTensor dereference the systems, so they may run only after this.
    c.check();
    if (isVector) {
        vector3 out;
        changeVector(point, vector, out);
        return conversion(out);
    }
    matrix3 out;
    changeTensor(point, tensor, out);
    return conversion(out);
}

// changeCompsA20 and changeComps02B: the receiver's operation of each form.
typedef void (coordSys::*vectorChange)(const vector3&, const vector3&, vector3&) const;
// The library overloads one name for vectors and tensors. These two pointer types select the
// overload, which is why callers can pass the same name twice.
typedef void (coordSys::*tensorChange)(const vector3&, const matrix3&, matrix3&) const;
VALUE changeOwnComps(wrapper::call& c, VALUE self, VALUE coordsArg, const char* pointName,
                     VALUE compsArg, const char* compsName, vectorChange ofVector,
                     tensorChange ofTensor) {
    coordSys* cs = nullptr;
    coordSys* csB = nullptr;
    // cs is still null when the lambdas are built. They capture it by reference, and changeComps
    // fills the same variable before it runs them; a capture by value would keep the null.
    return changeComps(
        c, self, coordsArg, pointName, compsArg, compsName, nullptr, cs, csB,
        [&](const vector3& p, const vector3& v, vector3& o) { (cs->*ofVector)(p, v, o); },
        [&](const vector3& p, const matrix3& m, matrix3& o) { (cs->*ofTensor)(p, m, o); });
}

VALUE cCoordSys_changeCompsA20(wrapper::call& c, VALUE self, VALUE coordsArg, VALUE compsArg) {
    return changeOwnComps(c, self, coordsArg, "CoordsA", compsArg, "vmA",
                          &coordSys::changeCompsA20, &coordSys::changeCompsA20);
}

VALUE cCoordSys_changeComps02B(wrapper::call& c, VALUE self, VALUE coordsArg, VALUE compsArg) {
    return changeOwnComps(c, self, coordsArg, "Coords0", compsArg, "vm0",
                          &coordSys::changeComps02B, &coordSys::changeComps02B);
}

VALUE cCoordSys_changeCompsA2B(wrapper::call& c, VALUE self, VALUE coordsArg, VALUE compsArg,
                               VALUE csBArg) {
    coordSys* cs = nullptr;
    coordSys* csB = nullptr;
    return changeComps(
        c, self, coordsArg, "Coords0", compsArg, "vmA", &csBArg, cs, csB,
        [&](const vector3& p, const vector3& v, vector3& o) {
            coordSys::changeCompsA2B(*cs, p, v, *csB, o);
        },
        [&](const vector3& p, const matrix3& m, matrix3& o) {
            coordSys::changeCompsA2B(*cs, p, m, *csB, o);
        });
}

VALUE cCoordSys_write(wrapper::call& c, VALUE self) {
    return accessors::addressText<coordSys>(c, self, "CoordSys");
}

} // namespace

// The number at the end of each line is the count of script arguments without self, and must agree
// with the function's VALUE parameters: initWith3Points takes 6, from TYPE to the third point. m
// is built from cCoordSys, so the class has to exist before this runs.
void defineCoordSysMethods() {
    const wrapper::methods m(cCoordSys);
    PELOMARIX_DEFINE(m, singleton, "new", cCoordSys_new, 0);
    PELOMARIX_DEFINE(m, method, "initialize", cCoordSys_init, 0);
    PELOMARIX_DEFINE(m, method, "clone", cCoordSys_clone, 0);
    PELOMARIX_DEFINE(m, method, "Id=", cCoordSys_setId, 1);
    PELOMARIX_DEFINE(m, method, "Id", cCoordSys_getId, 0);
    PELOMARIX_DEFINE(m, method, "initWith3Points", cCoordSys_initWith3Points, 6);
    PELOMARIX_DEFINE(m, method, "initWithOV1V2", cCoordSys_initWithOV1V2, 6);
    PELOMARIX_DEFINE(m, method, "initWithOV2V3", cCoordSys_initWithOV2V3, 6);
    PELOMARIX_DEFINE(m, method, "initWithOV3V1", cCoordSys_initWithOV3V1, 6);
    PELOMARIX_DEFINE(m, method, "initWithOV2V1", cCoordSys_initWithOV2V1, 6);
    PELOMARIX_DEFINE(m, method, "initWithOV3V2", cCoordSys_initWithOV3V2, 6);
    PELOMARIX_DEFINE(m, method, "initWithOV1V3", cCoordSys_initWithOV1V3, 6);
    PELOMARIX_DEFINE(m, method, "updateDefWrt0", cCoordSys_updateDefWrt0, 1);
    PELOMARIX_DEFINE(m, method, "changeCoordsA20", cCoordSys_changeCoordsA20, 1);
    PELOMARIX_DEFINE(m, method, "changeCoords02B", cCoordSys_changeCoords02B, 1);
    PELOMARIX_DEFINE(m, method, "changeCoordsA2B", cCoordSys_changeCoordsA2B, 2);
    PELOMARIX_DEFINE(m, method, "changeCompsA20", cCoordSys_changeCompsA20, 2);
    PELOMARIX_DEFINE(m, method, "changeComps02B", cCoordSys_changeComps02B, 2);
    PELOMARIX_DEFINE(m, method, "changeCompsA2B", cCoordSys_changeCompsA2B, 3);
    PELOMARIX_DEFINE(m, method, "to_s", cCoordSys_write, 0);
}
