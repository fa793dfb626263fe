/*
 * Turns the token lists of deck frames into 22-word Samcef frames and stores them in the database.
 * Each list is first sorted by keyword into a frameValues, which also notes the reference frame in
 * force at the origin and at each vector. The type, origin, axes and renumbering are then checked
 * and packed into the words, with a mask bit set for each word given. References are stored as
 * plain ids and not looked up here, so a frame may name one that comes later in the lists.
 */
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "COMMON/util/err.hpp"
#include "SAMCEF/coordSys/coordSys.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"
#include "SAMCEF/scanDat/warning.hpp"

namespace dravik {
namespace samcef {

namespace {

using value = scanDat::value;

const char* const func = "coordSys::scanSamcef";

// The order must match the keywords array below, since keywordOf turns an array index into a
// keyword. V1, V2 and V3 must stay consecutive, because fillAxes reaches them as KW_V1 + v - 1.
enum keyword { NONE = -1, KW_I, KW_TYPE, KW_REFERENCE, KW_ORIGIN, KW_V1, KW_V2, KW_V3, KW_MATRIX, KW_RENUM, NBR_KW };

const value keywords[NBR_KW] = {
    value(value::IDENT, "I"),      value(value::IDENT, "TYPE"),   value(value::IDENT, "REFERENCE"),
    value(value::IDENT, "ORIGIN"), value(value::IDENT, "V1"),     value(value::IDENT, "V2"),
    value(value::IDENT, "V3"),     value(value::IDENT, "MATRIX"), value(value::IDENT, "RENUM")};

keyword keywordOf(const value& tok) {
    if (!tok.isIdent()) return NONE;
    for (int k = 0; k < NBR_KW; ++k)
        if (tok == keywords[k]) return static_cast<keyword>(k);
    return NONE;
}

// Stores the bit pattern of f in an integer word; memcpy avoids the undefined behaviour of writing
// through a cast pointer.
void setFloat(std::int32_t* words, int k, float f) { std::memcpy(words + k, &f, sizeof f); }

// The axis k with e_a x e_b = sign * e_k, for two different axes a and b.
void crossAxis(int a, int b, int& k, int& sign) {
    // The three axes add up to 6: a = 3 and b = 1 give k = 2 with sign 1, while a = 1 and b = 3
    // give k = 2 with sign -1.
    k = 6 - a - b;
    sign = ((a == 1 && b == 2) || (a == 2 && b == 3) || (a == 3 && b == 1)) ? 1 : -1;
}

// Brings 4 and 5 back to 1 and 2; one subtraction is enough, as the callers pass at most 3 + 2.
int wrap(int i) { return i > 3 ? i - 3 : i; }

bool signedAxis(int i) { return (i >= 1 && i <= 3) || (i >= -3 && i <= -1); }

oneShotWarning renumTwo("Warning:   renumbering of local vectors to be checked!");
oneShotWarning renumFour("Warning:   renumbering of local vectors to be checked!");

// The values of one frame's token list under each keyword, and the
// reference frame in force when each vector was given.
struct frameValues {
    std::vector<value> vals[NBR_KW];
    int refs[NBR_KW] = {0, 0, 0, 0, 0, 0, 0, 0, 0};

    void read(const std::vector<value>& tokens) {
        for (auto& v : vals) v.clear();
        for (int& r : refs) r = 0;
        int currentRef = 0;
        keyword current = NONE;
        for (const value& tok : tokens) {
            const keyword kw = keywordOf(tok);
            if (kw != NONE) {
                current = kw;
                continue;
            }
            switch (current) {
            case NONE:
                DRAVIK_RAISE(func, "unknown keyword");
            // A reference holds for the origin and vectors that follow it until another replaces
            // it. REFERENCE 5 before ORIGIN and REFERENCE 0 before V1 leave 5 for the origin and 0
            // for V1.
            case KW_REFERENCE:
                currentRef = static_cast<int>(tok);
                break;
            case KW_ORIGIN:
            case KW_V1:
            case KW_V2:
            case KW_V3:
                refs[current] = currentRef;
                vals[current].push_back(tok);
                break;
            default:
                vals[current].push_back(tok);
                break;
            }
        }
    }
};

// The frame type of the "TYPE" word: its first three letters.
int frameType(const value& word) {
    const std::string typeText = static_cast<const char*>(word);
    // Only the start of the word counts, so CAR and CARTESIAN both give SAMCORR; the comparison is
    // case-sensitive.
    if (typeText.compare(0, 3, "CAR") == 0 && typeText.size() >= 3) return coordSys::SAMCORR;
    if (typeText.compare(0, 3, "CYL") == 0 && typeText.size() >= 3) return coordSys::SAMCORC;
    if (typeText.compare(0, 3, "SPH") == 0 && typeText.size() >= 3) return coordSys::SAMCORS;
    DRAVIK_RAISE(func, "invalid \"TYPE\" specified");
}

// The three axes, from a "MATRIX" of nine values or from V1, V2 and V3.
void fillAxes(const frameValues& f, std::int32_t* w) {
    const std::vector<value>& matrix = f.vals[KW_MATRIX];
    if (matrix.size() == 9) {
        if (!f.vals[KW_V1].empty()) DRAVIK_RAISE(func, "V1 and MATRIX parameters incompatible");
        if (!f.vals[KW_V2].empty()) DRAVIK_RAISE(func, "V2 and MATRIX parameters incompatible");
        if (!f.vals[KW_V3].empty()) DRAVIK_RAISE(func, "V3 and MATRIX parameters incompatible");
        for (int v = 1; v <= 3; ++v) {
            // A matrix is taken in the basic frame, whatever REFERENCE came before it.
            w[5 * v + 2] = 0;
            for (int k = 0; k < 3; ++k) setFloat(w, 5 * v + 3 + k, static_cast<float>(matrix[3 * (v - 1) + k]));
            // Marks words 5v+2 to 5v+5, whose bits are one lower: for v = 1, words 7 to 10 and
            // bits 6 to 9.
            w[0] |= std::int32_t(0xF) << (5 * v + 1);
        }
    } else if (matrix.empty()) {
        static const char* const messages[3] = {"invalid definition of V1", "invalid definition of V2",
                                                "invalid definition of V3"};
        for (int v = 1; v <= 3; ++v) {
            const keyword kw = static_cast<keyword>(KW_V1 + v - 1);
            if (f.vals[kw].size() != 3) DRAVIK_RAISE(func, messages[v - 1]);
            w[5 * v + 2] = f.refs[kw];
            for (int k = 0; k < 3; ++k) setFloat(w, 5 * v + 3 + k, static_cast<float>(f.vals[kw][k]));
            w[0] |= std::int32_t(0xF) << (5 * v + 1);
        }
    } else {
        DRAVIK_RAISE(func, "invalid definition of matrix");
    }
}

// The axis pairs of a "RENUM" of two integers (the first axes of two cyclic
// orders) or four (two signed pairs, the third following from them).
void renumberingPairs(const std::vector<value>& renum, int pairs[3][2]) {
    if (renum.size() == 2) {
        renumTwo.print();
        const int i1 = static_cast<int>(renum[0]);
        const int j1 = static_cast<int>(renum[1]);
        if (i1 < 1 || i1 > 3) DRAVIK_RAISE(func, "invalid i1 parameter");
        if (j1 < 1 || j1 > 3) DRAVIK_RAISE(func, "invalid j1 parameter");
        // With i1 = 2 and j1 = 3 the pairs are (2, 3), (3, 1) and (1, 2).
        for (int p = 0; p < 3; ++p) {
            pairs[p][0] = wrap(i1 + p);
            pairs[p][1] = wrap(j1 + p);
        }
        return;
    }
    if (renum.size() != 4) DRAVIK_RAISE(func, "2 or 4 integers must follow \"RENUM\" argument");
    renumFour.print();
    int i1 = static_cast<int>(renum[0]);
    int j1 = static_cast<int>(renum[1]);
    if (!signedAxis(i1)) DRAVIK_RAISE(func, "invalid i1 parameter");
    if (!signedAxis(j1)) DRAVIK_RAISE(func, "invalid j1 parameter");
    // Moves the sign of the first axis onto its partner, because the first one later selects a
    // word and must be positive: -1 with 2 becomes 1 with -2.
    if (i1 < 0) {
        i1 = -i1;
        j1 = -j1;
    }
    int i2 = static_cast<int>(renum[2]);
    int j2 = static_cast<int>(renum[3]);
    if (!signedAxis(i2)) DRAVIK_RAISE(func, "invalid i2 parameter");
    if (!signedAxis(j2)) DRAVIK_RAISE(func, "invalid j2 parameter");
    if (i2 < 0) {
        i2 = -i2;
        j2 = -j2;
    }
    // Compared after the signs are moved, so 1 and -1 count as the same axis. Two equal axes have
    // no cross product, and crossAxis would not return a third axis for them.
    if (i1 == i2) DRAVIK_RAISE(func, "unexpected renum problem");
    int k, s;
    crossAxis(i1, i2, k, s);
    const int a = j1 < 0 ? -j1 : j1;
    const int b = j2 < 0 ? -j2 : j2;
    if (a == b) DRAVIK_RAISE(func, "unexpected renum problem");
    int m, t;
    crossAxis(a, b, m, t);
    const int sigma = (j1 < 0 ? -1 : 1) * (j2 < 0 ? -1 : 1);
    pairs[0][0] = i1;
    pairs[0][1] = j1;
    pairs[1][0] = i2;
    pairs[1][1] = j2;
    pairs[2][0] = k;
    // The third pair follows from the cross products of the first two. RENUM 1 2 2 -1 gives k = 3,
    // s = 1, m = 3, t = -1 and sigma = -1, so axis 3 is paired with 3.
    pairs[2][1] = s * t * sigma * m;
}

} // namespace

void coordSys::scanSamcef(dataBase& db, std::map<int, std::vector<scanDat::value>>& lists) {
    try {
        frameValues f;
        coordSys frame;
        for (const auto& entry : lists) {
            f.read(entry.second);
            // The object still holds the previous frame, so it is cleared and sized before any
            // word is written.
            frame.common::coordSys::clear();
            frame.setNbrWords(nbrSamcefWords);
            std::int32_t* w = frame.words;
            // Words without a value hold 0, as the listing shows them.
            for (int k = 0; k < nbrSamcefWords; ++k) w[k] = 0;

            if (f.vals[KW_I].size() != 1)
                DRAVIK_RAISE(func, "\"I\" must be followed by one single integer argument");
            const int id = static_cast<int>(f.vals[KW_I][0]);
            // Id 0 is the basic frame, and negative ids name the element
            // frames of results: a frame of the deck under one of them would
            // be taken for it.
            if (id <= 0) {
                dravik::out() << "frame id = " << id << std::endl;
                DRAVIK_RAISE(func, "coordSys ID must be > 0.");
            }
            frame.setId(id);
            w[1] = id;
            w[0] |= 0x1;

            if (f.vals[KW_TYPE].size() != 1) DRAVIK_RAISE(func, "\"TYPE\" must be specified");
            const int typeId = frameType(f.vals[KW_TYPE][0]);
            frame.common::coordSys::setType(typeId);
            w[2] = typeId;
            w[0] |= 0x2;

            if (f.vals[KW_ORIGIN].size() != 3) DRAVIK_RAISE(func, "invalid definition of origin");
            w[3] = f.refs[KW_ORIGIN];
            for (int k = 0; k < 3; ++k) setFloat(w, 4 + k, static_cast<float>(f.vals[KW_ORIGIN][k]));
            // Bits 2 to 5 stand for words 3 to 6; the reference is marked as given even when it is
            // the default 0.
            w[0] |= 0x4 | 0x8 | 0x10 | 0x20;

            fillAxes(f, w);

            if (!f.vals[KW_RENUM].empty()) {
                int pairs[3][2];
                renumberingPairs(f.vals[KW_RENUM], pairs);
                for (const auto& pair : pairs) {
                    // Axis 1, 2 or 3 leads to word 11, 16 or 21. The first entries of the pairs
                    // are three different axes, so all three words are filled; without RENUM they
                    // stay 0 and unmarked.
                    const int word = 5 * pair[0] + 6;
                    w[word] = pair[1];
                    w[0] |= std::int32_t(1) << (word - 1);
                }
            }

            db.getCoordinateSystems()[id] = frame;
        }
    }
    DRAVIK_TRACE("coordSys::scanSamcef")
}

} // namespace samcef
} // namespace dravik
