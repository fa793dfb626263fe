/*
 * Pins down what each way of copying, clearing or resetting a laminate keeps and what it drops.
 * Its state falls into parts with different lives: the definition, the properties under one
 * calculated mark, the response, and the shear factors shared by all laminates. The tests start
 * from a laminate with every part filled and look at each part after one operation.
 */
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CLA/laminate/laminate_support.hpp"

namespace {

// calculate comes last, so that the mark, the matrices and the response it sets are what a test
// starts from.
laminate withEverything() {
    laminate l = threePlies();
    l.insertAllowables({{"s1t", 1500.0f}, {"F12", -1e-6f}});
    std::map<std::string, std::string> mm = {{"L", "mm"}};
    dravik::cla::units u;
    u.setUnits(mm);
    l.setUnits(u);
    calculate(l);
    return l;
}

// Definition, allowables, units and computed properties agree.
void expectSameDefinitionAndProperties(laminate& a, laminate& b) {
    // The ABBD is compared by its size alone and alfaGh2 value by value. The response is left out
    // on purpose of use: copies differ from their source there, and the callers check it with
    // anyResponse.
    EXPECT_EQ(a.getId(), b.getId());
    EXPECT_EQ(pliesOf(a), pliesOf(b));
    EXPECT_EQ(a.getRefT(), b.getRefT());
    EXPECT_EQ(a.getRefH(), b.getRefH());
    EXPECT_EQ(lamFields::word(a), lamFields::word(b));
    EXPECT_EQ(a.getDataAllowables(), b.getDataAllowables());
    EXPECT_EQ(lamFields::calculated(a), lamFields::calculated(b));
    EXPECT_EQ(lamFields::thickness(a), lamFields::thickness(b));
    EXPECT_EQ(lamFields::surfacicMass(a), lamFields::surfacicMass(b));
    EXPECT_EQ(lamFields::ABBD(a).getSize(), lamFields::ABBD(b).getSize());
    EXPECT_EQ(valuesOf(lamFields::alfaGh2(a)), valuesOf(lamFields::alfaGh2(b)));
}

} // namespace

TEST(LaminateLifecycle, NewLaminate) {
    laminate l;
    EXPECT_EQ(l.getNbrPlies(), 0);
    EXPECT_TRUE(l.getId().isNil());
    EXPECT_EQ(l.getRefT(), 0.0f);
    EXPECT_EQ(l.getRefH(), 0.0f);
    EXPECT_EQ(lamFields::word(l), defaultWord);
    EXPECT_TRUE(l.getDataAllowables().empty());
    EXPECT_EQ(lamFields::ilss(l), 0.0f);
    EXPECT_FALSE(lamFields::calculated(l));
    EXPECT_EQ(lamFields::thickness(l), 0.0f);
    // Size 0 means that no matrix has been set up yet, unlike the 6 that remains after clearPlies.
    EXPECT_EQ(lamFields::ABBD(l).getSize(), 0);
    EXPECT_EQ(lamFields::alfaGh2(l).getSize(), 0);
    EXPECT_FALSE(anyResponse(l));
    EXPECT_EQ(lamFields::epsFM(l).getSize(), 0);
}

TEST(LaminateLifecycle, CopiesCarryNoResponse) {
    laminate source = withEverything();
    laminate copy(source);
    expectSameDefinitionAndProperties(copy, source);
    EXPECT_TRUE(lamFields::calculated(copy));
    EXPECT_FALSE(anyResponse(copy));
    EXPECT_EQ(lamFields::epsFM(copy).getSize(), 0);
    // The plies travel whole, their stored results included.
    EXPECT_TRUE(copy.getPly(0)->inf.done);
    EXPECT_EQ(copy.getPly(2)->sup.sigma.component(5), 12.0f);
    // Deep: the copy's matrices and plies are its own.
    lamFields::ABBD(copy).component(0, 0) = 7.0f;
    copy.editPly(1)->angle = 10.0f;
    EXPECT_EQ(lamFields::ABBD(source).component(0, 0), 1.0f);
    EXPECT_EQ(source.getPly(1)->angle, 45.0f);
    EXPECT_TRUE(anyResponse(source));

    laminate target = withEverything();
    // Assigning an empty laminate has to wipe a full one: plies, mark, response and units all go.
    target = laminate();
    EXPECT_EQ(target.getNbrPlies(), 0);
    EXPECT_FALSE(lamFields::calculated(target));
    EXPECT_FALSE(anyResponse(target));
    EXPECT_EQ(lamFields::word(target), defaultWord);

    laminate other;
    other = source;
    expectSameDefinitionAndProperties(other, source);
    EXPECT_FALSE(anyResponse(other));

    // Assigned to itself: definition and properties stay, the response goes.
    laminate self = withEverything();
    // The second name makes source and target one object, so an assignment that cleared its target
    // before reading the source would lose the plies.
    laminate& alias = self;
    self = alias;
    laminate reference = withEverything();
    expectSameDefinitionAndProperties(self, reference);
    EXPECT_FALSE(anyResponse(self));
}

TEST(LaminateLifecycle, ClearAndClearPlies) {
    laminate l = withEverything();
    lamFields::ilss(l) = 33.0f;
    l.clearPlies();
    EXPECT_EQ(l.getNbrPlies(), 0);
    // The properties were those of the plies gone.
    EXPECT_FALSE(lamFields::calculated(l));
    // Only the mark is dropped: the matrix keeps its size, and the response flags stay, so the
    // mark has to be asked before the properties are used.
    EXPECT_EQ(lamFields::ABBD(l).getSize(), 6);
    EXPECT_EQ(l.getId(), idfier(12, "lam"));
    EXPECT_EQ(l.getRefT(), 20.0f);
    EXPECT_EQ(l.getDataAllowables().size(), 2u);
    EXPECT_EQ(lamFields::ilss(l), 33.0f);
    EXPECT_TRUE(lamFields::Mdefined(l));

    // The factors are static and outlive the laminate, and ShearFactorsAreShared expects to find
    // them at 1. The guard is therefore declared before the first change.
    const shearFactorsKept kept;
    laminate::setMuxMuy(0.5f, 2.0f);
    l = withEverything();
    l.clear();
    EXPECT_EQ(l.getNbrPlies(), 0);
    EXPECT_TRUE(l.getId().isNil());
    EXPECT_EQ(l.getRefT(), 0.0f);
    EXPECT_EQ(l.getRefH(), 0.0f);
    EXPECT_EQ(lamFields::word(l), defaultWord);
    EXPECT_TRUE(l.getDataAllowables().empty());
    EXPECT_FALSE(lamFields::calculated(l));
    EXPECT_EQ(lamFields::thickness(l), 0.0f);
    EXPECT_EQ(lamFields::surfacicMass(l), 0.0f);
    EXPECT_EQ(lamFields::ABBD(l).getSize(), 0);
    EXPECT_EQ(lamFields::alfaGh2(l).getSize(), 0);
    EXPECT_FALSE(anyResponse(l));
    EXPECT_EQ(laminate::getMux(), 0.5f);
    EXPECT_EQ(laminate::getMuy(), 2.0f);
}

TEST(LaminateLifecycle, ShearFactorsAreShared) {
    const shearFactorsKept kept;
    EXPECT_EQ(laminate::getMux(), 1.0f);
    EXPECT_EQ(laminate::getMuy(), 1.0f);
    // Made before the factors change, to show that its mark survives; the other two are made after
    // it, to show that construction does not put the factors back to 1.
    laminate calculated = withEverything();
    laminate::setMuxMuy(0.8f, 0.9f);
    laminate fresh;
    laminate copy(calculated);
    EXPECT_EQ(laminate::getMux(), 0.8f);
    EXPECT_EQ(laminate::getMuy(), 0.9f);
    EXPECT_TRUE(lamFields::calculated(calculated)); // nothing marked out of date
}

TEST(LaminateLifecycle, ResponseReset) {
    laminate l = withEverything();
    l.addPly(idfier(1), 0.1f, 0.0f, 0.0f);
    // A ply operation drops the properties, not the response.
    EXPECT_FALSE(lamFields::calculated(l));
    EXPECT_TRUE(lamFields::Mdefined(l));

    l.reInitResponse();
    EXPECT_FALSE(anyResponse(l));
    EXPECT_EQ(lamFields::T0(l), 0.0f);
    // The vectors are set to zeros at full size, six and two components, and not emptied.
    EXPECT_EQ(valuesOf(lamFields::epsFM(l)), std::vector<float>(6, 0.0f));
    EXPECT_EQ(valuesOf(lamFields::sigQ(l)), std::vector<float>(2, 0.0f));
    // The loop includes the ply added above. As the flags go and the numbers stay, a reader of ply
    // results has to test the flag first.
    for (int i = 0; i < l.getNbrPlies(); ++i) {
        const ply& p = *l.getPly(i);
        EXPECT_FALSE(p.inf.done || p.inf.Tdefined || p.inf.Hdefined || p.mid.done || p.sup.done ||
                     p.sup.Tdefined)
            << i;
    }
    // The values themselves stay.
    EXPECT_EQ(l.getPly(0)->inf.T, 30.0f);
    EXPECT_EQ(l.getPly(0)->inf.z, -0.5f);
    EXPECT_EQ(l.getPly(0)->sup.sigma.component(5), 12.0f);
}
