// The distribution of the values of a result item into its results, by the
// family of its result code: the accessor walks the entries, and the decoder
// of the family (the DECODE column of resCodeList.hpp) stores each one.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iostream>

#include "COMMON/result/key.hpp"
#include "COMMON/result/values.hpp"
#include "COMMON/util/err.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"
#include "SAMCEF/desFac/fac.hpp"
#include "SAMCEF/element/element.hpp"

namespace dravik {
namespace samcef {

using desFacCode::decode;
using cidType = result::values::cidType;

int fac::getNbrValuesPerKey(int code) {
    const desFacCode::row* r = code < 0 ? nullptr : desFacCode::ofCode(code);
    return r ? r->valuesPerKey : 0;
}

bool fac::checkResCodeIsElementResult(int code) {
    const desFacCode::walk w = desFacCode::walkOf(code);
    return w != desFacCode::walk::nodal && w != desFacCode::walk::reactions;
}

// Element nodes by result code: values at the element centres have no
// nodes; beam codes (-99999) read the beam's record.
void fac::getElemNodes(int code, const std::vector<int>& table, int position, int& elemId,
                       std::vector<int>& nodes) {
    try {
        if (code == -99999) {
            getBeamNodes(table, position, elemId, nodes);
        } else if (desFacCode::positionOf(code) == desFacCode::atCentres) {
            checkElemRecord(table, position, elemId);
            nodes.clear();
        } else {
            getElemNodes(table, position, elemId, nodes);
        }
    }
    DRAVIK_TRACE("fac::getElemNodes")
}

namespace {

const char* const dispatchText = "fac::dispatch";

// One entry being stored: its key, its values, the walk it comes from, and
// the records that the decoders fill (kept from entry to entry).
struct entry {
    fac::accessor& acc;
    const fac::readContext& context;
    const dataBase* db;
    int code;
    int tensorCid;
    result::key key;
    const float* v;
    const int* iv;
    result::values scalarRecord;
    result::values vectorRecord;
    result::values tensorRecord;
};

// Beam flags of an element: G set for elements declared with "BUSH", F when
// they also carry a stiffness or damping keyword. An element the database
// lacks, or no database at all, has neither.
void beamFlags(const dataBase* db, int elemId, bool& F, bool& G) {
    F = G = false;
    if (!db) return;
    const element* e = dynamic_cast<const element*>(db->getElement(elemId));
    if (!e) return;
    const int w = e->getWords()[0];
    G = (w & 0x40000) != 0;
    F = G && (w & 0x80000) != 0;
}

// The records are built once and every value of them is written for each
// entry: only their first use sizes them.
result::values& record(result::values& v, int nbr, int cid) {
    if (v.getNbrVals() != nbr) v.setNbrVals(nbr);
    v.setCid(cid);
    return v;
}

void storeScalar(entry& e, result* R, int cid, float x) {
    result::values& v = record(e.scalarRecord, 1, cid);
    v.getVals()[0] = x;
    R->insertKeyVal(e.key, v);
}

void storeVector(entry& e, result* R, int cid, float x, float y, float z) {
    result::values& v = record(e.vectorRecord, 3, cid);
    float* p = v.getVals();
    p[0] = x;
    p[1] = y;
    p[2] = z;
    R->insertKeyVal(e.key, v);
}

void storeTensor(entry& e, result* R, int cid, const float t[6]) {
    result::values& v = record(e.tensorRecord, 6, cid);
    std::memcpy(v.getVals(), t, 6 * sizeof(float));
    R->insertKeyVal(e.key, v);
}

bool noZero(const float* v) { return v[0] != 0.0f && v[1] != 0.0f && v[2] != 0.0f; }

// ---------------------------------------------------------------------------
// The decoders, one per family.

void decodeNone(entry&, result*, result*) {}

void decodeScalar(entry& e, result* A, result*) {
    if (A) storeScalar(e, A, cidType::NONE, e.v[0]);
}

void decodeNodalScalar(entry& e, result* A, result*) {
    if (A) storeScalar(e, A, 0, e.v[0]);
}

void decodeVector(entry& e, result* A, result*) {
    if (A) storeVector(e, A, 0, e.v[0], e.v[1], e.v[2]);
}

// Reactions: each value of the node goes to the force or the moment by its
// component (1 to 3 forces, 4 to 6 moments).
void decodeReactions(entry& e, result* A, result* B) {
    const int count = e.acc.getNbrValuesPerKey();
    const int* comps = e.acc.getTable202();
    if (!comps) DRAVIK_RAISE(dispatchText, "reaction values without their components");
    float force[3] = {0, 0, 0}, moment[3] = {0, 0, 0};
    bool forceSeen = false, momentSeen = false;
    for (int i = 0; i < count; ++i) {
        const int c = comps[i];
        if (c >= 1 && c <= 3) {
            force[c - 1] = e.v[i];
            forceSeen = true;
        } else if (c >= 4 && c <= 6) {
            moment[c - 4] = e.v[i];
            momentSeen = true;
        } else {
            DRAVIK_RAISE(dispatchText, "bizarre!");
        }
    }
    if (A && forceSeen) storeVector(e, A, 0, force[0], force[1], force[2]);
    if (B && momentSeen) storeVector(e, B, 0, moment[0], moment[1], moment[2]);
}

// Shell forces come in two parts, membrane forces and shear forces, each
// merged into the tensor of the key.
void mergeShellForces(entry& e, result* A, bool membrane) {
    if (!A) return;
    result::values& t = e.tensorRecord;
    auto found = A->getData().find(e.key);
    if (found == A->getData().end()) {
        record(t, 6, -3);
    } else {
        // A record of another size is no tensor to merge into.
        if (found->second.getNbrVals() != 6) DRAVIK_RAISE(dispatchText, "shell force entry is no tensor");
        t = found->second;
    }
    float* p = t.getVals();
    if (membrane) {
        p[0] = e.v[0];
        p[1] = e.v[1];
        p[3] = e.v[2];
    } else {
        p[5] = e.v[0];
        p[4] = e.v[1];
    }
    A->insertKeyVal(e.key, t);
}

void decodeShellMembraneForces(entry& e, result* A, result*) { mergeShellForces(e, A, true); }
void decodeShellShearForces(entry& e, result* A, result*) { mergeShellForces(e, A, false); }

// In-plane tensors: XX, YY and XY.
void decodePlaneTensor(entry& e, result* A, result*) {
    if (!A) return;
    float t[6] = {e.v[0], e.v[1], 0, e.v[2], 0, 0};
    if ((e.code == desFacCode::STRAIN_Z1_CENTRES || e.code == desFacCode::STRAIN_Z2_CENTRES) &&
        e.context.halveAngularStrains)
        t[3] *= 0.5f;
    storeTensor(e, A, cidType::matCS, t);
}

void decodeTensor(entry& e, result* A, result*) {
    if (!A) return;
    float t[6];
    std::memcpy(t, e.v, sizeof t);
    if (e.code == desFacCode::STRAIN_CENTRES && e.context.halveAngularStrains) {
        t[3] *= 0.5f;
        t[4] *= 0.5f;
        t[5] *= 0.5f;
    }
    storeTensor(e, A, e.tensorCid, t);
}

void decodeBeamForcesMoments(entry& e, result* A, result* B) {
    bool F, G;
    beamFlags(e.db, e.key.getElemId(), F, G);
    const float* v = e.v;
    if (A) {
        float f[6] = {0, 0, 0, 0, 0, 0};
        if (F) {
            f[2] = v[0];
            f[5] = v[1];
            f[4] = v[2];
        } else {
            f[0] = v[0];
            f[3] = v[1];
            f[5] = v[2];
        }
        storeTensor(e, A, cidType::elemCS, f);
    }
    if (B) {
        float m[6] = {0, 0, 0, 0, 0, 0};
        if (F) {
            m[2] = v[3];
            m[4] = v[4];
            m[5] = -v[5];
        } else if (G) {
            m[0] = v[3];
            m[3] = v[4];
            m[5] = v[5];
        } else {
            m[0] = v[3];
            m[3] = -v[5];
            m[5] = v[4];
        }
        storeTensor(e, B, cidType::elemCS, m);
    }
}

void storeBeamPart(entry& e, result* A, bool moments) {
    if (!A) return;
    bool F, G;
    beamFlags(e.db, e.key.getElemId(), F, G);
    const float* v = e.v;
    float t[6] = {0, 0, 0, 0, 0, 0};
    if (F) {
        t[5] = v[0];
        t[4] = v[1];
        t[2] = v[2];
    } else if (G || !moments) {
        t[0] = v[0];
        t[3] = v[1];
        t[5] = v[2];
    } else {
        t[0] = v[0];
        t[3] = -v[2];
        t[5] = v[1];
    }
    storeTensor(e, A, cidType::elemCS, t);
}

void decodeBeamForces(entry& e, result* A, result*) { storeBeamPart(e, A, false); }
void decodeBeamMoments(entry& e, result* A, result*) { storeBeamPart(e, A, true); }

// Beam stresses at the six points of the section, each under its own layer
// and judged by the selection one by one.
void decodeBeamPoints(entry& e, result* A, result*) {
    if (!A) return;
    for (int i = 1; i <= 6; ++i) {
        e.key.setLayerId(result::key::layerType::PointA + 1 - i);
        if (e.acc.checkResKeyInsertionENLS(e.key)) storeScalar(e, A, cidType::NONE, e.v[i - 1]);
    }
}

void decodeHeatFlux(entry& e, result* A, result*) {
    if (A && noZero(e.v)) storeVector(e, A, cidType::matCS, e.v[0], e.v[1], e.v[2]);
}

void decodeGridPointForces(entry& e, result* A, result*) {
    if (A && noZero(e.v)) storeVector(e, A, 0, e.v[0], e.v[1], e.v[2]);
}

// Maximum strain or stress failure indices: the tensor of indices, and their
// largest value (none for the sub-layer codes).
void decodeCompositeMaximum(entry& e, result* A, result* B) {
    float t[6];
    std::memcpy(t, e.v, sizeof t);
    if (A) storeTensor(e, A, e.tensorCid, t);
    float maxi = 0.0f;
    for (float x : t)
        if (x > maxi) maxi = x;
    if (B && e.code < 10000) storeScalar(e, B, cidType::NONE, maxi);
}

// The critical ply is an integer word.
void decodeCriticalPly(entry& e, result* A, result*) {
    if (A) storeScalar(e, A, cidType::NONE, static_cast<float>(e.iv[0]));
}

typedef void (*decoder)(entry&, result*, result*);

// The decoders in the order of desFacCode::decode.
const decoder decoders[] = {
    decodeNone,         decodeScalar,           decodeNodalScalar,        decodeVector,
    decodeReactions,    decodeShellMembraneForces, decodeShellShearForces, decodePlaneTensor,
    decodeTensor,       decodeBeamForcesMoments, decodeBeamForces,         decodeBeamMoments,
    decodeBeamPoints,   decodeHeatFlux,         decodeGridPointForces,    decodeCompositeMaximum,
    decodeCriticalPly,
};
static_assert(sizeof decoders / sizeof decoders[0] == static_cast<std::size_t>(decode::criticalPly) + 1,
              "one decoder per family");

} // namespace

void fac::dispatch(accessor& acc, result* A, result* B) {
    try {
        acc.restart();
        const readContext& context = *acc.request.context;
        const int code = acc.getResCode();
        if (!context.isEnabled(code)) return;
        const desFacCode::row* family = desFacCode::ofCode(code);
        const decoder store = decoders[static_cast<int>(family ? family->how : decode::none)];
        const int tensorCid = acc.getLayerId() == -999 ? cidType::matCS : cidType::plyCS;
        entry e{acc, context, acc.getDb(), code, tensorCid, result::key(), nullptr, nullptr,
                {}, {}, {}};
        const int itemLayer = acc.getLayerId();
        e.key.setLayerId(itemLayer);
        e.key.setSubLayerId(acc.getSubLayerId());
        // Each point of a beam entry carries its own layer: the points are
        // judged one by one, each under its layer, so that a selection of
        // point layers keeps the points it names.
        const bool beamPoints = family && family->how == decode::beamPoints;
        const bool filtered = acc.filtersEntries();
        while (++acc) {
            e.v = acc.getValues();
            e.iv = acc.getIValues();
            e.key.setElemId(acc.getElemId());
            e.key.setNodeId(acc.getNodeId());
            if (beamPoints)
                e.key.setLayerId(itemLayer);
            else if (filtered && !acc.checkResKeyInsertionENLS(e.key))
                continue;
            store(e, A, B);
        }
    }
    DRAVIK_TRACE("fac::dispatch")
}

} // namespace samcef
} // namespace dravik
