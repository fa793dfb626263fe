/*
 * Checks setToCombili, which turns a load into the weighted sum of others. Components are summed
 * directly, temperatures as increments over a reference, and the result takes the units and
 * component types of the first operand. The target keeps its own identifier but loses its shell
 * results. target() builds a load with recognisable values, and expectUntouched looks for them
 * after a refusal.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CLA/load/load_support.hpp"

using dravik::cla::idfier;
using dravik::cla::units;

namespace {

// Components stay at zero with the default types, so sums of these loads differ in temperature
// alone.
load thermal(float inf, float sup) {
    load l;
    l.setTinfsup(0, inf, sup);
    return l;
}

// The target after a refused combination: what it was before.
void expectUntouched(const load& l) {
    EXPECT_EQ(l.getId(), idfier("target"));
    EXPECT_EQ(valuesOf(l.getFM()), (std::vector<float>{9, 9, 9, 0, 0, 0}));
    EXPECT_EQ(l.getTinf(), 99.0f);
    EXPECT_NE(l.getShellForces(), nullptr);
}

// The nines, the 99 degrees and the shell forces all differ from what a new load holds, so a
// target that was reset before the refusal is noticed.
load target() {
    load l;
    l.setId(idfier("target"));
    l.setMembrane(vec({9.0f, 9.0f, 9.0f}), 2, 2, 2);
    l.setTinfsup(0, 99.0f, 99.0f);
    l.setShellForces(shellResult("f", 2, {{1, 1.0f}}));
    return l;
}

} // namespace

TEST(LoadCombili, OneOperand) {
    load op;
    // populated() carries shell results and a moisture of type 10, and setToCombili refuses such a
    // type; the copy made here leaves the finite-element parts out.
    op.assignAllButFem(populated());
    op.setHinfsup(0, 0.5f, 1.5f);
    load l = target();
    l.setToCombili(20.0f, 0.25f, {1.0f}, {&op});
    EXPECT_EQ(l.getId(), idfier("target"));
    EXPECT_EQ(loadFields::word(l), loadFields::word(op));
    EXPECT_EQ(valuesOf(l.getFM()), valuesOf(op.getFM()));
    EXPECT_EQ(valuesOf(l.getQ()), valuesOf(op.getQ()));
    EXPECT_EQ(typesOf(l), typesOf(op));
    EXPECT_EQ(loadFields::thermalType(l), 0);
    EXPECT_FLOAT_EQ(l.getTinf(), 20.0f);
    EXPECT_FLOAT_EQ(l.getTsup(), 80.0f);
    EXPECT_FLOAT_EQ(l.getHinf(), 0.5f);
    EXPECT_FLOAT_EQ(l.getHsup(), 1.5f);
    for (const dravik::result* r : shellSlots(l)) EXPECT_EQ(r, nullptr);
}

TEST(LoadCombili, TemperaturesAreIncrementsOverTheReference) {
    struct testCase {
        std::vector<load> operands;
        std::vector<float> factors;
        float refT;
        int type;
        float inf, sup;
    };
    // Worked for the first case: inf is 20 + 0.5*(20-20) + 0.5*(60-20) = 40 and sup is 20 +
    // 0.5*(40-20) + 0.5*(80-20) = 60. An operand without a temperature adds no increment, so the
    // third case gives 20 + 30 = 50. When no operand has one, the result stays undefined with
    // zeros, not with the reference.
    const std::vector<testCase> cases = {
        {{thermal(20, 40), thermal(60, 80)}, {0.5f, 0.5f}, 20.0f, 0, 40.0f, 60.0f},
        {{thermal(30, 30)}, {2.0f}, 20.0f, 0, 40.0f, 40.0f},
        {{load(), thermal(50, 50)}, {1.0f, 1.0f}, 20.0f, 0, 50.0f, 50.0f},
        {{load(), load()}, {1.0f, 3.0f}, 20.0f, -1, 0.0f, 0.0f},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const testCase& c = cases[i];
        std::vector<const load*> ops;
        for (const load& o : c.operands) ops.push_back(&o);
        load l;
        l.setToCombili(c.refT, 0.0f, c.factors, ops);
        EXPECT_EQ(loadFields::thermalType(l), c.type) << i;
        EXPECT_FLOAT_EQ(l.getTinf(), c.inf) << i;
        EXPECT_FLOAT_EQ(l.getTsup(), c.sup) << i;
        EXPECT_FALSE(l.isHdefined()) << i;
    }
}

TEST(LoadCombili, OperandsAreConvertedToTheFirstOnesUnits) {
    load first; // default units: m, N, degrees Celsius
    first.setMembrane(vec({100.0f, 0.0f, 0.0f}), 1, 2, 1);
    first.setTinfsup(0, 10.0f, 10.0f);
    load second;
    units mmK;
    mmK.setUnits(std::map<std::string, std::string>{{"L", "mm"}, {"T", "K"}});
    second.setUnits(mmK);
    second.setMembrane(vec({1.0f, 0.5f, 2.0f}), 1, 2, 1);
    second.setTinfsup(0, 303.15f, 313.15f);

    load l;
    l.setToCombili(0.0f, 0.0f, {1.0f, 2.0f}, {&first, &second});
    EXPECT_EQ(loadFields::word(l), defaultWord);
    const std::vector<float> fm = valuesOf(l.getFM());
    // 1 N/mm is 1000 N/m, so the second operand adds 2 * 1000 to the 100 of the first. The middle
    // component has type 2 and adds 2 * 0.5 unscaled.
    EXPECT_FLOAT_EQ(fm[0], 100.0f + 2.0f * 1000.0f);
    EXPECT_FLOAT_EQ(fm[1], 1.0f); // strains are not converted
    EXPECT_FLOAT_EQ(fm[2], 4000.0f);
    // 303.15 K is 30 degrees Celsius: the conversion shifts the value as well as the unit.
    // Subtracting 273.15 in float loses digits, hence the tolerance.
    EXPECT_NEAR(l.getTinf(), 10.0f + 2.0f * 30.0f, 1e-4f);
    EXPECT_NEAR(l.getTsup(), 10.0f + 2.0f * 40.0f, 1e-4f);
    EXPECT_EQ(loadFields::word(second), loadFields::word(mmK)); // operands are only read
}

TEST(LoadCombili, RefusedOperandsLeaveTheTargetAsItWas) {
    load plain = thermal(20, 20);
    load femMoisture;
    femMoisture.setHinfsup("fem", 0.0f, 0.0f);
    load otherTypes;
    // Differs from plain only in the type of the first flexural component; the values are zero in
    // both.
    otherTypes.setFlexural(vec({0, 0, 0}), "SC", "FM", "FM");
    // The sum holds no shell results for a finite-element component.
    load femForces;
    femForces.setMembrane(vec({0, 0, 0}), "femFM", "FM", "FM");

    struct refused {
        std::vector<float> factors;
        std::vector<const load*> operands;
        std::string message;
    };
    // The type alone decides: the finite-element moisture is refused although its values are zero
    // and its factor is 0.
    const std::vector<refused> cases = {
        {{1.0f, 1.0f}, {&plain, &plain, &plain}, "incompatible sizes"},
        {{1.0f, 0.0f}, {&plain, &femMoisture},
         "no finite element components are accepted in load object"},
        {{1.0f}, {&femForces}, "no finite element components are accepted in load object"},
        {{1.0f, 1.0f}, {&plain, &otherTypes}, "incompatible component types"},
        {{1.0f}, {nullptr}, "null load pointer"},
    };
    for (const refused& c : cases) {
        load l = target();
        CoutCapture out;
        EXPECT_EQ(expectErr([&] { l.setToCombili(20.0f, 0.0f, c.factors, c.operands); })
                      .getFunctionText(),
                  "load::setToCombili(...)");
        EXPECT_EQ(withoutLineNumbers(out.lines()),
                  raised("load::setToCombili", c.message) + traced("load::setToCombili(...)"));
        expectUntouched(l);
    }
}

TEST(LoadCombili, EmptyAndSelfCombinations) {
    load l = target();
    l.setToCombili(20.0f, 1.0f, {}, {});
    // With no operands the sum is a new load's state, so the 9s, the temperature and the shell
    // forces of the target go, and the identifier alone stays.
    EXPECT_EQ(l.getId(), idfier("target"));
    expectInitialState(l);

    // The target may be an operand: its values before the call count.
    load self = target();
    // 2*9 + 1*9 = 27 and 2*99 + 1*99 = 297. Writing to the target while the operands are still
    // being read would give other numbers. The shell forces held by the operand do not get it
    // refused, as its component types are plain ones.
    self.setToCombili(0.0f, 0.0f, {2.0f, 1.0f}, {&self, &self});
    EXPECT_EQ(valuesOf(self.getFM()), (std::vector<float>{27, 27, 27, 0, 0, 0}));
    EXPECT_FLOAT_EQ(self.getTinf(), 297.0f);
    EXPECT_EQ(self.getShellForces(), nullptr);
}
