/*
 * Decides which of a kind's entry forms a record is written in, from the record's length, its ids
 * and, failing those, the version of the file. formOf runs the whole path: formsOf narrows the
 * row's forms to a bit mask, bit k standing for row.forms[k], and chosenForm turns that mask into
 * an index or a negative result. The version is consulted through writtenForms only when several
 * bits remain, and such a tie always writes a line. No state is kept between calls.
 */
#include "NASTRAN/util/op2Entries.hpp"

#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "COMMON/util/err.hpp"

namespace dravik {
namespace nastran {
namespace op2Entries {

// An unordered pair does not end the scan, since a later word below its least value must still
// give notIds. Equal neighbouring ids count as unordered. The form's size must not be 0, or p
// would never advance; formsOf lets no such form through.
idsTest form::idsOf(const int* w, unsigned first, unsigned end) const {
    idsTest t = idsAscending;
    for (unsigned p = first; p + size <= end; p += size) {
        if (p > first && w[p] <= w[p - size]) t = idsUnordered;
        for (unsigned k = 0; k < nbrRuns; ++k) {
            const run& r = runs[k];
            for (unsigned i = p + r.first; i < p + r.first + r.count; ++i)
                if (w[i] < r.least) return notIds;
        }
    }
    return t;
}

unsigned writtenForms(const kindRow& row, const fileVersion& v, unsigned mask) {
    const unsigned n = row.nbrForms();
    // The forms the files show of each writer's release: the release of v
    // itself where one is shown, else the nearest shown before and after.
    unsigned at = 0, before = 0, after = 0;
    bool hasBefore = false, hasAfter = false;
    release below, above;
    for (unsigned k = 0; k < n; ++k) {
        const form& f = row.forms[k];
        for (unsigned i = 0; i < f.nbrWritersShown(); ++i) {
            const writer& w = f.writerShown(i);
            switch (w.by) {
            case writer::headerText:
                // The whole text must match, including the number that fileVersion appends from a
                // version record.
                if (v.writer() == fileVersion::other && v.text() == w.text) at |= 1u << k;
                break;
            case writer::noHeader:
                if (v.writer() == fileVersion::unnamed) at |= 1u << k;
                break;
            case writer::nxRelease:
                if (v.writer() != fileVersion::nx || !v.hasRelease()) break;
                if (w.r == v.nxRelease()) {
                    at |= 1u << k;
                } else if (w.r < v.nxRelease()) {
                    // A nearer release discards the forms gathered for a farther one. With form 0
                    // shown for 10.1 and form 1 for 2019.2, version 2306 ends with below at 2019.2
                    // and before at binary 10.
                    if (!hasBefore || below < w.r) {
                        below = w.r;
                        before = 0;
                        hasBefore = true;
                    }
                    if (w.r == below) before |= 1u << k;
                } else {
                    if (!hasAfter || w.r < above) {
                        above = w.r;
                        after = 0;
                        hasAfter = true;
                    }
                    if (w.r == above) after |= 1u << k;
                }
                break;
            case writer::nobody:
                break;
            }
        }
    }
    unsigned shown = at;
    if (shown == 0 && v.writer() == fileVersion::nx) {
        if (hasBefore && hasAfter)
            shown = before & after;
        else
            shown = hasBefore ? before : after;
    }
    // The mask is applied last, so a form the record has ruled out still counts in finding the
    // nearest releases.
    return shown & mask;
}

namespace {

// The forms of the mask, as a line names them: "entries of 5 or of 10
// words", "entities with 0 or 2 words after each".
std::string formsNamed(const kindRow& row, unsigned mask) {
    std::vector<unsigned> sizes;
    bool closing = false;
    for (unsigned k = 0; k < row.nbrForms(); ++k)
        if ((mask >> k & 1u) != 0) {
            sizes.push_back(row.forms[k].words());
            closing = row.forms[k].afterClosingWord();
        }
    std::string s = closing ? "entities with " : "entries of ";
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        // Sizes 5, 10 and 15 give "entries of 5, of 10 or of 15 words".
        if (i > 0) s += i + 1 == sizes.size() ? " or " : ", ";
        if (i > 0 && !closing) s += "of ";
        s += std::to_string(sizes[i]);
    }
    return s + (closing ? " words after each" : " words");
}

// The files of the version, as a line names them.
std::string writtenBy(const fileVersion& v) {
    return v.writer() == fileVersion::unnamed ? "files without a tape header write" : v.text() + " writes";
}

// Writes the line of a record whose forms tie (the mask holds more than
// one): read in form chosen, or passed over when chosen is negative.
void tieLine(const kindRow& row, const recordNamed& rec, const fileVersion& v, unsigned tied,
             int chosen) {
    const std::string fit = ": " + formsNamed(row, tied) + " fit";
    if (chosen >= 0)
        recordLine("      " + rec.kind + " ", rec.codes, rec.length,
                   fit + "; read as " + formsNamed(row, 1u << chosen) + ", the form that " +
                       writtenBy(v));
    else
        recordLine(skipping(rec.kind), rec.codes, rec.length,
                   fit + ", and the form that " + writtenBy(v) + " is not known");
}

// The index of the one form of a mask of one.
int onlyForm(unsigned mask) {
    // The mask must not be 0, or the loop would find no bit to stop at.
    int k = 0;
    while ((mask >> k & 1u) == 0) ++k;
    return k;
}

} // namespace

int chosenForm(const kindRow& row, const fileVersion& v, const recordNamed& rec, unsigned left) {
    if (left == 0) return -1;
    // Clearing the lowest set bit leaves 0 only for a single form: 4 & 3 is 0, but 6 & 5 is 4.
    if ((left & (left - 1)) == 0) return onlyForm(left);
    const unsigned written = writtenForms(row, v, left);
    const int chosen = written != 0 && (written & (written - 1)) == 0 ? onlyForm(written) : passedOver;
    tieLine(row, rec, v, left, chosen);
    return chosen;
}

unsigned formsOf(const kindRow& row, const int* w, unsigned len) {
    if (len < 3) return 0;
    return formsLeft(
        row,
        [&](unsigned k) {
            // A length of 23 leaves 20 words, which sizes 5 and 10 both divide. A record of its
            // codes alone leaves 0, which fits every non-zero size. The test n > 0 also guards the
            // remainder against a zero divisor.
            const unsigned n = row.forms[k].words();
            return n > 0 && (len - 3) % n == 0;
        },
        [&](unsigned k) { return row.forms[k].idsOf(w, 3, len); });
}

int formOf(const kindRow& row, const int* w, unsigned len, const fileVersion& v,
           const std::string& kind) {
    // Returns before any line could be written, as recordLine reads three code words.
    if (len < 3) return -1;
    const recordNamed rec{kind, w, static_cast<int>(len)};
    return chosenForm(row, v, rec, formsOf(row, w, len));
}

void recordLine(const std::string& lead, const int* codes, int length, const std::string& tail) {
    dravik::out() << lead + "record(" + std::to_string(codes[0]) + "," + std::to_string(codes[1]) + "," +
                         std::to_string(codes[2]) + ") of length " + std::to_string(length) + tail
                  << std::endl;
}

} // namespace op2Entries
} // namespace nastran
} // namespace dravik
