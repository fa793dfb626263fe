/*
 * Turns the packed integer words of an mpc back into text. The stream operator picks a layout by
 * type, fills one card field by field and hands it to scanBdf::writeValues; mpc::write sends some
 * types through that operator and lists the others word by word. Reals sit in the integer array as
 * bit patterns, and negative markers between the lists steer the loops without being written.
 */
#include <cstring>
#include <iomanip>
#include <iostream>

#include "COMMON/util/err.hpp"
#include "NASTRAN/mpc/mpc.hpp"
#include "NASTRAN/scanBdf/scanBdf.hpp"
#include "NASTRAN/util/pfManip.hpp"

namespace dravik {
namespace nastran {

namespace {

// Copies the bits instead of converting the value: the word 1065353216 comes back as 1.0, not as
// 1065353216.0.
inline float realOf(int w) {
    float f;
    std::memcpy(&f, &w, sizeof f);
    return f;
}

// Pads to a multiple of eight fields so that the next field opens a line; rbe3Words refuses UM or
// ALPHA anywhere else. Three fields get five blanks, eight get none.
void blanksToLineEnd(scanBdf::card& c) {
    while (c.getNbrFields() % 8 != 0) c.addField("");
}

} // namespace

opfManip& operator<<(opfManip& opf, const mpc& in) {
    static const char* const fn = "dravik::common::operator<<(opfManip &opf,const mpc &in)";
    static scanBdf::card c;
    try {
        c.initFields();
        const int type = in.getType();
        const unsigned n = in.getNbrWords();
        const int* w = in.getWords();
        const std::string name = mpc::mpcType::getNameFromId(type);
        if (name.empty() || n == 0) DRAVIK_RAISE(fn, "unknown mpc type");
        c.setName(name);
        switch (type) {
        case 49:
            c.addField(in.getId());
            for (unsigned k = 1; k < n; ++k) {
                if (k % 3 == 1) {
                    // Two terms fill fields 1 to 6. The blanks take field 7 and field 0 of the
                    // next line, so word 7 lands in field 9, where mpcWords expects it.
                    if (k >= 4 && k % 6 == 1) {
                        c.addField("");
                        c.addField("");
                    }
                    c.addField(w[k]);
                } else if (k % 3 == 2) {
                    c.addField(w[k]);
                } else {
                    c.addField(realOf(w[k]));
                }
            }
            break;
        case 60:
            for (unsigned k = 0; k + 1 < n; ++k) c.addField(w[k]);
            break;
        case 65:
        case 66: {
            const unsigned size = type == 65 ? 6 : 8;
            if (n < size) DRAVIK_RAISE(fn, "invalid number of words.");
            for (unsigned k = 0; k + 1 < size; ++k) c.addField(w[k]);
            // A zero is left out, since the reader gives 0 for a blank last field.
            if (realOf(w[size - 1]) != 0.0f) c.addField(realOf(w[size - 1]));
            break;
        }
        case 68: {
            c.addField(w[0]);
            unsigned k = 1;
            auto pairs = [&](int end) {
                for (; k + 1 < n && w[k] != end; k += 2) {
                    if (c.getNbrFields() % 8 == 7) {
                        c.addField("");
                        c.addField("");
                    }
                    c.addField(w[k]);
                    c.addField(w[k + 1]);
                }
                // Steps over both words of the closing marker: with 5, 1, 123, -2, -2, 2, 456 the
                // first call stops at index 3 and the second starts at 5.
                k += 2;
            };
            pairs(-2);
            blanksToLineEnd(c);
            c.addField("UM");
            pairs(-1);
            if (k < n) c.addField(realOf(w[k]));
            break;
        }
        case 69:
            // A -1 next to last means that a real follows the list; otherwise the -1 is itself the
            // last word.
            if (n >= 2 && w[n - 2] == -1) {
                for (unsigned k = 0; k + 2 < n; ++k) c.addField(w[k]);
                c.addField(realOf(w[n - 1]));
            } else {
                for (unsigned k = 0; k + 1 < n; ++k) c.addField(w[k]);
            }
            break;
        case 71: {
            if (n < 3) DRAVIK_RAISE(fn, "invalid number of words.");
            c.addField(w[0]);
            c.addField("");
            c.addField(w[1]);
            c.addField(w[2]);
            unsigned k = 3;
            // Each pass writes one group: weight, component, then grid points up to -1. The bits
            // of a positive weight read as a positive integer, so they cannot be mistaken for the
            // -2 that ends the groups.
            while (k < n && w[k] >= -1) {
                c.addField(realOf(w[k++]));
                if (k < n) c.addField(w[k++]);
                while (k < n && w[k] >= 0) c.addField(w[k++]);
                if (k < n && w[k] == -1) ++k;
            }
            if (k < n && w[k] == -2) {
                // When just one word follows the -2, there is neither a UM list nor an ALPHA to
                // align.
                if (k + 2 != n) blanksToLineEnd(c);
                ++k;
                if (k < n && w[k] >= -2) {
                    c.addField("UM");
                    while (k < n && w[k] >= -2) {
                        if (c.getNbrFields() % 8 == 7) {
                            c.addField("");
                            c.addField("");
                        }
                        c.addField(w[k++]);
                    }
                }
            }
            if (k + 1 < n) {
                blanksToLineEnd(c);
                c.addField("ALPHA");
                c.addField(realOf(w[k + 1]));
            }
            break;
        }
        default:
            DRAVIK_RAISE(fn, "unknown mpc type");
        }
        scanBdf::writeValues(opf, c);
        return opf;
    }
    DRAVIK_TRACE("dravik::common::operator<<(opfManip &opf,const mpc &in)")
}

void mpc::write(std::ostream& os) const {
    if (type == 49 || type == 60 || type == 69 || type == 71) {
        opfManip opf = leftField(os);
        opf << narrowField << *this;
        return;
    }
    os << "Nastran MPC with ID = " << id << " and type " << type << std::endl;
    for (unsigned k = 0; k < nbrWords; ++k)
        os << std::setw(12) << k << std::setw(12) << words[k] << std::setw(20)
           << realOf(words[k]) << std::endl;
}

} // namespace nastran
} // namespace dravik
