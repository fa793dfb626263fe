#include "COMMON/util/err.hpp"
#include "NASTRAN/util/kindTable.hpp"
#include "NASTRAN/mpc/mpc.hpp"

namespace dravik {
namespace nastran {

namespace {

const kindTable::nameCode kindRows[] = {{"MPC", 49},  {"MPCADD", 60}, {"RROD", 65}, {"RBAR", 66},
                                        {"RBE1", 68}, {"RBE2", 69},   {"RBE3", 71}};

} // namespace

DRAVIK_NASTRAN_KIND_MEMBERS(mpc::mpcType, kindRows, "")

} // namespace nastran
} // namespace dravik
