#ifndef DRAVIK_CLA_UTIL_FEMCALC_HPP
#define DRAVIK_CLA_UTIL_FEMCALC_HPP

#include <map>
#include <string>
#include <vector>

namespace dravik {

class result;
class resKeyList;

namespace common {
class dataBase;
} // namespace common

namespace cla {

class dataBase;
class laminate;
class load;

// The laminate analysis applied element by element to finite-element results.
//
// Every operation delivers what it computes as named results in an output
// map (result name to result). The results are created on the heap and
// belong to whoever holds the map: the holder hands them on or deletes them
// with cleanOutputs, also after a failure, when the map keeps what was built
// so far.
//
// The laminate given serves as working storage: its stored response and ply
// results are overwritten. The laminates of the laminate database are not
// touched: the calculations only read them, with copies and work storage of
// their own call. Calculations may run at once on one laminate database as
// long as they write to laminates of their own.
//
// Ply entries are keyed by the integer of the ply identifier: where they are
// asked for, every ply of a laminate used must have an integer identifier of
// its own.
//
// Element entries are keyed (element, node, layer -999, sub-layer 0), ply
// entries (element, node, ply id, 101 bottom / 102 mid / 103 top).
namespace femCalc {

typedef std::map<std::string, result*> outputMap;

// One criterion output: a failure index (calcType 2), reserve factor (3) or
// equivalent value (1) of one criterion, written to the result named name.
// laminateAllowables: evaluated with the laminate's own allowables rather
// than those of each ply's material. plyByPly: one value per ply and ply
// position rather than the critical one per element and node (the largest
// failure index or equivalent value, the smallest reserve factor).
// Nothing is checked here: a request that asks for nothing gets no result.
class fiRfReq {
public:
    std::string name;
    int critId;
    int calcType;
    bool laminateAllowables;
    bool plyByPly;

    fiRfReq();
    fiRfReq(const std::string& Name, int CritId, int CalcType, bool LaminateAllowables,
            bool PlyByPly);
    fiRfReq(const fiRfReq& in);
    fiRfReq& operator=(const fiRfReq& in);
    ~fiRfReq();

    void fill(const std::string& Name, int CritId, int CalcType, bool LaminateAllowables,
              bool PlyByPly);
};

// Deletes every result of the map and empties it.
void cleanOutputs(outputMap& outputs);

// For every (element, node) pair of the shell results of ld, the laminate
// response to the pair's load: the laminate outputs named in lamResReq
// ("Shell Forces", "Shell Moments", "Average Strain Tensor", "Shell
// Curvatures"), the ply outputs named in plyResReq ("Stress Tensor", "Strain
// Tensor", "Mechanical Strain Tensor", "Ply Temperature", "Ply Temperature
// Variation", "Ply Moisture", "Ply Moisture Variation") at the positions that
// bPlies (bottom, mid, top) asks for, and the criterion outputs of requests.
// Other names are ignored. With modelDb each element's laminate is the one
// that the model associates with it, looked up in claDb, and the outputs are
// in claDb's units; without it lam serves every element and the outputs,
// equivalent stresses included, stay in its units. A femFM or femSC
// component must find its value at every pair; complex shell results are
// refused. outputs must be empty.
void calcFiniteElementResponse(const common::dataBase* modelDb, const dataBase& claDb,
                               laminate* lam, float angle, const load& ld,
                               const std::vector<bool>& bPlies,
                               const std::vector<std::string>& lamResReq,
                               const std::vector<std::string>& plyResReq, float fos,
                               const std::vector<fiRfReq>& requests, outputMap& outputs);

// The criterion outputs of requests evaluated on ply tensors given by inRes
// (tensor order 2, in claDb's units, keyed by ply id and ply position): each
// tensor is given to its ply as stress, strain and mechanical strain, pair by
// pair. The laminate is found as for calcFiniteElementResponse. A null inRes
// does nothing; inRes must not be complex and the entries read hold six
// values. The outputs are in claDb's units. outputs is not emptied.
void calcFiniteElementCriteria(const common::dataBase* modelDb, const dataBase& claDb,
                               laminate* lam, const result* inRes, float fos,
                               const std::vector<fiRfReq>& requests, outputMap& outputs);

// The properties of the laminate of each element of keys, in claDb's units:
// requests maps an output name to a property name ("thickness",
// "surfacicMass", "averageDensity" and the engineering constants at angle 0
// such as "E_xx" or "nu_k0_yx"). Each distinct property gives one scalar
// result named after the property, filed under the first output name that
// asks for it; other names are ignored. outputs must be empty. The average
// density and the engineering constants of a laminate whose properties are
// not calculated are an error; thickness and surfacic mass are the stored
// values.
void calcFemLamProperties(const common::dataBase* modelDb, const dataBase& claDb,
                          const resKeyList& keys,
                          const std::map<std::string, std::string>& requests,
                          outputMap& outputs);

} // namespace femCalc
} // namespace cla
} // namespace dravik

#endif
