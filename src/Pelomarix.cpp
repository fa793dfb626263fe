// Entry of the Ruby extension Pelomarix, called by Ruby's require.

#include "COMMON/RUBY/classes.hpp"
#include "COMMON/util/cStdMsg.hpp"

extern "C" void Init_Pelomarix() {
    // The banner is informative only: a failure to write it must not leave a
    // C++ exception in Ruby's frames, and does not stop the loading.
    try {
        dravik::cStdMsg::writeInformation();
    } catch (...) {
    }
    Init_Pelomarix_COMMON();
    Init_Pelomarix_CLA();
    Init_Pelomarix_NASTRAN();
    Init_Pelomarix_SAMCEF();
}
