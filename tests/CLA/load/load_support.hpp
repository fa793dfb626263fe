#ifndef PELOMARIX_TESTS_CLA_LOAD_LOAD_SUPPORT_HPP
#define PELOMARIX_TESTS_CLA_LOAD_LOAD_SUPPORT_HPP

// Helpers shared by the tests of the laminate load.

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "CLA/load/load.hpp"
#include "COMMON/algebra/vectorN.hpp"
#include "COMMON/result/result.hpp"
#include "CLA/checks.hpp"
#include "support/capture.hpp"

namespace testing_support {

using dravik::cla::load;
using lines = std::vector<std::string>;

const unsigned int defaultWord = 0x01111124;

// Reads and writes the fields that the load keeps to itself, on any load.
struct loadFields : load {
    static int& thermalType(load& l) { return l.*(&loadFields::Ttype); }
    static int thermalType(const load& l) { return l.*(&loadFields::Ttype); }
    static int& moistureType(load& l) { return l.*(&loadFields::Htype); }
    static int moistureType(const load& l) { return l.*(&loadFields::Htype); }
    static dravik::algebra::vectorN& fm(load& l) { return l.*(&loadFields::FM); }
    static dravik::algebra::vectorN& q(load& l) { return l.*(&loadFields::Q); }
    static int* types(load& l) { return l.*(&loadFields::componentTypes); }
    static unsigned int word(const dravik::cla::units& u) { return u.*(&loadFields::unitWord); }
};

inline dravik::algebra::vectorN vec(std::initializer_list<float> v) {
    dravik::algebra::vectorN out(static_cast<int>(v.size()));
    int i = 0;
    for (float x : v) out.component(i++) = x;
    return out;
}

inline std::vector<float> valuesOf(const dravik::algebra::vectorN& v) {
    return std::vector<float>(v.getComponents(), v.getComponents() + v.getSize());
}

inline std::vector<int> typesOf(const load& l) {
    return std::vector<int>(l.getComponentTypes(), l.getComponentTypes() + 8);
}

// A real result of the given tensor order with one entry per element id,
// each holding `value` (1, 3 or 6 times) under coordinate system 7.
inline dravik::result shellResult(const std::string& name, int tensorOrder,
                                  std::initializer_list<std::pair<int, float>> entries) {
    dravik::result r;
    r.setName(name);
    r.setTensorOrder(tensorOrder);
    r.setFormat(1);
    const int n = tensorOrder == 0 ? 1 : tensorOrder == 1 ? 3 : 6;
    for (const auto& e : entries) {
        dravik::result::values v;
        v.setNbrVals(n);
        v.setCid(7);
        for (int i = 0; i < n; ++i) v.getVals()[i] = e.second;
        r.insertKeyVal(dravik::result::key(e.first, -999, -999, 0), v);
    }
    return r;
}

// First value of the entry of an element, and its coordinate system.
inline float valueAt(const dravik::result& r, int elem) {
    return r.getData().at(dravik::result::key(elem, -999, -999, 0)).getConstVals()[0];
}

inline int cidAt(const dravik::result& r, int elem) {
    return r.getData().at(dravik::result::key(elem, -999, -999, 0)).getCid();
}

// A load with every field away from its initial value: identifier, both
// loadings, components, types and all six shell results.
inline load populated() {
    load l;
    l.setId(dravik::cla::idfier(4, "full"));
    l.setTinfsup(0, 20.0f, 80.0f);
    l.setHinfsup(10, 0.5f, 1.0f);
    l.setMembrane(vec({1.0f, 2.0f, 3.0f}), 1, 2, 3);
    l.setFlexural(vec({4.0f, 5.0f, 6.0f}), 11, 12, 2);
    l.setOutOfPlane(vec({7.0f, 8.0f}), 3, 11);
    l.setShellForces(shellResult("forces", 2, {{1, 1.0f}}));
    l.setShellMoments(shellResult("moments", 2, {{1, 2.0f}}));
    l.setShellStrains(shellResult("strains", 2, {{1, 3.0f}}));
    l.setShellCurvatures(shellResult("curvatures", 2, {{1, 4.0f}}));
    l.setShellTemperatures(shellResult("temperatures", 0, {{1, 5.0f}}));
    l.setShellMoistures(shellResult("moistures", 0, {{1, 6.0f}}));
    std::map<std::string, std::string> mm = {{"L", "mm"}};
    dravik::cla::units u;
    u.setUnits(mm);
    l.setUnits(u);
    return l;
}

// The six shell result pointers of a load, forces to moistures.
inline std::vector<const dravik::result*> shellSlots(const load& l) {
    return {l.getShellForces(),      l.getShellMoments(),      l.getShellStrains(),
            l.getShellCurvatures(),  l.getShellTemperatures(), l.getShellMoistures()};
}

// Expects l to hold the values of a new load, apart from its identifier.
inline void expectInitialState(const load& l) {
    EXPECT_EQ(loadFields::word(l), defaultWord);
    EXPECT_EQ(loadFields::thermalType(l), -1);
    EXPECT_EQ(loadFields::moistureType(l), -1);
    EXPECT_EQ(l.getTinf(), 0.0f);
    EXPECT_EQ(l.getTsup(), 0.0f);
    EXPECT_EQ(l.getHinf(), 0.0f);
    EXPECT_EQ(l.getHsup(), 0.0f);
    EXPECT_EQ(valuesOf(l.getFM()), std::vector<float>(6, 0.0f));
    EXPECT_EQ(valuesOf(l.getQ()), std::vector<float>(2, 0.0f));
    EXPECT_EQ(typesOf(l), std::vector<int>(8, 1));
    for (const dravik::result* r : shellSlots(l)) EXPECT_EQ(r, nullptr);
}

// The lines of a failed check and of a trace in CLA/load/load.cpp.
inline lines raised(const std::string& func, const std::string& msg) {
    return raisedLines("CLA/load/load:N", func, msg);
}

inline lines traced(const std::string& func) {
    return tracedLines("CLA/load/load:N", func);
}

} // namespace testing_support

using testing_support::CoutCapture;
using testing_support::defaultWord;
using testing_support::expectErr;
using testing_support::expectInitialState;
using testing_support::load;
using testing_support::loadFields;
using testing_support::populated;
using testing_support::raised;
using testing_support::raisedMessage;
using testing_support::shellResult;
using testing_support::shellSlots;
using testing_support::traced;
using testing_support::typesOf;
using testing_support::valueAt;
using testing_support::valuesOf;
using testing_support::vec;
using testing_support::withoutLineNumbers;
using testing_support::operator+;
using lines = std::vector<std::string>;

#endif
