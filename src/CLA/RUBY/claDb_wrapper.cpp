// The Ruby class ClaDb (a laminate database) and the identifier functions of
// the module Ulmek.

#include "CLA/RUBY/claWrap.hpp"

#include "CLA/dataBase/dataBase.hpp"

#include <map>
#include <string>
#include <vector>

namespace {

using dravik::cla::dataBase;
using dravik::cla::idfier;
using dravik::cla::laminate;
using dravik::cla::load;
using dravik::cla::material;

// The C++ side of the unit Hash: the form getUnits fills and the unit operations take.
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
    // The map is read only in this loop. Afterwards the walk depends on the copied identifiers, so
    // no map iterator is held while the block runs.
    std::vector<idfier> ids;
    ids.reserve(entities.size());
    for (const auto& entry : entities) ids.push_back(entry.first);
    for (const idfier& id : ids) {
        // Each entity is looked up again just before its turn, so the block sees the changes made
        // by earlier turns. An entity inserted during the walk is not visited, as its identifier
        // was not in the copy.
        const T* entity = (db.*find)(id);
        if (entity == nullptr) continue;
        VALUE item = conversion_idfier(id);
        if (withObject) {
            // The Ruby object gets its own copy, so changing it in the block does not change the
            // database. c.make keeps the copy in the care of the call until wrapCla hands it to
            // the Ruby object.
            VALUE object = wrapCla(c, c.make<T>(*entity));
            VALUE rubyId = item;
            // A Ruby exception leaves by a long jump that would skip C++ destructors, such as that
            // of ids. Calls into Ruby that can raise or allocate therefore go through
            // wrapper::protect.
            item = wrapper::protect([&]() { return rb_assoc_new(rubyId, object); });
        }
        // The block may raise or break, and without any block rb_yield itself raises
        // LocalJumpError. On an empty database the loop never gets here, so a missing block then
        // goes unnoticed.
        wrapper::protect([&]() { return rb_yield(item); });
        // Keeps the yielded value visible to Ruby's garbage collector until the block is done,
        // even if the compiler no longer needs the variable.
        RB_GC_GUARD(item);
    }
    return Qnil;
}

// These five come from templates shared through claWrap and are instantiated for the database.
// Naming them like the functions below lets the registration table treat them alike.
constexpr auto cClaDb_new = &claWrap::newObject<dataBase>;
constexpr auto cClaDb_init = &claWrap::checkedSelf<dataBase>;
constexpr auto cClaDb_clone = &claWrap::copyOf<dataBase>;
constexpr auto cClaDb_setId = &claWrap::setId<dataBase, claWrap::dbIdArg>;
constexpr auto cClaDb_getId = &claWrap::getId<dataBase>;

// --- life cycle and identifier -----------------------------------------

// --- entities: insert, erase, count, copy out, iterators ---------------

// The object argument of insertMaterial and its like, named argName.
template <class T>
VALUE insertEntity(wrapper::call& c, VALUE self, VALUE object, const char* argName,
                   void (dataBase::*insert)(const T&)) {
    // receiverAnd fills entity while it fetches the receiver, and the same statement then
    // dereferences entity as the argument. The receiver must therefore be evaluated first, an
    // order that C++17 guarantees for a call through a member pointer.
    T* entity = nullptr;
    (accessors::receiverAnd<dataBase>(c, self, object, argName, entity)->*insert)(*entity);
    return Qnil;
}

// A new object owning a copy of the stored entity of the identifier.
template <class T>
VALUE entityCopy(wrapper::call& c, VALUE self, VALUE id,
                 T* (dataBase::*find)(const idfier&) const) {
    idfier key;
    // find takes key by reference, so it sees the identifier that receiverAnd has just converted.
    const T* stored = (accessors::receiverAnd<dataBase>(c, self, id, "ID", key)->*find)(key);
    // An unknown identifier raises here, while the iterators above silently pass over an entity
    // that has gone.
    if (stored == nullptr) DRAVIK_RAISE(c.name, "ID not found!");
    // Edits to the returned object stay in that object. To change the database the caller has to
    // insert it again.
    return wrapCla(c, c.make<T>(*stored));
}

VALUE cClaDb_insertMaterial(wrapper::call& c, VALUE self, VALUE mat) {
    // The member pointer fixes T, and T in turn selects the converter for the argument, so a
    // ClaLoad passed here is refused under the name "Mat".
    return insertEntity(c, self, mat, "Mat", &dataBase::insertMaterial);
}
VALUE cClaDb_eraseMaterial(wrapper::call& c, VALUE self, VALUE id) {
    // Erasing has no result to hand back, so it uses the shared setter path with the identifier as
    // its value.
    return accessors::set<dataBase, idfier>(c, self, id, "ID", &dataBase::eraseMaterial, false);
}

constexpr auto cClaDb_getMaterialsNbr = &accessors::getter<dataBase, &dataBase::getMaterialsNbr>;

VALUE cClaDb_getMaterialCopy(wrapper::call& c, VALUE self, VALUE id) {
    return entityCopy(c, self, id, &dataBase::getMaterial);
}
VALUE cClaDb_each_material(wrapper::call& c, VALUE self) {
    const dataBase& db = *wrapper::receiver<dataBase>(c, self);
    // The map supplies the identifiers and getMaterial the current entity for each of them. The
    // two must belong to the same kind, which the common T enforces.
    return yieldEach(c, db, db.getMaterials(), &dataBase::getMaterial, true);
}
VALUE cClaDb_each_materialId(wrapper::call& c, VALUE self) {
    const dataBase& db = *wrapper::receiver<dataBase>(c, self);
    // Without objects nothing is copied, which makes this the cheaper walk when the identifiers
    // are enough.
    return yieldEach(c, db, db.getMaterials(), &dataBase::getMaterial, false);
}

VALUE cClaDb_insertLaminate(wrapper::call& c, VALUE self, VALUE lam) {
    // Laminates go in through insertLaminateAllOrNothing, although the Ruby method is called plain
    // insertLaminate like its siblings.
    return insertEntity(c, self, lam, "Lam", &dataBase::insertLaminateAllOrNothing);
}
VALUE cClaDb_eraseLaminate(wrapper::call& c, VALUE self, VALUE id) {
    return accessors::set<dataBase, idfier>(c, self, id, "ID", &dataBase::eraseLaminate, false);
}

constexpr auto cClaDb_getLaminatesNbr = &accessors::getter<dataBase, &dataBase::getLaminatesNbr>;

VALUE cClaDb_getLaminateCopy(wrapper::call& c, VALUE self, VALUE id) {
    return entityCopy(c, self, id, &dataBase::getLaminate);
}
VALUE cClaDb_each_laminate(wrapper::call& c, VALUE self) {
    const dataBase& db = *wrapper::receiver<dataBase>(c, self);
    return yieldEach(c, db, db.getLaminates(), &dataBase::getLaminate, true);
}
VALUE cClaDb_each_laminateId(wrapper::call& c, VALUE self) {
    const dataBase& db = *wrapper::receiver<dataBase>(c, self);
    return yieldEach(c, db, db.getLaminates(), &dataBase::getLaminate, false);
}

VALUE cClaDb_insertLoad(wrapper::call& c, VALUE self, VALUE ld) {
    // "LD" is the name under which a wrong argument is reported.
    return insertEntity(c, self, ld, "LD", &dataBase::insertLoad);
}
VALUE cClaDb_eraseLoad(wrapper::call& c, VALUE self, VALUE id) {
    return accessors::set<dataBase, idfier>(c, self, id, "ID", &dataBase::eraseLoad, false);
}

constexpr auto cClaDb_getLoadsNbr = &accessors::getter<dataBase, &dataBase::getLoadsNbr>;

VALUE cClaDb_getLoadCopy(wrapper::call& c, VALUE self, VALUE id) {
    return entityCopy(c, self, id, &dataBase::getLoad);
}
VALUE cClaDb_each_load(wrapper::call& c, VALUE self) {
    const dataBase& db = *wrapper::receiver<dataBase>(c, self);
    return yieldEach(c, db, db.getLoads(), &dataBase::getLoad, true);
}
VALUE cClaDb_each_loadId(wrapper::call& c, VALUE self) {
    const dataBase& db = *wrapper::receiver<dataBase>(c, self);
    return yieldEach(c, db, db.getLoads(), &dataBase::getLoad, false);
}

// --- unit systems --------------------------------------------------------

VALUE cClaDb_getDbUnits(wrapper::call& c, VALUE self) {
    // getUnits writes into a map passed to it; accessors::fill supplies that map and turns it into
    // the Ruby result.
    return accessors::fill<dataBase, textMap>(c, self, &dataBase::getUnits);
}

// One unit operation taking the Hash "DATA".
template <class M>
VALUE unitsOperation(wrapper::call& c, VALUE self, VALUE data, M operation) {
    // M is deduced from the member pointer, so any database method that accessors::set takes with
    // a text map can be passed.
    return accessors::set<dataBase, textMap>(c, self, data, "DATA", operation, false);
}

VALUE cClaDb_setDbUnits(wrapper::call& c, VALUE self, VALUE data) {
    return unitsOperation(c, self, data, &dataBase::setDbUnits);
}
VALUE cClaDb_setUnitsAllEntities(wrapper::call& c, VALUE self, VALUE data) {
    return unitsOperation(c, self, data, &dataBase::setUnitsAllEntities);
}
VALUE cClaDb_setUnitsAllMaterials(wrapper::call& c, VALUE self, VALUE data) {
    return unitsOperation(c, self, data, &dataBase::setUnitsAllMaterials);
}
VALUE cClaDb_setUnitsAllLaminates(wrapper::call& c, VALUE self, VALUE data) {
    return unitsOperation(c, self, data, &dataBase::setUnitsAllLaminates);
}
VALUE cClaDb_setUnitsAllLoads(wrapper::call& c, VALUE self, VALUE data) {
    return unitsOperation(c, self, data, &dataBase::setUnitsAllLoads);
}
VALUE cClaDb_changeUnitsAllEntities(wrapper::call& c, VALUE self, VALUE data) {
    // The change methods call accessors::set directly with the same arguments that unitsOperation
    // would pass. An edit to the argument name or the last flag there has to be repeated in these
    // four.
    return accessors::set<dataBase, textMap>(c, self, data, "DATA",
                                             &dataBase::changeUnitsAllEntities, false);
}
VALUE cClaDb_changeUnitsAllMaterials(wrapper::call& c, VALUE self, VALUE data) {
    return accessors::set<dataBase, textMap>(c, self, data, "DATA",
                                             &dataBase::changeUnitsAllMaterials, false);
}
VALUE cClaDb_changeUnitsAllLaminates(wrapper::call& c, VALUE self, VALUE data) {
    return accessors::set<dataBase, textMap>(c, self, data, "DATA",
                                             &dataBase::changeUnitsAllLaminates, false);
}
VALUE cClaDb_changeUnitsAllLoads(wrapper::call& c, VALUE self, VALUE data) {
    return accessors::set<dataBase, textMap>(c, self, data, "DATA", &dataBase::changeUnitsAllLoads,
                                             false);
}

// --- files and neutral lines ---------------------------------------------

VALUE cClaDb_readEdf(wrapper::call& c, VALUE self, VALUE fileName) {
    return accessors::set<dataBase, std::string>(c, self, fileName, "FileName", &dataBase::readEdf,
                                                 false);
}

VALUE cClaDb_writeNeutral(wrapper::call& c, VALUE self, VALUE fileArg) {
    // Writing leaves the database unchanged, so this works through a const pointer and calls the
    // writer itself, where the reading methods use accessors::set. fileName is filled by
    // receiverAnd and is ready only after that call.
    std::string fileName;
    const dataBase* db = accessors::receiverAnd<dataBase>(c, self, fileArg, "FileName", fileName);
    db->writeNeutralFile(fileName);
    return Qnil;
}

VALUE cClaDb_readNeutral(wrapper::call& c, VALUE self, VALUE fileName) {
    return accessors::set<dataBase, std::string>(c, self, fileName, "FileName",
                                                 &dataBase::readNeutralFile, false);
}

VALUE cClaDb_initWithNeutralLines(wrapper::call& c, VALUE self, VALUE lines) {
    // Takes an Array of texts, the same type that getNeutralLines returns, so neutral data can be
    // handled without a file.
    return accessors::set<dataBase, textList>(c, self, lines, "Lines",
                                              &dataBase::initWithNeutralLines, false);
}

VALUE cClaDb_getNeutralLines(wrapper::call& c, VALUE self) {
    return accessors::fill<dataBase, textList>(c, self, &dataBase::getNeutralLines);
}

// --- module functions of Ulmek ---------------------------------------------

VALUE mUlmek_convertIdfierToString(wrapper::call& c, VALUE, VALUE rubyId) {
    // The module itself arrives as the second parameter and is ignored, since no database takes
    // part.
    idfier id;
    args::convert(rubyId, id, c.name, "Id", c.ok);
    // The converter may report a bad value and return normally. This check has to come before the
    // identifier is used, or the text would be built from an unfinished one.
    c.check();
    std::string text;
    idfier::idfierToString(id, text);
    return conversion(text);
}

VALUE mUlmek_convertStringToIdfier(wrapper::call& c, VALUE, VALUE rubyText) {
    std::string text;
    args::convert(rubyText, text, c.name, "Str", c.ok);
    c.check();
    // Created after the check, so a refused text never reaches the parser.
    idfier id;
    idfier::stringToIdfier(text, id);
    // The result takes the same Ruby form as the identifiers that the iterators yield.
    return conversion_idfier(id);
}

} // namespace

void defineClaDbMethods(VALUE k) {
    // The last number of each entry is the count of Ruby arguments, which must equal the number of
    // VALUE parameters after self in the function named. Blocks are not counted, so the each_
    // methods register 0.
    const wrapper::methods m(k);
    // new is defined on the class itself, the rest on its instances.
    PELOMARIX_DEFINE(m, singleton, "new", cClaDb_new, 0);
    PELOMARIX_DEFINE(m, method, "initialize", cClaDb_init, 0);
    PELOMARIX_DEFINE(m, method, "clone", cClaDb_clone, 0);
    // The trailing equals sign makes this Ruby's assignment form, db.Id = value, hence one
    // argument, while the reader Id below it takes none.
    PELOMARIX_DEFINE(m, method, "Id=", cClaDb_setId, 1);
    PELOMARIX_DEFINE(m, method, "Id", cClaDb_getId, 0);
    PELOMARIX_DEFINE(m, method, "insertMaterial", cClaDb_insertMaterial, 1);
    PELOMARIX_DEFINE(m, method, "eraseMaterial", cClaDb_eraseMaterial, 1);
    PELOMARIX_DEFINE(m, method, "getMaterialsNbr", cClaDb_getMaterialsNbr, 0);
    PELOMARIX_DEFINE(m, method, "getMaterialCopy", cClaDb_getMaterialCopy, 1);
    PELOMARIX_DEFINE(m, method, "each_material", cClaDb_each_material, 0);
    PELOMARIX_DEFINE(m, method, "each_materialId", cClaDb_each_materialId, 0);
    PELOMARIX_DEFINE(m, method, "insertLaminate", cClaDb_insertLaminate, 1);
    PELOMARIX_DEFINE(m, method, "eraseLaminate", cClaDb_eraseLaminate, 1);
    PELOMARIX_DEFINE(m, method, "getLaminatesNbr", cClaDb_getLaminatesNbr, 0);
    PELOMARIX_DEFINE(m, method, "getLaminateCopy", cClaDb_getLaminateCopy, 1);
    PELOMARIX_DEFINE(m, method, "each_laminate", cClaDb_each_laminate, 0);
    PELOMARIX_DEFINE(m, method, "each_laminateId", cClaDb_each_laminateId, 0);
    PELOMARIX_DEFINE(m, method, "insertLoad", cClaDb_insertLoad, 1);
    PELOMARIX_DEFINE(m, method, "eraseLoad", cClaDb_eraseLoad, 1);
    PELOMARIX_DEFINE(m, method, "getLoadsNbr", cClaDb_getLoadsNbr, 0);
    PELOMARIX_DEFINE(m, method, "getLoadCopy", cClaDb_getLoadCopy, 1);
    PELOMARIX_DEFINE(m, method, "each_load", cClaDb_each_load, 0);
    PELOMARIX_DEFINE(m, method, "each_loadId", cClaDb_each_loadId, 0);
    PELOMARIX_DEFINE(m, method, "getDbUnits", cClaDb_getDbUnits, 0);
    PELOMARIX_DEFINE(m, method, "setDbUnits", cClaDb_setDbUnits, 1);
    PELOMARIX_DEFINE(m, method, "setUnitsAllEntities", cClaDb_setUnitsAllEntities, 1);
    PELOMARIX_DEFINE(m, method, "setUnitsAllMaterials", cClaDb_setUnitsAllMaterials, 1);
    PELOMARIX_DEFINE(m, method, "setUnitsAllLaminates", cClaDb_setUnitsAllLaminates, 1);
    PELOMARIX_DEFINE(m, method, "setUnitsAllLoads", cClaDb_setUnitsAllLoads, 1);
    PELOMARIX_DEFINE(m, method, "changeUnitsAllEntities", cClaDb_changeUnitsAllEntities, 1);
    PELOMARIX_DEFINE(m, method, "changeUnitsAllMaterials", cClaDb_changeUnitsAllMaterials, 1);
    PELOMARIX_DEFINE(m, method, "changeUnitsAllLaminates", cClaDb_changeUnitsAllLaminates, 1);
    PELOMARIX_DEFINE(m, method, "changeUnitsAllLoads", cClaDb_changeUnitsAllLoads, 1);
    PELOMARIX_DEFINE(m, method, "readEdf", cClaDb_readEdf, 1);
    PELOMARIX_DEFINE(m, method, "writeNeutral", cClaDb_writeNeutral, 1);
    PELOMARIX_DEFINE(m, method, "readNeutral", cClaDb_readNeutral, 1);
    PELOMARIX_DEFINE(m, method, "initWithNeutralLines", cClaDb_initWithNeutralLines, 1);
    PELOMARIX_DEFINE(m, method, "getNeutralLines", cClaDb_getNeutralLines, 0);
}

void defineUlmekClaFunctions(VALUE module) {
    const wrapper::methods m(module);
    // Both take one argument, though their C++ functions also receive the module, which does not
    // count.
    PELOMARIX_DEFINE(m, moduleFunction, "convertIdfierToString", mUlmek_convertIdfierToString, 1);
    PELOMARIX_DEFINE(m, moduleFunction, "convertStringToIdfier", mUlmek_convertStringToIdfier, 1);
}
