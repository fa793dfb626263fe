#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "COMMON/result/result.hpp"
#include "COMMON/util/err.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/op2/readOp2.hpp"
#include "NASTRAN/op2/tableReaders.hpp"

namespace dravik {
namespace nastran {

namespace {

// The name of the results of a table content code: "Displacements",
// "Velocities", "Accelerations" (temperatures and their rates in thermal
// tables); null for a code of no result.
const char* resultBase(int tableCode, bool thermal) {
    using op2::tableContent;
    switch (tableCode) {
    case tableContent::displacements:
    case tableContent::eigenvectors:
    case tableContent::solutionSetEigenvectors:
    case tableContent::solutionSetDisplacements:
        return thermal ? "Temperature" : "Displacements";
    case tableContent::velocities:
    case tableContent::solutionSetVelocities:
        return thermal ? "Temperature Variation Rate" : "Velocities";
    case tableContent::accelerations:
    case tableContent::solutionSetAccelerations:
        return "Accelerations";
    default:
        return nullptr;
    }
}

// The points of a table: grid points (type 1) give a translation and a
// rotation, scalar points (type 2) one value; other types are told once.
struct pointWalk {
    result* trans;
    result* rot;
    result* scal;
    result::values vec, one;
    result::key k;
    std::set<int> unknownTypes;
};

void storePoint(pointWalk& w, const op2::layout::pointValues& e) {
    w.k.setNodeId(e.key / 10);
    if (e.type == 1) {
        op2::storeVector(w.trans, w.k, w.vec, e.translation);
        op2::storeVector(w.rot, w.k, w.vec, e.rotation);
    } else if (e.type == 2) {
        if (w.scal != nullptr) {
            w.one.getVals()[0] = e.translation[0];
            w.scal->insertKeyVal(w.k, w.one);
        }
    } else {
        w.unknownTypes.insert(e.type);
    }
}

} // namespace

op2::tableAcceptance op2::accept_OUG(const tableHeader& h, const std::string& /*blockName*/) {
    if (resultBase(h.tableCode, h.thermal != 0) == nullptr)
        return refused(tableAcceptance::otherContent);
    return acceptPointEntries(h);
}

void op2::planOp2_OUG(const tableHeader& h, const std::string& blockName, std::size_t words,
                      entryPlan& plan) {
    if (!accept_OUG(h, blockName).accepted()) return;
    const char* base = resultBase(h.tableCode, h.thermal != 0);
    // Grid points hold nearly every entry; scalar points are rare, their
    // result grows as they come.
    const std::size_t n = words / 8;
    plan.add(std::string(base) + ", Translational", n);
    plan.add(std::string(base) + ", Rotational", n);
}

DRAVIK_OP2_TABLE_FINALISER(OUG) {
    const bool thermal = h.thermal != 0;
    const char* base = resultBase(h.tableCode, thermal);
    tableResults results(ctx, db, h);
    pointWalk w{results.obtain(std::string(base) + ", Translational", 1),
                results.obtain(std::string(base) + ", Rotational", 1),
                results.obtain(thermal ? std::string(base) : std::string(base) + ", Scalar", 0),
                {}, {}, {}, {}};
    if (w.trans == nullptr && w.rot == nullptr && w.scal == nullptr) return;
    if (!a.accepted()) {
        tellRefusal(a, h, blockName);
        return;
    }

    const bool basic = blockName == "BOPHIG" || blockName == "BOUGV1" || blockName == "OUGV1PAT";
    const int cid = basic ? 0 : cidType::nodeCS;
    walkPointPairs<pointWalk, storePoint>(ctx, w, w.trans, w.rot, cid, dataLength, data);
}

} // namespace nastran
} // namespace dravik
