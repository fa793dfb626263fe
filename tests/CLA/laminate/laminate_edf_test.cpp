/*
 * Checks how a laminate section made of text lines becomes a stored laminate, at two levels. The
 * lower one gives laminate::fillEdfPlies key and value pairs and compares the expanded ply list;
 * the upper one gives laminate::scanEdfLines whole sections and looks at the database, the printed
 * text and the lines left over. Small builders put the entries together, and scan or refusal runs
 * the reader under a CoutCapture. An accepted section is consumed and stored with its properties
 * calculated, while a refused one raises an error and leaves the database without the laminate.
 */
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "CLA/dataBase/dataBase.hpp"
#include "CLA/laminate/laminate_support.hpp"

using dravik::cla::dataBase;
using dravik::cla::material;

namespace {

using pairs = std::vector<std::pair<std::string, std::string>>;

// The pairs of one layer entry: material name, angle, thickness 1.
pairs LY(const std::string& mat, float angle = 0.0f) {
    // Six pairs per layer entry, a size that the positions and line numbers expected below are
    // counted with: whatever follows one LY entry starts at index 6.
    return {{"-layer", "__void__"},
            {"modifier", "LY"},
            {"ply", mat},
            {"thickness", "1"},
            {"angle", std::to_string(angle)},
            {"player", "7"}};
}

// Makes an entry of two pairs, or of three when a multiplier is given. An empty multiplier leaves
// the pair out altogether, which is how the "MU 0" case gets a repeat marker without a count.
pairs marker(const std::string& code, const std::string& multiplier = "") {
    pairs out = {{"-layer", "__void__"}, {"modifier", code}};
    if (!multiplier.empty()) out.push_back({"multiplier", multiplier});
    return out;
}

// One pair that is no layer entry, so it ends the layer list wherever it stands.
const pairs interfaceLine = {{"-ply interface", "__void__"}};

pairs cat(const std::vector<pairs>& parts) {
    pairs out;
    for (const pairs& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Each ply as "material:angle".
std::vector<std::string> expanded(pairs params, std::size_t* stop = nullptr) {
    // The vector starts with one default ply so that leftovers show: the expansion has to drop
    // what it held, and the case without a layer expects an empty result.
    std::vector<ply> plies = {ply()};
    pairs::iterator position = params.begin();
    laminate::fillEdfPlies(params, position, plies);
    // Index of the pair at which the reader left the position; 0 means that it was not moved.
    if (stop != nullptr) *stop = static_cast<std::size_t>(position - params.begin());
    std::vector<std::string> out;
    for (const ply& p : plies)
        out.push_back(p.matId.strId + ":" + std::to_string(static_cast<int>(p.angle)));
    return out;
}

using plyList = std::vector<std::string>;

// A database holding isotropic materials "a" to "d".
dataBase withMaterials() {
    // Each material has the same moduli, enough for the property calculation that goes with
    // storing a laminate.
    dataBase db;
    for (const char* name : {"a", "b", "c", "d"}) {
        material m;
        m.setType("isotropic");
        m.setId(idfier(name));
        m.fillModuli({{"E", 1000.0f}, {"nu", 0.3f}});
        db.insertMaterial(m);
    }
    return db;
}

// Reads one laminate section into db; returns what was printed.
std::string scan(dataBase& db, lines& in) {
    std::string name = "laminate";
    CoutCapture out;
    laminate::scanEdfLines(&db, name, in);
    return out.str();
}

// Reads one laminate section that is refused; returns what was printed
// before the error, then its message.
std::string refusal(dataBase& db, lines& in) {
    std::string name = "laminate";
    CoutCapture out;
    expectErr([&] { laminate::scanEdfLines(&db, name, in); });
    std::string before;
    // The lines ahead of the error header are the report printed before the raise. The header is
    // known by its first 17 characters, the length of "Error in function"; a shorter line compares
    // unequal and is kept.
    for (const std::string& line : out.lines()) {
        if (line.compare(0, 17, "Error in function") == 0) break;
        before += line + "\n";
    }
    // When nothing was printed ahead of the error, the result is the message alone with its line
    // end.
    return before + raisedMessage(out) + "\n";
}

// Five lines per layer, which the line numbers expected in error messages count on. The thickness
// is text, so that a case can pass one that is no number, such as "abc".
lines layerLines(const std::string& mat, const std::string& thickness = "0.5") {
    return {"-layer", "modifier=LY", "ply=" + mat, "thickness=" + thickness, "angle=30"};
}

lines sectionOf(const std::vector<lines>& parts) {
    lines out;
    for (const lines& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

} // namespace

// SE mirrors the plies of its level, SO mirrors them without repeating the last, AB mirrors them
// with the angles negated and MU repeats them. BS opens a group, and the marker that closes it
// acts on the plies of that group alone. Outside a group, a closing marker acts on all plies so
// far and ends the list.
TEST(LaminateEdf, LayerListExpansion) {
    struct expansionCase {
        const char* what;
        pairs params;
        plyList plies;
    };
    // In "nested groups" the inner SE turns a at 10 into two plies, b at 20 joins them, and AB
    // then mirrors the three: 10, 10, 20 is followed by -20, -10, -10. In "group" the SE touches b
    // and c only, so a and d stay single.
    const std::vector<expansionCase> cases = {
        {"SE", cat({LY("a", 10), LY("b", 20), LY("c", 30), marker("SE"), interfaceLine}),
         {"a:10", "b:20", "c:30", "c:30", "b:20", "a:10"}},
        {"SO", cat({LY("a", 10), LY("b", 20), LY("c", 30), marker("SO"), interfaceLine}),
         {"a:10", "b:20", "c:30", "b:20", "a:10"}},
        {"AB", cat({LY("a", 10), LY("b", 20), LY("c", 30), marker("AB"), interfaceLine}),
         {"a:10", "b:20", "c:30", "c:-30", "b:-20", "a:-10"}},
        {"MU 3", cat({LY("a"), LY("b"), marker("MU", "3"), interfaceLine}),
         {"a:0", "b:0", "a:0", "b:0", "a:0", "b:0"}},
        {"MU 1", cat({LY("a"), LY("b"), marker("MU", "1"), interfaceLine}), {"a:0", "b:0"}},
        {"MU 0", cat({LY("a"), LY("b"), marker("MU"), interfaceLine}), {"a:0", "b:0"}},
        {"group", cat({LY("a"), marker("BS"), LY("b"), LY("c"), marker("SE"), LY("d")}),
         {"a:0", "b:0", "c:0", "c:0", "b:0", "d:0"}},
        {"nested groups",
         cat({marker("BS"), marker("BS"), LY("a", 10), marker("SE"), LY("b", 20), marker("AB"),
              interfaceLine}),
         {"a:10", "a:10", "b:20", "b:-20", "a:-10", "a:-10"}},
        {"outermost marker ends the list", cat({LY("a"), marker("SE"), LY("b")}),
         {"a:0", "a:0"}},
        {"entry without modifier", cat({LY("a"), {{"-layer", "__void__"}, {"ply", "b"}}}),
         {"a:0"}},
        {"modifier read on two characters",
         cat({LY("a"), {{"-layer", "__void__"}, {"modifier", "LYX"}, {"ply", "b"}}}),
         {"a:0", "b:0"}},
        {"unknown modifier discards the level", cat({LY("a"), marker("ly"), LY("b")}),
         {"b:0"}},
        {"no layer at all", cat({interfaceLine}), {}},
        // A closing marker in the last entry of the section is applied.
        {"marker ending the section", cat({LY("a"), LY("b"), marker("SE")}),
         {"a:0", "b:0", "b:0", "a:0"}},
    };
    for (const expansionCase& c : cases) EXPECT_EQ(expanded(c.params), c.plies) << c.what;

    // The position moves to where a closing marker stopped, and only then.
    std::size_t stop = 0;
    // The six pairs of the layer and the two of the marker make 8, the index just after the
    // marker; b is never read.
    expanded(cat({LY("a"), marker("SE"), LY("b")}), &stop);
    EXPECT_EQ(stop, 8u);
    // Without a closing marker at the outer level the position stays at the start, although a and
    // b have both been read.
    expanded(cat({LY("a"), LY("b"), interfaceLine}), &stop);
    EXPECT_EQ(stop, 0u);
}

// A group that no closing marker ends has no defined expansion: the list is
// refused, naming the line of the "BS" of the innermost group left open.
TEST(LaminateEdf, UnclosedGroupsAreRefused) {
    struct unclosedCase {
        const char* what;
        pairs params;
        // Number, counted from 1, of the pair that holds the "BS" code. After the six pairs of
        // LY("a"), the "-layer" of the marker is 7 and its code is 8.
        std::size_t line;
    };
    // In the last case the first group is closed, so the second is the one named: two pairs for
    // its BS, six for the layer and two for the SE put the second marker at 11 and 12.
    const std::vector<unclosedCase> cases = {
        {"ended by another entry",
         cat({LY("a"), marker("BS"), LY("b"), LY("c"), interfaceLine, LY("d")}), 8},
        {"ended by the list", cat({marker("BS"), LY("a")}), 2},
        {"outer group open", cat({marker("BS"), marker("BS"), LY("a"), marker("SE"), LY("b")}),
         2},
        {"inner group open",
         cat({marker("BS"), LY("a"), marker("SE"), marker("BS"), LY("b"), interfaceLine}), 12},
    };
    for (const unclosedCase& c : cases) {
        // The cases are const, so each one works on a copy, and position has to point into that
        // copy for the comparison after the refusal to mean anything.
        pairs params = c.params;
        pairs::iterator position = params.begin();
        std::vector<ply> plies = {ply()};
        CoutCapture out;
        const dravik::err e = expectErr([&] { laminate::fillEdfPlies(params, position, plies); });
        EXPECT_EQ(e.getFunctionText(), "laminate::fillEdfPlies(...)") << c.what;
        EXPECT_EQ(raisedMessage(out), "line " + std::to_string(c.line) +
                                          ": group opened by \"BS\" not closed")
            << c.what;
        EXPECT_EQ(position, params.begin()) << c.what;
    }

    // The section alike, before any ply is made: nothing stored, the lines
    // left as they are.
    dataBase db = withMaterials();
    const lines section = sectionOf({{"name=p", "layers=2"}, layerLines("a"),
                                     {"-layer", "modifier=BS"}, layerLines("b")});
    lines in = section;
    EXPECT_EQ(refusal(db, in), "line 9: group opened by \"BS\" not closed\n");
    EXPECT_EQ(in, section);
    EXPECT_EQ(db.getLaminatesNbr(), 0);
}

TEST(LaminateEdf, SectionIsStored) {
    dataBase db = withMaterials();
    // Interface k gives its ILSS to the later of its two plies, at position k + 1 counted from 0.
    // Index 0 gives 40 to the second ply, and index 2 gives 65 to the fourth, the last of its two
    // ILSS lines winning. Index 3 would need a fifth ply and -5 lies below the first, so both are
    // ignored; index 1 has no ILSS and leaves 0.
    lines in = sectionOf({{"name=panel", "laminate_class=x", "Tref=20", "mref=0.5", "layers=4"},
                          layerLines("a"),
                          layerLines("b", "0.25"),
                          {"-layer", "modifier=SE"},
                          {"-ply interface", "interface index=0", "ILSS=40"},
                          {"-ply interface", "interface index=2", "ILSS=60", "ILSS=65"},
                          {"-ply interface", "interface index=3", "ILSS=99"},
                          {"-ply interface", "interface index=-5", "ILSS=99"},
                          {"-ply interface", "interface index=1"},
                          {"layup_classif=y", "name =other"}});
    // Keys such as laminate_class and layup_classif pass without a word, and the "name =other"
    // after the layers does not rename the laminate.
    EXPECT_EQ(scan(db, in), "");
    EXPECT_TRUE(in.empty());
    ASSERT_NE(db.getLaminate(idfier("panel")), nullptr);
    laminate& lam = *db.getLaminate(idfier("panel"));
    // Storing includes the property calculation, so the materials have to be in the database
    // before the section is read.
    EXPECT_TRUE(lamFields::calculated(lam));
    EXPECT_EQ(lam.getRefT(), 20.0f);
    EXPECT_EQ(lam.getRefH(), 0.5f);
    EXPECT_EQ(lamFields::word(lam), defaultWord);
    // "layers=4" counts the expanded plies and not the entries: a, b and the SE marker give a, b,
    // b, a. The plies are numbered from 1 in that order.
    const std::vector<plyData> expected = {
        {idfier(1), idfier("a"), 0.5f, 30.0f, 0.0f},
        {idfier(2), idfier("b"), 0.25f, 30.0f, 40.0f},
        {idfier(3), idfier("b"), 0.25f, 30.0f, 0.0f},
        {idfier(4), idfier("a"), 0.5f, 30.0f, 65.0f},
    };
    EXPECT_EQ(pliesOf(lam), expected);

    // The later section of one name replaces the earlier.
    lines again = sectionOf({{"name=panel", "layers=1"}, layerLines("c")});
    EXPECT_EQ(scan(db, again), "");
    EXPECT_EQ(db.getLaminatesNbr(), 1);
    EXPECT_EQ(lam.getNbrPlies(), 1);
}

TEST(LaminateEdf, PlyCountMustMatchLayers) {
    struct countCase {
        lines in;
        std::string printed;
    };
    // In the first case SE turns a into a, a and ends the list, so the b after it is not counted
    // and the report says 2. A missing "layers" line counts as 0. "layers=0" is refused although
    // both counts are 0, so a laminate without plies is not stored. A count of -1 is reported as
    // 4294967295, its value modulo 2 to the 32.
    const std::vector<countCase> cases = {
        {sectionOf({{"name=p", "layers=3"}, layerLines("a"), {"-layer", "modifier=SE"},
                    layerLines("b")}),
         "idfier(-2147483648,p)\nvPlies.size() = 2\nnbrLayers = 3\n"
         "Does not insert laminate \"p\"\n"},
        {sectionOf({{"name=p"}, layerLines("a")}),
         "idfier(-2147483648,p)\nvPlies.size() = 1\nnbrLayers = 0\n"
         "Does not insert laminate \"p\"\n"},
        {{"layers=0"},
         "idfier(-2147483648,)\nvPlies.size() = 0\nnbrLayers = 0\n"
         "Does not insert laminate \"\"\n"},
        {sectionOf({{"layers=-1"}, layerLines("a")}),
         "idfier(-2147483648,)\nvPlies.size() = 1\nnbrLayers = 4294967295\n"
         "Does not insert laminate \"\"\n"},
    };
    // Refused, so that the import fails rather than lose the laminate.
    for (const countCase& c : cases) {
        dataBase db = withMaterials();
        // The reader works on a copy, which is compared with the case afterwards: a refusal
        // consumes no line.
        lines in = c.in;
        EXPECT_EQ(refusal(db, in), c.printed);
        EXPECT_EQ(in, c.in);
        EXPECT_EQ(db.getLaminatesNbr(), 0);
    }
}

TEST(LaminateEdf, Failures) {
    // A ply without thickness: nothing of the section is stored.
    dataBase db = withMaterials();
    // Only the second layer lacks its thickness, so a laminate stored with the first ply alone
    // would show up in the count.
    lines noThickness = sectionOf({{"name=p", "layers=2"}, layerLines("a"),
                                   {"-layer", "modifier=LY", "ply=b"}});
    std::string name = "laminate";
    CoutCapture out;
    const dravik::err e =
        expectErr([&] { laminate::scanEdfLines(&db, name, noThickness); });
    EXPECT_EQ(e.getFunctionText(), "laminate::scanEdfLines(...)");
    EXPECT_EQ(raisedMessage(out), "invalid thickness");
    EXPECT_EQ(withoutLineNumbers(out.lines()).back(), "   with message :  ");
    EXPECT_EQ(db.getLaminatesNbr(), 0);
    EXPECT_FALSE(noThickness.empty());

    // A material missing from the database: nothing is stored.
    dataBase empty;
    // The same lines would be accepted with withMaterials(); here the lookup of "a" fails, after
    // the layer list itself has been read.
    lines missing = sectionOf({{"name=p", "layers=1"}, layerLines("a")});
    out.clear();
    expectErr([&] { laminate::scanEdfLines(&empty, name, missing); });
    EXPECT_EQ(raisedMessage(out), "Material not found in DataBase");
    const lines printed = withoutLineNumbers(out.lines());
    // Guards the step back of three lines from the end, the length of one trace entry.
    ASSERT_GE(printed.size(), 3u);
    EXPECT_EQ(lines(printed.end() - 3, printed.end()), traced("laminate::scanEdfLines(...)"));
    EXPECT_EQ(empty.getLaminatesNbr(), 0);

    // Numbers that are none, and a layer count beyond any laminate, name
    // their line among the section's.
    struct errorCase {
        lines in;
        std::string message;
    };
    const std::vector<errorCase> errors = {
        {sectionOf({{"name=p", "layers=1"}, layerLines("a", "abc")}),
         "line 6: no number in \"thickness=abc\""},
        {{"name=p", "", "layers=x"}, "line 3: no integer in \"layers=x\""},
        {{"Tref=nan"}, "line 1: no number in \"Tref=nan\""},
        {sectionOf({{"layers=1"}, layerLines("a"), {"-ply interface", "interface index=99999999999"}}),
         "line 8: no integer in \"interface index=99999999999\""},
        {{"layers=100001"}, "line 1: more than 100000 layers"},
    };
    for (const errorCase& c : errors) {
        dataBase target = withMaterials();
        lines in = c.in;
        // The capture is shared by all cases and emptied before each, so the message read belongs
        // to the case at hand.
        out.clear();
        expectErr([&] { laminate::scanEdfLines(&target, name, in); });
        EXPECT_EQ(raisedMessage(out), c.message);
        EXPECT_EQ(target.getLaminatesNbr(), 0);
    }
}

TEST(LaminateEdf, HostileLayerLists) {
    // Each of these once crashed the process, wrote outside the ply list or
    // asked for all the memory; now each is read or refused in a moment.
    std::string name = "laminate";
    const lines deepGroups = [] {
        lines out = {"name=deep", "layers=1"};
        for (int i = 0; i < 50000; ++i) out.insert(out.end(), {"-layer", "modifier=BS"});
        out.insert(out.end(), {"-layer", "modifier=LY", "ply=a", "thickness=1"});
        return out;
    }();
    // One ply times 2147483647, the largest 32-bit signed value, against 4 declared layers.
    const lines manyCopies = sectionOf({{"name=mu", "layers=4"}, layerLines("a"),
                                        {"-layer", "modifier=MU", "multiplier=2147483647"}});
    const lines doubling = [] {
        lines out = {"name=twice", "layers=8"};
        for (int i = 0; i < 64; ++i) out.insert(out.end(), {"-layer", "modifier=BS"});
        out.insert(out.end(), {"-layer", "modifier=LY", "ply=a", "thickness=1"});
        // Each SE closes one of the 64 groups and doubles its plies: one ply would become 2 to the
        // 64, just one more than an unsigned 64-bit count can hold. The report therefore shows
        // 18446744073709551615.
        for (int i = 0; i < 64; ++i) out.insert(out.end(), {"-layer", "modifier=SE"});
        return out;
    }();
    {
        // Groups never closed are refused, whatever their depth.
        dataBase db = withMaterials();
        lines in = deepGroups;
        EXPECT_EQ(refusal(db, in), "line 100002: group opened by \"BS\" not closed\n");
        EXPECT_EQ(db.getLaminatesNbr(), 0);
    }
    // The report gives the count of plies that the list asks for, counted
    // without a ply being made; a count beyond 64 bits is held at the
    // largest.
    struct refusedCase {
        lines in;
        std::string printed;
    };
    const std::vector<refusedCase> refused = {
        {manyCopies, "idfier(-2147483648,mu)\nvPlies.size() = 2147483647\nnbrLayers = 4\n"
                     "Does not insert laminate \"mu\"\n"},
        {doubling, "idfier(-2147483648,twice)\nvPlies.size() = 18446744073709551615\n"
                   "nbrLayers = 8\nDoes not insert laminate \"twice\"\n"},
    };
    for (const refusedCase& c : refused) {
        dataBase db = withMaterials();
        lines in = c.in;
        EXPECT_EQ(refusal(db, in), c.printed);
        EXPECT_EQ(db.getLaminatesNbr(), 0);
    }

    // An interface index at the top of the integer range names no interface
    // of a one-ply laminate: ignored, nothing written past the plies.
    dataBase db = withMaterials();
    // The ILSS of interface k goes to position k + 1, a sum that for 2147483647 does not fit a
    // 32-bit int, so the index has to be compared with the ply count before anything is added to
    // it.
    lines in = sectionOf({{"name=one", "layers=1"}, layerLines("a"),
                          {"-ply interface", "interface index=2147483647", "ILSS=5"},
                          {"-ply interface", "interface index=-2147483648", "ILSS=5"}});
    EXPECT_EQ(scan(db, in), "");
    ASSERT_NE(db.getLaminate(idfier("one")), nullptr);
    EXPECT_EQ(pliesOf(*db.getLaminate(idfier("one"))),
              (std::vector<plyData>{{idfier(1), idfier("a"), 0.5f, 30.0f, 0.0f}}));

    // The expansion alone stops at its own bound.
    pairs params = cat({LY("a"), marker("MU", "2147483647")});
    pairs::iterator position = params.begin();
    std::vector<ply> plies;
    CoutCapture out;
    expectErr([&] { laminate::fillEdfPlies(params, position, plies); });
    EXPECT_EQ(raisedMessage(out), "layer list expands to more than 100000 plies");
}
