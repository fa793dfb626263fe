#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "CLA/dataBase/dataBase_support.hpp"
#include "support/dataDir.hpp"

namespace {

using pairs = dataBase::edfParams;

const std::string samplePath = std::string(PELOMARIX_TEST_DATA_DIR) + "/sample.edf";

// Imports text as an EDF file; returns what was printed.
std::string importText(dataBase& db, const std::string& text, const char* name = "db.edf") {
    tempFile file(name);
    file.write(text);
    CoutCapture out;
    db.readEdf(file.path);
    return out.str();
}

const std::string plyAlu = "name=ALU\nmechanical=PI\nE1=70000\nn12=0.25\n";

} // namespace

TEST(DataBaseEdf, SampleFile) {
    dataBase db;
    db.setId(idfier("kept"));
    db.insertLoad(tension(idfier("earlier"), 1.0f));
    CoutCapture out;
    db.readEdf(samplePath);
    EXPECT_EQ(out.str(), "line 26: unknown section \"[notes]\" dropped\n");

    EXPECT_EQ(db.getId(), idfier("kept"));
    EXPECT_EQ(wordOf(db), defaultWord);
    EXPECT_EQ(keysOf(db.getMaterials()), (std::vector<idfier>{idfier("ALU"), idfier("UD")}));
    const material& ud = *db.getMaterial(idfier("UD"));
    EXPECT_EQ(ud.getType(), 2);
    EXPECT_EQ(ud.getDataModuli().at("E1"), 140000.0f);
    EXPECT_EQ(ud.getDataAllowables().at("s1t"), 1500.0f);

    const laminate& panel = *db.getLaminate(idfier("panel"));
    EXPECT_TRUE(lamProbe::calculated(panel));
    EXPECT_EQ(panel.getNbrPlies(), 4);
    EXPECT_FLOAT_EQ(lamProbe::thickness(panel), 3.5f);
    EXPECT_EQ(panel.getRefT(), 20.0f);

    const load& pull = *db.getLoad(idfier("pull"));
    EXPECT_EQ(pull.getFM().component(0), 100.0f);
    EXPECT_EQ(pull.getTsup(), 80.0f);
    EXPECT_NE(db.getLoad(idfier("earlier")), nullptr);
}

TEST(DataBaseEdf, SectionHeaders) {
    // A header that names no reader is reported with its line; its lines
    // are dropped.
    struct headerCase {
        std::string header;
        bool read;
        std::string printed;
    };
    const std::vector<headerCase> cases = {
        {"[ply]", true, ""},
        {"  [ply] comment", true, ""},
        {"x]y[ply]", false, "line 1: unknown section \"[ply]]\" dropped\n"},
        {"[PLY]", false, "line 1: unknown section \"[PLY]\" dropped\n"},
        {"[ ply ]", false, "line 1: unknown section \"[ ply ]\" dropped\n"},
        {"[]", false, "line 1: unknown section \"[]\" dropped\n"},
        {"[ply", false, ""},
    };
    for (const headerCase& c : cases) {
        dataBase db;
        EXPECT_EQ(importText(db, c.header + "\n" + plyAlu), c.printed) << c.header;
        EXPECT_EQ(db.getMaterialsNbr(), c.read ? 1 : 0) << c.header;
    }

    // Lines above the first header, and a file without header, are dropped.
    dataBase db;
    EXPECT_EQ(importText(db, plyAlu), "");
    EXPECT_EQ(importText(db, ""), "");
    EXPECT_EQ(db.getMaterialsNbr(), 0);

    // A ']' before the '[' names the section by the rest of the line.
    EXPECT_EQ(importText(db, "]x[ply\n" + plyAlu), "");
    EXPECT_EQ(importText(db, "]x[ply]\n" + plyAlu),
              "line 1: unknown section \"[ply]]\" dropped\n");
    EXPECT_EQ(db.getMaterialsNbr(), 1);
}

TEST(DataBaseEdf, AMisspeltSectionIsReportedAndTheImportGoesOn) {
    dataBase db;
    const std::string lam = "name=L\nlayers=1\n-layer\nmodifier=LY\nply=ALU\nthickness=1\n";
    EXPECT_EQ(importText(db, "[ply]\n" + plyAlu + "[lamnate]\n" + lam + "[laminate]\n" + lam +
                                 "\n[loadings]\nname=P\n"),
              "line 6: unknown section \"[lamnate]\" dropped\n"
              "line 21: unknown section \"[loadings]\" dropped\n");
    EXPECT_EQ(db.getMaterialsNbr(), 1);
    EXPECT_EQ(db.getLaminatesNbr(), 1);
    EXPECT_EQ(db.getLoadsNbr(), 0);
}

TEST(DataBaseEdf, APlyOrLaminateLeftOutFailsTheImport) {
    // An unsupported ply, a laminate whose plies do not match "layers", or
    // one of groups that no marker closes (which has no defined expansion)
    // would otherwise be left out, or read some way, while the import
    // reports success.
    const std::string lam = "name=L\nlayers=1\n-layer\nmodifier=LY\nply=ALU\nthickness=1\n";
    std::string unclosed = "name=L\nlayers=1\n";
    for (int i = 0; i < 40; ++i) unclosed += "-layer\nmodifier=BS\n";
    unclosed += "-layer\nmodifier=LY\nply=ALU\nthickness=1\n";
    const std::pair<std::string, std::string> files[] = {
        {"[ply]\n" + plyAlu + "[ply]\nname=X\nmechanical=PA\n[laminate]\n" + lam,
         "unsupported material type: \"PA\"."},
        {"[ply]\n" + plyAlu + "[laminate]\nname=L\nlayers=7\n-layer\nmodifier=LY\nply=ALU\n"
                               "thickness=1\n",
         "Does not insert laminate \"L\""},
        {"[ply]\n" + plyAlu + "[laminate]\n" + unclosed,
         "line 88: group opened by \"BS\" not closed"},
    };
    for (const auto& f : files) {
        dataBase db;
        db.insertLoad(tension(idfier("earlier"), 1.0f));
        const std::vector<std::string> before = neutralLines(db);
        tempFile edf("db_left_out.edf");
        edf.write(f.first);
        CoutCapture out;
        expectErr([&] { db.readEdf(edf.path); });
        EXPECT_EQ(raisedMessage(out), f.second);
        EXPECT_EQ(neutralLines(db), before);
    }
}

TEST(DataBaseEdf, ThePliesOfOneReadAreBounded) {
    // Each laminate stays within the bound, the file does not: the read is
    // refused whole, at the laminate that goes beyond it.
    const std::string lam = "layers=60000\n-layer\nmodifier=LY\nply=ALU\nthickness=1\n"
                            "-layer\nmodifier=MU\nmultiplier=60000\n-ply interface\n";
    dataBase db;
    tempFile edf("db_budget.edf");
    edf.write("[ply]\n" + plyAlu + "[laminate]\nname=A\n" + lam + "[laminate]\nname=B\n" + lam);
    CoutCapture out;
    expectErr([&] { db.readEdf(edf.path); });
    EXPECT_EQ(raisedMessage(out), "line 19: more than 100000 layers in the laminates of one read");
    EXPECT_EQ(db.getMaterialsNbr(), 0);
    EXPECT_EQ(db.getLaminatesNbr(), 0);

    // The bound is the read's: another read starts afresh.
    db.insertMaterial(isoMaterial(idfier("ALU"), 1.0f));
    EXPECT_EQ(importText(db, "[laminate]\nname=B\n" + lam), "");
    ASSERT_NE(db.getLaminate(idfier("B")), nullptr);
    EXPECT_EQ(db.getLaminate(idfier("B"))->getNbrPlies(), 60000);
}

TEST(DataBaseEdf, MissingFile) {
    dataBase db;
    db.insertLoad(tension(idfier("x"), 1.0f));
    tempFile missing("db_missing.edf");
    CoutCapture out;
    const dravik::err e = expectErr([&] { db.readEdf(missing.path); });
    EXPECT_EQ(e.getFunctionText(), "dataBase::readEdf(...)");
    EXPECT_EQ(withoutLineNumbers(out.lines()),
              raised("dataBase::readEdf", "impossible to open file") +
                  traced("dataBase::readEdf(...)"));
    EXPECT_EQ(db.getLoadsNbr(), 1);
}

TEST(DataBaseEdf, LineEndsAndLongLines) {
    // CR LF line ends, empty lines and blank lines included.
    dataBase crlf;
    EXPECT_EQ(importText(crlf, "[ply]\r\n\r\n  \t\r\nname=ALU\r\nmechanical=PI\r\nE1=7\r\n"), "");
    ASSERT_NE(crlf.getMaterial(idfier("ALU")), nullptr);
    EXPECT_EQ(crlf.getMaterial(idfier("ALU"))->getDataModuli().at("E"), 7.0f);

    // A long line is one line; the sections below it are read.
    dataBase db;
    const std::string comment = "comment=" + std::string(300, 'c');
    EXPECT_EQ(importText(db, "[ply]\n" + plyAlu + comment + "\n[ply]\nname=B\nmechanical=PI\n"),
              "");
    EXPECT_EQ(db.getMaterialsNbr(), 2);
}

TEST(DataBaseEdf, BuildParams) {
    const std::vector<std::pair<std::string, pairs>> cases = {
        {"  k=v  ", {{"k", "v"}}},
        {"k = v", {{"k ", " v"}}},
        {"k=", {{"k", ""}}},
        {"k=  ", {{"k", ""}}},
        {"=v", {{"", "v"}}},
        {"a=b=c", {{"a", "b=c"}}},
        {"  word  ", {{"word", "__void__"}}},
        {"\tk=v\r", {{"k", "v"}}},
        {"", {}},
        {" \t\r ", {}},
        {"-layer", {{"-layer", "__void__"}}},
    };
    for (const auto& c : cases) {
        pairs out = {{"old", "pair"}};
        dataBase::buildEdfParams({c.first}, out);
        EXPECT_EQ(out, c.second) << "\"" << c.first << "\"";
    }
    pairs out;
    dataBase::buildEdfParams({"k=1", "", "k=2"}, out);
    EXPECT_EQ(out, (pairs{{"k", "1"}, {"k", "2"}}));
}

TEST(DataBaseEdf, FuzzSeedsAreReadOrRefused) {
    // The inputs kept beside the fuzz target: each once crashed the process,
    // wrote outside the ply list or asked for all the memory.
    const std::string seeds = std::string(PELOMARIX_TEST_DATA_DIR) + "/../../../fuzz/seeds/edf/";
    struct seedCase {
        const char* file;
        int laminates;
    };
    const std::vector<seedCase> cases = {
        {"deep_groups.edf", 0},              // groups never closed: refused whole
        {"interface_index_overflow.edf", 0}, // likewise, after the index is ignored
        {"multiplier_beyond_layers.edf", 0}, // more plies than layers: not inserted
    };
    for (const seedCase& c : cases) {
        dataBase db;
        db.insertMaterial(isoMaterial(idfier("kept"), 1.0f));
        const std::vector<std::string> before = neutralLines(db);
        CoutCapture out;
        try {
            db.readEdf(seeds + c.file);
        } catch (const dravik::err&) {
            EXPECT_EQ(neutralLines(db), before) << c.file;
        }
        EXPECT_EQ(db.getLaminatesNbr(), c.laminates) << c.file;
    }

    // With the material present, the second is stored, the index that names
    // no interface ignored; the groups that no marker closes are refused
    // all the same.
    dataBase db;
    db.insertMaterial(isoMaterial(idfier("M"), 1.0f));
    {
        CoutCapture out;
        db.readEdf(seeds + "interface_index_overflow.edf");
    }
    ASSERT_EQ(db.getLaminatesNbr(), 1);
    laminate& lam = *db.getLaminate(db.getLaminates().begin()->first);
    ASSERT_EQ(lam.getNbrPlies(), 1);
    EXPECT_EQ(lam.getPly(0)->ilss, 0.0f);
    CoutCapture out;
    expectErr([&] { db.readEdf(seeds + "deep_groups.edf"); });
    EXPECT_EQ(raisedMessage(out), "line 60003: group opened by \"BS\" not closed");
    EXPECT_EQ(db.getLaminatesNbr(), 1);
}

// The names of the three sections (a material, a laminate and the materials
// of its plies, a load) go to the saved database as they are, or, when no
// neutral line can give them back, are refused by name with the import.
TEST(DataBaseEdf, NamesAreSavedAsTheyAreOrRefused) {
    const auto sections = [](const std::string& name) {
        return "[ply]\nname=" + name + "\nmechanical=PI\nE1=70000\nn12=0.25\n[laminate]\nname=" + name +
               "\nlayers=1\n-layer\nmodifier=LY\nply=" + name +
               "\nthickness=0.25\nangle=45\n[loading]\nname=" + name + "\ntype=LFM\nf1=100\n";
    };
    for (const std::string name : {"a\"b;c", "x\"]", "a;b", "a=b,c", "\"a\""}) {
        SCOPED_TRACE(name);
        dataBase db;
        importText(db, sections(name));
        dataBase back;
        back.initWithNeutralLines(neutralLines(db));
        EXPECT_EQ(keysOf(back.getMaterials()), std::vector<idfier>{idfier(name)});
        EXPECT_EQ(keysOf(back.getLaminates()), std::vector<idfier>{idfier(name)});
        EXPECT_EQ(keysOf(back.getLoads()), std::vector<idfier>{idfier(name)});
        EXPECT_EQ(back.getLaminate(idfier(name))->getPly(0)->matId, idfier(name));
    }
    // Each place alone: the material's name, the laminate's, the material
    // of its ply, the load's.
    const std::vector<std::function<std::string(const std::string&)>> places = {
        [](const std::string& n) { return "[ply]\nname=" + n + "\nmechanical=PI\nE1=70000\nn12=0.25\n"; },
        [](const std::string& n) {
            return "[laminate]\nname=" + n + "\nlayers=1\n-layer\nmodifier=LY\nply=kept\nthickness=0.25\n";
        },
        [](const std::string& n) {
            return "[laminate]\nname=L\nlayers=1\n-layer\nmodifier=LY\nply=" + n + "\nthickness=0.25\n";
        },
        [](const std::string& n) { return "[loading]\nname=" + n + "\ntype=LFM\nf1=100\n"; },
    };
    for (const std::string name : {"\";", "a\" ;b", "a\"] ;b"}) {
        for (std::size_t i = 0; i < places.size(); ++i) {
            SCOPED_TRACE(name + " in place " + std::to_string(i));
            dataBase db;
            db.insertMaterial(isoMaterial(idfier("kept"), 1.0f));
            const std::vector<std::string> before = neutralLines(db);
            tempFile file("names.edf");
            file.write(places[i](name));
            CoutCapture out;
            expectErr([&] { db.readEdf(file.path); });
            EXPECT_EQ(raisedMessage(out), "identifier text \"" + name + "\" holds a double quote " +
                                              "followed by \";\": no neutral file can hold it");
            EXPECT_EQ(neutralLines(db), before);
        }
    }
}

// The loading section that the fuzz target found: its load name, '";', was
// saved into a file that could not be read back.
TEST(DataBaseEdf, FuzzSeedOfALoadNamedWithAQuoteAndASemicolon) {
    const std::string seeds = std::string(PELOMARIX_TEST_DATA_DIR) + "/../../../fuzz/seeds/";
    std::ifstream in(seeds + "edfsection/loading_quote_semicolon", std::ios::binary);
    ASSERT_TRUE(in.is_open());
    ASSERT_EQ(in.get(), 2); // the loading reader
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    dataBase db;
    db.insertLoad(tension(idfier("kept"), 1.0f));
    const std::vector<std::string> before = neutralLines(db);
    std::string section = "loading";
    CoutCapture out;
    expectErr([&] { db.interpretEdfLines(section, lines); });
    EXPECT_EQ(raisedMessage(out),
              "identifier text \"\";\" holds a double quote followed by \";\": no neutral file can "
              "hold it");
    EXPECT_EQ(neutralLines(db), before);
}
