// The Samcef function of the module Ulmek: the groups of a Samcef deck.

#include "SAMCEF/RUBY/samcefClasses.hpp"

#include "COMMON/RUBY/arguments.hpp"
#include "COMMON/RUBY/classes.hpp"
#include "COMMON/RUBY/conversion.hpp"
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
VALUE mUlmek_readGroupsFromSamcefDat(VALUE, VALUE argv) {
    return PELOMARIX_WRAP("mUlmek_readGroupsFromSamcefDat", [&](wrapper::call& c) {
        const long n = wrapper::argCount(c, argv);
        std::string fileName;
        dravik::samcef::dataBase* db = nullptr;
        if (n < 1 || n > 2) {
            c.ok = false;
        } else {
            VALUE a = rb_ary_entry(argv, 0);
            args::convert(a, fileName, c.name, "FileName", c.ok);
            if (n == 2) {
                a = rb_ary_entry(argv, 1);
                args::convert(a, db, c.name, "DB", c.ok);
            }
        }
        c.check();
        std::list<group> groups;
        dravik::samcef::dataBase::readSamcefGroups(fileName, groups);
        std::map<std::string, group*> out;
        try {
            for (group& g : groups) {
                if (db != nullptr) db->matchGroupWithFEM(g);
                group*& slot = out[g.getName()];
                delete slot;
                slot = nullptr;
                slot = new group(g);
            }
        } catch (...) {
            for (auto& e : out) delete e.second;
            throw;
        }
        return conversion(out);
    });
}

} // namespace

void defineSamcefUlmekFunctions() {
    rb_define_module_function(mUlmek, "readGroupsFromSamcefDat", mUlmek_readGroupsFromSamcefDat,
                              -2);
}
