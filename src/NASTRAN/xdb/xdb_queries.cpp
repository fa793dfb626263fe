/*
 * Names the results that an xdb file can supply and answers queries on a file given by name.
 * getXdbKeyResNames splits a table's id into format, element code and family, and picks the result
 * names from these. The queries on a file name go through a temporary reader: getXdbLcInfos and
 * getXdbResNames open the file themselves, and the others collect their sets from what these two
 * return.
 */
#include <memory>

#include "COMMON/util/err.hpp"
#include "NASTRAN/xdb/xdb.hpp"

namespace dravik {
namespace nastran {

namespace {

// What is left of a table id once the digits above the lowest five and the element code are taken
// off. Neighbouring values are at least 100 apart, so adding a code of 1 to 18 cannot reach the
// next family.
enum family {
    famF = 2000,
    famG = 3000,
    famT = 3100,
    famU = 4000,
    famK = 4100,
    famB = 4200,
    famQ = 5000,
    famS = 6000,
    famE = 6100,
    famGPFP = 51000,
    famGPFV = 51100,
    famTHERR = 52000,
    famDISP = 53000,
    famLOAD = 53100,
    famMPCF = 53200,
    famSPCF = 53300,
    famACCE = 53400,
    famVELO = 53500,
};

// Compared with the values of tableType::getElType and subtracted from table ids, so the numbers
// have to agree with those ids and cannot be reordered freely.
enum elementCode {
    BAR = 1, QD4 = 2, TR3 = 3, HEX = 4, ROD = 5, BEM = 6, PEN = 7, BSH = 8, TET = 9,
    TR6 = 10, QD8 = 11, QD4X = 12, ELS = 13, NM1 = 14, NM2 = 15, FST = 16, CON = 17, SHR = 18,
};

// Shell elements split their forces into "Shell Forces" and "Shell Moments", and their strain
// tables add a curvature tensor.
bool isShell(int code) {
    return code == QD4 || code == TR3 || code == TR6 || code == QD8 || code == QD4X;
}

// Names of a stress (S) or strain (E) table in the real form; word is
// "Stress" or "Strain".
void stressStrainNames(int code, const std::string& word, std::vector<std::string>& names) {
    // Codes without a case of their own, such as the shells or HEX, get one tensor. For QD4,
    // "Strain" gives "Strain Tensor" and "Curvature Tensor", while "Stress" gives "Stress Tensor"
    // alone.
    switch (code) {
    case BAR:
        names = {"Beam Axial " + word + " for Axial Loads", "Beam Axial " + word + " for Bending Loads",
                 "Beam Axial " + word + " for Total Loads"};
        break;
    case ROD:
    case CON:
        names = {"Beam Axial " + word + " for Axial Loads", "Beam Shear " + word + " for Torsion Loads"};
        break;
    case BEM:
        names = {"Beam Axial " + word + " for Total Loads"};
        break;
    case BSH:
    case FST:
        names = {"Bush Forces " + word + " Tensor", "Bush Moments " + word + " Tensor"};
        break;
    case ELS:
        names = {"Spring Scalar " + word};
        break;
    case SHR:
        names = {"Shear Panel " + word + ", Max", "Shear Panel " + word + ", Average"};
        break;
    default:
        names = {word + " Tensor"};
        if (word == "Strain" && isShell(code)) names.push_back("Curvature Tensor");
        break;
    }
}

// The form is added by the caller after the whole name, as in "Element Strain Energy (Density)
// (RI)".
void energyNames(const std::string& quantity, std::vector<std::string>& names) {
    names = {quantity, quantity + " (Percent of Total)", quantity + " (Density)"};
}

// The form goes in before the comma, as in "Displacements (RI), Translational", which is why the
// caller must not add it again. The motion flag selects translational and rotational parts instead
// of forces and moments.
void nodalNames(const std::string& quantity, const std::string& form, bool motion,
                std::vector<std::string>& names) {
    const std::string base = quantity + form + ", ";
    if (motion)
        names = {base + "Translational", base + "Rotational"};
    else
        names = {base + "Forces", base + "Moments"};
}

} // namespace

// Adds to resNames without clearing it, so one set can gather the names of many tables. A table
// name with id 0, or a family not handled here, adds nothing.
void xdb::getXdbKeyResNames(const std::string& tableName, std::set<std::string>& resNames) {
    try {
        const int id = tableType::getIdFromName(tableName);
        if (id == 0) return;
        const int format = tableType::getFormat(id);
        const int code = tableType::getElType(id);
        // An id of 206002 with element code 2 gives 6002 - 2 = 6000, which is famS.
        const int fam = id % 100000 - code;
        // Any format other than 2 and 3 counts as the plain form and gets no suffix.
        const std::string form = format == 2 ? " (RI)" : format == 3 ? " (MP)" : "";
        std::vector<std::string> names;
        bool elementForm = true;  // the form is written after the whole name
        switch (fam) {
        case famF:
            // The last branch takes every code not tested before it, so BAR, ROD or BSH tables are
            // given the beam names.
            if (code == ELS)
                names = {"Spring Scalar Forces"};
            else if (code == SHR)
                names = {"Shear Panel Element Forces"};
            else if (isShell(code))
                names = {"Shell Forces", "Shell Moments"};
            else if (code == BEM)
                names = {"Beam Forces", "Beam Moments", "Beam Warping Torque"};
            else
                names = {"Beam Forces", "Beam Moments"};
            break;
        case famG:
            names = {"Strain Tensor"};
            break;
        case famT:
            names = {"Stress Tensor"};
            break;
        case famU:
            energyNames("Element Strain Energy", names);
            break;
        case famK:
            energyNames("Element Kinetic Energy", names);
            break;
        case famB:
            energyNames("Element Energy Loss", names);
            break;
        case famQ:
            names = {"Temperature Gradient", "Conductive Heat Flux"};
            break;
        case famS:
            stressStrainNames(code, "Stress", names);
            break;
        case famE:
            stressStrainNames(code, "Strain", names);
            break;
        case famGPFP:
        case famGPFV:
            // Five kinds with forces and moments each make ten names, the same for both families.
            for (const char* kind : {"Internal", "Applied", "SPC", "MPC", "Reaction"}) {
                names.push_back(std::string("Grid Point Forces, ") + kind + " Forces");
                names.push_back(std::string("Grid Point Forces, ") + kind + " Moments");
            }
            break;
        case famTHERR:
            names = {"Temperature"};
            break;
        default:
            // The nodal names already carry the form inside them. A family that matches none of
            // the tests below leaves the list empty.
            elementForm = false;
            if (fam == famDISP)
                nodalNames("Displacements", form, true, names);
            else if (fam == famLOAD)
                nodalNames("Applied Loads", form, false, names);
            else if (fam == famMPCF)
                nodalNames("MPC Forces", form, false, names);
            else if (fam == famSPCF)
                nodalNames("SPC Forces", form, false, names);
            else if (fam == famACCE)
                nodalNames("Accelerations", form, true, names);
            else if (fam == famVELO)
                nodalNames("Velocities", form, true, names);
            break;
        }
        for (const std::string& n : names) resNames.insert(elementForm ? n + form : n);
    }
    DRAVIK_TRACE("xdb::getXdbKeyResNames")
}

// ---------------------------------------------------------------------------
// Content of a file by its name. Each query opens the file with a reader of
// its own and closes it (destroying the reader closes it too when a step
// fails); outputs are replaced only once what they come from has been read.

void xdb::getXdbLcInfos(const std::string& fileName, int swapEndianness,
                        std::vector<lcInfo>& infos) {
    try {
        std::unique_ptr<xdb> reader(new xdb());
        // Chosen before open, the first call that is given the file.
        reader->setForceSwapEndiannes(swapEndianness);
        reader->open(fileName, true);
        reader->fillXdbLcInfos();
        // The getter returns a reference into the reader, so the list has to be copied before the
        // reader is destroyed.
        infos = reader->getXdbLcInfos();
        reader->close();
    }
    DRAVIK_TRACE("xdb::getXdbLcInfos")
}

void xdb::getXdbResNames(const std::string& fileName, int swapEndianness,
                         std::set<std::string>& resNames) {
    try {
        std::unique_ptr<xdb> reader(new xdb());
        reader->setForceSwapEndiannes(swapEndianness);
        reader->open(fileName, true);
        // The names follow from the table names alone, so the dictionary is enough and no load
        // cases are scanned.
        reader->fillDictionnary();
        // Gathered aside and swapped in after the loop: if a table fails, resNames keeps its
        // former content.
        std::set<std::string> names;
        for (const std::string& table : reader->dictKeyNames) getXdbKeyResNames(table, names);
        resNames.swap(names);
        reader->close();
    }
    DRAVIK_TRACE("xdb::getXdbResNames")
}

void xdb::getXdbLcNames(const std::string& fileName, int swapEndianness,
                        std::set<std::string>& lcNames) {
    try {
        std::vector<lcInfo> infos;
        getXdbLcInfos(fileName, swapEndianness, infos);
        lcNames.clear();
        // The set merges repeats: a sub-case with ten modes has ten records but gives one
        // load-case name.
        for (const lcInfo& i : infos) lcNames.insert(i.getStrId1());
    }
    DRAVIK_TRACE("xdb::getXdbLcNames")
}

void xdb::getXdbScNames(const std::string& fileName, int swapEndianness,
                        std::set<std::string>& scNames) {
    try {
        std::vector<lcInfo> infos;
        getXdbLcInfos(fileName, swapEndianness, infos);
        scNames.clear();
        // All static sub-cases share the name "Statics", so together they add a single entry.
        for (const lcInfo& i : infos) scNames.insert(i.getStrId2());
    }
    DRAVIK_TRACE("xdb::getXdbScNames")
}

void xdb::getXdbLcScNames(const std::string& fileName, int swapEndianness,
                          std::set<std::string>& lcNames, std::set<std::string>& scNames) {
    try {
        std::vector<lcInfo> infos;
        // One pass over the file serves both sets, where calling getXdbLcNames and getXdbScNames
        // would read it twice.
        getXdbLcInfos(fileName, swapEndianness, infos);
        lcNames.clear();
        scNames.clear();
        for (const lcInfo& i : infos) {
            lcNames.insert(i.getStrId1());
            scNames.insert(i.getStrId2());
        }
    }
    DRAVIK_TRACE("xdb::getXdbLcScNames")
}

void xdb::getXdbLcScResNames(const std::string& fileName, int swapEndianness,
                             std::set<std::string>& lcNames, std::set<std::string>& scNames,
                             std::set<std::string>& resNames) {
    try {
        // The file is opened once by each call. If the second one fails, lcNames and scNames
        // already hold the new names while resNames is unchanged.
        getXdbLcScNames(fileName, swapEndianness, lcNames, scNames);
        getXdbResNames(fileName, swapEndianness, resNames);
    }
    DRAVIK_TRACE("xdb::getXdbLcScResNames")
}

} // namespace nastran
} // namespace dravik
