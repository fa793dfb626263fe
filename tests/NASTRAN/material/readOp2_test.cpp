// MPT records read into materials, with records of other layouts skipped
// whole.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NASTRAN/material/material.hpp"
#include "support/capture.hpp"

using dravik::nastran::material;
using namespace testing_support;

namespace {

std::string read(material::materialMap& mats, const std::vector<int>& rec) {
    CoutCapture out;
    material::scanOp2Record(mats, "MPT", static_cast<int>(rec.size()), rec);
    return out.str();
}

} // namespace

TEST(NastranMaterialOp2, Records) {
    material::materialMap mats;
    std::vector<int> rec = {103, 1, 77};
    for (int id : {1, 2}) {
        rec.push_back(id);
        rec.insert(rec.end(), 11, id * 10);
    }
    EXPECT_EQ(read(mats, rec), "");
    ASSERT_EQ(mats.size(), 2u);
    EXPECT_EQ(mats.at(2).getType(), 1);
    EXPECT_EQ(mats.at(2).getNbrWords(), 12u);
    EXPECT_EQ(mats.at(2).getWords()[11], 20);

    // A MATHP entry of 43 words when its word 34 is set.
    rec = {4506, 45, 374, 5};
    rec.insert(rec.end(), 33, 0);
    rec.push_back(1);
    rec.insert(rec.end(), 8, 0);
    rec.push_back(6);
    rec.insert(rec.end(), 34, 0);
    EXPECT_EQ(read(mats, rec), "");
    EXPECT_EQ(mats.at(5).getNbrWords(), 43u);
    EXPECT_EQ(mats.at(6).getNbrWords(), 35u);
}

TEST(NastranMaterialOp2, SkippedRecords) {
    material::materialMap mats;
    // A MAT9 of the 56-word version is not cut into entries of 35 words.
    std::vector<int> rec = {2603, 26, 300};
    rec.insert(rec.end(), 56, 1);
    EXPECT_EQ(read(mats, rec),
              "      Skipping MAT9 (entries of unknown size) record(2603,26,300) of length 59\n");
    EXPECT_EQ(read(mats, {1, 300, 2}), "      Skipping material IFP record(1,300,2) of length 3\n");
    EXPECT_EQ(read(mats, {1, 10, 2, 1, 2, 3, 4, 5}), "      Skipping IFP record(1,10,2) of length 8\n");
    EXPECT_EQ(read(mats, {1, 10, 2}), "");
    material::matType::disable("MATT1");
    EXPECT_EQ(read(mats, {703, 7, 91}), "      Skipping MATT1 record(703,7,91) of length 3\n");
    EXPECT_TRUE(mats.empty());
}
