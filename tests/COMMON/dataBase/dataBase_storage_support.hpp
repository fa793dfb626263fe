/*
 * Lets the storage of results in the database class run with no mesh behind it, since every model
 * query is overridden to give nothing. Stored results are built from short literal lists, looked
 * up through keys made of three names, and read back as plain vectors and maps that compare
 * directly. Two results can also be compared field by field, and the expected error text for a
 * source of the database folder is composed here. The using declarations at the end bring most of
 * these names into the including test.
 */
#ifndef PELOMARIX_TESTS_COMMON_DATABASE_DATABASE_STORAGE_SUPPORT_HPP
#define PELOMARIX_TESTS_COMMON_DATABASE_DATABASE_STORAGE_SUPPORT_HPP

// A model database without a model, and builders of stored results, for the
// tests of the result storage.

#include <algorithm>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/group/group.hpp"
#include "COMMON/result/result.hpp"
#include "support/capture.hpp"

namespace testing_support {
namespace storage {

// Every model query answers as for an empty model.
class emptyModelDb : public dravik::common::dataBase {
public:
    void makeAllCrossTables() override {}
    int getNbrCoordSys() const override { return 0; }
    // Lookups by id return null for any id, in agreement with the exists checks, which return
    // false, so a caller must test the pointer before using it.
    const dravik::common::coordSys* getCoordSys(int) const override { return nullptr; }
    bool checkCoordSysExists(int) const override { return false; }
    int getNbrElements() const override { return 0; }
    const dravik::common::element* getElement(int) const override { return nullptr; }
    bool checkElementExists(int) const override { return false; }
    bool checkRbeExists(int) const override { return false; }
    int getNbrNodes() const override { return 0; }
    const dravik::common::node* getNode(int) const override { return nullptr; }
    bool checkNodeExists(int) const override { return false; }
    // Type and dimension are -1 while the node counts are 0, so a loop over an element's nodes or
    // corners does not run.
    int getElementType(int) const override { return -1; }
    std::string getElementTypeName(int) const override { return "NONE"; }
    int getElementDim(int) const override { return -1; }
    int getElementNbrNodes(int) const override { return 0; }
    int getElementNbrCornerNodes(int) const override { return 0; }
    bool elementIsLaminated(int) const override { return false; }
    float getPlyAngle(int, int) const override { return 0.0f; }
    int getLamIdAssociatedToElement(int) const override { return -1; }
    void generateCoordResults(const std::string&, const std::string&,
                              const std::string&) override {}
    // The result passed in comes back as it was, without coordinate entries added.
    void generateCoordResults(const dravik::group&, const std::string&, int,
                              dravik::result&) const override {}
    void generateElemAxesResults(const std::string&, const std::string&, int) override {}
    // These group methods leave their argument untouched: ids already in the group stay, even
    // through matchGroupWithFEM, and none are added.
    void getGroupAllElements(dravik::group&) const override {}
    void getGroupAllNodes(dravik::group&) const override {}
    void getGroupAllRbes(dravik::group&) const override {}
    void getGroupAllCoordSys(dravik::group&) const override {}
    void getGroupAllFEM(dravik::group&) const override {}
    void matchGroupWithFEM(dravik::group&) const override {}
    void getElementsAssociatedToNodes(const dravik::group&, dravik::group&) const override {}
    void insertEntitiesByType(const std::string&, dravik::group::idSet&, int, int) const override {}
    void fillCompDB(dravik::cla::dataBase&) const override {}
    void writeSummary(std::ostream&) const override {}
};

typedef dravik::common::dataBase::key dbKey;

// The arguments go in the order case, subcase, result, the same order in which storedKeys lists
// the names.
inline dbKey K(const std::string& lc, const std::string& sc, const std::string& res) {
    dbKey k;
    k.setCaseId(lc);
    k.setSubCaseId(sc);
    k.setResId(res);
    return k;
}

// The three names of every stored key, in store order.
inline std::vector<std::vector<std::string>> storedKeys(const dravik::common::dataBase& db) {
    std::vector<std::vector<std::string>> out;
    // The order is that of iterating getResults(), so comparing with a literal list checks the
    // order as well as the content.
    for (const auto& e : db.getResults())
        out.push_back({e.first.getCaseId(), e.first.getSubCaseId(), e.first.getResId()});
    return out;
}

// Filled by position from brace lists, so the order of the fields matters: {1, -999, -999, 0,
// -9999, {2.0f}} is element 1, node -999, layer -999, sublayer 0, cid -9999 and one value.
struct entry {
    int elem;
    int node;
    int layer;
    char subLayer;
    int cid;
    std::vector<float> values;
};

// A real result (format 1) of the given tensor order and entries.
inline dravik::result makeResult(const std::string& name, int tensorOrder,
                                 std::initializer_list<entry> entries, int format = 1) {
    dravik::result r;
    r.setName(name);
    r.setTensorOrder(tensorOrder);
    r.setFormat(format);
    for (const entry& e : entries) {
        dravik::result::values v;
        // The count is set before getVals() is written through, as the copy below stores that many
        // floats. It comes from the entry's list and is not checked against tensorOrder.
        v.setNbrVals(static_cast<int>(e.values.size()));
        v.setCid(e.cid);
        std::copy(e.values.begin(), e.values.end(), v.getVals());
        r.insertKeyVal(dravik::result::key(e.elem, e.node, e.layer, e.subLayer), v);
    }
    return r;
}

// A scalar result with one entry per element id (centre, no layer).
inline dravik::result scalars(const std::string& name, std::initializer_list<int> elems,
                              float base = 1.0f) {
    dravik::result r;
    r.setName(name);
    r.setTensorOrder(0);
    r.setFormat(1);
    for (int e : elems) {
        dravik::result::values v;
        v.setNbrVals(1);
        v.setCid(-9999);
        // Values differ from element to element, so a mix-up shows: ids 1, 2, 5 with base 10 give
        // 10, 20, 50. With base 0 they would all be equal.
        v.getVals()[0] = base * static_cast<float>(e);
        r.insertKeyVal(dravik::result::key(e, -999, -999, 0), v);
    }
    return r;
}

// Element id to first value, for scalar results.
inline std::map<int, float> firstValues(const dravik::result& r) {
    std::map<int, float> out;
    // Each entry needs at least one value. Where an element has several keys, by node or layer,
    // the last one met overwrites the others.
    for (const auto& e : r.getData()) out[e.first.getElemId()] = e.second.getConstVals()[0];
    return out;
}

// Returns void because ASSERT_EQ needs it. A failed assertion leaves only this function, and the
// calling test goes on.
inline void expectSameContent(const dravik::result& a, const dravik::result& b) {
    EXPECT_EQ(a.getName(), b.getName());
    EXPECT_EQ(a.getTensorOrder(), b.getTensorOrder());
    EXPECT_EQ(a.getFormat(), b.getFormat());
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(a.getIntId(i), b.getIntId(i));
        EXPECT_EQ(a.getRealId(i), b.getRealId(i));
    }
    // Must stop here on a difference: the loop below advances ib in step with a, and would run
    // past the end of a shorter b.
    ASSERT_EQ(a.getSize(), b.getSize());
    auto ib = b.getData().begin();
    for (const auto& ea : a.getData()) {
        EXPECT_TRUE(ea.first == ib->first);
        EXPECT_EQ(ea.second.getCid(), ib->second.getCid());
        // Stops before the values are read by index, as b's entry could hold fewer. The comparison
        // of floats is exact, without tolerance.
        ASSERT_EQ(ea.second.getNbrVals(), ib->second.getNbrVals());
        for (int i = 0; i < ea.second.getNbrVals(); ++i)
            EXPECT_EQ(ea.second.getConstVals()[i], ib->second.getConstVals()[i]);
        ++ib;
    }
}

// Printed cascades of the result storage sources.
inline std::vector<std::string> raisedIn(const std::string& file, const std::string& func,
                                         const std::string& msg) {
    // With file "gmsh" the place reads "COMMON/dataBase/gmsh:N".
    return raisedLines("COMMON/dataBase/" + file + ":N", func, msg);
}

// Gives the part for one function that the error passed through. A full cascade is the raised
// part, then the traced part of the same function, then those of its callers outwards, joined with
// operator+.
inline std::vector<std::string> tracedIn(const std::string& file, const std::string& func) {
    return tracedLines("COMMON/dataBase/" + file + ":N", func);
}

} // namespace storage
} // namespace testing_support

using testing_support::CoutCapture;
using testing_support::expectErr;
using testing_support::withoutLineNumbers;
using testing_support::operator+;
using testing_support::storage::emptyModelDb;
using testing_support::storage::dbKey;
using testing_support::storage::K;
using testing_support::storage::storedKeys;
using testing_support::storage::makeResult;
using testing_support::storage::scalars;
using testing_support::storage::firstValues;
using testing_support::storage::expectSameContent;
using testing_support::storage::raisedIn;
using testing_support::storage::tracedIn;

#endif
