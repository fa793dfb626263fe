// The Nastran coordinate system kinds: DRAVIK_NASTRAN_CS_TYPE(name, code), the
// card name and the kind code (the second header word of the kind's OP2
// GEOM1 record).
// No include guard: included where the list is expanded.
DRAVIK_NASTRAN_CS_TYPE(CORD1C, 17)
DRAVIK_NASTRAN_CS_TYPE(CORD1R, 18)
DRAVIK_NASTRAN_CS_TYPE(CORD1S, 19)
DRAVIK_NASTRAN_CS_TYPE(CORD2C, 20)
DRAVIK_NASTRAN_CS_TYPE(CORD2R, 21)
DRAVIK_NASTRAN_CS_TYPE(CORD2S, 22)
