/*
 * Checks how the lines of one loading section become a load stored in a dataBase. scan passes a
 * section to load::scanEdfLines and returns what was printed; read adds that nothing was printed
 * and that exactly one load was stored, and returns it. An unsupported type is printed and the
 * section dropped, while a value that is no number raises an error. Neither leaves a load behind.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CLA/dataBase/dataBase.hpp"
#include "CLA/load/load_support.hpp"

using dravik::cla::dataBase;
using dravik::cla::idfier;

namespace {

// Reads one loading section into db; returns what was printed.
std::string scan(dataBase& db, lines in) {
    std::string name = "loading";
    CoutCapture out;
    // The reader uses up the lines it is given, those of an unsupported section included, so scan
    // takes its own copy by value.
    load::scanEdfLines(&db, name, in);
    EXPECT_TRUE(in.empty());
    return out.str();
}

// The load that one section stores.
load read(const lines& in) {
    dataBase db;
    EXPECT_EQ(scan(db, in), "");
    EXPECT_EQ(db.getLoadsNbr(), 1);
    // EXPECT_EQ does not stop the function, and begin() of an empty map must not be dereferenced,
    // so a wrong count yields a new load.
    return db.getLoadsNbr() == 1 ? db.getLoads().begin()->second : load();
}

} // namespace

TEST(LoadEdf, LoadingTypes) {
    struct typeCase {
        std::string type;
        std::vector<float> fm;
        std::vector<int> types;
    };
    const lines values = {"f1=100", "f2=2", "f3=3", "m1=4", "m2=5", "m3=6", "q1=7", "q2=8"};
    // Only the first three characters of the type count, so "LFMX" reads as "LFM". With "LF0" the
    // m lines are dropped and the flexural components become zeros of type 2. The out-of-plane
    // types are 1 throughout.
    const std::vector<typeCase> cases = {
        {"LFM", {100, 2, 3, 4, 5, 6}, {1, 1, 1, 1, 1, 1, 1, 1}},
        {"LFMX", {100, 2, 3, 4, 5, 6}, {1, 1, 1, 1, 1, 1, 1, 1}},
        {"LF0", {100, 2, 3, 0, 0, 0}, {1, 1, 1, 2, 2, 2, 1, 1}},
        {"LSC", {100, 2, 3, 4, 5, 6}, {2, 2, 2, 2, 2, 2, 1, 1}},
        {"LNS", {100, 2, 3, 4, 5, 6}, {3, 3, 3, 3, 3, 3, 1, 1}},
    };
    for (const typeCase& c : cases) {
        lines in = {"name=L1", "type=" + c.type};
        in.insert(in.end(), values.begin(), values.end());
        const load l = read(in);
        EXPECT_EQ(l.getId(), idfier("L1")) << c.type;
        EXPECT_EQ(valuesOf(l.getFM()), c.fm) << c.type;
        EXPECT_EQ(valuesOf(l.getQ()), (std::vector<float>{7, 8})) << c.type;
        EXPECT_EQ(typesOf(l), c.types) << c.type;
        EXPECT_FALSE(l.isTdefined() || l.isHdefined()) << c.type;
        EXPECT_EQ(loadFields::word(l), defaultWord);
    }

    // Components without a line are zero. Unknown keys such as "f4", or "Name" with a capital,
    // pass without a message, as read would fail on any output.
    const load sparse = read({"name=L1", "type=LFM", "f1=100", "m2=5", "f4=9", "Name=x"});
    EXPECT_EQ(valuesOf(sparse.getFM()), (std::vector<float>{100, 0, 0, 0, 5, 0}));
    EXPECT_EQ(valuesOf(sparse.getQ()), (std::vector<float>{0, 0}));
}

TEST(LoadEdf, TemperaturesAndMoistures) {
    // One of the two lines is enough to define the temperature; the other side stays at 0. A
    // section without a name is stored too, under the nil identifier.
    const load hot = read({"type=LFM", "tt=20"});
    EXPECT_TRUE(hot.getId().isNil());
    EXPECT_EQ(loadFields::thermalType(hot), 0);
    EXPECT_EQ(hot.getTinf(), 20.0f);
    EXPECT_EQ(hot.getTsup(), 0.0f);
    EXPECT_FALSE(hot.isHdefined());

    const load wet = read({"type=LFM", "mt=0.01", "mb=0.02", "tb=80"});
    EXPECT_EQ(loadFields::moistureType(wet), 0);
    // Moistures are stored as a hundred times the written value: 0.01 becomes 1 and 0.02 becomes
    // 2.
    EXPECT_EQ(wet.getHinf(), 1.0f);
    EXPECT_EQ(wet.getHsup(), 2.0f);
    EXPECT_EQ(wet.getTinf(), 0.0f);
    EXPECT_EQ(wet.getTsup(), 80.0f);

    // "name" alone names "__void__".
    const load odd = read({"type=LFM", "name", "f1=1"});
    EXPECT_EQ(odd.getId(), idfier("__void__"));
}

TEST(LoadEdf, ValueThatIsNoNumberIsAnError) {
    // Blank lines count: the message names the line among the section's.
    for (const char* bad : {"f1=abc", "tt=", "q2=nan", "mb=inf"}) {
        dataBase db;
        lines in = {"type=LFM", "", "name=x", bad};
        std::string name = "loading";
        CoutCapture out;
        expectErr([&] { load::scanEdfLines(&db, name, in); });
        // "nan" and "inf" are refused like "abc" and an empty value, although the standard
        // text-to-float conversions accept both.
        EXPECT_EQ(raisedMessage(out), std::string("line 4: no number in \"") + bad + "\"");
        // Raised under the section reader's text, where the number is read.
        EXPECT_EQ(testing_support::withoutLineNumbers(out.lines()).at(0),
                  "Error in function load::scanEdfLines(...) (CLA/dataBase/dataBase:N) :");
        // The type and name before the bad line were valid, yet the load is stored only once the
        // whole section has been read.
        EXPECT_EQ(db.getLoadsNbr(), 0);
    }
}

TEST(LoadEdf, EveryUnsupportedTypeIsReported) {
    dataBase db;
    EXPECT_EQ(scan(db, {"name=a", "f1=1"}), "unsupported loading: \"\"\n");
    EXPECT_EQ(scan(db, {"name=b", "type=lfm"}), "unsupported loading: \"lfm\"\n");
    // Blanks after the "=" belong to the value, so the three characters kept are a blank and "LF".
    EXPECT_EQ(scan(db, {"name=c", "type= LFM"}), "unsupported loading: \" LF\"\n");
    // Here the key is "type " with a blank, which is not recognised, so the type stays empty.
    EXPECT_EQ(scan(db, {"name=d", "type = LFM"}), "unsupported loading: \"\"\n");
    // The same text as in section b, printed once more: earlier reports do not silence later ones.
    EXPECT_EQ(scan(db, {"name=e", "type=lfm"}), "unsupported loading: \"lfm\"\n");
    EXPECT_EQ(db.getLoadsNbr(), 0);
}

TEST(LoadEdf, UnsupportedTypeIsShownCut) {
    dataBase db;
    EXPECT_EQ(scan(db, {"type=XYZW"}), "unsupported loading: \"XYZ\"\n");
}

TEST(LoadEdf, LaterSectionReplacesEarlier) {
    dataBase db;
    scan(db, {"name=L", "type=LFM", "f1=1"});
    const load* first = db.getLoad(idfier("L"));
    scan(db, {"name=L", "type=LSC", "f1=2"});
    EXPECT_EQ(db.getLoadsNbr(), 1);
    // The stored load is overwritten in place, so a pointer obtained earlier stays valid but now
    // shows the new section's values.
    EXPECT_EQ(db.getLoad(idfier("L")), first);
    EXPECT_EQ(first->getFM().component(0), 2.0f);
    EXPECT_EQ(first->getComponentTypes()[0], 2);
}
