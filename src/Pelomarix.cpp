// Entry of the Ruby extension Pelomarix, called by Ruby's require.

#include "COMMON/RUBY/classes.hpp"
#include "COMMON/util/cStdMsg.hpp"

extern "C" void Init_Pelomarix() {
    dravik::cStdMsg::writeInformation();
    Init_Pelomarix_COMMON();
    Init_Pelomarix_CLA();
    Init_Pelomarix_NASTRAN();
    Init_Pelomarix_SAMCEF();
}
