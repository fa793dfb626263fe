#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CLA/laminate/laminate.hpp"
#include "support/capture.hpp"

using dravik::algebra::matrixN;
using dravik::algebra::vectorN;
using dravik::cla::laminate;
using testing_support::CoutCapture;
using testing_support::expectErr;
using testing_support::operator+;
using testing_support::withoutLineNumbers;

namespace {

using builder = void (*)(float, matrixN&);

struct namedBuilder {
    const char* name;
    builder build;
    int order;
};

const std::vector<namedBuilder> builders = {
    {"getSm", laminate::getSm, 2},  {"getSp", laminate::getSp, 2},
    {"getT1", laminate::getT1, 3},  {"getT1t", laminate::getT1t, 3},
    {"getTt", laminate::getTt, 3},  {"getT", laminate::getT, 3},
};

matrixN fromRows(const std::vector<std::vector<float>>& rows) {
    matrixN m(static_cast<int>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = 0; j < rows.size(); ++j)
            m.component(static_cast<int>(i), static_cast<int>(j)) = rows[i][j];
    return m;
}

vectorN fromValues(const std::vector<float>& values) {
    vectorN v(static_cast<int>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) v.getComponents()[i] = values[i];
    return v;
}

std::vector<float> valuesOf(const vectorN& v) {
    return std::vector<float>(v.getComponents(), v.getComponents() + v.getSize());
}

std::vector<float> elementsOf(const matrixN& m) {
    std::vector<float> out;
    for (int i = 0; i < m.getSize(); ++i)
        for (int j = 0; j < m.getSize(); ++j) out.push_back(m.component(i, j));
    return out;
}

bool transposed(const matrixN& a, const matrixN& b) {
    if (a.getSize() != b.getSize()) return false;
    for (int i = 0; i < a.getSize(); ++i)
        for (int j = 0; j < a.getSize(); ++j)
            if (a.component(i, j) != b.component(j, i)) return false;
    return true;
}

// R*M*transpose(R) in double precision, as a reference.
std::vector<double> congruence(const matrixN& R, const matrixN& M) {
    const int n = M.getSize();
    std::vector<double> out(n * n, 0.0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k)
                for (int l = 0; l < n; ++l)
                    out[i * n + j] += double(R.component(i, k)) * M.component(k, l) *
                                      R.component(j, l);
    return out;
}

// A 6x6 matrix with all elements distinct: element (i, j) is 10*i + j.
matrixN numbered6() {
    matrixN m(6);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) m.component(i, j) = float(10 * i + j);
    return m;
}

const matrixN swapXY = fromRows({{0, 1, 0}, {1, 0, 0}, {0, 0, 1}});
const matrixN cycle = fromRows({{0, 1, 0}, {0, 0, 1}, {1, 0, 0}});

std::vector<std::string> traceOf(const char* function) {
    return testing_support::tracedLines("CLA/laminate/laminateCalc:N", function);
}

std::vector<std::string> errorOf(const char* function, const char* message) {
    return testing_support::raisedLines("CLA/laminate/laminateCalc:N", function, message);
}

} // namespace

TEST(LaminateRotation, BuildersGiveTheIdentityAtZero) {
    for (const auto& b : builders) {
        matrixN m(5);
        b.build(0.0f, m);
        ASSERT_EQ(m.getSize(), b.order) << b.name;
        for (int i = 0; i < b.order; ++i)
            for (int j = 0; j < b.order; ++j)
                EXPECT_EQ(m.component(i, j), i == j ? 1.0f : 0.0f) << b.name << i << j;
    }
    matrixN sm;
    laminate::getSm(0.0f, sm);
    EXPECT_TRUE(std::signbit(sm.component(0, 1))); // -s of a zero sine
}

TEST(LaminateRotation, BuildersAt30Degrees) {
    matrixN t1, t, t1m;
    laminate::getT1(30.0f, t1);
    const std::vector<float> expected = {0.75f,       0.25f,      0.8660254f, 0.25f, 0.75f,
                                         -0.8660254f, -0.4330127f, 0.4330127f, 0.5f};
    const std::vector<float> actual = elementsOf(t1);
    for (int k = 0; k < 9; ++k) EXPECT_FLOAT_EQ(actual[k], expected[k]) << k;

    laminate::getT(30.0f, t);
    laminate::getT1(-30.0f, t1m);
    EXPECT_EQ(elementsOf(t), elementsOf(t1m));
    matrixN product;
    product.setToProduct(t, t1);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(product.component(i, j), i == j, 1e-6);
}

TEST(LaminateRotation, BuilderPairsAreTransposes) {
    for (float theta : {0.0f, 17.5f, 30.0f, 45.0f, 90.0f, -123.0f, 400.0f}) {
        matrixN sm, sp, t1, t1t, tt, t;
        laminate::getSm(theta, sm);
        laminate::getSp(theta, sp);
        laminate::getT1(theta, t1);
        laminate::getT1t(theta, t1t);
        laminate::getTt(theta, tt);
        laminate::getT(theta, t);
        EXPECT_TRUE(transposed(sm, sp)) << theta;
        EXPECT_TRUE(transposed(t1, t1t)) << theta;
        EXPECT_TRUE(transposed(tt, t)) << theta;
        // Sp turns a shear pair into the turned frame.
        vectorN pair = fromValues({1.0f, 0.0f});
        vectorN turned;
        turned.setToProduct(sp, pair);
        const double r = theta * 3.14159265358979 / 180.0;
        EXPECT_NEAR(turned.getComponents()[0], std::cos(r), 1e-6) << theta;
        EXPECT_NEAR(turned.getComponents()[1], -std::sin(r), 1e-6) << theta;
    }
}

TEST(LaminateRotation, At90DegreesTheCosineIsNotZero) {
    matrixN t1;
    laminate::getT1(90.0f, t1);
    EXPECT_FLOAT_EQ(t1.component(0, 0), 1.9106855e-15f);
    EXPECT_FLOAT_EQ(t1.component(1, 1), 1.9106855e-15f);
    EXPECT_FLOAT_EQ(t1.component(0, 2), -8.742278e-8f);
    EXPECT_EQ(t1.component(2, 2), -1.0f);
    matrixN sm;
    laminate::getSm(90.0f, sm);
    EXPECT_FLOAT_EQ(sm.component(0, 0), -4.371139e-8f);
}

TEST(LaminateRotation, RotateVectorBlockByBlock) {
    vectorN v6 = fromValues({1, 2, 3, 4, 5, 6});
    laminate::rotateVector(swapXY, v6);
    EXPECT_EQ(valuesOf(v6), (std::vector<float>{2, 1, 3, 5, 4, 6}));
    vectorN v3 = fromValues({1, 2, 3});
    laminate::rotateVector(cycle, v3);
    EXPECT_EQ(valuesOf(v3), (std::vector<float>{2, 3, 1}));

    // Forces turned by T1 and back by T.
    matrixN t1, t;
    laminate::getT1(35.0f, t1);
    laminate::getT(35.0f, t);
    vectorN forces = fromValues({100, -20, 7, 1, 2, 3});
    laminate::rotateVector(t1, forces);
    laminate::rotateVector(t, forces);
    const std::vector<float> back = valuesOf(forces);
    const std::vector<float> start = {100, -20, 7, 1, 2, 3};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(back[k], start[k], 1e-4) << k;
}

TEST(LaminateRotation, RotateVectorRefusesBadSizes) {
    struct Case {
        int rOrder, vSize;
        const char* message;
    };
    const std::vector<Case> cases = {
        {2, 2, "invalid rotation Matrix size"},
        {2, 4, "invalid rotation Matrix size"},
        {6, 6, "invalid rotation Matrix size"},
        {3, 4, "invalid rotated Vector size"},
        {3, 0, "invalid rotated Vector size"},
        {3, 2, "invalid rotated Vector size"},
    };
    for (const auto& c : cases) {
        matrixN R;
        R.initUnit(c.rOrder);
        vectorN v(c.vSize);
        for (int i = 0; i < c.vSize; ++i) v.getComponents()[i] = float(i + 1);
        const std::vector<float> before = valuesOf(v);
        CoutCapture cap;
        dravik::err e = expectErr([&] { laminate::rotateVector(R, v); });
        EXPECT_EQ(withoutLineNumbers(cap.lines()),
                  errorOf("laminate::rotateVector", c.message) +
                      traceOf("laminate::rotateVector(...)"));
        EXPECT_EQ(e.getFunctionText(), "laminate::rotateVector(...)");
        EXPECT_EQ(e.getMessage(), "");
        EXPECT_EQ(valuesOf(v), before);
    }
}

TEST(LaminateRotation, RotateMatrixBlockByBlock) {
    // Swapping x and y exchanges rows and columns 0/1 and 3/4 in all blocks.
    matrixN m = numbered6();
    laminate::rotateMatrix(swapXY, m);
    const int perm[6] = {1, 0, 2, 4, 3, 5};
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            EXPECT_EQ(m.component(i, j), float(10 * perm[i] + perm[j])) << i << j;

    // The 6x6 result is D*M*transpose(D), D block-diagonal with R twice.
    matrixN t1;
    laminate::getT1(25.0f, t1);
    matrixN abbd = numbered6();
    matrixN d(6);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            d.component(i, j) = d.component(i + 3, j + 3) = t1.component(i, j);
    const std::vector<double> reference = congruence(d, abbd);
    laminate::rotateMatrix(t1, abbd);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            EXPECT_NEAR(abbd.component(i, j), reference[i * 6 + j], 1e-4) << i << j;

    matrixN m3 = fromRows({{1, 2, 3}, {4, 5, 6}, {7, 8, 10}});
    const std::vector<double> ref3 = congruence(t1, m3);
    laminate::rotateMatrix(t1, m3);
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(elementsOf(m3)[k], ref3[k], 1e-5) << k;
}

TEST(LaminateRotation, RotateMatrixRefusesBadSizes) {
    struct Case {
        int rOrder, mOrder;
        const char* message;
    };
    const std::vector<Case> cases = {
        {2, 3, "invalid rotation matrix size"},
        {6, 6, "invalid rotation matrix size"},
        {0, 4, "invalid rotation matrix size"},
        {3, 4, "invalid rotated matrix size"},
        {3, 2, "invalid rotated matrix size"},
        {3, 0, "invalid rotated matrix size"},
    };
    for (const auto& c : cases) {
        matrixN R;
        R.initUnit(c.rOrder);
        matrixN m(c.mOrder);
        for (int i = 0; i < c.mOrder; ++i) m.component(i, 0) = float(i + 1);
        const std::vector<float> before = elementsOf(m);
        CoutCapture cap;
        dravik::err e = expectErr([&] { laminate::rotateMatrix(R, m); });
        EXPECT_EQ(withoutLineNumbers(cap.lines()),
                  errorOf("laminate::rotateMatrix", c.message) +
                      traceOf("laminate::rotateMatrix(...)"));
        EXPECT_EQ(e.getFunctionText(), "laminate::rotateMatrix(...)");
        EXPECT_EQ(m.getSize(), c.mOrder);
        EXPECT_EQ(elementsOf(m), before);
    }
}

TEST(LaminateRotation, RotateMatrixByItself) {
    matrixN t1;
    laminate::getT1(30.0f, t1);
    const std::vector<double> reference = congruence(t1, t1);
    laminate::rotateMatrix(t1, t1);
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(elementsOf(t1)[k], reference[k], 1e-6) << k;
}

TEST(LaminateRotation, RotateMatricesAndVectors) {
    laminate::rotateMatricesAndVectors(cycle, {}, {});

    matrixN a = numbered6();
    matrixN b = fromRows({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    vectorN v = fromValues({1, 2, 3, 4, 5, 6});
    laminate::rotateMatricesAndVectors(cycle, {&a, &b, &b}, {&v});
    const int once[6] = {1, 2, 0, 4, 5, 3};
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) EXPECT_EQ(a.component(i, j), float(10 * once[i] + once[j]));
    // b listed twice is rotated twice: index i takes what was at i+2 (mod 3).
    EXPECT_EQ(elementsOf(b), (std::vector<float>{9, 7, 8, 3, 1, 2, 6, 4, 5}));
    EXPECT_EQ(valuesOf(v), (std::vector<float>{2, 3, 1, 5, 6, 4}));

    // R among the matrices: every object turns by R as it was at the call.
    matrixN r = fromRows({{2, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    vectorN w = fromValues({1, 2, 3});
    laminate::rotateMatricesAndVectors(r, {&r}, {&w});
    EXPECT_EQ(elementsOf(r), (std::vector<float>{8, 0, 0, 0, 1, 0, 0, 0, 1}));
    EXPECT_EQ(valuesOf(w), (std::vector<float>{2, 2, 3}));
}

TEST(LaminateRotation, RotateMatricesAndVectorsRefusesASizeBeforeTurningAnything) {
    matrixN first = fromRows({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    matrixN bad(4);
    bad.component(0, 1) = 5.0f;
    matrixN third = fromRows({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    vectorN v = fromValues({1, 2, 3});
    CoutCapture cap;
    dravik::err e = expectErr(
        [&] { laminate::rotateMatricesAndVectors(swapXY, {&first, &bad, &third}, {&v}); });
    EXPECT_EQ(withoutLineNumbers(cap.lines()),
              errorOf("laminate::rotateMatrix", "invalid rotated matrix size") +
                  traceOf("laminate::rotateMatricesAndVectors(...)"));
    EXPECT_EQ(e.getFunctionText(), "laminate::rotateMatricesAndVectors(...)");
    EXPECT_EQ(elementsOf(first), (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(bad.component(0, 1), 5.0f);
    EXPECT_EQ(elementsOf(third), (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(valuesOf(v), (std::vector<float>{1, 2, 3}));
}

TEST(LaminateRotation, RotateMatricesAndVectorsRefusesNullPointers) {
    struct Case {
        bool nullMatrix;
        const char* message;
    };
    for (const Case c : {Case{true, "null matrix pointer in list"},
                         Case{false, "null vector pointer in list"}}) {
        matrixN m = fromRows({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
        vectorN v = fromValues({1, 2, 3});
        std::vector<matrixN*> matrices = {&m};
        std::vector<vectorN*> vectors = {&v};
        if (c.nullMatrix)
            matrices.push_back(nullptr);
        else
            vectors.push_back(nullptr);
        CoutCapture cap;
        dravik::err e =
            expectErr([&] { laminate::rotateMatricesAndVectors(swapXY, matrices, vectors); });
        EXPECT_EQ(withoutLineNumbers(cap.lines()),
                  errorOf("laminate::rotateMatricesAndVectors", c.message) +
                      traceOf("laminate::rotateMatricesAndVectors(...)"));
        EXPECT_EQ(e.getFunctionText(), "laminate::rotateMatricesAndVectors(...)");
        EXPECT_EQ(e.getMessage(), "");
        // Refused before anything is rotated.
        EXPECT_EQ(elementsOf(m), (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
        EXPECT_EQ(valuesOf(v), (std::vector<float>{1, 2, 3}));
    }
}
