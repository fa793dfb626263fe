#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CLA/load/load_support.hpp"

using dravik::cla::units;
using names = std::map<std::string, std::string>;

namespace {

units system(const names& n) {
    units u;
    u.setUnits(n);
    return u;
}

const std::string celsius = "\xB0" "C";
const std::string fahrenheit = "\xB0" "F";

} // namespace

TEST(LoadUnits, ComponentsFollowTheirTypes) {
    load l;
    l.setMembrane(vec({1000.0f, 500.0f, 2e6f}), "FM", "SC", "NS");
    l.setFlexural(vec({7.0f, 8.0f, 9.0f}), "FM", "SC", "femSC");
    l.setOutOfPlane(vec({3e6f, 0.25f}), "NS", "SC");
    load fem;
    fem.setMembrane(vec({1000.0f, 0.0f, 0.0f}), "femFM", "femSC", "UNDEF");
    fem.setFlexural(vec({4.0f, 5.0f, 6.0f}), "femFM", "NS", "noFem");
    fem.setOutOfPlane(vec({2000.0f, 6.0f}), "femFM", "fem");

    const units mm = system({{"L", "mm"}});
    l.changeUnits(mm);
    fem.changeUnits(mm);
    const std::vector<float> fm = valuesOf(l.getFM()), q = valuesOf(l.getQ());
    EXPECT_FLOAT_EQ(fm[0], 1.0f);    // force per width
    EXPECT_EQ(fm[1], 500.0f);        // strain
    EXPECT_FLOAT_EQ(fm[2], 2.0f);    // stress
    EXPECT_EQ(fm[3], 7.0f);          // moment per width: N.m/m is N
    EXPECT_FLOAT_EQ(fm[4], 0.008f);  // curvature
    EXPECT_FLOAT_EQ(fm[5], 0.009f);
    EXPECT_FLOAT_EQ(q[0], 3.0f);
    EXPECT_EQ(q[1], 0.25f);
    const std::vector<float> ffm = valuesOf(fem.getFM()), fq = valuesOf(fem.getQ());
    EXPECT_FLOAT_EQ(ffm[0], 1.0f);
    EXPECT_EQ(ffm[3], 4.0f);
    EXPECT_FLOAT_EQ(ffm[4], 5e-6f);
    EXPECT_EQ(ffm[5], 6.0f);
    EXPECT_FLOAT_EQ(fq[0], 2.0f);
    EXPECT_EQ(fq[1], 6.0f);
    EXPECT_EQ(typesOf(l), (std::vector<int>{1, 2, 3, 1, 2, 12, 3, 2}));
    EXPECT_EQ(loadFields::word(l), loadFields::word(mm));

    // Force and length together: kN and mm.
    load k;
    k.setMembrane(vec({1.0f, 0.0f, 0.0f}), "FM", "FM", "FM");
    k.setFlexural(vec({1.0f, 0.0f, 0.0f}), "FM", "FM", "FM");
    k.changeUnits(system({{"L", "mm"}, {"F", "kN"}}));
    EXPECT_FLOAT_EQ(valuesOf(k.getFM())[0], 1e-6f);
    EXPECT_FLOAT_EQ(valuesOf(k.getFM())[3], 1e-3f);
}

TEST(LoadUnits, TemperaturesAndMoistures) {
    load l; // the loadings are converted even when undefined
    l.changeUnits(system({{"T", "K"}}));
    EXPECT_FALSE(l.isTdefined());
    EXPECT_FLOAT_EQ(l.getTinf(), 273.15f);
    EXPECT_FLOAT_EQ(l.getTsup(), 273.15f);

    load f;
    f.setTinfsup(0, 100.0f, 20.0f);
    f.setHinfsup(0, 0.5f, 1.0f);
    f.changeUnits(system({{"T", fahrenheit}}));
    EXPECT_FLOAT_EQ(f.getTinf(), 212.0f);
    EXPECT_FLOAT_EQ(f.getTsup(), 68.0f);
    EXPECT_EQ(f.getHinf(), 0.5f);
    EXPECT_EQ(f.getHsup(), 1.0f);
    f.changeUnits(system({{"T", celsius}}));
    EXPECT_FLOAT_EQ(f.getTinf(), 100.0f);
}

TEST(LoadUnits, ShellResultsRebuiltOnlyWhenTheirFactorIsNotOne) {
    load l = populated(); // in mm
    l.setShellTemperatures(shellResult("temperatures", 0, {{1, 20.0f}, {2, -5.0f}}));
    const std::vector<const dravik::result*> before = shellSlots(l);

    // To its own units: the load is left untouched, results included.
    const float Tinf = l.getTinf();
    l.changeUnits(l);
    std::vector<const dravik::result*> after = shellSlots(l);
    EXPECT_EQ(after, before);
    EXPECT_EQ(after[4]->getName(), "temperatures");
    EXPECT_EQ(testing_support::cidAt(*after[4], 1), 7);
    EXPECT_EQ(l.getTinf(), Tinf);

    // To other forces only: the temperatures, whose unit stays, and the
    // moistures, of the one moisture unit, are kept as they are, with their
    // names and coordinate systems.
    const unsigned int word = loadFields::word(l);
    l.changeUnits(system({{"L", "mm"}, {"F", "kN"}}));
    after = shellSlots(l);
    EXPECT_EQ(after[4], before[4]);
    EXPECT_EQ(after[5], before[5]);
    EXPECT_EQ(after[4]->getName(), "temperatures");
    EXPECT_EQ(testing_support::cidAt(*after[5], 1), 7);
    EXPECT_NE(after[0], before[0]);
    l.changeUnits(system({{"L", "mm"}}));
    ASSERT_EQ(loadFields::word(l), word);
    after = shellSlots(l);

    // Back to metres, degrees Celsius to Kelvin.
    const dravik::result* strains = after[2];
    const dravik::result* moments = after[1];
    l.changeUnits(system({{"T", "K"}}));
    after = shellSlots(l);
    EXPECT_FLOAT_EQ(valueAt(*after[0], 1), 1000.0f); // forces, N/mm to N/m
    EXPECT_EQ(testing_support::cidAt(*after[0], 1), 7);
    EXPECT_EQ(after[0]->getName(), "forces");
    EXPECT_EQ(after[1], moments);
    EXPECT_EQ(after[2], strains);
    EXPECT_FLOAT_EQ(valueAt(*after[3], 1), 4000.0f); // curvatures, 1/mm to 1/m
    EXPECT_FLOAT_EQ(valueAt(*after[4], 1), 293.15f);
    EXPECT_FLOAT_EQ(valueAt(*after[4], 2), 268.15f);
    EXPECT_EQ(after[4]->getName(), "");
    EXPECT_EQ(testing_support::cidAt(*after[4], 1), -9999);
    EXPECT_EQ(after[5], before[5]);
    EXPECT_EQ(valueAt(*after[5], 1), 6.0f);
}

TEST(LoadUnits, FailedConversionLeavesTheLoadAsItWas) {
    load l = populated();
    l.setTinfsup(0, 20.0f, 30.0f);
    l.setShellTemperatures(shellResult("vector temperatures", 1, {{1, 1.0f}}));
    const std::vector<const dravik::result*> before = shellSlots(l);
    const std::vector<float> fm = valuesOf(l.getFM());

    CoutCapture out;
    const dravik::err e = expectErr([&] { l.changeUnits(system({{"T", "K"}})); });
    EXPECT_EQ(e.getFunctionText(), "Rethrowing at the end of load::changeUnits");
    EXPECT_EQ(e.getSourcePath(), "CLA/load/load");
    EXPECT_EQ(e.getMessage(), "after cleaning some mess");
    const lines printed = withoutLineNumbers(out.lines());
    ASSERT_GE(printed.size(), 3u);
    EXPECT_EQ(lines(printed.end() - 3, printed.end()),
              (lines{"Error caught in :  CLA/load/load:N",
                     "   in function : load::changeUnits ",
                     "   error type :  unspecified (undetected)"}));
    EXPECT_NE(out.str().find("result must be scalar."), std::string::npos);

    EXPECT_EQ(shellSlots(l), before);
    EXPECT_EQ(valuesOf(l.getFM()), fm);
    EXPECT_EQ(l.getTinf(), 20.0f);
    EXPECT_EQ(loadFields::word(l), loadFields::word(populated()));
}

// Shell temperatures and moistures as a script makes them, of no tensor
// order nor format set (the finite-element calculations read their first
// value): every change that leaves their values as they are converts the
// load, the results kept as they are.
TEST(LoadUnits, ShellResultsOfNoOrderConvertWhenTheirValuesStay) {
    dravik::result unset = shellResult("m", 0, {{1, 0.5f}});
    unset.setTensorOrder(-1);
    unset.setFormat(-1);
    struct unsetCase {
        const char* what;
        void (load::*set)(const dravik::result&);
        int slot;
        names target;
    };
    const std::vector<unsetCase> cases = {
        {"moistures, length", &load::setShellMoistures, 5, {{"L", "mm"}}},
        {"moistures, force and temperature", &load::setShellMoistures, 5,
         {{"F", "kN"}, {"T", "K"}}},
        {"temperatures, length", &load::setShellTemperatures, 4, {{"L", "mm"}}},
    };
    for (const unsetCase& c : cases) {
        load l;
        l.setMembrane(vec({1000.0f, 0.0f, 0.0f}), "FM", "FM", "FM");
        (l.*c.set)(unset);
        const dravik::result* held = shellSlots(l)[c.slot];
        l.changeUnits(c.target);
        EXPECT_EQ(loadFields::word(l), loadFields::word(system(c.target))) << c.what;
        // 1000 N/m is 1 N/mm, and 1 kN/m.
        EXPECT_FLOAT_EQ(valuesOf(l.getFM())[0], 1.0f) << c.what;
        EXPECT_EQ(shellSlots(l)[c.slot], held) << c.what;
        EXPECT_EQ(valueAt(*held, 1), 0.5f) << c.what;
    }
}

// Shell temperatures whose tensor order or format was never set are read by
// the calculations as real scalars: a change of the temperature unit
// converts them so, and they keep their tags. Complex temperatures, and
// temperatures of another order, are refused as before, the load as it was.
TEST(LoadUnits, ShellTemperaturesOfNoOrderOrFormatConvertAsRealScalars) {
    struct tagCase {
        int order, format;
        bool converts;
    };
    const tagCase cases[] = {{-1, -1, true}, {-1, 1, true}, {0, -1, true},
                             {-1, 2, false}, {1, -1, false}};
    for (const tagCase& c : cases) {
        // Each entry holds what its tags ask for: three values of a vector,
        // a real and an imaginary part of a complex value.
        const int n = (c.order == 1 ? 3 : 1) * (c.format == 2 ? 2 : 1);
        dravik::result made;
        made.setTensorOrder(c.order);
        made.setFormat(c.format);
        for (const auto& e : {std::make_pair(1, 20.0f), std::make_pair(2, -40.0f)}) {
            dravik::result::values v;
            v.setNbrVals(n);
            for (int i = 0; i < n; ++i) v.getVals()[i] = e.second;
            made.insertKeyVal(dravik::result::key(e.first, -999, -999, 0), v);
        }
        load l;
        l.setShellTemperatures(made);
        const dravik::result* held = l.getShellTemperatures();
        CoutCapture out;
        if (!c.converts) {
            expectErr([&] { l.changeUnits(system({{"T", "K"}})); });
            EXPECT_EQ(l.getShellTemperatures(), held) << c.order << " " << c.format;
            EXPECT_EQ(held->getTensorOrder(), c.order);
            EXPECT_EQ(held->getFormat(), c.format);
            EXPECT_EQ(valueAt(*held, 1), 20.0f);
            EXPECT_EQ(loadFields::word(l), defaultWord);
            continue;
        }
        l.changeUnits(system({{"T", "K"}}));
        const dravik::result* kelvin = l.getShellTemperatures();
        ASSERT_NE(kelvin, nullptr);
        EXPECT_FLOAT_EQ(valueAt(*kelvin, 1), 293.15f) << c.order << " " << c.format;
        EXPECT_FLOAT_EQ(valueAt(*kelvin, 2), 233.15f);
        EXPECT_EQ(kelvin->getTensorOrder(), c.order);
        EXPECT_EQ(kelvin->getFormat(), c.format);
        l.changeUnits(system({{"T", fahrenheit}}));
        EXPECT_FLOAT_EQ(valueAt(*l.getShellTemperatures(), 1), 68.0f);
        EXPECT_FLOAT_EQ(valueAt(*l.getShellTemperatures(), 2), -40.0f);
    }
}

// The finite-element calculations read the values of a shell entry whatever
// the tensor order and format its result was given, also in a result made
// by a script, whose order and format were never set, and in one whose
// entries hold more values than its order says (the eight forces and
// moments of a shell under order 0 or 2): the unit change converts every
// value of every entry, and the result keeps its keys and tags. Complex
// values are scaled part by part: real and imaginary parts both, magnitudes
// but not phases. Millimetres, kilonewtons and Kelvin: forces (N/m) are
// multiplied by 1e-6, moments (N) and curvatures (1/m) by 1e-3, and
// temperatures grow by 273.15.
TEST(LoadUnits, ShellResultsConvertEveryValueTheCalculationsRead) {
    struct shellCase {
        const char* what;
        void (load::*set)(const dravik::result&);
        int slot;
        int order, format, nbrVals;
        float factor, offset;
    };
    const std::vector<shellCase> cases = {
        {"forces a script makes", &load::setShellForces, 0, -1, -1, 6, 1e-6f, 0.0f},
        {"forces of order 0, eight values", &load::setShellForces, 0, 0, 1, 8, 1e-6f, 0.0f},
        {"forces of order 2, eight values", &load::setShellForces, 0, 2, 1, 8, 1e-6f, 0.0f},
        {"moments a script makes", &load::setShellMoments, 1, -1, -1, 6, 1e-3f, 0.0f},
        {"moments of order 0, four values", &load::setShellMoments, 1, 0, -1, 4, 1e-3f, 0.0f},
        {"curvatures a script makes", &load::setShellCurvatures, 3, -1, -1, 6, 1e-3f, 0.0f},
        {"curvatures of no format", &load::setShellCurvatures, 3, 2, -1, 6, 1e-3f, 0.0f},
        {"temperatures of order 0, two values", &load::setShellTemperatures, 4, 0, 1, 2, 1.0f,
         273.15f},
        {"complex forces, real and imaginary", &load::setShellForces, 0, -1, 2, 12, 1e-6f, 0.0f},
        {"complex forces, magnitude and phase", &load::setShellForces, 0, 2, 3, 12, 1e-6f,
         0.0f},
    };
    const names target = {{"L", "mm"}, {"F", "kN"}, {"T", "K"}};
    for (const shellCase& c : cases) {
        dravik::result made;
        made.setName("shell");
        made.setTensorOrder(c.order);
        made.setFormat(c.format);
        for (int elem : {1, 2}) {
            dravik::result::values v;
            v.setNbrVals(c.nbrVals);
            v.setCid(7);
            // Phases of 10 to 60 degrees in the second half of the
            // magnitude/phase records, values of thousands elsewhere.
            for (int i = 0; i < c.nbrVals; ++i)
                v.getVals()[i] = c.format == 3 && i >= c.nbrVals / 2
                                     ? 10.0f * static_cast<float>(i - c.nbrVals / 2 + 1)
                                     : 1000.0f * static_cast<float>(elem * 10 + i);
            made.insertKeyVal(dravik::result::key(elem, -999, -999, 0), v);
        }
        load l;
        (l.*c.set)(made);
        l.changeUnits(system(target));
        ASSERT_EQ(loadFields::word(l), loadFields::word(system(target))) << c.what;
        const dravik::result* converted = shellSlots(l)[c.slot];
        ASSERT_NE(converted, nullptr) << c.what;
        EXPECT_EQ(converted->getTensorOrder(), c.order) << c.what;
        EXPECT_EQ(converted->getFormat(), c.format) << c.what;
        if (c.slot != 4) {
            EXPECT_EQ(converted->getName(), "shell") << c.what;
        }
        ASSERT_EQ(converted->getSize(), 2) << c.what;
        for (const auto& entry : made.getData()) {
            const auto at = converted->getData().find(entry.first);
            ASSERT_NE(at, converted->getData().end()) << c.what;
            const dravik::result::recordView got = at->second;
            ASSERT_EQ(got.getNbrVals(), c.nbrVals) << c.what;
            // A scalar lies in no coordinate system.
            EXPECT_EQ(got.getCid(), c.order == 0 ? -9999 : 7) << c.what;
            for (int i = 0; i < c.nbrVals; ++i) {
                const float before = entry.second.getConstVals()[i];
                const bool phase = c.format == 3 && i >= c.nbrVals / 2;
                EXPECT_FLOAT_EQ(got.getConstVals()[i],
                                phase ? before : c.offset + before * c.factor)
                    << c.what << ", value " << i;
            }
        }
    }
}

// What the unit change cannot convert leaves the load as it was: a format
// that names no form (its values may be parts of any form), a
// magnitude/phase record of an odd count (its halves cannot be told), and
// temperatures that are not real scalars.
TEST(LoadUnits, ShellResultsThatCannotBeConvertedLeaveTheLoadAsItWas) {
    struct refusedCase {
        const char* what;
        void (load::*set)(const dravik::result&);
        int slot;
        int order, format, nbrVals;
        const char* message;
    };
    const std::vector<refusedCase> cases = {
        {"forces of format 7", &load::setShellForces, 0, -1, 7, 6,
         "invalid format for Result argument"},
        {"curvatures of format 0", &load::setShellCurvatures, 3, 2, 0, 6,
         "invalid format for Result argument"},
        {"magnitudes and phases, five values", &load::setShellForces, 0, -1, 3, 5, nullptr},
        {"complex temperatures", &load::setShellTemperatures, 4, 0, 2, 2,
         "Result operator format must be Real."},
        {"temperatures of format 7", &load::setShellTemperatures, 4, -1, 7, 1,
         "Result operator format must be Real."},
        {"tensor temperatures", &load::setShellTemperatures, 4, 2, 1, 6,
         "result must be scalar."},
    };
    for (const refusedCase& c : cases) {
        dravik::result made;
        made.setTensorOrder(c.order);
        made.setFormat(c.format);
        dravik::result::values v;
        v.setNbrVals(c.nbrVals);
        for (int i = 0; i < c.nbrVals; ++i) v.getVals()[i] = 20.0f;
        made.insertKeyVal(dravik::result::key(1, -999, -999, 0), v);
        load l;
        l.setMembrane(vec({1000.0f, 0.0f, 0.0f}), "FM", "FM", "FM");
        l.setShellMoments(shellResult("moments", 2, {{1, 2.0f}}));
        (l.*c.set)(made);
        const std::vector<const dravik::result*> before = shellSlots(l);
        CoutCapture out;
        expectErr([&] { l.changeUnits(system({{"L", "mm"}, {"F", "kN"}, {"T", "K"}})); });
        if (c.message != nullptr) {
            EXPECT_NE(out.str().find(c.message), std::string::npos) << c.what << "\n" << out.str();
        }
        EXPECT_EQ(shellSlots(l), before) << c.what;
        EXPECT_EQ(valueAt(*before[c.slot], 1), 20.0f) << c.what;
        EXPECT_EQ(before[c.slot]->getData().begin()->second.getNbrVals(), c.nbrVals) << c.what;
        EXPECT_EQ(valueAt(*before[1], 1), 2.0f) << c.what;
        EXPECT_EQ(valuesOf(l.getFM())[0], 1000.0f) << c.what;
        EXPECT_EQ(loadFields::word(l), defaultWord) << c.what;
    }
}

TEST(LoadUnits, EmptyShellResultsConvertToEmpty) {
    load l;
    l.setShellForces(dravik::result());
    l.setShellTemperatures(dravik::result());
    l.setShellMoistures(dravik::result());
    l.setTinfsup(0, 20.0f, 30.0f);
    l.changeUnits(system({{"L", "mm"}, {"T", "K"}}));
    EXPECT_FLOAT_EQ(l.getTinf(), 293.15f);
    for (const dravik::result* r : shellSlots(l))
        if (r != nullptr) {
            EXPECT_EQ(r->getSize(), 0);
        }
}

TEST(LoadUnits, NameMapStartsFromTheDefaults) {
    load l;
    l.setUnits(system({{"L", "mm"}, {"F", "kN"}}));
    l.setMembrane(vec({2.0f, 0.0f, 0.0f}), 1, 1, 1);
    load m(l);

    l.changeUnits(names{}); // back to m and N
    EXPECT_EQ(loadFields::word(l), defaultWord);
    EXPECT_FLOAT_EQ(valuesOf(l.getFM())[0], 2e6f);

    // Only F named: the length goes back to its default as well.
    m.changeUnits(names{{"F", "kN"}, {"comment", "x"}});
    EXPECT_EQ(loadFields::word(m), loadFields::word(system({{"F", "kN"}})));
    EXPECT_FLOAT_EQ(valuesOf(m.getFM())[0], 2000.0f);
}
