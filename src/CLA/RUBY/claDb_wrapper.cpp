// The Ruby class ClaDb (a laminate database) and the identifier functions of
// the module Ulmek.

#include "CLA/RUBY/claWrap.hpp"

#include "CLA/dataBase/dataBase.hpp"

#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using dravik::cla::dataBase;
using dravik::cla::idfier;
using dravik::cla::laminate;
using dravik::cla::load;
using dravik::cla::material;

typedef std::map<std::string, std::string> textMap;
typedef std::vector<std::string> textList;

// Yields every entity of one kind in identifier order: its identifier alone,
// or [identifier, new object owning a copy]. The identifiers are taken
// before the first yield, so that a block that inserts or erases entities
// of the database does not break the walk: an entity erased meanwhile is
// passed over.
template <class T>
VALUE yieldEach(wrapper::call& c, const dataBase& db, const std::map<idfier, T>& entities,
                T* (dataBase::*find)(const idfier&) const, bool withObject) {
    std::vector<idfier> ids;
    ids.reserve(entities.size());
    for (const auto& entry : entities) ids.push_back(entry.first);
    for (const idfier& id : ids) {
        const T* entity = (db.*find)(id);
        if (entity == nullptr) continue;
        VALUE item = conversion_idfier(id);
        if (withObject) {
            VALUE object = wrapCla(c, c.make<T>(*entity));
            VALUE rubyId = item;
            item = wrapper::protect([&]() { return rb_assoc_new(rubyId, object); });
        }
        wrapper::protect([&]() { return rb_yield(item); });
        RB_GC_GUARD(item);
    }
    return Qnil;
}

// --- life cycle and identifier -----------------------------------------

CLA_LIFECYCLE(cClaDb, dataBase)
CLA_ID_METHODS(cClaDb, dataBase, "DBId")

// --- entities: insert, erase, count, copy out, iterators ---------------

#define CLADB_ENTITY(KIND, LOWER, TYPE, INARG)                                                   \
    CLA_METHOD1(cClaDb_insert##KIND, dataBase, TYPE*, INARG, obj.insert##KIND(*arg);             \
                return Qnil;)                                                                    \
    CLA_METHOD1(cClaDb_erase##KIND, dataBase, idfier, "ID", obj.erase##KIND(arg); return Qnil;)  \
    CLA_METHOD0(cClaDb_get##KIND##sNbr, dataBase, return INT2NUM(obj.get##KIND##sNbr());)        \
    CLA_METHOD1(cClaDb_get##KIND##Copy, dataBase, idfier, "ID",                                  \
                const TYPE* stored = obj.get##KIND(arg);                                         \
                if (stored == nullptr) DRAVIK_RAISE(c.name, "ID not found!");                    \
                return wrapCla(c, c.make<TYPE>(*stored));)                                       \
    CLA_METHOD0(cClaDb_each_##LOWER, dataBase,                                                   \
                return yieldEach(c, obj, obj.get##KIND##s(), &dataBase::get##KIND, true);)       \
    CLA_METHOD0(cClaDb_each_##LOWER##Id, dataBase,                                               \
                return yieldEach(c, obj, obj.get##KIND##s(), &dataBase::get##KIND, false);)

CLADB_ENTITY(Material, material, material, "Mat")
CLADB_ENTITY(Laminate, laminate, laminate, "Lam")
CLADB_ENTITY(Load, load, load, "LD")

// --- unit systems --------------------------------------------------------

CLA_METHOD0(cClaDb_getDbUnits, dataBase, textMap units; obj.getUnits(units);
            return conversion(units);)

#define CLADB_UNITS(OPERATION)                                                                   \
    CLA_METHOD1(cClaDb_##OPERATION, dataBase, textMap, "DATA", obj.OPERATION(arg); return Qnil;)

CLADB_UNITS(setDbUnits)
CLADB_UNITS(setUnitsAllEntities)
CLADB_UNITS(setUnitsAllMaterials)
CLADB_UNITS(setUnitsAllLaminates)
CLADB_UNITS(setUnitsAllLoads)
CLADB_UNITS(changeUnitsAllEntities)
CLADB_UNITS(changeUnitsAllMaterials)
CLADB_UNITS(changeUnitsAllLaminates)
CLADB_UNITS(changeUnitsAllLoads)

// --- files and neutral lines ---------------------------------------------

CLA_METHOD1(cClaDb_readEdf, dataBase, std::string, "FileName", obj.readEdf(arg); return Qnil;)

// A file that cannot be written is a failure, not a silent success.
CLA_METHOD1(cClaDb_writeNeutral, dataBase, std::string, "FileName", textList lines;
            obj.getNeutralLines(lines);
            std::ofstream os(arg.c_str(), std::ios::out | std::ios::trunc);
            if (!os) DRAVIK_RAISE(c.name, "cannot open file \"" + arg + "\" for writing.");
            for (const std::string& line : lines) os << line << '\n';
            os.flush();
            if (!os) DRAVIK_RAISE(c.name, "cannot write file \"" + arg + "\".");
            return Qnil;)

CLA_METHOD1(cClaDb_readNeutral, dataBase, std::string, "FileName", obj.readNeutralFile(arg);
            return Qnil;)
CLA_METHOD1(cClaDb_initWithNeutralLines, dataBase, textList, "Lines",
            obj.initWithNeutralLines(arg);
            return Qnil;)
CLA_METHOD0(cClaDb_getNeutralLines, dataBase, textList lines; obj.getNeutralLines(lines);
            return conversion(lines);)

// --- module functions of Ulmek ---------------------------------------------

VALUE mUlmek_convertIdfierToString(VALUE, VALUE rubyId) {
    return CLA_WRAP("mUlmek_convertIdfierToString", [&](wrapper::call& c) -> VALUE {
        idfier id;
        args::convert(rubyId, id, c.name, "Id", c.ok);
        c.check();
        std::string text;
        idfier::idfierToString(id, text);
        return conversion(text);
    });
}

VALUE mUlmek_convertStringToIdfier(VALUE, VALUE rubyText) {
    return CLA_WRAP("mUlmek_convertStringToIdfier", [&](wrapper::call& c) -> VALUE {
        std::string text;
        args::convert(rubyText, text, c.name, "Str", c.ok);
        c.check();
        idfier id;
        idfier::stringToIdfier(text, id);
        return conversion_idfier(id);
    });
}

} // namespace

void defineClaDbMethods(VALUE k) {
    rb_define_singleton_method(k, "new", RUBY_METHOD_FUNC(cClaDb_new), 0);
    CLA_DEFINE(k, "initialize", cClaDb_init, 0);
    CLA_DEFINE(k, "clone", cClaDb_clone, 0);
    CLA_DEFINE(k, "Id=", cClaDb_setId, 1);
    CLA_DEFINE(k, "Id", cClaDb_getId, 0);
    CLA_DEFINE(k, "insertMaterial", cClaDb_insertMaterial, 1);
    CLA_DEFINE(k, "eraseMaterial", cClaDb_eraseMaterial, 1);
    CLA_DEFINE(k, "getMaterialsNbr", cClaDb_getMaterialsNbr, 0);
    CLA_DEFINE(k, "getMaterialCopy", cClaDb_getMaterialCopy, 1);
    CLA_DEFINE(k, "each_material", cClaDb_each_material, 0);
    CLA_DEFINE(k, "each_materialId", cClaDb_each_materialId, 0);
    CLA_DEFINE(k, "insertLaminate", cClaDb_insertLaminate, 1);
    CLA_DEFINE(k, "eraseLaminate", cClaDb_eraseLaminate, 1);
    CLA_DEFINE(k, "getLaminatesNbr", cClaDb_getLaminatesNbr, 0);
    CLA_DEFINE(k, "getLaminateCopy", cClaDb_getLaminateCopy, 1);
    CLA_DEFINE(k, "each_laminate", cClaDb_each_laminate, 0);
    CLA_DEFINE(k, "each_laminateId", cClaDb_each_laminateId, 0);
    CLA_DEFINE(k, "insertLoad", cClaDb_insertLoad, 1);
    CLA_DEFINE(k, "eraseLoad", cClaDb_eraseLoad, 1);
    CLA_DEFINE(k, "getLoadsNbr", cClaDb_getLoadsNbr, 0);
    CLA_DEFINE(k, "getLoadCopy", cClaDb_getLoadCopy, 1);
    CLA_DEFINE(k, "each_load", cClaDb_each_load, 0);
    CLA_DEFINE(k, "each_loadId", cClaDb_each_loadId, 0);
    CLA_DEFINE(k, "getDbUnits", cClaDb_getDbUnits, 0);
    CLA_DEFINE(k, "setDbUnits", cClaDb_setDbUnits, 1);
    CLA_DEFINE(k, "setUnitsAllEntities", cClaDb_setUnitsAllEntities, 1);
    CLA_DEFINE(k, "setUnitsAllMaterials", cClaDb_setUnitsAllMaterials, 1);
    CLA_DEFINE(k, "setUnitsAllLaminates", cClaDb_setUnitsAllLaminates, 1);
    CLA_DEFINE(k, "setUnitsAllLoads", cClaDb_setUnitsAllLoads, 1);
    CLA_DEFINE(k, "changeUnitsAllEntities", cClaDb_changeUnitsAllEntities, 1);
    CLA_DEFINE(k, "changeUnitsAllMaterials", cClaDb_changeUnitsAllMaterials, 1);
    CLA_DEFINE(k, "changeUnitsAllLaminates", cClaDb_changeUnitsAllLaminates, 1);
    CLA_DEFINE(k, "changeUnitsAllLoads", cClaDb_changeUnitsAllLoads, 1);
    CLA_DEFINE(k, "readEdf", cClaDb_readEdf, 1);
    CLA_DEFINE(k, "writeNeutral", cClaDb_writeNeutral, 1);
    CLA_DEFINE(k, "readNeutral", cClaDb_readNeutral, 1);
    CLA_DEFINE(k, "initWithNeutralLines", cClaDb_initWithNeutralLines, 1);
    CLA_DEFINE(k, "getNeutralLines", cClaDb_getNeutralLines, 0);
}

void defineUlmekClaFunctions(VALUE module) {
    rb_define_module_function(module, "convertIdfierToString",
                              RUBY_METHOD_FUNC(mUlmek_convertIdfierToString), 1);
    rb_define_module_function(module, "convertStringToIdfier",
                              RUBY_METHOD_FUNC(mUlmek_convertStringToIdfier), 1);
}
