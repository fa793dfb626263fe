// GEOM4 records read into MPCs and rigid elements, in the forms of several
// solver versions, and the records that are skipped.

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NASTRAN/mpc/mpc.hpp"
#include "support/capture.hpp"

using dravik::nastran::mpc;
using namespace testing_support;

namespace {

struct store {
    mpc::mpcMap mpcs;
    mpc::rbeMap rbes;
    std::string read(const std::vector<int>& rec) {
        CoutCapture out;
        mpc::scanOp2Record(mpcs, rbes, "GEOM4", static_cast<int>(rec.size()), rec);
        return out.str();
    }
};

std::vector<int> wordsOf(const mpc& m) {
    return std::vector<int>(m.getWords(), m.getWords() + m.getNbrWords());
}

int bits(float f) {
    int w;
    std::memcpy(&w, &f, sizeof w);
    return w;
}

} // namespace

TEST(NastranMpcOp2, Records) {
    store s;
    const int one = bits(1.f);
    EXPECT_EQ(s.read({4901, 49, 17, 1, 10, 1, one, 11, 2, one, -1, -1, -1, 1, 12, 3, one, -1, -1,
                      -1, 2, -1, -1, -1}),
              "");
    ASSERT_EQ(s.mpcs.count(1), 2u);
    EXPECT_EQ(wordsOf(s.mpcs.find(1)->second), (std::vector<int>{1, 10, 1, one, 11, 2, one}));
    EXPECT_EQ(wordsOf(s.mpcs.find(2)->second), (std::vector<int>{2}));
    s.read({4891, 60, 83, 100, 1, 2, -1, 200, 3, -1});
    EXPECT_EQ(wordsOf(s.mpcs.find(200)->second), (std::vector<int>{200, 3, -1}));

    // RBAR without ALPHA (7 words) and RROD of 5 words take the stored form.
    s.read({6601, 66, 292, 10101, 10101, 10102, 123456, 0, 0, 123456});
    EXPECT_EQ(wordsOf(s.rbes.at(10101)),
              (std::vector<int>{10101, 10101, 10102, 123456, 0, 0, 123456, 0}));
    s.read({6501, 65, 291, 10401, 10401, 10402, 1, 0, 7, 1, 2, 3, 0});
    EXPECT_EQ(wordsOf(s.rbes.at(10401)), (std::vector<int>{10401, 10401, 10402, 1, 0, 0}));
    EXPECT_EQ(wordsOf(s.rbes.at(7)), (std::vector<int>{7, 1, 2, 3, 0, 0}));
    // RBAR read twice: two elements still.
    s.read({6601, 66, 292, 1, 2, 3, 0, 0, 1, 1, 0, 4, 5, 6, 0, 0, 1, 1, 0});
    s.read({6601, 66, 292, 1, 2, 3, 0, 0, 1, 1, 0, 4, 5, 6, 0, 0, 1, 1, 0});
    EXPECT_EQ(s.rbes.count(1) + s.rbes.count(4), 2u);

    // RBE3 followed by ALPHA and TREF: the next element is not lost.
    s.read({7101, 71, 187, 130, 10, 123, one, 123, 1, 2, -1, -2, -3, 0, 0,
            131, 11, 123, one, 123, 3, -1, -2, -3, 0, 0});
    EXPECT_EQ(wordsOf(s.rbes.at(130)), (std::vector<int>{130, 10, 123, one, 123, 1, 2, -1, -2, -3, 0}));
    EXPECT_EQ(s.rbes.at(131).getGmshTopNode(), 11);
    EXPECT_EQ(s.rbes.count(0), 0u);
    s.read({6901, 69, 295, 5, 1, 123, 2, 3, -1, 6, 1, 123, 4, -1});
    EXPECT_EQ(wordsOf(s.rbes.at(6)), (std::vector<int>{6, 1, 123, 4, -1}));
    s.read({6801, 68, 294, 9, 1, 123, -2, -2, 2, 456, -1, -1});
    EXPECT_EQ(wordsOf(s.rbes.at(9)), (std::vector<int>{9, 1, 123, -2, -2, 2, 456, -1, -1}));
}

TEST(NastranMpcOp2, SkippedRecords) {
    store s;
    EXPECT_EQ(s.read({5501, 55, 16, 1, 2, 3}), "      Skipping SPC record(5501,55,16) of length 6\n");
    EXPECT_EQ(s.read({5110, 51, 256}), "      Skipping SPCD record(5110,51,256) of length 3\n");
    EXPECT_EQ(s.read({4901, 49, 18, 1}), "      Skipping unknown IFP record(4901,49,18) of length 4\n");
    EXPECT_EQ(s.read({1, 300, 2}), "      Skipping mpc IFP record(1,300,2) of length 3\n");
    // Terminators missing before the record end: nothing stored.
    EXPECT_EQ(s.read({6901, 69, 295, 5, 1, 123, 2, 3}),
              "      Skipping RBE2 (entities of unknown size) record(6901,69,295) of length 8\n");
    EXPECT_EQ(s.read({4901, 49, 17, 1, 10, 1, 0, -1, -1}),
              "      Skipping MPC (entities of unknown size) record(4901,49,17) of length 9\n");
    EXPECT_EQ(s.read({6601, 66, 292, 1, 2, 3, 4, 5}),
              "      Skipping RBAR (entities of unknown size) record(6601,66,292) of length 8\n");
    mpc::mpcType::disable("RBE2");
    EXPECT_EQ(s.read({6901, 69, 295, 5, 1, 123, 2, -1}),
              "      Skipping RBE2 record(6901,69,295) of length 8\n");
    EXPECT_TRUE(s.mpcs.empty() && s.rbes.empty());
}
