#ifndef DRAVIK_NASTRAN_UTIL_KINDFLAGS_HPP
#define DRAVIK_NASTRAN_UTIL_KINDFLAGS_HPP

#include <cstddef>
#include <vector>

namespace dravik {
namespace nastran {
namespace kindFlags {

// The enable flags of the Nastran kind tables (elements, properties,
// materials, MPCs, coordinate systems), indexed by kind code. A code outside
// the table (-1 for an unknown name) is never enabled and cannot be set.

inline bool get(const std::vector<bool>& flags, int id) {
    if (id < 0 || static_cast<std::size_t>(id) >= flags.size()) return false;
    return flags[static_cast<std::size_t>(id)];
}

inline void set(std::vector<bool>& flags, int id, bool on) {
    if (id >= 0 && static_cast<std::size_t>(id) < flags.size())
        flags[static_cast<std::size_t>(id)] = on;
}

} // namespace kindFlags
} // namespace nastran
} // namespace dravik

#endif
