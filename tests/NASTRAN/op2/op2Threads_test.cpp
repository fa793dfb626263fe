// Readings of OP2 files at once, from several threads, each into its own
// database: each reading keeps its state to itself.

#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/result/key.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/result/values.hpp"
#include "COMMON/util/err.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/op2/op2ResultsSupport.hpp"
#include "support/capture.hpp"

using namespace testing_support;

namespace {

struct reading {
    std::string file;
    std::set<std::string> resNames;
    int postParam;

    void into(dravik::nastran::dataBase& db) const {
        db.readOp2(nastranFixture(file), "Model/Results", {}, {}, resNames, postParam);
    }
};

// The same entities and the same results, entry for entry, bit for bit.
void expectSame(const dravik::nastran::dataBase& a, const dravik::nastran::dataBase& b) {
    EXPECT_EQ(a.getNbrNodes(), b.getNbrNodes());
    EXPECT_EQ(a.getNbrElements(), b.getNbrElements());
    EXPECT_EQ(a.getNbrCoordSys(), b.getNbrCoordSys());
    ASSERT_EQ(a.getNbrResults(), b.getNbrResults());
    auto j = b.getResults().begin();
    for (auto i = a.getResults().begin(); i != a.getResults().end(); ++i, ++j) {
        ASSERT_TRUE(i->first == j->first);
        const dravik::result& r = *i->second;
        const dravik::result& s = *j->second;
        EXPECT_EQ(r.getIntId(0), s.getIntId(0));
        ASSERT_EQ(r.getSize(), s.getSize()) << i->first.getResId();
        auto e = s.getData().begin();
        for (auto d = r.getData().begin(); d != r.getData().end(); ++d, ++e) {
            ASSERT_TRUE(d->first == e->first);
            ASSERT_EQ(d->second.getNbrVals(), e->second.getNbrVals());
            EXPECT_EQ(d->second.getCid(), e->second.getCid());
            EXPECT_EQ(std::memcmp(d->second.getConstVals(), e->second.getConstVals(),
                                  sizeof(float) * d->second.getNbrVals()),
                      0);
        }
    }
}

class op2ThreadsTest : public op2Results {};

} // namespace

// Two files of other byte contents, filters and PARAM POST values (the
// second of them with sub-cases of one subtitle, named apart), read at once:
// each database holds what its reading gives alone.
TEST_F(op2ThreadsTest, twoReadingsAtOnceGiveWhatEachGivesAlone) {
    PELOMARIX_NEEDS_FIXTURE("other/v10112.op2");
    const reading readings[2] = {
        {"sol_101_elements/static_solid_shell_bar.op2", {}, -1},
        {"other/v10112.op2", {"Stress Tensor", "Displacements, Translational"}, -2}};
    dravik::nastran::dataBase alone[2];
    {
        CoutCapture quiet;
        for (int k = 0; k < 2; ++k) readings[k].into(alone[k]);
    }
    ASSERT_GT(alone[0].getNbrResults(), 10);
    ASSERT_EQ(alone[1].getNbrResults(), 8);

    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        dravik::nastran::dataBase atOnce[2];
        bool failed[2] = {false, false};
        // The readings write their lines on standard output, as they are.
        std::vector<std::thread> threads;
        for (int k = 0; k < 2; ++k)
            threads.emplace_back([&, k] {
                try {
                    readings[k].into(atOnce[k]);
                } catch (const dravik::err&) {
                    failed[k] = true;
                }
            });
        for (std::thread& t : threads) t.join();
        for (int k = 0; k < 2; ++k) {
            SCOPED_TRACE(readings[k].file);
            EXPECT_FALSE(failed[k]);
            expectSame(atOnce[k], alone[k]);
        }
    }
}
