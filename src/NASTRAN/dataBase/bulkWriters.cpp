/*
 * Turns constraint, property and material entities, held as arrays of 32-bit words, into cards for
 * the bulk data output. Each public writer switches on the entity's type, copies the words in
 * order into a card as integers, reals or text, and passes the finished card to
 * scanBdf::writeValues. The card is built completely before it is handed over, so an unhandled
 * type or a refused word count ends in a console warning with nothing sent to the output. Word
 * positions are fixed per type, which is why most cases test the count before they index the
 * array.
 */
#include "NASTRAN/dataBase/bulkWriters.hpp"

#include <cstring>
#include <initializer_list>
#include <iostream>
#include <set>
#include <string>

#include "COMMON/util/err.hpp"
#include "NASTRAN/scanBdf/card.hpp"
#include "NASTRAN/util/pfManip.hpp"

namespace dravik {
namespace nastran {
namespace bulkWriters {

namespace {

typedef scanBdf::card card;

// The word carries the bit pattern of a float, so its bytes are copied instead of its value being
// converted. For example 0x3F800000 gives 1.0, where a cast would give 1065353216.0.
float real(int w) {
    float f;
    std::memcpy(&f, &w, sizeof f);
    return f;
}

void notWritten(const std::string& kind, int id) {
    std::cout << "   warning: " << kind << " " << id << " cannot be written as a bulk card."
              << std::endl;
}

// Words [from, to) as fields: integers at the positions of ints, reals
// elsewhere.
void addWords(card& c, const int* w, unsigned from, unsigned to, std::initializer_list<unsigned> ints) {
    // Positions in ints count from the start of w, not from the first word copied. With range 0 to
    // 3 and ints {0, 1}, words 0 and 1 go out as integers and word 2 as a real. The range is not
    // checked here: the caller must know that w holds it.
    const std::set<unsigned> intPos(ints);
    for (unsigned k = from; k < to; ++k) {
        if (intPos.count(k))
            c.addField(w[k]);
        else
            c.addField(real(w[k]));
    }
}

// Fills the current line of eight data fields with blanks, so that the next field opens a new
// line: 10 fields become 16. A count already divisible by 8, zero included, is left alone.
void padTo8(card& c) {
    while (c.getNbrFields() % 8 != 0) c.addField();
}

} // namespace

void writeMpc(opfManip& opf, const mpc& m) {
    try {
        const int* w = m.getWords();
        const unsigned n = m.getNbrWords();
        card c;
        // The card's name doubles as the success mark. Cases with a minimum length test it before
        // setName, so leaving early keeps the name empty and leads to the warning below.
        switch (m.getType()) {
        case 65: // RROD
        case 66: { // RBAR
            const unsigned nw = m.getType() == 65 ? 6 : 8;
            if (n < nw) break;
            c.setName(m.getType() == 65 ? "RROD" : "RBAR");
            // The last word is the only real one, so the loop stops one short of it.
            for (unsigned k = 0; k + 1 < nw; ++k) c.addField(w[k]);
            c.addField(real(w[nw - 1]));
            break;
        }
        case 69: { // RBE2: EID GN CM GM... -1 [ALPHA]
            c.setName("RBE2");
            unsigned k = 0;
            for (; k < n && w[k] != -1; ++k) c.addField(w[k]);
            // k stands on the -1 here, and a word after it is the optional ALPHA. If the list ran
            // to n without a -1, the test fails and nothing is read past the end.
            if (k + 1 < n) c.addField(real(w[k + 1]));
            break;
        }
        case 71: { // RBE3: EID REFGRID REFC (WT C G* -1)* -2 (GM CM)* -3 [ALPHA]
            if (n < 3) break;
            c.setName("RBE3");
            c.addField(w[0]);
            c.addField();
            c.addField(w[1]);
            c.addField(w[2]);
            unsigned k = 3;
            // Each pass writes one weight as a real, then its components and grid points as
            // integers, and steps over the closing -1. Words 1.0 123 5 6 -1 -2 give the fields
            // 1.0, 123, 5, 6 and stop at -2.
            while (k < n && w[k] != -2) {
                c.addField(real(w[k++]));
                for (; k < n && w[k] != -1; ++k) c.addField(w[k]);
                ++k;
            }
            // Steps over the -2, as the later increment does over the -3. If the words ended
            // early, k is already at n or beyond and the tests that follow skip the optional
            // parts.
            ++k;
            if (k < n && w[k] != -3) {
                padTo8(c);
                c.addField(std::string("UM"));
                for (; k < n && w[k] != -3; ++k) c.addField(w[k]);
            }
            ++k;
            if (k < n) {
                padTo8(c);
                c.addField(std::string("ALPHA"));
                c.addField(real(w[k]));
            }
            break;
        }
        case 49: { // MPC: SID (G C A)*, two terms a line
            if (n < 4) break;
            c.setName("MPC");
            c.addField(w[0]);
            // Term t takes words 1+3t to 3+3t, and a trailing incomplete term is dropped. With n =
            // 7, terms 0 and 1 are written.
            for (unsigned t = 0; 1 + 3 * t + 2 < n; ++t) {
                if (t % 2 == 0 && t > 0) {
                    padTo8(c);
                    c.addField();
                }
                if (t % 2 == 1) c.addField();
                c.addField(w[1 + 3 * t]);
                c.addField(w[2 + 3 * t]);
                c.addField(real(w[3 + 3 * t]));
            }
            break;
        }
        case 60: // MPCADD: SID S1..Sn -1
            c.setName("MPCADD");
            for (unsigned k = 0; k < n && w[k] != -1; ++k) c.addField(w[k]);
            break;
        default:
            break;
        }
        if (c.getName().empty()) {
            notWritten(mpc::mpcType::getNameFromId(m.getType()), m.getId());
            return;
        }
        scanBdf::writeValues(opf, c);
    }
    DRAVIK_TRACE("bulkWriters::writeMpc")
}

namespace {

// Codes outside 1 to 4 give an empty text, which compositeCard turns into a blank field to keep
// later fields in place.
const char* ftText(int code) {
    switch (code) {
    case 1: return "HILL";
    case 2: return "HOFF";
    case 3: return "TSAI";
    case 4: return "STRN";
    default: return "";
    }
}

void compositeCard(card& c, const elemprop& p) {
    const int* w = p.getWords();
    const unsigned n = p.getNbrWords();
    const bool g = p.getType() == 200;
    // Eight header words come before five words per ply, so 28 words mean 4 plies. The caller has
    // checked that n is at least 8, without which the unsigned subtraction would wrap.
    const unsigned plies = (n - 8) / 5;
    const bool sym = !g && w[1] < 0;
    c.setName(g ? "PCOMPG" : "PCOMP");
    c.addField(w[0]);
    c.addField(real(w[2]));
    c.addField(real(w[3]));
    c.addField(real(w[4]));
    const std::string ft = ftText(w[5]);
    if (ft.empty())
        c.addField();
    else
        c.addField(ft);
    c.addField(real(w[6]));
    c.addField(real(w[7]));
    // This eighth field is filled even when blank, so that the plies start on a new line.
    if (sym)
        c.addField(std::string("SYM"));
    else
        c.addField();
    // SYM stands for the mirrored half, so only the first half of the plies is written: 8 stored
    // plies give 4.
    const unsigned written = sym ? plies / 2 : plies;
    for (unsigned k = 0; k < written; ++k) {
        const int* s = w + 8 + 5 * k;
        if (g) c.addField(s[0]);
        c.addField(s[1]);
        c.addField(real(s[2]));
        c.addField(real(s[3]));
        c.addField(std::string(s[4] ? "YES" : "NO"));
        // A PCOMPG ply takes a line of its own, while the four fields of a PCOMP ply let two share
        // a line.
        if (g) padTo8(c);
    }
}

} // namespace

void writeProperty(opfManip& opf, const elemprop& p) {
    try {
        const int* w = p.getWords();
        const unsigned n = p.getNbrWords();
        card c;
        c.setName(p.getTypeName());
        bool ok = true;
        switch (p.getType()) {
        case 2:  // PDAMP: PID B
        case 4:  // PMASS: PID M
            ok = n >= 2;
            if (ok) addWords(c, w, 0, 2, {0});
            break;
        case 3: // PELAS: PID K GE S
            ok = n >= 4;
            if (ok) addWords(c, w, 0, 4, {0});
            break;
        case 18: // PVISC: PID CE CR
            ok = n >= 3;
            if (ok) addWords(c, w, 0, 3, {0});
            break;
        case 12: // PDAMP5: PID MID B
            ok = n >= 3;
            if (ok) addWords(c, w, 0, 3, {0, 1});
            break;
        case 87: // PDAMPT: PID TBID
            ok = n >= 2;
            if (ok) addWords(c, w, 0, 2, {0, 1});
            break;
        case 13: // PELAST: PID TKID TGEID TKNID
            ok = n >= 4;
            if (ok) addWords(c, w, 0, 4, {0, 1, 2, 3});
            break;
        case 14: { // PBUSH: PID K1..K6 B1..B6 GE1 [GE2..GE6] SA ST EA ET
            // The count must match exactly because it tells how many GE values there are:
            // 1+6+6+1+4 = 18 or 1+6+6+6+4 = 23. The last four words therefore start at 14 or 19.
            ok = n == 18 || n == 23;
            if (!ok) break;
            const unsigned ge = n == 18 ? 1 : 6;
            c.addField(w[0]);
            c.addField(std::string("K"));
            addWords(c, w, 1, 7, {});
            // PID, the label and six values fill the first line. The blank opens the next one, so
            // that each label falls in its second field.
            c.addField();
            c.addField(std::string("B"));
            addWords(c, w, 7, 13, {});
            c.addField();
            c.addField(std::string("GE"));
            addWords(c, w, 13, 13 + ge, {});
            padTo8(c);
            c.addField();
            c.addField(std::string("RCV"));
            addWords(c, w, 13 + ge, 17 + ge, {});
            break;
        }
        case 91: { // PBARL: PID MID GROUP(2) TYPE(2) DIM... NSM -1
            ok = n >= 8 && w[n - 1] == -1;
            if (!ok) break;
            // Eight characters from two words, plus a terminating zero for the string constructor.
            char text[9] = {};
            c.addField(w[0]);
            c.addField(w[1]);
            std::memcpy(text, w + 2, 8);
            c.addField(std::string(text));
            std::memset(text, 0, sizeof text);
            std::memcpy(text, w + 4, 8);
            c.addField(std::string(text));
            // The four fields so far are padded to a full line, since the dimensions start on the
            // continuation. The closing -1 is not written.
            padTo8(c);
            addWords(c, w, 6, n - 1, {});
            break;
        }
        case 9:  // PROD
        case 10: // PSHEAR
        case 16: // PTUBE
            ok = n >= 6;
            if (ok) addWords(c, w, 0, 6, {0, 1});
            break;
        case 20: // PBAR
            ok = n >= 19;
            if (ok) addWords(c, w, 0, 19, {0, 1});
            break;
        case 21: // PGAP
            ok = n >= 11;
            if (ok) addWords(c, w, 0, 11, {0});
            break;
        case 23: // PSHELL
            ok = n >= 11;
            // The integer positions are the property id and the four material ids; thicknesses,
            // ratios and offsets between them are reals.
            if (ok) addWords(c, w, 0, 11, {0, 1, 3, 5, 10});
            break;
        case 24: { // PSOLID
            ok = n >= 7;
            if (!ok) break;
            addWords(c, w, 0, 6, {0, 1, 2, 3, 4, 5});
            char text[5] = {};
            std::memcpy(text, w + 6, 4);
            c.addField(std::string(text));
            break;
        }
        case 27:
        case 200:
            ok = n >= 8 && (n - 8) % 5 == 0;
            if (ok) compositeCard(c, p);
            break;
        default:
            ok = false;
            break;
        }
        if (!ok) {
            notWritten(p.getTypeName(), p.getId());
            return;
        }
        scanBdf::writeValues(opf, c);
    }
    DRAVIK_TRACE("bulkWriters::writeProperty")
}

void writeMaterial(opfManip& opf, const material& m) {
    try {
        const int* w = m.getWords();
        const unsigned n = m.getNbrWords();
        card c;
        c.setName(m.getTypeName());
        // The name is already set here, so the field count serves as the success mark instead: a
        // refused length or type adds no field.
        switch (m.getType()) {
        case 1: // MAT1
            if (n >= 12) addWords(c, w, 0, 12, {0, 11});
            break;
        case 2: // MAT2
            if (n >= 17) addWords(c, w, 0, 17, {0, 16});
            break;
        case 21: // MAT4
        case 22: // MAT5
            // These kinds are written at whatever length they are stored. An empty array adds no
            // field and is reported.
            addWords(c, w, 0, n, {0});
            break;
        case 25: // MAT8
            if (n >= 19) addWords(c, w, 0, 19, {0});
            break;
        case 26: // MAT9
            if (n >= 32) addWords(c, w, 0, 32, {0, 31});
            break;
        default:
            break;
        }
        if (c.getNbrFields() == 0) {
            notWritten(m.getTypeName(), m.getId());
            return;
        }
        scanBdf::writeValues(opf, c);
    }
    DRAVIK_TRACE("bulkWriters::writeMaterial")
}

} // namespace bulkWriters
} // namespace nastran
} // namespace dravik
