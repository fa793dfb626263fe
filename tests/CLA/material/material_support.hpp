/*
 * Builds sample materials and turns what their fill operations write into plain vectors that the
 * tests can compare. A typical check takes a material from typed() or anisoSample(), passes it
 * with a member pointer to filled(), and hands the result to expectNear with the expected rows.
 * The using lines at the end put these helpers and the main class names in the global scope of
 * each test that includes the header.
 */
#ifndef PELOMARIX_TESTS_CLA_MATERIAL_MATERIAL_SUPPORT_HPP
#define PELOMARIX_TESTS_CLA_MATERIAL_MATERIAL_SUPPORT_HPP

// Helpers shared by the tests of the laminate material.

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CLA/material/material.hpp"
#include "COMMON/algebra/matrixN.hpp"
#include "COMMON/algebra/vectorN.hpp"
#include "support/capture.hpp"

namespace testing_support {

using floatMap = std::map<std::string, float>;
using rows = std::vector<std::vector<float>>;

// The type is set before any data because the fill operations refuse a material whose type cannot
// receive them.
inline dravik::cla::material typed(int type) {
    dravik::cla::material m;
    m.setType(type);
    return m;
}

inline rows rowsOf(const dravik::algebra::matrixN& M) {
    rows out(M.getSize(), std::vector<float>(M.getSize()));
    for (int i = 0; i < M.getSize(); ++i)
        for (int j = 0; j < M.getSize(); ++j) out[i][j] = M.component(i, j);
    return out;
}

// For raw component tables that carry no size: n must not exceed the rows and columns comps really
// has.
inline rows rowsOf(const float* const* comps, int n) {
    rows out(n, std::vector<float>(n));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) out[i][j] = comps[i][j];
    return out;
}

// Copies the components, so the result stays valid after v is gone.
inline std::vector<float> valuesOf(const dravik::algebra::vectorN& v) {
    return std::vector<float>(v.getComponents(), v.getComponents() + v.getSize());
}

// What a fill operation without angle writes (fill3DStiffnessMatrix,
// fill2DalfaVector, ...), as rows or values.
inline rows filled(const dravik::cla::material& m,
                   void (dravik::cla::material::*fill)(dravik::algebra::matrixN&) const) {
    // Starts without a size; the fill operation has to give it one, since rowsOf reads the size
    // afterwards.
    dravik::algebra::matrixN M;
    (m.*fill)(M);
    return rowsOf(M);
}

// The compiler picks between the two overloads by the parameter type of the member pointer.
inline std::vector<float> filled(const dravik::cla::material& m,
                                 void (dravik::cla::material::*fill)(dravik::algebra::vectorN&)
                                     const) {
    dravik::algebra::vectorN v;
    (m.*fill)(v);
    return valuesOf(v);
}

// Matrix product in double precision, rounded once per element.
inline rows product(const rows& a, const rows& b) {
    // Both operands must be square and of this same size; nothing here checks it.
    const std::size_t n = a.size();
    rows out(n, std::vector<float>(n, 0.0f));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t k = 0; k < n; ++k) {
            double s = 0.0;
            // The cast makes the multiplication itself run in double, where a product of two
            // floats is exact.
            for (std::size_t j = 0; j < n; ++j) s += double(a[i][j]) * b[j][k];
            out[i][k] = float(s);
        }
    return out;
}

inline dravik::algebra::vectorN vectorOf(const std::vector<float>& values) {
    dravik::algebra::vectorN v(static_cast<int>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) v.getComponents()[i] = values[i];
    return v;
}

// Element-wise comparison with an absolute tolerance scaled by the largest
// expected magnitude.
inline void expectNear(const rows& actual, const rows& expected, float relTol = 1e-5f) {
    // A size mismatch leaves this function before anything is indexed, though the calling test
    // goes on.
    ASSERT_EQ(actual.size(), expected.size());
    // One tolerance for the whole matrix: with a largest expected value of 100 and relTol 1e-5 it
    // is 0.001, also for expected zeros. If everything expected is zero the tolerance is zero too.
    float scale = 0.0f;
    for (const auto& r : expected)
        for (float x : r) scale = std::max(scale, std::fabs(x));
    for (std::size_t i = 0; i < expected.size(); ++i)
        for (std::size_t j = 0; j < expected.size(); ++j)
            EXPECT_NEAR(actual[i][j], expected[i][j], relTol * scale)
                << "(" << i << "," << j << ")";
}

inline void expectNear(const std::vector<float>& actual, const std::vector<float>& expected,
                       float relTol = 1e-5f) {
    ASSERT_EQ(actual.size(), expected.size());
    float scale = 0.0f;
    for (float x : expected) scale = std::max(scale, std::fabs(x));
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], relTol * scale) << "[" << i << "]";
}

// Unit moduli: compliance and stiffness are exactly the identity.
inline floatMap unitOrthoModuli() {
    // The Poisson ratios are left out; the identity holds only with them counting as zero.
    return {{"E1", 1}, {"E2", 1}, {"E3", 1}, {"G12", 1}, {"G23", 1}, {"G31", 1}};
}

// An anisotropic material whose in-plane stiffness is (100 3 0; 3 10 0; 0 0 5)
// and whose out-of-plane shear stiffness is (5000 0; 0 3500), both in
// material axes.
inline dravik::cla::material anisoSample() {
    dravik::cla::material m = typed(3);
    // No key couples 33 with the in-plane terms, so the plane stress reduction takes nothing away:
    // 100 - 0 * 0 / 1 = 100. C3333 must still be nonzero as the divisor.
    m.fillModuli({{"C1111", 100},
                  {"C1122", 3},
                  {"C2222", 10},
                  {"C1212", 5},
                  {"C3333", 1},
                  {"C3131", 5000},
                  {"C2323", 3500}});
    return m;
}

} // namespace testing_support

using namespace testing_support;
using dravik::algebra::matrixN;
using dravik::algebra::vectorN;
using dravik::cla::material;

#endif
