/*
 * Checks the result key, which combines element, node, layer and sub-layer ids, and the name
 * tables shared by all keys. Constructing a key fills those static tables on first use, and
 * printing or querying a key turns its layer ids into names. Some tests count table entries from
 * an empty start, so they depend on no earlier use of the tables in the same process. Failing
 * queries are checked through the error object and through the lines printed to standard output.
 */
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/result/result.hpp"
#include "COMMON/result/result_support.hpp"
#include "support/capture.hpp"

using key = dravik::result::key;
using testing_support::written;

namespace {

using lines = std::vector<std::string>;

} // namespace

TEST(Key, DefaultKeyIsUnsetAndFillsTheTables) {
    key k;
    EXPECT_EQ(k.getElemId(), -999);
    EXPECT_EQ(k.getNodeId(), -999);
    EXPECT_EQ(k.getLayerId(), -999);
    EXPECT_EQ(k.getSubLayerId(), 0);
    EXPECT_EQ(written(k), "key(-999,-999,\"NONE\",\"NONE\")\n");
    EXPECT_EQ(key::layerNames.size(), 15u);
    EXPECT_EQ(key::layerIds.size(), 15u);
    EXPECT_EQ(key::subLayerNames.size(), 5u);
    EXPECT_EQ(key::subLayerIds.size(), 5u);
}

TEST(Key, ConstructionFromIdsFillsTheTablesAndKeepsLayersRegisteredBefore) {
    // Registering by id doesn't trigger the fill, so the table holds this one layer. The
    // construction below then adds the 15 predefined layers, giving 16. The fill therefore can't
    // take a non-empty table as a sign that it has already run.
    EXPECT_EQ(key::addLayer(12), 12);
    EXPECT_EQ(key::layerNames.size(), 1u);
    key k(1, 2, 12, key::subLayerType::Mid);
    EXPECT_EQ(key::layerNames.size(), 16u);
    EXPECT_EQ(key::layerNames.at(12), "layer 12");
    EXPECT_EQ(key::subLayerNames.size(), 5u);
    EXPECT_EQ(written(k), "key(1,2,\"layer 12\",\"Mid\")\n");
    key d;
    // A further construction adds nothing, as the fill has already been done.
    EXPECT_EQ(key::layerNames.size(), 16u);
}

TEST(Key, IdsAreStoredAsGiven) {
    // 120 is no known sub-layer, yet the constructor accepts it. Ids are stored without a check,
    // and an unknown one shows up only when its name is asked for.
    key k(5, 7, 3, 120);
    EXPECT_EQ(k.getElemId(), 5);
    EXPECT_EQ(k.getNodeId(), 7);
    EXPECT_EQ(k.getLayerId(), 3);
    EXPECT_EQ(k.getSubLayerId(), 120);

    k.setAllIds(-1, -2, -3, -4);
    EXPECT_EQ(k, key(-1, -2, -3, -4));
    k.setElemId(10);
    k.setNodeId(20);
    k.setLayerId(key::layerType::Z1);
    k.setSubLayerId(key::subLayerType::Top);
    EXPECT_EQ(k, key(10, 20, -101, 103));
    EXPECT_EQ(written(k), "key(10,20,\"Z1\",\"Top\")\n");

    key copy(k);
    key assigned;
    EXPECT_EQ(&(assigned = k), &assigned);
    EXPECT_EQ(copy, k);
    EXPECT_EQ(assigned, k);
}

// Keys listed in strictly ascending order; every pair is checked against all
// twelve comparisons.
TEST(Key, ComparisonsFollowTheSignedOrderOfTheIds) {
    // Element, node, layer and sub-layer decide in that order. Key(1, 2, 4, -128) follows key(1,
    // 2, 3, 103) because layer 4 beats layer 3 before the sub-layers are looked at. A new entry
    // must be inserted at its sorted place, since the checks below use the position as the
    // expected order.
    const std::vector<key> ascending = {
        key(-999, 5, 5, 103),   // the unset element precedes every greater one
        key(-1, -999, 0, 0),
        key(1, 2, 3, -5),       // sub-layer ids compare as signed 8-bit values
        key(1, 2, 3, 0),
        key(1, 2, 3, 50),
        key(1, 2, 3, 101),
        key(1, 2, 3, 102),
        key(1, 2, 3, 103),
        key(1, 2, 4, -128),
        key(1, 3, -2004, 0),
        key(2, -999, -999, 0),
    };
    for (std::size_t i = 0; i < ascending.size(); ++i) {
        for (std::size_t j = 0; j < ascending.size(); ++j) {
            const key& a = ascending[i];
            const key& b = ascending[j];
            SCOPED_TRACE(testing::Message() << i << " vs " << j);
            EXPECT_EQ(a < b, i < j);
            EXPECT_EQ(a > b, i > j);
            EXPECT_EQ(a <= b, i <= j);
            EXPECT_EQ(a >= b, i >= j);
            EXPECT_EQ(a == b, i == j);
            EXPECT_EQ(a != b, i != j);

            // The EN forms compare element and node only. The entries at index 2 to 8 all have the
            // pair (1, 2), so they are equal under eqEN although the full comparison tells them
            // apart.
            const auto ea = std::make_pair(a.getElemId(), a.getNodeId());
            const auto eb = std::make_pair(b.getElemId(), b.getNodeId());
            EXPECT_EQ(a.ltEN(b), ea < eb);
            EXPECT_EQ(a.gtEN(b), ea > eb);
            EXPECT_EQ(a.leEN(b), ea <= eb);
            EXPECT_EQ(a.geEN(b), ea >= eb);
            EXPECT_EQ(a.eqEN(b), ea == eb);
            EXPECT_EQ(a.neEN(b), ea != eb);
            // The short order must agree with the full one, so keys sorted by the full order also
            // stand grouped by element and node.
            if (a.ltEN(b)) {
                EXPECT_TRUE(a < b);
            }
        }
    }
}

TEST(Key, LayerNamesShareOneScratchString) {
    key a(1, 1, 3, 0), b(1, 1, key::layerType::PointB, 0);
    // The reference points to text that the next call overwrites: na reads "layer 3" now and
    // "Point B" after b is asked. A caller that needs both names has to copy the first.
    const std::string& na = a.getLayerName();
    EXPECT_EQ(na, "layer 3");
    const std::string& nb = b.getLayerName();
    EXPECT_EQ(na, "Point B");
    EXPECT_EQ(nb, "Point B");

    // Layer ids 0 and -5 have no name of their own and answer "NONE" without an error, unlike
    // unknown sub-layer ids.
    EXPECT_EQ(key(1, 1, 0, 0).getLayerName(), "NONE");
    EXPECT_EQ(key(1, 1, -5, 0).getLayerName(), "NONE");
    EXPECT_EQ(key(1, 1, -2003, 0).getLayerName(), "All Plies");

    // The key is a temporary that is gone after this line. The reference stays usable because the
    // text doesn't belong to the key, but the next name query changes it.
    const std::string& sa = key(1, 1, 1, key::subLayerType::Bottom).getSubLayerName();
    key(1, 1, 1, key::subLayerType::AllSubLayers).getSubLayerName();
    EXPECT_EQ(sa, "All Sub-Layers");
}

// A sub-layer id without a name fails the name query, but a key is always
// written: the id takes the place of the name.
TEST(Key, UnnamedSubLayerFailsNameQueryButIsWritten) {
    key k(5, 7, 3, 120);
    const std::string& previous = key(1, 1, 1, key::subLayerType::Top).getSubLayerName();

    CoutCapture cap;
    dravik::err e = expectErr([&] { k.getSubLayerName(); });
    // The lines appear in the order of events: the id, the raised error with its message, the
    // trace of getSubLayer, and then the trace of the getSubLayerName call around it.
    const lines sub = lines{"nbr = 120"} +
                      raised("result::key::getSubLayer", "invalid subLayer name") +
                      traced("const string & result::key::getSubLayer(char nbr)");
    EXPECT_EQ(withoutLineNumbers(cap.lines()),
              sub + traced("string result::key::getSubLayerName(void) const"));
    // The error that arrives names the outermost function that passed it on. Its message is empty,
    // because the text was already printed where the error was raised.
    EXPECT_EQ(e.getFunctionText(), "string result::key::getSubLayerName(void) const");
    EXPECT_EQ(e.getSourcePath(), "COMMON/result/key");
    EXPECT_EQ(e.getMessage(), "");
    // The refused query throws before it replaces the text of the last successful one.
    EXPECT_EQ(previous, "Top");

    cap.clear();
    // The id is written as a signed number, not as a character, so -56 appears as "-56".
    for (const auto& c : {std::make_pair(120, "key(5,7,\"layer 3\",\"120\")\n"),
                          std::make_pair(-56, "key(5,7,\"layer 3\",\"-56\")\n")}) {
        std::ostringstream os;
        key(5, 7, 3, static_cast<char>(c.first)).write(os);
        EXPECT_EQ(os.str(), c.second);
    }
    // Writing a key with an unnamed sub-layer must not print the error lines that the name query
    // produces.
    EXPECT_EQ(cap.str(), "");
}
