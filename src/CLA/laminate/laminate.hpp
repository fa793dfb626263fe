#ifndef DRAVIK_CLA_LAMINATE_LAMINATE_HPP
#define DRAVIK_CLA_LAMINATE_LAMINATE_HPP

#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CLA/allowables/allowables.hpp"
#include "CLA/util/idfier.hpp"
#include "COMMON/algebra/matrixN.hpp"
#include "COMMON/algebra/vectorN.hpp"
#include "COMMON/util/iiKey.hpp"

namespace dravik {
namespace cla {

class dataBase;
class load;
class material;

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

        // What the ply holds at one position.
        struct position {
            // Height and out-of-plane shear stress matrix (Qxz, Qyz to the
            // ply stresses 31, 23), set by the property calculation; the
            // matrix is empty until then.
            float z = 0.0f;
            algebra::matrixN sigQMat;

            // Response: done tells that the values were stored, Tdefined and
            // Hdefined that a temperature and a moisture were stored with
            // them; epsilonEq is the mechanical part of the strains.
            bool done = false;
            bool Tdefined = false;
            float T = 0.0f;
            float deltaT = 0.0f;
            bool Hdefined = false;
            float H = 0.0f;
            float deltaH = 0.0f;
            algebra::vectorN epsilon{6};
            algebra::vectorN sigma{6};
            algebra::vectorN epsilonEq{6};
        };
        position inf;
        position mid;
        position sup;
    };

    // --- lifecycle -------------------------------------------------------
    laminate();
    // The copy and the target of an assignment hold no stored response.
    laminate(const laminate& in);
    ~laminate();
    laminate& operator=(const laminate& in);
    // Hands everything over, the stored response included, without an
    // allocation.
    laminate& operator=(laminate&& in) noexcept;
    // Everything back to a new laminate's values (definition, allowables,
    // unit system, computed properties), response flags cleared.
    void clear();
    // Removes the plies; the computed properties then count as not
    // calculated (their values stay, as after any change of the plies).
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
    const ply* getPly(int index) const;
    // The lowest ply whose identifier equals plyId; -1 or null when none.
    int getPlyIndexFromId(const idfier& plyId) const;
    const ply* getPly(const idfier& plyId) const;
    // The ply for writing: its definition may change through the pointer, so
    // the computed properties count as not calculated from then on (their
    // values stay).
    ply* editPly(int index);
    ply* editPly(const idfier& plyId);
    // The response stored at one position (0 bottom, 1 middle, 2 top) of
    // the ply of a valid index, for writing by a caller that computes ply
    // states itself; the definition and the properties are untouched.
    ply::position& responseAt(int index, int position);
    void getPlyData(int index, idfier& plyId, idfier& matId, float& plyThickness,
                    float& plyAngle, float& plyIlss) const;
    // Replaces the ply at a valid index by a new one (nil ply identifier in
    // the first form); a thickness that is not a finite value above 0 is
    // refused, as by addPly.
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
    // Replaces the laminate by the content of one block; no property is
    // calculated. A refused block leaves the laminate as it was.
    void scanNeutralLines(const std::vector<std::string>& lines);

    // EDF "laminate" section: the layer list is expanded into plies (layers
    // "LY", groups "BS", closing markers "SE", "SO", "AB", "MU"), which are
    // numbered 1 to n from the bottom and get the allowables of the "-ply
    // interface" entries. The laminate is stored in db (and computed there)
    // only when it has plies and as many as "layers" gives; otherwise the
    // counts are printed and the section is refused ("Does not insert
    // laminate ..."), lines left as they are.
    static void scanEdfLines(dataBase* db, std::string& sectionName,
                             std::vector<std::string>& lines);
    // Empties plies, then expands the layer list that begins at position.
    // When the expansion ends at a closing marker, position is moved to the
    // pair where it stopped; otherwise it is left as it was.
    static void fillEdfPlies(std::vector<std::pair<std::string, std::string> >& params,
                             std::vector<std::pair<std::string, std::string> >::iterator& position,
                             std::vector<ply>& plies);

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
    // vector, in list order. A null pointer in either list, and a size that
    // the rotations refuse, are refused before anything is rotated.
    static void rotateMatricesAndVectors(const algebra::matrixN& R,
                                         const std::vector<algebra::matrixN*>& matrices,
                                         const std::vector<algebra::vectorN*>& vectors);

    // --- property calculation and retrieval ------------------------------
    // Computes every property below from the plies and the materials that db
    // holds, each converted from the material's units into the laminate's.
    // A ply whose material db lacks, or a singular ABBD or shear compliance
    // (of a laminate that has some thickness), stops it with an error, the
    // laminate left as it was. A ply material without out-of-plane shear
    // moduli leaves the out-of-plane shear stiffness G undefined: the
    // getters that read it (G, g, the shear expansion terms) and the response
    // refuse it, the other properties are computed.
    void calcLaminateProperties(const dataBase& db);
    // The computed properties count as not calculated; their values stay.
    void markPropertiesNotCalculated() { propertiesCalculated = false; }
    // Takes the properties that from computed, those of the laminate and of
    // its plies' positions, in exchange for its own; nothing else of either
    // changes. from must hold the same plies: a copy of this laminate given
    // the same change of units and computed. Allocates nothing.
    void takeProperties(laminate& from) noexcept;

    // The stored properties in axes turned by theta degrees (from x towards
    // y); theta == 0 gives the stored values. Every one of them fails with
    // "laminate properties are not calculated yet." before the calculation
    // has run, its output left as it was. ABBD (6), its inverse abbd; G (2)
    // and its inverse g; the expansion force terms (3 or 2 components);
    // alfas0..betas1 are g times the out-of-plane shear terms.
    void fill_ABBD_matrix(float theta, algebra::matrixN& M) const;
    void fill_G_matrix(float theta, algebra::matrixN& M) const;
    void fill_g_matrix(float theta, algebra::matrixN& M) const;
    void fill_alfaEh1_vector(float theta, algebra::vectorN& V) const;
    void fill_alfaEh2_vector(float theta, algebra::vectorN& V) const;
    void fill_alfaEh3_vector(float theta, algebra::vectorN& V) const;
    void fill_betaEh1_vector(float theta, algebra::vectorN& V) const;
    void fill_betaEh2_vector(float theta, algebra::vectorN& V) const;
    void fill_betaEh3_vector(float theta, algebra::vectorN& V) const;
    void fill_alfaGh1_vector(float theta, algebra::vectorN& V) const;
    void fill_alfaGh2_vector(float theta, algebra::vectorN& V) const;
    void fill_betaGh1_vector(float theta, algebra::vectorN& V) const;
    void fill_betaGh2_vector(float theta, algebra::vectorN& V) const;
    void fill_alfas0_vector(float theta, algebra::vectorN& V) const;
    void fill_alfas1_vector(float theta, algebra::vectorN& V) const;
    void fill_betas0_vector(float theta, algebra::vectorN& V) const;
    void fill_betas1_vector(float theta, algebra::vectorN& V) const;

    // Compliance (6) and the free expansion strains and curvatures per unit
    // uniform variation (0) and per unit gradient (1) of temperature (alfa)
    // and moisture (beta); the halves are the strains (e) and the curvatures
    // (k) of the full vectors.
    void fill_abbd_matrix(float theta, algebra::matrixN& M) const;
    void fill_alfa0_vector(float theta, algebra::vectorN& V) const;
    void fill_alfa1_vector(float theta, algebra::vectorN& V) const;
    void fill_beta0_vector(float theta, algebra::vectorN& V) const;
    void fill_beta1_vector(float theta, algebra::vectorN& V) const;
    void fill_alfae0_vector(float theta, algebra::vectorN& V) const;
    void fill_alfak0_vector(float theta, algebra::vectorN& V) const;
    void fill_alfae1_vector(float theta, algebra::vectorN& V) const;
    void fill_alfak1_vector(float theta, algebra::vectorN& V) const;
    void fill_betae0_vector(float theta, algebra::vectorN& V) const;
    void fill_betak0_vector(float theta, algebra::vectorN& V) const;
    void fill_betae1_vector(float theta, algebra::vectorN& V) const;
    void fill_betak1_vector(float theta, algebra::vectorN& V) const;

    // Membrane ("E_xx" .. "nu_yx"), in-plane stiffness ("E_k0_xx" ..),
    // flexural ("E_f_xx" ..) and out-of-plane shear ("G_xz", "G_yz")
    // engineering constants at theta: the map is replaced by the 17 keys.
    // When the out-of-plane shear stiffness is undefined (a ply material
    // without shear moduli) or singular, the call fails with the 15 other
    // keys in the map; before the properties are calculated it fails with
    // the map as it was.
    void fill_engineering(float theta, std::map<std::string, float>& constants) const;
    // The stored values, whether calculated or not (those of the last
    // calculation, or 0 on a laminate never calculated), and the surfacic
    // mass over the thickness; none of them raises.
    float getThickness() const;
    float getSurfacicMass() const;
    float getAverageDensity() const;

    // Conduction properties: in-plane conductances at theta (2), through-
    // thickness resistances and heat capacity per unit area.
    void fill_LambdaT_matrix(float theta, algebra::matrixN& M) const;
    void fill_LambdaH_matrix(float theta, algebra::matrixN& M) const;
    float getR33T() const;
    float getRhoCpH() const;
    float getR33H() const;

    // Thermal and moisture state of the stored response: mid-plane value,
    // gradient through the thickness and variation from the reference value
    // (taken at the call). Each fails while its loading is undefined.
    bool isTdefined() const { return Tdefined; }
    bool isHdefined() const { return Hdefined; }
    bool isMdefined() const { return Mdefined; }
    float getT0() const;
    float getGradT() const;
    float getDeltaT() const;
    float getH0() const;
    float getGradH() const;
    float getDeltaH() const;

    // --- response to a load, ply results and criteria --------------------
    // Work storage of the response and criteria calculations (defined in
    // CLA/laminate/workspace.hpp). The plain calcResponse uses one kept with
    // the laminate, the plain calcPliesCrit one of its own call; a caller
    // that computes one response after the other (one per finite element)
    // keeps one and hands it to every call, so that nothing is allocated per
    // call. A workspace serves one calculation at a time: laminates computed
    // at once, in two threads, use two workspaces.
    class workspace;

    // Solves and stores the response to a load whose components are given in
    // axes turned by theta: each component is a force or moment ("FM"), a
    // strain or curvature ("SC") or a stress ("NS"); any other type is
    // refused. The properties are calculated first when they are not, and a
    // load in other units is converted (on a copy). bInf, bMid and bSup ask
    // for the ply results at the bottom, middle and top of every ply; the
    // material of every ply must be in db all the same. The load's component
    // types and the ply materials are checked before anything changes: a
    // failed call leaves the previous response and its flags as they were.
    void calcResponse(const dataBase& db, float theta, const load& ld, bool bInf, bool bMid,
                      bool bSup);
    void calcResponse(const dataBase& db, float theta, const load& ld, bool bInf, bool bMid,
                      bool bSup, workspace& work);
    // Steps of the in-place solution of a square system M x = V whose
    // variables are either imposed (constrainVariable) or eliminated (one
    // Gauss-Jordan step; a pivot below 1e-20 is refused, "Detection of zero
    // pivot"); once every variable has had its step, V holds x.
    static void constrainVariable(algebra::matrixN& M, algebra::vectorN& V, int k, float value);
    static void elimVariable(algebra::matrixN& M, algebra::vectorN& V, int k);

    // Ply failure criteria at the ply positions of the stored response
    // (kind 1 equivalent value, 2 failure index, 3 reserve factor, fos the
    // factor of safety of kind 3). The allowables are those of each ply's
    // material when db is given (stresses converted into its units), else
    // the laminate's. The map form keys by (ply identifier integer, 101 to
    // 103) and returns false, map untouched, for a criterion the kind does
    // not define; when a ply's material is missing, the map holds the values
    // of the plies before it. The vector form keys by layer identifier (ply
    // index, "Inf", "Mid" or "Sup"), evaluates the defined ids among critIds
    // in order and keeps the positions that filter admits (all when it is
    // empty).
    // The map form refuses a laminate whose plies do not each have an
    // integer identifier of their own (see plyIntIdConflict), map untouched.
    bool calcPliesCrit(const dataBase* db, int kind, float fos, int critId,
                       std::map<iiKey, float>& values) const;
    // The same values as a list in the map form's key order, without a map
    // node per value: values is replaced (its storage kept), and the
    // identifiers are refused as by the map form.
    struct plyValue {
        int plyId;    // the integer of the ply identifier
        int position; // 101 bottom, 102 mid, 103 top
        float value;
    };
    bool calcPliesCrit(const dataBase* db, int kind, float fos, int critId,
                       std::vector<plyValue>& values, workspace& work) const;
    // One criterion of calcPliesCrit made ready for the plies of a laminate,
    // for a caller that evaluates it on one ply state after the other (those
    // of one finite element after the other's): what calcPliesCrit finds at
    // every call, each ply's allowables and the factor that carries its
    // stresses into their units, found once by prepareCriterion. The values
    // are those that calcPliesCrit gives for the same states. The laminate
    // and the database it was made with must outlive it, unchanged.
    class plyCriterion {
    public:
        // Storage of the evaluations that go through vectors.
        struct scratch {
            algebra::vectorN eps{6};
            algebra::vectorN sig{6};
            algebra::vectorN epsEq{6};
            algebra::vectorN converted;
        };
        // The value at a position of the ply of index plyIndex (valid for
        // the laminate) whose strains, stresses and mechanical strains are
        // eps, sig and epsEq, six components each in ply axes (epsEq may be
        // eps).
        float value(int plyIndex, const float* eps, const float* sig, const float* epsEq,
                    scratch& s) const;
        // False when the value reads the stresses alone (the strains given
        // may then be anything).
        bool readsStrains() const { return !polynomial; }

    private:
        friend class laminate;
        // The criteria other than the polynomial ones, through vectors.
        float generalValue(int plyIndex, const float* eps, const float* sig, const float* epsEq,
                           scratch& s) const;
        struct plyTerms {
            const allowables* A; // the material's, the laminate's or ilss's
            float f;             // laminate pressure into A's
            bool viaMaterial;
            // The polynomial criteria, failure index or reserve factor,
            // made ready on A.
            allowables::interaction I;
        };
        int kind = 0;
        float fos = 0.0f;
        int critId = 0;
        bool polynomial = false;
        std::vector<plyTerms> terms;
        // Interlaminar shear takes the ilss of each ply (with a database)
        // or of the laminate, in records of their own.
        std::vector<allowables> ilssRecords;
    };
    // Readies out for the criterion as calcPliesCrit evaluates it: false,
    // out left as it was, for a criterion that the kind does not define.
    // With db, the material of every ply must be there: one missing is
    // refused as by calcPliesCrit, and so are plies without integer
    // identifiers of their own.
    bool prepareCriterion(const dataBase* db, int kind, float fos, int critId,
                          plyCriterion& out) const;
    // Empty when every ply has an integer identifier of its own; else the
    // first conflict, as "ply 2 of laminate 7 has the integer identifier of
    // ply 0" or "ply 1 of laminate 7 has no integer identifier". Results
    // keyed by that integer would otherwise fall under one key, or none.
    std::string plyIntIdConflict() const;
    void calcPliesCrit(const dataBase* db, int kind, float fos, const std::vector<int>& critIds,
                       std::vector<int>& evaluatedIds,
                       std::map<idfier, std::vector<float>>& values,
                       const std::set<idfier>& filter) const;

    // Laminate results of the stored response at theta (3 or 2 components).
    // Average stresses are forces over the thickness, flexural strains the
    // curvatures times half the thickness, flexural stresses 6 M / t^2.
    void getNormalStrains(float theta, algebra::vectorN& V) const;
    void getCurvatures(float theta, algebra::vectorN& V) const;
    void getShearStrains(float theta, algebra::vectorN& V) const;
    void getAverageInPlaneStrains(float theta, algebra::vectorN& V) const;
    void getAverageShearStrains(float theta, algebra::vectorN& V) const;
    void getFlexuralStrains(float theta, algebra::vectorN& V) const;
    void getNormalForces(float theta, algebra::vectorN& V) const;
    void getMoments(float theta, algebra::vectorN& V) const;
    void getShearForces(float theta, algebra::vectorN& V) const;
    void getAverageInPlaneStresses(float theta, algebra::vectorN& V) const;
    void getAverageShearStresses(float theta, algebra::vectorN& V) const;
    void getFlexuralStresses(float theta, algebra::vectorN& V) const;

    // Ply results of the positions that the stored response computed and
    // that filter admits, keyed by layer identifier (ply index, "Inf", "Mid"
    // or "Sup"); the map is replaced. Vectors are in ply axes, or in the
    // laminate axes turned by theta for the WrtLamAxes forms.
    void getPliesEpsilon(std::map<idfier, algebra::vectorN>& values,
                         const std::set<idfier>& filter) const;
    void getPliesSigma(std::map<idfier, algebra::vectorN>& values,
                       const std::set<idfier>& filter) const;
    void getPliesEpsilonEq(std::map<idfier, algebra::vectorN>& values,
                           const std::set<idfier>& filter) const;
    void getPliesEpsilonWrtLamAxes(float theta, std::map<idfier, algebra::vectorN>& values,
                                   const std::set<idfier>& filter) const;
    void getPliesSigmaWrtLamAxes(float theta, std::map<idfier, algebra::vectorN>& values,
                                 const std::set<idfier>& filter) const;
    void getPliesEpsilonEqWrtLamAxes(float theta, std::map<idfier, algebra::vectorN>& values,
                                     const std::set<idfier>& filter) const;
    void getPliesT(std::map<idfier, float>& values, const std::set<idfier>& filter) const;
    void getPliesDeltaT(std::map<idfier, float>& values, const std::set<idfier>& filter) const;
    void getPliesH(std::map<idfier, float>& values, const std::set<idfier>& filter) const;
    void getPliesDeltaH(std::map<idfier, float>& values, const std::set<idfier>& filter) const;

    // Criteria by short name: reserve factors, failure indices and
    // equivalent values per layer identifier, or their extremes with the
    // first layer that holds each. Unknown names are skipped with a warning,
    // names the kind does not define silently. The by-ply forms append the
    // names evaluated to evaluatedNames, one per column; the extreme forms
    // replace evaluatedNames by them, one per extreme.
    void getPliesRF(const dataBase* db, const std::vector<std::string>& names, float fos,
                    std::vector<std::string>& evaluatedNames,
                    std::map<idfier, std::vector<float>>& values,
                    const std::set<idfier>& filter) const;
    void getPliesFI(const dataBase* db, const std::vector<std::string>& names,
                    std::vector<std::string>& evaluatedNames,
                    std::map<idfier, std::vector<float>>& values,
                    const std::set<idfier>& filter) const;
    void getPliesSD(const dataBase* db, const std::vector<std::string>& names,
                    std::vector<std::string>& evaluatedNames,
                    std::map<idfier, std::vector<float>>& values,
                    const std::set<idfier>& filter) const;
    void getPliesMinRF(const dataBase* db, const std::vector<std::string>& names, float fos,
                       std::vector<std::string>& evaluatedNames, std::vector<idfier>& layers,
                       std::vector<float>& extremes, const std::set<idfier>& filter) const;
    void getPliesMaxRF(const dataBase* db, const std::vector<std::string>& names, float fos,
                       std::vector<std::string>& evaluatedNames, std::vector<idfier>& layers,
                       std::vector<float>& extremes, const std::set<idfier>& filter) const;
    void getPliesMinFI(const dataBase* db, const std::vector<std::string>& names,
                       std::vector<std::string>& evaluatedNames, std::vector<idfier>& layers,
                       std::vector<float>& extremes, const std::set<idfier>& filter) const;
    void getPliesMaxFI(const dataBase* db, const std::vector<std::string>& names,
                       std::vector<std::string>& evaluatedNames, std::vector<idfier>& layers,
                       std::vector<float>& extremes, const std::set<idfier>& filter) const;
    void getPliesMinSD(const dataBase* db, const std::vector<std::string>& names,
                       std::vector<std::string>& evaluatedNames, std::vector<idfier>& layers,
                       std::vector<float>& extremes, const std::set<idfier>& filter) const;
    void getPliesMaxSD(const dataBase* db, const std::vector<std::string>& names,
                       std::vector<std::string>& evaluatedNames, std::vector<idfier>& layers,
                       std::vector<float>& extremes, const std::set<idfier>& filter) const;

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
    // The two stages of calcLaminateProperties: the membrane-bending
    // stiffness, expansion and conduction terms summed over the plies, which
    // give the compliance blocks b and d; then the out-of-plane shear
    // stresses and compliance that follow from them.
    // The reading of scanNeutralLines, on a new laminate.
    void readNeutralBlock(const std::vector<std::string>& lines);
    // The calculation itself, on the copy that calcLaminateProperties makes.
    void computeProperties(const dataBase& db);
    void sumPlyStiffness(const dataBase& db, algebra::matrixN& b, algebra::matrixN& d);
    void sumPlyShearCompliance(const dataBase& db, const algebra::matrixN& b,
                               const algebra::matrixN& d);

    // The work storage of the plain calcResponse, made at its first call and
    // kept with the laminate, never copied: a laminate computed again and
    // again allocates nothing, and laminates computed at once never share it.
    std::unique_ptr<workspace> ownWork;

    // The property getters' work on scratch storage given by the caller
    // (CLA/laminate/workspace.hpp).
    friend struct laminateTerms;

    // The values of calcPliesCrit's list form once its checks have passed:
    // values is emptied, then holds the plies before a failing one.
    void evaluatePlies(const dataBase* db, int kind, float fos, int critId,
                       std::vector<plyValue>& values, workspace& w) const;
    // One criterion value at a ply position: interlaminar shear with the
    // ply's allowable, any other criterion with the allowables of the ply's
    // material, stresses carried into their units (converted holds them) and
    // equivalent stresses back; without material, the laminate's own.
    float positionValue(const ply& p, const material* mat, const ply::position& at, int kind,
                        float fos, int critId, algebra::vectorN& converted) const;

    // Resets the computed properties: not calculated, floats 0, matrices and
    // vectors empty.
    void clearProperties();
    // Copies the computed properties of in.
    void copyProperties(const laminate& in);
    template <class From, class F>
    void eachProperty(From& from, F f);
};

// Writes the neutral block of the laminate.
std::ostream& operator<<(std::ostream& os, const laminate& lam);

// Evaluated where it is called, once per ply state of the loops over
// finite elements.
inline float laminate::plyCriterion::value(int plyIndex, const float* eps, const float* sig,
                                           const float* epsEq, scratch& s) const {
    if (!polynomial) return generalValue(plyIndex, eps, sig, epsEq, s);
    // The stresses carried into the units of the allowables first, as the
    // vectors of the general evaluation are.
    const plyTerms& t = terms[static_cast<std::size_t>(plyIndex)];
    float carried[6];
    const float* stresses = sig;
    if (t.f != 1.0f) {
        for (int c = 0; c < 6; ++c) carried[c] = t.f * sig[c];
        stresses = carried;
    }
    return kind == 2 ? allowables::interactionFailureIndex(t.I, stresses)
                     : allowables::interactionReserveFactor(t.I, fos, stresses);
}

} // namespace cla
} // namespace dravik

#endif
