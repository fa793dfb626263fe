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
    // Three MAT10 of 5 words fill no other form.
    struct Case {
        std::vector<int> header;
        int entries, words, kept;
    };
    const Case cases[] = {
        {{103, 1, 77}, 2, 12, 12},    {{2801, 28, 365}, 3, 5, 5},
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
// 1 of test_vba.op2 (NX2206.5: MID BULK RHO C, then zeros) is one MAT10
// under every version: cut in five words, the second would be MAT10 0.
// Where its sixth word is given (ALPHA 0.5 or 0.05, a table id 7), that
// word is a positive id under the five-word cut too, and the version decides
// as the files show it: five words in ac10804.op2 (NX2019.2) and for the
// releases before, and in ac10707a.op2 (XXXXXXXX), ten in test_vba.op2
// (NX2206.5) and for the releases after; for the releases between, the
// other writers and the files without a tape header the files do not tell,
// and the record is passed over. Each of these records prints the line that
// names its forms.
TEST(NastranMaterialOp2, TheIdsThenTheVersionTellTheMat10Form) {
    std::vector<int> vba = {2801, 28, 365, 1, bits(141.83f), bits(1.2041e-9f), bits(343210.f),
                            0, 0, 0, 0, 0, 0};
    for (const char* version : {"NX2206.5", "NX2412", "NX2019.2", "NX2021.1", "XXXXXXXX", ""}) {
        material::materialMap mats;
        EXPECT_EQ(read(mats, vba, fileVersion(version)), "") << version;
        ASSERT_EQ(mats.size(), 1u) << version;
        EXPECT_EQ(mats.at(1).getNbrWords(), 10u) << version;
    }

    const std::string fit = "record(2801,28,365) of length 13: entries of 5 or of 10 words fit";
    struct Case {
        const char* version;
        unsigned words; // of the entries read; 0: passed over
        std::string line;
    };
    const Case cases[] = {
        {"NX8.5", 5, "      MAT10 " + fit + "; read as entries of 5 words, the form that NX8.5 writes"},
        {"NX2019.2", 5, "      MAT10 " + fit + "; read as entries of 5 words, the form that NX2019.2 writes"},
        {"NX2020.1", 0, "      Skipping MAT10 " + fit + ", and the form that NX2020.1 writes is not known"},
        {"NX2206", 0, "      Skipping MAT10 " + fit + ", and the form that NX2206 writes is not known"},
        {"NX2206.5", 10, "      MAT10 " + fit + "; read as entries of 10 words, the form that NX2206.5 writes"},
        {"NX2212.1", 10, "      MAT10 " + fit + "; read as entries of 10 words, the form that NX2212.1 writes"},
        {"NX2412.5", 10, "      MAT10 " + fit + "; read as entries of 10 words, the form that NX2412.5 writes"},
        {"XXXXXXXX", 5, "      MAT10 " + fit + "; read as entries of 5 words, the form that XXXXXXXX writes"},
        {"V2005R3B", 0, "      Skipping MAT10 " + fit + ", and the form that V2005R3B writes is not known"},
        {"NXRELEASE", 0, "      Skipping MAT10 " + fit + ", and the form that NXRELEASE writes is not known"},
        {"", 0, "      Skipping MAT10 " + fit +
                    ", and the form that files without a tape header write is not known"},
    };
    for (const int sixth : {bits(0.5f), bits(0.05f), 7}) {
        vba[8] = sixth;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.version) + " " + std::to_string(sixth));
            material::materialMap mats;
            EXPECT_EQ(read(mats, vba, fileVersion(c.version)), c.line + "\n");
            std::vector<std::pair<int, unsigned>> read;
            for (const auto& m : mats) read.emplace_back(m.first, m.second.getNbrWords());
            const std::vector<std::pair<int, unsigned>> expected =
                c.words == 10  ? std::vector<std::pair<int, unsigned>>{{1, 10}}
                : c.words == 5 ? std::vector<std::pair<int, unsigned>>{{1, 5}, {sixth, 5}}
                               : std::vector<std::pair<int, unsigned>>{};
            EXPECT_EQ(read, expected);
            if (c.words == 10) {
                EXPECT_EQ(mats.at(1).getWords()[5], sixth);
            }
        }
    }
}

// The forms that no file shows tie as the others do: a record whose ids
// read in a shown form and in one no file shows is read in the form the
// files show the version writing, with the line, and passed over with it
// where they show none. MATS1 entries of 12 words fill entries of 11 (NX2019.2
// and XXXXXXXX write 11), MAT11 entries of 20 fill entries of 32, and no file
// shows any MATT2 or MATT8. MAT2 entries of 17 words fill entries of 23:
// composite_plate_2022.op2 (OS2022.2) writes 17, a file without a tape
// header 23.
TEST(NastranMaterialOp2, FormsThatNoFileShowsTieWithALine) {
    struct Case {
        std::vector<int> header;
        int entries, words;
        const char* version;
        unsigned read; // the words of the entries read; 0: passed over
        std::string line;
    };
    const Case cases[] = {
        {{503, 5, 90}, 11, 12, "NX2019.2", 11,
         "      MATS1 record(503,5,90) of length 135: entries of 11 or of 12 words fit; read as "
         "entries of 11 words, the form that NX2019.2 writes"},
        {{503, 5, 90}, 11, 12, "XXXXXXXX", 11,
         "      MATS1 record(503,5,90) of length 135: entries of 11 or of 12 words fit; read as "
         "entries of 11 words, the form that XXXXXXXX writes"},
        {{503, 5, 90}, 11, 12, "", 0,
         "      Skipping MATS1 record(503,5,90) of length 135: entries of 11 or of 12 words fit, and "
         "the form that files without a tape header write is not known"},
        {{203, 2, 78}, 23, 17, "", 23,
         "      MAT2 record(203,2,78) of length 394: entries of 17 or of 23 words fit; read as "
         "entries of 23 words, the form that files without a tape header write"},
        {{203, 2, 78}, 23, 17, "OS2022.2", 17,
         "      MAT2 record(203,2,78) of length 394: entries of 17 or of 23 words fit; read as "
         "entries of 17 words, the form that OS2022.2 writes"},
        {{2903, 29, 371}, 8, 20, "NX2412", 32,
         "      MAT11 record(2903,29,371) of length 163: entries of 32 or of 20 words fit; read as "
         "entries of 32 words, the form that NX2412 writes"},
        {{803, 8, 102}, 23, 17, "NX2019.2", 0,
         "      Skipping MATT2 record(803,8,102) of length 394: entries of 17 or of 23 words fit, and "
         "the form that NX2019.2 writes is not known"},
        {{903, 9, 336}, 18 * 19, 17, "", 0,
         "      Skipping MATT8 record(903,9,336) of length 5817: entries of 17, of 18 or of 19 words "
         "fit, and the form that files without a tape header write is not known"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        material::materialMap mats;
        std::vector<int> rec = c.header;
        for (int k = 0; k < c.entries; ++k) {
            rec.push_back(k + 1);
            for (int i = 1; i < c.words; ++i) rec.push_back(1000 * (k + 1) + i);
        }
        EXPECT_EQ(read(mats, rec, fileVersion(c.version)), c.line + "\n");
        const std::size_t n = c.read == 0 ? 0 : (rec.size() - 3) / c.read;
        ASSERT_EQ(mats.size(), n);
        // A MAT2 keeps the 17 words of its card in either form.
        const unsigned kept = c.header[1] == 2 ? 17 : c.read;
        for (const auto& m : mats) EXPECT_EQ(m.second.getNbrWords(), kept);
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
