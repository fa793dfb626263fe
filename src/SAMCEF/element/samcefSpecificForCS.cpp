/*
 * Evaluates the linear shape functions of the structural elements and uses them to map a local
 * point to its position and tangent vectors. The mapping fetches the corner nodes, has elemND
 * choose the shape routine by element type, brings the corner positions into one target frame and
 * sums them weighted by the table's columns. Each table row belongs to the corner of the same
 * rank, so the rows must follow the order of the connectivity.
 */
#include "COMMON/algebra/vector3.hpp"
#include "COMMON/coordSys/coordSys.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/util/err.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"
#include "SAMCEF/element/element.hpp"

namespace dravik {
namespace samcef {

namespace {
// Reference positions of the corners of the quadrangle and the hexahedron.
const float quadU[4] = {-1.0f, 1.0f, 1.0f, -1.0f};
const float quadV[4] = {-1.0f, -1.0f, 1.0f, 1.0f};
} // namespace

// The local coordinate runs from -1 at the first corner to 1 at the second: u = 0.5 gives the
// values 0.25 and 0.75. The type is not checked here, and only columns 0 and 1 are written.
int element::elem1D(float u, float** table) const {
    table[0][0] = (1.0f - u) / 2.0f;
    table[0][1] = -0.5f;
    table[1][0] = (1.0f + u) / 2.0f;
    table[1][1] = 0.5f;
    return 2;
}

int element::elem2D(float u, float v, float** table) const {
    try {
        // The triangle's corners lie at (0,0), (1,0) and (0,1), unlike the quadrangle's range of
        // -1 to 1. At u = v = 0.25 the values are 0.5, 0.25 and 0.25.
        if (type == 1102) {
            const float rows[3][3] = {{1.0f - u - v, -1.0f, -1.0f}, {u, 1.0f, 0.0f}, {v, 0.0f, 1.0f}};
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) table[i][j] = rows[i][j];
            return 3;
        }
        if (type == 1103) {
            for (int i = 0; i < 4; ++i) {
                // The product a * b / 4 is 1 at corner i and 0 at the other three. At u = 0.5, v =
                // 0 the four values are 0.125, 0.375, 0.375 and 0.125.
                const float a = 1.0f + quadU[i] * u, b = 1.0f + quadV[i] * v;
                table[i][0] = a * b / 4.0f;
                table[i][1] = quadU[i] * b / 4.0f;
                table[i][2] = quadV[i] * a / 4.0f;
            }
            return 4;
        }
        DRAVIK_RAISE("element::elem2D", "invalid element type");
    }
    DRAVIK_TRACE("element::elem2D")
}

int element::elem3D(float u, float v, float w, float** table) const {
    try {
        if (type == 1104) {
            const float rows[4][4] = {{1.0f - u - v - w, -1.0f, -1.0f, -1.0f},
                                      {u, 1.0f, 0.0f, 0.0f},
                                      {v, 0.0f, 1.0f, 0.0f},
                                      {w, 0.0f, 0.0f, 1.0f}};
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j) table[i][j] = rows[i][j];
            return 4;
        }
        if (type == 1105) {
            // The prism multiplies the triangle functions L, u and v by a linear function of w: lo
            // for the first three corners (w = -1), hi for the last three (w = 1).
            const float L = 1.0f - u - v;
            const float lo = (1.0f - w) / 2.0f, hi = (1.0f + w) / 2.0f;
            const float rows[6][4] = {{L * lo, -lo, -lo, -L / 2.0f}, {u * lo, lo, 0.0f, -u / 2.0f},
                                      {v * lo, 0.0f, lo, -v / 2.0f}, {L * hi, -hi, -hi, L / 2.0f},
                                      {u * hi, hi, 0.0f, u / 2.0f},  {v * hi, 0.0f, hi, v / 2.0f}};
            for (int i = 0; i < 6; ++i)
                for (int j = 0; j < 4; ++j) table[i][j] = rows[i][j];
            return 6;
        }
        if (type == 1106) {
            for (int i = 0; i < 8; ++i) {
                // Corners 0 to 3 form the quadrangle at w = -1 and corners 4 to 7 repeat it at w =
                // 1; corner 6, for example, is at (1, 1, 1).
                const float ui = quadU[i % 4], vi = quadV[i % 4], wi = i < 4 ? -1.0f : 1.0f;
                const float a = 1.0f + ui * u, b = 1.0f + vi * v, c = 1.0f + wi * w;
                table[i][0] = a * b * c / 8.0f;
                table[i][1] = ui * b * c / 8.0f;
                table[i][2] = vi * a * c / 8.0f;
                table[i][3] = wi * a * b / 8.0f;
            }
            return 8;
        }
        DRAVIK_RAISE("element::elem3D", "invalid element type");
    }
    DRAVIK_TRACE("element::elem3D")
}

// Coordinates beyond the shape's dimension are ignored. Generic and point elements have no shape
// functions and raise an error.
int element::elemND(float u, float v, float w, float** table) const {
    try {
        switch (type) {
        case elemType::SAM_BEAM: return elem1D(u, table);
        case elemType::SAM_TRIA:
        case elemType::SAM_QUAD: return elem2D(u, v, table);
        case elemType::SAM_TETRA:
        case elemType::SAM_PENTA:
        case elemType::SAM_HEXA: return elem3D(u, v, w, table);
        default: DRAVIK_RAISE("element::elemND", "invalid element type");
        }
    }
    DRAVIK_TRACE("element::elemND")
}

bool element::fillSamcefTangentVectsFromLocCoords(const dataBase& db, int csId, const common::coordSys* cs,
                                                  const algebra::vector3& local, algebra::vector3& X,
                                                  algebra::vector3& dXdu, algebra::vector3& dXdv,
                                                  algebra::vector3& dXdw) const {
    try {
        const char* const func = "element::fillSamcefTangentVectsFromLocCoords";
        if (!isSamcefStructElement()) DRAVIK_RAISE(func, "only Samcef Structual elements are available");
        const int n = getNbrCornerNodes();
        int corners[8];
        // This test must come before the copy, since corners holds eight ids.
        if (n > 8) DRAVIK_RAISE(func, "mismatch between shape functions and element topology");
        const int* c = getCornerNodes();
        // The list is copied because getCornerNodes returns storage shared by all elements, which
        // its next call overwrites.
        std::copy(c, c + n, corners);

        float rows[8][4] = {};
        float* table[8] = {rows[0], rows[1], rows[2], rows[3], rows[4], rows[5], rows[6], rows[7]};
        const float* l = local.getComponents();
        const int k = elemND(l[0], l[1], l[2], table);
        // Every corner needs its own shape function: extra corners would
        // read rows that this element did not fill.
        if (k != n) DRAVIK_RAISE(func, "mismatch between shape functions and element topology");
        if (csId < 0 && cs == nullptr) DRAVIK_RAISE(func, "problem with coordinate systems");
        // Below, -2000 stands for the frame given by cs, so a caller may not pass that id together
        // with a frame.
        if (cs != nullptr && csId == -2000) DRAVIK_RAISE(func, "problem with coordinate systems");

        // The corner positions, in their nodes' frames, then in the target
        // frame.
        algebra::vector3 positions[8];
        int frames[8];
        const dataBase::nodeMap& nodes = db.getNodes();
        for (int i = 0; i < n; ++i) {
            const auto it = nodes.find(corners[i]);
            if (it == nodes.end())
                DRAVIK_RAISE(func, "node " + std::to_string(corners[i]) + " of element " + std::to_string(id) +
                                       " not found");
            positions[i] = it->second.getCoords();
            frames[i] = it->second.getRCid();
        }
        dravik::result::modifyPositionRefCoordSys(db, csId >= 0 ? csId : -2000, cs, n, frames, positions);

        // Only the columns that the element's shape routine wrote take part.
        const int dim = type == 1101 ? 1 : type <= 1103 ? 2 : 3;
        float x[4][3] = {};
        for (int i = 0; i < n; ++i) {
            const float* p = positions[i].getComponents();
            // Column 0 sums to the position and the later columns to the derivatives. For a beam
            // with corners at x = 0 and x = 4, u = 0.5 gives x = 0.25 * 0 + 0.75 * 4 = 3 and dx/du
            // = 0.5 * 4 = 2.
            for (int col = 0; col <= dim; ++col)
                for (int j = 0; j < 3; ++j) x[col][j] += rows[i][col] * p[j];
        }
        // The outputs are set only once everything has succeeded. The tangents are not normalised:
        // their length carries the scale between local and real coordinates.
        X.fillComponents(x[0]);
        dXdu.fillComponents(x[1]);
        dXdv.fillComponents(x[2]);
        dXdw.fillComponents(x[3]);
        return true;
    }
    DRAVIK_TRACE("element::fillSamcefTangentVectsFromLocCoords")
}

} // namespace samcef
} // namespace dravik
