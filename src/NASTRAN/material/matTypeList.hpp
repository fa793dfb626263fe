// The Nastran material kinds: DRAVIK_NASTRAN_MAT_TYPE(name, code, words,
// total), the card name, the kind code (the second header word of the kind's
// OP2 MPT record), the words of one entry and whether the kind is totally
// supported.
// No include guard: included where the list is expanded.
DRAVIK_NASTRAN_MAT_TYPE(MAT1, 1, 12, true)
DRAVIK_NASTRAN_MAT_TYPE(MAT2, 2, 17, true)
DRAVIK_NASTRAN_MAT_TYPE(MATS1, 5, 11, false)
DRAVIK_NASTRAN_MAT_TYPE(MATT1, 7, 12, false)
DRAVIK_NASTRAN_MAT_TYPE(MATT2, 8, 17, false)
DRAVIK_NASTRAN_MAT_TYPE(MATT8, 9, 17, false)
DRAVIK_NASTRAN_MAT_TYPE(MAT3, 14, 16, false)
DRAVIK_NASTRAN_MAT_TYPE(MATT3, 15, 16, false)
DRAVIK_NASTRAN_MAT_TYPE(MAT4, 21, 11, false)
DRAVIK_NASTRAN_MAT_TYPE(MAT5, 22, 10, false)
DRAVIK_NASTRAN_MAT_TYPE(MATT4, 23, 7, false)
DRAVIK_NASTRAN_MAT_TYPE(MATT5, 24, 10, false)
DRAVIK_NASTRAN_MAT_TYPE(MAT8, 25, 19, true)
DRAVIK_NASTRAN_MAT_TYPE(MAT9, 26, 35, true)
DRAVIK_NASTRAN_MAT_TYPE(MATT9, 27, 35, false)
DRAVIK_NASTRAN_MAT_TYPE(MAT10, 28, 5, false)
DRAVIK_NASTRAN_MAT_TYPE(MAT11, 29, 23, false)
DRAVIK_NASTRAN_MAT_TYPE(MATHP, 45, 35, false)
