#ifndef PELOMARIX_MAIN_SORVANEL_PROTECT_HPP
#define PELOMARIX_MAIN_SORVANEL_PROTECT_HPP

// Running Ruby code from C++ without letting a Ruby error escape.
//
// A Ruby error leaves by a jump that skips C++ frames: every call that may
// raise runs inside rb_protect, in a body that holds no object with a
// destructor. The interpreter's jump also bypasses the sanitizer's record of
// the stack: a frame left that way keeps its poisoned red zones, and the next
// use of that stack reports a false overflow. The bodies that can be left by
// such a jump are therefore built without stack instrumentation.

#include <ruby.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__clang__)
#define SORVANEL_UNWOUND __attribute__((no_sanitize("address")))
#else
#define SORVANEL_UNWOUND
#endif

namespace dravik {
namespace sorvanel {
namespace detail {

template <class F>
struct guardedBody {
    SORVANEL_UNWOUND static VALUE run(VALUE p) {
        (*reinterpret_cast<F*>(p))();
        return Qnil;
    }
};

} // namespace detail

// Runs f (a callable that only calls the interpreter and holds nothing with
// a destructor) under protection. A Ruby error is dropped and gives false.
template <class F>
bool guarded(F f) {
    int state = 0;
    rb_protect(&detail::guardedBody<F>::run, reinterpret_cast<VALUE>(&f), &state);
    if (state != 0) {
        rb_set_errinfo(Qnil);
        return false;
    }
    return true;
}

// Keeps the given VALUE slots known to the collector for the lifetime of the
// guard, whatever way the frame is left.
class gcRoots {
public:
    template <class... V>
    explicit gcRoots(V*... slots) : list{slots...}, count(sizeof...(slots)) {
        for (int i = 0; i < count; ++i) rb_gc_register_address(list[i]);
    }
    ~gcRoots() {
        for (int i = 0; i < count; ++i) rb_gc_unregister_address(list[i]);
    }
    gcRoots(const gcRoots&) = delete;
    gcRoots& operator=(const gcRoots&) = delete;

private:
    VALUE* list[8];
    int count;
};

} // namespace sorvanel
} // namespace dravik

#endif
