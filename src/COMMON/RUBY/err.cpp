#include "COMMON/RUBY/wrapper.hpp"

// Ruby's root exception class, not StandardError: a bare rescue clause of a
// script does not catch a failed call.
void rubyRaise() {
    rb_raise(rb_eException, "rubyRaise in Pelomarix (%s)", DRAVIK_FILE);
}
