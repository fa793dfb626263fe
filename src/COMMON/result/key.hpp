#ifndef DRAVIK_COMMON_RESULT_KEY_HPP
#define DRAVIK_COMMON_RESULT_KEY_HPP

// result::key is defined with the rest of the result class.
#include "COMMON/result/result.hpp"

#endif
