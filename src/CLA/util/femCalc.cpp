#include "CLA/util/femCalc.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "CLA/allowables/critType.hpp"
#include "CLA/dataBase/dataBase.hpp"
#include "CLA/laminate/laminate.hpp"
#include "CLA/laminate/plyPosition.hpp"
#include "CLA/laminate/workspace.hpp"
#include "CLA/load/load.hpp"
#include "CLA/util/idfier.hpp"
#include "CLA/util/units.hpp"
#include "COMMON/algebra/vectorN.hpp"
#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/result/resKeyList.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/util/err.hpp"
#include "COMMON/util/iiKey.hpp"

using dravik::err;
using dravik::iiKey;
using dravik::result;
using dravik::algebra::vectorN;
using dravik::cla::allowables;
using dravik::cla::idfier;
using dravik::cla::laminate;
using dravik::cla::plyPosition;
using dravik::cla::plyPositions;
using dravik::cla::units;
namespace femCalc = dravik::cla::femCalc;

typedef result::dataMap::const_iterator entryIt;

// ---------------------------------------------------------------------------
// Helpers of the element loops

static result* addOutput(femCalc::outputMap& outputs, const std::string& key,
                         const std::string& name, int tensorOrder) {
    std::unique_ptr<result> res(new result);
    res->setName(name);
    res->setTensorOrder(tensorOrder);
    res->setFormat(1);
    const auto ins = outputs.emplace(key, nullptr);
    ins.first->second = res.release();
    return ins.first->second;
}

// The laminate that claDb holds under the integer lamId; a missing one is an
// error of the calling operation.
static const laminate* findLaminate(const dravik::cla::dataBase& claDb, int lamId,
                                    const char* functionText) {
    const laminate* lam = claDb.getLaminate(idfier(lamId));
    if (lam == nullptr) {
        dravik::out() << "Cannot find in DataBase laminate with ID = " << lamId << std::endl;
        err::flushStdStreams();
        DRAVIK_RAISE(functionText, "Laminate not found in DataBase.");
    }
    return lam;
}

// Ply results are keyed by the integer of the ply identifier: every ply
// needs one of its own, or the results of several plies would fall under one
// key (or under none).
static void checkPlyIds(const laminate& lam, const char* functionText) {
    const std::string conflict = lam.plyIntIdConflict();
    if (conflict.empty()) return;
    err::flushStdStreams();
    DRAVIK_RAISE(functionText, conflict);
}

// The laminate of an element, asked of the model only when the element
// differs from the one asked last: the entries of one element come together.
// Null when the element has no laminate.
//
// The calculations run on working copies of the database's laminates, made
// once per laminate and call: the database is given as constant and its
// laminates keep the responses they hold.
class elementLaminates {
public:
    elementLaminates(const dravik::common::dataBase& model, const dravik::cla::dataBase& db,
                     const char* text, bool idsNeeded)
        : modelDb(model), claDb(db), functionText(text), plyIdsNeeded(idsNeeded) {}

    laminate* get(int elemId) {
        if (!known || elemId != lastElemId) {
            known = false;
            const int lamId = modelDb.getLamIdAssociatedToElement(elemId);
            lastLam = lamId == -1 ? nullptr : working(lamId);
            lastElemId = elemId;
            known = true;
        }
        return lastLam;
    }

private:
    laminate* working(int lamId) {
        auto it = copies.find(lamId);
        if (it == copies.end()) {
            const laminate* stored = findLaminate(claDb, lamId, functionText);
            if (plyIdsNeeded) checkPlyIds(*stored, functionText);
            it = copies.emplace(lamId, std::unique_ptr<laminate>(new laminate(*stored))).first;
        }
        return it->second.get();
    }

    const dravik::common::dataBase& modelDb;
    const dravik::cla::dataBase& claDb;
    const char* functionText;
    bool plyIdsNeeded;
    std::map<int, std::unique_ptr<laminate>> copies;
    bool known = false;
    int lastElemId = 0;
    laminate* lastLam = nullptr;
};

// Creates the empty scalar result of every request that asks for something
// and appends it (or null) to requestResults, one entry per request.
static inline void prepareScalarResults(const std::vector<femCalc::fiRfReq>& requests,
                                        std::vector<result*>& requestResults,
                                        femCalc::outputMap& outputs) {
    try {
        // Reserved first, so that a result once in outputs always gets its
        // entry in the vector.
        requestResults.reserve(requestResults.size() + requests.size());
        for (const femCalc::fiRfReq& req : requests) {
            result* res = nullptr;
            bool usable = !allowables::critType::getLongCritName(req.critId).empty();
            if (outputs.find(req.name) != outputs.end()) {
                dravik::out() << "Cannot return more than one Result \"" << req.name << "\"" << std::endl;
                dravik::out().flush();
                usable = false;
            }
            if (usable && allowables::calcType::isDefined(req.calcType, req.critId))
                res = addOutput(outputs, req.name, req.name, 0);
            requestResults.push_back(res);
        }
    }
    DRAVIK_TRACE("inline prepareScalarResults(...)")
}

// Criteria whose equivalent value is a stress.
static inline bool isStressEquivalent(int critId) {
    typedef allowables::critType crit;
    switch (critId) {
    case crit::Tresca2D:
    case crit::VonMises2D:
    case crit::VonMises3D:
    case crit::MaxStress:
    case crit::MaxStress3D:
    case crit::Honey3D:
    case crit::HoneyShear:
    case crit::HoneyShear_b:
    case crit::Ilss:
        return true;
    default:
        return false;
    }
}

// What the criteria of one (element, node) pair after the other reuse: the
// laminate's work storage and the list of ply values.
struct criteriaScratch {
    laminate::workspace work;
    std::vector<laminate::plyValue> plyValues;
};

// Evaluates every request on the ply results that lam holds and writes the
// values under key's element and node into the request results. Equivalent
// stresses come out of the evaluation in the laminate's units; dbUnits
// carries them into claDb's, so that they share the units of the other
// outputs of the call.
static inline void insertScalarResults(const std::vector<femCalc::fiRfReq>& requests,
                                       const dravik::cla::dataBase& claDb, laminate* lam,
                                       float fos, result::key& key,
                                       const std::vector<result*>& requestResults,
                                       bool dbUnits, criteriaScratch& scratch) {
    try {
        std::vector<laminate::plyValue>& plyValues = scratch.plyValues;
        result::values record;
        record.setNbrVals(1);
        float* value = record.getVals();
        const std::size_t n = std::min(requests.size(), requestResults.size());
        for (std::size_t i = 0; i < n; ++i) {
            result* res = requestResults[i];
            if (res == nullptr) continue;
            const femCalc::fiRfReq& req = requests[i];
            const dravik::cla::dataBase* db = req.laminateAllowables ? nullptr : &claDb;
            // A request with a result asks for a defined kind; should the
            // evaluation still decline, the map holds nothing of this request.
            if (!lam->calcPliesCrit(db, req.calcType, fos, req.critId, plyValues, scratch.work))
                continue;

            float factor = 1.0f;
            if (dbUnits && req.calcType == 1 && !units::checkEquality(*lam, claDb) &&
                isStressEquivalent(req.critId))
                factor = units::convertPressure(1.0f, *lam, claDb);

            if (req.plyByPly) {
                for (const laminate::plyValue& e : plyValues) {
                    key.setLayerId(e.plyId);
                    key.setSubLayerId(static_cast<char>(e.position));
                    value[0] = factor != 1.0f ? e.value * factor : e.value;
                    res->insertKeyVal(key, record);
                }
            } else if (!plyValues.empty()) {
                // The first critical entry wins a tie. A NaN governs: no
                // number stands for the element where a ply's value is none.
                auto best = plyValues.begin();
                for (auto it = std::next(best); it != plyValues.end(); ++it) {
                    const bool replaces =
                        (!std::isnan(best->value) && std::isnan(it->value)) ||
                        (req.calcType == 3 ? it->value < best->value : it->value > best->value);
                    if (replaces) best = it;
                }
                key.setLayerId(best->plyId);
                key.setSubLayerId(static_cast<char>(best->position));
                value[0] = factor != 1.0f ? best->value * factor : best->value;
                res->insertKeyVal(key, record);
            }
        }
    }
    DRAVIK_TRACE("inline insertScalarResults(...)")
}

// The six shell results of a load, in the order of their sources.
static const char* const shellNames[6] = {"shell forces",     "shell moments",
                                          "shell strains",    "shell curvatures",
                                          "shell temperatures", "shell moistures"};

// The values of an entry of shell result source, which must hold at least
// needed ones: a short entry is refused, never read past.
static inline const float* shellValues(const result::dataMap::value_type& entry, int source,
                                       int needed) {
    const result::recordView v = entry.second;
    if (v.getNbrVals() < needed) {
        const result::key& k = entry.first;
        DRAVIK_RAISE("inline bool fillFemNextLoad(...)",
                     std::string(shellNames[source]) + " entry (element " +
                         std::to_string(k.getElemId()) + ", node " +
                         std::to_string(k.getNodeId()) + ", layer " +
                         std::to_string(k.getLayerId()) + ") holds " +
                         std::to_string(v.getNbrVals()) + " values, " + std::to_string(needed) +
                         " needed");
    }
    return v.getConstVals();
}

// The bottom (Z1) and top (Z2) face values of the pair chosen, read from the
// entries of that pair at the position, which is left past them. True when
// both faces were found.
static inline bool gatherFaces(int source, bool present, entryIt& it,
                               const result::dataMap* data, const result::key& chosen,
                               float& inf, float& sup) {
    if (!present || it == data->end() || !it->first.eqEN(chosen)) return false;
    bool infFound = false;
    bool supFound = false;
    for (; it != data->end() && it->first.eqEN(chosen); ++it) {
        const result::key& k = it->first;
        if (k.getSubLayerId() != result::key::subLayerType::NONE) continue;
        if (k.getLayerId() == result::key::layerType::Z1) {
            inf = shellValues(*it, source, 1)[0];
            infFound = true;
        } else if (k.getLayerId() == result::key::layerType::Z2) {
            sup = shellValues(*it, source, 1)[0];
            supFound = true;
        }
    }
    return infFound && supFound;
}

// The six shell results of a load (forces, moments, strains, curvatures,
// temperatures, moistures), walked together like sorted lists, pair by pair.
namespace {

class shellWalk {
public:
    explicit shellWalk(const dravik::cla::load& ld)
        : baseLd(ld), membrane(3), flexural(3), outOfPlane(2) {
        const result* const sources[6] = {ld.getShellForces(),     ld.getShellMoments(),
                                          ld.getShellStrains(),    ld.getShellCurvatures(),
                                          ld.getShellTemperatures(), ld.getShellMoistures()};
        for (int k = 0; k < 6; ++k) {
            given[k] = sources[k];
            present[k] = sources[k] != nullptr;
            maps[k] = present[k] ? &sources[k]->getData() : nullptr;
            if (present[k]) its[k] = maps[k]->begin();
        }
    }

    // The source k, or null.
    const result* at(int k) const { return given[k]; }

    // The next (element, node) pair after curKey present in any of the
    // sources, and the plain load that applies there: baseLd with its femFM
    // and femSC components read from the shell results (an error when the
    // pair has no layerless entry for one of them) and the face
    // temperatures and moistures of the pair when both faces are given.
    // False when every source is exhausted.
    bool next(result::key& curKey, dravik::cla::load& outLd);

private:
    const dravik::cla::load& baseLd;
    const result* given[6];
    bool present[6];
    const result::dataMap* maps[6];
    entryIt its[6];
    // Reused from pair to pair.
    vectorN membrane, flexural, outOfPlane;
};

} // namespace

bool shellWalk::next(result::key& curKey, dravik::cla::load& outLd) {
    try {
        // Past the pair returned last and everything before it.
        for (int k = 0; k < 6; ++k) {
            if (!present[k]) continue;
            entryIt& it = its[k];
            while (it != maps[k]->end() && it->first.leEN(curKey)) ++it;
        }

        const result::key* smallest = nullptr;
        for (int k = 0; k < 6; ++k) {
            if (!present[k] || its[k] == maps[k]->end()) continue;
            const result::key& k2 = its[k]->first;
            if (smallest == nullptr || k2.ltEN(*smallest)) smallest = &k2;
        }
        if (smallest == nullptr) return false;
        const result::key chosen(smallest->getElemId(), smallest->getNodeId(),
                                 result::key::layerType::NONE, result::key::subLayerType::NONE);

        // Forces, moments, strains and curvatures: the entry of the pair
        // without layer and sub-layer. Shear strains become engineering ones.
        float F[6] = {0, 0, 0, 0, 0, 0}; // XX, YY, ZZ, XY, YZ, ZX
        float M[6] = {0, 0, 0, 0, 0, 0};
        float S[6] = {0, 0, 0, 0, 0, 0};
        float C[6] = {0, 0, 0, 0, 0, 0};
        const bool bF = present[0], bM = present[1], bS = present[2], bC = present[3];
        const entryIt itF = its[0], itM = its[1], itS = its[2], itC = its[3];
        const result::dataMap *mF = maps[0], *mM = maps[1], *mS = maps[2], *mC = maps[3];
        const bool fFound = bF && itF != mF->end() && itF->first == chosen;
        if (fFound) {
            const float* v = shellValues(*itF, 0, 6);
            F[0] = v[0];
            F[1] = v[1];
            F[3] = v[3];
            F[4] = v[4];
            F[5] = v[5];
        }
        const bool mFound = bM && itM != mM->end() && itM->first == chosen;
        if (mFound) {
            const float* v = shellValues(*itM, 1, 4);
            M[0] = v[0];
            M[1] = v[1];
            M[3] = v[3];
        }
        const bool sFound = bS && itS != mS->end() && itS->first == chosen;
        if (sFound) {
            const float* v = shellValues(*itS, 2, 6);
            S[0] = v[0];
            S[1] = v[1];
            S[3] = 2.0f * v[3];
            S[4] = 2.0f * v[4];
            S[5] = 2.0f * v[5];
        }
        const bool cFound = bC && itC != mC->end() && itC->first == chosen;
        if (cFound) {
            const float* v = shellValues(*itC, 3, 4);
            C[0] = v[0];
            C[1] = v[1];
            C[3] = 2.0f * v[3];
        }

        float Tinf = 0.0f, Tsup = 0.0f, Hinf = 0.0f, Hsup = 0.0f;
        const bool tFound = gatherFaces(4, present[4], its[4], maps[4], chosen, Tinf, Tsup);
        const bool hFound = gatherFaces(5, present[5], its[5], maps[5], chosen, Hinf, Hsup);

        outLd.assignAllButFem(baseLd);
        const float* fm = baseLd.getFM().getComponents();
        const float* q = baseLd.getQ().getComponents();
        float* mb = membrane.getComponents();
        float* fl = flexural.getComponents();
        float* op = outOfPlane.getComponents();
        mb[0] = fm[0];
        mb[1] = fm[1];
        mb[2] = fm[2];
        fl[0] = fm[3];
        fl[1] = fm[4];
        fl[2] = fm[5];
        op[0] = q[0];
        op[1] = q[1];
        if (baseLd.isTdefined()) outLd.setTinfsup(0, baseLd.getTinf(), baseLd.getTsup());
        if (baseLd.isHdefined()) outLd.setHinfsup(0, baseLd.getHinf(), baseLd.getHsup());

        // A femFM or femSC component takes tensor component tensorIndex[i]
        // of the forces or strains (membrane and out-of-plane shear) or of
        // the moments or curvatures (flexural).
        const int* types = baseLd.getComponentTypes();
        static const int tensorIndex[8] = {0, 1, 3, 0, 1, 3, 5, 4};
        for (int i = 0; i < 8; ++i) {
            const int type = types[i];
            if (type != 11 && type != 12) continue;
            const bool fm11 = type == 11;
            const bool forceLike = i < 3 || i >= 6;
            const bool found = forceLike ? (fm11 ? fFound : sFound) : (fm11 ? mFound : cFound);
            // Applying 0 in place of a value the results do not give would
            // be a load nobody asked for.
            if (!found) {
                static const char* const componentNames[8] = {"Nxx", "Nyy", "Nxy", "Mxx",
                                                              "Myy", "Mxy", "Qxz", "Qyz"};
                const int source = forceLike ? (fm11 ? 0 : 2) : (fm11 ? 1 : 3);
                DRAVIK_RAISE("inline bool fillFemNextLoad(...)",
                             std::string("no ") + shellNames[source] +
                                 " entry without layer for component " + componentNames[i] +
                                 (fm11 ? " (femFM)" : " (femSC)") + " at element " +
                                 std::to_string(chosen.getElemId()) + ", node " +
                                 std::to_string(chosen.getNodeId()));
            }
            const float* src = forceLike ? (fm11 ? F : S) : (fm11 ? M : C);
            const float v = src[tensorIndex[i]];
            if (i < 3)
                mb[i] = v;
            else if (i < 6)
                fl[i - 3] = v;
            else
                op[i - 6] = v;
        }

        const int* outTypes = outLd.getComponentTypes();
        outLd.setMembrane(membrane, outTypes[0], outTypes[1], outTypes[2]);
        outLd.setFlexural(flexural, outTypes[3], outTypes[4], outTypes[5]);
        outLd.setOutOfPlane(outOfPlane, outTypes[6], outTypes[7]);
        if (tFound) outLd.setTinfsup(0, Tinf, Tsup);
        if (hFound) outLd.setHinfsup(0, Hinf, Hsup);

        curKey = chosen;
        return true;
    }
    DRAVIK_TRACE("inline bool fillFemNextLoad(...)")
}

namespace dravik {
namespace cla {
namespace femCalc {

// ---------------------------------------------------------------------------
// Criterion requests and output maps

fiRfReq::fiRfReq() : critId(0), calcType(0), laminateAllowables(false), plyByPly(false) {}

fiRfReq::fiRfReq(const std::string& Name, int CritId, int CalcType, bool LaminateAllowables,
                 bool PlyByPly)
    : name(Name), critId(CritId), calcType(CalcType), laminateAllowables(LaminateAllowables),
      plyByPly(PlyByPly) {}

fiRfReq::fiRfReq(const fiRfReq& in) = default;

fiRfReq& fiRfReq::operator=(const fiRfReq& in) = default;

fiRfReq::~fiRfReq() = default;

void fiRfReq::fill(const std::string& Name, int CritId, int CalcType, bool LaminateAllowables,
                   bool PlyByPly) {
    name = Name;
    critId = CritId;
    calcType = CalcType;
    laminateAllowables = LaminateAllowables;
    plyByPly = PlyByPly;
}

void cleanOutputs(outputMap& outputs) {
    try {
        for (auto& entry : outputs) {
            delete entry.second;
            entry.second = nullptr;
        }
        outputs.clear();
    }
    DRAVIK_TRACE("cla::femCalc::cleanOutputs(...)")
}

// Complex results hold two parts per component: reading them as real
// components would give wrong values.
static bool isComplex(const result& res) {
    return res.getFormat() == 2 || res.getFormat() == 3;
}

// The results of a map filled by the caller would be dropped unowned: the
// operations that fill a map of their own want it empty.
static void requireEmpty(const outputMap& outputs, const char* functionText) {
    if (!outputs.empty()) {
        err::flushStdStreams();
        DRAVIK_RAISE(functionText, "the output map must be empty");
    }
}

// ---------------------------------------------------------------------------
// Laminate response

namespace {

const char* const lamOutputNames[4] = {"Shell Forces", "Shell Moments", "Average Strain Tensor",
                                       "Shell Curvatures"};
const char* const plyOutputNames[7] = {"Stress Tensor",    "Strain Tensor",
                                       "Mechanical Strain Tensor",
                                       "Ply Temperature",  "Ply Temperature Variation",
                                       "Ply Moisture",     "Ply Moisture Variation"};

// Creates the results of the names that match one of the table's names, one
// per matching name however often it is listed.
template <std::size_t N>
void createOutputs(const std::vector<std::string>& names, const char* const (&table)[N],
                   int firstTensorOrder, std::size_t scalarsFrom, result* (&created)[N],
                   outputMap& outputs) {
    for (const std::string& name : names) {
        for (std::size_t i = 0; i < N; ++i) {
            if (created[i] != nullptr || name != table[i]) continue;
            created[i] = addOutput(outputs, name, name, i < scalarsFrom ? firstTensorOrder : 0);
        }
    }
}

// The components XX, YY, ZZ, XY, YZ, ZX of a laminate tensor from its
// in-plane part (xx, yy, xy) and, when it has one, its transverse part
// (xz, yz); h scales the shear terms (1/2 for strains and curvatures).
void planeTensor(float* t, const float* inPlane, const float* transverse, float h) {
    t[0] = inPlane[0];
    t[1] = inPlane[1];
    t[2] = 0.0f;
    t[3] = h * inPlane[2];
    t[4] = transverse != nullptr ? h * transverse[1] : 0.0f;
    t[5] = transverse != nullptr ? h * transverse[0] : 0.0f;
}

// The factors from the laminate's units to the model's, 1 without a model.
struct unitFactors {
    float force = 1.0f, moment = 1.0f, curvature = 1.0f, pressure = 1.0f;
};

// The outputs of the response of the elements: their results and the
// buffers that carry one element's values to them, made once for all.
struct responseWriter {
    result* lamRes[4] = {};
    result* plyRes[7] = {};
    result::values tensor;
    result::values scalar;
    vectorN N, M, Q, E, K, G;

    responseWriter() {
        tensor.setNbrVals(6);
        scalar.setNbrVals(1);
    }

    bool anyLaminateOutput() const { return lamRes[0] || lamRes[1] || lamRes[2] || lamRes[3]; }

    void put(result* r, const result::key& key, float factor) {
        if (factor != 1.0f) tensor *= factor;
        r->insertKeyVal(key, tensor);
    }

    // Forces, moments, strains and curvatures of the laminate.
    void laminateOutputs(const laminate& lam, const result::key& key, const unitFactors& f) {
        float* t = tensor.getVals();
        tensor.setCid(-6);
        if (lamRes[0] != nullptr) {
            lam.getNormalForces(0.0f, N);
            lam.getShearForces(0.0f, Q);
            planeTensor(t, N.getComponents(), Q.getComponents(), 1.0f);
            put(lamRes[0], key, f.force);
        }
        if (lamRes[1] != nullptr) {
            lam.getMoments(0.0f, M);
            planeTensor(t, M.getComponents(), nullptr, 1.0f);
            put(lamRes[1], key, f.moment);
        }
        if (lamRes[2] != nullptr) {
            lam.getNormalStrains(0.0f, E);
            lam.getShearStrains(0.0f, G);
            planeTensor(t, E.getComponents(), G.getComponents(), 0.5f);
            put(lamRes[2], key, 1.0f);
        }
        if (lamRes[3] != nullptr) {
            lam.getCurvatures(0.0f, K);
            planeTensor(t, K.getComponents(), nullptr, 0.5f);
            put(lamRes[3], key, f.curvature);
        }
    }

    // A scalar of a ply position, converted when a model asks.
    void putScalar(result* r, const result::key& key, float value) {
        scalar.getVals()[0] = value;
        r->insertKeyVal(key, scalar);
    }

    // Stresses, strains and temperatures and moistures of the plies: ply
    // vectors 11, 22, 33, 23, 31, 12 into tensors.
    void plyOutputs(laminate& lam, const dataBase& claDb, bool convert, result::key& outKey,
                    const unitFactors& f) {
        float* t = tensor.getVals();
        tensor.setCid(-4);
        scalar.setCid(-9999);
        const int nbrPlies = lam.getNbrPlies();
        for (int i = 0; i < nbrPlies; ++i) {
            const laminate::ply& p = *lam.getPly(i);
            outKey.setLayerId(p.plyId.intId);
            for (int r = 0; r < 3; ++r) {
                if (plyRes[r] == nullptr) continue;
                for (const plyPosition& pos : plyPositions) {
                    if (!(pos.of(p).done)) continue;
                    outKey.setSubLayerId(pos.subLayer);
                    const vectorN& vec =
                        r == 0 ? pos.of(p).sigma : (r == 1 ? pos.of(p).epsilon : pos.of(p).epsilonEq);
                    const float* c = vec.getComponents();
                    const float h = r == 0 ? 1.0f : 0.5f;
                    t[0] = c[0];
                    t[1] = c[1];
                    t[2] = c[2];
                    t[3] = h * c[5];
                    t[4] = h * c[3];
                    t[5] = h * c[4];
                    put(plyRes[r], outKey, r == 0 ? f.pressure : 1.0f);
                }
            }
            for (const plyPosition& pos : plyPositions) {
                if (!(pos.of(p).done)) continue;
                outKey.setSubLayerId(pos.subLayer);
                const auto& at = pos.of(p);
                if (at.Tdefined) {
                    if (plyRes[3] != nullptr)
                        putScalar(plyRes[3], outKey,
                                  convert ? units::convertAbsoluteTemperature(at.T, lam, claDb) : at.T);
                    if (plyRes[4] != nullptr)
                        putScalar(plyRes[4], outKey,
                                  convert ? units::convertRelativeTemperature(at.deltaT, lam, claDb)
                                          : at.deltaT);
                }
                if (at.Hdefined) {
                    if (plyRes[5] != nullptr)
                        putScalar(plyRes[5], outKey,
                                  convert ? units::convertMoisture(at.H, lam, claDb) : at.H);
                    if (plyRes[6] != nullptr)
                        putScalar(plyRes[6], outKey,
                                  convert ? units::convertMoisture(at.deltaH, lam, claDb) : at.deltaH);
                }
            }
        }
    }
};

} // namespace

void calcFiniteElementResponse(const common::dataBase* modelDb, const dataBase& claDb,
                               laminate* lam, float angle, const load& ld,
                               const std::vector<bool>& bPlies,
                               const std::vector<std::string>& lamResReq,
                               const std::vector<std::string>& plyResReq, float fos,
                               const std::vector<fiRfReq>& requests, outputMap& outputs) {
    try {
        requireEmpty(outputs, "cla::femCalc::calcFiniteElementResponse");
        if (bPlies.size() != 3)
            DRAVIK_RAISE("cla::femCalc::calcFiniteElementResponse",
                         "\"bPlies\" vector must have three components");
        const bool bInf = bPlies[0];
        const bool bMid = bPlies[1];
        const bool bSup = bPlies[2];

        load elemLd;
        elemLd.assignAllButFem(ld);
        result::key elemKey(-1, -1, result::key::layerType::NONE, result::key::subLayerType::NONE);

        shellWalk shells(ld);
        bool anyPresent = false;
        for (int k = 0; k < 6; ++k) {
            const result* source = shells.at(k);
            anyPresent = anyPresent || source != nullptr;
            // The values are read as real components.
            if (source != nullptr && isComplex(*source))
                DRAVIK_RAISE("cla::femCalc::calcFiniteElementResponse",
                             std::string(shellNames[k]) + " result must hold real values");
        }
        if (!anyPresent) return;

        responseWriter out;
        createOutputs(lamResReq, lamOutputNames, 2, 4, out.lamRes, outputs);
        createOutputs(plyResReq, plyOutputNames, 2, 3, out.plyRes, outputs);
        const bool anyLamRes = out.anyLaminateOutput();

        std::vector<result*> requestResults;
        prepareScalarResults(requests, requestResults, outputs);

        // Ply outputs and criteria are keyed by ply identifier.
        bool plyIdsNeeded = false;
        for (const result* r : out.plyRes) plyIdsNeeded = plyIdsNeeded || r != nullptr;
        for (const result* r : requestResults) plyIdsNeeded = plyIdsNeeded || r != nullptr;

        std::unique_ptr<elementLaminates> laminates;
        if (modelDb != nullptr)
            laminates.reset(new elementLaminates(*modelDb, claDb,
                                                 "cla::femCalc::calcFiniteElementResponse",
                                                 plyIdsNeeded));
        const bool convert = modelDb != nullptr;
        bool lamChecked = false;

        result::key outKey;
        criteriaScratch scratch;
        while (shells.next(elemKey, elemLd)) {
            laminate* cur = lam;
            if (convert) {
                cur = laminates->get(elemKey.getElemId());
                if (cur == nullptr) continue;
            } else if (cur == nullptr) {
                DRAVIK_RAISE("cla::femCalc::calcFiniteElementResponse",
                             "No laminate to perform the calculation.");
            } else if (plyIdsNeeded && !lamChecked) {
                checkPlyIds(*cur, "cla::femCalc::calcFiniteElementResponse");
                lamChecked = true;
            }
            cur->calcResponse(claDb, angle, elemLd, bInf, bMid, bSup, scratch.work);

            outKey = elemKey;
            unitFactors factors;
            if (convert) {
                factors.force = units::convertShellForce(1.0f, *cur, claDb);
                factors.moment = units::convertShellMoment(1.0f, *cur, claDb);
                factors.curvature = units::convertShellCurvature(1.0f, *cur, claDb);
                factors.pressure = units::convertPressure(1.0f, *cur, claDb);
            }
            if (anyLamRes) out.laminateOutputs(*cur, outKey, factors);
            out.plyOutputs(*cur, claDb, convert, outKey, factors);

            insertScalarResults(requests, claDb, cur, fos, outKey, requestResults, convert,
                                scratch);
        }
    }
    DRAVIK_TRACE("cla::femCalc::calcFiniteElementResponse(...)")
}

// ---------------------------------------------------------------------------
// Criteria from ply tensors

namespace {

// A laminate of the criteria as its elements' pairs need it, made when the
// first element of the laminate comes: the factor of its stresses, its plies
// by the integer of their identifiers, and each request made ready for it
// when a pair is first evaluated with it (as the laminate's own evaluation
// would look the plies' materials up then).
class criteriaLaminate {
public:
    criteriaLaminate(const laminate& l, const dravik::cla::dataBase& claDb,
                     std::size_t nbrRequests)
        : lam(l), factor(units::convertPressure(1.0f, claDb, l)), requests(nbrRequests) {
        // The plies whose identifier is an integer without text, the lowest
        // of several with one integer (as laminate::getPly finds it).
        const int n = lam.getNbrPlies();
        idfier id, matId;
        float thickness, angle, ilss;
        for (int i = 0; i < n; ++i) {
            lam.getPlyData(i, id, matId, thickness, angle, ilss);
            if (id.strId.empty()) sortedIds.emplace_back(id.intId, i);
        }
        std::sort(sortedIds.begin(), sortedIds.end());
        // Identifiers of a compact range are looked up in a table.
        if (!sortedIds.empty()) {
            const long long low = sortedIds.front().first;
            const long long span = static_cast<long long>(sortedIds.back().first) - low + 1;
            if (span <= 4 * static_cast<long long>(sortedIds.size()) + 64) {
                firstId = sortedIds.front().first;
                byId.assign(static_cast<std::size_t>(span), -1);
                for (auto it = sortedIds.rbegin(); it != sortedIds.rend(); ++it)
                    byId[static_cast<std::size_t>(it->first - firstId)] = it->second;
                table = byId.data();
                tableSize = static_cast<unsigned>(byId.size());
            }
        }
    }

    // The index of the ply whose identifier is intId, -1 when none.
    int plyIndex(int intId) const {
        if (tableSize != 0) {
            // Unsigned: an identifier below the first one is beyond the end.
            const unsigned at = static_cast<unsigned>(intId) - static_cast<unsigned>(firstId);
            return at < tableSize ? table[at] : -1;
        }
        const auto at =
            std::lower_bound(sortedIds.begin(), sortedIds.end(), std::make_pair(intId, INT_MIN));
        return at == sortedIds.end() || at->first != intId ? -1 : at->second;
    }

    // A request made ready for the laminate; null when the laminate
    // declines its criterion.
    struct readyRequest {
        bool prepared = false;
        bool defined = false;
        float factor = 1.0f; // equivalent stresses into the database's units
        laminate::plyCriterion criterion;
    };
    const readyRequest* request(std::size_t i, const femCalc::fiRfReq& req,
                                const dravik::cla::dataBase& claDb, float fos) {
        readyRequest& r = requests[i];
        if (!r.prepared) {
            const dravik::cla::dataBase* db = req.laminateAllowables ? nullptr : &claDb;
            r.defined = lam.prepareCriterion(db, req.calcType, fos, req.critId, r.criterion);
            if (req.calcType == 1 && !units::checkEquality(lam, claDb) &&
                isStressEquivalent(req.critId))
                r.factor = units::convertPressure(1.0f, lam, claDb);
            r.prepared = true;
        }
        return r.defined ? &r : nullptr;
    }

    const laminate& lam;
    // The database's pressures into the laminate's.
    const float factor;

private:
    std::vector<std::pair<int, int>> sortedIds; // (integer, ply index)
    int firstId = 0;
    std::vector<int> byId; // ply index by integer - firstId, -1 for none
    const int* table = nullptr;
    unsigned tableSize = 0;
    std::vector<readyRequest> requests;
};

// The laminates of a model's elements, made once per laminate and call.
class criteriaLaminates {
public:
    criteriaLaminates(const dravik::common::dataBase& model, const dravik::cla::dataBase& db,
                      std::size_t n)
        : modelDb(model), claDb(db), nbrRequests(n) {}

    // The laminate that the model associates with the element; null for
    // none.
    criteriaLaminate* get(int elemId) {
        const int lamId = modelDb.getLamIdAssociatedToElement(elemId);
        if (lamId == -1) return nullptr;
        if (lastMade != nullptr && lamId == lastMadeId) return lastMade;
        auto it = made.find(lamId);
        if (it == made.end()) {
            static const char* const text = "cla::femCalc::calcFiniteElementCriteria";
            const laminate* stored = findLaminate(claDb, lamId, text);
            checkPlyIds(*stored, text);
            it = made.emplace(lamId, std::unique_ptr<criteriaLaminate>(
                                         new criteriaLaminate(*stored, claDb, nbrRequests)))
                     .first;
        }
        lastMadeId = lamId;
        lastMade = it->second.get();
        return lastMade;
    }

private:
    const dravik::common::dataBase& modelDb;
    const dravik::cla::dataBase& claDb;
    std::size_t nbrRequests;
    std::map<int, std::unique_ptr<criteriaLaminate>> made;
    int lastMadeId = 0;
    criteriaLaminate* lastMade = nullptr;
};

// The tensor of one entry as its ply's state at one position, in ply order
// 11, 22, 33, 23, 31, 12 and in the database's units: the laminate's
// stresses are its components times the laminate's factor, the strains
// (mechanical ones alike) the components with engineering shears.
struct plyState {
    result::dataMap::size_type entry;
    int plyIndex;
    int position; // 0 bottom, 1 mid, 2 top
    float tensor[6];

    void stresses(float factor, float* sig) const {
        if (factor != 1.0f)
            for (int c = 0; c < 6; ++c) sig[c] = factor * tensor[c];
        else
            for (int c = 0; c < 6; ++c) sig[c] = tensor[c];
    }
    void strains(float* eps) const {
        for (int c = 0; c < 3; ++c) eps[c] = tensor[c];
        for (int c = 3; c < 6; ++c) eps[c] = 2.0f * tensor[c];
    }
};

// The states of the pair being gathered: kept from pair to pair, so that
// nothing is allocated once they hold as many as a pair has.
class pairStates {
public:
    plyState& add() {
        if (next == limit) grow();
        return *next++;
    }
    void clear() { next = states.data(); }
    const plyState* begin() const { return states.data(); }
    const plyState* end() const { return next; }

private:
    void grow() {
        const std::size_t count = states.size();
        states.resize(count < 8 ? 16 : 2 * count);
        next = states.data() + count;
        limit = states.data() + states.size();
    }
    std::vector<plyState> states;
    plyState* next = nullptr;
    plyState* limit = nullptr;
};

// Evaluates every request on the states of one pair, entries of src, and
// writes the values under the keys of their entries into the request
// results.
void insertScalarResults(const std::vector<femCalc::fiRfReq>& requests,
                         const dravik::cla::dataBase& claDb, criteriaLaminate& lam, float fos,
                         const result::dataMap& src, const pairStates& states,
                         const std::vector<result*>& requestResults,
                         laminate::plyCriterion::scratch& scratch) {
    try {
        result::values record;
        record.setNbrVals(1);
        float* value = record.getVals();
        const std::size_t n = std::min(requests.size(), requestResults.size());
        for (std::size_t i = 0; i < n; ++i) {
            result* res = requestResults[i];
            if (res == nullptr) continue;
            const femCalc::fiRfReq& req = requests[i];
            // A request with a result asks for a defined kind; should the
            // evaluation still decline, the map holds nothing of this request.
            const criteriaLaminate::readyRequest* ready = lam.request(i, req, claDb, fos);
            if (ready == nullptr) continue;
            const laminate::plyCriterion& crit = ready->criterion;
            const bool strainsRead = crit.readsStrains();
            const float factor = ready->factor;
            // Interlaminar shear is checked at ply bottoms only.
            const bool bottomsOnly = req.critId == allowables::critType::Ilss;
            const float lamFactor = lam.factor;
            float sig[6];
            float eps[6] = {0, 0, 0, 0, 0, 0};
            const auto valueOf = [&](const plyState& s) {
                const float* stresses = s.tensor;
                if (lamFactor != 1.0f) {
                    s.stresses(lamFactor, sig);
                    stresses = sig;
                }
                if (strainsRead) s.strains(eps);
                return crit.value(s.plyIndex, eps, stresses, eps, scratch);
            };

            if (req.plyByPly) {
                for (const plyState& s : states) {
                    if (bottomsOnly && s.position != 0) continue;
                    const float v = valueOf(s);
                    value[0] = factor != 1.0f ? v * factor : v;
                    res->insertKeyVal(src.keyOfEntry(s.entry), record);
                }
                continue;
            }
            // The first critical entry wins a tie. A NaN governs: no number
            // stands for the element where a ply's value is none.
            const plyState* best = nullptr;
            float bestValue = 0.0f;
            for (const plyState& s : states) {
                if (bottomsOnly && s.position != 0) continue;
                const float v = valueOf(s);
                const bool replaces =
                    best == nullptr || (!std::isnan(bestValue) && std::isnan(v)) ||
                    (req.calcType == 3 ? v < bestValue : v > bestValue);
                if (replaces) {
                    best = &s;
                    bestValue = v;
                }
            }
            if (best == nullptr) continue;
            value[0] = factor != 1.0f ? bestValue * factor : bestValue;
            res->insertKeyVal(src.keyOfEntry(best->entry), record);
        }
    }
    DRAVIK_TRACE("inline insertScalarResults(...)")
}

// The walk over the entries of ply tensors, pair by pair: the states of
// each pair are gathered, then every request is evaluated on them. The
// entries of an element come together, and so do those of a pair.
class criteriaWalk {
public:
    criteriaWalk(const dravik::cla::dataBase& db, const std::vector<femCalc::fiRfReq>& reqs,
                 const std::vector<result*>& results, float f, const result::dataMap& data)
        : claDb(db), requests(reqs), requestResults(results), fos(f), src(data) {}

    // laminateOf(elemId) gives the laminate of an element, null for none;
    // it is asked once per element met.
    template <class LaminateOf>
    void run(LaminateOf laminateOf) {
        const result::dataMap::size_type n = src.size();
        bool elemKnown = false;
        int elem = 0;
        criteriaLaminate* cur = nullptr;
        // The keys are read a block at a time, in a loop of their own.
        constexpr result::dataMap::size_type blockSize = 256;
        struct entryKey {
            int elem, node, layer;
            char sub;
        };
        entryKey keys[blockSize];
        for (result::dataMap::size_type first = 0; first < n; first += blockSize) {
            const result::dataMap::size_type last = std::min(n, first + blockSize);
            src.forEachKey(first, last, [&](result::dataMap::size_type i, const result::key& k) {
                keys[i - first] = {k.getElemId(), k.getNodeId(), k.getLayerId(),
                                   k.getSubLayerId()};
            });
            for (result::dataMap::size_type i = first; i < last; ++i) {
                const entryKey& k = keys[i - first];
                if (!elemKnown || k.elem != elem) {
                    elemKnown = false;
                    cur = laminateOf(k.elem);
                    elem = k.elem;
                    elemKnown = true;
                }
                if (cur == nullptr || k.layer <= 0) continue;
                if (!pending || k.elem != pendingElem || k.node != pendingNode)
                    startPair(k.elem, k.node, cur);

                const int plyIndex = cur->plyIndex(k.layer);
                if (plyIndex < 0 || k.sub < 101 || k.sub > 103) continue;

                const result::recordView v = src.recordOfEntry(i);
                if (v.getNbrVals() < 6) shortEntry(k.elem, k.node, k.layer, k.sub, v.getNbrVals());
                const float* x = v.getConstVals();
                plyState& s = states.add();
                s.entry = i;
                s.plyIndex = plyIndex;
                s.position = k.sub - 101;
                // Tensor XX, YY, ZZ, XY, YZ, ZX into ply order.
                s.tensor[0] = x[0];
                s.tensor[1] = x[1];
                s.tensor[2] = x[2];
                s.tensor[3] = x[4];
                s.tensor[4] = x[5];
                s.tensor[5] = x[3];
            }
        }
        if (pending) {
            evaluatePair();
            pending = false;
        }
    }

    // Gives lam the states of the last pair evaluated, as the laminate
    // whose ply results served it.
    void storeLastPair(laminate& lam) const {
        if (pendingLam == nullptr) return;
        for (const plyState& s : states) {
            laminate::ply::position& at = lam.responseAt(s.plyIndex, s.position);
            at.sigma.setSize(6);
            at.epsilon.setSize(6);
            at.epsilonEq.setSize(6);
            s.stresses(pendingLam->factor, at.sigma.getComponents());
            s.strains(at.epsilon.getComponents());
            s.strains(at.epsilonEq.getComponents());
            at.done = true;
        }
    }

private:
    // The pair that follows the one gathered so far, which is evaluated.
    void startPair(int elemId, int nodeId, criteriaLaminate* lam) {
        if (pending) evaluatePair();
        states.clear();
        pending = true;
        pendingElem = elemId;
        pendingNode = nodeId;
        pendingLam = lam;
    }

    void evaluatePair() {
        insertScalarResults(requests, claDb, *pendingLam, fos, src, states, requestResults,
                            scratch);
    }

    [[noreturn]] static void shortEntry(int elemId, int nodeId, int layerId, char subLayerId,
                                        int nbrVals) {
        DRAVIK_RAISE("cla::femCalc::calcFiniteElementCriteria",
                     "inRes entry (element " + std::to_string(elemId) + ", node " +
                         std::to_string(nodeId) + ", layer " + std::to_string(layerId) +
                         ", sub-layer " + std::to_string(int(subLayerId)) + ") holds " +
                         std::to_string(nbrVals) + " values, 6 needed");
    }

    const dravik::cla::dataBase& claDb;
    const std::vector<femCalc::fiRfReq>& requests;
    const std::vector<result*>& requestResults;
    const float fos;
    const result::dataMap& src;

    pairStates states;
    laminate::plyCriterion::scratch scratch;
    // The pair whose states are being gathered, and its laminate.
    bool pending = false;
    int pendingElem = 0;
    int pendingNode = 0;
    criteriaLaminate* pendingLam = nullptr;
};

} // namespace

void calcFiniteElementCriteria(const common::dataBase* modelDb, const dataBase& claDb,
                               laminate* lam, const result* inRes, float fos,
                               const std::vector<fiRfReq>& requests, outputMap& outputs) {
    try {
        if (inRes == nullptr) return;
        if (inRes->getTensorOrder() != 2)
            DRAVIK_RAISE("cla::femCalc::calcFiniteElementCriteria(...)",
                         "Order of inRes tensor must be 2");
        if (isComplex(*inRes))
            DRAVIK_RAISE("cla::femCalc::calcFiniteElementCriteria(...)",
                         "inRes must hold real values");

        std::vector<result*> requestResults;
        prepareScalarResults(requests, requestResults, outputs);

        // The database's laminates are not touched: the states of a pair are
        // held apart from them. A laminate given receives those of the last
        // pair evaluated, as the one that served the calculation.
        if (lam != nullptr) lam->reInitResponse();

        criteriaWalk walk(claDb, requests, requestResults, fos, inRes->getData());
        if (modelDb != nullptr) {
            criteriaLaminates laminates(*modelDb, claDb, requests.size());
            walk.run([&](int elemId) { return laminates.get(elemId); });
            return;
        }
        std::unique_ptr<criteriaLaminate> given;
        walk.run([&](int) {
            if (given == nullptr) {
                if (lam == nullptr)
                    DRAVIK_RAISE("cla::femCalc::calcFiniteElementCriteria",
                                 "No laminate to perform the calculation.");
                checkPlyIds(*lam, "cla::femCalc::calcFiniteElementCriteria");
                given.reset(new criteriaLaminate(*lam, claDb, requests.size()));
            }
            return given.get();
        });
        // The laminate given holds the states of the last pair evaluated.
        if (lam != nullptr) walk.storeLastPair(*lam);
    }
    DRAVIK_TRACE("cla::femCalc::calcFiniteElementCriteria(...)")
}

// ---------------------------------------------------------------------------
// Laminate properties

namespace {

// How a property is read from a laminate and carried into the database's
// units.
enum propertyKind { thicknessKind, surfacicMassKind, densityKind, modulusKind, ratioKind };

struct propertyDef {
    const char* name;
    int code;
    propertyKind kind;
};

// In ascending code order: the order in which each key is evaluated.
const propertyDef properties[20] = {
    {"thickness", 1, thicknessKind},  {"surfacicMass", 2, surfacicMassKind},
    {"averageDensity", 3, densityKind}, {"E_xx", 11, modulusKind},
    {"E_yy", 12, modulusKind},        {"G_xy", 13, modulusKind},
    {"nu_xy", 14, ratioKind},         {"nu_yx", 15, ratioKind},
    {"E_k0_xx", 21, modulusKind},     {"E_k0_yy", 22, modulusKind},
    {"G_k0_xy", 23, modulusKind},     {"nu_k0_xy", 24, ratioKind},
    {"nu_k0_yx", 25, ratioKind},      {"E_f_xx", 31, modulusKind},
    {"E_f_yy", 32, modulusKind},      {"G_f_xy", 33, modulusKind},
    {"nu_f_xy", 34, ratioKind},       {"nu_f_yx", 35, ratioKind},
    {"G_xz", 41, modulusKind},        {"G_yz", 42, modulusKind}};
constexpr int nbrProperties = 20;

// An engineering constant of the map that fill_engineering filled; one it
// left out is reported, never looked up past.
float engineeringConstant(const std::map<std::string, float>& constants, const char* name) {
    const std::map<std::string, float>::const_iterator it = constants.find(name);
    if (it == constants.end())
        DRAVIK_RAISE("cla::femCalc::calcFemLamProperties",
                     std::string("engineering constant \"") + name + "\" undefined");
    return it->second;
}

int propertyIndex(const std::string& name) {
    for (int i = 0; i < nbrProperties; ++i)
        if (name == properties[i].name) return i;
    return -1;
}

} // namespace

void calcFemLamProperties(const common::dataBase* modelDb, const dataBase& claDb,
                          const resKeyList& keys,
                          const std::map<std::string, std::string>& requests,
                          outputMap& outputs) {
    try {
        requireEmpty(outputs, "cla::femCalc::calcFemLamProperties");

        result* byProperty[nbrProperties] = {};
        bool engineeringNeeded = false;
        // The out-of-plane shear constants are computed only when asked for:
        // a laminate whose plies have no shear moduli has no value for them,
        // and its other constants serve.
        bool shearNeeded = false;
        for (const auto& req : requests) {
            const int i = propertyIndex(req.second);
            if (i < 0 || byProperty[i] != nullptr) continue;
            byProperty[i] = addOutput(outputs, req.first, req.second, 0);
            if (properties[i].code >= 11) engineeringNeeded = true;
            if (properties[i].code >= 41) shearNeeded = true;
        }

        result::key outKey;
        result::values record;
        record.setNbrVals(1);
        float* value = record.getVals();

        std::map<std::string, float> constants;
        // Values of the laminate last prepared, indexed like properties; the
        // keys of one laminate share them.
        float raw[nbrProperties] = {};
        float factor[nbrProperties] = {};
        const laminate* prepared = nullptr;

        int prevElem = -1;
        const laminate* cur = nullptr;
        for (const result::key& k : keys.getData()) {
            outKey.setElemId(k.getElemId());
            outKey.setNodeId(k.getNodeId());
            const int elemId = k.getElemId();
            if (elemId <= 0) {
                prevElem = elemId;
                continue;
            }
            if (elemId != prevElem) {
                if (modelDb == nullptr)
                    DRAVIK_RAISE("cla::femCalc::calcFemLamProperties",
                                 "No model database to perform the calculation.");
                const int lamId = modelDb->getLamIdAssociatedToElement(elemId);
                cur = lamId == -1
                          ? nullptr
                          : findLaminate(claDb, lamId, "cla::femCalc::calcFemLamProperties");
            }
            prevElem = elemId;
            if (cur == nullptr) continue;

            if (cur != prepared) {
                const float lengthFactor = units::convertLength(1.0f, *cur, claDb);
                const float densityFactor = units::convertDensity(1.0f, *cur, claDb);
                const float pressureFactor = units::convertPressure(1.0f, *cur, claDb);
                if (engineeringNeeded)
                    laminateTerms::engineering(*cur, 0.0f, shearNeeded, constants);
                for (int i = 0; i < nbrProperties; ++i) {
                    // Only the requested values are read.
                    if (byProperty[i] == nullptr) continue;
                    switch (properties[i].kind) {
                    case thicknessKind:
                        raw[i] = cur->getThickness();
                        factor[i] = lengthFactor;
                        break;
                    case surfacicMassKind:
                        raw[i] = cur->getSurfacicMass();
                        factor[i] = densityFactor * lengthFactor;
                        break;
                    case densityKind:
                        raw[i] = cur->getAverageDensity();
                        factor[i] = densityFactor;
                        break;
                    case modulusKind:
                    case ratioKind:
                        raw[i] = engineeringConstant(constants, properties[i].name);
                        factor[i] = properties[i].kind == modulusKind ? pressureFactor : 1.0f;
                        break;
                    }
                }
                prepared = cur;
            }

            for (int i = 0; i < nbrProperties; ++i) {
                if (byProperty[i] == nullptr) continue;
                value[0] = raw[i] * factor[i];
                byProperty[i]->insertKeyVal(outKey, record);
            }
        }
    }
    DRAVIK_TRACE("cla::femCalc::calcFemLamProperties(...)")
}

} // namespace femCalc
} // namespace cla
} // namespace dravik
