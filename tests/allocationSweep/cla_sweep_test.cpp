// The failed-allocation sweep of the laminate database's readers: a neutral
// file and an EDF file, each into a database holding what the other gives.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CLA/dataBase/dataBase.hpp"
#include "allocationSweep/cAllocator.hpp"
#include "allocationSweep/operations.hpp"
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

namespace {

// The example and the fuzz target's seed, which holds every kind of block.
std::vector<sweep::reader<dataBase>> neutralFileReaders() {
    std::vector<sweep::reader<dataBase>> readers;
    for (const std::string& file : {neutralFile, root + "/fuzz/seeds/claneutral/db.neutral"})
        readers.push_back(databaseReader("readNeutralFile " + file, edfFile, [file] {
            return [file](dataBase& db) { db.readNeutralFile(file); };
        }));
    return readers;
}

sweep::reader<dataBase> edfReader() {
    return databaseReader("readEdf", neutralFile, [] {
        return [](dataBase& db) { db.readEdf(edfFile); };
    });
}

std::vector<sweep::reader<dataBase>> everyFile() {
    std::vector<sweep::reader<dataBase>> readers = neutralFileReaders();
    readers.push_back(edfReader());
    return readers;
}

} // namespace

TEST(ClaAllocationSweep, ReadNeutralFile) {
    for (const auto& r : neutralFileReaders()) sweep::run(r);
}

TEST(ClaAllocationSweep, ReadEdf) { sweep::run(edfReader()); }

// The same with the blocks of the C allocator failing too: the FILE of the
// file stream first of all.
TEST(ClaAllocationSweep, ReadNeutralFileAndEdfFailingTheCAllocator) {
    for (const auto& r : everyFile()) sweep::run(sweep::withCAllocations(r));
}

// The same again, each reading on a thread of its own, whose first use of
// the library's storage per thread meets the failure.
TEST(ClaAllocationSweep, ReadNeutralFileAndEdfOnAThreadOfItsOwn) {
    for (const auto& r : everyFile()) sweep::run(sweep::onFreshThread(sweep::withCAllocations(r)));
}

// The edits of a laminate database in place: entities stored and erased,
// identifier and units changed, and the filling from a model database.
namespace {

// The databases of the two files, read once: their entities are stored
// into the held one, new or under the identifiers of the held ones.
const dataBase& readOnce(const std::string& file) {
    static std::map<std::string, dataBase> read;
    auto it = read.find(file);
    if (it == read.end()) {
        it = read.emplace(file, dataBase()).first;
        const sweep::silence quiet;
        if (file == neutralFile)
            it->second.readNeutralFile(file);
        else
            it->second.readEdf(file);
    }
    return it->second;
}

template <class Entity>
Entity renamed(Entity e, const std::string& id) {
    e.setId(dravik::cla::idfier(id));
    return e;
}

struct edit {
    std::string name;
    std::function<void(dataBase&)> call;
    sweep::rule failedRule = sweep::rule::unchanged;
};

} // namespace

TEST(ClaAllocationSweep, Edits) {
    const auto nothing = sweep::rule::allocatesNothing;
    const auto stored = sweep::rule::beforeOrAfter;
    const auto partOfTheCall = sweep::rule::partOfTheCall;
    const dataBase& edf = readOnce(edfFile);
    // A laminate of two plies of the held database's material, new and under
    // the identifier of the held laminate.
    dravik::cla::laminate newLaminate;
    newLaminate.setId(dravik::cla::idfier("a laminate of two plies, new"));
    for (float angle : {0.0f, 45.0f})
        newLaminate.addPly(dravik::cla::idfier("T300/914"), 0.25f, angle, 0.0f);
    const auto thinner = renamed(newLaminate, "QI");
    const dravik::cla::material& newMaterial = edf.getMaterials().begin()->second;

    const dravik::cla::load& newLoad = edf.getLoads().begin()->second;
    // Entities under the identifiers of the held ones.
    const auto material = renamed(newMaterial, "T300/914");
    const auto load = renamed(newLoad, "tension");
    const dravik::cla::idfier heldMaterial("T300/914"), heldLaminate("QI"), heldLoad("bending");
    const dravik::cla::idfier newId("a laminate database of its own");
    const std::map<std::string, std::string> metres = {{"L", "m"}, {"F", "kN"}};
    const std::vector<edit> edits = {
        {"insertMaterial (new)", [&](dataBase& db) { db.insertMaterial(newMaterial); }},
        {"insertMaterial (replacing)", [&](dataBase& db) { db.insertMaterial(material); }},
        // A laminate whose calculation fails stays stored, its properties not
        // calculated, also when memory lacks.
        {"insertLaminate (new)", [&](dataBase& db) { db.insertLaminate(newLaminate); }, stored},
        {"insertLaminate (replacing)", [&](dataBase& db) { db.insertLaminate(thinner); }, stored},
        {"insertLaminateAllOrNothing",
         [&](dataBase& db) { db.insertLaminateAllOrNothing(newLaminate); }},
        {"insertLoad (new)", [&](dataBase& db) { db.insertLoad(newLoad); }},
        {"insertLoad (replacing)", [&](dataBase& db) { db.insertLoad(load); }},
        {"eraseMaterial", [&](dataBase& db) { db.eraseMaterial(heldMaterial); }, nothing},
        {"eraseLaminate", [&](dataBase& db) { db.eraseLaminate(heldLaminate); }, nothing},
        {"eraseLoad", [&](dataBase& db) { db.eraseLoad(heldLoad); }, nothing},
        {"setId", [&](dataBase& db) { db.setId(newId); }},
        {"setDbUnits", [&](dataBase& db) { db.setDbUnits(metres); }, nothing},
        // Over every kind of entity, each kind in a loop of its own.
        {"changeUnitsAllEntities", [&](dataBase& db) { db.changeUnitsAllEntities(metres); }},
        {"setUnitsAllEntities", [&](dataBase& db) { db.setUnitsAllEntities(metres); }},
        {"operator=", [&](dataBase& db) { db = edf; }},
        // The export empties the database first and keeps what it inserted
        // before a failure.
        {"nastran fillCompDB", [](dataBase& db) { sweep::plate().fillCompDB(db); }, partOfTheCall},
        {"samcef fillCompDB", [](dataBase& db) { sweep::samcefPlate().fillCompDB(db); }, partOfTheCall},
    };
    // The held database is a copy of the neutral file's, read once.
    for (const edit& e : edits)
        sweep::run(sweep::operation<dataBase>(
            "ClaDb " + e.name, [] { return std::make_unique<dataBase>(readOnce(neutralFile)); },
            e.call, stateOf, e.failedRule));
}
