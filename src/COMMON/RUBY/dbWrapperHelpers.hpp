// Helpers shared by the Ruby wrappers of the solver databases (NastranDb,
// SamcefDb): id walks, association queries, node queries, coordinate system
// copies, the attachment name arguments and queries, the extraction of
// attachment results, the switch methods, the group readers of Ulmek and the
// both classes share. The templates take the database class of their caller;
// the messages and traces that name a source file take the call's path and
// line (the method's table entry), so that they keep naming the method that
// failed.

#ifndef PELOMARIX_COMMON_RUBY_DBWRAPPERHELPERS_HPP
#define PELOMARIX_COMMON_RUBY_DBWRAPPERHELPERS_HPP

#include "COMMON/RUBY/accessors.hpp"
#include "COMMON/RUBY/arguments.hpp"
#include "COMMON/RUBY/classes.hpp"
#include "COMMON/RUBY/conversion.hpp"
#include "COMMON/RUBY/wrapper.hpp"

#include "COMMON/algebra/vector3.hpp"
#include "COMMON/coordSys/coordSys.hpp"
#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/element/element.hpp"
#include "COMMON/group/group.hpp"
#include "COMMON/result/resKeyList.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/util/err.hpp"

#include <cstddef>
#include <initializer_list>
#include <iostream>
#include <iterator>
#include <list>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace dbWrapper {

typedef std::map<dravik::common::dataBase::key, dravik::result*> resultMap;

// The clean-up trace of a wrapper whose inner clause caught a failure after
// deleting what it had made: writes the trace naming sourcePath:line and
// throws "after cleaning some mess" without writing that record (the outer
// clause traces it).
[[noreturn]] void cleaningFailure(const char* functionText, const char* sourcePath, int line);

// A new Array of the name sets, in order. Each list goes into the Array as
// soon as it is made, where the collector sees it while the next one is built.
VALUE nameLists(std::initializer_list<const std::set<std::string>*> sets);

// The selection of the positions after the fourth of the attachment
// extractions: the keys of a result or of a key list, an extraction method
// with a group, or layer lists (and, where the caller takes one, a location).
// The targets are the objects wrapped by the arguments, never copies.
struct selection {
    const dravik::result* keys = nullptr;
    const dravik::resKeyList* keyList = nullptr;
    const dravik::group* grp = nullptr;
    std::string method;
    std::string location;
    std::set<int> layers;
    std::set<char> subLayers;
};

// Converts the selection of an n-argument extraction. rklArg names the key
// list argument; withLocation accepts Layers,SubLayers,Location after the
// fourth position (an eighth argument without a group is then refused).
void convertSelection(wrapper::call& c, VALUE argv, long n, selection& s, const char* rklArg,
                      bool withLocation);

// Runs an extraction into a map of its own and hands the results to Ruby:
// nil for no result, else a Hash whose Result objects each own their result
// (the conversion takes each out of the map as it wraps it, so none is
// wrapped twice or deleted after wrapping). When the extraction fails, the
// results it already made are deleted and the failure goes on to the frame.
template <class F>
VALUE extractResults(wrapper::call& c, F extract) {
    struct owned {
        resultMap map;
        ~owned() { dravik::common::dataBase::cleanMapKeyResults(map); }
    } results;
    try {
        extract(results.map);
    } catch (...) {
        dravik::common::dataBase::cleanMapKeyResults(results.map);
        cleaningFailure(c.name, c.path, c.line);
    }
    if (results.map.empty()) return Qnil;
    return conversion(results.map);
}

// Self and the attachment name (argument argName) of the fixed-count
// attachment queries.
template <class DB>
DB* attachmentName(wrapper::call& c, VALUE self, VALUE nameArg, const char* argName,
                   std::string& name) {
    DB* db = nullptr;
    args::convert(self, db, c.name, "Self", c.ok);
    args::convert(nameArg, name, c.name, argName, c.ok);
    c.check();
    return db;
}

// Detaches one attachment; nil.
template <class DB>
VALUE detachAttachment(wrapper::call& c, VALUE self, VALUE nameArg, const char* argName) {
    std::string name;
    attachmentName<DB>(c, self, nameArg, argName, name)->deleteAttachment(name);
    return Qnil;
}

// The load case and sub-case names of one attachment, as two Arrays.
template <class DB>
VALUE attachmentLcScNames(wrapper::call& c, VALUE self, VALUE nameArg, const char* argName) {
    std::string name;
    std::set<std::string> lcNames, scNames;
    attachmentName<DB>(c, self, nameArg, argName, name)
        ->getAttachmentLcScNames(name, lcNames, scNames);
    return nameLists({&lcNames, &scNames});
}

// The results extracted from attachments (getAttachmentResults and its
// Combili form): First, Second (named firstArg, secondArg), ScNames,
// ResNames, then the selection. query(db, first, second, scNames, resNames,
// selection..., out) runs the database's extraction of that selection;
// WithLocation: the database also takes a location after the layer lists.
// The usage lines are made of the method's and arguments' names.
template <class DB, class First, class Second, bool WithLocation, class Query>
VALUE attachmentResults(wrapper::call& c, VALUE self, VALUE argv, const char* method,
                        const char* firstArg, const char* secondArg, const char* rklArg,
                        Query query) {
    long n = 0;
    DB* db = wrapper::receiverAndCount<DB>(c, self, argv, n);
    First first{};
    Second second{};
    std::set<std::string> scNames, resNames;
    selection s;
    if (n < 4 || n > 8) {
        c.ok = false;
    } else {
        wrapper::convertArgs(c, argv, n, 0, wrapper::arg(first, firstArg),
                             wrapper::arg(second, secondArg), wrapper::arg(scNames, "ScNames"),
                             wrapper::arg(resNames, "ResNames"));
        convertSelection(c, argv, n, s, rklArg, WithLocation);
    }
    if (!c.ok) {
        const std::string head = std::string("db.") + method + "(" + firstArg + "," + secondArg +
                                 ",ScNames,ResNames";
        const std::string byGroup = "   " + head + ",Method,Target[,Layers[,SubLayers]])";
        const std::string byKeys = "   OR " + head + ",ResTarget)";
        const std::string byList = "   OR " + head + ",RklTarget)";
        const std::string byLayers =
            "   OR " + head +
            (WithLocation ? "[,Layers[,SubLayers[,Location]]])" : "[,Layers[,SubLayers]])");
        wrapper::usage({byGroup.c_str(), byKeys.c_str(), byList.c_str(), byLayers.c_str()});
    }
    c.check();
    return extractResults(c, [&](resultMap& out) {
        auto run = [&](auto&&... selected) {
            query(*db, first, second, scNames, resNames, selected..., out);
        };
        if (s.keys != nullptr) {
            run(*s.keys);
        } else if (s.keyList != nullptr) {
            run(*s.keyList);
        } else if (s.grp != nullptr) {
            run(s.method, *s.grp, s.layers, s.subLayers);
        } else {
            if constexpr (WithLocation)
                run(s.layers, s.subLayers, s.location);
            else
                run(s.layers, s.subLayers);
        }
    });
}

// The database's extraction of a selection, by its method name.
struct extractAttachment {
    template <class DB, class... A>
    void operator()(DB& db, A&&... a) const {
        db.getAttachmentResults(a...);
    }
};
struct extractAttachmentCombili {
    template <class DB, class... A>
    void operator()(DB& db, A&&... a) const {
        db.getAttachmentResultsCombili(a...);
    }
};

// A copy of a coordinate system of the database: of the solver's class CS
// when it is one, else a Fallback made from it.
template <class DB, class CS, class Fallback>
VALUE coordSysCopy(wrapper::call& c, VALUE self, VALUE idArg) {
    int id = 0;
    DB* db = accessors::receiverAnd<DB>(c, self, idArg, "ID", id);
    const dravik::common::coordSys* cs = db->getCoordSys(id);
    const auto* own = dynamic_cast<const CS*>(cs);
    dravik::common::coordSys* copy =
        own != nullptr ? c.adopt<dravik::common::coordSys>(new CS(*own))
                       : c.adopt<dravik::common::coordSys>(new Fallback(*cs));
    return c.wrap(cCoordSys, coordSysDataType, copy);
}

// Adds a coordinate system, converted to the solver's class CS when it is
// of another.
template <class DB, class CS>
VALUE addCoordSys(wrapper::call& c, VALUE self, VALUE csArg) {
    dravik::common::coordSys* cs = nullptr;
    DB* db = accessors::receiverAnd<DB>(c, self, csArg, "CS", cs);
    if (const auto* own = dynamic_cast<const CS*>(cs)) {
        db->addCoordSys(*own);
    } else {
        CS converted;
        converted = *cs;
        db->addCoordSys(converted);
    }
    return Qnil;
}

// The set of a switch method (enable/disable...), converted under argName;
// a refused argument raises with the function text alone. apply(set) sets
// the switch.
template <class Set, class Apply>
VALUE switchSet(wrapper::call& c, VALUE arg, const char* argName, Apply apply) {
    Set values;
    args::convert(arg, values, c.name, argName, c.ok);
    if (!c.ok) c.refuse("", "");
    apply(values);
    return Qnil;
}

// The texts of a switch method taking a String or an Array of Strings
// (argument argName). Another argument prints its line and raises with the
// function text followed by after, without the frame's trace; apply(texts)
// sets the switch.
template <class Apply>
VALUE switchTexts(wrapper::call& c, VALUE arg, const char* argName, const char* after,
                  Apply apply) {
    std::vector<std::string> names;
    std::string one;
    if (args::checkConversion(arg, one)) {
        args::convert(arg, one, c.name, argName, c.ok);
        names.push_back(one);
    } else if (RB_TYPE_P(arg, T_ARRAY) && args::checkConversion(arg, names)) {
        args::convert(arg, names, c.name, argName, c.ok);
    } else {
        dravik::out() << "Invalid argument (expected String or Array of Strings)" << std::endl;
        c.refuse("", after);
    }
    c.check();
    apply(names);
    return Qnil;
}

// FileName[, DB] of the group readers of the module Ulmek: the file name,
// and the model (null when not given).
template <class DB>
DB* groupFileAndModel(wrapper::call& c, VALUE argv, std::string& fileName) {
    const long n = wrapper::argCount(c, argv);
    DB* db = nullptr;
    if (n < 1 || n > 2)
        c.ok = false;
    else
        wrapper::convertArgs(c, argv, n, 0, wrapper::arg(fileName, "FileName"),
                             wrapper::arg(db, "DB"));
    c.check();
    return db;
}

// The groups that read(fileName, groups) finds, by name, matched with the
// model of DB when given. A later group of the same name replaces an earlier
// one.
template <class DB, class Read>
VALUE groupsByName(wrapper::call& c, VALUE argv, Read read) {
    std::string fileName;
    DB* db = groupFileAndModel<DB>(c, argv, fileName);
    std::list<dravik::group> groups;
    read(fileName, groups);
    std::map<std::string, dravik::group*> out;
    try {
        for (dravik::group& g : groups) {
            if (db != nullptr) db->matchGroupWithFEM(g);
            dravik::group*& slot = out[g.getName()];
            delete slot;
            slot = nullptr;
            slot = new dravik::group(g);
        }
    } catch (...) {
        for (auto& e : out) delete e.second;
        throw;
    }
    return conversion(out);
}

// AttName[, LcName] of the variable attachment queries; true for the
// two-name form. attArg names the attachment argument ("XdbName",
// "FacName"). A refusal writes the method's usage lines.
template <class DB>
bool attachmentLcNames(wrapper::call& c, VALUE self, VALUE argv, const char* method,
                       const char* attArg, DB*& db, std::string& att, std::string& lc) {
    args::convert(self, db, c.name, "Self", c.ok);
    const long n = wrapper::argCount(c, argv);
    if (n != 1 && n != 2) {
        c.ok = false;
    } else {
        VALUE a = rb_ary_entry(argv, 0);
        args::convert(a, att, c.name, attArg, c.ok);
        if (n == 2) {
            a = rb_ary_entry(argv, 1);
            args::convert(a, lc, c.name, "LcName", c.ok);
        }
    }
    if (!c.ok) {
        const std::string one = std::string("   db.") + method + "(" + attArg + ")";
        const std::string two = std::string("   OR db.") + method + "(" + attArg + ",LcName)";
        wrapper::usage({one.c_str(), two.c_str()});
    }
    c.check();
    return n == 2;
}

// The attachment queries shared by both database classes. nameOf is the
// caller's converter of Self and the attachment name; query(db, ...) runs the
// query.

// A query of one attachment returning a value.
template <class NameOf, class Query>
VALUE attValue(wrapper::call& c, VALUE self, VALUE nameArg, NameOf nameOf, Query query) {
    std::string name;
    return conversion(query(*nameOf(c, self, nameArg, name), name));
}

// A query of one attachment filling a container of type Out.
template <class Out, class NameOf, class Query>
VALUE attList(wrapper::call& c, VALUE self, VALUE nameArg, NameOf nameOf, Query query) {
    std::string name;
    Out out;
    query(*nameOf(c, self, nameArg, name), name, out);
    return conversion(out);
}

// A query of one attachment, or of one load case of it (attArg names the
// attachment argument), returning a value.
template <class DB, class Query>
VALUE attLcValue(wrapper::call& c, VALUE self, VALUE argv, const char* method, const char* attArg,
                 Query query) {
    DB* db = nullptr;
    std::string att, lc;
    if (attachmentLcNames(c, self, argv, method, attArg, db, att, lc))
        return conversion(query(*db, att, lc));
    return conversion(query(*db, att));
}

// The same, filling a set of Item.
template <class DB, class Item, class Query>
VALUE attLcSet(wrapper::call& c, VALUE self, VALUE argv, const char* method, const char* attArg,
               Query query) {
    DB* db = nullptr;
    std::string att, lc;
    std::set<Item> out;
    if (attachmentLcNames(c, self, argv, method, attArg, db, att, lc))
        query(*db, att, lc, out);
    else
        query(*db, att, out);
    return conversion(out);
}

// A new Group of the entities associated to those of a Group.
template <class DB>
VALUE fromGroup(wrapper::call& c, VALUE self, VALUE grpArg,
                void (DB::*query)(const dravik::group&, dravik::group&) const) {
    dravik::group* from = nullptr;
    DB* db = accessors::receiverAnd<DB>(c, self, grpArg, "FromGrp", from);
    dravik::group* out = c.make<dravik::group>();
    (db->*query)(*from, *out);
    return c.wrap(cGroup, groupDataType, out);
}

// A new Group of the elements associated to a set of ids, converted by
// convertIds(db, ids) after self.
template <class DB, class Ids, class ConvertIds>
VALUE fromIdsWith(wrapper::call& c, VALUE self, void (DB::*query)(Ids, dravik::group&) const,
                  ConvertIds convertIds) {
    DB* db = nullptr;
    std::set<int> ids;
    args::convert(self, db, c.name, "Self", c.ok);
    convertIds(db, ids);
    c.check();
    dravik::group* out = c.make<dravik::group>();
    (db->*query)(ids, *out);
    return c.wrap(cGroup, groupDataType, out);
}

template <class DB, class Ids>
VALUE fromIds(wrapper::call& c, VALUE self, VALUE idsArg, const char* argName,
              void (DB::*query)(Ids, dravik::group&) const) {
    return fromIdsWith(c, self, query, [&](DB*, std::set<int>& ids) {
        args::convert(idsArg, ids, c.name, argName, c.ok);
    });
}

// The reference or analysis frame id of a node; -9999 unless the query sets it.
template <class DB>
VALUE nodeCsId(wrapper::call& c, VALUE self, VALUE idArg, void (DB::*query)(int, int&) const) {
    int id = 0;
    DB* db = accessors::receiverAnd<DB>(c, self, idArg, "NodeId", id);
    int csId = -9999;
    (db->*query)(id, csId);
    return conversion(csId);
}

// NodeId[, CsId] of getNodeCoords. A missing node id is refused (nil
// included): no indeterminate id is queried. "AsIs" is the id -100, the
// coordinates as stored.
template <class DB>
VALUE nodeCoords(wrapper::call& c, VALUE self, VALUE argv) {
    long n = 0;
    DB* db = wrapper::receiverAndCount<DB>(c, self, argv, n);
    int nodeId = 0, csId = -100;
    if (n != 1 && n != 2) {
        wrapper::countError(c.name, "   expected between 1 and 2 arguments.");
        c.ok = false;
    } else {
        VALUE a = rb_ary_entry(argv, 0);
        args::convert(a, nodeId, c.name, "NodeId", c.ok);
        if (n == 2) {
            a = rb_ary_entry(argv, 1);
            std::string text;
            if (RB_TYPE_P(a, T_STRING)) {
                args::convert(a, text, c.name, "CsId", c.ok);
                if (text != "AsIs")
                    dravik::err::raise(c.name, c.path, c.line,
                                       "second argument must be integer or \"AsIs\"");
            } else if (args::checkConversion(a, csId)) {
                args::convert(a, csId, c.name, "CsId", c.ok);
            } else {
                dravik::err::raise(c.name, c.path, c.line,
                                   "second argument must be integer or \"AsIs\"");
            }
        }
    }
    c.check();
    dravik::algebra::vector3 coords;
    db->getNodeCoords(nodeId, csId, coords);
    return conversion(coords);
}

// Walks the ids of a live table: after each yield the walk finds its place
// again from the last id yielded, so that a block changing the table (adding
// a coordinate system, reading another deck) cannot leave it on a freed
// entry. The whole walk runs under one protection (a Ruby exit of the block
// leaves through it): its frame holds nothing that needs destruction while
// it yields.
template <class DB, class Map>
VALUE eachId(wrapper::call& c, DB* db, VALUE argv, const Map& (DB::*table)() const) {
    const long n = wrapper::argCount(c, argv);
    int idMin = -1, idMax = -1;
    if (n > 2) {
        wrapper::countError(c.name, "   expected between 0 and 2 arguments.");
        c.ok = false;
    } else {
        VALUE a = n > 0 ? rb_ary_entry(argv, 0) : Qnil;
        if (!NIL_P(a)) args::convert(a, idMin, c.name, "IdMin", c.ok);
        a = n > 1 ? rb_ary_entry(argv, 1) : Qnil;
        if (!NIL_P(a)) args::convert(a, idMax, c.name, "IdMax", c.ok);
    }
    c.check();
    typedef typename Map::const_iterator iterator;
    static_assert(std::is_trivially_destructible<iterator>::value,
                  "the walk's iterator lives across yields");
    return wrapper::protect([&]() {
        const Map& m = (db->*table)();
        iterator it = idMin == -1 ? m.begin() : m.lower_bound(idMin);
        while (it != (db->*table)().end()) {
            const int id = it->first;
            if (idMax != -1 && id > idMax) break;
            constexpr bool indexed =
                std::is_same<typename std::iterator_traits<iterator>::iterator_category,
                             std::random_access_iterator_tag>::value;
            if constexpr (indexed) {
                const std::ptrdiff_t at = it - (db->*table)().begin();
                rb_yield(INT2NUM(id));
                // Ids are held once each in ascending order: while the id
                // yielded is still where it was, the next one follows it,
                // with no search.
                const Map& now = (db->*table)();
                const iterator b = now.begin();
                const std::ptrdiff_t size = now.end() - b;
                it = at < size && b[at].first == id ? b + (at + 1) : now.upper_bound(id);
            } else {
                rb_yield(INT2NUM(id));
                it = (db->*table)().upper_bound(id);
            }
        }
        return Qnil;
    });
}

// eachId over the table of the receiver.
template <class DB, class Map>
VALUE eachIdOf(wrapper::call& c, VALUE self, VALUE argv, const Map& (DB::*table)() const) {
    return eachId(c, wrapper::receiver<DB>(c, self), argv, table);
}

// Yields the node ids of an element. The ids are copied before the first
// yield: the element's list may lie in storage that the next node query of
// the block refills. An unknown element is an error rather than an empty
// walk that would hide the wrong id. An element that joins points its node
// list does not hold (scalar points) has them given by pointsApart, which
// fills them and returns true for such an element only.
using pointsOfElement = bool (*)(const dravik::common::element&, std::vector<int>&);

template <class DB>
VALUE eachNodeOfElement(wrapper::call& c, VALUE self, VALUE idArg, bool cornersOnly,
                        pointsOfElement pointsApart = nullptr) {
    int id = 0;
    DB* db = accessors::receiverAnd<DB>(c, self, idArg, "Id", id);
    const dravik::common::element* e = db->getElement(id);
    if (e == nullptr)
        dravik::err::raise(c.name, c.path, c.line, "element not found: " + std::to_string(id));
    std::vector<int> apart;
    if (pointsApart != nullptr && pointsApart(*e, apart)) return wrapper::yieldInts(apart);
    const int count = cornersOnly ? e->getNbrCornerNodes() : e->getNbrNodes();
    const int* nodes = cornersOnly ? e->getCornerNodes() : e->getNodes();
    const std::vector<int> ids(nodes, nodes + count);
    return wrapper::yieldInts(ids);
}

} // namespace dbWrapper

#endif
