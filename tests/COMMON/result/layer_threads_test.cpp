// The layer and sub-layer tables are shared by every thread: readers of two
// files at once register the ply ids they meet while other threads build keys
// and look names up, the first of them filling the tables. The tables must
// come out whole, and under ThreadSanitizer no access may race.

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/result/result.hpp"

using key = dravik::result::key;

TEST(LayerTablesThreads, FillRegistrationsAndLookUpsFromSeveralThreads) {
    constexpr int nbrThreads = 4;
    constexpr int nbrPlies = 300;
    std::vector<int> wrong(nbrThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < nbrThreads; ++t) {
        threads.emplace_back([t, &wrong] {
            for (int i = 0; i < nbrPlies; ++i) {
                const int ply = 1 + (i * 7 + t * 13) % nbrPlies;
                const std::string name = "layer " + std::to_string(ply);
                const key k(i, 1, key::addLayer(ply), key::subLayerType::Top);
                if (key::getLayer(k.getLayerId()) != name) ++wrong[t];
                if (key::getLayer(name) != ply) ++wrong[t];
                if (key::getLayer(key::layerType::Z1) != "Z1") ++wrong[t];
                if (key::getLayer(std::string("Point C")) != key::layerType::PointC) ++wrong[t];
                if (k.getLayerName() != name || k.getSubLayerName() != "Top") ++wrong[t];
                std::ostringstream os;
                k.write(os);
                if (os.str() != "key(" + std::to_string(i) + ",1,\"" + name + "\",\"Top\")\n")
                    ++wrong[t];
                if (key::getMaxLayerId() < ply) ++wrong[t];
            }
        });
    }
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(wrong, std::vector<int>(nbrThreads, 0));
    // The 15 predefined layers and every ply, each once, in both directions.
    EXPECT_EQ(key::getNbrLayers(), 15u + nbrPlies);
    ASSERT_EQ(key::layerIds.size(), key::layerNames.size());
    for (const auto& kv : key::layerNames) EXPECT_EQ(key::layerIds.at(kv.second), kv.first);
}
