#include <algorithm>
#include <cctype>
#include <cstring>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "COMMON/util/err.hpp"
#include "COMMON/util/util.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/element/element.hpp"
#include "NASTRAN/scanBdf/card.hpp"
#include "NASTRAN/scanBdf/cardWords.hpp"

namespace dravik {
namespace nastran {

using cardWords::realBits;
using cardWords::intField;
using cardWords::realField;
using cardWords::realFieldOr;

namespace {

using elemType = element::elemType;

typedef scanBdf::card card;

// The text of a character field, upper-cased: keywords are not
// case-sensitive. Empty for any other kind of field.
std::string keyword(const card& c, unsigned i) {
    if (!c[i].isChar()) return std::string();
    std::string s = static_cast<const char*>(c[i]);
    for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

// The system of an end offset named by a letter of the OFFT field: B
// basic, O (or E) the element's offset system, G or any other the
// displacement system of the end's grid point.
element::offsetSystem offsetLetter(const std::string& t, std::size_t k) {
    if (k >= t.size()) return element::offsetInDisplacement;
    if (t[k] == 'B') return element::offsetInBasic;
    if (t[k] == 'O' || t[k] == 'E') return element::offsetInElement;
    return element::offsetInDisplacement;
}

// The flag word of a bar or beam from its OFFT field i and its orientation
// (form 2 for a grid point G0, else a vector): the vector in basic when the
// first letter is B, else in GA's displacement system; the offsets in the
// systems of the other two letters. Older decks give the flag of the
// orientation there instead: 1 for a vector in GA's displacement system, as
// the solver reads it, any number with a G0. Any other number is read as
// the text the field must hold, and refused.
int offtFlag(const card& c, unsigned i, int form) {
    if (form == 2 && !c[i].isChar()) return 2;
    if (c[i].isInteger() && static_cast<int>(c[i]) == 1) return 1;
    const std::string t = keyword(c, i);
    if (!c[i].isVoid() && !c[i].isChar()) static_cast<void>(static_cast<const char*>(c[i]));
    if (form != 2) form = !t.empty() && t[0] == 'B' ? 0 : 1;
    return element::orientationWord(form, offsetLetter(t, 1), offsetLetter(t, 2));
}

// The THETA or MCID word of a shell (real angle or integer id, blank an
// angle of 0) and its flag: 1 id, 2 angle. A text is neither: refused
// ("bad type.").
void thetaOrMcid(const card& c, unsigned i, int& word, int& flag) {
    if (c[i].isInteger()) {
        word = c[i];
        flag = 1;
    } else {
        word = realField(c, i);
        flag = 2;
    }
}

// The word of a field read as it is typed: integer or real bits; blank
// leaves it 0, a text is refused ("bad type.").
void typedField(const card& c, unsigned i, int& word) {
    if (c[i].isInteger())
        word = c[i];
    else if (!c[i].isVoid())
        word = realField(c, i);
}

enum class orientation { none, node, vector };

// The orientation of a line element, fields 4-6: a grid point G0 (integer,
// into at[0], flag 2) or a vector X1-X3 (reals, into at[0..2], flag
// vectorFlag); a blank field 4 is a vector of zeros where blankIsVector,
// else no orientation (flag left as it is).
orientation orientationOf(const card& c, int* at, int& flag, bool blankIsVector,
                          int vectorFlag) {
    if (c[4].isInteger()) {
        at[0] = c[4];
        flag = 2;
        return orientation::node;
    }
    if (c[4].isReal() || (blankIsVector && c[4].isVoid())) {
        for (unsigned i = 0; i < 3; ++i) at[i] = realField(c, 4 + i);
        flag = vectorFlag;
        return orientation::vector;
    }
    return orientation::none;
}

// PID, GA, GB (fields 1-3) into words 1-3, then the orientation into
// words 4-6 with its flag in word 7.
orientation lineHead(const card& c, int* w, bool blankIsVector, int vectorFlag) {
    for (unsigned i = 1; i <= 3; ++i) w[i] = intField(c, i);
    return orientationOf(c, w + 4, w[7], blankIsVector, vectorFlag);
}

void store(dataBase::elementMap& elements, const element& e) {
    elements.insert_or_assign(e.getId(), e);
}

// The words of the scalar springs, dampers and masses (kinds 1 to 4).
void scalarWords(const card& c, int kind, int* w) {
    switch (kind) {
    case elemType::CDAMP1: case elemType::CDAMP2: case elemType::CELAS1: case elemType::CELAS2:
    case elemType::CMASS1: case elemType::CMASS2: {
        // The card gives G1, C1, G2, C2; the words hold G1, G2, C1, C2.
        const bool value =
            kind == elemType::CDAMP2 || kind == elemType::CELAS2 || kind == elemType::CMASS2;
        w[1] = value ? realField(c, 1) : intField(c, 1);
        w[2] = intField(c, 2);
        w[3] = intField(c, 4);
        w[4] = intField(c, 3);
        w[5] = intField(c, 5);
        if (kind == elemType::CELAS2) {
            w[6] = realField(c, 6);
            w[7] = realField(c, 7);
        }
        break;
    }
    default: {
        // Between scalar points: S1, S2.
        const bool value =
            kind == elemType::CDAMP4 || kind == elemType::CELAS4 || kind == elemType::CMASS4;
        w[1] = value ? realField(c, 1) : intField(c, 1);
        w[2] = intField(c, 2);
        w[3] = intField(c, 3);
        break;
    }
    }
}

// The words of the line elements with an orientation: CGAP, CBAR, CBUSH,
// CBEND, CBEAM.
void orientedLineWords(const card& c, int kind, int* w) {
    switch (kind) {
    case elemType::CGAP:
        // The vector is given in GA's displacement system; blank orientation
        // fields are a vector of zeros there, as the OP2 records hold it.
        lineHead(c, w, true, 1);
        w[8] = c[7].isVoid() ? -1 : intField(c, 7);
        break;
    case elemType::CBAR:
        if (lineHead(c, w, true, 0) != orientation::none) w[7] = offtFlag(c, 7, w[7]);
        if (c.getNbrFields() > 8) {
            w[8] = intField(c, 8);
            w[9] = intField(c, 9);
            for (unsigned i = 10; i <= 15; ++i) w[i] = realField(c, i);
        }
        break;
    case elemType::CBUSH:
        // A negative CID is no system (as -1, none, in the words). A card
        // given neither a vector, a node nor a system holds the flag -1 and
        // the CID -1, as the solver's record of it does: the two readers
        // give one element the same words.
        if (lineHead(c, w, false, 0) == orientation::none) w[7] = -1;
        if (c[7].isVoid() || intField(c, 7) < 0) {
            w[8] = -1;
        } else {
            // A system given orients the element: the solver ignores the
            // vector or node of fields 4-6.
            w[4] = w[5] = w[6] = 0;
            w[7] = -1;
            w[8] = intField(c, 7);
        }
        if (c.getNbrFields() > 8) {
            w[9] = realFieldOr(c, 8, 0.5f);
            w[10] = c[9].isVoid() ? -1 : intField(c, 9);
            for (unsigned i = 10; i <= 12; ++i) w[i + 1] = realField(c, i);
        } else {
            w[9] = realBits(0.5f);
            w[10] = -1;
        }
        break;
    case elemType::CBEND:
        lineHead(c, w, false, 1);
        w[12] = c[7].isVoid() ? -1 : intField(c, 7);
        break;
    default: // CBEAM
        for (unsigned i = 1; i <= 3; ++i) w[i] = intField(c, i);
        if (c.getNbrFields() > 16) {
            w[4] = intField(c, 16);
            w[5] = intField(c, 17);
        }
        if (orientationOf(c, w + 6, w[9], true, 0) != orientation::none)
            w[9] = offtFlag(c, 7, w[9]);
        if (c.getNbrFields() > 8) {
            w[10] = intField(c, 8);
            w[11] = intField(c, 9);
            for (unsigned i = 10; i <= 15; ++i) w[i + 2] = realField(c, i);
        }
        break;
    }
}

// The words of the shells: CQUAD8, CTRIA6, CQUAD4, CQUADR, CTRIA3, CTRIAR.
// Corner thicknesses not given are -1.0, as in the OP2 records.
void shellWords(const card& c, int kind, int* w) {
    switch (kind) {
    case elemType::CQUAD8:
        for (unsigned i = 1; i <= 9; ++i) w[i] = intField(c, i);
        for (unsigned i = 10; i <= 13; ++i) w[i] = realFieldOr(c, i, -1.0f);
        typedField(c, 14, w[14]);
        w[15] = realField(c, 15);
        w[16] = intField(c, 16);
        break;
    case elemType::CTRIA6:
        for (unsigned i = 1; i <= 7; ++i) w[i] = intField(c, i);
        typedField(c, 8, w[8]);
        w[9] = realField(c, 9);
        for (unsigned i = 10; i <= 12; ++i) w[i] = realFieldOr(c, i, -1.0f);
        w[13] = intField(c, 13);
        break;
    default: {
        // Quadrilaterals: G1-G4, THETA/MCID field 6; triangles: G1-G3,
        // field 5. TFLAG is kept in word 9.
        const bool quad = kind == elemType::CQUAD4 || kind == elemType::CQUADR;
        const unsigned theta = quad ? 6 : 5;
        for (unsigned i = 1; i < theta; ++i) w[i] = intField(c, i);
        thetaOrMcid(c, theta, w[theta], w[8]);
        w[theta + 1] = realField(c, theta + 1);
        w[9] = intField(c, 9);
        const unsigned nbrCorners = quad ? 4 : 3;
        for (unsigned i = 10; i < 10 + nbrCorners; ++i) w[i] = realFieldOr(c, i, -1.0f);
        break;
    }
    }
}

// The words of a fastener; its kind: CFASTP when it names a property.
int fastenerWords(const card& c, int kind, int* w) {
    w[1] = intField(c, 1);
    const std::string t = keyword(c, 2);
    if (!c[2].isVoid() && !c[2].isChar()) static_cast<void>(static_cast<const char*>(c[2]));
    if (t == "PROP") {
        w[2] = 1;
        kind = elemType::CFASTP;
    } else if (t == "ELEM") {
        w[2] = 2;
    }
    for (unsigned i = 3; i <= 7; ++i) w[i] = intField(c, i);
    if (c.getNbrFields() > 10)
        for (unsigned i = 8; i <= 10; ++i) w[i] = realField(c, i);
    return kind;
}

// The kinds whose PID (field 1, word 1) is the EID when left blank.
bool pidDefaultsToEid(int kind) {
    switch (kind) {
    case elemType::CELAS1: case elemType::CELAS3: case elemType::CDAMP1: case elemType::CDAMP3:
    case elemType::CMASS1: case elemType::CMASS3: case elemType::CDAMP5: case elemType::CROD:
    case elemType::CTUBE: case elemType::CVISC: case elemType::CSHEAR: case elemType::CQUAD4:
    case elemType::CTRIA3: case elemType::CQUADR: case elemType::CTRIAR: case elemType::CQUAD8:
    case elemType::CTRIA6: case elemType::CQUAD: case elemType::CBAR: case elemType::CBEAM:
    case elemType::CBEND: case elemType::CBUSH: case elemType::CBUSH1D: case elemType::CGAP:
        return true;
    default:
        return false;
    }
}

// Calls f with each id of the scalar points of a SPOINT card: a list, or a
// range "THRU".
template <class F>
void forEachScalarPoint(const card& c, const F& f) {
    if (keyword(c, 1) == "THRU") {
        unsigned last = c.getNbrFields();
        while (last > 0 && c[last - 1].isVoid()) --last;
        if (last != 3)
            DRAVIK_RAISE("element::scanBdfCard",
                         "invalid field size for SPOINT definition with THRU.");
        const long long first = intField(c, 0);
        const long long end = intField(c, 2);
        for (long long p = first; p <= end; ++p) f(static_cast<int>(p));
    } else {
        for (unsigned i = 0; i < c.getNbrFields(); ++i)
            if (!c[i].isVoid()) f(intField(c, i));
    }
}

} // namespace

void element::scanBdfCard(dataBase& db, const scanBdf::card& c) {
    scanBdfCard(db, c, elemType::getIdFromName(c.getName()));
}

namespace {

// The fields of a bar or beam that BAROR and BEAMOR give when blank.
enum blankField : unsigned { blankPid = 1, blankOrientation = 2, blankOfft = 4 };

unsigned blankFields(const card& c) {
    unsigned f = 0;
    if (c[1].isVoid()) f |= blankPid;
    if (c[4].isVoid() && c[5].isVoid() && c[6].isVoid()) f |= blankOrientation;
    if (c[7].isVoid()) f |= blankOfft;
    return f;
}

// The bar or beam of words w (flag word fi, orientation from word first)
// given the defaults d of its blank fields.
void giveDefaults(int* w, int fi, int first, unsigned blank,
                  const element::orientationDefaults::card& d) {
    if ((blank & blankPid) != 0 && d.pid > 0) w[1] = d.pid;
    int form = element::orientationForm(w[fi]);
    element::offsetSystem a = element::offsetSystemOf(w[fi], 0);
    element::offsetSystem b = element::offsetSystemOf(w[fi], 1);
    if ((blank & blankOfft) != 0 && d.offtGiven) {
        a = element::offsetSystemOf(d.offt, 0);
        b = element::offsetSystemOf(d.offt, 1);
        if (form != 2) form = d.vectorForm;
    }
    if ((blank & blankOrientation) != 0 && d.form >= 0) {
        for (int i = 0; i < 3; ++i) w[first + i] = d.words[i];
        if (d.form == 2) form = 2;
    }
    w[fi] = element::orientationWord(form, a, b);
}

} // namespace

void element::scanOrientationCard(const scanBdf::card& c, orientationDefaults& defaults) {
    orientationDefaults::card d;
    d.given = true;
    d.pid = c[1].isVoid() ? 0 : intField(c, 1);
    int flag = 1;
    if (orientationOf(c, d.words, flag, false, 1) != orientation::none) d.form = flag;
    d.offtGiven = !c[7].isVoid();
    if (d.offtGiven) {
        d.offt = offtFlag(c, 7, d.form == 2 ? 2 : 1);
        d.vectorForm = d.form == 2 ? (keyword(c, 7).compare(0, 1, "B") == 0 ? 0 : 1)
                                   : orientationForm(d.offt);
    }
    (c.getName() == "BEAMOR" ? defaults.beam : defaults.bar) = d;
}

void element::applyOrientationDefaults(dataBase& db, orientationDefaults& defaults) {
    std::vector<orientationDefaults::blanks>& read = defaults.read;
    if (defaults.bar.given || defaults.beam.given) {
        // The last card of an id holds the element.
        std::stable_sort(read.begin(), read.end(),
                         [](const orientationDefaults::blanks& x,
                            const orientationDefaults::blanks& y) { return x.id < y.id; });
        dataBase::elementMap& elements = db.getElements();
        for (std::size_t k = 0; k < read.size(); ++k) {
            const orientationDefaults::blanks& r = read[k];
            if (r.fields == 0 || (k + 1 < read.size() && read[k + 1].id == r.id)) continue;
            const auto it = elements.find(r.id);
            if (it == elements.end() || it->second.getType() != r.kind) continue;
            const bool beam = r.kind == elemType::CBEAM;
            giveDefaults(it->second.wordData(), beam ? 9 : 7, beam ? 6 : 4, r.fields,
                         beam ? defaults.beam : defaults.bar);
        }
    }
    read.clear();
}

void element::scanBdfCard(dataBase& db, const scanBdf::card& c, int kind,
                          orientationDefaults* defaults) {
    try {
        dataBase::elementMap& elements = db.getElements();
        const int id = intField(c, 0);
        const int n = getNbrWordsFromTypeId(kind);
        if (n < 0) {
            DRAVIK_RAISE("element::scanBdfCard", "Unknown element type!");
        }
        // The words are put together aside, then the element is made in the
        // map with them.
        int w[maxNbrWords];
        util::initWordsToZero(n, w);
        w[0] = id;

        switch (kind) {
        case elemType::CDAMP1: case elemType::CDAMP2: case elemType::CELAS1: case elemType::CELAS2:
        case elemType::CMASS1: case elemType::CMASS2: case elemType::CDAMP3: case elemType::CDAMP4:
        case elemType::CELAS3: case elemType::CELAS4: case elemType::CMASS3: case elemType::CMASS4:
            scalarWords(c, kind, w);
            break;
        case elemType::CONROD:
            for (unsigned i = 1; i <= 3; ++i) w[i] = intField(c, i);
            for (unsigned i = 4; i <= 7; ++i) w[i] = realField(c, i);
            break;
        case elemType::CROD: case elemType::CSHEAR: case elemType::CTUBE: case elemType::CVISC:
        case elemType::CPENTA: case elemType::PLOTEL: case elemType::CTETRA: case elemType::CHEXA:
        case elemType::CQUAD: case elemType::CDAMP5:
            for (int i = 1; i < n; ++i) w[i] = intField(c, static_cast<unsigned>(i));
            break;
        case elemType::CBUSH1D:
            for (unsigned i = 1; i <= 3; ++i) w[i] = intField(c, i);
            // A blank CID is no system, not the basic one.
            w[4] = c[4].isVoid() ? -1 : intField(c, 4);
            break;
        case elemType::CQUAD8: case elemType::CTRIA6: case elemType::CQUAD4:
        case elemType::CQUADR: case elemType::CTRIA3: case elemType::CTRIAR:
            shellWords(c, kind, w);
            break;
        case elemType::CONM1:
            // G, CID, then the 21 terms of the mass matrix, row by row of
            // its lower triangle.
            for (unsigned i = 1; i <= 2; ++i) w[i] = intField(c, i);
            for (unsigned i = 3; i <= 23; ++i) w[i] = realField(c, i);
            break;
        case elemType::CONM2:
            for (unsigned i = 1; i <= 2; ++i) w[i] = intField(c, i);
            for (unsigned i = 3; i <= 6; ++i) w[i] = realField(c, i);
            if (c.getNbrFields() > 8)
                for (unsigned i = 8; i <= 13; ++i) w[i - 1] = realField(c, i);
            break;
        case elemType::CGAP: case elemType::CBAR: case elemType::CBUSH: case elemType::CBEND:
        case elemType::CBEAM:
            orientedLineWords(c, kind, w);
            break;
        case elemType::CFASTP: case elemType::CFAST:
            kind = fastenerWords(c, kind, w);
            break;
        case elemType::SPOINT:
            // One element per scalar point.
            forEachScalarPoint(c, [&](int pointId) {
                w[0] = pointId;
                store(elements, element(pointId, kind, w, static_cast<unsigned>(n)));
            });
            return;
        default:
            DRAVIK_RAISE("element::scanBdfCard", "Unknown element type!");
        }
        if (pidDefaultsToEid(kind) && c[1].isVoid()) w[1] = id;
        // The note is taken back when the element cannot be stored.
        const bool note =
            defaults != nullptr && (kind == elemType::CBAR || kind == elemType::CBEAM);
        if (note) defaults->read.push_back({id, kind, blankFields(c)});
        try {
            elements.emplace_or_assign(id, id, kind, w, static_cast<unsigned>(n));
        } catch (...) {
            if (note) defaults->read.pop_back();
            throw;
        }
    }
    DRAVIK_TRACE("element::scanBdfCard")
}

} // namespace nastran
} // namespace dravik
