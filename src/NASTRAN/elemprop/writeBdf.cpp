/*
 * Turns an elemprop, a type code with an array of 32-bit words, into a Nastran property card. The
 * stream operator chooses a layout by type code, collects the fields in one shared card object and
 * passes it to scanBdf::writeValues at the end. The helpers read words as floats, cut trailing
 * defaults and translate flags. The write method wraps a plain stream and lists types without a
 * layout in one line.
 */
#include <cmath>
#include <cstring>
#include <iostream>
#include <string>

#include "COMMON/util/err.hpp"
#include "COMMON/util/util.hpp"
#include "NASTRAN/elemprop/elemprop.hpp"
#include "NASTRAN/scanBdf/scanBdf.hpp"
#include "NASTRAN/util/pfManip.hpp"

namespace dravik {
namespace nastran {

namespace {

const char* const fnOut = "opfManip& dravik::operator<<(opfManip &opf,const elemprop &in)";

inline float realOf(int w) {
    float f;
    std::memcpy(&f, &w, sizeof f);
    return f;
}

// Index after the last word of [first, last] that differs from def (NaN
// differs from everything); first when all hold it.
unsigned lastDifferent(const int* w, unsigned first, unsigned last, float def) {
    // i stays one past the word tested, so the unsigned index cannot wrap below zero. With first
    // 1, last 3 and words 2.5, 0, 0 the result is 2, and reals(c, w, 1, 2) then writes just the
    // 2.5.
    for (unsigned i = last + 1; i > first; --i) {
        const float v = realOf(w[i - 1]);
        if (!(v == def)) return i;
    }
    return first;
}

void reals(scanBdf::card& c, const int* w, unsigned first, unsigned end) {
    for (unsigned i = first; i < end; ++i) c.addField(realOf(w[i]));
}

std::string text(const int* w, int n) { return util::convertWordsToString(n, w, true); }

void so(scanBdf::card& c, int word) {
    const float v = realOf(word);
    if (v == 0.0f)
        c.addField("NO");
    else if (v == 1.0f)
        c.addField("YES");
    else
        DRAVIK_RAISE(fnOut, "invalid value for SO.");
}

} // namespace

opfManip& operator<<(opfManip& opf, const elemprop& in) {
    static scanBdf::card c;
    try {
        // The card is static and keeps the fields of the previous call, even one that raised, so
        // it is emptied first.
        c.initFields();
        const int type = in.getType();
        const unsigned n = in.getNbrWords();
        const int* w = in.getWords();
        const std::string name = elemprop::propType::getNameFromId(type);
        if (name.empty())
            DRAVIK_RAISE("dravik::operator<<(opfManip &opf,const elemprop &in)",
                         "unknown elemprop type");
        // These types have a name but no case below; returning here keeps them from the default
        // branch, which raises. The write method repeats the list, so both must change together.
        if (type == 7 || type == 25 || type == 31 || type == 46 || type == 47) {
            opf << name << in.getId();
            opf.getOstream() << " -- not totally supported elemprop -- " << std::endl;
            return opf;
        }
        c.setName(name);
        c.addField(w[0]);
        switch (type) {
        case 2: case 4:
            reals(c, w, 1, 2);
            break;
        case 3:
            reals(c, w, 1, lastDifferent(w, 1, 3, 0.0f));
            break;
        case 9:
            c.addField(w[1]);
            reals(c, w, 2, lastDifferent(w, 2, 5, 0.0f));
            break;
        case 10: case 16:
            c.addField(w[1]);
            reals(c, w, 2, 6);
            break;
        case 12:
            c.addField(w[1]);
            reals(c, w, 2, 3);
            break;
        case 13:
            for (unsigned i = 1; i < 4; ++i) c.addField(w[i]);
            break;
        case 18:
            reals(c, w, 1, 3);
            break;
        case 21:
            reals(c, w, 1, 11);
            break;
        case 87:
            c.addField(w[1]);
            break;
        case 23:
            c.addField(w[1]);
            c.addField(realOf(w[2]));
            c.addField(w[3]);
            c.addField(realOf(w[4]));
            c.addField(w[5]);
            reals(c, w, 6, 10);
            c.addField(w[10]);
            break;
        case 24:
            for (unsigned i = 1; i < 6; ++i) c.addField(w[i]);
            c.addField(text(w + 6, 1));
            break;
        case 14: {
            // The id, six K, six B and four RCV words make 17; one GE word brings 18, six bring
            // 23. The count alone tells the two layouts apart and moves RCV from word 14 to word
            // 19.
            if (n != 18 && n != 23)
                DRAVIK_RAISE("dravik::operator<<(opfManip &opf,const elemprop &in)",
                             "invalid number of words for PBUSH output.");
            const bool single = n == 18;
            const struct {
                const char* key;
                unsigned first, count;
                float def;
            } groups[] = {{"K", 1, 6, 0.f},
                          {"B", 7, 6, 0.f},
                          {"GE", 13, single ? 1u : 6u, 0.f},
                          {"RCV", single ? 14u : 19u, 4, 1.f}};
            for (const auto& g : groups) {
                const unsigned end = lastDifferent(w, g.first, g.first + g.count - 1, g.def);
                if (end == g.first) continue;
                if (c.getNbrFields() % 8 == 0) c.addField("");
                c.addField(g.key);
                reals(c, w, g.first, end);
                if (single && std::string(g.key) == "GE")
                    for (int k = 0; k < 5; ++k) c.addField("");
            }
            break;
        }
        case 20: {
            const unsigned end = std::max(2u, lastDifferent(w, 2, 18, 0.0f));
            c.addField(w[1]);
            reals(c, w, 2, std::min(end, 7u));
            // Word 7 is not written. Its blank is the eighth field after the name, so word 8 opens
            // the next line of the card.
            if (end > 7) c.addField("");
            if (end > 8) reals(c, w, 8, end);
            break;
        }
        case 27:
        case 200: {
            const int w1 = w[1];
            unsigned plies = static_cast<unsigned>(std::abs(static_cast<long>(w1)));
            // The check counts the plies before the halving below: w1 = -4 needs 8 + 5 * 4 = 28
            // words, then type 27 writes the first two plies and marks the card SYM.
            if (8 + 5 * static_cast<unsigned long>(plies) > n)
                DRAVIK_RAISE(fnOut, "invalid number of words for PCOMP or PCOMPG.");
            if (type == 27 && w1 < 0) plies /= 2;
            c.addField(realOf(w[2]));
            c.addField(realOf(w[3]));
            // A blank SB: no bond check, where 0. would be a zero allowable.
            if (realOf(w[4]) == 0.0f)
                c.addField("");
            else
                c.addField(realOf(w[4]));
            static const char* const ft[] = {"", "HILL", "HOFF", "TSAI", "STRN"};
            c.addField(w[5] >= 1 && w[5] <= 4 ? ft[w[5]] : "");
            reals(c, w, 6, 8);
            c.addField(w1 < 0 && type == 27 ? "SYM" : "");
            for (unsigned i = 0; i < plies; ++i) {
                const int* s = w + 8 + 5 * i;
                if (type == 200) c.addField(s[0]);
                c.addField(s[1]);
                c.addField(realOf(s[2]));
                c.addField(realOf(s[3]));
                c.addField(s[4] == 0 ? "NO" : "YES");
                // Five ply fields and three blanks fill a line of eight, so the next ply starts a
                // new one; the last ply needs no filler.
                if (type == 200 && i + 1 < plies)
                    for (int k = 0; k < 3; ++k) c.addField("");
            }
            break;
        }
        case 54: {
            const int stations = w[2];
            if (stations < 0 || stations > 10) DRAVIK_RAISE(fnOut, "invalid number of sections.");
            c.addField(w[1]);
            reals(c, w, 7, 21);
            for (int s = 1; s <= stations; ++s) {
                // Blocks of 16 words start at word 5. Block 0 is written above without its first
                // two words; station 1 starts at word 21 and station 10 ends at word 180, just
                // before the closing words.
                const int* st = w + 5 + 16 * s;
                so(c, st[0]);
                c.addField(realOf(st[1]));
                reals(c, st, 2, 8);
                // A NO station has no stress recovery points.
                if (realOf(st[0]) != 0.0f) reals(c, st, 8, 16);
            }
            reals(c, w, 181, 197);
            break;
        }
        case 91:
        case 92: {
            if (n < 7) DRAVIK_RAISE(fnOut, "invalid number of words for PBARL or PBEAML.");
            c.addField(w[1]);
            const std::string group = text(w + 2, 2), sec = text(w + 4, 2);
            c.addField(group);
            c.addField(sec);
            for (int k = 0; k < 4; ++k) c.addField("");
            // The last word is left out, and trailing zero words are cut. Since n is at least 7,
            // last cannot wrap; it stops at 5 when no value remains.
            unsigned last = n - 2;
            while (last >= 6 && w[last] == 0) --last;
            if (type == 91) {
                for (unsigned i = 6; i <= last && last != 5; ++i) c.addField(realOf(w[i]));
            } else {
                const unsigned nd =
                    static_cast<unsigned>(elemprop::getSectionNbrDims("PBEAML", group, sec));
                for (unsigned i = 8; i <= last && last >= 8; ++i) {
                    // A station takes nd + 3 words, the flag first, counted from word 6. With nd =
                    // 4 the next flags are at words 13 and 20; words 6 and 7 of the first station
                    // are not written.
                    if ((i - 6) % (nd + 3) == 0)
                        so(c, w[i]);
                    else
                        c.addField(realOf(w[i]));
                }
            }
            break;
        }
        case 135:
            c.addField(realOf(w[2]));
            if (w[17] == -1)
                c.addField("");
            else
                c.addField(w[17]);
            if (w[18] == -1)
                c.addField("");
            else
                c.addField(w[18]);
            reals(c, w, 19, 25);
            // The card order differs from the word order: words 12 and 13 close the card, after 19
            // to 24.
            reals(c, w, 12, 14);
            break;
        default:
            DRAVIK_RAISE("dravik::operator<<(opfManip &opf,const elemprop &in)",
                         "unknown elemprop type");
        }
        // A card reaches the stream only here, so an error raised while filling it leaves nothing
        // half written.
        scanBdf::writeValues(opf, c);
        return opf;
    }
    DRAVIK_TRACE("dravik::operator<<(opfManip &opf,const elemprop &in)")
}

void elemprop::write(std::ostream& os) const {
    try {
        opfManip opf = leftField(os);
        opf << narrowField;
        // A type without a name is listed with an empty name here, where the operator would raise.
        if (propType::getNameFromId(type).empty() || type == 7 || type == 25 || type == 31 ||
            type == 46 || type == 47) {
            opf << propType::getNameFromId(type) << id;
            os << " -- not totally supported elemprop -- " << std::endl;
            return;
        }
        opf << *this;
    }
    DRAVIK_TRACE("elemprop::write(ostream &os)")
}

} // namespace nastran
} // namespace dravik
