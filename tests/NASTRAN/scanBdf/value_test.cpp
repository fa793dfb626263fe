// The bulk data field value: classification of field texts, conversions and
// output.

#include <cmath>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "NASTRAN/scanBdf/scanBdf_support.hpp"
#include "NASTRAN/scanBdf/value.hpp"
#include "NASTRAN/util/pfManip.hpp"

using dravik::nastran::opfManip;
using value = dravik::nastran::scanBdf::value;

namespace {

value assigned(const std::string& text) {
    value v;
    v = text;
    return v;
}

std::string asField(const value& v, bool right = false) {
    std::ostringstream os;
    opfManip opf(os);
    opf.setRightAlign(right);
    v.write(opf);
    return os.str();
}

} // namespace

TEST(ScanBdfValue, AssignmentClassifiesFieldTexts) {
    struct Case {
        std::string text;
        int type;
        int i;
        float f;
        std::string s;
    };
    const Case cases[] = {
        {"   12   ", 1, 12, 0, ""},  {"-5", 1, -5, 0, ""},          {"1.5-3", 2, 0, 0.0015f, ""},
        {"1.5D-3", 2, 0, 0.0015f, ""}, {"1-3", 2, 0, 0.001f, ""},   {"5.", 2, 0, 5.0f, ""},
        {"", 0, 0, 0, ""},           {"        ", 0, 0, 0, ""},     {"ABC DEF", 3, 0, 0, "ABC"},
        {"abc", 3, 0, 0, "abc"},     {" CORD2R ", 3, 0, 0, "CORD2R"},
    };
    for (const Case& c : cases) {
        const value v = assigned(c.text);
        EXPECT_EQ(v.getType(), c.type) << c.text;
        EXPECT_EQ(v.isVoid(), c.type == 0);
        EXPECT_EQ(v.isInteger(), c.type == 1);
        EXPECT_EQ(v.isReal(), c.type == 2);
        EXPECT_EQ(v.isChar(), c.type == 3);
        if (c.type == 1) {
            EXPECT_EQ(static_cast<int>(v), c.i);
        } else if (c.type == 2) {
            EXPECT_EQ(static_cast<float>(v), c.f);
        } else if (c.type == 3) {
            EXPECT_STREQ(static_cast<const char*>(v), c.s.c_str());
        }
    }

    // Reassignment changes the kind each time.
    value v = assigned("7");
    v = std::string("2.5");
    EXPECT_EQ(static_cast<float>(v), 2.5f);
    v = std::string("  ");
    EXPECT_TRUE(v.isVoid());
}

TEST(ScanBdfValue, RefusedTextsLeaveTheValueAsItWas) {
    // Replication marks, and texts that look like numbers but hold none or
    // one beyond 32 bits or the float range: storing a made-up number would
    // let ids collide.
    struct Case {
        std::string text;
        bool replication;
    };
    const Case cases[] = {
        {"*5", true},     {"==", true},     {" \t=", true},  {"+-5", false},
        {"80000000101", false}, {"-2147483649", false}, {"5-", false}, {"1.5E", false},
        {"1..1.", false}, {"1.2.3", false}, {"5+-", false},   {"1.+39", false},
    };
    for (const Case& c : cases) {
        value v = assigned("42");
        CoutCapture out;
        const dravik::err e = expectErr([&] { v = c.text; });
        EXPECT_EQ(e.getFunctionText(), "scanBdf::value::operator=");
        // The lines of the refusal alone: the conversion reports nothing.
        Lines expected{"The string is \"" + c.text + "\".", c.text};
        if (c.replication) expected.push_back("No replication is allowed in Bulk Data File!");
        expected = expected +
                   scanRaised("value", "scanBdf::value::operator=", "unknown field type") +
                   scanTraced("value", "scanBdf::value::operator=");
        EXPECT_EQ(withoutLineNumbers(out.lines()), expected) << c.text;
        EXPECT_TRUE(v.isInteger());
        EXPECT_EQ(static_cast<int>(v), 42);
    }
}

TEST(ScanBdfValue, UnclassifiedTextsBecomeTextsThatNoReaderAccepts) {
    // Legal cards that no entity reads (an equation, a real without its
    // point) must not stop the reading of a deck. A reader asking them for a
    // number, or for a text unless they are character fields (a letter
    // first: "2 X" read as the text "2" would be written back as an integer
    // field), refuses them as the assignment refuses a text that no test
    // accepts: the text, whole, then "unknown field type".
    struct Case {
        std::string text;
        const char* word;  // the text a reader gets, null when refused
    };
    const Case cases[] = {{"0)", nullptr},     {" 1e7    ", nullptr}, {"/", nullptr},
                          {"1E-3", nullptr},   {"(a+1.0)", nullptr},  {"2 X", nullptr},
                          {"1E+9", nullptr},   {"f(a)=-0.", "f(a)=-0."}, {"A.B", "A.B"},
                          {"X1-2", "X1-2"}};
    const std::vector<std::function<void(const value&)>> conversions = {
        [](const value& v) { static_cast<void>(static_cast<int>(v)); },
        [](const value& v) { static_cast<void>(static_cast<float>(v)); },
        [](const value& v) { static_cast<void>(static_cast<double>(v)); },
        [](const value& v) { static_cast<void>(static_cast<const char*>(v)); }};
    for (const Case& c : cases) {
        for (const bool inPlace : {false, true}) {
            SCOPED_TRACE(c.text + (inPlace ? " in place" : ""));
            value v;
            CoutCapture out;
            if (inPlace)
                v.assign(c.text.data(), c.text.size());
            else
                v = c.text;
            EXPECT_TRUE(v.isChar());
            EXPECT_TRUE(out.lines().empty());
            if (c.word != nullptr) {
                const dravik::err e = expectErr([&] { static_cast<void>(static_cast<float>(v)); });
                EXPECT_EQ(e.getMessage(), "bad type.");
                EXPECT_STREQ(static_cast<const char*>(v), c.word);
                continue;
            }
            for (const auto& convert : conversions) {
                out.clear();
                const dravik::err e = expectErr([&] { convert(v); });
                EXPECT_EQ(e.getMessage(), "unknown field type");
                EXPECT_EQ(e.getFunctionText(), "scanBdf::value::operator=");
                EXPECT_EQ(withoutLineNumbers(out.lines()),
                          Lines({"The string is \"" + c.text + "\".", c.text}) +
                              scanRaised("value", "scanBdf::value::operator=",
                                         "unknown field type"));
            }
            // Assigned a character field again, it is one.
            v = std::string("ABC");
            EXPECT_STREQ(static_cast<const char*>(v), "ABC");
        }
    }
}

TEST(ScanBdfValue, ConstructionKeepsNumbersAndTexts) {
    const value d(2.5);
    EXPECT_TRUE(d.isReal());
    EXPECT_EQ(static_cast<double>(d), 2.5);
    const value tenth(0.1);
    EXPECT_EQ(static_cast<float>(tenth), 0.1f);
    const value f(0.1f);
    EXPECT_EQ(static_cast<float>(f), 0.1f);
    EXPECT_EQ(static_cast<int>(value(5)), 5);

    const value s(std::string("  A "));
    EXPECT_TRUE(s.isChar());
    EXPECT_STREQ(static_cast<const char*>(s), "  A ");
    EXPECT_EQ(asField(s), " A      ");
    const value n("12");
    EXPECT_TRUE(n.isChar());

    const value empty;
    EXPECT_TRUE(empty.isVoid());
    EXPECT_EQ(static_cast<int>(empty), 0);
    EXPECT_EQ(static_cast<float>(empty), 0.0f);
    EXPECT_EQ(static_cast<double>(empty), 0.0);
    EXPECT_STREQ(static_cast<const char*>(empty), "");
}

// A value of another kind is refused after a line that names its text: a
// number as the echo of its card writes it.
TEST(ScanBdfValue, ConversionsToAnotherKindFail) {
    struct Case {
        value v;
        std::function<void(const value&)> convert;
        std::string function;
        bool typeLine;
        std::string text;
    };
    const auto toInt = [](const value& v) { static_cast<void>(static_cast<int>(v)); };
    const auto toDouble = [](const value& v) { static_cast<void>(static_cast<double>(v)); };
    const auto toFloat = [](const value& v) { static_cast<void>(static_cast<float>(v)); };
    const auto toText = [](const value& v) { static_cast<void>(static_cast<const char*>(v)); };
    value fromField;
    fromField = std::string("15.-1");
    const Case cases[] = {
        {value(5), toFloat, "operator scanBdf::value::float()", false, "5"},
        {value(-2345), toDouble, "operator scanBdf::value::double()", false, "-2345"},
        {value(5), toText, "scanBdf::value::operator const char*() const", true, "5"},
        {value(1.0f), toInt, "operator scanBdf::value::int()", false, "1."},
        {fromField, toInt, "operator scanBdf::value::int()", false, "1.5"},
        {value(0.00123f), toInt, "operator scanBdf::value::int()", false, "1.23-3"},
        {value("A"), toInt, "operator scanBdf::value::int()", false, "A"},
        {value("A"), toFloat, "operator scanBdf::value::float()", false, "A"},
        {value(2.0), toText, "scanBdf::value::operator const char*() const", true, "2."},
    };
    for (const Case& c : cases) {
        CoutCapture out;
        const dravik::err e = expectErr([&] { c.convert(c.v); });
        EXPECT_EQ(e.getMessage(), "bad type.");
        Lines expected;
        if (c.typeLine) expected.push_back("type is " + std::to_string(c.v.getType()));
        expected.push_back("The string is \"" + c.text + "\".");
        EXPECT_EQ(withoutLineNumbers(out.lines()),
                  expected + scanRaised("value", c.function, "bad type."));
    }
}

TEST(ScanBdfValue, Output) {
    std::ostringstream os;
    value().write(os);
    os << ' ';
    value(-3).write(os);
    os << ' ';
    value("ABC").write(os);
    os << ' ';
    value(1.5f).write(os);
    EXPECT_EQ(os.str(), "void -3 \"ABC\" 1.50000");
    // The caller's stream keeps its flags.
    EXPECT_FALSE(os.flags() & std::ios::showpoint);

    EXPECT_EQ(asField(value()), std::string(8, ' '));
    EXPECT_EQ(asField(value(12), true), "      12");
    EXPECT_EQ(asField(value(0.00123f)), " 1.23-3 ");
    EXPECT_EQ(asField(value(0.1)), " .1     ");
    {
        CoutCapture out;
        expectErr([&] { asField(value("TOOLONGTEXT")); });
    }
}

TEST(ScanBdfValue, FieldsReadInPlaceAsTheirTextsAre) {
    // Fields of 8 and 16 columns made of blanks, signs, digits, points,
    // letters and tabs at every place: a field read in place (as the scanner
    // reads lines) gives the value of its text assigned; a text that the
    // assignment refuses is kept as a refused text, whose refusal is the
    // assignment's.
    const char alphabet[] = {' ', ' ', ' ', '0', '1', '7', '9', '.', '-', '+', 'E', 'x', '\t', '='};
    unsigned seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    CoutCapture out;
    for (int trial = 0; trial < 20000; ++trial) {
        const std::size_t width = trial % 3 == 0 ? 16 : 8;
        std::string field(width, ' ');
        const std::size_t from = next() % width, len = 1 + next() % (width - from);
        for (std::size_t k = from; k < from + len; ++k)
            field[k] = alphabet[next() % sizeof alphabet];
        // The line may end inside the field: the columns after it are blank.
        const std::size_t n = next() % 4 == 0 ? from + len : width;
        field.replace(n, width - n, width - n, ' ');
        value inPlace(7), assigned(7);
        bool assignedFailed = false;
        const bool inPlaceFailed = !inPlace.assign(field.data(), n, width - n);
        Lines assignedOut;
        {
            CoutCapture a;
            try {
                assigned = field;
            } catch (const dravik::err&) {
                assignedFailed = true;
            }
            assignedOut = withoutLineNumbers(a.lines());
        }
        ASSERT_EQ(inPlaceFailed, assignedFailed) << "\"" << field << "\"";
        ASSERT_EQ(inPlace.isRefusedText(), inPlaceFailed) << "\"" << field << "\"";
        if (inPlaceFailed) {
            // Its refusal prints what the assignment printed, then its own
            // trace.
            CoutCapture r;
            expectErr([&] { inPlace.refuseText(); });
            const Lines refusedOut = withoutLineNumbers(r.lines());
            ASSERT_GE(refusedOut.size(), assignedOut.size());
            EXPECT_EQ(Lines(refusedOut.begin(), refusedOut.begin() + assignedOut.size()),
                      assignedOut)
                << "\"" << field << "\"";
            continue;
        }
        ASSERT_EQ(inPlace.getType(), assigned.getType()) << "\"" << field << "\"";
        if (inPlace.isInteger()) {
            EXPECT_EQ(static_cast<int>(inPlace), static_cast<int>(assigned));
        }
        if (inPlace.isReal()) {
            EXPECT_EQ(static_cast<float>(inPlace), static_cast<float>(assigned)) << "\"" << field << "\"";
        }
        if (inPlace.isChar()) {
            EXPECT_EQ(textOf(inPlace), textOf(assigned)) << "\"" << field << "\"";
        }
    }
}
