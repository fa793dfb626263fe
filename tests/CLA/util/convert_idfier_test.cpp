/*
 * Checks the neutral text form of an identifier, an optional integer and an optional quoted text
 * in square brackets, in both directions. The reader tests start from an identifier that already
 * holds values: a successful reading must replace both parts, and a refused one must leave both
 * alone. An unset integer is INT_MIN and an unset text is empty. The writer also refuses texts
 * that the form cannot carry, by the same rule as checkNeutralId.
 */
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CLA/util/convert.hpp"
#include "CLA/util/util_support.hpp"
#include "support/capture.hpp"

using namespace dravik::cla;

TEST(ConvertIdfier, Writer) {
    // Inner quotes, commas and brackets are written as they are, without escapes; the reader has
    // to cope by looking at the outermost quotes.
    const std::vector<std::pair<idfier, std::string>> cases = {
        {idfier(), "[]"},
        {idfier(12), "[12]"},
        {idfier(-3), "[-3]"},
        {idfier(0), "[0]"},
        {idfier(std::string("abc")), "[\"abc\"]"},
        {idfier(12, "abc"), "[12,\"abc\"]"},
        {idfier(5, "a,\"b]"), "[5,\"a,\"b]\"]"},
    };
    for (const auto& c : cases) EXPECT_EQ(convert::toNtrlStr(c.first), c.second);

    // The second call changes what first refers to, so the writer returns a reference to storage
    // it uses again. A caller that needs the text beyond the next call must copy it.
    const std::string& first = convert::toNtrlStr(idfier(1));
    convert::toNtrlStr(idfier(2, "x"));
    EXPECT_EQ(first, "[2,\"x\"]");
}

TEST(ConvertIdfier, Reader) {
    struct Case {
        std::string in;
        int intId;
        std::string strId;
    };
    // Blanks are allowed around the integer and around a text that stands alone. The text runs
    // from the first quote to the last, so ["a"b"] gives a"b.
    const std::vector<Case> cases = {
        {"[]", INT_MIN, ""},
        {"[ \t\n]", INT_MIN, ""},
        {"[12]", 12, ""},
        {"[-5]", -5, ""},
        {"[ \t12\n]", 12, ""},
        {"[\"abc\"]", INT_MIN, "abc"},
        {"[\n \"a b\"\t]", INT_MIN, "a b"},
        {"[\"a\"b\"]", INT_MIN, "a\"b"},
        {"[\"\"]", INT_MIN, ""},
        {"[12,\"abc\"]", 12, "abc"},
        {"[12,\"a,b\"]", 12, "a,b"},
        {"[ 12 ,\"x\"]", 12, "x"},
        {"[12,\"\"]", 12, ""},
        // A text alone keeps its commas.
        {"[\"a,b\"]", INT_MIN, "a,b"},
        {"[\"a,\"b\"]", INT_MIN, "a,\"b"},
        // No integer part at all: left unset.
        {"[,\"x\"]", INT_MIN, "x"},
    };
    for (const auto& c : cases) {
        // Preset so that a part missing from the input must be cleared: reading [12] has to remove
        // the old text as well.
        idfier id(99, "previous");
        convert::fromNtrlStr(c.in, id);
        EXPECT_EQ(id.intId, c.intId) << c.in;
        EXPECT_EQ(id.strId, c.strId) << c.in;
    }

    for (const idfier& id : {idfier(), idfier(7), idfier(-7), idfier(std::string("ply \"1\"")),
                             idfier(3, "a,b;c]"), idfier(INT_MAX, " ")}) {
        const std::string text = convert::toNtrlStr(id);
        idfier back(1, "x");
        convert::fromNtrlStr(text, back);
        EXPECT_TRUE(back == id) << text;
    }
}

TEST(ConvertIdfier, ReaderRefusesTextOutsideBrackets) {
    // An integer part must be one integer: "[12abc]" would drop "abc".
    for (const std::string in :
         {"", "12", " [12]", "[12] ", "[12", "12]", "[", "]", "\"a\"", "[12abc]", "[1x,\"a\"]"}) {
        // Blanks outside the brackets are refused, unlike those inside. The identifier must come
        // out of the failed reading untouched.
        idfier id(5, "kept");
        CoutCapture cap;
        dravik::err e = expectErr([&] { convert::fromNtrlStr(in, id); });
        EXPECT_EQ(withoutLineNumbers(cap.lines()), refusedReading("invalid idfier"))
            << "input '" << in << "'";
        EXPECT_EQ(e.getFunctionText(), "convert::fromNtrlStr");
        // The explanation is printed and not carried by the exception, whose message stays empty.
        EXPECT_EQ(e.getMessage(), "");
        EXPECT_EQ(id.intId, 5);
        EXPECT_EQ(id.strId, "kept");
    }
}

// The texts whose form the reader would end before their end, or whose line
// a line feed would cut: refused by name, by the writer and by the check
// that the setters run; the others are written as they are.
TEST(ConvertIdfier, TextsNoNeutralFormHoldsAreRefusedByName) {
    // The shown member is the text as the message prints it, with a line feed turned into a
    // backslash and an n.
    struct refusal {
        std::string text;
        const char* shown;
        const char* why;
    };
    // Blanks and one closing bracket may stand between the quote and the semicolon and the text is
    // still refused, as in x", tab, ], blank, semicolon.
    const std::vector<refusal> refused = {
        {"a\nb", "a\\nb", "a line feed"},
        {"\";", "\";", "a double quote followed by \";\""},
        {"x\" ;y", "x\" ;y", "a double quote followed by \";\""},
        {"x\"];[2,\"y", "x\"];[2,\"y", "a double quote followed by \";\""},
        {"x\"\t] ;", "x\"\t] ;", "a double quote followed by \";\""},
        {"\"];", "\"];", "a double quote followed by \";\""},
    };
    for (const refusal& r : refused) {
        const std::string message = std::string("identifier text \"") + r.shown + "\" holds " + r.why +
                                    ": no neutral file can hold it";
        CoutCapture cap;
        // The check reports under the name passed to it, while the writer below uses its own for
        // the same refusal.
        dravik::err e = expectErr([&] { convert::checkNeutralId("caller", idfier(3, r.text)); });
        EXPECT_EQ(e.getFunctionText(), "caller") << r.text;
        EXPECT_EQ(e.getMessage(), message);
        e = expectErr([&] { convert::toNtrlStr(idfier(r.text)); });
        EXPECT_EQ(e.getFunctionText(), "convert::toNtrlStr") << r.text;
    }
    // Near misses that must pass: a second closing bracket before the semicolon, another character
    // after the quote as in a"b;c, or a semicolon ahead of the quote.
    for (const char* text : {"a\rb", "x\"", "\"x", "a\"b;c", "x\"]", "x;\"", "x\"]]; ", "x\" ] ] ;"}) {
        const std::string bare = text;
        convert::checkNeutralId("caller", idfier(bare));
        EXPECT_EQ(convert::toNtrlStr(idfier(3, bare)), "[3,\"" + bare + "\"]");
    }
}

TEST(ConvertIdfier, ReaderRefusesAnUnquotedTextPart) {
    // The text part after the first comma must be a quoted text as it stands.
    for (const std::string in :
         {"[12,abc]", "[12, \"abc\"]", "[12,\"abc\" ]", "[12,]"}) {
        // Blanks are accepted around the integer but not around the text after the comma. The 12
        // is readable in these inputs, yet it must not be stored once the text part fails.
        idfier id(5, "kept");
        CoutCapture cap;
        dravik::err e = expectErr([&] { convert::fromNtrlStr(in, id); });
        EXPECT_EQ(withoutLineNumbers(cap.lines()), refusedReading("not a valid string", 2))
            << "input '" << in << "'";
        EXPECT_EQ(e.getMessage(), "");
        EXPECT_EQ(id.intId, 5);
        EXPECT_EQ(id.strId, "kept");
    }
}

TEST(ConvertIdfier, ReaderRefusesAnIntegerPartThatIsNone) {
    // An integer part that holds no integer in range is refused, not dropped.
    for (const std::string in : {"[abc]", "[99999999999]", "[x,\"y\"]", "[-9999999999,\"y\"]"}) {
        // An empty integer part, as in [,"x"], counts as unset, but letters or a number beyond the
        // range of int are errors even when a good text follows.
        idfier id(5, "kept");
        CoutCapture cap;
        expectErr([&] { convert::fromNtrlStr(in, id); });
        ASSERT_GE(cap.lines().size(), 2u) << in;
        EXPECT_EQ(cap.lines()[1], "   invalid idfier") << in;
        EXPECT_EQ(id.intId, 5) << in;
        EXPECT_EQ(id.strId, "kept") << in;
    }
}
