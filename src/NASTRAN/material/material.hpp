#ifndef DRAVIK_NASTRAN_MATERIAL_MATERIAL_HPP
#define DRAVIK_NASTRAN_MATERIAL_MATERIAL_HPP

#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "NASTRAN/util/kindDeclarations.hpp"
#include "COMMON/material/material.hpp"
#include "NASTRAN/scanBdf/card.hpp"
#include "NASTRAN/util/op2Entries.hpp"

namespace dravik {
namespace nastran {

// One Nastran material: the id (base), the kind code (the MPT record number
// of the kind) and the 32-bit words of its MPT record entry, word 0 being
// the id. MAT1, MAT2, MAT4, MAT5, MAT8 and MAT9 are read whole from bulk
// data, word k from field k:
//   MAT1 (12)  MID E G NU RHO A TREF GE ST SC SS MCSID
//   MAT2 (17)  MID G11 G12 G13 G22 G23 G33 RHO A1 A2 A3 TREF GE ST SC SS MCSID
//   MAT4 (11)  MID K CP RHO H MU HGEN REFENTH TCH TDELTA QLAT
//   MAT5 (10)  MID KXX KXY KXZ KYY KYZ KZZ CP RHO HGEN
//   MAT8 (19)  MID E1 E2 NU12 G12 G1Z G2Z RHO A1 A2 TREF Xt Xc Yt Yc S GE F12 STRN
//   MAT9 (35)  MID G11..G66 (21) RHO A1..A6 TREF GE (integer word 31) 0 0 0
// The other kinds keep the word count of their record; from bulk data only
// their id is read.
class material : public common::material {
public:
    class matType;
    typedef std::map<int, material> materialMap;

    material();
    material(const material& in);
    material& operator=(const material& in);
    ~material() override;

    void clear();
    // Keeps the array (and its values) when n is the current count.
    void setNbrWords(unsigned int n);
    int getType() const { return type; }
    std::string getTypeName() const;
    unsigned int getNbrWords() const { return nbrWords; }
    const int* getWords() const { return words; }

    // The MAT1, MAT2, MAT4, MAT5, MAT8 and MAT9 cards in small fields; one
    // line naming the kind and id for the others.
    void write(std::ostream& os) const override;
    // MAT1, MAT2, MAT4, MAT5, MAT8 and MAT9 as a laminate material (values
    // without unit conversion); false for the other kinds.
    bool fillClaMaterial(cla::material& claMat) const override;

    // Reads one material card into the map (store). A failing card leaves
    // the map as it was.
    static void scanBdfCard(materialMap& mats, const scanBdf::card& c);

    // Stores a material under its id. The solver numbers apart the materials
    // of the structure and the thermal ones (MAT4, MAT5), and the tables of
    // temperature and stress dependence (MATS1, MATTi) complete the material
    // of their id: a later material replaces an earlier one of its own kind
    // of id, a structural material is kept before a thermal one (a line
    // names the one skipped), and either before a table.
    static void store(materialMap& mats, const material& m);

    // Reads one MPT record (three header words, then the entries) into the
    // map. A record whose words are not whole entries of its kind stores
    // nothing and is skipped with one line, as are records of disabled or
    // unknown kinds; where several layouts of its kind fit, the version the
    // file names chooses.
    static void scanOp2Record(materialMap& mats, const std::string& blockName, int nbrWords,
                              const std::vector<int>& words,
                              const op2Entries::fileVersion& version = op2Entries::fileVersion());
    static op2Entries::recordForms op2RecordForms(const int* w, unsigned len);

private:
    int type;
    unsigned int nbrWords;
    int* words;
};

class opfManip;

// The material as its card, in the writer's width and alignment.
opfManip& operator<<(opfManip& opf, const material& in);

class material::matType {
public:
    matType() = default;

    // The kind codes by card name (matType::MAT8 is 25).
#define DRAVIK_NASTRAN_MAT_TYPE(NAME, CODE, WORDS, TOTAL) static constexpr int NAME = CODE;
#include "NASTRAN/material/matTypeList.hpp"
#undef DRAVIK_NASTRAN_MAT_TYPE

    DRAVIK_NASTRAN_KIND_DECLARATIONS;
    bool isTotallySupported(int id) const;
    bool isTotallySupported(const std::string& name) const;
    // Words of an entry of the kind, -1 for a code outside the table.
    static int getNbrWords(int id);
};

} // namespace nastran
} // namespace dravik

#endif
