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

int fac::getNbrValuesPerKey(int code) {
    const int c = code % 10000;
    if (c < 0) return 0;
    switch (c) {
    case 120: case 121: case 1305: case 1306: case 1307: case 1379: case 1801: case 2051:
    case 3379: case 3801:
        return 1;
    case 153: case 163: case 191: case 1251: case 1431: case 1435: case 1436: case 1437:
    case 1438: case 1445: case 1446: case 1511: case 1524: case 1525: case 1532: case 1533:
    case 1534: case 1535: case 3251: case 3431: case 3435: case 3436: case 3437: case 3438:
    case 3445: case 3446: case 3511: case 3524: case 3525:
        return 3;
    case 221: case 1411: case 1413: case 1421: case 1423: case 1439: case 1440: case 1450:
    case 1628: case 1629: case 3411: case 3413: case 3421: case 3423: case 3439: case 3440:
    case 3450: case 3628: case 3629:
        return 6;
    default:
        break;
    }
    if ((c >= 1621 && c <= 1627) || (c >= 1630 && c <= 1632) || (c >= 3621 && c <= 3627) ||
        (c >= 3630 && c <= 3632) || (c >= 7621 && c <= 7632) || (c >= 8621 && c <= 8632))
        return 1;
    return 0;
}

bool fac::checkResCodeIsElementResult(int code) {
    switch (code) {
    case 120: case 121: case 153: case 163: case 191: case 221: case 2051:
        return false;
    default:
        return true;
    }
}

namespace {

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

// The records below are built once and every value of them is written
// for each entry: only their first use sizes them.
result::values& record(result::values& v, int nbr) {
    if (v.getNbrVals() != nbr) v.setNbrVals(nbr);
    return v;
}

void storeVector(result* R, const result::key& k, int cid, float x, float y, float z) {
    static result::values v;
    record(v, 3);
    v.setCid(cid);
    float* p = v.getVals();
    p[0] = x;
    p[1] = y;
    p[2] = z;
    R->insertKeyVal(k, v);
}

void storeScalar(result* R, const result::key& k, int cid, float x) {
    static result::values v;
    record(v, 1);
    v.setCid(cid);
    v.getVals()[0] = x;
    R->insertKeyVal(k, v);
}

void storeTensor(result* R, const result::key& k, int cid, const float t[6]) {
    static result::values v;
    record(v, 6);
    v.setCid(cid);
    std::memcpy(v.getVals(), t, 6 * sizeof(float));
    R->insertKeyVal(k, v);
}

bool noZero(const float* v) { return v[0] != 0.0f && v[1] != 0.0f && v[2] != 0.0f; }

// Room for n more entries, so that the entries of an item are appended
// without the store being grown again and again. A result that several
// items fill still grows geometrically.
void makeRoom(result* R, std::int64_t n) {
    if (!R || n <= 0) return;
    const std::int64_t size = R->getSize();
    R->reserve(static_cast<std::size_t>(std::max(size + n, 2 * size)));
}

} // namespace

void fac::dispatch(accessor& acc, result* A, result* B) {
    const char* function = "fac::dispatch";
    try {
        acc.restart();
        if (!samcefRes::isEnabled(acc.getResCode())) return;
        const dataBase* db = acc.getDb();
        acc.restart();
        const int code = acc.getResCode();
        const int family = code % 10000;
        result::key key;
        const int itemLayer = acc.getLayerId();
        key.setLayerId(itemLayer);
        key.setSubLayerId(acc.getSubLayerId());
        const bool beamPoints = family == 1440 || family == 1450 || family == 3440 || family == 3450;
        const int tensorCid = itemLayer == -999 ? -3 : -4;
        // Without an entity selection every key of the item, or nearly, is
        // stored: one per nbrValuesPerKey value words, six for a beam entry
        // of point values. The count announced by the DES file is trusted
        // only as far as the FAC file holds that many words from the item's
        // first record on.
        const fac::item* it = acc.itemPtr;
        const int perKey = getNbrValuesPerKey(code);
        if (it && !it->recordPositions.empty() && perKey > 0 &&
            (acc.algorithm == 0 || acc.algorithm > 100)) {
            const std::int64_t held =
                (facStream.getFileSize() - static_cast<std::int64_t>(it->recordPositions[0])) / 4;
            const std::int64_t words = std::min<std::int64_t>(it->nbrValues, held);
            const std::int64_t n = words / perKey * (beamPoints ? 6 : 1);
            makeRoom(A, n);
            makeRoom(B, n);
        }
        while (++acc) {
            const float* v = acc.getValues();
            const int* iv = acc.getIValues();
            key.setElemId(acc.getElemId());
            key.setNodeId(acc.getNodeId());
            // Each point of a beam entry carries its own layer: the entry
            // itself is judged with the item's layer, its points one by one.
            if (beamPoints)
                key.setLayerId(itemLayer);
            else if (acc.algorithm != 0 && !acc.checkResKeyInsertionENLS(key))
                continue;
            float t[6] = {0, 0, 0, 0, 0, 0};
            switch (family) {
            case 120: case 121: case 1305: case 1306: case 1307: case 1379: case 1801:
            case 3379: case 3801:
                if (A) storeScalar(A, key, -9999, v[0]);
                break;
            case 153: case 163: case 191:
                if (A) storeVector(A, key, 0, v[0], v[1], v[2]);
                break;
            case 2051:
                if (A) storeScalar(A, key, 0, v[0]);
                break;
            case 221: {
                const int count = acc.getNbrValuesPerKey();
                const int* comps = acc.getTable202();
                float force[3] = {0, 0, 0}, moment[3] = {0, 0, 0};
                bool forceSeen = false, momentSeen = false;
                for (int i = 0; i < count; ++i) {
                    const int c = comps[i];
                    if (c >= 1 && c <= 3) {
                        force[c - 1] = v[i];
                        forceSeen = true;
                    } else if (c >= 4 && c <= 6) {
                        moment[c - 4] = v[i];
                        momentSeen = true;
                    } else {
                        DRAVIK_RAISE(function, "bizarre!");
                    }
                }
                if (A && forceSeen) storeVector(A, key, 0, force[0], force[1], force[2]);
                if (B && momentSeen) storeVector(B, key, 0, moment[0], moment[1], moment[2]);
                break;
            }
            case 1251: case 3251: case 1437: case 3437: {
                if (!A) break;
                result::values entry;
                auto found = A->getData().find(key);
                if (found == A->getData().end()) {
                    entry.setNbrVals(6);
                    entry.setCid(-3);
                } else {
                    entry = found->second;
                    // A record of another size is no tensor to merge into.
                    if (entry.getNbrVals() != 6)
                        DRAVIK_RAISE(function, "shell force entry is no tensor");
                }
                float* p = entry.getVals();
                if (family == 1437 || family == 3437) {
                    p[0] = v[0];
                    p[1] = v[1];
                    p[3] = v[2];
                } else {
                    p[5] = v[0];
                    p[4] = v[1];
                }
                A->insertKeyVal(key, entry);
                break;
            }
            case 1431: case 1435: case 1436: case 1438: case 1445: case 1446:
            case 3431: case 3435: case 3436: case 3438: case 3445: case 3446:
                if (!A) break;
                t[0] = v[0];
                t[1] = v[1];
                t[3] = v[2];
                if ((code == 3445 || code == 3446) && getFlag(1u)) t[3] *= 0.5f;
                storeTensor(A, key, -3, t);
                break;
            case 1411: case 1413: case 1421: case 1423: case 3411: case 3413: case 3421: case 3423:
                if (!A) break;
                std::memcpy(t, v, sizeof t);
                if (code == 3421 && getFlag(1u)) {
                    t[3] *= 0.5f;
                    t[4] *= 0.5f;
                    t[5] *= 0.5f;
                }
                storeTensor(A, key, tensorCid, t);
                break;
            case 1439: case 3439: {
                bool F, G;
                beamFlags(db, key.getElemId(), F, G);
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
                    storeTensor(A, key, -1, f);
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
                    storeTensor(B, key, -1, m);
                }
                break;
            }
            case 1524: case 3524: case 1525: case 3525: {
                if (!A) break;
                bool F, G;
                beamFlags(db, key.getElemId(), F, G);
                const bool moments = family == 1525 || family == 3525;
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
                storeTensor(A, key, -1, t);
                break;
            }
            case 1440: case 1450: case 3440: case 3450:
                if (!A) break;
                for (int i = 1; i <= 6; ++i) {
                    key.setLayerId(-200 - i);
                    if (acc.checkResKeyInsertionENLS(key)) storeScalar(A, key, -9999, v[i - 1]);
                }
                break;
            case 1511: case 3511:
                if (A && noZero(v)) storeVector(A, key, -3, v[0], v[1], v[2]);
                break;
            case 1532: case 1533: case 1534: case 1535:
                if (A && noZero(v)) storeVector(A, key, 0, v[0], v[1], v[2]);
                break;
            case 1628: case 1629: case 3628: case 3629: {
                if (!A && !B) break;
                std::memcpy(t, v, sizeof t);
                if (A) storeTensor(A, key, tensorCid, t);
                float maxi = 0.0f;
                for (float x : t)
                    if (x > maxi) maxi = x;
                if (B && code <= 7999) storeScalar(B, key, -9999, maxi);
                break;
            }
            default:
                if ((family >= 1621 && family <= 1627) || (family >= 1630 && family <= 1632) ||
                    (family >= 3621 && family <= 3627) || (family >= 3630 && family <= 3632) ||
                    (family >= 7621 && family <= 7632)) {
                    if (A) storeScalar(A, key, -9999, v[0]);
                } else if (family >= 8621 && family <= 8632) {
                    if (A) storeScalar(A, key, -9999, static_cast<float>(iv[0]));
                }
                break;
            }
        }
    }
    DRAVIK_TRACE("fac::dispatch")
}

} // namespace samcef
} // namespace dravik
