/*
 * Checks how words read from an OP2 file turn back into text. Each test lays out bytes in file
 * order, lets delivered pack them into integers as a reader would, and compares the string that
 * convertOp2WordsToString writes. Byte order, trimming, zero bytes and the limits on the word
 * count are covered, as is what happens to the output string on failure.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/util/err.hpp"
#include "NASTRAN/op2/op2Stream.hpp"
#include "NASTRAN/util/util.hpp"
#include "NASTRAN/op2/op2Support.hpp"
#include "support/capture.hpp"

namespace op2 = dravik::nastran::op2;
using dravik::nastran::util::convertOp2WordsToString;
using namespace testing_support;

namespace {

// The words a reader delivers for the given bytes of a file: in host order
// as they are, or byte-reversed word by word when the file is swapped.
std::vector<int> delivered(const std::string& fileBytes, bool swapped) {
    std::string b = fileBytes;
    // Rounds up to whole words with blanks: 5 bytes become (5 + 3) / 4 * 4 = 8. The swap below
    // relies on this, as it touches four bytes at a time.
    b.resize((b.size() + 3) / 4 * 4, ' ');
    std::vector<int> w(b.size() / 4);
    if (swapped)
        for (std::size_t i = 0; i < b.size(); i += 4) {
            std::swap(b[i], b[i + 3]);
            std::swap(b[i + 1], b[i + 2]);
        }
    // An empty vector may have a null data pointer, which memcpy does not allow even for zero
    // bytes.
    if (!b.empty()) std::memcpy(w.data(), b.data(), b.size());
    return w;
}

} // namespace

class op2TextTest : public op2State {};

TEST_F(op2TextTest, textInBothByteOrders) {
    // Cases holding zero bytes pass their length of 8, since a string built from a bare literal
    // would end at the first zero.
    struct testCase {
        std::string bytes;
        int trim;
        std::string text;
    } cases[] = {
        {"BOUGV1  ", 1, "BOUGV1"},
        {"BOUGV1  ", 0, "BOUGV1  "},
        {std::string(128, ' '), 1, ""},
        {std::string("AB\0C    ", 8), 1, "AB"},
        // Blanks before trailing zero bytes stay: the walk stops at a zero.
        {std::string("AB  \0\0\0\0", 8), 1, "AB  "},
        // A zero byte ends the text where the file has it.
        {std::string("ABCDEF\0\0", 8), 1, "ABCDEF"},
    };
    for (bool swapped : {false, true}) {
        for (const testCase& c : cases) {
            SCOPED_TRACE(c.text + (swapped ? " swapped" : ""));
            const std::vector<int> w = delivered(c.bytes, swapped);
            // The old content shows that the text replaces the string and is not added to it.
            std::string s = "old";
            convertOp2WordsToString(w.data(), static_cast<int>(w.size()), s, c.trim, swapped);
            EXPECT_EQ(s, c.text);
        }
    }
}

TEST_F(op2TextTest, wordCounts) {
    std::string s = "old";
    convertOp2WordsToString(nullptr, 0, s, 1, false);
    EXPECT_EQ(s, "");
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>('A' + i % 26);
    // The 256 letters fill 64 words and XYZW makes a 65th, so the count of 65 below still lies
    // within the vector.
    const std::vector<int> w = delivered(all + "XYZW", false);
    convertOp2WordsToString(w.data(), 64, s, 1, false);
    EXPECT_EQ(s, all);
    // With 64 words accepted above, 65 is the first count too many. It and the negative count must
    // raise the error and leave s as it was.
    for (int n : {65, -1}) {
        s = "kept";
        CoutCapture out;
        const dravik::err e = expectErr([&] { convertOp2WordsToString(w.data(), n, s, 1, false); });
        EXPECT_EQ(e.getFunctionText(), "util::convertOp2WordsToString");
        EXPECT_EQ(s, "kept");
        if (n == 65) {
            EXPECT_EQ(withoutLineNumbers(out.lines()),
                      raisedLines("NASTRAN/util/util:N", "util::convertOp2WordsToString",
                                  "Too many words to be converted") +
                          tracedLines("NASTRAN/util/util:N", "util::convertOp2WordsToString"));
        }
    }
}
