/*
 * Checks the setters and getters of a load: its eight mechanical components, its temperature and
 * moisture, and its six shell-result slots. Components are held in two vectors, FM with the
 * membrane values before the flexural ones and Q with the out-of-plane pair, beside one array of
 * eight types. A refused call must leave the load as it was, so the tests provoke an error with
 * expectErr and then read the fields back. loadFields reaches into the load where a test needs a
 * state such as a vector of the wrong size.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CLA/load/load_support.hpp"
#include "support/alloc_failure.hpp"

using dravik::algebra::vectorN;

// ---------------------------------------------------------------------------
// Mechanical components

TEST(LoadComponents, NewLoadGroups) {
    const load l;
    vectorN v;
    std::string a, b, c;
    l.getMembrane(v, a, b, c);
    EXPECT_EQ(valuesOf(v), std::vector<float>(3, 0.0f));
    EXPECT_EQ((std::vector<std::string>{a, b, c}), (std::vector<std::string>(3, "FM")));
    l.getFlexural(v, a, b, c);
    EXPECT_EQ(valuesOf(v), std::vector<float>(3, 0.0f));
    EXPECT_EQ((std::vector<std::string>{a, b, c}), (std::vector<std::string>(3, "FM")));
    int i, j;
    l.getOutOfPlane(v, i, j);
    EXPECT_EQ(valuesOf(v), std::vector<float>(2, 0.0f));
    EXPECT_EQ(i, 1);
    EXPECT_EQ(j, 1);
}

TEST(LoadComponents, GroupsAreSeparate) {
    load l;
    l.setMembrane(vec({1.0f, 2.0f, 3.0f}), "FM", "NS", "femFM");
    l.setFlexural(vec({4.0f, 5.0f, 6.0f}), "SC", "SC", "SC");
    l.setOutOfPlane(vec({10.0f, 20.0f}), "NS", "UNDEF");
    EXPECT_EQ(valuesOf(l.getFM()), (std::vector<float>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(valuesOf(l.getQ()), (std::vector<float>{10, 20}));
    // Indices 0 to 2 hold the membrane types, 3 to 5 the flexural ones, 6 and 7 the out-of-plane
    // ones. "FM", "NS", "femFM" become 1, 3, 11 and "NS", "UNDEF" become 3, -1.
    EXPECT_EQ(typesOf(l), (std::vector<int>{1, 3, 11, 2, 2, 2, 3, -1}));

    // The getters resize their output, whatever it held.
    vectorN v(10);
    int t1, t2, t3;
    l.getMembrane(v, t1, t2, t3);
    EXPECT_EQ(valuesOf(v), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ((std::vector<int>{t1, t2, t3}), (std::vector<int>{1, 3, 11}));
    std::string s1, s2, s3;
    l.getFlexural(v, s1, s2, s3);
    EXPECT_EQ(valuesOf(v), (std::vector<float>{4, 5, 6}));
    EXPECT_EQ(s1 + s2 + s3, "SCSCSC");
    vectorN empty;
    l.getOutOfPlane(empty, s1, s2);
    EXPECT_EQ(valuesOf(empty), (std::vector<float>{10, 20}));
    EXPECT_EQ(s1, "NS");
    EXPECT_EQ(s2, "UNDEF");
    // Types may be set as integers and read back as texts: 10 returns as "fem" and 0 as "noFem".
    l.setOutOfPlane(vec({0.5f, 0.25f}), 10, 0);
    l.getOutOfPlane(v, s1, s2);
    EXPECT_EQ(s1, "fem");
    EXPECT_EQ(s2, "noFem");
    // "UNDEF" is an entry of the table and is accepted as -1, whereas the empty text becomes 0.
    l.setMembrane(vec({0.0f, 0.0f, 0.0f}), "", "noFem", "UNDEF");
    EXPECT_EQ(typesOf(l), (std::vector<int>{0, 0, -1, 2, 2, 2, 10, 0}));

    // A type outside the table would be stored as UNDEF and turn up as an
    // unset component only when the load is used: refused, nothing set.
    const std::vector<int> kept = typesOf(l);
    const std::vector<float> keptFM = valuesOf(l.getFM());
    CoutCapture cap;
    // loadType::getType gives -1 for "bogus" just as for "UNDEF", so the integer alone cannot tell
    // the accepted text from the refused one.
    expectErr([&] { l.setOutOfPlane(vec({1.0f, 2.0f}), "NS", "bogus"); });
    EXPECT_EQ(withoutLineNumbers(cap.lines()).at(1), "   unknown load type \"bogus\"");
    cap.clear();
    expectErr([&] { l.setMembrane(vec({1.0f, 2.0f, 3.0f}), 1, 42, 1); });
    EXPECT_EQ(withoutLineNumbers(cap.lines()).at(1), "   invalid load type");
    EXPECT_EQ(typesOf(l), kept);
    // Both refused vectors had the right size, so unchanged values mean that the types are tested
    // before anything is stored.
    EXPECT_EQ(valuesOf(l.getFM()), keptFM);
}

TEST(LoadComponents, WrongArgumentSizesChangeNothing) {
    load l;
    l.setMembrane(vec({1.0f, 2.0f, 3.0f}), 2, 2, 2);
    l.setOutOfPlane(vec({4.0f, 5.0f}), 3, 3);
    const std::vector<float> fm = valuesOf(l.getFM()), q = valuesOf(l.getQ());
    const std::vector<int> types = typesOf(l);

    struct refused {
        const char* function;
        std::function<void()> call;
    };
    // Too short, too long and empty vectors are all refused: a membrane or flexural group takes
    // exactly three values, the out-of-plane group exactly two.
    const std::vector<refused> cases = {
        {"load::setMembrane", [&] { l.setMembrane(vec({9, 9}), 1, 1, 1); }},
        {"load::setMembrane", [&] { l.setMembrane(vec({9, 9, 9, 9}), 1, 1, 1); }},
        {"load::setFlexural", [&] { l.setFlexural(vectorN(), 1, 1, 1); }},
        {"load::setOutOfPlane", [&] { l.setOutOfPlane(vec({9, 9, 9}), 1, 1); }},
    };
    for (const refused& c : cases) {
        CoutCapture out;
        expectErr(c.call);
        // The traced text of these setters has no "(...)", unlike that of setTinfsup or
        // setShellMoments, and it is compared exactly.
        EXPECT_EQ(withoutLineNumbers(out.lines()),
                  raised(c.function, "invalid size for argument vector") + traced(c.function));
    }
    // A text overload fails in its integer twin, both traced under one text.
    CoutCapture out;
    expectErr([&] { l.setOutOfPlane(vec({9, 9, 9}), "FM", "FM"); });
    EXPECT_EQ(withoutLineNumbers(out.lines()),
              raised("load::setOutOfPlane", "invalid size for argument vector") +
                  traced("load::setOutOfPlane") + traced("load::setOutOfPlane"));

    // Read after all the refusals together, so a change made by an earlier one is caught as well.
    EXPECT_EQ(valuesOf(l.getFM()), fm);
    EXPECT_EQ(valuesOf(l.getQ()), q);
    EXPECT_EQ(typesOf(l), types);
}

TEST(LoadComponents, LoadVectorsOfWrongSizeAreRefusedFirst) {
    load l;
    // A valid load has six values in FM and two in Q; both are put out of step here.
    loadFields::fm(l).initZero(5);
    loadFields::q(l).initZero(3);
    vectorN v(7);
    int t1, t2, t3;
    std::string s1, s2, s3;
    struct refused {
        const char* message;
        std::function<void()> call;
    };
    const std::vector<refused> cases = {
        {"invalid size for FM vector", [&] { l.getMembrane(v, t1, t2, t3); }},
        {"invalid size for FM vector", [&] { l.getFlexural(v, s1, s2, s3); }},
        {"invalid size for Q vector", [&] { l.getOutOfPlane(v, t1, t2); }},
        // The load's own vector is tested before the argument.
        {"invalid size for FM vector", [&] { l.setMembrane(vec({1}), 1, 1, 1); }},
        {"invalid size for FM vector", [&] { l.setFlexural(vec({1, 2, 3}), "SC", "SC", "SC"); }},
        {"invalid size for Q vector", [&] { l.setOutOfPlane(vec({1}), 1, 1); }},
    };
    for (const refused& c : cases) {
        CoutCapture out;
        expectErr(c.call);
        EXPECT_EQ(raisedMessage(out), c.message);
    }
    // The output vector came in with seven values and keeps them: a getter tests the load before
    // it resizes its argument.
    EXPECT_EQ(v.getSize(), 7);
    EXPECT_EQ(valuesOf(l.getFM()), std::vector<float>(5, 0.0f));
    // One of the refused calls passed "SC" three times with a vector of the right size, and still
    // no type has moved from 1.
    EXPECT_EQ(typesOf(l), std::vector<int>(8, 1));
}

// ---------------------------------------------------------------------------
// Thermal and moisture loadings

TEST(LoadLoadings, AcceptedAndRefusedTypes) {
    load l;
    EXPECT_FALSE(l.isTdefined());
    l.setTinfsup(0, 20.0f, 80.0f);
    EXPECT_TRUE(l.isTdefined());
    EXPECT_EQ(l.getTinf(), 20.0f);
    EXPECT_EQ(l.getTsup(), 80.0f);
    EXPECT_FALSE(l.isHdefined());

    const std::vector<std::pair<std::string, int>> accepted = {
        {"", 0}, {"noFem", 0}, {"fem", 10}};
    for (const auto& c : accepted) {
        l.setTinfsup(c.first, 90.0f, -5.0f); // values are not tested
        EXPECT_EQ(loadFields::thermalType(l), c.second) << c.first;
        EXPECT_EQ(l.getTinf(), 90.0f);
        EXPECT_EQ(l.getTsup(), -5.0f);
    }
    l.setTinfsup(10, 1.0f, 2.0f);
    EXPECT_EQ(loadFields::thermalType(l), 10);

    // Of the integers in the type table only 0 and 10 suit a temperature or a moisture. Even -1 is
    // refused, so a loading is not undefined through its setter but through unsetT or unsetH.
    for (int id : {-1, 1, 2, 3, 11, 12}) {
        CoutCapture out;
        expectErr([&] { l.setTinfsup(id, 7.0f, 7.0f); });
        EXPECT_EQ(withoutLineNumbers(out.lines()),
                  raised("load::setTinfsup", "invalid load type") +
                      traced("load::setTinfsup(...)"));
    }
    for (const char* name : {"UNDEF", "FM", "femFM", "NOFEM", "Fem", "x"}) {
        CoutCapture out;
        expectErr([&] { l.setHinfsup(name, 7.0f, 7.0f); });
        // The text overload hands over to the integer one, so the error passes two functions with
        // the same traced text. A name outside the table gets the same message as a known but
        // unsuitable one.
        EXPECT_EQ(withoutLineNumbers(out.lines()),
                  raised("load::setHinfsup", "invalid load type") +
                      traced("load::setHinfsup(...)") + traced("load::setHinfsup(...)"));
    }
    // Still the values of the last accepted call, setTinfsup(10, 1, 2); moisture was never set and
    // stays undefined at 0.
    EXPECT_EQ(loadFields::thermalType(l), 10);
    EXPECT_EQ(l.getTinf(), 1.0f);
    EXPECT_FALSE(l.isHdefined());
    EXPECT_EQ(l.getHinf(), 0.0f);
}

TEST(LoadLoadings, UnsettingKeepsTheValues) {
    load l;
    l.setTinfsup(0, 20.0f, 80.0f);
    l.setHinfsup("fem", 0.5f, 1.0f);
    // Only the type goes back to undefined. As the old temperatures can still be read, a caller
    // has to ask isTdefined before using them.
    l.unsetT();
    EXPECT_FALSE(l.isTdefined());
    EXPECT_EQ(l.getTinf(), 20.0f);
    EXPECT_EQ(l.getTsup(), 80.0f);
    EXPECT_TRUE(l.isHdefined());
    EXPECT_EQ(l.getHsup(), 1.0f);
    l.unsetH();
    EXPECT_FALSE(l.isHdefined());
    EXPECT_EQ(l.getHinf(), 0.5f);
    l.setTinfsup("noFem", 30.0f, 30.0f);
    EXPECT_TRUE(l.isTdefined());
    EXPECT_EQ(l.getTinf(), 30.0f);
}

// ---------------------------------------------------------------------------
// Shell results

TEST(LoadShellResults, SlotsHoldTheirOwnCopies) {
    using setter = void (load::*)(const dravik::result&);
    using clearer = void (load::*)();
    // This table, the one of clearers and shellSlots must list the kinds in the same order, since
    // one index picks the setter, the clearer and the slot.
    const setter sets[6] = {&load::setShellForces,      &load::setShellMoments,
                            &load::setShellStrains,     &load::setShellCurvatures,
                            &load::setShellTemperatures, &load::setShellMoistures};
    const clearer clears[6] = {&load::clearShellForces,      &load::clearShellMoments,
                               &load::clearShellStrains,     &load::clearShellCurvatures,
                               &load::clearShellTemperatures, &load::clearShellMoistures};
    for (int slot = 0; slot < 6; ++slot) {
        load l;
        dravik::result r = shellResult("r", 1, {{1, 2.0f}, {2, 3.0f}});
        r.setIntId(0, 5);
        (l.*sets[slot])(r);
        const dravik::result* held = shellSlots(l)[slot];
        ASSERT_NE(held, nullptr) << slot;
        EXPECT_NE(held, &r);
        for (int other = 0; other < 6; ++other)
            if (other != slot) {
                EXPECT_EQ(shellSlots(l)[other], nullptr) << slot << other;
            }
        // Emptying the source after the call shows that the slot holds a deep copy: name,
        // identifier and values must all survive.
        r.clear();
        EXPECT_EQ(held->getName(), "r");
        EXPECT_EQ(held->getTensorOrder(), 1);
        EXPECT_EQ(held->getIntId(0), 5);
        EXPECT_EQ(held->getSize(), 2);
        EXPECT_EQ(valueAt(*held, 2), 3.0f);

        // A slot may be set from its own result.
        (l.*sets[slot])(*held);
        // The pointer is fetched again because the set may have freed the result it pointed to.
        // The setter itself has to copy its argument before it releases the old result, or it
        // would read freed memory here.
        held = shellSlots(l)[slot];
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(valueAt(*held, 2), 3.0f);

        (l.*clears[slot])();
        EXPECT_EQ(shellSlots(l)[slot], nullptr);
        (l.*clears[slot])(); // clearing an empty slot does nothing
        EXPECT_EQ(shellSlots(l)[slot], nullptr);
    }

    // An empty result is held all the same.
    load l;
    l.setShellTemperatures(dravik::result());
    // A null pointer therefore means that the slot is unset; a result of size 0 is still a result.
    ASSERT_NE(l.getShellTemperatures(), nullptr);
    EXPECT_EQ(l.getShellTemperatures()->getSize(), 0);
}

TEST(LoadShellResults, FailedSetKeepsTheFormerResult) {
    load l;
    l.setShellMoments(shellResult("old", 0, {{1, 1.0f}}));
    const dravik::result big = shellResult("new", 0, {{1, 2.0f}, {2, 2.0f}, {3, 2.0f}});
    CoutCapture out;
    {
        // The copy of the new result fails after its first allocation.
        testing_support::AllocationFailureScope scope(1);
        // The failed allocation reaches the caller as a dravik::err bearing the setter's text, not
        // as a bare std::bad_alloc.
        EXPECT_EQ(expectErr([&] { l.setShellMoments(big); }).getFunctionText(),
                  "load::setShellMoments(...)");
    }
    // The failure scope has ended by now, so these checks may allocate freely.
    ASSERT_NE(l.getShellMoments(), nullptr);
    EXPECT_EQ(l.getShellMoments()->getName(), "old");
    EXPECT_NE(out.str().find("   error type :  std::bad_alloc"), std::string::npos);
}
