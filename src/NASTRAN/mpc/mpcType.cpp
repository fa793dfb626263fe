/*
 * Expands the MPC kind list into rows of name and code, such as MPC with 49, for the members of
 * mpcType.
 */
#include "COMMON/util/err.hpp"
#include "NASTRAN/util/kindTable.hpp"
#include "NASTRAN/mpc/mpc.hpp"

namespace dravik {
namespace nastran {

namespace {

const kindTable::nameCode kindRows[] = {
#define DRAVIK_NASTRAN_MPC_TYPE(NAME, CODE) {#NAME, CODE},
#include "NASTRAN/mpc/mpcTypeList.hpp"
#undef DRAVIK_NASTRAN_MPC_TYPE
};

} // namespace

DRAVIK_NASTRAN_KIND_MEMBERS(mpc::mpcType, kindRows, "")

} // namespace nastran
} // namespace dravik
