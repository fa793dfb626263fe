/*
 * Steps shared by the readers of element results: choosing the family that describes an entry,
 * counting the keys its results will hold, obtaining those results, and storing gap and
 * one-dimensional bush entries. Family choice and planning need only the family descriptions,
 * while storing goes through a walk, whose two value buffers are reused from entry to entry.
 */
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/op2/tableReaders.hpp"

namespace dravik {
namespace nastran {

op2::elementWalk::elementWalk(readContext& context, const nastran::dataBase& model,
                              const tableHeader& h, const elementFamily& f)
    : ctx(context), db(model), header(h), family(f), shellCid(model, h.sCodeBit4) {
    six.setNbrVals(6);
    six.setCid(cidType::elemCS);
    one.setNbrVals(1);
    one.setCid(cidType::NONE);
    T = six.getVals();
    S = one.getVals();
}

namespace {

bool slotWanted(const op2::readContext& ctx, const op2::resultSlot& s) {
    switch (s.need) {
    case op2::resultSlot::midPlies:
        // Ply results need both layered results and their own option.
        return ctx.layeredResults && ctx.midPlies;
    case op2::resultSlot::bottomPlies:
        return ctx.layeredResults && ctx.bottomPlies;
    default:
        return true;
    }
}

} // namespace

// False means that no slot got a result for this selector; a null name marks a slot without one.
bool op2::elementWalk::obtainSlots(tableResults& results, int selector) {
    bool any = false;
    for (int s = 0; s < 6; ++s) {
        const resultSlot& rs = family.slots[s];
        const char* name = rs.names[selector];
        if (name == nullptr || !slotWanted(ctx, rs)) continue;
        slot[s] = results.obtain(name, rs.tensorOrder);
        any = any || slot[s] != nullptr;
    }
    return any;
}

// An exact entry size wins; otherwise the first family listing the type is returned, so a non-null
// result does not prove that the size fits. With families of 87 and 70 words, 70 gives the second
// and 80 the first.
const op2::elementFamily* op2::familyOfType(const elementFamily* families, std::size_t n,
                                            int elType, int numwde) {
    const elementFamily* first = nullptr;
    for (std::size_t f = 0; f < n; ++f) {
        // A full type list has no closing 0, so the bound is tested first.
        for (const int* t = families[f].types; t < families[f].types + maxFamilyTypes && *t != 0; ++t) {
            if (*t != elType) continue;
            if (families[f].words == numwde) return &families[f];
            if (first == nullptr) first = &families[f];
        }
    }
    return first;
}

void op2::planElementTable(const elementFamily& f, int selector, bool curvature, std::size_t n,
                           entryPlan& plan) {
    // Without points an entry still counts once, not zero times.
    const std::size_t points = f.points > 0 ? static_cast<std::size_t>(f.points) : 1;
    for (const resultSlot& s : f.slots) {
        const char* name = s.names[selector];
        if (name == nullptr) continue;
        switch (s.keysPerEntry) {
        case resultSlot::perEntry:
            plan.add(name, n);
            break;
        case resultSlot::perPoint:
            plan.add(name, n * points);
            break;
        case resultSlot::perFibre:
            // 100 entries of 5 points plan 1000 keys, or 500 for curvature.
            plan.add(name, n * points * (curvature ? 1 : 2));
            break;
        case resultSlot::unplanned:
            break;
        }
    }
}

void op2::storeGapValues(elementWalk& w, const layout::gapValues& e) {
    w.six.setCid(cidType::elemCS);
    // The file counts compression positive: 250 is stored as -250.
    w.storeAxialShear(0, -e.compression, e.shearY, e.shearZ);
    w.storeAxialShear(1, e.axial, e.shearV, e.shearW);
    w.storeAxialShear(2, 0, e.slipV, e.slipW);
}

void op2::storeBush1dValues(elementWalk& w, const layout::bush1dValues& e) {
    w.storeScalar(3, e.axialStress);
    w.storeScalar(4, e.axialStrain);
    w.storeScalar(5, e.plasticStrain);
    w.six.setCid(cidType::elemCS);
    w.storeAxialShear(0, e.force, 0, 0);
    w.storeAxialShear(1, e.deformation, 0, 0);
    w.storeAxialShear(2, e.velocity, 0, 0);
}

} // namespace nastran
} // namespace dravik
