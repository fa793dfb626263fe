// The bulk data field writer: integer, text and real fields in 8 and 16
// columns, manipulators and record words; the card names it takes, and the
// cards the bulk data scanner reads back.

#include <cmath>
#include <functional>
#include <cstring>
#include <iomanip>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/scanBdf/card.hpp"
#include "NASTRAN/scanBdf/deckFiles_support.hpp"
#include "NASTRAN/scanBdf/scanBdf.hpp"
#include "NASTRAN/scanBdf/value.hpp"
#include "NASTRAN/util/pfManip.hpp"
#include "support/capture.hpp"

using dravik::nastran::opfManip;
using testing_support::CoutCapture;
using testing_support::expectErr;
using testing_support::withoutLineNumbers;
using testing_support::operator+;

namespace {

// The two switches of a writer as one value, so that a case table or a loop can name a layout.
// wide chooses 16 columns instead of 8; right pads before the text instead of after it.
struct layout {
    bool right;
    bool wide;
};

const layout narrowLeft{false, false};
const layout narrowRight{true, false};
const layout wideLeft{false, true};
const layout wideRight{true, true};

// The text of one field written with the given layout.
template <class T>
std::string field(const T& x, layout l) {
    // Each call makes its own stream and writer, so no setting passes from one case to the next
    // and the returned string is exactly one field. Its size is therefore the width in columns.
    std::ostringstream os;
    opfManip opf(os);
    opf.setRightAlign(l.right);
    opf.setWideOutput(l.wide);
    opf << x;
    return os.str();
}

// Both helpers need s to be no longer than w: the difference is unsigned and would wrap round to a
// huge count of blanks. padRight("-1.", 8) adds 5 blanks after the text, padLeft the same 5 before
// it.
std::string padRight(const std::string& s, std::size_t w) { return s + std::string(w - s.size(), ' '); }
std::string padLeft(const std::string& s, std::size_t w) { return std::string(w - s.size(), ' ') + s; }

} // namespace

TEST(PfManip, DefaultsAndSetters) {
    // A writer made without a stream goes to standard output, aligned left in small fields. Only
    // getters are called on it, so nothing is printed here.
    const opfManip a;
    EXPECT_FALSE(a.getRightAlign());
    EXPECT_EQ(a.getWidth(), 8);
    EXPECT_EQ(&a.getOstream(), &std::cout);

    std::ostringstream os;
    opfManip b(os);
    EXPECT_EQ(&b.getOstream(), &os);
    b.setRightAlign(true);
    b.setWideOutput(true);
    EXPECT_TRUE(b.getRightAlign());
    EXPECT_EQ(b.getWidth(), 16);
    // The width can be switched back, and the alignment set before it survives: the fields written
    // below still come out right aligned.
    b.setWideOutput(false);
    EXPECT_EQ(b.getWidth(), 8);

    // Copies write to the same stream.
    opfManip c(b);
    c << 1;
    b << 2;
    // The copy took the right alignment along with the stream, so each digit lands in the 8th
    // column of its field. The order of the text is that of the two calls, although they went
    // through different writers.
    EXPECT_EQ(os.str(), "       1       2");
}

TEST(PfManip, IntegerFields) {
    struct Case {
        int i;
        // There is no member for the wide right text: it is the bare digits behind blanks, which
        // the loop works out itself.
        std::string narrowLeftText, narrowRightText, wideLeftText;
    };
    // A small left field starts with a blank as long as there is room for it: 9999999 has seven
    // digits and keeps the blank, 10000000 needs all eight columns and loses it. A minus sign
    // takes the place of that blank. Large left fields start with the first digit or the sign at
    // once, without a blank.
    const Case cases[] = {
        {0, " 0      ", "       0", "0" + std::string(15, ' ')},
        {123, " 123    ", "     123", "123" + std::string(13, ' ')},
        {-123, "-123    ", "    -123", "-123" + std::string(12, ' ')},
        {9999999, " 9999999", " 9999999", "9999999" + std::string(9, ' ')},
        {10000000, "10000000", "10000000", "10000000" + std::string(8, ' ')},
        {99999999, "99999999", "99999999", "99999999" + std::string(8, ' ')},
        {-9999999, "-9999999", "-9999999", "-9999999" + std::string(8, ' ')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(field(c.i, narrowLeft), c.narrowLeftText) << c.i;
        EXPECT_EQ(field(c.i, narrowRight), c.narrowRightText) << c.i;
        EXPECT_EQ(field(c.i, wideLeft), c.wideLeftText) << c.i;
        const std::string digits = std::to_string(c.i);
        EXPECT_EQ(field(c.i, wideRight), padLeft(digits, 16)) << c.i;
    }
}

TEST(PfManip, ValuesThatDoNotFitAreRefusedAndNothingIsWritten) {
    // Written as question marks, such fields would be refused on reading
    // back; the caller has to choose large fields (or another value).
    struct Case {
        std::string what;
        layout l;
        // The value is written inside a function because the cases differ in type: one loop can
        // then go through the integer, text, float and double operators alike.
        std::function<void(opfManip&)> write;
        // message is what the exception carries; valueLine is the line printed ahead of the error
        // text, the one that shows the offending value.
        std::string function, message, valueLine;
    };
    // The sign counts as a column, so small fields hold integers from -9999999 to 99999999, and
    // -10000000 with its nine characters is the first one refused below. Texts are trimmed before
    // they are judged and reported: \" A B \" is shown as \"A B\". Texts that look like numbers
    // must fit the type they would be read as: 2147483648 is one more than a 32 bit int holds, and
    // 1.+39 lies above the largest float, about 3.4+38.
    const Case cases[] = {
        {"100000000", narrowLeft, [](opfManip& o) { o << 100000000; },
         "opfManip::operator<<", "integer too long for a small field.",
         "The integer is 100000000."},
        {"-10000000", narrowRight, [](opfManip& o) { o << -10000000; },
         "opfManip::operator<<", "integer too long for a small field.",
         "The integer is -10000000."},
        {"int min", narrowLeft, [](opfManip& o) { o << std::numeric_limits<int>::min(); },
         "opfManip::operator<<", "integer too long for a small field.",
         "The integer is -2147483648."},
        {"9 characters", narrowLeft, [](opfManip& o) { o << std::string("ABCDEFGHI"); },
         "opfManip::operator<<", "text too long for its field.", "The text is \"ABCDEFGHI\"."},
        {"17 characters", wideRight, [](opfManip& o) { o << std::string(17, 'A'); },
         "opfManip::operator<<", "text too long for its field.",
         "The text is \"" + std::string(17, 'A') + "\"."},
        {"comma", narrowLeft, [](opfManip& o) { o << std::string("A,B"); },
         "opfManip::operator<<", "text holds a comma, a dollar sign, a tab or a line end.",
         "The text is \"A,B\"."},
        {"dollar", wideRight, [](opfManip& o) { o << std::string("$A"); },
         "opfManip::operator<<", "text holds a comma, a dollar sign, a tab or a line end.",
         "The text is \"$A\"."},
        {"tab", narrowRight, [](opfManip& o) { o << std::string("A\tB"); },
         "opfManip::operator<<", "text holds a comma, a dollar sign, a tab or a line end.",
         "The text is \"A\tB\"."},
        {"carriage return", wideLeft, [](opfManip& o) { o << std::string("A\rB"); },
         "opfManip::operator<<", "text holds a comma, a dollar sign, a tab or a line end.",
         "The text is \"A\rB\"."},
        // The reader keeps the first word of a field.
        {"inner blank", narrowLeft, [](opfManip& o) { o << std::string(" A B "); },
         "opfManip::operator<<",
         "text holds a blank, a vertical tab or a form feed between its characters.",
         "The text is \"A B\"."},
        {"form feed", wideRight, [](opfManip& o) { o << std::string("A\fB"); },
         "opfManip::operator<<",
         "text holds a blank, a vertical tab or a form feed between its characters.",
         "The text is \"A\fB\"."},
        // Every reader of the card refuses them.
        {"replication", narrowRight, [](opfManip& o) { o << std::string("=A"); },
         "opfManip::operator<<", "text is a replication mark or a number that cannot be read.",
         "The text is \"=A\"."},
        {"star", wideLeft, [](opfManip& o) { o << std::string("*2"); },
         "opfManip::operator<<", "text is a replication mark or a number that cannot be read.",
         "The text is \"*2\"."},
        {"two points", narrowLeft, [](opfManip& o) { o << std::string("1.2.3"); },
         "opfManip::operator<<", "text is a replication mark or a number that cannot be read.",
         "The text is \"1.2.3\"."},
        {"beyond 32 bits", wideLeft, [](opfManip& o) { o << std::string("2147483648"); },
         "opfManip::operator<<", "text is a replication mark or a number that cannot be read.",
         "The text is \"2147483648\"."},
        {"beyond the float range", wideRight, [](opfManip& o) { o << std::string("1.+39"); },
         "opfManip::operator<<", "text is a replication mark or a number that cannot be read.",
         "The text is \"1.+39\"."},
        {"inf", narrowLeft, [](opfManip& o) { o << std::numeric_limits<double>::infinity(); },
         "opfManip::operator<<", "real not finite.", "The real is inf."},
        {"-inf float", wideLeft, [](opfManip& o) { o << -std::numeric_limits<float>::infinity(); },
         "opfManip::operator<<", "real not finite.", "The real is -inf."},
        {"nan", wideRight, [](opfManip& o) { o << std::numeric_limits<double>::quiet_NaN(); },
         "opfManip::operator<<", "real not finite.", "The real is nan."},
    };
    for (const Case& c : cases) {
        std::ostringstream os;
        opfManip opf(os);
        opf.setRightAlign(c.l.right);
        opf.setWideOutput(c.l.wide);
        // The capture has to exist before the refused write, since the error text goes to standard
        // output while the exception is raised.
        CoutCapture out;
        const dravik::err e = expectErr([&] { c.write(opf); });
        EXPECT_EQ(e.getMessage(), c.message) << c.what;
        // The source line numbers in the printed text are replaced by N, so that edits to the
        // writer do not break the comparison.
        const auto lines = withoutLineNumbers(out.lines());
        ASSERT_FALSE(lines.empty()) << c.what;
        EXPECT_EQ(lines[0], c.valueLine) << c.what;
        EXPECT_EQ(lines[1], "Error in function " + c.function + " (NASTRAN/util/pfManip:N) :")
            << c.what;
        // The checks come before any output: half a field left in the stream would shift every
        // later column of the card.
        EXPECT_EQ(os.str(), "") << c.what;
    }
    // Large fields take what small ones refuse.
    EXPECT_EQ(field(100000000, wideLeft), "100000000" + std::string(7, ' '));
    // Unlike an integer, a text keeps its leading blank in a large left field: one blank, nine
    // letters and six blanks make 16 columns.
    EXPECT_EQ(field(std::string("ABCDEFGHI"), wideLeft), " ABCDEFGHI" + std::string(6, ' '));
}

TEST(PfManip, TextFields) {
    struct Case {
        std::string s, narrowLeftText, narrowRightText, wideLeftText;
    };
    // Outer blanks are dropped first and the layout puts its own back, so \"ABC\" and \"  ABC  \"
    // give the same field. The leading blank of a small left field goes when the text needs all
    // eight columns, as for ABCDEFGH. The trimming also comes before the length check; otherwise
    // the 20 blanks would be refused as too long even for 16 columns.
    const Case cases[] = {
        {"ABC", " ABC    ", "     ABC", " ABC" + std::string(12, ' ')},
        {"  ABC  ", " ABC    ", "     ABC", " ABC" + std::string(12, ' ')},
        {"ABCDEFGH", "ABCDEFGH", "ABCDEFGH", " ABCDEFGH" + std::string(7, ' ')},
        {"", std::string(8, ' '), std::string(8, ' '), std::string(16, ' ')},
        // A text of blanks only is a blank field, however long.
        {std::string(20, ' '), std::string(8, ' '), std::string(8, ' '), std::string(16, ' ')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(field(c.s, narrowLeft), c.narrowLeftText) << '"' << c.s << '"';
        EXPECT_EQ(field(c.s, narrowRight), c.narrowRightText) << '"' << c.s << '"';
        EXPECT_EQ(field(c.s, wideLeft), c.wideLeftText) << '"' << c.s << '"';
    }
    // A text of exactly the width fills the field, with no blank on either side; one more
    // character is refused.
    EXPECT_EQ(field(std::string(16, 'X'), wideRight), std::string(16, 'X'));
    EXPECT_EQ(field("ABC", wideRight), padLeft("ABC", 16));
}

TEST(PfManip, RealFieldsFromSinglePrecision) {
    struct Case {
        float x;
        // The texts stand without their padding but with the leading blank or minus sign. Right
        // alignment merely puts more blanks before that blank, so one text serves both alignments.
        std::string narrowText, wideText;
    };
    // Reals are written without a zero before the point and without an \"e\": 1.23-3 means 1.23
    // times ten to the -3. As many digits are kept as the columns allow. 1234567 as a plain number
    // with its blank and point would take nine columns, so the small field holds 1.235+6, rounded
    // to four digits, while the large one holds them all. The large field shows the value the
    // float really has: 0.1f comes out as .10000000149012. The sign of a negative zero is dropped.
    const Case cases[] = {
        {0.0f, " 0.", " 0."},
        {-0.0f, " 0.", " 0."},
        {1.0f, " 1.", " 1."},
        {-1.0f, "-1.", "-1."},
        {1.5f, " 1.5", " 1.5"},
        {0.5f, " .5", " .5"},
        {0.1f, " .1", " .10000000149012"},
        {2.0f / 3.0f, " .666667", " .66666668653488"},
        {0.01f, " 10.-3", " 9.99999977648-3"},
        {0.00123f, " 1.23-3", " 1.2300000526-3"},
        {-2.5e-5f, "-2.5-5", "-2.49999993684-5"},
        {123.456f, " 123.456", " 123.45600128174"},
        {100.0f, " 100.", " 100."},
        {250000.0f, " 250000.", " 250000."},
        {1234567.0f, " 1.235+6", " 1.234567+6"},
        {7.0e6f, " 7.+6", " 7.+6"},
        {1.0e20f, " 1.+20", " 1.00000002+20"},
        {1.1f, " 1.1", " 1.1000000238419"},
        {-0.05f, "-.05", "-.05000000074506"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(field(c.x, narrowLeft), padRight(c.narrowText, 8)) << c.x;
        EXPECT_EQ(field(c.x, narrowRight), padLeft(c.narrowText, 8)) << c.x;
        EXPECT_EQ(field(c.x, wideLeft), padRight(c.wideText, 16)) << c.x;
        EXPECT_EQ(field(c.x, wideRight), padLeft(c.wideText, 16)) << c.x;
    }
}

TEST(PfManip, RealFieldsAlwaysFitTheirColumns) {
    // Rounding up to the next power of ten takes the next exponent.
    EXPECT_EQ(field(999999.5, narrowLeft), " 1.+6   ");
    // The same carry for a negative value: six digits of 999999.7 round up to 1000000, which with
    // sign and point needs nine columns, so the exponent form is taken. A carry missed after
    // choosing the form would give a field one column too long.
    EXPECT_EQ(field(-999999.7f, narrowRight), "   -1.+6");
    // The large field has room for all the digits, so nothing is rounded.
    EXPECT_EQ(field(999999.5, wideLeft), padRight(" 999999.5", 16));

    // Extremes of the double range.
    EXPECT_EQ(field(std::numeric_limits<double>::denorm_min(), narrowLeft), " 4.9-324");
    EXPECT_EQ(field(std::numeric_limits<double>::max(), narrowLeft), " 1.8+308");
    EXPECT_EQ(field(1.0e-100, narrowLeft), " 1.-100 ");


    // Every float written fits its field and reads back close to its value.
    for (float x : {3.14159274f, -7.77e-7f, 1.0e-38f, 3.4e38f, 65535.99f, 0.099999f, 9.9999e5f}) {
        for (layout l : {narrowLeft, wideLeft}) {
            const std::string s = field(x, l);
            ASSERT_EQ(s.size(), l.wide ? 16u : 8u) << x;
            // To let std::stod read the field, the trailing blanks go and the missing \"e\" is put
            // back before the sign of the exponent: \" 1.23-3\" becomes \" 1.23e-3\".
            std::string t = s;
            t.erase(t.find_last_not_of(' ') + 1);
            const std::size_t sign = t.find_last_of("+-");
            // A sign at index 0 belongs to the number itself and must stay as it is. The test for
            // npos is needed as well, because npos is greater than 1 and would pass the second
            // condition.
            if (sign != std::string::npos && sign > 1) t.insert(sign, "e");
            // The quotient is compared with 1 to make the tolerance relative; a fixed difference
            // would mean nothing over a range from 1.0e-38 to 3.4e38. Small fields keep fewer
            // digits and get the looser bound.
            EXPECT_NEAR(std::stod(t) / x, 1.0, l.wide ? 1e-6 : 1e-3) << x << " " << s;
        }
    }
}

// The fields are laid out by the writer: the stream (standard output,
// which other threads print to, among others) keeps its adjustment.
TEST(PfManip, FieldsLeaveTheStreamAsItWasAndChain) {
    std::ostringstream os;
    // The adjustment is set to internal, which is neither left nor right, so a writer that changed
    // the flags for its own layout and did not put them back would be noticed for both alignments.
    os << std::internal;
    const std::ios::fmtflags flags = os.flags();
    opfManip opf(os);
    opf << 1 << 2.5f << std::string("AB");
    EXPECT_EQ(os.flags(), flags);
    opf.setRightAlign(true);
    // std::endl can be chained on the writer like a field, and it ends the line without padding.
    opf << 3.0 << std::endl;
    EXPECT_EQ(os.flags(), flags);
    // A width left on the stream would pad whatever is printed next by someone else.
    EXPECT_EQ(os.width(), 0);
    EXPECT_EQ(os.str(), " 1      " " 2.5    " " AB     " "      3." "\n");
}

TEST(PfManip, Manipulators) {
    using namespace dravik::nastran;
    {
        std::ostringstream os;
        // A manipulator put into a plain stream gives back a writer on that stream, in which the
        // settings it does not name have their defaults: here small fields.
        opfManip opf = os << leftField;
        EXPECT_FALSE(opf.getRightAlign());
        EXPECT_EQ(opf.getWidth(), 8);
        EXPECT_EQ(&opf.getOstream(), &os);
    }
    {
        std::ostringstream os;
        // The first manipulator turns the stream into a writer and the second one works on that
        // writer. Both orders of the two, here and in the next block, must end in the same layout.
        os << rightField << wideField << 7;
        EXPECT_EQ(os.str(), padLeft("7", 16));
    }
    {
        std::ostringstream os;
        os << wideField << rightField << 7;
        EXPECT_EQ(os.str(), padLeft("7", 16));
    }
    {
        std::ostringstream os;
        opfManip opf = os << narrowField;
        EXPECT_FALSE(opf.getRightAlign());
        EXPECT_EQ(opf.getWidth(), 8);
        // On a writer each manipulator changes its own setting only.
        opf << rightField;
        EXPECT_TRUE(opf.getRightAlign());
        EXPECT_EQ(opf.getWidth(), 8);
        opf << wideField;
        EXPECT_TRUE(opf.getRightAlign());
        EXPECT_EQ(opf.getWidth(), 16);
        // Going back to the left must not touch the width, which stays at 16 until narrowField is
        // written.
        opf << leftField;
        EXPECT_FALSE(opf.getRightAlign());
        EXPECT_EQ(opf.getWidth(), 16);
        opf << narrowField;
        EXPECT_EQ(opf.getWidth(), 8);
    }
}

TEST(PfManip, RecordWords) {
    std::ostringstream os;
    opfManip opf(os);
    const int ints[] = {5, -12};
    // One field per word: the count is in words, and each field follows the writer's current
    // layout.
    opf.writeIntWords(ints, 2);
    EXPECT_EQ(os.str(), " 5      -12     ");

    os.str("");
    int reals[2];
    const float values[2] = {1.5f, 0.00123f};
    // Reals in a record are floats held in integer words. Copying the bytes keeps their bit
    // patterns; assigning the values would convert 1.5 to the integer 1.
    std::memcpy(reals, values, sizeof reals);
    opf.writeRealWords(reals, 2);
    EXPECT_EQ(os.str(), " 1.5     1.23-3 ");

    // The bytes of the words up to the first zero byte, trimmed.
    os.str("");
    int text[3] = {0, 0, 0};
    // Seven characters go into the first two words and the eighth byte stays zero, which ends the
    // text. The leading blank is trimmed and then put back by the layout of the small field.
    std::memcpy(text, " PSHELL", 7);
    opf.writeStringWords(text, 3);
    EXPECT_EQ(os.str(), " PSHELL ");

    os.str("");
    // These twelve characters fill all three words and leave no zero byte, so the word count alone
    // ends the text: two words give the eight characters ABCDEFGH, three give twelve, too many for
    // a small field.
    std::memcpy(text, "ABCDEFGHIJKL", 12);
    opf.writeStringWords(text, 2);
    EXPECT_EQ(os.str(), "ABCDEFGH");
    os.str("");
    {
        CoutCapture out;
        expectErr([&] { opf.writeStringWords(text, 3); });
        // Refused under the text of the operation that writes the field.
        EXPECT_EQ(withoutLineNumbers(out.lines()).at(1),
                  "Error in function opfManip::writeStringWords (NASTRAN/util/pfManip:N) :");
    }
    EXPECT_EQ(os.str(), "");
    os.str("");
    // No words at all still make a field, a blank one, so the fields after it keep their columns.
    opf.writeStringWords(text, 0);
    EXPECT_EQ(os.str(), std::string(8, ' '));

    std::vector<int> many(61, 0x41414141);
    os.str("");
    opf.setWideOutput(true);
    // The call returns the writer, so calls can be chained. Four words hold 16 characters, exactly
    // a large field.
    EXPECT_EQ(opf.writeStringWords(many.data(), 4).getWidth(), 16);
    EXPECT_EQ(os.str(), std::string(16, 'A'));
}

TEST(PfManip, TooManyStringWordsFail) {
    // The vector has as many words as the larger count passed below, so the words named by the
    // call do exist and the refusal is about their number.
    std::vector<int> many(61, 0x41414141);
    std::ostringstream os;
    opfManip opf(os);
    CoutCapture out;
    const dravik::err e = expectErr([&] { opf.writeStringWords(many.data(), 61); });
    EXPECT_EQ(e.getFunctionText(), "opfManip::writeStringWords");
    // Two parts are expected in this order: the lines of the error being raised, then those of its
    // trace through the same function.
    EXPECT_EQ(withoutLineNumbers(out.lines()),
              testing_support::raisedLines("NASTRAN/util/pfManip:N",
                                           "opfManip::writeStringWords", "too many words.") +
                  testing_support::tracedLines("NASTRAN/util/pfManip:N",
                                               "opfManip::writeStringWords"));
    EXPECT_EQ(os.str(), "");

    out.clear();
    // A negative count is refused too, and like the first refusal it leaves the stream empty.
    expectErr([&] { opf.writeStringWords(many.data(), -1); });
    EXPECT_EQ(os.str(), "");
}

// ---------------------------------------------------------------------------
// Cards written to a file by the card writer, read back by the bulk data
// scanner.

namespace {

using dravik::nastran::scanBdf;
using dravik::nastran::cardNameFault;
using dravik::nastran::statementFieldsFault;

// Reads a deck and collects its cards in file order. The loop ends at the first result other than
// 1, so a card the scanner does not give back shows as a shorter list; callers check the size
// before they index it.
std::vector<scanBdf::card> cardsOf(const std::string& path) {
    scanBdf scanner;
    scanner.open(path, {}, "", {}, false);
    std::vector<scanBdf::card> cards;
    scanBdf::card c;
    std::string include;
    while (scanner.getNextStatement(c, include) == 1) cards.push_back(c);
    return cards;
}

// Alignment and width as the words that scanBdf::writeValues takes, in the order of its arguments.
const char* const layouts[][2] = {{"left", "short"}, {"right", "short"}, {"left", "wide"}, {"right", "wide"}};

// The cards read back from a file that holds a grid point, then the card
// written after it in the layout, as writeNastranCard appends one.
std::vector<scanBdf::card> writtenAfterAGrid(const testing_support::deckDir& dir, const scanBdf::card& c,
                                             const char* const layout[2]) {
    // The file is written anew for each call, so it holds this one grid point when the card is
    // added. Mode \"w+\" keeps what is there, unlike that of fopen: the caller counts on two
    // cards, the written one at index 1.
    const std::string path = dir.write("card.bdf", "GRID           1               0.      0.      0.\n");
    CoutCapture out;
    EXPECT_TRUE(scanBdf::writeValues(path, "w+", layout[0], layout[1], c.getName(), c)) << out.str();
    return cardsOf(path);
}

} // namespace

TEST(PfManip, CardNamesTheReaderWouldNotGiveBackAreRefused) {
    const std::string blanks = "it holds a blank, a tab, a line end, a vertical tab, a form feed, a comma, "
                               "a dollar sign or a \"*\"";
    const std::string marks =
        "it starts with \"+\", the mark of a continuation line, or \"=\", that of a replication";
    const std::string statements =
        "it is BEGIN or a name that starts with INCLUDE, which the reader takes for statements "
        "(\"BEGIN BULK\" and \"ENDDATA\" are written as their lines)";
    struct Case {
        std::string name;
        bool wide;
        // The wording of the refusal, compared whole, so a name refused for another reason than
        // expected fails as well.
        std::string fault;
    };
    // Where several faults apply, the first check decides. \"BEGIN  BULK\" with two blanks has 11
    // characters and is reported for its length, not its blanks; \"BEGIN B\" fits in the length
    // and is reported for its blank. ABCDEFGH passes in small fields but not in large ones, where
    // the star needs a column.
    const Case cases[] = {
        {"", false, "it is empty"},
        {"ABCDEFGHI", false, "it holds more than 8 characters"},
        {"ABCDEFGH", true,
         "it holds more than 7 characters, the \"*\" of large fields taking the 8th column"},
        {"A B", false, blanks}, {"A\tB", true, blanks}, {"A\rB", false, blanks}, {"A\f", false, blanks},
        {"A,B", true, blanks}, {"A$", false, blanks}, {"A*", true, blanks}, {" A", false, blanks},
        {"+A", false, marks}, {"=", true, marks},
        {"begin", true, statements}, {"Include", false, statements}, {"INCLUDEX", false, statements},
        {"BEGIN  BULK", false, "it holds more than 8 characters"}, {"BEGIN B", true, blanks},
    };
    for (const Case& c : cases) {
        const char* fault = cardNameFault(c.name, c.wide);
        // A null pointer means that the name can be written. It is turned into an empty text here
        // because a std::string cannot be compared with null.
        EXPECT_EQ(fault ? fault : "", c.fault) << '"' << c.name << '"' << c.wide;
    }
    // Near misses of the refused names: BEGINX is not BEGIN, INCLUD is short of INCLUDE, and \"+\"
    // and \"=\" matter at the start of a name, not further on. Control characters and bytes above
    // 127 are taken as well.
    for (const char* name : {"GRID", "ABCDEFGH", "PCOMPG", "BEGINX", "ENDDATAX", "INCLUD", "1A", "A+=",
                             "\x01\x7f", "\xC3\xA9"})
        EXPECT_EQ(cardNameFault(name, false), nullptr) << name;
    EXPECT_EQ(cardNameFault("ABCDEFG", true), nullptr);
    // The statements that open and close the bulk data, of no field.
    for (const char* name : {"BEGIN BULK", "begin Bulk", "ENDDATA", "EndData"})
        for (bool wide : {false, true}) {
            // BEGIN BULK has ten characters and a blank, yet passes at both widths and in any case
            // shown here: the whole statement is let through ahead of the rules for card names.
            EXPECT_EQ(cardNameFault(name, wide), nullptr) << name << wide;
            EXPECT_EQ(statementFieldsFault(name, 0), nullptr) << name;
            // One field is already too many, since the statement is written as its bare line and
            // the field would be lost.
            EXPECT_STREQ(statementFieldsFault(name, 1), "it is a statement, whose line holds no field");
        }
    EXPECT_EQ(statementFieldsFault("GRID", 3), nullptr);
}

// Every byte alone, first, after a letter and last of the longest name:
// each name the writer takes is read back under it (upper case), with its
// fields, after the card before it; the bytes of the names it refuses.
TEST(PfManip, TheReaderGivesBackEveryCardNameTheWriterTakes) {
    testing_support::deckDir dir;
    for (int wide = 0; wide < 2; ++wide) {
        std::string refused;
        std::vector<scanBdf::card> cards;
        // The count starts at 1, leaving out the zero byte, and runs in an int because an unsigned
        // char could not reach 256 and the loop would not end.
        for (int b = 1; b < 256; ++b) {
            const std::string ch(1, static_cast<char>(b));
            if (cardNameFault(ch, wide != 0)) refused += ch;
            // The last of the four names is the longest allowed: seven characters in large fields,
            // eight in small ones. It puts the byte in the last column a name can have, next to
            // the star or the first field.
            for (const std::string& name : {ch, ch + "A", "A" + ch, (wide ? "ABCDEF" : "ABCDEFG") + ch}) {
                if (cardNameFault(name, wide != 0)) continue;
                cards.emplace_back();
                cards.back().setName(name);
                // The byte value goes in as the first field, so that a card read back with the
                // wrong neighbour's data is noticed even where the names look alike.
                cards.back().addField(b);
                cards.back().addField(1.5);
                cards.back().addField(std::string("TXT"));
                std::string upper(name);
                // Only the letters a to z are raised, by hand: toupper depends on the locale and
                // might change bytes above 127.
                for (char& u : upper)
                    if (u >= 'a' && u <= 'z') u = static_cast<char>(u - 'a' + 'A');
                ASSERT_EQ(cards.back().getName(), upper);
            }
        }
        // The bytes stand in rising order because the loop meets them so. These are the ones
        // refused as a whole name; \"+\" and \"=\" may still stand later in a name and are tried
        // there.
        EXPECT_EQ(refused, "\t\n\v\f\r $*+,=");
        const std::string path = dir.write("names.bdf", "");
        {
            CoutCapture out;
            // All cards go out in one call, so each name is also read right after another card and
            // right before the next one.
            ASSERT_TRUE(scanBdf::writeValues(path, "w", "left", wide ? "wide" : "short", "", cards));
        }
        const auto back = cardsOf(path);
        // The sizes must agree before the loop, which uses one index for both lists.
        ASSERT_EQ(back.size(), cards.size()) << wide;
        for (std::size_t k = 0; k < cards.size(); ++k) {
            EXPECT_EQ(back[k].getName(), cards[k].getName()) << k << ' ' << wide;
            EXPECT_EQ(static_cast<int>(back[k][0]), static_cast<int>(cards[k][0])) << k << ' ' << wide;
            EXPECT_EQ(static_cast<float>(back[k][1]), 1.5f) << k << ' ' << wide;
            EXPECT_STREQ(static_cast<const char*>(back[k][2]), "TXT") << k << ' ' << wide;
        }
    }
}

// Integers, reals and texts of every class the writer takes, in the four
// layouts: the integers and the texts read back as written (a text of
// number characters as its number), the reals whole from large fields and to
// the digits of their eight columns (three at least) from small ones.
TEST(PfManip, TheReaderGivesBackEveryFieldTheWriterTakes) {
    testing_support::deckDir dir;
    // These end at the limits of a small field, eight characters with the sign; the next list
    // starts just beyond them and is added for large fields alone.
    const int narrowInts[] = {0, 1, -1, 42, 9999999, 99999999, -9999999};
    const int wideInts[] = {100000000, -10000000, std::numeric_limits<int>::max(),
                            std::numeric_limits<int>::min()};
    // Includes the ends of the float range, values below the smallest normal float, such as
    // 1e-40f, and 16777217, the first whole number a float cannot hold, which is stored as
    // 16777216.
    const float reals[] = {0.0f, -0.0f, 1.5f, -2.25e-7f, 0.1f, 1.0f / 3.0f, 123456.7f, 1234567.0f,
                           16777217.0f, std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                           std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(),
                           1e-40f, 7.5e22f};
    // Each pair is the text written and the text expected back. Digits, \"-\", \"=\" and \"*\"
    // after a first letter must not turn a text into a number or a replication mark.
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"A", "A"}, {"YES", "YES"}, {"  PAD  ", "PAD"}, {"ABCDEFGH", "ABCDEFGH"}, {"A1.5", "A1.5"},
        {"A-B", "A-B"}, {"A=B", "A=B"}, {"A*B", "A*B"}};
    for (const auto& layout : layouts) {
        const bool wide = std::string(layout[1]) == "wide";
        std::vector<int> ints(std::begin(narrowInts), std::end(narrowInts));
        if (wide) ints.insert(ints.end(), std::begin(wideInts), std::end(wideInts));
        scanBdf::card c;
        c.setName("XCARD");
        for (int i : ints) c.addField(i);
        for (float x : reals) c.addField(x);
        for (const auto& t : texts) c.addField(t.first);
        // A text field carries no type in the deck: \"12\" has the same look as the integer, so it
        // is read below as a number.
        c.addField(std::string("12"));
        c.addField(std::string("-1.5"));
        // The empty field stands between others on purpose. It must keep its place, or each field
        // after it would be read one position too early.
        c.addField();
        if (wide) c.addField(std::string(16, 'W'));
        // A closing field with a known value: it shows that nothing before it was dropped or
        // doubled.
        c.addField(1);
        const auto back = writtenAfterAGrid(dir, c, layout);
        ASSERT_EQ(back.size(), 2u) << layout[0] << layout[1];
        const scanBdf::card& r = back[1];
        // The card read back may have more fields than were written, but not fewer, as the reads
        // below go up to the count of the written card.
        ASSERT_GE(r.getNbrFields(), c.getNbrFields()) << layout[0] << layout[1];
        // One running index for all the reads, so they must follow the order in which the fields
        // were added above.
        unsigned k = 0;
        for (int i : ints) EXPECT_EQ(static_cast<int>(r[k++]), i) << layout[0] << layout[1];
        for (float x : reals) {
            const float got = static_cast<float>(r[k++]);
            if (wide) {
                // Equality also accepts the negative zero, which is written without its sign: 0.0f
                // and -0.0f compare equal.
                EXPECT_EQ(got, x) << layout[0];
            } else {
                // Three digits are off by at most half a unit of the third, 0.005 in 1.00, hence
                // the factor 5e-3. For zero the tolerance is zero and the value must be exact.
                EXPECT_NEAR(got, x, 5e-3 * std::fabs(x)) << layout[0];
            }
        }
        for (const auto& t : texts) EXPECT_STREQ(static_cast<const char*>(r[k++]), t.second.c_str()) << t.first;
        EXPECT_EQ(static_cast<int>(r[k++]), 12);
        EXPECT_EQ(static_cast<float>(r[k++]), -1.5f);
        EXPECT_TRUE(r[k++].isVoid());
        if (wide) {
            EXPECT_STREQ(static_cast<const char*>(r[k++]), std::string(16, 'W').c_str());
        }
        EXPECT_EQ(static_cast<int>(r[k++]), 1);
    }
}

// A writer for listings shows every card whole: a card with a field that a
// small one cannot hold goes in large fields, the others stay in small ones,
// and nothing the card holds makes the listing fail.
TEST(PfManip, ListingsShowEveryCardWhole) {
    using dravik::nastran::scanBdf;
    // Builds a card from a list of values, so that one table row can mix integers, reals, texts
    // and, through value(\"\"), blank fields.
    auto card = [](const std::string& name, const std::vector<scanBdf::value>& fields) {
        scanBdf::card c;
        c.setName(name);
        for (const scanBdf::value& v : fields) c.addField(v);
        return c;
    };
    // One field too long for eight columns moves the whole card to large fields, whichever
    // position it has: name with a star, 16 columns a field and a second line that starts with
    // \"*\". What a deck writer refuses is shown as it is: the 17 letters run past their 16
    // columns, and nan, -inf or \"A,B$\" stay in small fields because they fit.
    const struct {
        std::string what;
        scanBdf::card c;
        std::string listed;
    } cases[] = {
        {"small fields", card("GRID", {7, scanBdf::value(""), 1.5f}), "GRID     7               1.5\n"},
        {"an id of nine digits", card("GRID", {123456789, scanBdf::value(""), 1.5f}),
         "GRID*   123456789                        1.5\n*\n"},
        {"another integer field", card("CBAR", {1, 2, -10000000}),
         "CBAR*   1               2               -10000000\n*\n"},
        {"a text of nine characters", card("PBARL", {1, 2, "MSCBML0", "ABCDEFGHI"}),
         "PBARL*  1               2                MSCBML0         ABCDEFGHI\n*\n"},
        {"a text longer than a large field", card("X", {std::string(17, 'A')}),
         "X*       " + std::string(17, 'A') + "\n*\n"},
        {"reals that are no number", card("MAT1", {1, std::numeric_limits<float>::quiet_NaN(),
                                                    -std::numeric_limits<float>::infinity()}),
         "MAT1     1       nan     -inf\n"},
        {"texts that a deck could not give back", card("PARAM", {"A B", "=A", "1.2.3", "A,B$"}),
         "PARAM    A B     =A      1.2.3   A,B$\n"},
    };
    for (const auto& c : cases) {
        std::ostringstream os;
        opfManip opf = dravik::nastran::listingField(os);
        CoutCapture out;
        dravik::nastran::scanBdf::writeValues(opf, c.c);
        // The lines without the blanks of their last fields.
        std::string listed;
        // The trailing blanks are cut to keep the expected texts readable. For a line of blanks
        // only, npos + 1 is 0 and the whole line is erased.
        for (std::string l : testing_support::linesOf(os.str()))
            listed += l.erase(l.find_last_not_of(' ') + 1) + "\n";
        EXPECT_EQ(listed, c.listed) << c.what;
        // Nothing may reach standard output: a refused field would print its error there.
        EXPECT_EQ(out.str(), "") << c.what;
        // The change to large fields holds for one card; afterwards the writer is back at 8
        // columns for the next one.
        EXPECT_EQ(opf.getWidth(), 8) << c.what;
    }
    // A line of an entity whose card is not rebuilt, alike.
    std::ostringstream os;
    opfManip opf = dravik::nastran::listingField(os);
    // The id of nine digits gets a wider field here too, while the 4 below keeps a small one. The
    // \"$\" makes both lines comments of a deck, and the remark follows as given.
    dravik::nastran::writeUnsupportedCard(opf, "MATT1", 400000001, " -- not supported --");
    dravik::nastran::writeUnsupportedCard(opf, "MATT1", 4, " -- not supported --");
    EXPECT_EQ(os.str(), "$ MATT1          400000001        -- not supported --\n"
                        "$ MATT1   4       -- not supported --\n");
}

// The listing of every entity of a model, as the reports of failures print
// it: ids of nine digits give whole cards in large fields.
TEST(PfManip, EveryEntityIsListedWhole) {
    testing_support::deckDir dir;
    // One model serves all the cases; the functions in the table hold references to it and are
    // called while it still exists.
    dravik::nastran::dataBase db;
    {
        CoutCapture reading;
        // The fields are separated by commas, since ids of nine digits would not fit the eight
        // columns of the fixed form. The CORD2R card needs more fields than one line holds and
        // goes on at the line marked +C.
        db.readBdf(dir.write("big.bdf", "BEGIN BULK\n"
                                        "GRID,100000001,,0.,0.,0.\nGRID,100000002,,1.,0.,0.\n"
                                        "GRID,100000003,,1.,1.,0.\n"
                                        "CTRIA3,100000001,100000001,100000001,100000002,100000003\n"
                                        "PSHELL,100000001,100000001,.1\nMAT1,100000001,7.+4,,.3\n"
                                        "CORD2R,100000001,,0.,0.,0.,0.,0.,1.,+C\n+C,1.,0.,0.\n"
                                        "RBE2,100000001,100000001,123,100000002\nENDDATA\n"),
                   {}, "", {}, false, false);
    }
    const struct {
        std::string name;
        // The entities are reached through different getters and have types of their own; wrapping
        // each call gives them one form for the loop.
        std::function<void(std::ostream&)> write;
    } cases[] = {
        {"GRID", [&](std::ostream& os) { db.getNode(100000001)->write(os); }},
        {"CTRIA3", [&](std::ostream& os) { db.getElement(100000001)->write(os); }},
        {"PSHELL", [&](std::ostream& os) { db.getProperty(100000001)->write(os); }},
        {"MAT1", [&](std::ostream& os) { db.getMaterials().at(100000001).write(os); }},
        {"CORD2R", [&](std::ostream& os) { db.getCoordSys(100000001)->write(os); }},
        {"RBE2", [&](std::ostream& os) { db.getRbes().at(100000001).write(os); }},
    };
    for (const auto& c : cases) {
        std::ostringstream os;
        CoutCapture out;
        c.write(os);
        // An id too long for a field would be reported on standard output; an empty capture means
        // that no write raised such a text.
        EXPECT_EQ(out.str(), "") << c.name;
        // rfind with position 0 looks at the start of the text alone. The star right after the
        // name shows that the card went out in large fields, and the next check that the id is
        // there with all nine digits.
        EXPECT_EQ(os.str().rfind(c.name + "*", 0), 0u) << os.str();
        EXPECT_NE(os.str().find("100000001"), std::string::npos) << os.str();
    }
}
