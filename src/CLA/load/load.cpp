#include "CLA/load/load.hpp"

#include <complex>
#include <iostream>

#include "CLA/util/convert.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/util/err.hpp"

namespace dravik {
namespace cla {

using algebra::vectorN;

namespace {

typedef std::unique_ptr<result> resultSlot;

resultSlot copyOf(const resultSlot& r) {
    return r ? resultSlot(new result(*r)) : resultSlot();
}

// The copy is taken before the former result is released, so that r may be
// the slot's own result and a failed copy leaves the slot as it was.
void replaceWithCopy(resultSlot& slot, const result& r) {
    resultSlot copy(new result(r));
    slot = std::move(copy);
}

// The type that a component keeps once the finite-element data is dropped.
int plainComponentType(int type) {
    if (type == 11) return 1;
    if (type == 12) return 2;
    return type;
}

// Group copy of a getter: `from` must have its full size; V takes the n
// components from `first` on.
void getGroup(const char* functionText, const char* sizeMessage, const vectorN& from,
              int fullSize, int first, int n, vectorN& V) {
    if (from.getSize() != fullSize) DRAVIK_RAISE(functionText, sizeMessage);
    V.setSize(n);
    const float* src = from.getComponents() + first;
    float* dst = V.getComponents();
    for (int i = 0; i < n; ++i) dst[i] = src[i];
}

// Whether a type id is one of the table.
bool knownType(int type) {
    switch (type) {
    case -1: case 0: case 1: case 2: case 3: case 10: case 11: case 12: return true;
    default: return false;
    }
}

// The id of a type name; a name outside the table would be stored as UNDEF
// and turn up as an unset component only when the load is used: refused.
int typeOf(const char* functionText, const std::string& name) {
    const int type = load::loadType::getType(name);
    if (type == -1 && name != "UNDEF")
        DRAVIK_RAISE(functionText, "unknown load type \"" + name + "\"");
    return type;
}

// Group write of a setter, sizes and types tested before anything is
// written.
void setGroup(const char* functionText, const char* sizeMessage, vectorN& to, int fullSize,
              int first, int n, const vectorN& V, const int* types, int* typeSlots) {
    if (to.getSize() != fullSize) DRAVIK_RAISE(functionText, sizeMessage);
    if (V.getSize() != n) DRAVIK_RAISE(functionText, "invalid size for argument vector");
    for (int i = 0; i < n; ++i)
        if (!knownType(types[i])) DRAVIK_RAISE(functionText, "invalid load type");
    const float* src = V.getComponents();
    float* dst = to.getComponents() + first;
    for (int i = 0; i < n; ++i) {
        dst[i] = src[i];
        typeSlots[i] = types[i];
    }
}

// Drops every finite-element shell result of ld.
void clearShellResults(load& ld) {
    ld.clearShellForces();
    ld.clearShellMoments();
    ld.clearShellStrains();
    ld.clearShellCurvatures();
    ld.clearShellTemperatures();
    ld.clearShellMoistures();
}

// One term of the thermal or the moisture loading of a linear combination: a
// loading of type 0 adds f times its bottom and top values taken from ref; the
// first term sets the sum, whose type becomes 0.
void addLoadingTerm(bool firstTerm, float f, float ref, int type, float inf, float sup,
                    int& sumType, float& sumInf, float& sumSup) {
    if (type != 0) return;
    sumType = 0;
    const float termInf = f * (inf - ref);
    const float termSup = f * (sup - ref);
    if (firstTerm) {
        sumInf = termInf;
        sumSup = termSup;
    } else {
        sumInf += termInf;
        sumSup += termSup;
    }
}

// The shell result held in other units, as a new result: each value v of
// every entry becomes scale * v, or offset + scale * v for absolute
// temperatures. Null when there is no result or the change leaves its values
// as they are. The calculations read the values of an entry whatever the
// tensor order and format of its result, also in a result made by a script,
// whose order and format were never set (-1), and in one whose entries hold
// more values than its order says: every value is converted, none dropped,
// and the keys, the tensor order, the format and the ids stay. Of complex
// values, the real and the imaginary parts are scaled, or the magnitudes as
// a product by a real number scales them; a format that names no form is
// refused, as its values could be the parts of either. Temperatures must be
// real scalars: an offset means nothing to a complex value or a tensor.
resultSlot converted(const resultSlot& held, float scale, bool temperatures = false,
                     float offset = 0.0f) {
    if (!held || held->getSize() == 0 || (scale == 1.0f && offset == 0.0f)) return resultSlot();
    const result& r = *held;
    const char* const f = "load::changeUnits(const units &in)";
    const int order = r.getTensorOrder();
    const int format = r.getFormat();
    if (temperatures) {
        if (order != -1 && order != 0) DRAVIK_RAISE(f, "result must be scalar.");
        if (format != -1 && format != 1) DRAVIK_RAISE(f, "Result operator format must be Real.");
    } else if (format != -1 && (format < 1 || format > 3)) {
        DRAVIK_RAISE(f, "invalid format for Result argument");
    }
    resultSlot out(new result);
    out->copyGeneralData(r);
    // A sum of a number and a result has no name, converted temperatures
    // neither.
    if (temperatures) out->setName("");
    out->reserve(static_cast<std::size_t>(r.getSize()));
    // A scalar lies in no coordinate system.
    const bool inNoSystem = temperatures || order == 0;
    const std::complex<float> realFactor(scale, 0.0f);
    result::values work;
    for (const auto& entry : r.getData()) {
        work.assign(entry.second);
        if (format == 3) {
            work.muptiplyMPBy(realFactor);
        } else {
            work *= scale;
            if (temperatures) {
                float* v = work.getVals();
                for (int i = 0, n = work.getNbrVals(); i < n; ++i) v[i] = offset + v[i];
            }
        }
        if (inNoSystem) work.setCid(result::values::cidType::NONE);
        out->insertKeyVal(entry.first, work);
    }
    return out;
}

// One component line of the neutral block. Only the types with a written
// form are accepted; the finite-element ones are written as their plain
// counterparts.
void addLoadComponent(std::vector<std::string>& lines, const std::string& name, double value,
                      int type) {
    const char* typeName = nullptr;
    switch (type) {
    case 1:
    case 11:
        typeName = "FM";
        break;
    case 2:
    case 12:
        typeName = "SC";
        break;
    case 3:
        typeName = "NS";
        break;
    default:
        DRAVIK_RAISE("addLoadComponent", "invalid type of component");
    }
    std::string line = "   ";
    line += name;
    line += '=';
    line += convert::toNtrlStr(value);
    line += ';';
    line += convert::toNtrlStr(std::string(typeName));
    lines.push_back(std::move(line));
}

const char* const componentNames[8] = {"Nxx", "Nyy", "Nxy", "Mxx", "Myy", "Mxy", "Qxz", "Qyz"};

int componentIndex(const std::string& key) {
    for (int i = 0; i < 8; ++i)
        if (key == componentNames[i]) return i;
    return -1;
}

} // namespace

// ---------------------------------------------------------------------------
// Lifecycle

load::load() try
    : units(), Ttype(-1), Tinf(0.0f), Tsup(0.0f), Htype(-1), Hinf(0.0f), Hsup(0.0f) {
    initialize();
}
DRAVIK_TRACE("load::load")

load::load(const load& in) try
    : units(in),
      id(in.id),
      Ttype(in.Ttype),
      Tinf(in.Tinf),
      Tsup(in.Tsup),
      Htype(in.Htype),
      Hinf(in.Hinf),
      Hsup(in.Hsup),
      FM(in.FM),
      Q(in.Q),
      shellForces(copyOf(in.shellForces)),
      shellMoments(copyOf(in.shellMoments)),
      shellStrains(copyOf(in.shellStrains)),
      shellCurvatures(copyOf(in.shellCurvatures)),
      shellTemperatures(copyOf(in.shellTemperatures)),
      shellMoistures(copyOf(in.shellMoistures)) {
    for (int i = 0; i < 8; ++i) componentTypes[i] = in.componentTypes[i];
}
DRAVIK_TRACE("load::load")

// The shell results first, then the members release themselves: clear would
// set the vectors to their sizes again, which may allocate, and a destructor
// must neither allocate nor let anything out.
load::~load() {
    try {
        clearShellResults(*this);
    }
    DRAVIK_DESTRUCTOR_TRACE("load::~load")
}

load& load::operator=(load&& in) noexcept = default;

void load::copyPlainFields(const load& in) {
    Ttype = in.Ttype;
    Tinf = in.Tinf;
    Tsup = in.Tsup;
    Htype = in.Htype;
    Hinf = in.Hinf;
    Hsup = in.Hsup;
    FM = in.FM;
    Q = in.Q;
    for (int i = 0; i < 8; ++i) componentTypes[i] = in.componentTypes[i];
    setUnits(in);
}

load& load::operator=(const load& in) {
    try {
        if (&in == this) return *this;
        // The results are copied before anything changes: running out of
        // memory there leaves the target as it was.
        resultSlot forces = copyOf(in.shellForces);
        resultSlot moments = copyOf(in.shellMoments);
        resultSlot strains = copyOf(in.shellStrains);
        resultSlot curvatures = copyOf(in.shellCurvatures);
        resultSlot temperatures = copyOf(in.shellTemperatures);
        resultSlot moistures = copyOf(in.shellMoistures);
        id = in.id;
        copyPlainFields(in);
        shellForces = std::move(forces);
        shellMoments = std::move(moments);
        shellStrains = std::move(strains);
        shellCurvatures = std::move(curvatures);
        shellTemperatures = std::move(temperatures);
        shellMoistures = std::move(moistures);
    }
    DRAVIK_TRACE("load::operator=(const load &in)")
    return *this;
}

load& load::assignAllButFem(const load& in) {
    try {
        if (&in != this) {
            id = in.id;
            copyPlainFields(in);
        }
        for (int i = 0; i < 8; ++i) componentTypes[i] = plainComponentType(componentTypes[i]);
        if (Ttype == 10) Ttype = 0;
        if (Htype == 10) Htype = 0;
        clearShellResults(*this);
    }
    DRAVIK_TRACE("load::assignAllButFem(const load &in)")
    return *this;
}

void load::resetAllButId() {
    Ttype = -1;
    Tinf = 0.0f;
    Tsup = 0.0f;
    Htype = -1;
    Hinf = 0.0f;
    Hsup = 0.0f;
    FM.initZero(6);
    Q.initZero(2);
    for (int i = 0; i < 8; ++i) componentTypes[i] = 1;
    clearShellResults(*this);
    units::initialize();
}

void load::initialize() {
    try {
        resetAllButId();
    }
    DRAVIK_TRACE("load::initialize")
}

void load::clear() {
    try {
        id = std::string();
        resetAllButId();
    }
    DRAVIK_TRACE("load::clear(void)")
}

void load::setId(const idfier& Id) {
    try {
        convert::checkNeutralId("load::setId", Id);
        id = Id;
    }
    DRAVIK_TRACE("load::setId(const idfier &Id)")
}

// ---------------------------------------------------------------------------
// Mechanical components

void load::getMembrane(vectorN& V, int& t1, int& t2, int& t3) const {
    try {
        getGroup("load::getMembrane", "invalid size for FM vector", FM, 6, 0, 3, V);
        t1 = componentTypes[0];
        t2 = componentTypes[1];
        t3 = componentTypes[2];
    }
    DRAVIK_TRACE("load::getMembrane")
}

void load::getMembrane(vectorN& V, std::string& t1, std::string& t2, std::string& t3) const {
    try {
        int i1, i2, i3;
        getMembrane(V, i1, i2, i3);
        t1 = loadType::getTypeName(i1);
        t2 = loadType::getTypeName(i2);
        t3 = loadType::getTypeName(i3);
    }
    DRAVIK_TRACE("load::getMembrane")
}

void load::getFlexural(vectorN& V, int& t1, int& t2, int& t3) const {
    try {
        getGroup("load::getFlexural", "invalid size for FM vector", FM, 6, 3, 3, V);
        t1 = componentTypes[3];
        t2 = componentTypes[4];
        t3 = componentTypes[5];
    }
    DRAVIK_TRACE("load::getFlexural")
}

void load::getFlexural(vectorN& V, std::string& t1, std::string& t2, std::string& t3) const {
    try {
        int i1, i2, i3;
        getFlexural(V, i1, i2, i3);
        t1 = loadType::getTypeName(i1);
        t2 = loadType::getTypeName(i2);
        t3 = loadType::getTypeName(i3);
    }
    DRAVIK_TRACE("load::getFlexural")
}

void load::getOutOfPlane(vectorN& V, int& t1, int& t2) const {
    try {
        getGroup("load::getOutOfPlane", "invalid size for Q vector", Q, 2, 0, 2, V);
        t1 = componentTypes[6];
        t2 = componentTypes[7];
    }
    DRAVIK_TRACE("load::getOutOfPlane")
}

void load::getOutOfPlane(vectorN& V, std::string& t1, std::string& t2) const {
    try {
        int i1, i2;
        getOutOfPlane(V, i1, i2);
        t1 = loadType::getTypeName(i1);
        t2 = loadType::getTypeName(i2);
    }
    DRAVIK_TRACE("load::getOutOfPlane")
}

void load::setMembrane(const vectorN& V, int t1, int t2, int t3) {
    try {
        const int given[3] = {t1, t2, t3};
        setGroup("load::setMembrane", "invalid size for FM vector", FM, 6, 0, 3, V, given,
                 componentTypes);
    }
    DRAVIK_TRACE("load::setMembrane")
}

void load::setMembrane(const vectorN& V, const std::string& t1, const std::string& t2,
                       const std::string& t3) {
    try {
        const char* const f = "load::setMembrane";
        setMembrane(V, typeOf(f, t1), typeOf(f, t2), typeOf(f, t3));
    }
    DRAVIK_TRACE("load::setMembrane")
}

void load::setFlexural(const vectorN& V, int t1, int t2, int t3) {
    try {
        const int given[3] = {t1, t2, t3};
        setGroup("load::setFlexural", "invalid size for FM vector", FM, 6, 3, 3, V, given,
                 componentTypes + 3);
    }
    DRAVIK_TRACE("load::setFlexural")
}

void load::setFlexural(const vectorN& V, const std::string& t1, const std::string& t2,
                       const std::string& t3) {
    try {
        const char* const f = "load::setFlexural";
        setFlexural(V, typeOf(f, t1), typeOf(f, t2), typeOf(f, t3));
    }
    DRAVIK_TRACE("load::setFlexural")
}

void load::setOutOfPlane(const vectorN& V, int t1, int t2) {
    try {
        const int given[2] = {t1, t2};
        setGroup("load::setOutOfPlane", "invalid size for Q vector", Q, 2, 0, 2, V, given,
                 componentTypes + 6);
    }
    DRAVIK_TRACE("load::setOutOfPlane")
}

void load::setOutOfPlane(const vectorN& V, const std::string& t1, const std::string& t2) {
    try {
        const char* const f = "load::setOutOfPlane";
        setOutOfPlane(V, typeOf(f, t1), typeOf(f, t2));
    }
    DRAVIK_TRACE("load::setOutOfPlane")
}

// ---------------------------------------------------------------------------
// Thermal and moisture loadings

void load::setTinfsup(int type, float inf, float sup) {
    try {
        if (type != 0 && type != 10) DRAVIK_RAISE("load::setTinfsup", "invalid load type");
        Ttype = type;
        Tinf = inf;
        Tsup = sup;
    }
    DRAVIK_TRACE("load::setTinfsup(...)")
}

void load::setTinfsup(const std::string& typeName, float inf, float sup) {
    try {
        setTinfsup(loadType::getType(typeName), inf, sup);
    }
    DRAVIK_TRACE("load::setTinfsup(...)")
}

void load::setHinfsup(int type, float inf, float sup) {
    try {
        if (type != 0 && type != 10) DRAVIK_RAISE("load::setHinfsup", "invalid load type");
        Htype = type;
        Hinf = inf;
        Hsup = sup;
    }
    DRAVIK_TRACE("load::setHinfsup(...)")
}

void load::setHinfsup(const std::string& typeName, float inf, float sup) {
    try {
        setHinfsup(loadType::getType(typeName), inf, sup);
    }
    DRAVIK_TRACE("load::setHinfsup(...)")
}

// ---------------------------------------------------------------------------
// Finite-element shell results

void load::clearShellForces() {
    try {
        shellForces.reset();
    }
    DRAVIK_TRACE("load::clearShellForces(...)")
}

void load::clearShellMoments() {
    try {
        shellMoments.reset();
    }
    DRAVIK_TRACE("load::clearShellMoments(...)")
}

void load::clearShellStrains() {
    try {
        shellStrains.reset();
    }
    DRAVIK_TRACE("load::clearShellStrains(...)")
}

void load::clearShellCurvatures() {
    try {
        shellCurvatures.reset();
    }
    DRAVIK_TRACE("load::clearShellCurvatures(...)")
}

void load::clearShellTemperatures() {
    try {
        shellTemperatures.reset();
    }
    DRAVIK_TRACE("load::clearShellTemperatures(...)")
}

void load::clearShellMoistures() {
    try {
        shellMoistures.reset();
    }
    DRAVIK_TRACE("load::clearShellMoistures(...)")
}

void load::setShellForces(const result& r) {
    try {
        replaceWithCopy(shellForces, r);
    }
    DRAVIK_TRACE("load::setShellForces(...)")
}

void load::setShellMoments(const result& r) {
    try {
        replaceWithCopy(shellMoments, r);
    }
    DRAVIK_TRACE("load::setShellMoments(...)")
}

void load::setShellStrains(const result& r) {
    try {
        replaceWithCopy(shellStrains, r);
    }
    DRAVIK_TRACE("load::setShellStrains(...)")
}

void load::setShellCurvatures(const result& r) {
    try {
        replaceWithCopy(shellCurvatures, r);
    }
    DRAVIK_TRACE("load::setShellCurvatures(...)")
}

void load::setShellTemperatures(const result& r) {
    try {
        replaceWithCopy(shellTemperatures, r);
    }
    DRAVIK_TRACE("load::setShellTemperatures(...)")
}

void load::setShellMoistures(const result& r) {
    try {
        replaceWithCopy(shellMoistures, r);
    }
    DRAVIK_TRACE("load::setShellMoistures(...)")
}

// ---------------------------------------------------------------------------
// Unit change

void load::changeUnits(const units& in) {
    try {
        // A load already in the target units is left untouched: the
        // temperature conversion goes through an offset, which would round.
        if (checkEquality(*this, in)) return;
        const float forceFactor = convertShellForce(1.0f, *this, in);
        const float momentFactor = convertShellMoment(1.0f, *this, in);
        const float curvatureFactor = convertShellCurvature(1.0f, *this, in);
        const float pressureFactor = convertPressure(1.0f, *this, in);

        // The converted shell results are built first, as they are the only
        // part that can fail: the load changes only once all of them exist.
        // Results whose conversion changes nothing are kept as they are, the
        // empty ones, the temperatures while the temperature unit stays and
        // the moistures (of the one moisture unit) always.
        resultSlot forces = converted(shellForces, forceFactor);
        resultSlot moments = converted(shellMoments, momentFactor);
        resultSlot curvatures = converted(shellCurvatures, curvatureFactor);
        // t becomes offset + scale * t, the absolute temperature conversion.
        const float scale = convertRelativeTemperature(1.0f, *this, in);
        const float offset = convertAbsoluteTemperature(0.0f, *this, in);
        resultSlot temperatures = converted(shellTemperatures, scale, true, offset);
        resultSlot moistures = converted(shellMoistures, convertMoisture(1.0f, *this, in));

        // Components, by group and type: a strain needs no conversion.
        float* fm = FM.getComponents();
        float* q = Q.getComponents();
        for (int k = 0; k < 8; ++k) {
            const int type = componentTypes[k];
            const bool flexural = k >= 3 && k < 6;
            float factor = 1.0f;
            if (type == 1 || type == 11)
                factor = flexural ? momentFactor : forceFactor;
            else if (type == 3)
                factor = pressureFactor;
            else if (flexural && (type == 2 || type == 12))
                factor = curvatureFactor;
            if (factor == 1.0f) continue;
            float& value = k < 6 ? fm[k] : q[k - 6];
            value = value * factor;
        }

        Tinf = convertAbsoluteTemperature(Tinf, *this, in);
        Tsup = convertAbsoluteTemperature(Tsup, *this, in);
        Hinf = convertMoisture(Hinf, *this, in);
        Hsup = convertMoisture(Hsup, *this, in);

        if (forces) shellForces = std::move(forces);
        if (moments) shellMoments = std::move(moments);
        if (curvatures) shellCurvatures = std::move(curvatures);
        if (temperatures) shellTemperatures = std::move(temperatures);
        if (moistures) shellMoistures = std::move(moistures);
        setUnits(in);
    } catch (...) {
        // The results under construction were released on the way out.
        const int line = __LINE__;
        err::flushStdStreams();
        dravik::out() << "Error caught in :  " << DRAVIK_FILE << ":" << line << std::endl;
        dravik::out() << "   in function : load::changeUnits " << std::endl;
        dravik::out() << "   error type :  unspecified (undetected)" << std::endl;
        err::raiseQuiet("Rethrowing at the end of load::changeUnits", DRAVIK_FILE, line,
                        "after cleaning some mess");
    }
}

void load::changeUnits(const std::map<std::string, std::string>& data) {
    const char* const f = "load::changeUnits(const map<string,string> &data)";
    try {
        changeUnits(conversionTarget(data, f));
    }
    DRAVIK_TRACE(f)
}

// ---------------------------------------------------------------------------
// Linear combination

void load::setToCombili(float RefT, float RefH, const std::vector<float>& factors,
                        const std::vector<const load*>& loads) {
    try {
        if (factors.size() != loads.size())
            DRAVIK_RAISE("load::setToCombili", "incompatible sizes");
        for (const load* operand : loads) {
            if (operand == nullptr) DRAVIK_RAISE("load::setToCombili", "null load pointer");
            // The sum holds no shell results: a finite-element component
            // could take no value from it.
            bool fem = operand->Ttype == 10 || operand->Htype == 10;
            for (int i = 0; i < 8; ++i) fem = fem || operand->componentTypes[i] >= 10;
            if (fem)
                DRAVIK_RAISE("load::setToCombili",
                             "no finite element components are accepted in load object");
        }

        // The combination is formed aside and taken at the end: this load may
        // be an operand, and a refused operand leaves it as it was.
        load sum;
        const std::size_t n = loads.size();
        if (n > 0) {
            const load& first = *loads[0];
            const float f = factors[0];
            sum.setUnits(first);
            addLoadingTerm(true, f, RefT, first.Ttype, first.Tinf, first.Tsup, sum.Ttype,
                           sum.Tinf, sum.Tsup);
            addLoadingTerm(true, f, RefH, first.Htype, first.Hinf, first.Hsup, sum.Htype,
                           sum.Hinf, sum.Hsup);
            sum.FM.setToProduct(f, first.FM);
            sum.Q.setToProduct(f, first.Q);
            for (int i = 0; i < 8; ++i) sum.componentTypes[i] = first.componentTypes[i];
        }
        load operand;
        for (std::size_t k = 1; k < n; ++k) {
            // The operand's own values in the sum's units; its shell results
            // play no part and are not copied.
            operand.copyPlainFields(*loads[k]);
            operand.changeUnits(sum);
            const float f = factors[k];
            addLoadingTerm(false, f, RefT, operand.Ttype, operand.Tinf, operand.Tsup, sum.Ttype,
                           sum.Tinf, sum.Tsup);
            addLoadingTerm(false, f, RefH, operand.Htype, operand.Hinf, operand.Hsup, sum.Htype,
                           sum.Hinf, sum.Hsup);
            sum.FM.addProduct(f, operand.FM);
            sum.Q.addProduct(f, operand.Q);
            for (int i = 0; i < 8; ++i)
                if (operand.componentTypes[i] != sum.componentTypes[i])
                    DRAVIK_RAISE("load::setToCombili", "incompatible component types");
        }
        if (sum.Ttype == 0) {
            sum.Tinf += RefT;
            sum.Tsup += RefT;
        }
        if (sum.Htype == 0) {
            sum.Hinf += RefH;
            sum.Hsup += RefH;
        }
        sum.id = id;
        *this = sum;
    }
    DRAVIK_TRACE("load::setToCombili(...)")
}

// ---------------------------------------------------------------------------
// Neutral text block

void load::addNeutralLines(std::vector<std::string>& lines) const {
    try {
        lines.push_back("BEGIN Load");
        lines.push_back("   ID=" + convert::toNtrlStr(id));
        std::vector<std::string> unitLines;
        units::getNeutralLines(unitLines);
        if (unitLines.size() == 1) lines.push_back(unitLines[0]);
        for (int i = 0; i < 6; ++i)
            addLoadComponent(lines, componentNames[i], FM.component(i), componentTypes[i]);
        for (int i = 0; i < 2; ++i)
            addLoadComponent(lines, componentNames[6 + i], Q.component(i), componentTypes[6 + i]);
        if (Ttype == 0) {
            lines.push_back("   Tinf=" + convert::toNtrlStr(Tinf));
            lines.push_back("   Tsup=" + convert::toNtrlStr(Tsup));
        }
        if (Htype == 0) {
            lines.push_back("   Hinf=" + convert::toNtrlStr(Hinf));
            lines.push_back("   Hsup=" + convert::toNtrlStr(Hsup));
        }
        lines.push_back("END Load");
    }
    DRAVIK_TRACE("load::addNeutralLines(...)")
}

void load::getNeutralLines(std::vector<std::string>& lines) const {
    try {
        lines.clear();
        addNeutralLines(lines);
    }
    DRAVIK_TRACE("load::getNeutralLines(...)")
}

void load::writeNeutralLines(std::ostream& os) const {
    try {
        std::vector<std::string> lines;
        getNeutralLines(lines);
        for (const std::string& line : lines) os << line << std::endl;
    }
    DRAVIK_TRACE("load::writeNeutralLines(...)")
}

std::ostream& operator<<(std::ostream& os, const load& ld) {
    try {
        ld.writeNeutralLines(os);
    }
    DRAVIK_TRACE("operator<<")
    return os;
}

// Read into a new load, which replaces this one once the block has passed:
// a refused block leaves the load as it was.
void load::scanNeutralLines(const std::vector<std::string>& lines) {
    try {
        load read;
        read.id = id;
        read.readNeutralBlock(lines);
        *this = std::move(read);
    }
    DRAVIK_TRACE("load::scanNeutralLines(...)")
}

void load::readNeutralBlock(const std::vector<std::string>& lines) {
    const char* const fn = "load::scanNeutralLines(...)";
    {
        const std::size_t n = lines.size();
        if (n < 3)
            DRAVIK_RAISE(fn, "too small number of lines to defined a Load");
        if (lines[0].find("BEGIN Load") == std::string::npos)
            DRAVIK_RAISE(fn, "invalid first Load line");
        if (lines[n - 1].find("END Load") == std::string::npos)
            DRAVIK_RAISE(fn, "invalid last Load line");

        std::string key;
        std::vector<std::string> values;
        std::vector<std::string> unitLine(1);
        std::string typeName;
        for (std::size_t i = 1; i + 1 < n; ++i) {
            const std::string& line = lines[i];
            convert::splitKeyValues(line, key, values);
            const int component = componentIndex(key);
            if (component >= 0) {
                if (values.size() != 2)
                    DRAVIK_RAISE(fn, "each component must be defined by 2 values");
                float value = 0.0f;
                convert::readNumber(fn, values[0], value, i);
                convert::fromNtrlStr(values[1], typeName);
                // Only the written forms: any other type would be read and
                // then refused when written, or taken for a finite-element
                // type without shell results.
                const int type = loadType::getType(typeName);
                if (type < 1 || type > 3)
                    DRAVIK_RAISE(fn, convert::lineOrigin::at(i) + "invalid type of component \"" +
                                         typeName + "\"");
                if (component < 6)
                    FM.component(component) = value;
                else
                    Q.component(component - 6) = value;
                componentTypes[component] = type;
                continue;
            }
            const bool temperature = key == "T" || key == "Tinf" || key == "Tsup";
            const bool moisture = key == "Hinf" || key == "Hsup";
            if (temperature || moisture || key == "ID") {
                if (values.size() != 1)
                    DRAVIK_RAISE(fn, "one value expected for \"" + key + "\" key");
                const std::string& value = values[0];
                if (key == "ID") {
                    convert::fromNtrlStr(value, id);
                } else if (temperature) {
                    if (key != "Tsup") convert::readNumber(fn, value, Tinf, i);
                    if (key != "Tinf") convert::readNumber(fn, value, Tsup, i);
                    Ttype = 0;
                } else {
                    convert::readNumber(fn, value, key == "Hinf" ? Hinf : Hsup, i);
                    Htype = 0;
                }
            } else if (key == "UNITS") {
                unitLine[0] = line;
                const convert::lineOrigin unitsAt(convert::lineOrigin::number(i));
                units::scanNeutralLines(unitLine);
            } else {
                dravik::out() << line << std::endl;
            }
        }
    }
}

} // namespace cla
} // namespace dravik

// ---------------------------------------------------------------------------
// EDF loading section

#include "CLA/dataBase/dataBase.hpp"
#include "COMMON/util/util.hpp"

namespace dravik {
namespace cla {

void load::scanEdfLines(dataBase* db, std::string& /*sectionName*/,
                        std::vector<std::string>& lines) {
    try {
        dataBase::edfParams params;
        std::vector<std::size_t> lineOf;
        dataBase::buildEdfParams(lines, params, lineOf);

        std::string name, loadingType;
        float f[3] = {0.0f, 0.0f, 0.0f};
        float m[3] = {0.0f, 0.0f, 0.0f};
        float q[2] = {0.0f, 0.0f};
        float tt = 0.0f, tb = 0.0f, mt = 0.0f, mb = 0.0f;
        bool thermal = false, moisture = false;
        static const char* const fKeys[3] = {"f1", "f2", "f3"};
        static const char* const mKeys[3] = {"m1", "m2", "m3"};
        for (std::size_t k = 0; k < params.size(); ++k) {
            const dataBase::edfParams::value_type& p = params[k];
            const std::string& key = p.first;
            const std::string& value = p.second;
            const auto number = [&]() {
                return dataBase::edfReal("load::scanEdfLines(...)", p, lineOf[k]);
            };
            if (key == "name") {
                name = value;
            } else if (key == "type") {
                loadingType = value.substr(0, 3);
            } else if (key == "q1" || key == "q2") {
                q[key[1] - '1'] = number();
            } else if (key == "tt" || key == "tb") {
                (key == "tt" ? tt : tb) = number();
                thermal = true;
            } else if (key == "mt" || key == "mb") {
                (key == "mt" ? mt : mb) = number();
                moisture = true;
            } else {
                for (int i = 0; i < 3; ++i) {
                    if (key == fKeys[i]) f[i] = number();
                    if (key == mKeys[i]) m[i] = number();
                }
            }
        }

        const char* membraneType;
        const char* flexuralType;
        if (loadingType == "LFM") {
            membraneType = flexuralType = "FM";
        } else if (loadingType == "LF0") {
            membraneType = "FM";
            flexuralType = "SC";
            m[0] = m[1] = m[2] = 0.0f;
        } else if (loadingType == "LSC") {
            membraneType = flexuralType = "SC";
        } else if (loadingType == "LNS") {
            membraneType = flexuralType = "NS";
        } else {
            dravik::out() << "unsupported loading: \"" << loadingType << "\"" << std::endl;
            lines.clear();
            return;
        }

        load ld;
        ld.setId(idfier(name));
        if (thermal) ld.setTinfsup("noFem", tt, tb);
        if (moisture) ld.setHinfsup("noFem", 100.0f * mt, 100.0f * mb);
        vectorN values(3);
        for (int i = 0; i < 3; ++i) values.component(i) = f[i];
        ld.setMembrane(values, membraneType, membraneType, membraneType);
        for (int i = 0; i < 3; ++i) values.component(i) = m[i];
        ld.setFlexural(values, flexuralType, flexuralType, flexuralType);
        vectorN shear(2);
        shear.component(0) = q[0];
        shear.component(1) = q[1];
        ld.setOutOfPlane(shear, "FM", "FM");
        db->insertLoad(ld);
        lines.clear();
    }
    DRAVIK_TRACE("load::scanEdfLines(...)")
}

} // namespace cla
} // namespace dravik
