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

// The entry layouts of the element force tables.
enum oefLayout {
    axial,
    beam,
    shearPanel,
    scalarElem,
    centreShell,
    bar,
    gap,
    bush1d,
    cornerShell,
    bend,
    composite,
    bush
};

struct oefType {
    oefLayout layout;
    int size;
    int points; // shells with corners: the centre and the corners
};

bool oefTypeOf(int code, oefType& t) {
    switch (code) {
    case 1:
    case 3:
    case 10:
    case 24:
        t = {axial, 3, 0};
        return true;
    case 2:
        t = {beam, 100, 0};
        return true;
    case 4:
        t = {shearPanel, 17, 0};
        return true;
    case 11:
    case 12:
    case 13:
    case 14:
    case 20:
    case 21:
    case 22:
    case 23:
        t = {scalarElem, 2, 0};
        return true;
    case 33:
    case 74:
        t = {centreShell, 9, 0};
        return true;
    case 34:
        t = {bar, 9, 0};
        return true;
    case 38:
        t = {gap, 9, 0};
        return true;
    case 40:
        t = {bush1d, 8, 0};
        return true;
    case 64:
    case 82:
    case 144:
        t = {cornerShell, 47, 5};
        return true;
    case 69:
        t = {bend, 15, 0};
        return true;
    case 70:
    case 75:
        t = {cornerShell, 38, 4};
        return true;
    case 95:
    case 96:
    case 97:
    case 98:
    case 232:
    case 233:
        t = {composite, 9, 0};
        return true;
    case 102:
    case 126:
        t = {bush, 7, 0};
        return true;
    default:
        return false;
    }
}

// The node ids of the sixteen shear panel values, in entry order.
const int shearNodes[16] = {-201, -202, -203, -204, -205, -206, -207, -208,
                            -211, -221, -212, -222, -213, -223, -214, -224};

} // namespace

void op2::scanOp2_finalize_OEF(dataBase& db, std::string& blockName, int headerLength,
                               std::vector<int>& header, int dataLength,
                               dataRecord& data) {
    const char* const function = "op2::scanOp2_finalize_OEF";
    try {
        tableHeader h;
        if (!h.decode(header)) return;
        if (h.thermal != 0) {
            scanOp2_finalize_OEF_therm(db, blockName, headerLength, header, dataLength, data);
            return;
        }
        if (h.tableCode != 4 && h.tableCode != 25) {
            std::cout << "      Skipping table_content " << h.tableCode << std::endl;
            return;
        }
        const bool ratios = h.tableCode == 25 && blockName.compare(0, 3, "OES") == 0;
        if (!elementTypeReadable(h.elType)) return;
        oefType t;
        if (!oefTypeOf(h.elType, t)) {
            std::cout << "      Skipping ELTYPE " << h.elType << std::endl;
            return;
        }

        tableResults results(db, h);
        result* forces = nullptr;
        result* moments = nullptr;
        result* warping = nullptr;
        result* deformations = nullptr;
        result* slips = nullptr;
        result* velocities = nullptr;
        result* axialStress = nullptr;
        result* axialStrain = nullptr;
        result* plastic = nullptr;
        result* scalar = nullptr;
        // Tsai-Hill, Tsai-Wu, Hoffman, maximum strain, then interlaminar.
        result* theory[4] = {nullptr, nullptr, nullptr, nullptr};
        result* interlaminar = nullptr;
        bool any = false;
        auto obtain = [&](result*& r, const std::string& name, int order) {
            r = results.obtain(name, order);
            any = any || r != nullptr;
        };
        switch (t.layout) {
        case axial:
        case beam:
        case bar:
        case bend:
            obtain(forces, "Beam Forces", 2);
            obtain(moments, "Beam Moments", 2);
            obtain(warping, "Beam Warping Torque", 0);
            break;
        case shearPanel:
            obtain(scalar, "Shear Panel Element Forces", 0);
            break;
        case scalarElem:
            obtain(scalar, "Spring Scalar Forces", 0);
            break;
        case centreShell:
        case cornerShell:
            obtain(forces, "Shell Forces", 2);
            obtain(moments, "Shell Moments", 2);
            break;
        case gap:
            obtain(forces, "Beam Forces", 2);
            obtain(deformations, "Beam Deformations", 2);
            obtain(slips, "Gap Slips", 2);
            break;
        case bush1d:
            obtain(forces, "Beam Forces", 2);
            obtain(deformations, "Beam Deformations", 2);
            obtain(velocities, "Beam Velocities", 2);
            obtain(axialStress, "Beam Axial Stress for Axial Loads", 0);
            obtain(axialStrain, "Beam Axial Strain for Axial Loads", 0);
            obtain(plastic, "Bush Plastic Strain", 0);
            break;
        case bush:
            obtain(forces, "Beam Forces", 2);
            obtain(moments, "Beam Moments", 2);
            break;
        case composite: {
            if (!result::bLayeredResultsReadingEnabled) break;
            const std::string prefix =
                ratios ? "Composite Strength Ratio, " : "Composite Failure Index, ";
            if (result::key::subLayerType::bMidEnabled) {
                obtain(theory[0], prefix + "Tsai-Hill", 0);
                obtain(theory[1], prefix + "Tsai-Wu", 0);
                obtain(theory[2], prefix + "Hoffman", 0);
                obtain(theory[3], prefix + "Maximum Strain, CompMax", 0);
            }
            if (result::key::subLayerType::bBottomEnabled)
                obtain(interlaminar, prefix + "Interlaminar Shear Stress", 0);
            break;
        }
        }
        if (!any) return;
        // Entries of another size than the type's are of a layout this reader
        // does not know: their words would be read as the wrong quantities.
        if (h.numwde != t.size) {
            writeEntrySizeSkip(h.numwde, t.size);
            return;
        }

        elementEntryRecords records(db, h.sCodeBit4);
        result::values &six = records.six, &one = records.one;
        float *T = six.getVals(), *S = one.getVals();
        result::key& k = records.k;
        shellCidOf& shellCid = records.shellCid;
        int previousElem = 0;
        int theoryIndex = -1;
        int theoryWords[2] = {0, 0};
        bool theoryKnown = false;
        bool skipTheory = false;
        std::string text, reported;
        const std::size_t n = wholeEntries(dataLength, data, t.size);
        switch (t.layout) {
        case axial:
        case centreShell:
            reserveEntries(forces, n, 1);
            reserveEntries(moments, n, 1);
            break;
        case cornerShell:
            reserveEntries(forces, n, static_cast<std::size_t>(t.points));
            reserveEntries(moments, n, static_cast<std::size_t>(t.points));
            break;
        case scalarElem:
            reserveEntries(scalar, n, 1);
            break;
        default:
            break;
        }
        entryCursor entries(data, t.size);
        for (std::size_t e = 0; e < n; ++e) {
            const int* w = entries.next();
            k.setSubLayerId(0);
            k.setNodeId(-999);
            k.setLayerId(-999);
            k.setElemId(w[0] / 10);
            switch (t.layout) {
            case axial:
                six.setCid(-1);
                if (forces) {
                    setTensor(T, realOf(w[1]), 0, 0, 0, 0, 0);
                    forces->insertKeyVal(k, six);
                }
                if (moments) {
                    setTensor(T, realOf(w[2]), 0, 0, 0, 0, 0);
                    moments->insertKeyVal(k, six);
                }
                break;
            case beam: {
                if (w[0] / 10 <= 0) break;
                six.setCid(-1);
                int intermediate = 0;
                for (int s = 0; s < 11; ++s) {
                    const int* b = w + 1 + 9 * s;
                    if (!beamStation(b, intermediate, k)) continue;
                    if (forces) {
                        setTensor(T, realOf(b[6]), 0, 0, realOf(b[4]), 0, realOf(b[5]));
                        forces->insertKeyVal(k, six);
                    }
                    if (moments) {
                        setTensor(T, realOf(b[7]), 0, 0, -realOf(b[3]), 0, realOf(b[2]));
                        moments->insertKeyVal(k, six);
                    }
                    if (warping) {
                        S[0] = realOf(b[8]);
                        warping->insertKeyVal(k, one);
                    }
                }
                break;
            }
            case shearPanel:
                if (!scalar) break;
                for (int i = 0; i < 16; ++i) {
                    k.setNodeId(shearNodes[i]);
                    S[0] = realOf(w[1 + i]);
                    scalar->insertKeyVal(k, one);
                }
                break;
            case scalarElem:
                if (!scalar) break;
                S[0] = realOf(w[1]);
                scalar->insertKeyVal(k, one);
                break;
            case centreShell: {
                const int elem = w[0] == -1 ? previousElem : w[0] / 10;
                previousElem = elem;
                k.setElemId(elem);
                six.setCid(shellCid(elem));
                if (forces) {
                    setTensor(T, realOf(w[1]), realOf(w[2]), 0, realOf(w[3]), realOf(w[8]),
                              realOf(w[7]));
                    forces->insertKeyVal(k, six);
                }
                if (moments) {
                    setTensor(T, -realOf(w[4]), -realOf(w[5]), 0, -realOf(w[6]), 0, 0);
                    moments->insertKeyVal(k, six);
                }
                break;
            }
            case cornerShell: {
                const int elem = w[0] / 10;
                int nodes[5], order[5];
                for (int p = 0; p < t.points; ++p) nodes[p] = p == 0 ? -999 : w[2 + 9 * p];
                orderOfNodes(nodes, t.points, order);
                for (int q = 0; q < t.points; ++q) {
                    const int p = order[q];
                    const int* b = w + 2 + 9 * p;
                    k.setNodeId(nodes[p]);
                    six.setCid(shellCid(elem));
                    if (forces) {
                        setTensor(T, realOf(b[1]), realOf(b[2]), 0, realOf(b[3]), realOf(b[8]),
                                  realOf(b[7]));
                        forces->insertKeyVal(k, six);
                    }
                    if (moments) {
                        setTensor(T, -realOf(b[4]), -realOf(b[5]), 0, -realOf(b[6]), 0, 0);
                        moments->insertKeyVal(k, six);
                    }
                }
                break;
            }
            case bar: {
                const element& el = elementOfEntry(db, w[0] / 10, function,
                                                   "cannot read CBAR element forces");
                six.setCid(-1);
                if (forces) {
                    setTensor(T, realOf(w[7]), 0, 0, realOf(w[5]), 0, realOf(w[6]));
                    forces->insertKeyVal(k, six);
                }
                if (moments) {
                    k.setNodeId(el.getNode(0));
                    setTensor(T, realOf(w[8]), 0, 0, -realOf(w[2]), 0, realOf(w[1]));
                    moments->insertKeyVal(k, six);
                    k.setNodeId(el.getNode(1));
                    setTensor(T, realOf(w[8]), 0, 0, -realOf(w[4]), 0, realOf(w[3]));
                    moments->insertKeyVal(k, six);
                }
                break;
            }
            case gap:
                storeGapTensors(w, k, six, forces, deformations, slips);
                break;
            case bush1d:
                storeBush1dTensors(w, k, six, forces, deformations, velocities);
                if (axialStress) {
                    S[0] = realOf(w[4]);
                    axialStress->insertKeyVal(k, one);
                }
                if (axialStrain) {
                    S[0] = realOf(w[5]);
                    axialStrain->insertKeyVal(k, one);
                }
                if (plastic) {
                    S[0] = realOf(w[6]);
                    plastic->insertKeyVal(k, one);
                }
                break;
            case bend:
                six.setCid(-1);
                if (w[0] / 10 <= 0) break;
                for (int i = 0; i < 2; ++i) {
                    const int* b = w + 1 + 7 * i;
                    if (b[0] <= 0) continue;
                    k.setNodeId(b[0]);
                    if (forces) {
                        setTensor(T, realOf(b[5]), 0, 0, realOf(b[3]), 0, realOf(b[4]));
                        forces->insertKeyVal(k, six);
                    }
                    if (moments) {
                        setTensor(T, realOf(b[6]), 0, 0, -realOf(b[2]), 0, realOf(b[1]));
                        moments->insertKeyVal(k, six);
                    }
                }
                break;
            case bush:
                six.setCid(-1);
                if (forces) {
                    setTensor(T, realOf(w[1]), 0, 0, realOf(w[2]), 0, realOf(w[3]));
                    forces->insertKeyVal(k, six);
                }
                if (moments) {
                    setTensor(T, realOf(w[4]), 0, 0, realOf(w[5]), 0, realOf(w[6]));
                    moments->insertKeyVal(k, six);
                }
                break;
            case composite: {
                if (!result::bLayeredResultsReadingEnabled) break;
                const int elem = w[0] == -1 ? previousElem : w[0];
                previousElem = elem;
                k.setElemId(elem);
                // The theory text is converted only when its words change.
                if (!theoryKnown || w[1] != theoryWords[0] || w[2] != theoryWords[1]) {
                    util::convertOp2WordsToString(w + 1, 2, text, 1);
                    theoryWords[0] = w[1];
                    theoryWords[1] = w[2];
                    theoryKnown = true;
                    if (!text.empty()) {
                        skipTheory = false;
                        if (text == "HILL")
                            theoryIndex = 0;
                        else if (text == "TSAI-WU")
                            theoryIndex = 1;
                        else if (text == "HOFFMAN")
                            theoryIndex = 2;
                        else if (text == "STRAIN")
                            theoryIndex = 3;
                        else {
                            // A theory this reader has no result for: its
                            // plies are passed over, the other theories'
                            // plies are read.
                            if (text != reported)
                                std::cout << "   Skipping failure theory \"" << text << "\""
                                          << std::endl;
                            reported = text;
                            skipTheory = true;
                        }
                    }
                }
                k.setLayerId(result::key::addLayer(w[3]));
                if (!skipTheory && theoryIndex >= 0 && theory[theoryIndex] &&
                    result::key::subLayerType::bMidEnabled) {
                    k.setSubLayerId(result::key::subLayerType::Mid);
                    S[0] = realOf(w[4]);
                    theory[theoryIndex]->insertKeyVal(k, one);
                }
                if (interlaminar && result::key::subLayerType::bBottomEnabled && w[6] != -1) {
                    k.setSubLayerId(result::key::subLayerType::Bottom);
                    S[0] = realOf(w[6]);
                    interlaminar->insertKeyVal(k, one);
                }
                break;
            }
            }
        }
    }
    DRAVIK_TRACE("op2::scanOp2_finalize_OEF")
}

void op2::scanOp2_finalize_OEF_therm(dataBase& db, std::string& /*blockName*/,
                                     int /*headerLength*/, std::vector<int>& header,
                                     int dataLength, dataRecord& data) {
    try {
        tableHeader h;
        if (!h.decode(header)) return;
        if (!elementTypeReadable(h.elType)) return;
        int components;
        switch (h.elType) {
        case 1: case 2: case 3: case 10: case 11: case 12: case 13: case 14: case 20:
        case 21: case 22: case 23: case 24: case 34: case 38: case 40: case 69: case 102:
        case 126:
            components = 1;
            break;
        case 4: case 33: case 64: case 70: case 74: case 75: case 82: case 144:
            components = 2;
            break;
        case 39: case 67: case 68:
            components = 3;
            break;
        default:
            std::cout << "         Skipping ELTYPE " << h.elType << std::endl;
            return;
        }
        tableResults results(db, h);
        result* gradient = results.obtain("Temperature Gradient", 1);
        result* flux = results.obtain("Conductive Heat Flux", 1);
        if (gradient == nullptr && flux == nullptr) return;
        if (h.numwde < 9) {
            writeEntrySizeTooSmall(h.numwde, 9);
            return;
        }
        result::values vec;
        vec.setNbrVals(3);
        vec.setCid(h.sCodeBit4 ? -3 : -1);
        float* v = vec.getVals();
        result::key k;
        int previousElem = 0;
        const std::size_t n = wholeEntries(dataLength, data, h.numwde);
        reserveEntries(gradient, n, 1);
        reserveEntries(flux, n, 1);
        entryCursor entries(data, h.numwde);
        for (std::size_t e = 0; e < n; ++e) {
            const int* w = entries.next();
            const int elem = w[0] == -1 ? previousElem : w[0] / 10;
            previousElem = elem;
            k.setElemId(elem);
            if (gradient) {
                v[0] = v[1] = v[2] = 0.0f;
                for (int i = 0; i < components; ++i) v[i] = realOf(w[3 + i]);
                gradient->insertKeyVal(k, vec);
            }
            if (flux) {
                v[0] = v[1] = v[2] = 0.0f;
                for (int i = 0; i < components; ++i) v[i] = realOf(w[6 + i]);
                flux->insertKeyVal(k, vec);
            }
        }
    }
    DRAVIK_TRACE("op2::scanOp2_finalize_OEF_therm")
}

} // namespace nastran
} // namespace dravik
