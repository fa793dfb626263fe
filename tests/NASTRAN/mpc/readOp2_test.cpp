// GEOM4 records read into MPCs and rigid elements, in the forms of several
// solver versions, and the records that are skipped.

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/mpc/mpc.hpp"
#include "NASTRAN/support/bdfText.hpp"
#include "support/capture.hpp"
#include "support/fixtures.hpp"

using dravik::nastran::mpc;
using dravik::nastran::op2Entries::fileVersion;
using namespace testing_support;

namespace {

struct store {
    mpc::mpcMap mpcs;
    mpc::rbeMap rbes;
    std::string read(const std::vector<int>& rec, const fileVersion& version = fileVersion()) {
        CoutCapture out;
        mpc::scanOp2Record(mpcs, rbes, "GEOM4", static_cast<int>(rec.size()), rec, version);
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

// A record whose ids read in a form the files show and in one no file
// shows, or in two that no file shows, is read in the form the files show
// the version writing, with the line that names the forms, and passed over
// with it where they show none: RROD entries of 6 words (ALPHA) fill
// entries of 5, which files of NX2019.2 and XXXXXXXX hold; RBAR entries of
// 8 words (ALPHA) fill entries of 9 (ALPHA, TREF), none of which a file
// holds. Every word a positive integer: the ids read under each cut.
TEST(NastranMpcOp2, FormsThatNoFileShowsTieWithALine) {
    const auto rigid = [](std::vector<int> rec, int entries, int words) {
        for (int k = 1; k <= entries; ++k)
            for (int i = 0; i < words; ++i) rec.push_back(100 * k + i);
        return rec;
    };
    const std::vector<int> rrod = rigid({6501, 65, 291}, 5, 6), rbar = rigid({6601, 66, 292}, 9, 8);
    const std::string rrodFit = "record(6501,65,291) of length 33: entries of 5 or of 6 words fit",
                      rbarFit = "record(6601,66,292) of length 75: entries of 8 or of 9 words fit";
    struct Case {
        const std::vector<int>* rec;
        const char* version;
        std::size_t read;
        std::string line;
    };
    const Case cases[] = {
        {&rrod, "XXXXXXXX", 6, "      RROD " + rrodFit + "; read as entries of 5 words, the form that XXXXXXXX writes"},
        {&rrod, "NX2412", 6, "      RROD " + rrodFit + "; read as entries of 5 words, the form that NX2412 writes"},
        {&rrod, "", 0, "      Skipping RROD " + rrodFit +
                           ", and the form that files without a tape header write is not known"},
        {&rbar, "NX2019.2", 0, "      Skipping RBAR " + rbarFit + ", and the form that NX2019.2 writes is not known"},
        {&rbar, "", 0, "      Skipping RBAR " + rbarFit +
                           ", and the form that files without a tape header write is not known"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        store s;
        EXPECT_EQ(s.read(*c.rec, fileVersion(c.version)), c.line + "\n");
        EXPECT_EQ(s.rbes.size(), c.read);
    }
}

// The RBE3 10601 of one model as two writers put it: NX closes the weight
// groups of an RBE3 without UM list by the -3 alone (cqra00366.op2), the
// other writer writes the -2 before it (randvar2.op2). Both read to the
// same words, whose six weight groups the card gives back; the -2 of an
// RBE3 with UM list (10611) is kept as it is.
TEST(NastranMpcOp2, Rbe3WithoutUmListOfEitherWriterReadsToOneLayout) {
    const int one = bits(1.f), two = bits(2.f), wt = bits(0.001f);
    const std::vector<int> groups = {10601, 10605, 123456, two, 123, 10601, -1, two, 12, 10602, -1,
                                     one, 12, 10603, -1, one, 1, 10604, -1, two, 2, 10604, -1,
                                     one, 3, 10602, 10603, 10604, -1};
    const std::vector<int> withUm = {10611, 10614, 123, wt, 123, 10611, 10612, 10613, -1, -2,
                                     10611, 123, -3};
    auto record = [&](bool minusTwo) {
        std::vector<int> r = {7101, 71, 187};
        r.insert(r.end(), groups.begin(), groups.end());
        if (minusTwo) r.push_back(-2);
        r.push_back(-3);
        r.insert(r.end(), withUm.begin(), withUm.end());
        return r;
    };
    std::vector<int> stored = groups;
    stored.push_back(-2);
    stored.push_back(-3);
    const struct {
        const char* writer;
        bool minusTwo;
    } cases[] = {{"NX2019.2", false}, {"XXXXXXXX", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.writer);
        store s;
        EXPECT_EQ(s.read(record(c.minusTwo), fileVersion(c.writer)), "");
        ASSERT_EQ(s.rbes.size(), 2u);
        EXPECT_EQ(wordsOf(s.rbes.at(10601)), stored);
        EXPECT_EQ(wordsOf(s.rbes.at(10611)), withUm);
        EXPECT_EQ(written(s.rbes.at(10601)),
                  "RBE3     10601           10605   123456  2.      123     10601   2.     \n"
                  "         12      10602   1.      12      10603   1.      1       10604  \n"
                  "         2.      2       10604   1.      3       10602   10603   10604  \n");
        std::vector<int> nodes;
        EXPECT_EQ(s.rbes.at(10601).fillNodes(nodes, s.mpcs), 5);
    }
}

// The rigid elements of both real files, written as cards in small and in
// wide fields: the same cards, RBE3 10601 whole.
TEST(NastranMpcOp2, RigidElementsOfBothWritersOfOneModelWriteBack) {
    PELOMARIX_NEEDS_FIXTURE("wild/cqra00366.op2");
    PELOMARIX_NEEDS_FIXTURE("other/randvar2.op2");
    auto cards = [](const std::string& rel, const std::string& kinds, bool wide) {
        dravik::nastran::dataBase db;
        {
            CoutCapture quiet;
            db.readOp2(nastranFixture(rel), "Model", {}, {}, {}, -1);
        }
        return bdfLinesText(db, kinds, wide);
    };
    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "wide" : "small");
        const std::string nx = cards("wild/cqra00366.op2", "RBEs", wide);
        EXPECT_EQ(nx, cards("other/randvar2.op2", "RBEs", wide));
        EXPECT_NE(nx.find("RBE3"), std::string::npos) << nx;
    }
    EXPECT_NO_THROW(cards("wild/cqra00366.op2", "All", true));
}
