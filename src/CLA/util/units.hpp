#ifndef DRAVIK_CLA_UTIL_UNITS_HPP
#define DRAVIK_CLA_UTIL_UNITS_HPP

#include <map>
#include <string>
#include <vector>

namespace dravik {
namespace cla {

// Unit system of a laminate entity: the unit of each of seven categories
// (length, mass, force, time, temperature, energy, moisture) packed in one
// word, four bits per category from the least significant bits. Field value 0
// means no unit. Every laminate entity derives from it, and its values are
// stored in its own unit system.
//
// Category ids: NONE 0, L 1, M 2, F 3, t 4, T 5, E 6, W 7 (case matters: "t" is
// time, "T" temperature). A unit code is the unit's field value shifted into
// its category's field: "kg" is 0x20, not 2.
//
// Unit names are byte strings: the two temperature names are the ISO 8859-1
// degree sign (the single byte 0xB0) followed by "C" or "F".
//
// The default unit system is "m", "kg", "N", "s", degree Celsius, "J", "%w".
class units {
public:
    struct types {
        static constexpr unsigned int NONE = 0;
        static constexpr unsigned int L = 1; // length
        static constexpr unsigned int M = 2; // mass
        static constexpr unsigned int F = 3; // force
        static constexpr unsigned int t = 4; // time
        static constexpr unsigned int T = 5; // temperature
        static constexpr unsigned int E = 6; // energy
        static constexpr unsigned int W = 7; // moisture
    };

    units() : unitWord(defaultUnitWord) {}
    units(const units& other) = default;
    ~units() = default;
    units& operator=(const units& other) = default;

    // Both restore the default unit system.
    void initialize() { unitWord = defaultUnitWord; }
    void clear() { unitWord = defaultUnitWord; }

    // Copy the unit word from or to another unit system; no value is converted.
    void setUnits(const units& other) { unitWord = other.unitWord; }
    void getUnits(units& other) const { other.unitWord = unitWord; }

    // True when all seven categories agree.
    static bool checkEquality(const units& a, const units& b) {
        return a.unitWord == b.unitWord;
    }

    // Sets one category from a unit name (exact bytes, case-sensitive). A name
    // that is no unit of the category leaves the category without unit; an id
    // outside 1..7 changes nothing.
    void setUnit(unsigned int type, const std::string& value);

    // Unit code of a unit name within a category; 0 for an unknown name or id.
    static unsigned int getValueTypeFromName(unsigned int type, const std::string& valName);
    // Name of a unit code (in place, not shifted down) within a category, or
    // "NONE". The reference is to a text of the calling thread that the next
    // call in that thread overwrites.
    static const std::string& getValueNameFromType(unsigned int type, unsigned int valType);

    // Category name tables. initCrossTables fills them once; getTypeFromName
    // and getNameFromType only look up, so before the first filling every name
    // gives 0 and every id an empty name. An unknown id gives the name of NONE.
    static void initCrossTables();
    static unsigned int getTypeFromName(const std::string& name);
    static const std::string& getNameFromType(unsigned int type);

    // Size of this system's unit of a category in the category's default unit.
    // Undefined units, the moisture category and unknown ids give 1.
    double getFactorWrtDefault(unsigned int type) const;
    // Number of units of `to` in one unit of `from`, for one category.
    static float getFactor(unsigned int type, const units& from, const units& to);

    // Conversions of a value given in `from` into `to`. When the two systems
    // agree in the categories that the quantity depends on, the value comes
    // back bit for bit. All but the absolute temperature are linear, so a
    // caller may convert 1 once and scale many values by the result.
    static float convertLength(float v, const units& from, const units& to);
    static float convertMass(float v, const units& from, const units& to);
    static float convertEnergy(float v, const units& from, const units& to);
    static float convertPressure(float v, const units& from, const units& to);
    static float convertShellForce(float v, const units& from, const units& to);
    static float convertShellMoment(float v, const units& from, const units& to);
    static float convertShellCurvature(float v, const units& from, const units& to);
    static float convertDensity(float v, const units& from, const units& to);
    static float convertCTE(float v, const units& from, const units& to);
    static float convertCME(float v, const units& from, const units& to);
    static float convertMoisture(float v, const units& from, const units& to);
    static float convertRelativeTemperature(float v, const units& from, const units& to);
    static float convertAbsoluteTemperature(float v, const units& from, const units& to);
    static float convertSpecificHeatCapacity(float v, const units& from, const units& to);
    static float convertVolumicHeatCapacity(float v, const units& from, const units& to);
    static float convertThermalConductivity(float v, const units& from, const units& to);
    static float convertMoistureConductivity(float v, const units& from, const units& to);

    // Name map: category name ("E", "F", "L", "M", "T", "W", "t") to unit name.
    // getUnits replaces the whole map with the seven categories ("NONE" for a
    // category without unit); setUnits sets the categories that the map names
    // and ignores keys that are no category name. A unit name that its
    // category does not know ("mmm" for "L") is refused as unknownUnit
    // gives it, nothing changed; "NONE" takes the unit away.
    void getUnits(std::map<std::string, std::string>& data) const;
    void setUnits(const std::map<std::string, std::string>& data);
    // The first pair of a name map whose unit name its category does not
    // know (setUnits would leave that category without unit), as the message
    // "unknown unit \"mmm\" for \"L\""; empty when there is none. noneAllowed
    // accepts "NONE", the name of a category without unit. A temperature
    // name other than "NONE" gets a second line, which says the bytes of the
    // degree names (the byte 0xB0, then "C" or "F").
    static std::string unknownUnit(const std::map<std::string, std::string>& data,
                                   bool noneAllowed);
    // The target of a conversion given by unit names: the default unit
    // system with the named categories replaced. A name that its category
    // does not know, "NONE" included, would have the values converted as if
    // the default unit stood there: refused under functionText.
    static units conversionTarget(const std::map<std::string, std::string>& data,
                                  const char* functionText);

    // The "UNITS" line of the neutral text format, for instance
    // "   UNITS=[E=J;F=N;L=m;M=kg;T=\xB0C;W=%w;t=s]". addNeutralLines appends it,
    // getNeutralLines makes it the only line.
    void addNeutralLines(std::vector<std::string>& lines) const;
    void getNeutralLines(std::vector<std::string>& lines) const;
    // Reads a UNITS line, which must be the only element of lines (anything
    // else is passed over). Categories the line does not name keep their
    // units. A last pair that neither ";" nor "]" closes, a key that is no
    // category and a unit name that its category does not know are refused,
    // nothing changed.
    void scanNeutralLines(const std::vector<std::string>& lines);

protected:
    unsigned int unitWord;

private:
    static constexpr unsigned int defaultUnitWord = 0x01111124;

    // The conversions of quantities that depend on a single category: v
    // times, or divided by, the factor of that category (v itself when the
    // two systems agree in it).
    static float timesFactor(float v, unsigned int type, const units& from, const units& to);
    static float perFactor(float v, unsigned int type, const units& from, const units& to);
    // v times the factor of a category, over the length factor to a power
    // (0 to 3): v itself when the two systems agree in length and in that
    // category.
    static float perLength(float v, unsigned int type, int power, const units& from,
                           const units& to);
};

} // namespace cla
} // namespace dravik

#endif
