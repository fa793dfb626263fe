// The model of real OP2 files whose geometry records are of other solver
// versions than the usual layouts: read as the deck of the run gives it.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/element/element.hpp"
#include "support/capture.hpp"
#include "support/fixtures.hpp"

using dravik::nastran::dataBase;
using dravik::nastran::element;
using testing_support::CoutCapture;
using testing_support::nastranFixture;

namespace {

std::vector<std::string> readModel(dataBase& db, const std::string& file) {
    CoutCapture out;
    db.readOp2(nastranFixture(file), "Model", {}, {}, {}, -1);
    return out.lines();
}

std::vector<int> nodesOf(const element& e) {
    const int* n = e.getNodes();
    return std::vector<int>(n, n + e.getNbrNodes());
}

bool printedProblematic(const std::vector<std::string>& lines) {
    for (const std::string& l : lines)
        if (l.find("Problematic") != std::string::npos) return true;
    return false;
}

} // namespace

// dofm12: the CTRIA6 record holds 28 entries of 13 words (no TFLAG), a
// length that 26 entries of 14 words would fill too.
TEST(NastranOp2Model, ctria6EntriesOfThirteenWords) {
    PELOMARIX_NEEDS_FIXTURE("wild/dofm12.op2");
    dataBase db;
    EXPECT_FALSE(printedProblematic(readModel(db, "wild/dofm12.op2")));
    ASSERT_EQ(db.getElements().size(), 28u);
    for (const auto& entry : db.getElements()) {
        EXPECT_EQ(entry.second.getTypeName(), "CTRIA6") << entry.first;
        EXPECT_GE(entry.first, 1);
        EXPECT_LE(entry.first, 28);
    }
    const element& first = db.getElements().at(1);
    EXPECT_EQ(first.getPropertyId(), 1);
    EXPECT_EQ(nodesOf(first), (std::vector<int>{1, 3, 18, 2, 10, 17}));
    EXPECT_EQ(first.getWords()[13], 0);
    EXPECT_EQ(db.getNodes().size(), 69u);
}

// randvar2: CQUAD8 entries of 16 words and a CTRIA6 of 13, written by a
// version whose file says nothing of it (PARAM POST -1), and RBAR and RROD
// entries of 7 and 5 words: the deck's elements, word for word.
TEST(NastranOp2Model, shortEntriesOfTheDeckOfTheRun) {
    PELOMARIX_NEEDS_FIXTURE("other/randvar2.op2");
    dataBase deck, op2;
    {
        CoutCapture quiet;
        deck.readBdf(nastranFixture("other/randvar2.bdf"), {}, "", {}, false, false);
    }
    EXPECT_FALSE(printedProblematic(readModel(op2, "other/randvar2.op2")));
    int shells = 0;
    for (const auto& entry : deck.getElements()) {
        const std::string type = entry.second.getTypeName();
        if (type != "CQUAD8" && type != "CTRIA6") continue;
        ++shells;
        ASSERT_EQ(op2.getElements().count(entry.first), 1u) << entry.first;
        const element& read = op2.getElements().at(entry.first);
        EXPECT_EQ(read.getTypeName(), type);
        EXPECT_EQ(nodesOf(read), nodesOf(entry.second)) << entry.first;
        EXPECT_EQ(read.getPropertyId(), entry.second.getPropertyId()) << entry.first;
    }
    EXPECT_EQ(shells, 3);
    for (const auto& entry : deck.getRbes())
        EXPECT_EQ(op2.getRbes().count(entry.first), 1u) << entry.first;
}
