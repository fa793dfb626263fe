#include "NASTRAN/util/op2Entries.hpp"

#include <cstring>
#include <iostream>
#include <string>

namespace dravik {
namespace nastran {
namespace op2Entries {

bool writer::writes(const fileVersion& v) const {
    switch (by) {
    case nxRange:
        return v.writer() == fileVersion::nx && v.release() >= from && v.release() <= until;
    case headerText:
        return v.writer() == fileVersion::other && v.text() == text;
    case noHeader:
        return v.writer() == fileVersion::unnamed;
    case nobody:
        break;
    }
    return false;
}

bool form::writtenBy(const fileVersion& v) const {
    for (unsigned k = 0; k < nbrWriters; ++k)
        if (writers[k].writes(v)) return true;
    return false;
}

bool form::idsRead(const int* w, unsigned first, unsigned end, bool ascending) const {
    for (unsigned p = first; p + size <= end; p += size) {
        if (ascending && p > first && w[p] <= w[p - size]) return false;
        unsigned word = p;
        for (const char* c = letters; *c != '\0';) {
            const char letter = *c++;
            unsigned n = 0;
            while (*c >= '0' && *c <= '9') n = 10 * n + static_cast<unsigned>(*c++ - '0');
            const unsigned stop = word + (n == 0 ? 1 : n);
            const int least = letter == 'I' ? 1 : letter == 'G' ? 0 : -1;
            if (letter == 'I' || letter == 'G' || letter == 'C') {
                for (; word < stop; ++word)
                    if (w[word] < least) return false;
            }
            word = stop;
        }
    }
    return true;
}

int formOf(const kindRow& row, const int* w, unsigned first, unsigned end, const fileVersion& v) {
    if (end < first) return -1;
    return decide(
        row.forms, row.nbrForms(), v,
        [&](unsigned k) {
            const unsigned n = row.forms[k].words();
            return n > 0 && (end - first) % n == 0;
        },
        [&](unsigned k) { return row.forms[k].idsRead(w, first, end, row.ids == ascendingIds); });
}

void recordLine(const std::string& lead, int w0, int w1, int w2, int length) {
    std::cout << lead + "record(" + std::to_string(w0) + "," + std::to_string(w1) + "," +
                     std::to_string(w2) + ") of length " + std::to_string(length)
              << std::endl;
}

} // namespace op2Entries
} // namespace nastran
} // namespace dravik
