#include <set>
#include <string>

#include <gtest/gtest.h>

#include "SAMCEF/dataBase/dataBase.hpp"
#include "SAMCEF/support/desFacWriter.hpp"
#include "support/capture.hpp"

using testing_support::CoutCapture;
using testing_support::expectErr;
using testing_support::modelPair;

// The combined load case and sub-case query answers what the two separate
// queries answer, with or without names given at attachment.
TEST(samcefAttachmentNames, lcScNamesAgreeWithSeparateQueries) {
    const std::string dir = testing_support::scratchDir();
    const std::string des = dir + "/names.des", fac = dir + "/names.fac";
    modelPair m;
    testing_support::writeFile(des, m.des());
    testing_support::writeFile(fac, m.facFile());
    CoutCapture out;
    for (bool named : {false, true}) {
        dravik::samcef::dataBase db;
        if (named)
            db.attachDesFac(des, fac, {1}, {"first"});
        else
            db.attachDesFac(des, fac, {}, {});
        std::set<std::string> lcs, scs, lc{"stale"}, sc{"stale"};
        db.getAttachmentLcNames(fac, lcs);
        db.getAttachmentScNames(fac, scs);
        ASSERT_FALSE(lcs.empty());
        ASSERT_FALSE(scs.empty());
        db.getAttachmentLcScNames(fac, lc, sc);
        EXPECT_EQ(lc, lcs);
        EXPECT_EQ(sc, scs);

        // An unknown name fails and leaves both sets as they were.
        expectErr([&] { db.getAttachmentLcScNames("other.fac", lc, sc); });
        EXPECT_EQ(lc, lcs);
        EXPECT_EQ(sc, scs);
    }
}
