// The deck commands that the scanner files: DRAVIK_SAMCEF_CMD(name, id), the
// command word being the name behind a point (".NOE"), in the order in which
// the name table is filled. Every other command word has the id 99 (".ANY").
// No include guard: included where the list is expanded.
DRAVIK_SAMCEF_CMD(NOE, 1)
DRAVIK_SAMCEF_CMD(MAI, 2)
DRAVIK_SAMCEF_CMD(HYP, 3)
DRAVIK_SAMCEF_CMD(FRA, 4)
DRAVIK_SAMCEF_CMD(MCE, 5)
DRAVIK_SAMCEF_CMD(MCC, 6)
DRAVIK_SAMCEF_CMD(SEL, 7)
DRAVIK_SAMCEF_CMD(AXL, 8)
DRAVIK_SAMCEF_CMD(MAT, 9)
DRAVIK_SAMCEF_CMD(PLI, 10)
DRAVIK_SAMCEF_CMD(LAM, 11)
DRAVIK_SAMCEF_CMD(ETA, 12)
DRAVIK_SAMCEF_CMD(CAP, 13)
DRAVIK_SAMCEF_CMD(AEL, 16)
DRAVIK_SAMCEF_CMD(RBE, 17)
