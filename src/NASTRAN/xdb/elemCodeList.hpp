// The element codes of the XDB result tables (the table type id modulo 100):
// DRAVIK_XDB_ELEM_CODE(name, code, access type, element kind), the access
// type being the element type code that the element equivalence table
// (EQEXINE) records for elements of that kind, and the element kind the name
// that a failed element lookup reports ("" for none).
// No include guard: included where the list is expanded.
DRAVIK_XDB_ELEM_CODE(BAR, 1, 12, "CBAR")
DRAVIK_XDB_ELEM_CODE(QD4, 2, 1, "CQUAD4")
DRAVIK_XDB_ELEM_CODE(TR3, 3, 4, "CTRIA3")
DRAVIK_XDB_ELEM_CODE(HEX, 4, 2, "CHEXA")
DRAVIK_XDB_ELEM_CODE(ROD, 5, 9, "CROD")
DRAVIK_XDB_ELEM_CODE(BEM, 6, 10, "CBEAM")
DRAVIK_XDB_ELEM_CODE(PEN, 7, 6, "CPENTA")
DRAVIK_XDB_ELEM_CODE(BSH, 8, 47, "CBUSH")
DRAVIK_XDB_ELEM_CODE(TET, 9, 14, "CTETRA")
DRAVIK_XDB_ELEM_CODE(TR6, 10, 7, "CTRIA6")
DRAVIK_XDB_ELEM_CODE(QD8, 11, 3, "CQUAD8")
DRAVIK_XDB_ELEM_CODE(QD4X, 12, 1, "CQUAD4")
DRAVIK_XDB_ELEM_CODE(ELS, 13, 16, "CELASi")
DRAVIK_XDB_ELEM_CODE(NM1, 14, 30, "")
DRAVIK_XDB_ELEM_CODE(NM2, 15, 31, "")
DRAVIK_XDB_ELEM_CODE(FST, 16, 68, "CFAST")
DRAVIK_XDB_ELEM_CODE(CON, 17, 8, "CONROD")
DRAVIK_XDB_ELEM_CODE(SHR, 18, 11, "CSHEAR")
