#ifndef DRAVIK_NASTRAN_XDB_DISPATCHWALK_HPP
#define DRAVIK_NASTRAN_XDB_DISPATCHWALK_HPP

// The walk shared by the decoders of the XDB result tables (the
// dispatch_<family> headers). A decoder owns the mapping of its family: the
// results of each table (names, tensor orders), the record layouts
// (records.hpp) and how a record's words become value records. The walkers
// here own the walk: the table's dictionary words and modulus, the records
// one by one, the entity lookup, the load-case resolution of the record's
// results, the entity filters of the extraction, and the storing of the
// entries, in key order.
//
// The decoders are written over the cursor's interface, so that the
// attachment's cursor and the small cursors of the tests drive them alike.
// A cursor "acc" gives:
//   acc.dek.getName()            the table name
//   acc.locHead                  the table's 24 dictionary entry words (pointer)
//   acc.lcName, acc.modulus      load case of the extraction, record-key modulus
//   acc.locXdb->getNodeInfo(index, extId, code, cid)
//   acc.locXdb->getElementInfo(elemCode, index, extId)
//   acc.locDb                    the model database (bar tables)
//   ++acc                        the next record (const int*), null at the end
//   acc.searchExactKey(key)      the record of a key (ply and grid force tables)
//   acc.filtersCheckResult_LcRes(lcName, resName)
//   acc.getLoadCaseInfo(lcId1, lcId2, resName, approach, format, tensorOrder,
//                       cache, map)      the result to fill, or null
//   acc.checkResKeyInsertionE/N/EN/L/ENL/S(key)   entity and layer filters
//   acc.selectsKeys()            whether the selection is a list of keys
//   acc.selectsLayers()          whether it gives a layer or sub-layer list
//
// Every table is first checked against the layout of its records (the
// record size of dictionary word 16) and the record-key modulus must be
// positive: a table whose records are shorter than their layout is refused,
// never read past. The working key is reset at the start of every record, so
// that the filters of one record never see ids left over by the one before.
// A selection by keys (a key list, the keys of a result) is met by the
// decoders' filters on the element and node of an entry, and by a test of
// the whole key when the entry is stored: every listed key that the file
// holds is found, and no other. A layer or sub-layer list is met the same
// way: every entry is tested against it when it is stored, so that it
// restricts the results without layers (forces, displacements...) as it
// restricts the layered ones, whatever tests the decoder made before.
// A record whose element the file's equivalence table lacks is passed over
// after the lookup's warning: under one made-up id the records of all such
// elements would replace one another.
//
// Entries are stored in key order: a record's entries are gathered, ordered
// and then appended, so that a table whose entities come in ascending order
// fills each of its results front to back, without a merge.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/util/err.hpp"
#include "COMMON/util/iiKey.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/element/element.hpp"
#include "NASTRAN/xdb/records.hpp"
#include "NASTRAN/xdb/xdb.hpp"

namespace dravik {
namespace nastran {
namespace xdbDispatch {

typedef std::map<common::dataBase::key, result*> resultMap;
typedef std::map<iiKey, result*> lcCache;

// Where a decoder reports its failures from: its function text and the
// source path of the file that writes it (DRAVIK_FILE there).
struct site {
    const char* function;
    const char* path;
};

[[noreturn]] inline void fail(const site& at, int line, const std::string& message) {
    err::raise(at.function, at.path, line, message);
}

// A table handed to the decoder of another family.
[[noreturn]] inline void failTableName(const site& at, int line, const std::string& name) {
    dravik::out() << "tableName = \"" << name << "\"" << std::endl;
    fail(at, line, "invalid tableName value");
}

// One result of a table: its name, tensor order, and how many entries a
// record of the table gives it at most (per point block for the layouts
// whose records hold several; 0 when not known).
struct slotSpec {
    const char* name;
    int tensorOrder;
    int perPoint;
};

// The results of a table as the extraction names them.
struct resultSpec {
    std::string name;
    int tensorOrder;
    int perRecord;
};

// The complex forms name their results after the base name: " (RI)" or
// " (MP)"; the real form adds nothing.
inline const char* formSuffix(int format) {
    return format == 2 ? " (RI)" : format == 3 ? " (MP)" : "";
}

inline std::vector<resultSpec> resultsOf(const slotSpec* slots, std::size_t count, int format,
                                         int points) {
    std::vector<resultSpec> out;
    for (std::size_t i = 0; i < count && slots[i].name != nullptr; ++i)
        out.push_back({std::string(slots[i].name) + formSuffix(format), slots[i].tensorOrder,
                       slots[i].perPoint * points});
    return out;
}

// The room planned for the results of one extraction: the entries that each
// result name is expected to receive, summed over the tables read, and
// reserved in each result once, when the walk first resolves it, so that a
// result fed by several tables grows no more after its first table.
class extractionPlan {
public:
    void add(const std::string& name, std::size_t entries) { planned[name] += entries; }
    void reserveOnce(result& r, const std::string& name) {
        if (!reserved.insert(&r).second) return;
        const auto it = planned.find(name);
        // A result that holds entries already is left as it is: its room is
        // its own business.
        if (it == planned.end() || it->second == 0 || !r.getData().empty()) return;
        r.reserve(it->second);
    }

private:
    std::map<std::string, std::size_t> planned;
    std::set<const result*> reserved;
};

// One result of the table being decoded: its load-case cache, and the
// result that the current record fills (null when its case or name is not
// wanted).
struct slot {
    std::string name;
    int tensorOrder = 0;
    lcCache cache;
    result* res = nullptr;
    // The records of one load case mostly follow one another: the last
    // case resolved to a result answers without a search.
    int lastLcId2 = 0;
    result* lastRes = nullptr;
};

// The dictionary words of a table that its records are resolved with.
struct tableHead {
    int lcId1 = 0;
    int approach = 0;
    int modulus = 1;
    int recordSize = 0;
};

// One walk of a table: the cursor, the extraction map, the results of the
// table, the working key and the entries of the record being decoded.
template <class Acc>
class tableWalk {
public:
    tableWalk(Acc& cursor, resultMap& results, const site& where, extractionPlan* roomPlan)
        : acc(cursor), out(results), at(where), plan(roomPlan), tableName(cursor.dek.getName()),
          typeId(xdb::tableType::getIdFromName(tableName)), wholeKeys(cursor.selectsKeys()),
          byLayers(!wholeKeys && cursor.selectsLayers()) {}

    Acc& acc;
    resultMap& out;
    const site at;
    extractionPlan* plan;
    // The table's name and type id (0 for a name the registry lacks).
    const std::string& tableName;
    const int typeId;
    // Each entry is tested whole before it is stored.
    const bool wholeKeys;
    // Each entry is tested against the layer and sub-layer lists before it
    // is stored.
    const bool byLayers;
    tableHead head;
    int format = 1;
    std::vector<slot> slots;
    result::key k;

    // The results of the table, the check of its head against the words a
    // record must hold, and whether the extraction wants one of them.
    // A table of which no result is wanted is left unread, and so is not
    // checked against its layout: a damaged table that the extraction does
    // not ask for does not stop it.
    bool begin(const std::vector<resultSpec>& specs, int minRecordSize) {
        addSlots(specs);
        readHeadWords();
        if (!anyWanted()) return false;
        checkHead(minRecordSize);
        return true;
    }
    void addSlots(const std::vector<resultSpec>& specs) {
        for (const resultSpec& s : specs) {
            slots.emplace_back();
            slots.back().name = s.name;
            slots.back().tensorOrder = s.tensorOrder;
        }
    }

    // A table that the decoder does not read.
    [[noreturn]] void failTableName(int line) const { xdbDispatch::failTableName(at, line, tableName); }

    // The form of a complex table, which a real table (or a name the
    // registry lacks) has not.
    void complexFormat() {
        format = xdb::tableType::getFormat(typeId);
        if (format != 2 && format != 3) {
            dravik::out() << "format = " << format << std::endl;
            fail(at, __LINE__, "invalid format");
        }
    }

    // Words 5 and 7 of the dictionary entry, the record size (word 16) and
    // the modulus of the cursor, checked against the words a record must
    // hold.
    void readHeadWords() {
        head.lcId1 = acc.locHead->at(xdbRecord::dictEntry::subCase);
        head.approach = acc.locHead->at(xdbRecord::dictEntry::approach);
        head.recordSize = acc.locHead->at(xdbRecord::dictEntry::recordSize);
    }
    void checkHead(int minRecordSize) {
        head.modulus = acc.modulus;
        checkModulus(head.modulus);
        if (head.recordSize < minRecordSize) {
            dravik::out() << "table \"" << tableName << "\", record size = " << head.recordSize
                          << ", at least " << minRecordSize << " words needed" << std::endl;
            fail(at, __LINE__, "record too short for the table layout");
        }
    }
    void checkModulus(int modulus) const {
        if (modulus <= 0) {
            dravik::out() << "table \"" << tableName << "\", modulus = " << modulus << std::endl;
            fail(at, __LINE__, "invalid record key modulus");
        }
    }

    // True when the extraction wants at least one of the results.
    bool anyWanted() const {
        for (const slot& s : slots)
            if (acc.filtersCheckResult_LcRes(acc.lcName, s.name)) return true;
        return false;
    }

    // The result of slot i for the records of lcId2, or null.
    result* resolve(std::size_t i, int lcId2) {
        slot& s = slots[i];
        if (s.lastRes != nullptr && s.lastLcId2 == lcId2) return s.res = s.lastRes;
        s.res = acc.getLoadCaseInfo(head.lcId1, lcId2, s.name, head.approach, format,
                                    s.tensorOrder, s.cache, out);
        if (s.res != nullptr) {
            s.lastLcId2 = lcId2;
            s.lastRes = s.res;
            if (plan != nullptr) plan->reserveOnce(*s.res, s.name);
        }
        return s.res;
    }
    // Resolves the first count slots; false when none is wanted.
    bool resolveFirst(std::size_t count, int lcId2) {
        bool any = false;
        for (std::size_t i = 0; i < count && i < slots.size(); ++i)
            any = resolve(i, lcId2) != nullptr || any;
        return any;
    }
    bool resolveAll(int lcId2) { return resolveFirst(slots.size(), lcId2); }

    // True when a record gives each result one entry at most: its entries
    // are then in order already and go straight to their results.
    bool onePerResult = false;

    // An entry of the current record (nothing for a result not wanted).
    void store(result* r, const result::key& key, const result::recordView& v) {
        if (r == nullptr) return;
        if (wholeKeys ? !acc.checkResKeyInsertionENL(key)
                      : byLayers && !(acc.checkResKeyInsertionL(key) && acc.checkResKeyInsertionS(key)))
            return;
        if (onePerResult) {
            r->insertKeyVal(key, v);
            return;
        }
        if (nbrStaged == staged.size()) staged.emplace_back();
        entry& e = staged[nbrStaged++];
        e.res = r;
        e.key = key;
        e.vals = v;
    }

    // Decodes a record and stores its entries, in key order per result; of
    // two entries of one key the later one holds. Entries decoded before a
    // failure of the record are stored too.
    template <class Decode>
    void decodeRecord(Decode&& decode) {
        try {
            decode();
        } catch (...) {
            flush();
            throw;
        }
        flush();
    }

private:
    struct entry {
        result* res = nullptr;
        result::key key;
        result::values vals;
    };

    // Entries of one result by key, the results in any fixed order.
    bool before(std::size_t a, std::size_t b) const {
        const entry& x = staged[a];
        const entry& y = staged[b];
        return x.res != y.res ? std::less<result*>()(x.res, y.res) : x.key < y.key;
    }

    void flush() {
        const std::size_t n = nbrStaged;
        nbrStaged = 0;
        if (n == 0) return;
        // A record's entries are few: an insertion sort of their indices,
        // stable and without allocation once the first records are done.
        order.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            std::size_t j = i;
            for (; j > 0 && before(i, order[j - 1]); --j) order[j] = order[j - 1];
            order[j] = i;
        }
        for (std::size_t i = 0; i < n; ++i) {
            const entry& e = staged[order[i]];
            e.res->insertKeyVal(e.key, e.vals);
        }
    }

    std::vector<entry> staged;
    std::size_t nbrStaged = 0;
    std::vector<std::size_t> order;
};

// The coordinate system ids of value records by name.
using cidType = result::values::cidType;

// A working value record of n values in the coordinate system cid.
inline result::values valuesOf(int n, int cid) {
    result::values v;
    v.setNbrVals(n);
    v.setCid(cid);
    return v;
}

inline void resetKey(result::key& k, int elemId) {
    k.setAllIds(elemId, -999, result::key::layerType::NONE, 0);
}

// The Nastran element of a bar record, or the failure of a model without it.
template <class Acc>
const element& barElement(const tableWalk<Acc>& w, int elemId) {
    const common::element* e = w.acc.locDb ? w.acc.locDb->getElement(elemId) : nullptr;
    const element* ne = dynamic_cast<const element*>(e);
    if (ne == nullptr) {
        dravik::out() << "No Element with ID = " << elemId << " found in the DataBase." << std::endl;
        if (w.acc.locDb) w.acc.locDb->writeSummary(dravik::out());
        fail(w.at, __LINE__, "cannot read CBAR element forces");
    }
    return *ne;
}

// ---------------------------------------------------------------------------
// The walk of element tables. Every data record (key above 0) of an element
// that the file's equivalence names, that the element filter admits and
// whose results are wanted is decoded, with the working key holding its
// element (node and layer -999). The families take these steps in one of three
// orders, which decides which records are looked up (and warned about) and
// which results are created before the entity filters speak.
enum class elementSteps {
    // lookup, element filter, bar element of the model, resolution
    filterThenResolve,
    // lookup, resolution, element filter
    resolveThenFilter,
    // resolution, lookup, element and node filter
    resolveFirst,
};

// Every data record of the table (key above 0) with the entity index and
// load-case identifier of its key.
template <class Acc, class Visit>
void forEachDataRecord(tableWalk<Acc>& w, Visit visit) {
    const int modulus = w.head.modulus;
    for (const int* rec = ++w.acc; rec != nullptr; rec = ++w.acc)
        if (rec[0] > 0) visit(rec, rec[0] / modulus, rec[0] % modulus);
}

template <class Acc, class Decode>
void walkElements(tableWalk<Acc>& w, int elemCode, elementSteps steps, bool needsBar,
                  Decode decode) {
    Acc& acc = w.acc;
    forEachDataRecord(w, [&](const int* rec, int index, int lcId2) {
        if (steps == elementSteps::resolveFirst && !w.resolveAll(lcId2)) return;
        int elemId;
        acc.locXdb->getElementInfo(elemCode, index, elemId);
        if (elemId == -1) return;
        resetKey(w.k, elemId);
        const element* bar = nullptr;
        if (steps == elementSteps::filterThenResolve) {
            if (!acc.checkResKeyInsertionE(w.k)) return;
            if (needsBar) bar = &barElement(w, elemId);
            if (!w.resolveAll(lcId2)) return;
        } else if (steps == elementSteps::resolveThenFilter) {
            if (!w.resolveAll(lcId2) || !acc.checkResKeyInsertionE(w.k)) return;
        } else if (!acc.checkResKeyInsertionEN(w.k)) {
            return;
        }
        w.decodeRecord([&] { decode(rec, bar); });
    });
}

// The walk of grid tables: every data record whose first resolved results
// (upFront of them, the others left to the decoder) hold one that is wanted,
// or every record when the decoder resolves on its own (wantedOnly false);
// then the grid's lookup and the node filter. The decoder receives the
// record, the grid's coordinate system and the record's load case.
template <class Acc, class Decode>
void walkGrids(tableWalk<Acc>& w, std::size_t upFront, bool wantedOnly, Decode decode) {
    Acc& acc = w.acc;
    forEachDataRecord(w, [&](const int* rec, int index, int lcId2) {
        if (!w.resolveFirst(upFront, lcId2) && wantedOnly) return;
        int extId, code, cid;
        acc.locXdb->getNodeInfo(index, extId, code, cid);
        resetKey(w.k, -999);
        w.k.setNodeId(extId);
        if (!acc.checkResKeyInsertionN(w.k)) return;
        w.decodeRecord([&] { decode(rec, cid, lcId2); });
    });
}

// ---------------------------------------------------------------------------
// Value records. A real table holds one word per value; a complex table
// holds two parts of every value (real and imaginary parts, or magnitude
// and phase). A value record of n components holds the first parts of its
// components, then their second parts. A factor (a sign change, the halving
// of engineering shear strains) scales both parts of a real/imaginary value
// and the magnitude alone of a magnitude/phase value.

template <int P>
struct valueWriter {
    float* vals;
    int n;
    bool mp;

    void put(int c, float first, float second, float factor = 1.0f) const {
        vals[c] = factor * first;
        if (P == 2) vals[n + c] = mp ? second : factor * second;
    }
    // Component c from a value whose parts lie side by side.
    void set(int c, const float (&parts)[P], float factor = 1.0f) const {
        put(c, parts[0], parts[P - 1], factor);
    }
    // Component c from one member of a group of values held once per part.
    template <class Group>
    void set(int c, const Group (&groups)[P], float Group::*member, float factor = 1.0f) const {
        put(c, groups[0].*member, groups[P - 1].*member, factor);
    }
    void zero() const {
        for (int i = 0; i < n * P; ++i) vals[i] = 0.0f;
    }
};

template <int P>
valueWriter<P> writerOf(result::values& v, int n, int format) {
    return valueWriter<P>{v.getVals(), n, format == 3};
}

// The node of a beam station: its grid, or for a station without one the
// next of -101, -102 ... (noGrid counts them). False for such a station at
// distance 0: it is not used.
inline bool beamStationNode(int grid, float distance, int& noGrid, result::key& k) {
    if (grid > 0) {
        k.setNodeId(grid);
        return true;
    }
    k.setNodeId(-101 - noGrid);
    ++noGrid;
    return distance > 1e-16f;
}

} // namespace xdbDispatch
} // namespace nastran
} // namespace dravik

#endif
