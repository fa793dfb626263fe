#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/algebra/vector3.hpp"
#include "COMMON/coordSys/coordSys.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/result/result_model_support.hpp"
#include "COMMON/result/result_support.hpp"
#include "support/alloc_failure.hpp"
#include "support/capture.hpp"

using dravik::result;
using dravik::algebra::vector3;
using dravik::common::coordSys;
using key = dravik::result::key;
using values = dravik::result::values;
using lines = std::vector<std::string>;
using testing_support::model::modelDb;
using testing_support::model::resolved;
using testing_support::core::vec;
using testing_support::core::comps;

namespace {

const std::string manip = "COMMON/result/resultManip:N";
const float cos30 = std::cos(3.14159265f / 6.0f);
const float sin30 = 0.5f;

key k(int elem, int node = -999, int layer = -999, char subLayer = 0) {
    return key(elem, node, layer, subLayer);
}

result make(int order, int format, const std::vector<std::pair<key, values>>& entries) {
    return resultOf("res", order, format, {1, 2, 0.5f, 1.5f}, entries);
}

// The rectangular system whose first axis is basic Y and second basic -X.
coordSys turned(const modelDb& db, int id) {
    return resolved(db, 2, id, vec(0, 0, 0), vec(0, 0, 1), vec(0, 1, 0));
}

coordSys basic() {
    coordSys cs;
    cs.setToZero();
    return cs;
}

// Nodes 1 (1,0,0), 2 (0,1,0), 3 (2,0,0) of analysis system 5; system 5 the
// turned one, system 7 cylindrical about basic Z; element 10 (nodes 1, 2)
// has turned local, material, ijk and projected frames; element 20 (nodes 1,
// 3) is laminated (laminate 3, ply 2 at 30 degrees) with a turned laminate
// frame; element 30 (node 2) is a laminated element without laminate id.
struct refModel {
    modelDb db;
    refModel() {
        db.addSystem(2, 5, vec(0, 0, 0), vec(0, 0, 1), vec(0, 1, 0));
        db.addSystem(1, 7, vec(0, 0, 0), vec(0, 0, 1), vec(1, 0, 0));
        db.addNode(1, 1, 0, 0);
        db.addNode(2, 0, 1, 0);
        db.addNode(3, 2, 0, 0, 0, 5);
        const auto frame = std::make_shared<coordSys>(turned(db, -1));
        auto& e10 = db.addElement(10, {1, 2});
        e10.local = e10.material = e10.ijk = e10.projected = frame;
        auto& e20 = db.addElement(20, {1, 3});
        e20.laminate = frame;
        e20.lamId = 3;
        db.setLaminated(20);
        db.setPlyAngle(3, 2, 30.0f);
        auto& e30 = db.addElement(30, {2});
        e30.laminate = frame;
        db.setLaminated(30);
    }
    // A change with the record's own ids as the source.
    void toCs(result& r, int toCsId) {
        const coordSys none;
        r.modifyRefCoordSys(db, -9999, none, vector3(), toCsId, none, vector3());
    }
};

void expectValues(const result& r, const key& at, int cid, const std::vector<float>& expected,
                  float tol = 1e-5f) {
    const auto it = r.getData().find(at);
    ASSERT_NE(it, r.getData().end());
    EXPECT_EQ(it->second.getCid(), cid);
    const std::vector<float> got = valsOf(it->second);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], tol) << i;
}

void expectNear3(const vector3& v, const std::vector<float>& expected, float tol = 1e-4f) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(v(i), expected[i], tol) << i;
}

// A failing check raised in the manipulations: the lines printed before, its
// report, then one trace per operation it leaves, each with its message.
template <class F>
void expectFailure(F&& f, const std::string& function, const std::string& message,
                   const lines& before, const std::vector<std::string>& traceMessages) {
    CoutCapture cap;
    const dravik::err e = expectErr(std::forward<F>(f));
    EXPECT_EQ(e.getFunctionText(), function);
    lines expected = before + testing_support::raisedLines(manip, function, message);
    for (const std::string& m : traceMessages) {
        expected = expected + lines{"Error caught in :  " + manip, "   in function :  " + function,
                                    "   with message :  " + m};
        EXPECT_EQ(e.getMessage(), m);
    }
    EXPECT_EQ(withoutLineNumbers(cap.lines()), expected);
}

// A failure raised below the operation: the report carries the message, and
// the record that leaves names the operation.
template <class F>
void expectFailureBelow(F&& f, const std::string& function, const std::string& message) {
    CoutCapture cap;
    const dravik::err e = expectErr(std::forward<F>(f));
    EXPECT_EQ(e.getFunctionText(), function);
    bool reported = false;
    for (const std::string& l : cap.lines()) reported = reported || l == "   " + message;
    EXPECT_TRUE(reported) << cap.str();
}

const std::vector<std::string> atEnd = {"at the end of method"};

} // namespace

// ---------------------------------------------------------------------------
// Change of the reference coordinate system of values

TEST(ResultModifyRefCoordSys, ScalarResultsOnlyLoseTheirSystem) {
    refModel m;
    result r = make(0, 1, {{k(10), vals(5, {1})}, {k(99, 98), vals(-1, {2})}});
    // Neither the absent target system nor the absent element and node are
    // asked for.
    m.toCs(r, 77);
    expectGeneralData(r, "res", 0, 1, {1, 2, 0.5f, 1.5f});
    expectSameEntries(r, make(0, 1, {{k(10), vals(-9999, {1})}, {k(99, 98), vals(-9999, {2})}}));
}

TEST(ResultModifyRefCoordSys, RotatesEveryFormAndTensorOrder) {
    struct rotation {
        int order;
        int format;
        values record;
        std::vector<float> expected;
    };
    const rotation cases[] = {
        {1, 1, vals(0, {1, 0, 0}), {0, -1, 0}},
        {1, 1, vals(0, {0, 2, 3}), {2, 0, 3}},
        {2, 1, vals(0, {1, 0, 0, 0, 0, 0}), {0, 1, 0, 0, 0, 0}},
        {2, 1, vals(0, {0, 0, 0, 1, 0, 0}), {0, 0, 0, -1, 0, 0}},
        // Both parts are turned by the same matrix.
        {1, 2, vals(0, {1, 0, 0, 0, 2, 0}), {0, -1, 0, 2, 0, 0}},
        {2, 2, vals(0, {1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}),
         {0, 1, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0}},
        // Magnitudes and phases come back as such.
        {1, 3, vals(0, {1, 0, 0, 30, 0, 0}), {0, 1, 0, 0, 210, 0}},
    };
    for (const rotation& c : cases) {
        SCOPED_TRACE(testing::Message() << c.order << "/" << c.format);
        refModel m;
        result r = make(c.order, c.format, {{k(10, 1), c.record}});
        m.toCs(r, 5);
        expectGeneralData(r, "res", c.order, c.format, {1, 2, 0.5f, 1.5f});
        expectValues(r, k(10, 1), 5, c.expected, 1e-4f);
    }
}

TEST(ResultModifyRefCoordSys, SourcesAndTargetsOfTheEntities) {
    refModel m;
    // From element and node systems to the basic one.
    result r = make(1, 1,
                    {{k(10), vals(-1, {0, -1, 0})},
                     {k(10, 1), vals(-3, {0, -1, 0})},
                     {k(10, 2), vals(-5, {0, -1, 0})},
                     {k(-999, 3), vals(-2, {0, -1, 0})},
                     {k(-999, 1), vals(5, {0, -1, 0})}});
    m.toCs(r, 0);
    for (const auto& entry : r.getData()) expectValues(r, entry.first, 0, {1, 0, 0});

    // And back, to the element's local system and the node's analysis one.
    result back = make(1, 1, {{k(10), vals(0, {1, 0, 0})}, {k(-999, 3), vals(7, {0, 1, 0})}});
    m.toCs(back, -1);
    expectValues(back, k(10), -1, {0, -1, 0});
    // Node 3 has no element: its record keeps its system.
    expectValues(back, k(-999, 3), 7, {0, 1, 0});
    result nodal = make(1, 1, {{k(-999, 3), vals(7, {0, 1, 0})}});
    m.toCs(nodal, -2);
    // At node 3, on the X axis, the cylindrical axes are the basic ones.
    expectValues(nodal, k(-999, 3), -2, {1, 0, 0});
}

TEST(ResultModifyRefCoordSys, EntriesThatStayAsTheyAre) {
    refModel m;
    const values v = vals(0, {1, 2, 3});
    // An entry already in the target stays without a word; one that cannot
    // be turned is told.
    const lines unturned = {"Warning: modifyRefCoordSys left 1 entry as it was: its system or the "
                            "target has no axes where it lies."};
    struct stay {
        int target;
        key at;
        int cid;
        bool told;
    };
    const stay cases[] = {
        {0, k(10), 0, false},  // already in the target
        {5, k(10), 5, false},  //
        {-1, k(10), -1, false},
        {-9999, k(10), -9999, false},
        {5, k(10), -9999, true},    // own id "NONE"
        {-1, k(-999, 1), 0, true},  // no element for "elemCS"
        {-2, k(10), 0, true},       // no node for "nodeCS"
        {-5, k(20), 0, true},       // an element without the system
        // No element: "matCS" without asking whether it is laminated (the
        // model refuses that question for an element it lacks).
        {-3, k(-999, 1), 0, true},
        {-6, k(20, -999, 0), -4, true},     // no ply for layer 0
        {-6, k(20, -999, -999), -4, true},  // nor for "NONE"
    };
    for (const stay& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target << " " << c.cid);
        values own = v;
        own.setCid(c.cid);
        result r = make(1, 1, {{c.at, own}});
        CoutCapture cap;
        m.toCs(r, c.target);
        expectSameEntries(r, make(1, 1, {{c.at, own}}));
        EXPECT_EQ(cap.lines(), c.told ? unturned : lines());
    }
    // Target "NONE": the values stay and the id goes, except where the source
    // has no system.
    result r = make(1, 1, {{k(-999, 1), vals(5, {1, 2, 3})}, {k(-999, 2), vals(-1, {4, 5, 6})}});
    CoutCapture cap;
    m.toCs(r, -9999);
    expectSameEntries(r, make(1, 1, {{k(-999, 1), vals(-9999, {1, 2, 3})},
                                     {k(-999, 2), vals(-1, {4, 5, 6})}}));
    // Element axes at nodes, as a remapping leaves them, stay in no frame of
    // the basic system: one line for the call.
    result atNodes = make(1, 1, {{k(-999, 1), vals(-1, {1, 2, 3})},
                                 {k(-999, 2), vals(-1, {4, 5, 6})},
                                 {k(-999, 3), vals(0, {7, 8, 9})}});
    const result before = atNodes;
    m.toCs(atNodes, 0);
    expectSameEntries(atNodes, before);
    EXPECT_EQ(cap.lines(),
              unturned + lines{"Warning: modifyRefCoordSys left 2 entries as they were: their "
                               "system or the target has no axes where they lie."});
    // A caller that tells them itself is given the count, without a line.
    CoutCapture quiet;
    const coordSys none;
    EXPECT_EQ(atNodes.modifyRefCoordSys(m.db, -9999, none, vector3(), 0, none, vector3(),
                                        result::leftEntries::callerPrintsLine),
              2u);
    EXPECT_EQ(quiet.str(), "");
}

TEST(ResultModifyRefCoordSys, ImposedSourcesAndUserSystems) {
    refModel m;
    const coordSys from = basic();
    const coordSys to = turned(m.db, 44);
    // An imposed source replaces every record's own id.
    result r = make(1, 1, {{k(-999, 1), vals(-2000, {1, 0, 0})}, {k(-999, 2), vals(5, {1, 0, 0})}});
    r.modifyRefCoordSys(m.db, -2000, from, vector3(), -2000, to, vector3());
    expectValues(r, k(-999, 1), -2000, {0, -1, 0});
    expectValues(r, k(-999, 2), -2000, {0, -1, 0});

    // The projected system is the element's, made from the given reference
    // system and direction.
    const coordSys ref = resolved(m.db, 2, 7, vec(0, 0, 0), vec(0, 0, 1), vec(1, 0, 0));
    result p = make(1, 1, {{k(10), vals(0, {0, -1, 0})}});
    p.modifyRefCoordSys(m.db, -1000, ref, vec(0, 0, 1), 0, ref, vector3());
    expectValues(p, k(10), 0, {1, 0, 0});
    EXPECT_EQ(m.db.element(10).projectedRefId, 7);
    EXPECT_EQ(comps(m.db.element(10).projectedDir), (std::vector<float>{0, 0, 1}));
    result q = make(1, 1, {{k(10), vals(0, {1, 0, 0})}});
    q.modifyRefCoordSys(m.db, -9999, ref, vector3(), -1000, ref, vec(1, 0, 0));
    expectValues(q, k(10), -1000, {0, -1, 0});
    EXPECT_EQ(comps(m.db.element(10).projectedDir), (std::vector<float>{1, 0, 0}));
}

TEST(ResultModifyRefCoordSys, LaminateAndPlySystems) {
    refModel m;
    result r = make(1, 1,
                    {{k(20, -999, 2), vals(-6, {1, 0, 0})},
                     {k(20, -999, 2, 101), vals(-6, {0, 1, 0})}});
    m.toCs(r, -4);
    expectValues(r, k(20, -999, 2), -4, {cos30, -sin30, 0});
    expectValues(r, k(20, -999, 2, 101), -4, {sin30, cos30, 0});
    m.toCs(r, -6);
    expectValues(r, k(20, -999, 2), -6, {1, 0, 0});
    expectValues(r, k(20, -999, 2, 101), -6, {0, 1, 0});

    // A ply tensor turned back: only XX = 1 in the ply system.
    result t = make(2, 1, {{k(20, -999, 2), vals(-4, {1, 0, 0, 0, 0, 0})}});
    m.toCs(t, -6);
    expectValues(t, k(20, -999, 2), -6, {0.75f, 0.25f, 0, cos30 * sin30, 0, 0});

    // "matCS" on a laminated element gives the id the element answers; on
    // another element, its material system.
    result mat = make(1, 1, {{k(10), vals(0, {1, 0, 0})}, {k(20, -999, 2), vals(0, {1, 0, 0})}});
    m.toCs(mat, -3);
    expectValues(mat, k(10), -3, {0, -1, 0});
    expectValues(mat, k(20, -999, 2), -6, {0, -1, 0});
}

TEST(ResultModifyRefCoordSys, CylindricalTargetDependsOnThePosition) {
    refModel m;
    result r = make(1, 1,
                    {{k(-999, 1), vals(0, {3, 0, 0})},
                     {k(-999, 2), vals(0, {0, 3, 0})},
                     {k(-999, 2, 1), vals(0, {1, 0, 0})}});
    m.toCs(r, 7);
    expectValues(r, k(-999, 1), 7, {3, 0, 0});
    expectValues(r, k(-999, 2), 7, {3, 0, 0});
    expectValues(r, k(-999, 2, 1), 7, {0, -1, 0});
}

TEST(ResultModifyRefCoordSys, FailuresLeaveTheResultAsItWas) {
    struct refusal {
        int format;
        int order;
        key at;
        values record;
        int target;
        lines before;
        const char* message;
    };
    const refusal cases[] = {
        {1, 1, k(99), vals(0, {1, 0, 0}), 5, {"elemId = 99"}, "Element not found in DB"},
        {1, 1, k(-999, 98), vals(0, {1, 0, 0}), 5, {"nodeId = 98"}, "Node not found in DB"},
        {1, 1, k(10), vals(-1000, {1, 0, 0}), 5, {}, "cannot modify a Result in projected CS"},
        {1, 1, k(10), vals(-2000, {1, 0, 0}), 5, {},
         "cannot modify a Result in user defined CS: turn it with modifyRefCoordSys giving that "
         "CoordSys as FromCs, or add the CoordSys to the DataBase (addCoordSys) and turn the Result "
         "to its id"},
        {4, 1, k(10), vals(0, {1, 0, 0}), 5, {}, "invalid format."},
        {1, -1, k(10), vals(0, {1, 0, 0}), 5, {}, "invalid tensor order."},
        {1, 1, k(30, -999, 1), vals(-6, {1, 0, 0}), -4, {}, "element has no laminte properties"},
        {1, 1, k(10), vals(0, {1, 0, 0}), -7, {}, "invalid target coordinate system id."},
    };
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.message);
        refModel m;
        // The first entry can be changed: it must not be.
        const result before = make(c.order, c.format,
                                   {{k(-999, 1, 5), vals(0, {1, 0, 0})}, {c.at, c.record}});
        result r = before;
        expectFailure([&] { m.toCs(r, c.target); }, "result::modifyRefCoordSys", c.message,
                      c.before, atEnd);
        expectSameResult(r, before);
    }

    // Failures below keep their own messages: a target that the database
    // lacks fails also without entries.
    refModel m;
    result empty = make(1, 1, {});
    expectFailureBelow([&] { m.toCs(empty, 77); }, "result::modifyRefCoordSys",
                       "coordSys not found !");
    result wrongCount = make(1, 1, {{k(10), vals(0, {1, 0, 0, 0})}});
    expectFailureBelow([&] { m.toCs(wrongCount, 5); }, "result::modifyRefCoordSys",
                       "number of components must be 3!");
    EXPECT_EQ(valsOf(wrongCount.getData().at(k(10))), (std::vector<float>{1, 0, 0, 0}));
}

TEST(ResultModifyRefCoordSys, EachEntityIsAskedForOnce) {
    refModel m;
    m.db.addElement(11, {1, 2}).local = m.db.element(10).local;
    result r = make(2, 1, {});
    for (int e : {10, 11})
        for (int layer = 1; layer <= 3; ++layer)
            for (char sub : {char(101), char(103)})
                r.insertKeyVal(k(e, -999, layer, sub), vals(-1, {1, 0, 0, 0, 0, 0}));
    m.db.elementQueries = 0;
    m.toCs(r, 0);
    EXPECT_EQ(m.db.elementQueries, 2);
    EXPECT_EQ(m.db.element(10).framesBuilt, 1);
    EXPECT_EQ(m.db.element(11).framesBuilt, 1);
    for (const auto& entry : r.getData())
        expectValues(r, entry.first, 0, {0, 1, 0, 0, 0, 0});

    // Between database systems nothing is allocated per entry.
    result big = make(2, 1, {});
    for (int n = 0; n < 2000; ++n) big.insertKeyVal(k(-999, 1, n), vals(0, {1, 2, 3, 4, 5, 6}));
    const long before = testing_support::allocationCount();
    m.toCs(big, 5);
    EXPECT_LE(testing_support::allocationCount() - before, 20);
    expectValues(big, k(-999, 1, 1999), 5, {2, 1, 3, -4, -6, 5});
}

// ---------------------------------------------------------------------------
// Change of the coordinate system of positions

namespace {

// System 3 rectangular at (10, 0, 0) with the basic axes, system 7
// cylindrical about basic Z; node 12 defined in system 3, node 13 in the
// basic system, node 14 in system -5.
struct positionModel {
    modelDb db;
    positionModel() {
        db.addSystem(2, 3, vec(10, 0, 0), vec(10, 0, 1), vec(11, 0, 0));
        db.addSystem(1, 7, vec(0, 0, 0), vec(0, 0, 1), vec(1, 0, 0));
        db.addNode(12, 11, 2, 0, 3);
        db.addNode(13, 0, 3, 0, 0);
        db.addNode(14, 0, 0, 0, -5);
    }
};

const char* const positionText = "result::modifyPositionRefCoordSys";

} // namespace

TEST(ResultModifyPositionRefCoordSys, PointsIntoAnotherSystem) {
    positionModel m;
    const coordSys none;
    result r = make(1, 1,
                    {{k(-999, 13, 1), vals(0, {1, 0, 0})},
                     {k(1), vals(0, {0, 2, 5})},
                     {k(-999, 12), vals(-2, {1, 2, 0})},
                     {k(-999, 13), vals(-2, {0, 3, 0})},
                     {k(2), vals(7, {4, 33, 1})}});
    r.modifyPositionRefCoordSys(m.db, 7, none);
    expectValues(r, k(-999, 13, 1), 7, {1, 0, 0});
    expectValues(r, k(1), 7, {2, 90, 5}, 1e-4f);
    expectValues(r, k(-999, 12), 7,
                 {std::sqrt(125.0f), std::atan2(2.0f, 11.0f) * 57.2957795f, 0}, 1e-4f);
    expectValues(r, k(-999, 13), 7, {3, 90, 0}, 1e-4f);
    expectValues(r, k(2), 7, {4, 33, 1});

    // Into a user system equal to a database one: the same coordinates.
    const coordSys user = *m.db.getCoordSys(3);
    result u = make(1, 1, {{k(1), vals(3, {1, 2, 3})}, {k(2), vals(-2000, {5, 5, 5})}});
    u.modifyPositionRefCoordSys(m.db, -2000, user);
    expectValues(u, k(1), -2000, {1, 2, 3}, 1e-5f);
    expectValues(u, k(2), -2000, {5, 5, 5});

    // Nothing to convert: no failure.
    result empty = make(1, 1, {});
    empty.modifyPositionRefCoordSys(m.db, 0, none);
    EXPECT_EQ(empty.getSize(), 0);
}

TEST(ResultModifyPositionRefCoordSys, RefusalsLeaveTheResultAsItWas) {
    struct refusal {
        int format;
        int order;
        key at;
        values record;
        int target;
        lines before;
        const char* message;
    };
    const refusal cases[] = {
        {2, 1, k(1), vals(0, {1, 0, 0, 0, 0, 0}), 0, {}, "real Results only are accepted"},
        {-1, 1, k(1), vals(0, {1, 0, 0}), 0, {}, "real Results only are accepted"},
        {1, 0, k(1), vals(0, {1}), 0, {}, "Position must be given by a vectorial field."},
        {1, 1, k(1), vals(0, {1, 0, 0}), -1, {}, "toCSId() must be >= 0 or -2000."},
        {1, 1, k(1), vals(0, {1, 0, 0}), -9999, {}, "toCSId() must be >= 0 or -2000."},
        {1, 1, k(1), vals(0, {1, 0, 0, 4, 5, 6}), 0, {},
         "Number of coordinate components must be 3."},
        {1, 1, k(-999, 98), vals(0, {1, 0, 0}), 0, {"nodeId = 98"}, "Node not found in DB"},
        {1, 1, k(1), vals(-2000, {1, 0, 0}), 0, {}, "nodal coordinate system id must be >= 0."},
        {1, 1, k(1), vals(-9999, {1, 0, 0}), 0, {}, "nodal coordinate system id must be >= 0."},
        {1, 1, k(1), vals(-2, {1, 0, 0}), 0, {},
         "nodal coordinate system acceptable only for nodal coordinates."},
        {1, 1, k(-999, 14), vals(-2, {1, 0, 0}), 0, {},
         "nodal coordinate system id must be >= 0."},
    };
    const coordSys none;
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.message);
        positionModel m;
        const result before =
            make(c.order, c.format, {{k(-999, 13, 1), vals(3, {1, 0, 0})}, {c.at, c.record}});
        result r = before;
        expectFailure([&] { r.modifyPositionRefCoordSys(m.db, c.target, none); }, positionText,
                      c.message, c.before, {""});
        expectSameResult(r, before);
        // The checks of the whole result fail also without entries.
        if (c.at == k(1) && c.record.getNbrVals() == 3 && c.record.getCid() == 0) {
            result empty = make(c.order, c.format, {});
            expectFailure([&] { empty.modifyPositionRefCoordSys(m.db, c.target, none); },
                          positionText, c.message, c.before, {""});
        }
    }
    // An entry already in the target is checked as well.
    positionModel m;
    result six = make(1, 1, {{k(1), vals(0, {1, 0, 0, 4, 5, 6})}});
    expectFailure([&] { six.modifyPositionRefCoordSys(m.db, 0, none); }, positionText,
                  "Number of coordinate components must be 3.", {}, {""});
}

// ---------------------------------------------------------------------------
// Resultant force and moment

namespace {

// Nodes 1 (1,0,0), 2 (0,2,0); elements 100 and 101 on node 1; system 5 the
// turned one, system 7 cylindrical about basic Z.
struct torseurModel {
    modelDb db;
    torseurModel() {
        db.addSystem(2, 5, vec(0, 0, 0), vec(0, 0, 1), vec(0, 1, 0));
        db.addSystem(1, 7, vec(0, 0, 0), vec(0, 0, 1), vec(1, 0, 0));
        db.addNode(1, 1, 0, 0);
        db.addNode(2, 0, 2, 0);
        db.addElement(100, {1, 2});
        db.addElement(101, {1});
    }
};

// Outputs preset to values that a call must either replace or keep.
struct torseurOutputs {
    vector3 force = vec(9, 9, 9);
    vector3 moment = vec(8, 8, 8);
    bool isComplex = true;
    vector3 forceI = vec(7, 7, 7);
    vector3 momentI = vec(6, 6, 6);

    void expectUntouched() const {
        EXPECT_EQ(comps(force), (std::vector<float>{9, 9, 9}));
        EXPECT_EQ(comps(moment), (std::vector<float>{8, 8, 8}));
        EXPECT_TRUE(isComplex);
        EXPECT_EQ(comps(forceI), (std::vector<float>{7, 7, 7}));
        EXPECT_EQ(comps(momentI), (std::vector<float>{6, 6, 6}));
    }
};

void torseur(const modelDb& db, const result& f, const result& m, int csId, const vector3& point,
             torseurOutputs& o) {
    result::calcTorseur(db, f, m, csId, point, o.force, o.moment, o.isComplex, o.forceI,
                        o.momentI);
}

void torseur(const modelDb& db, const result& f, const result& m, const coordSys& cs,
             const vector3& point, torseurOutputs& o) {
    result::calcTorseur(db, f, m, cs, point, o.force, o.moment, o.isComplex, o.forceI,
                        o.momentI);
}

// Element-nodal forces: two records at node 1 (the second given in system 5)
// and one at node 2; one moment.
result forces() {
    return make(1, 1,
                {{k(100, 1), vals(0, {0, 1, 0})},
                 {k(100, 2), vals(0, {0, 0, 1})},
                 {k(101, 1), vals(5, {1, 0, 0})}});
}

result moments() { return make(1, 1, {{k(100, 1), vals(0, {0, 0, 1})}}); }

} // namespace

TEST(ResultCalcTorseur, RealResultants) {
    torseurModel m;
    torseurOutputs o;
    torseur(m.db, make(1, 1, {}), make(1, 1, {}), 0, vector3(), o);
    expectNear3(o.force, {0, 0, 0});
    expectNear3(o.moment, {0, 0, 0});
    EXPECT_FALSE(o.isComplex);
    EXPECT_EQ(comps(o.forceI), (std::vector<float>{7, 7, 7}));
    EXPECT_EQ(comps(o.momentI), (std::vector<float>{6, 6, 6}));

    // About the basic origin: r x F summed, plus the free moment.
    torseur(m.db, forces(), moments(), 0, vector3(), o);
    expectNear3(o.force, {0, 2, 1});
    expectNear3(o.moment, {2, 0, 3});

    // About basic (0, 0, 1), given in system 5, along its axes (Y, -X, Z).
    torseur(m.db, forces(), moments(), 5, vec(0, 0, 1), o);
    expectNear3(o.force, {2, 0, 1});
    expectNear3(o.moment, {0, -4, 3});

    // Along the local axes of a cylindrical system at the point.
    const result f = make(1, 1, {{k(-999, 1), vals(0, {1, 0, 0})}});
    torseur(m.db, f, make(1, 1, {}), *m.db.getCoordSys(7), vec(1, 90, 0), o);
    expectNear3(o.force, {0, -1, 0});
    expectNear3(o.moment, {0, 0, 1});
    torseur(m.db, f, make(1, 1, {}), 7, vec(1, 0, 0), o);
    expectNear3(o.force, {1, 0, 0});
    expectNear3(o.moment, {0, 0, 0});

    // Points near and far from the basic origin.
    const result g = make(1, 1, {{k(-999, 1), vals(0, {0, 1, 0})}});
    torseur(m.db, g, make(1, 1, {}), 0, vec(0.5f, 0, 0), o);
    expectNear3(o.moment, {0, 0, 0.5f});
    torseur(m.db, g, make(1, 1, {}), 0, vec(2000, 0, 0), o);
    expectNear3(o.moment, {0, 0, -1999}, 1e-2f);
    EXPECT_FALSE(o.isComplex);
}

TEST(ResultCalcTorseur, ComplexResultants) {
    torseurModel m;
    torseurOutputs o;
    const result f = make(1, 1, {{k(-999, 1), vals(0, {0, 1, 0})}});
    const result ri = make(1, 2, {{k(-999), vals(0, {0, 0, 1, 0, 0, 5})}});
    torseur(m.db, f, ri, 0, vector3(), o);
    EXPECT_TRUE(o.isComplex);
    expectNear3(o.force, {0, 1, 0});
    expectNear3(o.moment, {0, 0, 2});
    expectNear3(o.forceI, {0, 0, 0});
    expectNear3(o.momentI, {0, 0, 5});

    // Magnitudes and phases are split into real and imaginary parts.
    const result mp = make(1, 3, {{k(-999, 2), vals(0, {0, 0, 2, 0, 0, 90})}});
    o = torseurOutputs();
    o.isComplex = false;
    torseur(m.db, mp, make(1, 1, {}), 0, vector3(), o);
    EXPECT_TRUE(o.isComplex);
    expectNear3(o.force, {0, 0, 0});
    expectNear3(o.forceI, {0, 0, 2});
    expectNear3(o.momentI, {4, 0, 0});
}

TEST(ResultCalcTorseur, FailuresLeaveTheOutputsAsTheyWere) {
    torseurModel m;
    const std::string fn = "result::calcTorseur";
    struct refusal {
        result f;
        result mo;
        lines before;
        const char* message;
        std::vector<std::string> traces;
    };
    const refusal cases[] = {
        {result(), moments(), {}, "invalid format for forces Result argument", {"", ""}},
        {forces(), make(1, 7, {}), {}, "invalid format for moments Result argument", {"", ""}},
        {make(1, 1, {{k(-999, 1), vals(0, {1, 0, 0})}, {k(100), vals(0, {1, 0, 0})}}),
         moments(),
         {"nodeId = -999"},
         "Node not found in DB",
         {"", "", ""}},
    };
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.message);
        torseurOutputs o;
        expectFailure([&] { torseur(m.db, c.f, c.mo, 0, vector3(), o); }, fn, c.message, c.before,
                      c.traces);
        o.expectUntouched();
    }

    torseurOutputs o;
    expectFailureBelow([&] { torseur(m.db, make(0, 1, {{k(-999, 1), vals(0, {1})}}), moments(), 0,
                                     vector3(), o); },
                       fn, "number of components must be 3!");
    expectFailureBelow([&] { torseur(m.db, forces(), moments(), 77, vector3(), o); }, fn,
                       "coordSys not found !");
    expectFailureBelow([&] { torseur(m.db, make(1, 1, {{k(99, 1), vals(0, {1, 0, 0})}}),
                                     moments(), 0, vector3(), o); },
                       fn, "Element not found in DB");
    o.expectUntouched();
}

// ---------------------------------------------------------------------------
// Remapping values between centres, corners, nodes, layers and sub-layers

namespace {

using entries = std::vector<std::pair<key, values>>;

// The entries of r, each compared to its expected values.
void expectRemapped(const result& r, const entries& expected) {
    ASSERT_EQ(r.getSize(), expected.size());
    auto it = r.getData().begin();
    for (const auto& e : expected) {
        EXPECT_TRUE(it->first == e.first)
            << it->first.getElemId() << " " << it->first.getNodeId() << " "
            << it->first.getLayerId() << " " << int(it->first.getSubLayerId());
        EXPECT_EQ(it->second.getCid(), e.second.getCid());
        const std::vector<float> got = valsOf(it->second), want = valsOf(e.second);
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-5f);
        ++it;
    }
}

} // namespace

// Elements 10 (nodes 1, 2), 20 (nodes 1, 3) and 30 (node 2).
TEST(ResultDeriveByRemapping, EveryPositionAndMethod) {
    const entries centres = {{k(10), vals(4, {1})}, {k(20), vals(4, {3})}};
    const entries nodes = {
        {k(-999, 1), vals(4, {2})}, {k(-999, 2), vals(4, {4})}, {k(-999, 3), vals(4, {6})}};
    const entries corners = {
        {k(10, 1), vals(4, {1})}, {k(10, 2), vals(4, {5})}, {k(20, 1), vals(4, {2})}};
    const entries layers = {{k(10, -999, 1, 1), vals(4, {5})},
                            {k(10, -999, 1, 2), vals(4, {2})},
                            {k(10, -999, 2, 1), vals(4, {3})}};
    struct remap {
        const char* fromTo;
        const char* method;
        const entries& source;
        entries expected;
    };
    const remap cases[] = {
        {"CentersToNodes", "average", centres,
         {{k(-999, 1), vals(4, {2})}, {k(-999, 2), vals(4, {1})}, {k(-999, 3), vals(4, {3})}}},
        {"CentersToNodes", "sum", centres,
         {{k(-999, 1), vals(4, {4})}, {k(-999, 2), vals(4, {1})}, {k(-999, 3), vals(4, {3})}}},
        {"CentersToNodes", "min", centres,
         {{k(-999, 1), vals(4, {1})}, {k(-999, 2), vals(4, {1})}, {k(-999, 3), vals(4, {3})}}},
        {"CentersToNodes", "max", centres,
         {{k(-999, 1), vals(4, {3})}, {k(-999, 2), vals(4, {1})}, {k(-999, 3), vals(4, {3})}}},
        {"CentersToCorners", "NONE", centres,
         {{k(10, 1), vals(4, {1})}, {k(10, 2), vals(4, {1})}, {k(20, 1), vals(4, {3})},
          {k(20, 3), vals(4, {3})}}},
        {"NodesToCenters", "average", nodes,
         {{k(10), vals(4, {3})}, {k(20), vals(4, {4})}, {k(30), vals(4, {4})}}},
        {"NodesToCorners", "NONE", nodes,
         {{k(10, 1), vals(4, {2})}, {k(10, 2), vals(4, {4})}, {k(20, 1), vals(4, {2})},
          {k(20, 3), vals(4, {6})}, {k(30, 2), vals(4, {4})}}},
        {"CornersToCenters", "max", corners, {{k(10), vals(4, {5})}, {k(20), vals(4, {2})}}},
        {"CornersToNodes", "sum", corners,
         {{k(-999, 1), vals(4, {3})}, {k(-999, 2), vals(4, {5})}}},
        {"MergeLayers", "average", layers,
         {{k(10, -999, -999, 1), vals(4, {4})}, {k(10, -999, -999, 2), vals(4, {2})}}},
        // The kept id is the layer or sub-layer of the value that stays.
        {"MergeLayersKeepId", "max", layers,
         {{k(10, -999, 1, 1), vals(4, {5})}, {k(10, -999, 1, 2), vals(4, {2})}}},
        {"MergeLayersKeepId", "min", layers,
         {{k(10, -999, 1, 2), vals(4, {2})}, {k(10, -999, 2, 1), vals(4, {3})}}},
        {"MergeSubLayers", "sum", layers,
         {{k(10, -999, 1, 0), vals(4, {7})}, {k(10, -999, 2, 0), vals(4, {3})}}},
        {"MergeSubLayersKeepId", "min", layers,
         {{k(10, -999, 1, 2), vals(4, {2})}, {k(10, -999, 2, 1), vals(4, {3})}}},
    };
    for (const remap& c : cases) {
        SCOPED_TRACE(std::string(c.fromTo) + " " + c.method);
        refModel m;
        const result r = make(0, 1, c.source);
        result out;
        r.deriveByRemapping(c.fromTo, c.method, m.db, out);
        expectGeneralData(out, "", 0, 1, {1, 2, 0.5f, 1.5f});
        expectRemapped(out, c.expected);
    }
}

// The averages and sums of vectors and tensors given along the axes of
// different entities, or of a cylindrical system at different places, are
// made as they are, with a line that counts the targets.
TEST(ResultDeriveByRemapping, MergesAlongDifferentAxesAreTold) {
    const values x = vals(0, {1, 0, 0});
    auto in = [&x](int cid) {
        values v = x;
        v.setCid(cid);
        return v;
    };
    struct remap {
        const char* fromTo;
        const char* method;
        int order;
        entries source;
        std::size_t targets;  // those told; 0: no line
    };
    const remap cases[] = {
        // Node 1 takes the axes of elements 10 and 20.
        {"CentersToNodes", "average", 2,
         {{k(10), vals(-1, {1, 0, 0, 0, 0, 0})}, {k(20), vals(-1, {0, 1, 0, 0, 0, 0})}}, 1},
        {"CentersToNodes", "sum", 1, {{k(10), in(-3)}, {k(20), in(-3)}}, 1},
        // The cylindrical system 7 at the two centres, the rectangular 5
        // and the basic system anywhere.
        {"CentersToNodes", "average", 1, {{k(10), in(7)}, {k(20), in(7)}}, 1},
        {"CentersToNodes", "average", 1, {{k(10), in(5)}, {k(20), in(5)}}, 0},
        {"CentersToNodes", "average", 1, {{k(10), in(0)}, {k(20), in(0)}}, 0},
        // Element 20 takes the basic frame of node 1 and system 5 of node 3;
        // element 10 the basic frames of nodes 1 and 2.
        {"NodesToCenters", "average", 1,
         {{k(-999, 1), in(-2)}, {k(-999, 2), in(-2)}, {k(-999, 3), in(-2)}}, 1},
        // Element axes at nodes belong to no one element.
        {"NodesToCenters", "average", 1, {{k(-999, 1), in(-1)}, {k(-999, 2), in(-1)}}, 1},
        {"CornersToNodes", "average", 1, {{k(10, 1), in(-1)}, {k(20, 1), in(-1)}}, 1},
        // The corners of one element share its axes; the plies of one
        // element do not.
        {"CornersToCenters", "average", 1, {{k(10, 1), in(-1)}, {k(10, 2), in(-1)}}, 0},
        {"MergeLayers", "average", 1,
         {{k(20, -999, 1), in(-4)}, {k(20, -999, 2), in(-4)}}, 1},
        {"MergeSubLayers", "sum", 1,
         {{k(20, -999, 1, 1), in(-4)}, {k(20, -999, 1, 2), in(-4)}}, 0},
        // Scalars lie along no axes; one contribution is merged with none.
        {"CentersToNodes", "average", 0, {{k(10), vals(-1, {1})}, {k(20), vals(-1, {2})}}, 0},
        {"CentersToCorners", "NONE", 1, {{k(10), in(-1)}, {k(20), in(-1)}}, 0},
    };
    for (const remap& c : cases) {
        SCOPED_TRACE(std::string(c.fromTo) + " " + c.method);
        refModel m;
        const result r = make(c.order, 1, c.source);
        result out;
        CoutCapture cap;
        r.deriveByRemapping(c.fromTo, c.method, m.db, out);
        EXPECT_EQ(cap.lines(),
                  c.targets == 0
                      ? lines()
                      : lines{"Warning: deriveByRemapping merged values of different axes at " +
                              std::to_string(c.targets) +
                              " target; turn vectors and tensors to a common system first."});
    }
    // The merge itself is made as before: node 1 holds the mean as it is,
    // under the id of its contributions.
    refModel m;
    const result r = make(1, 1, {{k(10), vals(-1, {1, 0, 0})}, {k(20), vals(-1, {0, 1, 0})},
                                 {k(30), vals(-1, {0, 0, 1})}});
    result out;
    CoutCapture cap;
    r.deriveByRemapping("CentersToNodes", "average", m.db, out);
    expectRemapped(out, {{k(-999, 1), vals(-1, {0.5f, 0.5f, 0})},
                         {k(-999, 2), vals(-1, {0.5f, 0, 0.5f})},
                         {k(-999, 3), vals(-1, {0, 1, 0})}});
    EXPECT_EQ(cap.lines(), lines{"Warning: deriveByRemapping merged values of different axes at 2 "
                                 "targets; turn vectors and tensors to a common system first."});
}

TEST(ResultDeriveByRemapping, MagnitudesAndPhasesAreSummedAsComplexNumbers) {
    refModel m;
    const result r = make(0, 3, {{k(10), vals(4, {1, 0})}, {k(20), vals(4, {1, 90})}});
    result out;
    r.deriveByRemapping("CentersToNodes", "average", m.db, out);
    EXPECT_EQ(out.getFormat(), 3);
    expectRemapped(out, {{k(-999, 1), vals(4, {std::sqrt(0.5f), 45})},
                         {k(-999, 2), vals(4, {1, 0})},
                         {k(-999, 3), vals(4, {1, 90})}});
}

TEST(ResultDeriveByRemapping, RefusalsLeaveTheOutputAsItWas) {
    refModel m;
    const result scalar = make(0, 1, {{k(10), vals(4, {1})}});
    const result vector = make(1, 1, {{k(10), vals(4, {1, 2, 3})}});
    const result complex = make(0, 2, {{k(10), vals(4, {1, 2})}});
    const result mixed = make(0, 1, {{k(10), vals(4, {1})}, {k(20), vals(5, {3})}});
    struct refusal {
        const result& source;
        const char* fromTo;
        const char* method;
        const char* message;
    };
    const refusal cases[] = {
        {scalar, "CentresToNodes", "sum", "invalid sFromTo value."},
        {scalar, "CentersToCorners", "sum", "incompatible sFromTo and sMethod values."},
        {scalar, "MergeLayersKeepId", "average", "incompatible sFromTo and sMethod values."},
        {scalar, "CentersToNodes", "median", "invalid sMethod value."},
        {vector, "CentersToNodes", "min", "no \"min\" method for vectorial or tensorial Results."},
        {complex, "CentersToNodes", "max", "no \"max\" method for vectorial or complex Results."},
        {mixed, "CentersToNodes", "sum", "incompatible coordinate systems for merge."},
    };
    for (const refusal& c : cases) {
        SCOPED_TRACE(std::string(c.fromTo) + " " + c.method);
        result out = make(0, 1, {{k(1), vals(0, {9})}});
        const result before = out;
        CoutCapture cap;
        const dravik::err e =
            expectErr([&] { c.source.deriveByRemapping(c.fromTo, c.method, m.db, out); });
        EXPECT_EQ(e.getFunctionText(), "result::deriveByRemapping");
        bool reported = false;
        for (const std::string& l : cap.lines()) reported = reported || l == std::string("   ") + c.message;
        EXPECT_TRUE(reported) << cap.str();
        expectSameResult(out, before);
    }
}
