#ifndef PELOMARIX_TESTS_CLA_LAMINATE_LAMINATE_SUPPORT_HPP
#define PELOMARIX_TESTS_CLA_LAMINATE_LAMINATE_SUPPORT_HPP

// Helpers shared by the tests of the laminate definition.

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CLA/laminate/laminate.hpp"
#include "COMMON/algebra/matrixN.hpp"
#include "COMMON/algebra/vectorN.hpp"
#include "CLA/checks.hpp"
#include "support/capture.hpp"

namespace testing_support {

using dravik::cla::idfier;
using dravik::cla::laminate;
using lines = std::vector<std::string>;
using ply = dravik::cla::laminate::ply;

const unsigned int defaultWord = 0x01111124;

// The protected fields of a laminate as member pointers, usable on any
// laminate.
struct lamMembers : laminate {
    static constexpr unsigned int dravik::cla::units::*unitWordOf = &lamMembers::unitWord;
    static constexpr bool laminate::*calculatedOf = &lamMembers::propertiesCalculated;
    static constexpr float dravik::cla::allowables::*ilssOf = &lamMembers::ilss;
    static constexpr float laminate::*thicknessOf = &lamMembers::thickness;
    static constexpr float laminate::*surfacicMassOf = &lamMembers::surfacicMass;
    static constexpr dravik::algebra::matrixN laminate::*ABBDOf = &lamMembers::ABBD;
    static constexpr dravik::algebra::vectorN laminate::*alfaGh2Of = &lamMembers::alfaGh2;
    static constexpr bool laminate::*TdefinedOf = &lamMembers::Tdefined;
    static constexpr bool laminate::*HdefinedOf = &lamMembers::Hdefined;
    static constexpr bool laminate::*MdefinedOf = &lamMembers::Mdefined;
    static constexpr float laminate::*T0Of = &lamMembers::T0;
    static constexpr dravik::algebra::vectorN laminate::*epsFMOf = &lamMembers::epsFM;
    static constexpr dravik::algebra::vectorN laminate::*sigQOf = &lamMembers::sigQ;
};

// Reads and writes the fields that the laminate keeps to itself, as the
// property and response calculations do.
struct lamFields {
    using m = lamMembers;
    static unsigned int word(const dravik::cla::units& u) { return u.*m::unitWordOf; }
    static bool& calculated(laminate& l) { return l.*m::calculatedOf; }
    static float& ilss(laminate& l) { return l.*m::ilssOf; }
    static float& thickness(laminate& l) { return l.*m::thicknessOf; }
    static float& surfacicMass(laminate& l) { return l.*m::surfacicMassOf; }
    static dravik::algebra::matrixN& ABBD(laminate& l) { return l.*m::ABBDOf; }
    static dravik::algebra::vectorN& alfaGh2(laminate& l) { return l.*m::alfaGh2Of; }
    static bool& Tdefined(laminate& l) { return l.*m::TdefinedOf; }
    static bool& Hdefined(laminate& l) { return l.*m::HdefinedOf; }
    static bool& Mdefined(laminate& l) { return l.*m::MdefinedOf; }
    static float& T0(laminate& l) { return l.*m::T0Of; }
    static dravik::algebra::vectorN& epsFM(laminate& l) { return l.*m::epsFMOf; }
    static dravik::algebra::vectorN& sigQ(laminate& l) { return l.*m::sigQOf; }
};

// Whether any of the three response flags is set.
inline bool anyResponse(laminate& l) {
    return lamFields::Tdefined(l) || lamFields::Hdefined(l) || lamFields::Mdefined(l);
}

// Fills the computed properties and a stored response, as the calculations
// would, with recognisable values.
inline void calculate(laminate& l) {
    lamFields::calculated(l) = true;
    lamFields::thickness(l) = 0.75f;
    lamFields::surfacicMass(l) = 1.5f;
    lamFields::ABBD(l).initUnit(6);
    lamFields::alfaGh2(l).initZero(2);
    lamFields::alfaGh2(l).component(1) = 4.0f;
    lamFields::Tdefined(l) = true;
    lamFields::Hdefined(l) = true;
    lamFields::Mdefined(l) = true;
    lamFields::T0(l) = 25.0f;
    lamFields::epsFM(l).initZero(6);
    lamFields::epsFM(l).component(0) = 1e-3f;
    lamFields::sigQ(l).initZero(2);
    lamFields::sigQ(l).component(1) = 3.0f;
    for (int i = 0; i < l.getNbrPlies(); ++i) {
        ply::position& inf = l.responseAt(i, 0);
        ply::position& mid = l.responseAt(i, 1);
        ply::position& sup = l.responseAt(i, 2);
        inf.done = inf.Tdefined = inf.Hdefined = true;
        mid.done = sup.done = sup.Tdefined = true;
        inf.T = 30.0f;
        inf.z = -0.5f;
        mid.sigQMat.initUnit(2);
        sup.sigma.component(5) = 12.0f;
    }
}

// Three plies: two with identifiers, one without.
inline laminate threePlies() {
    laminate l;
    l.setId(idfier(12, "lam"));
    l.addPly(idfier("p1"), idfier(1), 0.25f, 0.0f, 40.0f);
    l.addPly(idfier(5), 0.125f, 45.0f, 0.0f);
    l.addPly(idfier(3, "p3"), idfier("mat"), 0.5f, -45.0f, 50.0f);
    l.setRefT(20.0f);
    l.setRefH(0.5f);
    return l;
}

inline std::vector<float> valuesOf(const dravik::algebra::vectorN& v) {
    return std::vector<float>(v.getComponents(), v.getComponents() + v.getSize());
}

// The five definition values of every ply.
struct plyData {
    idfier plyId, matId;
    float thickness, angle, ilss;
    bool operator==(const plyData& o) const {
        return plyId == o.plyId && matId == o.matId && thickness == o.thickness &&
               angle == o.angle && ilss == o.ilss;
    }
};

inline std::ostream& operator<<(std::ostream& os, const plyData& d) {
    return os << "{" << d.plyId.intId << "," << d.plyId.strId << " / " << d.matId.intId << ","
              << d.matId.strId << " / " << d.thickness << ", " << d.angle << ", " << d.ilss
              << "}";
}

inline std::vector<plyData> pliesOf(const laminate& l) {
    std::vector<plyData> out;
    for (int i = 0; i < l.getNbrPlies(); ++i) {
        plyData d;
        l.getPlyData(i, d.plyId, d.matId, d.thickness, d.angle, d.ilss);
        out.push_back(d);
    }
    return out;
}

// The message of the first failed check printed: a trace rethrows without it.
// Restores the shared shear factors on leaving the scope, so that a test
// that changes them leaves the next tests of the process as it found them.
struct shearFactorsKept {
    const float x = laminate::getMux();
    const float y = laminate::getMuy();
    ~shearFactorsKept() { laminate::setMuxMuy(x, y); }
};

// The lines of a failed check and of a trace in CLA/laminate/laminateDefine.cpp.
inline lines raised(const std::string& func, const std::string& msg) {
    return raisedLines("CLA/laminate/laminateDefine:N", func, msg);
}

inline lines traced(const std::string& func) {
    return tracedLines("CLA/laminate/laminateDefine:N", func);
}

} // namespace testing_support

using testing_support::anyResponse;
using testing_support::shearFactorsKept;
using testing_support::calculate;
using testing_support::CoutCapture;
using testing_support::defaultWord;
using testing_support::expectErr;
using testing_support::idfier;
using testing_support::laminate;
using testing_support::lamFields;
using testing_support::pliesOf;
using testing_support::ply;
using testing_support::plyData;
using testing_support::raised;
using testing_support::raisedMessage;
using testing_support::threePlies;
using testing_support::traced;
using testing_support::valuesOf;
using testing_support::withoutLineNumbers;
using testing_support::operator+;
using lines = std::vector<std::string>;

#endif
