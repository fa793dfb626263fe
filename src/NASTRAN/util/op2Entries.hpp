#ifndef DRAVIK_NASTRAN_UTIL_OP2ENTRIES_HPP
#define DRAVIK_NASTRAN_UTIL_OP2ENTRIES_HPP

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace dravik {
namespace nastran {

// The entries of the records of the OP2 model blocks. A record holds the
// entries of one kind after its three code words, and the solver's versions
// write some kinds in entries of more than one size: a record is read in the
// one layout of its kind whose entries fill its words exactly and all read
// as entries, word by word. A layout that merely divides the length cuts the
// words into entries that do not read (a real where an id stands, an id
// where a real stands), so the record is never cut into garbage.
namespace op2Entries {

// The letters of a layout, one a word:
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
// twenty grid points.
class layout {
public:
    explicit layout(const char* compact) {
        for (const char* c = compact; *c != '\0';) {
            const char letter = *c++;
            unsigned n = 0;
            while (*c >= '0' && *c <= '9') n = 10 * n + static_cast<unsigned>(*c++ - '0');
            for (unsigned k = 0; k < (n == 0 ? 1 : n); ++k) add(letter);
        }
    }
    unsigned size() const { return static_cast<unsigned>(low.size()); }
    // Every word is tested, without a branch (the loop vectorizes): an
    // integer within the letter's bounds, or a real where the letter allows
    // one.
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
inline bool fills(const layout& l, const int* w, unsigned first, unsigned end) {
    const unsigned n = l.size();
    if (n == 0 || end < first || (end - first) % n != 0) return false;
    for (unsigned p = first; p < end; p += n)
        if (!l.reads(w + p)) return false;
    return true;
}

// The one of the layouts that fills the words [first, end) of w: its index,
// or -1 when none does, or more than one (the record cannot tell which
// version wrote it).
inline int onlyLayout(const std::vector<layout>& ls, const int* w, unsigned first,
                      unsigned end) {
    int found = -1;
    for (std::size_t k = 0; k < ls.size(); ++k) {
        if (!fills(ls[k], w, first, end)) continue;
        if (found >= 0) return -1;
        found = static_cast<int>(k);
    }
    return found;
}

// A real of double precision, held in two words (the records of the solver's
// double-precision output), as a float: false when it is no number, lies
// beyond the range of floats, or is a tiny number that only words of
// integers give. The stream puts every word of the file in the host's
// order, so the half that comes first in the file comes first in w: the
// low half in a little-endian file, the high half in a big-endian one.
// swapped: the file's byte order is not the host's.
inline bool doubleReads(const int* w, bool swapped, float& x) {
    const std::uint16_t one = 1;
    unsigned char first;
    std::memcpy(&first, &one, 1);
    const bool bigEndianFile = (first == 0) != swapped;
    const std::uint64_t lo = static_cast<std::uint32_t>(w[bigEndianFile ? 1 : 0]),
                        hi = static_cast<std::uint32_t>(w[bigEndianFile ? 0 : 1]);
    const std::uint64_t bits = lo | (hi << 32);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    if (!std::isfinite(d) || std::fabs(d) > 3.4e38 || (d != 0.0 && std::fabs(d) < 1e-30))
        return false;
    x = static_cast<float>(d);
    return true;
}

inline std::vector<layout> layouts(std::initializer_list<const char*> compact) {
    std::vector<layout> out;
    for (const char* c : compact) out.emplace_back(c);
    return out;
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

} // namespace op2Entries
} // namespace nastran
} // namespace dravik

#endif
