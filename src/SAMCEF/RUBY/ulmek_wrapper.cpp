// The Samcef function of the module Ulmek: the groups of a Samcef deck.

#include "SAMCEF/RUBY/samcefClasses.hpp"

#include "COMMON/RUBY/arguments.hpp"
#include "COMMON/RUBY/classes.hpp"
#include "COMMON/RUBY/conversion.hpp"
#include "COMMON/RUBY/wrapper.hpp"

#include "COMMON/group/group.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"

#include <list>
#include <string>
#include <utility>

namespace {

using dravik::group;

// The groups of the deck, in the order in which the deck reader gives them
// (ascending group number), matched with the model of DB when given: read
// against the model, a range selects its entities without being expanded. A
// later group of the same name replaces an earlier one in the Hash, at the
// earlier one's place.
VALUE mUlmek_readGroupsFromSamcefDat(wrapper::call& c, VALUE, VALUE argv) {
    const long n = wrapper::argCount(c, argv);
    std::string fileName;
    dravik::samcef::dataBase* db = nullptr;
    if (n < 1 || n > 2)
        c.ok = false;
    else
        wrapper::convertArgs(c, argv, n, 0, wrapper::arg(fileName, "FileName"),
                             wrapper::arg(db, "DB"));
    c.check();
    std::list<group> groups;
    dravik::samcef::dataBase::readSamcefGroups(fileName, groups, db);
    VALUE hash = wrapper::protect([] { return rb_hash_new(); });
    for (group& g : groups) {
        VALUE key = wrapper::protect([&] { return textValue(g.getName()); });
        VALUE obj = c.wrap(cGroup, groupDataType, c.make<group>(std::move(g)));
        wrapper::protect([&] { return rb_hash_aset(hash, key, obj); });
        RB_GC_GUARD(key);
        RB_GC_GUARD(obj);
    }
    RB_GC_GUARD(hash);
    return hash;
}

} // namespace

void defineSamcefUlmekFunctions() {
    const wrapper::methods m(mUlmek);
    PELOMARIX_DEFINE(m, moduleFunction, "readGroupsFromSamcefDat", mUlmek_readGroupsFromSamcefDat,
                     -2);
}
