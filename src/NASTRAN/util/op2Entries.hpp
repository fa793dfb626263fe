#ifndef DRAVIK_NASTRAN_UTIL_OP2ENTRIES_HPP
#define DRAVIK_NASTRAN_UTIL_OP2ENTRIES_HPP

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace dravik {
namespace nastran {

// The entries of the records of the OP2 model blocks. A record holds the
// entries of one kind after its three code words, and the solver's versions
// write some kinds in entries of more than one size. The layout of a record
// is decided by what the file says, in this order:
//   - its three code words choose the kind (its row in a reader's table);
//   - the forms of the kind whose entry size divides the words after them
//     are those that fit;
//   - of several, a form under which the entries' ids cannot be the ids of
//     the record is out: an id that must be an id is not one, or the ids do
//     not ascend where the files show the solver writing the kind's records
//     by ascending ids;
//   - of several left, the one that the version named by the file's tape
//     header is shown, by a real file, to write;
//   - where that does not decide, the first of the row (the form the files
//     show most).
// A real never decides anything: any bit pattern is a real the solver may
// have written (a coordinate of 1e-32, a NaN, -0.). A record that one form
// fits is always read.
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

// The versions that a real file shows writing a form: the NX releases from
// one to another (both named by files that show the form), the writer whose
// tape header holds a text, or the files without a tape header.
struct writer {
    enum who { nobody, nxRange, headerText, noHeader };
    who by;
    double from, until;
    const char* text;
    bool writes(const fileVersion& v) const;
};
constexpr writer nx(double from, double until) { return {writer::nxRange, from, until, nullptr}; }
constexpr writer tapeHeader(const char* text) { return {writer::headerText, 0.0, 0.0, text}; }
constexpr writer noTapeHeader() { return {writer::noHeader, 0.0, 0.0, nullptr}; }

// The words that the letters of a form stand for, written with counts
// ("I2G20" is 22 words).
constexpr unsigned lettersSize(const char* c) {
    unsigned words = 0;
    while (*c != '\0') {
        ++c;
        unsigned n = 0;
        while (*c >= '0' && *c <= '9') n = 10 * n + static_cast<unsigned>(*c++ - '0');
        words += n == 0 ? 1 : n;
    }
    return words;
}

// A form of the entries of a kind: its letters, one a word, which say what
// an entry holds word by word, its size in words, and the versions shown to
// write it. Only the ids decide anything of the letters:
//   I  an id: a positive integer;
//   G  a grid point, a component code or an optional id: 0 or more;
//   C  a coordinate system: -1 or more;
//   F  a flag or a small code;
//   R  a real;
//   M  THETA or MCID: a real, or a coordinate system;
//   V  X1 or G0: a real, or a grid point;
//   X  any word (texts, and the words the library keeps uninterpreted).
// The size is given with the letters, and a table that gives a size other
// than the letters' does not compile.
class form {
public:
    static constexpr unsigned maxWriters = 3;

    constexpr form() = default;
    template <class... W>
    constexpr form(const char* l, unsigned words, W... by)
        : letters(l), size(lettersSize(l) == words ? words : throw "size differs from the letters"),
          writers{by...}, nbrWriters(sizeof...(W)) {
        static_assert(sizeof...(W) <= maxWriters, "too many writers of one form");
    }
    bool given() const { return letters != nullptr; }
    unsigned words() const { return size; }
    // Whether a file of the version is shown to write the form.
    bool writtenBy(const fileVersion& v) const;
    // Whether the words [first, end) of w, cut into entries of the form,
    // hold ids where the letters say; ascending: the first word of each
    // entry, its id, above that of the entry before.
    bool idsRead(const int* w, unsigned first, unsigned end, bool ascending) const;

private:
    const char* letters = nullptr;
    unsigned size = 0;
    writer writers[maxWriters] = {};
    unsigned nbrWriters = 0;
};

// Whether the files show the solver writing the records of a kind by
// ascending ids: every record of more than one entry of the kind in the
// fixtures and the corpus holds them so.
enum idOrder : bool { orderNotShown = false, ascendingIds = true };

// The words in which a reader writes its table, taken in with
// "using namespace op2Entries::tableWords;" where the table stands.
namespace tableWords {
using op2Entries::form;
using op2Entries::noTapeHeader;
using op2Entries::nx;
using op2Entries::tapeHeader;
constexpr idOrder sorted = ascendingIds, notShown = orderNotShown;
} // namespace tableWords

// The row of a record in the table of a reader: the record's three code
// words, the kind of its entries, the order of their ids and the forms of
// the kind in that record, none for a kind whose entries are told apart by
// their own words (a count, a closing word).
struct kindRow {
    static constexpr unsigned maxForms = 3;
    int w0, w1, w2;
    int kind;
    idOrder ids;
    form forms[maxForms];
    unsigned nbrForms() const {
        unsigned n = 0;
        while (n < maxForms && forms[n].given()) ++n;
        return n;
    }
};

// The row of a record by its three code words in a reader's table; null for
// a record of no kind. All three words decide: the record of another card
// may share the second word of a kind.
template <std::size_t N>
const kindRow* rowOf(const kindRow (&table)[N], int w0, int w1, int w2) {
    for (const kindRow& r : table)
        if (r.w0 == w0 && r.w1 == w1 && r.w2 == w2) return &r;
    return nullptr;
}

// The choice among the n forms of a kind, as the comment of this namespace
// says: fits(k) when form k fits the record, idsRead(k) when the ids of its
// entries read as ids. -1 when no form fits.
template <class Fits, class IdsRead>
int decide(const form* forms, unsigned n, const fileVersion& v, Fits fits, IdsRead idsRead) {
    unsigned fitting = 0;
    for (unsigned k = 0; k < n; ++k)
        if (fits(k)) fitting |= 1u << k;
    if (fitting == 0) return -1;
    // Each step keeps the forms of the test where it keeps any.
    const auto narrow = [&](auto test) {
        if ((fitting & (fitting - 1)) == 0) return;
        unsigned kept = 0;
        for (unsigned k = 0; k < n; ++k)
            if ((fitting >> k & 1u) != 0 && test(k)) kept |= 1u << k;
        if (kept != 0) fitting = kept;
    };
    narrow(idsRead);
    narrow([&](unsigned k) { return forms[k].writtenBy(v); });
    unsigned first = 0;
    while ((fitting >> first & 1u) == 0) ++first;
    return static_cast<int>(first);
}

// The form of the entries in the words [first, end) of w, a record of the
// row's kind: its index in the row, or -1 when no form's entries fill the
// words.
int formOf(const kindRow& row, const int* w, unsigned first, unsigned end, const fileVersion& v);

// Writes the line of a record that a reader passes over, in one write:
// lead, then "record(w0,w1,w2) of length n" (lead ends with its blank, as
// "      Skipping PBUSH ").
void recordLine(const std::string& lead, int w0, int w1, int w2, int length);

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

} // namespace op2Entries
} // namespace nastran
} // namespace dravik

#endif
