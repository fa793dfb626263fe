#ifndef DRAVIK_NASTRAN_ELEMPROP_ELEMPROP_HPP
#define DRAVIK_NASTRAN_ELEMPROP_ELEMPROP_HPP

#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "NASTRAN/util/kindDeclarations.hpp"
#include "NASTRAN/scanBdf/card.hpp"
#include "NASTRAN/util/op2Entries.hpp"

namespace dravik {
namespace cla {
class laminate;
} // namespace cla
namespace nastran {

// One Nastran element property: its id, its kind code (the EPT record
// number of the kind) and the 32-bit words of its EPT record entry. Integer
// words are signed 32-bit integers, real words the bits of single-precision
// floats, text words four characters padded with zero bytes.
//
// Word layouts of the kinds read from bulk data (words numbered from 0):
//   PDAMP, PMASS  PID B|M                      PELAS  PID K GE S
//   PVISC  PID CE CR                           PDAMP5 PID MID B
//   PDAMPT PID TBID                            PELAST PID TKID TGEID TKNID
//   PROD   PID MID A J C NSM                   PSHEAR PID MID T NSM F1 F2
//   PTUBE  PID MID OD T NSM OD2                PGAP   PID U0 F0 KA KB KT MU1 MU2 TMAX MAR TRMIN
//   PBAR   PID MID A I1 I2 J NSM FE C1..F2 K1 K2 I12 (19)
//   PSHELL PID MID1 T MID2 12I/T3 MID3 TS/T NSM Z1 Z2 MID4
//   PSOLID PID MID CORDM IN STRESS ISOP FCTN(text 4)
//   PBEND (26), PBUSHT (25), PBUSH1D (38), PLPLANE (11), PLSOLID (7): PID
//          [MID] then zeros
//   PFAST  PID 0 D 0*9 MASS GE 0 0 0 MCID MFLAG KT1 KT2 KT3 KR1 KR2 KR3 (25)
//   PBUSH  PID K1..K6 B1..B6 GE1 [GE2..GE6] SA ST EA ET (18 or 23)
//   PCOMP, PCOMPG  PID N Z0 NSM SB FT TREF GE, then per ply GPLYID MID T
//          THETA SOUT (N < 0: PCOMP whose symmetric stack of -N plies is
//          stored whole; FT: the failure theory code, and above its 8 bits
//          the laminate option MEM 1, BEND 2, SMEAR 3, SMCORE 4)
//   PBARL  PID MID GROUP(2) TYPE(2) DIM1..DIMd NSM ... -1
class elemprop {
public:
    class propType;
    typedef std::map<int, elemprop> propertyMap;

    elemprop();
    elemprop(const elemprop& in);
    elemprop& operator=(const elemprop& in);
    ~elemprop();

    // Keeps the array (and its values) when n is the current count.
    void setNbrWords(unsigned int n);

    int getId() const { return id; }
    int getType() const { return type; }
    std::string getTypeName() const;
    unsigned int getNbrWords() const { return nbrWords; }
    const int* getWords() const { return words; }
    // CORDM of a PSOLID, -9999 for the other kinds.
    int getMaterialCoordSysId() const;

    // The property as its card in small fields, left aligned; a line naming
    // the kind and id for the kinds whose card is not rebuilt.
    void write(std::ostream& os) const;

    // Layers of a PCOMP (id: position from 1) or PCOMPG (id: global ply
    // id; the last layer of that id).
    float getPcompLayerAngle(int layerId) const;
    float getPcompLayerThickness(int layerId) const;
    int getPcompLayerMaterial(int layerId) const;
    // Word 1: negative for a PCOMP stored with its symmetric half.
    int getPcompNbrLayers() const;
    // The materials the property refers to (ascending, each once; the MID
    // of the one-material kinds as stored). Returns their number.
    int fillMaterials(std::vector<int>& ids) const;
    // The layer ids of a PCOMP or PCOMPG, in stored order.
    int fillPlies(std::vector<int>& ids) const;
    // A PCOMP or PCOMPG as a laminate (ply ids, materials, thicknesses,
    // angles, SB as interlaminar shear allowable); false for other kinds.
    // A laminate option other than SYM (MEM, BEND, SMEAR, SMCORE) is
    // refused.
    bool fillClaLaminate(cla::laminate& lam) const;

    // Reads one property card into the map (one or two properties for
    // PELAS and PVISC, one per pair for PDAMP and PMASS); the last card of an
    // id replaces an earlier one (store).
    static void scanBdfCard(propertyMap& props, const scanBdf::card& c);

    // Stores a property under its id, replacing the one held, but for the
    // cards that complete another of their PID (PELAST a PELAS, PDAMPT a
    // PDAMP, PBUSHT a PBUSH): those never take the place of the property
    // they complete, whatever their order.
    static void store(propertyMap& props, const elemprop& e);

    // Reads one EPT record (three header words, then the entries) into the
    // map. An entry is used only when it lies wholly in the record: a
    // record whose words are not whole entries of a known layout stores
    // nothing and is skipped with one line, as are records of disabled or
    // unknown kinds; where several layouts of its kind fit, the version the
    // file names chooses. A PSHELL entry of an id already stored is dropped.
    // swapped: the words come from a file of the other byte order (the text
    // words of PSOLID, PBARL and PBEAML are then put back in file order).
    static void scanOp2Record(propertyMap& props, const std::string& blockName, int nbrWords,
                              const std::vector<int>& words, bool swapped,
                              const op2Entries::fileVersion& version = op2Entries::fileVersion());
    static op2Entries::recordForms op2RecordForms(const int* w, unsigned len);

    // Reads the two records of a PCOMPTS block: the ply table (PID, number
    // of plies, position of its first ply, and in some versions one more
    // word an entry), then the global ply ids (one word or 32 words a ply).
    // The PCOMPs named become PCOMPGs with those ids. Records whose shapes
    // do not agree, PIDs that name no PCOMP of as many plies, or plies of a
    // property given equal ids change nothing and are skipped with one
    // line. The table is kept in table from one record to the next, and
    // dropped once its pair is read. Without a table, one of the calling
    // thread is used, dropped by resetPcompts.
    static void scanOp2Pcompts(propertyMap& props, const std::string& blockName, int nbrWords,
                               const std::vector<int>& words, std::vector<int>& table);
    static void scanOp2Pcompts(propertyMap& props, const std::string& blockName, int nbrWords,
                               const std::vector<int>& words);
    static void resetPcompts();

    // Number of dimensions of a beam section: card "PBARL" or "PBEAML",
    // group "MSCBML0" and the section type.
    static int getSectionNbrDims(const std::string& cardName, const std::string& group,
                                 const std::string& type);

private:
    // Slot of a layer id; fails for other kinds, unknown ids and a word
    // count that does not hold the layers that word 1 announces.
    unsigned layerSlot(int layerId, const char* fn) const;
    unsigned nbrCompositeLayers(const char* fn) const;
    // PCOMP and PCOMPG: the kinds that hold layers.
    static bool isComposite(int kind);

    int id;
    int type;
    unsigned int nbrWords;
    int* words;
};

class opfManip;

// The property as its card, in the writer's width and alignment.
opfManip& operator<<(opfManip& opf, const elemprop& in);

class elemprop::propType {
public:
    propType() = default;

    // The kind codes by card name (propType::PCOMP is 27).
#define DRAVIK_NASTRAN_PROP_TYPE(NAME, CODE, TOTAL) static constexpr int NAME = CODE;
#include "NASTRAN/elemprop/propTypeList.hpp"
#undef DRAVIK_NASTRAN_PROP_TYPE

    DRAVIK_NASTRAN_KIND_DECLARATIONS;
    bool isTotallySupported(int id) const;
    bool isTotallySupported(const std::string& name) const;
};

inline bool elemprop::isComposite(int kind) {
    return kind == propType::PCOMP || kind == propType::PCOMPG;
}

} // namespace nastran
} // namespace dravik

#endif
