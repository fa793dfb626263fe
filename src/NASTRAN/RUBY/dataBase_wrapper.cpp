// The methods of the Ruby class NastranDb: bulk data files, OP2 and XDB
// result files, XDB attachments and the results extracted from them, model
// entities and coordinate systems.

#include "NASTRAN/RUBY/nastranClasses.hpp"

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
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/op2/resElType.hpp"
#include "NASTRAN/xdb/xdb.hpp"
#include "NASTRAN/scanBdf/card.hpp"
#include "NASTRAN/scanBdf/input.hpp"
#include "NASTRAN/scanBdf/scanBdf.hpp"
#include "NASTRAN/util/pfManip.hpp"

#include <fstream>
#include <iostream>
#include <list>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using dravik::group;
using dravik::nastran::dataBase;
using dbWrapper::eachIdOf;
using dbWrapper::eachNodeOfElement;
using dbWrapper::fromGroup;
using dbWrapper::fromIds;
using dbWrapper::nameLists;
using dbWrapper::nodeCoords;
using dbWrapper::nodeCsId;
using wrapper::arg;

dataBase* self_(wrapper::call& c, VALUE self) {
    dataBase* db = nullptr;
    args::convert(self, db, c.name, "Self", c.ok);
    c.check();
    return db;
}

VALUE entry(VALUE argv, long i) {
    return rb_ary_entry(argv, i);
}

// ---------------------------------------------------------------------------
// Bulk data files

VALUE cNastranDb_readBdf(VALUE self, VALUE argv) {
    return PELOMARIX_WRAP("cNastranDb_readBdf", [&](wrapper::call& c) {
        long n = 0;
        dataBase* db = wrapper::receiverAndCount<dataBase>(c, self, argv, n);
        std::string fileName, jidType;
        std::vector<std::string> searchDirs;
        std::map<std::string, std::string> symbols;
        bool verbose = false;
        if (n < 1 || n > 5)
            c.ok = false;
        else
            wrapper::convertArgs(c, argv, n, 0, arg(fileName, "FileName"),
                                 arg(searchDirs, "SearchDirs"), arg(jidType, "JidType"),
                                 arg(symbols, "Symbols"), arg(verbose, "Verbosity"));
        c.check();
        db->readBdf(fileName, searchDirs, jidType, symbols, verbose, false);
        return Qnil;
    });
}

// The format words of the bulk data writers; false for a word outside them.
bool setFormat(dravik::nastran::opfManip& opf, const std::string& align,
               const std::string& width) {
    bool ok = true;
    if (align == "right")
        opf.setRightAlign(true);
    else if (align != "left" && !align.empty()) {
        std::cout << "Invalid first format argument \"" << align << "\"." << std::endl;
        ok = false;
    }
    if (width == "wide")
        opf.setWideOutput(true);
    else if (width != "short" && !width.empty()) {
        std::cout << "Invalid second format argument \"" << width << "\"." << std::endl;
        ok = false;
    }
    return ok;
}

// Writes the lines to fileName: "w" replaces the file once every line is
// written, "w+" appends to it. An unopenable or unwritable file is an error.
void writeLines(const char* functionText, const std::string& fileName, const std::string& mode,
                const std::list<std::string>& lines) {
    auto write = [&](const std::string& path, std::ios::openmode m) {
        std::ofstream os(path.c_str(), m);
        if (!os.is_open()) DRAVIK_RAISE(functionText, "cannot open file \"" + fileName + "\"");
        for (const std::string& l : lines) os << l << "\n";
        os.close();
        if (os.fail()) DRAVIK_RAISE(functionText, "failed writing file \"" + fileName + "\"");
    };
    if (mode == "w")
        wrapper::replaceFile(fileName,
                             [&](const std::string& path) { write(path, std::ios::out); });
    else
        write(fileName, std::ios::app);
}

// Every refusal (mode, group, file) comes before the file is touched.
VALUE cNastranDb_writeBdfLines(VALUE self, VALUE argv) {
    return PELOMARIX_WRAP("cNastranDb_writeBdfLines", [&](wrapper::call& c) {
        dataBase* db = self_(c, self);
        const long n = wrapper::argCount(c, argv);
        std::string fileName, mode, format1, format2, kinds, groupName;
        group* grp = nullptr;
        bool byName = false;
        if (n != 5 && n != 6) {
            c.ok = false;
        } else {
            VALUE a = Qnil;
            wrapper::convertArgs(c, argv, n, 0, arg(fileName, "FileName"), arg(mode, "OpenMode"),
                                 arg(format1, "Format1"), arg(format2, "Format2"),
                                 arg(kinds, "Entities"));
            if (n == 6) {
                a = entry(argv, 5);
                if (NIL_P(a) || RB_TYPE_P(a, T_STRING)) {
                    args::convert(a, groupName, c.name, "GroupName", c.ok);
                    byName = true;
                } else {
                    args::convert(a, grp, c.name, "Group", c.ok);
                }
            }
        }
        if (!c.ok) {
            wrapper::usage({"   db.writeBdfLines(FileName,OpenMode,Format1,Format2,Entities,Group)",
                            "   OR db.writeBdfLines(FileName,OpenMode,Format1,Format2,Entities)"});
        }
        c.check();
        if (mode != "w" && mode != "w+") {
            std::cout << "OpenMode must be \"w\" or \"w+\"." << std::endl;
            DRAVIK_RAISE(c.name, "invalid open mode");
        }
        if (byName) {
            grp = c.make<group>();
            if (!db->getGroupCopy(groupName, *grp)) {
                std::cout << "Group Name = \"" << groupName << "\"" << std::endl;
                DRAVIK_RAISE(c.name, "Group not found in DB");
            }
        }
        dravik::nastran::opfManip opf;
        setFormat(opf, format1, format2);
        std::list<std::string> lines;
        if (grp != nullptr)
            db->writeBdfLines(opf, kinds, *grp, lines);
        else
            db->writeBdfLines(opf, kinds, lines);
        writeLines(c.name, fileName, mode, lines);
        return Qnil;
    });
}

// The card names of enable/disableBulkCards; a refused argument raises with
// the wrapper's name alone.
VALUE cNastranDb_enableBulkCards(VALUE, VALUE cards) {
    return dbWrapper::switchTexts("cNastranDb_enableBulkCards", DRAVIK_FILE, __LINE__, cards,
                                  "Cards", "", "",
                                  &dravik::nastran::scanBdfLines::enableBulkCards);
}

VALUE cNastranDb_disableBulkCards(VALUE, VALUE cards) {
    return dbWrapper::switchTexts("cNastranDb_disableBulkCards", DRAVIK_FILE, __LINE__, cards,
                                  "Cards", "", "",
                                  &dravik::nastran::scanBdfLines::disableBulkCards);
}

// Cards written from Ruby values. Every refusal (a text, the open mode, a
// format word, a field value, a table that is no Array) is found before the
// file is opened: the call then raises Exception with the wrapper's name and
// the file is left as it was.
typedef dravik::nastran::scanBdf::card card;

// One card of the values Array; false after a line per refused value.
bool readCard(VALUE values, const std::string& name, card& c) {
    c.clear();
    c.setName(name);
    bool ok = true;
    for (long i = 0; i < RARRAY_LEN(values); ++i) {
        VALUE v = rb_ary_entry(values, i);
        int n = 0;
        if (args::isInt32(v, n))
            c.addField(n);
        else if (RB_FLOAT_TYPE_P(v))
            c.addField(rb_float_value(v));
        else if (RB_TYPE_P(v, T_STRING))
            c.addField(args::textOf(v));
        else if (NIL_P(v))
            c.addField();
        else {
            std::cout << "Invalid argument " << i << " in table." << std::endl;
            ok = false;
        }
    }
    return ok;
}

VALUE writeCards(const char* name, VALUE fileArg, VALUE modeArg, VALUE format1Arg,
                 VALUE format2Arg, VALUE nameArg, VALUE table, bool several) {
    return PELOMARIX_REFUSABLE(name, "", "", [&](wrapper::call& c, bool& refused) {
        std::string fileName, mode, format1, format2, cardName;
        args::convert(fileArg, fileName, c.name, "FileName", c.ok);
        args::convert(modeArg, mode, c.name, "OpenMode", c.ok);
        args::convert(format1Arg, format1, c.name, "Format1", c.ok);
        args::convert(format2Arg, format2, c.name, "Format2", c.ok);
        args::convert(nameArg, cardName, c.name, "CardName", c.ok);
        std::vector<card> cards;
        if (!RB_TYPE_P(table, T_ARRAY)) {
            std::cout << "Last Argument must be an Array object." << std::endl;
            c.ok = false;
        } else if (!several) {
            cards.emplace_back();
            if (!readCard(table, cardName, cards.back())) c.ok = false;
        } else {
            for (long i = 0; i < RARRAY_LEN(table); ++i) {
                VALUE row = rb_ary_entry(table, i);
                if (!RB_TYPE_P(row, T_ARRAY)) {
                    std::cout << "Last Argument must be an Array object." << std::endl;
                    c.ok = false;
                    continue;
                }
                cards.emplace_back();
                if (!readCard(row, cardName, cards.back())) c.ok = false;
            }
        }
        if (mode != "w" && mode != "w+") {
            std::cout << "OpenMode must be \"w\" or \"w+\"." << std::endl;
            c.ok = false;
        }
        dravik::nastran::opfManip opf;
        if (!setFormat(opf, format1, format2)) c.ok = false;
        if (!c.ok) {
            refused = true;
            return Qnil;
        }
        auto write = [&](const std::string& path) {
            if (!dravik::nastran::scanBdf::writeValues(path, mode, format1, format2, cardName,
                                                       cards))
                DRAVIK_RAISE(c.name, "cannot write file \"" + fileName + "\"");
        };
        if (mode == "w")
            wrapper::replaceFile(fileName, write);
        else
            write(fileName);
        return Qnil;
    });
}

VALUE cNastranDb_writeNastranCard(VALUE, VALUE file, VALUE mode, VALUE f1, VALUE f2, VALUE name,
                                  VALUE values) {
    return writeCards("cNastranDb_writeNastranCard", file, mode, f1, f2, name, values, false);
}

VALUE cNastranDb_writeNastranCards(VALUE, VALUE file, VALUE mode, VALUE f1, VALUE f2, VALUE name,
                                   VALUE table) {
    return writeCards("cNastranDb_writeNastranCards", file, mode, f1, f2, name, table, true);
}

// ---------------------------------------------------------------------------
// Coordinate systems

PELOMARIX_METHOD1(cNastranDb_getCoordSysCopy,
                  (dbWrapper::coordSysCopy<dataBase, dravik::nastran::coordSys,
                                           dravik::nastran::coordSys>))
PELOMARIX_METHOD1(cNastranDb_addCoordSys,
                  (dbWrapper::addCoordSys<dataBase, dravik::nastran::coordSys>))
PELOMARIX_ACTION(cNastranDb_makeAllCoordSysWrt0, dataBase, makeAllCoordSysWrt0, true)

// ---------------------------------------------------------------------------
// Association queries

PELOMARIX_METHOD1(cNastranDb_getNodesAssociatedToElements, fromGroup,
                  &dataBase::getNodesAssociatedToElements)
PELOMARIX_METHOD1(cNastranDb_getNodesAssociatedToRbes, fromGroup,
                  &dataBase::getNodesAssociatedToRbes)
PELOMARIX_METHOD1(cNastranDb_getElementsAssociatedToNodes, fromGroup,
                  &dataBase::getElementsAssociatedToNodes)
PELOMARIX_METHOD1(cNastranDb_getRbesAssociatedToNodes, fromGroup,
                  &dataBase::getRbesAssociatedToNodes)
PELOMARIX_METHOD1(cNastranDb_getElementsAssociatedToMaterials, fromIds, "MIds",
                  &dataBase::getElementsAssociatedToMaterials)
PELOMARIX_METHOD1(cNastranDb_getElementsAssociatedToPlies, fromIds, "PIds",
                  &dataBase::getElementsAssociatedToPlies)
PELOMARIX_METHOD1(cNastranDb_getElementsAssociatedToProperties, fromIds, "PIds",
                  &dataBase::getElementsAssociatedToProperties)

// ---------------------------------------------------------------------------
// Node and element queries

PELOMARIX_GETTER(cNastranDb_getNbrRbes, dataBase, getNbrRbes)
PELOMARIX_QUERY(cNastranDb_getElementPropertyId, dataBase, getElementPropertyId, int, "ElemId")
PELOMARIX_METHOD1(cNastranDb_getNodeRcId, nodeCsId, &dataBase::getNodeRcId)
PELOMARIX_METHOD1(cNastranDb_getNodeAcId, nodeCsId, &dataBase::getNodeAcId)
PELOMARIX_METHOD1(cNastranDb_getNodeCoords, nodeCoords<dataBase>, DRAVIK_FILE, __LINE__)

// ---------------------------------------------------------------------------
// Iterators

PELOMARIX_METHOD1(cNastranDb_each_coordSysId, eachIdOf<dataBase>, &dataBase::getCoordinateSystems)
PELOMARIX_METHOD1(cNastranDb_each_elemId, eachIdOf<dataBase>, &dataBase::getElements)
PELOMARIX_METHOD1(cNastranDb_each_nodeId, eachIdOf<dataBase>, &dataBase::getNodes)
PELOMARIX_METHOD1(cNastranDb_each_rbeId, eachIdOf<dataBase>, &dataBase::getRbes)
PELOMARIX_METHOD1(cNastranDb_each_materialId, eachIdOf<dataBase>, &dataBase::getMaterials)
PELOMARIX_METHOD1(cNastranDb_each_propertyId, eachIdOf<dataBase>, &dataBase::getProperties)
PELOMARIX_METHOD1(cNastranDb_each_nodeOfElement, eachNodeOfElement<dataBase>, false, DRAVIK_FILE,
                  __LINE__)
PELOMARIX_METHOD1(cNastranDb_each_cornerNodeOfElement, eachNodeOfElement<dataBase>, true,
                  DRAVIK_FILE, __LINE__)

// ---------------------------------------------------------------------------
// OP2 files and result element types

VALUE cNastranDb_readOp2(VALUE self, VALUE argv) {
    return PELOMARIX_WRAP("cNastranDb_readOp2", [&](wrapper::call& c) {
        long n = 0;
        dataBase* db = wrapper::receiverAndCount<dataBase>(c, self, argv, n);
        std::string fileName, what;
        std::set<std::string> lcNames, scNames, resNames;
        int postParam = -1;
        if (n > 6)
            c.ok = false;
        else
            wrapper::convertArgs(c, argv, n, 0, arg(fileName, "FileName"), arg(what, "What"),
                                 arg(lcNames, "LcNames"), arg(scNames, "ScNames"),
                                 arg(resNames, "ResNames"), arg(postParam, "PostParam"));
        c.check();
        db->readOp2(fileName, what, lcNames, scNames, resNames, postParam);
        return Qnil;
    });
}

// A refused argument raises with the wrapper's name alone.
VALUE cNastranDb_enableNastResElems(VALUE, VALUE elems) {
    return dbWrapper::switchSet<std::set<std::string>>(
        "cNastranDb_enableNastResElems", DRAVIK_FILE, __LINE__, elems, "Elems",
        &dravik::nastran::op2::resElType::enable);
}

VALUE cNastranDb_disableNastResElems(VALUE, VALUE elems) {
    return dbWrapper::switchSet<std::set<std::string>>(
        "cNastranDb_disableNastResElems", DRAVIK_FILE, __LINE__, elems, "Elems",
        &dravik::nastran::op2::resElType::disable);
}

// ---------------------------------------------------------------------------
// XDB files read by name (each call opens and closes the file)

// The byte-order setting of an optional SwapEndianness switch: 0 (decided
// from the file) when omitted, -1 (reverse every word) for true, 1 (never)
// for false.
void swapSetting(wrapper::call& c, VALUE a, int& swap) {
    bool reverse = false;
    bool converted = true;
    args::convert(a, reverse, c.name, "SwapEndianness", converted);
    if (converted)
        swap = reverse ? -1 : 1;
    else
        c.ok = false;
}

// Self, FileName[, SwapEndianness] of the XDB queries and of attachXdb.
dataBase* xdbFileArgs(wrapper::call& c, VALUE self, VALUE argv, std::string& fileName,
                      int& swap) {
    long n = 0;
    dataBase* db = wrapper::receiverAndCount<dataBase>(c, self, argv, n);
    swap = 0;
    if (n != 1 && n != 2) {
        c.ok = false;
    } else {
        VALUE a = entry(argv, 0);
        args::convert(a, fileName, c.name, "FileName", c.ok);
        if (n == 2) swapSetting(c, entry(argv, 1), swap);
    }
    c.check();
    return db;
}

VALUE cNastranDb_getXdbLcInfos(VALUE self, VALUE argv) {
    return PELOMARIX_WRAP("cNastranDb_getXdbLcInfos", [&](wrapper::call& c) {
        int swap = 0;
        std::string fileName;
        xdbFileArgs(c, self, argv, fileName, swap);
        std::vector<dravik::lcInfo> infos;
        dravik::nastran::xdb::getXdbLcInfos(fileName, swap, infos);
        return conversion(infos);
    });
}

#define NASTRAN_XDB_NAMES(NAME)                                                                  \
    VALUE cNastranDb_##NAME(VALUE self, VALUE argv) {                                            \
        return PELOMARIX_WRAP("cNastranDb_" #NAME, [&](wrapper::call& c) {                       \
            int swap = 0;                                                                        \
            std::string fileName;                                                                \
            xdbFileArgs(c, self, argv, fileName, swap);                                          \
            std::set<std::string> names;                                                         \
            dravik::nastran::xdb::NAME(fileName, swap, names);                                   \
            return conversion(names);                                                            \
        });                                                                                      \
    }

NASTRAN_XDB_NAMES(getXdbLcNames)
NASTRAN_XDB_NAMES(getXdbScNames)
NASTRAN_XDB_NAMES(getXdbResNames)

VALUE cNastranDb_getXdbLcScNames(VALUE self, VALUE argv) {
    return PELOMARIX_WRAP("cNastranDb_getXdbLcScNames", [&](wrapper::call& c) {
        int swap = 0;
        std::string fileName;
        xdbFileArgs(c, self, argv, fileName, swap);
        std::set<std::string> lcNames, scNames;
        dravik::nastran::xdb::getXdbLcScNames(fileName, swap, lcNames, scNames);
        return nameLists({&lcNames, &scNames});
    });
}

VALUE cNastranDb_getXdbLcScResNames(VALUE self, VALUE argv) {
    return PELOMARIX_WRAP("cNastranDb_getXdbLcScResNames", [&](wrapper::call& c) {
        int swap = 0;
        std::string fileName;
        xdbFileArgs(c, self, argv, fileName, swap);
        std::set<std::string> lcNames, scNames, resNames;
        dravik::nastran::xdb::getXdbLcScNames(fileName, swap, lcNames, scNames);
        dravik::nastran::xdb::getXdbResNames(fileName, swap, resNames);
        return nameLists({&lcNames, &scNames, &resNames});
    });
}

VALUE cNastranDb_readXdb(VALUE self, VALUE argv) {
    return PELOMARIX_WRAP("cNastranDb_readXdb", [&](wrapper::call& c) {
        long n = 0;
        dataBase* db = wrapper::receiverAndCount<dataBase>(c, self, argv, n);
        std::string fileName;
        std::set<std::string> lcNames, scNames, resNames;
        int swap = 0;
        if (n < 1 || n > 5) {
            c.ok = false;
        } else {
            wrapper::convertArgs(c, argv, n, 0, arg(fileName, "FileName"), arg(lcNames, "LcNames"),
                                 arg(scNames, "ScNames"), arg(resNames, "ResNames"));
            if (n > 4) swapSetting(c, entry(argv, 4), swap);
        }
        c.check();
        db->readXdb(fileName, swap, lcNames, scNames, resNames);
        return Qnil;
    });
}

// ---------------------------------------------------------------------------
// XDB attachments

VALUE cNastranDb_attachXdb(VALUE self, VALUE argv) {
    return PELOMARIX_WRAP("cNastranDb_attachXdb", [&](wrapper::call& c) {
        int swap = 0;
        std::string fileName;
        xdbFileArgs(c, self, argv, fileName, swap)->attachXdb(fileName, swap);
        return Qnil;
    });
}

// Self and the attachment name of the fixed-count queries.
dataBase* xdbName(wrapper::call& c, VALUE self, VALUE nameArg, std::string& name) {
    return dbWrapper::attachmentName<dataBase>(c, self, nameArg, "XdbName", name);
}

PELOMARIX_METHOD1(cNastranDb_detachXdb, dbWrapper::detachAttachment<dataBase>, "XdbName")
PELOMARIX_ACTION(cNastranDb_removeAllAttachments, dataBase, removeAllAttachments)
PELOMARIX_GETTER(cNastranDb_getNbrAttachments, dataBase, getNbrAttachments)
PELOMARIX_FILLER(cNastranDb_getAttachmentNames, dataBase, getAttachmentNames,
                 std::set<std::string>)

DBWRAPPER_ATT_VALUE(cNastranDb_, xdbName, checkAttachmentExists)

DBWRAPPER_ATT_LIST(cNastranDb_, xdbName, getAttachmentLcInfos, std::vector<dravik::lcInfo>)

DBWRAPPER_ATT_VALUE(cNastranDb_, xdbName, getAttachmentNbrLoadCases)

DBWRAPPER_ATT_LIST(cNastranDb_, xdbName, getAttachmentLcNames, std::set<std::string>)

PELOMARIX_METHOD1(cNastranDb_getAttachmentLcScNames, dbWrapper::attachmentLcScNames<dataBase>,
                  "XdbName")

VALUE cNastranDb_getAttachmentLcScResNames(VALUE self, VALUE nameArg) {
    return PELOMARIX_WRAP("cNastranDb_getAttachmentLcScResNames", [&](wrapper::call& c) {
        std::string name;
        std::set<std::string> lcNames, scNames, resNames;
        xdbName(c, self, nameArg, name)
            ->getAttachmentLcScResNames(name, lcNames, scNames, resNames);
        return nameLists({&lcNames, &scNames, &resNames});
    });
}

DBWRAPPER_ATT_LC_VALUE(cNastranDb_, "XdbName", getAttachmentNbrSubCases)

DBWRAPPER_ATT_LC_SET(cNastranDb_, "XdbName", getAttachmentScNames, std::string)

DBWRAPPER_ATT_LC_VALUE(cNastranDb_, "XdbName", getAttachmentNbrResults)

DBWRAPPER_ATT_LC_SET(cNastranDb_, "XdbName", getAttachmentResIds, int)

DBWRAPPER_ATT_LC_SET(cNastranDb_, "XdbName", getAttachmentResNames, std::string)

// ---------------------------------------------------------------------------
// Results extracted from attachments

DBWRAPPER_ATT_RESULTS(cNastranDb_, "XdbName", "RklTarget", dataBase::combiliTerms, false)

} // namespace

// The methods after new and initialize, in the order of the class table.
void defineNastranDbMethods() {
    VALUE k = cNastranDb;
    rb_define_method(k, "readBdf", cNastranDb_readBdf, -2);
    rb_define_method(k, "readOp2", cNastranDb_readOp2, -2);
    rb_define_method(k, "getXdbLcInfos", cNastranDb_getXdbLcInfos, -2);
    rb_define_method(k, "getXdbLcNames", cNastranDb_getXdbLcNames, -2);
    rb_define_method(k, "getXdbScNames", cNastranDb_getXdbScNames, -2);
    rb_define_method(k, "getXdbResNames", cNastranDb_getXdbResNames, -2);
    rb_define_method(k, "getXdbLcScNames", cNastranDb_getXdbLcScNames, -2);
    rb_define_method(k, "getXdbLcScResNames", cNastranDb_getXdbLcScResNames, -2);
    rb_define_method(k, "readXdb", cNastranDb_readXdb, -2);
    rb_define_method(k, "attachXdb", cNastranDb_attachXdb, -2);
    rb_define_method(k, "detachXdb", cNastranDb_detachXdb, 1);
    rb_define_method(k, "removeAllAttachments", cNastranDb_removeAllAttachments, 0);
    DBWRAPPER_DEFINE_ATT_NAMES(k, cNastranDb_);
    DBWRAPPER_DEFINE_ATT_QUERIES(k, cNastranDb_);
    DBWRAPPER_DEFINE_ATT_RESULTS(k, cNastranDb_);
    rb_define_singleton_method(k, "enableBulkCards", cNastranDb_enableBulkCards, 1);
    rb_define_singleton_method(k, "disableBulkCards", cNastranDb_disableBulkCards, 1);
    rb_define_singleton_method(k, "enableNastResElems", cNastranDb_enableNastResElems, 1);
    rb_define_singleton_method(k, "disableNastResElems", cNastranDb_disableNastResElems, 1);
    rb_define_singleton_method(k, "writeNastranCard", cNastranDb_writeNastranCard, 6);
    rb_define_singleton_method(k, "writeNastranCards", cNastranDb_writeNastranCards, 6);
    DBWRAPPER_DEFINE_COORDSYS_AND_ASSOCIATIONS(k, cNastranDb_);
    rb_define_method(k, "getElementsAssociatedToProperties", cNastranDb_getElementsAssociatedToProperties, 1);
    rb_define_method(k, "getNbrRbes", cNastranDb_getNbrRbes, 0);
    rb_define_method(k, "getElementPropertyId", cNastranDb_getElementPropertyId, 1);
    DBWRAPPER_DEFINE_NODE_QUERIES(k, cNastranDb_);
    rb_define_method(k, "each_rbeId", cNastranDb_each_rbeId, -2);
    rb_define_method(k, "each_materialId", cNastranDb_each_materialId, -2);
    rb_define_method(k, "each_propertyId", cNastranDb_each_propertyId, -2);
    DBWRAPPER_DEFINE_ELEMENT_NODES(k, cNastranDb_);
    rb_define_method(k, "writeBdfLines", cNastranDb_writeBdfLines, -2);
}
