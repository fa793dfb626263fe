#ifndef DRAVIK_CLA_ALLOWABLES_CRITTYPE_HPP
#define DRAVIK_CLA_ALLOWABLES_CRITTYPE_HPP

#include <map>
#include <string>

#include "CLA/allowables/allowables.hpp"
#include "COMMON/util/madeAtLoad.hpp"

namespace dravik {
namespace cla {

// The 31 ply failure criteria: id, short name (by which requests select a
// criterion) and long name (the title of its results). Every criterion defines
// a failure index and a reserve factor; Tresca2D, VonMises2D, VonMises3D,
// HoneyShear_b and Ilss also define an equivalent value.
class allowables::critType {
public:
    critType() = delete;

    static constexpr int NONE = 0;
    static constexpr int Tresca2D = 11;
    static constexpr int VonMises2D = 12;
    static constexpr int VonMises3D = 13;
    static constexpr int MaxStrain = 21;
    static constexpr int MaxStrain3D = 22;
    static constexpr int MaxStress = 23;
    static constexpr int MaxStress3D = 24;
    static constexpr int TsaiHill = 31;
    static constexpr int TsaiHill_b = 32;
    static constexpr int TsaiHill_c = 33;
    static constexpr int TsaiHill3D = 34;
    static constexpr int TsaiHill3D_b = 35;
    static constexpr int TsaiWu = 41;
    static constexpr int TsaiWu3D = 42;
    static constexpr int Hoffman = 43;
    static constexpr int Puck = 44;
    static constexpr int Puck_b = 45;
    static constexpr int Puck_c = 46;
    static constexpr int Hashin = 47;
    static constexpr int Hashin_b = 48;
    static constexpr int Hashin_c = 49;
    static constexpr int Hashin3D = 50;
    static constexpr int Hashin3D_b = 51;
    static constexpr int Hashin3D_c = 52;
    static constexpr int Honey3D = 61;
    static constexpr int HoneyShear = 62;
    static constexpr int HoneyShear_b = 63;
    static constexpr int Ilss = 71;
    static constexpr int CombStrain2D = 81;
    static constexpr int YamadaSun = 82;
    static constexpr int YamadaSun_b = 83;

    // Fills the id-to-name and name-to-id tables; the lookups call it on first
    // use. Calling it again changes nothing.
    static void initLists();
    // Id of a short name (exact bytes); NONE after a warning for any other text.
    static int getCritId(const std::string& name);
    // Short name of an id, valid until the process ends; for any other id an
    // empty text after a warning (none for NONE once it has been asked for).
    static const std::string& getCritName(int id);
    // Long name of an id, or an empty text, silently. The text is shared by
    // all calls of a thread and overwritten by the next one: copy it at once.
    static const std::string& getLongCritName(int id);

private:
    // initLists under the lock that the caller holds.
    static void fillLists();
    static std::map<int, std::string>& critNames();
    static std::map<std::string, int>& critIds();
    // Makes both (empty): while the library loads, by tablesMade.
    static void makeTables();
    static const madeAtLoad tablesMade;
};

// Kinds of criterion output: 1 equivalent value, 2 failure index, 3 reserve
// factor.
class allowables::calcType {
public:
    calcType() = delete;

    // Whether the criterion id defines the output kind; false for any other kind.
    static bool isDefined(int kind, int id);
};

} // namespace cla
} // namespace dravik

#endif
