#ifndef DRAVIK_NASTRAN_OP2_TABLEREADERS_HPP
#define DRAVIK_NASTRAN_OP2_TABLEREADERS_HPP

// What every reader of an OP2 result table shares: the decoded header, the
// results obtained through the reading filters and set up with the header's
// identifiers, the plan of the entries a block brings, and the walk over the
// entries of a data record.

#include <array>
#include <cstddef>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/result/key.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/result/values.hpp"
#include "COMMON/util/err.hpp"
#include "NASTRAN/op2/entryLayouts.hpp"
#include "NASTRAN/op2/op2Stream.hpp"
#include "NASTRAN/op2/readContext.hpp"
#include "NASTRAN/op2/readOp2.hpp"

namespace dravik {
namespace nastran {

class dataBase;
class element;

namespace op2 {

// The coordinate system ids of value records by name.
using cidType = result::values::cidType;

// The database key of the results of one table: its load case and sub-case
// names, the result type name set for each result in turn. Each table read
// has one.
class tableResults {
public:
    tableResults(readContext& ctx, common::dataBase& db, const tableHeader& h);

    // The result of that name when the reading filters accept it, set up
    // with its name, tensor order, format 1 and the header's identifiers, and
    // reserved for the entries of the block the first time it is obtained;
    // null when the filters reject it.
    result* obtain(const std::string& name, int tensorOrder);
    // As obtain, for a result whose entries add up those of this table and
    // of tables of another block (the reactions, sums of the constraint
    // forces of both families): another block filling it is no mix.
    result* obtainSum(const std::string& name, int tensorOrder);

    // The result stored under that name for the table's load case and
    // sub-case, whatever the filters say; null when there is none.
    const result* stored(const std::string& name) const;

private:
    readContext& ctx;
    common::dataBase& db;
    const tableHeader& header;
    common::dataBase::key k;

    result* obtain(const std::string& name, int tensorOrder, bool sum);
};

// The entries that the tables of a block bring to the results of one table
// (the load case and sub-case of its header), added up by result before any
// of them is stored.
class entryPlan {
public:
    entryPlan(std::map<common::dataBase::key, std::size_t>& plannedCounts, const tableHeader& h);
    void add(const std::string& resultName, std::size_t entries);

private:
    std::map<common::dataBase::key, std::size_t>& counts;
    common::dataBase::key k;
};

// The planners of the table readers: the entries that a table of the given
// header and number of data words brings to each of its results.
typedef void (*tablePlanner)(const tableHeader& h, const std::string& blockName,
                             std::size_t words, entryPlan& plan);
void planOp2_OUG(const tableHeader& h, const std::string& blockName, std::size_t words,
                 entryPlan& plan);
void planOp2_OPG(const tableHeader& h, const std::string& blockName, std::size_t words,
                 entryPlan& plan);
void planOp2_OQG(const tableHeader& h, const std::string& blockName, std::size_t words,
                 entryPlan& plan);
void planOp2_OEF(const tableHeader& h, const std::string& blockName, std::size_t words,
                 entryPlan& plan);
void planOp2_OES(const tableHeader& h, const std::string& blockName, std::size_t words,
                 entryPlan& plan);
void planOp2_OEE(const tableHeader& h, const std::string& blockName, std::size_t words,
                 entryPlan& plan);

// The number of whole entries of entrySize words that lie within both the
// data length and the words that are there.
inline std::size_t wholeEntries(int dataLength, const dataRecord& data, int entrySize) {
    if (dataLength <= 0 || entrySize <= 0) return 0;
    std::size_t n = static_cast<std::size_t>(dataLength);
    if (n > data.size()) n = data.size();
    return n / static_cast<std::size_t>(entrySize);
}

// Walks n entries of the cursor: each is copied into its layout and handed
// to store with the walk's state.
template <class Layout, class State, void (*store)(State&, const Layout&)>
void walkEntries(State& state, std::size_t n, entryCursor& entries) {
    for (std::size_t e = 0; e < n; ++e) {
        Layout entry;
        std::memcpy(&entry, entries.next(), sizeof entry);
        store(state, entry);
    }
}

// Walks the whole entries of entrySize words of a data record, each read
// into its layout (the first words of the entry) and handed to store.
template <class Layout, class State, void (*store)(State&, const Layout&)>
void walkRecord(readContext& ctx, State& state, int dataLength, const dataRecord& data,
                int entrySize) {
    const std::size_t n = wholeEntries(dataLength, data, entrySize);
    entryCursor entries(ctx, data, entrySize);
    walkEntries<Layout, State, store>(state, n, entries);
}

// A run of bare records being written into a result (result::openBareRun),
// one entry after the other; null result: nothing written.
struct runWriter {
    result* res = nullptr;
    result::bareRun run;
    std::size_t done = 0;

    // Opens the run of records of nbrVals values of like's rest in system
    // cid, under element ids or node ids (with withNodes, element and node
    // ids); true without a result.
    bool open(result* r, const result::key& like, bool elementIds, int nbrVals, int cid,
              bool withNodes = false) noexcept {
        res = r;
        done = 0;
        return r == nullptr || r->openBareRun(like, elementIds, nbrVals, cid, run, withNodes);
    }
    // Whether the key (id, node, rank) may come next: above the last one
    // while the result is in key order. The node counts in a run withNodes
    // only.
    bool takes(int id, int rank, int node = 0) const noexcept {
        if (res == nullptr || !run.inOrder) return true;
        if (id != run.lastId) return id > run.lastId;
        if (run.nodeIds != nullptr && node != run.lastNode) return node > run.lastNode;
        return rank > run.lastRank;
    }
    void write(int id, int rank, const float* vals, std::size_t bytes, int node = 0) noexcept {
        if (res == nullptr) return;
        std::memcpy(run.ids + done * sizeof(int), &id, sizeof(int));
        if (run.nodeIds != nullptr) {
            std::memcpy(run.nodeIds + done * sizeof(int), &node, sizeof(int));
            run.lastNode = node;
        }
        if (run.ranks != nullptr) run.ranks[done] = static_cast<char>(rank);
        std::memcpy(run.recs + done * bytes, vals, bytes);
        run.lastId = id;
        run.lastRank = rank;
        ++done;
    }
    void close() noexcept {
        if (res != nullptr) res->closeBareRun(done);
        res = nullptr;
    }
};

// Walks n entries of the cursor in runs of records written in place (see
// runWriter). runs.open(w, entry) opens the runs that the entry in hand would
// go into, false when it cannot; runs.put(w, entry) writes the entry into
// them, false when it cannot go there (nothing written then); runs.close()
// declares what was written. An entry the runs do not take is handed to
// store, which must store it as the runs would, and the runs are opened
// again at the next one. After a failed open, a few entries go store's way
// before the next try: a result that takes no run costs little more than one
// filled by store alone. What is stored is what store alone would store,
// also when the walk fails part-way.
template <class Layout, class Walk, class Runs>
void walkInRuns(Walk& w, std::size_t n, entryCursor& entries, Runs& runs,
                void (*store)(Walk&, const Layout&)) {
    std::size_t e = 0, alone = 0;
    Layout entry;
    bool have = false;
    while (e < n) {
        if (!have) {
            std::memcpy(&entry, entries.next(), sizeof entry);
            have = true;
        }
        if (alone == 0) {
            if (runs.open(w, entry)) {
                try {
                    while (runs.put(w, entry)) {
                        have = false;
                        if (++e == n) break;
                        std::memcpy(&entry, entries.next(), sizeof entry);
                        have = true;
                    }
                } catch (...) {
                    runs.close();
                    throw;
                }
                runs.close();
                if (!have) continue;
            } else {
                alone = 16;
            }
        } else {
            --alone;
        }
        store(w, entry);
        have = false;
        ++e;
    }
}

// The runs of the grid points (type 1) of a point table: a pair of vectors
// under the key like with the point's node id, the translation into a, the
// rotation into b (either may be null), three values in the system cid.
// Tables list their points in ascending order, so that nearly every point
// goes into a run.
struct pointPairRuns {
    result* a;
    result* b;
    const result::key& like;
    int cid;
    runWriter ra, rb;
    std::size_t room = 0, done = 0;

    template <class Walk>
    bool open(Walk&, const layout::pointValues&) noexcept {
        if (!ra.open(a, like, false, 3, cid) || !rb.open(b, like, false, 3, cid)) return false;
        room = a != nullptr ? ra.run.room : rb.run.room;
        if (b != nullptr && rb.run.room < room) room = rb.run.room;
        done = 0;
        return true;
    }
    template <class Walk>
    bool put(Walk&, const layout::pointValues& p) noexcept {
        const int id = p.key / 10;
        if (done == room || p.type != 1 || !ra.takes(id, ra.run.rank) ||
            !rb.takes(id, rb.run.rank))
            return false;
        constexpr std::size_t pairBytes = 3 * sizeof(float);
        ra.write(id, ra.run.rank, p.translation, pairBytes);
        rb.write(id, rb.run.rank, p.rotation, pairBytes);
        ++done;
        return true;
    }
    void close() noexcept {
        ra.close();
        rb.close();
    }
};

// Walks the point entries of entrySize words of a data record into a and b
// in runs (pointPairRuns); store takes every other point, and must store a
// grid point as the runs do.
template <class Walk, void (*store)(Walk&, const layout::pointValues&)>
void walkPointPairs(readContext& ctx, Walk& w, result* a, result* b, const result::key& like,
                    int cid, int dataLength, const dataRecord& data, int entrySize) {
    const std::size_t n = wholeEntries(dataLength, data, entrySize);
    entryCursor entries(ctx, data, entrySize);
    pointPairRuns runs{a, b, like, cid, {}, {}};
    walkInRuns<layout::pointValues>(w, n, entries, runs, store);
}

inline float realOf(int w) {
    float f;
    std::memcpy(&f, &w, sizeof f);
    return f;
}

inline void setTensor(float* t, float xx, float yy, float zz, float xy, float yz, float zx) {
    t[0] = xx;
    t[1] = yy;
    t[2] = zz;
    t[3] = xy;
    t[4] = yz;
    t[5] = zx;
}

inline void copy3(const float* w, float* v) { std::memcpy(v, w, 3 * sizeof(float)); }

// Three values stored under k in r, when r is read, through the vector record.
inline void storeVector(result* r, const result::key& k, result::values& vec, const float* v) {
    if (r == nullptr) return;
    copy3(v, vec.getVals());
    r->insertKeyVal(k, vec);
}

// The coordinate system of shell values: the element's own, or with the
// material system asked for (stress code bit 4), the laminate system for an
// element the model reports laminated and the material system otherwise. The
// answer of the last element asked is kept, as the points of one element
// follow each other.
class shellCidOf {
public:
    shellCidOf(const nastran::dataBase& model, bool inMaterialSystem)
        : db(model), materialSystem(inMaterialSystem) {}
    int operator()(int elemId);

private:
    const nastran::dataBase& db;
    bool materialSystem;
    int lastElem = 0;
    int lastCid = 0;
    bool known = false;
};

// False, after a "Skipping element type" line, for an element type that the
// reading filters leave out.
bool elementTypeReadable(int elType);

struct elementFamily;

// Whether a table is read, or why it is passed over: the one rule of a table
// kind, which the reading of a table and the planning of its entries both
// follow (accept_OUG...). Only the reading tells a refusal.
struct tableAcceptance {
    enum verdict {
        read,
        // Refusals told before the results of the table are obtained:
        thermal,         // a thermal table of a kind that holds none (told by nothing)
        otherContent,    // a content code of no result of the kind
        typeDisabled,    // an element type that the reading filters leave out
        noFamily,        // an element type of no entry layout of the kind
        strainComponent, // a block of one part of the strains alone
        shellValuesUntold, // shell strains of a code that tells no fibres nor curvatures
        // Refusals told once the results are obtained (when any is):
        wrongEntrySize, // entries of another size than the layout's entryWords
        shortEntries,   // entries shorter than the entryWords the layout needs
        noEntryLayout   // an entry size of none of the family's layouts
    };
    verdict v = read;
    // The entry layout family of an element table, once its type is known.
    const elementFamily* family = nullptr;
    int entryWords = 0;
    // The margin of the "Skipping table_content" and "Skipping ELTYPE" lines,
    // which some kinds indent their own way.
    const char* margin = "      ";

    bool accepted() const { return v == read; }
    bool refusedBeforeResults() const { return v != read && v < wrongEntrySize; }
};

inline tableAcceptance refused(tableAcceptance::verdict v, int entryWords = 0,
                               const elementFamily* family = nullptr) {
    tableAcceptance a;
    a.v = v;
    a.entryWords = entryWords;
    a.family = family;
    return a;
}

// The line of a refusal on standard output. The refusal noEntryLayout has no
// line (the reading fails when the table has entries).
void tellRefusal(const tableAcceptance& a, const tableHeader& h, const std::string& blockName);

// The rules of the table kinds. A thermal element force table follows the
// rule of the thermal tables (accept_OEF_therm).
typedef tableAcceptance (*tableRule)(const tableHeader& h, const std::string& blockName);
tableAcceptance accept_OUG(const tableHeader& h, const std::string& blockName);
tableAcceptance accept_OPG(const tableHeader& h, const std::string& blockName);
tableAcceptance accept_OQG(const tableHeader& h, const std::string& blockName);
tableAcceptance accept_OEF(const tableHeader& h, const std::string& blockName);
tableAcceptance accept_OEF_therm(const tableHeader& h, const std::string& blockName);
tableAcceptance accept_OES(const tableHeader& h, const std::string& blockName);
tableAcceptance accept_OGF(const tableHeader& h, const std::string& blockName);
tableAcceptance accept_OEE(const tableHeader& h, const std::string& blockName);

// The rule of the entries of the point tables (displacements and the like,
// constraint forces): a table of entries of another size than a point's
// holds no points (wrongEntrySize).
inline tableAcceptance acceptPointEntries(const tableHeader& h) {
    const int words = static_cast<int>(sizeof(layout::pointValues) / 4);
    if (h.numwde != words) return refused(tableAcceptance::wrongEntrySize, words);
    return tableAcceptance();
}

// Decodes the header of a table (tableHeader::decode) into h and follows the
// rule of its kind into a. False when the table is not read: the decoding has
// said why, or the rule has refused it before its results are obtained (after
// the line of the refusal).
bool openTable(readContext& ctx, const common::dataBase& db, const std::vector<int>& header,
               const std::string& blockName, tableRule rule, tableHeader& h,
               tableAcceptance& a);

// The header words that tell a table from the other tables of its block:
// its approach and table codes, and its element type (or, in the energy
// tables, the element name of words 6 and 7).
std::array<int, 4> tableWordsOf(const tableHeader& h, const std::vector<int>& header);

// Notes that the table of that header, of the header words of the reading
// context (tableWords), has stored its entries. When a table of the same
// header words, load case and sub-case, but of another block, stored its
// entries in one of the same results last, and an entry of this one has
// replaced one held before, writes the line that names both blocks, the load
// case and sub-case: the entries of this one have replaced those of the
// other under the same keys. Otherwise, when this reading has stored those
// of the same table of the same block before (the passes of an adaptive run,
// the cycles of an optimization, which write their tables again under the
// same load case and sub-case), writes the line that names the table, its
// load case and sub-case: its entries have replaced those of the same keys.
void tellTableReadBefore(readContext& ctx, const std::string& blockName, const tableHeader& h);

// The block and header words of the table being read, held by the reading
// context while it is read (readContext::tableBlock).
class tableInHand {
public:
    tableInHand(readContext& context, const std::string& blockName,
                const std::array<int, 4>& words) noexcept
        : ctx(context) {
        ctx.tableBlock = &blockName;
        ctx.tableWords = words;
    }
    ~tableInHand() { ctx.tableBlock = nullptr; }
    tableInHand(const tableInHand&) = delete;
    tableInHand& operator=(const tableInHand&) = delete;

private:
    readContext& ctx;
};

// The frame of every table finaliser: opens the table under the rule of its
// kind and hands the decoded header and the rule's verdict to the kind's own
// reader, body(ctx, db, blockName, h, a, dataLength, data), which runs only
// when the rule has not refused the table before its results are obtained;
// a table read whose results were obtained is then noted
// (tellTableReadBefore).
// A failure is traced under the finaliser's function text, source and line.
template <tableRule rule, auto body, class Db>
void finalizeTable(readContext& ctx, Db& db, const std::string& blockName,
                   const std::vector<int>& header, int dataLength, dataRecord& data,
                   const char* function, const char* source, int line) {
    try {
        tableHeader h;
        tableAcceptance a;
        if (!openTable(ctx, db, header, blockName, rule, h, a)) return;
        ctx.tableObtained = false;
        const tableInHand table(ctx, blockName, tableWordsOf(h, header));
        body(ctx, db, blockName, h, a, dataLength, data);
        if (a.accepted() && ctx.tableObtained) tellTableReadBefore(ctx, blockName, h);
    } catch (...) {
        // Told where the finaliser stands, not where this frame does.
        err::traceCurrent(function, source, line);
    }
}

// Defines the finaliser of a table kind, op2::scanOp2_finalize_KIND, on the
// frame above with the rule accept_KIND; the block that follows the macro is
// the kind's own reader, which sees the finaliser's ctx, db, blockName,
// dataLength and data, and the decoded header h and the rule's verdict a.
#define DRAVIK_OP2_TABLE_FINALISER(KIND)                                                         \
    namespace op2 {                                                                              \
    void readTable_##KIND(readContext& ctx, dataBase& db, const std::string& blockName,         \
                          const tableHeader& h, const tableAcceptance& a, int dataLength,        \
                          dataRecord& data);                                                     \
    }                                                                                            \
    void op2::scanOp2_finalize_##KIND(readContext& ctx, dataBase& db, std::string& blockName,   \
                                      int /*headerLength*/, std::vector<int>& header,            \
                                      int dataLength, dataRecord& data) {                        \
        finalizeTable<accept_##KIND, readTable_##KIND>(ctx, db, blockName, header, dataLength,   \
                                                       data, "op2::scanOp2_finalize_" #KIND,     \
                                                       DRAVIK_FILE, __LINE__);                   \
    }                                                                                            \
    void op2::readTable_##KIND([[maybe_unused]] readContext& ctx, [[maybe_unused]] dataBase& db, \
                               [[maybe_unused]] const std::string& blockName,                    \
                               [[maybe_unused]] const tableHeader& h,                            \
                               [[maybe_unused]] const tableAcceptance& a,                        \
                               [[maybe_unused]] int dataLength, [[maybe_unused]] dataRecord& data)

// The bar or bend element of an entry when it is a Nastran element of the
// model; otherwise null, after the line "No Element with ID = " and the model
// summary (the caller then fails with its own message).
const nastran::element* elementOfEntry(const nastran::dataBase& db, int elemId);

// The positions 0 to n-1 of n points (n at most 16) in ascending order of
// their node ids, equal ids in their own order: the entries of one element
// are then appended to the results in key order, which costs no merge.
inline void orderOfNodes(const int* nodeIds, int n, int* order) {
    for (int i = 0; i < n; ++i) {
        int j = i;
        while (j > 0 && nodeIds[order[j - 1]] > nodeIds[i]) {
            order[j] = order[j - 1];
            --j;
        }
        order[j] = i;
    }
}

// The lines of the readers that skip a table whose entries do not have the
// size the reader decodes.
void writeEntrySizeSkip(int numwde, int expected);
void writeEntrySizeTooSmall(int numwde, int needed);

// "Points of unrecognized types have been skipped: " and the distinct point
// types of a table that no reader decodes, when there are any.
void writeUnrecognizedTypes(const std::set<int>& types);

// Walks the point entries of a data record (8 words each) into a walk whose
// vector record has three values in the coordinate system cid and whose
// scalar record has one, then tells the point types no reader decodes.
template <class Walk, void (*store)(Walk&, const layout::pointValues&)>
void walkPoints(readContext& ctx, Walk& w, int cid, int dataLength, const dataRecord& data) {
    w.vec.setNbrVals(3);
    w.vec.setCid(cid);
    w.one.setNbrVals(1);
    w.one.setCid(cidType::NONE);
    walkRecord<layout::pointValues, Walk, store>(ctx, w, dataLength, data, 8);
    writeUnrecognizedTypes(w.unknownTypes);
}

// walkPoints for a walk whose grid points store their translation into a and
// their rotation into b under the walk's key (walkPointPairs).
template <class Walk, void (*store)(Walk&, const layout::pointValues&)>
void walkPointPairs(readContext& ctx, Walk& w, result* a, result* b, int cid, int dataLength,
                    const dataRecord& data) {
    w.vec.setNbrVals(3);
    w.vec.setCid(cid);
    w.one.setNbrVals(1);
    w.one.setCid(cidType::NONE);
    walkPointPairs<Walk, store>(ctx, w, a, b, w.k, cid, dataLength, data, 8);
    writeUnrecognizedTypes(w.unknownTypes);
}

// --- element tables -------------------------------------------------------------

struct elementWalk;

// A result that the entries of an element family are stored in.
struct resultSlot {
    // The result's name by the table's selector (0 or 1: stresses or
    // strains, failure indices or strength ratios); null: no such result.
    const char* names[2];
    int tensorOrder;
    // The switches it needs: none, or the layered results with the "Mid"
    // or the "Bottom" sub-layer on.
    enum needs { always, midPlies, bottomPlies } need;
    // Its keys per entry, for the room reserved: none counted, one, one a
    // point, or one a fibre of every point (one a point when the second
    // value of a point is a curvature).
    enum keys { unplanned, perEntry, perPoint, perFibre } keysPerEntry;
};

// The most element types a family lists.
constexpr std::size_t maxFamilyTypes = 8;

// An entry layout of an element table: the element types whose entries it
// holds, what they hold and how they are stored.
struct elementFamily {
    int types[maxFamilyTypes]; // the element type codes; 0 ends a shorter list
    int words;    // words an entry
    int points;   // the points of an entry that bear values
    // Walks the entries of a data record, storing them into the slots.
    void (*walk)(elementWalk& w, std::size_t n, entryCursor& entries);
    resultSlot slots[6];
};

// The family of an element type among n families: of those that hold it, the
// one whose entries have the header's entry size, or else the first; null
// when none holds it.
const elementFamily* familyOfType(const elementFamily* families, std::size_t n, int elType,
                                  int numwde);

// The family of the entries of layout Layout stored by store into the slots,
// for the element types given: its entries are as long as the layout. A list
// longer than a family holds does not compile.
template <class Layout, void (*store)(elementWalk&, const Layout&), std::size_t N>
elementFamily entriesOf(const int (&types)[N], int points, const resultSlot (&slots)[6]) {
    static_assert(layout::isEntryLayout<Layout>::value, "an entry layout");
    static_assert(N <= maxFamilyTypes, "more element types than a family holds");
    elementFamily f{{}, static_cast<int>(sizeof(Layout) / 4), points,
                    &walkEntries<Layout, elementWalk, store>, {}};
    for (std::size_t i = 0; i < N; ++i) f.types[i] = types[i];
    for (int s = 0; s < 6; ++s) f.slots[s] = slots[s];
    return f;
}

// The family f walked by walk instead: a walk of the same entries into the
// same slots that stores them as f's own walk would, faster.
inline elementFamily walkedBy(elementFamily f,
                              void (*walk)(elementWalk& w, std::size_t n, entryCursor& entries)) {
    f.walk = walk;
    return f;
}

// The state of the walk over the entries of one element table: the family,
// the results obtained for its slots, the key and value records being
// filled, and what the walk remembers from one entry to the next.
struct elementWalk {
    elementWalk(readContext& context, const nastran::dataBase& model, const tableHeader& h,
                const elementFamily& f);

    readContext& ctx;
    const nastran::dataBase& db;
    const tableHeader& header;
    const elementFamily& family;
    result* slot[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    result::key k;
    result::values six, one;
    float* T;
    float* S;
    shellCidOf shellCid;
    // Stress or strain tables: shears of strains are halved; the second value
    // of a shell point of a strain table is the curvature unless the table
    // holds the two fibres.
    bool strain = false;
    bool curvature = false;
    float shearFactor = 1.0f;
    int previousElem = 0;
    std::string text;
    // The failure theory of the ply entries: the slot of its result (-1
    // none yet), and the words it was read from, converted only when they
    // change.
    struct theoryState {
        int slot = -1;
        int words[2] = {0, 0};
        bool known = false;
    } theory;

    // Obtains the results of the slots (selector 0 or 1); false when the
    // filters accept none.
    bool obtainSlots(tableResults& results, int selector);

    // Stores the tensor record under the current key in a slot's result, and
    // a scalar value in the scalar record.
    void storeTensor(int s) {
        if (slot[s] != nullptr) slot[s]->insertKeyVal(k, six);
    }
    void storeScalar(int s, float v) {
        if (slot[s] == nullptr) return;
        S[0] = v;
        slot[s]->insertKeyVal(k, one);
    }
    void storeTensor(int s, float xx, float yy, float zz, float xy, float yz, float zx) {
        if (slot[s] == nullptr) return;
        setTensor(T, xx, yy, zz, xy, yz, zx);
        slot[s]->insertKeyVal(k, six);
    }
    // A tensor of an axial and two shear terms (xx, xy, zx) in the element's
    // own system.
    void storeAxialShear(int s, float xx, float xy, float zx) {
        storeTensor(s, xx, 0, 0, xy, 0, zx);
    }
    // The key of an entry of an element: no node, no layer.
    void startEntry(int elem) { k.setAllIds(elem, -999, result::key::layerType::NONE, 0); }
};

// Walks the whole entries of a data record through the family of the walk.
inline void walkFamily(elementWalk& w, int dataLength, const dataRecord& data) {
    const std::size_t n = wholeEntries(dataLength, data, w.family.words);
    entryCursor entries(w.ctx, data, w.family.words);
    w.family.walk(w, n, entries);
}

// The entries the tables of a family bring to its slots.
void planElementTable(const elementFamily& f, int selector, bool curvature, std::size_t n,
                      entryPlan& plan);

// Sets the key of a station of a beam: the grid of an end, or -101, -102...
// for the intermediate stations in their order. False for an intermediate
// station at distance 0, which holds no values.
inline bool beamStation(int grid, float distance, int& intermediate, result::key& k) {
    if (grid > 0) {
        k.setNodeId(grid);
        return true;
    }
    k.setNodeId(-101 - intermediate);
    ++intermediate;
    return static_cast<double>(distance) > 1.0e-16;
}

// The one value of a scalar element (a spring, a damper), alike in force and
// stress tables, into slot 0.
inline void storeScalarValue(elementWalk& w, const layout::scalarValue& e) {
    w.startEntry(e.key / 10);
    w.storeScalar(0, e.value);
}

// The tensors of a gap entry, alike in force and stress tables, into the
// slots 0 to 2: the force (compression positive in the file), the
// deformations and the slips.
void storeGapValues(elementWalk& w, const layout::gapValues& e);
// The axial tensors of a one-dimensional bush entry, alike in force and
// stress tables, into the slots 0 to 2 (force, deformation, velocity), and
// its axial stress, axial strain and plastic strain into the slots 3 to 5.
void storeBush1dValues(elementWalk& w, const layout::bush1dValues& e);

} // namespace op2
} // namespace nastran
} // namespace dravik

#endif
