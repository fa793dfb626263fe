/*
 * Reads an element's orientation data out of the raw words of its entry, and builds symmetric axes
 * from three directions. For line kinds the orientation form comes first, because it tells whether
 * the direction words hold a vector at all. For shells the THETA/MCID word is fetched by kind and
 * then classified from its integer value alone. The frame computation stands apart: it works on
 * its arguments only and touches no element state.
 */
#include <cmath>
#include <cstring>

#include "COMMON/algebra/vector3.hpp"
#include "COMMON/util/err.hpp"
#include "NASTRAN/element/element.hpp"

namespace dravik {
namespace nastran {

namespace {

using elemType = element::elemType;

// 1 vector, 2 node G0, 0 anything else (-1 included).
inline int flagRule(int flag) {
    // As unsigned, -1 and other negative flags become huge values and fall through to 0.
    const unsigned int f = static_cast<unsigned int>(flag);
    if (f <= 1u) return 1;
    if (f == 2u) return 2;
    return 0;
}

} // namespace

int element::get1DDirectType() const {
    switch (type) {
    case elemType::CGAP:
        // A coordinate system outranks the flag; 0 counts as a system id, so only a negative word
        // 8 lets the flag decide.
        return wordData()[8] >= 0 ? 3 : flagRule(wordData()[7]);
    case elemType::CBUSH: case elemType::CBEND:
        return flagRule(wordData()[7]);
    case elemType::CBAR:
        // The offset system bits must be stripped first: word 10 (node G0, end A offset in basic)
        // gives form 2, while unstripped it would answer 0.
        return flagRule(orientationForm(wordData()[7]));
    case elemType::CBEAM:
        return flagRule(orientationForm(wordData()[9]));
    case elemType::CBUSH1D:
        return wordData()[4] >= 0 ? 3 : 0;
    default:
        return 0;
    }
}

// The flag word is not consulted, so the result is a direction only when get1DDirectType answers
// 1; with G0 the first word is a node id.
void element::get1DVectDirect(algebra::vector3& v) const {
    try {
        int first;
        switch (type) {
        case elemType::CGAP: case elemType::CBAR: case elemType::CBUSH: case elemType::CBEND:
            first = 4;
            break;
        case elemType::CBEAM:
            first = 6;
            break;
        default:
            DRAVIK_RAISE("element::get1DVectDirect", "no vector to return.");
        }
        float xyz[3];
        // The words hold float bit patterns, so the bits are copied; an integer conversion would
        // give wrong numbers.
        std::memcpy(xyz, wordData() + first, sizeof xyz);
        v.fillComponents(xyz);
    }
    DRAVIK_TRACE("element::get1DVectDirect")
}

int element::get2DpresumedMCID() const {
    switch (type) {
    case elemType::CQUAD8:
        return wordData()[14];
    case elemType::CTRIA6:
        return wordData()[8];
    case elemType::CQUAD4: case elemType::CQUADR:
        return wordData()[6];
    case elemType::CTRIA3: case elemType::CTRIAR:
        return wordData()[5];
    default:
        return -1;
    }
}

int element::get2DMatDirectType(int word, float& value) {
    // This is the numeric conversion, meaningful for a system id; for an angle the caller must
    // reinterpret the bits of word itself.
    value = static_cast<float>(word);
    if (word == 0) return 2;
    if (word == -1) return 1;
    // Ordinary angles lie far outside this range when read as integers: 30.0 has the bits
    // 0x41F00000, which is 1106247680.
    if (word >= 1 && word <= 4999999) return 1;
    return 2;
}

} // namespace nastran
} // namespace dravik

#include "COMMON/algebra/matrix3.hpp"

namespace dravik {
namespace nastran {

void element::rst2elemVects(const algebra::vector3& r, const algebra::vector3& s,
                            const algebra::vector3& t, algebra::vector3& x, algebra::vector3& y,
                            algebra::vector3& z) {
    try {
        using algebra::vector3;
        // A solid numbered the other way round has r, s, t left-handed, and
        // no right-handed frame lies symmetrically about them: it takes the
        // frame of r, s and -t, so that the mirror image of an element gets
        // the mirror image of its x and y axes. Directions in one plane (a
        // flat solid) give no frame.
        vector3 rs;
        rs.mult(r, s);
        const float handedness = algebra::scalMult(rs, t);
        // The first test catches zero, the second NaN and overflow.
        if (!(handedness != 0.0f) || !std::isfinite(handedness))
            DRAVIK_RAISE("element::rst2elemVects", "degenerate element geometry.");
        const bool leftHanded = handedness < 0.0f;
        vector3 R[3] = {r, s, t};
        if (leftHanded) R[2].mult(t, -1.0f);
        vector3 E[3] = {R[0], R[1], R[2]};
        common::element::orthonormalize(E[0], E[1], E[2]);
        vector3 axis, a, b;
        const int pairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
        // A singular system gives no finite step, an oscillation no end:
        // both are degenerate input.
        for (int pass = 0;; ++pass) {
            if (pass == 100)
                DRAVIK_RAISE("element::rst2elemVects", "no symmetric frame found.");
            float M[3][3];
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) M[i][j] = algebra::scalMult(R[i], E[j]);
            algebra::matrix3 A, Ainv;
            float bv[3];
            // Each row asks for the small rotation w that makes R[p].E[q] equal R[q].E[p]. To
            // first order E changes by w x E, which gives w.(E[q] x R[p] - E[p] x R[q]) = M[q][p]
            // - M[p][q]. All three rows must be built from the same E, before any axis is turned.
            for (int k = 0; k < 3; ++k) {
                const int p = pairs[k][0], q = pairs[k][1];
                a.mult(E[q], R[p]);
                b.mult(E[p], R[q]);
                a -= b;
                for (int c = 0; c < 3; ++c) A(k, c) = a(c);
                bv[k] = M[q][p] - M[p][q];
            }
            Ainv.inverse(A);
            float w[3];
            for (int i = 0; i < 3; ++i) w[i] = Ainv(i, 0) * bv[0] + Ainv(i, 1) * bv[1] + Ainv(i, 2) * bv[2];
            vector3 wv;
            wv.fillComponents(w);
            float theta = wv.norm();
            if (!std::isfinite(theta))
                DRAVIK_RAISE("element::rst2elemVects", "degenerate element geometry.");
            if (theta != 0.0f) axis.div(wv, theta);
            // The equations hold only for small turns, so a step is cut to half a radian and later
            // passes do the rest.
            if (theta > 0.5f) theta = 0.5f;
            const float c = std::cos(theta), sn = std::sin(theta);
            for (int i = 0; i < 3; ++i) {
                vector3 t1, t2, t3;
                // Rotation of E[i] about axis by theta; the product is taken as E x axis, hence
                // the minus sign on sn.
                t1.mult(E[i], c);
                t2.mult(axis, static_cast<float>(algebra::scalMult(axis, E[i])) * (1.0f - c));
                t3.mult(E[i], axis);
                t3.mult(t3, -sn);
                E[i].sum(t1, t2);
                E[i] += t3;
            }
            // Removes the rounding drift, so the axes stay orthonormal from pass to pass.
            common::element::orthonormalize(E[0], E[1], E[2]);
            if (static_cast<double>(theta) <= 1e-5) break;
        }
        // The outputs are assigned only after convergence, so an error leaves them unchanged.
        x = E[0];
        y = E[1];
        z = E[2];
    }
    DRAVIK_TRACE("element::rst2elemVects")
}

} // namespace nastran
} // namespace dravik
