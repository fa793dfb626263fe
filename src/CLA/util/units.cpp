#include "CLA/util/units.hpp"

#include <atomic>
#include <cstddef>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "CLA/util/convert.hpp"
#include "COMMON/util/err.hpp"
#include "COMMON/util/libMutex.hpp"
#include "COMMON/util/threadOwned.hpp"

namespace dravik {
namespace cla {

static_assert(sizeof(unsigned int) == 4, "the unit word is a 32-bit word");

namespace {

constexpr unsigned int categoryCount = 7;

// Bits of a category's field in the unit word (0 for ids outside 1..7).
constexpr unsigned int fieldMask(unsigned int type) {
    return type >= 1 && type <= categoryCount ? 0xFu << (4 * (type - 1)) : 0u;
}

constexpr unsigned int fieldValue(unsigned int word, unsigned int type) {
    return (word >> (4 * (type - 1))) & 0xFu;
}

constexpr unsigned int maskL = fieldMask(units::types::L);
constexpr unsigned int maskM = fieldMask(units::types::M);
constexpr unsigned int maskTime = fieldMask(units::types::t);
constexpr unsigned int maskTemp = fieldMask(units::types::T);
constexpr unsigned int maskE = fieldMask(units::types::E);

// Unit names of each category, indexed by field value; index 0 is no unit.
const char* const lengthNames[] = {nullptr, "micron", "mm", "cm", "m", "mil", "in", "ft"};
const char* const massNames[] = {nullptr, "g", "kg", "t", "dat", "lbm", "kbm"};
const char* const forceNames[] = {nullptr, "N", "daN", "kN", "kgf", "lbf", "kips"};
const char* const timeNames[] = {nullptr, "s", "min", "hour"};
const char* const temperatureNames[] = {nullptr, "\xB0" "C", "K", "\xB0" "F"};
const char* const energyNames[] = {nullptr, "J", "cal", "BTU", "ft.lbf", "in.lbf", "kgf.m"};
const char* const moistureNames[] = {nullptr, "%w"};

// The second line of the refusal of a temperature unit name.
const char degreeNamesLine[] =
    "\n   the degree names are the byte 0xB0 (the Latin-1 degree sign) followed by \"C\" or "
    "\"F\", not the UTF-8 sign (the bytes 0xC2 0xB0)";

struct nameList {
    const char* const* names;
    unsigned int count; // entries, index 0 included
};

template <std::size_t N>
constexpr nameList listOf(const char* const (&names)[N]) {
    return {names, static_cast<unsigned int>(N)};
}

// Indexed by category id; NONE has no unit.
const nameList unitNames[] = {
    {nullptr, 0},           listOf(lengthNames), listOf(massNames),   listOf(forceNames),
    listOf(timeNames),      listOf(temperatureNames), listOf(energyNames),
    listOf(moistureNames)};

// Size of each unit in the default unit of its category, indexed by field
// value. Field values past the end of a table have size 1, as has index 0.
const double lengthFactors[] = {1.0, 1e-6, 0.001, 0.01, 1.0, 2.54e-5, 0.0254, 0.3048};
const double massFactors[] = {1.0, 0.001, 1.0, 1000.0, 10000.0, 0.45359237, 453.59237};
const double forceFactors[] = {1.0, 1.0, 10.0, 1000.0, 9.80665, 4.4482216153, 4448.2216153};
const double timeFactors[] = {1.0, 1.0, 60.0, 3600.0};
// Kelvin and degree Celsius have the same size; the offsets of absolute
// temperatures are handled by convertAbsoluteTemperature alone.
const double temperatureFactors[] = {1.0, 1.0, 1.0, 0.5555555555555556};
const double energyFactors[] = {1.0,         1.0,          4.1868, 1054.35,
                                1.3558179483, 0.112984829, 9.80665};

template <std::size_t N>
inline double factorIn(const double (&table)[N], unsigned int field) {
    return field < N ? table[field] : 1.0;
}

// Absolute temperature constants, single precision.
constexpr float zeroCelsiusInKelvin = 273.15f;
constexpr float zeroCelsiusInFahrenheit = 32.0f;
constexpr float fahrenheitToCelsius = 5.0f / 9.0f;
constexpr float celsiusToFahrenheit = 1.8f;

// Category names in the order of their ids, and the ids of the name map's keys
// in its (byte-wise) order.
const char* const categoryNames[] = {"NONE", "L", "M", "F", "t", "T", "E", "W"};

// The category name tables, filled by initCrossTables only. Built on first use
// so that no other static initialiser can reach them before they exist.
std::map<unsigned int, std::string>& types2names() {
    static std::map<unsigned int, std::string> table;
    return table;
}
const madeAtLoad types2namesMade{types2names};

std::map<std::string, unsigned int>& names2types() {
    static std::map<std::string, unsigned int> table;
    return table;
}
const madeAtLoad names2typesMade{names2types};

// Set once both tables are filled: the lookups read the tables only then, and
// the filling, which any thread may start, is done once under the lock.
std::atomic<bool> tablesFilled{false};

// The name of a type the tables lack.
const std::string noName;

libMutex& tablesLock() {
    static libMutex lock;
    return lock;
}
const madeAtLoad tablesLockMade{tablesLock};

inline bool agree(unsigned int a, unsigned int b, unsigned int mask) {
    return ((a ^ b) & mask) == 0;
}

} // namespace

// ---------------------------------------------------------------------------
// Names and codes

unsigned int units::getValueTypeFromName(unsigned int type, const std::string& valName) {
    try {
        if (type < types::L || type > types::W) return 0;
        const nameList& list = unitNames[type];
        for (unsigned int field = 1; field < list.count; ++field) {
            if (valName == list.names[field]) return field << (4 * (type - 1));
        }
        return 0;
    }
    DRAVIK_TRACE("units::getValueTypeFromName(int type,const string &valName)")
}

void units::setUnit(unsigned int type, const std::string& value) {
    try {
        if (type < types::L || type > types::W) return;
        unitWord = (unitWord & ~fieldMask(type)) | getValueTypeFromName(type, value);
    }
    DRAVIK_TRACE("units::setUnit(int type,const std::string &value)")
}

const std::string& units::getValueNameFromType(unsigned int type, unsigned int valType) {
    try {
        thread_local threadOwned<std::string> valNameSlot;
        std::string& valName = valNameSlot.get();
        valName = "NONE";
        if (type >= types::L && type <= types::W && (valType & ~fieldMask(type)) == 0) {
            const unsigned int field = fieldValue(valType, type);
            const nameList& list = unitNames[type];
            if (field >= 1 && field < list.count) valName = list.names[field];
        }
        return valName;
    }
    DRAVIK_TRACE("units::getValueNameFromType(int type,int valType)")
}

void units::initCrossTables() {
    try {
        if (tablesFilled.load(std::memory_order_acquire)) return;
        const std::lock_guard<libMutex> hold(tablesLock());
        std::map<unsigned int, std::string>& t2n = types2names();
        if (!t2n.empty()) return;
        std::map<std::string, unsigned int>& n2t = names2types();
        // Filled whole or not at all, so that a failure leaves the tables
        // empty and a later call fills them.
        std::map<unsigned int, std::string> newT2n;
        std::map<std::string, unsigned int> newN2t;
        for (unsigned int id = types::NONE; id <= types::W; ++id) newT2n[id] = categoryNames[id];
        for (unsigned int id = types::NONE; id <= types::W; ++id) newN2t[categoryNames[id]] = id;
        t2n.swap(newT2n);
        n2t.swap(newN2t);
        tablesFilled.store(true, std::memory_order_release);
    }
    DRAVIK_TRACE("units::initCrossTables(void)")
}

unsigned int units::getTypeFromName(const std::string& name) {
    if (!tablesFilled.load(std::memory_order_acquire)) return types::NONE;
    const std::map<std::string, unsigned int>& n2t = names2types();
    const auto it = n2t.find(name);
    return it == n2t.end() ? types::NONE : it->second;
}

const std::string& units::getNameFromType(unsigned int type) {
    try {
        if (!tablesFilled.load(std::memory_order_acquire)) return noName;
        const std::map<unsigned int, std::string>& t2n = types2names();
        auto it = t2n.find(type);
        if (it == t2n.end()) it = t2n.find(types::NONE);
        return it == t2n.end() ? noName : it->second;
    }
    DRAVIK_TRACE("units::getNameFromType(void)")
}

// ---------------------------------------------------------------------------
// Factors and conversions

double units::getFactorWrtDefault(unsigned int type) const {
    if (type < types::L || type > types::W) return 1.0;
    const unsigned int field = fieldValue(unitWord, type);
    switch (type) {
    case types::L: return factorIn(lengthFactors, field);
    case types::M: return factorIn(massFactors, field);
    case types::F: return factorIn(forceFactors, field);
    case types::t: return factorIn(timeFactors, field);
    case types::T: return factorIn(temperatureFactors, field);
    case types::E: return factorIn(energyFactors, field);
    default: return 1.0; // moisture has the one unit "%w"
    }
}

float units::getFactor(unsigned int type, const units& from, const units& to) {
    return static_cast<float>(from.getFactorWrtDefault(type) / to.getFactorWrtDefault(type));
}

// The factors are floats; each formula is formed from them in double precision
// and rounded once at the end.

float units::timesFactor(float v, unsigned int type, const units& from, const units& to) {
    if (agree(from.unitWord, to.unitWord, fieldMask(type))) return v;
    const double f = getFactor(type, from, to);
    return static_cast<float>(v * f);
}

float units::perFactor(float v, unsigned int type, const units& from, const units& to) {
    if (agree(from.unitWord, to.unitWord, fieldMask(type))) return v;
    const double f = getFactor(type, from, to);
    return static_cast<float>(v / f);
}

float units::convertLength(float v, const units& from, const units& to) {
    return timesFactor(v, types::L, from, to);
}

float units::convertMass(float v, const units& from, const units& to) {
    return timesFactor(v, types::M, from, to);
}

float units::convertEnergy(float v, const units& from, const units& to) {
    return timesFactor(v, types::E, from, to);
}

float units::perLength(float v, unsigned int type, int power, const units& from,
                       const units& to) {
    if (agree(from.unitWord, to.unitWord, maskL | fieldMask(type))) return v;
    const double fL = getFactor(types::L, from, to);
    const double f = getFactor(type, from, to);
    double lengths = 1.0;
    for (int k = 0; k < power; ++k) lengths = lengths * fL;
    return static_cast<float>(v * f / lengths);
}

float units::convertPressure(float v, const units& from, const units& to) {
    return perLength(v, types::F, 2, from, to);
}

float units::convertShellForce(float v, const units& from, const units& to) {
    return perLength(v, types::F, 1, from, to);
}

// A moment per unit width is a force: only the force factor applies, but the
// length field is compared all the same.
float units::convertShellMoment(float v, const units& from, const units& to) {
    return perLength(v, types::F, 0, from, to);
}

float units::convertShellCurvature(float v, const units& from, const units& to) {
    return perFactor(v, types::L, from, to);
}

float units::convertDensity(float v, const units& from, const units& to) {
    return perLength(v, types::M, 3, from, to);
}

float units::convertCTE(float v, const units& from, const units& to) {
    return perFactor(v, types::T, from, to);
}

float units::convertCME(float v, const units& from, const units& to) {
    return perFactor(v, types::W, from, to);
}

float units::convertMoisture(float v, const units& from, const units& to) {
    return timesFactor(v, types::W, from, to);
}

float units::convertRelativeTemperature(float v, const units& from, const units& to) {
    return timesFactor(v, types::T, from, to);
}

float units::convertAbsoluteTemperature(float v, const units& from, const units& to) {
    if (agree(from.unitWord, to.unitWord, maskTemp)) return v;
    double c;
    switch (fieldValue(from.unitWord, types::T)) {
    case 2: c = static_cast<double>(v) - zeroCelsiusInKelvin; break;
    case 3: c = (static_cast<double>(v) - zeroCelsiusInFahrenheit) * fahrenheitToCelsius; break;
    default: c = v; break; // degree Celsius, and undefined units taken as such
    }
    switch (fieldValue(to.unitWord, types::T)) {
    case 1: return static_cast<float>(c);
    case 2: return static_cast<float>(c + zeroCelsiusInKelvin);
    case 3: return static_cast<float>(c * celsiusToFahrenheit + zeroCelsiusInFahrenheit);
    default: return v; // no target unit: the value stays as it came
    }
}

float units::convertSpecificHeatCapacity(float v, const units& from, const units& to) {
    if (agree(from.unitWord, to.unitWord, maskM | maskTemp | maskE)) return v;
    const double fM = getFactor(types::M, from, to);
    const double fT = getFactor(types::T, from, to);
    const double fE = getFactor(types::E, from, to);
    return static_cast<float>(v * fE / (fM * fT));
}

float units::convertVolumicHeatCapacity(float v, const units& from, const units& to) {
    if (agree(from.unitWord, to.unitWord, maskL | maskTemp | maskE)) return v;
    const double fL = getFactor(types::L, from, to);
    const double fT = getFactor(types::T, from, to);
    const double fE = getFactor(types::E, from, to);
    return static_cast<float>(v * fE / (fL * fL * fL * fT));
}

float units::convertThermalConductivity(float v, const units& from, const units& to) {
    if (agree(from.unitWord, to.unitWord, maskL | maskTime | maskTemp | maskE)) return v;
    const double fL = getFactor(types::L, from, to);
    const double ft = getFactor(types::t, from, to);
    const double fT = getFactor(types::T, from, to);
    const double fE = getFactor(types::E, from, to);
    return static_cast<float>(v * fE / (fL * ft * fT));
}

float units::convertMoistureConductivity(float v, const units& from, const units& to) {
    if (agree(from.unitWord, to.unitWord, maskL | maskTime)) return v;
    const double fL = getFactor(types::L, from, to);
    const double ft = getFactor(types::t, from, to);
    return static_cast<float>(v / (fL * ft));
}

// ---------------------------------------------------------------------------
// Name map and neutral UNITS line

void units::getUnits(std::map<std::string, std::string>& data) const {
    try {
        // Built aside and swapped in, so that a failure leaves data as it was.
        std::map<std::string, std::string> names;
        for (unsigned int type = types::L; type <= types::W; ++type) {
            names.emplace(categoryNames[type],
                          getValueNameFromType(type, unitWord & fieldMask(type)));
        }
        data.swap(names);
    }
    DRAVIK_TRACE("units::getUnits(map<string,string> &data) const")
}

void units::setUnits(const std::map<std::string, std::string>& data) {
    try {
        // A unit name that its category does not know would leave the
        // category without unit, and every later conversion would take it
        // for the default unit: refused before anything changes.
        initCrossTables();
        const std::string unknown = unknownUnit(data, true);
        if (!unknown.empty())
            DRAVIK_RAISE("units::setUnits(const map<string,string> &data)", unknown);
        for (const auto& entry : data) {
            const unsigned int type = getTypeFromName(entry.first);
            if (type >= types::L && type <= types::W) setUnit(type, entry.second);
        }
    }
    DRAVIK_TRACE("units::setUnits(const map<string,string> &data)")
}

units units::conversionTarget(const std::map<std::string, std::string>& data,
                              const char* functionText) {
    const std::string unknown = unknownUnit(data, false);
    if (!unknown.empty()) DRAVIK_RAISE(functionText, unknown);
    units target;
    target.setUnits(data);
    return target;
}

std::string units::unknownUnit(const std::map<std::string, std::string>& data,
                               bool noneAllowed) {
    initCrossTables();
    for (const auto& entry : data) {
        const unsigned int type = getTypeFromName(entry.first);
        if (type < types::L || type > types::W) continue;
        if (noneAllowed && entry.second == "NONE") continue;
        if (getValueTypeFromName(type, entry.second) == 0) {
            std::string message =
                "unknown unit \"" + entry.second + "\" for \"" + entry.first + "\"";
            // The degree names look like what a keyboard or a UTF-8 source
            // gives and are not: the line says which bytes to give.
            if (type == types::T && entry.second != "NONE") message += degreeNamesLine;
            return message;
        }
    }
    return std::string();
}

void units::addNeutralLines(std::vector<std::string>& lines) const {
    try {
        std::map<std::string, std::string> names;
        getUnits(names);
        std::string line = "   UNITS=[";
        bool first = true;
        for (const auto& entry : names) {
            if (!first) line += ';';
            first = false;
            line += entry.first;
            line += '=';
            line += entry.second;
        }
        line += ']';
        lines.push_back(std::move(line));
    }
    DRAVIK_TRACE("units::addNeutralLines(vector<string> &lines)")
}

void units::getNeutralLines(std::vector<std::string>& lines) const {
    try {
        lines.clear();
        addNeutralLines(lines);
    }
    DRAVIK_TRACE("units::getNeutralLines(vector<string> &lines)")
}

void units::scanNeutralLines(const std::vector<std::string>& lines) {
    try {
        if (lines.size() != 1) return;
        const std::string& line = lines[0];
        // The unit list follows "UNITS" and the two characters after it ("=["),
        // which are not examined. A line too short to reach the list, or one
        // without "UNITS" at all, is refused as out of range.
        const std::size_t at = line.find("UNITS");
        if (at == std::string::npos || line.size() - at < 7) {
            throw std::out_of_range("units::scanNeutralLines: no unit list");
        }
        std::map<std::string, std::string> names;
        std::string key;
        std::string unit;
        std::size_t cursor = at + 7;
        for (;;) {
            const std::size_t found = line.find_first_of("=;]", cursor);
            if (found == std::string::npos) break;
            if (line[found] == '=') {
                key.assign(line, cursor, found - cursor);
            } else {
                unit.assign(line, cursor, found - cursor);
                names.emplace(key, unit); // the first occurrence of a key wins
            }
            cursor = found + 1;
        }
        // What the line names and does not set would be lost without a word:
        // a last pair that no ";" or "]" closes, a key that is no category.
        // A unit name that the category does not know would silently give
        // the category no unit at all; "NONE", which the writer gives a
        // category without unit, stays readable.
        const char* const fn = "units::scanNeutralLines(vector<string> &lines)";
        if (line.find_first_not_of(" \t\r", cursor) != std::string::npos)
            DRAVIK_RAISE(fn, convert::lineOrigin::at(0) + "unit list not closed by \"]\"");
        // An empty pair (";;") names nothing.
        const auto empty = names.find(std::string());
        if (empty != names.end() && empty->second.empty()) names.erase(empty);
        initCrossTables();
        for (const auto& entry : names)
            if (getTypeFromName(entry.first) == types::NONE)
                DRAVIK_RAISE(fn, convert::lineOrigin::at(0) + "unknown unit category \"" +
                                     entry.first + "\"");
        const std::string unknown = unknownUnit(names, true);
        if (!unknown.empty()) DRAVIK_RAISE(fn, convert::lineOrigin::at(0) + unknown);
        setUnits(names);
    }
    DRAVIK_TRACE("units::scanNeutralLines(vector<string> &lines)")
}

} // namespace cla
} // namespace dravik
