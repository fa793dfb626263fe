#include "COMMON/RUBY/arguments.hpp"
#include "COMMON/RUBY/classes.hpp"
#include "COMMON/RUBY/wrapper.hpp"

namespace args {

// Complex numbers are Ruby's built-in Complex class; the cache is reset to nil
// by the registrations and filled on first use.
VALUE getComplexClass() {
    try {
        if (NIL_P(cComplex)) cComplex = rb_cComplex;
        return cComplex;
    } catch (...) {
        traceFailure("args::getComplexClass(void)", DRAVIK_FILE, __LINE__);
    }
}

} // namespace args
