#ifndef DRAVIK_CLA_LOAD_LOAD_HPP
#define DRAVIK_CLA_LOAD_LOAD_HPP

#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CLA/util/idfier.hpp"
#include "CLA/util/units.hpp"
#include "COMMON/algebra/vectorN.hpp"

namespace dravik {

class result;

namespace cla {

class dataBase;

// Load of the laminate analysis: eight components (membrane Nxx, Nyy, Nxy,
// flexural Mxx, Myy, Mxy, out-of-plane shear Qxz, Qyz), each with a load type,
// an optional thermal and an optional moisture loading given by their bottom
// (inf) and top (sup) face values, and up to six finite-element shell results
// from which the finite-element calculations take values element by element.
//
// A value: copies are deep, the shell results included. Every value, shell
// results included, is expressed in the load's own unit system (its base).
//
// Load type ids (see loadType): -1 "UNDEF", 0 "noFem", 1 "FM", 2 "SC", 3 "NS",
// 10 "fem", 11 "femFM", 12 "femSC". A component of type FM is a force or
// moment per unit width, SC a strain or curvature, NS a stress; femFM and femSC
// take them from the shell results. The thermal and moisture loadings are
// undefined (-1), held in the load (0) or taken from the shell results (10).
class load : public units {
public:
    // The one vocabulary of load type ids and names.
    class loadType {
    public:
        // Exact, case-sensitive comparison; "" and "noFem" give 0, any text
        // outside the table -1.
        static int getType(const std::string& name);
        // Any id outside the table gives "UNDEF". The text is held by the
        // function, one per thread, and overwritten by its next call in that
        // thread: copy it at once.
        static const std::string& getTypeName(int id);
    };

    // --- lifecycle -------------------------------------------------------
    load();
    load(const load& in);
    ~load();
    // A load assigned to itself is left unchanged.
    load& operator=(const load& in);
    // Hands everything over, without an allocation.
    load& operator=(load&& in) noexcept;
    // A copy of in without any shell result: femFM becomes FM, femSC becomes
    // SC, and a thermal or moisture loading of type fem becomes noFem with
    // in's face values.
    load& assignAllButFem(const load& in);

    // Both give every field its value of a new load, shell results released;
    // initialize keeps the identifier, clear makes it nil.
    void initialize();
    void clear();

    const idfier& getId() const { return id; }
    void setId(const idfier& Id);

    // --- mechanical components -------------------------------------------
    // The eight type ids in the order Nxx, Nyy, Nxy, Mxx, Myy, Mxy, Qxz, Qyz.
    const int* getComponentTypes() const { return componentTypes; }
    const algebra::vectorN& getFM() const { return FM; }
    const algebra::vectorN& getQ() const { return Q; }

    // The getters resize V to the group (3, 3 or 2) and give the types as ids
    // or names. The setters take exactly as many values as the group holds and
    // types of the table: another id ("invalid load type") or name ("unknown
    // load type \"XX\"") is refused, and a refused call changes nothing.
    void getMembrane(algebra::vectorN& V, int& t1, int& t2, int& t3) const;
    void getMembrane(algebra::vectorN& V, std::string& t1, std::string& t2,
                     std::string& t3) const;
    void getFlexural(algebra::vectorN& V, int& t1, int& t2, int& t3) const;
    void getFlexural(algebra::vectorN& V, std::string& t1, std::string& t2,
                     std::string& t3) const;
    void getOutOfPlane(algebra::vectorN& V, int& t1, int& t2) const;
    void getOutOfPlane(algebra::vectorN& V, std::string& t1, std::string& t2) const;

    void setMembrane(const algebra::vectorN& V, int t1, int t2, int t3);
    void setMembrane(const algebra::vectorN& V, const std::string& t1, const std::string& t2,
                     const std::string& t3);
    void setFlexural(const algebra::vectorN& V, int t1, int t2, int t3);
    void setFlexural(const algebra::vectorN& V, const std::string& t1, const std::string& t2,
                     const std::string& t3);
    void setOutOfPlane(const algebra::vectorN& V, int t1, int t2);
    void setOutOfPlane(const algebra::vectorN& V, const std::string& t1, const std::string& t2);

    // --- thermal and moisture loadings -----------------------------------
    // Only the types 0 ("noFem", or the empty name) and 10 ("fem") are
    // accepted. Unsetting keeps the face values, which the getters still give.
    void setTinfsup(int type, float inf, float sup);
    void setTinfsup(const std::string& typeName, float inf, float sup);
    void unsetT() { Ttype = -1; }
    bool isTdefined() const { return Ttype != -1; }
    float getTinf() const { return Tinf; }
    float getTsup() const { return Tsup; }

    void setHinfsup(int type, float inf, float sup);
    void setHinfsup(const std::string& typeName, float inf, float sup);
    void unsetH() { Htype = -1; }
    bool isHdefined() const { return Htype != -1; }
    float getHinf() const { return Hinf; }
    float getHsup() const { return Hsup; }

    // --- finite-element shell results ------------------------------------
    // A set stores a copy of the argument (which may be the slot's own
    // result) and releases the former one. A get gives the held result, or
    // null; the pointer stays valid until the slot changes (set, clear, unit
    // change) or the load is reset, assigned or destroyed.
    void clearShellForces();
    void clearShellMoments();
    void clearShellStrains();
    void clearShellCurvatures();
    void clearShellTemperatures();
    void clearShellMoistures();
    const result* getShellForces() const { return shellForces.get(); }
    const result* getShellMoments() const { return shellMoments.get(); }
    const result* getShellStrains() const { return shellStrains.get(); }
    const result* getShellCurvatures() const { return shellCurvatures.get(); }
    const result* getShellTemperatures() const { return shellTemperatures.get(); }
    const result* getShellMoistures() const { return shellMoistures.get(); }
    void setShellForces(const result& r);
    void setShellMoments(const result& r);
    void setShellStrains(const result& r);
    void setShellCurvatures(const result& r);
    void setShellTemperatures(const result& r);
    void setShellMoistures(const result& r);

    // --- unit change ------------------------------------------------------
    // Converts every value (components by their types, temperatures as
    // absolute temperatures, moistures, shell results) into the target
    // system, which the load then takes. A shell result whose values the
    // change leaves as they are (temperatures at the same temperature unit,
    // moistures always) is kept untouched. All or nothing: when a shell
    // result cannot be converted the load is left as it was. The map form
    // targets the default unit system with the named categories replaced.
    void changeUnits(const units& in);
    void changeUnits(const std::map<std::string, std::string>& data);

    // --- linear combination ----------------------------------------------
    // Makes this load the sum of factors[k] times loads[k]: components summed,
    // temperatures and moistures combined as increments over RefT and RefH.
    // The operands are converted into the unit system of the first one, which
    // the result takes; all must have the component types of the first, and
    // none a finite-element component or a thermal or moisture loading of
    // type fem. The identifier is kept;
    // the shell results are released. This load may be among the operands. On
    // failure this load is left as it was.
    void setToCombili(float RefT, float RefH, const std::vector<float>& factors,
                      const std::vector<const load*>& loads);

    // --- neutral text block ----------------------------------------------
    // "BEGIN Load" ... "END Load": identifier, units, the eight components
    // with their types, the plain (noFem) thermal and moisture loadings. A
    // component type that has no written form (UNDEF, noFem, fem) is refused.
    void addNeutralLines(std::vector<std::string>& lines) const;
    void getNeutralLines(std::vector<std::string>& lines) const;
    void writeNeutralLines(std::ostream& os) const;
    // Replaces the load (keeping its identifier when the block has no ID
    // line) by the content of one block, whose component types must be
    // written forms ("FM", "SC", "NS"). A refused block leaves the load as it
    // was.
    void scanNeutralLines(const std::vector<std::string>& lines);

    // --- EDF loading section ---------------------------------------------
    // Builds one load from the lines of a "loading" section (identifier from
    // "name", loading type "LFM", "LF0", "LSC" or "LNS" from "type", values
    // f1..f3, m1..m3, q1, q2, face temperatures tt, tb and moistures mt, mb
    // in fractions), stores it in db and empties lines. An unsupported
    // loading type stores nothing; the first one of the process is reported
    // on standard output. The load keeps the default unit system.
    static void scanEdfLines(dataBase* db, std::string& sectionName,
                             std::vector<std::string>& lines);

protected:
    idfier id;
    int Ttype;
    float Tinf;
    float Tsup;
    int Htype;
    float Hinf;
    float Hsup;
    algebra::vectorN FM; // Nxx, Nyy, Nxy, Mxx, Myy, Mxy
    algebra::vectorN Q;  // Qxz, Qyz
    int componentTypes[8];
    std::unique_ptr<result> shellForces;
    std::unique_ptr<result> shellMoments;
    std::unique_ptr<result> shellStrains;
    std::unique_ptr<result> shellCurvatures;
    std::unique_ptr<result> shellTemperatures;
    std::unique_ptr<result> shellMoistures;

private:
    // The reading of scanNeutralLines, on a new load.
    void readNeutralBlock(const std::vector<std::string>& lines);
    // Every field but the identifier and the shell results, unit word
    // included.
    void copyPlainFields(const load& in);
    // The fields that initialize() and clear() share: no loading, zero
    // components of type FM, no shell result, default units.
    void resetAllButId();
};

// Writes the neutral block of the load.
std::ostream& operator<<(std::ostream& os, const load& ld);

} // namespace cla
} // namespace dravik

#endif
