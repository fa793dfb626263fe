#ifndef DRAVIK_CLA_MATERIAL_MATERIAL_HPP
#define DRAVIK_CLA_MATERIAL_MATERIAL_HPP

#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "CLA/allowables/allowables.hpp"
#include "CLA/util/idfier.hpp"
#include "COMMON/algebra/matrixN.hpp"
#include "COMMON/algebra/vectorN.hpp"

namespace dravik {
namespace cla {

class dataBase;

// Material of the laminate analysis: an identifier, a type, five maps of
// named input data and the matrices and vectors derived from them, on top of
// its allowables and its unit system (both inherited). A value: copies are
// deep.
//
// Type codes: 0 "NONE" (no type yet), 1 "isotropic", 2 "orthotropic",
// 3 "anisotropic". Data can only be inserted once a type is given.
//
// Component orders: 6-component vectors and 6x6 matrices in material axes
// 11 22 33 23 31 12; in-plane 3-vectors and 3x3 matrices 11 22 12;
// out-of-plane shear 2-vectors and 2x2 matrices 31 23; conductivities in
// axes 1 2 3 (in-plane block 1 2).
//
// Angles are in degrees. A quantity "at theta" is expressed in the axes
// turned by theta about axis 3, axis 1' lying at theta from 1 towards 2.
//
// The derived members keep their working sizes (6, 3, 2) from construction
// or initialize() on. The operations at an angle build their rotations in
// storage of their own call; no scratch storage is shared between calls. The
// component getters return read-only storage of their own that their next
// call in the same thread overwrites (or, for the angle 0 of the 3-D getters,
// the member itself, which stays read-only).
class material : public allowables {
public:
    // --- lifecycle -------------------------------------------------------
    material();
    material(const material& in);
    ~material();
    material& operator=(const material& in);
    // Hands everything over, without an allocation.
    material& operator=(material&& in) noexcept;

    // Working state: nil identifier, type NONE, no data, no allowables,
    // default units, derived members zero at their working sizes except the
    // 1e-25 diagonals of the conductivities.
    void initialize();
    // As initialize(), but every derived matrix and vector is released
    // (size 0). initialize() brings the material back to the working state.
    void clear();

    int getType() const { return type; }
    // "isotropic", "orthotropic", "anisotropic" (exact); anything else gives 0.
    void setType(const std::string& typeName);
    // 1 to 3 are kept, anything else gives 0.
    void setType(int Type) { type = (Type >= 1 && Type <= 3) ? Type : 0; }
    std::string getTypeName() const;
    const idfier& getId() const { return id; }
    void setId(const idfier& Id);

    // --- key names -------------------------------------------------------
    // Keys of one data category ("moduli", "CTEs", "CMEs", "thermalData",
    // "moistureData", "allowables") for one type name; an unknown type or
    // category gives an empty list.
    static void getKeyNamesList(const std::string& strArg1, const std::string& strArg2,
                                std::vector<std::string>& ret);
    // The three type names when strArg1 is empty, else nothing.
    static void getKeyNamesList(const std::string& strArg1, std::vector<std::string>& ret);

    // --- neutral text block ----------------------------------------------
    // "BEGIN Material" ... "END Material". A material of type NONE is
    // refused ("invalid material type") after the four opening lines.
    void addNeutralLines(std::vector<std::string>& lines) const;
    void getNeutralLines(std::vector<std::string>& lines) const;
    void writeNeutralLines(std::ostream& os) const;
    // Replaces the whole material by the content of one block; a block
    // refused leaves the material as it was.
    void scanNeutralLines(const std::vector<std::string>& lines);

    // --- EDF ply section ---------------------------------------------------
    // Builds one isotropic or orthotropic material from the lines of a "ply"
    // section (type from "mechanical", identifier from "name", moduli and
    // expansion coefficients, allowables from the last qualifying "SF1"
    // stress block), stores it in db and empties lines. An unsupported
    // mechanical code is refused ("unsupported material type: ...").
    // Values are taken as they stand, in the default unit system.
    static void scanEdfLines(dataBase* db, std::string& sectionName,
                             std::vector<std::string>& lines);

    // --- data maps -------------------------------------------------------
    const std::map<std::string, float>& getDataModuli() const { return moduli; }
    const std::map<std::string, float>& getDataCTEs() const { return CTEs; }
    const std::map<std::string, float>& getDataCMEs() const { return CMEs; }
    const std::map<std::string, float>& getThermalData() const { return thermalData; }
    const std::map<std::string, float>& getMoistureData() const { return moistureData; }

    // Each clear empties its map and zeroes the members derived from it; the
    // conductivities go back to the 1e-25 diagonal of a new material, so that
    // a material without conduction data conducts alike however it was made.
    void clearModuli();
    void clearCTEs();
    void clearCMEs();
    void clearThermalData();
    void clearMoistureData();

    // insert merges the keys of the material's type into the map and
    // recomputes the derived members; fill clears first. An empty map does
    // nothing; a non-empty one on a material of type NONE is refused.
    void insertModuli(const std::map<std::string, float>& values);
    void fillModuli(const std::map<std::string, float>& values);
    // fillModuli, but moduli that give a singular matrix, which fillModuli
    // refuses with its messages, give false instead: nothing is written
    // and the moduli are left cleared.
    bool fillModuliIfRegular(const std::map<std::string, float>& values);
    void insertCTEs(const std::map<std::string, float>& values);
    void fillCTEs(const std::map<std::string, float>& values);
    void insertCMEs(const std::map<std::string, float>& values);
    void fillCMEs(const std::map<std::string, float>& values);
    void insertThermalData(const std::map<std::string, float>& values);
    void fillThermalData(const std::map<std::string, float>& values);
    void insertMoistureData(const std::map<std::string, float>& values);
    void fillMoistureData(const std::map<std::string, float>& values);

    // Converts every datum (allowables included) to the target units, which
    // the material then takes. The map form starts from the default unit
    // system with the named categories replaced.
    void changeUnits(const units& in);
    void changeUnits(const std::map<std::string, std::string>& data);

    // --- matrices in material axes or at an angle ------------------------
    void fill3DStiffnessMatrix(algebra::matrixN& M) const;
    void fill3DStiffnessMatrix(algebra::matrixN& M, float thetaDeg) const;
    void fill3DComplianceMatrix(algebra::matrixN& M) const;
    void fill3DComplianceMatrix(algebra::matrixN& M, float thetaDeg) const;

    void fill2DStiffnessMatrix(algebra::matrixN& M) const;
    void fill2DStiffnessMatrix(algebra::matrixN& M, float thetaDeg) const;
    void fill2DComplianceMatrix(algebra::matrixN& M) const;
    // Follows the opposite sense of rotation: the inverse of the in-plane
    // stiffness at -thetaDeg.
    void fill2DComplianceMatrix(algebra::matrixN& M, float thetaDeg) const;

    void fillOOPSStiffnessMatrix(algebra::matrixN& M) const;
    void fillOOPSStiffnessMatrix(algebra::matrixN& M, float thetaDeg) const;
    void fillOOPSComplianceMatrix(algebra::matrixN& M) const;
    void fillOOPSComplianceMatrix(algebra::matrixN& M, float thetaDeg) const;

    void fill2DLambdaTMatrix(algebra::matrixN& M) const;
    void fill2DLambdaTMatrix(algebra::matrixN& M, float thetaDeg) const;
    void fill2DLambdaHMatrix(algebra::matrixN& M) const;
    void fill2DLambdaHMatrix(algebra::matrixN& M, float thetaDeg) const;

    // In-plane expansion vectors (11 22 12) and stiffness-weighted ones.
    void fill2DalfaVector(algebra::vectorN& v) const;
    void fill2DalfaVector(algebra::vectorN& v, float thetaDeg) const;
    void fill2DbetaVector(algebra::vectorN& v) const;
    void fill2DbetaVector(algebra::vectorN& v, float thetaDeg) const;
    void fill2DalfaEVector(algebra::vectorN& v) const;
    void fill2DalfaEVector(algebra::vectorN& v, float thetaDeg) const;
    void fill2DbetaEVector(algebra::vectorN& v) const;
    void fill2DbetaEVector(algebra::vectorN& v, float thetaDeg) const;

    // Out-of-plane shear expansion vectors (31 23) and shear-stiffness-
    // weighted ones.
    void fillOOPSalfaVector(algebra::vectorN& v) const;
    void fillOOPSalfaVector(algebra::vectorN& v, float thetaDeg) const;
    void fillOOPSbetaVector(algebra::vectorN& v) const;
    void fillOOPSbetaVector(algebra::vectorN& v, float thetaDeg) const;
    void fillOOPSalfaGVector(algebra::vectorN& v) const;
    void fillOOPSalfaGVector(algebra::vectorN& v, float thetaDeg) const;
    void fillOOPSbetaGVector(algebra::vectorN& v) const;
    void fillOOPSbetaGVector(algebra::vectorN& v, float thetaDeg) const;

    // --- component getters -----------------------------------------------
    // Row pointers of a matrix, or the components of a vector, at the angle;
    // the angle 0 (or -0) gives the values in material axes.
    const float* const* getStiffnessMatrixComponents(float thetaDeg) const;
    const float* const* getComplianceMatrixComponents(float thetaDeg) const;
    const float* const* getInPlaneStiffnessMatrixComponents(float thetaDeg) const;
    const float* const* getInPlaneComplianceMatrixComponents(float thetaDeg) const;
    const float* const* getOOPSStiffnessMatrixComponents(float thetaDeg) const;
    const float* const* getOOPSComplianceMatrixComponents(float thetaDeg) const;
    const float* const* getInPlaneLambdaTMatrixComponents(float thetaDeg) const;
    const float* const* getInPlaneLambdaHMatrixComponents(float thetaDeg) const;
    const float* getInPlaneAlfaVectorComponents(float thetaDeg) const;
    const float* getInPlaneBetaVectorComponents(float thetaDeg) const;
    const float* getInPlaneAlfaEVectorComponents(float thetaDeg) const;
    const float* getInPlaneBetaEVectorComponents(float thetaDeg) const;
    const float* getOOPSAlfaVectorComponents(float thetaDeg) const;
    const float* getOOPSBetaVectorComponents(float thetaDeg) const;
    const float* getOOPSAlfaGVectorComponents(float thetaDeg) const;
    const float* getOOPSBetaGVectorComponents(float thetaDeg) const;

    // Empty when the moduli define the in-plane stiffness; otherwise the
    // message refusing the material ("moduli of material ... give an
    // undefined stiffness"): with E2 = 0, or a missing E1 behind the derived
    // Poisson ratios, its matrices hold NaN or infinite terms. The component
    // getters of the stiffness and compliance matrices and of the
    // stiffness-weighted expansion vectors, and the laminate property
    // calculation, refuse such a material with it.
    std::string stiffnessFault() const;
    // Empty when the moduli define the out-of-plane shear stiffness;
    // otherwise the message refusing the material ("moduli of material ...
    // give no out-of-plane shear stiffness"): an orthotropic material
    // without G23 or G31 has infinite shear compliances. Its in-plane
    // matrices stay defined; the getters of its 3-D and out-of-plane shear
    // matrices and of its shear-stiffness-weighted expansion vectors refuse
    // it, as does the out-of-plane shear stiffness of a laminate of it.
    std::string shearStiffnessFault() const;

    // Through-thickness conductivities, density and specific heat.
    float getOOPLambdaT() const;
    float getOOPLambdaH() const;
    float getRho() const { return rho; }
    float getCp() const { return Cp; }
    float getRhoCp() const { return Cp * rho; }
    // Through-thickness (33) expansion coefficients, as the expansion data
    // set them (0 where none was given). A material whose vectors clear
    // released is refused under the function text of the calculation that
    // reads them.
    float getAlfa33(const char* functionText) const;
    float getBeta33(const char* functionText) const;

    // --- ply stresses ----------------------------------------------------
    // sig = C (eps - deltaT alfa - deltaH beta) and epsSig = S sig, in the
    // 6-component (3-D) or 3-component (in-plane) form. sig and epsSig must
    // be distinct vectors; either may be eps itself.
    void calcStressTensor(float deltaT, float deltaH, const algebra::vectorN& eps,
                          algebra::vectorN& sig, algebra::vectorN& epsSig) const;
    void calcInPlaneStressTensor(float deltaT, float deltaH, const algebra::vectorN& eps,
                                 algebra::vectorN& sig, algebra::vectorN& epsSig) const;

private:
    // Order n, zero but for the 1e-25 diagonal of a material without
    // conduction data.
    static void initConductivity(algebra::matrixN& M, int n);
    // The reading of scanNeutralLines, on a new material.
    void readNeutralBlock(const std::vector<std::string>& lines);
    // The part of initialize() and clear() that leaves the derived members
    // alone: nil identifier, type NONE, no data, no allowables.
    void clearEntries();
    // insertModuli; quiet, a singular matrix gives false, nothing written and
    // the material left as it was, instead of the refusal.
    bool mergeModuli(const std::map<std::string, float>& values, bool quiet);

    idfier id;
    int type;
    std::map<std::string, float> moduli;
    std::map<std::string, float> CTEs;
    std::map<std::string, float> CMEs;
    std::map<std::string, float> thermalData;
    std::map<std::string, float> moistureData;

    // Derived from moduli.
    algebra::matrixN compliance3D;
    // Derived from CTEs and CMEs (6 components each).
    algebra::vectorN alfa3D;
    algebra::vectorN beta3D;
    algebra::matrixN stiffness3D;
    algebra::matrixN compliance2D;
    algebra::vectorN alfa2D;
    algebra::vectorN beta2D;
    algebra::matrixN stiffness2D;
    algebra::matrixN complianceOOPS;
    algebra::vectorN alfaOOPS;
    algebra::vectorN betaOOPS;
    algebra::matrixN stiffnessOOPS;
    // Derived from thermalData.
    algebra::matrixN lambdaT3D;
    algebra::matrixN lambdaT2D;
    float rho;
    float Cp;
    // Derived from moistureData.
    algebra::matrixN lambdaH3D;
    algebra::matrixN lambdaH2D;
};

// Writes the neutral block of the material.
std::ostream& operator<<(std::ostream& os, const material& mat);

} // namespace cla
} // namespace dravik

// Appends "   key=value" (value in neutral form) when data holds key; nothing
// otherwise. Shared by the neutral block writers.
void addKeyVal(std::vector<std::string>& lines, const std::map<std::string, float>& data,
               const std::string& key);

#endif
