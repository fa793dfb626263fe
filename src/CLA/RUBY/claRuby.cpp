// Registration of the laminate classes.

#include "COMMON/RUBY/classes.hpp"

void Init_Pelomarix_CLA() {}
