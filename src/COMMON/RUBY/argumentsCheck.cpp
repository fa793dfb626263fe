/*
 * Gives silent tests their own trace path, and tests for nil.
 */
#include "COMMON/RUBY/arguments.hpp"
#include "COMMON/RUBY/wrapper.hpp"

namespace args {

const char* checkSourcePath() {
    return DRAVIK_FILE;
}

bool checkNil(VALUE& v) {
    return NIL_P(v);
}

} // namespace args
