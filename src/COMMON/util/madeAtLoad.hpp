#ifndef DRAVIK_COMMON_UTIL_MADEATLOAD_HPP
#define DRAVIK_COMMON_UTIL_MADEATLOAD_HPP

namespace dravik {

// Makes the function-local statics of a function while the library is
// loaded, before any of its threads runs, by calling the function once from
// a static initialiser: one at namespace scope right after the function,
// in its own file (so that what the function reaches there is made already).
// The function is named for what it makes: the accessor of the static, or a
// maker that reaches each one (makeNamesIds, makeTables), never a lookup
// called with an argument of no use.
//
// The making of a function-local static is guarded by a lock of the C++
// runtime that no fork handler knows of: made on its first use, a fork that
// came while another thread was making it would leave the child waiting for
// ever on that guard at its own first use. A static that a call at load
// cannot make (one in a member function, or one whose making must wait for
// its first use) is put at namespace scope instead, or kept in an atomic
// that no one waits on. The threaded tests fail on a function-local static
// of the library not made by the time it is loaded.
struct madeAtLoad {
    template <class Function>
    explicit madeAtLoad(Function make) noexcept {
        (void)make();
    }
};

} // namespace dravik

#endif
