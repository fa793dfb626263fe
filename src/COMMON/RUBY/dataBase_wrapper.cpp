// The Ruby class DataBase: the methods that every model database (NastranDb,
// SamcefDb) inherits.

#include "COMMON/RUBY/accessors.hpp"
#include "COMMON/RUBY/arguments.hpp"
#include "COMMON/RUBY/classes.hpp"
#include "COMMON/RUBY/conversion.hpp"
#include "COMMON/RUBY/dbWrapperHelpers.hpp"
#include "COMMON/RUBY/wrapper.hpp"

#include "CLA/RUBY/arguments.hpp"
#include "CLA/RUBY/claClasses.hpp"
#include "CLA/dataBase/dataBase.hpp"
#include "CLA/util/femCalc.hpp"
#include "COMMON/attachStorage/attachStorage.hpp"
#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/dataBase/gmsh.hpp"
#include "COMMON/group/group.hpp"
#include "COMMON/result/resKeyList.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/util/fileOutput.hpp"

#include <cstdio>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using wrapper::arg;

using dravik::group;
using dravik::result;
using dravik::common::dataBase;

// Gives Ruby scripts the operations of a model database: queries, groups, abbreviations, stored
// results, laminate calculations and Gmsh files. Short methods go through the accessors templates;
// longer ones convert into locals, collect failures in c.ok, print usage lines where the forms
// vary, and call c.check() before the library is touched. Iterating methods copy what they walk
// before the first yield, since the block may change the database. Objects made for the script
// stay with the call, or in a map cleaned on failure, until they are handed to Ruby.
// defineDataBaseMethods binds it all to the class.
VALUE entry(VALUE argv, long i) {
    return rb_ary_entry(argv, i);
}

// ---------------------------------------------------------------------------
// Model queries

VALUE cDataBase_getElementType(wrapper::call& c, VALUE self, VALUE a1) {
    // Only the argument type is spelled out; the result type follows from the member passed, so
    // numbers, names and yes-or-no answers share this one helper.
    return accessors::query<dataBase, int>(c, self, a1, "ElemId", &dataBase::getElementType);
}
VALUE cDataBase_getElementTypeName(wrapper::call& c, VALUE self, VALUE a1) {
    return accessors::query<dataBase, int>(c, self, a1, "ElemId", &dataBase::getElementTypeName);
}
VALUE cDataBase_getElementDim(wrapper::call& c, VALUE self, VALUE a1) {
    return accessors::query<dataBase, int>(c, self, a1, "ElemId", &dataBase::getElementDim);
}
VALUE cDataBase_getElementNbrNodes(wrapper::call& c, VALUE self, VALUE a1) {
    return accessors::query<dataBase, int>(c, self, a1, "ElemId", &dataBase::getElementNbrNodes);
}
VALUE cDataBase_getElementNbrCornerNodes(wrapper::call& c, VALUE self, VALUE a1) {
    return accessors::query<dataBase, int>(c, self, a1, "ElemId",
                                           &dataBase::getElementNbrCornerNodes);
}

VALUE cDataBase_checkCoordSysExists(wrapper::call& c, VALUE self, VALUE a1) {
    return accessors::query<dataBase, int>(c, self, a1, "Id", &dataBase::checkCoordSysExists);
}
VALUE cDataBase_checkElementExists(wrapper::call& c, VALUE self, VALUE a1) {
    return accessors::query<dataBase, int>(c, self, a1, "Id", &dataBase::checkElementExists);
}
VALUE cDataBase_checkNodeExists(wrapper::call& c, VALUE self, VALUE a1) {
    return accessors::query<dataBase, int>(c, self, a1, "Id", &dataBase::checkNodeExists);
}
VALUE cDataBase_checkRbeExists(wrapper::call& c, VALUE self, VALUE a1) {
    return accessors::query<dataBase, int>(c, self, a1, "Id", &dataBase::checkRbeExists);
}

// These counts take no argument, so each is an instance of the getter template, bound directly as
// a function without a body here.
constexpr auto cDataBase_getNbrAbbreviations =
    &accessors::getter<dataBase, &dataBase::getNbrAbbreviations>;
constexpr auto cDataBase_getNbrGroups = &accessors::getter<dataBase, &dataBase::getNbrGroups>;
constexpr auto cDataBase_getNbrCoordSys = &accessors::getter<dataBase, &dataBase::getNbrCoordSys>;
constexpr auto cDataBase_getNbrElements = &accessors::getter<dataBase, &dataBase::getNbrElements>;
constexpr auto cDataBase_getNbrNodes = &accessors::getter<dataBase, &dataBase::getNbrNodes>;

// Shared by the five getGroupAll methods, which differ only in the member that fills the group.
// Those members are const: the database is read, and the script gets a separate group that does
// not follow later changes of the model.
VALUE allEntities(wrapper::call& c, VALUE self, void (dataBase::*fill)(group&) const) {
    dataBase* db = wrapper::receiver<dataBase>(c, self);
    // Nothing here deletes the group if the fill throws: it is made through c so that the call
    // holds it until wrap passes it to Ruby.
    group* grp = c.make<group>();
    (db->*fill)(*grp);
    return c.wrap(cGroup, groupDataType, grp);
}

VALUE cDataBase_getGroupAllElements(wrapper::call& c, VALUE self) {
    return allEntities(c, self, &dataBase::getGroupAllElements);
}
VALUE cDataBase_getGroupAllNodes(wrapper::call& c, VALUE self) {
    return allEntities(c, self, &dataBase::getGroupAllNodes);
}
VALUE cDataBase_getGroupAllRbes(wrapper::call& c, VALUE self) {
    return allEntities(c, self, &dataBase::getGroupAllRbes);
}
VALUE cDataBase_getGroupAllCoordSys(wrapper::call& c, VALUE self) {
    return allEntities(c, self, &dataBase::getGroupAllCoordSys);
}
VALUE cDataBase_getGroupAllFEM(wrapper::call& c, VALUE self) {
    return allEntities(c, self, &dataBase::getGroupAllFEM);
}

// ---------------------------------------------------------------------------
// Groups held by the database

VALUE cDataBase_readGroupsFromPatranSession(wrapper::call& c, VALUE self, VALUE a1) {
    // accessors::set serves any operation with one converted argument and nothing to return, not
    // just setters.
    return accessors::set<dataBase, std::string>(c, self, a1, "FileName",
                                                 &dataBase::readGroupsFromPatranSession, false);
}
VALUE cDataBase_writeGroupsToPatranSession(wrapper::call& c, VALUE self, VALUE a1) {
    return accessors::set<dataBase, std::string>(c, self, a1, "FileName",
                                                 &dataBase::writeGroupsToPatranSession, false);
}

VALUE cDataBase_addGroupCopy(wrapper::call& c, VALUE self, VALUE grpArg) {
    group* grp = nullptr;
    // grp is filled through the reference and dereferenced on the next line without a test, so
    // this relies on receiverAnd not returning after a failed conversion.
    dataBase* db = accessors::receiverAnd<dataBase>(c, self, grpArg, "Grp", grp);
    db->addGroupCopy(*grp, true);
    return Qnil;
}

VALUE cDataBase_getAllGroupNames(wrapper::call& c, VALUE self) {
    return accessors::fill<dataBase, std::vector<std::string>>(c, self,
                                                               &dataBase::getAllGroupNames);
}
VALUE cDataBase_checkGroupExists(wrapper::call& c, VALUE self, VALUE a1) {
    return accessors::query<dataBase, std::string>(c, self, a1, "GroupName",
                                                   &dataBase::checkGroupExists);
}

VALUE cDataBase_getGroupCopy(wrapper::call& c, VALUE self, VALUE nameArg) {
    std::string name;
    dataBase* db = accessors::receiverAnd<dataBase>(c, self, nameArg, "GroupName", name);
    // Asked before the group is made, so that an unknown name raises an error that shows the name,
    // instead of handing the script a group with nothing copied into it.
    if (!db->checkGroupExists(name)) {
        dravik::out() << "Group Name = \"" << name << "\"" << std::endl;
        DRAVIK_RAISE(c.name, "Group not found in DB");
    }
    group* grp = c.make<group>();
    db->getGroupCopy(name, *grp);
    return c.wrap(cGroup, groupDataType, grp);
}

VALUE cDataBase_eraseGroup(wrapper::call& c, VALUE self, VALUE a1) {
    return accessors::set<dataBase, std::string>(c, self, a1, "GroupName", &dataBase::eraseGroup,
                                                 false);
}
VALUE cDataBase_eraseAllGroups(wrapper::call& c, VALUE self) {
    return accessors::act<dataBase>(c, self, &dataBase::eraseAllGroups);
}

// The names are taken before the first yield: the block may add or erase
// groups of the same database.
VALUE cDataBase_each_groupName(wrapper::call& c, VALUE self) {
    std::vector<std::string> names;
    wrapper::receiver<dataBase>(c, self)->getAllGroupNames(names);
    // The block runs from here on, and works against the local list, not against the database's
    // own table.
    return wrapper::yieldTexts(names);
}

// ---------------------------------------------------------------------------
// Name and abbreviations

VALUE cDataBase_setName(wrapper::call& c, VALUE self, VALUE a1) {
    return accessors::set<dataBase, std::string>(c, self, a1, "DbName", &dataBase::setName, false);
}

constexpr auto cDataBase_getName = &accessors::getter<dataBase, &dataBase::getName>;

VALUE cDataBase_clearAbbreviations(wrapper::call& c, VALUE self) {
    return accessors::act<dataBase>(c, self, &dataBase::clearAbbreviations);
}

VALUE cDataBase_addAbbreviation(wrapper::call& c, VALUE self, VALUE a1, VALUE a2) {
    return accessors::act2<dataBase, std::string, std::string>(c, self, a1, a2, "Key", "Val",
                                                               &dataBase::addAbbreviation);
}

VALUE cDataBase_addAbbreviations(wrapper::call& c, VALUE self, VALUE a1) {
    return accessors::set<dataBase, dataBase::abbreviationsMap>(c, self, a1, "AbbList",
                                                                &dataBase::addAbbreviations, false);
}
VALUE cDataBase_checkAbbreviationExists(wrapper::call& c, VALUE self, VALUE a1) {
    return accessors::query<dataBase, std::string>(c, self, a1, "Key",
                                                   &dataBase::checkAbbreviationExists);
}

VALUE cDataBase_getAbbreviation(wrapper::call& c, VALUE self, VALUE a1) {
    return accessors::query<dataBase, std::string>(c, self, a1, "Key", &dataBase::getAbbreviation);
}
VALUE cDataBase_getAbbreviations(wrapper::call& c, VALUE self) {
    return accessors::fill<dataBase, dataBase::abbreviationsMap>(c, self,
                                                                 &dataBase::getAbbreviations);
}

// Walks a copy of the table: the block may change the abbreviations.
VALUE cDataBase_each_abbreviation(wrapper::call& c, VALUE self) {
    dataBase::abbreviationsMap list;
    wrapper::receiver<dataBase>(c, self)->getAbbreviations(list);
    for (const auto& e : list) {
        // The pair is built and yielded under protect because a raise or break in the block would
        // otherwise jump over the destructor of list, which C++ frames do not survive properly.
        wrapper::protect(
            [&]() { return rb_yield(rb_assoc_new(textValue(e.first), textValue(e.second))); });
    }
    return Qnil;
}

VALUE cDataBase_write(wrapper::call& c, VALUE self) {
    return accessors::addressText<dataBase>(c, self, "DataBase");
}

// ---------------------------------------------------------------------------
// Result storage, switches and cache

VALUE cDataBase_getStorageBufferMaxCapacity(wrapper::call&, VALUE) {
    // The capacity is static in attachStorage, shared by all databases of the process. That is why
    // the receiver is not read and the method is bound to the class.
    return conversion(dravik::common::attachStorage::getStorageMaxCapacityMB());
}

// A negative capacity caches nothing, as 0, and no capacity is meant by a
// NaN: both are refused, the capacity as it was. A capacity past the largest
// word count is that count.
VALUE cDataBase_setStorageBufferMaxCapacity(wrapper::call& c, VALUE, VALUE capacity) {
    float mb = 0.0f;
    args::convert(capacity, mb, c.name, "Capacity", c.ok);
    // Written as a negated comparison to catch NaN, for which mb < 0 would be false as well: -1
    // and NaN are refused, 0 passes. The test waits for c.ok so that a failed conversion is not
    // reported twice.
    if (c.ok && !(mb >= 0.0f))
        args::report(c.name, "Capacity", "\" argument must be a Real object of 0 or more.", c.ok);
    c.check();
    dravik::common::attachStorage::setStorageMaxCapacityMB(mb);
    return Qnil;
}

VALUE cDataBase_enableLayeredResultsReading(wrapper::call&, VALUE) {
    // A static switch: it holds for all databases of the process, not for one object.
    dataBase::enableLayeredResultsReading();
    return Qnil;
}

VALUE cDataBase_disableLayeredResultsReading(wrapper::call&, VALUE) {
    dataBase::disableLayeredResultsReading();
    return Qnil;
}

// The argument check of the sub-layer switches is their own: a refused
// argument raises with the wrapper's name, without the frame's trace. A list
// is all or nothing: a name without a switch is refused (by the library's
// own refusal, so with its texts) before any name of the list is switched.
VALUE subLayersReading(wrapper::call& c, VALUE slayers, bool enable) {
    // switchTexts reads the script's argument into names and runs the function below on them; the
    // enable flag is the only difference between the two public methods.
    return dbWrapper::switchTexts(c, slayers, "SLayers", ": bad conversion of arguments",
                                  [&](const std::vector<std::string>& names) {
                                      const auto set = [enable](const std::string& n) {
                                          if (enable)
                                              dataBase::enableSubLayerReading(n);
                                          else
                                              dataBase::disableSubLayerReading(n);
                                      };
                                      // The first pass sends only names other than the three known
                                      // ones, so that the library refuses them while nothing is
                                      // switched yet. For ["Mid", "Foo"] it calls set("Foo"),
                                      // which throws, and "Mid" keeps its state. A new sub-layer
                                      // name in the library has to be added to this test too, or
                                      // it would be switched in the first pass.
                                      for (const std::string& n : names)
                                          if (n != "Bottom" && n != "Mid" && n != "Top") set(n);
                                      // Reached only when no name was refused; here the whole list
                                      // is switched, in its own order.
                                      for (const std::string& n : names) set(n);
                                  });
}

VALUE cDataBase_enableSubLayersReading(wrapper::call& c, VALUE, VALUE slayers) {
    return subLayersReading(c, slayers, true);
}

VALUE cDataBase_disableSubLayersReading(wrapper::call& c, VALUE, VALUE slayers) {
    return subLayersReading(c, slayers, false);
}

// Reads the three names in the order load case, sub-case, result. The key is built even when a
// conversion failed, so callers must pass c.check() before they use it.
void readKeyNames(wrapper::call& c, VALUE lc, VALUE sc, VALUE res, dataBase::key& k) {
    std::string lcName, scName, resName;
    args::convert(lc, lcName, c.name, "LcName", c.ok);
    args::convert(sc, scName, c.name, "ScName", c.ok);
    args::convert(res, resName, c.name, "ResName", c.ok);
    k = dataBase::key(lcName, scName, resName);
}

VALUE cDataBase_addResult(wrapper::call& c, VALUE self, VALUE lc, VALUE sc, VALUE resName,
                          VALUE resArg) {
    dataBase* db = nullptr;
    result* res = nullptr;
    dataBase::key k;
    // Converted in the order of the script's arguments, so that reports come in that order; the
    // result is last because it follows the three names.
    args::convert(self, db, c.name, "Self", c.ok);
    readKeyNames(c, lc, sc, resName, k);
    args::convert(resArg, res, c.name, "Res", c.ok);
    c.check();
    db->addResult(k, *res);
    return Qnil;
}

// A query of the result stored under LcName, ScName, ResName.
template <class R>
VALUE resultQuery(wrapper::call& c, VALUE self, VALUE lc, VALUE sc, VALUE resName,
                  R (dataBase::*query)(const dataBase::key&) const) {
    dataBase* db = nullptr;
    dataBase::key k;
    args::convert(self, db, c.name, "Self", c.ok);
    readKeyNames(c, lc, sc, resName, k);
    c.check();
    // The type R, taken from the member passed, picks the overload of conversion. The same body
    // thus serves checkResultExists and getResultSize.
    return conversion((db->*query)(k));
}

VALUE cDataBase_checkResultExists(wrapper::call& c, VALUE self, VALUE a1, VALUE a2, VALUE a3) {
    return resultQuery(c, self, a1, a2, a3, &dataBase::checkResultExists);
}
VALUE cDataBase_getResultSize(wrapper::call& c, VALUE self, VALUE a1, VALUE a2, VALUE a3) {
    return resultQuery(c, self, a1, a2, a3, &dataBase::getResultSize);
}

VALUE cDataBase_removeResults(wrapper::call& c, VALUE self, VALUE a1, VALUE a2) {
    return accessors::act2<dataBase, std::string, std::string>(c, self, a1, a2, "Method", "StrId",
                                                               &dataBase::removeResults);
}

VALUE cDataBase_removeAllResults(wrapper::call& c, VALUE self) {
    return accessors::act<dataBase>(c, self, &dataBase::removeAllResults);
}

// The factors: one Float, or an Array whose elements are Floats or Integers
// (an Integer is taken as its value). Each element is tested before it is
// read, so that a non-numeric one is reported like any bad argument instead
// of leaving through Ruby's own numeric conversion.
void convertFactors(wrapper::call& c, VALUE v, std::vector<float>& factors) {
    // The text starts with the quote that closes the argument's name, which the report puts in
    // front of it.
    const char* const tail = "\" argument must be an Array of real objects.";
    factors.clear();
    // A single Float is taken as a list of one. A single Integer is not: 2.0 and [2] are accepted,
    // a bare 2 is refused by the Array test below.
    if (RB_FLOAT_TYPE_P(v)) {
        factors.push_back(static_cast<float>(rb_float_value(v)));
        return;
    }
    if (!RB_TYPE_P(v, T_ARRAY)) {
        args::report(c.name, "Factors", tail, c.ok);
        return;
    }
    const long n = RARRAY_LEN(v);
    // A bad element does not stop the loop, so each one gets its report. It adds nothing to
    // factors, which is then shorter than the Array; the caller must look at c.ok before it trusts
    // the length.
    for (long i = 0; i < n; ++i) {
        VALUE e = rb_ary_entry(v, i);
        // Ruby keeps integers in two forms, small ones inside the VALUE and large ones as Bignum
        // objects, and each needs its own reading. Single precision rounds integers past 2 to the
        // power 24: 16777217 becomes 16777216.
        if (RB_FLOAT_TYPE_P(e))
            factors.push_back(static_cast<float>(rb_float_value(e)));
        else if (RB_FIXNUM_P(e))
            factors.push_back(static_cast<float>(FIX2LONG(e)));
        else if (RB_TYPE_P(e, T_BIGNUM))
            factors.push_back(static_cast<float>(rb_big2dbl(e)));
        else
            args::report(c.name, "Factors", tail, c.ok);
    }
}

VALUE cDataBase_buildLoadCasesCombili(wrapper::call& c, VALUE self, VALUE newLc, VALUE factorsArg,
                                      VALUE lcNamesArg) {
    dataBase* db = nullptr;
    std::string newLcName;
    std::vector<float> factors;
    std::vector<std::string> lcNames;
    args::convert(self, db, c.name, "Self", c.ok);
    args::convert(newLc, newLcName, c.name, "NewLcName", c.ok);
    convertFactors(c, factorsArg, factors);
    args::convert(lcNamesArg, lcNames, c.name, "LcNames", c.ok);
    // Compared only while c.ok holds: with [1.0, "x"] and two names, factors has one element, and
    // a complaint about the counts would hide the real cause.
    if (c.ok && factors.size() != lcNames.size()) {
        dravik::out() << "Nbr of factors and nbr of elementary load cases must match." << std::endl;
        c.ok = false;
    }
    c.check();
    // The two lists go to the library as separate vectors, so their equal length has to be settled
    // before this call.
    db->buildLoadCasesCombili(newLcName, factors, lcNames);
    return Qnil;
}

VALUE moveResults(wrapper::call& c, VALUE self, VALUE fromArg, VALUE toArg, bool copy,
                  const char* elementsMessage) {
    dataBase* db = nullptr;
    std::vector<std::string> from, to;
    args::convert(self, db, c.name, "Self", c.ok);
    args::convert(fromArg, from, c.name, "From", c.ok);
    args::convert(toArg, to, c.name, "To", c.ok);
    // One mark for each of the three slots: true when both From and To give a text there. ["LC1",
    // "", ""] with ["LC2", "", ""] yields true, false, false.
    std::vector<bool> test(3, false);
    if (c.ok) {
        // The sizes are settled first because the loop reads elements 0 to 2 of both lists without
        // a bound check.
        if (from.size() != 3 || to.size() != 3) {
            wrapper::countError(c.name, "   arguments are Arrays of 3 Strings.");
            c.ok = false;
        } else {
            for (int i = 0; i < 3; ++i) {
                if (!from[i].empty() && !to[i].empty()) {
                    // Slots void on both sides match neither branch and keep their false mark.
                    // Only a slot given on one side alone is an error.
                    test[i] = true;
                } else if (from[i].empty() != to[i].empty()) {
                    // The loop goes on after an error, so each unmatched slot gets its own
                    // message.
                    wrapper::countError(c.name, elementsMessage);
                    c.ok = false;
                }
            }
        }
    }
    // Nothing has been changed in the database up to here: a call with one bad slot copies or
    // renames nothing.
    c.check();
    if (copy)
        db->copyResults(test, from, to);
    else
        db->renameResults(test, from, to);
    return Qnil;
}

VALUE cDataBase_copyResults(wrapper::call& c, VALUE self, VALUE from, VALUE to) {
    return moveResults(c, self, from, to, true,
                       "   elements of \"From\" and \"To\" arguments must be void or nil at "
                       "the same time.");
}

VALUE cDataBase_renameResults(wrapper::call& c, VALUE self, VALUE from, VALUE to) {
    return moveResults(c, self, from, to, false,
                       "   elements of From and To arguments must be void or nil at the "
                       "same time.");
}

// The three fillers for load cases, sub-cases and result types have this same shape, so
// resultNames and eachResultName need only the pointer.
typedef void (dataBase::*namesFiller)(std::set<std::string>&) const;

VALUE resultNames(wrapper::call& c, VALUE self, namesFiller fill) {
    // A set, because many stored results can share a name: each name comes out once, in the sorted
    // order of the set, whatever the number of results.
    std::set<std::string> names;
    (wrapper::receiver<dataBase>(c, self)->*fill)(names);
    return conversion(names);
}

VALUE eachResultName(wrapper::call& c, VALUE self, namesFiller fill) {
    std::set<std::string> names;
    (wrapper::receiver<dataBase>(c, self)->*fill)(names);
    // The names are copied out before the first yield, in the order resultNames gives them, so the
    // block may store or remove results while it runs.
    return wrapper::yieldTexts(std::vector<std::string>(names.begin(), names.end()));
}

VALUE cDataBase_getResultLoadCaseNames(wrapper::call& c, VALUE self) {
    return resultNames(c, self, &dataBase::fillResultLoadCaseNames);
}
VALUE cDataBase_getResultSubCaseNames(wrapper::call& c, VALUE self) {
    return resultNames(c, self, &dataBase::fillResultSubCaseNames);
}
VALUE cDataBase_getResultTypeNames(wrapper::call& c, VALUE self) {
    return resultNames(c, self, &dataBase::fillResultTypeNames);
}
VALUE cDataBase_each_resultKeyCaseId(wrapper::call& c, VALUE self) {
    return eachResultName(c, self, &dataBase::fillResultLoadCaseNames);
}
VALUE cDataBase_each_resultKeySubCaseId(wrapper::call& c, VALUE self) {
    return eachResultName(c, self, &dataBase::fillResultSubCaseNames);
}
VALUE cDataBase_each_resultKeyResId(wrapper::call& c, VALUE self) {
    return eachResultName(c, self, &dataBase::fillResultTypeNames);
}

VALUE yieldTextArrays(const std::vector<std::vector<std::string>>& rows) {
    for (const auto& row : rows) {
        // Each row is built and yielded in one protected step, so an error while its texts are
        // made and one raised by the block leave by the same way. The Array is new for each row:
        // the block may keep or change it.
        wrapper::protect([&]() {
            VALUE a = rb_ary_new_capa(static_cast<long>(row.size()));
            for (const std::string& s : row) rb_ary_push(a, textValue(s));
            return rb_yield(a);
        });
    }
    return Qnil;
}

VALUE cDataBase_each_resultKeyLcScId(wrapper::call& c, VALUE self) {
    // Several results under one load case and sub-case give a single pair: two results stored
    // under ("LC1", "SC1") lead to one row.
    std::set<std::pair<std::string, std::string>> pairs;
    wrapper::receiver<dataBase>(c, self)->fillResultLcScNames(pairs);
    std::vector<std::vector<std::string>> rows;
    for (const auto& p : pairs) rows.push_back({p.first, p.second});
    return yieldTextArrays(rows);
}

// The keys are taken before the first yield: the block may store or delete
// results of the same database.
VALUE cDataBase_each_resultKey(wrapper::call& c, VALUE self) {
    const dataBase* db = wrapper::receiver<dataBase>(c, self);
    std::vector<std::vector<std::string>> rows;
    // The parts are in the order in which readKeyNames takes them, so a script can pass a yielded
    // row on as the three name arguments of checkResultExists or getResultSize.
    for (const auto& e : db->getResults())
        rows.push_back({e.first.getCaseId(), e.first.getSubCaseId(), e.first.getResId()});
    return yieldTextArrays(rows);
}

// Prints the lines of the clean-up clause of the result-making methods and
// throws their error.
[[noreturn]] void cleaningFailure(const char* functionText, int line) {
    // DRAVIK_FILE is expanded here and names this source file, while the line is the caller's. The
    // catch blocks that call this rely on it not returning: behind them is code meant for success.
    dbWrapper::cleaningFailure(functionText, DRAVIK_FILE, line);
}

VALUE cDataBase_getResultCopy(wrapper::call& c, VALUE self, VALUE argv) {
    long n = 0;
    dataBase* db = wrapper::receiverAndCount<dataBase>(c, self, argv, n);
    dataBase::key k;
    result* resTarget = nullptr;
    dravik::resKeyList* rklTarget = nullptr;
    std::string method;
    group* target = nullptr;
    std::set<int> layers;
    // Three names are required and up to three arguments may follow. A wrong count converts
    // nothing and goes straight to the usage lines.
    if (n < 3 || n > 6) {
        c.ok = false;
    } else {
        readKeyNames(c, entry(argv, 0), entry(argv, 1), entry(argv, 2), k);
        VALUE a3 = entry(argv, 3);
        // With four arguments the type of the last one decides the form: a result, else a key
        // list, else layers. The two checks report nothing, so a value that fits none of them is
        // reported as a bad LayerList.
        if (n == 4) {
            if (args::checkConversion(a3, resTarget))
                args::convert(a3, resTarget, c.name, "ResTarget", c.ok);
            else if (args::checkConversion(a3, rklTarget))
                args::convert(a3, rklTarget, c.name, "rklTarget", c.ok);
            else
                args::convertLayerList(a3, layers, c.name, "LayerList", c.ok);
        } else if (n >= 5) {
            // Five or six arguments: the fourth is now a method name and the fifth a group, with
            // layers as an optional sixth.
            args::convert(a3, method, c.name, "Method", c.ok);
            VALUE a4 = entry(argv, 4);
            args::convert(a4, target, c.name, "Target", c.ok);
            if (n == 6) {
                VALUE a5 = entry(argv, 5);
                args::convertLayerList(a5, layers, c.name, "LayerList", c.ok);
            }
        }
    }
    // Printed for a bad value as well as for a wrong count, and before c.check(), which ends a
    // failed call.
    if (!c.ok) {
        wrapper::usage({"   db.getResultCopy(LcName,ScName,ResName,Method,Target,Layers)",
                        "   OR db.getResultCopy(LcName,ScName,ResName,Method,Target)",
                        "   OR db.getResultCopy(LcName,ScName,ResName,ResTarget)",
                        "   OR db.getResultCopy(LcName,ScName,ResName,RklTarget)",
                        "   OR db.getResultCopy(LcName,ScName,ResName,Layers)",
                        "   OR db.getResultCopy(LcName,ScName,ResName)"});
    }
    c.check();
    // Made only once the arguments are accepted. It stays with the call until it is wrapped at the
    // end.
    result* out = c.make<result>();
    bool found = false;
    try {
        const std::string& lc = k.getCaseId();
        const std::string& sc = k.getSubCaseId();
        const std::string& rn = k.getResId();
        if (resTarget != nullptr) {
            found = db->getResultCopy(*out, lc, sc, rn, *resTarget);
        } else if (rklTarget != nullptr) {
            found = db->getResultCopy(*out, lc, sc, rn, *rklTarget);
        } else if (target == nullptr && !layers.empty()) {
            // The layer form has neither location nor group: the whole
            // stored copy restricted to the layers.
            result whole;
            found = db->getResultCopy(k, whole);
            if (found) {
                // extractOnLayers fills out from the full copy; the general data are then taken
                // from that same copy, which is dropped at the end of the branch.
                whole.extractOnLayers(layers, *out);
                out->copyGeneralData(whole);
            }
        } else {
            // The call below takes a group by reference, so the forms without a target need an
            // object to bind to. It is const and shared by later calls.
            static const group noGroup;
            found =
                db->getResultCopy(*out, lc, sc, rn, method, target != nullptr ? *target : noGroup,
                                  layers, std::set<char>());
        }
    } catch (const wrapper::rubyJump&) {
        // A pending Ruby exception or jump has to reach the wrapper frame as it is. The clause
        // must come first, since the general one below would turn it into a library error.
        throw;
    } catch (...) {
        cleaningFailure(c.name, __LINE__);
    }
    // A missing result is an ordinary answer, nil, and not an error. out is then not wrapped, and
    // Ruby never sees it.
    if (!found) return Qnil;
    return c.wrap(cResult, resultDataType, out);
}

// ---------------------------------------------------------------------------
// Result generation and laminate calculations

VALUE cDataBase_getClaDb(wrapper::call& c, VALUE self) {
    dataBase* db = wrapper::receiver<dataBase>(c, self);
    dravik::cla::dataBase* claDb = c.make<dravik::cla::dataBase>();
    // The laminate database is a new object filled from the model database; it goes to Ruby as an
    // object of its own, separate from the receiver.
    db->fillCompDB(*claDb);
    return c.wrap(cClaDb, claDbDataType, claDb);
}

VALUE cDataBase_generateCoordResults(wrapper::call& c, VALUE self, VALUE argv) {
    dataBase* db = wrapper::receiver<dataBase>(c, self);
    const long n = wrapper::argCount(c, argv);
    dataBase::key k;
    // k serves only to carry the three names. Without arguments just the result name is set, and
    // the case names stay as the default key has them. One or two arguments, or more than three,
    // are refused.
    if (n == 0) {
        k.setResId("Coordinates");
    } else if (n == 3) {
        readKeyNames(c, entry(argv, 0), entry(argv, 1), entry(argv, 2), k);
    } else {
        c.ok = false;
    }
    if (!c.ok) {
        wrapper::usage({"   db.generateCoordResults()",
                        "   OR db.generateCoordResults(LcName,ScName,ResName)"});
    }
    c.check();
    db->generateCoordResults(k.getCaseId(), k.getSubCaseId(), k.getResId());
    return Qnil;
}

VALUE cDataBase_generateElemAxesResults(wrapper::call& c, VALUE self, VALUE argv) {
    dataBase* db = wrapper::receiver<dataBase>(c, self);
    const long n = wrapper::argCount(c, argv);
    std::string lcName, scName;
    // This value goes to the library when the script gives no CsId.
    int csId = -9999;
    if (n != 2 && n != 3) c.ok = false;
    // The names are converted in every call that gives them, a wrong count
    // included, so that a wrong name is told before the usage lines.
    if (n >= 2) {
        // The count is fixed at 2 instead of n, as the third argument can be of two types and is
        // read separately below.
        wrapper::convertArgs(c, argv, 2, 0, arg(lcName, "LcName"), arg(scName, "ScName"));
        if (n == 3) {
            VALUE a = entry(argv, 2);
            std::string csName;
            // CsId may be a text or an Integer. A text is turned into its number by elementCsId,
            // whose refusal fails the call; an Integer is taken as given.
            if (args::checkConversion(a, csName)) {
                args::convert(a, csName, c.name, "CsId", c.ok);
                if (!args::elementCsId(csName, csId)) c.ok = false;
            } else if (args::checkConversion(a, csId)) {
                args::convert(a, csId, c.name, "CsId", c.ok);
            } else {
                // No message of its own for another type: the usage lines below tell the script
                // which forms exist.
                c.ok = false;
            }
        }
    }
    if (!c.ok) {
        wrapper::usage({"   db.generateElemAxesResults(LcName,ScName,CsId)",
                        "   db.generateElemAxesResults(LcName,ScName)"});
    }
    c.check();
    db->generateElemAxesResults(lcName, scName, csId);
    return Qnil;
}

// Runs a laminate calculation into outputs and hands them to Ruby; on a
// failure of the calculation the outputs already made are deleted.
template <class F>
VALUE calcOutputs(wrapper::call& c, int line, F calc) {
    // This map owns the results until conversion takes them, so each way out before that has to
    // clean it.
    dravik::cla::femCalc::outputMap outputs;
    try {
        calc(outputs);
    } catch (const wrapper::rubyJump&) {
        // The same clean-up as in the general clause, but the Ruby jump goes on unchanged instead
        // of being turned into a library error.
        dravik::cla::femCalc::cleanOutputs(outputs);
        throw;
    } catch (...) {
        // Must come before cleaningFailure, which throws and leaves no later chance to delete the
        // outputs.
        dravik::cla::femCalc::cleanOutputs(outputs);
        cleaningFailure(c.name, line);
    }
    // Outside the try block on purpose of ownership: conversion empties the map as it wraps and
    // deletes what is left if it fails, so cleaning up after it is not this function's task.
    return conversion(outputs);
}

VALUE cDataBase_calcFemLamProperties(wrapper::call& c, VALUE self, VALUE claDbArg, VALUE rklArg,
                                     VALUE requestsArg) {
    dataBase* db = wrapper::receiver<dataBase>(c, self);
    dravik::cla::dataBase* claDb = nullptr;
    dravik::resKeyList* rkl = nullptr;
    std::map<std::string, std::string> requests;
    args::convert(claDbArg, claDb, c.name, "CompDb", c.ok);
    args::convert(rklArg, rkl, c.name, "Rkl", c.ok);
    args::convert(requestsArg, requests, c.name, "Requests", c.ok);
    // Printed before c.check(), which does not come back from a failed call.
    if (!c.ok) wrapper::usage({"   Outputs=db.calcFemLamProperties(CompDb,Rkl,Requests)"});
    c.check();
    // __LINE__ is taken here and not inside calcOutputs, so that a failure report points at the
    // method that ran the calculation. The references captured stay valid because the calculation
    // runs before calcOutputs returns.
    return calcOutputs(c, __LINE__, [&](dravik::cla::femCalc::outputMap& out) {
        dravik::cla::femCalc::calcFemLamProperties(db, *claDb, *rkl, requests, out);
    });
}

VALUE cDataBase_calcFiniteElementCriteria(wrapper::call& c, VALUE self, VALUE claDbArg,
                                          VALUE inResArg, VALUE fosArg, VALUE reqArg) {
    dataBase* db = wrapper::receiver<dataBase>(c, self);
    dravik::cla::dataBase* claDb = nullptr;
    result* inRes = nullptr;
    float fos = 1.0f;
    std::vector<dravik::cla::femCalc::fiRfReq> requests;
    args::convert(claDbArg, claDb, c.name, "CompDb", c.ok);
    args::convert(inResArg, inRes, c.name, "InRes", c.ok);
    args::convert(fosArg, fos, c.name, "FoS", c.ok);
    args::convert(reqArg, requests, c.name, "FiRfResReq", c.ok);
    if (!c.ok) wrapper::usage({"   db.calcFiniteElementCriteria(CompDb,InRes,FoS,FiRfResReq)"});
    c.check();
    // The pointers are dereferenced only inside the calculation, which starts after c.check() has
    // accepted all four arguments.
    return calcOutputs(c, __LINE__, [&](dravik::cla::femCalc::outputMap& out) {
        dravik::cla::femCalc::calcFiniteElementCriteria(db, *claDb, nullptr, inRes, fos, requests,
                                                        out);
    });
}

VALUE cDataBase_calcFiniteElementResponse(wrapper::call& c, VALUE self, VALUE argv) {
    dataBase* db = wrapper::receiver<dataBase>(c, self);
    const long n = wrapper::argCount(c, argv);
    dravik::cla::dataBase* claDb = nullptr;
    float angle = 0.0f;
    dravik::cla::load* ld = nullptr;
    std::vector<bool> bPlies;
    std::vector<std::string> lamResReq, plyResReq;
    // The value used when fewer than seven arguments are given. The request lists likewise stay
    // empty when the script leaves them out.
    float fos = 1.0f;
    std::vector<dravik::cla::femCalc::fiRfReq> requests;
    // The first four arguments are required: laminate database, angle, load and ply positions. The
    // other four may be left off from the end.
    if (n < 4 || n > 8) {
        c.ok = false;
    } else {
        // The converters of the laminate objects are declared after the
        // shared steps, which do not see them.
        VALUE a = entry(argv, 0);
        args::convert(a, claDb, c.name, "ClaDB", c.ok);
        a = entry(argv, 1);
        args::convert(a, angle, c.name, "Angle", c.ok);
        a = entry(argv, 2);
        args::convert(a, ld, c.name, "LD", c.ok);
        // Starts at position 3 and reads as many of the four targets as n covers: with n = 5,
        // BPlies and LamResReq are read while PlyResReq and FoS keep their defaults.
        wrapper::convertArgs(c, argv, n, 3, arg(bPlies, "BPlies"), arg(lamResReq, "LamResReq"),
                             arg(plyResReq, "PlyResReq"), arg(fos, "FoS"));
        // The eighth argument has a converter that the shared step does not see, so it is read
        // here, after the others, to keep the reports in argument order.
        if (n > 7) {
            a = entry(argv, 7);
            args::convert(a, requests, c.name, "FiRfResReq", c.ok);
        }
    }
    if (!c.ok) wrapper::usage({"   db.calcFiniteElementResponse(DB,Angle,LD,BPlies,...)"});
    c.check();
    return calcOutputs(c, __LINE__, [&](dravik::cla::femCalc::outputMap& out) {
        dravik::cla::femCalc::calcFiniteElementResponse(db, *claDb, nullptr, angle, *ld, bPlies,
                                                        lamResReq, plyResReq, fos, requests, out);
    });
}

// ---------------------------------------------------------------------------
// Gmsh output

VALUE cDataBase_writeGmshMesh(wrapper::call& c, VALUE self, VALUE argv) {
    long n = 0;
    dataBase* db = wrapper::receiverAndCount<dataBase>(c, self, argv, n);
    std::string fileName;
    int csId = 0;
    group* grp = nullptr;
    // Binary output is the default; with three arguments the conversion below leaves this value
    // alone.
    bool binary = true;
    if (n != 3 && n != 4) {
        c.ok = false;
    } else {
        wrapper::convertArgs(c, argv, n, 0, arg(fileName, "FileName"), arg(csId, "CsId"),
                             arg(grp, "Grp"), arg(binary, "Binary"));
    }
    if (!c.ok) wrapper::usage({"   db.writeGmshMesh(FileName,CsId,Grp[,Binary])"});
    c.check();
    // The writer must use the path it receives and not fileName: replaceFile decides where the new
    // content is written. It is called after c.check(), so refused arguments do not touch the
    // file.
    dravik::replaceFile(c.name, fileName, [&](const std::string& path) {
        dataBase::gmsh::writeGmshMesh(csId, db, path, grp, binary);
    });
    return Qnil;
}

// Exact names, case included: "Nodes" passes, "nodes" does not. Keep the list in step with the
// hint printed by cDataBase_writeGmsh.
bool isGmshLocation(const std::string& loc) {
    return loc == "Nodes" || loc == "ElemCenters" || loc == "ElemCorners" ||
           loc == "ElemCenterPoints";
}

// The groups and view names of the Meshes or Skeletons argument.
void readGroupViews(wrapper::call& c, VALUE list, const char* badEntry,
                    std::vector<const group*>& groups, std::vector<std::string>& names) {
    // nil counts as an empty list, so a script can skip Meshes and still give Skeletons.
    if (NIL_P(list)) return;
    if (!RB_TYPE_P(list, T_ARRAY)) {
        c.ok = false;
        return;
    }
    for (long i = 0; i < RARRAY_LEN(list); ++i) {
        VALUE e = entry(list, i);
        // Each entry has to be an Array of exactly a group and a name. A bad one fails the call
        // but not the loop, so that the entries after it are examined too.
        if (!RB_TYPE_P(e, T_ARRAY) || RARRAY_LEN(e) != 2) {
            // Skeletons are read with a null text: a malformed entry there is answered by the
            // usage lines alone.
            if (badEntry != nullptr) dravik::out() << badEntry << std::endl;
            c.ok = false;
            continue;
        }
        group* grp = nullptr;
        std::string name;
        VALUE m = entry(e, 0);
        args::convert(m, grp, c.name, "curGrp", c.ok);
        m = entry(e, 1);
        args::convert(m, name, c.name, "curName", c.ok);
        // Both lists grow together even when a conversion failed, so groups[i] always goes with
        // names[i]. A null group can get in this way, which the caller's c.check() keeps from the
        // writer.
        groups.push_back(grp);
        names.push_back(name);
    }
}

VALUE cDataBase_writeGmsh(wrapper::call& c, VALUE self, VALUE argv) {
    // The list of locations is printed once per process.
    static bool locationHint = true;
    long n = 0;
    dataBase* db = wrapper::receiverAndCount<dataBase>(c, self, argv, n);
    std::string fileName;
    int csId = 0;
    bool binary = true;
    // Borrowed pointers: the results and groups belong to the Ruby objects in the script's
    // arguments, and nothing here deletes them.
    std::vector<const result*> results;
    std::vector<std::string> resultNames, locations, meshNames, skeletonNames;
    std::vector<const group*> meshes, skeletons;
    if (n < 3 || n > 6) {
        c.ok = false;
    } else {
        VALUE a = Qnil;
        // Only two targets are given, so this stops after CsId; the lists that follow have nested
        // forms and are read by hand.
        wrapper::convertArgs(c, argv, n, 0, arg(fileName, "FileName"), arg(csId, "CsId"));
        VALUE list = entry(argv, 2);
        if (RB_TYPE_P(list, T_ARRAY)) {
            for (long i = 0; i < RARRAY_LEN(list); ++i) {
                VALUE e = entry(list, i);
                // Each result comes as three elements: the result, its view name and its location.
                // A malformed entry is skipped so that the rest of the list is still examined.
                if (!RB_TYPE_P(e, T_ARRAY) || RARRAY_LEN(e) != 3) {
                    dravik::out() << "Results are Arrays[Results,String,String]" << std::endl;
                    c.ok = false;
                    continue;
                }
                result* res = nullptr;
                std::string name, loc;
                VALUE m = entry(e, 0);
                args::convert(m, res, c.name, "curRes", c.ok);
                m = entry(e, 1);
                args::convert(m, name, c.name, "curName", c.ok);
                m = entry(e, 2);
                args::convert(m, loc, c.name, "curLoc", c.ok);
                // An unknown location is refused before the file is
                // touched, every time.
                if (!isGmshLocation(loc)) {
                    // Only the hint is limited to the first time. The refusal below it applies to
                    // each unknown location, in each call.
                    if (locationHint) {
                        dravik::out() << "Possible locations: Nodes, ElemCenters, ElemCorners," << std::endl;
                        dravik::out() << "   and ElemCenterPoints." << std::endl;
                        locationHint = false;
                    }
                    c.ok = false;
                }
                // The three lists are parallel: index i in each belongs to the same view, so they
                // must be extended together.
                results.push_back(res);
                resultNames.push_back(name);
                locations.push_back(loc);
            }
        } else if (!NIL_P(list)) {
            // nil is accepted as no results, for a file of meshes or skeletons only. Any other
            // value that is not an Array fails the call.
            c.ok = false;
        }
        if (n > 3)
            readGroupViews(c, entry(argv, 3), "Meshes are Arrays[Group,String]", meshes, meshNames);
        if (n > 4) readGroupViews(c, entry(argv, 4), nullptr, skeletons, skeletonNames);
        // Binary is the sixth argument, so a script that sets it has to fill the Meshes and
        // Skeletons places, with nil if there are none.
        if (n > 5) {
            a = entry(argv, 5);
            args::convert(a, binary, c.name, "Binary", c.ok);
        }
    }
    if (!c.ok) wrapper::usage({"   db.writeGmsh(FileName,CsId,Results[,Meshes[,Skeletons]])"});
    c.check();
    // The whole argument tree has been accepted by now, so an error in the last entry of a list
    // still leaves the file as it was.
    dravik::replaceFile(c.name, fileName, [&](const std::string& path) {
        dataBase::gmsh::writeRMSs(csId, db, path, binary, results, resultNames, locations, meshes,
                                  meshNames, skeletons, skeletonNames);
    });
    return Qnil;
}

} // namespace

// Binds the functions above to cDataBase, from which the model databases inherit them. The class
// must exist before this runs. The final number is the count of script arguments without self and
// has to agree with the function's parameters.
void defineDataBaseMethods() {
    const wrapper::methods m(cDataBase);
    // Model queries, groups and abbreviations.
    PELOMARIX_DEFINE(m, method, "getElementType", cDataBase_getElementType, 1);
    PELOMARIX_DEFINE(m, method, "getElementTypeName", cDataBase_getElementTypeName, 1);
    PELOMARIX_DEFINE(m, method, "getElementDim", cDataBase_getElementDim, 1);
    PELOMARIX_DEFINE(m, method, "getElementNbrNodes", cDataBase_getElementNbrNodes, 1);
    PELOMARIX_DEFINE(m, method, "getElementNbrCornerNodes", cDataBase_getElementNbrCornerNodes, 1);
    PELOMARIX_DEFINE(m, method, "checkCoordSysExists", cDataBase_checkCoordSysExists, 1);
    PELOMARIX_DEFINE(m, method, "checkElementExists", cDataBase_checkElementExists, 1);
    PELOMARIX_DEFINE(m, method, "checkNodeExists", cDataBase_checkNodeExists, 1);
    PELOMARIX_DEFINE(m, method, "checkRbeExists", cDataBase_checkRbeExists, 1);
    PELOMARIX_DEFINE(m, method, "NbrAbbreviations", cDataBase_getNbrAbbreviations, 0);
    PELOMARIX_DEFINE(m, method, "NbrGroups", cDataBase_getNbrGroups, 0);
    PELOMARIX_DEFINE(m, method, "NbrCoordSys", cDataBase_getNbrCoordSys, 0);
    PELOMARIX_DEFINE(m, method, "NbrElements", cDataBase_getNbrElements, 0);
    PELOMARIX_DEFINE(m, method, "NbrNodes", cDataBase_getNbrNodes, 0);
    PELOMARIX_DEFINE(m, method, "getGroupAllElements", cDataBase_getGroupAllElements, 0);
    PELOMARIX_DEFINE(m, method, "getGroupAllNodes", cDataBase_getGroupAllNodes, 0);
    PELOMARIX_DEFINE(m, method, "getGroupAllRbes", cDataBase_getGroupAllRbes, 0);
    PELOMARIX_DEFINE(m, method, "getGroupAllCoordSys", cDataBase_getGroupAllCoordSys, 0);
    PELOMARIX_DEFINE(m, method, "getGroupAllFEM", cDataBase_getGroupAllFEM, 0);
    PELOMARIX_DEFINE(m, method, "readGroupsFromPatranSession",
                     cDataBase_readGroupsFromPatranSession, 1);
    PELOMARIX_DEFINE(m, method, "writeGroupsToPatranSession", cDataBase_writeGroupsToPatranSession,
                     1);
    PELOMARIX_DEFINE(m, method, "addGroupCopy", cDataBase_addGroupCopy, 1);
    PELOMARIX_DEFINE(m, method, "getAllGroupNames", cDataBase_getAllGroupNames, 0);
    PELOMARIX_DEFINE(m, method, "checkGroupExists", cDataBase_checkGroupExists, 1);
    PELOMARIX_DEFINE(m, method, "getGroupCopy", cDataBase_getGroupCopy, 1);
    PELOMARIX_DEFINE(m, method, "eraseGroup", cDataBase_eraseGroup, 1);
    PELOMARIX_DEFINE(m, method, "eraseAllGroups", cDataBase_eraseAllGroups, 0);
    PELOMARIX_DEFINE(m, method, "each_groupName", cDataBase_each_groupName, 0);
    PELOMARIX_DEFINE(m, method, "Name=", cDataBase_setName, 1);
    PELOMARIX_DEFINE(m, method, "Name", cDataBase_getName, 0);
    PELOMARIX_DEFINE(m, method, "clearAbbreviations", cDataBase_clearAbbreviations, 0);
    PELOMARIX_DEFINE(m, method, "addAbbreviation", cDataBase_addAbbreviation, 2);
    PELOMARIX_DEFINE(m, method, "addAbbreviations", cDataBase_addAbbreviations, 1);
    PELOMARIX_DEFINE(m, method, "checkAbbreviationExists", cDataBase_checkAbbreviationExists, 1);
    PELOMARIX_DEFINE(m, method, "getAbbreviation", cDataBase_getAbbreviation, 1);
    PELOMARIX_DEFINE(m, method, "getAbbreviations", cDataBase_getAbbreviations, 0);
    PELOMARIX_DEFINE(m, method, "each_abbreviation", cDataBase_each_abbreviation, 0);
    PELOMARIX_DEFINE(m, method, "to_s", cDataBase_write, 0);
    // Result storage and iteration.
    PELOMARIX_DEFINE(m, singleton, "getStorageBufferMaxCapacity",
                     cDataBase_getStorageBufferMaxCapacity, 0);
    // Bound to the class and not to its objects, like the other switches of this block, because
    // they set state shared by all databases.
    PELOMARIX_DEFINE(m, singleton, "setStorageBufferMaxCapacity",
                     cDataBase_setStorageBufferMaxCapacity, 1);
    PELOMARIX_DEFINE(m, singleton, "enableLayeredResultsReading",
                     cDataBase_enableLayeredResultsReading, 0);
    PELOMARIX_DEFINE(m, singleton, "disableLayeredResultsReading",
                     cDataBase_disableLayeredResultsReading, 0);
    PELOMARIX_DEFINE(m, singleton, "enableSubLayersReading", cDataBase_enableSubLayersReading, 1);
    PELOMARIX_DEFINE(m, singleton, "disableSubLayersReading", cDataBase_disableSubLayersReading, 1);
    PELOMARIX_DEFINE(m, method, "addResult", cDataBase_addResult, 4);
    PELOMARIX_DEFINE(m, method, "checkResultExists", cDataBase_checkResultExists, 3);
    PELOMARIX_DEFINE(m, method, "getResultSize", cDataBase_getResultSize, 3);
    PELOMARIX_DEFINE(m, method, "removeResults", cDataBase_removeResults, 2);
    PELOMARIX_DEFINE(m, method, "removeAllResults", cDataBase_removeAllResults, 0);
    PELOMARIX_DEFINE(m, method, "buildLoadCasesCombili", cDataBase_buildLoadCasesCombili, 3);
    PELOMARIX_DEFINE(m, method, "copyResults", cDataBase_copyResults, 2);
    PELOMARIX_DEFINE(m, method, "renameResults", cDataBase_renameResults, 2);
    PELOMARIX_DEFINE(m, method, "getResultLoadCaseNames", cDataBase_getResultLoadCaseNames, 0);
    PELOMARIX_DEFINE(m, method, "getResultSubCaseNames", cDataBase_getResultSubCaseNames, 0);
    PELOMARIX_DEFINE(m, method, "getResultTypeNames", cDataBase_getResultTypeNames, 0);
    PELOMARIX_DEFINE(m, method, "each_resultKeyCaseId", cDataBase_each_resultKeyCaseId, 0);
    PELOMARIX_DEFINE(m, method, "each_resultKeySubCaseId", cDataBase_each_resultKeySubCaseId, 0);
    PELOMARIX_DEFINE(m, method, "each_resultKeyResId", cDataBase_each_resultKeyResId, 0);
    PELOMARIX_DEFINE(m, method, "each_resultKeyLcScId", cDataBase_each_resultKeyLcScId, 0);
    PELOMARIX_DEFINE(m, method, "each_resultKey", cDataBase_each_resultKey, 0);
    // With -2 Ruby passes self and one Array of all arguments, whatever their number. Ruby then
    // checks no count, so each function bound this way tests it itself and prints its usage lines.
    PELOMARIX_DEFINE(m, method, "getResultCopy", cDataBase_getResultCopy, -2);
    // Result generation and laminate calculations.
    PELOMARIX_DEFINE(m, method, "getClaDb", cDataBase_getClaDb, 0);
    PELOMARIX_DEFINE(m, method, "generateCoordResults", cDataBase_generateCoordResults, -2);
    PELOMARIX_DEFINE(m, method, "generateElemAxesResults", cDataBase_generateElemAxesResults, -2);
    PELOMARIX_DEFINE(m, method, "calcFemLamProperties", cDataBase_calcFemLamProperties, 3);
    PELOMARIX_DEFINE(m, method, "calcFiniteElementCriteria", cDataBase_calcFiniteElementCriteria,
                     4);
    PELOMARIX_DEFINE(m, method, "calcFiniteElementResponse", cDataBase_calcFiniteElementResponse,
                     -2);
    // Gmsh output.
    PELOMARIX_DEFINE(m, method, "writeGmshMesh", cDataBase_writeGmshMesh, -2);
    PELOMARIX_DEFINE(m, method, "writeGmsh", cDataBase_writeGmsh, -2);
}
