#ifndef DRAVIK_NASTRAN_UTIL_OP2ENTRIES_HPP
#define DRAVIK_NASTRAN_UTIL_OP2ENTRIES_HPP

#include <cstddef>
#include <cstdint>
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
//   - of several, a form under which an id that must be an id is not one (0
//     or negative) is out for sure; of those left, the forms under which the
//     ids ascend, where the files show the solver writing the kind's records
//     by ascending ids, come before those under which they do not;
//   - where that leaves several, the version named by the file's tape header
//     decides where the files tell which of them it writes (writtenForms),
//     and the record is read with a line that names it, the forms that fit
//     and the form read; where they do not tell, it is passed over with a
//     line that names it and the forms that fit.
// A real never decides anything: any bit pattern is a real the solver may
// have written (a coordinate of 1e-32, a NaN, -0.). A record that one form
// fits is always read, and none is read in a guessed form without a word.
// The writers that the tables list for each form are those real files show
// writing it: a test walks every OP2 file of the fixtures and the corpus and
// fails on a record whose length and ids tell a form that the table does
// not list for the file's writer (recordForms, writtenForms).
namespace op2Entries {

// A release of the NX writer, as its tape header numbers it: "2019.2" is
// 2019 and 2, "2306" is 2306 and 0. Releases are ordered by their numbers.
struct release {
    unsigned major = 0, minor = 0;
    constexpr bool operator<(const release& o) const {
        return major < o.major || (major == o.major && minor < o.minor);
    }
    constexpr bool operator==(const release& o) const {
        return major == o.major && minor == o.minor;
    }
};

// The release a text numbers (digits, then a point and digits or not);
// false when it numbers none.
constexpr bool releaseOf(const char* t, release& r) {
    if (*t < '0' || *t > '9') return false;
    unsigned a = 0, b = 0;
    for (; *t >= '0' && *t <= '9'; ++t) {
        if (a > 99999) return false;
        a = 10 * a + static_cast<unsigned>(*t - '0');
    }
    if (*t == '.') {
        ++t;
        if (*t < '0' || *t > '9') return false;
        for (; *t >= '0' && *t <= '9'; ++t) {
            if (b > 99999) return false;
            b = 10 * b + static_cast<unsigned>(*t - '0');
        }
    }
    if (*t != '\0') return false;
    r = {a, b};
    return true;
}

// The solver version that wrote a file, as its tape header names it in
// eight characters: "NX" and a release ("NX2019.2", "NX10.1  "), or the text
// of the other writers ("XXXXXXXX", "V2005R3B"). Some writers follow the
// text with a version record whose first characters number their release
// ("20200   0   "): the version is then the text and that number, as lines
// name it ("XXXXXXXX 20200"). A file without a tape header names none.
class fileVersion {
public:
    enum family { unnamed, nx, other };

    fileVersion() = default;
    explicit fileVersion(const std::string& text, const std::string& record = std::string())
        : name(text) {
        std::size_t end = name.find_last_not_of(' ');
        name.erase(end == std::string::npos ? 0 : end + 1);
        if (name.compare(0, 2, "NX") == 0) {
            kind = nx;
            numbered = releaseOf(name.c_str() + 2, number);
        }
        const std::size_t first = record.find_first_not_of(' ');
        if (first != std::string::npos) {
            const std::size_t last = record.find(' ', first);
            name += (name.empty() ? "" : " ") + record.substr(first, last - first);
        }
        if (!name.empty() && kind == unnamed) kind = other;
    }
    family writer() const { return kind; }
    // Whether the text of an NX version numbers its release, and the
    // release (2206.5 is 2206 and 5).
    bool hasRelease() const { return numbered; }
    release nxRelease() const { return number; }
    const std::string& text() const { return name; }

private:
    std::string name;
    family kind = unnamed;
    bool numbered = false;
    release number;
};

// A version that a real file shows writing a form: an NX release, the
// writer whose tape header holds a text, or the files without a tape header.
struct writer {
    enum who { nobody, nxRelease, headerText, noHeader };
    who by = nobody;
    release r;
    const char* text = nullptr;
};
constexpr writer nx(const char* number) {
    writer w{writer::nxRelease, {}, nullptr};
    return releaseOf(number, w.r) ? w : throw "not a release number";
}
constexpr writer tapeHeader(const char* text) { return {writer::headerText, {}, text}; }
constexpr writer noTapeHeader() { return {writer::noHeader, {}, nullptr}; }

// How the ids of the entries of a form read: one that must be an id is not
// one; all are, but the entries' ids do not ascend; all are and ascend.
enum idsTest { notIds, idsUnordered, idsAscending };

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
// A count follows a letter for that many words ("I2G20" is 22 words). The
// letters are read once, into the runs of words that hold ids; the size is
// given with them, and a table that gives a size other than the letters'
// does not compile. The forms of the kinds whose entries are closed by a
// word of their own (RBE2, RBE3) are the words after each closing word
// (afterClosing).
class form {
public:
    static constexpr unsigned maxWriters = 4, maxRuns = 6;

    constexpr form() = default;
    template <class... W>
    constexpr form(const char* l, unsigned words, W... by) : writers{by...}, nbrWriters(sizeof...(W)) {
        static_assert(sizeof...(W) <= maxWriters, "too many writers of one form");
        unsigned word = 0;
        while (*l != '\0') {
            const char letter = *l++;
            unsigned n = 0;
            while (*l >= '0' && *l <= '9') n = 10 * n + static_cast<unsigned>(*l++ - '0');
            if (n == 0) n = 1;
            int least = 0;
            if (leastOfId(letter, least)) {
                if (nbrRuns > 0 && runs[nbrRuns - 1].least == least &&
                    runs[nbrRuns - 1].first + runs[nbrRuns - 1].count == word)
                    runs[nbrRuns - 1].count += n;
                else if (nbrRuns < maxRuns)
                    runs[nbrRuns++] = {word, n, least};
                else
                    throw "too many runs of ids in one form";
            }
            word += n;
        }
        size = word == words && words > 0 ? words : throw "size differs from the letters";
        isGiven = true;
    }
    template <class... W>
    static constexpr form afterClosing(unsigned words, W... by) {
        form f;
        f.size = words;
        f.closing = true;
        f.isGiven = true;
        const writer w[] = {writer{}, by...};
        static_assert(sizeof...(W) <= maxWriters, "too many writers of one form");
        for (unsigned k = 0; k < sizeof...(W); ++k) f.writers[k] = w[k + 1];
        f.nbrWriters = sizeof...(W);
        return f;
    }
    bool given() const { return isGiven; }
    unsigned words() const { return size; }
    // Whether the form is the words after each closing word of an entry.
    bool afterClosingWord() const { return closing; }
    unsigned nbrWritersShown() const { return nbrWriters; }
    const writer& writerShown(unsigned k) const { return writers[k]; }
    // How the ids of the words [first, end) of w, cut into entries of the
    // form, read: the ids where the letters say, and the first word of each
    // entry, its id, above that of the entry before.
    idsTest idsOf(const int* w, unsigned first, unsigned end) const;

private:
    // The least value of the words of an id letter (I, G, C); false for a
    // letter that holds no id.
    static constexpr bool leastOfId(char letter, int& least) {
        if (letter != 'I' && letter != 'G' && letter != 'C') return false;
        least = letter == 'I' ? 1 : letter == 'G' ? 0 : -1;
        return true;
    }
    struct run {
        unsigned first = 0, count = 0;
        int least = 0;
    };
    unsigned size = 0;
    bool isGiven = false, closing = false;
    run runs[maxRuns] = {};
    unsigned nbrRuns = 0;
    writer writers[maxWriters] = {};
    unsigned nbrWriters = 0;
};

// Whether the files show the solver writing the records of a kind by
// ascending ids: every record of more than one entry of the kind in the
// fixtures and the corpus holds them so.
enum idOrder : bool { notShown = false, sorted = true };

// The words in which a reader writes its table, taken in with
// "using namespace op2Entries::tableWords;" where the table stands.
namespace tableWords {
using op2Entries::form;
using op2Entries::noTapeHeader;
using op2Entries::notShown;
using op2Entries::nx;
using op2Entries::sorted;
using op2Entries::tapeHeader;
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

// Of the forms of the row in the mask, those that files of the version are
// known to write. Of a writer's releases (NX by number; the other writers by
// their header text; files without a header), the last that files show
// writing a form of the kind stands for every later release and the first
// for every earlier one; a release between two shown releases writes what
// both write, and one shown writing several writes none of them that is
// known. A file of another writer or without a tape header that no file
// shows, or of an NX version without a release number, writes none that is
// known.
unsigned writtenForms(const kindRow& row, const fileVersion& v, unsigned mask);

// A record, as its lines name it: the kind, its three code words and its
// length.
struct recordNamed {
    const std::string& kind;
    const int* codes;
    int length;
};

// The forms of the row that a record is in, as far as the record itself
// tells (the comment of this namespace but its last step): fits(k) when form
// k fits the record, ids(k) how the ids of its entries read (idsTest). A
// mask of the forms: none when no form fits or when every form that fits is
// ruled out by its ids, several when the ids leave several.
template <class Fits, class Ids>
unsigned formsLeft(const kindRow& row, Fits fits, Ids ids) {
    const unsigned n = row.nbrForms();
    unsigned fitting = 0;
    for (unsigned k = 0; k < n; ++k)
        if (fits(k)) fitting |= 1u << k;
    if ((fitting & (fitting - 1)) == 0) return fitting;
    unsigned positive = 0, ascending = 0;
    for (unsigned k = 0; k < n; ++k) {
        if ((fitting >> k & 1u) == 0) continue;
        const idsTest t = ids(k);
        if (t != notIds) positive |= 1u << k;
        if (t == idsAscending || (t == idsUnordered && row.ids == notShown)) ascending |= 1u << k;
    }
    return ascending != 0 ? ascending : positive;
}

// The forms of the row that the record w of len words (its three code words
// first), a record of the row's kind, is in: formsLeft of the forms whose
// entry size divides the words after the codes, by the ids of their entries.
unsigned formsOf(const kindRow& row, const int* w, unsigned len);

// What chosenForm gives for a record passed over with the line of its forms.
constexpr int passedOver = -2;

// The form read of a record in the forms of the mask left (formsLeft): -1
// when it holds none (the caller writes the line of a record of entries of
// unknown size), the one it holds, and of several the one the version
// writes, with the line of the forms, or passedOver, with its line, when
// the version does not tell which of them the file writes.
int chosenForm(const kindRow& row, const fileVersion& v, const recordNamed& rec, unsigned left);

// The form of the entries of the record w of len words, a record of the
// row's kind, as the comment of this namespace says (formsOf, then
// chosenForm).
int formOf(const kindRow& row, const int* w, unsigned len, const fileVersion& v,
           const std::string& kind);

// The row of a model record in its reader's table, null for a record of no
// kind, and the forms of the row the record is in (formsLeft): what the
// record tells of its form before the version decides. Each model reader
// gives them for a record of its blocks by its static op2RecordForms(w,
// len): element (GEOM2), mpc (GEOM4), elemprop (EPT), material (MPT).
struct recordForms {
    const kindRow* row = nullptr;
    unsigned left = 0;
};

// The recordForms of the record w of len words, rowOf(w) giving the row of
// its three code words (null for a record of no kind), its entries of the
// sizes of the forms (formsOf); no row for a record shorter than its codes.
template <class RowOf>
recordForms formsOfRecord(RowOf rowOf, const int* w, unsigned len) {
    const kindRow* row = len < 3 ? nullptr : rowOf(w);
    return {row, row != nullptr ? formsOf(*row, w, len) : 0u};
}

// The lead of the line of a record that a reader passes over: six blanks,
// "Skipping ", what, and a blank.
inline std::string skipping(const std::string& what) { return "      Skipping " + what + " "; }

// Writes a line about a record, in one write: lead, then
// "record(w0,w1,w2) of length n" (codes, the three code words), then tail
// (recordLine(skipping("PBUSH"), ...) is the line of a PBUSH record passed
// over).
void recordLine(const std::string& lead, const int* codes, int length,
                const std::string& tail = std::string());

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
