#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>
#include <utility>

#include "CLA/dataBase/dataBase.hpp"
#include "CLA/laminate/laminate.hpp"
#include "CLA/laminate/workspace.hpp"
#include "CLA/util/convert.hpp"
#include "COMMON/util/err.hpp"
#include "COMMON/util/util.hpp"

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

// The members release themselves: clear would initialise the units again,
// which allocates, and a destructor must neither allocate nor let anything
// out.
laminate::~laminate() = default;

laminate& laminate::operator=(laminate&& in) noexcept = default;

// The computed properties of the laminate itself (not those of its plies'
// positions), each handed with its counterpart in from to f.
template <class From, class F>
void laminate::eachProperty(From& from, F f) {
    f(propertiesCalculated, from.propertiesCalculated);
    f(thickness, from.thickness);
    f(surfacicMass, from.surfacicMass);
    f(ABBD, from.ABBD);
    f(alfaEh1, from.alfaEh1);
    f(alfaEh2, from.alfaEh2);
    f(alfaEh3, from.alfaEh3);
    f(betaEh1, from.betaEh1);
    f(betaEh2, from.betaEh2);
    f(betaEh3, from.betaEh3);
    f(G, from.G);
    f(alfaGh1, from.alfaGh1);
    f(alfaGh2, from.alfaGh2);
    f(betaGh1, from.betaGh1);
    f(betaGh2, from.betaGh2);
    f(LambdaT, from.LambdaT);
    f(R33T, from.R33T);
    f(RhoCpH, from.RhoCpH);
    f(LambdaH, from.LambdaH);
    f(R33H, from.R33H);
}

void laminate::copyProperties(const laminate& in) {
    eachProperty(in, [](auto& to, const auto& from) { to = from; });
}

void laminate::takeProperties(laminate& from) noexcept {
    using std::swap;
    eachProperty(from, [](auto& mine, auto& theirs) { swap(mine, theirs); });
    for (std::size_t i = 0; i < plies.size() && i < from.plies.size(); ++i)
        for (auto at : {&ply::inf, &ply::mid, &ply::sup}) {
            ply::position& mine = plies[i].*at;
            ply::position& theirs = from.plies[i].*at;
            swap(mine.z, theirs.z);
            swap(mine.sigQMat, theirs.sigQMat);
        }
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
        units::initialize();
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
        propertiesCalculated = false;
    }
    DRAVIK_TRACE("laminate::clearPlies(void)")
}

void laminate::reInitResponse() {
    try {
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
            p.inf.done = p.inf.Tdefined = p.inf.Hdefined = false;
            p.mid.done = p.mid.Tdefined = p.mid.Hdefined = false;
            p.sup.done = p.sup.Tdefined = p.sup.Hdefined = false;
        }
    }
    DRAVIK_TRACE("laminate::reInitResponse(void)")
}

// ---------------------------------------------------------------------------
// Plies and definition

void laminate::setId(const idfier& Id) {
    try {
        convert::checkNeutralId("laminate::setId", Id);
        id = Id;
    }
    DRAVIK_TRACE("laminate::setId(const idfier &Id)")
}

void laminate::setAllPliesIlss(float Ilss) {
    for (ply& p : plies) p.ilss = Ilss;
}

const laminate::ply* laminate::getPly(int index) const {
    if (index < 0 || index >= getNbrPlies()) return nullptr;
    return &plies[index];
}

laminate::ply* laminate::editPly(int index) {
    if (index < 0 || index >= getNbrPlies()) return nullptr;
    propertiesCalculated = false;
    return &plies[index];
}

laminate::ply::position& laminate::responseAt(int index, int position) {
    ply& p = plies[static_cast<std::size_t>(index)];
    return position == 0 ? p.inf : position == 1 ? p.mid : p.sup;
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

const laminate::ply* laminate::getPly(const idfier& plyId) const {
    try {
        return getPly(getPlyIndexFromId(plyId));
    }
    DRAVIK_TRACE("laminate::getPly(const idfier &plyId)")
}

laminate::ply* laminate::editPly(const idfier& plyId) {
    try {
        return editPly(getPlyIndexFromId(plyId));
    }
    DRAVIK_TRACE("laminate::editPly(const idfier &plyId)")
}

void laminate::getPlyData(int index, idfier& plyId, idfier& matId, float& plyThickness,
                          float& plyAngle, float& plyIlss) const {
    try {
        if (index < 0 || index >= getNbrPlies()) {
            err::flushStdStreams();
            dravik::out() << "plyIndex = " << index << std::endl;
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

// The forms without a ply identifier are the others given a nil one. They add
// no trace of their own: the trace of the other form, of the same text, is
// the one a refusal writes.
void laminate::setPly(int index, const idfier& matId, float plyThickness, float plyAngle,
                      float plyIlss) {
    setPly(index, idfier(), matId, plyThickness, plyAngle, plyIlss);
}

void laminate::setPly(int index, const idfier& plyId, const idfier& matId, float plyThickness,
                      float plyAngle, float plyIlss) {
    try {
        if (index < 0 || index >= getNbrPlies()) DRAVIK_RAISE("laminate::setPly", "invalid index");
        if (!(plyThickness > 0.0f) || std::isinf(plyThickness))
            DRAVIK_RAISE("laminate::setPly", "invalid thickness");
        convert::checkNeutralId("laminate::setPly", plyId);
        convert::checkNeutralId("laminate::setPly", matId);
        plies[index] = ply(plyId, matId, plyThickness, plyAngle, plyIlss);
        propertiesCalculated = false;
    }
    DRAVIK_TRACE("laminate::setPly(...)")
}

void laminate::addPly(const idfier& matId, float plyThickness, float plyAngle, float plyIlss) {
    addPly(idfier(), matId, plyThickness, plyAngle, plyIlss);
}

void laminate::addPly(const idfier& plyId, const idfier& matId, float plyThickness,
                      float plyAngle, float plyIlss) {
    try {
        // NaN fails the comparison too.
        if (!(plyThickness > 0.0f) || std::isinf(plyThickness))
            DRAVIK_RAISE("laminate::addPly(...)", "invalid thickness");
        convert::checkNeutralId("laminate::addPly(...)", plyId);
        convert::checkNeutralId("laminate::addPly(...)", matId);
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
    const char* const f = "laminate::changeUnits(const map<string,string> &data)";
    try {
        changeUnits(conversionTarget(data, f));
    }
    DRAVIK_TRACE(f)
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
        // The laminate's own interlaminar shear allowable, when it has one.
        if (ilss != 0.0f) lines.push_back("   ilss=" + convert::toNtrlStr(ilss));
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

// Read into a new laminate, which replaces this one once the block has
// passed: a refused block leaves the laminate as it was.
void laminate::scanNeutralLines(const std::vector<std::string>& lines) {
    try {
        laminate read;
        read.readNeutralBlock(lines);
        *this = std::move(read);
    }
    DRAVIK_TRACE("laminate::scanNeutralLines(...)")
}

void laminate::readNeutralBlock(const std::vector<std::string>& lines) {
    const char* const fn = "laminate::scanNeutralLines(...)";
    {
        const std::size_t n = lines.size();
        if (n < 3)
            DRAVIK_RAISE(fn, "too small number of lines to defined a Laminate");
        if (lines[0].find("BEGIN Laminate") == std::string::npos)
            DRAVIK_RAISE(fn, "invalid first Laminate line");
        if (lines[n - 1].find("END Laminate") == std::string::npos)
            DRAVIK_RAISE(fn, "invalid last Laminate line");

        std::string key;
        std::vector<std::string> values;
        std::vector<std::string> unitLine(1);
        idfier plyId, matId;
        for (std::size_t i = 1; i + 1 < n; ++i) {
            const std::string& line = lines[i];
            convert::splitKeyValues(line, key, values);
            if (key == "ply") {
                if (values.size() != 5)
                    DRAVIK_RAISE(fn, "each ply must be defined by 5 values");
                convert::fromNtrlStr(values[0], plyId);
                convert::fromNtrlStr(values[1], matId);
                float plyThickness = 0.0f, plyAngle = 0.0f, plyIlss = 0.0f;
                convert::readNumber(fn, values[2], plyThickness, i);
                convert::readNumber(fn, values[3], plyAngle, i);
                convert::readNumber(fn, values[4], plyIlss, i);
                addPly(plyId, matId, plyThickness, plyAngle, plyIlss);
            } else if (key == "refT" || key == "refH" || key == "ID" || key == "ilss") {
                if (values.size() != 1)
                    DRAVIK_RAISE(fn, "one value expected for \"" + key + "\" key");
                if (key == "ID")
                    convert::fromNtrlStr(values[0], id);
                else
                    convert::readNumber(fn, values[0],
                                        key == "refT" ? refT : key == "refH" ? refH : ilss, i);
            } else if (key == "UNITS") {
                unitLine[0] = line;
                const convert::lineOrigin unitsAt(convert::lineOrigin::number(i));
                units::scanNeutralLines(unitLine);
            } else {
                if (values.size() != 1)
                    DRAVIK_RAISE(fn,
                                 "allowable lines must associate exactly one value to each key");
                if (!scanNeutralKeyVal(key, values[0], i)) dravik::out() << line << std::endl;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// EDF laminate section

namespace {

typedef std::vector<std::pair<std::string, std::string> > edfParams;

// The layer entry being read.
struct layerEntry {
    std::string modifier;
    std::string matName;
    float thickness = 0.0f;
    float angle = 0.0f;
    int multiplier = 0;
    // The line of its "modifier" pair.
    std::size_t modifierLine = 0;
};

bool isClosingMarker(const std::string& modifier) {
    return modifier == "SE" || modifier == "SO" || modifier == "AB" || modifier == "MU";
}

// Sums and products of ply counts, held at the largest count when they would
// go beyond it: a layer list can ask for more plies than any integer holds.
const std::uint64_t countLimit = std::numeric_limits<std::uint64_t>::max();

std::uint64_t countSum(std::uint64_t a, std::uint64_t b) {
    return a > countLimit - b ? countLimit : a + b;
}

std::uint64_t countProduct(std::uint64_t a, std::uint64_t b) {
    return b != 0 && a > countLimit / b ? countLimit : a * b;
}

// One open level of the layer list: the outermost one, or a group. A count
// stands for the plies where the expansion only counts them.
struct level {
    std::vector<laminate::ply> plies;
    std::uint64_t count = 0;
    layerEntry entry;
    // For a group, the line of the "modifier" pair of its "BS" entry.
    std::size_t openedAt = 0;
};

// The function texts of the EDF laminate reader and of its layer lists.
const char* const scanEdfText = "laminate::scanEdfLines";
const char* const fillEdfPliesText = "laminate::fillEdfPlies";

// The expansion of a layer list, or the count of the plies it expands to.
// The levels are kept on a stack of their own, not on the call stack, so that
// no nesting depth can exhaust it. An expansion lets no level grow beyond
// maxPlies plies, checked before any copy is made; a count makes no copy and
// takes time in the number of pairs alone. A pair without its number is
// refused under the function text of the reader that runs the expansion.
class layerExpansion {
public:
    layerExpansion(const char* functionText, edfParams& pairs,
                   const std::vector<std::size_t>* lines, std::size_t most, bool countOnly)
        : function(functionText), params(pairs), lineIndexes(lines), maxPlies(most),
          counting(countOnly) {}

    // Expands (or counts) the list that begins at pos into plies (count).
    // Returns true when the outermost level ended at a closing marker, pos
    // then being where it stopped. tooMany tells that the expansion stopped
    // because a level would have held more than maxPlies plies; plies then
    // holds what was expanded.
    bool run(edfParams::iterator& pos, std::vector<laminate::ply>& plies, std::uint64_t& count) {
        std::vector<level> stack(1);
        for (edfParams::iterator it = pos;; ++it) {
            const bool atEnd = it == params.end();
            if (!atEnd && (it->first.empty() || it->first[0] != '-')) {
                read(*it, static_cast<std::size_t>(it - params.begin()), stack.back().entry);
                continue;
            }
            // A word beginning with "-", or the end of the list, ends the entry.
            level& current = stack.back();
            const layerEntry& entry = current.entry;
            if (entry.modifier == "LY") {
                if (!addLayer(current)) return stop(stack, plies, count);
            } else if (entry.modifier == "BS") {
                // The group's first entry begins at this same pair.
                const std::size_t openedAt = entry.modifierLine;
                stack.emplace_back();
                stack.back().openedAt = openedAt;
            } else if (isClosingMarker(entry.modifier)) {
                // Applied also when the marker's entry is the last of the
                // section.
                if (!close(entry, current)) return stop(stack, plies, count);
                if (stack.size() == 1) {
                    take(stack.front(), plies, count);
                    pos = it;
                    return true;
                }
                // The group joins the level that opened it, which goes on
                // after the pair where the group stopped.
                if (!closeGroup(stack)) return stop(stack, plies, count);
            } else if (!entry.modifier.empty()) {
                current.plies.clear();
                current.count = 0;
            }
            if (atEnd || it->first != "-layer") {
                // The layer list ends here for every open level. A group that
                // no marker closed has no defined expansion (taken as it
                // stands, read again at the level below, or closed by some
                // marker the writer forgot): refused.
                if (stack.size() > 1)
                    DRAVIK_RAISE(function, convert::lineOrigin::at(stack.back().openedAt) +
                                               "group opened by \"BS\" not closed");
                take(stack.front(), plies, count);
                return false;
            }
            stack.back().entry = layerEntry();
        }
    }

    bool tooMany = false;

private:
    void read(const edfParams::value_type& pair, std::size_t index, layerEntry& entry) const {
        const std::string& key = pair.first;
        const std::size_t line = lineIndexes == nullptr ? index : (*lineIndexes)[index];
        if (key == "modifier") {
            entry.modifier = pair.second.substr(0, 2);
            entry.modifierLine = line;
        } else if (key == "ply") {
            convert::checkNeutralId(function, idfier(pair.second));
            entry.matName = pair.second;
        } else if (key == "thickness") {
            entry.thickness = dataBase::edfReal(function, pair, line);
        } else if (key == "angle") {
            entry.angle = dataBase::edfReal(function, pair, line);
        } else if (key == "multiplier") {
            entry.multiplier = dataBase::edfInteger(function, pair, line);
        }
    }

    // Whether a level of size plies can take extra more.
    bool room(std::size_t size, std::size_t extra) {
        if (extra <= maxPlies && size <= maxPlies - extra) return true;
        tooMany = true;
        return false;
    }

    bool addLayer(level& current) {
        if (counting) {
            current.count = countSum(current.count, 1);
            return true;
        }
        if (!room(current.plies.size(), 1)) return false;
        const layerEntry& entry = current.entry;
        current.plies.push_back(
            laminate::ply(idfier(entry.matName), entry.thickness, entry.angle, 0.0f));
        return true;
    }

    // The innermost group joins the level below it.
    bool closeGroup(std::vector<level>& stack) {
        level group;
        std::swap(group, stack.back());
        stack.pop_back();
        level& to = stack.back();
        if (counting) {
            to.count = countSum(to.count, group.count);
            return true;
        }
        if (!room(to.plies.size(), group.plies.size())) return false;
        to.plies.insert(to.plies.end(), group.plies.begin(), group.plies.end());
        return true;
    }

    // Appends the copies that a closing marker asks for; the plies to copy
    // are those of the level before the first copy.
    bool close(const layerEntry& entry, level& current) {
        const bool repeat = entry.modifier == "MU";
        // "SO" keeps the last ply as the middle one: it is not repeated.
        const bool middle = entry.modifier == "SO";
        if (counting) {
            std::uint64_t& c = current.count;
            if (repeat)
                c = entry.multiplier <= 1 ? c
                                          : countProduct(c, static_cast<std::uint64_t>(
                                                                entry.multiplier));
            else
                c = countSum(c, middle && c > 0 ? c - 1 : c);
            return true;
        }
        std::vector<laminate::ply>& plies = current.plies;
        const std::size_t c = plies.size();
        if (repeat) {
            if (entry.multiplier <= 1 || c == 0) return true;
            const std::size_t copies = static_cast<std::size_t>(entry.multiplier) - 1;
            if (copies > maxPlies / c || !room(c, copies * c)) {
                tooMany = true;
                return false;
            }
            plies.reserve(c * (copies + 1));
            for (std::size_t k = 0; k < copies; ++k)
                for (std::size_t i = 0; i < c; ++i) plies.push_back(plies[i]);
            return true;
        }
        const std::size_t from = middle ? (c == 0 ? 0 : c - 1) : c;
        if (!room(c, from)) return false;
        plies.reserve(c + from);
        for (std::size_t i = from; i-- > 0;) {
            plies.push_back(plies[i]);
            if (entry.modifier == "AB") plies.back().angle = -plies.back().angle;
        }
        return true;
    }

    static void take(level& outermost, std::vector<laminate::ply>& plies, std::uint64_t& count) {
        plies.swap(outermost.plies);
        count = outermost.count;
    }

    bool stop(std::vector<level>& stack, std::vector<laminate::ply>& plies,
              std::uint64_t& count) {
        tooMany = true;
        take(stack.front(), plies, count);
        return false;
    }

    const char* const function;
    edfParams& params;
    const std::vector<std::size_t>* lineIndexes;
    const std::size_t maxPlies;
    const bool counting;
};

// The pairs of the section that scanEdfLines reads beside the layer list.
struct laminateSection {
    std::string name;
    float Tref = 0.0f;
    float mref = 0.0f;
    int layers = 0;
    std::size_t layersLine = 0;
    edfParams::iterator firstLayer;
    // The "-ply interface" pairs, then the end of the list as a boundary.
    std::vector<edfParams::iterator> interfaces;

    laminateSection(edfParams& params, const std::vector<std::size_t>& lineOf)
        : firstLayer(params.end()) {
        for (edfParams::iterator it = params.begin(); it != params.end(); ++it) {
            const std::string& key = it->first;
            const std::size_t line = lineOf[static_cast<std::size_t>(it - params.begin())];
            if (key == "name") {
                name = it->second;
            } else if (key == "Tref") {
                Tref = dataBase::edfReal(scanEdfText, *it, line);
            } else if (key == "mref") {
                mref = dataBase::edfReal(scanEdfText, *it, line);
            } else if (key == "layers") {
                layers = dataBase::edfInteger(scanEdfText, *it, line);
                layersLine = line;
            } else if (key == "-layer" && firstLayer == params.end()) {
                firstLayer = it;
            } else if (key == "-ply interface") {
                interfaces.push_back(it);
            }
        }
        interfaces.push_back(params.end());
    }
};

} // namespace

void laminate::fillEdfPlies(std::vector<std::pair<std::string, std::string> >& params,
                            std::vector<std::pair<std::string, std::string> >::iterator& position,
                            std::vector<ply>& plies) {
    try {
        plies.clear();
        layerExpansion expansion(fillEdfPliesText, params, nullptr, dataBase::maxEdfPlies, false);
        edfParams::iterator stop = position;
        std::uint64_t count = 0;
        const bool marker = expansion.run(stop, plies, count);
        if (expansion.tooMany)
            DRAVIK_RAISE(fillEdfPliesText,
                         "layer list expands to more than " +
                             std::to_string(dataBase::maxEdfPlies) + " plies");
        if (marker) position = stop;
    }
    DRAVIK_TRACE("laminate::fillEdfPlies(...)")
}

void laminate::scanEdfLines(dataBase* db, std::string& /*sectionName*/,
                            std::vector<std::string>& lines) {
    try {
        edfParams params;
        std::vector<std::size_t> lineOf;
        dataBase::buildEdfParams(lines, params, lineOf);
        laminateSection section(params, lineOf);
        const int layers = section.layers;
        if (layers > 0 && static_cast<std::size_t>(layers) > dataBase::maxEdfPlies)
            DRAVIK_RAISE(scanEdfText,
                         convert::lineOrigin::at(section.layersLine) + "more than " +
                             std::to_string(dataBase::maxEdfPlies) + " layers");

        laminate lam;
        lam.setId(idfier(section.name));
        lam.setRefT(section.Tref);
        lam.setRefH(section.mref);

        // The plies are counted before any is made: a list that does not give
        // the plies declared is reported with its count and never expanded.
        std::vector<ply> expanded;
        std::uint64_t n = 0;
        edfParams::iterator position = section.firstLayer;
        layerExpansion(scanEdfText, params, &lineOf, 0, true).run(position, expanded, n);
        // A laminate left out of the import, while the import goes on, would
        // be lost without the caller knowing: the file is refused.
        if (n == 0 || layers < 0 || n != static_cast<std::uint64_t>(layers)) {
            err::flushStdStreams();
            lam.getId().write(dravik::out());
            dravik::out() << "vPlies.size() = " << n << std::endl;
            dravik::out() << "nbrLayers = " << static_cast<unsigned int>(layers) << std::endl;
            DRAVIK_RAISE(scanEdfText, "Does not insert laminate \"" + section.name + "\"");
        }
        if (!db->reserveEdfPlies(static_cast<std::size_t>(layers)))
            DRAVIK_RAISE(scanEdfText,
                         convert::lineOrigin::at(section.layersLine) + "more than " +
                             std::to_string(dataBase::maxEdfPlies) +
                             " layers in the laminates of one read");
        position = section.firstLayer;
        layerExpansion(scanEdfText, params, &lineOf, static_cast<std::size_t>(layers), false)
            .run(position, expanded, n);
        for (const ply& p : expanded) lam.addPly(p.matId, p.thickness, p.angle, 0.0f);

        // The interface indexes are checked against the plies before use;
        // one that names no interface between two plies is ignored.
        const int nbrPlies = lam.getNbrPlies();
        const std::size_t nbrInterfaces = section.interfaces.size() - 1;
        for (std::size_t k = 0; k < nbrInterfaces; ++k) {
            int index = -1;
            float allowable = 0.0f;
            for (edfParams::iterator it = section.interfaces[k]; it != section.interfaces[k + 1];
                 ++it) {
                const std::size_t line = lineOf[static_cast<std::size_t>(it - params.begin())];
                if (it->first == "interface index")
                    index = dataBase::edfInteger(scanEdfText, *it, line);
                else if (it->first == "ILSS")
                    allowable = dataBase::edfReal(scanEdfText, *it, line);
            }
            if (index >= 0 && index < nbrPlies - 1) lam.plies[index + 1].ilss = allowable;
        }
        for (int k = 0; k < nbrPlies; ++k) lam.plies[k].plyId = idfier(k + 1);

        // Computed before it is stored, so that a laminate naming a missing
        // material leaves nothing behind.
        lam.calcLaminateProperties(*db);
        db->insertLaminate(lam);
        lines.clear();
    }
    DRAVIK_TRACE("laminate::scanEdfLines(...)")
}

} // namespace cla
} // namespace dravik
