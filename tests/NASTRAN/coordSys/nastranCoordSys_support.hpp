#ifndef PELOMARIX_TESTS_NASTRAN_COORDSYS_NASTRANCOORDSYS_SUPPORT_HPP
#define PELOMARIX_TESTS_NASTRAN_COORDSYS_NASTRANCOORDSYS_SUPPORT_HPP

// Helpers shared by the tests of the Nastran coordinate systems: access to
// the protected data of a system, builders of defined and resolved systems,
// and the lines printed by its failures.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/algebra/vector3.hpp"
#include "NASTRAN/coordSys/coordSys.hpp"
#include "support/capture.hpp"

namespace testing_support {

using dravik::algebra::vector3;
using nastranCs = dravik::nastran::coordSys;

inline vector3 vec(float x, float y, float z) {
    vector3 v;
    v.fillComponents(x, y, z);
    return v;
}

inline std::int32_t floatBits(float f) {
    std::int32_t i;
    std::memcpy(&i, &f, sizeof i);
    return i;
}

struct cachedDefinition {
    vector3 O, V1, V2, V3;
};

// The protected data of a system, read and written from outside.
struct csProbe : nastranCs {
    static std::vector<std::int32_t> wordsOf(const dravik::common::coordSys& cs) {
        const std::int32_t* w = cs.*(&csProbe::words);
        return std::vector<std::int32_t>(w, w + cs.getNbrWords());
    }
    // Sizes the word array to the values and writes them.
    static void setWords(dravik::common::coordSys& cs, const std::vector<std::int32_t>& values) {
        cs.setNbrWords(static_cast<int>(values.size()));
        std::int32_t* w = cs.*(&csProbe::words);
        for (std::size_t k = 0; k < values.size(); ++k) w[k] = values[k];
    }
    static void setKind(dravik::common::coordSys& cs, int type) { cs.*(&csProbe::type) = type; }
    // The cached origin and axes, whatever the flag says.
    static cachedDefinition cached(const dravik::common::coordSys& cs) {
        return {cs.*(&csProbe::O), cs.*(&csProbe::V1), cs.*(&csProbe::V2), cs.*(&csProbe::V3)};
    }
    // Gives the system an origin and axes and marks it resolved.
    static void resolve(dravik::common::coordSys& cs, const vector3& O, const vector3& V1,
                        const vector3& V2, const vector3& V3) {
        cs.*(&csProbe::O) = O;
        cs.*(&csProbe::V1) = V1;
        cs.*(&csProbe::V2) = V2;
        cs.*(&csProbe::V3) = V3;
        cs.setWrt0defined(true);
    }
};

// A system of the given kind code with the given words.
inline nastranCs withWords(int type, int id, const std::vector<std::int32_t>& w) {
    nastranCs cs;
    csProbe::setKind(cs, type);
    cs.setId(id);
    csProbe::setWords(cs, w);
    return cs;
}

// A CORD2 system (kind 20 to 22) defined by RID and the points A, B, C.
inline nastranCs cord2(int type, int id, int rid, const vector3& A, const vector3& B,
                       const vector3& C) {
    std::vector<std::int32_t> w = {id, -1, -1, rid};
    for (const vector3* p : {&A, &B, &C})
        for (int k = 0; k < 3; ++k) w.push_back(floatBits((*p)(k)));
    return withWords(type, id, w);
}

// A resolved system of the given kind with origin O and axes V1, V2, V3.
inline nastranCs resolvedCs(int type, const vector3& O, const vector3& V1, const vector3& V2,
                            const vector3& V3) {
    nastranCs cs = cord2(21, 1, 0, O, O, O);
    csProbe::setKind(cs, type);
    csProbe::resolve(cs, O, V1, V2, V3);
    return cs;
}

inline nastranCs alignedCs(int type) {
    return resolvedCs(type, vec(0, 0, 0), vec(1, 0, 0), vec(0, 1, 0), vec(0, 0, 1));
}

inline void expectVec(const vector3& v, float x, float y, float z) {
    EXPECT_EQ(v(0), x);
    EXPECT_EQ(v(1), y);
    EXPECT_EQ(v(2), z);
}

inline void expectNear(const vector3& v, float x, float y, float z, float tol = 1e-5f) {
    EXPECT_NEAR(v(0), x, tol);
    EXPECT_NEAR(v(1), y, tol);
    EXPECT_NEAR(v(2), z, tol);
}

// Lines printed by a failed check or a trace in the coordinate system source.
inline std::vector<std::string> raised(const std::string& function, const std::string& message) {
    return raisedLines("NASTRAN/coordSys/coordSys:N", function, message);
}

inline std::vector<std::string> traced(const std::string& function) {
    return tracedLines("NASTRAN/coordSys/coordSys:N", function);
}

} // namespace testing_support

using Lines = std::vector<std::string>;
using dravik::algebra::vector3;
using testing_support::alignedCs;
using testing_support::cachedDefinition;
using testing_support::cord2;
using testing_support::CoutCapture;
using testing_support::csProbe;
using testing_support::expectErr;
using testing_support::expectNear;
using testing_support::expectVec;
using testing_support::floatBits;
using testing_support::nastranCs;
using testing_support::operator+;
using testing_support::raised;
using testing_support::resolvedCs;
using testing_support::traced;
using testing_support::vec;
using testing_support::withoutLineNumbers;
using testing_support::withWords;

#endif
