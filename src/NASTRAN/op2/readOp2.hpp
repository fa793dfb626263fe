#ifndef DRAVIK_NASTRAN_OP2_READOP2_HPP
#define DRAVIK_NASTRAN_OP2_READOP2_HPP

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "NASTRAN/op2/readContext.hpp"

namespace dravik {
namespace common {
class dataBase;
}
namespace nastran {

class dataBase;

namespace op2 {

class dataRecord;

// The outputs of the header decoding of one table.
struct tableHeader {
    std::string title, lcName, label, scName;
    int acode = 0, approachCode = 0, deviceCode = 0, tcode = 0, tableCode = 0, fcode = 0;
    int stressCode = 0, thermal = 0, elType = 0, numwde = 0;
    bool sortBit0 = false, sortBit1 = false, sortBit2 = false;
    bool sCodeBit1 = false, sCodeBit2 = false, sCodeBit4 = false;
    int intIds[2] = {0, 0};
    float realIds[2] = {0.0f, 0.0f};

    // Decodes the header (extractHeaderInfo) and gives the table names of
    // its own when its load case and sub-case names belong to another
    // sub-case (claimSubCaseNames). False when the table is not to be read
    // (the decoding has said why).
    bool decode(readContext& ctx, const common::dataBase& db, const std::vector<int>& header);
};

// Decodes the header record of a result table (146 words in host byte
// order) into h. Returns true when the table is to be read: a real table
// (format code 1, or entries of the real layout of the table's kind whatever
// the format code) of linear statics (approach code 1), real eigenvalues (2),
// transient response (6), buckling (8) or nonlinear statics (10); false, after
// a line on standard output, for any other. The load case name is the
// subtitle ("Load Case <sub-case id>" when it is empty); the sub-case name and
// the identifiers follow from the approach code. Of the three bits of the sort
// code (word 2 / 1000), bit 0 marks a complex table, bit 1 a table sorted by
// point (SORT2, keyed by time or frequency instead of entity) and bit 2 a
// random table; tables with bit 1 or bit 2 are skipped, a real SORT2 table
// with a line of its own (complex SORT1 ones fail the format code test). A
// header too short for a word read fails with the standard out-of-range
// error. The step counters of transient and nonlinear tables are those of the
// reading context.
bool extractHeaderInfo(readContext& ctx, const std::vector<int>& header, tableHeader& h);

// Why the header of a table is read or passed over: read; an approach code of
// no analysis read; a random table, or a complex one sorted by point; a real
// table sorted by point (SORT2); a format code of complex values.
enum class headerVerdict { read, otherApproach, complexOrRandom, sortedByPoint, complexFormat };

// The header decoding without a line on standard output: the outputs of
// extractHeaderInfo and its verdict. The step counters advance as there.
// swapped: the header comes from a file of the other byte order (its texts'
// characters are then put back in file order).
headerVerdict describeHeader(const std::vector<int>& header, bool swapped, stepCounter& transient,
                             stepCounter& nonlinear, tableHeader& h);

// Static sub-cases may share their subtitle, and so their load case and
// sub-case names. The first sub-case met under a pair of names owns it (or
// the sub-case whose results the database already holds under it); the
// tables of any other sub-case take the load case name
// "<load case name> (sub-case <id>)". With told given (the sub-cases already
// told), the first table of such a sub-case writes a line saying so.
void claimSubCaseNames(std::map<std::pair<std::string, std::string>, int>& owners,
                       const common::dataBase& db, tableHeader& h,
                       std::set<std::pair<std::string, int>>* told);

// The table content codes (header word 2 modulo 1000) by name
// (tableContent::stresses is 5).
struct tableContent {
    tableContent() = delete;
    static constexpr int displacements = 1;
    static constexpr int appliedLoads = 2;
    static constexpr int spcForces = 3;
    static constexpr int elementForces = 4;
    static constexpr int stresses = 5;
    static constexpr int eigenvectors = 7;
    static constexpr int velocities = 10;
    static constexpr int accelerations = 11;
    // The same four of the solution set.
    static constexpr int solutionSetEigenvectors = 14;
    static constexpr int solutionSetDisplacements = 15;
    static constexpr int solutionSetVelocities = 16;
    static constexpr int solutionSetAccelerations = 17;
    static constexpr int strainEnergies = 18;
    static constexpr int gridPointForces = 19;
    static constexpr int gridPointStresses = 20;
    static constexpr int gridPointStrains = 21;
    static constexpr int compositeFailures = 25;
    static constexpr int kineticEnergies = 36;
    static constexpr int energyLosses = 37;
    static constexpr int mpcForces = 39;
};

// The kinds of result tables, one for each reader: displacements and the
// like (OUG), applied loads (OPG), constraint forces (OQG), element forces
// (OEF), stresses and strains (OES), grid point forces (OGF), element
// energies (OEE); none for a table no reader serves.
enum class tableKind { none, OUG, OPG, OQG, OEF, OES, OGF, OEE };

// The kind of a table by its content code (header word 2 modulo 1000);
// none, after a line, for a code no reader serves. A header of fewer than two
// words fails.
tableKind getTableKind(std::vector<int>& header);

// Hands one (header record, data record) pair of a result block to the reader
// of its table; a table no reader serves is passed over with a line.
void scanOp2Record(readContext& ctx, dataBase& db, std::string& blockName, int headerLength,
                   std::vector<int>& header, int dataLength, dataRecord& data);

// Counts the entries that one (header record, data record) pair brings to
// each result, into the plan of the pair, before the pair is read. The header
// decoding's step counters are those of state, copies of the reading's taken
// just before, so that the reading decodes the header alike. The names of the
// pair are claimed for its sub-case in the reading's own owners
// (claimSubCaseNames), as the reading of the pair then claims them: a claim
// is made once, whoever makes it. Nothing is written.
struct planState {
    explicit planState(const readContext& ctx)
        : transientSteps(ctx.transientSteps), nonlinearSteps(ctx.nonlinearSteps) {}
    stepCounter transientSteps, nonlinearSteps;
};
void planOp2Record(readContext& ctx, planState& state, const common::dataBase& db,
                   const std::string& blockName, const std::vector<int>& header,
                   int dataLength, const dataRecord& data);

// The table readers. Each decodes the header, obtains its results through the
// reading filters and stores the entries of the data record that lie whole
// within the data length: an entry under a key already held replaces it.
void scanOp2_finalize_OUG(readContext& ctx, dataBase& db, std::string& blockName,
                          int headerLength, std::vector<int>& header, int dataLength,
                          dataRecord& data);
void scanOp2_finalize_OPG(readContext& ctx, dataBase& db, std::string& blockName,
                          int headerLength, std::vector<int>& header, int dataLength,
                          dataRecord& data);
void scanOp2_finalize_OQG(readContext& ctx, dataBase& db, std::string& blockName,
                          int headerLength, std::vector<int>& header, int dataLength,
                          dataRecord& data);
void scanOp2_finalize_OEF(readContext& ctx, dataBase& db, std::string& blockName,
                          int headerLength, std::vector<int>& header, int dataLength,
                          dataRecord& data);
void scanOp2_finalize_OEF_therm(readContext& ctx, dataBase& db, std::string& blockName,
                                int headerLength, std::vector<int>& header, int dataLength,
                                dataRecord& data);
void scanOp2_finalize_OES(readContext& ctx, dataBase& db, std::string& blockName,
                          int headerLength, std::vector<int>& header, int dataLength,
                          dataRecord& data);
void scanOp2_finalize_OGF(readContext& ctx, dataBase& db, std::string& blockName,
                          int headerLength, std::vector<int>& header, int dataLength,
                          dataRecord& data);
void scanOp2_finalize_OEE(readContext& ctx, dataBase& db, std::string& blockName,
                          int headerLength, std::vector<int>& header, int dataLength,
                          dataRecord& data);

} // namespace op2
} // namespace nastran
} // namespace dravik

#endif
