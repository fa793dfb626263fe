/*
 * The text side of convert is checked here: quoting and unquoting strings, trimming blanks, and
 * cutting a line into a key and its values. Reader and writer are inverse to each other because
 * the quotes inside a text are not escaped and just the outer pair is added or removed. Targets
 * start with old contents, so the tests also show whether a call replaces them or, on an error,
 * keeps them.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CLA/util/convert.hpp"
#include "CLA/util/util_support.hpp"
#include "support/capture.hpp"

using namespace dravik::cla;

// The first and last characters are the delimiters, so a quote in between is ordinary text: three
// quotes in a row give a single one.
TEST(ConvertText, ReaderTakesWhatLiesBetweenTheQuotes) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\"\"", ""},
        {"\"abc\"", "abc"},
        {"\"a\"b\"", "a\"b"},
        {"\"x;y\"", "x;y"},
        {"\" a = b \"", " a = b "},
        {"\"\"\"", "\""},
    };
    for (const auto& c : cases) {
        std::string out = "previous";
        convert::fromNtrlStr(c.first, out);
        EXPECT_EQ(out, c.second) << c.first;
    }
}

TEST(ConvertText, ReaderRefusesUnquotedTextAndKeepsTheTarget) {
    // A lone quote is refused because it cannot both open and close a text. Blanks outside the
    // quotes are not trimmed, so a caller has to strip them first.
    for (const std::string in :
         {"", "\"", "\"abc", " \"abc\"", "\"abc\" ", "abc", "abc\"", "'a'"}) {
        std::string out = "kept";
        CoutCapture cap;
        dravik::err e = expectErr([&] { convert::fromNtrlStr(in, out); });
        EXPECT_EQ(withoutLineNumbers(cap.lines()), refusedReading("not a valid string"))
            << "input '" << in << "'";
        EXPECT_EQ(e.getFunctionText(), "convert::fromNtrlStr");
        EXPECT_EQ(e.getSourcePath(), "CLA/util/convert");
        EXPECT_EQ(e.getMessage(), "");
        EXPECT_EQ(out, "kept");
    }
}

TEST(ConvertText, WriterQuotesAndReadsBack) {
    for (const std::string text : {"", "abc", "a\"b", "\"", " x;y=z ", "\t\n"}) {
        const std::string& quoted = convert::toNtrlStr(text);
        EXPECT_EQ(quoted, "\"" + text + "\"");
        std::string back;
        convert::fromNtrlStr(quoted, back);
        EXPECT_EQ(back, text);
    }
}

TEST(ConvertText, WriterResultIsOverwrittenByTheNextCallOnly) {
    // A reference to the writer's own text, which the next string call changes from "one" to
    // "two".
    const std::string& first = convert::toNtrlStr(std::string("one"));
    convert::toNtrlStr(std::string("two"));
    EXPECT_EQ(first, "\"two\"");
    // Other overloads keep texts of their own.
    convert::toNtrlStr(1.5f);
    convert::toNtrlStr(idfier(3));
    EXPECT_EQ(first, "\"two\"");
    // Its own previous result handed back in is quoted once more.
    EXPECT_EQ(convert::toNtrlStr(first), "\"\"two\"\"");
}

// Blank, tab and newline are removed at both ends, inner ones stay. Carriage return, form feed and
// vertical tab are kept, although the integer reader skips them.
TEST(ConvertText, StripWhites) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"  a b\t\n", "a b"},
        {"\n\t a \t b \n", "a \t b"},
        {"abc", "abc"},
        {"", ""},
        {" ", ""},
        {" \t\n \n", ""},
        {"\ra\r", "\ra\r"},
        {" \r ", "\r"},
        {"\fx\v", "\fx\v"},
        {" x", "x"},
        {"x ", "x"},
    };
    for (const auto& c : cases) {
        std::string s = c.first;
        convert::stripWhites(s);
        EXPECT_EQ(s, c.second) << "input '" << c.first << "'";
    }
}

TEST(ConvertText, SplitKeyValues) {
    struct Case {
        std::string line, key;
        std::vector<std::string> values;
    };
    // The first '=' ends the key. Empty values count, so "a=1;" has two values and "a=" has one,
    // while a line without '=' is a key with no values. In t=["a"b;c"];2 the quote before b does
    // not end the text, since no end of a value follows it, so the first ';' lies inside the text.
    const std::vector<Case> cases = {
        {"   version=1;2;0", "version", {"1", "2", "0"}},
        {"END Material", "END Material", {}},
        {"", "", {}},
        {"   \t", "", {}},
        {" a = x ; y ", "a", {"x", "y"}},
        {"a=1;;2", "a", {"1", "", "2"}},
        {"a=1;", "a", {"1", ""}},
        {"a=", "a", {""}},
        {"a= ;\t;", "a", {"", "", ""}},
        {"a=b=c", "a", {"b=c"}},
        {"k=[p=1;q=2]", "k", {"[p=1", "q=2]"}},
        {"a;b=c", "a;b", {"c"}},
        {"=1", "", {"1"}},
        {" = ", "", {""}},
        // A ';' within a quoted text cuts nothing; a text ends at the quote
        // that the end of its value follows, and quotes that nothing closes
        // open no text.
        {"t=\"x;y\"", "t", {"\"x;y\""}},
        {"t=[1,\"a;b\"];\"c\"", "t", {"[1,\"a;b\"]", "\"c\""}},
        {"t=\"x;y", "t", {"\"x", "y"}},
        {"t=[\"a\"b;c\"];2", "t", {"[\"a\"b;c\"]", "2"}},
        {"t=[1,\"a\"];[2,\"b;c\"];3", "t", {"[1,\"a\"]", "[2,\"b;c\"]", "3"}},
        {"t=[\"a\"]\"]; 1", "t", {"[\"a\"]\"]", "1"}},
        {"t=[\"a\"] ;\"]", "t", {"[\"a\"]", "\"]"}},
        {"t=[\"a\";b\";\"]", "t", {"[\"a\"", "b\";\"]"}},
        {"E1 = 1.500000e+005\r", "E1", {"1.500000e+005\r"}},
    };
    for (const auto& c : cases) {
        // Old contents show that key and values are replaced, not appended to.
        std::string key = "old key";
        std::vector<std::string> values = {"old", "values"};
        convert::splitKeyValues(c.line, key, values);
        EXPECT_EQ(key, c.key) << "line '" << c.line << "'";
        EXPECT_EQ(values, c.values) << "line '" << c.line << "'";
    }
}
