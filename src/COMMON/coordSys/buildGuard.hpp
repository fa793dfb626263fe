#ifndef DRAVIK_COMMON_COORDSYS_BUILDGUARD_HPP
#define DRAVIK_COMMON_COORDSYS_BUILDGUARD_HPP

#include <cstddef>
#include <exception>
#include <unordered_set>

namespace dravik {
namespace common {

class coordSys;

// Resolving a coordinate system may resolve the systems it refers to first.
// Each resolution under way holds one of these guards for its duration; a
// resolution about to start on a system that is already under way follows a
// loop of references and must be refused instead of recursed.
//
// A guard stands for one system, or for the systems of a resolution that
// works through a chain of references by itself: it then asks that
// resolution whether a system is among those it has under way.
//
// The chain is per thread and lives in the guards themselves (no allocation):
// guards are made on the stack and destroyed in reverse order.
class coordSysBuildGuard {
public:
    typedef bool (*holdsFunction)(const void* owner, const coordSys* cs);

    explicit coordSysBuildGuard(const coordSys* cs) noexcept;
    coordSysBuildGuard(const void* owner, holdsFunction holds) noexcept;
    ~coordSysBuildGuard();
    coordSysBuildGuard(const coordSysBuildGuard&) = delete;
    coordSysBuildGuard& operator=(const coordSysBuildGuard&) = delete;

    // True while a guard for cs is alive on this thread.
    static bool isUnderBuild(const coordSys* cs) noexcept;

private:
    const coordSys* cs;
    const void* owner;
    holdsFunction holds;
    const coordSysBuildGuard* outer;
};

// The systems that a resolution working through a chain of references by
// itself has under way, seen by every other resolution as one guard. Adding
// a system may allocate; the lookup is of constant cost, so that a chain is
// worked through in a time linear in its length.
class coordSysChainGuard {
public:
    coordSysChainGuard();
    coordSysChainGuard(const coordSysChainGuard&) = delete;
    coordSysChainGuard& operator=(const coordSysChainGuard&) = delete;

    void add(const coordSys* cs);
    void remove(const coordSys* cs) noexcept;

private:
    static bool holds(const void* owner, const coordSys* cs);

    std::unordered_set<const coordSys*> underWay;
    coordSysBuildGuard guard;
};

// The failure of a resolution that works through a chain of references by
// itself, reported as the nested resolutions it stands for would report it:
// by the system that failed, then by each system below it in the chain, down
// to the first asked. Each system reports through its own resolution, which
// is handed the failure and takes it up first thing, as if it had failed
// there: every kind of system keeps the lines and traces it gives.
class coordSysChainFailure {
public:
    // From within the handler of the failure, with systems 0 (the first
    // asked) to n - 1 (the one that failed) under way: resume(k) runs the
    // resolution of system k, for k from n - 1 down to 1, each handed what
    // came out of the one before; what comes out of system 1 is thrown on,
    // for system 0 to report in its own handler.
    template <class Resume>
    [[noreturn]] static void passDown(std::size_t n, Resume resume);

    // First thing in a resolution: the failure handed to it, if any, is
    // thrown here.
    static void takeUp();

private:
    static std::exception_ptr& handed();
};

template <class Resume>
void coordSysChainFailure::passDown(std::size_t n, Resume resume) {
    std::exception_ptr failure = std::current_exception();
    for (std::size_t k = n; k-- > 1;) {
        handed() = failure;
        try {
            resume(k);
        } catch (...) {
            failure = std::current_exception();
        }
        // Not left for a later resolution, had this one not taken it up.
        handed() = nullptr;
    }
    std::rethrow_exception(failure);
}

}  // namespace common
}  // namespace dravik

#endif
