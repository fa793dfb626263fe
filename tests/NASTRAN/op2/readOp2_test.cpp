/*
 * Tests the decoding of OP2 table header records into codes, texts, identifiers and sub-case
 * names. Most tests build a 146-word record with header and pass it through headerTest::decode to
 * extractHeaderInfo; the last one takes its records from real files through firstHeaders. The
 * decoder also keeps step counters in a readContext, so within a test the order of the decode
 * calls affects the step numbers. Tables that are not read give false and a printed reason, while
 * records that are too short raise an error.
 */
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/util/err.hpp"
#include "NASTRAN/op2/op2Stream.hpp"
#include "NASTRAN/op2/readOp2.hpp"
#include "NASTRAN/op2/op2Support.hpp"
#include "support/capture.hpp"

namespace op2 = dravik::nastran::op2;
using namespace testing_support;

namespace {

// Copies the bit pattern, as the record stores reals in integer words: 1.0f gives 1065353216,
// where a cast would give 1.
int realBits(float f) {
    int w;
    std::memcpy(&w, &f, 4);
    return w;
}

// firstWord counts from 1. The text is blank-filled or cut to 128 bytes, so it always covers 32
// words and h must reach word firstWord + 31.
void putText(std::vector<int>& h, std::size_t firstWord, const std::string& s) {
    std::string padded = s;
    padded.resize(128, ' ');
    std::memcpy(&h[firstWord - 1], padded.data(), 128);
}

// A header record in host order: the given words (numbered from 1), FCODE 1
// unless given, and the three texts.
std::vector<int> header(const std::map<int, int>& words, const std::string& subtitle = "SUB",
                        const std::string& label = "LBL", const std::string& title = "TTL") {
    // Word n sits at index n - 1, so h[8] is word 9, the FCODE, which an entry in words can
    // override. The texts are written last and fill words 51 to 82, 83 to 114 and 115 to 146,
    // replacing anything given there.
    std::vector<int> h(146, 0);
    h[8] = 1;
    for (const auto& w : words) h.at(static_cast<std::size_t>(w.first - 1)) = w.second;
    putText(h, 51, title);
    putText(h, 83, subtitle);
    putText(h, 115, label);
    return h;
}

// The outputs of a header decoding, and whether the table is read.
struct decoded : op2::tableHeader {
    bool ok = false;
};

class headerTest : public op2State {
protected:
    // One reading: its step counters go on from one header to the next.
    op2::readContext ctx;

    // Each call fills a fresh decoded, so no output is left over from the header before; only ctx
    // carries state on. GoogleTest builds a new fixture for each test, so the counters do not pass
    // from one test to another.
    decoded decode(const std::vector<int>& h) {
        decoded d;
        d.ok = op2::extractHeaderInfo(ctx, h, d);
        return d;
    }
};

} // namespace

TEST_F(headerTest, staticHeaderGivesEveryOutput) {
    const decoded d = decode(header({{1, 11}, {2, 1005}, {3, 33}, {4, 1}, {5, 1}, {10, 17},
                                     {11, 22}, {23, 1}},
                                    "SUB", "LBL", "TTL"));
    EXPECT_TRUE(d.ok);
    EXPECT_EQ(d.title, "TTL");
    EXPECT_EQ(d.lcName, "SUB");
    EXPECT_EQ(d.label, "LBL");
    EXPECT_EQ(d.scName, "Statics");
    // ACODE 11 splits into tens and units: approach code 1 and device code 1.
    EXPECT_EQ(d.acode, 11);
    EXPECT_EQ(d.approachCode, 1);
    EXPECT_EQ(d.deviceCode, 1);
    // 1005 splits into sort code 1 and table code 5. Of the sort code's three bits only the lowest
    // is set.
    EXPECT_EQ(d.tcode, 1005);
    EXPECT_EQ(d.tableCode, 5);
    EXPECT_TRUE(d.sortBit0);
    EXPECT_FALSE(d.sortBit1);
    EXPECT_FALSE(d.sortBit2);
    EXPECT_EQ(d.fcode, 1);
    // 22 is 16 + 4 + 2, which sets bits 1, 2 and 4 counted from 0.
    EXPECT_EQ(d.stressCode, 22);
    EXPECT_TRUE(d.sCodeBit1);
    EXPECT_TRUE(d.sCodeBit2);
    EXPECT_TRUE(d.sCodeBit4);
    EXPECT_EQ(d.thermal, 1);
    EXPECT_EQ(d.elType, 33);
    EXPECT_EQ(d.numwde, 17);
    // The first identifier is the sub-case number of word 4; the real identifiers stay zero for
    // statics.
    EXPECT_EQ(d.intIds[0], 1);
    EXPECT_EQ(d.intIds[1], 1);
    EXPECT_EQ(d.realIds[0], 0.0f);
    EXPECT_EQ(d.realIds[1], 0.0f);
}

TEST_F(headerTest, subCaseNamesAndIdentifiersByAnalysis) {
    // For ACODE 21 word 6 holds an eigenvalue, and the frequency is its square root over 2 pi:
    // 39.478417 is about (2 pi) squared and gives 1. Rounding leaves the float just below 1,
    // though the name still shows 1.0000. Zero and negative eigenvalues both give frequency 0. For
    // ACODE 81 the value is kept as it is and named eig.
    struct testCase {
        std::map<int, int> words;
        const char* scName;
        float real0;
        int int1;
    } cases[] = {
        {{{1, 21}, {4, 2}, {5, 3}, {6, realBits(39.478417f)}}, "Mode 3 (f = 1.0000)",
         0.99999994f, 3},
        {{{1, 21}, {5, 3}, {6, realBits(0.0f)}}, "Mode 3 (f = 0.0000)", 0.0f, 3},
        {{{1, 21}, {5, 3}, {6, realBits(-4.0f)}}, "Mode 3 (f = 0.0000)", 0.0f, 3},
        {{{1, 81}, {5, 1}, {6, realBits(2.5f)}}, "Mode 1 (eig = 2.5000)", 2.5f, 1},
        // Grid point force balances and modal energies hold the frequency in
        // word 16, and text in words 6 and 7.
        {{{1, 21}, {2, 19}, {5, 2}, {6, 0x41484558}, {16, realBits(12.5f)}},
         "Mode 2 (f = 12.5000)", 12.5f, 2},
        {{{1, 21}, {2, 18}, {5, 2}, {6, 0x41484558}, {16, realBits(71.2683f)}},
         "Mode 2 (f = 71.2683)", 71.2683f, 2},
    };
    for (const testCase& c : cases) {
        const decoded d = decode(header(c.words));
        SCOPED_TRACE(c.scName);
        EXPECT_TRUE(d.ok);
        EXPECT_EQ(d.scName, c.scName);
        EXPECT_EQ(d.realIds[0], c.real0);
        EXPECT_EQ(d.intIds[1], c.int1);
    }
    EXPECT_EQ(decode(header({{1, 21}, {4, 2}})).intIds[0], 2);
}

TEST_F(headerTest, emptySubtitleNamesTheLoadCaseBySubCase) {
    // putText pads both to 128 blanks, so the decoder meets a blank subtitle and falls back on the
    // sub-case number in word 4.
    for (const char* subtitle : {"", "        "}) {
        const decoded d = decode(header({{1, 11}, {4, 7}}, subtitle));
        EXPECT_EQ(d.lcName, "Load Case 7");
    }
}

TEST_F(headerTest, skippedTablesSayWhy) {
    struct testCase {
        std::map<int, int> words;
        std::vector<std::string> lines;
    } cases[] = {
        {{{1, 31}}, {"      Skipping ACODE 31"}},
        {{{1, 0}}, {"      Skipping ACODE 0"}},
        {{{1, 91}}, {"      Skipping ACODE 91"}},
        {{{1, -11}}, {"      Skipping ACODE -11"}},
        // Sort code 2: a real table sorted by point (SORT2); 3: a complex one;
        // 4 to 7: random ones.
        {{{1, 11}, {2, 2002}}, {"      Skipping SORT2 results!"}},
        {{{1, 61}, {2, 2001}}, {"      Skipping SORT2 results!"}},
        {{{1, 11}, {2, 3002}}, {"      Skipping complex or random results!"}},
        {{{1, 11}, {2, 4002}}, {"      Skipping complex or random results!"}},
        {{{1, 11}, {2, 6002}}, {"      Skipping complex or random results!"}},
        {{{1, 11}, {9, 2}}, {"      (FCODE = 2)", "      Skipping complex results!"}},
    };
    // The whole output is compared, so an extra line fails as well as a missing one.
    for (const testCase& c : cases) {
        SCOPED_TRACE(c.lines[0]);
        CoutCapture out;
        EXPECT_FALSE(decode(header(c.words)).ok);
        EXPECT_EQ(out.lines(), c.lines);
    }
    // A table that is read prints nothing: sort code 1 with table code 2 passes in silence.
    CoutCapture out;
    EXPECT_TRUE(decode(header({{1, 11}, {2, 1002}})).ok);
    EXPECT_EQ(out.str(), "");
}

TEST_F(headerTest, stepsCountWithinASubCaseAndStartAgain) {
    // The calls below form one sequence on the shared ctx, so moving, adding or removing one
    // changes the step numbers expected after it.
    auto step = [this](int acode, float v, const std::string& subtitle = "SUB",
                       const std::string& label = "LBL", int subCase = 1) {
        const decoded d =
            decode(header({{1, acode}, {4, subCase}, {5, realBits(v)}}, subtitle, label));
        EXPECT_TRUE(d.ok);
        EXPECT_EQ(d.realIds[0], v);
        return std::make_pair(d.intIds[1], d.scName);
    };
    using p = std::pair<int, std::string>;
    EXPECT_EQ(step(61, 0.1f), p(1, "Step 1 (t = 0.1000)"));
    EXPECT_EQ(step(61, 0.2f), p(2, "Step 2 (t = 0.2000)"));
    // The same value again is another table of the same step, so the count stays at 2.
    EXPECT_EQ(step(61, 0.2f), p(2, "Step 2 (t = 0.2000)"));
    EXPECT_EQ(step(61, 0.3f), p(3, "Step 3 (t = 0.3000)"));
    // The nonlinear counter is apart.
    EXPECT_EQ(step(101, 0.5f), p(1, "Step 1 (s = 0.5000)"));
    EXPECT_EQ(step(101, 1.0f), p(2, "Step 2 (s = 1.0000)"));
    // The ACODE 61 count goes on from 3 even though ACODE 101 steps came in between.
    EXPECT_EQ(step(61, 0.4f), p(4, "Step 4 (t = 0.4000)"));
    // The next table starts again, as does another sub-case.
    EXPECT_EQ(step(61, 0.1f), p(1, "Step 1 (t = 0.1000)"));
    // 0.2 is above the 0.1 before it, so it is the new subtitle, not a falling value, that starts
    // the count again.
    EXPECT_EQ(step(61, 0.2f, "OTHER"), p(1, "Step 1 (t = 0.2000)"));
    EXPECT_EQ(step(61, 0.3f, "OTHER"), p(2, "Step 2 (t = 0.3000)"));
    // The solver labels the tables of nonlinear elements apart within the
    // steps of one sub-case: they count with the others.
    EXPECT_EQ(step(101, 0.25f, "SUB", "SUBCASE 1"), p(1, "Step 1 (s = 0.2500)"));
    EXPECT_EQ(step(101, 0.25f, "SUB", "NONLINEAR    SUBCASE 1"), p(1, "Step 1 (s = 0.2500)"));
    EXPECT_EQ(step(101, 0.5f, "SUB", "SUBCASE 1"), p(2, "Step 2 (s = 0.5000)"));
    EXPECT_EQ(step(101, 0.5f, "SUB", "NONLINEAR    SUBCASE 1"), p(2, "Step 2 (s = 0.5000)"));
    // Another sub-case of the same subtitle starts again, its load factors
    // going on from those of the one before.
    EXPECT_EQ(step(101, 0.75f, "SUB", "SUBCASE 2", 2), p(1, "Step 1 (s = 0.7500)"));
    EXPECT_EQ(step(101, 1.0f, "SUB", "SUBCASE 2", 2), p(2, "Step 2 (s = 1.0000)"));
    // A new reading starts afresh.
    op2::readContext next;
    decoded d;
    // 0.4 lies above 0.3, the last ACODE 61 value under this subtitle, so a count carried over
    // could go on to 3. The new context gives 1.
    ASSERT_TRUE(
        op2::extractHeaderInfo(next, header({{1, 61}, {4, 1}, {5, realBits(0.4f)}}, "OTHER"), d));
    EXPECT_EQ(p(d.intIds[1], d.scName), p(1, "Step 1 (t = 0.4000)"));
}

TEST_F(headerTest, shortHeaderFailsOutOfRange) {
    // The lengths end the record before its first word, just before the title, inside the title,
    // inside the subtitle and one word short of the full 146.
    for (std::size_t n : {0u, 50u, 60u, 113u, 145u}) {
        std::vector<int> h = header({{1, 11}});
        h.resize(n);
        CoutCapture out;
        const dravik::err e = expectErr([&] { decode(h); });
        EXPECT_EQ(e.getFunctionText(), "op2::extractHeaderInfo");
        EXPECT_NE(out.str().find("   error type :  std::out_of_range"), std::string::npos);
    }
}

namespace {

// The header record of the first table of each result block named.
std::map<std::string, std::vector<int>> firstHeaders(const std::string& path) {
    // Each block is read to its last record, where closing becomes 0, before iheader looks for the
    // next one. Headers are told from other records by their length of 146 words alone, and the
    // first such record under a name is kept. iheader returns true when no block is left.
    std::map<std::string, std::vector<int>> out;
    op2::readContext r;
    op2::iopen(path, r);
    std::string name;
    int trailer[7];
    while (!op2::iheader(r, name, trailer)) {
        std::vector<int> rec;
        int closing = -1;
        while (closing != 0) {
            op2::readTable(r, rec, closing);
            if (rec.size() == 146 && out.count(name) == 0) out[name] = rec;
        }
    }
    return out;
}

} // namespace

// Modal energies and displacements of one mode land in one sub-case.
TEST_F(headerTest, realModalHeadersAgreeOnTheModeName) {
    PELOMARIX_NEEDS_FIXTURE("sol_101_elements/mode_solid_shell_bar.op2");
    std::map<std::string, std::vector<int>> headers =
        firstHeaders(nastranFixture("sol_101_elements/mode_solid_shell_bar.op2"));
    std::map<std::string, std::string> names;
    // These blocks do not all keep the frequency in the same word, so equal names show that each
    // value was taken from the right place. A differing name would split one mode's results over
    // several sub-cases.
    for (const char* block : {"OUGV1", "ONRGY1", "OGPFB1", "OES1X1"}) {
        ASSERT_EQ(headers.count(block), 1u) << block;
        const decoded d = decode(headers[block]);
        EXPECT_TRUE(d.ok);
        names[block] = d.scName;
    }
    EXPECT_EQ(names["OUGV1"], "Mode 1 (f = 71.2683)");
    EXPECT_EQ(names["ONRGY1"], names["OUGV1"]);
    EXPECT_EQ(names["OGPFB1"], names["OUGV1"]);
    EXPECT_EQ(names["OES1X1"], names["OUGV1"]);

    // The same ctx now decodes a header from a second file; a static header takes no step number,
    // so its name is plain.
    headers = firstHeaders(nastranFixture("plate/plate.op2"));
    const decoded d = decode(headers["OUGV1"]);
    EXPECT_TRUE(d.ok);
    EXPECT_EQ(d.scName, "Statics");
    EXPECT_EQ(d.tableCode, 1);
    EXPECT_EQ(d.acode, 11);
}
