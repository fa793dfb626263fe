// Generated XDB images written from parameterized tests, whose names hold
// '/': each image lands in a file of its own and reads back as written.

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NASTRAN/support/xdbImage.hpp"

using testing_support::xdbImage;

namespace {

// The bool parameter is the byte order passed to the image writer, true for big-endian. The suite
// at the end runs the test once for each value.
class xdbImageNames : public ::testing::TestWithParam<bool> {};

// Opened in binary mode so that bytes come back untranslated. A file that cannot be opened gives
// an empty vector, which then fails the comparison with the image.
std::vector<unsigned char> fileBytes(const std::string& path) {
    std::ifstream is(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(is),
                                      std::istreambuf_iterator<char>());
}

} // namespace

TEST_P(xdbImageNames, WrittenUnderASafeNameOfTheirOwn) {
    const bool bigEndian = GetParam();
    xdbImage img(32, 3);
    img.w(3, 4) = 7;
    const std::string first = img.write("one image", bigEndian);
    // The names differ only in a blank against a slash, neither of which may appear in the file
    // name, so replacing both with the same character would make them collide.
    const std::string second = img.write("one/image", bigEndian, 100);
    EXPECT_NE(first, second);
    const std::string tmp = ::testing::TempDir();
    for (const std::string& path : {first, second}) {
        // The character search starts after this prefix, so the prefix has to hold first.
        ASSERT_EQ(path.compare(0, tmp.size(), tmp), 0) << path;
        EXPECT_EQ(path.find_first_not_of(
                      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_.-",
                      tmp.size()),
                  std::string::npos)
            << path;
    }
    EXPECT_EQ(fileBytes(first), img.bytes(bigEndian));
    std::vector<unsigned char> cut = img.bytes(bigEndian);
    cut.resize(100);
    EXPECT_EQ(fileBytes(second), cut);
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, xdbImageNames, ::testing::Bool());
