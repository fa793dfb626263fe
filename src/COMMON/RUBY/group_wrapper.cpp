// The Ruby class Group.

#include "COMMON/RUBY/accessors.hpp"
#include "COMMON/RUBY/arguments.hpp"
#include "COMMON/RUBY/classes.hpp"
#include "COMMON/RUBY/conversion.hpp"
#include "COMMON/RUBY/wrapper.hpp"

#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/group/group.hpp"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

using wrapper::arg;

using dravik::group;

// The set named by one of the four entity type words, or null.
const group::idSet* setOf(const group& grp, const std::string& type) {
    // Answers with the address of the group's own set, never a copy, so the pointer follows later
    // changes of the group and must not outlive it. The match is exact: "node" gives null. Note
    // that the script word "MPC" stands for what the library calls Rbes.
    if (type == "Node") return &grp.getNodes();
    if (type == "Element") return &grp.getElements();
    if (type == "MPC") return &grp.getRbes();
    if (type == "CoordSys") return &grp.getCoordinateSystems();
    return nullptr;
}

// The entity type word that a String holds, all its bytes; empty for any
// other text (one that holds a zero byte included: the text converter
// refuses it).
std::string_view typeWordOf(VALUE text) {
    // The views returned come from these literals, not from the Ruby String, so a caller may keep
    // one after the String is gone.
    static const std::string_view words[] = {"Element", "Node", "MPC", "CoordSys"};
    // The length is taken from Ruby rather than found by a zero byte: "Node" followed by a zero
    // byte has length 5 and so differs from "Node", length 4.
    const std::string_view t(RSTRING_PTR(text), static_cast<std::size_t>(RSTRING_LEN(text)));
    for (const std::string_view w : words)
        if (t == w) return w;
    // None of the four words is empty, so an empty view can only mean that no word matched.
    return std::string_view();
}

// Accepts the same four words as setOf, typeWordOf and cGroup_clearAllEntitiesByType. A new entity
// type has to be added in all four places, or some methods will refuse what others take.
bool isTypeWord(const std::string& type) {
    const std::string_view word(type);
    return word == "Node" || word == "Element" || word == "MPC" || word == "CoordSys";
}

// Replaces Ruby's usual allocate-then-initialize sequence: the C++ group exists before its Ruby
// object does, and initialize is not run from here. The class that received the call is ignored,
// so a script's subclass also gets a plain Group from new.
VALUE cGroup_new(wrapper::call& c, VALUE) {
    return c.wrap(cGroup, groupDataType, c.make<group>());
}

// Has nothing to set up, as the group is already built by cGroup_new; it only checks that self
// holds a group.
VALUE cGroup_init(wrapper::call& c, VALUE self) {
    wrapper::receiver<group>(c, self);
    return self;
}

// The copy constructor makes the new group, so changing the clone's sets leaves the receiver's
// alone.
VALUE cGroup_clone(wrapper::call& c, VALUE self) {
    group* grp = wrapper::receiver<group>(c, self);
    return c.wrap(cGroup, groupDataType, c.make<group>(*grp));
}

VALUE cGroup_setName(wrapper::call& c, VALUE self, VALUE a1) {
    return accessors::set<group, std::string>(c, self, a1, "GroupName", &group::setName, true);
}

// These wrappers are instances of one template, fixed at compile time by the member they read;
// they need no body here and are registered like the written functions.
constexpr auto cGroup_getName = &accessors::getter<group, &group::getName>;
constexpr auto cGroup_getNbrElements = &accessors::getter<group, &group::getNbrElements>;
constexpr auto cGroup_getNbrNodes = &accessors::getter<group, &group::getNbrNodes>;
constexpr auto cGroup_getNbrMpcs = &accessors::getter<group, &group::getNbrRbes>;
constexpr auto cGroup_getNbrCoordsys = &accessors::getter<group, &group::getNbrCoordinateSystems>;

// The ids of the entity type named by typeName.
const group::idSet& entitiesOf(wrapper::call& c, VALUE self, VALUE typeName) {
    // The reference returned points into the receiver's group. Both callers use it at once, to
    // convert it or to take its size; holding it across a call that changes the group would be
    // wrong.
    std::string type;
    group* grp = accessors::receiverAnd<group>(c, self, typeName, "TypeName", type);
    const group::idSet* ids = setOf(*grp, type);
    if (ids == nullptr) DRAVIK_RAISE(c.name, "invalid entity type name.");
    return *ids;
}

VALUE cGroup_getEntitiesByType(wrapper::call& c, VALUE self, VALUE typeName) {
    return conversion(entitiesOf(c, self, typeName));
}

VALUE cGroup_getNbrEntities(wrapper::call& c, VALUE self) {
    group* grp = wrapper::receiver<group>(c, self);
    // The position in the Array is all that tells the script which count is which: coordinate
    // systems, elements, nodes, MPCs. A group with 2, 10, 20 and 1 of them gives [2, 10, 20, 1],
    // so this order must not change.
    const int counts[4] = {grp->getNbrCoordinateSystems(), grp->getNbrElements(),
                           grp->getNbrNodes(), grp->getNbrRbes()};
    // Making and filling an Array can raise in Ruby, which would jump over C++ frames; hence the
    // protection. The counts are read beforehand, so that the protected part handles only plain
    // integers.
    return wrapper::protect([&]() {
        VALUE a = rb_ary_new_capa(4);
        for (int n : counts) rb_ary_push(a, INT2NUM(n));
        return a;
    });
}

VALUE cGroup_getNbrEntitiesByType(wrapper::call& c, VALUE self, VALUE typeName) {
    return conversion(static_cast<int>(entitiesOf(c, self, typeName).size()));
}

// addType: 1 adds, 0 replaces the four sets, -1 removes.
VALUE makeEntities(wrapper::call& c, VALUE self, VALUE entities, int addType) {
    static const bool allTypes[4] = {true, true, true, true};
    std::string list;
    group* grp = accessors::receiverAnd<group>(c, self, entities, "Entities", list);
    grp->makeEntities(nullptr, list, allTypes, addType);
    // Returning self lets scripts chain calls, as in grp.setEntities(a).removeEntities(b).
    return self;
}

VALUE cGroup_setEntities(wrapper::call& c, VALUE self, VALUE entities) {
    return makeEntities(c, self, entities, 0);
}

VALUE cGroup_addEntities(wrapper::call& c, VALUE self, VALUE entities) {
    return makeEntities(c, self, entities, 1);
}

VALUE cGroup_removeEntities(wrapper::call& c, VALUE self, VALUE a1) {
    return makeEntities(c, self, a1, -1);
}

// The type word is checked before anything changes: the replacing form
// would otherwise empty the four sets before the library refuses the word.
VALUE makeEntitiesByType(wrapper::call& c, VALUE self, VALUE typeName, VALUE entities,
                         int addType) {
    // One id added under a type word, as scripts add them in loops: read in
    // place, no text or list is made for it. Anything else takes the general
    // way, with its messages.
    int id = 0;
    // The String test must come before typeWordOf, which reads the bytes of its argument as a
    // String without checking. Replacing and removing never take this short way.
    if (addType == 1 && RB_TYPE_P(typeName, T_STRING) && args::isInt32(entities, id)) {
        const std::string_view word = typeWordOf(typeName);
        // With ("Node", 12) the word is "Node" and id is 12. An unknown word, or a false answer of
        // addEntityByType, falls through to the general way below, which starts again from the
        // original arguments.
        if (!word.empty() && wrapper::receiver<group>(c, self)->addEntityByType(word, id))
            return self;
    }
    std::string type;
    group* grp = accessors::receiverAnd<group>(c, self, typeName, "TypeName", type);
    if (!isTypeWord(type)) DRAVIK_RAISE(c.name, "invalid entity type.");
    std::string list;
    std::vector<int> ids;
    // nil goes with the text form, so the text converter decides what becomes of it; it is never
    // tried as a list of ids.
    if (NIL_P(entities) || RB_TYPE_P(entities, T_STRING)) {
        args::convert(entities, list, c.name, "Entities", c.ok);
        c.check();
        grp->makeEntitiesByType(nullptr, list, type, addType);
    } else if (args::checkConversion(entities, ids)) {
        // The check stands between conversion and library call, so a list that failed to convert
        // does not reach the group.
        args::convert(entities, ids, c.name, "Entities", c.ok);
        c.check();
        // The form of the library taking a vector keeps the group's name.
        grp->makeEntitiesByType(nullptr, ids, type, addType);
    } else {
        DRAVIK_RAISE(c.name, "invalid \"Entities\" argument type.");
    }
    return self;
}

VALUE cGroup_setEntitiesByType(wrapper::call& c, VALUE self, VALUE typeName, VALUE entities) {
    return makeEntitiesByType(c, self, typeName, entities, 0);
}

VALUE cGroup_addEntitiesByType(wrapper::call& c, VALUE self, VALUE typeName, VALUE entities) {
    return makeEntitiesByType(c, self, typeName, entities, 1);
}

VALUE cGroup_removeEntitiesByType(wrapper::call& c, VALUE self, VALUE a1, VALUE a2) {
    return makeEntitiesByType(c, self, a1, a2, -1);
}

VALUE cGroup_clearAllEntitiesByType(wrapper::call& c, VALUE self, VALUE typeName) {
    std::string type;
    group* grp = accessors::receiverAnd<group>(c, self, typeName, "TypeName", type);
    // Only the set of the named type is emptied. An unknown word reaches the last branch and
    // raises with the group unchanged.
    if (type == "Node")
        grp->removeNodes();
    else if (type == "Element")
        grp->removeElements();
    else if (type == "MPC")
        grp->removeRbes();
    else if (type == "CoordSys")
        grp->removeCoordSystems();
    else
        DRAVIK_RAISE(c.name, "invalid type for entities.");
    return self;
}

// Works on the receiver itself, not on a copy, and returns nil: unlike the set, add and remove
// methods it cannot be followed by another call in a chain.
VALUE cGroup_matchWithDbEntities(wrapper::call& c, VALUE self, VALUE dbArg) {
    dravik::common::dataBase* db = nullptr;
    group* grp = accessors::receiverAnd<group>(c, self, dbArg, "DB", db);
    db->matchGroupWithFEM(*grp);
    return Qnil;
}

VALUE cGroup_importEntitiesByType(wrapper::call& c, VALUE self, VALUE argv) {
    long n = 0;
    group* grp = wrapper::receiverAndCount<group>(c, self, argv, n);
    std::string type;
    dravik::common::dataBase* db = nullptr;
    group* source = nullptr;
    // With two arguments both bounds keep -1 and are handed to the library as they are.
    int idMin = -1, idMax = -1;
    // Three arguments are refused: the bounds come as a pair or not at all.
    if (n != 2 && n != 4) {
        wrapper::countError(c.name, "   expected between 2 or 4 arguments.");
        c.ok = false;
    } else {
        VALUE a = rb_ary_entry(argv, 0);
        args::convert(a, type, c.name, "TYPE", c.ok);
        // The kind of FROM picks the source: a database is tried first, then a group, so at most
        // one of the two pointers gets set. An object of neither kind leaves both null without
        // marking the call as failed.
        VALUE from = rb_ary_entry(argv, 1);
        if (args::checkConversion(from, db))
            args::convert(from, db, c.name, "FROM", c.ok);
        else if (args::checkConversion(from, source))
            args::convert(from, source, c.name, "FROM", c.ok);
        if (n == 4) {
            wrapper::convertArgs(c, argv, n, 2, arg(idMin, "IdMin"), arg(idMax, "IdMax"));
        }
    }
    // A wrong count or a failed conversion ends here; a FROM of the wrong kind passes and is
    // refused by the last branch below.
    c.check();
    if (db != nullptr)
        grp->importEntitiesByType(type, *db, idMin, idMax);
    else if (source != nullptr)
        grp->importEntitiesByType(type, *source, idMin, idMax);
    else
        DRAVIK_RAISE(c.name, "unexpected value for \"fromType\"");
    return Qnil;
}

// The operators: a new group, the receiver's name, operands unchanged.
template <class Op>
VALUE combine(wrapper::call& c, VALUE self, VALUE other, Op op) {
    // op is a member function of group, run on the new group with both operands as arguments. In a
    // + a the operands are one object, but the output is still a separate one. It is wrapped only
    // after op has filled it, so a failing operation gives the script no half-made group.
    group* b = nullptr;
    group* a = accessors::receiverAnd<group>(c, self, other, "Other", b);
    group* out = c.make<group>();
    (out->*op)(*a, *b);
    return c.wrap(cGroup, groupDataType, out);
}

VALUE cGroup_operatorPlus(wrapper::call& c, VALUE self, VALUE a1) {
    return combine(c, self, a1, &group::merge);
}
VALUE cGroup_operatorMinus(wrapper::call& c, VALUE self, VALUE a1) {
    return combine(c, self, a1, &group::difference);
}
VALUE cGroup_operatorMult(wrapper::call& c, VALUE self, VALUE a1) {
    return combine(c, self, a1, &group::intersect);
}
// The / operator is bound to exclOr; it has nothing to do with division.
VALUE cGroup_operatorDiv(wrapper::call& c, VALUE self, VALUE a1) {
    return combine(c, self, a1, &group::exclOr);
}

VALUE cGroup_toBlob(wrapper::call& c, VALUE self) {
    return accessors::toBlob<group>(c, self);
}
VALUE cGroup_fromBlob(wrapper::call& c, VALUE self, VALUE a1) {
    return accessors::fromBlob<group>(c, self, a1);
}

VALUE eachId(wrapper::call& c, VALUE self, const group::idSet& (group::*ids)() const) {
    group* grp = wrapper::receiver<group>(c, self);
    const group::idSet& set = (grp->*ids)();
    // The ids are copied before the first yield, so the block may change the group: one that
    // removes each node it receives still gets every id present at the start, and ids it adds are
    // not visited. dbWrapper::eachId differs: it follows the live table.
    const std::vector<int> snapshot(set.begin(), set.end());
    return wrapper::yieldInts(snapshot);
}

VALUE cGroup_each_element(wrapper::call& c, VALUE self) {
    return eachId(c, self, &group::getElements);
}
VALUE cGroup_each_mpc(wrapper::call& c, VALUE self) {
    return eachId(c, self, &group::getRbes);
}
VALUE cGroup_each_node(wrapper::call& c, VALUE self) {
    return eachId(c, self, &group::getNodes);
}
VALUE cGroup_each_coordsys(wrapper::call& c, VALUE self) {
    return eachId(c, self, &group::getCoordinateSystems);
}

// A group named Wing prints as Group("Wing"); a nameless one shows the address of its C++ object,
// which tells two such groups apart while both live.
VALUE cGroup_write(wrapper::call& c, VALUE self) {
    group* grp = wrapper::receiver<group>(c, self);
    const std::string name = grp->getName();
    if (!name.empty()) return conversion("Group(\"" + name + "\")");
    // Ample room: a 64-bit address printed as 0x and 16 digits makes 18 characters, 25 with
    // "Group(" and ")". snprintf would cut a longer text rather than overrun the array.
    char text[64];
    std::snprintf(text, sizeof text, "Group(%p)", static_cast<void*>(grp));
    return conversion(static_cast<const char*>(text));
}

} // namespace

// cGroup must already hold the Ruby class when this runs, since every method is attached to it.
// The last value of each entry is the number of script arguments, self not counted, and has to
// agree with the function's VALUE parameters.
void defineGroupMethods() {
    const wrapper::methods m(cGroup);
    PELOMARIX_DEFINE(m, singleton, "new", cGroup_new, 0);
    PELOMARIX_DEFINE(m, method, "initialize", cGroup_init, 0);
    PELOMARIX_DEFINE(m, method, "clone", cGroup_clone, 0);
    PELOMARIX_DEFINE(m, method, "Name=", cGroup_setName, 1);
    PELOMARIX_DEFINE(m, method, "Name", cGroup_getName, 0);
    PELOMARIX_DEFINE(m, method, "NbrElements", cGroup_getNbrElements, 0);
    PELOMARIX_DEFINE(m, method, "NbrNodes", cGroup_getNbrNodes, 0);
    PELOMARIX_DEFINE(m, method, "NbrMpcs", cGroup_getNbrMpcs, 0);
    PELOMARIX_DEFINE(m, method, "NbrCoordsys", cGroup_getNbrCoordsys, 0);
    PELOMARIX_DEFINE(m, method, "getEntitiesByType", cGroup_getEntitiesByType, 1);
    PELOMARIX_DEFINE(m, method, "getNbrEntities", cGroup_getNbrEntities, 0);
    PELOMARIX_DEFINE(m, method, "getNbrEntitiesByType", cGroup_getNbrEntitiesByType, 1);
    PELOMARIX_DEFINE(m, method, "setEntities", cGroup_setEntities, 1);
    PELOMARIX_DEFINE(m, method, "setEntitiesByType", cGroup_setEntitiesByType, 2);
    PELOMARIX_DEFINE(m, method, "addEntities", cGroup_addEntities, 1);
    PELOMARIX_DEFINE(m, method, "addEntitiesByType", cGroup_addEntitiesByType, 2);
    PELOMARIX_DEFINE(m, method, "removeEntities", cGroup_removeEntities, 1);
    PELOMARIX_DEFINE(m, method, "removeEntitiesByType", cGroup_removeEntitiesByType, 2);
    PELOMARIX_DEFINE(m, method, "clearAllEntitiesByType", cGroup_clearAllEntitiesByType, 1);
    PELOMARIX_DEFINE(m, method, "matchWithDbEntities", cGroup_matchWithDbEntities, 1);
    // -2 is Ruby's convention for passing all arguments in one Array, which is why the function
    // takes a single argv and counts its entries itself.
    PELOMARIX_DEFINE(m, method, "importEntitiesByType", cGroup_importEntitiesByType, -2);
    PELOMARIX_DEFINE(m, method, "+", cGroup_operatorPlus, 1);
    PELOMARIX_DEFINE(m, method, "-", cGroup_operatorMinus, 1);
    PELOMARIX_DEFINE(m, method, "*", cGroup_operatorMult, 1);
    PELOMARIX_DEFINE(m, method, "/", cGroup_operatorDiv, 1);
    PELOMARIX_DEFINE(m, method, "toBlob", cGroup_toBlob, 0);
    PELOMARIX_DEFINE(m, method, "fromBlob", cGroup_fromBlob, 1);
    PELOMARIX_DEFINE(m, method, "each_element", cGroup_each_element, 0);
    PELOMARIX_DEFINE(m, method, "each_mpc", cGroup_each_mpc, 0);
    PELOMARIX_DEFINE(m, method, "each_node", cGroup_each_node, 0);
    PELOMARIX_DEFINE(m, method, "each_coordsys", cGroup_each_coordsys, 0);
    PELOMARIX_DEFINE(m, method, "to_s", cGroup_write, 0);
}
