#ifndef DRAVIK_COMMON_COORDSYS_BUILDGUARD_HPP
#define DRAVIK_COMMON_COORDSYS_BUILDGUARD_HPP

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

}  // namespace common
}  // namespace dravik

#endif
