// Registration of the Nastran database class.

#include "COMMON/RUBY/classes.hpp"

void Init_Pelomarix_NASTRAN() {}
