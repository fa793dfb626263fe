// The failed-allocation sweep of the readers of byte blocks (of a group, of a
// result) into a held group or result, and of the reader of Patran session
// files into a database holding groups.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/group/group.hpp"
#include "COMMON/result/result.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "allocationSweep/sweep.hpp"

using dravik::group;
using dravik::result;

namespace {

// Fills a byte block from one group or result and reads it back into a copy of another that
// already holds data, so a half-done reading shows against what was held. The block is written
// once, before the sweep starts, and the reading closures refer to it, so it has to outlive the
// run. The Patran case has the same shape, with a model database and two groups as the held
// object.
const std::string root = PELOMARIX_PROJECT_ROOT;

// Node ids go up by 3 and element ids by 2: first 1 and count 40 give nodes 1 to 118 and elements
// 1 to 79. The block's group starts at 50, and its nodes and elements share no id with the held
// ones.
group someGroup(const std::string& name, int first, int count) {
    group g(name);
    for (int i = 0; i < count; ++i) {
        g.addNodeEntity(first + 3 * i);
        g.addElementEntity(first + 2 * i);
    }
    g.addCoordSysEntity(first);
    g.addMpcEntity(first + 1);
    return g;
}

// Complex tensors at nodes, element centres and corners, some layered.
result someResult(const std::string& name, int count, float scale) {
    result r;
    r.setName(name);
    r.setTensorOrder(2);
    r.setFormat(2);
    r.setIntId(0, 3);
    r.setRealId(1, 0.5f * scale);
    result::values v;
    v.setNbrVals(12);
    for (int i = 0; i < count; ++i) {
        v.setCid(i % 4 - 1);
        for (int k = 0; k < v.getNbrVals(); ++k) v.getVals()[k] = scale * (i + 0.25f * k);
        // The second number of the key is i itself, so no two insertions share a key: i = 5 gives
        // (105, 5, 2, 0) and i = 6 gives (-999, 6, -999, 0).
        r.insertKeyVal(result::key(i % 3 == 0 ? -999 : 100 + i, i, i % 5 == 0 ? 2 : -999, 0), v);
    }
    return r;
}

sweep::state resultStateOf(const result& r) {
    sweep::state s;
    s.results["held"] = sweep::resultState(r);
    return s;
}

} // namespace

// The reader of a byte block into a held object of its kind.
template <class T>
sweep::reader<T> blockReader(const std::string& name, T held, const std::vector<unsigned char>& block,
                             std::function<sweep::state(const T&)> dump) {
    sweep::reader<T> r;
    r.name = name;
    r.hold = [held] { return std::make_unique<T>(held); };
    r.read = [&block] { return [&block](T& x) { x.initFromBlob(block); }; };
    r.dump = std::move(dump);
    return r;
}

TEST(BlocksAllocationSweep, GroupFromBlob) {
    std::vector<unsigned char> block;
    someGroup("read", 50, 300).fillBlob(block);
    sweep::run(blockReader<group>("group initFromBlob", someGroup("held", 1, 40), block, [](const group& g) {
        sweep::state s;
        s.model = sweep::groupText(g);
        return s;
    }));
}

TEST(BlocksAllocationSweep, ResultFromBlob) {
    std::vector<unsigned char> block;
    // The 30 held keys are all among the 200 read ones; the scale of 2 against 1 tells their
    // values apart.
    someResult("read", 200, 2.0f).fillBlob(block);
    sweep::run(blockReader<result>("result initFromBlob", someResult("held", 30, 1.0f), block, resultStateOf));
}

TEST(BlocksAllocationSweep, GroupsFromPatranSession) {
    const std::string session = root + "/tests/COMMON/group/wingbox.ses";
    sweep::reader<dravik::nastran::dataBase> r;
    r.name = "readGroupsFromPatranSession";
    r.hold = [] {
        auto db = std::make_unique<dravik::nastran::dataBase>();
        const sweep::silence quiet;
        db->readBdf(root + "/examples/shell_plate.bdf", {}, "", {}, false, false);
        db->addGroupCopy(someGroup("wing", 1, 10), false);
        db->addGroupCopy(someGroup("held", 2, 10), false);
        return db;
    };
    r.read = [&session] {
        return [&session](dravik::nastran::dataBase& db) { db.readGroupsFromPatranSession(session); };
    };
    r.dump = [](const dravik::nastran::dataBase& db) { return sweep::databaseState(db, ""); };
    sweep::run(r);
}
