// Two DES/FAC pairs read at once from two threads, each into a database of
// its own and through the one buffer cache of the process: each read finds
// what the same read finds alone.

#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/attachStorage/attachStorage.hpp"
#include "COMMON/result/key.hpp"
#include "COMMON/util/err.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"
#include "SAMCEF/desFac/fac.hpp"
#include "SAMCEF/support/desFacWriter.hpp"

using dravik::result;
using dravik::common::attachStorage;
using dravik::samcef::fac;
using key = dravik::common::dataBase::key;

namespace {

using testing_support::pairFiles;

pairFiles modelFiles(bool bigEndian) {
    const testing_support::modelPair model;
    return pairFiles(model.des(), model.facFile(bigEndian));
}

typedef std::map<std::string, std::vector<unsigned char>> blocks;

void keep(blocks& out, const std::string& tag, const std::map<key, result*>& results) {
    for (const auto& e : results) {
        std::vector<unsigned char>& b = out[tag + e.first.getCaseId() + "/" +
                                            e.first.getSubCaseId() + "/" + e.first.getResId()];
        e.second->fillBlob(b);
    }
}

// A whole import, then every load case of an attachment extracted on demand:
// every result as a byte block.
blocks readPair(const pairFiles& files) {
    blocks out;
    dravik::samcef::dataBase imported;
    fac::readDesFac(imported, files.des, files.facPath, {}, {}, {}, {}, {});
    keep(out, "import:", imported.getResults());

    dravik::samcef::dataBase db;
    db.attachDesFac(files.des, files.facPath, {}, {});
    std::set<std::string> lcNames, scNames, resNames;
    db.getAttachmentLcNames(files.facPath, lcNames);
    db.getAttachmentScNames(files.facPath, scNames);
    db.getAttachmentResNames(files.facPath, resNames);
    for (const std::string& lc : lcNames) {
        std::map<key, result*> results;
        db.getAttachmentResults(files.facPath, lc, scNames, resNames, {}, {}, "", results);
        keep(out, "extract:", results);
        dravik::common::dataBase::cleanMapKeyResults(results);
    }
    return out;
}

} // namespace

TEST(desFacConcurrency, twoPairsReadAtOnceFromTwoThreads) {
    // The name tables of the result keys are filled on first use: before the
    // threads start, as a program does when it loads.
    const result::key warm;
    attachStorage::setStorageMaxCapacityMB(1.0f);
    const pairFiles little = modelFiles(false), big = modelFiles(true);
    const blocks alone = readPair(little);
    ASSERT_FALSE(alone.empty());
    EXPECT_EQ(readPair(big), alone);

    std::vector<blocks> seen(2);
    std::vector<std::string> failures(2);
    auto reader = [&](int t) {
        try {
            for (int i = 0; i < 20; ++i) {
                seen[static_cast<std::size_t>(t)] = readPair(t == 0 ? little : big);
                if (seen[static_cast<std::size_t>(t)] != alone) return;
            }
        } catch (const dravik::err& e) {
            failures[static_cast<std::size_t>(t)] = e.getMessage() + " in " + e.getFunctionText();
        } catch (...) {
            failures[static_cast<std::size_t>(t)] = "a foreign exception";
        }
    };
    std::thread first(reader, 0), second(reader, 1);
    first.join();
    second.join();
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    EXPECT_EQ(seen[0], alone);
    EXPECT_EQ(seen[1], alone);
    attachStorage::clear();
    attachStorage::setStorageMaxCapacity(0);
}
