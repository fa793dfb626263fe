// The objects a thread owns through its slots: made at the first use on the
// thread, kept from one use to the next, destroyed at the thread's end, the
// last made first, each slot emptied so that a use after it makes the
// object again.

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/util/threadOwned.hpp"

using dravik::threadOwned;

namespace {

// What the objects of the tests went through, in order ("+A", "-A").
std::vector<std::string>& events() {
    static std::vector<std::string> e;
    return e;
}

struct tracked {
    explicit tracked(std::string n) : name(std::move(n)) { events().push_back("+" + name); }
    ~tracked();
    std::string name;
};

thread_local threadOwned<tracked> first;
thread_local threadOwned<tracked> second;

// The first object, destroyed last, reaches the second from its destructor:
// the second is gone by then, its slot empty, and the use makes it again
// for a later round of the thread's end.
tracked::~tracked() {
    events().push_back("-" + name);
    if (name == "first") second.get("second again");
}

struct failsOnce {
    explicit failsOnce(bool& failed) {
        if (!failed) {
            failed = true;
            throw std::runtime_error("not made");
        }
    }
};

} // namespace

TEST(ThreadOwned, MadeAtFirstUseKeptAndDestroyedAtThreadEndLastFirst) {
    std::thread([] {
        tracked& a = first.get("first");
        tracked& b = second.get("second");
        // Later uses give the same objects, their arguments unused.
        EXPECT_EQ(&first.get("other"), &a);
        EXPECT_EQ(&second.get("other"), &b);
        EXPECT_EQ(a.name, "first");
    }).join();
    const std::vector<std::string> expected{"+first", "+second", "-second", "-first", "+second again",
                                            "-second again"};
    EXPECT_EQ(events(), expected);
}

TEST(ThreadOwned, EachThreadHasItsOwnAndAFailedMakingLeavesTheSlotEmpty) {
    thread_local threadOwned<std::vector<int>> slot;
    std::vector<int>& mine = slot.get(3, 7);
    EXPECT_EQ(mine, std::vector<int>(3, 7));
    std::thread([&mine] {
        std::vector<int>& theirs = slot.get();
        EXPECT_NE(&theirs, &mine);
        EXPECT_TRUE(theirs.empty());
    }).join();

    thread_local threadOwned<failsOnce> failing;
    bool failed = false;
    EXPECT_THROW(failing.get(failed), std::runtime_error);
    failsOnce& made = failing.get(failed);
    EXPECT_EQ(&failing.get(failed), &made);
}
