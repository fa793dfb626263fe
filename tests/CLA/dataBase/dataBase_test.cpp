/*
 * Exercises the laminate database through its public calls: storage and lookup, unit changes over
 * stored entities, and destruction under failing allocation. A typical test fills a database with
 * small isotropic materials, laminates of known plies and membrane loads, runs an operation, then
 * reads the stored entities back through the finders. Materials go in before the laminates that
 * name them, because inserting a laminate computes its stiffness from the stored materials and
 * raises when one is absent. Refused operations are judged by comparing the neutral lines before
 * and after, and by the text printed to the captured output.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CLA/dataBase/dataBase_support.hpp"
#include "COMMON/result/result.hpp"
#include "support/alloc_failure.hpp"

namespace {

// A database with materials "m1" (E 1000) and "m2" (E 2000), the laminate
// "lam" of one ply of each, and the load "ld".
dataBase sample() {
    // The laminate must come after both materials, or its insertion would raise. With the default
    // ply thickness of 0.5 it is 1.0 thick, and its A11 is 1000 / 0.9375 * 0.5 + 2000 / 0.9375 *
    // 0.5 = 533.33 + 1066.67 = 1600, the figure that later tests start from.
    dataBase db;
    db.insertMaterial(isoMaterial(idfier("m1"), 1000.0f));
    db.insertMaterial(isoMaterial(idfier("m2"), 2000.0f));
    db.insertLaminate(plies(idfier("lam"), {idfier("m1"), idfier("m2")}));
    db.insertLoad(tension(idfier("ld"), 10.0f));
    return db;
}

} // namespace

// ---------------------------------------------------------------------------
// Storage

TEST(DataBase, NewDatabaseIsEmpty) {
    const dataBase db;
    EXPECT_EQ(wordOf(db), defaultWord);
    EXPECT_TRUE(db.getId().isNil());
    EXPECT_EQ(db.getMaterialsNbr(), 0);
    EXPECT_EQ(db.getLaminatesNbr(), 0);
    EXPECT_EQ(db.getLoadsNbr(), 0);
    // A nil identifier is an ordinary key, under which a load is stored in a later test, so null
    // here means that nothing is held and not that the key is refused.
    EXPECT_EQ(db.getMaterial(idfier()), nullptr);
    EXPECT_EQ(db.getLaminate(idfier()), nullptr);
    EXPECT_EQ(db.getLoad(idfier()), nullptr);
}

// Pointers from the finders have to survive a second insertion under the same identifier. The
// address is compared, and the new modulus is then read through the old pointer: a replacement by
// erasing and inserting anew could leave that pointer dangling.
TEST(DataBase, InsertingAgainOverwritesInPlace) {
    dataBase db;
    db.insertMaterial(isoMaterial(idfier(3, "m"), 1000.0f));
    const material* before = db.getMaterial(idfier(3, "m"));
    ASSERT_NE(before, nullptr);
    db.insertMaterial(isoMaterial(idfier(3, "m"), 5000.0f));
    EXPECT_EQ(db.getMaterialsNbr(), 1);
    EXPECT_EQ(db.getMaterial(idfier(3, "m")), before);
    EXPECT_EQ(before->getDataModuli().at("E"), 5000.0f);

    // The finders give the stored entity itself, writable.
    db.insertLoad(tension(idfier(), 1.0f));
    // Writing through the returned pointer must show in the map given by getLoads; a finder that
    // handed out a copy would leave the stored load without its temperatures.
    load* stored = db.getLoad(idfier());
    ASSERT_NE(stored, nullptr);
    stored->setTinfsup(0, 1.0f, 2.0f);
    EXPECT_TRUE(db.getLoads().at(idfier()).isTdefined());
}

// One identifier names a material, a laminate and a load at once, so a lookup or an erasure in one
// kind must not reach the others. The laminate even uses the material of its own identifier.
TEST(DataBase, KindsShareIdentifiersAndErasingIsPerKind) {
    dataBase db;
    const idfier id(7, "x");
    db.insertMaterial(isoMaterial(id, 1000.0f));
    db.insertLaminate(plies(id, {id}));
    db.insertLoad(tension(id, 1.0f));
    EXPECT_NE(db.getMaterial(id), nullptr);
    EXPECT_NE(db.getLaminate(id), nullptr);
    EXPECT_NE(db.getLoad(id), nullptr);

    // The second erasure of the material and the erasure of an unknown load find nothing to
    // remove. Both have to return without an error and without printing, and the load stored under
    // the shared identifier has to remain.
    CoutCapture out;
    db.eraseMaterial(id);
    db.eraseMaterial(id);
    db.eraseLoad(idfier("absent"));
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(db.getMaterial(id), nullptr);
    EXPECT_EQ(db.getLoadsNbr(), 1);
    // Erasing a material leaves the laminates that use it, not calculated:
    // their properties would be those of a material that is gone.
    ASSERT_NE(db.getLaminate(id), nullptr);
    EXPECT_FALSE(lamProbe::calculated(*db.getLaminate(id)));
    db.eraseLaminate(id);
    db.eraseLoad(id);
    EXPECT_EQ(db.getLaminatesNbr() + db.getLoadsNbr(), 0);
}

// Insertion order is deliberately unlike the expected one. Nil comes first, then the identifiers
// with text alone, upper case before lower as in character codes, then the numbered ones by signed
// value, so -3 precedes 2. With equal numbers, the one without text precedes the one with it: 2
// before (2, "x").
TEST(DataBase, MapOrderFollowsIdentifiers) {
    dataBase db;
    const std::vector<idfier> ids = {idfier(2, "x"), idfier(2), idfier(-3), idfier("a"),
                                     idfier("B"),    idfier()};
    for (const idfier& id : ids) db.insertLoad(tension(id, 1.0f));
    const std::vector<idfier> expected = {idfier(),   idfier("B"), idfier("a"),
                                          idfier(-3), idfier(2),   idfier(2, "x")};
    EXPECT_EQ(keysOf(db.getLoads()), expected);
}

TEST(DataBase, InsertedLaminateIsComputedAgainstThisDatabase) {
    dataBase first = sample();
    const laminate* lam = first.getLaminate(idfier("lam"));
    ASSERT_NE(lam, nullptr);
    EXPECT_TRUE(lamProbe::calculated(*lam));
    EXPECT_FLOAT_EQ(lamProbe::thickness(*lam), 1.0f);
    // 533.33 + 1066.67 = 1600, within the 0.01 left for single precision.
    EXPECT_NEAR(lamProbe::A11(*lam), isoA11(1000.0f, 0.5f) + isoA11(2000.0f, 0.5f), 1e-2f);

    // The same laminate, with its properties, stored where "m2" is stiffer.
    dataBase second;
    second.insertMaterial(isoMaterial(idfier("m1"), 1000.0f));
    second.insertMaterial(isoMaterial(idfier("m2"), 8000.0f));
    // The argument arrives marked calculated, with an A11 of 1600. Keeping that figure would be
    // wrong here, where "m2" has modulus 8000: the stored laminate must give 533.33 + 4266.67 =
    // 4800.
    second.insertLaminate(*lam);
    EXPECT_NEAR(lamProbe::A11(*second.getLaminate(idfier("lam"))),
                isoA11(1000.0f, 0.5f) + isoA11(8000.0f, 0.5f), 1e-2f);
    EXPECT_TRUE(lamProbe::calculated(*lam));

    // Storing a material again computes again the laminates that use it.
    first.insertMaterial(isoMaterial(idfier("m2"), 8000.0f));
    EXPECT_TRUE(lamProbe::calculated(*lam));
    // The pointer taken before the material was replaced still reads the stored laminate, whose
    // A11 has moved from 1600 to 4800 without the laminate being inserted again.
    EXPECT_NEAR(lamProbe::A11(*lam), isoA11(1000.0f, 0.5f) + isoA11(8000.0f, 0.5f), 1e-2f);
    // A material of undefined stiffness leaves them not calculated; one
    // stored again afterwards computes them.
    material flat = isoMaterial(idfier("m2"), 0.0f);
    // Unlike the insertion of a laminate with an absent material, this call is expected to return
    // normally: a zero modulus only costs the dependent laminates their calculated state.
    first.insertMaterial(flat);
    EXPECT_FALSE(lamProbe::calculated(*lam));
    first.insertMaterial(isoMaterial(idfier("m2"), 2000.0f));
    EXPECT_TRUE(lamProbe::calculated(*lam));
    EXPECT_NEAR(lamProbe::A11(*lam), isoA11(1000.0f, 0.5f) + isoA11(2000.0f, 0.5f), 1e-2f);
}

TEST(DataBase, LaminateWithMissingMaterialStaysStoredUncalculated) {
    // The argument comes with properties computed elsewhere.
    const dataBase source = sample();
    // Held by value and marked calculated, so the false flag checked at the end can only come from
    // the insertion, not from the state of the argument.
    const laminate computed = *source.getLaminate(idfier("lam"));
    ASSERT_TRUE(lamProbe::calculated(computed));

    dataBase db;
    db.insertMaterial(isoMaterial(idfier("m1"), 1000.0f));
    CoutCapture out;
    // The laminate is stored even though the call raises, so a caller that catches the error still
    // finds it in the database, marked not calculated. The all-or-nothing insertion is the variant
    // that stores nothing in this case.
    const dravik::err e = expectErr([&] { db.insertLaminate(computed); });
    EXPECT_EQ(e.getFunctionText(), "dataBase::insertLaminate(const laminate &arg)");
    EXPECT_EQ(raisedMessage(out), "Material not found in DataBase");
    // A trace takes three lines and is printed after the message of the failed check, hence the
    // comparison with the last three.
    EXPECT_EQ(lastLines(out, 3), traced("dataBase::insertLaminate(const laminate &arg)"));
    EXPECT_EQ(db.getLaminatesNbr(), 1);
    EXPECT_FALSE(lamProbe::calculated(*db.getLaminate(idfier("lam"))));
}

TEST(DataBase, AllOrNothingInsertionOfALaminateWithMissingMaterialStoresNothing) {
    const dataBase source = sample();
    const laminate computed = *source.getLaminate(idfier("lam"));

    // Over the laminate of the same identifier, computed with both materials.
    dataBase db = sample();
    const laminate* held = db.getLaminate(idfier("lam"));
    // This is 1600, computed while both materials were present. Erasing "m2" clears the calculated
    // flag but leaves the number, so exact equality after the refused insertion shows that the
    // held laminate was not overwritten.
    const float a11 = lamProbe::A11(*held);
    db.eraseMaterial(idfier("m2"));
    CoutCapture out;
    const dravik::err e = expectErr([&] { db.insertLaminateAllOrNothing(computed); });
    // The error and its trace name insertLaminate, although the call was made through
    // insertLaminateAllOrNothing; code that tells errors apart by function text sees the same text
    // for both.
    EXPECT_EQ(e.getFunctionText(), "dataBase::insertLaminate(const laminate &arg)");
    EXPECT_EQ(raisedMessage(out), "Material not found in DataBase");
    EXPECT_EQ(lastLines(out, 3), traced("dataBase::insertLaminate(const laminate &arg)"));
    EXPECT_EQ(db.getLaminate(idfier("lam")), held);
    EXPECT_FALSE(lamProbe::calculated(*held)); // its material erased
    EXPECT_EQ(lamProbe::A11(*held), a11);

    // Into a database without it; with the materials it is stored computed.
    dataBase empty;
    expectErr([&] { empty.insertLaminateAllOrNothing(computed); });
    EXPECT_EQ(empty.getLaminatesNbr(), 0);
    db.insertMaterial(isoMaterial(idfier("m2"), 8000.0f));
    // Once "m2" is back, the same argument is accepted and overwrites the held laminate in place,
    // so the old pointer stays good. A11 follows the new modulus: 533.33 + 4266.67 = 4800, not the
    // 1600 that the argument carries.
    db.insertLaminateAllOrNothing(computed);
    EXPECT_EQ(db.getLaminate(idfier("lam")), held);
    EXPECT_TRUE(lamProbe::calculated(*held));
    EXPECT_NEAR(lamProbe::A11(*held), isoA11(1000.0f, 0.5f) + isoA11(8000.0f, 0.5f), 1e-2f);
}

TEST(DataBase, CopiesAreIndependentAndKeepProperties) {
    dataBase db = sample();
    db.setId(idfier(4, "db"));
    db.setDbUnits({{"L", "mm"}});
    // Laminates arrive with their properties and their state: not
    // calculated when their materials are gone from the source.
    db.eraseMaterial(idfier("m2"));

    const dataBase copy(db);
    dataBase assigned;
    // Gives the target of the assignment an entity that the source lacks. Assignment must replace
    // the contents, not merge them, so "other" has to be gone afterwards.
    assigned.insertMaterial(isoMaterial(idfier("other"), 1.0f));
    assigned = db;
    // The cast gives both pointers the type const dataBase*; the braced list needs a single
    // element type to be deduced.
    for (const dataBase* c : {&copy, static_cast<const dataBase*>(&assigned)}) {
        EXPECT_EQ(wordOf(*c), wordOf(db));
        EXPECT_EQ(c->getId(), idfier(4, "db"));
        EXPECT_EQ(neutralLines(*c), neutralLines(db));
        EXPECT_FALSE(lamProbe::calculated(*c->getLaminate(idfier("lam"))));
        // Exact equality, because a copy carries the stored number over. It could not be computed
        // again here, as "m2" is gone from the source and so from the copies.
        EXPECT_EQ(lamProbe::A11(*c->getLaminate(idfier("lam"))),
                  lamProbe::A11(*db.getLaminate(idfier("lam"))));
    }
    EXPECT_EQ(assigned.getMaterial(idfier("other")), nullptr);

    // Changes made to the assigned database must not reach the source, which keeps its one load
    // and its one remaining material, "m1".
    assigned.eraseLoad(idfier("ld"));
    assigned.insertMaterial(isoMaterial(idfier("new"), 1.0f));
    EXPECT_EQ(db.getLoadsNbr(), 1);
    EXPECT_EQ(db.getMaterialsNbr(), 1);

    const lines before = neutralLines(db);
    // The reference makes source and target the same object. An assignment that emptied its target
    // before reading the source would lose the whole contents here.
    dataBase& self = db;
    db = self;
    EXPECT_EQ(neutralLines(db), before);
}

TEST(DataBase, ClearRestoresTheNewState) {
    dataBase db = sample();
    db.setId(idfier(1, "x"));
    db.setDbUnits({{"L", "mm"}, {"M", "t"}});
    db.clear();
    EXPECT_EQ(wordOf(db), defaultWord);
    EXPECT_TRUE(db.getId().isNil());
    EXPECT_EQ(db.getMaterialsNbr() + db.getLaminatesNbr() + db.getLoadsNbr(), 0);
}

// ---------------------------------------------------------------------------
// Unit changes over the whole database

TEST(DataBaseUnits, EmptyDatabase) {
    const unitMap mm = {{"L", "mm"}};
    const unsigned int mmWord = wordOf(unitsOf(mm));
    dataBase db;
    // With nothing stored, the calls for a single kind have no entity to act on, and they must not
    // touch the unit word of the database itself. That word moves only with setDbUnits and the two
    // calls over all entities below.
    db.changeUnitsAllMaterials(mm);
    db.changeUnitsAllLaminates(mm);
    db.changeUnitsAllLoads(mm);
    db.setUnitsAllMaterials(mm);
    db.setUnitsAllLaminates(mm);
    db.setUnitsAllLoads(mm);
    db.reInitAllLaminateReponses();
    EXPECT_EQ(wordOf(db), defaultWord);
    db.setDbUnits(mm);
    EXPECT_EQ(wordOf(db), mmWord);
    // A conversion builds its target from the default system plus the names given, so an empty map
    // means the default units and undoes the millimetres set just before.
    db.changeUnitsAllEntities(unitMap());
    EXPECT_EQ(wordOf(db), defaultWord);
    db.setUnitsAllEntities(mm);
    EXPECT_EQ(wordOf(db), mmWord);
    // An unknown category is skipped: a conversion then targets the
    // default system.
    db.changeUnitsAllEntities({{"length", "mm"}});
    EXPECT_EQ(wordOf(db), defaultWord);
}

TEST(DataBaseUnits, ConvertingAndRelabellingEverything) {
    const unitMap mmt = {{"L", "mm"}, {"M", "t"}};
    const unitMap kN = {{"F", "kN"}};
    dataBase db;
    db.setDbUnits(mmt);
    // 70000 N/mm2 is 7.0e10 N/m2, hence the 7.0e7 kN/m2 expected after the conversion.
    material m = isoMaterial(idfier("m1"), 70000.0f); // N/mm2
    m.setUnits(unitsOf(mmt));
    db.insertMaterial(m);
    laminate l = plies(idfier("lam"), {idfier("m1")}, 2.0f); // mm
    l.setUnits(unitsOf(mmt));
    db.insertLaminate(l);
    load ld = tension(idfier("ld"), 300.0f); // N/mm
    ld.setUnits(unitsOf(mmt));
    db.insertLoad(ld);
    // Taken before the conversion, which rewrites the entities of the database in place; the
    // relabelling half of the test needs the original numbers and units.
    const dataBase relabelled(db);

    db.changeUnitsAllEntities(kN);
    // Only kN is named, so length and mass fall back to their defaults: the millimetres and tonnes
    // of the source do not survive a conversion.
    const unsigned int target = wordOf(unitsOf(kN));
    EXPECT_EQ(wordOf(db), target);
    EXPECT_EQ(wordOf(*db.getMaterial(idfier("m1"))), target);
    EXPECT_EQ(wordOf(*db.getLaminate(idfier("lam"))), target);
    EXPECT_EQ(wordOf(*db.getLoad(idfier("ld"))), target);
    EXPECT_FLOAT_EQ(db.getMaterial(idfier("m1"))->getDataModuli().at("E"), 7.0e7f); // kN/m2
    const laminate& lam = *db.getLaminate(idfier("lam"));
    EXPECT_TRUE(lamProbe::calculated(lam));
    EXPECT_FLOAT_EQ(lamProbe::thickness(lam), 2.0e-3f);
    // A11 is computed in the new units: 7.0e7 / 0.9375 * 2.0e-3 = 149333.3. The tolerance of 1.0
    // is small against that size.
    EXPECT_NEAR(lamProbe::A11(lam), isoA11(7.0e7f, 2.0e-3f), 1.0f);
    // 300 N/mm is 300000 N/m, which is 300 kN/m. The number stays the same although the units
    // change, so the unit word checked above is what shows that the load was converted.
    EXPECT_FLOAT_EQ(db.getLoad(idfier("ld"))->getFM().component(0), 300.0f); // kN/m

    dataBase other(relabelled);
    other.setUnitsAllEntities(kN);
    // Relabelling adds the names given to the units already there, so mm and t remain beside kN,
    // whereas the conversion above dropped them. No number is rescaled, which is why modulus and
    // thickness are compared exactly.
    const unsigned int relabelledWord = wordOf(unitsOf({{"L", "mm"}, {"M", "t"}, {"F", "kN"}}));
    EXPECT_EQ(wordOf(other), relabelledWord);
    EXPECT_EQ(wordOf(*other.getMaterial(idfier("m1"))), relabelledWord);
    EXPECT_EQ(wordOf(*other.getLaminate(idfier("lam"))), relabelledWord);
    EXPECT_EQ(wordOf(*other.getLoad(idfier("ld"))), relabelledWord);
    EXPECT_EQ(other.getMaterial(idfier("m1"))->getDataModuli().at("E"), 70000.0f);
    EXPECT_EQ(lamProbe::thickness(*other.getLaminate(idfier("lam"))), 2.0f);
}

TEST(DataBaseUnits, EachKindAloneAndLaminateResponses) {
    const unitMap mm = {{"L", "mm"}};
    const unsigned int mmWord = wordOf(unitsOf(mm));
    dataBase db = sample();
    laminate& lam = *db.getLaminate(idfier("lam"));
    // The two flags are set by hand to stand for a computed response, and the reference stays in
    // use to the end of the test, so the unit changes must act on the stored laminate in place.
    lamProbe::Tdefined(lam) = lamProbe::Mdefined(lam) = true;

    db.changeUnitsAllMaterials(mm);
    EXPECT_EQ(wordOf(*db.getMaterial(idfier("m1"))), mmWord);
    // Converting the materials alone leaves the laminate in its own units with its response kept,
    // since each entity carries a unit word of its own.
    EXPECT_EQ(wordOf(lam), defaultWord);
    EXPECT_TRUE(lamProbe::Tdefined(lam));
    // Relabelling keeps the response and recomputes, in mm now.
    db.setUnitsAllLaminates(mm);
    EXPECT_EQ(wordOf(lam), mmWord);
    EXPECT_TRUE(lamProbe::calculated(lam));
    EXPECT_TRUE(lamProbe::Tdefined(lam) && lamProbe::Mdefined(lam));
    // A conversion, even to the units the laminate has, discards it.
    db.changeUnitsAllLaminates(unitsOf(mm));
    EXPECT_TRUE(lamProbe::calculated(lam));
    EXPECT_FALSE(lamProbe::Tdefined(lam) || lamProbe::Mdefined(lam));
    EXPECT_EQ(wordOf(*db.getLoad(idfier("ld"))), defaultWord);
    db.changeUnitsAllLoads(mm);
    EXPECT_EQ(wordOf(*db.getLoad(idfier("ld"))), mmWord);
    db.setUnitsAllLoads({{"F", "kN"}});
    // The load was in mm already, and relabelling with kN alone keeps that length unit.
    EXPECT_EQ(wordOf(*db.getLoad(idfier("ld"))), wordOf(unitsOf({{"L", "mm"}, {"F", "kN"}})));
    db.setUnitsAllMaterials({{"L", "m"}});
    EXPECT_EQ(wordOf(*db.getMaterial(idfier("m2"))), defaultWord);
    // None of the calls for a single kind has changed the units of the database, even though its
    // entities now differ from it and from one another.
    EXPECT_EQ(wordOf(db), defaultWord);

    // Responses are reset on a database held read-only.
    lamProbe::Tdefined(lam) = lamProbe::Mdefined(lam) = true;
    const float A11 = lamProbe::A11(lam);
    const dataBase& ro = db;
    // The method is const yet clears flags in the stored laminates, as seen through the writable
    // reference. Only the response goes: the calculated state and A11 stay, so nothing has to be
    // computed again.
    ro.reInitAllLaminateReponses();
    EXPECT_FALSE(lamProbe::Tdefined(lam) || lamProbe::Mdefined(lam));
    EXPECT_TRUE(lamProbe::calculated(lam));
    EXPECT_EQ(lamProbe::A11(lam), A11);
}

TEST(DataBaseUnits, AnUnknownUnitNameConvertsNothing) {
    // Read as no unit, "mmm" would convert every length as if it were a
    // metre and leave the length without unit: refused before any change,
    // by every conversion and every relabelling (which may take a unit away
    // with "NONE", but not with a misspelt name).
    dataBase db = sample();
    db.setDbUnits({{"L", "mm"}});
    const std::vector<std::string> before = neutralLines(db);
    const struct {
        std::function<void(const unitMap&)> convert;
        const char* function;
    } conversions[] = {
        {[&](const unitMap& m) { db.changeUnitsAllMaterials(m); },
         "dataBase::changeUnitsAllMaterials(const map<string,string> &data)"},
        {[&](const unitMap& m) { db.changeUnitsAllLaminates(m); },
         "dataBase::changeUnitsAllLaminates(const map<string,string> &data)"},
        {[&](const unitMap& m) { db.changeUnitsAllLoads(m); },
         "dataBase::changeUnitsAllLoads(const map<string,string> &data)"},
        {[&](const unitMap& m) { db.changeUnitsAllEntities(m); },
         "dataBase::changeUnitsAllEntities(const map<string,string> &data)"},
    };
    // The second map holds a good entry ahead of the bad one, since map keys are sorted and "F"
    // precedes "T". Applying entries as they are read would already have changed the force unit,
    // so the names must be checked before anything is modified.
    for (const auto& c : conversions)
        for (const unitMap& bad : {unitMap{{"L", "mmm"}}, unitMap{{"F", "kN"}, {"T", "NONE"}}}) {
            CoutCapture out;
            const dravik::err e = expectErr([&] { c.convert(bad); });
            EXPECT_EQ(e.getFunctionText(), c.function);
            const std::string message = bad.count("L") ? "unknown unit \"mmm\" for \"L\""
                                                       : "unknown unit \"NONE\" for \"T\"";
            // The whole output is compared, not just its end: one failed check in the units code
            // and one trace of the function called. An extra trace from an inner overload would
            // break the match.
            EXPECT_EQ(withoutLineNumbers(out.lines()),
                      raisedLines("CLA/util/units:N", c.function, message) + traced(c.function));
            EXPECT_EQ(neutralLines(db), before);
        }
    const std::function<void(const unitMap&)> relabellings[] = {
        [&](const unitMap& m) { db.setDbUnits(m); },
        [&](const unitMap& m) { db.setUnitsAllMaterials(m); },
        [&](const unitMap& m) { db.setUnitsAllLaminates(m); },
        [&](const unitMap& m) { db.setUnitsAllLoads(m); },
        [&](const unitMap& m) { db.setUnitsAllEntities(m); },
    };
    for (const auto& relabel : relabellings) {
        CoutCapture out;
        // Here too the valid "F" sorts before the misspelt "L", so a relabelling that stopped
        // halfway would leave kN behind and show in the neutral lines.
        expectErr([&] { relabel(unitMap{{"F", "kN"}, {"L", "mmm"}}); });
        const lines printed = withoutLineNumbers(out.lines());
        ASSERT_GE(printed.size(), 2u);
        EXPECT_EQ(printed[1], "   unknown unit \"mmm\" for \"L\"");
        EXPECT_EQ(neutralLines(db), before);
    }
}

TEST(DataBaseUnits, FailingLaminateChangesNothing) {
    dataBase db = sample();
    db.insertLaminate(plies(idfier("a"), {idfier("m1")}));
    db.insertLaminate(plies(idfier("z"), {idfier("m1")}));
    // Erased only after the insertions, which need the materials. Laminates are visited in
    // identifier order, so "a" would be converted before "lam" fails and "z" would not be reached;
    // a change made in a single pass would leave the database half converted.
    db.eraseMaterial(idfier("m2")); // "lam", between "a" and "z", uses it
    const unitMap mm = {{"L", "mm"}};
    laminate& a = *db.getLaminate(idfier("a"));
    // A successful conversion discards the response, so this flag still being set afterwards shows
    // that "a" was not converted and then converted back.
    lamProbe::Tdefined(a) = true;
    const std::vector<std::string> before = neutralLines(db);

    CoutCapture out;
    const dravik::err e = expectErr([&] { db.changeUnitsAllEntities(mm); });
    EXPECT_EQ(e.getFunctionText(), "dataBase::changeUnitsAllEntities(const map<string,string> &data)");
    EXPECT_EQ(raisedMessage(out), "Material not found in DataBase");
    // Six lines are two traces of three: the overload taking units first, then the one taking a
    // map that called it. The error itself carries the text of the outer one.
    EXPECT_EQ(lastLines(out, 6),
              traced("dataBase::changeUnitsAllEntities(const units &in)") +
                  traced("dataBase::changeUnitsAllEntities(const map<string,string> &data)"));
    EXPECT_EQ(neutralLines(db), before);
    EXPECT_EQ(wordOf(db), defaultWord);
    EXPECT_TRUE(lamProbe::calculated(a));
    EXPECT_TRUE(lamProbe::Tdefined(a));
    // The laminate has to be the same object as before; a rollback that swapped in saved copies
    // could leave pointers and references held by callers dangling.
    EXPECT_EQ(db.getLaminate(idfier("a")), &a);

    // Every other operation over the laminates.
    const std::vector<std::function<void()>> failing = {
        [&] { db.setUnitsAllLaminates(mm); },
        [&] { db.changeUnitsAllLaminates(mm); },
        [&] { db.setUnitsAllEntities(mm); },
    };
    for (const std::function<void()>& f : failing) {
        out.clear();
        expectErr(f);
        EXPECT_EQ(neutralLines(db), before);
        EXPECT_TRUE(lamProbe::Tdefined(a));
    }
}

// ---------------------------------------------------------------------------
// Destruction

// Destroying a database, a material, a laminate or a load allocates nothing
// and lets nothing out, also when memory has run out: it happens in the
// unwinding of a reading that failed for lack of it.
TEST(DataBase, DestructionAllocatesNothing) {
    using testing_support::AllocationFailureScope;
    dravik::result forces;
    forces.setName("forces");
    forces.setTensorOrder(1);
    dravik::result::values v;
    v.setNbrVals(12);
    forces.insertKeyVal(dravik::result::key(1, -999, -999, 0), v);
    load ld = tension(idfier("ld"), 10.0f);
    // Attaches a result, so that destroying the load also covers the shell forces it carries and
    // not just its own plain fields.
    ld.setShellForces(forces);
    struct row {
        const char* what;
        std::function<void()> destroy;
    };
    auto db = std::make_unique<dataBase>(sample());
    auto mat = std::make_unique<material>(isoMaterial(idfier("m1"), 1000.0f));
    auto lam = std::make_unique<laminate>(plies(idfier("lam"), {idfier("m1"), idfier("m2")}));
    auto heldLoad = std::make_unique<load>(ld);
    // All setup that may allocate, the std::function objects included, is finished before the
    // first count is taken. Each reset runs one destructor at a chosen moment instead of at the
    // end of the scope.
    const row rows[] = {
        {"database", [&] { db.reset(); }},
        {"material", [&] { mat.reset(); }},
        {"laminate", [&] { lam.reset(); }},
        {"load", [&] { heldLoad.reset(); }},
    };
    for (const row& r : rows) {
        const long before = testing_support::allocationCount();
        {
            // The inner block ends the failure scope before the expectation runs, so the test
            // framework can allocate for its own message. An exception leaving a destructor would
            // end the program, as destructors are noexcept by default, so reaching the count also
            // shows that nothing got out.
            const AllocationFailureScope noMemory(0, true);
            r.destroy();
        }
        EXPECT_EQ(testing_support::allocationCount(), before) << r.what;
    }
}
