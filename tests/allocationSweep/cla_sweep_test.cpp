// The failed-allocation sweep of the laminate database's readers: a neutral
// file and an EDF file, each into a database holding what the other gives.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CLA/dataBase/dataBase.hpp"
#include "allocationSweep/sweep.hpp"

using dravik::cla::dataBase;

namespace {

const std::string root = PELOMARIX_PROJECT_ROOT;
const std::string neutralFile = root + "/examples/laminate.ntrl";
const std::string edfFile = root + "/tests/CLA/dataBase/sample.edf";

// The neutral lines hold everything the database holds: its id and units,
// and every material, laminate and load.
sweep::state stateOf(const dataBase& db) {
    sweep::state s;
    std::vector<std::string> lines;
    db.getNeutralLines(lines);
    for (const std::string& l : lines) s.model += l + "\n";
    return s;
}

sweep::reader<dataBase> databaseReader(const std::string& name, const std::string& heldFile,
                                       std::function<std::function<void(dataBase&)>()> read) {
    sweep::reader<dataBase> r;
    r.name = name;
    r.hold = [heldFile] {
        auto db = std::make_unique<dataBase>();
        const sweep::silence quiet;
        if (heldFile == neutralFile)
            db->readNeutralFile(heldFile);
        else
            db->readEdf(heldFile);
        return db;
    };
    r.read = std::move(read);
    r.dump = stateOf;
    return r;
}

} // namespace

TEST(ClaAllocationSweep, ReadNeutralFile) {
    sweep::run(databaseReader("readNeutralFile", edfFile, [] {
        return [](dataBase& db) { db.readNeutralFile(neutralFile); };
    }));
}

TEST(ClaAllocationSweep, ReadEdf) {
    sweep::run(databaseReader("readEdf", neutralFile, [] {
        return [](dataBase& db) { db.readEdf(edfFile); };
    }));
}
