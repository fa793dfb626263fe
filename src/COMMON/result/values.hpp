#ifndef DRAVIK_COMMON_RESULT_VALUES_HPP
#define DRAVIK_COMMON_RESULT_VALUES_HPP

// result::values is defined with the rest of the result class.
#include "COMMON/result/result.hpp"

#endif
