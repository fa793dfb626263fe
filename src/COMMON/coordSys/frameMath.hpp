#ifndef DRAVIK_COMMON_COORDSYS_FRAMEMATH_HPP
#define DRAVIK_COMMON_COORDSYS_FRAMEMATH_HPP

#include <cmath>

#include "COMMON/algebra/vector3.hpp"
#include "COMMON/coordSys/coordSys.hpp"

namespace dravik {
namespace common {

// The arithmetic that the coordinate systems of every solver share: the
// conversions of coordinates and local bases for the three shapes of system,
// and the frames of the rotations and of the definitions from two axes. The
// systems keep their own checks and messages; these functions raise nothing.
//
// Everything is held in single precision and summed in a fixed order, so that
// every solver's systems give the same numbers as the stored models were made
// with; only the radii and the polar angle of curvilinear coordinates are
// worked out in double precision, where single precision would lose them near
// an axis or a pole. Inputs are read before any output is written: an output may be an
// input.
namespace frameMath {

// pi is the float nearest to it; the factors are its single-precision
// quotients.
constexpr float pi = 3.14159274f;
constexpr float piFact = pi / 180.0f;  // degrees to radians
constexpr float factPi = 180.0f / pi;  // radians to degrees

// The shapes of system; none for a kind that is none of the three.
enum shape : int { none = 0, cylindrical = 1, rectangular = 2, spherical = 3 };

// The shape of a system's kind, through its own kind queries.
inline shape shapeOf(const coordSys& cs) {
    if (cs.rectangularType()) return rectangular;
    if (cs.cylindricalType()) return cylindrical;
    if (cs.sphericalType()) return spherical;
    return none;
}

// Dot product summed in component order from 0.
inline float dot(const algebra::vector3& a, const algebra::vector3& b) {
    return algebra::scalMult(a, b);
}

// a + d v, each product rounded before the sum.
inline void pointAlong(const algebra::vector3& a, float d, const algebra::vector3& v,
                       algebra::vector3& out) {
    const float* p = a.getComponents();
    const float* q = v.getComponents();
    out.fillComponents(p[0] + d * q[0], p[1] + d * q[1], p[2] + d * q[2]);
}

// Coordinates in a system of origin O and axes V1, V2, V3 (x, y, z / r,
// theta, z / r, theta, phi, angles in degrees) to basic coordinates. False,
// and nothing written, for shape none.
inline bool toBasic(shape s, const algebra::vector3& O, const algebra::vector3& V1,
                    const algebra::vector3& V2, const algebra::vector3& V3,
                    const algebra::vector3& coordsA, algebra::vector3& coords0) {
    const float* x = coordsA.getComponents();
    float a, b, c;
    switch (s) {
    case rectangular:
        a = x[0];
        b = x[1];
        c = x[2];
        break;
    case cylindrical: {
        const float theta = piFact * x[1];
        a = std::cos(theta) * x[0];
        b = std::sin(theta) * x[0];
        c = x[2];
        break;
    }
    case spherical: {
        const float theta = piFact * x[1];
        const float phi = piFact * x[2];
        const float r = std::sin(theta) * x[0];
        a = std::cos(phi) * r;
        b = std::sin(phi) * r;
        c = std::cos(theta) * x[0];
        break;
    }
    default:
        return false;
    }
    const float* o = O.getComponents();
    const float* v1 = V1.getComponents();
    const float* v2 = V2.getComponents();
    const float* v3 = V3.getComponents();
    float out[3];
    for (int i = 0; i < 3; ++i) out[i] = ((o[i] + v1[i] * a) + v2[i] * b) + v3[i] * c;
    coords0.fillComponents(out);
    return true;
}

// The distance to the third axis of a point of local components x1, x2, x3:
// taken from x1 and x2 alone, summed in double precision, never as the whole
// distance less the axial part (which cancels near the axis in single
// precision: (1.3, 0.7, 2999.3) would be 1.41421 from the axis, not 1.47648).
inline double axisDistance(float x1, float x2) {
    return std::sqrt(static_cast<double>(x1) * x1 + static_cast<double>(x2) * x2);
}

// Radians to degrees in double precision.
constexpr double degPerRad = 57.295779513082320876798;

// Basic coordinates to coordinates in the system (the radius from the local
// components normal to the axis, the angles by atan2). False, and nothing
// written, for shape none.
inline bool fromBasic(shape s, const algebra::vector3& O, const algebra::vector3& V1,
                      const algebra::vector3& V2, const algebra::vector3& V3,
                      const algebra::vector3& coords0, algebra::vector3& coordsB) {
    if (s == none) return false;
    algebra::vector3 d;
    d.diff(coords0, O);
    const float x1 = dot(d, V1);
    const float x2 = dot(d, V2);
    const float x3 = dot(d, V3);
    switch (s) {
    case rectangular:
        coordsB.fillComponents(x1, x2, x3);
        break;
    case cylindrical:
        coordsB.fillComponents(static_cast<float>(axisDistance(x1, x2)),
                               factPi * std::atan2(x2, x1), x3);
        break;
    default: {  // spherical
        // The polar angle from the distance to the axis and the axial part,
        // in double precision: no cosine taken, so a point near a pole keeps
        // its digits. At the origin both angles are 0; a point that is no
        // number has none.
        const double rho = axisDistance(x1, x2);
        const double z = x3;
        const double r = std::sqrt(rho * rho + z * z);
        coordsB.fillComponents(static_cast<float>(r),
                               static_cast<float>(degPerRad * std::atan2(rho, z)),
                               factPi * std::atan2(x2, x1));
        break;
    }
    }
    return true;
}

// The local unit base vectors, in basic components, at a point given in the
// system's coordinates. False, and nothing written, for shape none.
inline bool localBase(shape s, const algebra::vector3& V1, const algebra::vector3& V2,
                      const algebra::vector3& V3, const algebra::vector3& coords,
                      algebra::vector3& e1, algebra::vector3& e2, algebra::vector3& e3) {
    const float* v1 = V1.getComponents();
    const float* v2 = V2.getComponents();
    const float* v3 = V3.getComponents();
    switch (s) {
    case rectangular:
        e1 = V1;
        e2 = V2;
        e3 = V3;
        return true;
    case cylindrical: {
        const float theta = piFact * coords(1);
        const float c = std::cos(theta);
        const float sn = std::sin(theta);
        float a[3], b[3];
        for (int k = 0; k < 3; ++k) {
            a[k] = c * v1[k] + sn * v2[k];
            b[k] = -sn * v1[k] + c * v2[k];
        }
        const algebra::vector3 axial = V3;
        e1.fillComponents(a);
        e2.fillComponents(b);
        e3 = axial;
        return true;
    }
    case spherical: {
        const float theta = piFact * coords(1);
        const float phi = piFact * coords(2);
        const float ct = std::cos(theta), st = std::sin(theta);
        const float cp = std::cos(phi), sp = std::sin(phi);
        const float stcp = st * cp, stsp = st * sp;
        const float ctcp = ct * cp, ctsp = ct * sp;
        float a[3], b[3], c[3];
        for (int k = 0; k < 3; ++k) {
            a[k] = (stcp * v1[k] + stsp * v2[k]) + ct * v3[k];
            b[k] = (ctcp * v1[k] + ctsp * v2[k]) - st * v3[k];
            c[k] = -sp * v1[k] + cp * v2[k];
        }
        e1.fillComponents(a);
        e2.fillComponents(b);
        e3.fillComponents(c);
        return true;
    }
    default:
        return false;
    }
}

// The axes V1, V2, V3 turned by the angle of cosine c and sine s about the
// system's own axis i (1, 2 or 3). False, and nothing written, for another i.
inline bool turnAboutOwnAxis(int i, float c, float s, const algebra::vector3& V1,
                             const algebra::vector3& V2, const algebra::vector3& V3,
                             algebra::vector3& X, algebra::vector3& Y, algebra::vector3& Z) {
    float x[3], y[3], z[3];
    for (int k = 0; k < 3; ++k) {
        const float a = V1(k), b = V2(k), d = V3(k);
        switch (i) {
        case 1:
            x[k] = a;
            y[k] = b * c + d * s;
            z[k] = d * c - b * s;
            break;
        case 2:
            x[k] = a * c - d * s;
            y[k] = b;
            z[k] = d * c + a * s;
            break;
        case 3:
            x[k] = a * c + b * s;
            y[k] = b * c - a * s;
            z[k] = d;
            break;
        default:
            return false;
        }
    }
    X.fillComponents(x);
    Y.fillComponents(y);
    Z.fillComponents(z);
    return true;
}

// V turned by the angle of cosine c and sine s about the unit direction u
// (Rodrigues): V c + u ((V . u)(1 - c)) - (V x u) s.
inline void turnAboutDirection(const algebra::vector3& V, const algebra::vector3& u, float c,
                               float s, algebra::vector3& out) {
    algebra::vector3 r, t, w;
    r.mult(V, c);
    t.mult(u, (1.0f - c) * dot(u, V));
    r += t;
    w.mult(V, u);
    t.mult(w, -s);
    r += t;
    out = r;
}

// The first and third axes of a right-handed frame whose axis i lies along
// Vi and whose axis j lies on the side of Vj, in the plane of the two
// (neither normalised). i and j are distinct and from 1 to 3.
inline void axesFromTwo(int i, const algebra::vector3& Vi, int j, const algebra::vector3& Vj,
                        algebra::vector3& e1, algebra::vector3& e3) {
    algebra::vector3 e2;
    switch (10 * i + j) {
    case 12:
        e1 = Vi;
        e3.mult(e1, Vj);
        break;
    case 23:
        e2 = Vi;
        e1.mult(e2, Vj);
        e3.mult(e1, e2);
        break;
    case 31:
        e3 = Vi;
        e2.mult(e3, Vj);
        e1.mult(e2, e3);
        break;
    case 21:
        e2 = Vi;
        e3.mult(Vj, e2);
        e1.mult(e2, e3);
        break;
    case 32:
        e3 = Vi;
        e1.mult(Vj, e3);
        break;
    default:  // 13
        e1 = Vi;
        e2.mult(Vj, e1);
        e3.mult(e1, e2);
        break;
    }
}

} // namespace frameMath
} // namespace common
} // namespace dravik

#endif
