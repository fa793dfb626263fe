#ifndef DRAVIK_NASTRAN_OP2_READOP2_HPP
#define DRAVIK_NASTRAN_OP2_READOP2_HPP

#include <string>
#include <vector>

namespace dravik {
namespace nastran {

class dataBase;

namespace op2 {

class dataRecord;

// Decodes the header record of a result table (146 words in host byte
// order). Returns true when the table is to be read: a real table (format
// code 1) of linear statics (approach code 1), real eigenvalues (2),
// transient response (6), buckling (8) or nonlinear statics (10); false, after
// a line on standard output, for any other. The load case name is the
// subtitle ("Load Case <sub-case id>" when it is empty); the sub-case name and
// the identifiers follow from the approach code. Of the three bits of the sort
// code (word 2 / 1000), bit 0 marks a complex table, bit 1 a table sorted by
// point (SORT2, keyed by time or frequency instead of entity) and bit 2 a
// random table; tables with bit 1 or bit 2 are skipped (complex ones fail the
// format code test). A header too short for a word read fails with the
// standard out-of-range error. The step counters of transient and nonlinear
// tables persist between calls (see resetHeaderSteps).
bool extractHeaderInfo(std::vector<int>& header, std::string& title, std::string& lcName,
                       std::string& label, int& acode, int& approachCode, int& deviceCode,
                       int& tcode, int& tableCode, bool& sortBit0, bool& sortBit1,
                       bool& sortBit2, int& fcode, int& stressCode, bool& sCodeBit1,
                       bool& sCodeBit2, bool& sCodeBit4, int& thermal, std::string& scName,
                       int* intIds, float* realIds, int& elType, int& numwde);

// Forgets the previous value, subtitle and label of both step counters, so
// that the next transient or nonlinear header starts again at step 1.
void resetHeaderSteps();

// The reader of a table by its content code (header word 2 modulo 1000): 1
// displacements and the like, 2 applied loads, 3 constraint forces, 4 element
// forces, 5 stresses and strains, 6 grid point forces, 7 element energies; 0
// for a code no reader serves (after a line). A header of fewer than two
// words fails.
int getFinalizeId(std::vector<int>& header);

// Hands one (header record, data record) pair of a result block to the reader
// of its table; a table no reader serves is passed over with a line.
void scanOp2Record(dataBase& db, std::string& blockName, int headerLength,
                   std::vector<int>& header, int dataLength, dataRecord& data);

// The table readers. Each decodes the header, obtains its results through the
// reading filters and stores the entries of the data record that lie whole
// within the data length: an entry under a key already held replaces it.
void scanOp2_finalize_OUG(dataBase& db, std::string& blockName, int headerLength,
                          std::vector<int>& header, int dataLength, dataRecord& data);
void scanOp2_finalize_OPG(dataBase& db, std::string& blockName, int headerLength,
                          std::vector<int>& header, int dataLength, dataRecord& data);
void scanOp2_finalize_OQG(dataBase& db, std::string& blockName, int headerLength,
                          std::vector<int>& header, int dataLength, dataRecord& data);
void scanOp2_finalize_OEF(dataBase& db, std::string& blockName, int headerLength,
                          std::vector<int>& header, int dataLength, dataRecord& data);
void scanOp2_finalize_OEF_therm(dataBase& db, std::string& blockName, int headerLength,
                                std::vector<int>& header, int dataLength, dataRecord& data);
void scanOp2_finalize_OES(dataBase& db, std::string& blockName, int headerLength,
                          std::vector<int>& header, int dataLength, dataRecord& data);
void scanOp2_finalize_OGF(dataBase& db, std::string& blockName, int headerLength,
                          std::vector<int>& header, int dataLength, dataRecord& data);
void scanOp2_finalize_OEE(dataBase& db, std::string& blockName, int headerLength,
                          std::vector<int>& header, int dataLength, dataRecord& data);

} // namespace op2
} // namespace nastran
} // namespace dravik

#endif
