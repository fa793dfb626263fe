#ifndef DRAVIK_CLA_LAMINATE_LAMINATE_HPP
#define DRAVIK_CLA_LAMINATE_LAMINATE_HPP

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

// Laminate of the classical laminate analysis: a stack of plies, bottom ply
// first, with reference temperature and moisture, on top of its allowables and
// its unit system (both inherited; every value is expressed in that system).
//
// Besides its definition a laminate carries the properties computed from its
// plies and the materials of a database (valid while propertiesCalculated is
// true) and the response to the last load it was given (flagged by Mdefined,
// Tdefined and Hdefined). A value: copies are deep and carry the definition,
// the allowables and the computed properties, never a stored response.
class laminate : public allowables {
public:
    // One layer of a laminate. Its values are in the units of the laminate
    // that holds it; the laminate reads and writes its fields directly.
    //
    // Through the ply the response is stored at three positions, the bottom
    // face (Inf), the mid-thickness (Mid) and the top face (Sup). Strain and
    // stress vectors have 6 components in ply axes, ordered 11, 22, 33, 23,
    // 31, 12 (engineering shear strains).
    class ply {
    public:
        // Nil ply identifier, material identifier the integer 0, the rest 0.
        ply();
        ply(const idfier& MatId, float Thickness, float Angle, float Ilss);
        ply(const idfier& PlyId, const idfier& MatId, float Thickness, float Angle, float Ilss);
        ply(const ply& in);
        ply(ply&& in) noexcept = default;
        ~ply() = default;
        ply& operator=(const ply& in);
        ply& operator=(ply&& in) noexcept = default;

        // Definition.
        idfier plyId;
        idfier matId;
        float thickness = 0.0f;
        float angle = 0.0f; // degrees, material axes with respect to laminate axes
        float ilss = 0.0f;  // interlaminar shear allowable

        // Geometry and out-of-plane shear stress matrices (Qxz, Qyz to the ply
        // stresses 31, 23), set by the property calculation; the matrices are
        // empty until then.
        float zInf = 0.0f;
        float zMid = 0.0f;
        float zSup = 0.0f;
        algebra::matrixN sigQMatInf;
        algebra::matrixN sigQMatMid;
        algebra::matrixN sigQMatSup;

        // Response at each position: done tells that the values were stored,
        // Tdefined and Hdefined that a temperature and a moisture were stored
        // with them; epsilonEq is the mechanical part of the strains.
        bool doneInf = false;
        bool TdefinedInf = false;
        float TInf = 0.0f;
        float deltaTInf = 0.0f;
        bool HdefinedInf = false;
        float HInf = 0.0f;
        float deltaHInf = 0.0f;
        algebra::vectorN epsilonInf{6};
        algebra::vectorN sigmaInf{6};
        algebra::vectorN epsilonEqInf{6};

        bool doneMid = false;
        bool TdefinedMid = false;
        float TMid = 0.0f;
        float deltaTMid = 0.0f;
        bool HdefinedMid = false;
        float HMid = 0.0f;
        float deltaHMid = 0.0f;
        algebra::vectorN epsilonMid{6};
        algebra::vectorN sigmaMid{6};
        algebra::vectorN epsilonEqMid{6};

        bool doneSup = false;
        bool TdefinedSup = false;
        float TSup = 0.0f;
        float deltaTSup = 0.0f;
        bool HdefinedSup = false;
        float HSup = 0.0f;
        float deltaHSup = 0.0f;
        algebra::vectorN epsilonSup{6};
        algebra::vectorN sigmaSup{6};
        algebra::vectorN epsilonEqSup{6};
    };

    // --- lifecycle -------------------------------------------------------
    laminate();
    // The copy and the target of an assignment hold no stored response.
    laminate(const laminate& in);
    ~laminate();
    laminate& operator=(const laminate& in);
    // Everything back to a new laminate's values (definition, allowables,
    // unit system, computed properties), response flags cleared.
    void clear();
    // Removes the plies and nothing else: the computed properties stay as
    // they were, calculated or not.
    void clearPlies();

    // --- definition ------------------------------------------------------
    const idfier& getId() const { return id; }
    void setId(const idfier& Id);
    float getRefT() const { return refT; }
    void setRefT(float T) { refT = T; }
    float getRefH() const { return refH; }
    void setRefH(float H) { refH = H; }
    // Interlaminar shear allowable of every ply, and of the laminate itself
    // (the ilss value of the allowables; the map of defined allowables is
    // not touched).
    void setAllPliesIlss(float Ilss);
    void setLaminateIlss(float Ilss) { ilss = Ilss; }

    // Plies by zero-based index, 0 the bottom ply. A ply pointer points into
    // the laminate's storage and stays valid until plies are added or
    // removed, or the laminate is cleared, assigned or destroyed.
    int getNbrPlies() const { return static_cast<int>(plies.size()); }
    // Null for an invalid index.
    ply* getPly(int index);
    // The lowest ply whose identifier equals plyId; -1 or null when none.
    int getPlyIndexFromId(const idfier& plyId) const;
    ply* getPly(const idfier& plyId);
    void getPlyData(int index, idfier& plyId, idfier& matId, float& plyThickness,
                    float& plyAngle, float& plyIlss) const;
    // Replaces the ply at a valid index by a new one (nil ply identifier in
    // the first form); the thickness is not tested.
    void setPly(int index, const idfier& matId, float plyThickness, float plyAngle, float plyIlss);
    void setPly(int index, const idfier& plyId, const idfier& matId, float plyThickness,
                float plyAngle, float plyIlss);
    // Appends a new top ply; a thickness not above 0 is refused.
    void addPly(const idfier& matId, float plyThickness, float plyAngle, float plyIlss);
    void addPly(const idfier& plyId, const idfier& matId, float plyThickness, float plyAngle,
                float plyIlss);
    // Truncates, or pads with default plies (of thickness 0). A negative count
    // is refused.
    void setNbrPlies(int count);

    // Out-of-plane shear weighting factors shared by every laminate, 1 at
    // start. A change marks no laminate's properties as out of date.
    static float getMux() { return mu_x; }
    static float getMuy() { return mu_y; }
    static void setMuxMuy(float mux, float muy) {
        mu_x = mux;
        mu_y = muy;
    }

    // --- unit change ------------------------------------------------------
    // Converts the allowables, ply thicknesses and ilss, refT and refH into
    // the target system, which the laminate then takes. The computed
    // properties count as not calculated afterwards and the stored response
    // is discarded, whatever the target. The map form targets the default
    // unit system with the named categories replaced.
    void changeUnits(const units& in);
    void changeUnits(const std::map<std::string, std::string>& data);

    // Discards the stored response: the laminate flags and the position flags
    // of every ply are cleared, the laminate values zeroed (sizes kept).
    void reInitResponse();

    // --- neutral text block ----------------------------------------------
    // "BEGIN Laminate" ... "END Laminate": identifier, units, one line per
    // ply, refT, refH and the defined allowables.
    void addNeutralLines(std::vector<std::string>& lines) const;
    void getNeutralLines(std::vector<std::string>& lines) const;
    void writeNeutralLines(std::ostream& os) const;
    // Clears the laminate, then fills it from one block; no property is
    // calculated.
    void scanNeutralLines(const std::vector<std::string>& lines);

    // --- ply rotations ----------------------------------------------------
    // Rotation matrices of a ply angle theta in degrees. A frame turned about
    // the normal by theta, from x towards y:
    //  - getSp turns an out-of-plane shear pair (xz, yz) into the turned frame,
    //    getSm turns it back (order 2);
    //  - getT1 turns an in-plane triple (xx, yy, xy) with tensor shear into the
    //    turned frame, getT turns it back (order 3);
    //  - getTt turns a triple with engineering shear (twice the tensor one)
    //    into the turned frame, getT1t turns it back (order 3).
    // The output is resized to the order of the matrix and fully overwritten.
    static void getSm(float theta, algebra::matrixN& M);
    static void getSp(float theta, algebra::matrixN& M);
    static void getT1(float theta, algebra::matrixN& M);
    static void getT1t(float theta, algebra::matrixN& M);
    static void getTt(float theta, algebra::matrixN& M);
    static void getT(float theta, algebra::matrixN& M);

    // Applies a 3x3 matrix R to each 3-component block: a vector of 3 or 6
    // components becomes R*V blockwise; a matrix of order 3 or 6 has each 3x3
    // block B replaced by R*B*transpose(R). Sizes are tested before anything
    // is changed.
    static void rotateVector(const algebra::matrixN& R, algebra::vectorN& V);
    static void rotateMatrix(const algebra::matrixN& R, algebra::matrixN& M);
    // rotateMatrix on each listed matrix, then rotateVector on each listed
    // vector, in list order. A null pointer in either list is refused before
    // anything is rotated; a size failure stops the operation, the objects
    // before it staying rotated.
    static void rotateMatricesAndVectors(const algebra::matrixN& R,
                                         const std::vector<algebra::matrixN*>& matrices,
                                         const std::vector<algebra::vectorN*>& vectors);

protected:
    // Definition.
    idfier id;
    std::vector<ply> plies;
    float refT;
    float refH;

    // Computed properties, in laminate axes. The matrices and vectors are
    // empty until the property calculation sizes them: ABBD (6, ordered like
    // Nxx..Mxy), the thermal and moisture expansion terms alfaEh1..3 and
    // betaEh1..3 (3, weighted by t, (zSup^2-zInf^2)/2 and (zSup^3-zInf^3)/3),
    // the out-of-plane shear stiffness G (2, ordered like Qxz, Qyz) and its
    // expansion terms alfaGh1..2, betaGh1..2 (2), the in-plane conductances
    // LambdaT and LambdaH (2). R33T and R33H are the through-thickness
    // resistances, RhoCpH the heat capacity per unit area.
    bool propertiesCalculated;
    float thickness;
    float surfacicMass;
    algebra::matrixN ABBD;
    algebra::vectorN alfaEh1;
    algebra::vectorN alfaEh2;
    algebra::vectorN alfaEh3;
    algebra::vectorN betaEh1;
    algebra::vectorN betaEh2;
    algebra::vectorN betaEh3;
    algebra::matrixN G;
    algebra::vectorN alfaGh1;
    algebra::vectorN alfaGh2;
    algebra::vectorN betaGh1;
    algebra::vectorN betaGh2;
    algebra::matrixN LambdaT;
    float R33T;
    float RhoCpH;
    algebra::matrixN LambdaH;
    float R33H;

    // Stored response. T0, GradT (H0, GradH) mean something only while
    // Tdefined (Hdefined) is true; epsFM (strains, curvatures), sigFM (forces,
    // moments), epsQ and sigQ (out-of-plane shear) only while Mdefined is.
    bool Tdefined;
    float T0;
    float GradT;
    bool Hdefined;
    float H0;
    float GradH;
    bool Mdefined;
    algebra::vectorN epsFM;
    algebra::vectorN sigFM;
    algebra::vectorN epsQ;
    algebra::vectorN sigQ;

    static float mu_x;
    static float mu_y;

private:
    // Resets the computed properties: not calculated, floats 0, matrices and
    // vectors empty.
    void clearProperties();
    // Copies the computed properties of in.
    void copyProperties(const laminate& in);
};

// Writes the neutral block of the laminate.
std::ostream& operator<<(std::ostream& os, const laminate& lam);

} // namespace cla
} // namespace dravik

#endif
