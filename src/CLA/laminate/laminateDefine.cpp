#include <iostream>

#include "CLA/laminate/laminate.hpp"
#include "CLA/util/convert.hpp"
#include "COMMON/util/err.hpp"

namespace dravik {
namespace cla {

float laminate::mu_x = 1.0f;
float laminate::mu_y = 1.0f;

// ---------------------------------------------------------------------------
// Lifecycle

laminate::laminate() try
    : allowables(),
      refT(0.0f),
      refH(0.0f),
      propertiesCalculated(false),
      thickness(0.0f),
      surfacicMass(0.0f),
      R33T(0.0f),
      RhoCpH(0.0f),
      R33H(0.0f),
      Tdefined(false),
      T0(0.0f),
      GradT(0.0f),
      Hdefined(false),
      H0(0.0f),
      GradH(0.0f),
      Mdefined(false) {
}
DRAVIK_TRACE("laminate::laminate")

laminate::laminate(const laminate& in) try
    : allowables(in),
      id(in.id),
      plies(in.plies),
      refT(in.refT),
      refH(in.refH),
      propertiesCalculated(in.propertiesCalculated),
      thickness(in.thickness),
      surfacicMass(in.surfacicMass),
      ABBD(in.ABBD),
      alfaEh1(in.alfaEh1),
      alfaEh2(in.alfaEh2),
      alfaEh3(in.alfaEh3),
      betaEh1(in.betaEh1),
      betaEh2(in.betaEh2),
      betaEh3(in.betaEh3),
      G(in.G),
      alfaGh1(in.alfaGh1),
      alfaGh2(in.alfaGh2),
      betaGh1(in.betaGh1),
      betaGh2(in.betaGh2),
      LambdaT(in.LambdaT),
      R33T(in.R33T),
      RhoCpH(in.RhoCpH),
      LambdaH(in.LambdaH),
      R33H(in.R33H),
      Tdefined(false),
      T0(0.0f),
      GradT(0.0f),
      Hdefined(false),
      H0(0.0f),
      GradH(0.0f),
      Mdefined(false) {
}
DRAVIK_TRACE("laminate::laminate")

laminate::~laminate() {
    // A destructor must not throw: the trace is written and the error dropped.
    try {
        try {
            clear();
        }
        DRAVIK_TRACE("laminate::~laminate")
    } catch (const err&) {
    }
}

void laminate::copyProperties(const laminate& in) {
    propertiesCalculated = in.propertiesCalculated;
    thickness = in.thickness;
    surfacicMass = in.surfacicMass;
    ABBD = in.ABBD;
    alfaEh1 = in.alfaEh1;
    alfaEh2 = in.alfaEh2;
    alfaEh3 = in.alfaEh3;
    betaEh1 = in.betaEh1;
    betaEh2 = in.betaEh2;
    betaEh3 = in.betaEh3;
    G = in.G;
    alfaGh1 = in.alfaGh1;
    alfaGh2 = in.alfaGh2;
    betaGh1 = in.betaGh1;
    betaGh2 = in.betaGh2;
    LambdaT = in.LambdaT;
    R33T = in.R33T;
    RhoCpH = in.RhoCpH;
    LambdaH = in.LambdaH;
    R33H = in.R33H;
}

void laminate::clearProperties() {
    propertiesCalculated = false;
    thickness = 0.0f;
    surfacicMass = 0.0f;
    ABBD.setSize(0);
    alfaEh1.setSize(0);
    alfaEh2.setSize(0);
    alfaEh3.setSize(0);
    betaEh1.setSize(0);
    betaEh2.setSize(0);
    betaEh3.setSize(0);
    G.setSize(0);
    alfaGh1.setSize(0);
    alfaGh2.setSize(0);
    betaGh1.setSize(0);
    betaGh2.setSize(0);
    LambdaT.setSize(0);
    R33T = 0.0f;
    RhoCpH = 0.0f;
    LambdaH.setSize(0);
    R33H = 0.0f;
}

laminate& laminate::operator=(const laminate& in) {
    try {
        // Assigned to itself, a laminate keeps its definition and properties
        // and, as any target, loses its stored response.
        if (&in != this) {
            id = in.id;
            plies = in.plies;
            refT = in.refT;
            refH = in.refH;
            copyProperties(in);
            allowables::operator=(in);
        }
        Tdefined = false;
        Hdefined = false;
        Mdefined = false;
    }
    DRAVIK_TRACE("laminate::operator=(const laminate &in)")
    return *this;
}

void laminate::clear() {
    try {
        id = std::string();
        plies.clear();
        refT = 0.0f;
        refH = 0.0f;
        clearAllowables();
        clearProperties();
        Tdefined = false;
        Hdefined = false;
        Mdefined = false;
    }
    DRAVIK_TRACE("laminate::clear")
}

void laminate::clearPlies() {
    try {
        plies.clear();
    }
    DRAVIK_TRACE("laminate::clearPlies(void)")
}

void laminate::reInitResponse() {
    Tdefined = false;
    Hdefined = false;
    Mdefined = false;
    T0 = 0.0f;
    GradT = 0.0f;
    H0 = 0.0f;
    GradH = 0.0f;
    epsFM.initZero();
    sigFM.initZero();
    epsQ.initZero();
    sigQ.initZero();
    for (ply& p : plies) {
        p.doneInf = p.TdefinedInf = p.HdefinedInf = false;
        p.doneMid = p.TdefinedMid = p.HdefinedMid = false;
        p.doneSup = p.TdefinedSup = p.HdefinedSup = false;
    }
}

// ---------------------------------------------------------------------------
// Plies and definition

void laminate::setId(const idfier& Id) {
    try {
        id = Id;
    }
    DRAVIK_TRACE("laminate::setId(const idfier &Id)")
}

void laminate::setAllPliesIlss(float Ilss) {
    for (ply& p : plies) p.ilss = Ilss;
}

laminate::ply* laminate::getPly(int index) {
    if (index < 0 || index >= getNbrPlies()) return nullptr;
    return &plies[index];
}

int laminate::getPlyIndexFromId(const idfier& plyId) const {
    try {
        const int n = getNbrPlies();
        for (int i = 0; i < n; ++i)
            if (plies[i].plyId == plyId) return i;
        return -1;
    }
    DRAVIK_TRACE("laminate::getPlyIndexFromId(...)")
}

laminate::ply* laminate::getPly(const idfier& plyId) {
    try {
        return getPly(getPlyIndexFromId(plyId));
    }
    DRAVIK_TRACE("laminate::getPly(const idfier &plyId)")
}

void laminate::getPlyData(int index, idfier& plyId, idfier& matId, float& plyThickness,
                          float& plyAngle, float& plyIlss) const {
    try {
        if (index < 0 || index >= getNbrPlies()) {
            err::flushStdStreams();
            std::cout << "plyIndex = " << index << std::endl;
            DRAVIK_RAISE("laminate::getPlyData(...)", "invalid ply index");
        }
        const ply& p = plies[index];
        plyId = p.plyId;
        matId = p.matId;
        plyThickness = p.thickness;
        plyAngle = p.angle;
        plyIlss = p.ilss;
    }
    DRAVIK_TRACE("laminate::getPlyData(...) const")
}

void laminate::setPly(int index, const idfier& matId, float plyThickness, float plyAngle,
                      float plyIlss) {
    try {
        setPly(index, idfier(), matId, plyThickness, plyAngle, plyIlss);
    }
    DRAVIK_TRACE("laminate::setPly(...)")
}

void laminate::setPly(int index, const idfier& plyId, const idfier& matId, float plyThickness,
                      float plyAngle, float plyIlss) {
    try {
        if (index < 0 || index >= getNbrPlies()) DRAVIK_RAISE("laminate::setPly", "invalid index");
        plies[index] = ply(plyId, matId, plyThickness, plyAngle, plyIlss);
        propertiesCalculated = false;
    }
    DRAVIK_TRACE("laminate::setPly(...)")
}

void laminate::addPly(const idfier& matId, float plyThickness, float plyAngle, float plyIlss) {
    try {
        addPly(idfier(), matId, plyThickness, plyAngle, plyIlss);
    }
    DRAVIK_TRACE("laminate::addPly(...)")
}

void laminate::addPly(const idfier& plyId, const idfier& matId, float plyThickness,
                      float plyAngle, float plyIlss) {
    try {
        if (plyThickness <= 0.0f) DRAVIK_RAISE("laminate::addPly(...)", "invalid thickness");
        plies.push_back(ply(plyId, matId, plyThickness, plyAngle, plyIlss));
        propertiesCalculated = false;
    }
    DRAVIK_TRACE("laminate::addPly(...)")
}

void laminate::setNbrPlies(int count) {
    try {
        if (count < 0) DRAVIK_RAISE("laminate::setNbrPlies", "invalid number of plies");
        const std::size_t n = static_cast<std::size_t>(count);
        if (plies.size() > n)
            plies.erase(plies.begin() + count, plies.end());
        else
            plies.resize(n, ply());
        propertiesCalculated = false;
    }
    DRAVIK_TRACE("laminate::setNbrPlies(...)")
}

// ---------------------------------------------------------------------------
// Unit change

void laminate::changeUnits(const units& in) {
    try {
        allowables::changeUnits(in);
        const float lengthFactor = convertLength(1.0f, *this, in);
        const float pressureFactor = convertPressure(1.0f, *this, in);
        for (ply& p : plies) {
            p.thickness = p.thickness * lengthFactor;
            p.ilss = p.ilss * pressureFactor;
        }
        refT = convertAbsoluteTemperature(refT, *this, in);
        refH = convertMoisture(refH, *this, in);
        setUnits(in);
        propertiesCalculated = false;
        reInitResponse();
    }
    DRAVIK_TRACE("laminate::changeUnits(const units &in)")
}

void laminate::changeUnits(const std::map<std::string, std::string>& data) {
    try {
        units target;
        target.setUnits(data);
        changeUnits(target);
    }
    DRAVIK_TRACE("laminate::changeUnits(const map<string,string> &data)")
}

// ---------------------------------------------------------------------------
// Neutral text block

void laminate::addNeutralLines(std::vector<std::string>& lines) const {
    try {
        lines.push_back("BEGIN Laminate");
        lines.push_back("   ID=" + convert::toNtrlStr(id));
        std::vector<std::string> unitLines;
        units::getNeutralLines(unitLines);
        if (unitLines.size() == 1) lines.push_back(unitLines[0]);
        for (const ply& p : plies) {
            // Each form is appended at once: the next call of the same form
            // overwrites its text.
            std::string line = "   ply=";
            line += convert::toNtrlStr(p.plyId);
            line += ';';
            line += convert::toNtrlStr(p.matId);
            line += ';';
            line += convert::toNtrlStr(p.thickness);
            line += ';';
            line += convert::toNtrlStr(p.angle);
            line += ';';
            line += convert::toNtrlStr(p.ilss);
            lines.push_back(std::move(line));
        }
        lines.push_back("   refT=" + convert::toNtrlStr(refT));
        lines.push_back("   refH=" + convert::toNtrlStr(refH));
        allowables::addNeutralLines(lines, 0);
        lines.push_back("END Laminate");
    }
    DRAVIK_TRACE("laminate::addNeutralLines(...)")
}

void laminate::getNeutralLines(std::vector<std::string>& lines) const {
    try {
        lines.clear();
        addNeutralLines(lines);
    }
    DRAVIK_TRACE("laminate::getNeutralLines(...)")
}

void laminate::writeNeutralLines(std::ostream& os) const {
    try {
        std::vector<std::string> lines;
        getNeutralLines(lines);
        for (const std::string& line : lines) os << line << std::endl;
    }
    DRAVIK_TRACE("laminate::writeNeutralLines(...)")
}

std::ostream& operator<<(std::ostream& os, const laminate& lam) {
    try {
        lam.writeNeutralLines(os);
    }
    DRAVIK_TRACE("operator<<")
    return os;
}

void laminate::scanNeutralLines(const std::vector<std::string>& lines) {
    try {
        clear();
        const std::size_t n = lines.size();
        if (n < 3)
            DRAVIK_RAISE("laminate::scanNeutralLines(...)",
                         "too small number of lines to defined a Laminate");
        if (lines[0].find("BEGIN Laminate") == std::string::npos)
            DRAVIK_RAISE("laminate::scanNeutralLines(...)", "invalid first Laminate line");
        if (lines[n - 1].find("END Laminate") == std::string::npos)
            DRAVIK_RAISE("laminate::scanNeutralLines(...)", "invalid last Laminate line");

        std::string key;
        std::vector<std::string> values;
        std::vector<std::string> unitLine(1);
        idfier plyId, matId;
        for (std::size_t i = 1; i + 1 < n; ++i) {
            const std::string& line = lines[i];
            convert::splitKeyValues(line, key, values);
            if (key == "ply") {
                if (values.size() != 5)
                    DRAVIK_RAISE("laminate::scanNeutralLines(...)",
                                 "each ply must be defined by 5 values");
                convert::fromNtrlStr(values[0], plyId);
                convert::fromNtrlStr(values[1], matId);
                // A value that is no number reads as 0 (for the thickness,
                // a refused ply).
                float plyThickness = 0.0f, plyAngle = 0.0f, plyIlss = 0.0f;
                convert::fromNtrlStr(values[2], plyThickness);
                convert::fromNtrlStr(values[3], plyAngle);
                convert::fromNtrlStr(values[4], plyIlss);
                addPly(plyId, matId, plyThickness, plyAngle, plyIlss);
            } else if (key == "refT" || key == "refH" || key == "ID") {
                if (values.size() != 1)
                    DRAVIK_RAISE("laminate::scanNeutralLines(...)",
                                 "one value expected for \"" + key + "\" key");
                if (key == "ID")
                    convert::fromNtrlStr(values[0], id);
                else
                    convert::fromNtrlStr(values[0], key == "refT" ? refT : refH);
            } else if (key == "UNITS") {
                unitLine[0] = line;
                units::scanNeutralLines(unitLine);
            } else {
                if (values.size() != 1)
                    DRAVIK_RAISE("laminate::scanNeutralLines(...)",
                                 "allowable lines must associate exactly one value to each key");
                if (!scanNeutralKeyVal(key, values[0])) std::cout << line << std::endl;
            }
        }
    }
    DRAVIK_TRACE("laminate::scanNeutralLines(...)")
}

} // namespace cla
} // namespace dravik
