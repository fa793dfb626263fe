#ifndef PELOMARIX_TESTS_ALLOCATIONSWEEP_OPERATIONS_HPP
#define PELOMARIX_TESTS_ALLOCATIONSWEEP_OPERATIONS_HPP

// What the sweeps of the operations share: the plate models, read once and
// only read by the operations on groups and results, and the objects those
// operations change or make, held together and dumped together.

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "COMMON/group/group.hpp"
#include "COMMON/result/resKeyList.hpp"
#include "COMMON/result/result.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/scanBdf/deckFiles_support.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"
#include "allocationSweep/sweep.hpp"

namespace sweep {

inline std::string examplePath(const std::string& name) {
    return std::string(PELOMARIX_PROJECT_ROOT) + "/examples/" + name;
}

// A small model of its own: a frame, grid points (two of them ids of the
// example plate), a bar with its property and material, a rigid element.
// The plate of the examples takes it as additions.
const char* const heldDeck =
    "BEGIN BULK\n"
    "CORD2R,5,,0.,0.,0.,0.,0.,1.,+\n"
    "+,1.,0.,0.\n"
    "GRID,1,5,1.,2.,3.\n"
    "GRID,2,,5.,0.,0.\n"
    "GRID,100,,0.,0.,0.\n"
    "GRID,101,,1.,0.,0.\n"
    "CBAR,50,7,100,101,0.,1.,0.\n"
    "PBAR,7,9,1.\n"
    "MAT1,9,1.e5,,.3\n"
    "RBE2,60,100,123,2\n"
    "ENDDATA\n";

// The plate of the examples with those additions, and its results.
inline void readPlate(dravik::nastran::dataBase& db) {
    const silence quiet;
    testing_support::deckDir dir;
    db.readBdf(examplePath("shell_plate.bdf"), {}, "", {}, false, false);
    db.readBdf(dir.write("additions.bdf", heldDeck), {}, "", {}, false, false);
    db.readOp2(examplePath("shell_plate.op2"), "Results", {}, {}, {}, -1);
}

inline const dravik::nastran::dataBase& plate() {
    static const std::unique_ptr<dravik::nastran::dataBase> db = [] {
        auto made = std::make_unique<dravik::nastran::dataBase>();
        readPlate(*made);
        return made;
    }();
    return *db;
}

inline const dravik::samcef::dataBase& samcefPlate() {
    static const std::unique_ptr<dravik::samcef::dataBase> db = [] {
        auto made = std::make_unique<dravik::samcef::dataBase>();
        const silence quiet;
        made->readSamcefDat(examplePath("samcef_plate.dat"), true, false);
        return made;
    }();
    return *db;
}

// A stored result of the plate.
inline const dravik::result& plateResult(const std::string& resName) {
    return *plate().getResults().at(dravik::common::dataBase::key("TENSION", "Statics", resName));
}

// The results of the plate on a few of its elements and nodes, so that the
// dumps stay small.
inline const dravik::result& fewStresses() {
    static const dravik::result few = [] {
        dravik::group some;
        for (int id : {1, 5, 7}) some.addElementEntity(id);
        dravik::result r;
        plateResult("Stress Tensor")
            .extractOnEntities("Elements", some, std::set<int>(), std::set<char>(), r);
        return r;
    }();
    return few;
}

inline const dravik::result& fewDisplacements() {
    static const dravik::result few = [] {
        dravik::group some;
        for (int id = 1; id <= 9; ++id) some.addNodeEntity(id);
        dravik::result r;
        plateResult("Displacements, Translational")
            .extractOnEntities("Nodes", some, std::set<int>(), std::set<char>(), r);
        return r;
    }();
    return few;
}

// The objects of an operation on groups, results and key lists: those named
// a, b, c, g, h, keys and keys2 are operands or receivers, compared after a
// failure; the outputs (out, gOut, keysOut) are compared after a failure
// only when the operation replaces them whole or not at all. terms lists
// operands for the combinations.
struct operands {
    dravik::result a, b, c;
    std::vector<const dravik::result*> terms;
    dravik::result out[3];
    dravik::group g, h;
    dravik::group gOut;
    dravik::resKeyList keys, keys2;
    dravik::resKeyList keysOut;
};

inline std::string keysText(const dravik::resKeyList& l) {
    std::ostringstream os;
    os << "keys \"" << l.getName() << "\":";
    for (const dravik::result::key& k : l.getData())
        os << " " << k.getElemId() << "/" << k.getNodeId() << "/" << k.getLayerId() << "/"
           << static_cast<int>(k.getSubLayerId());
    os << "\n";
    return os.str();
}

inline state operandsState(const operands& o) {
    state s;
    s.results["a"] = resultState(o.a);
    s.results["b"] = resultState(o.b);
    s.results["c"] = resultState(o.c);
    s.model = groupText(o.g) + groupText(o.h) + keysText(o.keys) + keysText(o.keys2);
    for (const dravik::result& r : o.out) s.output += storedText(resultState(r));
    s.output += groupText(o.gOut) + keysText(o.keysOut);
    return s;
}

// The operation call on operands made by hold.
inline reader<operands> onOperands(std::string name, std::function<void(operands&)> hold,
                                   std::function<void(operands&)> call,
                                   rule failedRule = rule::unchanged) {
    return operation<operands>(
        std::move(name),
        [hold] {
            auto o = std::make_unique<operands>();
            const silence quiet;
            hold(*o);
            return o;
        },
        std::move(call), operandsState, failedRule);
}

} // namespace sweep

#endif
