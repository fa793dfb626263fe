#include <climits>
#include <vector>

#include <gtest/gtest.h>

#include "CLA/laminate/laminate_support.hpp"

namespace {

const std::vector<float> zeros6(6, 0.0f);

// A ply is new: no geometry, no matrices, nothing stored at any position.
void expectNewState(const ply& p) {
    EXPECT_EQ(p.zInf, 0.0f);
    EXPECT_EQ(p.zMid, 0.0f);
    EXPECT_EQ(p.zSup, 0.0f);
    EXPECT_EQ(p.sigQMatInf.getSize(), 0);
    EXPECT_EQ(p.sigQMatMid.getSize(), 0);
    EXPECT_EQ(p.sigQMatSup.getSize(), 0);
    const bool flags[] = {p.doneInf, p.TdefinedInf, p.HdefinedInf, p.doneMid, p.TdefinedMid,
                          p.HdefinedMid, p.doneSup, p.TdefinedSup, p.HdefinedSup};
    for (bool f : flags) EXPECT_FALSE(f);
    const float values[] = {p.TInf, p.deltaTInf, p.HInf, p.deltaHInf, p.TMid, p.deltaTMid,
                            p.HMid, p.deltaHMid, p.TSup, p.deltaTSup, p.HSup, p.deltaHSup};
    for (float v : values) EXPECT_EQ(v, 0.0f);
    const dravik::algebra::vectorN* vectors[] = {&p.epsilonInf, &p.sigmaInf, &p.epsilonEqInf,
                                                 &p.epsilonMid, &p.sigmaMid, &p.epsilonEqMid,
                                                 &p.epsilonSup, &p.sigmaSup, &p.epsilonEqSup};
    for (const auto* v : vectors) EXPECT_EQ(valuesOf(*v), zeros6);
}

ply withResults() {
    ply p(idfier("a"), idfier(2), 0.25f, 30.0f, 45.0f);
    p.zInf = -0.125f;
    p.sigQMatSup.initUnit(2);
    p.doneMid = p.HdefinedMid = true;
    p.HMid = 0.75f;
    p.epsilonEqMid.component(3) = 2e-3f;
    return p;
}

} // namespace

TEST(Ply, Constructors) {
    const ply d;
    EXPECT_TRUE(d.plyId.isNil());
    EXPECT_EQ(d.matId, idfier(0));
    EXPECT_FALSE(d.matId.isNil());
    EXPECT_EQ(d.thickness, 0.0f);
    EXPECT_EQ(d.angle, 0.0f);
    EXPECT_EQ(d.ilss, 0.0f);
    expectNewState(d);

    const ply four(idfier("m"), -0.5f, 90.0f, 35.0f); // the thickness is not tested
    EXPECT_TRUE(four.plyId.isNil());
    EXPECT_EQ(four.matId, idfier("m"));
    EXPECT_EQ(four.thickness, -0.5f);
    EXPECT_EQ(four.angle, 90.0f);
    EXPECT_EQ(four.ilss, 35.0f);
    expectNewState(four);

    const ply five(idfier(1, "p"), idfier("m"), 0.0f, -45.0f, 1.0f);
    EXPECT_EQ(five.plyId, idfier(1, "p"));
    EXPECT_EQ(five.matId, idfier("m"));
    EXPECT_EQ(five.thickness, 0.0f);
    EXPECT_EQ(five.angle, -45.0f);
    EXPECT_EQ(five.ilss, 1.0f);
    expectNewState(five);
}

TEST(Ply, CopiesAreDeep) {
    const ply source = withResults();
    ply copy(source);
    EXPECT_EQ(copy.plyId, idfier("a"));
    EXPECT_EQ(copy.zInf, -0.125f);
    EXPECT_TRUE(copy.doneMid);
    EXPECT_TRUE(copy.HdefinedMid);
    EXPECT_FALSE(copy.TdefinedMid);
    EXPECT_EQ(copy.HMid, 0.75f);
    EXPECT_EQ(copy.epsilonEqMid.component(3), 2e-3f);
    EXPECT_EQ(copy.sigQMatSup.getSize(), 2);
    copy.epsilonEqMid.component(3) = 9.0f;
    copy.sigQMatSup.component(0, 1) = 9.0f;
    EXPECT_EQ(source.epsilonEqMid.component(3), 2e-3f);
    EXPECT_EQ(source.sigQMatSup.component(0, 1), 0.0f);

    // A fresh ply assigned over one with results leaves nothing of them.
    ply target = withResults();
    const ply fresh(idfier("b"), 1.0f, 0.0f, 0.0f);
    target = fresh;
    EXPECT_EQ(target.matId, idfier("b"));
    EXPECT_TRUE(target.plyId.isNil());
    expectNewState(target);

    ply self = withResults();
    const ply& alias = self;
    self = alias;
    EXPECT_TRUE(self.doneMid);
    EXPECT_EQ(self.epsilonEqMid.component(3), 2e-3f);
    EXPECT_EQ(self.sigQMatSup.getSize(), 2);
}
