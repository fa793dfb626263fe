#include <array>
#include <climits>
#include <cstring>
#include <cstdint>
#include <iostream>
#include <utility>

#include "COMMON/blob/blob.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/util/err.hpp"

// Serialized block of a result, after the common 60-byte header:
//   int32 version (1), int32 structure (1), int32 tensor order, int32 format,
//   int32 x2 integer ids, float32 x2 real ids, int32 N, N bytes of name,
//   int32 K (entries), int32 V (values per entry),
//   5 flag bytes (element, node, layer, sub-layer, coordinate system: 1 when
//   the field holds the same value in every entry and is written once),
//   the shared fields (int32, int32, int32, 1 byte, int32, each only when
//   flagged), int32 E (bytes per entry),
//   K entries in key order: the fields that are not shared, then V float32.

namespace dravik {

namespace {

const char* const retrieveFunction = "result::retrieveFromBlob";
const char* const saveFunction = "result::saveInBlob";
const char* const twoEntriesOfOneKey = "BLOB holds two entries of one key";

enum sharedField { ELEM, NODE, LAYER, SUBLAYER, CID, NBR_FIELDS };
const int fieldWidth[NBR_FIELDS] = {4, 4, 4, 1, 4};
const int allFieldsWidth = 17;
// Bytes of the block outside the name, the shared fields and the entries.
const int fixedPartSize = 113;

// Which fields of the entries are shared, with the values of the first entry
// (placeholders for a result without entries).
struct entryLayout {
    int elemId = -1000000;
    int nodeId = -1000000;
    int layerId = -1000000;
    char subLayerId = static_cast<char>(0xC0);
    int cid = -64;
    int nbrVals = 0;
    bool shared[NBR_FIELDS] = {true, true, true, true, true};

    int sharedWidth() const {
        int s = 0;
        for (int i = 0; i < NBR_FIELDS; ++i)
            if (shared[i]) s += fieldWidth[i];
        return s;
    }
    std::int64_t entryWidth() const {
        return (allFieldsWidth - sharedWidth()) + 4 * static_cast<std::int64_t>(nbrVals);
    }
};

// The layout of a block whose entries would all be the first one: every field
// shared, with its value (placeholders for a result without entries).
entryLayout firstEntryLayout(const result::dataMap& data) {
    entryLayout l;
    if (data.empty()) return l;
    const auto first = data.begin();
    const result::key& k0 = first->first;
    l.elemId = k0.getElemId();
    l.nodeId = k0.getNodeId();
    l.layerId = k0.getLayerId();
    l.subLayerId = k0.getSubLayerId();
    l.cid = first->second.getCid();
    l.nbrVals = first->second.getNbrVals();
    return l;
}

// The fields in which an entry differs from the first one are not shared.
void compareWithFirst(entryLayout& l, const result::key& k, const result::recordView& v) {
    if (k.getElemId() != l.elemId) l.shared[ELEM] = false;
    if (k.getNodeId() != l.nodeId) l.shared[NODE] = false;
    if (k.getLayerId() != l.layerId) l.shared[LAYER] = false;
    if (k.getSubLayerId() != l.subLayerId) l.shared[SUBLAYER] = false;
    if (v.getCid() != l.cid) l.shared[CID] = false;
}

entryLayout analyseEntries(const result::dataMap& data) {
    entryLayout l = firstEntryLayout(data);
    for (const auto& entry : data) compareWithFirst(l, entry.first, entry.second);
    return l;
}

// The size of the block; sizes that its 32-bit size and counts cannot
// describe are refused.
int blockSize(const entryLayout& l, std::size_t nameLength, std::size_t nbrEntries) {
    const std::int64_t limit = INT_MAX;
    if (nameLength > INT_MAX || nbrEntries > INT_MAX)
        DRAVIK_RAISE(saveFunction, "result too large for a BLOB");
    const std::int64_t fixed =
        fixedPartSize + static_cast<std::int64_t>(nameLength) + l.sharedWidth();
    const std::int64_t entries = static_cast<std::int64_t>(nbrEntries);
    if (fixed > limit || (entries > 0 && l.entryWidth() > (limit - fixed) / entries))
        DRAVIK_RAISE(saveFunction, "result too large for a BLOB");
    return static_cast<int>(fixed + entries * l.entryWidth());
}

// Refuses a block that ends before the n bytes that the reader needs next.
void require(const blob::cursor& c, std::size_t n) {
    if (c.remaining() < n)
        DRAVIK_RAISE(retrieveFunction, "BLOB too short for the result it describes");
}

// Failures of the checks shared with the other blocks, raised from here.
[[noreturn]] void refuseSave(const std::string& message) { DRAVIK_RAISE(saveFunction, message); }
[[noreturn]] void refuseRetrieve(const std::string& message) {
    DRAVIK_RAISE(retrieveFunction, message);
}

// A first idea of the shared fields, from a few entries: the first one, whose
// fields and value count are the ones written once, the second, the middle and
// the last. The element id, first in the key order, is shared exactly when the
// first and last entries agree; for the other fields the guess is corrected by
// the writer when an entry proves it wrong.
entryLayout guessEntries(const result::dataMap& data) {
    entryLayout l = firstEntryLayout(data);
    const std::size_t n = data.size();
    const auto first = data.begin();
    for (std::size_t i : {std::size_t(1), n / 2, n - 1})
        if (i < n) compareWithFirst(l, first[i].first, first[i].second);
    return l;
}

// Writes the entries of a block in one pass over them, in the layout of a
// guess of the shared fields. An entry that differs from the first one in a
// field taken as shared makes the field a per-entry one: the block grows and
// the entries already written are laid out again, which happens at most once
// per field. The header is left to the caller, which writes it once the
// layout is final.
class entryWriter {
public:
    entryWriter(std::vector<unsigned char>& block, const entryLayout& guess, std::size_t nameBytes,
                std::size_t entries)
        : out(block), l(guess), nameLength(nameBytes), nbrEntries(entries) {
        place();
    }

    const entryLayout& layout() const { return l; }
    std::size_t entriesStart() const { return start; }
    std::size_t entryWidth() const { return width; }

    // The position of entry i.
    unsigned char* at(std::size_t i) { return out.data() + start + i * width; }

    // Entry i differs from the first one in fields taken as shared: each of
    // them becomes a per-entry field of the i entries written before it.
    void widen(const result::key& k, const result::recordView& v, std::size_t i) {
        entryLayout seen = l;
        compareWithFirst(seen, k, v);
        for (int field = 0; field < NBR_FIELDS; ++field)
            if (l.shared[field] && !seen.shared[field]) widen(field, i);
    }

private:
    // Sizes the block for the current layout (refusing sizes that its 32-bit
    // fields cannot describe), keeping the bytes written.
    void place() {
        const int bSize = blockSize(l, nameLength, nbrEntries);
        start = static_cast<std::size_t>(fixedPartSize) + nameLength +
                static_cast<std::size_t>(l.sharedWidth());
        width = static_cast<std::size_t>(l.entryWidth());
        blob::checkEnd(static_cast<std::size_t>(bSize), start + nbrEntries * width, refuseSave);
        out.resize(static_cast<std::size_t>(bSize));
    }

    void widen(int field, std::size_t nbrWritten) {
        const std::size_t oldStart = start, oldWidth = width;
        // The offset of the field in an entry: the per-entry fields before it.
        std::size_t offset = 0;
        for (int f = 0; f < field; ++f)
            if (!l.shared[f]) offset += static_cast<std::size_t>(fieldWidth[f]);
        unsigned char value[4];
        switch (field) {
        case ELEM: std::memcpy(value, &l.elemId, 4); break;
        case NODE: std::memcpy(value, &l.nodeId, 4); break;
        case LAYER: std::memcpy(value, &l.layerId, 4); break;
        case SUBLAYER: value[0] = static_cast<unsigned char>(l.subLayerId); break;
        default: std::memcpy(value, &l.cid, 4); break;
        }
        l.shared[field] = false;
        place();
        // Entry j moves from oldStart + j * oldWidth to start + j * width,
        // that is by (j - 1) times the field's width: walked from the last
        // entry down, no entry is overwritten before it has moved.
        const std::size_t w = static_cast<std::size_t>(fieldWidth[field]);
        const std::size_t rest = oldWidth - offset; // the fields after it and the values
        // One byte more than an entry, so that its data is never null.
        std::vector<unsigned char> old(oldWidth + 1);
        for (std::size_t j = nbrWritten; j-- > 0;) {
            std::memmove(old.data(), out.data() + oldStart + j * oldWidth, oldWidth);
            unsigned char* dst = at(j);
            std::memmove(dst, old.data(), offset);
            std::memcpy(dst + offset, value, w);
            std::memmove(dst + offset + w, old.data() + offset, rest);
        }
    }

    std::vector<unsigned char>& out;
    entryLayout l;
    std::size_t nameLength;
    std::size_t nbrEntries;
    std::size_t start = 0;
    std::size_t width = 0;
};

// The per-entry fields of a layout as bits, field f at bit f.
inline int perEntryFields(const entryLayout& l) {
    int fields = 0;
    for (int f = 0; f < NBR_FIELDS; ++f)
        if (!l.shared[f]) fields |= 1 << f;
    return fields;
}

// Writes the entries of [i, n) of data, from entry i on, as long as they fit
// the layout l, whose per-entry fields are Fields (the bits of
// perEntryFields): returns the position of the first entry that differs from
// the first one in a shared field, n when there is none. N is the value count
// when it is known at compile time, 0 when it is read from the layout: the
// common counts and layouts get a loop of fixed-size copies without a test
// of the layout per field.
template <int N, int Fields>
std::size_t writeRun(const result::dataMap& data, std::size_t i, std::size_t n,
                     const entryLayout& l, unsigned char* first, std::size_t width) {
    constexpr bool elem = (Fields >> ELEM) & 1, node = (Fields >> NODE) & 1,
                   layer = (Fields >> LAYER) & 1, subLayer = (Fields >> SUBLAYER) & 1,
                   cid = (Fields >> CID) & 1;
    const int nbrVals = l.nbrVals;
    const std::size_t valsWidth = sizeof(float) * static_cast<std::size_t>(N > 0 ? N : nbrVals);
    // Held in locals: the writes through byte pointers below would otherwise
    // make the compiler read them again for every entry.
    const int elemId = l.elemId, nodeId = l.nodeId, layerId = l.layerId, cidId = l.cid;
    const char subLayerId = l.subLayerId;
    for (; i < n; ++i) {
        // By index, without a position's view.
        const result::key k = data.keyOfEntry(i);
        const result::recordView v = data.recordOfEntry(i);
        // One value count holds for the whole block: a result with records
        // of different lengths cannot be written without losing or inventing
        // values.
        if (v.getNbrVals() != nbrVals)
            DRAVIK_RAISE(saveFunction, "entries hold different numbers of values");
        if ((!elem && k.getElemId() != elemId) || (!node && k.getNodeId() != nodeId) ||
            (!layer && k.getLayerId() != layerId) ||
            (!subLayer && k.getSubLayerId() != subLayerId) || (!cid && v.getCid() != cidId))
            return i;
        // Field by field in the byte order of the other fields.
        unsigned char* out = first + i * width;
        int id;
        if (elem) {
            id = k.getElemId();
            std::memcpy(out, &id, 4);
            out += 4;
        }
        if (node) {
            id = k.getNodeId();
            std::memcpy(out, &id, 4);
            out += 4;
        }
        if (layer) {
            id = k.getLayerId();
            std::memcpy(out, &id, 4);
            out += 4;
        }
        if (subLayer) *out++ = static_cast<unsigned char>(k.getSubLayerId());
        if (cid) {
            id = v.getCid();
            std::memcpy(out, &id, 4);
            out += 4;
        }
        if (N > 0)
            std::memcpy(out, v.getConstVals(), sizeof(float) * N);
        else if (valsWidth != 0)
            std::memcpy(out, v.getConstVals(), valsWidth);
    }
    return n;
}

template <int N, int... Fields>
constexpr auto runTable(std::integer_sequence<int, Fields...>) {
    typedef std::size_t (*run)(const result::dataMap&, std::size_t, std::size_t,
                               const entryLayout&, unsigned char*, std::size_t);
    return std::array<run, sizeof...(Fields)>{{&writeRun<N, Fields>...}};
}

// The entries of data, in key order, written by w: runs of entries that fit
// the layout, each entry that does not widening it first.
template <int N>
void writeEntries(const result::dataMap& data, entryWriter& w) {
    static constexpr auto runs = runTable<N>(std::make_integer_sequence<int, 1 << NBR_FIELDS>());
    const std::size_t n = data.size();
    std::size_t i = 0;
    for (;;) {
        i = runs[static_cast<std::size_t>(perEntryFields(w.layout()))](
            data, i, n, w.layout(), w.at(0), w.entryWidth());
        if (i == n) return;
        w.widen(data.keyOfEntry(i), data.recordOfEntry(i), i);
    }
}

} // namespace

int result::getBlobSize() const {
    try {
        return blockSize(analyseEntries(data), name.size(), data.size());
    }
    DRAVIK_TRACE("result::getBlobSize")
}

void result::fillBlob(std::vector<unsigned char>& block) const {
    try {
        const entryLayout guess = guessEntries(data);
        // Built aside and swapped in at the end: a refusal found while
        // writing (records of different lengths) leaves the caller's block
        // as it was.
        std::vector<unsigned char> out;
        entryWriter w(out, guess, name.size(), data.size());
        switch (guess.nbrVals) {
        case 1:
            writeEntries<1>(data, w);
            break;
        case 3:
            writeEntries<3>(data, w);
            break;
        case 6:
            writeEntries<6>(data, w);
            break;
        default:
            writeEntries<0>(data, w);
            break;
        }
        const entryLayout& l = w.layout();

        blob::filler f =
            blob::startPayload(saveFunction, out, blob::getClassID(*this),
                               blob::getClassName(*this));
        f.put(tensorOrder);
        f.put(format);
        f.put(intIds[0]);
        f.put(intIds[1]);
        f.put(realIds[0]);
        f.put(realIds[1]);
        const int nameLength = static_cast<int>(name.size());
        f.put(nameLength);
        // The name holds no zero byte (setName refuses one): read back up to
        // the first zero, it comes back whole.
        f.put(name, nameLength);

        f.put(static_cast<int>(data.size()));
        f.put(l.nbrVals);
        for (bool s : l.shared) f.put(static_cast<char>(s ? 1 : 0));
        if (l.shared[ELEM]) f.put(l.elemId);
        if (l.shared[NODE]) f.put(l.nodeId);
        if (l.shared[LAYER]) f.put(l.layerId);
        if (l.shared[SUBLAYER]) f.put(l.subLayerId);
        if (l.shared[CID]) f.put(l.cid);
        f.put(static_cast<int>(l.entryWidth()));
        // The header ends where the writer placed the first entry.
        blob::checkEnd(w.entriesStart(), f.position(), refuseSave);
        block.swap(out);
    }
    DRAVIK_TRACE("result::fillBlob")
}

void result::initFromBlob(const std::vector<unsigned char>& block) {
    try {
        const std::size_t bSize = block.size();
        blob::cursor c = blob::openPayload(retrieveFunction, block, blob::getClassID(*this),
                                           blob::getClassName(*this), refuseRetrieve, true);

        // Everything is read into a new result that replaces this one only
        // once the whole block has been read and checked.
        result res;
        require(c, 28);
        c.read(res.tensorOrder);
        c.read(res.format);
        c.read(res.intIds[0]);
        c.read(res.intIds[1]);
        c.read(res.realIds[0]);
        c.read(res.realIds[1]);
        int nameLength;
        c.read(nameLength);
        if (nameLength < 0) DRAVIK_RAISE(retrieveFunction, "negative name length in BLOB");
        require(c, static_cast<std::size_t>(nameLength));
        c.read(nameLength, res.name);

        require(c, 13);
        int nbrEntries, nbrVals;
        // A count of 0 or below reads no entry: the block must then end
        // right after the entry width.
        c.read(nbrEntries);
        c.read(nbrVals);
        if (nbrVals < 0) DRAVIK_RAISE(retrieveFunction, "negative number of values in BLOB");
        entryLayout l;
        l.nbrVals = nbrVals;
        for (bool& s : l.shared) {
            char flag;
            c.read(flag);
            s = flag != 0;
        }
        require(c, static_cast<std::size_t>(l.sharedWidth()) + 4);

        key k;
        values v;
        int id;
        char subLayerId;
        if (l.shared[ELEM]) {
            c.read(id);
            k.setElemId(id);
        }
        if (l.shared[NODE]) {
            c.read(id);
            k.setNodeId(id);
        }
        if (l.shared[LAYER]) {
            c.read(id);
            k.setLayerId(id);
        }
        if (l.shared[SUBLAYER]) {
            c.read(subLayerId);
            k.setSubLayerId(subLayerId);
        }
        if (l.shared[CID]) {
            c.read(id);
            v.setCid(id);
        }
        int entryWidth;
        c.read(entryWidth); // implied by the flags and V

        if (nbrEntries > 0) {
            const std::uint64_t width = static_cast<std::uint64_t>(l.entryWidth());
            if (width != 0 && static_cast<std::uint64_t>(nbrEntries) > c.remaining() / width)
                DRAVIK_RAISE(retrieveFunction, "BLOB too short for the entries it announces");
            v.setNbrVals(nbrVals);
            float* vals = v.getVals();
            // A result holds one entry per key: a block naming a key twice
            // was not written from one, and keeping either entry would drop
            // the other silently. With all four ids shared every entry has
            // the same key.
            const bool oneKey =
                l.shared[ELEM] && l.shared[NODE] && l.shared[LAYER] && l.shared[SUBLAYER];
            if (oneKey && nbrEntries > 1) DRAVIK_RAISE(retrieveFunction, twoEntriesOfOneKey);
            res.data.reserve(static_cast<std::size_t>(nbrEntries));
            // The length of the entries was checked above: they are read
            // straight from the block, word by word.
            const unsigned char* p = block.data() + c.position();
            const bool swapped = c.swapped();
            const auto word = [&p, swapped](void* to) {
                std::memcpy(to, p, 4);
                if (swapped) util::swapEndiannes4(to);
                p += 4;
            };
            for (int i = 0; i < nbrEntries; ++i) {
                if (!l.shared[ELEM]) {
                    word(&id);
                    k.setElemId(id);
                }
                if (!l.shared[NODE]) {
                    word(&id);
                    k.setNodeId(id);
                }
                if (!l.shared[LAYER]) {
                    word(&id);
                    k.setLayerId(id);
                }
                if (!l.shared[SUBLAYER]) k.setSubLayerId(static_cast<char>(*p++));
                if (!l.shared[CID]) {
                    word(&id);
                    v.setCid(id);
                }
                for (int j = 0; j < nbrVals; ++j) word(&vals[j]);
                // Blocks hold their entries in key order, so the end is the
                // right place but for corrupt blocks.
                res.data.append(k, v);
            }
            // Merged into key order, a key met twice leaves one entry less.
            res.data.normalizeKeepingFirst();
            if (res.data.size() != static_cast<std::size_t>(nbrEntries))
                DRAVIK_RAISE(retrieveFunction, twoEntriesOfOneKey);
            c.skip(static_cast<std::size_t>(nbrEntries) * width);
        }

        blob::checkEnd(bSize, c.position(), refuseRetrieve);
        swapContent(res);
    }
    DRAVIK_TRACE("result::initFromBlob")
}

} // namespace dravik
