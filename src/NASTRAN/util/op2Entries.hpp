#ifndef DRAVIK_NASTRAN_UTIL_OP2ENTRIES_HPP
#define DRAVIK_NASTRAN_UTIL_OP2ENTRIES_HPP

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

namespace dravik {
namespace nastran {

// The entries of the records of the OP2 model blocks. A record holds the
// entries of one kind after its three code words, and the solver's versions
// write some kinds in entries of more than one size. The layout of a record
// is decided by what the file says: its code words choose the kind, the
// entry sizes of the kind that divide the words after them choose the
// layouts that fit, and where several still fit, the version that the file's
// tape header names chooses among them. The values of the entries decide
// nothing, since any bit pattern is a real the solver may have written (a
// coordinate of 1e-32, a NaN, -0.): only a tie that nothing in the file
// decides is broken by whether the entries read as entries of a layout, and
// a record that one layout fits is always read.
namespace op2Entries {

// The solver version that wrote a file, as its tape header names it in
// eight characters: "NX" and a release ("NX2019.2", "NX10.1  "), or the text
// of the other writers ("XXXXXXXX", "V2005R3B"). A file without a tape
// header names none.
class fileVersion {
public:
    enum family { unnamed, nx, other };

    fileVersion() = default;
    explicit fileVersion(const std::string& text) : name(text) {
        std::size_t end = name.find_last_not_of(' ');
        name.erase(end == std::string::npos ? 0 : end + 1);
        if (name.empty()) return;
        kind = other;
        if (name.compare(0, 2, "NX") != 0) return;
        kind = nx;
        char* stop = nullptr;
        const double r = std::strtod(name.c_str() + 2, &stop);
        if (stop != name.c_str() + 2 && r > 0.0) number = r;
    }
    family writer() const { return kind; }
    // The release number of an NX version (8.5, 2019.2, 2206.5); 0 when the
    // text gives none, and for the other writers.
    double release() const { return number; }
    const std::string& text() const { return name; }

private:
    std::string name;
    family kind = unnamed;
    double number = 0.0;
};

// The versions that write a form of a kind's entries: the NX releases from
// nxFrom up to nxUntil (excluded), and the other writers when others. The
// default is every version.
struct writtenBy {
    double nxFrom = 0.0;
    double nxUntil = 1e9;
    bool others = true;

    // 1 when the version writes the form, 0 when it does not, -1 when the
    // file does not tell (no version named, or an NX text without release
    // where the form belongs to some releases only).
    int writes(const fileVersion& v) const {
        switch (v.writer()) {
        case fileVersion::unnamed:
            return -1;
        case fileVersion::other:
            return others ? 1 : 0;
        case fileVersion::nx:
            if (nxFrom >= nxUntil) return 0;
            if (v.release() == 0.0) return nxFrom <= 0.0 && nxUntil >= 1e9 ? 1 : -1;
            return v.release() >= nxFrom && v.release() < nxUntil ? 1 : 0;
        }
        return -1;
    }
};
// The forms of one family of writers.
inline writtenBy nxReleases(double from = 0.0, double until = 1e9) {
    return writtenBy{from, until, false};
}
inline writtenBy otherWriters() { return writtenBy{0.0, 0.0, true}; }
// A form that no version is known to write (the layout of the cards
// themselves): read only where it alone fits, or where nothing else decides.
inline writtenBy noKnownWriter() { return writtenBy{0.0, 0.0, false}; }

// The letters of a layout, one a word, which say what an entry of the
// layout holds word by word; they break the ties that nothing in the file
// decides, and nothing else:
//   I  an id: a positive integer;
//   G  a grid point, a component code or an optional id: 0 or more;
//   C  a coordinate system: -1 or more;
//   F  a flag or a small code: -1 to 999999;
//   R  a real: 0 (either sign), or a finite float of magnitude 2^-100
//      (about 8e-31) at least (an integer word read as a real is a denormal
//      or a tiny number);
//   M  THETA or MCID: a real, or a coordinate system;
//   V  X1 or G0: a real, or a grid point;
//   X  any word (texts, and the words the library keeps uninterpreted).
inline bool realReads(int w) {
    const std::uint32_t u = static_cast<std::uint32_t>(w);
    const std::uint32_t exponent = (u >> 23) & 0xFFu;
    return (u & 0x7FFFFFFFu) == 0 || (exponent >= 27 && exponent != 0xFFu);
}

inline bool wordReads(char letter, int w) {
    switch (letter) {
    case 'I': return w >= 1;
    case 'G': return w >= 0;
    case 'C': return w >= -1;
    case 'F': return w >= -1 && w <= 999999;
    case 'R': return realReads(w);
    case 'M': return w >= -1 || realReads(w);
    case 'V': return w >= 0 || realReads(w);
    default: return true;
    }
}

// The letters of an entry, written with counts: "I2G20" is two ids and
// twenty grid points; and the versions that write it.
class layout {
public:
    layout(const char* compact, writtenBy writers = writtenBy()) : by(writers) {
        for (const char* c = compact; *c != '\0';) {
            const char letter = *c++;
            unsigned n = 0;
            while (*c >= '0' && *c <= '9') n = 10 * n + static_cast<unsigned>(*c++ - '0');
            for (unsigned k = 0; k < (n == 0 ? 1 : n); ++k) add(letter);
        }
    }
    unsigned size() const { return static_cast<unsigned>(low.size()); }
    const writtenBy& writers() const { return by; }
    // Whether the words of an entry read as the letters say. Every word is
    // tested, without a branch (the loop vectorizes): an integer within the
    // letter's bounds, or a real where the letter allows one.
    bool reads(const int* entry) const {
        unsigned bad = 0;
        const std::size_t n = low.size();
        for (std::size_t k = 0; k < n; ++k) {
            const std::uint32_t u = static_cast<std::uint32_t>(entry[k]);
            const std::uint32_t exponent = (u >> 23) & 0xFFu;
            const unsigned isReal = ((u & 0x7FFFFFFFu) == 0) | ((exponent >= 27) & (exponent != 0xFFu));
            const unsigned inRange = (u - low[k]) <= span[k];
            bad |= ~((integer[k] & inRange) | (real[k] & isReal)) & 1u;
        }
        return bad == 0;
    }

private:
    // Word k reads as an integer of [low, low + span] when integer is 1, as
    // a real when real is 1.
    std::vector<std::uint32_t> low, span;
    std::vector<unsigned> integer, real;
    writtenBy by;
    void add(char letter) {
        const auto from = [this](std::int32_t l, std::int32_t h, unsigned isInteger,
                                 unsigned isReal) {
            low.push_back(static_cast<std::uint32_t>(l));
            span.push_back(static_cast<std::uint32_t>(h) - static_cast<std::uint32_t>(l));
            integer.push_back(isInteger);
            real.push_back(isReal);
        };
        const std::int32_t top = 0x7FFFFFFF;
        switch (letter) {
        case 'I': from(1, top, 1, 0); break;
        case 'G': from(0, top, 1, 0); break;
        case 'C': from(-1, top, 1, 0); break;
        case 'F': from(-1, 999999, 1, 0); break;
        case 'R': from(0, 0, 0, 1); break;
        case 'M': from(-1, top, 1, 1); break;
        case 'V': from(0, top, 1, 1); break;
        default: from(-top - 1, top, 1, 0); break;
        }
    }
};

// Whether the words [first, end) of w are whole entries of l that all read.
inline bool entriesRead(const layout& l, const int* w, unsigned first, unsigned end) {
    const unsigned n = l.size();
    if (n == 0 || end < first || (end - first) % n != 0) return false;
    for (unsigned p = first; p < end; p += n)
        if (!l.reads(w + p)) return false;
    return true;
}

// The choice among the forms of a record that fit it (fits[k]): the one
// that the file's version writes; where it writes several or none of them,
// those it does not exclude. A tie that remains is broken by reads(k), true
// when the entries of form k read as entries; where that does not decide
// either, the first of the tie is taken. -1 when no form fits.
template <class Reads>
int decide(const std::vector<writtenBy>& by, const std::vector<bool>& fits,
           const fileVersion& v, Reads reads) {
    std::vector<int> tie;
    for (int verdict : {1, -1}) {
        for (std::size_t k = 0; k < fits.size(); ++k)
            if (fits[k] && by[k].writes(v) == verdict) tie.push_back(static_cast<int>(k));
        if (!tie.empty()) break;
    }
    if (tie.empty())
        for (std::size_t k = 0; k < fits.size(); ++k)
            if (fits[k]) tie.push_back(static_cast<int>(k));
    if (tie.size() <= 1) return tie.empty() ? -1 : tie[0];
    int reading = -1;
    for (int k : tie) {
        if (!reads(k)) continue;
        if (reading >= 0) return tie[0];
        reading = k;
    }
    return reading >= 0 ? reading : tie[0];
}

// The layout of the entries in the words [first, end) of w, among the
// layouts of their kind: its index, or -1 when no layout's entries fill the
// words.
inline int layoutOf(const std::vector<layout>& ls, const int* w, unsigned first, unsigned end,
                    const fileVersion& v) {
    std::vector<writtenBy> by;
    std::vector<bool> fits;
    for (const layout& l : ls) {
        by.push_back(l.writers());
        fits.push_back(end >= first && l.size() > 0 && (end - first) % l.size() == 0);
    }
    return decide(by, fits, v, [&](int k) {
        return entriesRead(ls[static_cast<std::size_t>(k)], w, first, end);
    });
}

// A real of double precision, held in two words (the records of the solver's
// double-precision output), as a float, whatever its value: beyond the
// range of floats it is an infinity, below it zero or a denormal. The stream
// puts every word of the file in the host's order, so the half that comes
// first in the file comes first in w: the low half in a little-endian file,
// the high half in a big-endian one. swapped: the file's byte order is not
// the host's.
inline float doubleOf(const int* w, bool swapped) {
    const std::uint16_t one = 1;
    unsigned char first;
    std::memcpy(&first, &one, 1);
    const bool bigEndianFile = (first == 0) != swapped;
    const std::uint64_t lo = static_cast<std::uint32_t>(w[bigEndianFile ? 1 : 0]),
                        hi = static_cast<std::uint32_t>(w[bigEndianFile ? 0 : 1]);
    const std::uint64_t bits = lo | (hi << 32);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    // Beyond the floats the conversion itself is undefined: the infinity of
    // the sign is given (a NaN passes as a NaN).
    if (d > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
    if (d < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

inline std::vector<layout> layouts(std::initializer_list<layout> forms) {
    return std::vector<layout>(forms);
}

// The layouts of the entries of a kind, the kind's own first, as the
// readers table them.
struct kindLayouts {
    int kind;
    std::vector<layout> forms;
};

// The row of a kind in a table of kindLayouts; null when it has none.
inline const kindLayouts* rowOf(const std::vector<kindLayouts>& table, int kind) {
    for (const kindLayouts& k : table)
        if (k.kind == kind) return &k;
    return nullptr;
}

// The three code words of a record and the kind of its entries. A record is
// of a kind when all three words are those of one of the kind's records: the
// record of another card may share the second word of a kind.
struct recordCodes {
    int w0, w1, w2, kind;
};

// The kind of a record by its code words in a table of recordCodes; -1 for a
// record of no kind.
template <std::size_t N>
int kindOfRecord(const recordCodes (&table)[N], int w0, int w1, int w2) {
    for (const recordCodes& c : table)
        if (c.w0 == w0 && c.w1 == w1 && c.w2 == w2) return c.kind;
    return -1;
}

} // namespace op2Entries
} // namespace nastran
} // namespace dravik

#endif
