#ifndef DRAVIK_NASTRAN_OP2_READCONTEXT_HPP
#define DRAVIK_NASTRAN_OP2_READCONTEXT_HPP

// Everything one reading of one OP2 file keeps from one record or table to
// the next: the file and its byte order, the PARAM POST value, the state of
// the header decoding, the reading filters and switches in force, what the
// reading changed in the stored results, and scratch storage. Each reading
// has its own: two files are read at once, into two databases, from two
// threads, without sharing anything of it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/result/result.hpp"
#include "NASTRAN/util/op2Entries.hpp"

namespace dravik {
namespace nastran {
namespace op2 {

// The counter of the steps of one analysis kind (transient response or
// nonlinear statics): a step whose value grows within one subtitle and
// sub-case is the next one; another subtitle or sub-case, or a value that
// does not grow, starts again at step 1. The label does not count: the solver
// marks the tables of elements of nonlinear properties by a label of their
// own ("NONLINEAR" before it) among the other tables of the same steps.
struct stepCounter {
    float previous = 1.0e30f;
    std::string subtitle;
    int subCase = 0;
    int index = 0;

    int next(float v, const std::string& newSubtitle, int newSubCase);
};

// What a reading changed in the stored results, so that a reading that fails
// can leave them as they were: the keys of the results it created, and a copy
// of every result that was stored before it, taken when it first touches it.
class readingJournal {
public:
    // Called before the result of k is obtained.
    void beforeObtain(const common::dataBase& db, const common::dataBase::key& k);
    // Removes the results created and puts back the copies.
    void rollback(common::dataBase& db);

private:
    std::set<common::dataBase::key> touched;
    std::vector<common::dataBase::key> created;
    std::map<common::dataBase::key, result> saved;
};

class readContext {
public:
    // A reading of the PARAM POST value postParam, with the process-wide
    // layered-result switches as they stand and no name filter.
    explicit readContext(int postParam = -1);
    readContext(const readContext&) = delete;
    readContext& operator=(const readContext&) = delete;

    // --- the file (op2Stream) ---------------------------------------------
    std::ifstream is;
    // The size of the file in bytes, 0 when unknown: no piece of a record can
    // hold more words than the file has bytes.
    std::int64_t fileBytes = 0;
    // The words of the file are in the byte order opposite to the host's.
    bool swap = false;
    int postParam;
    // The solver version that the tape header of the file names (none when
    // the file has no tape header): it decides the layout of the model
    // records that several versions write differently.
    op2Entries::fileVersion version;
    // The words that the data records still read may keep in memory (see
    // dataRecord); the driver sets it for each pair of a result block.
    std::size_t keepBudgetWords = 0;
    // Scratch of the stream: the words of KEYs and short records, the chunk
    // of a piece being decoded, an entry split between two pieces.
    std::vector<int> scratch, chunk, carry;
    // The header record of the block whose header was read last: its name
    // (two words) and what the writer put after it.
    std::vector<int> blockHeader;

    // --- the header decoding (readOp2) ------------------------------------
    stepCounter transientSteps, nonlinearSteps;
    // The header an empty header record stands for: the last one of this
    // reading (a header never carries over from another reading).
    std::vector<int> retainedHeader;

    // --- what is stored -----------------------------------------------------
    // The name sets of the reading (empty: every name); null sets are empty.
    const std::set<std::string>* lcNames = nullptr;
    const std::set<std::string>* scNames = nullptr;
    const std::set<std::string>* resNames = nullptr;
    // result::bLayeredResultsReadingEnabled and the switches of the sub-layers
    // "Mid" and "Bottom", as they stood when the reading began.
    bool layeredResults;
    bool midPlies;
    bool bottomPlies;
    // True when the reading filters let the result of k be stored.
    bool accepts(const common::dataBase::key& k) const;

    // The journal of the reading; null when none is kept.
    readingJournal* journal = nullptr;

    // The sub-case id that owns each pair of load case and sub-case names in
    // this reading: the first sub-case met under them, or the one whose
    // results the database already held under them.
    std::map<std::pair<std::string, std::string>, int> subCaseOfNames;
    // The sub-cases already told to be stored under names of their own.
    std::set<std::pair<std::string, int>> renamedSubCases;

    // The entries that the table being read brings to each result, counted
    // before its entries are stored; and, for every result that this reading
    // has reserved, the room reserved so far. A result is reserved for the
    // entries of a table when the table first obtains it.
    std::map<common::dataBase::key, std::size_t> plannedEntries;
    std::unordered_map<const result*, std::size_t> reserved;
    void reserveFor(const common::dataBase::key& k, result& r);
    // Gives back the room reserved ahead that no entry took, once the
    // reading has stored all its entries. Cannot fail.
    void fitReservedResults() noexcept;

    // The result tables this reading has stored entries of, each named by
    // its block, the header words that tell it from the other tables of the
    // block (approach and table codes, element type or name) and its load
    // case and sub-case names; and whether the table being read has obtained
    // a result to store its entries in.
    std::set<std::tuple<std::string, std::array<int, 4>, std::string, std::string>> tablesRead;
    bool tableObtained = false;
    // The results that the table being read stores its own entries in (not
    // those that add up the entries of several tables); and, for each result
    // and the header words of a table, the block whose table of those words
    // stored its entries there last. Two blocks of one file may write tables
    // of the same words (the same element type, load case and sub-case) that
    // are no passes of one analysis: their entries fall under the same keys
    // of the same results.
    std::vector<const result*> tableResultsFilled;
    std::map<std::pair<const result*, std::array<int, 4>>, std::string> blockOfTable;
    // The block and the header words of the table being read (null block:
    // none, or a table that tells nothing of the blocks it mixes with); and
    // the results it fills that another block's table of the same words
    // filled last, each with the records its map had replaced in place
    // when the table obtained it (the map then sorted).
    const std::string* tableBlock = nullptr;
    std::array<int, 4> tableWords = {0, 0, 0, 0};
    std::vector<std::pair<const result*, std::size_t>> tableResultsShared;
    // The blocks, load case and sub-case of the last line that told two
    // blocks filling the same results: the other tables of that block, load
    // case and sub-case do not tell it again.
    std::array<std::string, 4> blocksMixedTold;

    // The triples of the PCOMPTS block being read.
    std::vector<int> pcomptsTable;

    // The ply ids already registered as layers by this reading.
    std::vector<bool> plyRegistered;
    // The layer id of a ply id, registered once: in line for a ply met
    // before, as every ply of a table but the first of each id.
    int plyLayer(int ply) {
        const std::size_t p = static_cast<std::size_t>(ply);
        if (ply >= 1 && p < plyRegistered.size() && plyRegistered[p]) return ply;
        return registerPlyLayer(ply);
    }
    int registerPlyLayer(int ply);
};

} // namespace op2
} // namespace nastran
} // namespace dravik

#endif
