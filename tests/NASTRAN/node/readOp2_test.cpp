// GEOM1 GRID records: the coordinates in single or double precision,
// whatever their values, and records that are not whole entries of grid
// points, skipped whole.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/node/node.hpp"
#include "NASTRAN/support/cardFields.hpp"
#include "support/capture.hpp"

using dravik::nastran::dataBase;
using dravik::nastran::node;
using namespace testing_support;

namespace {

// The two words of a double as the stream hands them: the file's first
// half first, the low half of a little-endian file, the high half of a
// big-endian one (whose words the stream has put in the host's order).
void pushDouble(std::vector<int>& w, double d, bool bigEndianFile) {
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    const int lo = static_cast<int>(static_cast<std::uint32_t>(bits)),
              hi = static_cast<int>(static_cast<std::uint32_t>(bits >> 32));
    w.push_back(bigEndianFile ? hi : lo);
    w.push_back(bigEndianFile ? lo : hi);
}

bool hostIsBigEndian() {
    const std::uint16_t one = 1;
    unsigned char first;
    std::memcpy(&first, &one, 1);
    return first == 0;
}

std::vector<std::string> read(dataBase& db, const std::vector<int>& rec, bool swapped = false) {
    CoutCapture out;
    node::scanOp2Record(db, "GEOM1", static_cast<int>(rec.size()), rec, swapped);
    return out.lines();
}

} // namespace

TEST(NastranNodeOp2, DoublePrecisionCoordinatesOfEitherByteOrder) {
    for (const bool swapped : {false, true}) {
        SCOPED_TRACE(swapped);
        const bool bigEndianFile = hostIsBigEndian() != swapped;
        std::vector<int> rec = {4501, 45, 1120001};
        for (int id : {7, 8}) {
            rec.insert(rec.end(), {id, 2});
            for (double x : {10.0, -2.5, 1.0 / 3.0}) pushDouble(rec, x * id, bigEndianFile);
            rec.insert(rec.end(), {-1, 0, 0});
        }
        dataBase db;
        EXPECT_EQ(read(db, rec, swapped), std::vector<std::string>{});
        ASSERT_EQ(db.getNodes().size(), 2u);
        const node& g = db.getNodes().at(8);
        EXPECT_EQ(g.getRCid(), 2);
        EXPECT_EQ(g.getACid(), -1);
        EXPECT_EQ(g.getCoords()(0), 80.f);
        EXPECT_EQ(g.getCoords()(1), -20.f);
        EXPECT_EQ(g.getCoords()(2), static_cast<float>(8.0 / 3.0));
    }
}

TEST(NastranNodeOp2, RecordsThatAreNotWholeGridPointsAreSkipped) {
    const std::vector<int> grid = {7, 0, bits(1.f), bits(2.f), bits(3.f), 0, 0, 0};
    std::vector<int> trailing = {4501, 45, 1};
    trailing.insert(trailing.end(), grid.begin(), grid.end());
    trailing.push_back(9);
    std::vector<int> doubles = {4501, 45, 1120001, 7, 0, 1, 2, 3, 4, 5, 6, 0, 0};
    for (const std::vector<int>& rec : {trailing, doubles}) {
        dataBase db;
        EXPECT_EQ(read(db, rec),
                  std::vector<std::string>{"      Skipping Problematic GRID IFP record(4501,45," +
                                           std::to_string(rec[2]) + ") of length " +
                                           std::to_string(rec.size())});
        EXPECT_TRUE(db.getNodes().empty());
    }
}

// The record's codes give the layout of its entries: any words are the
// coordinates the solver wrote (a tiny real such as 1.8e-32, a denormal,
// -0., a NaN; in double precision a value beyond the range of floats is an
// infinity), never a reason to drop the record.
TEST(NastranNodeOp2, CoordinatesAreReadWhateverTheirWords) {
    const int tiny = 0x0AC00000, nan = 0x7FC00000;
    const std::vector<int> rec = {4501, 45, 1, 101, 0, 0, 0, 0, 0, 0, 0,
                                  102, 0, tiny, 3, bits(-0.f), 0, 0, 0,
                                  103, 0, nan, 1, 2, 0, 0, 0};
    dataBase db;
    EXPECT_EQ(read(db, rec), std::vector<std::string>{});
    ASSERT_EQ(db.getNodes().size(), 3u);
    const auto coords = [&](int id) {
        std::vector<int> out;
        for (int i = 0; i < 3; ++i) {
            const float x = db.getNodes().at(id).getCoords()(i);
            int w;
            std::memcpy(&w, &x, sizeof w);
            out.push_back(w);
        }
        return out;
    };
    EXPECT_EQ(coords(101), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(coords(102), (std::vector<int>{tiny, 3, bits(-0.f)}));
    EXPECT_EQ(coords(103)[0], nan);

    std::vector<int> doubles = {4501, 45, 1120001, 7, 0};
    for (double x : {1e-300, 1e300, -0.0}) pushDouble(doubles, x, hostIsBigEndian());
    doubles.insert(doubles.end(), {0, 0, 0});
    dataBase wide;
    EXPECT_EQ(read(wide, doubles), std::vector<std::string>{});
    ASSERT_EQ(wide.getNodes().count(7), 1u);
    const auto& x = wide.getNodes().at(7).getCoords();
    EXPECT_EQ(x(0), 0.f);
    EXPECT_TRUE(std::isinf(x(1)));
    EXPECT_TRUE(std::signbit(x(2)));
}
