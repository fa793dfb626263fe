// The Nastran MPC and rigid element kinds: DRAVIK_NASTRAN_MPC_TYPE(name, code),
// the card name and the kind code (the second header word of the kind's OP2
// GEOM4 record).
// No include guard: included where the list is expanded.
DRAVIK_NASTRAN_MPC_TYPE(MPC, 49)
DRAVIK_NASTRAN_MPC_TYPE(MPCADD, 60)
DRAVIK_NASTRAN_MPC_TYPE(RROD, 65)
DRAVIK_NASTRAN_MPC_TYPE(RBAR, 66)
DRAVIK_NASTRAN_MPC_TYPE(RBE1, 68)
DRAVIK_NASTRAN_MPC_TYPE(RBE2, 69)
DRAVIK_NASTRAN_MPC_TYPE(RBE3, 71)
