/*
 * Feeds sections of EDF ply lines to material::scanEdfLines and checks the material that ends up
 * in the database, or the error raised when none does. Most tests go through read, which scans a
 * list into a fresh database and hands back the stored material; the others call the scanner
 * directly to see the line list, the printed text or the database after a failure. The scanner
 * empties the list it is given when it succeeds, so the tests pass it a copy or a list built for
 * that call. Order within a section matters, since derived values use the lines already read.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CLA/dataBase/dataBase.hpp"
#include "CLA/checks.hpp"
#include "CLA/material/material_support.hpp"
#include "support/alloc_failure.hpp"

using dravik::cla::dataBase;
using dravik::cla::idfier;

namespace {

using lines = std::vector<std::string>;

// Reads one ply section into db; returns what was printed.
std::string scan(dataBase& db, lines in) {
    std::string name = "ply";
    CoutCapture out;
    material::scanEdfLines(&db, name, in);
    return out.str();
}

// The material that one section stores under its name.
material read(const lines& in) {
    dataBase db;
    EXPECT_EQ(scan(db, in), "");
    EXPECT_EQ(db.getMaterialsNbr(), 1);
    // A failed EXPECT_EQ does not end the function, so an empty database has to yield a default
    // material here instead of dereferencing begin() of an empty map.
    return db.getMaterialsNbr() == 1 ? db.getMaterials().begin()->second : material();
}

// Holds neither a name nor a mechanical line, so each test puts its own ahead. E1 and E3 are both
// present before anything appended, which the n13 test relies on.
const lines fullOrtho = {"E1=140000", "E2=9000", "E3=9000", "G12=4600",
                         "G23=3000",  "G31=4600", "n12=0.3", "n23=0.4"};

lines section(const lines& head, const lines& rest = {}) {
    lines out = head;
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

} // namespace

TEST(MaterialEdf, MechanicalCodeSelectsTheType) {
    struct typeCase {
        std::string line;
        int type; // 0: rejected
        std::string shown;
    };
    // The code ends at a blank or at '#': "PI # metal" and "PI#x" both read as PI, while " PI"
    // starts with a blank and reads as empty, so the error shows nothing between its quotes. Case
    // counts too, hence "pi" is refused and quoted as written.
    const std::vector<typeCase> cases = {
        {"mechanical=PO", 2, ""},         {"mechanical=P12", 2, ""},
        {"mechanical=P23", 2, ""},        {"mechanical=PI", 1, ""},
        {"mechanical=PI # metal", 1, ""}, {"mechanical=PI#x", 1, ""},
        {"mechanical= PI", 0, ""},        {"mechanical=pi", 0, "pi"},
        {"mechanical=PA", 0, "PA"},       {"no mechanical line", 0, ""},
    };
    for (const typeCase& c : cases) {
        dataBase db;
        lines in = {"name=M", c.line, "E1=1000"};
        std::string name = "ply";
        CoutCapture out;
        if (c.type == 0) {
            // Refused: the import fails rather than lose the ply.
            expectErr([&] { material::scanEdfLines(&db, name, in); });
            EXPECT_EQ(raisedMessage(out), "unsupported material type: \"" + c.shown + "\".")
                << c.line;
            EXPECT_EQ(db.getMaterialsNbr(), 0) << c.line;
            // A refused section keeps its three lines, whereas a successful reading consumes them
            // all.
            EXPECT_EQ(in.size(), 3u) << c.line;
        } else {
            material::scanEdfLines(&db, name, in);
            EXPECT_EQ(out.str(), "") << c.line;
            ASSERT_NE(db.getMaterial(idfier("M")), nullptr) << c.line;
            EXPECT_EQ(db.getMaterial(idfier("M"))->getType(), c.type) << c.line;
            EXPECT_TRUE(in.empty()) << c.line;
        }
    }

    // The last "mechanical" line counts, also among the block lines.
    EXPECT_EQ(read({"mechanical=XX", "-stress", "mechanical=PI"}).getType(), 1);
    // An empty list fails in the same way as a section without a mechanical line.
    dataBase db;
    lines none;
    std::string name = "ply";
    CoutCapture out;
    expectErr([&] { material::scanEdfLines(&db, name, none); });
    EXPECT_EQ(raisedMessage(out), "unsupported material type: \"\".");
}

TEST(MaterialEdf, MaterialLines) {
    // The line " E1 =1" leaves no trace: the map compared below has exactly eight keys, with E1 at
    // the 140000 of fullOrtho.
    const material ortho = read(section({"name=UD", "mechanical=PO", "a1=-1e-6", "a2=3e-5",
                                         "b2=0.004", " E1 =1"},
                                        fullOrtho));
    EXPECT_EQ(ortho.getId(), idfier("UD"));
    const floatMap moduli = {{"E1", 140000.0f}, {"E2", 9000.0f},   {"E3", 9000.0f},
                             {"G12", 4600.0f},  {"G23", 3000.0f},  {"G31", 4600.0f},
                             {"nu12", 0.3f},    {"nu23", 0.4f}};
    EXPECT_EQ(ortho.getDataModuli(), moduli);
    EXPECT_EQ(ortho.getDataCTEs(), (floatMap{{"alfa1", -1e-6f}, {"alfa2", 3e-5f}}));
    EXPECT_EQ(ortho.getDataCMEs(), (floatMap{{"beta2", 0.004f}}));
    // The material carries the default units, and the numbers are stored as written.
    EXPECT_TRUE(dravik::cla::units::checkEquality(ortho, dravik::cla::units()));

    // The isotropic material takes the isotropic keys of the same lines.
    const material iso =
        read({"mechanical=PI", "name=alu", "E1=70000", "n12=0.25", "a1=2.3e-5", "b1=0.1"});
    // E1 lands under E and n12 under nu; comparing whole maps also shows that no orthotropic key
    // is entered beside them.
    EXPECT_EQ(iso.getDataModuli(), (floatMap{{"E", 70000.0f}, {"nu", 0.25f}}));
    EXPECT_EQ(iso.getDataCTEs(), (floatMap{{"alfa", 2.3e-5f}}));
    EXPECT_EQ(iso.getDataCMEs(), (floatMap{{"beta", 0.1f}}));
}

TEST(MaterialEdf, Nu13UsesTheModuliAboveIt) {
    // The expected nu31 is n13 * E3 / E1, that is 0.3 * 9000 / 140000, about 0.0193. The product
    // is taken first because EXPECT_EQ compares floats exactly and another order could round
    // differently.
    const float product = 0.3f * 9000.0f;
    const material after = read(section({"mechanical=PO", "n13=0.3"}, fullOrtho));
    const material before = read(section({"mechanical=PO"}, section(fullOrtho, {"n13=0.3"})));
    // With n13 on top both moduli are still 0, and the later E1 and E3 lines do not recompute
    // nu31.
    EXPECT_EQ(after.getDataModuli().at("nu31"), 0.0f);
    EXPECT_EQ(before.getDataModuli().at("nu31"), product / 140000.0f);

    // An absent modulus is entered as 0 until its own line comes.
    const material e3Later = read({"mechanical=PO", "E1=140000", "n13=0.3", "E3=9000"});
    EXPECT_EQ(e3Later.getDataModuli().at("nu31"), 0.0f);
    EXPECT_EQ(e3Later.getDataModuli().at("E3"), 9000.0f);
}

TEST(MaterialEdf, AModulusLeftAtZeroDerivesNothing) {
    // "n13" ahead of "E1" enters E1 as 0, and no "E1" line follows: the
    // strengths derive no strain from it (no infinite ec, e1c), the strains
    // no strength, and the stiffness getters refuse the material as the
    // property calculation does.
    const material m = read({"name=M", "mechanical=PO", "n13=0.3", "E2=9000", "E3=9000",
                             "G12=4600", "n12=0.3", "-stress", "type=SF1", "s1c=600",
                             "e1t=0.01", "s2t=50"});
    EXPECT_EQ(m.getDataModuli().at("E1"), 0.0f);
    // Only direction 2 has a usable modulus, so s2t=50 gives e2t = 50 / 9000, while s1c and e1t
    // stay without a counterpart.
    EXPECT_EQ(m.getDataAllowables(),
              (floatMap{{"sc", 600.0f}, {"s1c", 600.0f}, {"et", 0.01f}, {"e1t", 0.01f},
                        {"s2t", 50.0f}, {"e2t", 50.0f / 9000.0f}}));
    CoutCapture out;
    expectErr([&] { m.getInPlaneStiffnessMatrixComponents(0.0f); });
    EXPECT_EQ(raisedMessage(out), "moduli of material M give an undefined stiffness");
}

TEST(MaterialEdf, AllowableBlocks) {
    // A strength divided by its modulus gives the strain: 600 / 120000 = 0.005. The reverse holds
    // in "strain after stress", where e1c=0.01 replaces the strength by 0.01 * 120000 = 1200.
    const float e1c = 600.0f / 120000.0f;
    struct blockCase {
        const char* what;
        lines in;
        floatMap allowables;
    };
    const lines head = {"mechanical=PO", "E1=120000"};
    // Direction 1 keys are entered twice, as s1c and sc, but s2t and s2c once. A later qualifying
    // block replaces the earlier allowables instead of adding to them, so s2t=1 is gone once s2c=2
    // is read. With E1 as the sole modulus in head, direction 2 strengths derive no strain.
    const std::vector<blockCase> cases = {
        {"stress with modulus",
         section(head, {"-stress", "type=SF1", "s1c=600"}),
         {{"sc", 600.0f}, {"s1c", 600.0f}, {"ec", e1c}, {"e1c", e1c}}},
        {"stress without modulus",
         {"mechanical=PO", "-stress", "type=SF1", "s1c=600", "s6=80"},
         {{"sc", 600.0f}, {"s1c", 600.0f}, {"ss", 80.0f}, {"s12", 80.0f}}},
        {"strain after stress",
         section(head, {"-stress", "type=SF1", "s1c=600", "e1c=0.01"}),
         {{"sc", 1200.0f}, {"s1c", 1200.0f}, {"ec", 0.01f}, {"e1c", 0.01f}}},
        {"no block start key", section(head, {"type=SF1", "s1c=600"}), {}},
        {"keys on the wrong side",
         {"mechanical=PO", "s1c=5", "-stress", "type=SF1", "E1=2", "s1t=10"},
         {{"st", 10.0f}, {"s1t", 10.0f}}},
        {"later qualifying block wins",
         section(head, {"-stress", "type=SF1", "s2t=1", "-stress", "type=SF1", "s2c=2"}),
         {{"s2c", 2.0f}}},
        {"later block of another type",
         section(head, {"-stress", "type=SF1", "s2t=1", "-stressset", "type=SF2", "s2c=2"}),
         {{"s2t", 1.0f}}},
        {"type kept from the block above",
         section(head, {"-stress", "type=SF1", "s2t=1", "-stress", "s2c=2", "-environment"}),
         {{"s2c", 2.0f}}},
        {"type beginning with SF1", section(head, {"-stress", "type=SF1-B", "s2t=1"}),
         {{"s2t", 1.0f}}},
        {"short type", section(head, {"-stress", "type=SF", "s2t=1"}), {}},
        {"type beginning with a blank", section(head, {"-stress", "type= SF1", "s2t=1"}), {}},
        {"selected environment",
         section({"mechanical=PO", "selected_environment=HOT"},
                 {"-stress", "type=SF1", "name=HOT", "s2t=1", "-stress", "name=COLD", "s2t=2"}),
         {{"s2t", 1.0f}}},
        {"no selected environment",
         section(head, {"-stress", "type=SF1", "name=HOT", "s2t=1", "-stress", "name=COLD",
                        "s2t=2"}),
         {{"s2t", 2.0f}}},
    };
    for (const blockCase& c : cases)
        EXPECT_EQ(read(c.in).getDataAllowables(), c.allowables) << c.what;

    // A block start key first: no material line at all.
    const material bare = read({"-environment", "name=x", "mechanical=PO", "E1=5"});
    // The name and E1 below the block start are ignored, yet the mechanical line still counts, or
    // the reading would have failed.
    EXPECT_TRUE(bare.getId().isNil());
    EXPECT_TRUE(bare.getDataModuli().empty());
}

TEST(MaterialEdf, FailureStoresNothing) {
    const lines in = section({"name=UD", "mechanical=PO"},
                             section(fullOrtho, {"-stress", "type=SF1", "s1t=1500"}));
    // Every allocation of the reading in turn fails: either the material is
    // stored whole or the database is left as it was.
    bool stored = false;
    // The failure point n moves on by one each round until a reading completes, which ends the
    // loop.
    for (long n = 0; !stored; ++n) {
        dataBase db;
        // A material stored beforehand lets the count of 1 show both that nothing was added and
        // that nothing was lost.
        db.insertMaterial(typed(1));
        lines work = in;
        std::string name = "ply";
        CoutCapture out;
        try {
            // The scope opens after the copies and the capture are made, so their allocations do
            // not fail, and it closes with the try block, before the checks allocate.
            AllocationFailureScope failing(n);
            material::scanEdfLines(&db, name, work);
            stored = true;
        } catch (const dravik::err& e) {
            EXPECT_EQ(e.getFunctionText(), "material::scanEdfLines(...)");
        }
        if (!stored) {
            EXPECT_EQ(db.getMaterialsNbr(), 1) << n;
            continue;
        }
        ASSERT_NE(db.getMaterial(idfier("UD")), nullptr);
        // s1t is on the last line of the section, so finding it shows that the reading reached the
        // end.
        EXPECT_EQ(db.getMaterial(idfier("UD"))->getDataAllowables().at("s1t"), 1500.0f);
    }
}
