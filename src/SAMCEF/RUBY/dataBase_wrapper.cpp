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
void cSamcefDb_free(void* p) {
    delete static_cast<dravik::common::dataBase*>(p);
}

const rb_data_type_t samcefDbDataType = wrapper::dataType<dravik::samcef::dataBase>(
    "Pelomarix::SamcefDb", cSamcefDb_free, &dataBaseDataType);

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

dataBase* self_(wrapper::call& c, VALUE self) {
    return wrapper::receiver<dataBase>(c, self);
}

VALUE entry(VALUE argv, long i) {
    return rb_ary_entry(argv, i);
}

// ---------------------------------------------------------------------------
// Lifecycle, decks and DES/FAC files

VALUE cSamcefDb_new(VALUE) {
    return PELOMARIX_WRAP("cSamcefDb_new", [&](wrapper::call& c) {
        dravik::common::dataBase* db =
            c.adopt<dravik::common::dataBase>(new dataBase());
        return c.wrap(cSamcefDb, samcefDbDataType, db);
    });
}

// Any other object than a data object is refused with Ruby's TypeError.
VALUE cSamcefDb_init(VALUE self) {
    if (!RB_TYPE_P(self, T_DATA)) rb_check_type(self, T_DATA);
    return self;
}

VALUE cSamcefDb_readSamcefDat(VALUE self, VALUE argv) {
    return PELOMARIX_WRAP("cSamcefDb_readSamcefDat", [&](wrapper::call& c) {
        long n = 0;
        dataBase* db = wrapper::receiverAndCount<dataBase>(c, self, argv, n);
        std::string fileName;
        bool groupsAlso = true, verbose = false;
        if (n < 1 || n > 3)
            c.ok = false;
        else
            wrapper::convertArgs(c, argv, n, 0, arg(fileName, "FileName"),
                                 arg(groupsAlso, "GroupsAlso"), arg(verbose, "Verbose"));
        c.check();
        db->readSamcefDat(fileName, groupsAlso, verbose);
        return Qnil;
    });
}

// Self and DesFileName, FacFileName[, LcIds[, LcNames]] of readDesFac and
// attachDesFac; false when the count is not between 2 and maxCount.
struct desFacFiles {
    dataBase* db = nullptr;
    long n = 0;
    std::string desName, facName;
    std::vector<int> lcIds;
    std::vector<std::string> lcNames;

    bool convert(wrapper::call& c, VALUE self, VALUE argv, long maxCount) {
        args::convert(self, db, c.name, "Self", c.ok);
        n = wrapper::argCount(c, argv);
        if (n < 2 || n > maxCount) return false;
        wrapper::convertArgs(c, argv, n, 0, arg(desName, "DesFileName"),
                             arg(facName, "FacFileName"), arg(lcIds, "LcIds"),
                             arg(lcNames, "LcNames"));
        return true;
    }
};

VALUE cSamcefDb_readDesFac(VALUE self, VALUE argv) {
    return PELOMARIX_WRAP("cSamcefDb_readDesFac", [&](wrapper::call& c) {
        desFacFiles f;
        std::set<std::string> scNames, resNames;
        std::set<int> codes;
        if (!f.convert(c, self, argv, 7)) {
            c.ok = false;
        } else {
            if (f.n > 3) {
                if (f.lcIds.size() != f.lcNames.size()) {
                    std::cout << "Sizes of lcIds and lcNames must match." << std::endl;
                    c.ok = false;
                }
                // The converter takes nil as the empty text, which names no
                // load case the reader can store.
                VALUE a = entry(argv, 3);
                if (RB_TYPE_P(a, T_ARRAY) && rb_ary_includes(a, Qnil) == Qtrue) {
                    std::cout << "lcNames must not contain nil." << std::endl;
                    c.ok = false;
                }
            }
            wrapper::convertArgs(c, argv, f.n, 4, arg(scNames, "ScNames"),
                                 arg(resNames, "ResNames"), arg(codes, "Codes"));
        }
        c.check();
        fac::readDesFac(*f.db, f.desName, f.facName, f.lcIds, f.lcNames, scNames, resNames,
                        codes);
        return Qnil;
    });
}

VALUE cSamcefDb_DesFacResetFlags(VALUE) {
    return PELOMARIX_WRAP("cSamcefDb_DesFacResetFlags", [&](wrapper::call&) {
        fac::resetFlags();
        return Qnil;
    });
}

// The flag name of the flag methods.
std::string flagName(wrapper::call& c, VALUE nameArg) {
    std::string name;
    args::convert(nameArg, name, c.name, "FlagName", c.ok);
    c.check();
    return name;
}

VALUE cSamcefDb_DesFacSetFlag(VALUE, VALUE nameArg) {
    return PELOMARIX_WRAP("cSamcefDb_DesFacSetFlag", [&](wrapper::call& c) {
        fac::setFlag(flagName(c, nameArg));
        return Qnil;
    });
}

VALUE cSamcefDb_DesFacUnsetFlag(VALUE, VALUE nameArg) {
    return PELOMARIX_WRAP("cSamcefDb_DesFacUnsetFlag", [&](wrapper::call& c) {
        fac::unsetFlag(flagName(c, nameArg));
        return Qnil;
    });
}

VALUE cSamcefDb_DesFacGetFlag(VALUE, VALUE nameArg) {
    return PELOMARIX_WRAP("cSamcefDb_DesFacGetFlag", [&](wrapper::call& c) {
        return conversion(fac::getFlag(flagName(c, nameArg)));
    });
}

// A refused argument raises with the wrapper's name alone.
VALUE cSamcefDb_enableSamcefResCodes(VALUE, VALUE codes) {
    return dbWrapper::switchSet<std::set<int>>("cSamcefDb_enableSamcefResCodes", DRAVIK_FILE,
                                               __LINE__, codes, "ResCodes",
                                               &fac::samcefRes::enable);
}

VALUE cSamcefDb_disableSamcefResCodes(VALUE, VALUE codes) {
    return dbWrapper::switchSet<std::set<int>>("cSamcefDb_disableSamcefResCodes", DRAVIK_FILE,
                                               __LINE__, codes, "ResCodes",
                                               &fac::samcefRes::disable);
}

// ---------------------------------------------------------------------------
// Attachments

VALUE cSamcefDb_attachDesFac(VALUE self, VALUE argv) {
    return PELOMARIX_WRAP("cSamcefDb_attachDesFac", [&](wrapper::call& c) {
        desFacFiles f;
        if (!f.convert(c, self, argv, 4) || (f.n > 3 && f.lcIds.size() != f.lcNames.size()))
            c.ok = false;
        c.check();
        f.db->attachDesFac(f.desName, f.facName, f.lcIds, f.lcNames);
        return Qnil;
    });
}

// Self and the attachment name of the fixed-count methods.
dataBase* facName(wrapper::call& c, VALUE self, VALUE nameArg, std::string& name) {
    return dbWrapper::attachmentName<dataBase>(c, self, nameArg, "FacName", name);
}

PELOMARIX_METHOD1(cSamcefDb_detachDesFac, dbWrapper::detachAttachment<dataBase>, "FacName")
PELOMARIX_GETTER(cSamcefDb_getNbrAttachments, dataBase, getNbrAttachments)
PELOMARIX_FILLER(cSamcefDb_getAttachmentNames, dataBase, getAttachmentNames,
                 std::set<std::string>)
DBWRAPPER_ATT_VALUE(cSamcefDb_, facName, checkAttachmentExists)
PELOMARIX_ACTION(cSamcefDb_removeAllAttachments, dataBase, removeAllAttachments)
DBWRAPPER_ATT_LIST(cSamcefDb_, facName, getAttachmentLcInfos, std::vector<dravik::lcInfo>)

// ---------------------------------------------------------------------------
// Attachment queries

DBWRAPPER_ATT_VALUE(cSamcefDb_, facName, getAttachmentNbrLoadCases)

DBWRAPPER_ATT_LIST(cSamcefDb_, facName, getAttachmentLcNames, std::set<std::string>)

DBWRAPPER_ATT_LC_VALUE(cSamcefDb_, "FacName", getAttachmentNbrSubCases)

DBWRAPPER_ATT_LC_SET(cSamcefDb_, "FacName", getAttachmentScNames, std::string)

PELOMARIX_METHOD1(cSamcefDb_getAttachmentLcScNames, dbWrapper::attachmentLcScNames<dataBase>,
                  "FacName")

DBWRAPPER_ATT_LC_VALUE(cSamcefDb_, "FacName", getAttachmentNbrResults)

DBWRAPPER_ATT_LC_SET(cSamcefDb_, "FacName", getAttachmentResIds, int)

DBWRAPPER_ATT_LC_SET(cSamcefDb_, "FacName", getAttachmentResNames, std::string)

VALUE cSamcefDb_getAttachmentLcScResNames(VALUE self, VALUE nameArg) {
    return PELOMARIX_WRAP("cSamcefDb_getAttachmentLcScResNames", [&](wrapper::call& c) {
        std::string name;
        std::set<std::string> lcNames, scNames, resNames;
        dataBase* db = facName(c, self, nameArg, name);
        db->getAttachmentLcScNames(name, lcNames, scNames);
        db->getAttachmentResNames(name, resNames);
        return nameLists({&lcNames, &scNames, &resNames});
    });
}

// The layer and sub-layer queries of one attachment: a count, or a set.
DBWRAPPER_ATT_VALUE(cSamcefDb_, facName, getAttachmentNbrLayers)
DBWRAPPER_ATT_LIST(cSamcefDb_, facName, getAttachmentLayerIds, std::set<int>)
DBWRAPPER_ATT_LIST(cSamcefDb_, facName, getAttachmentLayerNames, std::set<std::string>)
DBWRAPPER_ATT_VALUE(cSamcefDb_, facName, getAttachmentNbrSubLayers)
DBWRAPPER_ATT_LIST(cSamcefDb_, facName, getAttachmentSubLayerIds, std::set<int>)
DBWRAPPER_ATT_LIST(cSamcefDb_, facName, getAttachmentSubLayerNames, std::set<std::string>)

// ---------------------------------------------------------------------------
// Results extracted from attachments

DBWRAPPER_ATT_RESULTS(cSamcefDb_, "FacName", "rklTarget", dataBase::combiliMap, true)

// ---------------------------------------------------------------------------
// Coordinate systems

PELOMARIX_METHOD1(cSamcefDb_getCoordSysCopy,
                  (dbWrapper::coordSysCopy<dataBase, dravik::samcef::coordSys,
                                           dravik::common::coordSys>))
PELOMARIX_METHOD1(cSamcefDb_addCoordSys,
                  (dbWrapper::addCoordSys<dataBase, dravik::samcef::coordSys>))
PELOMARIX_ACTION(cSamcefDb_makeAllCoordSysWrt0, dataBase, makeAllCoordSysWrt0, true)

// ---------------------------------------------------------------------------
// Association queries

#define SAMCEF_FROM_GROUP(NAME) PELOMARIX_METHOD1(cSamcefDb_##NAME, fromGroup, &dataBase::NAME)
#define SAMCEF_FROM_IDS(NAME, ARG, MATERIALS)                                                    \
    PELOMARIX_METHOD1(cSamcefDb_##NAME, fromIds, ARG, MATERIALS, &dataBase::NAME)

// Material ids may also be given by Samcef material name.
template <class Ids>
VALUE fromIds(wrapper::call& c, VALUE self, VALUE idsArg, const char* argName, bool materials,
              void (dataBase::*query)(Ids, group&) const) {
    if (!materials) return dbWrapper::fromIds(c, self, idsArg, argName, query);
    return dbWrapper::fromIdsWith(c, self, query, [&](dataBase* db, std::set<int>& ids) {
        args::convertMaterials(idsArg, ids, db, c.name, argName, c.ok);
    });
}

SAMCEF_FROM_GROUP(getNodesAssociatedToElements)
SAMCEF_FROM_GROUP(getNodesAssociatedToRbes)
SAMCEF_FROM_GROUP(getElementsAssociatedToNodes)
SAMCEF_FROM_GROUP(getRbesAssociatedToNodes)
SAMCEF_FROM_IDS(getElementsAssociatedToMaterials, "MIds", true)
SAMCEF_FROM_IDS(getElementsAssociatedToPlies, "PIds", false)
SAMCEF_FROM_IDS(getElementsAssociatedToLaminates, "LIds", false)
SAMCEF_FROM_IDS(getElementsAssociatedToAttr1s, "AIds", false)
SAMCEF_FROM_IDS(getElementsAssociatedToAttr2s, "AIds", false)

// ---------------------------------------------------------------------------
// Model queries

// No argument, or the three names of the result's key.
VALUE cSamcefDb_generateShellOffsetsResult(VALUE self, VALUE argv) {
    return PELOMARIX_WRAP("cSamcefDb_generateShellOffsetsResult", [&](wrapper::call& c) {
        dataBase* db = self_(c, self);
        const long n = wrapper::argCount(c, argv);
        std::string lcName, scName, resName = "Shell Offsets";
        if (n == 3) {
            wrapper::convertArgs(c, argv, n, 0, arg(lcName, "LcName"), arg(scName, "ScName"),
                                 arg(resName, "ResName"));
        } else if (n != 0) {
            c.ok = false;
        }
        if (!c.ok)
            wrapper::usage({"   db.generateShellOffsetsResult()",
                            "   OR db.generateShellOffsetsResult(LcName,ScName,ResName)"});
        c.check();
        db->generateShellExceResult(lcName, scName, resName);
        return Qnil;
    });
}

PELOMARIX_GETTER(cSamcefDb_getNbrRbes, dataBase, getNbrRbes)
PELOMARIX_METHOD1(cSamcefDb_getNodeRcId, nodeCsId, &dataBase::getNodeRcId)
PELOMARIX_METHOD1(cSamcefDb_getNodeAcId, nodeCsId, &dataBase::getNodeAcId)
// "AsIs" is the id -100, the coordinates as stored.
PELOMARIX_METHOD1(cSamcefDb_getNodeCoords, nodeCoords<dataBase>, DRAVIK_FILE, __LINE__)

// ---------------------------------------------------------------------------
// Iterators

#define SAMCEF_EACH_ID(NAME, TABLE) PELOMARIX_METHOD1(cSamcefDb_##NAME, eachIdOf<dataBase>, TABLE)

SAMCEF_EACH_ID(each_coordSysId, &dataBase::getCoordinateSystems)
SAMCEF_EACH_ID(each_elemId, &dataBase::getElements)
SAMCEF_EACH_ID(each_nodeId, &dataBase::getNodes)
SAMCEF_EACH_ID(each_materialId, &dataBase::getMaterials)
SAMCEF_EACH_ID(each_samcefPlyId, &dataBase::getSamPlies)
SAMCEF_EACH_ID(each_samcefLaminateId, &dataBase::getSamLaminates)

// The pairs are copied before the first yield: a block reading another deck
// refills the material tables.
// The pairs of a material name table.
template <class Table>
VALUE eachPair(wrapper::call& c, VALUE self, Table& (dataBase::*table)()) {
    const Table& t = (self_(c, self)->*table)();
    const std::vector<std::pair<typename Table::key_type, typename Table::mapped_type>> pairs(
        t.begin(), t.end());
    for (const auto& p : pairs) {
        wrapper::protect([&]() {
            VALUE pair = rb_ary_new_capa(2);
            rb_ary_push(pair, conversion(p.first));
            rb_ary_push(pair, conversion(p.second));
            return rb_yield(pair);
        });
    }
    return Qnil;
}

PELOMARIX_METHOD0(cSamcefDb_each_samcefMatIdName, eachPair, &dataBase::getSamcefMatNames)
PELOMARIX_METHOD0(cSamcefDb_each_samcefMatNameId, eachPair, &dataBase::getSamcefMatIds)
PELOMARIX_METHOD1(cSamcefDb_each_nodeOfElement, eachNodeOfElement<dataBase>, false, DRAVIK_FILE,
                  __LINE__)
PELOMARIX_METHOD1(cSamcefDb_each_cornerNodeOfElement, eachNodeOfElement<dataBase>, true,
                  DRAVIK_FILE, __LINE__)

} // namespace

// The methods of the class table, in its order.
void defineSamcefDbMethods() {
    VALUE k = cSamcefDb;
    rb_define_singleton_method(k, "new", cSamcefDb_new, 0);
    rb_define_method(k, "initialize", cSamcefDb_init, 0);
    rb_define_method(k, "readSamcefDat", cSamcefDb_readSamcefDat, -2);
    rb_define_method(k, "readDesFac", cSamcefDb_readDesFac, -2);
    rb_define_method(k, "attachDesFac", cSamcefDb_attachDesFac, -2);
    rb_define_method(k, "detachDesFac", cSamcefDb_detachDesFac, 1);
    DBWRAPPER_DEFINE_ATT_NAMES(k, cSamcefDb_);
    rb_define_method(k, "removeAllAttachments", cSamcefDb_removeAllAttachments, 0);
    DBWRAPPER_DEFINE_ATT_QUERIES(k, cSamcefDb_);
    rb_define_method(k, "getAttachmentNbrLayers", cSamcefDb_getAttachmentNbrLayers, 1);
    rb_define_method(k, "getAttachmentLayerIds", cSamcefDb_getAttachmentLayerIds, 1);
    rb_define_method(k, "getAttachmentLayerNames", cSamcefDb_getAttachmentLayerNames, 1);
    rb_define_method(k, "getAttachmentNbrSubLayers", cSamcefDb_getAttachmentNbrSubLayers, 1);
    rb_define_method(k, "getAttachmentSubLayerIds", cSamcefDb_getAttachmentSubLayerIds, 1);
    rb_define_method(k, "getAttachmentSubLayerNames", cSamcefDb_getAttachmentSubLayerNames, 1);
    DBWRAPPER_DEFINE_ATT_RESULTS(k, cSamcefDb_);
    rb_define_singleton_method(k, "desFacResetFlags", cSamcefDb_DesFacResetFlags, 0);
    rb_define_singleton_method(k, "desFacSetFlag", cSamcefDb_DesFacSetFlag, 1);
    rb_define_singleton_method(k, "desFacUnsetFlag", cSamcefDb_DesFacUnsetFlag, 1);
    rb_define_singleton_method(k, "desFacGetFlag", cSamcefDb_DesFacGetFlag, 1);
    rb_define_singleton_method(k, "enableSamcefResCodes", cSamcefDb_enableSamcefResCodes, 1);
    rb_define_singleton_method(k, "disableSamcefResCodes", cSamcefDb_disableSamcefResCodes, 1);
    DBWRAPPER_DEFINE_COORDSYS_AND_ASSOCIATIONS(k, cSamcefDb_);
    rb_define_method(k, "getElementsAssociatedToLaminates",
                     cSamcefDb_getElementsAssociatedToLaminates, 1);
    rb_define_method(k, "getElementsAssociatedToAttr1s",
                     cSamcefDb_getElementsAssociatedToAttr1s, 1);
    rb_define_method(k, "getElementsAssociatedToAttr2s",
                     cSamcefDb_getElementsAssociatedToAttr2s, 1);
    rb_define_method(k, "generateShellOffsetsResult", cSamcefDb_generateShellOffsetsResult, -2);
    rb_define_method(k, "getNbrRbes", cSamcefDb_getNbrRbes, 0);
    DBWRAPPER_DEFINE_NODE_QUERIES(k, cSamcefDb_);
    rb_define_method(k, "each_materialId", cSamcefDb_each_materialId, -2);
    rb_define_method(k, "each_samcefPlyId", cSamcefDb_each_samcefPlyId, -2);
    rb_define_method(k, "each_samcefLaminateId", cSamcefDb_each_samcefLaminateId, -2);
    rb_define_method(k, "each_samcefMatIdName", cSamcefDb_each_samcefMatIdName, 0);
    rb_define_method(k, "each_samcefMatNameId", cSamcefDb_each_samcefMatNameId, 0);
    DBWRAPPER_DEFINE_ELEMENT_NODES(k, cSamcefDb_);
}
