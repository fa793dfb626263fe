#ifndef PELOMARIX_TESTS_CLA_UTIL_FEMCALC_SUPPORT_HPP
#define PELOMARIX_TESTS_CLA_UTIL_FEMCALC_SUPPORT_HPP

// A model that associates laminates with elements, laminates with numbered
// plies, result builders and readers for the tests of the finite-element
// laminate calculations.

#include <array>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CLA/laminate/laminate_calc_support.hpp"
#include "CLA/util/femCalc.hpp"
#include "COMMON/dataBase/dataBase_core_support.hpp"
#include "COMMON/result/resKeyList.hpp"
#include "COMMON/result/result.hpp"

namespace femcalc_support {

using dravik::result;
using dravik::resKeyList;
using dravik::cla::femCalc::fiRfReq;
using dravik::cla::femCalc::outputMap;
namespace femCalc = dravik::cla::femCalc;

// The output map of one call, whose results are deleted with the map.
struct outputs {
    outputMap map;
    outputs() = default;
    outputs(const outputs&) = delete;
    outputs& operator=(const outputs&) = delete;
    ~outputs() { femCalc::cleanOutputs(map); }

    // The result filed under name; a failed expectation when there is none.
    const result& at(const std::string& name) const {
        const auto it = map.find(name);
        if (it == map.end() || it->second == nullptr) {
            ADD_FAILURE() << "no output " << name;
            static const result none;
            return none;
        }
        return *it->second;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : map) out.push_back(e.first);
        return out;
    }
};

// A model whose elements have the laminate ids given in lamIds (-1 for the
// others), counting the questions asked.
class lamModel : public testing_support::core::coreDb {
public:
    std::map<int, int> lamIds;
    mutable int queries = 0;

    int getLamIdAssociatedToElement(int elemId) const override {
        ++queries;
        const auto it = lamIds.find(elemId);
        return it == lamIds.end() ? -1 : it->second;
    }
};

// Laminate id, unit system left at the default: plies 1..n of material 1,
// each 0.25 thick, at the given angles.
inline laminate numberedLaminate(int id, const std::vector<float>& angles) {
    laminate l;
    l.setId(idfier(id));
    for (std::size_t i = 0; i < angles.size(); ++i)
        l.addPly(idfier(int(i) + 1), idfier(1), 0.25f, angles[i], 40.0f);
    return l;
}

// One entry of a result built by the tests.
struct entry {
    int elem;
    int node;
    int layer;
    int subLayer;
    std::vector<float> values;
};

inline result makeResult(const std::string& name, int tensorOrder,
                         const std::vector<entry>& entries) {
    result r;
    r.setName(name);
    r.setTensorOrder(tensorOrder);
    r.setFormat(1);
    for (const entry& e : entries) {
        result::values v;
        v.setNbrVals(int(e.values.size()));
        for (std::size_t i = 0; i < e.values.size(); ++i) v.getVals()[i] = e.values[i];
        r.insertKeyVal(result::key(e.elem, e.node, e.layer, char(e.subLayer)), v);
    }
    return r;
}

// The values held under a key, or nothing.
inline std::vector<float> valuesAt(const result& r, int elem, int node, int layer = -999,
                                   int subLayer = 0) {
    const auto it = r.getData().find(result::key(elem, node, layer, char(subLayer)));
    if (it == r.getData().end()) return {};
    const float* v = it->second.getConstVals();
    return std::vector<float>(v, v + it->second.getNbrVals());
}

inline int cidAt(const result& r, int elem, int node, int layer = -999, int subLayer = 0) {
    const auto it = r.getData().find(result::key(elem, node, layer, char(subLayer)));
    return it == r.getData().end() ? 0 : it->second.getCid();
}

// The keys of a result in map order, as (element, node, layer, sub-layer).
inline std::vector<std::array<int, 4>> keysOf(const result& r) {
    std::vector<std::array<int, 4>> out;
    for (const auto& e : r.getData())
        out.push_back({e.first.getElemId(), e.first.getNodeId(), e.first.getLayerId(),
                       int(e.first.getSubLayerId())});
    return out;
}

inline void expectValuesNear(const std::vector<float>& actual, const std::vector<float>& expected,
                             double relTol = 1e-5) {
    ASSERT_EQ(actual.size(), expected.size());
    double scale = 1e-30;
    for (float x : expected) scale = std::max(scale, double(std::fabs(x)));
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], relTol * scale) << "[" << i << "]";
}

// Printed lines of a failed check and of a trace in the femCalc source.
inline lines raisedInFemCalc(const std::string& function, const std::string& message) {
    return testing_support::raisedLines("CLA/util/femCalc:N", function, message);
}

inline lines tracedInFemCalc(const std::string& function) {
    return testing_support::tracedLines("CLA/util/femCalc:N", function);
}

} // namespace femcalc_support

using namespace femcalc_support;

#endif
