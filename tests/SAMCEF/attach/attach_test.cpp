#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/result/key.hpp"
#include "COMMON/result/resKeyList.hpp"
#include "COMMON/result/values.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"
#include "SAMCEF/support/desFacWriter.hpp"
#include "support/capture.hpp"

using dravik::result;
using testing_support::CoutCapture;
using testing_support::expectErr;
using testing_support::modelPair;
using key = dravik::common::dataBase::key;

namespace {
struct pairFiles {
    std::string dir = testing_support::scratchDir();
    std::string des = dir + "/run.des";
    std::string facPath = dir + "/run.fac";
    pairFiles() {
        modelPair m;
        testing_support::writeFile(des, m.des());
        testing_support::writeFile(facPath, m.facFile());
    }
};
} // namespace

TEST(samcefAttachments, attachFindReattachAndDelete) {
    pairFiles files;
    CoutCapture out;
    {
        dravik::samcef::dataBase db;
        db.attachDesFac(files.des, files.facPath, {}, {});
        db.attachDesFac(files.des, files.facPath, {1}, {"first"});
        EXPECT_EQ(db.getNbrAttachments(), 1);
        EXPECT_EQ(db.getAttachmentNbrLoadCases(files.facPath), 1);
        std::set<std::string> names{"stale"};
        db.getAttachmentLcNames(files.facPath, names);
        EXPECT_EQ(names, (std::set<std::string>{"first"}));
        db.getAttachmentLcNames("other.fac", names);
        EXPECT_TRUE(names.empty());
        EXPECT_EQ(db.getAttachmentNbrResults(files.facPath, "first"), 7);
        EXPECT_EQ(db.getAttachmentNbrResults("other.fac", "first"), 0);

        // Lists of different lengths keep the earlier content.
        expectErr([&] { db.attachDesFac(files.des, files.facPath, {1, 2}, {"x"}); });
        EXPECT_EQ(db.getAttachmentNbrLoadCases(files.facPath), 1);

        out.clear();
        db.deleteAttachment("nothing.fac");
        EXPECT_EQ(out.str(), "Attachement not found: \"nothing.fac\"\n");
        out.clear();
        db.deleteAttachment(files.facPath);
        EXPECT_EQ(out.str(), "Delete Attachment \"" + files.facPath + "\"...   Closing file \"" +
                                 files.facPath + "\".\n finished.\n");
        EXPECT_EQ(db.getNbrAttachments(), 0);
        std::set<std::string> lc, sc{"kept"};
        expectErr([&] { db.getAttachmentLcScNames(files.facPath, lc, sc); });
        EXPECT_EQ(sc, (std::set<std::string>{"kept"}));
    }
}

TEST(samcefAttachments, extractionByKeyListKeepsPlyEntries) {
    pairFiles files;
    CoutCapture out;
    dravik::samcef::dataBase db;
    db.attachDesFac(files.des, files.facPath, {}, {});
    std::map<key, result*> results;
    dravik::resKeyList keys;
    keys.addOneKey(result::key(101, 11, 2, 102));
    keys.addOneKey(result::key(101, 13, 2, 102));
    db.getAttachmentResults(files.facPath, "Load Case 1", {"Statics"}, {"Stress Tensor"}, keys,
                            results);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results.begin()->second->getSize(), 2);
    // The same map again: the same result receives the values.
    result* first = results.begin()->second;
    dravik::result sel;
    dravik::result::values v;
    v.setNbrVals(1);
    sel.insertKeyVal(result::key(101, 12, 2, 102), v);
    db.getAttachmentResults(files.facPath, "Load Case 1", {"Statics"}, {"Stress Tensor"}, sel,
                            results);
    EXPECT_EQ(results.begin()->second, first);
    EXPECT_EQ(first->getSize(), 3);
    for (auto& e : results) delete e.second;
    results.clear();

    results[key()] = nullptr;
    out.clear();
    expectErr([&] {
        db.getAttachmentResults("missing.fac", "Load Case 1", {"Statics"}, {"Stress Tensor"}, {},
                                {}, "", results);
    });
    EXPECT_NE(out.str().find("FAC file name = \"missing.fac\""), std::string::npos);
    EXPECT_NE(out.str().find("no such attachement in dataBase."), std::string::npos);
    EXPECT_EQ(results.size(), 1u);
}
