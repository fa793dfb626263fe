// Frames given in frames given in other frames: chains of any length are
// worked through without recursion, and a failure on a chain is reported by
// every frame of it, from the one that failed down to the first asked, as
// the nested resolutions of each frame would report it.

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/coordSys/coordSys.hpp"
#include "SAMCEF/coordSys/coordSys_support.hpp"
#include "support/capture.hpp"

using namespace testing_support;
using neutralFrame = dravik::common::coordSys;
using Lines = std::vector<std::string>;

namespace {

const std::string here = "SAMCEF/coordSys/coordSys:N";

// Frame 1 a shift of the basic frame by (1, 0, 0), each frame k after it
// the same shift of frame k - 1, its origin and its three vectors given in
// frame k - 1: frame k has its origin at (k, 0, 0) and the basic axes.
void fillChain(samcefDb& db, int n) {
    samcefFrame& first = readFrame(db, "I 1 TYPE CAR ORIGIN 1. 0. 0. V1 1. 0. 0. V2 0. 1. 0. V3 0. 0. 1.");
    auto& frames = db.getCoordinateSystems();
    for (int id = 2; id <= n; ++id) {
        samcefFrame& f = frames[id];
        f = first;
        f.setId(id);
        std::int32_t* w = const_cast<std::int32_t*>(wordPeek::of(f));
        w[1] = id;
        for (int k : {3, 7, 12, 17}) w[k] = id - 1;
    }
}

void expectShift(const samcefFrame& f, float x) {
    const axes a = axesOf(f);
    EXPECT_EQ(comps(a.O), comps(vec(x, 0, 0)));
    EXPECT_EQ(comps(a.V1), comps(vec(1, 0, 0)));
    EXPECT_EQ(comps(a.V2), comps(vec(0, 1, 0)));
    EXPECT_EQ(comps(a.V3), comps(vec(0, 0, 1)));
}

// What a frame prints when its resolution passes a failure on.
Lines failureListing(const neutralFrame& f, const std::string& at) {
    const Lines out{"CSID = " + std::to_string(f.getId()), "CSTYPE = " + std::to_string(f.getType())};
    return out + linesOf(written(f)) + raisedLines(at, "coordSys::buildWrt0", "rethrow.") + tracedLines(at, "coordSys::buildWrt0");
}

// The lines of the cascade, and the source lines its "rethrow." blocks are
// raised and traced from: a frame reports from the same place whether it was
// asked first or met on the chain.
struct cascade {
    Lines lines;
    std::vector<std::string> sites;
};

cascade cascadeOf(const std::vector<std::string>& printed) {
    cascade c;
    c.lines = withoutLineNumbers(printed);
    for (std::size_t k = 0; k + 1 < printed.size(); ++k)
        if (printed[k + 1] == "   rethrow." || printed[k].rfind("Error caught in :  SAMCEF/", 0) == 0)
            c.sites.push_back(printed[k]);
    return c;
}

} // namespace

// 200,000 frames, each given in the one before: as deep a chain as a file
// may hold resolves, from the top, and again from the bottom up.
TEST(SamcefFrameChain, DeepChainsResolveWithoutRecursion) {
    const int n = 200000;
    samcefDb db;
    fillChain(db, n);
    auto& frames = db.getCoordinateSystems();
    frames.at(n).buildWrt0(db, false);
    expectShift(frames.at(n), n);
    expectShift(frames.at(n / 2), n / 2);
    expectShift(frames.at(1), 1);

    // A change at the bottom reaches the top in the next pass.
    const float x = 5.0f;
    std::memcpy(const_cast<std::int32_t*>(wordPeek::of(frames.at(1))) + 4, &x, sizeof x);
    db.makeAllCoordSysWrt0(true);
    expectShift(frames.at(n), n + 4);
    frames.at(n).buildWrt0(db, true);
    expectShift(frames.at(n), n + 4);
}

// The chain closed on itself: the loop is refused at the frame that meets
// it again, and every frame of the loop reports the failure, the frame first
// asked last, none of them resolved.
TEST(SamcefFrameChain, DeepLoopsAreRefused) {
    const int n = 30000;
    samcefDb db;
    fillChain(db, n);
    auto& frames = db.getCoordinateSystems();
    const_cast<std::int32_t*>(wordPeek::of(frames.at(1)))[3] = n;

    // Every frame of the chain lists itself: the listing is kept at
    // its start and its end, as it is fed from the capture.
    endsOfOutput sink;
    testing_support::CoutCapture printed;
    const dravik::err e = expectErr([&] { frames.at(n).buildWrt0(db, false); });
    printed.feed(sink);
    EXPECT_EQ(e.getFunctionText(), "coordSys::buildWrt0");

    // Frame 1 meets frame n again; frame 1 reports first, frame n last.
    const Lines circular = raisedLines(here, "coordSys::buildWrt0", "circular chain of reference systems.");
    const Lines first = failureListing(frames.at(1), here);
    const Lines last = failureListing(frames.at(n), here);
    expectOutputEnds(sink, circular + first, last);
    EXPECT_EQ(sink.listings, n);
    for (int id : {1, n / 2, n}) EXPECT_FALSE(frames.at(id).getWrt0defined()) << id;
}

// A failure inside a chain: the frame that failed reports it, then each
// frame above it, every one from the same lines of its resolution; the
// frames below stay resolved. Systems of the solver-neutral kinds held by
// the database report through both resolutions, the neutral one and the
// frame's.
TEST(SamcefFrameChain, FailuresOnAChainAreReportedByEveryFrame) {
    {
        samcefDb db;
        fillChain(db, 3);
        auto& frames = db.getCoordinateSystems();
        const float zero = 0.0f;
        for (int k = 18; k <= 20; ++k)  // V3 of frame 2
            std::memcpy(const_cast<std::int32_t*>(wordPeek::of(frames.at(2))) + k, &zero, sizeof zero);
        CoutCapture cap;
        expectErr([&] { frames.at(3).buildWrt0(db, false); });
        const cascade c = cascadeOf(cap.lines());
        EXPECT_EQ(c.lines, raisedLines(here, "coordSys::buildWrt0", "invalid vector V3.") +
                               failureListing(frames.at(2), here) + failureListing(frames.at(3), here));
        ASSERT_EQ(c.sites.size(), 4u);
        EXPECT_EQ(c.sites[0], c.sites[2]);
        EXPECT_EQ(c.sites[1], c.sites[3]);
        EXPECT_TRUE(frames.at(1).getWrt0defined());
        EXPECT_FALSE(frames.at(2).getWrt0defined());
        EXPECT_FALSE(frames.at(3).getWrt0defined());
    }
    {
        samcefDb db;
        auto& frames = db.getCoordinateSystems();
        for (int id : {11, 12}) {
            neutralFrame n;
            n.setToZero();
            n.setId(id);
            n.setRid(id - 1);
            n.setWrt0defined(false);
            frames[id] = n;
        }
        CoutCapture cap;
        expectErr([&] { frames.at(12).buildWrt0(db, false); });
        const std::string lookupAt = "SAMCEF/dataBase/coordSysFunctions:N";
        const std::string neutralAt = "COMMON/coordSys/coordSys:N";
        EXPECT_EQ(withoutLineNumbers(cap.lines()),
                  Lines{"id of the searched coordinate system is 10."} +
                      raisedLines(lookupAt, "dataBase::getCoordSys", "coordSys not found !") +
                      tracedLines(lookupAt, "dataBase::getCoordSys") + failureListing(frames.at(11), neutralAt) +
                      failureListing(frames.at(11), here) + failureListing(frames.at(12), neutralAt) +
                      failureListing(frames.at(12), here));
    }
}

// Systems of the solver-neutral kinds held by the database, each given in
// the one before: the resolution of all of them resolves each once, so that
// a long chain costs its length, not its square.
TEST(SamcefFrameChain, NeutralChainsResolveOnceByTheWholeResolution) {
    const int n = 20000;
    samcefDb db;
    auto& frames = db.getCoordinateSystems();
    for (int id = 1; id <= n; ++id) {
        neutralFrame s;
        s.setToZero();
        s.setId(id);
        s.setRid(id - 1);
        s.setPoint(0, vec(1, 0, 0));
        s.setPoint(1, vec(1, 0, 1));
        s.setPoint(2, vec(2, 0, 0));
        s.setWrt0defined(false);
        frames[id] = s;
    }
    db.makeAllCoordSysWrt0(true);
    for (int id : {1, n / 2, n}) expectShift(frames.at(id), static_cast<float>(id));
}
