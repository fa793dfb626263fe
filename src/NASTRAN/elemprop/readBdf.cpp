#include <cctype>
#include <cmath>
#include <cstring>
#include <iostream>
#include <string>

#include "COMMON/util/err.hpp"
#include "NASTRAN/elemprop/elemprop.hpp"
#include "NASTRAN/scanBdf/cardWords.hpp"
#include "COMMON/util/threadOwned.hpp"

namespace dravik {
namespace nastran {

using cardWords::realOf;
using cardWords::realBits;
using cardWords::intField;
using cardWords::realField;
using cardWords::realFieldOr;
using cardWords::upperText;

namespace {

using propType = elemprop::propType;

typedef scanBdf::card card;

const char* const fn = "elemprop::scanBdfCard";

// Gives a property n words (of undefined value) and points w at them.
typedef void (*resizeWords)(elemprop&, unsigned, int*&);

// Stores a text in n words, four characters a word in reading order, padded
// with zero bytes and cut at 4n characters.
void packText(const std::string& s, int* w, unsigned n) {
    char bytes[64] = {};
    std::memcpy(bytes, s.data(), std::min<std::size_t>(s.size(), 4 * n));
    std::memcpy(w, bytes, 4 * n);
}

void zero(int* w, unsigned n) { std::memset(w, 0, sizeof(int) * n); }

unsigned soutCode(const card& c, unsigned i, const char* msg) {
    const std::string t = upperText(c, i);
    if (t == "YES") return 1;
    if (t.empty() || t == "NO") return 0;
    DRAVIK_RAISE(fn, msg);
}

int ftCode(const card& c, unsigned i) {
    const std::string t = upperText(c, i);
    if (t == "HILL") return 1;
    if (t == "HOFF") return 2;
    if (t == "TSAI") return 3;
    if (t == "STRN") return 4;
    return 0;
}

// The laminate options other than SYM (which the sign of word 1 tells):
// MEM 1, BEND 2, SMEAR 3, SMCORE 4, none 0. Any other text has no effect.
int lamCode(const std::string& lam) {
    static const char* const options[] = {"MEM", "BEND", "SMEAR", "SMCORE"};
    for (int k = 0; k < 4; ++k)
        if (lam == options[k]) return k + 1;
    return 0;
}

// Header words of PCOMP and PCOMPG but word 1 and Z0: PID, NSM, SB, FT (with
// the laminate option above it), TREF, GE.
void compositeHeader(const card& c, int* w, const std::string& lam) {
    w[3] = realField(c, 2);
    w[4] = realField(c, 3);
    w[5] = ftCode(c, 4) | lamCode(lam) << 8;
    w[6] = realField(c, 5);
    w[7] = realField(c, 6);
}

// A blank Z0 puts the reference plane at mid-thickness: -half the total
// thickness of the stored plies.
void compositeZ0(const card& c, int* w, unsigned nbrPlies) {
    if (!c[1].isVoid()) {
        w[2] = realField(c, 1);
        return;
    }
    double total = 0.0;
    for (unsigned p = 0; p < nbrPlies; ++p) total += realOf(w[10 + 5 * p]);
    w[2] = realBits(static_cast<float>(-0.5 * total));
}

void readPcomp(const card& c, int*& w, elemprop& e, resizeWords resize) {
    const unsigned n = c.getNbrFields();
    if (n < 9) DRAVIK_RAISE(fn, "insuficient nbr of parameters for PCOMP definition");
    unsigned plies = 0;
    for (unsigned g = 0; 8 + 4 * g < n; ++g) {
        bool any = false;
        for (unsigned k = 0; k < 4; ++k) any = any || !c[8 + 4 * g + k].isVoid();
        if (any) ++plies;
    }
    // Fields given, but no ply: no laminate, nor a card to write back.
    if (plies == 0) DRAVIK_RAISE(fn, "insuficient nbr of parameters for PCOMP definition");
    const std::string lam = upperText(c, 7);
    const bool sym = lam == "SYM";
    const unsigned total = sym ? 2 * plies : plies;
    resize(e, 8 + 5 * total, w);
    w[1] = sym ? -static_cast<int>(total) : static_cast<int>(total);
    compositeHeader(c, w, lam);
    int mid = -1;
    float t = -1.0f;
    unsigned p = 0;
    for (unsigned g = 0; 8 + 4 * g < n; ++g) {
        const unsigned f = 8 + 4 * g;
        if (c[f].isVoid() && c[f + 1].isVoid() && c[f + 2].isVoid() && c[f + 3].isVoid())
            continue;
        int* s = w + 8 + 5 * p;
        s[0] = -1;
        if (!c[f].isVoid()) mid = intField(c, f);
        if (!c[f + 1].isVoid()) t = static_cast<float>(c[f + 1]);
        if (mid == -1 || t < 0.0f) DRAVIK_RAISE(fn, "invalid PCOMP definition");
        s[1] = mid;
        s[2] = realBits(t);
        s[3] = realField(c, f + 2);
        s[4] = static_cast<int>(soutCode(c, f + 3, "invalid SOUT field for PCOMP definition"));
        if (sym) std::memcpy(w + 8 + 5 * (total - 1 - p), s, 5 * sizeof(int));
        ++p;
    }
    compositeZ0(c, w, total);
}

void readPcompg(const card& c, int*& w, elemprop& e, resizeWords resize) {
    const unsigned n = c.getNbrFields();
    if (n < 9) DRAVIK_RAISE(fn, "insuficient nbr of parameters for PCOMPG definition");
    const std::string lam = upperText(c, 7);
    if (lam == "SYM") DRAVIK_RAISE(fn, "\"LAM=SYM\" option not accepted for PCOMPG card");
    const unsigned plies = (n - 8 + 7) / 8;
    resize(e, 8 + 5 * plies, w);
    w[1] = static_cast<int>(plies);
    compositeHeader(c, w, lam);
    for (unsigned p = 0; p < plies; ++p) {
        const unsigned f = 8 + 8 * p;
        int* s = w + 8 + 5 * p;
        s[0] = intField(c, f);
        s[1] = intField(c, f + 1);
        s[2] = realField(c, f + 2);
        s[3] = realField(c, f + 3);
        s[4] = static_cast<int>(soutCode(c, f + 4, "invalid SOUT field for PCOMPG definition"));
    }
    compositeZ0(c, w, plies);
}

void readPbush(const card& c, int*& w, elemprop& e, resizeWords resize) {
    const unsigned n = c.getNbrFields();
    const unsigned lines = (n + 7) / 8;
    bool single = true;
    for (unsigned L = 0; single && 8 * L + 2 <= n; ++L) {
        if (upperText(c, 8 * L + 1) != "GE") continue;
        for (unsigned i = 8 * L + 3; i <= 8 * L + 7 && i < n; ++i)
            if (!c[i].isVoid() && !(static_cast<float>(c[i]) == 0.0f)) single = false;
    }
    const unsigned nw = single ? 18 : 23;
    resize(e, nw, w);
    for (unsigned i = 1; i < nw; ++i) w[i] = realBits(i >= nw - 4 ? 1.0f : 0.0f);
    for (unsigned L = 0; L < lines; ++L) {
        const std::string k = upperText(c, 8 * L + 1);
        unsigned first = 0, count = 0;
        // The stress recovery factors of a blank field are 1.0, as the
        // solver takes them (a 0. would turn the recovery off).
        float blank = 0.0f;
        if (k == "K") {
            first = 1;
            count = 6;
        } else if (k == "B") {
            first = 7;
            count = 6;
        } else if (k == "GE") {
            first = 13;
            count = single ? 1 : 6;
        } else if (k == "RCV") {
            first = single ? 14 : 19;
            count = 4;
            blank = 1.0f;
        } else {
            continue;
        }
        for (unsigned v = 0; v < count && 8 * L + 2 + v < n; ++v)
            w[first + v] = realFieldOr(c, 8 * L + 2 + v, blank);
    }
}

// PBEAM: end A, then station blocks by their SO (YES: two lines with C-F;
// YESA and NO: one line, C-F taken from end A and zero respectively), then
// the two lines of the end words. At the last station (end B) blank section
// values take those of end A; at an intermediate station they are
// interpolated linearly between the two ends by the station's X/XB, as the
// solver takes them. Blank K1, K2 are 1.0, and the blank end B values of the
// end words (NSI, CW, M1, M2, N1, N2) are those of end A.
void readPbeam(const card& c, int*& w, elemprop& e, resizeWords resize) {
    const unsigned n = c.getNbrFields();
    resize(e, 197, w);
    zero(w, 197);
    w[1] = intField(c, 1);
    w[5] = realBits(1.0f);
    w[6] = 0;
    for (unsigned i = 2; i <= 15; ++i) w[5 + i] = realField(c, i);
    unsigned f = 16;
    // The first field of each station's block.
    unsigned block[11] = {};
    int s = 0;
    while (f < n && c[f].isChar()) {
        const std::string so = upperText(c, f);
        if (so != "YES" && so != "YESA" && so != "NO")
            DRAVIK_RAISE(fn, "invalid values for SO");
        ++s;
        if (s > 10) DRAVIK_RAISE(fn, "invalid number of sections.");
        int* slot = w + 5 + 16 * s;
        block[s] = f;
        slot[0] = realBits(so == "NO" ? 0.0f : 1.0f);
        for (unsigned k = 1; k <= 7; ++k) slot[k] = realField(c, f + k);
        if (so == "YES") {
            for (unsigned k = 8; k <= 15; ++k) slot[k] = realField(c, f + k);
            f += 16;
        } else {
            if (so == "YESA")
                for (unsigned k = 8; k <= 15; ++k) slot[k] = w[5 + k];
            f += 8;
        }
    }
    w[2] = s;
    w[3] = s == 1 ? 1 : 0;
    if (s > 0) {
        const int* a = w + 5;
        int* b = w + 5 + 16 * s;
        for (unsigned k = 2; k <= 7; ++k)
            if (c[block[s] + k].isVoid()) b[k] = a[k];
        for (int i = 1; i < s; ++i) {
            int* m = w + 5 + 16 * i;
            const double x = realOf(m[1]);
            for (unsigned k = 2; k <= 7; ++k) {
                if (!c[block[i] + k].isVoid()) continue;
                const double va = realOf(a[k]), vb = realOf(b[k]);
                m[k] = realBits(static_cast<float>(va + (vb - va) * x));
            }
        }
    }
    for (unsigned k = 0; k < 16 && f + k < n; ++k) w[181 + k] = realField(c, f + k);
    if (c[f].isVoid()) w[181] = realBits(1.0f);
    if (c[f + 1].isVoid()) w[182] = realBits(1.0f);
    // End B of NSI, CW (words 186, 188), M1, M2 (words 191, 192) and N1, N2
    // (words 195, 196), each after its end A word.
    static const unsigned endB[][2] = {{5, 4}, {7, 6}, {10, 8}, {11, 9}, {14, 12}, {15, 13}};
    for (const auto& p : endB)
        if (c[f + p[0]].isVoid()) w[181 + p[0]] = w[181 + p[1]];
}

// The values the solver takes for the blank fields of a PGAP: KB 1e-14 KA,
// KT MU1 KA, MU2 MU1, MAR 100, TRMIN 0.001 (U0, F0, MU1 and TMAX are 0).
void readPgapDefaults(const card& c, int* w) {
    const double ka = realOf(w[3]), mu1 = realOf(w[6]);
    if (c[4].isVoid()) w[4] = realBits(static_cast<float>(1.0e-14 * ka));
    if (c[5].isVoid()) w[5] = realBits(static_cast<float>(mu1 * ka));
    if (c[7].isVoid()) w[7] = w[6];
    if (c[9].isVoid()) w[9] = realBits(100.0f);
    if (c[10].isVoid()) w[10] = realBits(0.001f);
}

// PBARL: the dimensions of the section and NSM (fields 8 to 8 + d), then
// the further value fields up to the last one given, then the closing -1.
// The words follow the section type, not the layout of the card's lines.
void readPbarl(const card& c, int*& w, elemprop& e, resizeWords resize) {
    const unsigned n = c.getNbrFields();
    if (n < 8) DRAVIK_RAISE(fn, "invalid field size for PBARL elemprop definition");
    std::string group = upperText(c, 2);
    if (group.empty()) group = "MSCBML0";
    const std::string type = upperText(c, 3);
    const unsigned d = static_cast<unsigned>(elemprop::getSectionNbrDims(c.getName(), group, type));
    unsigned end = 9 + d;
    for (unsigned i = end; i < n; ++i)
        if (!c[i].isVoid()) end = i + 1;
    const unsigned nw = end - 1;
    resize(e, nw, w);
    w[1] = intField(c, 1);
    packText(group, w + 2, 2);
    packText(type, w + 4, 2);
    for (unsigned i = 8; i < end; ++i) w[i - 2] = realField(c, i);
    w[nw - 1] = -1;
}

void readPbeaml(const card& c, int*& w, elemprop& e, resizeWords resize) {
    unsigned m = 0;
    for (unsigned i = 0; i < c.getNbrFields(); ++i)
        if (!c[i].isVoid()) m = i + 1;
    std::string group = upperText(c, 2);
    if (group.empty()) group = "MSCBML0";
    const std::string type = upperText(c, 3);
    const unsigned d = static_cast<unsigned>(elemprop::getSectionNbrDims(c.getName(), group, type));
    const unsigned S = m <= 9 + d ? 1 : 1 + (m - 9 - d + d + 2) / (d + 3);
    const unsigned nw = 10 + d + (S - 1) * (d + 3);
    resize(e, nw, w);
    zero(w, nw);
    w[1] = intField(c, 1);
    packText(group, w + 2, 2);
    packText(type, w + 4, 2);
    unsigned i = 8;
    for (; i <= 8 + d && i < m; ++i) w[i] = realField(c, i);
    i = 9 + d;
    while (i < m) {
        const std::string so = upperText(c, i);
        if (so.empty() || so == "YES")
            w[i] = realBits(1.0f);
        else if (so == "NO")
            w[i] = 0;
        else
            DRAVIK_RAISE(fn, "invalid values for SO");
        ++i;
        for (unsigned k = 0; k < d + 2 && i < m; ++k, ++i) w[i] = realField(c, i);
    }
    w[nw - 1] = -1;
}

void readPshell(const card& c, int*& w, elemprop& e, resizeWords resize) {
    resize(e, 11, w);
    zero(w, 11);
    w[1] = intField(c, 1);
    w[2] = realField(c, 2);
    w[3] = intField(c, 3);
    w[4] = realFieldOr(c, 4, 1.0f);
    w[5] = intField(c, 5);
    w[6] = c[6].isVoid() ? 0x3F555555 : realField(c, 6);
    w[7] = realField(c, 7);
    const float t = realOf(w[2]);
    w[8] = realFieldOr(c, 8, -0.5f * t);
    w[9] = realFieldOr(c, 9, 0.5f * t);
    w[10] = intField(c, 10);
}

void readPsolid(const card& c, int*& w, elemprop& e, resizeWords resize) {
    resize(e, 7, w);
    zero(w, 7);
    w[1] = intField(c, 1);
    w[2] = intField(c, 2);
    struct kw {
        const char* text;
        int code;
    };
    auto keyed = [&](unsigned i, const kw* list, unsigned nl, const char* msg) {
        if (c[i].isVoid()) return 0;
        if (c[i].isInteger()) return intField(c, i);
        const std::string t = upperText(c, i);
        for (unsigned k = 0; k < nl; ++k)
            if (t == list[k].text) return list[k].code;
        DRAVIK_RAISE(fn, msg);
    };
    static const kw in[] = {{"BUBBLE", 0}, {"TWO", 2}, {"THREE", 3}};
    static const kw stress[] = {{"GRID", 0}, {"GAUSS", 1}};
    static const kw isop[] = {{"REDUCED", 0}, {"FULL", 1}};
    w[3] = keyed(3, in, 3, "invalid \"IN\" field for PSOLID elemprop definition");
    w[4] = keyed(4, stress, 2, "invalid \"STRESS\" field for PSOLID elemprop definition");
    w[5] = keyed(5, isop, 2, "invalid \"ISOP\" field for PSOLID elemprop definition");
    if (c[6].isInteger() || c[6].isReal())
        DRAVIK_RAISE(fn, "invalid \"FCTN\" field for PSOLID elemprop definition");
    const std::string fctn = c[6].isVoid() ? std::string("SMEC") : upperText(c, 6);
    packText(fctn, w + 6, 1);
}

// Stiffness, mass and damping fields given as integers keep their value
// (blank is 0.0, a text is refused); ids other than integers take their
// default.
void readPfast(const card& c, int*& w, elemprop& e, resizeWords resize) {
    resize(e, 25, w);
    zero(w, 25);
    w[2] = realField(c, 1);
    auto realOrInteger = [&](unsigned i) {
        return c[i].isInteger() ? realBits(static_cast<float>(static_cast<int>(c[i])))
                                : realField(c, i);
    };
    w[12] = realOrInteger(10);
    w[13] = realOrInteger(11);
    w[17] = c[2].isInteger() ? intField(c, 2) : -1;
    w[18] = c[3].isInteger() ? intField(c, 3) : 0;
    for (unsigned i = 0; i < 6; ++i) w[19 + i] = realOrInteger(4 + i);
}

// The cards of several properties: PDAMP and PMASS (one a pair of fields),
// PELAS and PVISC (two of four fields: PID K GE S; PID CE CR and an unused
// field; the second one when its PID is given). sized(n) gives the work
// property n zeroed words, w pointing at them; store() stores it under the
// PID of its word 0. False for a card of another kind, left unread.
template <class Sized, class Store>
bool readSeveral(const card& c, int kind, int*& w, Sized sized, Store store) {
    const unsigned n = c.getNbrFields();
    switch (kind) {
    case propType::PDAMP:
    case propType::PMASS:
        for (unsigned k = 0; 2 * k < n; ++k) {
            if (k > 0 && c[2 * k].isVoid()) continue;
            sized(2);
            w[0] = intField(c, 2 * k);
            w[1] = realField(c, 2 * k + 1);
            store();
        }
        return true;
    case propType::PELAS:
    case propType::PVISC: {
        const unsigned nw = kind == propType::PELAS ? 4 : 3;
        for (unsigned k = 0; k < 2; ++k) {
            const unsigned f = 4 * k;
            if (k > 0 && c[f].isVoid()) continue;
            sized(nw);
            w[0] = intField(c, f);
            for (unsigned i = 1; i < nw; ++i) w[i] = realField(c, f + i);
            store();
        }
        return true;
    }
    default:
        return false;
    }
}

// The words of a card of one property into the work property e, but its
// PID (word 0); sized as for readSeveral.
template <class Sized>
void readOne(const card& c, int kind, int*& w, elemprop& e, Sized sized, resizeWords resize) {
    const unsigned n = c.getNbrFields();
    switch (kind) {
    case propType::PDAMP5:
        sized(3);
        w[1] = intField(c, 1);
        w[2] = realField(c, 2);
        break;
    case propType::PDAMPT:
        sized(2);
        w[1] = intField(c, 1);
        break;
    case propType::PELAST:
        sized(4);
        for (unsigned i = 1; i < 4; ++i) w[i] = intField(c, i);
        break;
    case propType::PROD:
        if (n < 3) DRAVIK_RAISE(fn, "invalid field size for PROD elemprop definition");
        sized(6);
        w[1] = intField(c, 1);
        for (unsigned i = 2; i < 6; ++i) w[i] = realField(c, i);
        break;
    case propType::PSHEAR:
    case propType::PTUBE:
        sized(6);
        w[1] = intField(c, 1);
        for (unsigned i = 2; i < 6; ++i) w[i] = realField(c, i);
        if (kind == propType::PTUBE) {
            // A blank T is a solid tube (OD/2), a blank OD2 a constant
            // diameter.
            if (c[3].isVoid()) w[3] = realBits(0.5f * realOf(w[2]));
            if (c[5].isVoid()) w[5] = w[2];
        }
        break;
    case propType::PGAP:
        sized(11);
        for (unsigned i = 1; i < 11; ++i) w[i] = realField(c, i);
        readPgapDefaults(c, w);
        break;
    case propType::PBAR:
        sized(19);
        w[1] = intField(c, 1);
        // Field 7 is no field of the card (the solver leaves it
        // unread): word 7 stays 0.
        for (unsigned i = 2; i < 19; ++i)
            if (i != 7) w[i] = realField(c, i);
        break;
    case propType::PBEND:
    case propType::PLPLANE:
    case propType::PLSOLID:
        sized(kind == propType::PBEND ? 26 : kind == propType::PLPLANE ? 11 : 7);
        w[1] = intField(c, 1);
        break;
    case propType::PBUSHT:
        sized(25);
        break;
    case propType::PBUSH1D:
        sized(38);
        break;
    case propType::PSHELL:
        if (n < 4) DRAVIK_RAISE(fn, "invalid field size for PSHELL elemprop definition");
        readPshell(c, w, e, resize);
        break;
    case propType::PSOLID:
        if (n < 2) DRAVIK_RAISE(fn, "invalid field size for PSOLID elemprop definition");
        readPsolid(c, w, e, resize);
        break;
    case propType::PFAST:
        readPfast(c, w, e, resize);
        break;
    case propType::PBUSH:
        readPbush(c, w, e, resize);
        break;
    case propType::PCOMP:
        readPcomp(c, w, e, resize);
        break;
    case propType::PCOMPG:
        readPcompg(c, w, e, resize);
        break;
    case propType::PBEAM:
        readPbeam(c, w, e, resize);
        break;
    case propType::PBARL:
        readPbarl(c, w, e, resize);
        break;
    case propType::PBEAML:
        readPbeaml(c, w, e, resize);
        break;
    default:
        DRAVIK_RAISE(fn, "unknown elemprop type");
    }
}

} // namespace

void elemprop::scanBdfCard(propertyMap& props, const scanBdf::card& c) {
    struct access {
        static void resize(elemprop& e, unsigned n, int*& w) {
            e.setNbrWords(n);
            w = e.words;
        }
    };
    try {
        // One work property serves the cards of a thread: its words are
        // reallocated only when a card's kind has another count.
        thread_local threadOwned<elemprop> eSlot;
        elemprop& e = eSlot.get();
        const int pid = intField(c, 0);
        const int kind = propType::getIdFromName(c.getName());
        if (kind < 0) DRAVIK_RAISE(fn, "unknown elemprop type");
        int* w = nullptr;
        e.type = kind;
        // Stores the work property under the PID of word 0.
        auto store = [&]() {
            e.id = e.words[0];
            elemprop::store(props, e);
        };
        auto sized = [&](unsigned nw) {
            access::resize(e, nw, w);
            zero(w, nw);
        };
        if (readSeveral(c, kind, w, sized, store)) return;
        readOne(c, kind, w, e, sized, access::resize);
        w[0] = pid;
        store();
    }
    DRAVIK_TRACE("elemprop::scanBdfCard")
}

} // namespace nastran
} // namespace dravik
