#include <gtest/gtest.h>

#include <cstdio>

#include "COMMON/attachStorage/attachStorage.hpp"
#include "NASTRAN/xdb/xdb.hpp"
#include "NASTRAN/support/xdbImage.hpp"
#include "NASTRAN/xdb/xdbTestSupport.hpp"

using dravik::common::attachStorage;
using dravik::nastran::xdb;
using testing_support::CoutCapture;
using testing_support::failureOf;
using testing_support::xdbImage;

namespace {

// A file of 4 blocks of 32 words whose block 3 starts with the given mark.
std::string markedFile(const std::string& name, int mark) {
    xdbImage im(32, 4);
    im.w(3, 0) = mark;
    return im.write(name, false);
}

} // namespace

TEST(XdbLifecycle, NewReaderIsEmptyAndCopiesOpenTheirOwnStream) {
    xdb fresh;
    EXPECT_EQ(fresh.getFileName(), "");
    EXPECT_FALSE(fresh.isOpen());
    EXPECT_EQ(fresh.getEqExInEIdsByCode().size(), 200u);
    xdb freshCopy(fresh);
    EXPECT_FALSE(freshCopy.isOpen());

    const std::string path = markedFile("copy", 7);
    CoutCapture out;
    {
        xdb a;
        a.setForceSwapEndiannes(0);
        a.open(path, false);
        a.fillDictionnary();
        std::vector<int> w;
        a.readBlock(4, w);  // moves a's stream away from the start
        xdb b(a);
        EXPECT_TRUE(b.isOpen());
        EXPECT_EQ(b.getFileName(), path);
        EXPECT_EQ(b.getDbGlobalInfo(), a.getDbGlobalInfo());
        b.readBlock(3, w);
        EXPECT_EQ(w[0], 7);
        a.close();
        b.readBlock(3, w);  // b's stream is its own
        EXPECT_EQ(w[0], 7);
    }
    // Each open reader writes its closing line once (a was closed already).
    EXPECT_EQ(out.lines(), std::vector<std::string>(2, "Closing file \"" + path + "\"."));

    // A copy of a reader whose file is gone fails only when it reads.
    const std::string gone = markedFile("gone", 1);
    xdb c;
    c.setForceSwapEndiannes(0);
    c.open(gone, false);
    std::remove(gone.c_str());
    xdb d(c);
    EXPECT_FALSE(d.isOpen());
    std::vector<int> w;
    EXPECT_EQ(failureOf([&] { d.readBlock(3, w); }), "error in read operation");
}

TEST(XdbLifecycle, ReopeningNeverServesBlocksOfTheFormerFile) {
    attachStorage::setStorageMaxCapacity(1000);
    const std::string first = markedFile("first", 1);
    const std::string second = markedFile("second", 2);
    xdb a, b;
    a.setForceSwapEndiannes(0);
    b.setForceSwapEndiannes(0);
    CoutCapture out;
    a.open(first, false);
    b.open(second, false);
    std::vector<int> w;
    a.readStorageBlock(3, w);
    EXPECT_EQ(w[0], 1);
    // Assignment: a now reads the second file, not its cached block.
    a = b;
    a.readStorageBlock(3, w);
    EXPECT_EQ(w[0], 2);
    // Opening another file on an open reader.
    a.open(first, false);
    a.readStorageBlock(3, w);
    EXPECT_EQ(w[0], 1);
    attachStorage::setStorageMaxCapacity(0);
}

TEST(XdbLifecycle, ClearClosesAndForgetsTheAttachmentAndTheLookupCaches) {
    const std::string path = markedFile("clear", 1);
    xdb r;
    CoutCapture out;
    r.clear();  // never opened: nothing written
    EXPECT_TRUE(out.str().empty());
    r.setForceSwapEndiannes(-1);
    r.setForceSwapEndiannes(0);
    r.open(path, false);
    r.getTableModuli()[xdb::dictEntryKey()] = 10;
    r.getBlockKeyRanges()[3] = {1, 2};
    attachStorage::setStorageMaxCapacity(1000);
    std::vector<int> w;
    r.readStorageBlock(3, w);
    EXPECT_GT(attachStorage::getStorageSize(), 0);
    r.clear();
    EXPECT_EQ(out.lines(), std::vector<std::string>{"Closing file \"" + path + "\"."});
    EXPECT_FALSE(r.isOpen());
    EXPECT_EQ(r.getFileName(), "");
    EXPECT_FALSE(r.getSwapEndiannes());
    EXPECT_TRUE(r.getTableModuli().empty());
    EXPECT_TRUE(r.getBlockKeyRanges().empty());
    EXPECT_EQ(attachStorage::getStorageSize(), 0);
    // Kept: the forcing value and the global information block.
    EXPECT_EQ(r.getForceSwapEndiannes(), 0);
    EXPECT_EQ(r.getBlockSize(), 32);
    attachStorage::setStorageMaxCapacity(0);
}

TEST(XdbLifecycle, OpeningErrors) {
    xdb r;
    r.setForceSwapEndiannes(0);
    EXPECT_EQ(failureOf([&] { r.open("/nonexistent/x.xdb", false); }),
              "impossible to open file \"/nonexistent/x.xdb\"");
    EXPECT_FALSE(r.isOpen());
    EXPECT_EQ(failureOf([&] { r.checkEndiannes(); }), "file must be open");
    EXPECT_EQ(failureOf([&] { r.checkBlockSize(); }), "file must be open");
    EXPECT_EQ(failureOf([&] { r.getBlockSize(); }), "insufficient size for dbGlobalInfo");
    CoutCapture out;
    r.close();
    EXPECT_TRUE(out.str().empty());
    EXPECT_FALSE(r.closeSilently());
    // close writes the closing line, closeSilently closes without a word.
    const std::string quiet = markedFile("quiet", 1);
    r.open(quiet, false);
    r.close();
    EXPECT_EQ(out.lines(), std::vector<std::string>{"Closing file \"" + quiet + "\"."});
    out.clear();
    r.open(quiet, false);
    EXPECT_TRUE(r.closeSilently());
    EXPECT_FALSE(r.isOpen());
    r.close();
    EXPECT_TRUE(out.str().empty());
    // A failed open closes the file that was open and keeps the earlier data.
    const std::string path = markedFile("failed", 1);
    r.open(path, false);
    EXPECT_EQ(failureOf([&] { r.open("/nonexistent/y.xdb", false); }),
              "impossible to open file \"/nonexistent/y.xdb\"");
    EXPECT_FALSE(r.isOpen());
    EXPECT_EQ(r.getFileName(), path);
    EXPECT_EQ(r.getBlockSize(), 32);
}
