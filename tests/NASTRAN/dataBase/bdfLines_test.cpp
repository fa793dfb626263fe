// The bulk data lines of a model written into a list: what each kind of
// card costs in allocations.

#include <list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/scanBdf/deckFiles_support.hpp"
#include "NASTRAN/util/pfManip.hpp"
#include "support/alloc_failure.hpp"
#include "support/capture.hpp"

using dravik::nastran::dataBase;

namespace {

const int nbrCards = 500;

// One card of each kind written: its fields after the name, "#" standing
// for the id of each copy.
struct kind {
    const char* name;
    const char* kinds;
    std::vector<std::string> fields;
};

// The card in small fields, eight to a line.
std::string smallFieldCard(const kind& k, int id) {
    std::string text = k.name;
    text.resize(8, ' ');
    for (std::size_t i = 0; i < k.fields.size(); ++i) {
        if (i > 0 && i % 8 == 0) text += "\n        ";
        std::string f = k.fields[i] == "#" ? std::to_string(id) : k.fields[i];
        f.resize(8, ' ');
        text += f;
    }
    return text + "\n";
}

// Grid points for the elements and systems of every deck, then the cards.
std::string deckOf(const kind& k) {
    std::string deck = "BEGIN BULK\n"
                       "GRID,1,,0.,0.,0.\nGRID,2,,0.,0.,1.\nGRID,3,,1.,0.,0.\nGRID,4,,0.,1.,0.\n";
    for (int i = 0; i < nbrCards; ++i) deck += smallFieldCard(k, 1000 + i);
    return deck + "ENDDATA\n";
}

struct cost {
    long allocations;
    std::size_t lines;
};

cost writeLines(const dataBase& db, const std::string& kinds, bool wide) {
    dravik::nastran::opfManip opf;
    opf.setWideOutput(wide);
    std::list<std::string> lines;
    // Once before, so that what a first writing makes for the process or
    // the thread is not counted.
    db.writeBdfLines(opf, kinds, lines);
    lines.clear();
    const long before = testing_support::allocationCount();
    db.writeBdfLines(opf, kinds, lines);
    return {testing_support::allocationCount() - before, lines.size() - 1};
}

} // namespace

// Each line in the list takes its node and its text, and a card nothing
// more, whatever its kind: the writing of the card reuses the storage of the
// card before it.
TEST(NastranBdfLines, CardsCostTheirLinesOnly) {
    const std::vector<kind> kinds = {
        {"GRID", "Nodes", {"#", "", "1.", "2.", "3."}},
        {"CORD2R", "CoordSys", {"#", "", "0.", "0.", "0.", "0.", "0.", "1.", "1.", "0.", "0."}},
        {"CORD2C", "CoordSys", {"#", "", "0.", "0.", "0.", "0.", "0.", "1.", "1.", "0.", "0."}},
        {"CORD1R", "CoordSys", {"#", "1", "2", "3"}},
        {"CQUAD4", "Elements", {"#", "1", "1", "2", "3", "4"}},
        {"CTRIA3", "Elements", {"#", "1", "1", "2", "3"}},
        {"CQUAD8", "Elements", {"#", "1", "1", "2", "3", "4", "1", "2", "3", "4"}},
        {"CHEXA", "Elements", {"#", "2", "1", "2", "3", "4", "1", "2", "3", "4"}},
        {"CTETRA", "Elements", {"#", "2", "1", "2", "3", "4"}},
        {"CBAR", "Elements", {"#", "2", "1", "2", "0.", "1.", "0."}},
        {"CBEAM", "Elements", {"#", "5", "1", "2", "0.", "1.", "0."}},
        {"CROD", "Elements", {"#", "3", "1", "2"}},
        {"CELAS2", "Elements", {"#", "100.", "1", "6", "2", "6"}},
        {"CONM2", "Elements", {"#", "1", "", "10.", "", "", "", "", "1.", "", "2."}},
        {"CBUSH", "Elements", {"#", "3", "1", "2", "", "", "", "0"}},
        {"CGAP", "Elements", {"#", "3", "1", "2", "1.", "0.", "0."}},
        {"PSHELL", "Properties", {"#", "1", "0.1", "1", "", "1"}},
        {"PCOMP", "Properties",
         {"#", "", "", "", "HILL", "", "", "", "1", ".1", "0.", "YES", "1", ".1", "45.", "YES"}},
        {"PCOMPG", "Properties",
         {"#", "", "", "", "", "", "", "", "101", "1", ".1", "30.", "YES", "", "", "", "102", "1", ".1",
          "-30."}},
        {"PBAR", "Properties", {"#", "1", "1.", ".1", ".2", ".3"}},
        {"PBARL", "Properties", {"#", "2", "", "BAR", "", "", "", "", "10.", "30."}},
        {"PROD", "Properties", {"#", "1", ".1"}},
        {"PELAS", "Properties", {"#", "1000.", ".01"}},
        {"PBUSH", "Properties", {"#", "K", "1.", "2."}},
        {"PSOLID", "Properties", {"#", "1"}},
        {"PBEND", "Properties", {"#", "4", "1."}},
        {"MAT1", "Materials", {"#", "7.+4", "", ".3", "2.7-9"}},
        {"MAT8", "Materials", {"#", "1.4+5", "9000.", ".3", "5000.", "", "", "1.6-9"}},
        {"MAT4", "Materials", {"#", "200.", "900.", "2700."}},
        {"RBE2", "RBEs", {"#", "1", "123456", "2", "3"}},
        {"RBE3", "RBEs", {"#", "", "1", "123456", "1.", "123", "2", "3"}},
        {"RBAR", "RBEs", {"#", "1", "2", "123456"}},
        {"MPC", "MPCs", {"#", "1", "1", "1.", "2", "1", "-1."}},
    };
    for (const kind& k : kinds) {
        testing_support::deckDir dir;
        dataBase db;
        {
            testing_support::CoutCapture quiet;
            db.readBdf(dir.write("deck.bdf", deckOf(k)), {}, "", {}, false, false);
        }
        for (bool wide : {false, true}) {
            SCOPED_TRACE(std::string(k.name) + (wide ? ", large fields" : ", small fields"));
            const cost c = writeLines(db, k.kinds, wide);
            ASSERT_GE(c.lines, static_cast<std::size_t>(nbrCards));
            const double perCard = static_cast<double>(c.allocations) / nbrCards;
            const double linesPerCard = static_cast<double>(c.lines) / nbrCards;
            std::cerr << k.name << (wide ? " wide" : "") << ": " << perCard << " allocations, "
                      << linesPerCard << " lines a card" << std::endl;
            // The stream's growth and the list's splitting, over the whole
            // writing, are what stays beyond the lines.
            EXPECT_LE(perCard, 2 * linesPerCard + 0.1) << linesPerCard << " lines a card";
        }
    }
}
