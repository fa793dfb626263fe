#include <iostream>

#include "COMMON/algebra/vector3.hpp"
#include "COMMON/coordSys/coordSys.hpp"
#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/node/node.hpp"
#include "COMMON/util/err.hpp"
#include "NASTRAN/element/element.hpp"

namespace dravik {
namespace nastran {

using algebra::vector3;

namespace {

enum class family { none, Q4, T3, T6, Q8, Q9 };

family familyOf(int type) {
    switch (type) {
    case 31: case 51: case 80:
        return family::Q4;
    case 59: case 92:
        return family::T3;
    case 48:
        return family::T6;
    case 47:
        return family::Q8;
    case 91:
        return family::Q9;
    default:
        return family::none;
    }
}

// Parametric coordinates of the nodes of each family.
const float q4Xi[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
const float t6Xi[6][2] = {{0, 0}, {1, 0}, {0, 1}, {0.5f, 0}, {0.5f, 0.5f}, {0, 0.5f}};
const float q8Xi[9][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {0, -1},
                          {1, 0},   {0, 1},  {-1, 0}, {0, 0}};

// Derivatives of the shape functions of node i at (x, e).
void shapeDerivatives(family f, int i, float x, float e, float& dx, float& de) {
    switch (f) {
    case family::Q4: {
        const float xi = q4Xi[i][0], ei = q4Xi[i][1];
        dx = xi * (1 + ei * e) / 4;
        de = ei * (1 + xi * x) / 4;
        break;
    }
    case family::T6: {
        const float L = 1 - x - e;
        switch (i) {
        case 0:
            dx = -(4 * L - 1);
            de = -(4 * L - 1);
            break;
        case 1:
            dx = 4 * x - 1;
            de = 0;
            break;
        case 2:
            dx = 0;
            de = 4 * e - 1;
            break;
        case 3:
            dx = 4 * (L - x);
            de = -4 * x;
            break;
        case 4:
            dx = 4 * e;
            de = 4 * x;
            break;
        default:
            dx = -4 * e;
            de = 4 * (L - e);
            break;
        }
        break;
    }
    case family::Q8: {
        const float xi = q8Xi[i][0], ei = q8Xi[i][1];
        if (i < 4) {
            dx = xi * (1 + e * ei) * (2 * x * xi + e * ei) / 4;
            de = ei * (1 + x * xi) * (x * xi + 2 * e * ei) / 4;
        } else if (xi == 0) {
            dx = -x * (1 + e * ei);
            de = (1 - x * x) * ei / 2;
        } else {
            dx = xi * (1 - e * e) / 2;
            de = -e * (1 + x * xi);
        }
        break;
    }
    default: {  // Q9: products of one-dimensional Lagrange polynomials
        auto l = [](float u, float ui) {
            return ui < 0 ? u * (u - 1) / 2 : ui > 0 ? u * (u + 1) / 2 : 1 - u * u;
        };
        auto dl = [](float u, float ui) { return ui < 0 ? u - 0.5f : ui > 0 ? u + 0.5f : -2 * u; };
        const float xi = q8Xi[i][0], ei = q8Xi[i][1];
        dx = dl(x, xi) * l(e, ei);
        de = l(x, xi) * dl(e, ei);
        break;
    }
    }
}

} // namespace

void element::fill2DTangentLocalVectorsWrt0(const common::dataBase& db, int posNodeId,
                                            vector3& tangent1, vector3& tangent2,
                                            vector3& normal) const {
    try {
        const family f = familyOf(type);
        // The positional node words, absent mid-side nodes as 0.
        int ids[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
        int n;
        switch (f) {
        case family::Q4: n = 4; break;
        case family::T3: n = 3; break;
        case family::T6: n = 6; break;
        case family::Q8: n = 8; break;
        case family::Q9: n = 9; break;
        default:
            getNodes();
            DRAVIK_RAISE("element::fill2DTangentLocalVectorsWrt0", "invalid element type!");
        }
        for (int i = 0; i < n; ++i) ids[i] = words[2 + i];
        const int nbrCorners = f == family::T6 || f == family::T3 ? 3 : 4;
        vector3 X[9];
        for (int i = 0; i < n; ++i) {
            if (ids[i] == 0) {
                if (i < nbrCorners)
                    DRAVIK_RAISE("element::fill2DTangentLocalVectorsWrt0",
                                 "unexpected NULL node.");
                continue;
            }
            const common::node* nd = db.getNode(ids[i]);
            if (nd == nullptr) {
                std::cout << "node " << ids[i] << " not found." << std::endl;
                DRAVIK_RAISE("element::fill2DTangentLocalVectorsWrt0", "node not found.");
            }
            nd->fillCoords(db, 0, X[i]);
        }
        // Absent mid-side nodes at the middle of their edges.
        auto mid = [&](int i, int a, int b) {
            if (ids[i] == 0) {
                X[i].sum(X[a], X[b]);
                X[i].mult(X[i], 0.5f);
            }
        };
        if (f == family::T6) {
            mid(3, 0, 1);
            mid(4, 1, 2);
            mid(5, 2, 0);
        } else if (f == family::Q8 || f == family::Q9) {
            mid(4, 0, 1);
            mid(5, 1, 2);
            mid(6, 2, 3);
            mid(7, 3, 0);
            if (f == family::Q9 && ids[8] == 0) {
                vector3 s;
                for (int i = 4; i < 8; ++i) s += X[i];
                X[8].mult(s, 0.25f);
            }
        }

        vector3 T1, T2, t;
        if (f == family::T3) {
            T1.diff(X[1], X[0]);
            T2.diff(X[2], X[0]);
        } else {
            float x = 0, e = 0;
            if (f == family::T6) x = e = 1.0f / 3.0f;
            for (int i = 0; i < n; ++i) {
                if (posNodeId > 0 && ids[i] == posNodeId) {
                    const float(*table)[2] = f == family::Q4 ? q4Xi : f == family::T6 ? t6Xi : q8Xi;
                    x = table[i][0];
                    e = table[i][1];
                    break;
                }
            }
            for (int i = 0; i < n; ++i) {
                float dx, de;
                shapeDerivatives(f, i, x, e, dx, de);
                t.mult(X[i], dx);
                T1 += t;
                t.mult(X[i], de);
                T2 += t;
            }
        }
        vector3 N;
        N.mult(T1, T2);
        N.normalize(1.0f);
        T1.normalize(1.0f);
        T2.normalize(1.0f);
        tangent1 = T1;
        tangent2 = T2;
        normal = N;
    }
    DRAVIK_TRACE("element::fill2DTangentLocalVectorsWrt0")
}

void element::fillNormalVectorWrt0(const common::dataBase& db, int posNodeId,
                                   vector3& normal) const {
    try {
        if (familyOf(type) == family::none)
            DRAVIK_RAISE("element::fillNormalVectorWrt0", "invalid element type!");
        vector3 t1, t2, n;
        fill2DTangentLocalVectorsWrt0(db, posNodeId, t1, t2, n);
        normal = n;
    }
    DRAVIK_TRACE("element::fillNormalVectorWrt0")
}

} // namespace nastran
} // namespace dravik
