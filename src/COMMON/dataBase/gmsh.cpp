#include "COMMON/dataBase/gmsh.hpp"

#include <algorithm>
#include <exception>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <iterator>
#include <iostream>
#include <locale>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "COMMON/algebra/vector3.hpp"
#include "COMMON/coordSys/coordSys.hpp"
#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/dataBase/gmshRows.hpp"
#include "COMMON/dataBase/gmshText.hpp"
#include "COMMON/element/element.hpp"
#include "COMMON/group/group.hpp"
#include "COMMON/node/node.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/util/err.hpp"

namespace dravik {
namespace common {

void dataBase::fillGmshElements(const group&, std::vector<std::vector<int>>& rows) const {
    try {
        rows.clear();
    }
    DRAVIK_TRACE("dataBase::fillGmshElements")
}

bool dataBase::isScalarPoint(int) const { return false; }

gmshRows::shape gmshRows::shapeOf(const element* el, const dataBase& db) {
    return shapeOf(
        el, [&db](int m) { return db.getNode(m) != nullptr; },
        [&db](int m) { return db.isScalarPoint(m); });
}

namespace {

// Numbers go to the file as the stream writes them by default (six
// significant digits, general notation) or, in binary form, as raw 32-bit
// integers and 64-bit reals in the machine's byte order. Line ends are not
// flushed one by one: the buffer reaches the file at the latest when the
// writer closes it, also when an error ends the writing.

template <class T>
inline void putRaw(std::ostream& os, T v) {
    os.write(reinterpret_cast<const char*>(&v), sizeof v);
}

inline void putInt(std::ostream& os, std::int32_t i) {
    putRaw(os, i);
}

inline void putReal(std::ostream& os, float v) {
    putRaw(os, static_cast<double>(v));
}

// A value of a text file as the stream would print it with its default
// flags (printf's "%g" in the C locale), formatted without the stream's
// locale machinery.
struct asText {
    float v;
};

inline std::ostream& operator<<(std::ostream& os, asText t) {
    char buf[gmshText::longest];
    os.write(buf, gmshText::put(buf, t.v) - buf);
    return os;
}

// Gmsh reads the name of a view as one word (scanf's "%s") into a room of
// 256 bytes: a blank, a tab, a line feed, a carriage return, a vertical tab
// or a form feed ends it, what follows being read as the counts of the view,
// and a name of more than 255 bytes overruns the room.
constexpr std::size_t longestViewName = 255;

// The name of a view as its name line holds it: each byte that would end the
// word turned into "_", and an empty name, which would have Gmsh read the
// step count as the name, written as "_" too.
std::string viewName(const std::string& name) {
    if (name.empty()) return "_";
    std::string out(name);
    for (char& c : out)
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') c = '_';
    return out;
}

// Refuses, under function, a name longer than Gmsh reads, of the view of
// the given place in the file (counted from 0, as Gmsh does) when it is
// known.
constexpr std::size_t placeUnknown = static_cast<std::size_t>(-1);
void checkViewName(const char* function, const std::string& name,
                   std::size_t place = placeUnknown) {
    if (name.size() <= longestViewName) return;
    const std::string view = place == placeUnknown ? "the view" : "view " + std::to_string(place);
    DRAVIK_RAISE(function, "the name of " + view + " holds " + std::to_string(name.size()) +
                               " bytes, more than the " + std::to_string(longestViewName) +
                               " that Gmsh reads");
}

// The values of one time step: the step count 1 and the time 0.
void writeTimeStep(std::ostream& os, bool binary) {
    if (binary) {
        putInt(os, 1);
        putRaw(os, 0.0);
    } else {
        os << "0.0\n";
    }
}

using gmshRows::kindCorners;
using gmshRows::nbrKinds;

// Components written per node, and where each comes from in a value record
// (a symmetric tensor is stored XX, YY, ZZ, XY, YZ, ZX and written row by
// row).
const int tensorComps[9] = {0, 3, 5, 3, 1, 4, 5, 4, 2};
const int vectorComps[3] = {0, 1, 2};
const int scalarComps[1] = {0};

const char* const writeResultText = "dataBase::gmsh::writeResult";

// The values of the record of key k, or null.
const float* findValues(const result::dataMap& data, const result::key& k) {
    const auto it = data.find(k);
    return it == data.end() ? nullptr : it->second.getConstVals();
}

// Look-ups in the entries of a result for keys asked in ascending order, each
// from where the last one ended, with steps that double: a walk over the
// entries and the keys together costs linear time, however the two
// interleave.
class forwardSearch {
public:
    typedef result::dataMap::const_iterator entryIt;

    explicit forwardSearch(const result::dataMap& data) : pos(data.begin()), last(data.end()) {}

    // The values of the record of key k, or null.
    const float* find(const result::key& k) {
        skip([&k](const result::key& x) { return x < k; });
        return pos != last && pos->first == k ? pos->second.getConstVals() : nullptr;
    }

    // The entries of element e, [first, second).
    std::pair<entryIt, entryIt> element(int e) {
        skip([e](const result::key& x) { return x.getElemId() < e; });
        return {pos, ahead(pos, [e](const result::key& x) { return x.getElemId() <= e; })};
    }

private:
    // The first entry from `from` on that below(key) does not hold for.
    template <class Below>
    entryIt ahead(entryIt from, Below below) const {
        std::size_t step = 1;
        while (static_cast<std::size_t>(last - from) > step && below(from[step].first)) {
            from += step;
            step *= 2;
        }
        const entryIt bound = static_cast<std::size_t>(last - from) > step ? from + step : last;
        return std::partition_point(from, bound,
                                    [&below](const result::dataMap::value_type& x) {
                                        return below(x.first);
                                    });
    }
    template <class Below>
    void skip(Below below) {
        pos = ahead(pos, below);
    }

    entryIt pos;
    entryIt last;
};

// In the entries [first, last) of element e: the values of the record drawn
// at its corner m or, with m -999, at its centre: the first entry of that
// node, whatever its layer, from layer -999 on (exact, the entry of layer -999
// itself). Null when there is none.
const float* firstAt(forwardSearch::entryIt first, forwardSearch::entryIt last, int e, int m,
                     bool exact) {
    const result::key k(e, m, -999, 0);
    const auto it = std::lower_bound(
        first, last, k,
        [](const result::dataMap::value_type& x, const result::key& y) { return x.first < y; });
    if (it == last || it->first.getNodeId() != m || (exact && !(it->first == k))) return nullptr;
    return it->second.getConstVals();
}

// What a view writes goes to the stream in large pieces: the items are made
// in a buffer that reaches the stream when it is full and when the view or
// the writing ends, also by an error, so that the file holds everything made
// before the error as it did when each item went to the stream at once.
class itemBuffer {
public:
    explicit itemBuffer(std::ostream& stream) : os(stream), data(new char[capacity]) {}
    itemBuffer(const itemBuffer&) = delete;
    itemBuffer& operator=(const itemBuffer&) = delete;
    ~itemBuffer() { flush(); }

    // Room for n more characters (n at most `largest`).
    char* room(std::size_t n) {
        if (used + n > capacity) flush();
        return data.get() + used;
    }
    // The characters made up to end are kept.
    void keep(const char* end) { used = static_cast<std::size_t>(end - data.get()); }
    // The n first numbers of item, as binary doubles.
    void putDoubles(const double* item, int n) {
        const std::size_t bytes = static_cast<std::size_t>(n) * sizeof(double);
        char* at = room(bytes);
        std::memcpy(at, item, bytes);
        keep(at + bytes);
    }

    void flush() {
        if (used == 0) return;
        os.write(data.get(), static_cast<std::streamsize>(used));
        used = 0;
    }

    // The largest item: an element of 8 corners of 3 coordinates and 9
    // components, as text, and room for copies of 32 characters past its
    // end.
    static constexpr std::size_t largest = 8 * 12 * (gmshText::longest + 1) + 8 + 3 + 32;

private:
    static constexpr std::size_t capacity = std::size_t(1) << 20;
    std::ostream& os;
    std::unique_ptr<char[]> data;
    std::size_t used = 0;
};

class viewWriter {
public:
    viewWriter(std::ostream& stream, bool binaryFile, int order)
        : os(stream), out(stream), binary(binaryFile), tensorOrder(order) {
        switch (order) {
        case 0: k = 1; comps = scalarComps; break;
        case 1: k = 3; comps = vectorComps; break;
        case 2: k = 9; comps = tensorComps; break;
        default: k = 0; comps = nullptr; break;
        }
        needed = order == 2 ? 6 : k;
    }

    int nbrComps() const { return k; }

    // Reading past the stored values would reach memory the record does not
    // own: every record is checked before anything of the view is written.
    void checkRecords(const result::dataMap& data) const {
        if (!comps) return;
        const result::dataMap::size_type n = data.size();
        for (result::dataMap::size_type i = 0; i < n; ++i)
            if (data.recordOfEntry(i).getNbrVals() < needed)
                DRAVIK_RAISE(writeResultText, "Too large index for this values object");
    }

    // The head of a view of the given number of items of each kind.
    void head(const std::string& name, const std::size_t (&counts)[nbrKinds]) {
        out.flush();
        os << "$View\n" << name << " 1\n";
        // A view of no item has every count 0 in every column: that of a
        // result whose tensor order was never set is written as well.
        const bool anyItem =
            std::any_of(std::begin(counts), std::end(counts), [](std::size_t c) { return c > 0; });
        for (const std::size_t c : counts) {
            switch (anyItem ? tensorOrder : 0) {
            case 0: os << c << " 0 0\n"; break;
            case 1: os << "0 " << c << " 0\n"; break;
            case 2: os << "0 0 " << c << "\n"; break;
            default: DRAVIK_RAISE(writeResultText, "invalid tensorOrder");
            }
        }
        os << "0 0 0 0\n";
        writeTimeStep(os, binary);
    }

    void end() {
        out.flush();
        if (binary) os << '\n';
        os << "$EndView\n";
    }

    // A point item: x y z, then the components of the record.
    void point(const float* p, const result::recordView& v) {
        const float* c = v.getConstVals();
        if (binary) {
            double item[3 + 9];
            int w = 0;
            for (int axis = 0; axis < 3; ++axis) item[w++] = p[axis];
            for (int i = 0; i < k; ++i) item[w++] = c[comps[i]];
            out.putDoubles(item, w);
            return;
        }
        char* w = out.room(itemBuffer::largest);
        for (int axis = 0; axis < 3; ++axis) {
            if (axis > 0) *w++ = ' ';
            w = gmshText::put(w, p[axis]);
        }
        *w++ = '\n';
        for (int i = 0; i < k; ++i) {
            if (i > 0) *w++ = ' ';
            w = gmshText::put(w, c[comps[i]]);
        }
        *w++ = '\n';
        out.keep(w);
    }

    // An element item of n corners: the coordinates axis by axis, then the
    // components of each corner (the values of the record drawn at the
    // corner, or zeros). The positions are given corner by corner...
    void element(int n, const float* const* pos, const float* const* v) {
        if (binary) {
            double item[8 * 12];
            int w = 0;
            for (int axis = 0; axis < 3; ++axis)
                for (int j = 0; j < n; ++j) item[w++] = pos[j][axis];
            putValues(n, v, item, w);
            return;
        }
        valueText once;
        makeOnce(n, v, once);
        char* w = out.room(itemBuffer::largest);
        for (int axis = 0; axis < 3; ++axis) {
            for (int j = 0; j < n; ++j) {
                *w++ = ' ';
                w = gmshText::put(w, pos[j][axis]);
            }
            *w++ = '\n';
        }
        out.keep(valueLines(n, v, once, w));
    }

    // ... or as the places of the corners' points in a table (defined with it).
    void element(const gmshCornerTable& table, int n, const std::uint32_t* places,
                 const float* const* v);

private:
    // The values of the n corners, after the w numbers of item, and the item
    // to the buffer.
    void putValues(int n, const float* const* v, double* item, int w) {
        for (int j = 0; j < n; ++j) {
            const float* c = v[j];
            for (int i = 0; i < k; ++i) item[w++] = c ? c[comps[i]] : 0.0f;
        }
        out.putDoubles(item, w);
    }
    // The line of the one record drawn at every corner of an element (a
    // value at its centre), made before the coordinates are written: copied
    // right after it is made, it would stall.
    struct valueText {
        // Room for 9 components and 32 characters read past them.
        char line[160];
        std::size_t length = 0;
    };
    void makeOnce(int n, const float* const* v, valueText& once) const {
        once.length = 0;
        if (n < 2) return;
        for (int j = 1; j < n; ++j)
            if (v[j] != v[0]) return;
        char* w = once.line;
        const float* c = v[0];
        for (int i = 0; i < k; ++i) {
            *w++ = ' ';
            w = gmshText::put(w, c ? c[comps[i]] : 0.0f);
        }
        *w++ = '\n';
        once.length = static_cast<std::size_t>(w - once.line);
    }
    // The value lines of the n corners at w, and their end: the line made
    // once, else line by line.
    char* valueLines(int n, const float* const* v, const valueText& once, char* w) const {
        if (once.length > 0) {
            // By blocks of 32 characters, the characters past the line being
            // written over next.
            for (int j = 0; j < n; ++j) {
                for (std::size_t at = 0; at < once.length; at += 32)
                    std::memcpy(w + at, once.line + at, 32);
                w += once.length;
            }
            return w;
        }
        const char* line = nullptr;
        std::size_t lineLength = 0;
        for (int j = 0; j < n; ++j) {
            // A record drawn at neighbouring corners makes its line once.
            if (j > 0 && v[j] == v[j - 1]) {
                std::memcpy(w, line, lineLength);
                w += lineLength;
                continue;
            }
            line = w;
            const float* c = v[j];
            for (int i = 0; i < k; ++i) {
                *w++ = ' ';
                w = gmshText::put(w, c ? c[comps[i]] : 0.0f);
            }
            *w++ = '\n';
            lineLength = static_cast<std::size_t>(w - line);
        }
        return w;
    }

    std::ostream& os;
    itemBuffer out;
    bool binary;
    int tensorOrder;
    int k;
    int needed;
    const int* comps;
};

// The warning of function after the view name that left items out: the
// items under their title, each on a line of its own that line(os, item)
// writes after six blanks, and, for a view that could draw nothing, what
// became of it (outcome, a line of its own). The warning goes to standard
// output in one piece.
template <class Items, class Line>
void writeWarningOf(const char* function, const std::string& name, const char* title,
                    const Items& items, Line line, const std::string& outcome) {
    std::ostringstream w;
    w << "Warning from \"" << function << "\" :\n";
    w << "   Some problems when writing \"" << name << "\"\n";
    if (!items.empty()) w << "   " << title << '\n';
    for (const auto& item : items) {
        w << "      ";
        line(w, item);
        w << '\n';
    }
    if (!outcome.empty()) w << "   " << outcome << '\n';
    const std::string text = w.str();
    dravik::out().write(text.data(), static_cast<std::streamsize>(text.size()));
    dravik::out().flush();
}

// The warning of a view that left entries out, listed by their keys.
void writeWarning(const std::string& name, const std::set<result::key>& failed,
                  const std::string& outcome = std::string(),
                  const char* function = writeResultText) {
    writeWarningOf(function, name, "Failed keys :", failed,
                   [](std::ostream& w, const result::key& k) {
                       w << std::setw(10) << k.getElemId() << std::setw(10) << k.getNodeId()
                         << std::setw(10) << k.getLayerId() << std::setw(10)
                         << static_cast<int>(k.getSubLayerId());
                   },
                   outcome);
}

// The outcome line of a group view written empty, its group holding no
// element: left out, the views after it would move up one place.
const char* const emptyGroup = "The group holds no element: the view is empty";

// A view of which none of the entries could be drawn, written empty: a
// script that wrote it would otherwise find it blank without a word.
void writeNothingDrawn(const std::string& name, const std::string& location,
                       const std::set<result::key>& failed) {
    writeWarning(name, failed,
                 failed.empty() ? "No entry to draw at \"" + location + "\": the view is empty"
                                : std::string("Nothing could be drawn: the view is empty"));
}

// The lines that precede the error of a corner without coordinates.
void writeMissingCorner(const element& el, int e, int j, int m) {
    dravik::out() << "resKey = ";
    result::key(e, m, -999, 0).write(dravik::out());
    dravik::out() << std::endl;
    dravik::out() << "elemId = " << e << std::endl;
    dravik::out() << "tmpElem->getTypeName() = " << el.getTypeName() << std::endl;
    dravik::out() << "j = " << j << std::endl;
    dravik::out() << "cornerNodes[j] = " << m << std::endl;
    el.write(dravik::out());
}

} // namespace

namespace {

// The place given to each id of a set that grows, found again by id. Ids that
// lie close together (most models number their grid points and elements from
// 1 with few gaps) go through a table over their range, which keeps
// neighbouring ids together in memory; others through a hash table. The
// place values from firstMark on are marks, held as places are.
class idPlaces {
public:
    static constexpr std::uint32_t none = 0xFFFFFFFFu;
    static constexpr std::uint32_t firstMark = 0xFFFFFFF0u;

    // The place of id, or none.
    std::uint32_t find(int id) const {
        if (dense) {
            const std::uint64_t at =
                static_cast<std::uint64_t>(static_cast<std::int64_t>(id) - low);
            return at < byRange.size() ? byRange[static_cast<std::size_t>(at)] : none;
        }
        for (std::size_t h = slotOf(id);; h = (h + 1) & mask) {
            const std::pair<int, std::uint32_t>& s = byHash[h];
            if (s.second == none || s.first == id) return s.second;
        }
    }

    // Room for `more` ids of [lo, hi] that are not held yet, so that adding
    // them allocates nothing.
    void prepare(int lo, int hi, std::size_t more) {
        if (more == 0) return;
        const std::size_t total = count + more;
        if (dense) {
            std::int64_t first = lo;
            std::int64_t last = hi;
            if (!byRange.empty()) {
                first = std::min(first, low);
                last = std::max(last, low + static_cast<std::int64_t>(byRange.size()) - 1);
            }
            const std::uint64_t span = static_cast<std::uint64_t>(last - first) + 1;
            if (span <= 4 * static_cast<std::uint64_t>(total) + 1024) {
                if (first == low && span <= byRange.size()) return;
                std::vector<std::uint32_t> wider(static_cast<std::size_t>(span), none);
                std::copy(byRange.begin(), byRange.end(),
                          wider.begin() + static_cast<std::ptrdiff_t>(low - first));
                byRange.swap(wider);
                low = first;
                return;
            }
        }
        std::size_t size = 16;
        int b = 4;
        while (size < 2 * total) {
            size *= 2;
            ++b;
        }
        if (!dense && size <= byHash.size()) return;
        std::vector<std::pair<int, std::uint32_t>> slots(size, std::make_pair(0, none));
        slots.swap(byHash);
        bits = b;
        mask = size - 1;
        if (dense) {
            for (std::size_t i = 0; i < byRange.size(); ++i)
                if (byRange[i] != none)
                    place(static_cast<int>(low + static_cast<std::int64_t>(i)), byRange[i]);
            std::vector<std::uint32_t>().swap(byRange);
            dense = false;
        } else {
            for (const auto& s : slots)
                if (s.second != none) place(s.first, s.second);
        }
    }

    // Gives its place to an id not held, of those prepared for.
    void add(int id, std::uint32_t p) {
        ++count;
        if (dense)
            byRange[static_cast<std::size_t>(static_cast<std::int64_t>(id) - low)] = p;
        else
            place(id, p);
    }

private:
    std::size_t slotOf(int id) const {
        return static_cast<std::size_t>(
            (static_cast<std::uint64_t>(static_cast<std::uint32_t>(id)) * 0x9E3779B97F4A7C15ull) >>
            (64 - bits));
    }
    void place(int id, std::uint32_t p) {
        std::size_t h = slotOf(id);
        while (byHash[h].second != none) h = (h + 1) & mask;
        byHash[h] = std::make_pair(id, p);
    }

    bool dense = true;
    std::int64_t low = 0;
    std::vector<std::uint32_t> byRange;
    std::vector<std::pair<int, std::uint32_t>> byHash;
    std::size_t mask = 0;
    int bits = 0;
    std::size_t count = 0;
};

// Plain items in blocks that never move: an array that grows view after
// view never lies twice in memory while it grows, and its items keep their
// places. A run of items appended at once lies in one block.
template <class T>
class blockArray {
    static_assert(std::is_trivially_copyable<T>::value, "items are copied as bytes");

public:
    static constexpr int shift = 12;
    static constexpr std::size_t blockItems = std::size_t(1) << shift;

    std::size_t size() const { return used; }
    T& operator[](std::size_t i) { return blocks[i >> shift][i & (blockItems - 1)]; }
    const T& operator[](std::size_t i) const { return blocks[i >> shift][i & (blockItems - 1)]; }

    // Room for n more items, so that appending them allocates nothing.
    void reserveMore(std::size_t n) {
        while (blocks.size() * blockItems < used + n) blocks.emplace_back(new T[blockItems]);
    }
    void push_back(const T& v) {
        reserveMore(1);
        (*this)[used++] = v;
    }
    // Appends the n items of a run (n at most blockItems) and returns the
    // place of the first one.
    std::size_t appendRun(const T* first, std::size_t n) {
        const std::size_t at = (used & (blockItems - 1)) + n > blockItems
                                   ? (used | (blockItems - 1)) + 1
                                   : used;
        reserveMore(at + n - used);
        std::memcpy(static_cast<void*>(&(*this)[at]), first, n * sizeof(T));
        used = at + n;
        return at;
    }
    // The first n items are kept (n at most the size).
    void shrinkTo(std::size_t n) { used = n; }

private:
    std::vector<std::unique_ptr<T[]>> blocks;
    std::size_t used = 0;
};

// Records of characters in blocks that never move, each record within one
// block and followed there by gmshText::longest blanks at least, for the
// copies that read a whole longest text from the last one on. A record's
// place is its block (the bits from `shift` on) and its offset there.
class recordStore {
public:
    static constexpr int shift = 16;
    static constexpr std::size_t blockBytes = std::size_t(1) << shift;

    const char* at(std::uint32_t place) const {
        return blocks[place >> shift].get() + (place & (blockBytes - 1));
    }

    // Whether n more records of at most longestRecord characters each keep
    // their places below idPlaces::firstMark; room for them, so that making
    // them allocates nothing.
    bool canHold(std::size_t n, std::size_t longestRecord) const {
        return blocksFor(n, longestRecord) < (std::size_t(1) << (32 - shift));
    }
    void reserve(std::size_t n, std::size_t longestRecord) {
        const std::size_t need = blocksFor(n, longestRecord);
        blocks.reserve(need);
        while (blocks.size() < need) blocks.emplace_back(new char[blockBytes]);
    }
    // Where a record of at most longestRecord characters starts, and its
    // place; the characters made up to end are kept with keep(end).
    char* start(std::size_t longestRecord, std::uint32_t& place) {
        if (begun == 0 || used + longestRecord + gmshText::longest > blockBytes) {
            ++begun;
            used = 0;
        }
        place = static_cast<std::uint32_t>((begun - 1) << shift | used);
        return blocks[begun - 1].get() + used;
    }
    void keep(char* end) {
        used = static_cast<std::size_t>(end - blocks[begun - 1].get());
        std::memset(end, ' ', gmshText::longest);
    }
    // The blocks reserved and not begun are given back.
    void trim() { blocks.resize(begun); }

private:
    std::size_t blocksFor(std::size_t n, std::size_t longestRecord) const {
        const std::size_t perBlock = blockBytes / (longestRecord + gmshText::longest);
        return begun + (n + perBlock - 1) / perBlock;
    }

    std::vector<std::unique_ptr<char[]>> blocks;
    // The blocks begun, the last one holding `used` characters.
    std::size_t begun = 0;
    std::size_t used = 0;
};

using gmshRows::notDrawn;
using gmshRows::shape;

// What a table keeps of the shape of an element it holds, in one byte: the
// shape's own, or one of these marks of a shape not known yet, every node of
// the element being a grid point that the table placed or (open) a node
// maybe no grid point.
const std::int8_t notYetKnown = -6;
const std::int8_t notYetKnownOpen = -7;

} // namespace

// The grid points and the elements that the element views of a writer have
// drawn, in one coordinate system, for the views after them: a view of the
// elements of a model draws its corners by grid point, and a million shells
// have four million corners but under a million points, placed once.
//
// Each point keeps the texts of its coordinates (text files) or the
// coordinates themselves (binary files); each element its kind and the
// places of its corners' points, found when a view first needs them, as the
// element itself tells them.
class gmshCornerTable {
public:
    gmshCornerTable(int cs, bool withTexts) : csId(cs), texts(withTexts) {}
    gmshCornerTable(const gmshCornerTable&) = delete;
    gmshCornerTable& operator=(const gmshCornerTable&) = delete;

    const int csId;
    const bool texts;

    // The places of the points. For binary files, a place indexes their ids
    // and their coordinates; for text files, it is the place of the point's
    // record: its id (4 bytes), the lengths of the texts of its coordinates
    // (2 bytes, 5 bits each from the lowest), then the texts.
    idPlaces pointPlaces;
    struct position {
        float xyz[3];
    };
    blockArray<int> pointIds;
    blockArray<position> positions;
    recordStore records;
    static constexpr std::size_t recordHead = 6;
    static constexpr std::size_t longestRecord = recordHead + 3 * gmshText::longest;

    int pointIdAt(std::uint32_t place) const {
        if (!texts) return pointIds[place];
        int id;
        std::memcpy(&id, records.at(place), sizeof id);
        return id;
    }

    // The places of the elements, or these marks.
    static constexpr std::uint32_t absent = idPlaces::firstMark;  // the model lacks it
    static constexpr std::uint32_t nodeless = absent + 1;         // it has no node
    // By place: the element, its shape, and where its corners start in
    // corners (the places of their points), or notYet.
    static constexpr std::uint32_t notYet = 0xFFFFFFFFu;
    blockArray<const element*> elements;
    blockArray<std::int8_t> shapes;
    blockArray<std::uint32_t> cornersAt;
    blockArray<std::uint32_t> corners;

    // The place or mark of element e.
    std::uint32_t placeOf(int e) const { return elementPlaces.find(e); }
    // The shape of the element of a place (gmshRows::shapeOf), the grid
    // points of the model being those the table placed for its nodes; the
    // places of the corners' points of an element drawn are found with it.
    shape shapeAt(const dataBase& db, std::uint32_t place) {
        std::int8_t& kept = shapes[place];
        if (kept != notYetKnown && kept != notYetKnownOpen) return shape::ofByte(kept);
        // Every node of an element that is not open is a grid point that
        // the table placed.
        const bool open = kept == notYetKnownOpen;
        prefetchAfter(place);
        const int* cornerNodes = nullptr;
        const shape s = gmshRows::shapeOf(
            elements[place],
            [this, open](int m) { return !open || pointPlaces.find(m) != idPlaces::none; },
            [&db](int m) { return db.isScalarPoint(m); }, &cornerNodes);
        kept = s.byte();
        if (s.drawn() && corners.size() + blockArray<std::uint32_t>::blockItems < notYet) {
            const int n = kindCorners[s.kind()];
            std::uint32_t at[8];
            const std::uint32_t* found = pointsOf(cornerNodes, n, at);
            cornersAt[place] =
                static_cast<std::uint32_t>(corners.appendRun(found, static_cast<std::size_t>(n)));
        }
        return s;
    }
    // The shape of element e; place receives its place or mark.
    shape shapeOf(const dataBase& db, int e, std::uint32_t& place) {
        place = elementPlaces.find(e);
        if (place < idPlaces::firstMark) return shapeAt(db, place);
        return gmshRows::shapeOf(place == absent ? nullptr : db.getElement(e), db);
    }

    // The places of the points of the n corners of the element of a place,
    // one that shapeAt found drawn: kept from then on, else found again in
    // scratch.
    const std::uint32_t* cornersOf(std::uint32_t place, int n, std::uint32_t* scratch) const {
        if (cornersAt[place] != notYet) return &corners[cornersAt[place]];
        return pointsOf(elements[place]->getCornerNodes(), n, scratch);
    }

    // Makes sure that the table holds each element of [ids, ids + n)
    // (ascending, distinct, above 0) with the grid points among its nodes,
    // or a mark for it; with placesOut, the place or mark of each lies there
    // after (placesOut may be ids itself). Ids below 1 and those the model
    // holds no grid point of are no point: an element that names one is
    // held, and its shape tells whether it is drawn. False when the model
    // does not place the new points: the view then takes the model's own
    // corner positions.
    bool cover(const dataBase& db, const int* ids, std::size_t n,
               std::uint32_t* placesOut = nullptr);

private:
    // The places of the n points of ids, all placed, in at.
    const std::uint32_t* pointsOf(const int* ids, int n, std::uint32_t* at) const {
        for (int j = 0; j < n; ++j) at[j] = pointPlaces.find(ids[j]);
        return at;
    }

    // cover, with the new elements that have nodes appended to elements
    // after the first `before`, which cover takes back unless it succeeds.
    bool placeNew(const dataBase& db, const int* ids, std::size_t n, std::size_t before);

    // The elements of a cover new to the table: count, first and last ids,
    // the marks of those without nodes or absent from the model (ascending),
    // and the references of the others to points not placed yet (refs,
    // within [lo, hi]).
    // The elements that name an id below 1 (ascending) and, with
    // pointsMissing, all of them, are open: a node of theirs may be no grid
    // point.
    struct newElements {
        std::vector<std::pair<int, std::uint32_t>> marks;
        std::size_t count = 0;
        int first = 0, last = 0;
        std::vector<int> refs;
        std::vector<int> open;
        bool pointsMissing = false;
        int lo = 0, hi = 0;
    };
    // The steps of placeNew. gatherNew appends the new elements with nodes
    // to elements.
    void gatherNew(const dataBase& db, const int* ids, std::size_t n, newElements& found);
    // The ids of fresh that the model holds no grid point of are taken out;
    // the positions of the others as the model holds them, and whether all
    // of them are given in csId.
    void modelPositions(const dataBase& db, std::vector<int>& fresh, std::vector<float>& placed,
                        bool& allInCs) const;
    // The positions of the new points in csId, as the model places them;
    // false when it places not all of them.
    bool positionsInCs(const dataBase& db, const std::vector<int>& fresh,
                       std::vector<float>& placed) const;
    // Room for the new points and elements, so that taking them allocates
    // nothing; nbrHeld of the new elements have nodes.
    void reserveFor(const newElements& found, const std::vector<int>& fresh, std::size_t nbrHeld);
    void addPoints(const std::vector<int>& fresh, const std::vector<float>& placed);
    void addElements(const int* ids, std::size_t n, std::size_t before, const newElements& found);

    idPlaces elementPlaces;

    // The elements of a view follow each other in the table as they do in
    // the view, and in the model's memory as they do by id: the one some
    // places ahead is asked for from memory before it is needed.
    void prefetchAfter(std::uint32_t place) const {
        const std::size_t ahead = static_cast<std::size_t>(place) + 16;
        if (ahead >= elements.size()) return;
        // Its first two lines of memory: a prefetch never faults.
        const char* const at = reinterpret_cast<const char*>(elements[ahead]);
        __builtin_prefetch(at);
        __builtin_prefetch(at + 64);
    }
};

bool gmshCornerTable::cover(const dataBase& db, const int* ids, std::size_t n,
                            std::uint32_t* placesOut) {
    // The elements new to the table with nodes join its list at once, and
    // leave it again unless they are all placed.
    const std::size_t before = elements.size();
    try {
        if (placeNew(db, ids, n, before)) {
            if (placesOut)
                for (std::size_t i = 0; i < n; ++i) placesOut[i] = elementPlaces.find(ids[i]);
            return true;
        }
    } catch (...) {
        elements.shrinkTo(before);
        throw;
    }
    elements.shrinkTo(before);
    return false;
}

namespace {

// The ids of refs (none below 1), ascending and each once: marked over their
// range [lo, hi] when it is not much wider than their count, else sorted.
// refs is given back.
std::vector<int> ascendingOnce(std::vector<int>& refs, int lo, int hi) {
    std::vector<int> ids;
    if (refs.empty()) return ids;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
    if (span > 64 * static_cast<std::uint64_t>(refs.size()) + 4096) {
        std::sort(refs.begin(), refs.end());
        refs.erase(std::unique(refs.begin(), refs.end()), refs.end());
        ids.swap(refs);
        return ids;
    }
    std::vector<std::uint64_t> bits(static_cast<std::size_t>((span + 63) / 64), 0);
    for (const int id : refs) {
        const std::size_t o = static_cast<std::size_t>(id - lo);
        bits[o / 64] |= std::uint64_t(1) << (o % 64);
    }
    std::vector<int>().swap(refs);
    std::size_t count = 0;
    for (const std::uint64_t b : bits) count += static_cast<std::size_t>(__builtin_popcountll(b));
    ids.reserve(count);
    for (std::size_t w = 0; w < bits.size(); ++w)
        for (std::uint64_t b = bits[w]; b != 0; b &= b - 1)
            ids.push_back(static_cast<int>(
                lo + static_cast<std::int64_t>(w * 64 + static_cast<std::size_t>(__builtin_ctzll(b)))));
    return ids;
}

} // namespace

void gmshCornerTable::gatherNew(const dataBase& db, const int* ids, std::size_t n,
                                newElements& found) {
    for (std::size_t i = 0; i < n; ++i) {
        const int e = ids[i];
        if (elementPlaces.find(e) != idPlaces::none) continue;
        if (found.count++ == 0) found.first = e;
        found.last = e;
        const element* el = db.getElement(e);
        const int k = el ? el->getNbrNodes() : 0;
        if (k < 1) {
            found.marks.emplace_back(e, el ? nodeless : absent);
            continue;
        }
        elements.push_back(el);
        // Room for four points an element, what shells and tetrahedra
        // have, as the first new element comes.
        if (found.refs.capacity() == 0) found.refs.reserve(4 * (n - i));
        const int* nodeIds = el->getNodes();
        for (int j = 0; j < k; ++j) {
            const int id = nodeIds[j];
            if (id < 1) {
                if (found.open.empty() || found.open.back() != e) found.open.push_back(e);
                continue;
            }
            if (pointPlaces.find(id) != idPlaces::none) continue;
            if (found.refs.empty()) {
                found.lo = found.hi = id;
            } else {
                found.lo = std::min(found.lo, id);
                found.hi = std::max(found.hi, id);
            }
            found.refs.push_back(id);
        }
    }
}

void gmshCornerTable::modelPositions(const dataBase& db, std::vector<int>& fresh,
                                     std::vector<float>& placed, bool& allInCs) const {
    placed.assign(3 * fresh.size(), 0.0f);
    allInCs = true;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        const node* nd = db.getNode(fresh[i]);
        if (nd == nullptr) continue;
        if (nd->getRCid() != csId) allInCs = false;
        const algebra::vector3& c = nd->getCoords();
        for (int axis = 0; axis < 3; ++axis)
            placed[3 * kept + static_cast<std::size_t>(axis)] = c(axis);
        fresh[kept++] = fresh[i];
    }
    fresh.resize(kept);
    placed.resize(3 * kept);
}

bool gmshCornerTable::positionsInCs(const dataBase& db, const std::vector<int>& fresh,
                                    std::vector<float>& placed) const {
    group nodes;
    for (int id : fresh) nodes.addNodeEntity(id);
    result coords;
    db.generateCoordResults(nodes, "Nodes", csId, coords);
    const result::dataMap& data = coords.getData();
    if (data.size() != fresh.size()) return false;
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        const result::recordView v = data.recordOfEntry(i);
        if (data.keyOfEntry(i).getNodeId() != fresh[i] || v.getNbrVals() < 3) return false;
        std::memcpy(&placed[3 * i], v.getConstVals(), 3 * sizeof(float));
    }
    return true;
}

void gmshCornerTable::reserveFor(const newElements& found, const std::vector<int>& fresh,
                                 std::size_t nbrHeld) {
    const std::size_t nbrFresh = fresh.size();
    if (nbrFresh > 0) {
        pointPlaces.prepare(fresh.front(), fresh.back(), nbrFresh);
        if (texts) {
            records.reserve(nbrFresh, longestRecord);
        } else {
            pointIds.reserveMore(nbrFresh);
            positions.reserveMore(nbrFresh);
        }
    }
    elementPlaces.prepare(found.first, found.last, found.count);
    shapes.reserveMore(nbrHeld);
    cornersAt.reserveMore(nbrHeld);
}

void gmshCornerTable::addPoints(const std::vector<int>& fresh, const std::vector<float>& placed) {
    if (!texts) {
        for (std::size_t i = 0; i < fresh.size(); ++i) {
            pointPlaces.add(fresh[i], static_cast<std::uint32_t>(pointIds.size()));
            pointIds.push_back(fresh[i]);
            position p;
            std::memcpy(p.xyz, &placed[3 * i], sizeof p.xyz);
            positions.push_back(p);
        }
        return;
    }
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        std::uint32_t at;
        char* const w = records.start(longestRecord, at);
        pointPlaces.add(fresh[i], at);
        std::memcpy(w, &fresh[i], sizeof(int));
        char* text = w + recordHead;
        std::uint16_t lengths = 0;
        for (int axis = 0; axis < 3; ++axis) {
            char* end = gmshText::put(text, placed[3 * i + static_cast<std::size_t>(axis)]);
            lengths = static_cast<std::uint16_t>(lengths | (end - text) << (5 * axis));
            text = end;
        }
        std::memcpy(w + sizeof(int), &lengths, sizeof lengths);
        records.keep(text);
    }
    records.trim();
}

void gmshCornerTable::addElements(const int* ids, std::size_t n, std::size_t before,
                                  const newElements& found) {
    std::size_t place = before, m = 0, o = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const int e = ids[i];
        if (elementPlaces.find(e) != idPlaces::none) continue;
        if (m < found.marks.size() && found.marks[m].first == e) {
            elementPlaces.add(e, found.marks[m++].second);
            continue;
        }
        elementPlaces.add(e, static_cast<std::uint32_t>(place++));
        const bool open = o < found.open.size() && found.open[o] == e;
        if (open) ++o;
        shapes.push_back(open || found.pointsMissing ? notYetKnownOpen : notYetKnown);
        cornersAt.push_back(notYet);
    }
}

bool gmshCornerTable::placeNew(const dataBase& db, const int* ids, std::size_t n,
                               std::size_t before) {
    newElements found;
    gatherNew(db, ids, n, found);
    if (found.count == 0) return true;

    std::vector<int> fresh = ascendingOnce(found.refs, found.lo, found.hi);
    std::vector<float> placed;
    bool allInCs = true;
    const std::size_t nbrRefs = fresh.size();
    modelPositions(db, fresh, placed, allInCs);
    found.pointsMissing = fresh.size() < nbrRefs;
    // Places and marks must not meet.
    if ((texts ? !records.canHold(fresh.size(), longestRecord)
               : pointIds.size() + fresh.size() >= idPlaces::firstMark) ||
        elements.size() >= idPlaces::firstMark)
        return false;
    // A point whose coordinates are given in csId keeps them as they are;
    // unless every new point is so, the model places them all.
    if (!allInCs && !positionsInCs(db, fresh, placed)) return false;

    // Everything that may fail comes first: the table then takes the new
    // points and elements whole.
    reserveFor(found, fresh, elements.size() - before);
    addPoints(fresh, placed);
    addElements(ids, n, before, found);
    return true;
}

namespace {

// An element item of n corners at the given places of a table.
void viewWriter::element(const gmshCornerTable& table, int n, const std::uint32_t* places,
                         const float* const* v) {
    if (binary) {
        double item[8 * 12];
        int w = 0;
        for (int axis = 0; axis < 3; ++axis)
            for (int j = 0; j < n; ++j) item[w++] = table.positions[places[j]].xyz[axis];
        putValues(n, v, item, w);
        return;
    }
    valueText once;
    makeOnce(n, v, once);
    char* w = out.room(itemBuffer::largest);
    // Each corner's texts and their lengths.
    const char* text[8];
    unsigned lengths[8];
    for (int j = 0; j < n; ++j) {
        const char* record = table.records.at(places[j]);
        std::uint16_t l;
        std::memcpy(&l, record + sizeof(int), sizeof l);
        lengths[j] = l;
        text[j] = record + gmshCornerTable::recordHead;
    }
    for (int axis = 0; axis < 3; ++axis) {
        for (int j = 0; j < n; ++j) {
            const unsigned length = lengths[j] & 31u;
            *w++ = ' ';
            std::memcpy(w, text[j], gmshText::longest);
            w += length;
            text[j] += length;
            lengths[j] >>= 5;
        }
        *w++ = '\n';
    }
    out.keep(valueLines(n, v, once, w));
}

} // namespace

// ---------------------------------------------------------------------------
// The writer

struct dataBase::gmsh::viewPositions {
    group entities;
    std::string location;
    int csId = -1;
    result coords;
};

const dataBase::gmsh::viewPositions& dataBase::gmsh::positionsOf(const group& entities,
                                                                 const std::string& location) {
    // Views of one load case mostly draw the same entities, or those of a
    // few groups in turn: the positions of the last two sets of entities are
    // kept, the last one first. Positions at nodes are those of the
    // entities' nodes, the others those of their elements.
    auto same = [&](const std::unique_ptr<viewPositions>& p) {
        return p && p->location == location && p->csId == csId &&
               (location == "Nodes" ? p->entities.getNodes() == entities.getNodes()
                                    : p->entities.getElements() == entities.getElements());
    };
    if (same(lastPositions[0])) return *lastPositions[0];
    if (!same(lastPositions[1])) {
        std::unique_ptr<viewPositions> made(new viewPositions);
        // The older set goes before the new one is made.
        lastPositions[1].reset();
        db->generateCoordResults(entities, location, csId, made->coords);
        made->entities = entities;
        made->location = location;
        made->csId = csId;
        lastPositions[1] = std::move(made);
    }
    std::swap(lastPositions[0], lastPositions[1]);
    return *lastPositions[0];
}

gmshCornerTable& dataBase::gmsh::cornersNow() {
    // The table holds one system and one form; another starts it afresh.
    if (!drawnCorners || drawnCorners->csId != csId || drawnCorners->texts == binary) {
        drawnCorners.reset();
        drawnCorners.reset(new gmshCornerTable(csId, !binary));
    }
    return *drawnCorners;
}

dataBase::gmsh::gmsh() : binary(true), csId(-1), db(nullptr) {
    stream.imbue(std::locale::classic());
}

dataBase::gmsh::~gmsh() {
    if (stream.is_open()) stream.close();
}

void dataBase::gmsh::setCsId(int id) {
    try {
        if (id < 0) DRAVIK_RAISE("dataBase::gmsh::setCsId", "the coordinate system is must be >=0");
        csId = id;
    }
    DRAVIK_TRACE("dataBase::gmsh::setCsId")
}

void dataBase::gmsh::checkCsDb() const {
    try {
        if (!db) DRAVIK_RAISE("dataBase::gmsh::checkCsDb", "DB is not initialized");
        if (csId == 0) return;
        if (!db->getCoordSys(csId)->rectangularType())
            DRAVIK_RAISE("dataBase::gmsh::checkCsDb", "coordinate system must be rectangular");
    }
    DRAVIK_TRACE("dataBase::gmsh::checkCsDb")
}

namespace {

// Closes the stream if it is open and opens fileName afresh, in binary mode
// for binary files; false when the file cannot be opened.
bool openFresh(std::ofstream& stream, const std::string& fileName, bool binary) {
    if (stream.is_open()) stream.close();
    const std::ios::openmode mode = binary ? std::ios::out | std::ios::trunc | std::ios::binary
                                           : std::ios::out | std::ios::trunc;
    stream.open(fileName.c_str(), mode);
    return stream.is_open();
}

} // namespace

bool dataBase::gmsh::open(const std::string& fileName) {
    try {
        if (!openFresh(stream, fileName, binary)) return false;
        stream << "$PostFormat\n" << (binary ? "1.3 1 8" : "1.3 0 8") << "\n$EndPostFormat\n";
        stream.flush();
        return true;
    }
    DRAVIK_TRACE("dataBase::gmsh::open")
}

bool dataBase::gmsh::meshOpen(const std::string& fileName) {
    try {
        if (!openFresh(stream, fileName, binary)) return false;
        stream << "$MeshFormat\n";
        if (binary) {
            stream << "2 1 8\n";
            // Tells readers the byte order of the binary sections.
            putInt(stream, 1);
        } else {
            stream << "2 0 8\n";
        }
        stream << "$EndMeshFormat\n";
        stream.flush();
        return true;
    }
    DRAVIK_TRACE("dataBase::gmsh::meshOpen")
}

bool dataBase::gmsh::close() {
    try {
        if (!stream.is_open()) return false;
        stream.close();
        return true;
    }
    DRAVIK_TRACE("dataBase::gmsh::close")
}

void dataBase::gmsh::finish(const char* function, const std::string& fileName) {
    // A failed write or a failed close leaves the stream failed; the file
    // is then short of what was sent to it.
    close();
    if (stream.fail()) DRAVIK_RAISE(function, "failed writing file \"" + fileName + "\"");
}

// ---------------------------------------------------------------------------
// Mesh files

namespace {

// A row holds its number, its type and its tag count, and the tags fit in it.
bool wellFormed(const std::vector<int>& row) {
    return row.size() >= 3 && row[2] >= 0 && static_cast<std::size_t>(row[2]) <= row.size() - 3;
}

// The nodes a well-formed row names: what follows its tags.
std::pair<const int*, const int*> rowNodes(const std::vector<int>& row) {
    return {row.data() + 3 + row[2], row.data() + row.size()};
}

} // namespace

void dataBase::gmsh::writeSingleMesh(const group& grp, int refCsId, dataBase* refDb) {
    try {
        checkCsDb();
        if (grp.getNbrElements() == 0) return;
        if (!refDb) DRAVIK_RAISE("dataBase::gmsh::writeMesh", "DB is not initialized");

        // Nodes of the group keep their own positions; the other nodes of its
        // elements get the mean of their corner positions. An element that
        // the views cannot draw gets no row, and the model is not asked for
        // its corners: it fails for a lost one.
        group drawn;
        for (int e : grp.getElements())
            if (gmshRows::shapeOf(refDb->getElement(e), *refDb).drawn()) drawn.addElementEntity(e);
        // The rows are asked for first: a rigid element's row (numbered
        // below 0, apart from the elements) names its own nodes, which need
        // be neither nodes of the group nor corners of its elements, and the
        // node section must place them too (where the model has them). A
        // failure of the rows still comes after the node section, as their
        // checks do.
        std::vector<std::vector<int>> rows;
        std::exception_ptr rowsFailed;
        try {
            refDb->fillGmshElements(grp, rows);
        } catch (...) {
            rowsFailed = std::current_exception();
        }
        group placed;
        bool rigidRows = false;
        for (const auto& row : rows)
            if (wellFormed(row) && row[0] < 0) {
                rigidRows = true;
                const auto nodes = rowNodes(row);
                for (const int* n = nodes.first; n != nodes.second; ++n)
                    if (!grp.getNodes().contains(*n)) placed.addNodeEntity(*n);
            }
        const bool outsideNodes = placed.getNbrNodes() != 0;
        if (outsideNodes)
            for (int n : grp.getNodes()) placed.addNodeEntity(n);
        result corners, averaged, merged;
        refDb->generateCoordResults(drawn, "ElemCorners", refCsId, corners);
        corners.deriveByRemapping("CornersToNodes", "average", *refDb, averaged);
        refDb->generateCoordResults(outsideNodes ? placed : grp, "Nodes", refCsId, corners);
        corners.deriveDyadic("merge", averaged, merged);

        // Gmsh refuses the whole file for a row that names a node it lacks
        // (a rigid element on a point the model does not place): such a row
        // is left out.
        group written;
        stream << "$Nodes\n" << merged.getSize() << '\n';
        for (const auto& entry : merged.getData()) {
            const float* p = entry.second.getConstVals();
            const int id = entry.first.getNodeId();
            if (rigidRows) written.addNodeEntity(id);
            if (binary) {
                putInt(stream, id);
                putReal(stream, p[0]);
                putReal(stream, p[1]);
                putReal(stream, p[2]);
            } else {
                stream << id << ' ' << asText{p[0]} << ' '
                       << asText{p[1]} << ' ' << asText{p[2]} << '\n';
            }
        }
        stream << "$EndNodes\n";

        if (rowsFailed) std::rethrow_exception(rowsFailed);
        // Every row is checked before the section starts: the binary record
        // reads the type and the tag count.
        for (const auto& row : rows)
            if (!wellFormed(row)) DRAVIK_RAISE("dataBase::gmsh::writeMesh", "invalid Gmsh element description");
        if (rigidRows)
            rows.erase(std::remove_if(rows.begin(), rows.end(),
                                      [&written](const std::vector<int>& row) {
                                          const auto nodes = rowNodes(row);
                                          return row[0] < 0 &&
                                                 !std::all_of(nodes.first, nodes.second, [&written](int n) {
                                                     return written.getNodes().contains(n);
                                                 });
                                      }),
                       rows.end());

        stream << "$Elements\n" << rows.size() << '\n';
        for (const auto& row : rows) {
            if (binary) {
                putInt(stream, row[1]);
                putInt(stream, 1);
                putInt(stream, row[2]);
                putInt(stream, row[0]);
                for (std::size_t i = 3; i < row.size(); ++i) putInt(stream, row[i]);
            } else {
                for (int v : row) stream << v << ' ';
                stream << '\n';
            }
        }
        stream << "$EndElements\n";
    }
    DRAVIK_TRACE("dataBase::gmsh::writeMesh")
}

void dataBase::gmsh::writeGmshMesh(int csId, dataBase* db, const std::string& fileName,
                                   const group* grp, bool binary) {
    try {
        if (!grp) DRAVIK_RAISE("dataBase::gmsh::writeGmshMesh", "null group pointer");
        gmsh writer;
        writer.setBinary(binary);
        writer.setCsId(csId);
        writer.setDb(db);
        if (!writer.meshOpen(fileName))
            DRAVIK_RAISE("dataBase::gmsh::writeGmshMesh",
                         "cannot open file \"" + fileName + "\" for writing");
        writer.writeSingleMesh(*grp, csId, db);
        writer.finish("dataBase::gmsh::writeGmshMesh", fileName);
    }
    DRAVIK_TRACE("dataBase::gmsh::writeGmshMesh")
}

// ---------------------------------------------------------------------------
// Result views

namespace {

// How a result view draws its entries, by location: the entries selected,
// the positions they are drawn at, and the drawing.
enum class drawing { centrePoints, nodes, elements };
// The entries that the selection takes: those of an element above 0 at its
// centre (node -999) or at a corner, or those of a node above 0 alone.
enum class entries { atCentres, atCorners, atNodes };

struct viewLocation {
    const char* name;
    const char* selection;
    const char* positions;
    drawing how;
    entries taken;
};

const viewLocation viewLocations[] = {
    {"ElemCenters", "ElemCenters", "ElemCorners", drawing::elements, entries::atCentres},
    {"ElemCorners", "ElemCorners", "ElemCorners", drawing::elements, entries::atCorners},
    {"Nodes", "NodesOnly", "Nodes", drawing::nodes, entries::atNodes},
    {"ElemCenterPoints", "ElemCenters", "ElemCenters", drawing::centrePoints, entries::atCentres},
};

// One point per element, drawn with its last entry in key order. Elements
// without a centre are left in failed. False, with nothing written, when no
// element has a centre.
bool drawCentrePoints(viewWriter& view, const std::string& vName, const result::dataMap& data,
                      const result::dataMap& pos, std::set<result::key>& failed) {
    std::vector<int> kinds[nbrKinds];
    forwardSearch centres(pos);
    for (const auto& entry : data) {
        const int e = entry.first.getElemId();
        const result::key centre(e, -999, -999, 0);
        if (centres.find(centre) != nullptr) {
            if (kinds[0].empty() || kinds[0].back() != e) kinds[0].push_back(e);
        } else {
            failed.insert(centre);
        }
    }
    if (kinds[0].empty()) return false;
    const std::size_t counts[nbrKinds] = {kinds[0].size()};
    view.head(vName, counts);
    forwardSearch drawnCentres(pos);
    for (auto it = data.begin(); it != data.end(); ++it) {
        const int e = it->first.getElemId();
        const auto next = std::next(it);
        if (next != data.end() && next->first.getElemId() == e) continue;
        const float* p = drawnCentres.find(result::key(e, -999, -999, 0));
        if (p) view.point(p, it->second);
    }
    view.end();
    return true;
}

// One point per node that has a position, drawn with the node's first entry
// in key order (that of its lowest layer and sub-layer ids): a result of
// layers at the nodes, such as the fibres of shells averaged to the nodes,
// is drawn rather than dropped. The node's other entries, and the entries
// of a node without a position, are left in failed. False, with nothing
// written, when no node has a position.
bool drawNodes(viewWriter& view, const std::string& vName, const result::dataMap& data,
               const result::dataMap& pos, std::set<result::key>& failed) {
    // The entries of a node follow each other, its first one leading.
    const auto forEachNode = [&data, &pos](auto&& use) {
        forwardSearch nodes(pos);
        const float* p = nullptr;
        int node = 0;
        bool first = true;
        for (const auto& entry : data) {
            const int n = entry.first.getNodeId();
            const bool leads = first || n != node;
            if (leads) p = nodes.find(result::key(-999, n, -999, 0));
            use(entry, leads ? p : nullptr);
            first = false;
            node = n;
        }
    };
    std::size_t drawn = 0;
    forEachNode([&](const result::dataMap::value_type& entry, const float* p) {
        if (p)
            ++drawn;
        else
            failed.insert(entry.first);
    });
    if (drawn == 0) return false;
    const std::size_t counts[nbrKinds] = {drawn};
    view.head(vName, counts);
    forEachNode([&view](const result::dataMap::value_type& entry, const float* p) {
        if (p) view.point(p, entry.second);
    });
    view.end();
    return true;
}

// The elements drawn on their corners, with the values at their corners or
// the one at their centre, at the positions that placed(drawn) gives for the
// group of the elements drawn; false, with nothing written, when no element
// is drawn. An element that db lacks has each of its entries reported, one
// that is not drawn for another reason its first one.
template <class Placed>
bool drawElements(viewWriter& view, const std::string& vName, const result::dataMap& data,
                  const dataBase& db, bool atCentres, std::set<result::key>& failed,
                  Placed placed) {
    // The elements drawn, in id order, with their kind.
    struct drawnElement {
        const element* el;
        int e;
        int kind;
    };
    std::vector<drawnElement> drawnElements;
    std::size_t counts[nbrKinds] = {};
    group drawnGroup;
    // Each element is classified once; the entries of one element follow
    // each other.
    int last = 0;
    bool classified = false;
    shape s;
    for (const auto& entry : data) {
        const int e = entry.first.getElemId();
        if (!classified || e != last) {
            classified = true;
            last = e;
            const element* el = db.getElement(e);
            s = gmshRows::shapeOf(el, db);
            if (s.drawn()) {
                drawnElements.push_back({el, e, s.kind()});
                drawnGroup.addElementEntity(e);
                ++counts[s.kind()];
            } else {
                failed.insert(entry.first);
            }
        } else if (s == notDrawn::notInModel) {
            failed.insert(entry.first);
        }
    }
    if (drawnElements.empty()) return false;

    const result::dataMap& pos = placed(drawnGroup);
    view.head(vName, counts);
    const float* corner[8];
    const float* drawn[8];
    for (int kind = 0; kind < nbrKinds; ++kind) {
        if (counts[kind] == 0) continue;
        const int n = kindCorners[kind];
        // The elements of a kind ascend: the positions and the records
        // are each walked once per kind.
        forwardSearch positions(pos), records(data);
        for (const drawnElement& d : drawnElements) {
            if (d.kind != kind) continue;
            const int e = d.e;
            const element* el = d.el;
            // shapeOf drew it with the corners of its kind.
            const int* cornerNodes = el->getCornerNodes();
            const auto of = records.element(e);
            const auto at = positions.element(e);
            for (int j = 0; j < n; ++j) {
                const int m = cornerNodes[j];
                const float* p = firstAt(at.first, at.second, e, m, true);
                if (!p) {
                    writeMissingCorner(*el, e, j, m);
                    DRAVIK_RAISE(writeResultText, "coordinate not found for this node");
                }
                corner[j] = p;
                drawn[j] = atCentres ? nullptr : firstAt(of.first, of.second, e, m, false);
            }
            if (atCentres) {
                const float* v = firstAt(of.first, of.second, e, -999, false);
                for (int j = 0; j < n; ++j) drawn[j] = v;
            }
            view.element(n, corner, drawn);
        }
    }
    view.end();
    return true;
}

// The entries of a result, element by element (forEach(f) calls f with
// each element's records in turn, while it returns true): each element gives its id,
// the keys of its entries, and the values drawn at its corner m or, with m
// -999, at its centre (the first entry of that node, whatever its layer,
// from layer -999 on), or null.
class resultElements {
public:
    explicit resultElements(const result::dataMap& entries) : data(entries), size(entries.size()) {}
    std::size_t nbrElementsAtMost() const { return size; }

    class records {
    public:
        records(const result::dataMap& entries, std::size_t from, std::size_t to,
                const result::key& firstOne)
            : data(entries), first(from), last(to), head(firstOne) {}
        int element() const { return head.getElemId(); }
        const result::key& firstKey() const { return head; }
        template <class F>
        void forEachKey(F f) const {
            f(head);
            for (std::size_t i = first + 1; i < last; ++i) f(data.keyOfEntry(i));
        }
        const float* at(int m) const {
            const result::key k(head.getElemId(), m, -999, 0);
            std::size_t lo = first;
            if (head < k) {
                std::size_t hi = last;
                ++lo;
                while (lo < hi) {
                    const std::size_t mid = lo + (hi - lo) / 2;
                    if (data.keyOfEntry(mid) < k)
                        lo = mid + 1;
                    else
                        hi = mid;
                }
                if (lo == last || data.keyOfEntry(lo).getNodeId() != m) return nullptr;
            } else if (head.getNodeId() != m) {
                return nullptr;
            }
            return data.recordOfEntry(lo).getConstVals();
        }

    private:
        const result::dataMap& data;
        std::size_t first, last;
        result::key head;
    };

    template <class F>
    void forEach(F f) const {
        if (size == 0) return;
        std::size_t i = 0;
        result::key k = data.keyOfEntry(0);
        while (i < size) {
            const result::key head = k;
            const int e = head.getElemId();
            std::size_t next = i + 1;
            for (; next < size; ++next) {
                k = data.keyOfEntry(next);
                if (k.getElemId() != e) break;
            }
            if (!f(records(data, i, next, head))) return;
            i = next;
        }
    }

private:
    const result::dataMap& data;
    const std::size_t size;
};

// The elements of a mesh view, ascending and above 0, each with its id as
// its one value, at its centre.
class meshElements {
public:
    meshElements(const int* first, const int* last) : ids(first), end(last) {}
    std::size_t nbrElementsAtMost() const { return static_cast<std::size_t>(end - ids); }

    class records {
    public:
        explicit records(int id) : e(id), value(static_cast<float>(id)) {}
        int element() const { return e; }
        result::key firstKey() const { return result::key(e, -999, -999, 0); }
        template <class F>
        void forEachKey(F f) const {
            f(firstKey());
        }
        const float* at(int m) const { return m == -999 ? &value : nullptr; }

    private:
        int e;
        float value;
    };

    template <class F>
    void forEach(F f) const {
        for (const int* id = ids; id != end; ++id)
            if (!f(records(*id))) return;
    }

private:
    const int* ids;
    const int* end;
};

// The elements of entries drawn on their corners by grid point, as the
// table holds them, with the values at their corners or the one at their
// centre; false, with nothing written, when no element is of a kind that
// can be drawn. Every element of entries is covered by the table; places,
// when given, holds the place in the table of each element of entries in
// turn.
template <class Entries>
bool drawByPoint(viewWriter& view, const std::string& vName, const Entries& entries,
                 gmshCornerTable& table, const dataBase& db, bool atCentres,
                 const std::uint32_t* places, std::size_t nbrPlaces,
                 std::set<result::key>& failed) {
    std::size_t counts[nbrKinds] = {};
    // The shape of each element, in the order of entries: from the places
    // when they are all of elements of some shape, else from the entries,
    // whose keys report the others.
    std::vector<shape> shapes;
    if (places) {
        shapes.reserve(nbrPlaces);
        for (std::size_t i = 0; i < nbrPlaces; ++i) {
            const std::uint32_t p = places[i];
            const shape s = p < idPlaces::firstMark ? table.shapeAt(db, p) : notDrawn::notInModel;
            if (!s.drawn()) {
                places = nullptr;
                break;
            }
            shapes.push_back(s);
            ++counts[s.kind()];
        }
    }
    if (!places) {
        std::fill(counts, counts + nbrKinds, std::size_t(0));
        shapes.clear();
        shapes.reserve(entries.nbrElementsAtMost());
    }
    if (!places) entries.forEach([&](const typename Entries::records& r) {
        std::uint32_t place;
        const shape s = table.shapeOf(db, r.element(), place);
        shapes.push_back(s);
        if (s == notDrawn::notInModel) {
            // Each key of an element that the model lacks is reported, the
            // first one of an element that is not drawn for another reason.
            r.forEachKey([&failed](const result::key& k) { failed.insert(k); });
        } else if (!s.drawn()) {
            failed.insert(r.firstKey());
        } else {
            ++counts[s.kind()];
        }
        return true;
    });
    if (std::all_of(counts, counts + nbrKinds, [](std::size_t c) { return c == 0; })) return false;

    view.head(vName, counts);
    std::uint32_t scratch[8];
    const float* drawn[8];
    for (int kind = 0; kind < nbrKinds; ++kind) {
        if (counts[kind] == 0) continue;
        const int n = kindCorners[kind];
        // The walk ends with the last element of the kind.
        std::size_t left = counts[kind];
        std::size_t at = 0;
        entries.forEach([&](const typename Entries::records& r) {
            const std::size_t i = at++;
            if (!shapes[i].drawn() || shapes[i].kind() != kind) return true;
            const int e = r.element();
            const std::uint32_t place = places ? places[i] : table.placeOf(e);
            const std::uint32_t* corners = table.cornersOf(place, n, scratch);
            if (atCentres) {
                const float* v = r.at(-999);
                for (int j = 0; j < n; ++j) drawn[j] = v;
            } else {
                for (int j = 0; j < n; ++j) drawn[j] = r.at(table.pointIdAt(corners[j]));
            }
            view.element(table, n, corners, drawn);
            return --left > 0;
        });
    }
    view.end();
    return true;
}

// Whether every entry of data is one that a view at location takes (for a
// result whose entries need no other selection), and the ids of their
// elements, ascending and distinct, for the views of elements.
bool takenWhole(const result::dataMap& data, const viewLocation& location,
                std::vector<int>& elementIds) {
    const std::size_t n = data.size();
    const bool ofElements = location.how == drawing::elements;
    if (ofElements) elementIds.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const result::key k = data.keyOfEntry(i);
        const int e = k.getElemId();
        const int m = k.getNodeId();
        bool taken;
        switch (location.taken) {
        case entries::atCentres: taken = e > 0 && m == -999; break;
        case entries::atCorners: taken = e > 0 && m != -999; break;
        default: taken = e == -999 && m > 0; break;
        }
        if (!taken) return false;
        if (ofElements && (elementIds.empty() || elementIds.back() != e)) elementIds.push_back(e);
    }
    return true;
}

// The components of a vector or tensor are turned into the view's system at
// the entities that carry them, and the model can turn none at an element
// that it lacks or that names a point it cannot place (notDrawn::lost), nor
// at a node that it lacks: it fails for them. Their entries can never be
// drawn, so they are taken out of the selected entries before the turn and
// reported as those of a scalar are, where its view meets them (at
// "ElemCenterPoints" by the element's centre key; an entry at a corner that
// is no grid point of the model is never drawn, and not reported).
void takeOutEntriesTheModelLacks(const dataBase& db, const viewLocation& location,
                                 result& selected, std::set<result::key>& failed) {
    const result::dataMap& data = selected.getData();
    const std::size_t n = data.size();
    // lookUp(id) of an id above 0, asked once for a run of entries of the
    // same id.
    const auto oncePerRun = [](auto lookUp) {
        return [lookUp, last = 0, value = decltype(lookUp(1))()](int id) mutable {
            if (id != last) {
                last = id;
                value = lookUp(id);
            }
            return value;
        };
    };
    auto elementShape =
        oncePerRun([&db](int e) { return gmshRows::shapeOf(db.getElement(e), db); });
    auto nodeInModel = oncePerRun([&db](int m) { return db.getNode(m) != nullptr; });
    // Whether the model holds the entity of an id; ids below 1 name none,
    // and count as held.
    const auto heldElement = [&elementShape](int e) {
        if (e <= 0) return true;
        const shape s = elementShape(e);
        return s != notDrawn::notInModel && s != notDrawn::lost;
    };
    const auto heldNode = [&nodeInModel](int m) { return m <= 0 || nodeInModel(m); };
    std::size_t first = 0;
    while (first < n) {
        const result::key k = data.keyOfEntry(first);
        if (!heldElement(k.getElemId()) || !heldNode(k.getNodeId())) break;
        ++first;
    }
    if (first == n) return;
    result kept;
    kept.copyGeneralData(selected);
    kept.reserve(n);
    int lastOut = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const result::key k = data.keyOfEntry(i);
        const int e = k.getElemId();
        if (!heldElement(e)) {
            // An element that the model holds is reported by its first key,
            // one that it lacks by each.
            const bool again = e == lastOut && elementShape(e) == notDrawn::lost;
            lastOut = e;
            if (location.how == drawing::centrePoints)
                failed.insert(result::key(e, -999, -999, 0));
            else if (!again)
                failed.insert(k);
        } else if (!heldNode(k.getNodeId())) {
            if (location.how == drawing::nodes) failed.insert(k);
        } else {
            kept.insertKeyVal(k, data.recordOfEntry(i));
        }
    }
    selected = std::move(kept);
}

// A view without item: the place of a view that has nothing to draw.
void writeEmptyView(viewWriter& view, const std::string& vName) {
    const std::size_t counts[nbrKinds] = {};
    view.head(vName, counts);
    view.end();
}

// What follows a view that drew (drawn) or could draw nothing: the warning
// of the entries it left out; a view with nothing to draw is written empty,
// keeping the places of the views after it, and the warning says so.
void endView(viewWriter& view, bool drawn, const std::string& name, const std::string& vName,
             const std::string& location, const std::set<result::key>& failed) {
    if (!drawn) {
        writeEmptyView(view, vName);
        writeNothingDrawn(name, location, failed);
    } else if (!failed.empty()) {
        writeWarning(name, failed);
    }
}

} // namespace

void dataBase::gmsh::writeResult(const result& res, const std::string& name,
                                 const std::string& location) {
    writeView(res, name, location, false);
}

void dataBase::gmsh::writeView(const result& res, const std::string& name,
                               const std::string& location, bool isSelected) {
    try {
        if (!stream.is_open())
            DRAVIK_RAISE(writeResultText, "the output file must be open for writing");
        const viewLocation* where = nullptr;
        for (const viewLocation& l : viewLocations)
            if (location == l.name) where = &l;
        if (where == nullptr) DRAVIK_RAISE(writeResultText, "invalid location");
        checkViewName(writeResultText, name);
        checkCsDb();
        const std::string vName = viewName(name);

        // A scalar result (no component to turn) whose entries are all of
        // the location is drawn as it is; the others are drawn from their
        // entries of the location, in csId.
        std::vector<int> elementIds;
        const bool whole = (isSelected || res.getTensorOrder() == 0) &&
                           takenWhole(res.getData(), *where, elementIds);
        group entities;
        result copy;
        // The entries that cannot be drawn, reported after the view.
        std::set<result::key> failed;
        if (!whole) {
            res.extractGroup(entities);
            res.extractOnEntities(where->selection, entities, std::set<int>(), std::set<char>(),
                                  copy);
            if (copy.getTensorOrder() == 1 || copy.getTensorOrder() == 2)
                takeOutEntriesTheModelLacks(*db, *where, copy, failed);
            coordSys zeroCs;
            zeroCs.setToZero();
            const coordSys targetCs;
            const algebra::vector3 fromDir, toDir;
            copy.modifyRefCoordSys(*db, -9999, zeroCs, fromDir, csId, targetCs, toDir);
        }
        const result& selected = whole ? res : copy;
        const result::dataMap& data = selected.getData();

        if (where->how == drawing::elements) {
            // Elements are drawn by grid point, unless their points cannot
            // all be placed.
            // The elements of a result drawn whole are those of its entries,
            // in their order: their places are written over their ids.
            static_assert(std::is_same<std::uint32_t, unsigned int>::value,
                          "an id and a place share their room");
            const group::idSet& ids = entities.getElements();
            gmshCornerTable& table = cornersNow();
            std::uint32_t* const places = reinterpret_cast<std::uint32_t*>(elementIds.data());
            const bool covered = whole ? table.cover(*db, elementIds.data(), elementIds.size(), places)
                                       : table.cover(*db, ids.begin(), ids.size());
            if (covered) {
                viewWriter view(stream, binary, selected.getTensorOrder());
                view.checkRecords(data);
                const bool drawn = drawByPoint(view, vName, resultElements(data), table, *db,
                                               location == "ElemCenters", whole ? places : nullptr,
                                               elementIds.size(), failed);
                endView(view, drawn, name, vName, location, failed);
                return;
            }
        }
        std::vector<int>().swap(elementIds);
        if (whole) res.extractGroup(entities);

        viewWriter view(stream, binary, selected.getTensorOrder());
        view.checkRecords(data);
        bool drawn = true;
        switch (where->how) {
        case drawing::centrePoints:
        {
            // The model places no centre of a lost element, and fails for it.
            group centred;
            for (int e : entities.getElements())
                if (gmshRows::shapeOf(db->getElement(e), *db) != notDrawn::lost)
                    centred.addElementEntity(e);
            drawn = drawCentrePoints(view, vName, data,
                                     positionsOf(centred, where->positions).coords.getData(),
                                     failed);
            break;
        }
        case drawing::nodes:
            drawn = drawNodes(view, vName, data,
                              positionsOf(entities, where->positions).coords.getData(), failed);
            break;
        case drawing::elements:
            drawn = drawElements(view, vName, data, *db, location == "ElemCenters", failed,
                                 [this, where](const group& elements) -> const result::dataMap& {
                                     return positionsOf(elements, where->positions).coords.getData();
                                 });
            break;
        }
        endView(view, drawn, name, vName, location, failed);
    }
    DRAVIK_TRACE(writeResultText)
}

// ---------------------------------------------------------------------------
// Mesh views and skeletons

void dataBase::gmsh::addOneEdge(edgeTally& tally, int a, int b) const {
    try {
        ++tally[a > b ? std::make_pair(b, a) : std::make_pair(a, b)];
    }
    DRAVIK_TRACE("dataBase::gmsh::addOneEdge")
}

namespace {

// Edges of each kind of shape, as pairs of corner indices.
const int lineEdges[][2] = {{0, 1}};
const int triaEdges[][2] = {{0, 1}, {1, 2}, {2, 0}};
const int quadEdges[][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
const int tetraEdges[][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
const int prismEdges[][2] = {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5},
                             {5, 3}, {0, 3}, {1, 4}, {2, 5}};
const int hexaEdges[][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                            {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
const int pyramidEdges[][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 4}, {2, 4}, {3, 4}};

// The edges of a kind; null for points, which give none.
const int (*edgesOf(int kind, std::size_t& nbr))[2] {
    switch (kind) {
    case 1: nbr = 1; return lineEdges;
    case 2: nbr = 3; return triaEdges;
    case 3: nbr = 4; return quadEdges;
    case 4: nbr = 6; return tetraEdges;
    case 5: nbr = 12; return hexaEdges;
    case 6: nbr = 9; return prismEdges;
    case 7: nbr = 8; return pyramidEdges;
    default: nbr = 0; return nullptr;
    }
}

const char* const skeletonText = "dataBase::gmsh::writeSkeleton";

// The warning of a skeleton that left elements out (their ids), or that is
// empty (outcome).
void writeSkeletonWarning(const std::string& name, const std::vector<int>& leftOut,
                          const std::string& outcome) {
    writeWarningOf(skeletonText, name, "Failed elements :", leftOut,
                   [](std::ostream& w, int e) { w << std::setw(10) << e; }, outcome);
}

} // namespace

void dataBase::gmsh::skeletonEdges(const group& grp, std::set<std::pair<int, int>>& drawn,
                                   std::vector<int>& leftOut) const {
    // Every line edge; surface edges not shared by exactly two surface
    // elements (free borders and junctions); volume edges of one volume
    // element only. An element that the views cannot draw gives no edge.
    edgeTally lines, surfaces, volumes;
    for (int e : grp.getElements()) {
        if (e < 1) continue;
        const element* el = db->getElement(e);
        const shape s = gmshRows::shapeOf(el, *db);
        if (!s.drawn()) {
            leftOut.push_back(e);
            continue;
        }
        const int kind = s.kind();
        std::size_t nbr;
        const int(*edges)[2] = edgesOf(kind, nbr);
        if (!edges) continue;
        const int* cn = el->getCornerNodes();
        edgeTally& tally = kind == 1 ? lines : kind <= 3 ? surfaces : volumes;
        for (std::size_t i = 0; i < nbr; ++i) addOneEdge(tally, cn[edges[i][0]], cn[edges[i][1]]);
    }
    for (const auto& t : lines) drawn.insert(t.first);
    for (const auto& t : surfaces)
        if (t.second != 2) drawn.insert(t.first);
    for (const auto& t : volumes)
        if (t.second == 1) drawn.insert(t.first);
}

void dataBase::gmsh::skeletonEnds(const std::set<std::pair<int, int>>& drawn, result& coords,
                                  std::vector<std::pair<const float*, const float*>>& ends) const {
    group nodes;
    for (const auto& edge : drawn) {
        nodes.addNodeEntity(edge.first);
        nodes.addNodeEntity(edge.second);
    }
    db->generateCoordResults(nodes, "Nodes", csId, coords);
    const result::dataMap& pos = coords.getData();
    ends.reserve(drawn.size());
    for (const auto& edge : drawn) {
        const float* a = findValues(pos, result::key(-999, edge.first, -999, 0));
        const float* b = findValues(pos, result::key(-999, edge.second, -999, 0));
        if (!a || !b) DRAVIK_RAISE(skeletonText, "coordinate not found for this node");
        ends.emplace_back(a, b);
    }
}

void dataBase::gmsh::writeSkeletonView(
    const std::string& vName, const std::vector<std::pair<const float*, const float*>>& ends) {
    stream << "$View\n" << vName << " 1\n0 0 0\n" << ends.size() << " 0 0\n";
    for (int i = 0; i < 6; ++i) stream << "0 0 0\n";
    stream << "0 0 0 0\n";
    writeTimeStep(stream, binary);
    for (const auto& edge : ends) {
        const float* a = edge.first;
        const float* b = edge.second;
        if (binary) {
            for (int axis = 0; axis < 3; ++axis) {
                putReal(stream, a[axis]);
                putReal(stream, b[axis]);
            }
            putRaw(stream, 0.0);
            putRaw(stream, 0.0);
        } else {
            for (int axis = 0; axis < 3; ++axis)
                stream << ' ' << asText{a[axis]} << ' ' << asText{b[axis]} << '\n';
            stream << "0\n0\n";
        }
    }
    if (binary) stream << '\n';
    stream << "$EndView\n";
}

void dataBase::gmsh::writeSkeleton(const group& grp, const std::string& name) {
    try {
        checkViewName(skeletonText, name);
        checkCsDb();
        if (!stream.is_open())
            DRAVIK_RAISE(skeletonText, "the output file must be open for writing");
        const std::string vName = viewName(name);
        // A skeleton with nothing to draw is written empty, so that the views
        // after it keep their places.
        const auto writeEmpty = [&](const std::vector<int>& leftOut, const char* outcome) {
            viewWriter view(stream, binary, 0);
            writeEmptyView(view, vName);
            writeSkeletonWarning(name, leftOut, outcome);
        };
        if (grp.getElements().empty()) return writeEmpty({}, emptyGroup);

        std::set<std::pair<int, int>> drawn;
        std::vector<int> leftOut;
        skeletonEdges(grp, drawn, leftOut);
        if (drawn.empty())
            return writeEmpty(leftOut, leftOut.empty()
                                           ? "No edge to draw: the view is empty"
                                           : "Nothing could be drawn: the view is empty");
        // Every end is found before the view starts, so that a failure
        // leaves the file as it was.
        result coords;
        std::vector<std::pair<const float*, const float*>> ends;
        skeletonEnds(drawn, coords, ends);
        writeSkeletonView(vName, ends);
        if (!leftOut.empty()) writeSkeletonWarning(name, leftOut, std::string());
    }
    DRAVIK_TRACE(skeletonText)
}

bool dataBase::gmsh::writeMeshView(const group& grp, const std::string& name) {
    try {
        // Without a file, the view of the result reports it.
        if (!stream.is_open()) return false;
        checkCsDb();
        // The view of the elements' ids at their centres, of the ids above
        // 0, drawn by grid point: as the view of the result of those ids.
        const group::idSet& ids = grp.getElements();
        const int* const first = std::upper_bound(ids.begin(), ids.end(), 0);
        const int* const last = ids.end();
        gmshCornerTable& table = cornersNow();
        if (!table.cover(*db, first, static_cast<std::size_t>(last - first))) return false;
        viewWriter view(stream, binary, 0);
        std::set<result::key> failed;
        const std::string vName = viewName(name);
        const bool drawn = drawByPoint(view, vName, meshElements(first, last), table, *db, true,
                                       nullptr, 0, failed);
        endView(view, drawn, name, vName, "ElemCenters", failed);
        return true;
    }
    DRAVIK_TRACE(writeResultText)
}

void dataBase::gmsh::writeMesh(const group& grp, const std::string& name) {
    try {
        checkViewName("dataBase::gmsh::writeMesh", name);
        checkCsDb();
        if (grp.getElements().empty()) {
            // Written empty, so that the views after it keep their places.
            if (!stream.is_open()) return;
            viewWriter view(stream, binary, 0);
            writeEmptyView(view, viewName(name));
            writeWarning(name, {}, emptyGroup, "dataBase::gmsh::writeMesh");
            return;
        }
        if (writeMeshView(grp, name)) return;
        result mesh;
        mesh.setTensorOrder(0);
        mesh.setFormat(1);
        result::key k;
        result::values v;
        v.setCid(-1);
        v.setNbrVals(1);
        mesh.reserve(grp.getElements().size());
        for (int e : grp.getElements()) {
            k.setElemId(e);
            v.getVals()[0] = static_cast<float>(e);
            mesh.insertKeyVal(k, v);
        }
        // One scalar at the centre of each element: what the view would
        // select of it is all of it, unless an id below 1 is left out.
        writeView(mesh, name, "ElemCenters", *grp.getElements().begin() > 0);
    }
    DRAVIK_TRACE("dataBase::gmsh::writeMesh")
}

// ---------------------------------------------------------------------------
// View files

void dataBase::gmsh::writeResults(std::vector<const result*>& results,
                                  const std::vector<std::string>& names,
                                  const std::vector<std::string>& locations) {
    try {
        if (names.size() != results.size() || locations.size() != names.size())
            DRAVIK_RAISE("dataBase::gmsh::writeResults", "all arguments sizes must match");
        for (const result* r : results)
            if (!r) DRAVIK_RAISE("dataBase::gmsh::writeResults", "null result pointer");
        for (std::size_t i = 0; i < results.size(); ++i)
            writeResult(*results[i], names[i], locations[i]);
    }
    DRAVIK_TRACE("dataBase::gmsh::writeResults")
}

namespace {

// One view per group, write(group, name) writing it, once both lists are
// checked; function names the refusals.
template <class Write>
void writeGroupViews(const std::vector<const group*>& groups,
                     const std::vector<std::string>& names, const char* function, Write write) {
    if (names.size() != groups.size()) DRAVIK_RAISE(function, "all arguments sizes must match");
    for (const group* g : groups)
        if (!g) DRAVIK_RAISE(function, "null group pointer");
    for (std::size_t i = 0; i < groups.size(); ++i) write(*groups[i], names[i]);
}

} // namespace

void dataBase::gmsh::writeMeshes(std::vector<const group*>& groups,
                                 const std::vector<std::string>& names) {
    try {
        writeGroupViews(groups, names, "dataBase::gmsh::writeMeshes",
                        [this](const group& g, const std::string& n) { writeMesh(g, n); });
    }
    DRAVIK_TRACE("dataBase::gmsh::writeMeshes")
}

void dataBase::gmsh::writeSkeletons(std::vector<const group*>& groups,
                                    const std::vector<std::string>& names) {
    try {
        writeGroupViews(groups, names, "dataBase::gmsh::writeSkeletons",
                        [this](const group& g, const std::string& n) { writeSkeleton(g, n); });
    }
    DRAVIK_TRACE("dataBase::gmsh::writeSkeletons")
}

void dataBase::gmsh::writeRMSs(int csId, dataBase* db, const std::string& fileName, bool binary,
                               std::vector<const result*>& results,
                               const std::vector<std::string>& resultNames,
                               const std::vector<std::string>& locations,
                               std::vector<const group*>& meshGroups,
                               const std::vector<std::string>& meshNames,
                               std::vector<const group*>& skeletonGroups,
                               const std::vector<std::string>& skeletonNames) {
    try {
        // A name Gmsh cannot read is refused before the file is opened.
        std::size_t view = 0;
        for (const auto* names : {&resultNames, &meshNames, &skeletonNames})
            for (const std::string& name : *names)
                checkViewName("dataBase::gmsh::writeRMSs", name, view++);
        gmsh writer;
        writer.setBinary(binary);
        writer.setCsId(csId);
        writer.setDb(db);
        if (!writer.open(fileName))
            DRAVIK_RAISE("dataBase::gmsh::writeRMSs",
                         "cannot open file \"" + fileName + "\" for writing");
        writer.writeResults(results, resultNames, locations);
        writer.writeMeshes(meshGroups, meshNames);
        writer.writeSkeletons(skeletonGroups, skeletonNames);
        writer.finish("dataBase::gmsh::writeRMSs", fileName);
    }
    DRAVIK_TRACE("dataBase::gmsh::writeRMSs")
}

} // namespace common
} // namespace dravik
