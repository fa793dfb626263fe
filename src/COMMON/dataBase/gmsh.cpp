#include "COMMON/dataBase/gmsh.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <iterator>
#include <iostream>
#include <locale>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "COMMON/algebra/vector3.hpp"
#include "COMMON/coordSys/coordSys.hpp"
#include "COMMON/dataBase/cornerCoords.hpp"
#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/dataBase/gmshText.hpp"
#include "COMMON/element/element.hpp"
#include "COMMON/group/group.hpp"
#include "COMMON/node/node.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/util/bulkMemory.hpp"
#include "COMMON/util/err.hpp"

namespace dravik {
namespace common {

void dataBase::fillGmshElements(const group&, std::vector<std::vector<int>>& rows) const {
    try {
        rows.clear();
    }
    DRAVIK_TRACE("dataBase::fillGmshElements")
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

// The name of a view as its name line holds it.
std::string viewName(const std::string& name) {
    std::string out(name);
    for (char& c : out)
        if (c == ' ' || c == '\t' || c == '\n') c = '_';
    return out;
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

// Element kinds of a view, in the order of its count lines and item lists:
// points, lines, triangles, quadrangles, tetrahedra, hexahedra, prisms,
// pyramids.
const int nbrKinds = 8;
const int kindCorners[nbrKinds] = {1, 2, 3, 4, 4, 8, 6, 5};

// The kind of a general topology code, or -1 for a code that no kind draws.
int kindOfTopology(int code) {
    switch (code) {
    case 20001: return 0;
    case 20002: return 1;
    case 20003: return 2;
    case 20004: return 3;
    case 20005: return 4;
    case 20007: return 5;
    case 20006: return 6;
    case 20008: return 7;
    default: return -1;
    }
}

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

// The texts of the coordinates of a point, one after the other from `at` in
// a shared list of characters.
struct pointText {
    std::uint32_t at;
    std::uint8_t length[3];
};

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
    // components, as text.
    static constexpr std::size_t largest = 8 * 12 * (gmshText::longest + 1) + 8 + 3;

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
        for (const auto& entry : data)
            if (entry.second.getNbrVals() < needed)
                DRAVIK_RAISE(writeResultText, "Too large index for this values object");
    }

    // The head of a view of the given number of items of each kind.
    void head(const std::string& name, const std::size_t (&counts)[nbrKinds]) {
        out.flush();
        os << "$View\n" << name << " 1\n";
        for (const std::size_t c : counts) {
            switch (tensorOrder) {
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
    // corner, or zeros).
    //
    // The texts of the coordinates are taken from `chars` where pt is given.
    void element(int n, const float* const* pos, const pointText* const* pt, const char* chars,
                 const float* const* v) {
        if (binary) {
            // At most 8 corners of 3 coordinates and 9 components.
            double item[8 * 12];
            int w = 0;
            for (int axis = 0; axis < 3; ++axis)
                for (int j = 0; j < n; ++j) item[w++] = pos[j][axis];
            for (int j = 0; j < n; ++j) {
                const float* c = v[j];
                for (int i = 0; i < k; ++i) item[w++] = c ? c[comps[i]] : 0.0f;
            }
            out.putDoubles(item, w);
            return;
        }
        char* w = out.room(itemBuffer::largest);
        for (int axis = 0; axis < 3; ++axis) {
            for (int j = 0; j < n; ++j) {
                *w++ = ' ';
                if (pt) {
                    const pointText& t = *pt[j];
                    std::size_t at = t.at;
                    for (int before = 0; before < axis; ++before) at += t.length[before];
                    std::memcpy(w, chars + at, gmshText::longest);
                    w += t.length[axis];
                } else {
                    w = gmshText::put(w, pos[j][axis]);
                }
            }
            *w++ = '\n';
        }
        const char* line = nullptr;
        std::size_t lineLength = 0;
        for (int j = 0; j < n; ++j) {
            // A record drawn at every corner (a value at the element's
            // centre) makes its line once.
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
        out.keep(w);
    }

private:
    std::ostream& os;
    itemBuffer out;
    bool binary;
    int tensorOrder;
    int k;
    int needed;
    const int* comps;
};

void writeWarning(const std::string& name, const std::set<result::key>& failed) {
    std::cout << "Warning from \"" << writeResultText << "\" :" << std::endl;
    std::cout << "   Some problems when writing \"" << name << "\"" << std::endl;
    std::cout << "   Failed keys :" << std::endl;
    for (const result::key& k : failed)
        std::cout << "      " << std::setw(10) << k.getElemId() << std::setw(10) << k.getNodeId()
                  << std::setw(10) << k.getLayerId() << std::setw(10)
                  << static_cast<int>(k.getSubLayerId()) << std::endl;
}

// The lines that precede the error of a corner without coordinates.
void writeMissingCorner(const element& el, int e, int j, int m) {
    std::cout << "resKey = ";
    result::key(e, m, -999, 0).write(std::cout);
    std::cout << std::endl;
    std::cout << "elemId = " << e << std::endl;
    std::cout << "tmpElem->getTypeName() = " << el.getTypeName() << std::endl;
    std::cout << "j = " << j << std::endl;
    std::cout << "cornerNodes[j] = " << m << std::endl;
    el.write(std::cout);
}

// The positions of the corners of a set of elements, kept by grid point: a
// million shells have four million corners but under a million points, and
// a corner's position is that of its point whatever the element.
struct cornerPoints {
    // The elements of the set that the model holds with at least one node,
    // ascending.
    std::vector<int> elementIds;
    std::vector<const element*> elements;
    // Their grid points, ascending, and the position of each by its place.
    std::vector<int> pointIds;
    pointIndex points;
    std::unique_ptr<float[]> xyz;
    // For text views, the texts of the positions by place, made once.
    std::vector<pointText> texts;
    std::unique_ptr<char[]> chars;

    static constexpr std::size_t none = static_cast<std::size_t>(-1);
    // The source of a point placed by the model rather than taken from a
    // known set.
    static constexpr std::uint32_t fresh = 0xFFFFFFFFu;

    // The place of grid point m as a corner of a held element of the n
    // nodes ids, or none when m is no node of it.
    std::size_t corner(const int* ids, int n, int m) const {
        for (int i = 0; i < n; ++i)
            if (ids[i] == m) return points.of(m);
        return none;
    }

    // Makes the texts, unless they would not fit the offsets of pointText
    // (the values are then formatted as they are written); the text of a
    // point whose position came from a known set with texts is copied
    // (sources as placeCorners tells them).
    void makeTexts(const std::vector<std::uint32_t>& from,
                   const std::vector<const cornerPoints*>& known) {
        const std::size_t n = pointIds.size();
        if (!texts.empty() || n == 0 || n > 0xFFFFFFFFu / (3 * gmshText::longest)) return;
        texts.resize(n);
        // Room for the longest texts, left unfilled: the pages past the
        // texts made are never touched. Copies read a whole longest text
        // from the last one on.
        chars.reset(new char[3 * gmshText::longest * n + gmshText::longest]);
        char* const first = chars.get();
        char* w = first;
        for (std::size_t i = 0; i < n; ++i) {
            texts[i].at = static_cast<std::uint32_t>(w - first);
            const cornerPoints* k = from[i] == fresh ? nullptr : known[from[i] >> 31];
            if (k && !k->texts.empty()) {
                const pointText& t = k->texts[from[i] & 0x7FFFFFFFu];
                const std::size_t length = std::size_t(t.length[0]) + t.length[1] + t.length[2];
                std::memcpy(w, k->chars.get() + t.at, length);
                for (int axis = 0; axis < 3; ++axis) texts[i].length[axis] = t.length[axis];
                w += length;
                continue;
            }
            for (int axis = 0; axis < 3; ++axis) {
                char* end = gmshText::put(w, xyz[3 * i + static_cast<std::size_t>(axis)]);
                texts[i].length[axis] = static_cast<std::uint8_t>(end - w);
                w = end;
            }
        }
        std::memset(w, ' ', gmshText::longest);
    }
};

// The first place from `at` on of an ascending list whose id is not below id:
// a few steps, else a search in what is left.
std::size_t stepAlong(const std::vector<int>& ids, std::size_t at, int id) {
    for (int steps = 0; steps < 8; ++steps) {
        if (at == ids.size() || ids[at] >= id) return at;
        ++at;
    }
    return static_cast<std::size_t>(
        std::lower_bound(ids.begin() + static_cast<std::ptrdiff_t>(at), ids.end(), id) -
        ids.begin());
}

// Fills cp with the corners of the elements of entities in system csId, with
// the texts of their positions for text views (withTexts). A grid point that
// a set of known corners (in the same system) holds is taken from there; the
// model places the others, each once, as it places its points. False when an
// element names a point that the model lacks or an id below 1: such points
// are left to the model's own corner positions, which fail or pass them over
// as the model decides.
bool placeCorners(const dataBase& db, const group& entities, int csId, bool withTexts,
                  const std::vector<const cornerPoints*>& known, cornerPoints& cp) {
    const group::idSet& ids = entities.getElements();
    cp.elementIds.reserve(ids.size());
    cp.elements.reserve(ids.size());
    // The elements the known sets hold are taken from there, walking their
    // ascending lists along the set.
    std::vector<std::size_t> knownAt(known.size(), 0);
    std::size_t nbrNodes = 0;
    for (int e : ids) {
        const element* el = nullptr;
        for (std::size_t k = 0; k < known.size() && !el; ++k) {
            const std::vector<int>& kIds = known[k]->elementIds;
            std::size_t& at = knownAt[k];
            at = stepAlong(kIds, at, e);
            if (at < kIds.size() && kIds[at] == e) el = known[k]->elements[at];
        }
        if (!el) el = db.getElement(e);
        if (!el) continue;
        const int n = el->getNbrNodes();
        if (n < 1) continue;
        cp.elementIds.push_back(e);
        cp.elements.push_back(el);
        nbrNodes += static_cast<std::size_t>(n);
    }
    cp.points.reserve(nbrNodes);
    for (const element* el : cp.elements) {
        const int* nodeIds = el->getNodes();
        const int n = el->getNbrNodes();
        for (int i = 0; i < n; ++i) {
            if (nodeIds[i] < 1) return false;
            cp.points.add(nodeIds[i]);
        }
    }
    cp.pointIds = cp.points.finish();
    const std::vector<int>& pointIds = cp.pointIds;
    const std::size_t n = pointIds.size();

    // Where each point comes from: the known set (bit 31) and the place
    // there (the other bits), or fresh for the model.
    std::vector<std::uint32_t> from(n, cornerPoints::fresh);
    for (std::uint32_t s = 0; s < known.size() && s < 2; ++s) {
        const cornerPoints* k = known[s];
        if (k->pointIds.size() >= 0x7FFFFFFFu) continue;
        std::size_t at = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (from[i] != cornerPoints::fresh) continue;
            at = stepAlong(k->pointIds, at, pointIds[i]);
            if (at == k->pointIds.size()) break;
            if (k->pointIds[at] == pointIds[i]) from[i] = s << 31 | static_cast<std::uint32_t>(at);
        }
    }
    // A point whose coordinates are given in csId keeps them as they are;
    // when every fresh point is so, they are read straight from the model.
    bool allInCs = true;
    for (std::size_t i = 0; i < n; ++i) {
        if (from[i] != cornerPoints::fresh) continue;
        if (!db.checkNodeExists(pointIds[i])) return false;
        const node* nd = db.getNode(pointIds[i]);
        if (nd == nullptr || nd->getRCid() != csId) {
            allInCs = false;
            break;
        }
    }
    group nodes;
    if (!allInCs) {
        for (std::size_t i = 0; i < n; ++i) {
            if (from[i] != cornerPoints::fresh) continue;
            if (!db.checkNodeExists(pointIds[i])) return false;
            nodes.addNodeEntity(pointIds[i]);
        }
    }
    cp.xyz.reset(new float[3 * n]);
    if (allInCs) {
        for (std::size_t i = 0; i < n; ++i) {
            if (from[i] != cornerPoints::fresh) continue;
            const algebra::vector3& c = db.getNode(pointIds[i])->getCoords();
            for (int axis = 0; axis < 3; ++axis)
                cp.xyz[3 * i + static_cast<std::size_t>(axis)] = c(axis);
        }
    } else if (nodes.getNbrNodes() > 0) {
        result placed;
        db.generateCoordResults(nodes, "Nodes", csId, placed);
        const result::dataMap& data = placed.getData();
        if (data.size() != static_cast<std::size_t>(nodes.getNbrNodes())) return false;
        auto entry = data.begin();
        for (std::size_t i = 0; i < n; ++i) {
            if (from[i] != cornerPoints::fresh) continue;
            if (entry->first.getNodeId() != pointIds[i] || entry->second.getNbrVals() < 3)
                return false;
            std::memcpy(&cp.xyz[3 * i], entry->second.getConstVals(), 3 * sizeof(float));
            ++entry;
        }
    }
    for (std::size_t i = 0; i < n; ++i)
        if (from[i] != cornerPoints::fresh)
            std::memcpy(&cp.xyz[3 * i], &known[from[i] >> 31]->xyz[3 * (from[i] & 0x7FFFFFFFu)],
                        3 * sizeof(float));
    if (withTexts) cp.makeTexts(from, known);
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// The writer

struct dataBase::gmsh::viewPositions {
    group entities;
    std::string location;
    int csId = -1;
    // The corners by grid point (byPoint), else the positions as the model
    // gives them for the location.
    bool byPoint = false;
    cornerPoints corners;
    result coords;
};

const dataBase::gmsh::viewPositions& dataBase::gmsh::positionsOf(const group& entities,
                                                                 const std::string& location) {
    // Views of one load case mostly draw the same elements, or the elements
    // of a few groups in turn (all shells, then the composite ones): the
    // positions of the last two sets of entities are kept, the last one
    // first. Positions at nodes are those of the entities' nodes, the others
    // those of their elements.
    auto same = [&](const std::unique_ptr<viewPositions>& p) {
        return p && p->location == location && p->csId == csId &&
               (location == "Nodes" ? p->entities.getNodes() == entities.getNodes()
                                    : p->entities.getElements() == entities.getElements());
    };
    if (same(lastPositions[0])) return *lastPositions[0];
    if (!same(lastPositions[1])) {
        std::unique_ptr<viewPositions> made(new viewPositions);
        if (location == "ElemCorners") {
            // The corners of the kept sets give theirs to the new one; the
            // older set goes once the new one is made.
            std::vector<const cornerPoints*> known;
            for (const auto& p : lastPositions)
                if (p && p->byPoint && p->csId == csId) known.push_back(&p->corners);
            made->byPoint = placeCorners(*db, entities, csId, !binary, known, made->corners);
        }
        if (!made->byPoint) {
            made->corners = cornerPoints();
            // The older set goes before the new one is made.
            lastPositions[1].reset();
            db->generateCoordResults(entities, location, csId, made->coords);
        }
        made->entities = entities;
        made->location = location;
        made->csId = csId;
        lastPositions[1] = std::move(made);
    }
    std::swap(lastPositions[0], lastPositions[1]);
    return *lastPositions[0];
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

void dataBase::gmsh::writeSingleMesh(const group& grp, int refCsId, dataBase* refDb) {
    try {
        checkCsDb();
        if (grp.getNbrElements() == 0) return;
        if (!refDb) DRAVIK_RAISE("dataBase::gmsh::writeMesh", "DB is not initialized");

        // Nodes of the group keep their own positions; the other nodes of its
        // elements get the mean of their corner positions.
        result corners, averaged, merged;
        refDb->generateCoordResults(grp, "ElemCorners", refCsId, corners);
        corners.deriveByRemapping("CornersToNodes", "average", *refDb, averaged);
        refDb->generateCoordResults(grp, "Nodes", refCsId, corners);
        corners.deriveDyadic("merge", averaged, merged);

        stream << "$Nodes\n" << merged.getSize() << '\n';
        for (const auto& entry : merged.getData()) {
            const float* p = entry.second.getConstVals();
            const int id = entry.first.getNodeId();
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

        std::vector<std::vector<int>> rows;
        refDb->fillGmshElements(grp, rows);
        // Every row is checked before the section starts: the binary record
        // reads the type and the tag count, and the tags must fit in the row.
        for (const auto& row : rows)
            if (row.size() < 3 || row[2] < 0 || static_cast<std::size_t>(row[2]) > row.size() - 3)
                DRAVIK_RAISE("dataBase::gmsh::writeMesh", "invalid Gmsh element description");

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

struct viewLocation {
    const char* name;
    const char* selection;
    const char* positions;
    drawing how;
};

const viewLocation viewLocations[] = {
    {"ElemCenters", "ElemCenters", "ElemCorners", drawing::elements},
    {"ElemCorners", "ElemCorners", "ElemCorners", drawing::elements},
    {"Nodes", "NodesOnly", "Nodes", drawing::nodes},
    {"ElemCenterPoints", "ElemCenters", "ElemCenters", drawing::centrePoints},
};

// One point per element, drawn with its last entry in key order. Elements
// without a centre are left in failed.
void drawCentrePoints(viewWriter& view, const std::string& vName, const result::dataMap& data,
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
}

// One point per entry at its node; false, with nothing written, when no
// entry has a position.
bool drawNodes(viewWriter& view, const std::string& vName, const result::dataMap& data,
               const result::dataMap& pos, std::set<result::key>& failed) {
    std::vector<int> kinds[nbrKinds];
    forwardSearch nodes(pos);
    for (const auto& entry : data)
        if (nodes.find(entry.first) != nullptr) kinds[0].push_back(entry.first.getNodeId());
    if (kinds[0].empty()) return false;
    const std::size_t counts[nbrKinds] = {kinds[0].size()};
    view.head(vName, counts);
    forwardSearch drawnNodes(pos);
    for (const auto& entry : data) {
        const float* p = drawnNodes.find(entry.first);
        if (p)
            view.point(p, entry.second);
        else
            failed.insert(entry.first);
    }
    view.end();
    return true;
}

// The elements drawn on their corners, with the values at their corners or
// the one at their centre; false, with nothing written, when no element is
// of a kind that can be drawn. The corners are found by grid point in cp,
// else, with cp null, as the entries of pos.
bool drawElements(viewWriter& view, const std::string& vName, const result::dataMap& data,
                  const result::dataMap& pos, const cornerPoints* cp, const dataBase& db,
                  bool atCentres, std::set<result::key>& failed) {
    // The place of an element among the held ones of cp, when it is there.
    const std::size_t notHeld = static_cast<std::size_t>(-1);
    std::size_t nextHeld = 0;
    auto heldPlace = [&](int e) {
        if (!cp) return notHeld;
        const std::vector<int>& ids = cp->elementIds;
        nextHeld = stepAlong(ids, nextHeld, e);
        return nextHeld < ids.size() && ids[nextHeld] == e ? nextHeld : notHeld;
    };

    // The elements drawn, in id order, with their kind and whether cp holds
    // them. A million of them make a block of fresh memory written whole at
    // once: its pages are brought in together.
    struct drawnElement {
        const element* el;
        int e;
        short kind;
        bool held;
    };
    std::vector<drawnElement, bulkAllocator<drawnElement>> drawnElements;
    if (cp) drawnElements.reserve(cp->elementIds.size());
    std::size_t counts[nbrKinds] = {};
    // Each element is classified once; the entries of one element
    // follow each other. An element that db lacks stays unclassified,
    // so that each of its entries is reported.
    int lastClassified = 0;
    bool anyClassified = false;
    for (const auto& entry : data) {
        const int e = entry.first.getElemId();
        if (anyClassified && e == lastClassified) continue;
        int code = 20000;
        const std::size_t held = heldPlace(e);
        const element* el = held != notHeld ? cp->elements[held] : db.getElement(e);
        if (el) {
            code = el->getGeneralTopology();
            lastClassified = e;
            anyClassified = true;
        }
        if (code == 20000) {
            failed.insert(entry.first);
        } else {
            const int kind = kindOfTopology(code);
            if (kind >= 0) {
                drawnElements.push_back({el, e, static_cast<short>(kind), held != notHeld});
                ++counts[kind];
            }
        }
    }
    if (drawnElements.empty()) return false;

    view.head(vName, counts);
    const float* corner[8];
    const pointText* cornerText[8] = {};
    const bool withTexts = cp && !cp->texts.empty();
    const float* drawn[8];
    for (int kind = 0; kind < nbrKinds; ++kind) {
        if (counts[kind] == 0) continue;
        const int n = kindCorners[kind];
        // The elements of a kind ascend: the positions and the records
        // are each walked once per kind.
        forwardSearch placed(pos), records(data);
        for (const drawnElement& d : drawnElements) {
            if (d.kind != kind) continue;
            const int e = d.e;
            const element* el = d.el;
            if (el->getNbrCornerNodes() != n)
                DRAVIK_RAISE(writeResultText, "incompatible corner nodes numbers");
            const int* cornerNodes = el->getCornerNodes();
            const auto of = records.element(e);
            if (cp) {
                const bool held = d.held;
                const int* nodeIds = held ? el->getNodes() : nullptr;
                const int nbrNodes = held ? el->getNbrNodes() : 0;
                for (int j = 0; j < n; ++j) {
                    const int m = cornerNodes[j];
                    const std::size_t place =
                        held ? cp->corner(nodeIds, nbrNodes, m) : cornerPoints::none;
                    if (place == cornerPoints::none) {
                        writeMissingCorner(*el, e, j, m);
                        DRAVIK_RAISE(writeResultText, "coordinate not found for this node");
                    }
                    corner[j] = &cp->xyz[3 * place];
                    if (withTexts) cornerText[j] = &cp->texts[place];
                    drawn[j] = atCentres ? nullptr : firstAt(of.first, of.second, e, m, false);
                }
            } else {
                const auto at = placed.element(e);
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
            }
            if (atCentres) {
                const float* v = firstAt(of.first, of.second, e, -999, false);
                for (int j = 0; j < n; ++j) drawn[j] = v;
            }
            view.element(n, corner, withTexts ? cornerText : nullptr,
                         withTexts ? cp->chars.get() : nullptr, drawn);
        }
    }
    view.end();
    return true;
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
        checkCsDb();

        group entities;
        res.extractGroup(entities);
        result copy;
        if (!isSelected) {
            res.extractOnEntities(where->selection, entities, std::set<int>(), std::set<char>(),
                                  copy);
            coordSys zeroCs;
            zeroCs.setToZero();
            const coordSys targetCs;
            const algebra::vector3 fromDir, toDir;
            copy.modifyRefCoordSys(*db, -9999, zeroCs, fromDir, csId, targetCs, toDir);
        }
        const result& selected = isSelected ? res : copy;
        const viewPositions& positions = positionsOf(entities, where->positions);
        const std::string vName = viewName(name);

        viewWriter view(stream, binary, selected.getTensorOrder());
        view.checkRecords(selected.getData());
        const result::dataMap& data = selected.getData();
        const result::dataMap& pos = positions.coords.getData();

        // The entries that found no position, reported after the view.
        std::set<result::key> failed;
        switch (where->how) {
        case drawing::centrePoints:
            drawCentrePoints(view, vName, data, pos, failed);
            break;
        case drawing::nodes:
            if (!drawNodes(view, vName, data, pos, failed)) return;
            break;
        case drawing::elements:
            if (!drawElements(view, vName, data, pos,
                              positions.byPoint ? &positions.corners : nullptr, *db,
                              location == "ElemCenters", failed))
                return;
            break;
        }
        if (!failed.empty()) writeWarning(name, failed);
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

// Edges of each general topology code, as pairs of corner indices.
const int lineEdges[][2] = {{0, 1}};
const int triaEdges[][2] = {{0, 1}, {1, 2}, {2, 0}};
const int quadEdges[][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
const int tetraEdges[][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
const int prismEdges[][2] = {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5},
                             {5, 3}, {0, 3}, {1, 4}, {2, 5}};
const int hexaEdges[][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                            {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
const int pyramidEdges[][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 4}, {2, 4}, {3, 4}};

} // namespace

void dataBase::gmsh::writeSkeleton(const group& grp, const std::string& name) {
    try {
        checkCsDb();
        if (!stream.is_open())
            DRAVIK_RAISE("dataBase::gmsh::writeSkeleton", "the output file must be open for writing");
        if (grp.getElements().empty()) return;

        edgeTally lines, surfaces, volumes;
        for (int e : grp.getElements()) {
            const element* el = db->getElement(e);
            if (!el) continue;
            const int code = el->getGeneralTopology();
            const int* cn = el->getCornerNodes();
            auto count = [&](edgeTally& tally, const int(*edges)[2], std::size_t nbr) {
                for (std::size_t i = 0; i < nbr; ++i)
                    addOneEdge(tally, cn[edges[i][0]], cn[edges[i][1]]);
            };
            switch (code) {
            case 20002: count(lines, lineEdges, 1); break;
            case 20003: count(surfaces, triaEdges, 3); break;
            case 20004: count(surfaces, quadEdges, 4); break;
            case 20005: count(volumes, tetraEdges, 6); break;
            case 20006: count(volumes, prismEdges, 9); break;
            case 20007: count(volumes, hexaEdges, 12); break;
            case 20008: count(volumes, pyramidEdges, 8); break;
            default: break;
            }
        }

        // Every line edge; surface edges not shared by exactly two surface
        // elements (free borders and junctions); volume edges of one volume
        // element only.
        std::set<std::pair<int, int>> drawn;
        group nodes;
        auto select = [&](const std::pair<int, int>& edge) {
            drawn.insert(edge);
            nodes.addNodeEntity(edge.first);
            nodes.addNodeEntity(edge.second);
        };
        for (const auto& t : lines) select(t.first);
        for (const auto& t : surfaces)
            if (t.second != 2) select(t.first);
        for (const auto& t : volumes)
            if (t.second == 1) select(t.first);

        result coords;
        db->generateCoordResults(nodes, "Nodes", csId, coords);
        const std::string vName = viewName(name);
        if (drawn.empty()) return;

        // Every end is found before the view starts, so that a missing node
        // leaves the file as it was.
        const result::dataMap& pos = coords.getData();
        std::vector<std::pair<const float*, const float*>> ends;
        ends.reserve(drawn.size());
        for (const auto& edge : drawn) {
            const float* a = findValues(pos, result::key(-999, edge.first, -999, 0));
            const float* b = findValues(pos, result::key(-999, edge.second, -999, 0));
            if (!a || !b)
                DRAVIK_RAISE("dataBase::gmsh::writeSkeleton", "coordinate not found for this node");
            ends.emplace_back(a, b);
        }

        stream << "$View\n" << vName << " 1\n0 0 0\n" << drawn.size() << " 0 0\n";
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
                    stream << ' ' << asText{a[axis]} << ' '
                           << asText{b[axis]} << '\n';
                stream << "0\n0\n";
            }
        }
        if (binary) stream << '\n';
        stream << "$EndView\n";
    }
    DRAVIK_TRACE("dataBase::gmsh::writeSkeleton")
}

void dataBase::gmsh::writeMesh(const group& grp, const std::string& name) {
    try {
        checkCsDb();
        result mesh;
        mesh.setTensorOrder(0);
        mesh.setFormat(1);
        result::key k;
        result::values v;
        v.setCid(-1);
        v.setNbrVals(1);
        if (grp.getElements().empty()) return;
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
