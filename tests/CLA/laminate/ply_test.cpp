/*
 * Checks how a ply is built, copied and assigned. A ply carries results at three positions, inf,
 * mid and sup, and expectNewState describes what all three look like before anything is computed.
 * withResults makes the opposite, a ply with a mark at each position. The copy test sets the two
 * against each other to show that an assignment carries results over and also removes them.
 */
#include <climits>
#include <vector>

#include <gtest/gtest.h>

#include "CLA/laminate/laminate_support.hpp"

namespace {

// Compared as a whole vector, so a strain or stress vector of a size other than six fails just as
// a non-zero value does.
const std::vector<float> zeros6(6, 0.0f);

// A ply is new: no geometry, no matrices, nothing stored at any position.
void expectNewState(const ply& p) {
    EXPECT_EQ(p.inf.z, 0.0f);
    EXPECT_EQ(p.mid.z, 0.0f);
    EXPECT_EQ(p.sup.z, 0.0f);
    // A new matrix has size 0, which is not the same as a matrix filled with zeros.
    EXPECT_EQ(p.inf.sigQMat.getSize(), 0);
    EXPECT_EQ(p.mid.sigQMat.getSize(), 0);
    EXPECT_EQ(p.sup.sigQMat.getSize(), 0);
    const bool flags[] = {p.inf.done, p.inf.Tdefined, p.inf.Hdefined, p.mid.done, p.mid.Tdefined,
                          p.mid.Hdefined, p.sup.done, p.sup.Tdefined, p.sup.Hdefined};
    for (bool f : flags) EXPECT_FALSE(f);
    const float values[] = {p.inf.T, p.inf.deltaT, p.inf.H, p.inf.deltaH, p.mid.T, p.mid.deltaT,
                            p.mid.H, p.mid.deltaH, p.sup.T, p.sup.deltaT, p.sup.H, p.sup.deltaH};
    for (float v : values) EXPECT_EQ(v, 0.0f);
    const dravik::algebra::vectorN* vectors[] = {&p.inf.epsilon, &p.inf.sigma, &p.inf.epsilonEq,
                                                 &p.mid.epsilon, &p.mid.sigma, &p.mid.epsilonEq,
                                                 &p.sup.epsilon, &p.sup.sigma, &p.sup.epsilonEq};
    for (const auto* v : vectors) EXPECT_EQ(valuesOf(*v), zeros6);
}

// Each position gets a different kind of mark, and mid.Tdefined stays false beside mid.Hdefined,
// so a copy that skips a position or mixes up two flags is noticed.
ply withResults() {
    ply p(idfier("a"), idfier(2), 0.25f, 30.0f, 45.0f);
    p.inf.z = -0.125f;
    p.sup.sigQMat.initUnit(2);
    p.mid.done = p.mid.Hdefined = true;
    p.mid.H = 0.75f;
    p.mid.epsilonEq.component(3) = 2e-3f;
    return p;
}

} // namespace

TEST(Ply, Constructors) {
    const ply d;
    EXPECT_TRUE(d.plyId.isNil());
    // The default material is the integer identifier 0, which is not nil, while the default ply
    // identifier is nil.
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
    EXPECT_EQ(copy.inf.z, -0.125f);
    EXPECT_TRUE(copy.mid.done);
    EXPECT_TRUE(copy.mid.Hdefined);
    EXPECT_FALSE(copy.mid.Tdefined);
    EXPECT_EQ(copy.mid.H, 0.75f);
    EXPECT_EQ(copy.mid.epsilonEq.component(3), 2e-3f);
    EXPECT_EQ(copy.sup.sigQMat.getSize(), 2);
    copy.mid.epsilonEq.component(3) = 9.0f;
    // An off-diagonal term of the unit matrix, 0 in the source, so storage shared between the two
    // would show as 9 there.
    copy.sup.sigQMat.component(0, 1) = 9.0f;
    EXPECT_EQ(source.mid.epsilonEq.component(3), 2e-3f);
    EXPECT_EQ(source.sup.sigQMat.component(0, 1), 0.0f);

    // A fresh ply assigned over one with results leaves nothing of them.
    ply target = withResults();
    const ply fresh(idfier("b"), 1.0f, 0.0f, 0.0f);
    target = fresh;
    EXPECT_EQ(target.matId, idfier("b"));
    EXPECT_TRUE(target.plyId.isNil());
    expectNewState(target);

    ply self = withResults();
    const ply& alias = self;
    // An assignment that released the target's storage before reading the source would lose the
    // matrix and the strains here.
    self = alias;
    EXPECT_TRUE(self.mid.done);
    EXPECT_EQ(self.mid.epsilonEq.component(3), 2e-3f);
    EXPECT_EQ(self.sup.sigQMat.getSize(), 2);
}
