// Statements read from bulk data lines: formats, continuation lines,
// comments inside cards, INCLUDE statements and refused fields (replication
// marks among them).

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NASTRAN/scanBdf/deckFiles_support.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/scanBdf/scanBdf_support.hpp"

using testing_support::deckDir;
using testing_support::statements;

namespace {

struct statementCase {
    const char* what;
    std::string deck;
    Lines expected;
};

const std::string pad72(const std::string& s) { return s + std::string(72 - s.size(), ' '); }

} // namespace

TEST(BulkStatements, FormatsAndContinuations) {
    const std::vector<statementCase> cases = {
        {"small field, blanks are void, lower-case name, ENDDATA ends",
         "$ comment\n\n  \t \nbegin bulk\ngrid    1               0.      1.5     -2.\n"
         "enddata\nGRID    2\n",
         {"GRID|1|_|r0|r1.5|r-2|_|_|_"}},
        {"large field with its star line",
         "GRID*   7               0               1.              2.\n"
         "*       3.              0\n",
         {"GRID|7|0|r1|r2|r3|0|_|_"}},
        {"free field: empty pieces are void, a line is completed to 8 fields",
         "GRID,1,,0.,0.,0.\nGRID,1,2,\nPSHELL,1,2,0.1\n",
         {"GRID|1|_|r0|r0|r0|_|_|_", "GRID|1|2|_|_|_|_|_|_", "PSHELL|1|2|r0.1|_|_|_|_|_"}},
        {"free field: every term of a short last line is kept",
         "MPC,5,1,1,1.,2,1,-1.\n,,3,2,.5\n",
         {"MPC|5|1|1|r1|2|1|r-1|_|_|3|2|r0.5|_|_|_|_"}},
        {"free field: blanks before the comma of a continuation or before a mark",
         "CORD2R,755,,0.,0.,0.,0.,0.,-1.,\n      , 0., 1., 0.\n"
         "CORD2R, 5, , 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, +C1,\n+C1, 0.0, 1.0, 1.0\n",
         {"CORD2R|755|_|r0|r0|r0|r0|r0|r-1|r0|r1|r0|_|_|_|_|_",
          "CORD2R|5|_|r0|r0|r0|r0|r0|r1|r0|r1|r1|_|_|_|_|_"}},
        {"a word after the name and a comma in the first data field: free fields",
         "CBUSH   10211,  10010,  201,    205\nCBUSH 7,8,9\nGRID    ,1,2\n",
         {"CBUSH|10211|10010|201|205|_|_|_|_", "CBUSH|7|8|9|_|_|_|_|_",
          "GRID|1|2|_|_|_|_|_|_"}},
        {"a tab moves to column 9; columns 73-80 and beyond are no data",
         "GRID\t3\n" + pad72("GRID    4") + "99999999IGNORED\n",
         {"GRID|3|_|_|_|_|_|_|_",
          "GRID|4|_|_|_|_|_|_|_"}},
        {"comment and blank lines inside a card do not end it",
         "MAT8    10      1.+7    1.+6\n$ between\n\n+M10    1.      2.\n",
         {"MAT8|10|r1e+07|r1e+06|_|_|_|_|_|r1|r2|_|_|_|_|_|_"}},
        {"a short free-field line is completed to 8 fields before its continuation",
         "PCOMP,6,,,,,,,\n,1,0.1\n+,2,0.2\n",
         {"PCOMP|6|_|_|_|_|_|_|_|1|r0.1|_|_|_|_|_|_|2|r0.2|_|_|_|_|_|_"}},
        {"free-field marks in pieces 9 and 10 are dropped",
         "CBAR,1,2,3,4,1.,0.,0.,,+A\n+A,,,,,,,,,\n",
         {"CBAR|1|2|3|4|r1|r0|r0|_|_|_|_|_|_|_|_|_"}},
        {"a label repeated in columns 1-8 continues the card of its first line",
         pad72("CBAR    1       2       3       4       1.      0.      0.") + "LBL1\n"
         "LBL1    1       2\nGRID    5\n",
         {"CBAR|1|2|3|4|r1|r0|r0|_|1|2|_|_|_|_|_|_",
          "GRID|5|_|_|_|_|_|_|_"}},
        {"a label continues only the card that carries it",
         pad72("GRID    1") + "LBL2\nLBL2    1\nGRID    2\nLBL2    1\n",
         {"GRID|1|_|_|_|_|_|_|_|1|_|_|_|_|_|_|_",
          "GRID|2|_|_|_|_|_|_|_",
          "LBL2|1|_|_|_|_|_|_|_"}},
        {"a line of any length is read whole",
         "GRID,8," + std::string(5000, ' ') + "1.\n$" + std::string(300, 'x') + "\nGRID,9\n",
         {"GRID|8|r1|_|_|_|_|_|_", "GRID|9|_|_|_|_|_|_|_"}},
        {"last line without a line end",
         "GRID    1\nGRID    2",
         {"GRID|1|_|_|_|_|_|_|_", "GRID|2|_|_|_|_|_|_|_"}},
        {"an INCLUDE over two lines, keyword in mixed case",
         "Include 'dir/\n  file.bdf'\n",
         {"INCLUDE:Include 'dir/file.bdf'"}},
    };
    for (const statementCase& c : cases) {
        deckDir dir;
        CoutCapture out;
        EXPECT_EQ(statements(dir.write("deck.bdf", c.deck)), c.expected) << c.what;
    }
}

TEST(BulkStatements, RefusedFieldsStopTheReading) {
    // Fields with no number, ids beyond 32 bits and reals beyond the float
    // range end the reading of a card that a family reads; so do
    // replication marks and replicated cards. The card's trace shows it,
    // then the statement's, with the count of lines read (the last card's
    // search for continuation lines read the file's final empty line).
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"GRID    1       0       1.      2.      3.\nGRID,4294967297\n", "3"},
        {"GRID    1\n$\nGRID    2       0       1.+39\n", "4"},
        {"GRID    1\nCQUAD4  1       =\n", "3"},
        // Mistyped reals in each field format.
        {"GRID    1\nGRID    2       0       1..1.\n", "3"},
        {"GRID*   1                               1.2.3\n", "2"},
        {"GRID,1\nGRID,2,,0.,1..1.\n", "3"},
        // Replication marks, in every field format, and replicated cards.
        {"GRID,1\n=,*1,=,==\n", "3"},
        {"GRID    1\n=       =       *(1)\n", "3"},
        {"GRID*   1\n=*      ==\n", "3"},
        {"GRID,1\nGRID,2\n+,*1\n", "4"},
        {"GRID,1,,0.,0.,0.\n=(8)\n", "3"},
    };
    for (const auto& c : cases) {
        deckDir dir;
        const std::string path = dir.write("bad.bdf", c.first);
        dravik::nastran::dataBase db;
        CoutCapture out;
        // The card's trace writes its fields on standard output, and leaves
        // the stream's adjustment as it was.
        std::cout << std::right;
        expectErr([&] { db.readBdf(path, {}, "", {}, false, true); });
        EXPECT_EQ(std::cout.flags() & std::ios::adjustfield, std::ios::right) << c.first;
        const Lines lines = out.lines();
        const auto card = std::find(lines.begin(), lines.end(), "CARD is :");
        ASSERT_NE(card, lines.end()) << c.first;
        EXPECT_EQ(*(card - 1), "reallyReadLines = " + c.second) << c.first;
        const auto statement = std::find(card, lines.end(), "tmpLine = \"\"");
        ASSERT_NE(statement, lines.end()) << c.first;
        EXPECT_EQ(*(statement - 1), "reallyReadLines = " + c.second) << c.first;
        const bool replication = c.first.find("=") != std::string::npos || c.first.find("*1") != std::string::npos;
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "No replication is allowed in Bulk Data File!"),
                  replication ? 1 : 0)
            << c.first;
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "   unknown field type"), 1) << c.first;
    }
}

TEST(BulkStatements, CardsNoFamilyReadsAreSkippedWhateverTheyHold) {
    // An equation, an option's "*2", a number that cannot be read: the
    // card is counted as skipped and the reading goes on.
    deckDir dir;
    const std::string path = dir.write(
        "skipped.bdf",
        "DEQATN  1       F(D1,D2)= D2/D1\nOUTRCV  401     501\n        VIEW=2*2*2\n"
        "TABLED1,1,99999999999,1..1.\nGRID    1               0.      0.      0.\n");
    dravik::nastran::dataBase db;
    CoutCapture out;
    db.readBdf(path, {}, "", {}, false, true);
    EXPECT_EQ(db.getNbrNodes(), 1);
    const Lines lines = out.lines();
    for (const char* l : {"             DEQATN :  1", "             OUTRCV :  1",
                          "            TABLED1 :  1", "              TOTAL :  3"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), l), lines.end()) << l;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "   unknown field type"), 0);
}

TEST(BulkStatements, LinesCutAtANulCharacterAreRefused) {
    // The rest of the line would be lost: the grid point at z = 0. A
    // comment cut short loses nothing.
    deckDir dir;
    const std::string bad = dir.write("nul.bdf", std::string("GRID,1\nGRID,2,,1.,2.\0,3.\n", 24));
    const std::string comment =
        dir.write("comment.bdf", std::string("GRID,1\n$ note\0 x\nGRID,2\n", 23));
    dravik::nastran::dataBase db;
    CoutCapture out;
    expectErr([&] { db.readBdf(bad, {}, "", {}, false, true); });
    const Lines lines = out.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "   line 2 of \"" + bad + "\" holds a NUL character."),
              lines.end())
        << out.str();
    EXPECT_EQ(db.getNbrNodes(), 0);
    db.readBdf(comment, {}, "", {}, false, true);
    EXPECT_EQ(db.getNbrNodes(), 2);
}

// Small-field lines made of blanks, signs, digits, points and letters at
// every place, of every length up to and past column 72: the card of a line
// holds, field by field, the value of the field's text assigned (columns
// past the end of the line blank), or the reading fails as that assignment
// does (the card then holds a refused text). Each line is read where it lies
// in its file, after a tab (the line then expanded) and as a last line
// without line end.
TEST(BulkStatements, SmallFieldsAsTheirTextsAssigned) {
    using dravik::nastran::scanBdf;
    const char alphabet[] = {' ', ' ', ' ', ' ', '0', '1', '7', '9',
                             '.', '.', '-', '+', 'E', 'x', '='};
    unsigned seed = 4321;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    deckDir dir;
    CoutCapture out;
    for (int trial = 0; trial < 3000; ++trial) {
        const std::size_t length = 8 + next() % 70;
        std::string columns(length - 8, ' ');
        for (char& ch : columns)
            if (next() % 3 != 0) ch = alphabet[next() % sizeof alphabet];
        const int form = trial % 3;
        const std::string text = (form == 1 ? "GRID\t" : "GRID    ") + columns;
        std::vector<scanBdf::value> expected;
        bool refused = false;
        const std::string in72 = (columns + std::string(64, ' ')).substr(0, 64);
        for (int k = 0; k < 8 && !refused; ++k) {
            scanBdf::value v;
            try {
                v = in72.substr(8 * k, 8);
            } catch (const dravik::err&) {
                refused = true;
            }
            expected.push_back(v);
        }
        const std::string path = dir.path() + "/line.bdf";
        std::ofstream(path, std::ios::binary) << text << (form == 2 ? "" : "\n");
        scanBdf scanner;
        scanner.open(path, {}, "", {}, false);
        scanBdf::card c;
        std::string include;
        scanner.getNextStatement(c, include);
        // A field whose text is refused is kept, and the card refused when
        // a family reads it.
        ASSERT_EQ(c.holdsRefusedText(), refused) << "\"" << text << "\"";
        if (refused) {
            expectErr([&] { c.refuseText(); });
            continue;
        }
        ASSERT_EQ(c.getNbrFields(), 8u) << "\"" << text << "\"";
        for (unsigned k = 0; k < 8; ++k) {
            ASSERT_EQ(c[k].getType(), expected[k].getType()) << "\"" << text << "\" field " << k;
            if (c[k].isInteger()) {
                EXPECT_EQ(static_cast<int>(c[k]), static_cast<int>(expected[k]));
            } else if (c[k].isReal()) {
                EXPECT_EQ(static_cast<float>(c[k]), static_cast<float>(expected[k]));
            } else if (c[k].isChar()) {
                EXPECT_EQ(textOf(c[k]), textOf(expected[k])) << "\"" << text << "\" field " << k;
            }
        }
    }
}
