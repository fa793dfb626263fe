// The methods of the Ruby class SamcefDb: Samcef decks, DES/FAC result files
// and their switches, DES/FAC attachments and the results extracted from
// them, model entities, coordinate systems and association groups.

#include "SAMCEF/RUBY/samcefClasses.hpp"

#include "COMMON/RUBY/accessors.hpp"
#include "COMMON/RUBY/arguments.hpp"
#include "COMMON/RUBY/classes.hpp"
#include "COMMON/RUBY/conversion.hpp"
#include "COMMON/RUBY/dbWrapperHelpers.hpp"
#include "COMMON/RUBY/wrapper.hpp"

#include "COMMON/algebra/vector3.hpp"
#include "COMMON/group/group.hpp"
#include "COMMON/result/resKeyList.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/util/lcInfo.hpp"
#include "SAMCEF/coordSys/coordSys.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"
#include "SAMCEF/desFac/fac.hpp"
#include "SAMCEF/element/element.hpp"

#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

// The data pointer is the database as a dravik::common::dataBase*, which the
// DataBase methods read as such; the SamcefDb methods cast it back.
const rb_data_type_t samcefDbDataType = wrapper::dataType<dravik::samcef::dataBase>(
    "Pelomarix::SamcefDb", &wrapper::freeObject<dravik::common::dataBase>, &dataBaseDataType);

namespace {

using dravik::group;
using dravik::samcef::dataBase;
using dravik::samcef::fac;
using dbWrapper::eachIdOf;
using dbWrapper::eachNodeOfElement;
using dbWrapper::fromGroup;
using dbWrapper::nameLists;
using dbWrapper::nodeCoords;
using dbWrapper::nodeCsId;
using wrapper::arg;

// Used where a method works on the database itself, as in the shell offsets and the material name
// iterators; the methods that hand self to a shared helper leave this conversion to it.
dataBase* self_(wrapper::call& c, VALUE self) {
    return wrapper::receiver<dataBase>(c, self);
}

// ---------------------------------------------------------------------------
// Lifecycle, decks and DES/FAC files

VALUE cSamcefDb_new(wrapper::call& c, VALUE) {
    // The new object is held as the common base before it is wrapped: samcefDbDataType frees it as
    // a dravik::common::dataBase and its parent type reads it as one. Wrapping the Samcef pointer
    // directly would store an address under a type that its readers do not expect.
    dravik::common::dataBase* db = c.adopt<dravik::common::dataBase>(new dataBase());
    return c.wrap(cSamcefDb, samcefDbDataType, db);
}

// Any other object than a data object is refused with Ruby's TypeError.
VALUE cSamcefDb_init(wrapper::call&, VALUE self) {
    // Nothing is built at this point, since the database already exists once new has wrapped it.
    return wrapper::requireData(self);
}

VALUE cSamcefDb_readSamcefDat(wrapper::call& c, VALUE self, VALUE argv) {
    // Filled by receiverAndCount, which converts self and counts the entries of argv in one step.
    long n = 0;
    dataBase* db = wrapper::receiverAndCount<dataBase>(c, self, argv, n);
    std::string fileName;
    // These defaults stand for the arguments left out: a call with the file name alone reads the
    // groups too and is not verbose, and a call with two arguments replaces GroupsAlso but keeps
    // verbose false.
    bool groupsAlso = true, verbose = false;
    if (n < 1 || n > 3)
        c.ok = false;
    else
        wrapper::convertArgs(c, argv, n, 0, arg(fileName, "FileName"),
                             arg(groupsAlso, "GroupsAlso"), arg(verbose, "Verbose"));
    // A wrong count or a refused argument is so far just noted in c.ok. The check has to stand
    // before the read, because neither db nor fileName can be relied on until it has passed.
    c.check();
    db->readSamcefDat(fileName, groupsAlso, verbose);
    return Qnil;
}

// Self and DesFileName, FacFileName[, LcIds[, LcNames]] of readDesFac and
// attachDesFac; false when the count is not between 2 and maxCount.
struct desFacFiles {
    // Null until convert has run; the callers use it after c.check(), once a refused receiver has
    // been ruled out.
    dataBase* db = nullptr;
    // Kept for the callers, which need the count to tell whether LcNames was given (n above 3)
    // and, in readDesFac, to go on with the arguments from position 4.
    long n = 0;
    std::string desName, facName;
    std::vector<int> lcIds;
    std::vector<std::string> lcNames;

    // Two kinds of failure leave by two ways: a bad count gives false, while a refused receiver or
    // argument is noted in c.ok and still gives true. A caller must therefore turn false into c.ok
    // = false and call c.check() in either case. With maxCount 4, a call with five arguments
    // returns before any of them is converted.
    bool convert(wrapper::call& c, VALUE self, VALUE argv, long maxCount) {
        args::convert(self, db, c.name, "Self", c.ok);
        n = wrapper::argCount(c, argv);
        if (n < 2 || n > maxCount) return false;
        // Takes the first four positions at most. With two arguments both lists stay empty; with
        // three, lcIds is filled and lcNames stays empty. Positions 4 to 6 of readDesFac are
        // converted by that method itself.
        wrapper::convertArgs(c, argv, n, 0, arg(desName, "DesFileName"),
                             arg(facName, "FacFileName"), arg(lcIds, "LcIds"),
                             arg(lcNames, "LcNames"));
        return true;
    }
};

// The arguments are DesFileName, FacFileName, LcIds, LcNames, ScNames, ResNames and Codes, of
// which the first two are required. The first four go through desFacFiles, shared with
// attachDesFac, and the last three are converted here.
VALUE cSamcefDb_readDesFac(wrapper::call& c, VALUE self, VALUE argv) {
    desFacFiles f;
    std::set<std::string> scNames, resNames;
    std::set<int> codes;
    if (!f.convert(c, self, argv, 7)) {
        c.ok = false;
    } else {
        // The sizes are compared from four arguments on. With three, ids are given without names,
        // and the empty lcNames would make the comparison refuse a permitted call. Ids 1 and 2
        // alone pass; ids 1 and 2 with the single name "A" are refused, 2 against 1.
        if (f.n > 3) {
            if (f.lcIds.size() != f.lcNames.size()) {
                // The reason is printed because c.ok carries a yes or no and no text of its own.
                dravik::out() << "Sizes of lcIds and lcNames must match." << std::endl;
                c.ok = false;
            }
        }
        // The 4 is the position in argv of the first target: ScNames is at 4, ResNames at 5 and
        // Codes at 6. With five arguments ScNames alone is filled here; with four or fewer all
        // three sets stay empty.
        wrapper::convertArgs(c, argv, f.n, 4, arg(scNames, "ScNames"), arg(resNames, "ResNames"),
                             arg(codes, "Codes"));
    }
    // Covers the count, the receiver, both conversions and the size rule together, and must come
    // before f.db is dereferenced.
    c.check();
    // There is no separate mark for an argument that was left out: for ScNames, ResNames and
    // Codes, an omitted argument and an empty list both reach the reader as an empty set.
    fac::readDesFac(*f.db, f.desName, f.facName, f.lcIds, f.lcNames, scNames, resNames, codes);
    return Qnil;
}

// The flags are reached through static functions of fac with no database passed, so a change made
// through SamcefDb holds for every SamcefDb object and not for one of them.
VALUE cSamcefDb_DesFacResetFlags(wrapper::call&, VALUE) {
    fac::resetFlags();
    return Qnil;
}

// The flag name of the flag methods.
std::string flagName(wrapper::call& c, VALUE nameArg) {
    std::string name;
    args::convert(nameArg, name, c.name, "FlagName", c.ok);
    // Checking inside the helper lets the callers pass its result straight on: when the name is
    // refused, the exception leaves from here and the flag function is not entered.
    c.check();
    return name;
}

VALUE cSamcefDb_DesFacSetFlag(wrapper::call& c, VALUE, VALUE nameArg) {
    fac::setFlag(flagName(c, nameArg));
    return Qnil;
}

VALUE cSamcefDb_DesFacUnsetFlag(wrapper::call& c, VALUE, VALUE nameArg) {
    fac::unsetFlag(flagName(c, nameArg));
    return Qnil;
}

VALUE cSamcefDb_DesFacGetFlag(wrapper::call& c, VALUE, VALUE nameArg) {
    // Unlike its two neighbours, which return nil, this one converts the answer of fac to a Ruby
    // value.
    return conversion(fac::getFlag(flagName(c, nameArg)));
}

// A refused argument raises with the wrapper's name alone.
VALUE cSamcefDb_enableSamcefResCodes(wrapper::call& c, VALUE, VALUE codes) {
    // The codes are gathered in a std::set, so a code listed twice counts once and the order of
    // the list has no effect: 5, 7, 5 becomes the set of 5 and 7.
    return dbWrapper::switchSet<std::set<int>>(c, codes, "ResCodes", &fac::samcefRes::enable);
}

VALUE cSamcefDb_disableSamcefResCodes(wrapper::call& c, VALUE, VALUE codes) {
    // Uses the same conversion and argument name as the enabling method, so that a list accepted
    // by one is accepted by the other.
    return dbWrapper::switchSet<std::set<int>>(c, codes, "ResCodes", &fac::samcefRes::disable);
}

// ---------------------------------------------------------------------------
// Attachments

VALUE cSamcefDb_attachDesFac(wrapper::call& c, VALUE self, VALUE argv) {
    desFacFiles f;
    // The limit of four arguments leaves out the ScNames, ResNames and Codes of readDesFac. The
    // order of the tests matters: the sizes are looked at after convert has succeeded, and from
    // four arguments on, so that ids without names are let through. A mismatch is refused here
    // without a printed reason.
    if (!f.convert(c, self, argv, 4) || (f.n > 3 && f.lcIds.size() != f.lcNames.size()))
        c.ok = false;
    c.check();
    // In contrast to readDesFac, which goes through fac, the call is made on the database. The
    // attachment is then addressed by the FacName argument of the methods below.
    f.db->attachDesFac(f.desName, f.facName, f.lcIds, f.lcNames);
    return Qnil;
}

// Self and the attachment name of the fixed-count methods.
dataBase* facName(wrapper::call& c, VALUE self, VALUE nameArg, std::string& name) {
    // Returns the database and puts the attachment's name into the last parameter. Its signature
    // is the one attValue and attList expect of the converter they are given, so it must not
    // change on its own.
    return dbWrapper::attachmentName<dataBase>(c, self, nameArg, "FacName", name);
}

VALUE cSamcefDb_detachDesFac(wrapper::call& c, VALUE self, VALUE a1) {
    return dbWrapper::detachAttachment<dataBase>(c, self, a1, "FacName");
}

// No function is written out: this is the address of an instance of the getter template, and it is
// registered under its name like the other wrappers.
constexpr auto cSamcefDb_getNbrAttachments =
    &accessors::getter<dataBase, &dataBase::getNbrAttachments>;

VALUE cSamcefDb_getAttachmentNames(wrapper::call& c, VALUE self) {
    // Collected in a std::set, so the names are in ascending order and the order of attachment is
    // lost.
    return accessors::fill<dataBase, std::set<std::string>>(c, self, &dataBase::getAttachmentNames);
}
VALUE cSamcefDb_checkAttachmentExists(wrapper::call& c, VALUE self, VALUE name) {
    // The value the lambda returns becomes the result of the method. Queries that fill a container
    // instead go through attList, whose lambda has the container as a third parameter.
    return dbWrapper::attValue(c, self, name, facName, [](dataBase& db, const std::string& att) {
        return db.checkAttachmentExists(att);
    });
}
VALUE cSamcefDb_removeAllAttachments(wrapper::call& c, VALUE self) {
    return accessors::act<dataBase>(c, self, &dataBase::removeAllAttachments);
}
VALUE cSamcefDb_getAttachmentLcInfos(wrapper::call& c, VALUE self, VALUE name) {
    // A vector and not a set as for the names: the infos keep the order in which the database
    // gives them, and equal ones are not merged.
    return dbWrapper::attList<std::vector<dravik::lcInfo>>(
        c, self, name, facName,
        [](dataBase& db, const std::string& att, std::vector<dravik::lcInfo>& out) {
            db.getAttachmentLcInfos(att, out);
        });
}

// ---------------------------------------------------------------------------
// Attachment queries

VALUE cSamcefDb_getAttachmentNbrLoadCases(wrapper::call& c, VALUE self, VALUE name) {
    return dbWrapper::attValue(c, self, name, facName, [](dataBase& db, const std::string& att) {
        return db.getAttachmentNbrLoadCases(att);
    });
}

VALUE cSamcefDb_getAttachmentLcNames(wrapper::call& c, VALUE self, VALUE name) {
    return dbWrapper::attList<std::set<std::string>>(
        c, self, name, facName,
        [](dataBase& db, const std::string& att, std::set<std::string>& out) {
            db.getAttachmentLcNames(att, out);
        });
}

VALUE cSamcefDb_getAttachmentNbrSubCases(wrapper::call& c, VALUE self, VALUE argv) {
    // The lambda is generic because the number of names depends on the Ruby call. It passes on
    // whatever the helper has converted, and overload resolution picks the fitting query; a member
    // pointer would tie the method to one overload.
    return dbWrapper::attLcValue<dataBase>(
        c, self, argv, "getAttachmentNbrSubCases", "FacName",
        [](dataBase& db, const auto&... names) { return db.getAttachmentNbrSubCases(names...); });
}

VALUE cSamcefDb_getAttachmentScNames(wrapper::call& c, VALUE self, VALUE argv) {
    // Here the pack also carries the set to fill, after the names. The second template argument is
    // the element type of that set and must agree with the query: std::string for names, int for
    // ids.
    return dbWrapper::attLcSet<dataBase, std::string>(
        c, self, argv, "getAttachmentScNames", "FacName",
        [](dataBase& db, auto&&... args) { db.getAttachmentScNames(args...); });
}

VALUE cSamcefDb_getAttachmentLcScNames(wrapper::call& c, VALUE self, VALUE a1) {
    return dbWrapper::attachmentLcScNames<dataBase>(c, self, a1, "FacName");
}

VALUE cSamcefDb_getAttachmentNbrResults(wrapper::call& c, VALUE self, VALUE argv) {
    return dbWrapper::attLcValue<dataBase>(
        c, self, argv, "getAttachmentNbrResults", "FacName",
        [](dataBase& db, const auto&... names) { return db.getAttachmentNbrResults(names...); });
}

VALUE cSamcefDb_getAttachmentResIds(wrapper::call& c, VALUE self, VALUE argv) {
    return dbWrapper::attLcSet<dataBase, int>(
        c, self, argv, "getAttachmentResIds", "FacName",
        [](dataBase& db, auto&&... args) { db.getAttachmentResIds(args...); });
}

VALUE cSamcefDb_getAttachmentResNames(wrapper::call& c, VALUE self, VALUE argv) {
    return dbWrapper::attLcSet<dataBase, std::string>(
        c, self, argv, "getAttachmentResNames", "FacName",
        [](dataBase& db, auto&&... args) { db.getAttachmentResNames(args...); });
}

VALUE cSamcefDb_getAttachmentLcScResNames(wrapper::call& c, VALUE self, VALUE nameArg) {
    std::string name;
    std::set<std::string> lcNames, scNames, resNames;
    // Must come before the queries, as it fills name as well as returning the database.
    dataBase* db = facName(c, self, nameArg, name);
    db->getAttachmentLcScNames(name, lcNames, scNames);
    // Two queries serve three sets: the one above fills the load case and sub-case names, this one
    // the result names of the attachment as a whole.
    db->getAttachmentResNames(name, resNames);
    // The sets are passed by address and live until the method returns. Their order in the braces
    // is the order of the lists: load cases, sub-cases, results.
    return nameLists({&lcNames, &scNames, &resNames});
}

// The layer and sub-layer queries of one attachment: a count, or a set.
VALUE cSamcefDb_getAttachmentNbrLayers(wrapper::call& c, VALUE self, VALUE name) {
    return dbWrapper::attValue(c, self, name, facName, [](dataBase& db, const std::string& att) {
        return db.getAttachmentNbrLayers(att);
    });
}
VALUE cSamcefDb_getAttachmentLayerIds(wrapper::call& c, VALUE self, VALUE name) {
    return dbWrapper::attList<std::set<int>>(
        c, self, name, facName, [](dataBase& db, const std::string& att, std::set<int>& out) {
            db.getAttachmentLayerIds(att, out);
        });
}
VALUE cSamcefDb_getAttachmentLayerNames(wrapper::call& c, VALUE self, VALUE name) {
    return dbWrapper::attList<std::set<std::string>>(
        c, self, name, facName,
        [](dataBase& db, const std::string& att, std::set<std::string>& out) {
            db.getAttachmentLayerNames(att, out);
        });
}
VALUE cSamcefDb_getAttachmentNbrSubLayers(wrapper::call& c, VALUE self, VALUE name) {
    return dbWrapper::attValue(c, self, name, facName, [](dataBase& db, const std::string& att) {
        return db.getAttachmentNbrSubLayers(att);
    });
}
VALUE cSamcefDb_getAttachmentSubLayerIds(wrapper::call& c, VALUE self, VALUE name) {
    return dbWrapper::attList<std::set<int>>(
        c, self, name, facName, [](dataBase& db, const std::string& att, std::set<int>& out) {
            db.getAttachmentSubLayerIds(att, out);
        });
}
VALUE cSamcefDb_getAttachmentSubLayerNames(wrapper::call& c, VALUE self, VALUE name) {
    return dbWrapper::attList<std::set<std::string>>(
        c, self, name, facName,
        [](dataBase& db, const std::string& att, std::set<std::string>& out) {
            db.getAttachmentSubLayerNames(att, out);
        });
}

// ---------------------------------------------------------------------------
// Results extracted from attachments

VALUE cSamcefDb_getAttachmentResults(wrapper::call& c, VALUE self, VALUE argv) {
    // The two std::string types belong to the first two arguments, FacName and LcName, and have to
    // be changed together with those labels and with what extractAttachment expects.
    return dbWrapper::attachmentResults<dataBase, std::string, std::string, true>(
        c, self, argv, "getAttachmentResults", "FacName", "LcName", "rklTarget",
        dbWrapper::extractAttachment());
}
VALUE cSamcefDb_getAttachmentResultsCombili(wrapper::call& c, VALUE self, VALUE argv) {
    // Same helper, other arguments: the first is an LcName instead of an attachment's name, and
    // the second is a combiliMap instead of a string.
    return dbWrapper::attachmentResults<dataBase, std::string, dataBase::combiliMap, true>(
        c, self, argv, "getAttachmentResultsCombili", "LcName", "Combili", "rklTarget",
        dbWrapper::extractAttachmentCombili());
}

// ---------------------------------------------------------------------------
// Coordinate systems

VALUE cSamcefDb_getCoordSysCopy(wrapper::call& c, VALUE self, VALUE a1) {
    return dbWrapper::coordSysCopy<dataBase, dravik::samcef::coordSys, dravik::common::coordSys>(
        c, self, a1);
}
VALUE cSamcefDb_addCoordSys(wrapper::call& c, VALUE self, VALUE a1) {
    return dbWrapper::addCoordSys<dataBase, dravik::samcef::coordSys>(c, self, a1);
}
VALUE cSamcefDb_makeAllCoordSysWrt0(wrapper::call& c, VALUE self) {
    return accessors::act<dataBase>(c, self, &dataBase::makeAllCoordSysWrt0, true);
}

// ---------------------------------------------------------------------------
// Association queries

// Material ids may also be given by Samcef material name.
template <class Ids>
VALUE fromIds(wrapper::call& c, VALUE self, VALUE idsArg, const char* argName, bool materials,
              void (dataBase::*query)(Ids, group&) const) {
    // Ids is deduced from the query's signature, so the same template serves queries that take
    // their ids in different ways.
    if (!materials) return dbWrapper::fromIds(c, self, idsArg, argName, query);
    // Looking up a material name needs the database, which is not known before the receiver is
    // converted. The conversion is therefore handed over as a lambda that gets db from the helper.
    // It captures by reference and must not be kept beyond this call.
    return dbWrapper::fromIdsWith(c, self, query, [&](dataBase* db, std::set<int>& ids) {
        // Ids and names end up in one set, so a material given both by its id 7 and by its name is
        // looked for once.
        args::convertMaterials(idsArg, ids, db, c.name, argName, c.ok);
    });
}

VALUE cSamcefDb_getNodesAssociatedToElements(wrapper::call& c, VALUE self, VALUE grp) {
    // The next four methods start from a group, the five after them from ids.
    return fromGroup(c, self, grp, &dataBase::getNodesAssociatedToElements);
}
VALUE cSamcefDb_getNodesAssociatedToRbes(wrapper::call& c, VALUE self, VALUE grp) {
    return fromGroup(c, self, grp, &dataBase::getNodesAssociatedToRbes);
}
VALUE cSamcefDb_getElementsAssociatedToNodes(wrapper::call& c, VALUE self, VALUE grp) {
    return fromGroup(c, self, grp, &dataBase::getElementsAssociatedToNodes);
}
VALUE cSamcefDb_getRbesAssociatedToNodes(wrapper::call& c, VALUE self, VALUE grp) {
    return fromGroup(c, self, grp, &dataBase::getRbesAssociatedToNodes);
}
VALUE cSamcefDb_getElementsAssociatedToMaterials(wrapper::call& c, VALUE self, VALUE ids) {
    // The true switches on the lookup by name; the other id queries pass false and go through the
    // plain conversion of ids.
    return fromIds(c, self, ids, "MIds", true, &dataBase::getElementsAssociatedToMaterials);
}
VALUE cSamcefDb_getElementsAssociatedToPlies(wrapper::call& c, VALUE self, VALUE ids) {
    return fromIds(c, self, ids, "PIds", false, &dataBase::getElementsAssociatedToPlies);
}
VALUE cSamcefDb_getElementsAssociatedToLaminates(wrapper::call& c, VALUE self, VALUE ids) {
    return fromIds(c, self, ids, "LIds", false, &dataBase::getElementsAssociatedToLaminates);
}
VALUE cSamcefDb_getElementsAssociatedToAttr1s(wrapper::call& c, VALUE self, VALUE ids) {
    // The label AIds is shared with the Attr2 method, so the query given here is what decides
    // which of the two attributes is searched.
    return fromIds(c, self, ids, "AIds", false, &dataBase::getElementsAssociatedToAttr1s);
}
VALUE cSamcefDb_getElementsAssociatedToAttr2s(wrapper::call& c, VALUE self, VALUE ids) {
    return fromIds(c, self, ids, "AIds", false, &dataBase::getElementsAssociatedToAttr2s);
}

// ---------------------------------------------------------------------------
// Model queries

// No argument, or the three names of the result's key.
VALUE cSamcefDb_generateShellOffsetsResult(wrapper::call& c, VALUE self, VALUE argv) {
    dataBase* db = self_(c, self);
    const long n = wrapper::argCount(c, argv);
    // Without arguments the result is named "Shell Offsets"; with three, the caller's ResName
    // replaces that default.
    std::string lcName, scName, resName = "Shell Offsets";
    if (n == 3) {
        wrapper::convertArgs(c, argv, n, 0, arg(lcName, "LcName"), arg(scName, "ScName"),
                             arg(resName, "ResName"));
    } else if (n != 0) {
        // The three names go together: a call with one or two of them is refused, not completed
        // with defaults.
        c.ok = false;
    }
    // Printed for a wrong count and for a refused receiver or name alike, and before check, which
    // leaves the method by raising.
    if (!c.ok)
        wrapper::usage({"   db.generateShellOffsetsResult()",
                        "   OR db.generateShellOffsetsResult(LcName,ScName,ResName)"});
    c.check();
    // The database's own method has another name than the Ruby one, which matters when searching
    // for the code behind generateShellOffsetsResult.
    db->generateShellExceResult(lcName, scName, resName);
    return Qnil;
}

constexpr auto cSamcefDb_getNbrRbes = &accessors::getter<dataBase, &dataBase::getNbrRbes>;

VALUE cSamcefDb_getNodeRcId(wrapper::call& c, VALUE self, VALUE a1) {
    return nodeCsId(c, self, a1, &dataBase::getNodeRcId);
}
VALUE cSamcefDb_getNodeAcId(wrapper::call& c, VALUE self, VALUE a1) {
    return nodeCsId(c, self, a1, &dataBase::getNodeAcId);
}
// "AsIs" is the id -100, the coordinates as stored.
VALUE cSamcefDb_getNodeCoords(wrapper::call& c, VALUE self, VALUE a1) {
    // Despite its name, a1 is the array of all arguments and not the first one, since the method
    // is registered with -2; the helper takes it apart.
    return nodeCoords<dataBase>(c, self, a1);
}

// ---------------------------------------------------------------------------
// Iterators

VALUE cSamcefDb_each_coordSysId(wrapper::call& c, VALUE self, VALUE argv) {
    // This iterator and the five after it differ in the database getter they name; the handling of
    // argv and the yielding are left to eachIdOf.
    return eachIdOf<dataBase>(c, self, argv, &dataBase::getCoordinateSystems);
}
VALUE cSamcefDb_each_elemId(wrapper::call& c, VALUE self, VALUE argv) {
    return eachIdOf<dataBase>(c, self, argv, &dataBase::getElements);
}
VALUE cSamcefDb_each_nodeId(wrapper::call& c, VALUE self, VALUE argv) {
    return eachIdOf<dataBase>(c, self, argv, &dataBase::getNodes);
}
VALUE cSamcefDb_each_materialId(wrapper::call& c, VALUE self, VALUE argv) {
    return eachIdOf<dataBase>(c, self, argv, &dataBase::getMaterials);
}
VALUE cSamcefDb_each_samcefPlyId(wrapper::call& c, VALUE self, VALUE argv) {
    return eachIdOf<dataBase>(c, self, argv, &dataBase::getSamPlies);
}
VALUE cSamcefDb_each_samcefLaminateId(wrapper::call& c, VALUE self, VALUE argv) {
    return eachIdOf<dataBase>(c, self, argv, &dataBase::getSamLaminates);
}

// The pairs are copied before the first yield: a block reading another deck
// refills the material tables.
// The pairs of a material name table.
template <class Table>
VALUE eachPair(wrapper::call& c, VALUE self, Table& (dataBase::*table)()) {
    const Table& t = (self_(c, self)->*table)();
    // The pair type is spelled out from key_type and mapped_type because the table's own
    // value_type has a const key.
    const std::vector<std::pair<typename Table::key_type, typename Table::mapped_type>> pairs(
        t.begin(), t.end());
    for (const auto& p : pairs) {
        // A raise or a break in the block leaves by a jump that would skip the destructor of
        // pairs. The Ruby calls, the yield included, are therefore made inside protect, one entry
        // at a time.
        wrapper::protect([&]() {
            VALUE pair = rb_ary_new_capa(2);
            rb_ary_push(pair, conversion(p.first));
            rb_ary_push(pair, conversion(p.second));
            // One array of two items is yielded, which a block with two parameters takes apart by
            // itself. An empty table yields nothing, and the method just returns nil.
            return rb_yield(pair);
        });
    }
    return Qnil;
}

VALUE cSamcefDb_each_samcefMatIdName(wrapper::call& c, VALUE self) {
    // In each pair the key of the table comes first. This method walks getSamcefMatNames and the
    // next one getSamcefMatIds, so choosing the table also settles which item leads.
    return eachPair(c, self, &dataBase::getSamcefMatNames);
}
VALUE cSamcefDb_each_samcefMatNameId(wrapper::call& c, VALUE self) {
    return eachPair(c, self, &dataBase::getSamcefMatIds);
}
VALUE cSamcefDb_each_nodeOfElement(wrapper::call& c, VALUE self, VALUE a1) {
    // The last argument tells the helper whether to keep to the corner nodes: false here, true in
    // the method below.
    return eachNodeOfElement<dataBase>(c, self, a1, false);
}
VALUE cSamcefDb_each_cornerNodeOfElement(wrapper::call& c, VALUE self, VALUE a1) {
    return eachNodeOfElement<dataBase>(c, self, a1, true);
}

} // namespace

// The methods of the class table, in its order.
void defineSamcefDbMethods() {
    // Reads cSamcefDb when called, so the class must have been defined before;
    // Init_Pelomarix_SAMCEF does so first.
    const wrapper::methods m(cSamcefDb);
    // This singleton method is the way to an object: the class has its allocator removed, so
    // Ruby's inherited new could not make one.
    PELOMARIX_DEFINE(m, singleton, "new", cSamcefDb_new, 0);
    PELOMARIX_DEFINE(m, method, "initialize", cSamcefDb_init, 0);
    // The last number is the argument count Ruby enforces. With 0 or 1 Ruby itself refuses other
    // counts; with -2 it passes all arguments as one array, and the wrapper or its helper has to
    // check the count. The number must match the parameter list of the wrapper.
    PELOMARIX_DEFINE(m, method, "readSamcefDat", cSamcefDb_readSamcefDat, -2);
    PELOMARIX_DEFINE(m, method, "readDesFac", cSamcefDb_readDesFac, -2);
    PELOMARIX_DEFINE(m, method, "attachDesFac", cSamcefDb_attachDesFac, -2);
    PELOMARIX_DEFINE(m, method, "detachDesFac", cSamcefDb_detachDesFac, 1);
    PELOMARIX_DEFINE(m, method, "getNbrAttachments", cSamcefDb_getNbrAttachments, 0);
    PELOMARIX_DEFINE(m, method, "getAttachmentNames", cSamcefDb_getAttachmentNames, 0);
    PELOMARIX_DEFINE(m, method, "checkAttachmentExists", cSamcefDb_checkAttachmentExists, 1);
    PELOMARIX_DEFINE(m, method, "removeAllAttachments", cSamcefDb_removeAllAttachments, 0);
    PELOMARIX_DEFINE(m, method, "getAttachmentLcInfos", cSamcefDb_getAttachmentLcInfos, 1);
    PELOMARIX_DEFINE(m, method, "getAttachmentNbrLoadCases", cSamcefDb_getAttachmentNbrLoadCases,
                     1);
    PELOMARIX_DEFINE(m, method, "getAttachmentLcNames", cSamcefDb_getAttachmentLcNames, 1);
    PELOMARIX_DEFINE(m, method, "getAttachmentNbrSubCases", cSamcefDb_getAttachmentNbrSubCases, -2);
    PELOMARIX_DEFINE(m, method, "getAttachmentScNames", cSamcefDb_getAttachmentScNames, -2);
    PELOMARIX_DEFINE(m, method, "getAttachmentLcScNames", cSamcefDb_getAttachmentLcScNames, 1);
    PELOMARIX_DEFINE(m, method, "getAttachmentNbrResults", cSamcefDb_getAttachmentNbrResults, -2);
    PELOMARIX_DEFINE(m, method, "getAttachmentResIds", cSamcefDb_getAttachmentResIds, -2);
    PELOMARIX_DEFINE(m, method, "getAttachmentResNames", cSamcefDb_getAttachmentResNames, -2);
    PELOMARIX_DEFINE(m, method, "getAttachmentLcScResNames", cSamcefDb_getAttachmentLcScResNames,
                     1);
    PELOMARIX_DEFINE(m, method, "getAttachmentNbrLayers", cSamcefDb_getAttachmentNbrLayers, 1);
    PELOMARIX_DEFINE(m, method, "getAttachmentLayerIds", cSamcefDb_getAttachmentLayerIds, 1);
    PELOMARIX_DEFINE(m, method, "getAttachmentLayerNames", cSamcefDb_getAttachmentLayerNames, 1);
    PELOMARIX_DEFINE(m, method, "getAttachmentNbrSubLayers", cSamcefDb_getAttachmentNbrSubLayers,
                     1);
    PELOMARIX_DEFINE(m, method, "getAttachmentSubLayerIds", cSamcefDb_getAttachmentSubLayerIds, 1);
    PELOMARIX_DEFINE(m, method, "getAttachmentSubLayerNames", cSamcefDb_getAttachmentSubLayerNames,
                     1);
    PELOMARIX_DEFINE(m, method, "getAttachmentResults", cSamcefDb_getAttachmentResults, -2);
    PELOMARIX_DEFINE(m, method, "getAttachmentResultsCombili",
                     cSamcefDb_getAttachmentResultsCombili, -2);
    // The flag and result code methods are defined on the class itself and called as
    // SamcefDb.desFacSetFlag(name), in keeping with switches that belong to no single database.
    PELOMARIX_DEFINE(m, singleton, "desFacResetFlags", cSamcefDb_DesFacResetFlags, 0);
    PELOMARIX_DEFINE(m, singleton, "desFacSetFlag", cSamcefDb_DesFacSetFlag, 1);
    PELOMARIX_DEFINE(m, singleton, "desFacUnsetFlag", cSamcefDb_DesFacUnsetFlag, 1);
    PELOMARIX_DEFINE(m, singleton, "desFacGetFlag", cSamcefDb_DesFacGetFlag, 1);
    PELOMARIX_DEFINE(m, singleton, "enableSamcefResCodes", cSamcefDb_enableSamcefResCodes, 1);
    PELOMARIX_DEFINE(m, singleton, "disableSamcefResCodes", cSamcefDb_disableSamcefResCodes, 1);
    PELOMARIX_DEFINE(m, method, "getCoordSysCopy", cSamcefDb_getCoordSysCopy, 1);
    PELOMARIX_DEFINE(m, method, "addCoordSys", cSamcefDb_addCoordSys, 1);
    PELOMARIX_DEFINE(m, method, "makeAllCoordSysWrt0", cSamcefDb_makeAllCoordSysWrt0, 0);
    PELOMARIX_DEFINE(m, method, "getNodesAssociatedToElements",
                     cSamcefDb_getNodesAssociatedToElements, 1);
    PELOMARIX_DEFINE(m, method, "getNodesAssociatedToRbes", cSamcefDb_getNodesAssociatedToRbes, 1);
    PELOMARIX_DEFINE(m, method, "getElementsAssociatedToNodes",
                     cSamcefDb_getElementsAssociatedToNodes, 1);
    PELOMARIX_DEFINE(m, method, "getRbesAssociatedToNodes", cSamcefDb_getRbesAssociatedToNodes, 1);
    PELOMARIX_DEFINE(m, method, "getElementsAssociatedToMaterials",
                     cSamcefDb_getElementsAssociatedToMaterials, 1);
    PELOMARIX_DEFINE(m, method, "getElementsAssociatedToPlies",
                     cSamcefDb_getElementsAssociatedToPlies, 1);
    PELOMARIX_DEFINE(m, method, "getElementsAssociatedToLaminates",
                     cSamcefDb_getElementsAssociatedToLaminates, 1);
    PELOMARIX_DEFINE(m, method, "getElementsAssociatedToAttr1s",
                     cSamcefDb_getElementsAssociatedToAttr1s, 1);
    PELOMARIX_DEFINE(m, method, "getElementsAssociatedToAttr2s",
                     cSamcefDb_getElementsAssociatedToAttr2s, 1);
    PELOMARIX_DEFINE(m, method, "generateShellOffsetsResult", cSamcefDb_generateShellOffsetsResult,
                     -2);
    PELOMARIX_DEFINE(m, method, "getNbrRbes", cSamcefDb_getNbrRbes, 0);
    PELOMARIX_DEFINE(m, method, "getNodeRcId", cSamcefDb_getNodeRcId, 1);
    PELOMARIX_DEFINE(m, method, "getNodeAcId", cSamcefDb_getNodeAcId, 1);
    PELOMARIX_DEFINE(m, method, "getNodeCoords", cSamcefDb_getNodeCoords, -2);
    PELOMARIX_DEFINE(m, method, "each_coordSysId", cSamcefDb_each_coordSysId, -2);
    PELOMARIX_DEFINE(m, method, "each_elemId", cSamcefDb_each_elemId, -2);
    PELOMARIX_DEFINE(m, method, "each_nodeId", cSamcefDb_each_nodeId, -2);
    PELOMARIX_DEFINE(m, method, "each_materialId", cSamcefDb_each_materialId, -2);
    PELOMARIX_DEFINE(m, method, "each_samcefPlyId", cSamcefDb_each_samcefPlyId, -2);
    PELOMARIX_DEFINE(m, method, "each_samcefLaminateId", cSamcefDb_each_samcefLaminateId, -2);
    // The name table iterators take no argument, unlike the id iterators above, which are
    // registered with -2.
    PELOMARIX_DEFINE(m, method, "each_samcefMatIdName", cSamcefDb_each_samcefMatIdName, 0);
    PELOMARIX_DEFINE(m, method, "each_samcefMatNameId", cSamcefDb_each_samcefMatNameId, 0);
    PELOMARIX_DEFINE(m, method, "each_nodeOfElement", cSamcefDb_each_nodeOfElement, 1);
    PELOMARIX_DEFINE(m, method, "each_cornerNodeOfElement", cSamcefDb_each_cornerNodeOfElement, 1);
}
