// Every test case of this program starts from the process-wide tables and
// switches as the library loads them, also when the program is run whole.

#include "support/fresh_state.hpp"

PELOMARIX_FRESH_STATE_PER_TEST
