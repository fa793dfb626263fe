// The bulk data card: name, fields, copies and output as bulk data lines.

#include <iomanip>
#include <limits>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "NASTRAN/scanBdf/card.hpp"
#include "NASTRAN/scanBdf/scanBdf_support.hpp"
#include "NASTRAN/util/pfManip.hpp"

using card = dravik::nastran::scanBdf::card;
using value = dravik::nastran::scanBdf::value;
using dravik::nastran::opfManip;
using dravik::nastran::scanBdf;

namespace {

// Field k of the card, counted from 0, holds the integer k + 1, so an expected line shows at a
// glance which field stands where. With n = 0 the card has a name and no fields.
card numbered(const std::string& name, int n) {
    card c;
    c.setName(name);
    for (int k = 1; k <= n; ++k) c.addField(k);
    return c;
}

// Sets both alignment and width on every call, so the text never rests on the defaults of
// opfManip. The result keeps its line ends, which lets the tests check where lines break.
std::string written(const card& c, bool right, bool wide) {
    std::ostringstream os;
    opfManip opf(os);
    opf.setRightAlign(right);
    opf.setWideOutput(wide);
    c.write(opf);
    return os.str();
}

} // namespace

TEST(ScanBdfCard, FieldsByPosition) {
    card c;
    EXPECT_EQ(c.getName(), "");
    EXPECT_EQ(c.getNbrFields(), 0u);
    EXPECT_TRUE(c[0].isVoid());

    c.addField(5);
    EXPECT_EQ(c.getNbrFields(), 1u);
    EXPECT_TRUE(c[0].isInteger());
    EXPECT_EQ(static_cast<int>(c[0]), 5);
    // Every position past the end is the same shared void value.
    const card other;
    EXPECT_TRUE(c[1].isVoid());
    // Addresses are compared, not values: one void object serves every index past the end, the
    // largest unsigned one included, and line by line below also another card and an index made
    // from -1.
    EXPECT_EQ(&c[1], &c[std::numeric_limits<unsigned int>::max()]);
    EXPECT_EQ(&c[1], &other[0]);
    EXPECT_EQ(&c[1], &c[static_cast<unsigned int>(-1)]);

    c.addField(0.1);
    c.addField(2.5f);
    c.addField(std::string("1.5"));
    c.addField("TEXT");
    c.addField();
    // Text passed straight to addField stays text, as "1.5" does above. Here the text goes through
    // a value first, and its cast to float reads "1.5-3" as 1.5 times ten to the power -3, that is
    // 0.0015.
    value v;
    v = std::string("1.5-3");
    c.addField(v);
    ASSERT_EQ(c.getNbrFields(), 7u);
    EXPECT_EQ(static_cast<float>(c[1]), 0.1f);
    EXPECT_EQ(static_cast<float>(c[2]), 2.5f);
    EXPECT_TRUE(c[3].isChar());
    EXPECT_STREQ(static_cast<const char*>(c[3]), "1.5");
    EXPECT_STREQ(static_cast<const char*>(c[4]), "TEXT");
    EXPECT_TRUE(c[5].isVoid());
    EXPECT_EQ(static_cast<float>(c[6]), 0.0015f);
}

TEST(ScanBdfCard, NamesAndClearing) {
    card c;
    c.setName("cord2r");
    // Letters are raised to upper case; blanks and the asterisk are kept, so " grid* " is not
    // trimmed.
    EXPECT_EQ(c.getName(), "CORD2R");
    c.setName(" grid* ");
    EXPECT_EQ(c.getName(), " GRID* ");
    c.setName("");
    EXPECT_EQ(c.getName(), "");

    card grid = numbered("GRID", 3);
    // initFields drops the fields and keeps the name, while clear drops both. A field is added in
    // between so that clear has something to remove.
    grid.initFields();
    EXPECT_EQ(grid.getName(), "GRID");
    EXPECT_EQ(grid.getNbrFields(), 0u);
    grid.addField(1);
    grid.clear();
    EXPECT_EQ(grid.getName(), "");
    EXPECT_EQ(grid.getNbrFields(), 0u);
}

TEST(ScanBdfCard, CopiesAreIndependent) {
    const card a = numbered("GRID", 3);
    card b(a);
    b.addField(4);
    EXPECT_EQ(a.getNbrFields(), 3u);
    EXPECT_EQ(b.getNbrFields(), 4u);

    card c;
    c = a;
    c.setName("CBAR");
    EXPECT_EQ(a.getName(), "GRID");
    EXPECT_EQ(c.getNbrFields(), 3u);

    // Assignment of a card to itself, through a reference. An operator that emptied its target
    // before copying would lose the name and the three fields checked here.
    card& alias = c;
    c = alias;
    EXPECT_EQ(c.getName(), "CBAR");
    EXPECT_EQ(c.getNbrFields(), 3u);
    EXPECT_EQ(static_cast<int>(c[2]), 3);
}

TEST(ScanBdfCard, SmallFieldLines) {
    EXPECT_EQ(written(numbered("GRID", 0), false, false), "GRID    \n");
    EXPECT_EQ(written(numbered("GRID", 2), true, false), "GRID           1       2\n");
    // Left alignment still leaves one blank at the start of a field: the 1 stands in column 10,
    // not 9, and each field is padded to its 8 columns.
    EXPECT_EQ(written(numbered("GRID", 2), false, false), "GRID     1       2      \n");

    const std::string line8 = "CARD           1       2       3       4       5       6       7       8\n";
    EXPECT_EQ(written(numbered("CARD", 8), true, false), line8);
    // Name and eight fields take 9 x 8 = 72 columns. The ninth field opens a new line whose first
    // 8 columns are blank.
    EXPECT_EQ(written(numbered("CARD", 9), true, false), line8 + "               9\n");
    const std::string line16 = "               9      10      11      12      13      14      15      16\n";
    // Sixteen fields fill two lines exactly, and no empty third line may follow; the seventeenth
    // field opens it.
    EXPECT_EQ(written(numbered("CARD", 16), true, false), line8 + line16);
    EXPECT_EQ(written(numbered("CARD", 17), true, false), line8 + line16 + "              17\n");

    // A long name is written whole and pushes the fields to the right.
    EXPECT_EQ(written(numbered("VERYLONGNAME", 1), true, false), "VERYLONGNAME       1\n");

    // Blank and real fields.
    card c;
    c.setName("CORD2R");
    c.addField(1);
    c.addField("");
    c.addField(0.5f);
    // The empty text takes a full blank field, so the real stays in the third one, and 0.5 is
    // written without its leading zero.
    EXPECT_EQ(written(c, true, false), "CORD2R         1              .5\n");
}

TEST(ScanBdfCard, PlainStreamWritesRightAlignedSmallFields) {
    std::ostringstream os;
    // The alignment and width left on the stream must not reach the card: with them the name would
    // be padded to 30 columns.
    os << std::left << std::setw(30);
    numbered("GRID", 2).write(os);
    EXPECT_EQ(os.str(), "GRID           1       2\n");

    // The same lines as the scanner's card writer.
    std::ostringstream other;
    opfManip opf(other);
    opf.setRightAlign(true);
    scanBdf::writeValues(opf, numbered("GRID", 2));
    EXPECT_EQ(other.str(), os.str());
}

TEST(ScanBdfCard, LargeFieldLines) {
    // Right-aligns a number in the 16 columns of a large field.
    const auto wide = [](int i) {
        std::string s = std::to_string(i);
        return std::string(16 - s.size(), ' ') + s;
    };
    // One field: completed to five, the fifth on a second line.
    EXPECT_EQ(written(numbered("GRID", 1), true, true),
              "GRID*   " + wide(1) + std::string(48, ' ') + "\n*       " +
                  std::string(16, ' ') + "\n");
    // Five fields need no completion; eight are completed to thirteen.
    EXPECT_EQ(written(numbered("GRID", 5), true, true),
              "GRID*   " + wide(1) + wide(2) + wide(3) + wide(4) + "\n*       " + wide(5) + "\n");
    const std::string eight = "CORD2R* " + wide(1) + wide(2) + wide(3) + wide(4) +
                              "\n*       " + wide(5) + wide(6) + wide(7) + wide(8);
    // Eight fields end exactly with the second line and get no blank fields. Eleven get two, which
    // makes thirteen, so the last line holds a single blank field after its asterisk.
    EXPECT_EQ(written(numbered("CORD2R", 8), true, true), eight + "\n");
    EXPECT_EQ(written(numbered("CORD2R", 11), true, true),
              eight + "\n*       " + wide(9) + wide(10) + wide(11) + std::string(16, ' ') +
                  "\n*       " + std::string(16, ' ') + "\n");

    std::ostringstream os;
    opfManip opf(os);
    opf.setRightAlign(true);
    opf.setWideOutput(true);
    scanBdf::writeValues(opf, numbered("CORD2R", 8));
    EXPECT_EQ(os.str(), eight + "\n");
}
