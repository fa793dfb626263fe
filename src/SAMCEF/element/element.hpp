#ifndef DRAVIK_SAMCEF_ELEMENT_ELEMENT_HPP
#define DRAVIK_SAMCEF_ELEMENT_ELEMENT_HPP

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "COMMON/element/element.hpp"
#include "SAMCEF/scanDat/value.hpp"

namespace dravik {
namespace samcef {

class dataBase;

// A Samcef element: an id, a type of the type table and one array of 32-bit
// words. Structural elements (types 1000 to 1199) hold an 18-word property
// block (word 0 the flag mask), the connectivity count in word 18 and the
// connectivity from word 19; Mecano elements (1200 to 1499) a 19-word block,
// the count in word 19 and the connectivity from word 20. A connectivity
// entry is a corner node (positive), another node (negative, its id negated)
// or a separator (0); the negative last entry of a beam is its orientation
// node, not one of its nodes.
class element : public common::element {
public:
    class elemType;
    class samcefData;

    element();
    element(const element& in);
    element& operator=(const element& in);
    // The words are handed over: the model's arrays move elements as they
    // sort them.
    element(element&& in) noexcept;
    element& operator=(element&& in) noexcept;
    ~element() override;

    void clear();
    // A new count gives new words, all 0; the same count keeps the words.
    void setNbrWords(unsigned n);
    unsigned getNbrWords() const { return nbrWords; }
    // Null when there are no words.
    const std::int32_t* getWords() const { return words; }
    std::int32_t* getWords() { return words; }
    void setType(int newType) { type = newType; }
    void setId(int newId) { id = newId; }

    std::string getTypeName() const override;
    int getType() const override { return type; }
    void checkTypeExists() const override;
    int getDim() const override;
    int getNbrNodes() const override;
    // The lists live in storage shared by all Samcef elements, overwritten by
    // the next call of the same operation on any of them.
    const int* getNodes() const override;
    int getNbrCornerNodes() const override;
    const int* getCornerNodes() const override;
    int getNode(int index) const override;
    int getGeneralTopology() const override;

    // Attributes (-1 when absent), eccentricities (0 when absent) and the
    // laminate id (-1 when absent); the database is not consulted.
    int getAttr1() const;
    int getAttr2() const;
    float getExce1() const;
    float getExce2() const;
    int getLaminateId(const common::dataBase& db) const override;
    // getAttr1, getAttr2 and getLaminateId.
    void fillGmshTags(std::vector<int>& tags, const common::dataBase* db) const override;
    // Header with the flag word in hexadecimal and decimal, then one line per
    // word: index, integer, characters, real.
    void write(std::ostream& os) const override;

    // The unit normal at a corner node (posNodeId) or at the centre (any
    // other id) of a shell element, with respect to the basic frame.
    void fillNormalVectorWrt0(const common::dataBase& db, int posNodeId,
                              algebra::vector3& normal) const override;
    // The unit tangents along the two local coordinates of a shell element
    // and their unit cross product, with respect to the basic frame.
    void fill2DTangentLocalVectorsWrt0(const common::dataBase& db, int posNodeId, algebra::vector3& V1,
                                       algebra::vector3& V2, algebra::vector3& V3) const override;
    // The orientation node of a beam (its negative last node word), or -1.
    int get1DNodeDirect() const override;
    // The element's local frame (id -1) at a corner node or at the centre;
    // for a Mecano element at a model node (posNodeId >= 0) or at the
    // centre. False, with a cleared frame, for generic and point elements.
    bool fillLocalCoordSys(const common::dataBase& db, std::unique_ptr<common::coordSys>& cs,
                           int posNodeId) const override;
    // Shells and volumes: origin at the first corner, x toward the second,
    // z normal to the plane of the first three (id -5); other elements their
    // local frame at the centre.
    bool fillIjkCoordSys(const common::dataBase& db, std::unique_ptr<common::coordSys>& cs) const override;
    // The material frame (id -3) of the ".AEL" FRAM, THET, AXE2 and LOCA
    // attributes; the local frame where the element has none.
    bool fillMaterialCoordSys(const common::dataBase& db, const algebra::vector3& coords,
                              std::unique_ptr<common::coordSys>& cs, int posNodeId) const override;
    // A laminated element's frame along its director nodes projected on the
    // element, turned by its angle (and for a ply by the ply's angle); the
    // material frame for other elements.
    bool fillLaminateCoordSys(const common::dataBase& db, const algebra::vector3& coords,
                              std::unique_ptr<common::coordSys>& cs, int posNodeId) const override;
    bool fillPlyCoordSys(const common::dataBase& db, const algebra::vector3& coords, int layerId,
                         std::unique_ptr<common::coordSys>& cs, int posNodeId) const override;
    // The frame (id -1000) with z along the element normal at the position
    // and x along refDir (components in refCs) projected on the element.
    bool fillProjectedCoordSys(const common::dataBase& db, int posNodeId, const common::coordSys& refCs,
                               const algebra::vector3& refDir, std::unique_ptr<common::coordSys>& cs) const override;
    int possiblyLayeredCsId(int csId, int layerId) const override;

    // Linear shape functions at a local point: row i of table holds N_i and
    // its derivatives with respect to u, v and w (the columns of the shape's
    // dimension only). They return the number of rows written.
    int elem1D(float u, float** table) const;
    int elem2D(float u, float v, float** table) const;
    int elem3D(float u, float v, float w, float** table) const;
    int elemND(float u, float v, float w, float** table) const;
    // The position of a local point and its derivatives with respect to the
    // local coordinates, in the frame csId (csId >= 0) or in cs (csId < 0).
    bool fillSamcefTangentVectsFromLocCoords(const dataBase& db, int csId, const common::coordSys* cs,
                                            const algebra::vector3& local, algebra::vector3& X,
                                            algebra::vector3& dXdu, algebra::vector3& dXdv,
                                            algebra::vector3& dXdw) const;

    typedef std::map<int, std::vector<scanDat::value>> instructionMap;
    // Builds one structural element per ".MAI" entity, with the ".ETA" and
    // ".AEL" properties and the ".HYP" hypothesis of its id, and stores it
    // in the database.
    static void scanSamcefMAI(dataBase& db, const scanDat::entityStore& mai, instructionMap& eta, instructionMap& cap,
                              instructionMap& ael, std::map<int, scanDat::value>& hypotheses,
                              const std::multimap<std::string, int>& matNameAndIds);

    // Builds one Mecano element per ".MCE" entity, with the ".MCC" values of
    // its id, and stores it in the database.
    static void scanSamcefMCE(dataBase& db, instructionMap& mce, instructionMap& mcc);
    // The structural elements, then the Mecano elements.
    static void scanSamcef(dataBase& db, instructionMap& mce, instructionMap& mcc, const scanDat::entityStore& mai,
                           instructionMap& eta, instructionMap& cap, instructionMap& ael,
                           std::map<int, scanDat::value>& hypotheses,
                           const std::multimap<std::string, int>& matNameAndIds);

    bool isSamcefStructElement() const;
    bool isSamcefMecanoElement() const;
    bool isSamcefElement() const;

private:
    // The first connectivity word of the element's family.
    unsigned firstNodeWord(const char* func, bool printType) const;
    // The flag word has the bit and the property word k exists.
    bool given(std::int32_t bit, unsigned k) const;

    int type;
    unsigned nbrWords;
    std::int32_t* words;
};

// The Samcef element types: -1 "NONE", the structural types 1000 to 1199
// ("SAM_GENERIC", "SAM_POINT" to "SAM_HEXA") and the Mecano types 1200 to
// 1499 ("MCE_ACTU" to "MCE_WREN", "MCE_RAY1" to "MCE_CAPA"). "UNKNOWN" (10000)
// stands for every id and name outside the table.
class element::elemType {
public:
    elemType() = delete;

    enum : int {
#define DRAVIK_SAMCEF_STRUCT_TYPE(name, id) name = id,
#include "SAMCEF/element/structTypeList.hpp"
#undef DRAVIK_SAMCEF_STRUCT_TYPE
    };
    static const int unknownId = 10000;

    // "UNKNOWN" for an id outside the table.
    static std::string getNameFromId(int id);
    // Exact comparison of the whole name; 10000 for a name outside the table.
    static int getIdFromName(const std::string& name);
    // An id of the table other than -1.
    static bool exists(int id);
    static bool isSamcefStructElement(int id) { return id >= 1000 && id <= 1199; }
    static bool isSamcefMecanoElement(int id) { return id >= 1200 && id <= 1499; }
    static bool isSamcefElement(int id) { return id >= 1000 && id <= 1499; }
    // The structural type of a connectivity list: 1100 to 1103 by the number
    // of positive entries without a 0, 1104 to 1106 with one.
    static int getSamcefElemTopo(const std::vector<int>& connectivity);

    static std::map<std::string, int> mapNamesIds;
};

// The element hypotheses of the deck (".HYP") and the sizes of the property
// blocks.
class element::samcefData {
public:
    samcefData() = delete;

    static const int unknownHypId = 99;

    // Exact comparison of the whole name; 99 for a name outside the table.
    static int getHypIdFromName(const std::string& name);
    // "UNKNOWN" for an id outside the table. The text is overwritten by the
    // next call.
    static const std::string& getHypNameFromId(int id);
    static int getStructPropNbrWords() { return 18; }
    static int getMecanoPropNbrWords() { return 19; }
};

} // namespace samcef
} // namespace dravik

#endif
