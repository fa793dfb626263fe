// The Ruby class CoordSys.

#include "COMMON/RUBY/accessors.hpp"
#include "COMMON/RUBY/arguments.hpp"
#include "COMMON/RUBY/classes.hpp"
#include "COMMON/RUBY/conversion.hpp"
#include "COMMON/RUBY/wrapper.hpp"

#include "COMMON/algebra/matrix3.hpp"
#include "COMMON/algebra/vector3.hpp"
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


VALUE cCoordSys_new(VALUE) {
    return PELOMARIX_WRAP("cCoordSys_new", [&](wrapper::call& c) {
        coordSys* cs = c.make<coordSys>();
        cs->setToZero();
        return c.wrap(cCoordSys, coordSysDataType, cs);
    });
}

VALUE cCoordSys_init(VALUE self) {
    return PELOMARIX_WRAP("cCoordSys_init", [&](wrapper::call& c) {
        wrapper::receiver<coordSys>(c, self)->setToZero();
        return self;
    });
}

VALUE cCoordSys_clone(VALUE self) {
    return PELOMARIX_WRAP("cCoordSys_clone", [&](wrapper::call& c) {
        coordSys* cs = wrapper::receiver<coordSys>(c, self);
        return c.wrap(cCoordSys, coordSysDataType, c.make<coordSys>(*cs));
    });
}

PELOMARIX_SETTER(cCoordSys_setId, coordSys, setId, int, "ID", false)
PELOMARIX_GETTER(cCoordSys_getId, coordSys, getId)

// The arguments shared by the definitions: kind, database, reference system
// and three vectors.
struct definition {
    coordSys* cs = nullptr;
    std::string type;
    dataBase* db = nullptr;
    int rcid = 0;
    vector3 v[3];
};

void readDefinition(wrapper::call& c, VALUE self, VALUE type, VALUE dbArg, VALUE rcid, VALUE a,
                    VALUE b, VALUE d, const char* const names[3], definition& def) {
    args::convert(self, def.cs, c.name, "Self", c.ok);
    args::convert(type, def.type, c.name, "TYPE", c.ok);
    if (c.ok && def.type != "CORDC" && def.type != "CORDR" && def.type != "CORDS") {
        std::cout << "in " << c.name << " :" << std::endl;
        std::cout << "   TYPE must be \"CORDC\", \"CORDR\" or \"CORDS\"." << std::endl;
        c.ok = false;
    }
    args::convert(dbArg, def.db, c.name, "DB", c.ok);
    args::convert(rcid, def.rcid, c.name, "RCID", c.ok);
    args::convert(a, def.v[0], c.name, names[0], c.ok);
    args::convert(b, def.v[1], c.name, names[1], c.ok);
    args::convert(d, def.v[2], c.name, names[2], c.ok);
    c.check();
}

VALUE cCoordSys_initWith3Points(VALUE self, VALUE type, VALUE db, VALUE rcid, VALUE a, VALUE b,
                                VALUE d) {
    return PELOMARIX_WRAP("cCoordSys_initWith3Points", [&](wrapper::call& c) {
        static const char* const names[3] = {"A", "B", "C"};
        definition def;
        readDefinition(c, self, type, db, rcid, a, b, d, names, def);
        coordSys* work = def.cs;
        const int id = work->getId();
        work->setToZero();
        work->setId(id);
        work->setRid(def.rcid);
        work->setType(def.type);
        for (int i = 0; i < 3; ++i) work->setPoint(i, def.v[i]);
        work->buildWrt0(*def.db, true);
        return Qnil;
    });
}

VALUE initWithOViVj(wrapper::call& c, VALUE self, VALUE type, VALUE db, VALUE rcid, VALUE o,
                    VALUE vi, VALUE vj, int i, int j) {
    static const char* const axisNames[4] = {"", "V1", "V2", "V3"};
    const char* const names[3] = {"O", axisNames[i], axisNames[j]};
    definition def;
    readDefinition(c, self, type, db, rcid, o, vi, vj, names, def);
    def.cs->initWithOViVj(def.type, *def.db, def.rcid, def.v[0], i, def.v[1], j, def.v[2]);
    def.cs->buildWrt0(*def.db, true);
    return Qnil;
}

#define COORDSYS_INIT_WITH(I, J)                                                                 \
    VALUE cCoordSys_initWithOV##I##V##J(VALUE self, VALUE type, VALUE db, VALUE rcid, VALUE o,   \
                                        VALUE vi, VALUE vj) {                                    \
        return PELOMARIX_WRAP("cCoordSys_initWithOV" #I "V" #J, [&](wrapper::call& c) {          \
            return initWithOViVj(c, self, type, db, rcid, o, vi, vj, I, J);                      \
        });                                                                                      \
    }

COORDSYS_INIT_WITH(1, 2)
COORDSYS_INIT_WITH(2, 3)
COORDSYS_INIT_WITH(3, 1)
COORDSYS_INIT_WITH(2, 1)
COORDSYS_INIT_WITH(3, 2)
COORDSYS_INIT_WITH(1, 3)

VALUE cCoordSys_updateDefWrt0(VALUE self, VALUE dbArg) {
    return PELOMARIX_WRAP("cCoordSys_updateDefWrt0", [&](wrapper::call& c) {
        coordSys* cs = nullptr;
        dataBase* db = nullptr;
        args::convert(self, cs, c.name, "Self", c.ok);
        args::convert(dbArg, db, c.name, "DB", c.ok);
        c.check();
        cs->setWrt0defined(false);
        cs->buildWrt0(*db, true);
        return Qnil;
    });
}

PELOMARIX_METHOD1(cCoordSys_changeCoordsA20,
                  (accessors::transform<coordSys, vector3, vector3>),
                  "CoordsA", &coordSys::changeCoordsA20)

PELOMARIX_METHOD1(cCoordSys_changeCoords02B,
                  (accessors::transform<coordSys, vector3, vector3>),
                  "Coords0", &coordSys::changeCoords02B)

VALUE cCoordSys_changeCoordsA2B(VALUE self, VALUE coordsArg, VALUE csBArg) {
    return PELOMARIX_WRAP("cCoordSys_changeCoordsA2B", [&](wrapper::call& c) {
        coordSys* cs = nullptr;
        coordSys* csB = nullptr;
        vector3 coords, out;
        args::convert(self, cs, c.name, "Self", c.ok);
        args::convert(coordsArg, coords, c.name, "Coords0", c.ok);
        args::convert(csBArg, csB, c.name, "CsB", c.ok);
        c.check();
        coordSys::changeCoordsA2B(*cs, coords, *csB, out);
        return conversion(out);
    });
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
    if (args::checkConversion(compsArg, vector)) {
        args::convert(compsArg, vector, c.name, compsName, c.ok);
        isVector = true;
    } else if (args::checkConversion(compsArg, tensor)) {
        args::convert(compsArg, tensor, c.name, compsName, c.ok);
    } else {
        DRAVIK_RAISE(c.name, "expected vector3 or matrix3 object");
    }
    if (csBArg != nullptr) args::convert(*csBArg, csB, c.name, "CsB", c.ok);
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

VALUE cCoordSys_changeCompsA20(VALUE self, VALUE coordsArg, VALUE compsArg) {
    return PELOMARIX_WRAP("cCoordSys_changeCompsA20", [&](wrapper::call& c) {
        coordSys* cs = nullptr;
        coordSys* csB = nullptr;
        return changeComps(
            c, self, coordsArg, "CoordsA", compsArg, "vmA", nullptr, cs, csB,
            [&](const vector3& p, const vector3& v, vector3& o) { cs->changeCompsA20(p, v, o); },
            [&](const vector3& p, const matrix3& m, matrix3& o) { cs->changeCompsA20(p, m, o); });
    });
}

VALUE cCoordSys_changeComps02B(VALUE self, VALUE coordsArg, VALUE compsArg) {
    return PELOMARIX_WRAP("cCoordSys_changeComps02B", [&](wrapper::call& c) {
        coordSys* cs = nullptr;
        coordSys* csB = nullptr;
        return changeComps(
            c, self, coordsArg, "Coords0", compsArg, "vm0", nullptr, cs, csB,
            [&](const vector3& p, const vector3& v, vector3& o) { cs->changeComps02B(p, v, o); },
            [&](const vector3& p, const matrix3& m, matrix3& o) { cs->changeComps02B(p, m, o); });
    });
}

VALUE cCoordSys_changeCompsA2B(VALUE self, VALUE coordsArg, VALUE compsArg, VALUE csBArg) {
    return PELOMARIX_WRAP("cCoordSys_changeCompsA2B", [&](wrapper::call& c) {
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
    });
}

PELOMARIX_METHOD0(cCoordSys_write, accessors::addressText<coordSys>, "CoordSys")

} // namespace

void defineCoordSysMethods() {
    VALUE k = cCoordSys;
    rb_define_singleton_method(k, "new", cCoordSys_new, 0);
    rb_define_method(k, "initialize", cCoordSys_init, 0);
    rb_define_method(k, "clone", cCoordSys_clone, 0);
    rb_define_method(k, "Id=", cCoordSys_setId, 1);
    rb_define_method(k, "Id", cCoordSys_getId, 0);
    rb_define_method(k, "initWith3Points", cCoordSys_initWith3Points, 6);
    rb_define_method(k, "initWithOV1V2", cCoordSys_initWithOV1V2, 6);
    rb_define_method(k, "initWithOV2V3", cCoordSys_initWithOV2V3, 6);
    rb_define_method(k, "initWithOV3V1", cCoordSys_initWithOV3V1, 6);
    rb_define_method(k, "initWithOV2V1", cCoordSys_initWithOV2V1, 6);
    rb_define_method(k, "initWithOV3V2", cCoordSys_initWithOV3V2, 6);
    rb_define_method(k, "initWithOV1V3", cCoordSys_initWithOV1V3, 6);
    rb_define_method(k, "updateDefWrt0", cCoordSys_updateDefWrt0, 1);
    rb_define_method(k, "changeCoordsA20", cCoordSys_changeCoordsA20, 1);
    rb_define_method(k, "changeCoords02B", cCoordSys_changeCoords02B, 1);
    rb_define_method(k, "changeCoordsA2B", cCoordSys_changeCoordsA2B, 2);
    rb_define_method(k, "changeCompsA20", cCoordSys_changeCompsA20, 2);
    rb_define_method(k, "changeComps02B", cCoordSys_changeComps02B, 2);
    rb_define_method(k, "changeCompsA2B", cCoordSys_changeCompsA2B, 3);
    rb_define_method(k, "to_s", cCoordSys_write, 0);
}
