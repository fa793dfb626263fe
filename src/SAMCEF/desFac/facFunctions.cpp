#include "SAMCEF/desFac/fac.hpp"

namespace dravik {
namespace samcef {

unsigned int fac::flags = 0;

} // namespace samcef
} // namespace dravik
