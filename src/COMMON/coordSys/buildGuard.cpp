/*
 * Keeps, for each thread, a linked list of the resolutions under way, its links being the guards
 * on the stack, so that a loop of references is found by walking outwards from the innermost. A
 * chain guard is a single link that answers from its set of systems. A separate per-thread slot
 * carries a failure from passDown to takeUp.
 */
#include "COMMON/coordSys/buildGuard.hpp"
#include "COMMON/util/threadOwned.hpp"

namespace dravik {
namespace common {

namespace {
thread_local const coordSysBuildGuard* innermost = nullptr;
}

coordSysBuildGuard::coordSysBuildGuard(const coordSys* c) noexcept
    : cs(c), owner(nullptr), holds(nullptr), outer(innermost) {
    innermost = this;
}

coordSysBuildGuard::coordSysBuildGuard(const void* o, holdsFunction h) noexcept
    : cs(nullptr), owner(o), holds(h), outer(innermost) {
    innermost = this;
}

coordSysBuildGuard::~coordSysBuildGuard() { innermost = outer; }

bool coordSysBuildGuard::isUnderBuild(const coordSys* c) noexcept {
    for (const coordSysBuildGuard* g = innermost; g != nullptr; g = g->outer)
        if (g->holds != nullptr ? g->holds(g->owner, c) : g->cs == c) return true;
    return false;
}

// The set is declared before the guard, so it exists before the guard is linked in and is
// destroyed only after it is unlinked.
coordSysChainGuard::coordSysChainGuard() : underWay(), guard(this, &holds) {}

void coordSysChainGuard::add(const coordSys* c) { underWay.insert(c); }

void coordSysChainGuard::remove(const coordSys* c) noexcept { underWay.erase(c); }

bool coordSysChainGuard::holds(const void* owner, const coordSys* c) {
    const coordSysChainGuard& chain = *static_cast<const coordSysChainGuard*>(owner);
    return chain.underWay.count(c) != 0;
}

std::exception_ptr& coordSysChainFailure::handed() {
    thread_local threadOwned<std::exception_ptr> failureSlot;
    std::exception_ptr& failure = failureSlot.get();
    return failure;
}

void coordSysChainFailure::takeUp() {
    std::exception_ptr& slot = handed();
    if (slot == nullptr) return;
    const std::exception_ptr failure = slot;
    // Emptied before the throw, or the next resolution on this thread would take up the same
    // failure again.
    slot = nullptr;
    std::rethrow_exception(failure);
}

}  // namespace common
}  // namespace dravik
