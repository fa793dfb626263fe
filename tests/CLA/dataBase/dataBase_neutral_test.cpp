#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CLA/dataBase/dataBase_support.hpp"
#include "support/alloc_failure.hpp"
#include "support/dataDir.hpp"

namespace {

const std::string unitLine = "UNITS=[E=J;F=N;L=m;M=kg;T=\xB0" "C;W=%w;t=s]";

// A database with something in every part of every block: identifier,
// units, an isotropic and an orthotropic material with expansion, thermal
// data and allowables, a laminate with reference values and allowables, and
// loads with thermal and moisture loadings.
dataBase full() {
    dataBase db;
    db.setId(idfier(12, "db"));
    db.setDbUnits({{"L", "mm"}, {"M", "t"}});

    material iso = isoMaterial(idfier("alu"), 70000.0f);
    iso.fillCTEs({{"alfa", 2.3e-5f}});
    iso.fillThermalData({{"rho", 2.7e-9f}, {"Cp", 9.0e8f}, {"lambdaT", 237.0f}});
    iso.insertAllowables({{"sc", 300.0f}, {"st", 310.0f}, {"ss", 180.0f}});
    db.insertMaterial(iso);

    material ortho;
    ortho.setType("orthotropic");
    ortho.setId(idfier(3, "T300"));
    ortho.setUnits(unitsOf({{"L", "mm"}, {"M", "t"}}));
    ortho.fillModuli({{"E1", 140000.0f}, {"E2", 9000.0f}, {"E3", 9000.0f}, {"G12", 4600.0f},
                      {"G23", 3000.0f}, {"G31", 4600.0f}, {"nu12", 0.3f}, {"nu23", 0.4f},
                      {"nu31", 0.02f}});
    ortho.fillCMEs({{"beta1", 0.0f}, {"beta2", 0.004f}, {"beta3", 0.004f}});
    ortho.insertAllowables({{"s1t", 1500.0f}, {"s1c", 1200.0f}, {"s12", 80.0f}});
    db.insertMaterial(ortho);

    laminate lam;
    lam.setId(idfier("skin"));
    lam.setUnits(unitsOf({{"L", "mm"}, {"M", "t"}}));
    lam.addPly(idfier(1), idfier(3, "T300"), 0.25f, 45.0f, 60.0f);
    lam.addPly(idfier(3, "T300"), 0.25f, -45.0f, 0.0f);
    lam.addPly(idfier("core"), idfier("alu"), 1.5f, 0.0f, 0.0f);
    lam.setRefT(20.0f);
    lam.setRefH(0.5f);
    lam.insertAllowables({{"sc", 250.0f}});
    db.insertLaminate(lam);

    load hot = tension(idfier(-2), 150.0f);
    hot.setTinfsup(0, 20.0f, 120.0f);
    hot.setHinfsup(0, 0.5f, 1.0f);
    db.insertLoad(hot);
    db.insertLoad(tension(idfier(), -3.5f));
    return db;
}

// What scanning the lines does: the message raised, or "" when it passed.
std::string scanOutcome(dataBase& db, const lines& in) {
    CoutCapture out;
    try {
        db.scanNeutralLines(in);
    } catch (const dravik::err&) {
        return raisedMessage(out);
    }
    return "";
}

lines withHead(const lines& body) {
    lines out = {"version=1;2;0"};
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

const lines aluBlock = {"BEGIN Material", "   ID=[\"alu\"]", "   type=\"isotropic\"",
                        "   E=7.000000e+004", "   nu=2.500000e-001", "END Material"};
const lines lamBlock = {"BEGIN Laminate", "   ID=[\"lam\"]",
                        "   ply=[1];[\"alu\"];1.000000e+000;0.000000e+000;0.000000e+000",
                        "END Laminate"};

} // namespace

// ---------------------------------------------------------------------------
// Writer

TEST(DataBaseNeutral, EmptyDatabaseGivesThreeLines) {
    const dataBase db;
    EXPECT_EQ(neutralLines(db), (lines{"version=1;2;0", "ID=[]", unitLine}));

    lines out = {"kept"};
    db.addNeutralLines(out);
    db.addNeutralLines(out);
    EXPECT_EQ(out, (lines{"kept", "version=1;2;0", "ID=[]", unitLine, "version=1;2;0", "ID=[]",
                          unitLine}));
    db.getNeutralLines(out);
    EXPECT_EQ(out.size(), 3u);
}

TEST(DataBaseNeutral, BlocksByKindThenIdentifier) {
    dataBase db;
    db.insertLoad(tension(idfier("l"), 1.0f));
    db.insertMaterial(isoMaterial(idfier(2), 1.0f));
    db.insertMaterial(isoMaterial(idfier(1, "a"), 1.0f));
    db.insertLaminate(plies(idfier("lam"), {idfier(2)}));
    db.insertMaterial(isoMaterial(idfier(1), 1.0f));
    db.insertMaterial(isoMaterial(idfier("b"), 1.0f));

    lines order;
    for (const std::string& line : neutralLines(db)) {
        if (line.compare(0, 6, "BEGIN ") == 0) order.push_back(line.substr(6));
        if (line.compare(0, 6, "   ID=") == 0) order.back() += " " + line.substr(6);
        // Only the file-level units line stands in the first column.
        if (line.find("UNITS=") != std::string::npos) order.push_back(line.substr(0, 9));
    }
    EXPECT_EQ(order, (lines{"UNITS=[E=", "Material [\"b\"]", "   UNITS=", "Material [1]",
                            "   UNITS=", "Material [1,\"a\"]", "   UNITS=", "Material [2]",
                            "   UNITS=", "Laminate [\"lam\"]", "   UNITS=", "Load [\"l\"]",
                            "   UNITS="}));
}

TEST(DataBaseNeutral, MaterialWithoutTypeFailsTheWriter) {
    dataBase db;
    db.insertMaterial(isoMaterial(idfier(1), 1.0f));
    material untyped;
    untyped.setId(idfier(2));
    db.insertMaterial(untyped);
    db.insertMaterial(isoMaterial(idfier(3), 1.0f));

    lines out = {"kept"};
    CoutCapture capture;
    const dravik::err e = expectErr([&] { db.getNeutralLines(out); });
    EXPECT_EQ(e.getFunctionText(), "dataBase::getNeutralLines(...)");
    EXPECT_EQ(raisedMessage(capture), "invalid material type");
    EXPECT_EQ(lastLines(capture, 6),
              traced("dataBase::addNeutralLines(...)") + traced("dataBase::getNeutralLines(...)"));
    // Head lines, the block of material 1, the opening of material 2.
    ASSERT_GE(out.size(), 3u + aluBlock.size());
    EXPECT_EQ(out[0], "version=1;2;0");
    EXPECT_EQ(out.back().find("   type="), 0u);
    EXPECT_EQ(std::count(out.begin(), out.end(), std::string("BEGIN Material")), 2);

    // The file is left as it was.
    tempFile file("db_untyped.ntr");
    file.write("previous\n");
    capture.clear();
    expectErr([&] { db.writeNeutralFile(file.path); });
    EXPECT_EQ(lastLines(capture, 3), traced("dataBase::writeNeutralFile(...)"));
    EXPECT_EQ(file.read(), "previous\n");
}

TEST(DataBaseNeutral, WritingReplacesTheFileAndRefusesBadPaths) {
    const dataBase db;
    tempFile file("db_overwrite.ntr");
    file.write(std::string(4000, 'x'));
    db.writeNeutralFile(file.path);
    EXPECT_EQ(file.read(), joined({"version=1;2;0", "ID=[]", unitLine}));

    tempFile missing("no_such_dir/db.ntr");
    CoutCapture out;
    const dravik::err e = expectErr([&] { db.writeNeutralFile(missing.path); });
    EXPECT_EQ(e.getFunctionText(), "dataBase::writeNeutralFile(...)");
    EXPECT_EQ(raisedMessage(out), "cannot open file \"" + missing.path + "\" (No such file or directory).");
    EXPECT_FALSE(missing.exists());
}

// ---------------------------------------------------------------------------
// Reader

TEST(DataBaseNeutral, FileRoundTrip) {
    const dataBase db = full();
    tempFile file("db_roundtrip.ntr");
    db.writeNeutralFile(file.path);
    EXPECT_EQ(file.read(), joined(neutralLines(db)));

    dataBase back;
    back.insertMaterial(isoMaterial(idfier("stale"), 1.0f));
    back.readNeutralFile(file.path);
    EXPECT_EQ(neutralLines(back), neutralLines(db));
    EXPECT_EQ(back.getId(), idfier(12, "db"));
    EXPECT_EQ(wordOf(back), wordOf(db));
    EXPECT_EQ(keysOf(back.getMaterials()), keysOf(db.getMaterials()));
    EXPECT_EQ(keysOf(back.getLoads()), keysOf(db.getLoads()));
    const laminate& lam = *back.getLaminate(idfier("skin"));
    EXPECT_TRUE(lamProbe::calculated(lam));
    EXPECT_EQ(lamProbe::A11(lam), lamProbe::A11(*db.getLaminate(idfier("skin"))));

    // The same from the lines, and from a file with CR LF line ends.
    dataBase fromLines;
    fromLines.initWithNeutralLines(neutralLines(db));
    EXPECT_EQ(neutralLines(fromLines), neutralLines(db));
    tempFile crlf("db_crlf.ntr");
    crlf.write(joined(neutralLines(db), "\r\n"));
    dataBase fromCrlf;
    fromCrlf.readNeutralFile(crlf.path);
    EXPECT_EQ(neutralLines(fromCrlf), neutralLines(db));
}

TEST(DataBaseNeutral, LongLinesAreReadWhole) {
    // Identifier texts make lines of any length; none may end the reading.
    const std::string longName(400, 'n');
    dataBase db;
    db.setId(idfier(longName));
    db.insertMaterial(isoMaterial(idfier(longName), 1000.0f));
    db.insertLaminate(plies(idfier("lam"), {idfier(longName)}));
    db.insertLoad(tension(idfier("after"), 1.0f));
    tempFile file("db_long.ntr");
    db.writeNeutralFile(file.path);

    dataBase back;
    back.readNeutralFile(file.path);
    EXPECT_EQ(neutralLines(back), neutralLines(db));
    EXPECT_NE(back.getLoad(idfier("after")), nullptr);
}

TEST(DataBaseNeutral, VersionLine) {
    struct versionCase {
        std::string line;
        std::string outcome;
    };
    const std::vector<versionCase> cases = {
        {"version=1;0;0", ""},
        {"version=1;1;0", ""},
        {"  version = 1 ; 2 ; 0 ", ""},
        {"version=1;3;0", "invalid version"},
        {"version=2;0;0", "invalid version"},
        {"version=1;2;1", "invalid version"},
        {"version=1;-1;0", "invalid version"},
        {"version=x;2;0", "invalid version"},
        {"version=1;2", "first line must define the version"},
        {"version=1;2;0;0", "first line must define the version"},
        {"Version=1;2;0", "first line must define the version"},
        {"", "first line must define the version"},
    };
    for (const versionCase& c : cases) {
        dataBase db;
        EXPECT_EQ(scanOutcome(db, {c.line, "ID=[5]"}), c.outcome) << c.line;
        EXPECT_EQ(db.getId(), c.outcome.empty() ? idfier(5) : idfier()) << c.line;
    }

    CoutCapture out;
    dataBase db;
    const dravik::err e = expectErr([&] { db.initWithNeutralLines({"version=1;3;0"}); });
    EXPECT_EQ(e.getFunctionText(), "dataBase::initWithNeutralLines(...)");
    EXPECT_EQ(withoutLineNumbers(out.lines()),
              raised("dataBase::scanNeutralLines(...)", "invalid version") +
                  traced("dataBase::scanNeutralLines(...)") +
                  traced("dataBase::initWithNeutralLines(...)"));
}

TEST(DataBaseNeutral, HeadLines) {
    const unsigned int mmWord = wordOf(unitsOf({{"L", "mm"}}));
    dataBase db;
    // UNITS on line 2 without ID line.
    EXPECT_EQ(scanOutcome(db, withHead({"UNITS=[L=mm]"})), "");
    EXPECT_TRUE(db.getId().isNil());
    EXPECT_EQ(wordOf(db), mmWord);
    // ID and UNITS past their places are block lines.
    db.clear();
    EXPECT_EQ(scanOutcome(db, withHead({"ID=[1]", "UNITS=[L=mm]", "ID=[2]"})), "");
    EXPECT_EQ(db.getId(), idfier(1));
    lines misplaced = withHead({"UNITS=[L=mm]", "ID=[1]"});
    misplaced.insert(misplaced.end(), aluBlock.begin(), aluBlock.end());
    EXPECT_EQ(scanOutcome(db, misplaced), "invalid first Material line");

    const std::vector<std::pair<std::string, std::string>> bad = {
        {"ID", "ID line must be followed by a single idfier"},
        {"ID=[1];[2]", "ID line must be followed by a single idfier"},
        {"ID=", "invalid idfier"},
        {"ID=5", "invalid idfier"},
    };
    for (const auto& c : bad) {
        dataBase other;
        EXPECT_EQ(scanOutcome(other, withHead({c.first})), c.second) << c.first;
    }
}

TEST(DataBaseNeutral, BlocksAndWhatLiesBetween) {
    dataBase db;
    // END lines decide: indented END does not close, and a begun block
    // that "END" alone closes is of no known kind: an error naming the line.
    lines in = withHead({"BEGIN Material", "   ID=[1]", "  END Material", "END"});
    in.insert(in.end(), aluBlock.begin(), aluBlock.end());
    EXPECT_EQ(scanOutcome(db, in), "line " + std::to_string(withHead({}).size() + 4) +
                                       ": unknown block \"END\"");
    EXPECT_EQ(db.getMaterialsNbr(), 0);
    // Lines that begin no block are dropped, up to an END and at the end.
    lines loose = withHead({"loose text", "END"});
    loose.insert(loose.end(), aluBlock.begin(), aluBlock.end());
    loose.push_back("trailing text");
    loose.push_back("");
    EXPECT_EQ(scanOutcome(db, loose), "");
    EXPECT_EQ(keysOf(db.getMaterials()), std::vector<idfier>{idfier("alu")});

    // The END line names the reader.
    lines mismatched = withHead(lamBlock);
    mismatched.back() = "END Material";
    EXPECT_EQ(scanOutcome(db, mismatched), "invalid first Material line");

    // An empty line between blocks starts the next block.
    lines gap = withHead(aluBlock);
    gap.push_back("");
    gap.insert(gap.end(), lamBlock.begin(), lamBlock.end());
    dataBase other;
    EXPECT_EQ(scanOutcome(other, gap), "invalid first Laminate line");
    EXPECT_EQ(other.getMaterialsNbr(), 0);

    // The later of two blocks of one identifier wins.
    lines twice = withHead(aluBlock);
    twice.insert(twice.end(), aluBlock.begin(), aluBlock.end());
    twice[twice.size() - 3] = "   E=9.000000e+004";
    dataBase third;
    EXPECT_EQ(scanOutcome(third, twice), "");
    EXPECT_EQ(third.getMaterial(idfier("alu"))->getDataModuli().at("E"), 90000.0f);
}

TEST(DataBaseNeutral, EachLoadBlockStartsFromAFreshLoad) {
    // A block without ID line is the load of the nil identifier: it does
    // not take the identifier of the block above and replace that load.
    lines in = withHead({"BEGIN Load", "   ID=[7]", "   Nxx=1.0;\"FM\"", "   Tinf=20",
                         "END Load", "BEGIN Load", "   Nyy=2.0;\"FM\"", "END Load"});
    dataBase db;
    EXPECT_EQ(scanOutcome(db, in), "");
    EXPECT_EQ(keysOf(db.getLoads()), (std::vector<idfier>{idfier(), idfier(7)}));
    const load& seven = *db.getLoad(idfier(7));
    EXPECT_EQ(seven.getFM().component(0), 1.0f);
    EXPECT_TRUE(seven.isTdefined());
    const load& nil = *db.getLoad(idfier());
    EXPECT_EQ(nil.getFM().component(0), 0.0f);
    EXPECT_EQ(nil.getFM().component(1), 2.0f);
    EXPECT_FALSE(nil.isTdefined());
}

TEST(DataBaseNeutral, LaminatesAreComputedOnceTheirMaterialsAreRead) {
    // A laminate block before the block of its material is stored as read
    // and computed when the material comes.
    lines in = withHead({"ID=[1]"});
    in.insert(in.end(), lamBlock.begin(), lamBlock.end());
    in.insert(in.end(), aluBlock.begin(), aluBlock.end());
    dataBase db;
    EXPECT_EQ(scanOutcome(db, in), "");
    EXPECT_TRUE(lamProbe::calculated(*db.getLaminate(idfier("lam"))));

    // A database holding a laminate whose material was erased is written and
    // reads back as it was: the laminate there, not calculated.
    db.eraseMaterial(idfier("alu"));
    const lines written = neutralLines(db);
    dataBase back;
    back.initWithNeutralLines(written);
    EXPECT_EQ(neutralLines(back), written);
    EXPECT_FALSE(lamProbe::calculated(*back.getLaminate(idfier("lam"))));
}

TEST(DataBaseNeutral, CutShortLinesFail) {
    // A block begun and never ended means lost lines, not an optional tail.
    lines in = withHead(aluBlock);
    in.insert(in.end(), lamBlock.begin(), lamBlock.end() - 1);
    dataBase db;
    const std::string cut = "line " + std::to_string(in.size() - lamBlock.size() + 2) +
                            ": last block has no END line";
    EXPECT_EQ(scanOutcome(db, in), cut);

    tempFile file("db_cut.ntr");
    file.write(joined(in));
    CoutCapture out;
    const dravik::err e = expectErr([&] { db.readNeutralFile(file.path); });
    EXPECT_EQ(e.getFunctionText(), "dataBase::readNeutralFile(...)");
    EXPECT_EQ(raisedMessage(out), cut);
}

TEST(DataBaseNeutral, FilesThatCannotBeRead) {
    dataBase db = full();
    const lines before = neutralLines(db);
    tempFile missing("db_missing.ntr");
    CoutCapture out;
    const dravik::err e = expectErr([&] { db.readNeutralFile(missing.path); });
    EXPECT_EQ(e.getFunctionText(), "dataBase::readNeutralFile(...)");
    EXPECT_EQ(withoutLineNumbers(out.lines()),
              raised("dataBase::readNeutralFile", "cannot open file \"" + missing.path + "\".") +
                  traced("dataBase::readNeutralFile(...)"));
    EXPECT_EQ(neutralLines(db), before);

    // An empty file holds one empty line; an empty list is nothing at all.
    tempFile empty("db_empty.ntr");
    empty.write("");
    out.clear();
    expectErr([&] { db.readNeutralFile(empty.path); });
    EXPECT_EQ(raisedMessage(out), "first line must define the version");
    EXPECT_EQ(neutralLines(db), before);
    db.initWithNeutralLines({});
    EXPECT_EQ(neutralLines(db), neutralLines(dataBase()));
}

// A stream that stops short of the end (an input error, memory lacking for a
// growing line) fails the reading, the database as it was: the lines read
// so far would replace the whole of it.
TEST(DataBaseNeutral, ReadingStoppedShortFails) {
    dataBase db = full();
    const lines before = neutralLines(db);
    CoutCapture out;
    const std::string folder = PELOMARIX_TEST_DATA_DIR;
    expectErr([&] { db.readNeutralFile(folder); });
    EXPECT_EQ(raisedMessage(out), "cannot read file \"" + folder + "\".");
    EXPECT_EQ(neutralLines(db), before);

    dataBase other;
    other.setId(idfier(std::string(400, 'n')));
    other.insertLoad(tension(idfier("after"), 1.0f));
    tempFile file("db_short.ntr");
    other.writeNeutralFile(file.path);
    // Each allocation of the reading fails in turn, those of the lines of
    // 400 characters among them.
    for (long k = 0;; ++k) {
        const long failed = testing_support::failedAllocationCount();
        bool read = false;
        try {
            const testing_support::CoutDiscard quiet;
            const testing_support::AllocationFailureScope failure(k);
            db.readNeutralFile(file.path);
            read = true;
        } catch (const dravik::err&) {
        }
        if (testing_support::failedAllocationCount() == failed) break;
        EXPECT_FALSE(read) << k;
        EXPECT_EQ(neutralLines(db), before) << k;
    }
    EXPECT_EQ(neutralLines(db), neutralLines(other));
}

// Every place of a saved database that holds a name (the database's own,
// each material, laminate and load, each ply and the material it names), for
// names holding each character that the lines treat apart: the file reads
// back into the same names.
TEST(DataBaseNeutral, NamesReadBackWhateverTheyHold) {
    const std::vector<std::string> names = {
        "a;b",  "a,b",    "[a]",   "a]",      "[",        "a=b",   "\"",     "\"a",
        "a\"",  "a\"b;c", "a;\"b",  "x\"]",    "x\"]\"]",  "\"][\"",  "\"]]; ", " a ",
        "\t",   "a\rb",   "\r",    "\x01\x1f", "\x7f\xb0", "END",   "=",      std::string("a\0b", 3),
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(::testing::PrintToString(name));
        dataBase db;
        db.setId(idfier(name));
        db.insertMaterial(isoMaterial(idfier(name), 70000.0f));
        db.insertMaterial(isoMaterial(idfier(2, name), 1000.0f));
        laminate lam = plies(idfier(3, name), {idfier(name)});
        lam.addPly(idfier(4, name), idfier(2, name), 0.25f, 45.0f, 0.0f);
        lam.addPly(idfier(name), idfier(2, name), 0.25f, 0.0f, 0.0f);
        db.insertLaminate(lam);
        db.insertLaminate(plies(idfier(name), {idfier(2, name)}));
        db.insertLoad(tension(idfier(name), 1.0f));
        db.insertLoad(tension(idfier(5, name), 2.0f));
        tempFile file("db_names.ntr");
        db.writeNeutralFile(file.path);

        dataBase back;
        back.readNeutralFile(file.path);
        EXPECT_EQ(back.getId(), idfier(name));
        EXPECT_EQ(keysOf(back.getMaterials()), (std::vector<idfier>{idfier(name), idfier(2, name)}));
        EXPECT_EQ(keysOf(back.getLaminates()), (std::vector<idfier>{idfier(name), idfier(3, name)}));
        EXPECT_EQ(keysOf(back.getLoads()), (std::vector<idfier>{idfier(name), idfier(5, name)}));
        const laminate* read = back.getLaminate(idfier(3, name));
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(read->getNbrPlies(), 3);
        const std::vector<std::pair<idfier, idfier>> expected = {
            {idfier(), idfier(name)}, {idfier(4, name), idfier(2, name)}, {idfier(name), idfier(2, name)}};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(read->getPly(i)->plyId, expected[i].first) << i;
            EXPECT_EQ(read->getPly(i)->matId, expected[i].second) << i;
        }
        EXPECT_TRUE(lamProbe::calculated(*read));
        EXPECT_EQ(neutralLines(back), neutralLines(db));
    }
}

// The names no line can give back are refused when they are set, by name,
// and the entity keeps what it held.
TEST(DataBaseNeutral, NamesNoLineHoldsAreRefusedWhenSet) {
    const idfier old(1, "old");
    // Each name, and as the message shows it.
    const std::vector<std::pair<std::string, std::string>> names = {
        {"\";", "\";"}, {"a\" ;b", "a\" ;b"}, {"a\"];[2,\"b", "a\"];[2,\"b"}, {"a\nb", "a\\nb"}};
    struct setter {
        const char* function;
        std::function<void(const idfier&)> set;
        std::function<lines()> state;
    };
    dataBase db;
    db.setId(old);
    material mat = isoMaterial(old, 1.0f);
    laminate lam = plies(old, {old});
    load ld = tension(old, 1.0f);
    auto linesOf = [](const auto& entity) {
        lines out;
        entity.getNeutralLines(out);
        return out;
    };
    const std::vector<setter> setters = {
        {"dataBase::setId", [&](const idfier& id) { db.setId(id); }, [&] { return neutralLines(db); }},
        {"material::setId", [&](const idfier& id) { mat.setId(id); }, [&] { return linesOf(mat); }},
        {"laminate::setId", [&](const idfier& id) { lam.setId(id); }, [&] { return linesOf(lam); }},
        {"load::setId", [&](const idfier& id) { ld.setId(id); }, [&] { return linesOf(ld); }},
        {"laminate::addPly(...)", [&](const idfier& id) { lam.addPly(old, id, 1.0f, 0.0f, 0.0f); },
         [&] { return linesOf(lam); }},
        {"laminate::addPly(...)", [&](const idfier& id) { lam.addPly(id, old, 1.0f, 0.0f, 0.0f); },
         [&] { return linesOf(lam); }},
        {"laminate::setPly", [&](const idfier& id) { lam.setPly(0, id, old, 1.0f, 0.0f, 0.0f); },
         [&] { return linesOf(lam); }},
        {"laminate::setPly", [&](const idfier& id) { lam.setPly(0, old, id, 1.0f, 0.0f, 0.0f); },
         [&] { return linesOf(lam); }},
    };
    for (const auto& name : names) {
        for (const setter& s : setters) {
            SCOPED_TRACE(std::string(s.function) + " " + ::testing::PrintToString(name.first));
            const lines before = s.state();
            CoutCapture out;
            expectErr([&] { s.set(idfier(7, name.first)); });
            const std::vector<std::string> printed = out.lines();
            ASSERT_GE(printed.size(), 2u);
            EXPECT_EQ(printed[0].rfind(std::string("Error in function ") + s.function + " (", 0), 0u)
                << printed[0];
            EXPECT_NE(printed[1].find("identifier text \"" + name.second + "\" holds "), std::string::npos)
                << printed[1];
            EXPECT_EQ(s.state(), before);
        }
    }
}

TEST(DataBaseNeutral, IdentifiersOutOfRangeAreRefused) {
    dataBase db;
    db.insertMaterial(isoMaterial(idfier("al;u,1"), 70000.0f));
    dataBase back;
    back.initWithNeutralLines(neutralLines(db));
    // An integer part out of range is refused, not dropped.
    CoutCapture out;
    lines big = withHead({"ID=[99999999999]"});
    expectErr([&] { back.initWithNeutralLines(big); });
    EXPECT_EQ(raisedMessage(out), "invalid idfier");
    EXPECT_EQ(neutralLines(back), neutralLines(db));
}
