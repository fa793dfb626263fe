#ifndef PELOMARIX_TESTS_SUPPORT_PARTIALGROUP_HPP
#define PELOMARIX_TESTS_SUPPORT_PARTIALGROUP_HPP

// The queries of a model that fill a group anew, each of their allocations
// made to fail in turn: the group must then hold a part of the answer.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "COMMON/group/group.hpp"
#include "COMMON/util/err.hpp"
#include "support/alloc_failure.hpp"
#include "support/capture.hpp"

namespace testing_support {

// A group named "OUT" that holds an id of every kind.
inline dravik::group heldOutput() {
    dravik::group out("OUT");
    out.addNodeEntity(77);
    out.addElementEntity(88);
    out.addMpcEntity(99);
    out.addCoordSysEntity(5);
    return out;
}

inline bool isPartOf(const dravik::group::idSet& part, const dravik::group::idSet& whole) {
    for (int id : part)
        if (whole.count(id) == 0) return false;
    return true;
}

// Runs query into heldOutput() with its k-th allocation failing, for every k
// until it no longer fails. After each failure the group keeps its name and
// holds, in each of its sets, only ids that the full answer holds in that
// set: what it held before is gone. Answers how many failures left a part
// that is not empty.
inline int expectPartsOfTheAnswer(const std::function<void(dravik::group&)>& query) {
    dravik::group full = heldOutput();
    query(full);
    int nonEmpty = 0;
    for (long k = 0;; ++k) {
        dravik::group out = heldOutput();
        const long failed = failedAllocationCount();
        bool thrown = false;
        {
            const CoutDiscard quiet;
            const AllocationFailureScope failure(k);
            try {
                query(out);
            } catch (const dravik::err&) {
                thrown = true;
            } catch (...) {
                ADD_FAILURE() << "allocation " << k << ": a foreign exception left the call";
            }
        }
        if (failedAllocationCount() == failed) {
            EXPECT_FALSE(thrown) << "failed without a failed allocation";
            EXPECT_EQ(out.getNodes(), full.getNodes());
            EXPECT_EQ(out.getElements(), full.getElements());
            break;
        }
        EXPECT_TRUE(thrown) << "allocation " << k;
        EXPECT_EQ(out.getName(), "OUT") << "allocation " << k;
        EXPECT_TRUE(isPartOf(out.getNodes(), full.getNodes())) << "allocation " << k;
        EXPECT_TRUE(isPartOf(out.getElements(), full.getElements())) << "allocation " << k;
        EXPECT_TRUE(isPartOf(out.getRbes(), full.getRbes())) << "allocation " << k;
        EXPECT_TRUE(isPartOf(out.getCoordinateSystems(), full.getCoordinateSystems())) << "allocation " << k;
        const int held = out.getNbrNodes() + out.getNbrElements() + out.getNbrRbes() + out.getNbrCoordinateSystems();
        if (held > 0) ++nonEmpty;
    }
    return nonEmpty;
}

} // namespace testing_support

#endif
