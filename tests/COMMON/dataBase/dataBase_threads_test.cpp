// What readers of two files at once share in the database layer: the table of
// result type names, filled by the first of them, and the naming of their
// sub-cases. Each thread must get its own answers, and under
// ThreadSanitizer no access may race.

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/dataBase/dataBase.hpp"

using dravik::common::dataBase;

TEST(DataBaseThreads, ResultTypeNamesAndSubCaseNamesFromSeveralThreads) {
    constexpr int nbrThreads = 4;
    std::vector<int> wrong(nbrThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < nbrThreads; ++t) {
        threads.emplace_back([t, &wrong] {
            for (int i = 0; i < 2000; ++i) {
                const int mode = t * 10000 + i;
                const std::string& name = dataBase::buildResScName("sol103", mode, -1, 2.5f, 0.0f);
                if (name != "Mode " + std::to_string(mode) + " (f = 2.5000)") ++wrong[t];
                const int found = dataBase::resTypes::getId("Displacements, Translational");
                if (found != 11000) ++wrong[t];
                if (dataBase::resTypes::getName(11001) != "Displacements, Rotational") ++wrong[t];
            }
        });
    }
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(wrong, std::vector<int>(nbrThreads, 0));
}
