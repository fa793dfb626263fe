#ifndef DRAVIK_COMMON_RESULT_TURNEDSYSTEMS_HPP
#define DRAVIK_COMMON_RESULT_TURNEDSYSTEMS_HPP

// The systems that the "userCS" and "projCS" entries of a result are given
// in, kept by the result that a change of system turned to them.

#include <memory>

#include "COMMON/algebra/vector3.hpp"
#include "COMMON/coordSys/coordSys.hpp"
#include "COMMON/result/result.hpp"

namespace dravik {

struct result::turnedSystems {
    // The system of the "userCS" entries, null when unknown.
    std::unique_ptr<common::coordSys> user;
    // The reference system and the direction of the projection of the
    // "projCS" entries, null when unknown.
    std::unique_ptr<common::coordSys> projectionRef;
    algebra::vector3 projectionDir;

    turnedSystems() = default;
    turnedSystems(const turnedSystems& other)
        : user(other.user ? other.user->copy() : nullptr),
          projectionRef(other.projectionRef ? other.projectionRef->copy() : nullptr),
          projectionDir(other.projectionDir) {}
    turnedSystems& operator=(const turnedSystems&) = delete;
};

} // namespace dravik

#endif
