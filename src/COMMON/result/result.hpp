#ifndef DRAVIK_COMMON_RESULT_RESULT_HPP
#define DRAVIK_COMMON_RESULT_RESULT_HPP

// The result class comes in four parts, in this order, each including only
// the parts before it and none including this header:
//   result.class.hpp    the declaration of class result and its nested classes
//   result.key.hpp      result::key
//   result.values.hpp   result::values
//   result.dataMap.hpp  the inline members of result::dataMap, which need the
//                       key and the values complete
// key.hpp and values.hpp are this header under the names of those classes.

#include "COMMON/result/result.class.hpp"
#include "COMMON/result/result.key.hpp"
#include "COMMON/result/result.values.hpp"
#include "COMMON/result/result.dataMap.hpp"

#endif
