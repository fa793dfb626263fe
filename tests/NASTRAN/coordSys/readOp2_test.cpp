// GEOM1 CORD records: entries read in the layout of their record's codes
// whatever their words hold, points in double precision, and records that
// are not whole entries, skipped whole.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NASTRAN/coordSys/nastranCoordSys_support.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"

using dravik::nastran::dataBase;
using namespace testing_support;

namespace {

std::vector<std::string> read(dataBase& db, std::vector<int> rec) {
    CoutCapture out;
    nastranCs::scanOp2Record(db, "GEOM1", static_cast<int>(rec.size()), rec, false);
    return out.lines();
}

// A CORD2 entry: CID, the form of its kind, 2, RID, then A, B, C.
std::vector<int> cord2(int cid, int form, const std::vector<float>& points) {
    std::vector<int> e = {cid, form, 2, 0};
    for (float x : points) e.push_back(floatBits(x));
    return e;
}

const std::vector<float> abc = {1, 2, 3, 1, 2, 4, 2, 2, 3};

} // namespace

TEST(NastranCoordSysOp2, DoublePrecisionPoints) {
    // The stream hands the words in the host's order: the low half of each
    // double first in a little-endian file on a little-endian host.
    std::uint16_t one = 1;
    unsigned char first;
    std::memcpy(&first, &one, 1);
    std::vector<int> rec = {2101, 21, 2220008, 5, 1, 2, 0};
    for (float x : abc) {
        const double d = x;
        std::uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        const int lo = static_cast<int>(static_cast<std::uint32_t>(bits)),
                  hi = static_cast<int>(static_cast<std::uint32_t>(bits >> 32));
        rec.push_back(first == 0 ? hi : lo);
        rec.push_back(first == 0 ? lo : hi);
    }
    dataBase db;
    EXPECT_EQ(read(db, rec), std::vector<std::string>{});
    ASSERT_EQ(db.getCoordinateSystems().count(5), 1u);
    EXPECT_EQ(csProbe::wordsOf(db.getCoordinateSystems().at(5)), cord2(5, 1, abc));
    EXPECT_EQ(db.getCoordinateSystems().at(5).getType(), 21);
}

TEST(NastranCoordSysOp2, RecordsThatAreNotWholeSystemsOfTheirKindAreSkipped) {
    std::vector<int> trailing = {2101, 21, 8};
    for (const std::vector<int>& e : {cord2(1, 1, abc), cord2(2, 1, abc)})
        trailing.insert(trailing.end(), e.begin(), e.end());
    trailing.insert(trailing.end(), {9, 9, 9, 9, 9});
    dataBase db;
    EXPECT_EQ(read(db, trailing),
              std::vector<std::string>{"      Skipping Problematic CORD2R IFP record(2101,21,8) "
                                       "of length " +
                                       std::to_string(trailing.size())});
    EXPECT_TRUE(db.getCoordinateSystems().empty());
}

// The record's codes give the kind and layout of its entries: words that
// look odd are the solver's all the same (integers where the points stand
// are tiny reals, another form word is the file's), and are stored as they
// are.
TEST(NastranCoordSysOp2, WholeSystemsAreReadWhateverTheirWordsHold) {
    std::vector<int> otherForm = {2101, 21, 8}, integers = {2101, 21, 8, 3, 1, 2, 0};
    const std::vector<int> cylindrical = cord2(1, 2, abc);
    otherForm.insert(otherForm.end(), cylindrical.begin(), cylindrical.end());
    for (int k = 1; k <= 9; ++k) integers.push_back(k);
    for (const std::vector<int>& rec : {otherForm, integers}) {
        dataBase db;
        EXPECT_EQ(read(db, rec), std::vector<std::string>{});
        ASSERT_EQ(db.getCoordinateSystems().size(), 1u);
        const auto& cs = *db.getCoordinateSystems().begin();
        EXPECT_EQ(cs.second.getType(), 21);
        EXPECT_EQ(csProbe::wordsOf(cs.second), std::vector<int>(rec.begin() + 3, rec.end()));
    }
}
