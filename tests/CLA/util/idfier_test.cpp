#include <climits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CLA/util/idfier.hpp"
#include "support/alloc_failure.hpp"
#include "support/capture.hpp"

using dravik::cla::idfier;
using testing_support::AllocationFailureScope;
using testing_support::CoutCapture;
using testing_support::expectErr;
using testing_support::withoutLineNumbers;

namespace {

const std::string longText(40, 'x'); // beyond any small-string buffer

void expectParts(const idfier& id, int intId, const std::string& strId, const std::string& what) {
    EXPECT_EQ(id.intId, intId) << what;
    EXPECT_EQ(id.strId, strId) << what;
    EXPECT_EQ(id.isNil(), intId == INT_MIN && strId.empty()) << what;
}

std::string streamForm(const idfier& id) {
    std::ostringstream os;
    os << id;
    return os.str();
}

} // namespace

TEST(Idfier, ConstructionAndNil) {
    expectParts(idfier(), INT_MIN, "", "default");
    expectParts(idfier(INT_MIN), INT_MIN, "", "INT_MIN alone");
    expectParts(idfier(std::string()), INT_MIN, "", "empty text alone");
    expectParts(idfier(INT_MIN, ""), INT_MIN, "", "both unset");
    expectParts(idfier(0), 0, "", "0 is an ordinary integer");
    expectParts(idfier(-7), -7, "", "negative");
    expectParts(idfier(std::string(" Ab ")), INT_MIN, " Ab ", "text kept as it is");
    expectParts(idfier(12, "abc"), 12, "abc", "both");
    expectParts(idfier(INT_MIN, "abc"), INT_MIN, "abc", "unset integer with text");

    idfier original(5, longText);
    idfier copy(original);
    copy.strId[0] = 'y';
    copy.intId = 6;
    expectParts(original, 5, longText, "a copy owns its text");
}

TEST(Idfier, EverySetterReplacesBothParts) {
    struct Case {
        const char* what;
        void (*apply)(idfier&);
        int intId;
        std::string strId;
    };
    const std::vector<Case> cases = {
        {"setData(int)", [](idfier& id) { id.setData(4); }, 4, ""},
        {"setData(text)", [](idfier& id) { id.setData(std::string("t")); }, INT_MIN, "t"},
        {"setData(int, text)", [](idfier& id) { id.setData(4, "t"); }, 4, "t"},
        {"setData(unset, empty)", [](idfier& id) { id.setData(INT_MIN, ""); }, INT_MIN, ""},
        {"setData(id)", [](idfier& id) { id.setData(idfier(8)); }, 8, ""},
        {"operator=(int)", [](idfier& id) { id = 4; }, 4, ""},
        {"operator=(text)", [](idfier& id) { id = std::string("t"); }, INT_MIN, "t"},
        {"operator=(empty text)", [](idfier& id) { id = std::string(); }, INT_MIN, ""},
        {"operator=(id)", [](idfier& id) { id = idfier("u"); }, INT_MIN, "u"},
        {"setData(self)", [](idfier& id) { id.setData(id); }, 9, "old"},
        {"operator=(self)", [](idfier& id) { id = id; }, 9, "old"},
    };
    for (const auto& c : cases) {
        idfier id(9, "old");
        c.apply(id);
        expectParts(id, c.intId, c.strId, c.what);
    }
}

TEST(Idfier, OrderingAndEquality) {
    // In ascending order; every pair is distinct.
    const std::vector<idfier> sorted = {
        idfier(),
        idfier(std::string("12")),
        idfier(std::string("B")),
        idfier(std::string("a")),
        idfier(std::string("a b")),
        idfier(-5),
        idfier(3),
        idfier(3, " a"),
        idfier(3, "B"),
        idfier(3, "a"),
        idfier(3, "ab"),
        idfier(3, "b"),
        idfier(3, "\x80"),
        idfier(3, "\xff"),
        idfier(12),
        idfier(INT_MAX),
    };
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        for (std::size_t j = 0; j < sorted.size(); ++j) {
            EXPECT_EQ(sorted[i] < sorted[j], i < j) << i << " < " << j;
            EXPECT_EQ(sorted[i] == sorted[j], i == j) << i << " == " << j;
        }
    }
    EXPECT_TRUE(idfier(3, "a") == idfier(3, "a"));
    EXPECT_TRUE(idfier() == idfier(INT_MIN, ""));
    EXPECT_FALSE(idfier(3, "a") == idfier(3, "A"));
    EXPECT_FALSE(idfier(std::string("a")) == idfier(std::string("a ")));
    // Embedded zero bytes are ordinary bytes.
    EXPECT_TRUE(idfier(1, std::string("a", 1)) < idfier(1, std::string("a\0", 2)));

    std::map<idfier, int> byId;
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) byId[*it] = 0;
    std::size_t k = 0;
    for (const auto& entry : byId) EXPECT_TRUE(entry.first == sorted[k++]);
}

TEST(Idfier, StreamForm) {
    EXPECT_EQ(streamForm(idfier()), "idfier(-2147483648,)\n");
    EXPECT_EQ(streamForm(idfier(12)), "idfier(12,)\n");
    EXPECT_EQ(streamForm(idfier(std::string("a b"))), "idfier(-2147483648,a b)\n");
    EXPECT_EQ(streamForm(idfier(-3, "x,\"y\"")), "idfier(-3,x,\"y\")\n");
    std::ostringstream os;
    os << idfier(1) << "next";
    EXPECT_EQ(os.str(), "idfier(1,)\nnext");
}

TEST(Idfier, PlainTextWriter) {
    const std::vector<std::pair<idfier, std::string>> cases = {
        {idfier(), "[]"},
        {idfier(12), "12"},
        {idfier(-4), "-4"},
        {idfier(0), "0"},
        {idfier(std::string("abc")), "abc"},
        {idfier(12, "abc"), "[12,abc]"},
        {idfier(INT_MIN, ""), "[]"},
    };
    for (const auto& c : cases) {
        std::string out = "previous content";
        idfier::idfierToString(c.first, out);
        EXPECT_EQ(out, c.second);
    }
}

TEST(Idfier, PlainTextReader) {
    struct Case {
        std::string in;
        int intId;
        std::string strId;
    };
    const std::vector<Case> cases = {
        {"", INT_MIN, ""},
        {"[]", INT_MIN, ""},
        {"12", 12, ""},
        {"0", 0, ""},
        {"12abc", INT_MIN, "12abc"},
        {"-12", -12, ""},
        {"-", INT_MIN, "-"},
        {"99999999999", INT_MIN, "99999999999"},
        {"-2147483648", INT_MIN, "-2147483648"},
        {" 12", INT_MIN, " 12"},
        {"+3", INT_MIN, "+3"},
        {"abc", INT_MIN, "abc"},
        {"[12", INT_MIN, "[12"},
        {"12]", INT_MIN, "12]"},
        {"]x[", INT_MIN, "]x["},
        {"[12,abc]", 12, "abc"},
        {"[12,a,b]", 12, "a,b"},
        {"[7, [x] \"q\" ]", 7, " [x] \"q\" "},
        {"[-3,]", -3, ""},
        {"[5,x]]", 5, "x]"},
        // The integer of a bracketed text is read the standard way: white
        // space around it passed over, a sign taken.
        {"[ 12,x]", 12, "x"},
        {"[+5,x]", 5, "x"},
        {"[\t -3,x]", -3, "x"},
        {"[12 ,x]", 12, "x"},
        {"[ +7\t ,x]", 7, "x"},
        {"[-3\n, x ]", -3, " x "},
    };
    for (const auto& c : cases) {
        idfier id(99, "previous");
        idfier::stringToIdfier(c.in, id);
        expectParts(id, c.intId, c.strId, "input '" + c.in + "'");
    }
    // A plain text form reads back as the identifier it came from.
    for (const idfier& id : {idfier(), idfier(0), idfier(31), idfier(-5),
                             idfier(std::string("ply")), idfier(std::string("12abc")),
                             idfier(-2, "a,[b]")}) {
        std::string text;
        idfier::idfierToString(id, text);
        idfier back(1, "x");
        idfier::stringToIdfier(text, back);
        EXPECT_TRUE(back == id) << text;
    }
}

TEST(Idfier, PlainTextReaderRefusesBracketsWithoutCommaOrInteger) {
    for (const std::string in : {"[12]", "[   ]", "[abc]", "[12a,x]", "[,x]", "[ ,x]", "[+,x]", "[+-5,x]",
                                 "[12 3,x]", "[1 2 ,x]", "[ 2147483648,x]"}) {
        idfier id(5, "kept");
        CoutCapture cap;
        dravik::err e = expectErr([&] { idfier::stringToIdfier(in, id); });
        EXPECT_EQ(withoutLineNumbers(cap.lines()),
                  (std::vector<std::string>{
                      "string is :  \"" + in + "\"",
                      "Error in function idfier::stringToIdfier (CLA/util/idfier:N) :",
                      "   invalid string",
                      "Error caught in :  CLA/util/idfier:N",
                      "   in function :  idfier::stringToIdfier",
                      "   with message :  ",
                  }));
        EXPECT_EQ(e.getFunctionText(), "idfier::stringToIdfier");
        EXPECT_EQ(e.getSourcePath(), "CLA/util/idfier");
        EXPECT_EQ(e.getMessage(), "");
        expectParts(id, 5, "kept", in);
    }
}

TEST(Idfier, OutOfMemoryInATextCopyIsTracedAndKeepsTheNewInteger) {
    idfier id(1, "old");
    const std::string text = longText;
    CoutCapture cap;
    dravik::err e;
    {
        const AllocationFailureScope failure(0);
        e = expectErr([&] { id.setData(2, text); });
    }
    EXPECT_EQ(withoutLineNumbers(cap.lines()),
              (std::vector<std::string>{
                  "Error caught in :  CLA/util/idfier:N",
                  "   in function :  idfier::setData(int IntId,const std::string &StrId)",
                  "   with message :  ",
                  "   error type :  std::bad_alloc",
              }));
    EXPECT_EQ(e.getFunctionText(), "idfier::setData(int IntId,const std::string &StrId)");
    EXPECT_EQ(e.getMessage(), "");
    expectParts(id, 2, "old", "after the failure");

    cap.clear();
    const idfier source(3, text);
    {
        const AllocationFailureScope failure(0);
        e = expectErr([&] { idfier copy(source); });
    }
    EXPECT_EQ(e.getFunctionText(), "idfier::idfier(const idfier &id)");
    EXPECT_EQ(cap.lines().at(3), "   error type :  std::bad_alloc");
}
