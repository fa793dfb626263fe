#include "COMMON/coordSys/buildGuard.hpp"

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

}  // namespace common
}  // namespace dravik
