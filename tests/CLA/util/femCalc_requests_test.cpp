// Criterion requests, the output map and its clean-up, and the empty scalar
// results that requests produce before any element is treated.

#include "CLA/util/femCalc_support.hpp"

TEST(femCalcRequests, fiRfReqKeepsItsFiveFields) {
    const fiRfReq none;
    EXPECT_EQ(none.name, "");
    EXPECT_EQ(none.critId, 0);
    EXPECT_EQ(none.calcType, 0);
    EXPECT_FALSE(none.laminateAllowables);
    EXPECT_FALSE(none.plyByPly);

    fiRfReq r("FI_TH", 31, 2, true, false);
    fiRfReq copy(r);
    r.fill("RF_MS", 23, 3, false, true);
    EXPECT_EQ(r.name, "RF_MS");
    EXPECT_EQ(r.critId, 23);
    EXPECT_EQ(r.calcType, 3);
    EXPECT_FALSE(r.laminateAllowables);
    EXPECT_TRUE(r.plyByPly);
    EXPECT_EQ(copy.name, "FI_TH");
    EXPECT_EQ(copy.critId, 31);
    EXPECT_TRUE(copy.laminateAllowables);

    fiRfReq assigned;
    EXPECT_EQ(&(assigned = copy), &assigned);
    EXPECT_EQ(assigned.name, "FI_TH");
    EXPECT_EQ(assigned.calcType, 2);
    EXPECT_FALSE(assigned.plyByPly);
}

// The sanitizer reports any result left undeleted.
TEST(femCalcRequests, cleanOutputsDeletesEveryResultAndEmptiesTheMap) {
    outputMap map;
    femCalc::cleanOutputs(map);
    EXPECT_TRUE(map.empty());

    map["a"] = new result;
    map["b"] = nullptr;
    map["c"] = new result;
    femCalc::cleanOutputs(map);
    EXPECT_TRUE(map.empty());
}

// Requests are turned into results before the walk; an empty input reaches
// no element, so every result stays empty.
TEST(femCalcRequests, usableRequestsGiveOneEmptyScalarResultEach) {
    const dataBase db;
    const result inRes = makeResult("stresses", 2, {});
    result earlier;
    earlier.setName("kept");
    result unnamed;
    outputs out;
    out.map["pre"] = &earlier;
    out.map[""] = &unnamed;

    const std::vector<fiRfReq> requests = {
        {"fi", 31, 2, false, false},   // Tsai-Hill failure index
        {"rf", 31, 3, false, true},    // its reserve factor
        {"eq", 12, 1, true, false},    // Von Mises 2D equivalent value
        {"twEq", 41, 1, false, false}, // Tsai-Wu has no equivalent value
        {"twFi", 41, 2, false, false},
        {"fi", 12, 1, false, false},   // name taken by an earlier request
        {"fi", 99, 2, false, false},   // reported even for an unknown criterion
        {"pre", 12, 2, false, false},  // name already in the map
        {"bad", 99, 2, false, false},  // unknown criterion
        {"kind", 12, 4, false, false}, // unknown kind
        fiRfReq(),                     // "" is in the map
        {"FI", 31, 2, false, false},   // names differ by case
        {"fi2", 31, 2, false, false},  // same request, other name
    };
    CoutCapture cap;
    femCalc::calcFiniteElementCriteria(nullptr, db, nullptr, &inRes, 1.0f, requests, out.map);

    EXPECT_EQ(cap.lines(), (lines{"Cannot return more than one Result \"fi\"",
                                  "Cannot return more than one Result \"fi\"",
                                  "Cannot return more than one Result \"pre\"",
                                  "Cannot return more than one Result \"\""}));
    EXPECT_EQ(out.names(), (lines{"", "FI", "eq", "fi", "fi2", "pre", "rf", "twFi"}));
    EXPECT_EQ(out.map.at("pre"), &earlier);
    EXPECT_EQ(earlier.getName(), "kept");
    EXPECT_EQ(out.map.at(""), &unnamed);
    for (const char* name : {"FI", "eq", "fi", "fi2", "rf", "twFi"}) {
        const result& r = out.at(name);
        EXPECT_EQ(r.getName(), name);
        EXPECT_EQ(r.getTensorOrder(), 0) << name;
        EXPECT_EQ(r.getFormat(), 1) << name;
        EXPECT_EQ(r.getSize(), 0) << name;
        EXPECT_EQ(r.getIntId(0), 0) << name;
    }
    EXPECT_NE(out.map.at("fi"), out.map.at("fi2"));
    // The results of the caller are the caller's to delete.
    out.map.erase("pre");
    out.map.erase("");
}

TEST(femCalcRequests, noRequestLeavesTheOutputMapAsItWas) {
    const dataBase db;
    const result inRes = makeResult("stresses", 2, {});
    outputs out;
    CoutCapture cap;
    femCalc::calcFiniteElementCriteria(nullptr, db, nullptr, &inRes, 1.0f, {}, out.map);
    EXPECT_TRUE(out.map.empty());
    EXPECT_EQ(cap.str(), "");
}
