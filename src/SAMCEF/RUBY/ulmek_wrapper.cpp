// The Samcef function of the module Ulmek: the groups of a Samcef deck.

#include "SAMCEF/RUBY/samcefClasses.hpp"

#include "COMMON/RUBY/arguments.hpp"
#include "COMMON/RUBY/classes.hpp"
#include "COMMON/RUBY/conversion.hpp"
#include "COMMON/RUBY/dbWrapperHelpers.hpp"
#include "COMMON/RUBY/wrapper.hpp"

#include "COMMON/group/group.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"

#include <list>
#include <map>
#include <string>

namespace {

using dravik::group;

// The groups of the deck by name, matched with the model of DB when given.
// A later group of the same name replaces an earlier one.
VALUE mUlmek_readGroupsFromSamcefDat(wrapper::call& c, VALUE, VALUE argv) {
    return dbWrapper::groupsByName<dravik::samcef::dataBase>(
        c, argv, &dravik::samcef::dataBase::readSamcefGroups);
}

} // namespace

void defineSamcefUlmekFunctions() {
    const wrapper::methods m(mUlmek);
    PELOMARIX_DEFINE(m, moduleFunction, "readGroupsFromSamcefDat", mUlmek_readGroupsFromSamcefDat,
                     -2);
}
