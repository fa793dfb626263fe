// Bulk data line tests, tab expansion and padding, field formats and card
// names, and the switches of the card families (the database's).

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/element/elemType.hpp"
#include "NASTRAN/elemprop/elemprop.hpp"
#include "NASTRAN/material/material.hpp"
#include "NASTRAN/mpc/mpc.hpp"
#include "NASTRAN/scanBdf/input.hpp"
#include "NASTRAN/scanBdf/scanBdf.hpp"
#include "COMMON/node/nodeType.hpp"
#include "support/capture.hpp"

using dravik::nastran::scanBdfLines;
using namespace testing_support;

// Runs tables of bulk data lines through the static functions of scanBdfLines and compares each
// answer with the one written beside the line. Classification, format and card name are asked of
// raw lines, neither expanded nor padded, so leading blanks, tabs and short lines have to be
// handled by those functions themselves. The tab and padding functions instead change the string
// they are given. The last test leaves line texts for the on/off switches of the card families,
// which are reached without an object and outlive the test, so it enables again what it disabled.
TEST(NastranBdfLines, Classification) {
    // The keywords do not end alike. INCLUDE is matched as a prefix, so "INCLUDES" and
    // "INCLUDE'model.bdf'" both count, while ENDDATA and BEGIN BULK need a blank or the end of the
    // line after them: "ENDDATA$" and "BEGIN BULK=2" are refused. A "$" makes a comment line only
    // as the first character that is neither blank nor tab, and a form feed is not white.
    const struct {
        std::string line;
        bool white, comment, include, endData, beginBulk;
    } cases[] = {
        {"", true, false, false, false, false},
        {"   ", true, false, false, false, false},
        {" \t ", true, false, false, false, false},
        {"\f", false, false, false, false, false},
        {"$ GRID cards follow", false, true, false, false, false},
        {"  \t$", false, true, false, false, false},
        {"GRID,1,,0.,0.,0. $ origin", false, false, false, false, false},
        {"INCLUDE 'model.bdf'", false, false, true, false, false},
        {"   include 'model.bdf'", false, false, true, false, false},
        {std::string(100, ' ') + "INCLUDE 'model.bdf'", false, false, true, false, false},
        {"\tINCLUDE 'model.bdf'", false, false, true, false, false},
        // Keywords in any case.
        {"Include 'model.bdf'", false, false, true, false, false},
        {"INCLUDE'model.bdf'", false, false, true, false, false},
        {"INCLUDES", false, false, true, false, false},
        {"$INCLUDE 'model.bdf'", false, true, false, false, false},
        {"ENDDATA", false, false, false, true, false},
        {"  enddata", false, false, false, true, false},
        {"EndData $ end of model", false, false, false, true, false},
        {"ENDDATA$", false, false, false, false, false},
        {"END DATA", false, false, false, false, false},
        {"BEGIN BULK", false, false, false, false, true},
        {"  begin    bulk", false, false, false, false, true},
        {"Begin\tBulk", false, false, false, false, true},
        {"BEGIN BULK $ model data", false, false, false, false, true},
        {"BEGIN BULK=2", false, false, false, false, false},
        {"BEGINBULK", false, false, false, false, false},
        {"BEGIN", false, false, false, false, false},
        {"$ BEGIN BULK", false, true, false, false, false},
    };
    // The five functions are asked about each line, so a row also fixes which of them must say no:
    // "$ BEGIN BULK" is a comment and must not open the bulk data.
    for (const auto& c : cases) {
        EXPECT_EQ(scanBdfLines::isWhiteLine(c.line), c.white) << c.line;
        EXPECT_EQ(scanBdfLines::isCommentLine(c.line), c.comment) << c.line;
        EXPECT_EQ(scanBdfLines::isInclude(c.line), c.include) << c.line;
        EXPECT_EQ(scanBdfLines::isEndData(c.line), c.endData) << c.line;
        EXPECT_EQ(scanBdfLines::isBeginBulk(c.line), c.beginBulk) << c.line;
    }
}

// Tab stops lie 8 columns apart, and a tab advances by at least one column.
TEST(NastranBdfLines, TabsAndPadding) {
    // With "A \tB" the tab stands in column 3 and gives 6 blanks, which puts B in column 9. After
    // the 8 characters of "ABCDEFGH" the tab is already at a stop, so it gives 8 blanks and X
    // lands in column 17.
    const struct {
        std::string before, after;
    } cases[] = {
        {"\tX", std::string(8, ' ') + "X"},
        {"ABCDEFG\tX", "ABCDEFG X"},
        {"ABCDEFGH\tX", "ABCDEFGH" + std::string(8, ' ') + "X"},
        {"\t\tX", std::string(16, ' ') + "X"},
        {"A \tB", "A" + std::string(7, ' ') + "B"},
        {"GRID\t1\t\t1.0\t2.0\t3.0", "GRID    1               1.0     2.0     3.0"},
        {"X\t", "X" + std::string(7, ' ')},
        {"no tab", "no tab"},
    };
    for (const auto& c : cases) {
        std::string l = c.before;
        scanBdfLines::replaceLineTabs(l);
        EXPECT_EQ(l, c.after);
    }
    // The lengths sit around the limit: 0 and 79 grow to 80, 80 stays, and 85 must not be cut. For
    // 80 and 85, substr(n) starts at the very end of the string, which is allowed and gives an
    // empty text.
    for (const std::size_t n : {0u, 79u, 80u, 85u}) {
        std::string l(n, 'x');
        scanBdfLines::makeLineUntil80(l);
        EXPECT_EQ(l.size(), n < 80 ? 80u : n);
        EXPECT_EQ(l.substr(n), std::string(l.size() - n, ' '));
    }
}

TEST(NastranBdfLines, FormatsAndCardNames) {
    // Format 1 is free field, 2 small field, 3 large field, and 0 a line without card data. The
    // choice rests on the first 8 columns: a star in column 8 gives 3, one in column 9 gives 2. A
    // comma in column 9 leaves "GRID    ,1,2" at 2, yet gives 1 after a "+" mark that fills the 8
    // columns. A comma behind a "$" does not count, hence 2 for "GRID$,1". The name loses its star
    // in large field but keeps it in free field ("GRID*,1").
    const struct {
        std::string line;
        int format;
        std::string name;
    } cases[] = {
        {"GRID           1       0      0.      0.      0.", 2, "GRID"},
        {"GRID*                  1               0              0.", 3, "GRID"},
        {"*                     0.", 3, ""},
        {"*CONT1               0.", 3, "CONT1"},
        {"+CONT1  1.0", 2, "+CONT1"},
        {"        1.0     2.0", 2, ""},
        {"GRID,1,,0.,0.,0.", 1, "GRID"},
        {"GRID, 1, , 0., 0., 0.", 1, "GRID"},
        {"GRID*,1,,0.,0.,0.", 1, "GRID*"},
        {"GRID ,1", 1, "GRID"},
        {",1.0,2.0", 1, ""},
        {"+,1.0,2.0", 1, "+"},
        {"GRID,1 $ x,y", 1, "GRID"},
        {"GRID$,1", 2, "GRID$,1"},
        {"GR$*,1", 3, "GR$"},
        {"ABC,$*", 1, "ABC"},
        {"GRID    ,1,2", 2, "GRID"},
        {"CQUAD4,101,1,1,2,3,4", 1, "CQUAD4"},
        {"CQUAD4XYZ 1", 2, "CQUAD4XY"},
        {"12345678*", 2, "12345678"},
        {"GRID   *", 3, "GRID"},
        {"A*B*", 3, "A"},
        {"  GRID  1", 2, "GRID"},
        {"GRID\t1", 2, "GRID"},
        // A free-field continuation whose mark fills columns 1-8.
        {"+CORD200,-1.,0.,-1.", 1, "+CORD200"},
        {"+CONM100, , ,2.E5", 1, "+CONM100"},
        {"$ comment", 0, ""},
        {"   $ GRID,1", 0, ""},
        {"", 0, ""},
        {"    ", 0, ""},
        {"BEGIN BULK", 0, ""},
        {"begin bulk", 0, ""},
        {"ENDDATA,", 1, "ENDDATA"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scanBdfLines::getLineFormat(c.line), c.format) << c.line;
        EXPECT_EQ(scanBdfLines::getCardName(c.line), c.name) << c.line;
    }
    // These lines hold a statement but no card, so asking for a card name is an error, unlike
    // "BEGIN BULK" or a comment, which give an empty name.
    for (const std::string line : {"ENDDATA", "  enddata $ end", "INCLUDE 'a.bdf'",
                                   "Include 'a.bdf'"}) {
        // Taken before the failing call and compared after it: a refusal must leave a name handed
        // out earlier unchanged.
        const std::string& kept = scanBdfLines::getCardName("GRID,1");
        CoutCapture out;
        expectErr([&] { scanBdfLines::getCardName(line); });
        EXPECT_EQ(out.lines().at(0), "The line is :  ");
        EXPECT_EQ(out.lines().at(1), "   \"" + line + "\"");
        EXPECT_NE(out.str().find("invalid line format"), std::string::npos);
        EXPECT_EQ(kept, "GRID");
    }
}

TEST(NastranBdfLines, FamilySwitches) {
    CoutCapture out;
    // An empty list is accepted without a warning.
    dravik::nastran::dataBase::disableBulkCards({});
    EXPECT_EQ(out.str(), "");
    // The database's switches, the scanner's own names for the line tests.
    dravik::nastran::dataBase::disableBulkCards({"GRID", "SPC1", "MPC", "CQUAD4", "PSHELL", "MAT8"});
    EXPECT_EQ(dravik::nastran::scanBdf::getLineFormat("GRID,1"), 1);
    // SPC1 has no switch to turn off, so it is reported, and the names after it in the list are
    // still handled. The comparison is exact, so it also shows that the format call above printed
    // nothing.
    EXPECT_EQ(out.str(), "   warning: bulk card   \"SPC1\" not disabled!\n");
    EXPECT_FALSE(dravik::common::node::nodeType::isEnabled("GRID"));
    EXPECT_FALSE(dravik::nastran::mpc::mpcType::isEnabled("MPC"));
    EXPECT_FALSE(dravik::nastran::element::elemType::isEnabled("CQUAD4"));
    EXPECT_FALSE(dravik::nastran::elemprop::propType::isEnabled("PSHELL"));
    EXPECT_FALSE(dravik::nastran::material::matType::isEnabled("MAT8"));
    // Drops the first warning, so that the next comparison sees only what enabling prints.
    out.clear();
    dravik::nastran::dataBase::enableBulkCards({"GRID", "MPC", "CQUAD4", "PSHELL", "MAT8", "grid"});
    // Card names are matched with their case: "grid" is reported although "GRID" in the same list
    // is switched on.
    EXPECT_EQ(out.str(), "   warning: bulk card   \"grid\" not enabled!\n");
    EXPECT_TRUE(dravik::common::node::nodeType::isEnabled("GRID"));
    EXPECT_TRUE(dravik::nastran::elemprop::propType::isEnabled("PSHELL"));
    EXPECT_TRUE(dravik::nastran::material::matType::isEnabled("MAT8"));
}
