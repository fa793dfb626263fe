/*
 * Checks construction, clearing, copying and assignment of loads, which own their shell results
 * through pointers. expectSameLoad compares two loads by content, so tests about ownership compare
 * the pointers as well: a copy must have results of its own, whereas self-assignment must keep the
 * very same ones. Assignment is also run with each of its allocations failing in turn, to show
 * that it either completes or changes nothing.
 */
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CLA/load/load_support.hpp"
#include "support/alloc_failure.hpp"

using dravik::cla::idfier;

namespace {

// Every plain field and the shell results (by content) of two loads agree.
void expectSameLoad(const load& a, const load& b) {
    EXPECT_EQ(a.getId(), b.getId());
    EXPECT_EQ(loadFields::word(a), loadFields::word(b));
    EXPECT_EQ(loadFields::thermalType(a), loadFields::thermalType(b));
    EXPECT_EQ(loadFields::moistureType(a), loadFields::moistureType(b));
    EXPECT_EQ(a.getTinf(), b.getTinf());
    EXPECT_EQ(a.getTsup(), b.getTsup());
    EXPECT_EQ(a.getHinf(), b.getHinf());
    EXPECT_EQ(a.getHsup(), b.getHsup());
    EXPECT_EQ(valuesOf(a.getFM()), valuesOf(b.getFM()));
    EXPECT_EQ(valuesOf(a.getQ()), valuesOf(b.getQ()));
    EXPECT_EQ(typesOf(a), typesOf(b));
    const auto sa = shellSlots(a), sb = shellSlots(b);
    for (std::size_t i = 0; i < sa.size(); ++i) {
        // The two must agree on which slots are empty; the assertion stops the function before a
        // null slot is dereferenced.
        ASSERT_EQ(sa[i] == nullptr, sb[i] == nullptr) << i;
        if (sa[i] == nullptr) continue;
        EXPECT_EQ(sa[i]->getName(), sb[i]->getName());
        EXPECT_EQ(valueAt(*sa[i], 1), valueAt(*sb[i], 1));
    }
}

} // namespace

TEST(LoadLifecycle, NewLoad) {
    const load l;
    // The nil identifier is INT_MIN with an empty text, which leaves 0 free as an ordinary integer
    // identifier.
    EXPECT_EQ(l.getId().intId, INT_MIN);
    EXPECT_EQ(l.getId().strId, "");
    expectInitialState(l);
    EXPECT_FALSE(l.isTdefined());
    EXPECT_FALSE(l.isHdefined());
}

TEST(LoadLifecycle, ClearAndInitialize) {
    load cleared = populated();
    cleared.clear();
    EXPECT_TRUE(cleared.getId().isNil());
    expectInitialState(cleared);

    load initialized = populated();
    // Resets the same fields as clear() but keeps the identifier.
    initialized.initialize();
    EXPECT_EQ(initialized.getId(), idfier(4, "full"));
    expectInitialState(initialized);

    // setId takes any identifier, the nil one included.
    initialized.setId(idfier());
    EXPECT_TRUE(initialized.getId().isNil());
}

TEST(LoadLifecycle, CopiesOwnTheirShellResults) {
    // Built on the heap so that it can be destroyed before the copy is read; a result shared by
    // the two would then be dangling.
    load* source = new load(populated());
    load copy(*source);
    expectSameLoad(copy, *source);
    const auto a = shellSlots(*source), b = shellSlots(copy);
    // This also requires populated() to fill all six slots, since two null pointers would compare
    // equal.
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NE(a[i], b[i]) << i;

    copy.setShellForces(shellResult("other", 2, {{1, 9.0f}}));
    copy.clearShellStrains();
    EXPECT_EQ(valueAt(*source->getShellForces(), 1), 1.0f);
    ASSERT_NE(source->getShellStrains(), nullptr);

    delete source;
    EXPECT_EQ(valueAt(*copy.getShellForces(), 1), 9.0f);
    EXPECT_EQ(copy.getShellMoments()->getName(), "moments");
}

TEST(LoadLifecycle, Assignment) {
    load target = populated();
    const load plain;
    // The target's six results have to go, because the source has none.
    target = plain;
    expectSameLoad(target, plain);

    // Assigned to itself, a load keeps everything, its very results included.
    load self = populated();
    const auto before = shellSlots(self);
    load& alias = self;
    self = alias;
    expectSameLoad(self, populated());
    // Compares addresses, so a self-assignment that replaced the results by equal copies would
    // fail.
    EXPECT_EQ(shellSlots(self), before);

    load other;
    other = populated();
    expectSameLoad(other, populated());
}

TEST(LoadLifecycle, FailedAssignmentLeavesTheTargetAsItWas) {
    const load source = populated();
    // Round n makes a later allocation fail than round n - 1, on a fresh target, until the
    // assignment gets through. The limit of 1000 ends the loop should that never happen.
    for (long n = 0;; ++n) {
        load target;
        target.setId(idfier("kept"));
        target.setShellStrains(shellResult("mine", 0, {{1, 1.5f}}));
        bool failed = false;
        {
            // Declared ahead of the failure scope, so its construction is not affected by it; it
            // takes in the text that an error prints.
            CoutCapture quiet;
            testing_support::AllocationFailureScope scope(n);
            try {
                target = source;
            } catch (const dravik::err&) {
                failed = true;
            }
        }
        if (!failed) {
            expectSameLoad(target, source);
            break;
        }
        EXPECT_EQ(target.getId(), idfier("kept")) << n;
        // The target had no shell forces to begin with, so a pointer here would come from a
        // half-finished assignment.
        EXPECT_EQ(target.getShellForces(), nullptr) << n;
        ASSERT_NE(target.getShellStrains(), nullptr) << n;
        EXPECT_EQ(target.getShellStrains()->getName(), "mine") << n;
        ASSERT_LT(n, 1000);
    }
}

TEST(LoadLifecycle, AssignAllButFem) {
    load source = populated();
    int* t = loadFields::types(source);
    const int before[8] = {11, 12, 3, 10, -1, 1, 2, 11};
    for (int i = 0; i < 8; ++i) t[i] = before[i];
    source.setTinfsup("fem", 15.0f, 25.0f);
    source.unsetH();

    load target = populated();
    target.assignAllButFem(source);
    // Only the combined types change: 11 becomes 1 and 12 becomes 2, while 10 and -1 stay as
    // components.
    EXPECT_EQ(typesOf(target), (std::vector<int>{1, 2, 3, 10, -1, 1, 2, 1}));
    // For a temperature, in contrast, type 10 does turn into 0.
    EXPECT_EQ(loadFields::thermalType(target), 0);
    EXPECT_EQ(target.getTinf(), 15.0f);
    EXPECT_EQ(target.getTsup(), 25.0f);
    // An undefined moisture stays undefined, but its values are still copied.
    EXPECT_EQ(loadFields::moistureType(target), -1);
    EXPECT_EQ(target.getHinf(), 0.5f);
    EXPECT_EQ(target.getId(), source.getId());
    EXPECT_EQ(loadFields::word(target), loadFields::word(source));
    EXPECT_EQ(valuesOf(target.getFM()), valuesOf(source.getFM()));
    for (const dravik::result* r : shellSlots(target)) EXPECT_EQ(r, nullptr);
    // The source is only read.
    EXPECT_EQ(typesOf(source), std::vector<int>(before, before + 8));
    EXPECT_NE(source.getShellForces(), nullptr);

    // On itself: as from a copy of itself.
    source.assignAllButFem(source);
    EXPECT_EQ(typesOf(source), typesOf(target));
    EXPECT_EQ(loadFields::thermalType(source), 0);
    for (const dravik::result* r : shellSlots(source)) EXPECT_EQ(r, nullptr);
}
