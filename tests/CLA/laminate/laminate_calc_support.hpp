#ifndef PELOMARIX_TESTS_CLA_LAMINATE_LAMINATE_CALC_SUPPORT_HPP
#define PELOMARIX_TESTS_CLA_LAMINATE_LAMINATE_CALC_SUPPORT_HPP

// Materials, laminates and reference values shared by the tests of the
// laminate properties and of the laminate response.

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CLA/dataBase/dataBase.hpp"
#include "CLA/laminate/laminate.hpp"
#include "CLA/load/load.hpp"
#include "CLA/material/material.hpp"
#include "COMMON/algebra/matrixN.hpp"
#include "COMMON/algebra/vectorN.hpp"
#include "support/capture.hpp"

namespace calc_support {

using dravik::algebra::matrixN;
using dravik::algebra::vectorN;
using dravik::cla::dataBase;
using dravik::cla::idfier;
using dravik::cla::laminate;
using dravik::cla::load;
using dravik::cla::material;
using dravik::cla::units;
using floatMap = std::map<std::string, float>;
using rows = std::vector<std::vector<double>>;
using lines = std::vector<std::string>;
using layerSet = std::set<idfier>;

// The orthotropic material of most tests: in-plane moduli E1 100, E2 10,
// nu12 0.25, G12 5, and thermal, moisture and conduction data in material
// axes.
constexpr double E1 = 100.0, E2 = 10.0, NU12 = 0.25, G12 = 5.0;
constexpr double ALFA1 = 1e-3, ALFA2 = 2e-2, BETA1 = 1e-4, BETA2 = 3e-3;
constexpr double RHO = 2.0, CP = 3.0;

inline material orthotropic(const idfier& id) {
    material m;
    m.setType(2);
    m.setId(id);
    m.fillModuli({{"E1", 100.0f}, {"E2", 10.0f}, {"E3", 10.0f}, {"G12", 5.0f}, {"G23", 4.0f},
                  {"G31", 5.0f}, {"nu12", 0.25f}, {"nu23", 0.3f}, {"nu31", 0.025f}});
    m.fillCTEs({{"alfa1", 1e-3f}, {"alfa2", 2e-2f}, {"alfa3", 3e-2f}});
    m.fillCMEs({{"beta1", 1e-4f}, {"beta2", 3e-3f}, {"beta3", 4e-3f}});
    m.fillThermalData({{"lambdaT1", 10.0f}, {"lambdaT2", 1.0f}, {"lambdaT3", 0.5f},
                       {"rho", 2.0f}, {"Cp", 3.0f}});
    m.fillMoistureData({{"lambdaH1", 0.1f}, {"lambdaH2", 0.01f}, {"lambdaH3", 0.02f}});
    m.fillAllowables({{"s1t", 1000.0f}, {"s1c", 800.0f}, {"s2t", 50.0f}, {"s2c", 150.0f},
                      {"s12", 70.0f}, {"st", 400.0f}});
    return m;
}

inline material isotropic(const idfier& id, float E, float nu) {
    material m;
    m.setType(1);
    m.setId(id);
    m.fillModuli({{"E", E}, {"nu", nu}});
    m.fillThermalData({{"lambdaT", 2.0f}, {"rho", 3.0f}, {"Cp", 5.0f}});
    return m;
}

// Reduced stiffness of the orthotropic material in its axes, and turned by
// 90 degrees.
inline rows Q0() {
    const double nu21 = NU12 * E2 / E1;
    const double den = 1.0 - NU12 * nu21;
    return {{E1 / den, NU12 * E2 / den, 0.0}, {NU12 * E2 / den, E2 / den, 0.0}, {0.0, 0.0, G12}};
}

inline rows Q90() {
    rows q = Q0();
    std::swap(q[0][0], q[1][1]);
    return q;
}

// Stiffness times expansion of one ply at 0 degrees (a1, a2 in material
// axes), and the same at 90 degrees.
inline std::vector<double> QA(const rows& q, double a1, double a2) {
    return {q[0][0] * a1 + q[0][1] * a2, q[1][0] * a1 + q[1][1] * a2, 0.0};
}

// [0/90/90/0] of four plies 0.25 thick of material 1: thickness 1.
inline laminate crossPly() {
    laminate l;
    l.setId(idfier("cross"));
    l.addPly(idfier(1), 0.25f, 0.0f, 40.0f);
    l.addPly(idfier(1), 0.25f, 90.0f, 40.0f);
    l.addPly(idfier(1), 0.25f, 90.0f, 40.0f);
    l.addPly(idfier(1), 0.25f, 0.0f, 40.0f);
    return l;
}

// A database holding the orthotropic material under the integer 1.
inline dataBase orthoBase() {
    dataBase db;
    db.insertMaterial(orthotropic(idfier(1)));
    return db;
}

inline std::vector<float> valuesOf(const vectorN& v) {
    return std::vector<float>(v.getComponents(), v.getComponents() + v.getSize());
}

inline std::vector<float> elementsOf(const matrixN& m) {
    std::vector<float> out;
    for (int i = 0; i < m.getSize(); ++i)
        for (int j = 0; j < m.getSize(); ++j) out.push_back(m.component(i, j));
    return out;
}

inline vectorN vectorOf(const std::vector<float>& values) {
    vectorN v(static_cast<int>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) v.getComponents()[i] = values[i];
    return v;
}

inline matrixN matrixOf(const rows& r) {
    matrixN m(static_cast<int>(r.size()));
    for (std::size_t i = 0; i < r.size(); ++i)
        for (std::size_t j = 0; j < r.size(); ++j)
            m.component(int(i), int(j)) = float(r[i][j]);
    return m;
}

// Element-wise comparison, the tolerance scaled by the largest expected
// magnitude.
inline void expectNear(const matrixN& actual, const rows& expected, double relTol = 2e-6) {
    ASSERT_EQ(actual.getSize(), int(expected.size()));
    double scale = 0.0;
    for (const auto& r : expected)
        for (double x : r) scale = std::max(scale, std::fabs(x));
    for (std::size_t i = 0; i < expected.size(); ++i)
        for (std::size_t j = 0; j < expected.size(); ++j)
            EXPECT_NEAR(actual.component(int(i), int(j)), expected[i][j], relTol * scale)
                << "(" << i << "," << j << ")";
}

inline void expectNear(const vectorN& actual, const std::vector<double>& expected,
                       double relTol = 2e-6) {
    ASSERT_EQ(actual.getSize(), int(expected.size()));
    double scale = 0.0;
    for (double x : expected) scale = std::max(scale, std::fabs(x));
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual.getComponents()[i], expected[i], relTol * scale) << "[" << i << "]";
}

// Printed lines of a failed check and of a trace in a laminate source.
inline lines raisedIn(const char* source, const std::string& function,
                      const std::string& message) {
    return testing_support::raisedLines(std::string("CLA/laminate/") + source + ":N",
                                        function, message);
}

inline lines tracedIn(const char* source, const std::string& function) {
    return testing_support::tracedLines(std::string("CLA/laminate/") + source + ":N",
                                        function);
}

// A load of the given eight components and types (1 "FM", 2 "SC", 3 "NS").
inline load mechanical(const std::vector<float>& c, const std::vector<int>& t) {
    load ld;
    ld.setMembrane(vectorOf({c[0], c[1], c[2]}), t[0], t[1], t[2]);
    ld.setFlexural(vectorOf({c[3], c[4], c[5]}), t[3], t[4], t[5]);
    ld.setOutOfPlane(vectorOf({c[6], c[7]}), t[6], t[7]);
    return ld;
}

inline load forces(const std::vector<float>& c) {
    return mechanical(c, {1, 1, 1, 1, 1, 1, 1, 1});
}

} // namespace calc_support

using namespace calc_support;
using testing_support::CoutCapture;
using testing_support::expectErr;
using testing_support::withoutLineNumbers;
using testing_support::operator+;

#endif
