// MPT records read into materials in the layout of their kind that they
// fill, the ids of the entries and then the version the file names choosing
// where several fill them, with records of other layouts skipped whole.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NASTRAN/material/material.hpp"
#include "NASTRAN/support/cardFields.hpp"
#include "support/capture.hpp"

using dravik::nastran::material;
using dravik::nastran::op2Entries::fileVersion;
using namespace testing_support;

namespace {

std::string read(material::materialMap& mats, const std::vector<int>& rec,
                 const fileVersion& version = fileVersion()) {
    CoutCapture out;
    material::scanOp2Record(mats, "MPT", static_cast<int>(rec.size()), rec, version);
    return out.str();
}

// An entry: the id, then words reals (1.5, 2.5, ...).
std::vector<int> entry(int id, int words) {
    std::vector<int> e = {id};
    for (int k = 0; k < words; ++k) e.push_back(bits(1.5f + static_cast<float>(k)));
    return e;
}

std::vector<int> record(std::vector<int> rec, int entries, int id, int words) {
    for (int k = 0; k < entries; ++k) {
        const std::vector<int> e = entry(id + k, words);
        rec.insert(rec.end(), e.begin(), e.end());
    }
    return rec;
}

} // namespace

TEST(NastranMaterialOp2, Records) {
    // Each record is read in the one layout of its kind whose entries fill
    // it: another version's entries are not cut into the usual size (four
    // MAT10 of 6 words are no 24 / 5, 2 MAT2 of 23 words no 46 / 17).
    struct Case {
        std::vector<int> header;
        int entries, words, kept;
    };
    const Case cases[] = {
        {{103, 1, 77}, 2, 12, 12},    {{2801, 28, 365}, 6, 5, 5},
        {{2801, 28, 365}, 4, 6, 6},   {{203, 2, 78}, 2, 17, 17},
        {{203, 2, 78}, 2, 23, 17},    {{2903, 29, 371}, 1, 32, 32},
        {{2503, 25, 288}, 3, 19, 19},
    };
    for (const Case& c : cases) {
        material::materialMap mats;
        EXPECT_EQ(read(mats, record(c.header, c.entries, 100, c.words - 1)), "") << c.header[1];
        ASSERT_EQ(mats.size(), static_cast<std::size_t>(c.entries)) << c.header[1];
        const material& last = mats.at(100 + c.entries - 1);
        EXPECT_EQ(last.getType(), c.header[1]);
        ASSERT_EQ(last.getNbrWords(), static_cast<unsigned>(c.kept));
        EXPECT_EQ(last.getWords()[c.kept - 1], bits(0.5f + static_cast<float>(c.kept - 1)));
    }

    // A MATHP entry of 43 words when its word 34 is set.
    material::materialMap mats;
    std::vector<int> rec = {4506, 45, 374, 5};
    rec.insert(rec.end(), 33, 0);
    rec.push_back(1);
    rec.insert(rec.end(), 8, 0);
    rec.push_back(6);
    rec.insert(rec.end(), 34, 0);
    EXPECT_EQ(read(mats, rec), "");
    EXPECT_EQ(mats.at(5).getNbrWords(), 43u);
    EXPECT_EQ(mats.at(6).getNbrWords(), 35u);
}

// Ten words fill one MAT10 of the ten-word form and two of five. The MAT10
// 1 of test_vba.op2 (MID BULK RHO C, then zeros) is one MAT10 under every
// version: cut in five words, the second would be MAT10 0. Two entries of
// five words whose ids both read are read as the version that the files
// show writing one of the forms writes it: five words in ac10804.op2
// (NX2019.2), ten in test_vba.op2 (NX2206.5); where no file shows which
// form a version writes, the five-word form the files show first.
TEST(NastranMaterialOp2, TheIdsThenTheVersionTellTheMat10Form) {
    const std::vector<int> vba = {2801, 28, 365, 1, bits(141.83f), bits(1.2041e-9f), bits(343210.f),
                                  0, 0, 0, 0, 0, 0};
    const std::vector<int> two = {2801, 28, 365, 1, bits(141.83f), bits(1.2041e-9f), bits(343210.f),
                                  0, 2, bits(2.2e5f), bits(1.0e-9f), bits(1500.f), 0};
    struct Case {
        const std::vector<int>* rec;
        const char* version;
        std::vector<unsigned> words;
    };
    for (const Case& c : {Case{&vba, "NX2206.5", {10}}, Case{&vba, "NX2412", {10}},
                          Case{&vba, "NX2019.2", {10}}, Case{&vba, "NX2020.1", {10}},
                          Case{&vba, "NX2021.1", {10}}, Case{&vba, "NX2022.1", {10}},
                          Case{&vba, "XXXXXXXX", {10}}, Case{&vba, "", {10}},
                          Case{&two, "NX2019.2", {5, 5}}, Case{&two, "NX2206.5", {10}},
                          Case{&two, "NX2021.1", {5, 5}}, Case{&two, "XXXXXXXX", {5, 5}},
                          Case{&two, "", {5, 5}}}) {
        SCOPED_TRACE(std::string(c.version) + (c.rec == &vba ? " one" : " two"));
        material::materialMap mats;
        EXPECT_EQ(read(mats, *c.rec, fileVersion(c.version)), "");
        std::vector<unsigned> words;
        for (const auto& m : mats) words.push_back(m.second.getNbrWords());
        EXPECT_EQ(words, c.words);
        ASSERT_EQ(mats.count(1), 1u);
        EXPECT_EQ(mats.at(1).getWords()[3], bits(343210.f));
    }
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

    // Entries whose length fits are read whatever their words hold: the
    // integers where the reals of a MAT1 stand are tiny reals as bits.
    rec = {103, 1, 77};
    for (int id : {1, 2}) {
        rec.push_back(id);
        rec.insert(rec.end(), 11, id * 10);
    }
    EXPECT_EQ(read(mats, rec), "");
    ASSERT_EQ(mats.size(), 2u);
    EXPECT_EQ(mats.at(2).getWords()[1], 20);
}
