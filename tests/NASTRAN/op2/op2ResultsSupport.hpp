#ifndef PELOMARIX_TESTS_NASTRAN_OP2_OP2RESULTSSUPPORT_HPP
#define PELOMARIX_TESTS_NASTRAN_OP2_OP2RESULTSSUPPORT_HPP

#include <deque>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/result/result.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/op2/op2Support.hpp"

namespace testing_support {

// The reader's state and the reading filters and switches as at load.
class op2Results : public op2State {
protected:
    void SetUp() override {
        op2State::SetUp();
        resetFilters();
    }
    void TearDown() override {
        resetFilters();
        op2State::TearDown();
    }
    static void resetFilters() {
        dravik::common::dataBase::initResFilters(std::set<std::string>(),
                                                 std::set<std::string>(),
                                                 std::set<std::string>());
        dravik::result::bLayeredResultsReadingEnabled = true;
        dravik::result::key::subLayerType::bMidEnabled = true;
        dravik::result::key::subLayerType::bBottomEnabled = true;
    }
};

// The record of a stored entry of a result, or null.
inline const dravik::result::values* entry(const dravik::nastran::dataBase& db,
                                           const std::string& lc, const std::string& sc,
                                           const std::string& name, int elem, int node,
                                           int layer = -999, int subLayer = 0) {
    dravik::common::dataBase::key k;
    k.setCaseId(lc);
    k.setSubCaseId(sc);
    k.setResId(name);
    const auto it = db.getResults().find(k);
    if (it == db.getResults().end()) return nullptr;
    const dravik::result::key rk(elem, node, layer, static_cast<char>(subLayer));
    const auto e = it->second->getData().find(rk);
    if (e == it->second->getData().end()) return nullptr;
    // A copy of the record, kept for the life of the test program: the
    // store shows its records through views.
    static std::deque<dravik::result::values> copies;
    copies.emplace_back(e->second);
    return &copies.back();
}

inline const dravik::result* stored(const dravik::nastran::dataBase& db, const std::string& lc,
                                    const std::string& sc, const std::string& name) {
    dravik::common::dataBase::key k;
    k.setCaseId(lc);
    k.setSubCaseId(sc);
    k.setResId(name);
    const auto it = db.getResults().find(k);
    return it == db.getResults().end() ? nullptr : it->second;
}

// The values of an entry equal the printed ones to their precision (seven
// significant digits); the coordinate system too when cid is not -10000.
inline void expectValues(const dravik::result::values* v, const std::vector<float>& expected,
                         int cid = -10000) {
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->getNbrVals(), static_cast<int>(expected.size()));
    if (cid != -10000) {
        EXPECT_EQ(v->getCid(), cid);
    }
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(v->getConstVals()[i], expected[i], 6e-7 * std::fabs(expected[i]) + 1e-30)
            << "component " << i;
}

} // namespace testing_support

#endif
