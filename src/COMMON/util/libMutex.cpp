#include "COMMON/util/libMutex.hpp"

#include <sched.h>
#include <time.h>

namespace dravik {

namespace {

// The list of the library's mutexes, in the order they were made, and what
// guards it. Constant-initialised: a mutex made by any static initialiser of
// the library finds it ready.
std::mutex listLock;
libMutex* first = nullptr;
libMutex* last = nullptr;

// What the child runs before the mutexes are given back.
constexpr int mostPuts = 8;
void (*childPuts[mostPuts])() noexcept = {};
int nbrChildPuts = 0;

// How many mutexes of the library the thread holds (a recursive one once).
// The fork handlers take and give back the inner mutexes alone: in the
// child, the count of the forking thread is still what it holds.
thread_local unsigned heldByThread = 0;

} // namespace

struct forkHandling {
    // Every listed mutex the forking thread does not hold already is taken,
    // in the order of the list. One that another thread holds cannot be
    // waited for with others held (that thread may be waiting for one of
    // them): those taken are given back, the list too (its thread may be
    // making a mutex), and the round starts again a moment later.
    static void prepare() noexcept {
        for (unsigned round = 0;; ++round) {
            listLock.lock();
            libMutex* refused = nullptr;
            for (libMutex* x = first; x != nullptr; x = x->after) {
                if (x->heldHere()) continue;
                if (!x->m.try_lock()) {
                    refused = x;
                    break;
                }
                x->forFork = true;
            }
            if (refused == nullptr) return;
            giveBack();
            listLock.unlock();
            if (round < 64) {
                ::sched_yield();
            } else {
                const struct timespec pause = {0, 100000};
                ::nanosleep(&pause, nullptr);
            }
        }
    }
    static void giveBack() noexcept {
        for (libMutex* x = first; x != nullptr; x = x->after) {
            if (!x->forFork) continue;
            x->forFork = false;
            x->m.unlock();
        }
    }
    static void inParent() noexcept {
        giveBack();
        listLock.unlock();
    }
    // The child has one thread, the one that forked, which took every mutex
    // it did not hold: no other thread of the parent was inside a table.
    static void inChild() noexcept {
        for (int i = 0; i < nbrChildPuts; ++i) childPuts[i]();
        giveBack();
        listLock.unlock();
    }
};

namespace {

const bool forkHandled =
    ::pthread_atfork(&forkHandling::prepare, &forkHandling::inParent, &forkHandling::inChild) == 0;

} // namespace

libMutex::libMutex(kind k) noexcept : again(k == recursive) {
    (void)forkHandled;
    const std::lock_guard<std::mutex> hold(listLock);
    before = last;
    (last != nullptr ? last->after : first) = this;
    last = this;
}

libMutex::~libMutex() {
    const std::lock_guard<std::mutex> hold(listLock);
    (before != nullptr ? before->after : first) = after;
    (after != nullptr ? after->before : last) = before;
}

bool libMutex::heldHere() const noexcept {
    return ::pthread_equal(owner.load(std::memory_order_relaxed), ::pthread_self()) != 0;
}

void libMutex::lock() noexcept {
    if (again && heldHere()) {
        ++depth;
        return;
    }
    m.lock();
    owner.store(::pthread_self(), std::memory_order_relaxed);
    depth = 1;
    ++heldByThread;
}

bool libMutex::try_lock() noexcept {
    if (again && heldHere()) {
        ++depth;
        return true;
    }
    if (!m.try_lock()) return false;
    owner.store(::pthread_self(), std::memory_order_relaxed);
    depth = 1;
    ++heldByThread;
    return true;
}

void libMutex::unlock() noexcept {
    if (--depth > 0) return;
    owner.store(0, std::memory_order_relaxed);
    --heldByThread;
    m.unlock();
}

bool libMutex::anyHeldHere() noexcept {
    return heldByThread != 0;
}

bool libMutex::atForkInChild(void (*put)() noexcept) noexcept {
    const std::lock_guard<std::mutex> hold(listLock);
    if (nbrChildPuts == mostPuts) return false;
    childPuts[nbrChildPuts++] = put;
    return true;
}

} // namespace dravik
