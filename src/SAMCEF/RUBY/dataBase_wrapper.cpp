// The methods of the Ruby class SamcefDb: Samcef decks, DES/FAC result files
// and their switches, DES/FAC attachments and the results extracted from
// them, model entities, coordinate systems and association groups.

#include "SAMCEF/RUBY/samcefClasses.hpp"

#include "COMMON/RUBY/arguments.hpp"
#include "COMMON/RUBY/classes.hpp"
#include "COMMON/RUBY/conversion.hpp"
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
typedef std::map<dravik::common::dataBase::key, dravik::result*> resultMap;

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
        dataBase* db = nullptr;
        args::convert(self, db, c.name, "Self", c.ok);
        const long n = wrapper::argCount(c, argv);
        std::string fileName;
        bool groupsAlso = true, verbose = false;
        if (n < 1 || n > 3) {
            c.ok = false;
        } else {
            VALUE a = entry(argv, 0);
            args::convert(a, fileName, c.name, "FileName", c.ok);
            if (n > 1) {
                a = entry(argv, 1);
                args::convert(a, groupsAlso, c.name, "GroupsAlso", c.ok);
            }
            if (n > 2) {
                a = entry(argv, 2);
                args::convert(a, verbose, c.name, "Verbose", c.ok);
            }
        }
        c.check();
        db->readSamcefDat(fileName, groupsAlso, verbose);
        return Qnil;
    });
}

VALUE cSamcefDb_readDesFac(VALUE self, VALUE argv) {
    return PELOMARIX_WRAP("cSamcefDb_readDesFac", [&](wrapper::call& c) {
        dataBase* db = nullptr;
        args::convert(self, db, c.name, "Self", c.ok);
        const long n = wrapper::argCount(c, argv);
        std::string desName, facName;
        std::vector<int> lcIds;
        std::vector<std::string> lcNames;
        std::set<std::string> scNames, resNames;
        std::set<int> codes;
        if (n < 2 || n > 7) {
            c.ok = false;
        } else {
            VALUE a = entry(argv, 0);
            args::convert(a, desName, c.name, "DesFileName", c.ok);
            a = entry(argv, 1);
            args::convert(a, facName, c.name, "FacFileName", c.ok);
            if (n > 2) {
                a = entry(argv, 2);
                args::convert(a, lcIds, c.name, "LcIds", c.ok);
            }
            if (n > 3) {
                a = entry(argv, 3);
                args::convert(a, lcNames, c.name, "LcNames", c.ok);
                if (lcIds.size() != lcNames.size()) {
                    std::cout << "Sizes of lcIds and lcNames must match." << std::endl;
                    c.ok = false;
                }
            }
            if (n > 4) {
                a = entry(argv, 4);
                args::convert(a, scNames, c.name, "ScNames", c.ok);
            }
            if (n > 5) {
                a = entry(argv, 5);
                args::convert(a, resNames, c.name, "ResNames", c.ok);
            }
            if (n > 6) {
                a = entry(argv, 6);
                args::convert(a, codes, c.name, "Codes", c.ok);
            }
        }
        c.check();
        fac::readDesFac(*db, desName, facName, lcIds, lcNames, scNames, resNames, codes);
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
VALUE resCodes(const char* name, VALUE codesArg, bool enable) {
    bool refused = false;
    VALUE v = PELOMARIX_WRAP(name, [&](wrapper::call& c) {
        std::set<int> codes;
        args::convert(codesArg, codes, c.name, "ResCodes", c.ok);
        if (!c.ok) {
            refused = true;
            return Qnil;
        }
        if (enable)
            fac::samcefRes::enable(codes);
        else
            fac::samcefRes::disable(codes);
        return Qnil;
    });
    if (refused) rb_raise(rb_eException, "%s", name);
    return v;
}

VALUE cSamcefDb_enableSamcefResCodes(VALUE, VALUE codes) {
    return resCodes("cSamcefDb_enableSamcefResCodes", codes, true);
}

VALUE cSamcefDb_disableSamcefResCodes(VALUE, VALUE codes) {
    return resCodes("cSamcefDb_disableSamcefResCodes", codes, false);
}

// ---------------------------------------------------------------------------
// Attachments

VALUE cSamcefDb_attachDesFac(VALUE self, VALUE argv) {
    return PELOMARIX_WRAP("cSamcefDb_attachDesFac", [&](wrapper::call& c) {
        dataBase* db = nullptr;
        args::convert(self, db, c.name, "Self", c.ok);
        const long n = wrapper::argCount(c, argv);
        std::string desName, facName;
        std::vector<int> lcIds;
        std::vector<std::string> lcNames;
        if (n < 2 || n > 4) {
            c.ok = false;
        } else {
            VALUE a = entry(argv, 0);
            args::convert(a, desName, c.name, "DesFileName", c.ok);
            a = entry(argv, 1);
            args::convert(a, facName, c.name, "FacFileName", c.ok);
            if (n > 2) {
                a = entry(argv, 2);
                args::convert(a, lcIds, c.name, "LcIds", c.ok);
            }
            if (n > 3) {
                a = entry(argv, 3);
                args::convert(a, lcNames, c.name, "LcNames", c.ok);
                if (lcIds.size() != lcNames.size()) c.ok = false;
            }
        }
        c.check();
        db->attachDesFac(desName, facName, lcIds, lcNames);
        return Qnil;
    });
}

// Self and the attachment name of the fixed-count methods.
dataBase* facName(wrapper::call& c, VALUE self, VALUE nameArg, std::string& name) {
    dataBase* db = nullptr;
    args::convert(self, db, c.name, "Self", c.ok);
    args::convert(nameArg, name, c.name, "FacName", c.ok);
    c.check();
    return db;
}

VALUE cSamcefDb_detachDesFac(VALUE self, VALUE nameArg) {
    return PELOMARIX_WRAP("cSamcefDb_detachDesFac", [&](wrapper::call& c) {
        std::string name;
        facName(c, self, nameArg, name)->deleteAttachment(name);
        return Qnil;
    });
}

VALUE cSamcefDb_getNbrAttachments(VALUE self) {
    return PELOMARIX_WRAP("cSamcefDb_getNbrAttachments", [&](wrapper::call& c) {
        return conversion(self_(c, self)->getNbrAttachments());
    });
}

VALUE cSamcefDb_getAttachmentNames(VALUE self) {
    return PELOMARIX_WRAP("cSamcefDb_getAttachmentNames", [&](wrapper::call& c) {
        std::set<std::string> names;
        self_(c, self)->getAttachmentNames(names);
        return conversion(names);
    });
}

VALUE cSamcefDb_checkAttachmentExists(VALUE self, VALUE nameArg) {
    return PELOMARIX_WRAP("cSamcefDb_checkAttachmentExists", [&](wrapper::call& c) {
        std::string name;
        return conversion(facName(c, self, nameArg, name)->checkAttachmentExists(name));
    });
}

VALUE cSamcefDb_removeAllAttachments(VALUE self) {
    return PELOMARIX_WRAP("cSamcefDb_removeAllAttachments", [&](wrapper::call& c) {
        self_(c, self)->removeAllAttachments();
        return Qnil;
    });
}

VALUE cSamcefDb_getAttachmentLcInfos(VALUE self, VALUE nameArg) {
    return PELOMARIX_WRAP("cSamcefDb_getAttachmentLcInfos", [&](wrapper::call& c) {
        std::string name;
        std::vector<dravik::lcInfo> infos;
        facName(c, self, nameArg, name)->getAttachmentLcInfos(name, infos);
        return conversion(infos);
    });
}

// ---------------------------------------------------------------------------
// Attachment queries

VALUE cSamcefDb_getAttachmentNbrLoadCases(VALUE self, VALUE nameArg) {
    return PELOMARIX_WRAP("cSamcefDb_getAttachmentNbrLoadCases", [&](wrapper::call& c) {
        std::string name;
        return conversion(facName(c, self, nameArg, name)->getAttachmentNbrLoadCases(name));
    });
}

VALUE cSamcefDb_getAttachmentLcNames(VALUE self, VALUE nameArg) {
    return PELOMARIX_WRAP("cSamcefDb_getAttachmentLcNames", [&](wrapper::call& c) {
        std::string name;
        std::set<std::string> names;
        facName(c, self, nameArg, name)->getAttachmentLcNames(name, names);
        return conversion(names);
    });
}

// FacName[, LcName] of the variable attachment queries; true for the
// two-name form. A refusal writes the method's usage lines.
bool facLcNames(wrapper::call& c, VALUE self, VALUE argv, const char* method, dataBase*& db,
                std::string& attName, std::string& lc) {
    args::convert(self, db, c.name, "Self", c.ok);
    const long n = wrapper::argCount(c, argv);
    if (n != 1 && n != 2) {
        c.ok = false;
    } else {
        VALUE a = entry(argv, 0);
        args::convert(a, attName, c.name, "FacName", c.ok);
        if (n == 2) {
            a = entry(argv, 1);
            args::convert(a, lc, c.name, "LcName", c.ok);
        }
    }
    if (!c.ok) {
        const std::string one = std::string("   db.") + method + "(FacName)";
        const std::string two = std::string("   OR db.") + method + "(FacName,LcName)";
        wrapper::usage({one.c_str(), two.c_str()});
    }
    c.check();
    return n == 2;
}

VALUE cSamcefDb_getAttachmentNbrSubCases(VALUE self, VALUE argv) {
    return PELOMARIX_WRAP("cSamcefDb_getAttachmentNbrSubCases", [&](wrapper::call& c) {
        dataBase* db = nullptr;
        std::string attName, lc;
        if (facLcNames(c, self, argv, "getAttachmentNbrSubCases", db, attName, lc))
            return conversion(db->getAttachmentNbrSubCases(attName, lc));
        return conversion(db->getAttachmentNbrSubCases(attName));
    });
}

VALUE cSamcefDb_getAttachmentScNames(VALUE self, VALUE argv) {
    return PELOMARIX_WRAP("cSamcefDb_getAttachmentScNames", [&](wrapper::call& c) {
        dataBase* db = nullptr;
        std::string attName, lc;
        std::set<std::string> names;
        if (facLcNames(c, self, argv, "getAttachmentScNames", db, attName, lc))
            db->getAttachmentScNames(attName, lc, names);
        else
            db->getAttachmentScNames(attName, names);
        return conversion(names);
    });
}

// A new Array of the name sets, in order.
VALUE nameLists(std::initializer_list<const std::set<std::string>*> sets) {
    VALUE out = rb_ary_new_capa(static_cast<long>(sets.size()));
    for (const std::set<std::string>* s : sets) rb_ary_push(out, conversion(*s));
    return out;
}

VALUE cSamcefDb_getAttachmentLcScNames(VALUE self, VALUE nameArg) {
    return PELOMARIX_WRAP("cSamcefDb_getAttachmentLcScNames", [&](wrapper::call& c) {
        std::string name;
        std::set<std::string> lcNames, scNames;
        facName(c, self, nameArg, name)->getAttachmentLcScNames(name, lcNames, scNames);
        return nameLists({&lcNames, &scNames});
    });
}

VALUE cSamcefDb_getAttachmentNbrResults(VALUE self, VALUE argv) {
    return PELOMARIX_WRAP("cSamcefDb_getAttachmentNbrResults", [&](wrapper::call& c) {
        dataBase* db = nullptr;
        std::string attName, lc;
        if (facLcNames(c, self, argv, "getAttachmentNbrResults", db, attName, lc))
            return conversion(db->getAttachmentNbrResults(attName, lc));
        return conversion(db->getAttachmentNbrResults(attName));
    });
}

VALUE cSamcefDb_getAttachmentResIds(VALUE self, VALUE argv) {
    return PELOMARIX_WRAP("cSamcefDb_getAttachmentResIds", [&](wrapper::call& c) {
        dataBase* db = nullptr;
        std::string attName, lc;
        std::set<int> ids;
        if (facLcNames(c, self, argv, "getAttachmentResIds", db, attName, lc))
            db->getAttachmentResIds(attName, lc, ids);
        else
            db->getAttachmentResIds(attName, ids);
        return conversion(ids);
    });
}

VALUE cSamcefDb_getAttachmentResNames(VALUE self, VALUE argv) {
    return PELOMARIX_WRAP("cSamcefDb_getAttachmentResNames", [&](wrapper::call& c) {
        dataBase* db = nullptr;
        std::string attName, lc;
        std::set<std::string> names;
        if (facLcNames(c, self, argv, "getAttachmentResNames", db, attName, lc))
            db->getAttachmentResNames(attName, lc, names);
        else
            db->getAttachmentResNames(attName, names);
        return conversion(names);
    });
}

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
#define SAMCEF_FAC_COUNT(NAME)                                                                   \
    VALUE cSamcefDb_##NAME(VALUE self, VALUE nameArg) {                                          \
        return PELOMARIX_WRAP("cSamcefDb_" #NAME, [&](wrapper::call& c) {                        \
            std::string name;                                                                    \
            return conversion(facName(c, self, nameArg, name)->NAME(name));                     \
        });                                                                                      \
    }
#define SAMCEF_FAC_SET(NAME, TYPE)                                                               \
    VALUE cSamcefDb_##NAME(VALUE self, VALUE nameArg) {                                          \
        return PELOMARIX_WRAP("cSamcefDb_" #NAME, [&](wrapper::call& c) {                        \
            std::string name;                                                                    \
            std::set<TYPE> out;                                                                  \
            facName(c, self, nameArg, name)->NAME(name, out);                                    \
            return conversion(out);                                                              \
        });                                                                                      \
    }

SAMCEF_FAC_COUNT(getAttachmentNbrLayers)
SAMCEF_FAC_SET(getAttachmentLayerIds, int)
SAMCEF_FAC_SET(getAttachmentLayerNames, std::string)
SAMCEF_FAC_COUNT(getAttachmentNbrSubLayers)
SAMCEF_FAC_SET(getAttachmentSubLayerIds, int)
SAMCEF_FAC_SET(getAttachmentSubLayerNames, std::string)

// ---------------------------------------------------------------------------
// Results extracted from attachments

// The selection of the positions after the fourth: the keys of a result or
// of a key list, an extraction method with a group, or layer lists and a
// location. The targets are the objects wrapped by the arguments, never
// copies.
struct selection {
    const dravik::result* keys = nullptr;
    const dravik::resKeyList* keyList = nullptr;
    const group* grp = nullptr;
    std::string method;
    std::string location;
    std::set<int> layers;
    std::set<char> subLayers;
};

void convertSelection(wrapper::call& c, VALUE argv, long n, selection& s) {
    VALUE a = Qnil;
    if (n == 5) {
        a = entry(argv, 4);
        dravik::result* res = nullptr;
        dravik::resKeyList* rkl = nullptr;
        if (args::checkConversion(a, res)) {
            args::convert(a, res, c.name, "ResTarget", c.ok);
            s.keys = res;
        } else if (args::checkConversion(a, rkl)) {
            args::convert(a, rkl, c.name, "rklTarget", c.ok);
            s.keyList = rkl;
        } else {
            args::convertLayerList(a, s.layers, c.name, "LayerList", c.ok);
        }
        return;
    }
    if (n < 6) return;
    group* grp = nullptr;
    VALUE sixth = entry(argv, 5);
    if (!args::checkConversion(sixth, grp)) {
        if (n == 8) {
            c.ok = false;
            return;
        }
        a = entry(argv, 4);
        args::convertLayerList(a, s.layers, c.name, "LayerList", c.ok);
        args::convertSubLayerList(sixth, s.subLayers, c.name, "SubLayerList", c.ok);
        if (n == 7) {
            a = entry(argv, 6);
            args::convert(a, s.location, c.name, "Location", c.ok);
        }
        return;
    }
    a = entry(argv, 4);
    args::convert(a, s.method, c.name, "Method", c.ok);
    args::convert(sixth, grp, c.name, "Target", c.ok);
    s.grp = grp;
    if (n >= 7) {
        a = entry(argv, 6);
        args::convertLayerList(a, s.layers, c.name, "LayerList", c.ok);
    }
    if (n == 8) {
        a = entry(argv, 7);
        args::convertSubLayerList(a, s.subLayers, c.name, "SubLayerList", c.ok);
    }
}

// Runs an extraction into a map of its own and hands the results to Ruby:
// nil for no result, else a Hash whose Result objects each own their result
// (the conversion takes each out of the map as it wraps it, so none is
// wrapped twice or deleted after wrapping). When the extraction fails, the
// results it already made are deleted and the failure goes on to the frame.
template <class F>
VALUE extractResults(const char* functionText, int line, F extract) {
    struct owned {
        resultMap map;
        ~owned() { dravik::common::dataBase::cleanMapKeyResults(map); }
    } results;
    try {
        extract(results.map);
    } catch (...) {
        dravik::common::dataBase::cleanMapKeyResults(results.map);
        dravik::err::flushStdStreams();
        std::cout << "Error caught in :  " << DRAVIK_FILE << ":" << line << std::endl;
        std::cout << "   in function : " << functionText << " " << std::endl;
        std::cout << "   error type :  unspecified (undetected)" << std::endl;
        const std::string text = std::string("Rethrowing at the end of ") + functionText;
        dravik::err::raiseQuiet(text.c_str(), DRAVIK_FILE, line, "after cleaning some mess");
    }
    if (results.map.empty()) return Qnil;
    return conversion(results.map);
}

// The arguments after the first two, common to both extraction methods.
void convertExtraction(wrapper::call& c, VALUE argv, long n, std::set<std::string>& scNames,
                       std::set<std::string>& resNames, selection& s) {
    VALUE a = entry(argv, 2);
    args::convert(a, scNames, c.name, "ScNames", c.ok);
    a = entry(argv, 3);
    args::convert(a, resNames, c.name, "ResNames", c.ok);
    convertSelection(c, argv, n, s);
}

VALUE cSamcefDb_getAttachmentResults(VALUE self, VALUE argv) {
    return PELOMARIX_WRAP("cSamcefDb_getAttachmentResults", [&](wrapper::call& c) {
        dataBase* db = nullptr;
        args::convert(self, db, c.name, "Self", c.ok);
        const long n = wrapper::argCount(c, argv);
        std::string attName, lc;
        std::set<std::string> scNames, resNames;
        selection s;
        if (n < 4 || n > 8) {
            c.ok = false;
        } else {
            VALUE a = entry(argv, 0);
            args::convert(a, attName, c.name, "FacName", c.ok);
            a = entry(argv, 1);
            args::convert(a, lc, c.name, "LcName", c.ok);
            convertExtraction(c, argv, n, scNames, resNames, s);
        }
        if (!c.ok)
            wrapper::usage(
                {"   db.getAttachmentResults(FacName,LcName,ScNames,ResNames,Method,Target[,Layers["
                 ",SubLayers]])",
                 "   OR db.getAttachmentResults(FacName,LcName,ScNames,ResNames,ResTarget)",
                 "   OR db.getAttachmentResults(FacName,LcName,ScNames,ResNames,RklTarget)",
                 "   OR db.getAttachmentResults(FacName,LcName,ScNames,ResNames[,Layers[,"
                 "SubLayers[,Location]]])"});
        c.check();
        return extractResults(c.name, __LINE__, [&](resultMap& out) {
            if (s.keys != nullptr)
                db->getAttachmentResults(attName, lc, scNames, resNames, *s.keys, out);
            else if (s.keyList != nullptr)
                db->getAttachmentResults(attName, lc, scNames, resNames, *s.keyList, out);
            else if (s.grp == nullptr)
                db->getAttachmentResults(attName, lc, scNames, resNames, s.layers, s.subLayers,
                                         s.location, out);
            else
                db->getAttachmentResults(attName, lc, scNames, resNames, s.method, *s.grp, s.layers,
                                         s.subLayers, out);
        });
    });
}

VALUE cSamcefDb_getAttachmentResultsCombili(VALUE self, VALUE argv) {
    return PELOMARIX_WRAP("cSamcefDb_getAttachmentResultsCombili", [&](wrapper::call& c) {
        dataBase* db = nullptr;
        args::convert(self, db, c.name, "Self", c.ok);
        const long n = wrapper::argCount(c, argv);
        std::string lc;
        dataBase::combiliMap combili;
        std::set<std::string> scNames, resNames;
        selection s;
        if (n < 4 || n > 8) {
            c.ok = false;
        } else {
            VALUE a = entry(argv, 0);
            args::convert(a, lc, c.name, "LcName", c.ok);
            a = entry(argv, 1);
            args::convert(a, combili, c.name, "Combili", c.ok);
            convertExtraction(c, argv, n, scNames, resNames, s);
        }
        if (!c.ok)
            wrapper::usage({"   db.getAttachmentResultsCombili(LcName,Combili,ScNames,ResNames,"
                            "Method,Target[,Layers[,SubLayers]])",
                            "   OR db.getAttachmentResultsCombili(LcName,Combili,ScNames,"
                            "ResNames,ResTarget)",
                            "   OR db.getAttachmentResultsCombili(LcName,Combili,ScNames,"
                            "ResNames,RklTarget)",
                            "   OR db.getAttachmentResultsCombili(LcName,Combili,ScNames,"
                            "ResNames[,Layers[,SubLayers[,Location]]])"});
        c.check();
        return extractResults(c.name, __LINE__, [&](resultMap& out) {
            if (s.keys != nullptr)
                db->getAttachmentResultsCombili(lc, combili, scNames, resNames, *s.keys, out);
            else if (s.keyList != nullptr)
                db->getAttachmentResultsCombili(lc, combili, scNames, resNames, *s.keyList, out);
            else if (s.grp == nullptr)
                db->getAttachmentResultsCombili(lc, combili, scNames, resNames, s.layers,
                                                s.subLayers, s.location, out);
            else
                db->getAttachmentResultsCombili(lc, combili, scNames, resNames, s.method, *s.grp,
                                                s.layers, s.subLayers, out);
        });
    });
}

// ---------------------------------------------------------------------------
// Coordinate systems

VALUE cSamcefDb_getCoordSysCopy(VALUE self, VALUE idArg) {
    return PELOMARIX_WRAP("cSamcefDb_getCoordSysCopy", [&](wrapper::call& c) {
        dataBase* db = nullptr;
        int id = 0;
        args::convert(self, db, c.name, "Self", c.ok);
        args::convert(idArg, id, c.name, "ID", c.ok);
        c.check();
        const dravik::common::coordSys* cs = db->getCoordSys(id);
        const auto* scs = dynamic_cast<const dravik::samcef::coordSys*>(cs);
        dravik::common::coordSys* copy =
            scs != nullptr
                ? c.adopt<dravik::common::coordSys>(new dravik::samcef::coordSys(*scs))
                : c.adopt<dravik::common::coordSys>(new dravik::common::coordSys(*cs));
        return c.wrap(cCoordSys, coordSysDataType, copy);
    });
}

VALUE cSamcefDb_addCoordSys(VALUE self, VALUE csArg) {
    return PELOMARIX_WRAP("cSamcefDb_addCoordSys", [&](wrapper::call& c) {
        dataBase* db = nullptr;
        dravik::common::coordSys* cs = nullptr;
        args::convert(self, db, c.name, "Self", c.ok);
        args::convert(csArg, cs, c.name, "CS", c.ok);
        c.check();
        if (const auto* scs = dynamic_cast<const dravik::samcef::coordSys*>(cs)) {
            db->addCoordSys(*scs);
        } else {
            dravik::samcef::coordSys converted;
            converted = *cs;
            db->addCoordSys(converted);
        }
        return Qnil;
    });
}

VALUE cSamcefDb_makeAllCoordSysWrt0(VALUE self) {
    return PELOMARIX_WRAP("cSamcefDb_makeAllCoordSysWrt0", [&](wrapper::call& c) {
        self_(c, self)->makeAllCoordSysWrt0(true);
        return Qnil;
    });
}

// ---------------------------------------------------------------------------
// Association queries

VALUE fromGroup(wrapper::call& c, VALUE self, VALUE grpArg,
                void (dataBase::*query)(const group&, group&) const) {
    dataBase* db = nullptr;
    group* from = nullptr;
    args::convert(self, db, c.name, "Self", c.ok);
    args::convert(grpArg, from, c.name, "FromGrp", c.ok);
    c.check();
    group* out = c.make<group>();
    (db->*query)(*from, *out);
    return c.wrap(cGroup, groupDataType, out);
}

VALUE fromIds(wrapper::call& c, VALUE self, VALUE idsArg, const char* argName, bool materials,
              void (dataBase::*query)(std::set<int>, group&) const) {
    dataBase* db = nullptr;
    std::set<int> ids;
    args::convert(self, db, c.name, "Self", c.ok);
    if (materials)
        args::convertMaterials(idsArg, ids, db, c.name, argName, c.ok);
    else
        args::convert(idsArg, ids, c.name, argName, c.ok);
    c.check();
    group* out = c.make<group>();
    (db->*query)(ids, *out);
    return c.wrap(cGroup, groupDataType, out);
}

#define SAMCEF_FROM_GROUP(NAME)                                                                  \
    VALUE cSamcefDb_##NAME(VALUE self, VALUE grp) {                                              \
        return PELOMARIX_WRAP("cSamcefDb_" #NAME, [&](wrapper::call& c) {                        \
            return fromGroup(c, self, grp, &dataBase::NAME);                                     \
        });                                                                                      \
    }
#define SAMCEF_FROM_IDS(NAME, ARG, MATERIALS)                                                    \
    VALUE cSamcefDb_##NAME(VALUE self, VALUE ids) {                                              \
        return PELOMARIX_WRAP("cSamcefDb_" #NAME, [&](wrapper::call& c) {                        \
            return fromIds(c, self, ids, ARG, MATERIALS, &dataBase::NAME);                       \
        });                                                                                      \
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
            VALUE a = entry(argv, 0);
            args::convert(a, lcName, c.name, "LcName", c.ok);
            a = entry(argv, 1);
            args::convert(a, scName, c.name, "ScName", c.ok);
            a = entry(argv, 2);
            args::convert(a, resName, c.name, "ResName", c.ok);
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

VALUE cSamcefDb_getNbrRbes(VALUE self) {
    return PELOMARIX_WRAP("cSamcefDb_getNbrRbes", [&](wrapper::call& c) {
        return conversion(self_(c, self)->getNbrRbes());
    });
}

VALUE nodeCsId(wrapper::call& c, VALUE self, VALUE idArg,
               void (dataBase::*query)(int, int&) const) {
    dataBase* db = nullptr;
    int id = 0;
    args::convert(self, db, c.name, "Self", c.ok);
    args::convert(idArg, id, c.name, "NodeId", c.ok);
    c.check();
    int csId = -9999;
    (db->*query)(id, csId);
    return conversion(csId);
}

VALUE cSamcefDb_getNodeRcId(VALUE self, VALUE id) {
    return PELOMARIX_WRAP("cSamcefDb_getNodeRcId", [&](wrapper::call& c) {
        return nodeCsId(c, self, id, &dataBase::getNodeRcId);
    });
}

VALUE cSamcefDb_getNodeAcId(VALUE self, VALUE id) {
    return PELOMARIX_WRAP("cSamcefDb_getNodeAcId", [&](wrapper::call& c) {
        return nodeCsId(c, self, id, &dataBase::getNodeAcId);
    });
}

// A missing node id is refused (nil included): no indeterminate id is
// queried. "AsIs" is the id -100, the coordinates as stored.
VALUE cSamcefDb_getNodeCoords(VALUE self, VALUE argv) {
    return PELOMARIX_WRAP("cSamcefDb_getNodeCoords", [&](wrapper::call& c) {
        dataBase* db = nullptr;
        args::convert(self, db, c.name, "Self", c.ok);
        const long n = wrapper::argCount(c, argv);
        int nodeId = 0, csId = -100;
        if (n != 1 && n != 2) {
            wrapper::countError(c.name, "   expected between 1 and 2 arguments.");
            c.ok = false;
        } else {
            VALUE a = entry(argv, 0);
            args::convert(a, nodeId, c.name, "NodeId", c.ok);
            if (n == 2) {
                a = entry(argv, 1);
                std::string text;
                if (RB_TYPE_P(a, T_STRING)) {
                    args::convert(a, text, c.name, "CsId", c.ok);
                    if (text != "AsIs")
                        DRAVIK_RAISE(c.name, "second argument must be integer or \"AsIs\"");
                } else if (args::checkConversion(a, csId)) {
                    args::convert(a, csId, c.name, "CsId", c.ok);
                } else {
                    DRAVIK_RAISE(c.name, "second argument must be integer or \"AsIs\"");
                }
            }
        }
        c.check();
        dravik::algebra::vector3 coords;
        db->getNodeCoords(nodeId, csId, coords);
        return conversion(coords);
    });
}

// ---------------------------------------------------------------------------
// Iterators

// Walks the ids of a live table: after each yield the walk finds its place
// again from the last id yielded, so that a block changing the table (adding
// a coordinate system, reading another deck) cannot leave it on a freed
// entry.
template <class Map>
VALUE eachId(wrapper::call& c, VALUE self, VALUE argv, const Map& (dataBase::*table)() const) {
    dataBase* db = self_(c, self);
    const long n = wrapper::argCount(c, argv);
    int idMin = -1, idMax = -1;
    if (n > 2) {
        wrapper::countError(c.name, "   expected between 0 and 2 arguments.");
        c.ok = false;
    } else {
        VALUE a = n > 0 ? entry(argv, 0) : Qnil;
        if (!NIL_P(a)) args::convert(a, idMin, c.name, "IdMin", c.ok);
        a = n > 1 ? entry(argv, 1) : Qnil;
        if (!NIL_P(a)) args::convert(a, idMax, c.name, "IdMax", c.ok);
    }
    c.check();
    const Map& m = (db->*table)();
    auto it = idMin == -1 ? m.begin() : m.lower_bound(idMin);
    while (it != m.end()) {
        const int id = it->first;
        if (idMax != -1 && id > idMax) break;
        wrapper::protect([&]() { return rb_yield(INT2NUM(id)); });
        it = (db->*table)().upper_bound(id);
    }
    return Qnil;
}

#define SAMCEF_EACH_ID(NAME, TABLE)                                                              \
    VALUE cSamcefDb_##NAME(VALUE self, VALUE argv) {                                             \
        return PELOMARIX_WRAP("cSamcefDb_" #NAME, [&](wrapper::call& c) {                        \
            return eachId(c, self, argv, TABLE);                                                 \
        });                                                                                      \
    }

SAMCEF_EACH_ID(each_coordSysId, &dataBase::getCoordinateSystems)
SAMCEF_EACH_ID(each_elemId, &dataBase::getElements)
SAMCEF_EACH_ID(each_nodeId, &dataBase::getNodes)
SAMCEF_EACH_ID(each_materialId, &dataBase::getMaterials)
SAMCEF_EACH_ID(each_samcefPlyId, &dataBase::getSamPlies)
SAMCEF_EACH_ID(each_samcefLaminateId, &dataBase::getSamLaminates)

// The pairs are copied before the first yield: a block reading another deck
// refills the material tables.
VALUE cSamcefDb_each_samcefMatIdName(VALUE self) {
    return PELOMARIX_WRAP("cSamcefDb_each_samcefMatIdName", [&](wrapper::call& c) {
        const std::map<int, std::string>& table = self_(c, self)->getSamcefMatNames();
        const std::vector<std::pair<int, std::string>> pairs(table.begin(), table.end());
        for (const auto& p : pairs) {
            wrapper::protect([&]() {
                VALUE pair = rb_ary_new_capa(2);
                rb_ary_push(pair, conversion(p.first));
                rb_ary_push(pair, conversion(p.second));
                return rb_yield(pair);
            });
        }
        return Qnil;
    });
}

VALUE cSamcefDb_each_samcefMatNameId(VALUE self) {
    return PELOMARIX_WRAP("cSamcefDb_each_samcefMatNameId", [&](wrapper::call& c) {
        const std::multimap<std::string, int>& table = self_(c, self)->getSamcefMatIds();
        const std::vector<std::pair<std::string, int>> pairs(table.begin(), table.end());
        for (const auto& p : pairs) {
            wrapper::protect([&]() {
                VALUE pair = rb_ary_new_capa(2);
                rb_ary_push(pair, conversion(p.first));
                rb_ary_push(pair, conversion(p.second));
                return rb_yield(pair);
            });
        }
        return Qnil;
    });
}

// The node ids are copied before the first yield: the element's list may lie
// in storage that the next node query of the block refills. An unknown
// element is an error rather than an empty walk that would hide the wrong id.
VALUE eachNodeOfElement(wrapper::call& c, VALUE self, VALUE idArg, bool cornersOnly) {
    dataBase* db = nullptr;
    int id = 0;
    args::convert(self, db, c.name, "Self", c.ok);
    args::convert(idArg, id, c.name, "Id", c.ok);
    c.check();
    const dravik::common::element* e = db->getElement(id);
    if (e == nullptr) DRAVIK_RAISE(c.name, "element not found: " + std::to_string(id));
    const int count = cornersOnly ? e->getNbrCornerNodes() : e->getNbrNodes();
    const int* nodes = cornersOnly ? e->getCornerNodes() : e->getNodes();
    const std::vector<int> ids(nodes, nodes + count);
    return wrapper::yieldInts(ids);
}

VALUE cSamcefDb_each_nodeOfElement(VALUE self, VALUE id) {
    return PELOMARIX_WRAP("cSamcefDb_each_nodeOfElement", [&](wrapper::call& c) {
        return eachNodeOfElement(c, self, id, false);
    });
}

VALUE cSamcefDb_each_cornerNodeOfElement(VALUE self, VALUE id) {
    return PELOMARIX_WRAP("cSamcefDb_each_cornerNodeOfElement", [&](wrapper::call& c) {
        return eachNodeOfElement(c, self, id, true);
    });
}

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
    rb_define_method(k, "getNbrAttachments", cSamcefDb_getNbrAttachments, 0);
    rb_define_method(k, "getAttachmentNames", cSamcefDb_getAttachmentNames, 0);
    rb_define_method(k, "checkAttachmentExists", cSamcefDb_checkAttachmentExists, 1);
    rb_define_method(k, "removeAllAttachments", cSamcefDb_removeAllAttachments, 0);
    rb_define_method(k, "getAttachmentLcInfos", cSamcefDb_getAttachmentLcInfos, 1);
    rb_define_method(k, "getAttachmentNbrLoadCases", cSamcefDb_getAttachmentNbrLoadCases, 1);
    rb_define_method(k, "getAttachmentLcNames", cSamcefDb_getAttachmentLcNames, 1);
    rb_define_method(k, "getAttachmentNbrSubCases", cSamcefDb_getAttachmentNbrSubCases, -2);
    rb_define_method(k, "getAttachmentScNames", cSamcefDb_getAttachmentScNames, -2);
    rb_define_method(k, "getAttachmentLcScNames", cSamcefDb_getAttachmentLcScNames, 1);
    rb_define_method(k, "getAttachmentNbrResults", cSamcefDb_getAttachmentNbrResults, -2);
    rb_define_method(k, "getAttachmentResIds", cSamcefDb_getAttachmentResIds, -2);
    rb_define_method(k, "getAttachmentResNames", cSamcefDb_getAttachmentResNames, -2);
    rb_define_method(k, "getAttachmentLcScResNames", cSamcefDb_getAttachmentLcScResNames, 1);
    rb_define_method(k, "getAttachmentNbrLayers", cSamcefDb_getAttachmentNbrLayers, 1);
    rb_define_method(k, "getAttachmentLayerIds", cSamcefDb_getAttachmentLayerIds, 1);
    rb_define_method(k, "getAttachmentLayerNames", cSamcefDb_getAttachmentLayerNames, 1);
    rb_define_method(k, "getAttachmentNbrSubLayers", cSamcefDb_getAttachmentNbrSubLayers, 1);
    rb_define_method(k, "getAttachmentSubLayerIds", cSamcefDb_getAttachmentSubLayerIds, 1);
    rb_define_method(k, "getAttachmentSubLayerNames", cSamcefDb_getAttachmentSubLayerNames, 1);
    rb_define_method(k, "getAttachmentResults", cSamcefDb_getAttachmentResults, -2);
    rb_define_method(k, "getAttachmentResultsCombili", cSamcefDb_getAttachmentResultsCombili, -2);
    rb_define_singleton_method(k, "desFacResetFlags", cSamcefDb_DesFacResetFlags, 0);
    rb_define_singleton_method(k, "desFacSetFlag", cSamcefDb_DesFacSetFlag, 1);
    rb_define_singleton_method(k, "desFacUnsetFlag", cSamcefDb_DesFacUnsetFlag, 1);
    rb_define_singleton_method(k, "desFacGetFlag", cSamcefDb_DesFacGetFlag, 1);
    rb_define_singleton_method(k, "enableSamcefResCodes", cSamcefDb_enableSamcefResCodes, 1);
    rb_define_singleton_method(k, "disableSamcefResCodes", cSamcefDb_disableSamcefResCodes, 1);
    rb_define_method(k, "getCoordSysCopy", cSamcefDb_getCoordSysCopy, 1);
    rb_define_method(k, "addCoordSys", cSamcefDb_addCoordSys, 1);
    rb_define_method(k, "makeAllCoordSysWrt0", cSamcefDb_makeAllCoordSysWrt0, 0);
    rb_define_method(k, "getNodesAssociatedToElements", cSamcefDb_getNodesAssociatedToElements, 1);
    rb_define_method(k, "getNodesAssociatedToRbes", cSamcefDb_getNodesAssociatedToRbes, 1);
    rb_define_method(k, "getElementsAssociatedToNodes", cSamcefDb_getElementsAssociatedToNodes, 1);
    rb_define_method(k, "getRbesAssociatedToNodes", cSamcefDb_getRbesAssociatedToNodes, 1);
    rb_define_method(k, "getElementsAssociatedToMaterials",
                     cSamcefDb_getElementsAssociatedToMaterials, 1);
    rb_define_method(k, "getElementsAssociatedToPlies", cSamcefDb_getElementsAssociatedToPlies, 1);
    rb_define_method(k, "getElementsAssociatedToLaminates",
                     cSamcefDb_getElementsAssociatedToLaminates, 1);
    rb_define_method(k, "getElementsAssociatedToAttr1s", cSamcefDb_getElementsAssociatedToAttr1s, 1);
    rb_define_method(k, "getElementsAssociatedToAttr2s", cSamcefDb_getElementsAssociatedToAttr2s, 1);
    rb_define_method(k, "generateShellOffsetsResult", cSamcefDb_generateShellOffsetsResult, -2);
    rb_define_method(k, "getNbrRbes", cSamcefDb_getNbrRbes, 0);
    rb_define_method(k, "getNodeRcId", cSamcefDb_getNodeRcId, 1);
    rb_define_method(k, "getNodeAcId", cSamcefDb_getNodeAcId, 1);
    rb_define_method(k, "getNodeCoords", cSamcefDb_getNodeCoords, -2);
    rb_define_method(k, "each_coordSysId", cSamcefDb_each_coordSysId, -2);
    rb_define_method(k, "each_elemId", cSamcefDb_each_elemId, -2);
    rb_define_method(k, "each_nodeId", cSamcefDb_each_nodeId, -2);
    rb_define_method(k, "each_materialId", cSamcefDb_each_materialId, -2);
    rb_define_method(k, "each_samcefPlyId", cSamcefDb_each_samcefPlyId, -2);
    rb_define_method(k, "each_samcefLaminateId", cSamcefDb_each_samcefLaminateId, -2);
    rb_define_method(k, "each_samcefMatIdName", cSamcefDb_each_samcefMatIdName, 0);
    rb_define_method(k, "each_samcefMatNameId", cSamcefDb_each_samcefMatNameId, 0);
    rb_define_method(k, "each_nodeOfElement", cSamcefDb_each_nodeOfElement, 1);
    rb_define_method(k, "each_cornerNodeOfElement", cSamcefDb_each_cornerNodeOfElement, 1);
}
