/*
 * Manages the life of a material and moves it between memory and text: the neutral block, written
 * and read back, and the ply section of an EDF file, which is only read. Both readers work in two
 * stages: they first sort key lines into maps of floats, then pass the maps to the fill methods,
 * so the derived matrices are computed from complete data. Each reader builds a separate material
 * and hands it on at the end, by move assignment or by insertion into the database. The key lists
 * of materialKeys drive both classification and writing, which keeps the two directions in step.
 * The type number, 1 to 3 or 0 for none, selects the lists that apply.
 */
#include "CLA/material/material.hpp"
#include "CLA/material/keyNames.hpp"

#include <iostream>
#include <utility>

#include "CLA/dataBase/dataBase.hpp"
#include "CLA/util/convert.hpp"
#include "COMMON/util/err.hpp"
#include "COMMON/util/util.hpp"
#include "COMMON/util/threadOwned.hpp"

namespace dravik {
namespace cla {

using algebra::matrixN;
using algebra::vectorN;

namespace {

using namespace materialKeys;

// Adds at the end without clearing, so that several lists can be chained, as the thermal data do
// with their heat keys and conductivities.
void append(std::vector<std::string>& ret, keyList list) {
    for (std::size_t i = 0; i < list.count; ++i) ret.push_back(list.keys[i]);
}

// Lines come out in the order of the list, not in the alphabetical order of the map. Keys absent
// from the map are passed over by addKeyVal.
void addKeyVals(std::vector<std::string>& lines, const std::map<std::string, float>& data,
                keyList list) {
    for (std::size_t i = 0; i < list.count; ++i) addKeyVal(lines, data, list.keys[i]);
}

// Destination of a key line of the neutral block.
enum class keyKind { moduli, CTEs, CMEs, thermal, moisture, id, units, type, other };

// Decides from the key alone, without the material type, because the type line of a block may come
// after the data lines. The keys of isotropic and orthotropic materials are therefore both
// recognised at all times.
keyKind classify(const std::string& key) {
    if (isOneOf(key, listOf(orthoModuli)) || isOneOf(key, listOf(isoModuli)))
        return keyKind::moduli;
    // Covers the anisotropic coefficients such as C1122 by shape, without checking the digits.
    // "Cp" has only two characters, so it falls through to the thermal test below.
    if (key.size() == 5 && key[0] == 'C') return keyKind::moduli;
    if (isOneOf(key, listOf(isoCTEs)) || isOneOf(key, listOf(orthoCTEs))) return keyKind::CTEs;
    if (isOneOf(key, listOf(isoCMEs)) || isOneOf(key, listOf(orthoCMEs))) return keyKind::CMEs;
    if (isOneOf(key, listOf(isoLambdaT)) || isOneOf(key, listOf(orthoLambdaT)) ||
        isOneOf(key, listOf(heatKeys)))
        return keyKind::thermal;
    if (isOneOf(key, listOf(isoLambdaH)) || isOneOf(key, listOf(orthoLambdaH)))
        return keyKind::moisture;
    if (key == "ID") return keyKind::id;
    if (key == "UNITS") return keyKind::units;
    if (key == "type") return keyKind::type;
    // Not an error yet: the block reader offers such keys to scanNeutralKeyVal before it gives up
    // on them.
    return keyKind::other;
}

} // namespace

// ---------------------------------------------------------------------------
// Lifecycle

void material::initConductivity(matrixN& M, int n) {
    // For n = 3 this gives 1e-25 on the three diagonal terms and 0 elsewhere. The tiny value keeps
    // the diagonal different from zero in a material that has no conductivity data.
    M.initZero(n);
    for (int i = 0; i < n; ++i) M.component(i, i) = 1e-25f;
}

material::material() try : allowables(), type(0), rho(0.0f), Cp(0.0f) {
    initialize();
}
// This is the handler of a function try block. In a constructor such a handler cannot swallow the
// exception: if it reaches its end, the language throws again, so no half-built material is ever
// delivered.
DRAVIK_TRACE("material::material")

material::material(const material& in) try
    : allowables(in),
      id(in.id),
      type(in.type),
      moduli(in.moduli),
      CTEs(in.CTEs),
      CMEs(in.CMEs),
      thermalData(in.thermalData),
      moistureData(in.moistureData),
      compliance3D(in.compliance3D),
      alfa3D(in.alfa3D),
      beta3D(in.beta3D),
      stiffness3D(in.stiffness3D),
      compliance2D(in.compliance2D),
      alfa2D(in.alfa2D),
      beta2D(in.beta2D),
      stiffness2D(in.stiffness2D),
      complianceOOPS(in.complianceOOPS),
      alfaOOPS(in.alfaOOPS),
      betaOOPS(in.betaOOPS),
      stiffnessOOPS(in.stiffnessOOPS),
      lambdaT3D(in.lambdaT3D),
      lambdaT2D(in.lambdaT2D),
      rho(in.rho),
      Cp(in.Cp),
      lambdaH3D(in.lambdaH3D),
      lambdaH2D(in.lambdaH2D) {
}
DRAVIK_TRACE("material::material")

// The members release themselves: clear would initialise the units again,
// which allocates, and a destructor must neither allocate nor let anything
// out (it runs during the unwinding of a failed reading).
material::~material() = default;

// Being noexcept, it can serve as the last step of scanNeutralLines: once the block has been read,
// replacing the old material cannot fail with an exception. It also picks up new members by
// itself, unlike the copy operations.
material& material::operator=(material&& in) noexcept = default;

// Members are copied by hand here and in the copy constructor. A new member has to be added to
// both, and to initialize and clear, or copies will silently lack it.
material& material::operator=(const material& in) {
    try {
        // Assigning a material to itself returns before any copying starts.
        if (&in == this) return *this;
        id = in.id;
        type = in.type;
        moduli = in.moduli;
        CTEs = in.CTEs;
        CMEs = in.CMEs;
        thermalData = in.thermalData;
        moistureData = in.moistureData;
        compliance3D = in.compliance3D;
        alfa3D = in.alfa3D;
        beta3D = in.beta3D;
        stiffness3D = in.stiffness3D;
        compliance2D = in.compliance2D;
        alfa2D = in.alfa2D;
        beta2D = in.beta2D;
        stiffness2D = in.stiffness2D;
        complianceOOPS = in.complianceOOPS;
        alfaOOPS = in.alfaOOPS;
        betaOOPS = in.betaOOPS;
        stiffnessOOPS = in.stiffnessOOPS;
        lambdaT3D = in.lambdaT3D;
        lambdaT2D = in.lambdaT2D;
        rho = in.rho;
        Cp = in.Cp;
        lambdaH3D = in.lambdaH3D;
        lambdaH2D = in.lambdaH2D;
        // The allowables base is not covered by the member list and needs this explicit call, the
        // counterpart of allowables(in) in the copy constructor.
        allowables::operator=(in);
    }
    DRAVIK_TRACE("material::operator=(const material &in)")
    return *this;
}

// The part common to initialize and clear: identity, input maps, allowables and units. The
// matrices are left to the callers, which treat them in opposite ways.
void material::clearEntries() {
    id = std::string();
    type = 0;
    moduli.clear();
    CTEs.clear();
    CMEs.clear();
    thermalData.clear();
    moistureData.clear();
    clearAllowables();
    units::initialize();
}

// Brings the material to an empty but usable state. The matrices and vectors get the orders 6, 3
// and 2 that the getters require, so this also makes a material usable again after clear().
void material::initialize() {
    try {
        clearEntries();
        compliance3D.initZero(6);
        alfa3D.initZero(6);
        beta3D.initZero(6);
        stiffness3D.initZero(6);
        compliance2D.initZero(3);
        alfa2D.initZero(3);
        beta2D.initZero(3);
        stiffness2D.initZero(3);
        complianceOOPS.initZero(2);
        alfaOOPS.initZero(2);
        betaOOPS.initZero(2);
        stiffnessOOPS.initZero(2);
        // The conductivities do not start from plain zeros like the matrices above; see
        // initConductivity for their diagonal.
        initConductivity(lambdaT3D, 3);
        initConductivity(lambdaT2D, 2);
        initConductivity(lambdaH3D, 3);
        initConductivity(lambdaH2D, 2);
        rho = 0.0f;
        Cp = 0.0f;
    }
    DRAVIK_TRACE("material::material")
}

// Releases the storage instead of zeroing it. Afterwards the getters that check an order refuse
// the material until initialize, an assignment or new data restore the sizes.
void material::clear() {
    try {
        clearEntries();
        compliance3D.setSize(0);
        alfa3D.setSize(0);
        beta3D.setSize(0);
        stiffness3D.setSize(0);
        compliance2D.setSize(0);
        alfa2D.setSize(0);
        beta2D.setSize(0);
        stiffness2D.setSize(0);
        complianceOOPS.setSize(0);
        alfaOOPS.setSize(0);
        betaOOPS.setSize(0);
        stiffnessOOPS.setSize(0);
        lambdaT3D.setSize(0);
        lambdaT2D.setSize(0);
        rho = 0.0f;
        Cp = 0.0f;
        lambdaH3D.setSize(0);
        lambdaH2D.setSize(0);
    }
    DRAVIK_TRACE("material::clear")
}

// Names must match exactly, including case: "Isotropic" gives type 0. An unknown name raises
// nothing here; the missing type shows up when the material is written, where addNeutralLines
// raises. Matrices and maps are left as they are.
void material::setType(const std::string& typeName) {
    try {
        if (typeName == "isotropic")
            type = 1;
        else if (typeName == "orthotropic")
            type = 2;
        else if (typeName == "anisotropic")
            type = 3;
        else
            type = 0;
    }
    DRAVIK_TRACE("material::setType(const string &typeName)")
}

// The slot is only working storage. Since the function returns a std::string by value, the caller
// owns its copy and later calls do not alter it.
std::string material::getTypeName() const {
    thread_local threadOwned<std::string> typeNameSlot;
    try {
        std::string& typeName = typeNameSlot.get();
        switch (type) {
        case 1:
            typeName = "isotropic";
            break;
        case 2:
            typeName = "orthotropic";
            break;
        case 3:
            typeName = "anisotropic";
            break;
        default:
            // Type 0 and out-of-range numbers both read as "NONE". Passing that text back to
            // setType gives 0 again.
            typeName = "NONE";
            break;
        }
        return typeName;
    }
    DRAVIK_TRACE("material::getTypeName(void)")
}

void material::setId(const idfier& Id) {
    try {
        // The check precedes the assignment, so an id refused with an exception leaves the present
        // one in place.
        convert::checkNeutralId("material::setId", Id);
        id = Id;
    }
    DRAVIK_TRACE("material::setId(const idfier &Id)")
}

// ---------------------------------------------------------------------------
// Key names

void material::getKeyNamesList(const std::string& strArg1, const std::string& strArg2,
                               std::vector<std::string>& ret) {
    try {
        ret.clear();
        const bool iso = strArg1 == "isotropic";
        const bool ortho = strArg1 == "orthotropic";
        const bool aniso = strArg1 == "anisotropic";
        // An unknown type gives an empty list rather than an error, and so does an unknown
        // category, which matches none of the branches below.
        if (!iso && !ortho && !aniso) return;
        if (strArg2 == "allowables") {
            allowables::getKeyNamesList(strArg1, ret);
        } else if (strArg2 == "moduli") {
            // For the anisotropic type all 36 coefficients are listed, including symmetric pairs
            // such as C1122 and C2211. The writer uses the 21 of the upper triangle instead.
            append(ret, iso     ? listOf(isoModuli)
                        : ortho ? listOf(orthoModuli)
                                : listOf(anisoModuli));
        } else if (strArg2 == "CTEs") {
            // Only the moduli tell orthotropic and anisotropic apart: for expansions and
            // conductivities both use the same six directional keys.
            append(ret, iso ? listOf(isoCTEs) : listOf(orthoCTEs));
        } else if (strArg2 == "CMEs") {
            append(ret, iso ? listOf(isoCMEs) : listOf(orthoCMEs));
        } else if (strArg2 == "thermalData") {
            append(ret, listOf(heatKeys));
            append(ret, iso ? listOf(isoLambdaT) : listOf(orthoLambdaT));
        } else if (strArg2 == "moistureData") {
            append(ret, iso ? listOf(isoLambdaH) : listOf(orthoLambdaH));
        }
    }
    DRAVIK_TRACE("material::getKeyNamesList(strArg1,strArg2,ret)")
}

void material::getKeyNamesList(const std::string& strArg1, std::vector<std::string>& ret) {
    try {
        ret.clear();
        // Only an empty argument asks for the type names. Any other text gives an empty list,
        // because ret has already been cleared.
        if (!strArg1.empty()) return;
        ret.push_back("isotropic");
        ret.push_back("orthotropic");
        ret.push_back("anisotropic");
    }
    DRAVIK_TRACE("material::getKeyNamesList(strArg1,ret)")
}

// ---------------------------------------------------------------------------
// Neutral block writer

void material::addNeutralLines(std::vector<std::string>& lines) const {
    try {
        // Lines are appended to whatever the vector already holds, so several blocks can be
        // collected in one vector. getNeutralLines is the variant that clears first.
        lines.push_back("BEGIN Material");
        lines.push_back("   ID=" + convert::toNtrlStr(id));
        std::vector<std::string> unitLines;
        units::getNeutralLines(unitLines);
        // The unit line is written only if units produced exactly one line; otherwise the block
        // simply has none, which the reader accepts.
        if (unitLines.size() == 1) lines.push_back(unitLines[0]);
        lines.push_back("   type=" + convert::toNtrlStr(getTypeName()));

        // These lists have no initial value. Each valid type sets all five of them and the default
        // case raises, so none is used unset; a new type must keep to this.
        keyList moduliKeys, cteKeys, cmeKeys, lambdaTKeys, lambdaHKeys;
        switch (type) {
        case 1:
            moduliKeys = listOf(isoModuli);
            cteKeys = listOf(isoCTEs);
            cmeKeys = listOf(isoCMEs);
            lambdaTKeys = listOf(isoLambdaT);
            lambdaHKeys = listOf(isoLambdaH);
            break;
        case 2:
        case 3:
            // Types 2 and 3 differ in this one list. The anisotropic block gets the 21 stored
            // coefficients, so no symmetric term is written twice.
            moduliKeys = type == 2 ? listOf(orthoModuli) : listOf(anisoStoredModuli);
            cteKeys = listOf(orthoCTEs);
            cmeKeys = listOf(orthoCMEs);
            lambdaTKeys = listOf(orthoLambdaT);
            lambdaHKeys = listOf(orthoLambdaH);
            break;
        default:
            // A material whose type was never set, or was set from an unknown name, cannot be
            // written.
            DRAVIK_RAISE("material::addNeutralLines(...)", "invalid material type");
        }
        addKeyVals(lines, moduli, moduliKeys);
        addKeyVals(lines, CTEs, cteKeys);
        addKeyVals(lines, CMEs, cmeKeys);
        // The thermal conductivities are written before "rho" and "Cp".
        addKeyVals(lines, thermalData, lambdaTKeys);
        addKeyVals(lines, thermalData, listOf(heatKeys));
        addKeyVals(lines, moistureData, lambdaHKeys);
        // The type is passed on because the allowables of the base depend on it as well; their
        // lines belong inside the block, before the END line.
        allowables::addNeutralLines(lines, type);
        lines.push_back("END Material");
    }
    DRAVIK_TRACE("material::addNeutralLines(...)")
}

void material::getNeutralLines(std::vector<std::string>& lines) const {
    try {
        lines.clear();
        addNeutralLines(lines);
    }
    DRAVIK_TRACE("material::getNeutralLines(...)")
}

void material::writeNeutralLines(std::ostream& os) const {
    try {
        std::vector<std::string> lines;
        // The whole block is built before the first line is sent, so a material with an invalid
        // type raises without leaving a partial block in the stream.
        getNeutralLines(lines);
        for (const std::string& line : lines) os << line << std::endl;
    }
    DRAVIK_TRACE("material::writeNeutralLines(...)")
}

std::ostream& operator<<(std::ostream& os, const material& mat) {
    try {
        mat.writeNeutralLines(os);
    }
    DRAVIK_TRACE("operator<<")
    return os;
}

// ---------------------------------------------------------------------------
// Neutral block reader

// Read into a new material, which replaces this one once the block has
// passed: a refused block leaves the material as it was.
void material::scanNeutralLines(const std::vector<std::string>& lines) {
    try {
        // A default-constructed material already has its matrices at full order and its maps
        // empty, which is the state readNeutralBlock counts on.
        material read;
        read.readNeutralBlock(lines);
        *this = std::move(read);
    }
    DRAVIK_TRACE("material::scanNeutralLines(...)")
}

// Reads directly into this object and may raise half way, so it has to be called on a fresh
// material, as scanNeutralLines does. Errors carry the name of that public method, which also
// holds the handler.
void material::readNeutralBlock(const std::vector<std::string>& lines) {
    const char* const fn = "material::scanNeutralLines(...)";
    {
        const std::size_t n = lines.size();
        // The minimum is the BEGIN line, the END line and one line between them.
        if (n < 3)
            DRAVIK_RAISE(fn, "too small number of lines to defined a Material");
        // The text is searched for anywhere in the line, so leading blanks or trailing text do not
        // matter.
        if (lines[0].find("BEGIN Material") == std::string::npos)
            DRAVIK_RAISE(fn, "invalid first Material line");
        if (lines[n - 1].find("END Material") == std::string::npos)
            DRAVIK_RAISE(fn, "invalid last Material line");

        // Numbers are collected by category and used after the loop. If a key appears twice, the
        // later line replaces the earlier value.
        std::map<std::string, float> moduliIn, ctesIn, cmesIn, thermalIn, moistureIn;
        std::string key;
        std::vector<std::string> values;
        std::vector<std::string> unitLine(1);
        // Runs over the inner lines only: with n = 5 the indices are 1, 2 and 3. Writing i + 1 < n
        // avoids a subtraction on an unsigned size.
        for (std::size_t i = 1; i + 1 < n; ++i) {
            const std::string& line = lines[i];
            convert::splitKeyValues(line, key, values);
            const keyKind kind = classify(key);
            if (kind == keyKind::units) {
                // The units take the complete line, not the split value, and are handled before
                // the test for a single value because that rule does not apply to them.
                unitLine[0] = line;
                // Nothing reads unitsAt afterwards; what counts is that it exists during the next
                // call. It must remain a named local, since a temporary would be destroyed before
                // the units are scanned.
                const convert::lineOrigin unitsAt(convert::lineOrigin::number(i));
                units::scanNeutralLines(unitLine);
                continue;
            }
            if (values.size() != 1) {
                dravik::out() << "Nbr values = " << values.size() << std::endl;
                DRAVIK_RAISE(fn, "Material lines must associate exactly one value to each key");
            }
            const std::string& value = values[0];
            // Stays null for the ID, the type and the allowables, which are dealt with inside the
            // switch; only numeric data go on to the conversion below.
            std::map<std::string, float>* collection = nullptr;
            switch (kind) {
            case keyKind::moduli:
                collection = &moduliIn;
                break;
            case keyKind::CTEs:
                collection = &ctesIn;
                break;
            case keyKind::CMEs:
                collection = &cmesIn;
                break;
            case keyKind::thermal:
                collection = &thermalIn;
                break;
            case keyKind::moisture:
                collection = &moistureIn;
                break;
            case keyKind::id:
                convert::fromNtrlStr(value, id);
                break;
            case keyKind::type: {
                std::string typeName;
                convert::fromNtrlStr(value, typeName);
                // An unknown type name does not stop the reading; it leaves the type at 0.
                setType(typeName);
                break;
            }
            default:
                // Remaining keys are tried as allowables. A line that is not accepted is echoed to
                // the output and skipped, so an unknown key alone does not refuse the block.
                if (!scanNeutralKeyVal(key, value, i)) dravik::out() << line << std::endl;
                break;
            }
            if (collection != nullptr) {
                float number = 0.0f;
                // The line index goes along with the value so that a failed conversion can be tied
                // to its line.
                convert::readNumber(fn, value, number, i);
                (*collection)[key] = number;
            }
        }
        // The fills wait for the end of the loop, when the type and all values are known, so the
        // order of the lines in the block has no influence on them.
        fillModuli(moduliIn);
        fillCTEs(ctesIn);
        fillCMEs(cmesIn);
        fillThermalData(thermalIn);
        fillMoistureData(moistureIn);
    }
}

// ---------------------------------------------------------------------------
// EDF ply section

namespace {

typedef std::map<std::string, float> floatMap;

// One stress or strain key of an allowables block: the entries that take the
// value, the modulus looked up, and the entries derived through it (the value
// divided by the modulus for a stress, multiplied by it for a strain).
struct edfAllowable {
    // The key as it appears in the EDF file. It can coincide with the name of an entry, as for
    // "s1c", or differ from it, as "s4" does from "s23".
    const char* key;
    const char* set1;
    // Null when the value has a single entry; setEntries then skips it. The same holds for
    // derived2.
    const char* set2;
    const char* modulus;
    const char* derived1;
    const char* derived2;
    bool strain;
};

// With E1 = 120000, a line s1c = 1200 sets sc and s1c to 1200, and ec and e1c to 1200 / 120000 =
// 0.01. A line e1c = 0.01 does the reverse and gives 1200 for sc and s1c. Rows of direction 1 and
// of in-plane shear fill two names, so that the isotropic entries are served as well. Each key
// must appear only once, because the search stops at the first match.
const edfAllowable edfAllowables[] = {
    {"s1c", "sc", "s1c", "E1", "ec", "e1c", false},
    {"s1t", "st", "s1t", "E1", "et", "e1t", false},
    {"s2c", "s2c", nullptr, "E2", "e2c", nullptr, false},
    {"s2t", "s2t", nullptr, "E2", "e2t", nullptr, false},
    {"s3c", "s3c", nullptr, "E3", "e3c", nullptr, false},
    {"s3t", "s3t", nullptr, "E3", "e3t", nullptr, false},
    {"s4", "s23", nullptr, "G23", "g23", nullptr, false},
    {"s5", "s31", nullptr, "G31", "g31", nullptr, false},
    {"s6", "ss", "s12", "G12", "gs", "g12", false},
    {"e1c", "ec", "e1c", "E1", "sc", "s1c", true},
    {"e1t", "et", "e1t", "E1", "st", "s1t", true},
    {"e2c", "e2c", nullptr, "E2", "s2c", nullptr, true},
    {"e2t", "e2t", nullptr, "E2", "s2t", nullptr, true},
    {"e3c", "e3c", nullptr, "E3", "s3c", nullptr, true},
    {"e3t", "e3t", nullptr, "E3", "s3t", nullptr, true},
    {"e4", "g23", nullptr, "G23", "s23", nullptr, true},
    {"e5", "g31", nullptr, "G31", "s31", nullptr, true},
    {"e6", "gs", "g12", "G12", "ss", "s12", true},
};

// Material line keys that set one or two entries of a working map.
struct edfDatum {
    const char* key;
    // Used directly as the index into the data array of scanEdfLines, so the numbers and the order
    // of that array have to change together.
    int mapIndex; // 0 moduli, 1 CTEs, 2 CMEs
    const char* set1;
    const char* set2;
};

// E1, G12, n12, a1 and b1 also fill the names without direction, which lets the same lines
// describe an isotropic ply. The key "n13" is missing on purpose of this table: it needs other
// moduli and has its own branch in the reader.
const edfDatum edfData[] = {
    {"E1", 0, "E1", "E"},       {"E2", 0, "E2", nullptr},    {"E3", 0, "E3", nullptr},
    {"G12", 0, "G12", "G"},     {"G23", 0, "G23", nullptr},  {"G31", 0, "G31", nullptr},
    {"n12", 0, "nu12", "nu"},   {"n23", 0, "nu23", nullptr}, {"a1", 1, "alfa1", "alfa"},
    {"a2", 1, "alfa2", nullptr}, {"a3", 1, "alfa3", nullptr}, {"b1", 2, "beta1", "beta"},
    {"b2", 2, "beta2", nullptr}, {"b3", 2, "beta3", nullptr},
};

// The first of these keys ends the ply data proper. Only the two stress keys open a new allowables
// block later on.
bool isBlockStart(const std::string& key) {
    return key == "-stress" || key == "-stressset" || key == "-environment";
}

// Existing entries are overwritten, so within one map the last line read prevails.
void setEntries(floatMap& m, const char* a, const char* b, float value) {
    m[a] = value;
    if (b != nullptr) m[b] = value;
}

} // namespace

// Works in passes over the same parameters: find the type and the first block, read the ply data
// before it, then read the allowables, which need the moduli of the second pass. The finished
// material goes into the database.
void material::scanEdfLines(dataBase* db, std::string& /*sectionName*/,
                            std::vector<std::string>& lines) {
    try {
        dataBase::edfParams params;
        std::vector<std::size_t> lineOf;
        dataBase::buildEdfParams(lines, params, lineOf);
        // The distance from params.begin() picks the matching entry of lineOf, so the iterator
        // must belong to params. The line found this way lets a bad number be located in the file.
        const auto number = [&](dataBase::edfParams::const_iterator it) {
            return dataBase::edfReal("material::scanEdfLines(...)", *it,
                                    lineOf[static_cast<std::size_t>(it - params.begin())]);
        };

        // The end iterator stands for "no block found". The data pass then covers all parameters
        // and the allowables pass none.
        dataBase::edfParams::const_iterator blockStart = params.end();
        std::string mechanical;
        for (dataBase::edfParams::const_iterator it = params.begin(); it != params.end(); ++it) {
            if (blockStart == params.end() && isBlockStart(it->first)) blockStart = it;
            // Cuts the value at the first blank or '#', so "PO # note" becomes "PO". Without
            // either character find_first_of gives npos and the whole text is kept.
            if (it->first == "mechanical")
                mechanical = it->second.substr(0, it->second.find_first_of(" #"));
        }

        material mat;
        if (mechanical == "PO" || mechanical == "P12" || mechanical == "P23") {
            mat.setType("orthotropic");
        } else if (mechanical == "PI") {
            mat.setType("isotropic");
        } else {
            // A ply left out would make the laminates that use it fail or,
            // with a material of that name already there, compute silently
            // with another one: the file is refused.
            DRAVIK_RAISE("material::scanEdfLines(...)",
                         "unsupported material type: \"" + mechanical + "\".");
        }

        floatMap data[3]; // moduli, CTEs, CMEs
        floatMap& moduliIn = data[0];
        std::string name;
        std::string selectedEnvironment;
        for (dataBase::edfParams::const_iterator it = params.begin(); it != blockStart; ++it) {
            const std::string& key = it->first;
            if (key == "name") {
                // Before the first block "name" is the ply's name; inside the blocks the same key
                // names the block. Splitting the passes at blockStart keeps the two apart.
                name = it->second;
            } else if (key == "selected_environment") {
                selectedEnvironment = it->second;
            } else if (key == "n13") {
                // nu31 from nu13 with the moduli known at this line; a
                // modulus still unknown is entered as 0.
                const float E1 = moduliIn["E1"];
                // Testing E1 first avoids a division by zero. The result depends on line order: E1
                // and E3 have to come before "n13" to be taken into account.
                if (E1 == 0.0f) {
                    moduliIn["nu31"] = 0.0f;
                } else {
                    const float v = number(it);
                    const float product = v * moduliIn["E3"];
                    // This is the symmetry relation nu31 = nu13 * E3 / E1. With E1 = 140000, E3 =
                    // 10000 and n13 = 0.3 the product is 3000 and nu31 is about 0.0214.
                    moduliIn["nu31"] = product / E1;
                }
            } else {
                // Keys that are not in the table are ignored without a message.
                for (const edfDatum& d : edfData) {
                    if (key != d.key) continue;
                    setEntries(data[d.mapIndex], d.set1, d.set2, number(it));
                    break;
                }
            }
        }

        // Allowables: the last block of type "SF1..." (of the selected
        // environment, when one is selected) that gives a value.
        floatMap blockMap, keptMap;
        std::string blockType, blockName;
        const auto closeBlock = [&]() {
            // With no environment selected every block qualifies; otherwise the block's name has
            // to match exactly.
            const bool environmentOk =
                selectedEnvironment.empty() || selectedEnvironment == blockName;
            // An empty block never replaces a kept one. A qualifying block replaces the kept map
            // as a whole, so entries of two blocks are not merged. The comparison looks at the
            // first three characters only and is simply false for a shorter type.
            if (!blockMap.empty() && environmentOk && blockType.compare(0, 3, "SF1") == 0)
                keptMap = blockMap;
        };
        for (dataBase::edfParams::const_iterator it = blockStart; it != params.end(); ++it) {
            const std::string& key = it->first;
            if (key == "-stress" || key == "-stressset") {
                // The start of a block is also the end of the one before. For the very first block
                // the map is still empty and the call does nothing.
                closeBlock();
                blockMap.clear();
            } else if (key == "type") {
                blockType = it->second;
            } else if (key == "name") {
                blockName = it->second;
            } else {
                for (const edfAllowable& a : edfAllowables) {
                    if (key != a.key) continue;
                    const float value = number(it);
                    // If a block gives both a stress and its strain, the later line sets both
                    // entries. With E1 = 120000, s1c = 1200 and then e1c = 0.012 end as e1c =
                    // 0.012 and s1c = 1440.
                    setEntries(blockMap, a.set1, a.set2, value);
                    // A modulus of 0 (the one that an "n13" line enters
                    // for a modulus not given yet) derives nothing, as an
                    // absent one: it would give infinite strains or zero
                    // strengths.
                    const floatMap::const_iterator mod = moduliIn.find(a.modulus);
                    // Only the derived entries depend on the modulus; the value given in the file
                    // has been stored already and is kept in either case.
                    if (mod != moduliIn.end() && mod->second != 0.0f) {
                        const float derived = a.strain ? value * mod->second : value / mod->second;
                        setEntries(blockMap, a.derived1, a.derived2, derived);
                    }
                    break;
                }
            }
        }
        // The last block has no following start key to close it, so without this call its values
        // would be lost.
        closeBlock();

        // The type was set when mat was created, so the fills below find both it and the id in
        // place.
        mat.setId(idfier(name));
        mat.fillModuli(data[0]);
        mat.fillCTEs(data[1]);
        mat.fillCMEs(data[2]);
        mat.insertAllowables(keptMap);
        db->insertMaterial(mat);
        // Emptied only after the insertion has succeeded; on an exception the caller still has its
        // lines.
        lines.clear();
    }
    DRAVIK_TRACE("material::scanEdfLines(...)")
}

} // namespace cla
} // namespace dravik

// A key that is absent writes nothing, whereas a stored 0 is written as a value. The function
// stands outside the namespaces, hence the qualified call to toNtrlStr.
void addKeyVal(std::vector<std::string>& lines, const std::map<std::string, float>& data,
               const std::string& key) {
    const std::map<std::string, float>::const_iterator it = data.find(key);
    if (it == data.end()) return;
    lines.push_back("   " + key + "=" + dravik::cla::convert::toNtrlStr(it->second));
}
