// Remapping between element centres, corners and nodes, and merging of layers
// and sub-layers (result::deriveByRemapping).

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/result/result.hpp"
#include "COMMON/result/result_model_support.hpp"
#include "COMMON/result/result_support.hpp"
#include "support/capture.hpp"

using dravik::result;
using key = dravik::result::key;
using values = dravik::result::values;
using entries = std::vector<std::pair<key, values>>;
using testing_support::model::modelDb;

namespace {

const std::string remapText = "result::deriveByRemapping";
// The N stands where a line number would be. The captured output goes through withoutLineNumbers
// before it is compared, so edits that shift lines in resultDerive do not break the failure test.
const std::string derive = "COMMON/result/resultDerive:N";

// A field left at its default (-999 for node and layer, 0 for the sub-layer) is unset, and the
// fields that are set decide the position: k(1) is the centre of element 1, k(-999, 3) is node 3
// and k(1, 3) is the corner of element 1 at node 3.
key k(int elem, int node = -999, int layer = -999, char subLayer = 0) {
    return key(elem, node, layer, subLayer);
}

// Every source carries the same general data {4, 5, 0.5f, 1.5f}, so a test can check that a
// remapping hands it on to its output.
result make(int order, int format, const entries& e) {
    return resultOf("src", order, format, {4, 5, 0.5f, 1.5f}, e);
}

// The entries of a result as (key, cid, values), for comparisons.
struct entry {
    key at;
    int cid;
    std::vector<float> v;
};

std::vector<entry> entriesOf(const result& r) {
    std::vector<entry> out;
    for (const auto& e : r.getData())
        out.push_back({e.first, e.second.getCid(), valsOf(e.second)});
    return out;
}

// The comparison goes by position, so expected entries must be listed in the order in which
// getData() iterates. Values are compared exactly, without tolerance, so use inputs whose sums and
// means are exact in float. A size mismatch leaves this helper before any indexing, but the
// calling test goes on.
void expectEntries(const result& r, const std::vector<entry>& expected) {
    const std::vector<entry> got = entriesOf(r);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_TRUE(got[i].at == expected[i].at) << "entry " << i;
        EXPECT_EQ(got[i].cid, expected[i].cid) << "entry " << i;
        EXPECT_EQ(got[i].v, expected[i].v) << "entry " << i;
    }
}

// Elements 1 (nodes 1-4) and 2 (nodes 3-6) share nodes 3 and 4; element 3
// (nodes 3, 7, 8, 9) also holds node 3.
struct strip {
    modelDb db;
    strip() {
        for (int n = 1; n <= 9; ++n)
            db.addNode(n, static_cast<float>(n), 0, 0);
        db.addElement(1, {1, 2, 3, 4});
        db.addElement(2, {3, 4, 5, 6});
        db.addElement(3, {3, 7, 8, 9});
    }
};

TEST(ResultRemapping, PositionsAndMethods) {
    strip m;
    // With centres 2 and 4, nodes 3 and 4 receive (2 + 4) / 2 = 3, while the other nodes see one
    // element and keep its value. Element 3 has no entry, so it adds nothing to node 3, and nodes
    // 7 to 9 do not appear in the output.
    const result centres = make(0, 1, {{k(1), vals(0, {2})}, {k(2), vals(0, {4})}});
    const result node3 = make(0, 1, {{k(-999, 3), vals(0, {5})}});
    // Node 4 has no value on purpose. The sum for element 1 is 1 + 2 + 5 = 8 from the nodes that
    // have one, and elements 2 and 3 get 5 from node 3 alone.
    const result nodes = make(
        0, 1, {{k(-999, 1), vals(0, {1})}, {k(-999, 2), vals(0, {2})}, {k(-999, 3), vals(0, {5})}});
    struct Case {
        const result* src;
        const char* fromTo;
        const char* method;
        std::vector<entry> expected;
    };
    const Case cases[] = {
        // Shared nodes 3 and 4 get the mean of the two centres.
        {&centres,
         "CentersToNodes",
         "average",
         {{k(-999, 1), 0, {2}},
          {k(-999, 2), 0, {2}},
          {k(-999, 3), 0, {3}},
          {k(-999, 4), 0, {3}},
          {k(-999, 5), 0, {4}},
          {k(-999, 6), 0, {4}}}},
        {&centres,
         "CentersToCorners",
         "NONE",
         {{k(1, 1), 0, {2}},
          {k(1, 2), 0, {2}},
          {k(1, 3), 0, {2}},
          {k(1, 4), 0, {2}},
          {k(2, 3), 0, {4}},
          {k(2, 4), 0, {4}},
          {k(2, 5), 0, {4}},
          {k(2, 6), 0, {4}}}},
        // One corner entry per element around the node.
        {&node3,
         "NodesToCorners",
         "NONE",
         {{k(1, 3), 0, {5}}, {k(2, 3), 0, {5}}, {k(3, 3), 0, {5}}}},
        {&nodes, "NodesToCenters", "sum", {{k(1), 0, {8}}, {k(2), 0, {5}}, {k(3), 0, {5}}}},
        // Centre entries feed no corner keyword.
        {&centres, "CornersToNodes", "average", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fromTo) + " " + c.method);
        // The output starts with another order, format, name and an entry for element 9, so
        // anything left over from it fails the checks below. This matters most for the case that
        // expects no entries: the output must still be emptied and take the general data of the
        // source.
        result out = make(1, 2, {{k(9), vals(0, {1, 2, 3, 4, 5, 6})}});
        out.setName("old");
        c.src->deriveByRemapping(c.fromTo, c.method, m.db, out);
        expectGeneralData(out, "", 0, 1, {4, 5, 0.5f, 1.5f});
        expectEntries(out, c.expected);
    }
}

TEST(ResultRemapping, MinMaxKeepTheFirstAndMagnitudePhaseAveragesAsComplex) {
    strip m;
    result out;
    // Equal contributions: the one met first stays, with its system.
    make(0, 1, {{k(1, 3), vals(0, {5})}, {k(2, 3), vals(7, {5})}})
        .deriveByRemapping("CornersToNodes", "max", m.db, out);
    // The systems 0 and 7 differ, yet this does not fail: max picks one contribution whole,
    // whereas a sum over differing systems is refused (see the mixed source in the failure test).
    expectEntries(out, {{k(-999, 3), 0, {5}}});

    // The mean is taken on the real-imaginary form: 1 at 0 and 1 at 180
    // degrees cancel.
    make(0, 3, {{k(1, 3), vals(0, {1, 0})}, {k(2, 3), vals(0, {1, 180})}})
        .deriveByRemapping("CornersToNodes", "average", m.db, out);
    EXPECT_EQ(out.getFormat(), 3);
    ASSERT_EQ(out.getSize(), 1);
    // Averaging magnitude and phase separately would give 1 at 90 degrees instead. The tolerance
    // is there because the conversion through 180 degrees is not exact in float, and the phase is
    // left unchecked since it means nothing at magnitude zero.
    EXPECT_NEAR(out.getData().begin()->second.getConstVals()[0], 0.0f, 1e-6f);
}

// A contribution that is no number is the extreme of its target, and stays
// it: the minimum or maximum of values among which one is none is none.
TEST(ResultRemapping, MinMaxOfAContributionThatIsNoNumber) {
    strip m;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const char* method : {"min", "max"})
        for (const bool first : {true, false}) {
            // Comparisons with NaN are false, so a plain "smaller than" or "larger than" keeps a
            // NaN that comes first but skips one that comes later: 5, NaN, 1 would give 1 for min
            // and 5 for max. The closing 1 also checks that an ordinary value does not displace
            // the NaN.
            SCOPED_TRACE(std::string(method) + (first ? ", NaN first" : ", NaN after"));
            result out;
            make(0, 1, {{k(1, 3), vals(0, {first ? nan : 5.0f})},
                        {k(2, 3), vals(0, {first ? 5.0f : nan})},
                        {k(3, 3), vals(0, {1.0f})}})
                .deriveByRemapping("CornersToNodes", method, m.db, out);
            ASSERT_EQ(out.getSize(), 1);
            EXPECT_TRUE(std::isnan(out.getData().begin()->second.getConstVals()[0]));
        }
}

TEST(ResultRemapping, MergesOfLayersAndSubLayers) {
    strip m;
    entries layered;
    // Layer 1 holds the largest value at sub-layer 101, layer 3 at 103.
    const float at101[] = {30, 20, 10}, at103[] = {1, 2, 3};
    for (int l = 1; l <= 3; ++l) {
        layered.push_back({k(5, -999, l, 101), vals(0, {at101[l - 1]})});
        layered.push_back({k(5, -999, l, 103), vals(0, {at103[l - 1]})});
    }
    const result src = make(0, 1, layered);
    result out;
    src.deriveByRemapping("MergeLayers", "max", m.db, out);
    // Each sub-layer is merged on its own across the layers: 101 gives max(30, 20, 10) = 30 and
    // 103 gives max(1, 2, 3) = 3. The layer is unset in the merged key.
    expectEntries(out, {{k(5, -999, -999, 101), 0, {30}}, {k(5, -999, -999, 103), 0, {3}}});
    src.deriveByRemapping("MergeLayersKeepId", "max", m.db, out);
    // Same values, but each key now names the layer its value came from, which can differ between
    // sub-layers of one element.
    expectEntries(out, {{k(5, -999, 1, 101), 0, {30}}, {k(5, -999, 3, 103), 0, {3}}});

    // A tie keeps the lower layer.
    make(0, 1,
         {{k(5, -999, 1), vals(0, {3})},
          {k(5, -999, 2), vals(0, {1})},
          {k(5, -999, 3), vals(0, {1})}})
        .deriveByRemapping("MergeLayersKeepId", "min", m.db, out);
    expectEntries(out, {{k(5, -999, 2), 0, {1}}});

    make(0, 1,
         {{k(5, -999, 4, 101), vals(0, {1})},
          {k(5, -999, 4, 102), vals(0, {9})},
          {k(5, -999, 4, 103), vals(0, {1})}})
        .deriveByRemapping("MergeSubLayersKeepId", "max", m.db, out);
    expectEntries(out, {{k(5, -999, 4, 102), 0, {9}}});

    // Without sub-layers the sum gives the source back.
    make(0, 1, {{k(5, -999, 1), vals(0, {3})}, {k(5, -999, 2), vals(0, {1})}})
        .deriveByRemapping("MergeSubLayers", "sum", m.db, out);
    // Layers 1 and 2 stay separate targets here, so each sum has a single term.
    expectEntries(out, {{k(5, -999, 1), 0, {3}}, {k(5, -999, 2), 0, {1}}});

    make(1, 1, {{k(5, -999, 1), vals(-1, {1, 2, 3})}, {k(5, -999, 2), vals(-1, {3, 2, 1})}})
        .deriveByRemapping("MergeLayers", "average", m.db, out);
    // The mean is taken per component, (1 + 3) / 2 = 2 for the first, and the common system -1 is
    // kept.
    expectEntries(out, {{k(5), -1, {2, 2, 2}}});
}

// Keyword failures and failures met during the walk leave the output as it
// was (not cleared and partly filled).
TEST(ResultRemapping, FailuresLeaveTheOutputAsItWas) {
    strip m;
    const result vec = make(1, 1, {{k(1), vals(0, {1, 2, 3})}});
    const result ri = make(0, 2, {{k(1), vals(0, {1, 2})}});
    // Elements 1 and 2 meet at node 3 with systems 0 and 2, which a sum cannot combine. This shows
    // only while entries are being merged, unlike the keyword failures. Node 1 has a valid
    // contribution that could already have been stored by then.
    const result mixed =
        make(0, 1, {{k(1, 3), vals(0, {1})}, {k(1, 1), vals(0, {1})}, {k(2, 3), vals(2, {1})}});
    struct Case {
        const result* src;
        const char* fromTo;
        const char* method;
        const char* message;
    };
    // Keywords are case-sensitive, as the lower-case first letter shows. An unknown method is
    // reported as incompatible when the position keyword takes no merging method, and as invalid
    // otherwise. A KeepId merge refuses average because a mean belongs to no single layer.
    const Case cases[] = {
        {&vec, "centersToNodes", "sum", "invalid sFromTo value."},
        {&vec, "CentersToCorners", "average", "incompatible sFromTo and sMethod values."},
        {&vec, "CentersToCorners", "bogus", "incompatible sFromTo and sMethod values."},
        {&vec, "MergeLayersKeepId", "average", "incompatible sFromTo and sMethod values."},
        {&vec, "CentersToNodes", "bogus", "invalid sMethod value."},
        {&vec, "CentersToNodes", "min", "no \"min\" method for vectorial or tensorial Results."},
        {&ri, "CentersToNodes", "max", "no \"max\" method for vectorial or complex Results."},
        {&mixed, "CornersToNodes", "sum", "incompatible coordinate systems for merge."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fromTo) + " " + c.method);
        // The model has no element 9, so no remapping could produce this entry, and finding it
        // afterwards shows that the output was not touched.
        const result before = make(0, 1, {{k(9, 9), vals(0, {7})}});
        result out = before;
        // The capture has to exist before the call, since the error lines are printed while the
        // call fails. A new one per case keeps the lines of earlier cases out.
        testing_support::CoutCapture capture;
        const dravik::err e = testing_support::expectErr(
            [&] { c.src->deriveByRemapping(c.fromTo, c.method, m.db, out); });
        EXPECT_EQ(e.getFunctionText(), remapText);
        EXPECT_EQ(testing_support::withoutLineNumbers(capture.lines()),
                  testing_support::raisedLines(derive, remapText, c.message) +
                      testing_support::tracedLines(derive, remapText));
        expectSameResult(out, before);
    }
}

} // namespace
