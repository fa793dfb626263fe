// The solver-neutral coordinate system kinds: DRAVIK_COMMON_CS_TYPE(name,
// code); NONE is no kind.
// No include guard: included where the list is expanded.
DRAVIK_COMMON_CS_TYPE(NONE, -1)
DRAVIK_COMMON_CS_TYPE(CORDC, 1)
DRAVIK_COMMON_CS_TYPE(CORDR, 2)
DRAVIK_COMMON_CS_TYPE(CORDS, 3)
