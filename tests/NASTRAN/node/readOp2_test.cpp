// GEOM1 GRID records: the coordinates in single or double precision, and
// records that are not whole entries of grid points, skipped whole.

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
    // Double-precision entries read as reals of single precision, the
    // integers of the ids where the coordinates stand.
    std::vector<int> integers = {4501, 45, 1, 7, 0, 1, 2, 3, 0, 0, 0};
    std::vector<int> doubles = {4501, 45, 1120001, 7, 0, 1, 2, 3, 4, 5, 6, 0, 0, 0};
    for (const std::vector<int>& rec : {trailing, integers, doubles}) {
        dataBase db;
        EXPECT_EQ(read(db, rec),
                  std::vector<std::string>{"      Skipping Problematic GRID IFP record(4501,45," +
                                           std::to_string(rec[2]) + ") of length " +
                                           std::to_string(rec.size())});
        EXPECT_TRUE(db.getNodes().empty());
    }
}
