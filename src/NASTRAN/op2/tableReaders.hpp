#ifndef DRAVIK_NASTRAN_OP2_TABLEREADERS_HPP
#define DRAVIK_NASTRAN_OP2_TABLEREADERS_HPP

// What every reader of an OP2 result table shares: the decoded header, the
// results obtained through the reading filters and set up with the header's
// identifiers, and the bounds of the entry walk.

#include <cstddef>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/result/result.hpp"
#include "NASTRAN/op2/op2Stream.hpp"

namespace dravik {
namespace nastran {

class dataBase;
class element;

namespace op2 {

// The outputs of the header decoding of one table.
struct tableHeader {
    std::string title, lcName, label, scName;
    int acode = 0, approachCode = 0, deviceCode = 0, tcode = 0, tableCode = 0, fcode = 0;
    int stressCode = 0, thermal = 0, elType = 0, numwde = 0;
    bool sortBit0 = false, sortBit1 = false, sortBit2 = false;
    bool sCodeBit1 = false, sCodeBit2 = false, sCodeBit4 = false;
    int intIds[2] = {0, 0};
    float realIds[2] = {0.0f, 0.0f};

    // False when the table is not to be read (the decoding has said why).
    bool decode(std::vector<int>& header);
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

// The journal of the reading in progress; null outside a reading (the table
// readers then keep none).
extern readingJournal* activeJournal;

// The database key of the results of one table: its load case and sub-case
// names, the result type name set for each result in turn.
class tableResults {
public:
    tableResults(common::dataBase& db, const tableHeader& h);

    // The result of that name through the reading filters, set up with its
    // name, tensor order, format 1 and the header's identifiers; null when
    // the filters reject it. A result that already holds the entries of
    // another sub-case under the same load case and sub-case names fails:
    // storing into it would merge two sub-cases silently.
    result* obtain(const std::string& name, int tensorOrder);

    // The result stored under that name for the table's load case and
    // sub-case, whatever the filters say; null when there is none.
    const result* stored(const std::string& name) const;

private:
    common::dataBase& db;
    const tableHeader& header;
    common::dataBase::key k;
};

// The number of whole entries of entrySize words that lie within both the
// data length and the words that are there.
inline std::size_t wholeEntries(int dataLength, const dataRecord& data, int entrySize) {
    if (dataLength <= 0 || entrySize <= 0) return 0;
    std::size_t n = static_cast<std::size_t>(dataLength);
    if (n > data.size()) n = data.size();
    return n / static_cast<std::size_t>(entrySize);
}

// Room for the entries a table brings to a result still empty: n entries of
// the table times the keys each of them adds to it. The table's entry count
// is bounded by the words read, never by a count word of the file. A result
// that already holds entries (an earlier table of the same case) grows as
// it goes, so that a case split over many tables is not copied over and over.
inline void reserveEntries(result* r, std::size_t n, std::size_t keysPerEntry) {
    if (r == nullptr || n == 0 || r->getSize() != 0) return;
    r->reserve(n * keysPerEntry);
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

// A tensor of an axial and two shear terms (xx, xy, zx) in the element's own
// system, stored under k when the result is read.
inline void storeAxialShear(result* r, const result::key& k, result::values& six, float xx,
                            float xy, float zx) {
    if (r == nullptr) return;
    setTensor(six.getVals(), xx, 0, 0, xy, 0, zx);
    r->insertKeyVal(k, six);
}

// The tensors of a gap entry, alike in force and stress tables: the force
// (compression positive in the file), the deformations and the slips.
inline void storeGapTensors(const int* w, const result::key& k, result::values& six,
                            result* forces, result* deformations, result* slips) {
    six.setCid(-1);
    storeAxialShear(forces, k, six, -realOf(w[1]), realOf(w[2]), realOf(w[3]));
    storeAxialShear(deformations, k, six, realOf(w[4]), realOf(w[5]), realOf(w[6]));
    storeAxialShear(slips, k, six, 0, realOf(w[7]), realOf(w[8]));
}

// The axial tensors of a one-dimensional bush entry, alike in force and
// stress tables: force, deformation and velocity.
inline void storeBush1dTensors(const int* w, const result::key& k, result::values& six,
                               result* forces, result* deformations, result* velocities) {
    six.setCid(-1);
    storeAxialShear(forces, k, six, realOf(w[1]), 0, 0);
    storeAxialShear(deformations, k, six, realOf(w[2]), 0, 0);
    storeAxialShear(velocities, k, six, realOf(w[3]), 0, 0);
}

// Sets the key of a station of a beam entry (b: its words from the grid id
// on): the grid of an end, or -101, -102... for the intermediate stations in
// their order. False for an intermediate station at distance 0, which holds
// no values.
inline bool beamStation(const int* b, int& intermediate, result::key& k) {
    if (b[0] > 0) {
        k.setNodeId(b[0]);
        return true;
    }
    k.setNodeId(-101 - intermediate);
    ++intermediate;
    return static_cast<double>(realOf(b[1])) > 1.0e-16;
}

// Words n to n+2 (from 0) as three reals.
inline void copy3(const int* w, float* v) {
    std::memcpy(v, w, 3 * sizeof(float));
}
inline void copy3(const float* w, float* v) {
    std::memcpy(v, w, 3 * sizeof(float));
}

// The coordinate system of shell values: the element's own, or with the
// material system asked for (stress code bit 4), the laminate system for an
// element the model reports laminated and the material system otherwise. The
// answer of the last element asked is kept, as the points of one element
// follow each other.
class shellCidOf {
public:
    shellCidOf(const nastran::dataBase& db, bool materialSystem)
        : db(db), materialSystem(materialSystem) {}
    int operator()(int elemId);

private:
    const nastran::dataBase& db;
    bool materialSystem;
    int lastElem = 0;
    int lastCid = 0;
    bool known = false;
};

// What the entries of an element table are stored with: a tensor record in
// the element's system, a scalar record of no system, their key and the
// system of shell values.
struct elementEntryRecords {
    elementEntryRecords(const nastran::dataBase& db, bool materialSystem)
        : shellCid(db, materialSystem) {
        six.setNbrVals(6);
        six.setCid(-1);
        one.setNbrVals(1);
        one.setCid(-9999);
    }
    result::values six, one;
    result::key k;
    shellCidOf shellCid;
};

// False, after a "Skipping element type" line, for an element type that the
// reading filters leave out.
bool elementTypeReadable(int elType);

// The bar or bend element of an entry, which must be a Nastran element of the
// model: otherwise the line "No Element with ID = ", the model summary and
// the error "message".
const nastran::element& elementOfEntry(const nastran::dataBase& db, int elemId,
                                    const char* function, const char* message);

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

} // namespace op2
} // namespace nastran
} // namespace dravik

#endif
