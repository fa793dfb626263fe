#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "COMMON/result/result.hpp"
#include "COMMON/util/err.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/element/element.hpp"
#include "NASTRAN/op2/op2Text.hpp"
#include "NASTRAN/op2/readOp2.hpp"
#include "NASTRAN/op2/resElType.hpp"
#include "NASTRAN/op2/tableReaders.hpp"

namespace dravik {
namespace nastran {

namespace {

enum oesFamily {
    rod,
    beam,
    shearPanel,
    spring,
    nlSpring,
    centreShell,
    bar,
    gap,
    solid,
    bush1d,
    cornerShell,
    bend,
    nlSolid,
    nlRod,
    nlShell,
    nlBeam,
    composite,
    bush,
    nlBush
};

struct oesType {
    oesFamily family;
    int size; // 0: the header's entry size
    int points;
};

bool oesTypeOf(int code, oesType& t) {
    switch (code) {
    case 1: case 3: case 10: t = {rod, 5, 0}; return true;
    case 2: t = {beam, 111, 0}; return true;
    case 4: t = {shearPanel, 4, 0}; return true;
    case 11: case 12: case 13: t = {spring, 2, 0}; return true;
    case 33: case 74: t = {centreShell, 17, 0}; return true;
    case 34: t = {bar, 16, 0}; return true;
    case 38: t = {gap, 9, 0}; return true;
    case 39: t = {solid, 109, 5}; return true;
    case 40: t = {bush1d, 8, 0}; return true;
    case 64: case 82: case 144: t = {cornerShell, 87, 5}; return true;
    case 67: t = {solid, 193, 9}; return true;
    case 68: t = {solid, 151, 7}; return true;
    case 69: t = {bend, 21, 0}; return true;
    case 70: case 75: t = {cornerShell, 70, 4}; return true;
    case 85: t = {nlSolid, 82, 5}; return true;
    case 86: t = {gap, 11, 0}; return true;
    case 87: case 89: case 92: t = {nlRod, 7, 0}; return true;
    case 88: case 90: case 172: case 173: t = {nlShell, 0, 0}; return true;
    case 91: t = {nlSolid, 114, 7}; return true;
    case 93: t = {nlSolid, 146, 9}; return true;
    case 94: t = {nlBeam, 51, 0}; return true;
    case 95: case 96: case 97: case 98: case 232: case 233:
        t = {composite, 11, 0};
        return true;
    case 102: case 126: t = {bush, 7, 0}; return true;
    case 224: case 225: t = {nlSpring, 3, 0}; return true;
    case 226: t = {nlBush, 19, 0}; return true;
    default: return false;
    }
}

// Composite strain blocks that hold one part of the strain alone (elastic,
// thermal, plastic, creep) next to the total strains of the same table code,
// element type and stress code: stored under the same names, they would
// replace the totals.
bool isStrainComponentBlock(const std::string& blockName) {
    if (blockName.compare(0, 4, "OSTR") != 0 || blockName.size() < 3) return false;
    const std::string tail = blockName.substr(blockName.size() - 3);
    return tail == "ELC" || tail == "THC" || tail == "PLC" || tail == "CRC";
}

} // namespace

void op2::scanOp2_finalize_OES(dataBase& db, std::string& blockName, int /*headerLength*/,
                               std::vector<int>& header, int dataLength,
                               dataRecord& data) {
    const char* const function = "op2::scanOp2_finalize_OES";
    try {
        tableHeader h;
        if (!h.decode(header)) return;
        if (h.thermal != 0) return;
        if (h.tableCode != 5) {
            std::cout << "      Skipping table_content " << h.tableCode << std::endl;
            return;
        }
        if (!elementTypeReadable(h.elType)) return;
        oesType t;
        if (!oesTypeOf(h.elType, t)) {
            std::cout << "      Skipping ELTYPE " << h.elType << std::endl;
            return;
        }
        if (isStrainComponentBlock(blockName)) {
            std::cout << "      Skipping strain component block " << blockName << std::endl;
            return;
        }
        const bool strain = h.sCodeBit1;
        // In a strain table, the second value of a shell point is the
        // curvature unless the table holds the strains of the two fibres.
        const bool curvature = strain && !h.sCodeBit2;
        const float shearFactor = strain ? 0.5f : 1.0f;

        tableResults results(db, h);
        bool any = false;
        auto obtain = [&](const char* stressName, const char* strainName, int order) {
            result* r = results.obtain(strain ? strainName : stressName, order);
            any = any || r != nullptr;
            return r;
        };
        result* axialRes = nullptr;    // rod, bend, bar; axial stress of bushes and nl rods
        result* torsionRes = nullptr;
        result* bendingRes = nullptr;
        result* totalRes = nullptr;    // bar, beam; total stress of nl beams
        result* maxRes = nullptr;
        result* avgRes = nullptr;
        result* springRes = nullptr;
        result* forcesRes = nullptr;
        result* momentsRes = nullptr;
        result* deformRes = nullptr;
        result* slipsRes = nullptr;
        result* velocRes = nullptr;
        result* axialStrainRes = nullptr;
        result* totalStrainRes = nullptr;
        result* plasticRes = nullptr;
        result* creepRes = nullptr;
        result* bushPlasticRes = nullptr;
        result* tensorRes = nullptr;   // also the nonlinear stresses
        result* strainRes = nullptr;   // the nonlinear strains
        result* curvatureRes = nullptr;
        const char* const axialStress = "Beam Axial Stress for Axial Loads";
        const char* const axialStrain = "Beam Axial Strain for Axial Loads";
        const char* const totalStress = "Beam Axial Stress for Total Loads";
        const char* const totalStrain = "Beam Axial Strain for Total Loads";
        // A result of the same name in stress and strain tables: the tables
        // of bushes and nonlinear elements hold stresses and strains side by
        // side.
        auto own = [&](const char* name, int order) { return obtain(name, name, order); };
        auto inelastic = [&] {
            plasticRes = own("Effective Plastic Strain", 0);
            creepRes = own("Effective Creep Strain", 0);
        };
        switch (t.family) {
        case rod:
        case bend:
            axialRes = obtain(axialStress, axialStrain, 0);
            torsionRes = obtain("Beam Shear Stress for Torsion Loads",
                                "Beam Shear Strain for Torsion Loads", 0);
            break;
        case beam:
            totalRes = obtain(totalStress, totalStrain, 0);
            break;
        case shearPanel:
            maxRes = obtain("Shear Panel Stress, Max", "Shear Panel Strain, Max", 0);
            avgRes = obtain("Shear Panel Stress, Average", "Shear Panel Strain, Average", 0);
            break;
        case spring:
        case nlSpring:
            springRes = obtain("Spring Scalar Stress", "Spring Scalar Strain", 0);
            break;
        case bar:
            axialRes = obtain(axialStress, axialStrain, 0);
            bendingRes = obtain("Beam Axial Stress for Bending Loads",
                                "Beam Axial Strain for Bending Loads", 0);
            totalRes = obtain(totalStress, totalStrain, 0);
            break;
        case gap:
        case bush1d:
            forcesRes = own("Beam Forces", 2);
            deformRes = own("Beam Deformations", 2);
            if (t.family == gap) {
                slipsRes = own("Gap Slips", 2);
                break;
            }
            velocRes = own("Beam Velocities", 2);
            axialRes = own(axialStress, 0);
            axialStrainRes = own(axialStrain, 0);
            bushPlasticRes = own("Bush Plastic Strain", 0);
            break;
        case nlShell:
        case nlSolid:
            tensorRes = own("Stress Tensor", 2);
            strainRes = own("Strain Tensor", 2);
            inelastic();
            break;
        case nlRod:
            axialRes = own(axialStress, 0);
            axialStrainRes = own(axialStrain, 0);
            inelastic();
            break;
        case nlBeam:
            totalRes = own(totalStress, 0);
            totalStrainRes = own(totalStrain, 0);
            inelastic();
            break;
        case bush:
            forcesRes = obtain("Bush Forces Stress Tensor", "Bush Forces Strain Tensor", 2);
            momentsRes = obtain("Bush Moments Stress Tensor", "Bush Moments Strain Tensor", 2);
            break;
        case nlBush:
            forcesRes = own("Beam Forces", 2);
            momentsRes = own("Beam Moments", 2);
            break;
        case centreShell:
        case cornerShell:
        case composite:
        case solid:
            tensorRes = obtain("Stress Tensor", "Strain Tensor", 2);
            if (strain) curvatureRes = own("Curvature Tensor", 2);
            break;
        }
        if (!any) return;

        int size = t.size;
        if (t.family == nlShell) {
            if (h.numwde != 13 && h.numwde != 25 && dataLength > 0)
                DRAVIK_RAISE(function, "invalid value of NUMWDE");
            size = h.numwde;
        } else if (h.numwde != size) {
            // Entries of another size than the type's are of a layout this
            // reader does not know: their words would be read as the wrong
            // quantities.
            writeEntrySizeSkip(h.numwde, size);
            return;
        }

        typedef result::key::layerType L;
        for (int id : {L::Z1, L::Z2, L::PointC, L::PointD, L::PointE, L::PointF})
            result::key::addLayer(id);

        elementEntryRecords records(db, h.sCodeBit4);
        result::values &six = records.six, &one = records.one;
        float *T = six.getVals(), *S = one.getVals();
        result::key& k = records.k;
        shellCidOf& shellCid = records.shellCid;
        static const int points4[4] = {L::PointC, L::PointD, L::PointE, L::PointF};
        std::string text;

        // The two values of a shell point: the fibres, or the membrane strain
        // and the curvature with its signs reversed.
        // Fibre 2 (layer -102) is stored before fibre 1 (-101): in key order.
        auto storeShellPoint = [&](const int* f1, const int* f2) {
            T[2] = T[4] = T[5] = 0.0f;
            T[0] = realOf(f2[0]);
            T[1] = realOf(f2[1]);
            T[3] = realOf(f2[2]) * shearFactor;
            if (!curvature) {
                if (tensorRes) {
                    k.setLayerId(L::Z2);
                    tensorRes->insertKeyVal(k, six);
                }
            } else if (curvatureRes) {
                T[0] = -T[0];
                T[1] = -T[1];
                T[3] = -T[3];
                k.setLayerId(L::NONE);
                curvatureRes->insertKeyVal(k, six);
            }
            if (tensorRes) {
                T[0] = realOf(f1[0]);
                T[1] = realOf(f1[1]);
                T[3] = realOf(f1[2]) * shearFactor;
                k.setLayerId(curvature ? L::NONE : L::Z1);
                tensorRes->insertKeyVal(k, six);
            }
        };
        auto storeOne = [&](result* r, int word) {
            if (r == nullptr) return;
            S[0] = realOf(word);
            r->insertKeyVal(k, one);
        };

        // The plies of every element come again and again: each is
        // registered as a layer once, the later entries skip the search of
        // the layer table.
        std::vector<bool> plyRegistered;
        auto plyLayer = [&](int ply) {
            const std::size_t p = static_cast<std::size_t>(ply);
            if (ply >= 1 && p < plyRegistered.size() && plyRegistered[p]) return ply;
            const int layer = result::key::addLayer(ply);
            if (ply >= 1 && p < 65536) {
                if (p >= plyRegistered.size()) plyRegistered.resize(p + 1, false);
                plyRegistered[p] = true;
            }
            return layer;
        };
        const std::size_t n = wholeEntries(dataLength, data, size);
        switch (t.family) {
        case centreShell:
        case cornerShell: {
            const std::size_t points = t.family == centreShell ? 1 : static_cast<std::size_t>(t.points);
            reserveEntries(tensorRes, n, curvature ? points : 2 * points);
            reserveEntries(curvatureRes, n, points);
            break;
        }
        case solid:
            reserveEntries(tensorRes, n, static_cast<std::size_t>(t.points));
            break;
        case composite:
            reserveEntries(tensorRes, n, 1);
            break;
        default:
            break;
        }
        entryCursor entries(data, size);
        for (std::size_t e = 0; e < n; ++e) {
            const int* w = entries.next();
            const int elem = w[0] / 10;
            k.setAllIds(elem, -999, L::NONE, 0);
            switch (t.family) {
            case rod:
                storeOne(axialRes, w[1]);
                storeOne(torsionRes, w[3]);
                break;
            case beam: {
                if (!totalRes) break;
                int intermediate = 0;
                for (int s = 0; s < 11; ++s) {
                    const int* b = w + 1 + 10 * s;
                    if (!beamStation(b, intermediate, k)) continue;
                    for (int p = 0; p < 4; ++p) {
                        k.setLayerId(points4[p]);
                        storeOne(totalRes, b[2 + p]);
                    }
                }
                break;
            }
            case shearPanel:
                storeOne(maxRes, w[1]);
                storeOne(avgRes, w[2]);
                break;
            case spring:
                storeOne(springRes, w[1]);
                break;
            case nlSpring:
                storeOne(springRes, w[2]);
                break;
            case bar: {
                const element& el = elementOfEntry(db, elem, function,
                                                   "cannot read CBAR element stresses");
                const float axialValue = realOf(w[5]);
                storeOne(axialRes, w[5]);
                int nodes[2] = {el.getNode(0), el.getNode(1)}, order[2];
                orderOfNodes(nodes, 2, order);
                for (int q = 0; q < 2; ++q) {
                    const int end = order[q];
                    k.setNodeId(nodes[end]);
                    for (int p = 3; p >= 0; --p) {
                        k.setLayerId(points4[p]);
                        const float bending = realOf(w[1 + 8 * end + p]);
                        if (bendingRes) {
                            S[0] = bending;
                            bendingRes->insertKeyVal(k, one);
                        }
                        if (totalRes) {
                            S[0] = axialValue + bending;
                            totalRes->insertKeyVal(k, one);
                        }
                    }
                }
                break;
            }
            case bend: {
                if (!axialRes) break;
                elementOfEntry(db, elem, function, "cannot read CBEND element forces");
                for (int end = 0; end < 2; ++end) {
                    const int* b = w + 1 + 10 * end;
                    k.setNodeId(b[0]);
                    for (int p = 0; p < 4; ++p) {
                        k.setLayerId(points4[p]);
                        storeOne(axialRes, b[2 + p]);
                    }
                }
                break;
            }
            case gap:
                storeGapTensors(w, k, six, forcesRes, deformRes, slipsRes);
                break;
            case bush1d:
                storeOne(axialRes, w[4]);
                storeOne(axialStrainRes, w[5]);
                storeOne(bushPlasticRes, w[6]);
                storeBush1dTensors(w, k, six, forcesRes, deformRes, velocRes);
                break;
            case nlRod:
                storeOne(axialRes, w[1]);
                storeOne(axialStrainRes, w[3]);
                storeOne(plasticRes, w[4]);
                storeOne(creepRes, w[5]);
                break;
            case nlBeam:
                for (int end = 0; end < 2; ++end) {
                    k.setNodeId(w[1 + 25 * end]);
                    for (int p = 0; p < 4; ++p) {
                        const int* b = w + 2 + 25 * end + 6 * p;
                        k.setLayerId(points4[p]);
                        storeOne(totalRes, b[1]);
                        storeOne(totalStrainRes, b[3]);
                        storeOne(plasticRes, b[4]);
                        storeOne(creepRes, b[5]);
                    }
                }
                break;
            case bush:
            case nlBush: {
                const int m = t.family == bush ? 4 : 10;
                six.setCid(-1);
                if (forcesRes) {
                    setTensor(T, realOf(w[1]), 0, 0, realOf(w[2]), 0, realOf(w[3]));
                    forcesRes->insertKeyVal(k, six);
                }
                if (momentsRes) {
                    setTensor(T, realOf(w[m]), 0, 0, realOf(w[m + 1]), 0, realOf(w[m + 2]));
                    momentsRes->insertKeyVal(k, six);
                }
                break;
            }
            case centreShell:
                six.setCid(shellCid(elem));
                storeShellPoint(w + 2, w + 10);
                break;
            case cornerShell: {
                int nodes[5], order[5];
                for (int p = 0; p < t.points; ++p) nodes[p] = p == 0 ? -999 : w[2 + 17 * p];
                orderOfNodes(nodes, t.points, order);
                for (int q = 0; q < t.points; ++q) {
                    const int p = order[q];
                    const int* b = w + 2 + 17 * p;
                    k.setNodeId(nodes[p]);
                    six.setCid(shellCid(elem));
                    storeShellPoint(b + 2, b + 10);
                }
                break;
            }
            case composite: {
                if (!result::bLayeredResultsReadingEnabled || !tensorRes) break;
                k.setLayerId(plyLayer(w[1]));
                k.setSubLayerId(result::key::subLayerType::Mid);
                six.setCid(-4);
                setTensor(T, realOf(w[2]), realOf(w[3]), 0, realOf(w[4]) * shearFactor,
                          realOf(w[6]) * shearFactor, realOf(w[5]) * shearFactor);
                if (result::key::subLayerType::bMidEnabled) tensorRes->insertKeyVal(k, six);
                break;
            }
            case solid: {
                if (!tensorRes) break;
                six.setCid(h.sCodeBit4 ? -3 : (w[1] >= 0 ? w[1] : -1));
                int nodes[9], order[9];
                for (int p = 0; p < t.points; ++p) {
                    const int g = w[4 + 21 * p];
                    nodes[p] = g == 0 ? -999 : g;
                }
                orderOfNodes(nodes, t.points, order);
                for (int q = 0; q < t.points; ++q) {
                    const int p = order[q];
                    const int* b = w + 4 + 21 * p;
                    k.setNodeId(nodes[p]);
                    setTensor(T, realOf(b[1]), realOf(b[9]), realOf(b[15]),
                              realOf(b[2]) * shearFactor, realOf(b[10]) * shearFactor,
                              realOf(b[16]) * shearFactor);
                    tensorRes->insertKeyVal(k, six);
                }
                break;
            }
            case nlSolid: {
                six.setCid(h.sCodeBit4 ? -3 : -1);
                util::convertOp2WordsToString(w + 1, 1, text, 1);
                const bool grid = text == "GRID";
                for (int p = 0; p < t.points; ++p) {
                    const int* b = w + 2 + 16 * p;
                    const int pid = b[0];
                    if (grid) {
                        k.setNodeId(pid == 0 ? -999 : pid);
                    } else {
                        if (pid < 1 || pid > 99) DRAVIK_RAISE(function, "invalid Gauss point ID.");
                        k.setNodeId(-100 - pid);
                    }
                    if (tensorRes) {
                        setTensor(T, realOf(b[1]), realOf(b[2]), realOf(b[3]), realOf(b[4]),
                                  realOf(b[5]), realOf(b[6]));
                        tensorRes->insertKeyVal(k, six);
                    }
                    if (strainRes) {
                        setTensor(T, realOf(b[10]), realOf(b[11]), realOf(b[12]),
                                  0.5f * realOf(b[13]), 0.5f * realOf(b[14]),
                                  0.5f * realOf(b[15]));
                        strainRes->insertKeyVal(k, six);
                    }
                    storeOne(plasticRes, b[8]);
                    storeOne(creepRes, b[9]);
                }
                break;
            }
            case nlShell: {
                six.setCid(h.sCodeBit4 ? -3 : -1);
                const int blocks = size == 25 ? 2 : 1;
                for (int bl = 0; bl < blocks; ++bl) {
                    const int* b = w + 12 * bl;
                    k.setLayerId(blocks == 1 ? L::NONE : (bl == 0 ? L::Z1 : L::Z2));
                    if (tensorRes) {
                        setTensor(T, realOf(b[2]), realOf(b[3]), realOf(b[4]), realOf(b[5]), 0, 0);
                        tensorRes->insertKeyVal(k, six);
                    }
                    if (strainRes) {
                        setTensor(T, realOf(b[9]), realOf(b[10]), realOf(b[11]),
                                  0.5f * realOf(b[12]), 0, 0);
                        strainRes->insertKeyVal(k, six);
                    }
                    storeOne(plasticRes, b[7]);
                    storeOne(creepRes, b[8]);
                }
                break;
            }
            }
        }
    }
    DRAVIK_TRACE("op2::scanOp2_finalize_OES")
}

} // namespace nastran
} // namespace dravik
