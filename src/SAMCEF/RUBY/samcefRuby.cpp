// Registration of the Samcef database class.

#include "COMMON/RUBY/classes.hpp"

void Init_Pelomarix_SAMCEF() {}
