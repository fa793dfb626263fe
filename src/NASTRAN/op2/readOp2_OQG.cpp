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

// The constraint forces of a table and the other family: single-point or
// multipoint. Some writers give the multipoint constraint forces the table
// code of the single-point ones: their block name tells them apart. False
// for a table of neither.
bool familiesOf(const op2::tableHeader& h, const std::string& blockName, std::string& family,
                std::string& other) {
    using op2::tableContent;
    if (h.tableCode == tableContent::spcForces && blockName.compare(0, 3, "OQM") != 0) {
        family = "SPC Forces";
        other = "MPC Forces";
    } else if (h.tableCode == tableContent::spcForces || h.tableCode == tableContent::mpcForces) {
        family = "MPC Forces";
        other = "SPC Forces";
    } else {
        return false;
    }
    return true;
}

// The results of the family (0 to 2: forces, moments, scalar values) and of
// the reactions (3 to 5), and the other family's stored results that each
// reaction adds.
struct constraintWalk {
    result* res[6];
    const result* other[3];
    result::values vec, one;
    result::key k;
    std::set<int> unknownTypes;
};

// The value of the other family's entry of the key added to v.
void addOther(const result* o, const result::key& k, float* v, int nbr) {
    if (o == nullptr) return;
    const auto it = o->getData().find(k);
    if (it == o->getData().end() || it->second.getNbrVals() != nbr) return;
    const float* ov = it->second.getConstVals();
    for (int i = 0; i < nbr; ++i) v[i] += ov[i];
}

// One value record into the family's result i and the reaction i + 3.
void storeBoth(constraintWalk& w, int i, result::values& rec, int nbr) {
    if (w.res[i] != nullptr) w.res[i]->insertKeyVal(w.k, rec);
    if (w.res[i + 3] != nullptr) {
        addOther(w.other[i], w.k, rec.getVals(), nbr);
        w.res[i + 3]->insertKeyVal(w.k, rec);
    }
}

void storeConstraint(constraintWalk& w, const op2::layout::pointValues& e) {
    w.k.setNodeId(e.key / 10);
    if (e.type == 1) {
        op2::copy3(e.translation, w.vec.getVals());
        storeBoth(w, 0, w.vec, 3);
        op2::copy3(e.rotation, w.vec.getVals());
        storeBoth(w, 1, w.vec, 3);
    } else if (e.type == 2) {
        w.one.getVals()[0] = e.translation[0];
        storeBoth(w, 2, w.one, 1);
    } else {
        w.unknownTypes.insert(e.type);
    }
}

} // namespace

op2::tableAcceptance op2::accept_OQG(const tableHeader& h, const std::string& blockName) {
    if (h.thermal != 0) return refused(tableAcceptance::thermal);
    std::string family, other;
    if (!familiesOf(h, blockName, family, other)) return refused(tableAcceptance::otherContent);
    return acceptPointEntries(h);
}

void op2::planOp2_OQG(const tableHeader& h, const std::string& blockName, std::size_t words,
                      entryPlan& plan) {
    if (!accept_OQG(h, blockName).accepted()) return;
    std::string family, other;
    familiesOf(h, blockName, family, other);
    const std::size_t n = words / 8;
    for (const char* part : {", Forces", ", Moments"}) {
        plan.add(family + part, n);
        plan.add(std::string("Reaction Forces") + part, n);
    }
}

DRAVIK_OP2_TABLE_FINALISER(OQG) {
    std::string family, other;
    familiesOf(h, blockName, family, other);
    tableResults results(ctx, db, h);
    constraintWalk w;
    const char* const parts[3] = {", Forces", ", Moments", ", Scalar"};
    bool any = false;
    for (int i = 0; i < 3; ++i) {
        w.res[i] = results.obtain(family + parts[i], i < 2 ? 1 : 0);
        any = any || w.res[i] != nullptr;
    }
    for (int i = 0; i < 3; ++i) {
        w.res[i + 3] = results.obtainSum(std::string("Reaction Forces") + parts[i], i < 2 ? 1 : 0);
        any = any || w.res[i + 3] != nullptr;
    }
    if (!any) return;
    if (!a.accepted()) {
        tellRefusal(a, h, blockName);
        return;
    }

    // The reaction at a point is the sum of its single-point and multipoint
    // constraint forces: each table adds the other family's stored values,
    // so the order of the two tables does not matter.
    for (int i = 0; i < 3; ++i)
        w.other[i] = w.res[i + 3] != nullptr ? results.stored(other + parts[i]) : nullptr;

    walkPoints<constraintWalk, storeConstraint>(ctx, w, cidType::nodeCS, dataLength, data);
}

} // namespace nastran
} // namespace dravik
