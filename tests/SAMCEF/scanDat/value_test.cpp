/*
 * Tests the token type of the deck scanner and the splitting of deck lines into tokens. One group
 * of tests builds values directly and checks their types, conversions, comparisons and storage of
 * text; the other feeds lines to getWords or getFirstWord and compares what comes out. Most
 * tokenizer tests go through tokens, which turns each value into a short text by way of describe,
 * so a failed row prints both lists in readable form. Where a refused operation also reports on
 * standard output, a CoutCapture is created first and its text is searched afterwards.
 */
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SAMCEF/scanDat/value.hpp"
#include "support/capture.hpp"

using dravik::samcef::scanDat;
using value = dravik::samcef::scanDat::value;
using testing_support::CoutCapture;
using testing_support::expectErr;

namespace {

// "int:5", "real:1.5", "str:abc", "id:A", "delim:;", "cmd:.NOE".
std::string describe(const value& v) {
    // The type picks the conversion, because a value refuses any conversion but its own; casting
    // before looking at the type would raise an error instead of giving a text.
    std::ostringstream os;
    switch (v.getType()) {
    case value::INTEGER: os << "int:" << static_cast<int>(v); break;
    case value::REAL: os << "real:" << static_cast<float>(v); break;
    case value::STRING: os << "str:" << static_cast<const char*>(v); break;
    case value::IDENT: os << "id:" << static_cast<const char*>(v); break;
    case value::DELIM: os << "delim:" << static_cast<const char*>(v); break;
    case value::COMMAND: os << "cmd:" << static_cast<const char*>(v); break;
    default: os << "none"; break;
    }
    return os.str();
}

// Each call starts with an empty deque, so no instruction left open by one line can run into the
// next call. The line is taken by value because the tokenizer works on the caller's string.
std::vector<std::string> tokens(std::string line) {
    std::deque<value> pending;
    value::getWords(line, pending);
    std::vector<std::string> out;
    for (const auto& v : pending) out.push_back(describe(v));
    return out;
}

using V = std::vector<std::string>;

} // namespace

TEST(SamcefValue, ConstructionAndTypes) {
    value none;
    EXPECT_TRUE(none.isNone());
    EXPECT_EQ(none.getType(), 0);
    EXPECT_TRUE(none == value());

    EXPECT_TRUE(value(3).isInteger());
    EXPECT_TRUE(value(1.5f).isReal());
    EXPECT_TRUE(value(1.5).isReal());
    EXPECT_TRUE(value("abc").isString());
    EXPECT_TRUE(value(std::string("abc")).isString());
    EXPECT_TRUE(value(value::IDENT, "12").isIdent());
    EXPECT_TRUE(value(value::DELIM, ";") == scanDat::delimStop);
    EXPECT_TRUE(value(value::COMMAND, std::string("NOE")).isCommand());

    // The constructors that take a type code with a text accept text types only. These codes are
    // refused even though "1.5" would read as a number: the text is not converted to suit the
    // code.
    for (int tp : {0, 1, 2, 7, -1}) {
        CoutCapture cap;
        auto e = expectErr([&] { value v(tp, "1.5"); });
        EXPECT_EQ(e.getFunctionText(), "scanDat::value::value(int tp,const char *c)");
        // Read before the string constructor is tried, so the message found here can only come
        // from the character pointer form.
        EXPECT_NE(cap.str().find("bad type."), std::string::npos) << tp;
        auto e2 = expectErr([&] { value v(tp, std::string("x")); });
        // Each constructor reports its own signature, so the string form may not simply pass on an
        // error raised by the other one.
        EXPECT_EQ(e2.getFunctionText(), "scanDat::value::value(int tp,const string &s)");
    }
}

TEST(SamcefValue, ConversionsAcceptOnlyTheirOwnType) {
    CoutCapture cap;
    const value i(7), r(0.5f), s("txt"), id(value::IDENT, "A"), cmd(value::COMMAND, ".NOE"), none;
    EXPECT_EQ(static_cast<int>(i), 7);
    EXPECT_EQ(static_cast<float>(r), 0.5f);
    EXPECT_EQ(static_cast<double>(r), 0.5);
    EXPECT_STREQ(static_cast<const char*>(s), "txt");
    EXPECT_STREQ(static_cast<const char*>(cmd), ".NOE");

    // Each row pairs a value with a conversion it must refuse. There is no widening either: an
    // integer token does not convert to float or double, and a number does not convert to text.
    struct Bad {
        const value* v;
        int conv;  // 0 int, 1 float, 2 double, 3 text
    } bad[] = {{&i, 1}, {&i, 2}, {&i, 3}, {&r, 0}, {&r, 3}, {&s, 0}, {&id, 1}, {&none, 0},
               {&none, 1}, {&none, 2}, {&none, 3}};
    for (const auto& b : bad) {
        // Without this, the message of an earlier row would still be in the buffer and satisfy the
        // check for a row that printed nothing.
        cap.clear();
        expectErr([&] {
            switch (b.conv) {
            case 0: (void)static_cast<int>(*b.v); break;
            case 1: (void)static_cast<float>(*b.v); break;
            case 2: (void)static_cast<double>(*b.v); break;
            default: (void)static_cast<const char*>(*b.v); break;
            }
        });
        EXPECT_NE(cap.str().find("   bad type."), std::string::npos) << describe(*b.v) << " " << b.conv;
    }
}

TEST(SamcefValue, Assignments) {
    value v("old");
    v = 5;
    EXPECT_TRUE(v.isInteger());
    EXPECT_EQ(static_cast<int>(v), 5);
    {
        CoutCapture cap;
        expectErr([&] { (void)static_cast<const char*>(v); });
    }
    v = "new";
    EXPECT_TRUE(v.isString());
    EXPECT_STREQ(static_cast<const char*>(v), "new");
    // 1e40 lies above the largest float, so the stored real is infinity. The comparison with 1e41
    // holds because the double is narrowed to float too, and infinity equals infinity; compared as
    // doubles they would differ.
    v = 1e40;
    EXPECT_TRUE(v.isReal());
    EXPECT_TRUE(std::isinf(static_cast<float>(v)));
    EXPECT_TRUE(v == 1e41);
    v = 2.5f;
    EXPECT_EQ(static_cast<double>(v), 2.5);
    v = std::string("s");
    EXPECT_TRUE(v == std::string("s"));
}

TEST(SamcefValue, TokenEquality) {
    // Two tokens are equal when both type and content agree. Case counts, and the same letters as
    // identifier, string or command make three different tokens.
    const value I(value::IDENT, "I");
    EXPECT_TRUE(I == value(value::IDENT, "I"));
    EXPECT_TRUE(I != value(value::IDENT, "i"));
    EXPECT_TRUE(I != value("I"));
    EXPECT_TRUE(value(value::COMMAND, ".NOE") == value(value::COMMAND, ".NOE"));
    EXPECT_FALSE(value(value::COMMAND, ".NOE") == value(value::IDENT, ".NOE"));
    EXPECT_FALSE(value(1) == value(1.0f));
    // Reals as tokens compare by bit pattern, reals against numbers by value.
    EXPECT_FALSE(value(0.0f) == value(-0.0f));
    EXPECT_TRUE(value(0.0f) == -0.0);
    // The copy keeps the bits of the NaN, so token equality finds the two equal, while the
    // comparison with a plain number follows the floating-point rule that NaN equals nothing.
    const value nan(std::numeric_limits<float>::quiet_NaN());
    const value nanCopy(nan);
    EXPECT_TRUE(nan == nanCopy);
    EXPECT_FALSE(nan == std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(nan != std::numeric_limits<double>::quiet_NaN());
}

TEST(SamcefValue, ComparisonsWithTextsAndNumbers) {
    const value semi(value::DELIM, ";"), cmd(value::COMMAND, ".NOE"), id(value::IDENT, "X");
    // With a character pointer, equality looks at string and identifier
    // tokens only; with a string object, at every text token.
    EXPECT_TRUE(semi == std::string(";"));
    EXPECT_FALSE(semi == ";");
    // With a character pointer, != is not the negation of ==: for this delimiter both are false.
    // The == skips delimiters, but the != still sees that the texts agree, so one cannot be
    // rewritten as the other's opposite.
    EXPECT_FALSE(semi != ";");
    EXPECT_TRUE(semi != "$");
    EXPECT_TRUE(semi != std::string("$"));
    EXPECT_FALSE(cmd == ".NOE");
    EXPECT_TRUE(id == "X");
    EXPECT_FALSE(id != std::string("X"));

    EXPECT_TRUE(value(1) == 1);
    // An integer token does not equal a real number of the same value, nor a real token an
    // integer; a reader has to compare with the right number type.
    EXPECT_FALSE(value(1) == 1.0);
    EXPECT_TRUE(value(1) != 1.0f);
    EXPECT_TRUE(value(1.0f) == 1.0);
    EXPECT_FALSE(value(1.0f) == 1);
    EXPECT_TRUE(value(0.1) == 0.1);
    EXPECT_TRUE(value(0.1) == 0.1f);
    // Both sides are rounded to float first. Floats near 0.1 lie about 7e-9 apart, so a difference
    // of 1e-12 vanishes.
    EXPECT_TRUE(value(0.1) == 0.1 + 1e-12);
    // Never an error, whatever the type.
    const value none;
    EXPECT_FALSE(none == "x");
    EXPECT_TRUE(none != 3);
    EXPECT_TRUE(none != 3.0);
    EXPECT_FALSE(id == 3);
}

TEST(SamcefTokenizer, LinesGiveTheirTokens) {
    // The rows fix when a ";" is added. A line end closes the instruction unless the last token is
    // already a delimiter or a trailing "$" keeps it open, and an empty list gets none. A command
    // brings its own ";", so ".NOE" gives one and ".NOE ;" gives two. A "$" in mid-line stays as a
    // token. Quotes open a string only at the start of a word, a doubled quote is no escape, and
    // an unclosed string runs to the line end.
    struct Case {
        const char* line;
        V expected;
    } cases[] = {
        {"", {}},
        {" \t ", {}},
        {"A B C", {"id:A", "id:B", "id:C", "delim:;"}},
        {"A;B", {"id:A", "delim:;", "id:B", "delim:;"}},
        {"A ;", {"id:A", "delim:;"}},
        {";", {"delim:;"}},
        {".NOE", {"cmd:.NOE", "delim:;"}},
        {".NOE ;", {"cmd:.NOE", "delim:;", "delim:;"}},
        {".NOE I 1", {"cmd:.NOE", "delim:;", "id:I", "int:1", "delim:;"}},
        {"X 1 $", {"id:X", "int:1"}},
        {"X 1 $ $", {"id:X", "int:1"}},
        {"X 1 ; $", {"id:X", "int:1", "delim:;"}},
        {"$", {}},
        {"A $ B", {"id:A", "delim:$", "id:B", "delim:;"}},
        {"X 1 $ ! note", {"id:X", "int:1"}},
        {"A ! B ; C", {"id:A", "delim:;"}},
        {"A&B", {"id:A", "delim:;"}},
        {"! note", {}},
        {"'a;b!c'", {"str:a;b!c", "delim:;"}},
        {"\"it's\"", {"str:it's", "delim:;"}},
        {"'it''s'", {"str:it", "str:s", "delim:;"}},
        {"''", {"str:", "delim:;"}},
        {"'abc", {"str:abc", "delim:;"}},
        {"abc'def'", {"id:abc'def'", "delim:;"}},
        {"1.5;2", {"real:1.5", "delim:;", "int:2", "delim:;"}},
        {"-3 +5 007", {"int:-3", "int:5", "int:7", "delim:;"}},
        {"1. .5 1e2 1E2 -.5", {"real:1", "real:0.5", "real:100", "real:100", "real:-0.5", "delim:;"}},
        {"1a #x %1", {"id:1a", "id:#x", "id:%1", "delim:;"}},
        {"\tA\tB", {"id:A", "id:B", "delim:;"}},
    };
    for (const auto& c : cases) EXPECT_EQ(tokens(c.line), c.expected) << "line: " << c.line;
}

// A word of number characters that is not one whole number is never read
// as part of a number, nor given the number of an earlier word: it stays
// a word, so that a reader expecting a number refuses it.
TEST(SamcefTokenizer, MalformedNumbersStayWords) {
    // Overflow counts as malformed: 99999999999 exceeds int and 1e99 exceeds float, so both stay
    // identifiers, neither clamped nor turned into infinity. The last row holds both ends of the
    // int range, which must still be integers.
    struct Case {
        const char* line;
        V expected;
    } cases[] = {
        {"1-2", {"id:1-2", "delim:;"}},
        {"1.2.3", {"id:1.2.3", "delim:;"}},
        {"1.5-3", {"id:1.5-3", "delim:;"}},
        {"A 5 +", {"id:A", "int:5", "id:+", "delim:;"}},
        {"1.5 e", {"real:1.5", "id:e", "delim:;"}},
        {"--5 . .E", {"id:--5", "id:.", "id:.E", "delim:;"}},
        {"99999999999 1e99", {"id:99999999999", "id:1e99", "delim:;"}},
        {"2147483647 -2147483648", {"int:2147483647", "int:-2147483648", "delim:;"}},
    };
    for (const auto& c : cases) EXPECT_EQ(tokens(c.line), c.expected) << "line: " << c.line;
}

// Numbers are read as the C library reads them, to the last bit: the short
// forms of every deck (few digits around a point) and the long ones, near
// the halfway points between two reals and at the edges of the integers.
TEST(SamcefTokenizer, NumbersMatchTheFullConversions) {
    // The point decides the type: "16777217" is kept exactly as an integer, while "16777217." is a
    // real halfway between two floats and rounds to 16777216. "1e-46" is too small for a float,
    // yet remains a real, of value zero.
    std::vector<std::string> words = {"0.1", "-0.0", "+0.5", "1234567.", "0.3333333", "9999999", "16777217.",
                                      "16777217", "3.4028235e38", "1e-46", "0.00000001", "123456789",
                                      "1234567890", "-2147483648", "2147483648", "5.", ".0000001", "0.0000000"};
    // Seven digits in every place of the point: the halfway cases of the
    // short form lie among them.
    unsigned seed = 12345;
    // The fixed seed and the wrapping unsigned arithmetic give the same words on every run. The
    // first step gives seed 3554416254: the digits are 1000000 + 13884438 % 9000000 = 5884438, the
    // point goes to place 7 and the seed is even, so the word is "5884438.".
    for (int k = 0; k < 20000; ++k) {
        seed = seed * 1103515245u + 12345u;
        std::string w = std::to_string(1000000 + (seed >> 8) % 9000000);
        w.insert((seed >> 4) % 8, ".");
        // Done after the point is placed, so that the sign stays in front of it.
        if (seed & 1) w.insert(0, "-");
        words.push_back(w);
    }
    for (const std::string& w : words) {
        std::deque<value> pending;
        std::string line = w;
        value::getWords(line, pending);
        // The number and the closing ";". More tokens would mean that the word was split.
        ASSERT_EQ(pending.size(), 2u) << w;
        const value& v = pending.front();
        char* end = nullptr;
        if (w.find_first_of(".eE") == std::string::npos) {
            errno = 0;
            const long l = std::strtol(w.c_str(), &end, 10);
            // Where long is wider than int, 2147483648 converts without setting errno, so the
            // range has to be checked as well. errno is cleared beforehand because strtol sets it
            // on overflow but never resets it.
            if (errno == 0 && l >= INT_MIN && l <= INT_MAX) {
                ASSERT_TRUE(v.isInteger()) << w;
                EXPECT_EQ(static_cast<int>(v), l) << w;
            } else {
                EXPECT_TRUE(v.isIdent()) << w;
            }
        } else {
            const float f = std::strtof(w.c_str(), &end);
            ASSERT_TRUE(v.isReal()) << w;
            const float got = static_cast<float>(v);
            // Comparing bytes tells -0.0 from 0.0, which == would take as equal.
            EXPECT_EQ(std::memcmp(&got, &f, sizeof f), 0) << w << ": " << got << " instead of " << f;
        }
    }
}

TEST(SamcefTokenizer, FirstWordShortensTheLine) {
    value v;
    std::string line = "  abc def";
    EXPECT_TRUE(v.getFirstWord(line));
    EXPECT_EQ(describe(v), "id:abc");
    // Blanks before the word go with it; the blank after it stays in the line.
    EXPECT_EQ(line, " def");

    line = ";X";
    EXPECT_TRUE(v.getFirstWord(line));
    EXPECT_EQ(describe(v), "delim:;");
    EXPECT_EQ(line, "X");

    line = "abc!x";
    EXPECT_TRUE(v.getFirstWord(line));
    EXPECT_EQ(line, "!x");
    // A comment yields no word: the call returns false, empties the line and leaves the value as
    // it was.
    EXPECT_FALSE(v.getFirstWord(line));
    EXPECT_EQ(line, "");
    EXPECT_EQ(describe(v), "id:abc");

    line = "  \t";
    EXPECT_FALSE(v.getFirstWord(line));
    // A blank line also returns false but is left untouched, so a loop must stop on the return
    // value, not on an empty line.
    EXPECT_EQ(line, "  \t");
}

TEST(SamcefTokenizer, ContinuationAcrossLines) {
    struct Case {
        const char* first;
        const char* second;
        V expected;
    } cases[] = {
        {"X $", "", {"id:X", "delim:;"}},
        {"X $", "! only a comment", {"id:X", "delim:;"}},
        {"X $", "Y", {"id:X", "id:Y", "delim:;"}},
        {"X $ ! still open", "Y 2", {"id:X", "id:Y", "int:2", "delim:;"}},
        {"X ;", "", {"id:X", "delim:;"}},
    };
    // The deque shared by both calls carries the open instruction. After "X $" it holds X without
    // a ";", so even an empty second line closes it, whereas an empty line with an empty deque
    // adds nothing.
    for (const auto& c : cases) {
        std::deque<value> pending;
        std::string l1 = c.first, l2 = c.second;
        value::getWords(l1, pending);
        value::getWords(l2, pending);
        V got;
        for (const auto& v : pending) got.push_back(describe(v));
        EXPECT_EQ(got, c.expected) << c.first << " / " << c.second;
    }
}

TEST(SamcefTokenizer, Output) {
    auto text = [](const value& v) {
        std::ostringstream os;
        os << v;
        return os.str();
    };
    EXPECT_EQ(text(value()), "NONE");
    EXPECT_EQ(text(value(-3)), "-3");
    EXPECT_EQ(text(value(100.0f)), "100.000");
    EXPECT_EQ(text(value("a;b")), "\"a;b\"");
    EXPECT_EQ(text(value(value::COMMAND, ".NOE")), ".NOE");

    // The stream writes later numbers as it did before.
    std::ostringstream os;
    // Reals are written with six significant digits and their trailing zeros; the plain 2.0 that
    // follows must still come out as "2".
    os << value(1.0f) << " " << 2.0;
    EXPECT_EQ(os.str(), "1.00000 2");

    std::ostringstream instr;
    // A blank goes before each token except a command. Hence ".NOE" starts at the first column,
    // other instructions are indented by one, and a command after "A" is joined to it. An empty
    // list writes nothing, not even a line end.
    value::writeInstruction(instr, std::vector<value>{value(value::COMMAND, ".NOE")});
    value::writeInstruction(instr, std::deque<value>{value(value::IDENT, "I"), value(12),
                                                     value(value::IDENT, "X"), value(0.5f)});
    value::writeInstruction(instr, std::vector<value>{});
    value::writeInstruction(instr, std::vector<value>{value(value::IDENT, "A"), value(value::COMMAND, ".B")});
    EXPECT_EQ(instr.str(), ".NOE\n I 12 X 0.500000\n A.B\n");
}

// Texts up to 13 characters live in the token, longer ones on the heap: both
// survive copies, moves and reassignments, and a token that becomes a number
// holds no text any more.
TEST(SamcefValue, ShortAndLongTexts) {
    // The lengths 13 and 14 stand on either side of the limit between the two kinds of storage.
    const std::string lengths[] = {"", "abcdefghijklm", "abcdefghijklmn", std::string(5000, 'q')};
    for (const std::string& text : lengths) {
        value v(value::IDENT, text);
        value copy(v);
        value assigned(3);
        assigned = v;
        value moved(std::move(copy));
        EXPECT_EQ(v.getText(), text);
        EXPECT_EQ(assigned.getText(), text);
        EXPECT_EQ(moved.getText(), text);
        EXPECT_TRUE(assigned == v);
        EXPECT_EQ(std::string(static_cast<const char*>(moved)), text);
        assigned = moved;
        // Self-assignment must keep the text; releasing the old storage before copying would lose
        // a long one.
        assigned = assigned;
        EXPECT_EQ(assigned.getText(), text);
        v = 7;
        // getText gives an empty text for a number, where the conversion to const char* raises an
        // error.
        EXPECT_EQ(v.getText(), "");
        EXPECT_EQ(static_cast<int>(v), 7);
        moved = "x";
        EXPECT_EQ(moved.getText(), "x");
    }
    // Long words and quoted strings read from a line.
    const std::string longWord(40, 'W');
    EXPECT_EQ(tokens(longWord + " '" + std::string(30, 's') + "' 12345678901234567890"),
              (V{"id:" + longWord, "str:" + std::string(30, 's'), "id:12345678901234567890", "delim:;"}));
}
