// The methods of the Ruby class NastranDb: bulk data files, OP2 and XDB
// result files, XDB attachments and the results extracted from them, model
// entities and coordinate systems.

#include "NASTRAN/RUBY/nastranClasses.hpp"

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
using dbWrapper::convertSelection;
using dbWrapper::eachId;
using dbWrapper::eachNodeOfElement;
using dbWrapper::extractResults;
using dbWrapper::fromGroup;
using dbWrapper::fromIds;
using dbWrapper::nameLists;
using dbWrapper::nodeCoords;
using dbWrapper::nodeCsId;
using dbWrapper::selection;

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
        dataBase* db = nullptr;
        args::convert(self, db, c.name, "Self", c.ok);
        const long n = wrapper::argCount(c, argv);
        std::string fileName, jidType;
        std::vector<std::string> searchDirs;
        std::map<std::string, std::string> symbols;
        bool verbose = false;
        if (n < 1 || n > 5) {
            c.ok = false;
        } else {
            VALUE a = entry(argv, 0);
            args::convert(a, fileName, c.name, "FileName", c.ok);
            if (n > 1) {
                a = entry(argv, 1);
                args::convert(a, searchDirs, c.name, "SearchDirs", c.ok);
            }
            if (n > 2) {
                a = entry(argv, 2);
                args::convert(a, jidType, c.name, "JidType", c.ok);
            }
            if (n > 3) {
                a = entry(argv, 3);
                args::convert(a, symbols, c.name, "Symbols", c.ok);
            }
            if (n > 4) {
                a = entry(argv, 4);
                args::convert(a, verbose, c.name, "Verbosity", c.ok);
            }
        }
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
            VALUE a = entry(argv, 0);
            args::convert(a, fileName, c.name, "FileName", c.ok);
            a = entry(argv, 1);
            args::convert(a, mode, c.name, "OpenMode", c.ok);
            a = entry(argv, 2);
            args::convert(a, format1, c.name, "Format1", c.ok);
            a = entry(argv, 3);
            args::convert(a, format2, c.name, "Format2", c.ok);
            a = entry(argv, 4);
            args::convert(a, kinds, c.name, "Entities", c.ok);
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
VALUE bulkCards(const char* name, VALUE cards, bool enable) {
    bool bad = false;
    VALUE v = PELOMARIX_WRAP(name, [&](wrapper::call& c) {
        std::vector<std::string> names;
        std::string one;
        if (args::checkConversion(cards, one)) {
            args::convert(cards, one, c.name, "Cards", c.ok);
            names.push_back(one);
        } else if (RB_TYPE_P(cards, T_ARRAY) && args::checkConversion(cards, names)) {
            args::convert(cards, names, c.name, "Cards", c.ok);
        } else {
            std::cout << "Invalid argument (expected String or Array of Strings)" << std::endl;
            bad = true;
            return Qnil;
        }
        c.check();
        if (enable)
            dravik::nastran::scanBdfLines::enableBulkCards(names);
        else
            dravik::nastran::scanBdfLines::disableBulkCards(names);
        return Qnil;
    });
    if (bad) rb_raise(rb_eException, "%s", name);
    return v;
}

VALUE cNastranDb_enableBulkCards(VALUE, VALUE cards) {
    return bulkCards("cNastranDb_enableBulkCards", cards, true);
}

VALUE cNastranDb_disableBulkCards(VALUE, VALUE cards) {
    return bulkCards("cNastranDb_disableBulkCards", cards, false);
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
    bool refused = false;
    VALUE v = PELOMARIX_WRAP(name, [&](wrapper::call& c) {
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
    if (refused) rb_raise(rb_eException, "%s", name);
    return v;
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

VALUE cNastranDb_getCoordSysCopy(VALUE self, VALUE idArg) {
    return PELOMARIX_WRAP("cNastranDb_getCoordSysCopy", [&](wrapper::call& c) {
        dataBase* db = nullptr;
        int id = 0;
        args::convert(self, db, c.name, "Self", c.ok);
        args::convert(idArg, id, c.name, "ID", c.ok);
        c.check();
        const dravik::common::coordSys* cs = db->getCoordSys(id);
        const auto* ncs = dynamic_cast<const dravik::nastran::coordSys*>(cs);
        dravik::common::coordSys* copy =
            ncs != nullptr ? c.adopt<dravik::common::coordSys>(new dravik::nastran::coordSys(*ncs))
                           : c.adopt<dravik::common::coordSys>(new dravik::nastran::coordSys(*cs));
        return c.wrap(cCoordSys, coordSysDataType, copy);
    });
}

VALUE cNastranDb_addCoordSys(VALUE self, VALUE csArg) {
    return PELOMARIX_WRAP("cNastranDb_addCoordSys", [&](wrapper::call& c) {
        dataBase* db = nullptr;
        dravik::common::coordSys* cs = nullptr;
        args::convert(self, db, c.name, "Self", c.ok);
        args::convert(csArg, cs, c.name, "CS", c.ok);
        c.check();
        if (const auto* ncs = dynamic_cast<const dravik::nastran::coordSys*>(cs)) {
            db->addCoordSys(*ncs);
        } else {
            dravik::nastran::coordSys converted;
            converted = *cs;
            db->addCoordSys(converted);
        }
        return Qnil;
    });
}

VALUE cNastranDb_makeAllCoordSysWrt0(VALUE self) {
    return PELOMARIX_WRAP("cNastranDb_makeAllCoordSysWrt0", [&](wrapper::call& c) {
        self_(c, self)->makeAllCoordSysWrt0(true);
        return Qnil;
    });
}

// ---------------------------------------------------------------------------
// Association queries

VALUE cNastranDb_getNodesAssociatedToElements(VALUE self, VALUE grp) {
    return PELOMARIX_WRAP("cNastranDb_getNodesAssociatedToElements", [&](wrapper::call& c) {
        return fromGroup(c, self, grp, &dataBase::getNodesAssociatedToElements);
    });
}

VALUE cNastranDb_getNodesAssociatedToRbes(VALUE self, VALUE grp) {
    return PELOMARIX_WRAP("cNastranDb_getNodesAssociatedToRbes", [&](wrapper::call& c) {
        return fromGroup(c, self, grp, &dataBase::getNodesAssociatedToRbes);
    });
}

VALUE cNastranDb_getElementsAssociatedToNodes(VALUE self, VALUE grp) {
    return PELOMARIX_WRAP("cNastranDb_getElementsAssociatedToNodes", [&](wrapper::call& c) {
        return fromGroup(c, self, grp, &dataBase::getElementsAssociatedToNodes);
    });
}

VALUE cNastranDb_getRbesAssociatedToNodes(VALUE self, VALUE grp) {
    return PELOMARIX_WRAP("cNastranDb_getRbesAssociatedToNodes", [&](wrapper::call& c) {
        return fromGroup(c, self, grp, &dataBase::getRbesAssociatedToNodes);
    });
}

VALUE cNastranDb_getElementsAssociatedToMaterials(VALUE self, VALUE ids) {
    return PELOMARIX_WRAP("cNastranDb_getElementsAssociatedToMaterials", [&](wrapper::call& c) {
        return fromIds(c, self, ids, "MIds", &dataBase::getElementsAssociatedToMaterials);
    });
}

VALUE cNastranDb_getElementsAssociatedToPlies(VALUE self, VALUE ids) {
    return PELOMARIX_WRAP("cNastranDb_getElementsAssociatedToPlies", [&](wrapper::call& c) {
        return fromIds(c, self, ids, "PIds", &dataBase::getElementsAssociatedToPlies);
    });
}

VALUE cNastranDb_getElementsAssociatedToProperties(VALUE self, VALUE ids) {
    return PELOMARIX_WRAP("cNastranDb_getElementsAssociatedToProperties", [&](wrapper::call& c) {
        return fromIds(c, self, ids, "PIds", &dataBase::getElementsAssociatedToProperties);
    });
}

// ---------------------------------------------------------------------------
// Node and element queries

VALUE cNastranDb_getNbrRbes(VALUE self) {
    return PELOMARIX_WRAP("cNastranDb_getNbrRbes", [&](wrapper::call& c) {
        return conversion(self_(c, self)->getNbrRbes());
    });
}

VALUE cNastranDb_getElementPropertyId(VALUE self, VALUE idArg) {
    return PELOMARIX_WRAP("cNastranDb_getElementPropertyId", [&](wrapper::call& c) {
        dataBase* db = nullptr;
        int id = 0;
        args::convert(self, db, c.name, "Self", c.ok);
        args::convert(idArg, id, c.name, "ElemId", c.ok);
        c.check();
        return conversion(db->getElementPropertyId(id));
    });
}

VALUE cNastranDb_getNodeRcId(VALUE self, VALUE id) {
    return PELOMARIX_WRAP("cNastranDb_getNodeRcId", [&](wrapper::call& c) {
        return nodeCsId(c, self, id, &dataBase::getNodeRcId);
    });
}

VALUE cNastranDb_getNodeAcId(VALUE self, VALUE id) {
    return PELOMARIX_WRAP("cNastranDb_getNodeAcId", [&](wrapper::call& c) {
        return nodeCsId(c, self, id, &dataBase::getNodeAcId);
    });
}

VALUE cNastranDb_getNodeCoords(VALUE self, VALUE argv) {
    return PELOMARIX_WRAP("cNastranDb_getNodeCoords", [&](wrapper::call& c) {
        return nodeCoords<dataBase>(c, self, argv, DRAVIK_FILE, __LINE__);
    });
}

// ---------------------------------------------------------------------------
// Iterators

#define NASTRAN_EACH_ID(NAME, TABLE)                                                             \
    VALUE cNastranDb_##NAME(VALUE self, VALUE argv) {                                            \
        return PELOMARIX_WRAP("cNastranDb_" #NAME, [&](wrapper::call& c) {                       \
            return eachId(c, self_(c, self), argv, TABLE);                                   \
        });                                                                                      \
    }

NASTRAN_EACH_ID(each_coordSysId, &dataBase::getCoordinateSystems)
NASTRAN_EACH_ID(each_elemId, &dataBase::getElements)
NASTRAN_EACH_ID(each_nodeId, &dataBase::getNodes)
NASTRAN_EACH_ID(each_rbeId, &dataBase::getRbes)
NASTRAN_EACH_ID(each_materialId, &dataBase::getMaterials)
NASTRAN_EACH_ID(each_propertyId, &dataBase::getProperties)

VALUE cNastranDb_each_nodeOfElement(VALUE self, VALUE id) {
    return PELOMARIX_WRAP("cNastranDb_each_nodeOfElement", [&](wrapper::call& c) {
        return eachNodeOfElement<dataBase>(c, self, id, false, DRAVIK_FILE, __LINE__);
    });
}

VALUE cNastranDb_each_cornerNodeOfElement(VALUE self, VALUE id) {
    return PELOMARIX_WRAP("cNastranDb_each_cornerNodeOfElement", [&](wrapper::call& c) {
        return eachNodeOfElement<dataBase>(c, self, id, true, DRAVIK_FILE, __LINE__);
    });
}


// ---------------------------------------------------------------------------
// OP2 files and result element types

VALUE cNastranDb_readOp2(VALUE self, VALUE argv) {
    return PELOMARIX_WRAP("cNastranDb_readOp2", [&](wrapper::call& c) {
        dataBase* db = nullptr;
        args::convert(self, db, c.name, "Self", c.ok);
        const long n = wrapper::argCount(c, argv);
        std::string fileName, what;
        std::set<std::string> lcNames, scNames, resNames;
        int postParam = -1;
        if (n > 6) {
            c.ok = false;
        } else {
            VALUE a = Qnil;
            if (n > 0) {
                a = entry(argv, 0);
                args::convert(a, fileName, c.name, "FileName", c.ok);
            }
            if (n > 1) {
                a = entry(argv, 1);
                args::convert(a, what, c.name, "What", c.ok);
            }
            if (n > 2) {
                a = entry(argv, 2);
                args::convert(a, lcNames, c.name, "LcNames", c.ok);
            }
            if (n > 3) {
                a = entry(argv, 3);
                args::convert(a, scNames, c.name, "ScNames", c.ok);
            }
            if (n > 4) {
                a = entry(argv, 4);
                args::convert(a, resNames, c.name, "ResNames", c.ok);
            }
            if (n > 5) {
                a = entry(argv, 5);
                args::convert(a, postParam, c.name, "PostParam", c.ok);
            }
        }
        c.check();
        db->readOp2(fileName, what, lcNames, scNames, resNames, postParam);
        return Qnil;
    });
}

// A refused argument raises with the wrapper's name alone.
VALUE nastResElems(const char* name, VALUE elems, bool enable) {
    bool refused = false;
    VALUE v = PELOMARIX_WRAP(name, [&](wrapper::call& c) {
        std::set<std::string> names;
        args::convert(elems, names, c.name, "Elems", c.ok);
        if (!c.ok) {
            refused = true;
            return Qnil;
        }
        if (enable)
            dravik::nastran::op2::resElType::enable(names);
        else
            dravik::nastran::op2::resElType::disable(names);
        return Qnil;
    });
    if (refused) rb_raise(rb_eException, "%s", name);
    return v;
}

VALUE cNastranDb_enableNastResElems(VALUE, VALUE elems) {
    return nastResElems("cNastranDb_enableNastResElems", elems, true);
}

VALUE cNastranDb_disableNastResElems(VALUE, VALUE elems) {
    return nastResElems("cNastranDb_disableNastResElems", elems, false);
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

// FileName[, SwapEndianness] of the XDB queries.
std::string xdbFileArgs(wrapper::call& c, VALUE self, VALUE argv, int& swap) {
    dataBase* db = nullptr;
    args::convert(self, db, c.name, "Self", c.ok);
    const long n = wrapper::argCount(c, argv);
    std::string fileName;
    swap = 0;
    if (n != 1 && n != 2) {
        c.ok = false;
    } else {
        VALUE a = entry(argv, 0);
        args::convert(a, fileName, c.name, "FileName", c.ok);
        if (n == 2) swapSetting(c, entry(argv, 1), swap);
    }
    c.check();
    return fileName;
}

VALUE cNastranDb_getXdbLcInfos(VALUE self, VALUE argv) {
    return PELOMARIX_WRAP("cNastranDb_getXdbLcInfos", [&](wrapper::call& c) {
        int swap = 0;
        const std::string fileName = xdbFileArgs(c, self, argv, swap);
        std::vector<dravik::lcInfo> infos;
        dravik::nastran::xdb::getXdbLcInfos(fileName, swap, infos);
        return conversion(infos);
    });
}

#define NASTRAN_XDB_NAMES(NAME)                                                                  \
    VALUE cNastranDb_##NAME(VALUE self, VALUE argv) {                                            \
        return PELOMARIX_WRAP("cNastranDb_" #NAME, [&](wrapper::call& c) {                       \
            int swap = 0;                                                                        \
            const std::string fileName = xdbFileArgs(c, self, argv, swap);                       \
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
        const std::string fileName = xdbFileArgs(c, self, argv, swap);
        std::set<std::string> lcNames, scNames;
        dravik::nastran::xdb::getXdbLcScNames(fileName, swap, lcNames, scNames);
        return nameLists({&lcNames, &scNames});
    });
}

VALUE cNastranDb_getXdbLcScResNames(VALUE self, VALUE argv) {
    return PELOMARIX_WRAP("cNastranDb_getXdbLcScResNames", [&](wrapper::call& c) {
        int swap = 0;
        const std::string fileName = xdbFileArgs(c, self, argv, swap);
        std::set<std::string> lcNames, scNames, resNames;
        dravik::nastran::xdb::getXdbLcScNames(fileName, swap, lcNames, scNames);
        dravik::nastran::xdb::getXdbResNames(fileName, swap, resNames);
        return nameLists({&lcNames, &scNames, &resNames});
    });
}

VALUE cNastranDb_readXdb(VALUE self, VALUE argv) {
    return PELOMARIX_WRAP("cNastranDb_readXdb", [&](wrapper::call& c) {
        dataBase* db = nullptr;
        args::convert(self, db, c.name, "Self", c.ok);
        const long n = wrapper::argCount(c, argv);
        std::string fileName;
        std::set<std::string> lcNames, scNames, resNames;
        int swap = 0;
        if (n < 1 || n > 5) {
            c.ok = false;
        } else {
            VALUE a = entry(argv, 0);
            args::convert(a, fileName, c.name, "FileName", c.ok);
            if (n > 1) {
                a = entry(argv, 1);
                args::convert(a, lcNames, c.name, "LcNames", c.ok);
            }
            if (n > 2) {
                a = entry(argv, 2);
                args::convert(a, scNames, c.name, "ScNames", c.ok);
            }
            if (n > 3) {
                a = entry(argv, 3);
                args::convert(a, resNames, c.name, "ResNames", c.ok);
            }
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
        dataBase* db = nullptr;
        int swap = 0;
        args::convert(self, db, c.name, "Self", c.ok);
        const long n = wrapper::argCount(c, argv);
        std::string fileName;
        if (n != 1 && n != 2) {
            c.ok = false;
        } else {
            VALUE a = entry(argv, 0);
            args::convert(a, fileName, c.name, "FileName", c.ok);
            if (n == 2) swapSetting(c, entry(argv, 1), swap);
        }
        c.check();
        db->attachXdb(fileName, swap);
        return Qnil;
    });
}

// Self and the attachment name of the fixed-count queries.
dataBase* xdbName(wrapper::call& c, VALUE self, VALUE nameArg, std::string& name) {
    dataBase* db = nullptr;
    args::convert(self, db, c.name, "Self", c.ok);
    args::convert(nameArg, name, c.name, "XdbName", c.ok);
    c.check();
    return db;
}

VALUE cNastranDb_detachXdb(VALUE self, VALUE nameArg) {
    return PELOMARIX_WRAP("cNastranDb_detachXdb", [&](wrapper::call& c) {
        std::string name;
        xdbName(c, self, nameArg, name)->deleteAttachment(name);
        return Qnil;
    });
}

VALUE cNastranDb_removeAllAttachments(VALUE self) {
    return PELOMARIX_WRAP("cNastranDb_removeAllAttachments", [&](wrapper::call& c) {
        self_(c, self)->removeAllAttachments();
        return Qnil;
    });
}

VALUE cNastranDb_getNbrAttachments(VALUE self) {
    return PELOMARIX_WRAP("cNastranDb_getNbrAttachments", [&](wrapper::call& c) {
        return conversion(self_(c, self)->getNbrAttachments());
    });
}

VALUE cNastranDb_getAttachmentNames(VALUE self) {
    return PELOMARIX_WRAP("cNastranDb_getAttachmentNames", [&](wrapper::call& c) {
        std::set<std::string> names;
        self_(c, self)->getAttachmentNames(names);
        return conversion(names);
    });
}

DBWRAPPER_ATT_VALUE(cNastranDb_, xdbName, checkAttachmentExists)

DBWRAPPER_ATT_LIST(cNastranDb_, xdbName, getAttachmentLcInfos, std::vector<dravik::lcInfo>)

DBWRAPPER_ATT_VALUE(cNastranDb_, xdbName, getAttachmentNbrLoadCases)

DBWRAPPER_ATT_LIST(cNastranDb_, xdbName, getAttachmentLcNames, std::set<std::string>)

VALUE cNastranDb_getAttachmentLcScNames(VALUE self, VALUE nameArg) {
    return PELOMARIX_WRAP("cNastranDb_getAttachmentLcScNames", [&](wrapper::call& c) {
        std::string name;
        std::set<std::string> lcNames, scNames;
        xdbName(c, self, nameArg, name)->getAttachmentLcScNames(name, lcNames, scNames);
        return nameLists({&lcNames, &scNames});
    });
}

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

VALUE cNastranDb_getAttachmentResults(VALUE self, VALUE argv) {
    return PELOMARIX_WRAP("cNastranDb_getAttachmentResults", [&](wrapper::call& c) {
        dataBase* db = nullptr;
        args::convert(self, db, c.name, "Self", c.ok);
        const long n = wrapper::argCount(c, argv);
        std::string xdb, lc;
        std::set<std::string> scNames, resNames;
        selection s;
        if (n < 4 || n > 8) {
            c.ok = false;
        } else {
            VALUE a = entry(argv, 0);
            args::convert(a, xdb, c.name, "XdbName", c.ok);
            a = entry(argv, 1);
            args::convert(a, lc, c.name, "LcName", c.ok);
            a = entry(argv, 2);
            args::convert(a, scNames, c.name, "ScNames", c.ok);
            a = entry(argv, 3);
            args::convert(a, resNames, c.name, "ResNames", c.ok);
            convertSelection(c, argv, n, s, "RklTarget", false);
        }
        if (!c.ok)
            wrapper::usage(
                {"   db.getAttachmentResults(XdbName,LcName,ScNames,ResNames,Method,Target[,Layers["
                 ",SubLayers]])",
                 "   OR db.getAttachmentResults(XdbName,LcName,ScNames,ResNames,ResTarget)",
                 "   OR db.getAttachmentResults(XdbName,LcName,ScNames,ResNames,RklTarget)",
                 "   OR db.getAttachmentResults(XdbName,LcName,ScNames,ResNames[,Layers[,"
                 "SubLayers]])"});
        c.check();
        return extractResults(c.name, DRAVIK_FILE, __LINE__, [&](dataBase::resultMap& out) {
            if (s.keys != nullptr)
                db->getAttachmentResults(xdb, lc, scNames, resNames, *s.keys, out);
            else if (s.keyList != nullptr)
                db->getAttachmentResults(xdb, lc, scNames, resNames, *s.keyList, out);
            else if (s.grp != nullptr)
                db->getAttachmentResults(xdb, lc, scNames, resNames, s.method, *s.grp, s.layers,
                                         s.subLayers, out);
            else
                db->getAttachmentResults(xdb, lc, scNames, resNames, s.layers, s.subLayers, out);
        });
    });
}

VALUE cNastranDb_getAttachmentResultsCombili(VALUE self, VALUE argv) {
    return PELOMARIX_WRAP("cNastranDb_getAttachmentResultsCombili", [&](wrapper::call& c) {
        dataBase* db = nullptr;
        args::convert(self, db, c.name, "Self", c.ok);
        const long n = wrapper::argCount(c, argv);
        std::string lc;
        dataBase::combiliTerms combili;
        std::set<std::string> scNames, resNames;
        selection s;
        if (n < 4 || n > 8) {
            c.ok = false;
        } else {
            VALUE a = entry(argv, 0);
            args::convert(a, lc, c.name, "LcName", c.ok);
            a = entry(argv, 1);
            args::convert(a, combili, c.name, "Combili", c.ok);
            a = entry(argv, 2);
            args::convert(a, scNames, c.name, "ScNames", c.ok);
            a = entry(argv, 3);
            args::convert(a, resNames, c.name, "ResNames", c.ok);
            convertSelection(c, argv, n, s, "RklTarget", false);
        }
        if (!c.ok)
            wrapper::usage({"   db.getAttachmentResultsCombili(LcName,Combili,ScNames,ResNames,"
                            "Method,Target[,Layers[,SubLayers]])",
                            "   OR db.getAttachmentResultsCombili(LcName,Combili,ScNames,"
                            "ResNames,ResTarget)",
                            "   OR db.getAttachmentResultsCombili(LcName,Combili,ScNames,"
                            "ResNames,RklTarget)",
                            "   OR db.getAttachmentResultsCombili(LcName,Combili,ScNames,"
                            "ResNames[,Layers[,SubLayers]])"});
        c.check();
        return extractResults(c.name, DRAVIK_FILE, __LINE__, [&](dataBase::resultMap& out) {
            if (s.keys != nullptr)
                db->getAttachmentResultsCombili(lc, combili, scNames, resNames, *s.keys, out);
            else if (s.keyList != nullptr)
                db->getAttachmentResultsCombili(lc, combili, scNames, resNames, *s.keyList, out);
            else if (s.grp != nullptr)
                db->getAttachmentResultsCombili(lc, combili, scNames, resNames, s.method, *s.grp,
                                                s.layers, s.subLayers, out);
            else
                db->getAttachmentResultsCombili(lc, combili, scNames, resNames, s.layers,
                                                s.subLayers, out);
        });
    });
}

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
    rb_define_method(k, "getNbrAttachments", cNastranDb_getNbrAttachments, 0);
    rb_define_method(k, "getAttachmentNames", cNastranDb_getAttachmentNames, 0);
    rb_define_method(k, "checkAttachmentExists", cNastranDb_checkAttachmentExists, 1);
    rb_define_method(k, "getAttachmentLcInfos", cNastranDb_getAttachmentLcInfos, 1);
    rb_define_method(k, "getAttachmentNbrLoadCases", cNastranDb_getAttachmentNbrLoadCases, 1);
    rb_define_method(k, "getAttachmentLcNames", cNastranDb_getAttachmentLcNames, 1);
    rb_define_method(k, "getAttachmentNbrSubCases", cNastranDb_getAttachmentNbrSubCases, -2);
    rb_define_method(k, "getAttachmentScNames", cNastranDb_getAttachmentScNames, -2);
    rb_define_method(k, "getAttachmentLcScNames", cNastranDb_getAttachmentLcScNames, 1);
    rb_define_method(k, "getAttachmentNbrResults", cNastranDb_getAttachmentNbrResults, -2);
    rb_define_method(k, "getAttachmentResIds", cNastranDb_getAttachmentResIds, -2);
    rb_define_method(k, "getAttachmentResNames", cNastranDb_getAttachmentResNames, -2);
    rb_define_method(k, "getAttachmentLcScResNames", cNastranDb_getAttachmentLcScResNames, 1);
    rb_define_method(k, "getAttachmentResults", cNastranDb_getAttachmentResults, -2);
    rb_define_method(k, "getAttachmentResultsCombili", cNastranDb_getAttachmentResultsCombili, -2);
    rb_define_singleton_method(k, "enableBulkCards", cNastranDb_enableBulkCards, 1);
    rb_define_singleton_method(k, "disableBulkCards", cNastranDb_disableBulkCards, 1);
    rb_define_singleton_method(k, "enableNastResElems", cNastranDb_enableNastResElems, 1);
    rb_define_singleton_method(k, "disableNastResElems", cNastranDb_disableNastResElems, 1);
    rb_define_singleton_method(k, "writeNastranCard", cNastranDb_writeNastranCard, 6);
    rb_define_singleton_method(k, "writeNastranCards", cNastranDb_writeNastranCards, 6);
    rb_define_method(k, "getCoordSysCopy", cNastranDb_getCoordSysCopy, 1);
    rb_define_method(k, "addCoordSys", cNastranDb_addCoordSys, 1);
    rb_define_method(k, "makeAllCoordSysWrt0", cNastranDb_makeAllCoordSysWrt0, 0);
    rb_define_method(k, "getNodesAssociatedToElements", cNastranDb_getNodesAssociatedToElements, 1);
    rb_define_method(k, "getNodesAssociatedToRbes", cNastranDb_getNodesAssociatedToRbes, 1);
    rb_define_method(k, "getElementsAssociatedToNodes", cNastranDb_getElementsAssociatedToNodes, 1);
    rb_define_method(k, "getRbesAssociatedToNodes", cNastranDb_getRbesAssociatedToNodes, 1);
    rb_define_method(k, "getElementsAssociatedToMaterials", cNastranDb_getElementsAssociatedToMaterials, 1);
    rb_define_method(k, "getElementsAssociatedToPlies", cNastranDb_getElementsAssociatedToPlies, 1);
    rb_define_method(k, "getElementsAssociatedToProperties", cNastranDb_getElementsAssociatedToProperties, 1);
    rb_define_method(k, "getNbrRbes", cNastranDb_getNbrRbes, 0);
    rb_define_method(k, "getElementPropertyId", cNastranDb_getElementPropertyId, 1);
    rb_define_method(k, "getNodeRcId", cNastranDb_getNodeRcId, 1);
    rb_define_method(k, "getNodeAcId", cNastranDb_getNodeAcId, 1);
    rb_define_method(k, "getNodeCoords", cNastranDb_getNodeCoords, -2);
    rb_define_method(k, "each_coordSysId", cNastranDb_each_coordSysId, -2);
    rb_define_method(k, "each_elemId", cNastranDb_each_elemId, -2);
    rb_define_method(k, "each_nodeId", cNastranDb_each_nodeId, -2);
    rb_define_method(k, "each_rbeId", cNastranDb_each_rbeId, -2);
    rb_define_method(k, "each_materialId", cNastranDb_each_materialId, -2);
    rb_define_method(k, "each_propertyId", cNastranDb_each_propertyId, -2);
    rb_define_method(k, "each_nodeOfElement", cNastranDb_each_nodeOfElement, 1);
    rb_define_method(k, "each_cornerNodeOfElement", cNastranDb_each_cornerNodeOfElement, 1);
    rb_define_method(k, "writeBdfLines", cNastranDb_writeBdfLines, -2);
}
