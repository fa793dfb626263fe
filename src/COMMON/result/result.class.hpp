#ifndef DRAVIK_COMMON_RESULT_RESULT_CLASS_HPP
#define DRAVIK_COMMON_RESULT_RESULT_CLASS_HPP

// The declaration of class result and of its nested classes, whose
// definitions follow in the next parts of result.hpp: include that.

#include <complex>
#include <cstdint>
#include <new>
#include <iosfwd>
#include <iterator>
#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "COMMON/util/recordArray.hpp"

namespace dravik {

class group;
class resKeyList;

namespace algebra {
class matrix3;
class vector3;
} // namespace algebra

namespace common {
class coordSys;
class dataBase;
} // namespace common

// A named result: tensor order, format, identifiers and the ordered map from
// keys (element, node, layer, sub-layer) to value records.
//
// A result is a plain value: copies are deep and two results never share
// anything. The entries are always walked in key order.
class result {
public:
    class key;
    class values;
    class recordView;

    // The container of the entries, in ascending key order, held as columns
    // of equal length, entry i of the map being entry i of every column. A
    // column is held only while the entries need it:
    //   - the id of the entry: its element's, or its node's in a result of
    //     nodes (whose element id is then the same for every entry);
    //   - a second id, the node's, when both ids vary (element corners);
    //   - the layer id, only when the layers and sub-layers of the keys make
    //     more pairs than a table of rests holds;
    //   - the rank of the rest of the key (what the id columns do not hold:
    //     the fixed other id, the layer, the sub-layer) in a small ordered
    //     table of the map's own, one byte, when the table holds more than
    //     one rest;
    //   - the values, as many per entry as the largest record holds;
    //   - the coordinate-system id, once two entries of one rest differ in
    //     it (until then each rest holds the system of its entries);
    //   - the count of values, once two entries differ in it.
    // Comparing two keys is comparing their ids, then their ranks.
    //
    // Entries are added at the end, in key order or not: an entry added out
    // of order leaves the map unsorted, and the entries added since are
    // sorted into place, all at once, before the next read (a key added
    // several times keeps its last record). Every reading member sorts
    // first, const ones included (all but empty(): a map that holds an entry
    // is not empty, sorted or not), so a result that still holds unsorted
    // entries must not be read by two threads at once.
    //
    // Records are read through views and written through the setters and
    // callbacks below, never through a reference to a record. Iterators
    // walk the entries by index; *it is a view of the entry held by the
    // iterator itself: it->first a copy of the key, it->second a recordView
    // of the record in its column. Both hold until the position moves; any
    // change to the map invalidates them.
    class dataMap {
    public:
        // A view of an entry: first the key, second the record. Defined with
        // the key.
        struct entryView;
        // The bytes a position keeps for the view it holds.
        static constexpr std::size_t viewBytes = 40;
        typedef entryView value_type;
        typedef std::size_t size_type;

        // A position among the entries: an index.
        class position {
        public:
            typedef std::random_access_iterator_tag iterator_category;
            typedef entryView value_type;
            typedef std::ptrdiff_t difference_type;
            typedef const entryView* pointer;
            typedef const entryView& reference;

            position() noexcept : map(nullptr), i(0), viewAt(-1) {}
            position(const dataMap* owner, difference_type at) noexcept
                : map(owner), i(at), viewAt(-1) {}
            position(const position& o) noexcept : map(o.map), i(o.i), viewAt(-1) {}
            position& operator=(const position& o) noexcept {
                map = o.map;
                i = o.i;
                viewAt = -1;
                return *this;
            }

            // The view lies in the position: it holds until the position moves.
            reference operator*() const noexcept { return *view(); }
            pointer operator->() const noexcept { return view(); }
            // A view of its own, for positions computed on the fly.
            value_type operator[](difference_type n) const noexcept;
            position& operator++() noexcept {
                ++i;
                return *this;
            }
            position operator++(int) noexcept {
                position old(*this);
                ++i;
                return old;
            }
            position& operator--() noexcept {
                --i;
                return *this;
            }
            position operator--(int) noexcept {
                position old(*this);
                --i;
                return old;
            }
            position& operator+=(difference_type n) noexcept {
                i += n;
                return *this;
            }
            position& operator-=(difference_type n) noexcept {
                i -= n;
                return *this;
            }
            friend position operator+(position a, difference_type n) noexcept { return a += n; }
            friend position operator+(difference_type n, position a) noexcept { return a += n; }
            friend position operator-(position a, difference_type n) noexcept { return a -= n; }
            friend difference_type operator-(const position& a, const position& b) noexcept {
                return a.i - b.i;
            }
            friend bool operator==(const position& a, const position& b) noexcept {
                return a.i == b.i;
            }
            friend bool operator!=(const position& a, const position& b) noexcept {
                return a.i != b.i;
            }
            friend bool operator<(const position& a, const position& b) noexcept {
                return a.i < b.i;
            }
            friend bool operator>(const position& a, const position& b) noexcept {
                return a.i > b.i;
            }
            friend bool operator<=(const position& a, const position& b) noexcept {
                return a.i <= b.i;
            }
            friend bool operator>=(const position& a, const position& b) noexcept {
                return a.i >= b.i;
            }
            // The index of the entry, and the first byte of its values (for
            // prefetches).
            difference_type index() const noexcept { return i; }
            const char* address() const noexcept;

        private:
            // The view of the entry, built in held when the position moved
            // since it was last built.
            const entryView* view() const noexcept {
                if (viewAt != i) build();
                return reinterpret_cast<const entryView*>(held);
            }
            void build() const noexcept;

            const dataMap* map;
            difference_type i;
            // Where the view in held was built.
            mutable difference_type viewAt;
            alignas(8) mutable unsigned char held[viewBytes];
        };
        typedef position iterator;
        typedef position const_iterator;

        // A position walking the entries backwards. Its view lies in it, as
        // that of a position.
        class reversePosition {
        public:
            explicit reversePosition(const_iterator after) noexcept : at(after), cur(after) {}
            const_iterator::reference operator*() const noexcept { return *step(); }
            const_iterator::pointer operator->() const noexcept { return step().operator->(); }
            reversePosition& operator++() noexcept {
                --at;
                return *this;
            }
            reversePosition& operator--() noexcept {
                ++at;
                return *this;
            }
            // The position after the entry.
            const_iterator base() const noexcept { return at; }
            friend bool operator==(const reversePosition& a, const reversePosition& b) noexcept {
                return a.at == b.at;
            }
            friend bool operator!=(const reversePosition& a, const reversePosition& b) noexcept {
                return a.at != b.at;
            }

        private:
            const const_iterator& step() const noexcept {
                cur = at;
                --cur;
                return cur;
            }
            const_iterator at;
            mutable const_iterator cur;
        };

        dataMap() noexcept = default;
        dataMap(const dataMap& in);
        dataMap(dataMap&& in) noexcept;
        ~dataMap() = default;
        dataMap& operator=(const dataMap& in);
        dataMap& operator=(dataMap&& in) noexcept;

        const_iterator begin() const;
        const_iterator end() const;
        const_iterator cbegin() const { return begin(); }
        const_iterator cend() const { return end(); }
        reversePosition rbegin() const { return reversePosition(end()); }
        reversePosition rend() const { return reversePosition(begin()); }
        size_type size() const;
        bool empty() const noexcept { return nbr == 0; }
        // Room of the columns in entries, unsorted ones included: no sort.
        size_type capacity() const noexcept;
        // Bytes of the columns, spare room included: no sort.
        size_type capacityBytes() const noexcept;
        // The values an entry has room for: the most any record holds (0
        // while none was added or asked for).
        int recordRoom() const noexcept { return width; }
        // The bytes of one entry in all its columns.
        size_type entryBytes() const noexcept;
        // True when no entry added out of order waits to be sorted.
        bool merged() const noexcept { return nbrSorted == nbr; }
        // The entries as added: those added out of order that wait to be
        // sorted count each, a key added again counting again. No sort.
        size_type added() const noexcept { return nbr; }
        // The records that insertOrAssign has replaced where they lie (a key
        // held while no addition out of order waited) since the map was
        // made. With added: the additions that fell under a key held are
        // these and the entries that the next sort merges.
        size_type replacedInPlace() const noexcept { return nbrReplacedInPlace; }

        const_iterator find(const key& k) const;
        size_type count(const key& k) const;
        // Throws std::out_of_range for a key that is not held.
        recordView at(const key& k) const;
        const_iterator lower_bound(const key& k) const;
        const_iterator upper_bound(const key& k) const;

        void clear() noexcept;
        void swap(dataMap& other) noexcept;
        // Room for n entries in all, of records of nbrVals values when no
        // entry is held yet (0: as the first record added). A map that has
        // held no key yet takes the way keysLike holds its keys, when given:
        // for entries taken from it, which then fit the room as reserved.
        void reserve(size_type n, int nbrVals = 0, const dataMap* keysLike = nullptr);

        // The one way to add: a copy of the record v shows under k, at the
        // end. Above the last key it costs one comparison; out of order it
        // waits to be sorted, then replaces the record of an equal key. A
        // failure adds nothing.
        void append(const key& k, const recordView& v);
        // Replaces the record of k when present, else adds the entry.
        void insertOrAssign(const key& k, const recordView& v);

        // The room ready behind the last entry, for a run of records written
        // in place: records of nbrVals values under keys of the rests the map
        // holds in the system of the records (the rest of like in cid, and
        // any other that bareRankOf gives), each key given as its id (its
        // element id when elementIds, else its node id: the map must hold
        // its keys by that id alone) and, in a map of several rests, the
        // rank of its rest. With withNodes, the map holding its keys by
        // element and node ids (corner results), each key gives its node id
        // too (nodeIds), the order being (id, node, rank) from (lastId,
        // lastNode, lastRank). In a map in key order (inOrder), the keys must
        // ascend from above the last entry's (lastId, lastRank); while
        // additions out of order wait, any key joins them, the sort keeping
        // the last of equal ones. False, and nothing done, when the map
        // holds no entry, holds its keys otherwise, its records in another
        // count or with counts or systems of their own, or has no room ready.
        // The caller writes up to room entries, one after the other, then
        // declares them with closeBareRun before anything else touches the
        // map: what it adds is what insertOrAssign would.
        struct bareRun {
            char* ids = nullptr;     // ints
            char* nodeIds = nullptr; // ints, in a run withNodes; else null
            char* ranks = nullptr;   // a byte each, in a map of several rests; else null
            char* recs = nullptr;    // nbrVals floats each
            size_type room = 0;
            int rank = 0; // the rank of like's rest
            int lastId = 0;
            int lastNode = 0;
            int lastRank = 0;
            bool inOrder = false;
        };
        bool openBareRun(const key& like, bool elementIds, int nbrVals, int cid, bareRun& run,
                         bool withNodes = false) noexcept;
        // The rank of k's rest for a run, or -1 when the map does not hold
        // it in system cid.
        int bareRankOf(const key& k, int cid) const noexcept;
        void closeBareRun(size_type written) noexcept;

        // Removes, in one pass, the entries whose key doomed(key) picks.
        template <class Doomed>
        void eraseIf(Doomed doomed);
        // Gives every key of [first, last), ascending and distinct (keyOf
        // reads the key of an element), a copy of v: the records of keys
        // present are replaced, new keys gain an entry. v may be one of the
        // records. A failure leaves the map as it was.
        template <class It, class KeyOf>
        void assignToKeys(It first, It last, KeyOf keyOf, const values& v);
        // Every record becomes a copy of v, which may be one of them; a
        // failure leaves the map as it was.
        void assignToAll(const values& v);
        // Calls f(vals, n) for the n values of each record, in key order,
        // to change them in place: the records keep their count and system.
        // Sorts first; cannot fail.
        template <class F>
        void forEachValues(F f);
        // Every record labelled with the system cid, its values unchanged.
        // Cannot fail.
        void setEveryCid(int cid) noexcept;
        // Each record i, in key order, labelled with the system cids[i] (one
        // per entry). A failure leaves the map as it was.
        void setCids(const std::vector<int>& cids);

        // Sorts the entries added out of order. Cannot fail: without scratch
        // memory the entries are sorted in place.
        void normalize() const noexcept;

        // Room for the sorts of many maps in turn, such as the results a
        // reader has filled: one block, grown as the sorts ask and reused
        // from one to the next (fresh memory costs a sort more than its
        // moves), given back when the room goes.
        class mergeRoom {
        public:
            mergeRoom() noexcept = default;
            ~mergeRoom();
            mergeRoom(const mergeRoom&) = delete;
            mergeRoom& operator=(const mergeRoom&) = delete;
            // A block of bytes at least; null when the memory cannot hold it.
            char* get(std::size_t bytes) noexcept;

        private:
            void release() noexcept;
            char* block = nullptr;
            std::size_t held = 0;
        };
        // normalize, the sort taking its scratch from room.
        void normalize(mergeRoom& room) const noexcept;
        // The same, but of the additions of one key the first is kept: for
        // readers of stored data, where the first occurrence holds.
        void normalizeKeepingFirst() noexcept;
        // The room reserved behind the entries given back, where the columns
        // are big: a producer that reserved ahead for entries that may come
        // later is done. Cannot fail; no sort.
        void shrinkToFit() const noexcept;

        // ---- Fills from a source holding the same keys ----
        //
        // Producers that make their entries under keys of a source (the
        // derivations, extractions and operators), taken in the source's key
        // order, fill a fresh map through a fill: when both maps hold their
        // keys alike (the same id columns and the same table of rests), a key
        // is copied as the bytes of its columns, with no look-up of its rest.
        // Otherwise they do what append does.
        //
        // A fill of this map from a source src (sorted), made by
        // startFillFrom. It holds both maps, which must outlive it.
        class fill {
        public:
            // True when the keys of src are copied as bytes: the map was
            // empty when the fill started, and holds its keys as src does.
            bool alike() const noexcept { return asBytes; }
            // The fill of the same map from other (sorted), made before
            // anything is added: alike when this one is and the map holds
            // its keys as other does too.
            fill from(const dataMap& other) const noexcept;
            // Appends a copy of v, a record of no map, under the key of
            // entry i of src. A failure adds nothing.
            void put(size_type i, const recordView& v);
            // Appends a copy of entry i of src: its key and its record.
            void copy(size_type i);
            // copy for the count entries of src from i on, in order: as
            // blocks of bytes, column by column, when the records are held
            // alike.
            void copy(size_type i, size_type count);
            // copy for the entries of src at[0], ..., at[count - 1]
            // (ascending), in order: gathered column by column when the
            // records are held alike.
            void gather(const size_type* at, size_type count);
            // For each entry i of [first, last) of src, in order: puts under
            // its key a record that f(i, src record, new record) sets, from a
            // record of nbrVals values, all 0, id -9999. An f that throws
            // adds nothing of its own: the entries before it stay.
            template <class F>
            void putEach(size_type first, size_type last, int nbrVals, F f);
            // The same for every entry of src, each record one value,
            // value(record of src), in no system, into the map still empty
            // and alike: the keys of src are taken as their columns lie, and
            // the values computed in one loop over the records. False, the
            // map still empty, in any other case. A value that throws leaves
            // the entries before it, as putEach does.
            template <class Value>
            bool putScalars(Value value);

        private:
            friend class dataMap;
            fill(dataMap& into, const dataMap& source, bool bytes) noexcept
                : out(&into), src(&source), asBytes(bytes) {}
            // copy (Consecutive: the entries from first on) and gather (the
            // entries at at[j]).
            template <bool Consecutive>
            void copyWith(size_type first, const size_type* at, size_type count);

            dataMap* out;
            const dataMap* src;
            bool asBytes;
        };
        // Readies this map for a fill from src, which is sorted first: room
        // for n entries of records of nbrVals values (0: as the first record
        // added), the keys held as src holds them.
        fill startFillFrom(const dataMap& src, size_type n, int nbrVals);
        // True when the keys of src may be copied into this map as bytes:
        // both hold their keys alike.
        bool keysAlike(const dataMap& src) const noexcept;
        // The sums of the records of a and b (their differences when
        // difference), which hold the same keys alike and records of n
        // values in the same systems: this map, new, takes their keys as
        // they lie and the values added one by one, and true is returned.
        // False, and nothing done, in any other case. Without memory it
        // throws, this map as it was.
        bool fillBareSumsOf(const dataMap& a, const dataMap& b, int n, bool difference);
        // The key and the record of entry i, read without a view. The map
        // must be sorted (begin, size or normalize do it) and i below its size.
        key keyOfEntry(size_type i) const noexcept;
        recordView recordOfEntry(size_type i) const noexcept;
        // The index of the entry at a position of this map.
        size_type indexOf(const const_iterator& it) const noexcept {
            return static_cast<size_type>(it.index());
        }
        // Calls f(i, k) for the key k of each entry i of [first, last), in
        // order, without a view: for walks that read keys alone. The map
        // must be sorted.
        template <class F>
        void forEachKey(size_type first, size_type last, F f) const;

    private:
        friend class position;
        // insertKeyVal takes the addition in line, and traces the rest.
        friend class result;

        // The columns, by what they hold. A column is present while its
        // entries have bytes (recordBytes() != 0); the block of an absent
        // one may still hold room reserved for it.
        enum column : unsigned char {
            elemCol, nodeCol, layerCol, rankCol, valsCol, cidCol, countCol, nbrCols
        };
        // The most rests a table holds: a rank is one byte.
        static constexpr size_type maxRests = 256;
        // The rests looked for one by one by the additions in line.
        static constexpr size_type shortRests = 16;

        // The rest of a key: the fields that no column holds (0 in the
        // others), in key order, as two words: the element and node ids,
        // then the layer id and the sub-layer's byte, so that two rests are
        // compared equal in two steps. The records of one rest share a
        // coordinate system while no column holds the systems, set by the
        // first of them: the rests of a result's keys are its layers, and the
        // records of a layer are in the system of its kind (fibres, plies).
        // The system is no part of the rest's order or equality.
        struct rest {
            // No system set yet: no int is this.
            static constexpr std::int64_t noSystem = -(std::int64_t(1) << 40);
            std::uint64_t ids = 0;
            std::uint64_t layerSub = 0;
            std::int64_t system = noSystem;
            bool systemSet() const noexcept { return system != noSystem; }
            int cid() const noexcept { return static_cast<int>(system); }
            // True when the records of the rest are held in system c.
            bool heldIn(int c) const noexcept { return system == c; }
            static std::uint64_t word(int low, unsigned high) noexcept {
                return static_cast<std::uint32_t>(low) | static_cast<std::uint64_t>(high) << 32;
            }
            int elem() const noexcept { return static_cast<int>(static_cast<std::uint32_t>(ids)); }
            int node() const noexcept { return static_cast<int>(static_cast<std::uint32_t>(ids >> 32)); }
            int layer() const noexcept {
                return static_cast<int>(static_cast<std::uint32_t>(layerSub));
            }
            char sub() const noexcept { return static_cast<char>(layerSub >> 32); }
            bool operator<(const rest& o) const noexcept {
                if (elem() != o.elem()) return elem() < o.elem();
                if (node() != o.node()) return node() < o.node();
                if (layer() != o.layer()) return layer() < o.layer();
                return sub() < o.sub();
            }
            // The same rest as the one of the two words i and l.
            bool is(std::uint64_t i, std::uint64_t l) const noexcept {
                return ids == i && layerSub == l;
            }
            bool operator==(const rest& o) const noexcept { return is(o.ids, o.layerSub); }
        };
        // A key as one number in two halves, unsigned order being key order:
        // the ids the columns hold, each with its sign bit flipped, then the
        // code of the rest (twice its rank, plus one for a rest of the table:
        // a rest absent from it falls between the ranks).
        struct packedKey {
            std::uint64_t high;
            std::uint64_t low;
            bool operator<(const packedKey& o) const noexcept {
                return high != o.high ? high < o.high : low < o.low;
            }
            bool operator==(const packedKey& o) const noexcept {
                return high == o.high && low == o.low;
            }
        };

        bool has(column c) const noexcept { return (present >> c) & 1u; }
        // The entries of column c given b bytes each (0: the column absent);
        // its block is kept. A column's bytes change only through this.
        void setBytes(column c, size_type b) noexcept {
            cols[c].setRecordBytes(b);
            present = static_cast<unsigned char>(b != 0 ? present | 1u << c : present & ~(1u << c));
            forgetRoom();
        }
        // The room and the ready room of the columns worked out again when
        // next asked for: for every change of the columns.
        void forgetRoom() const noexcept { readyEnd = roomEnd = 0; }
        // True when every record holds width values (some) in the system of
        // its rest: no column holds counts or systems.
        bool bare() const noexcept {
            return width != 0 && width == sameCount && !has(cidCol) && !has(countCol);
        }
        // The entries below which every present column has its room ready.
        size_type readyEntries() const noexcept;
        // The end of the entries that the additions in line may write: past
        // the last entry, below the room ready in every present column, when
        // the records are bare; 0 otherwise. Set by the additions past their
        // paths in line, cleared by every change of the columns.
        void noteReadyEnd() noexcept;
        // Column c absent, its block given back.
        void dropColumn(column c) noexcept;
        // True once the id columns are chosen: by the first key, or taken
        // from a source.
        bool laidOut() const noexcept { return has(elemCol) || has(nodeCol); }
        int intAt(column c, size_type i) const noexcept;
        unsigned rankAt(size_type i) const noexcept;
        const float* valsAt(size_type i) const noexcept;
        int countAt(size_type i) const noexcept;
        int cidAt(size_type i) const noexcept;
        recordView viewOf(size_type i) const noexcept;
        key keyAt(size_type i) const noexcept;
        void keyBytesInto(size_type i, unsigned char* out) const noexcept;
        packedKey packedAt(size_type i) const noexcept;
        // The rest of k in this map's columns.
        rest restOf(const key& k) const noexcept;
        // The rank of t among the rests, or the rank it would take (found
        // false), the last one met looked at first.
        size_type rankOf(const rest& t, bool& found) const noexcept;
        // True when the table may take the new rest t: not full, and of the
        // element of the others in a map held by node ids.
        bool takesRest(const rest& t) const noexcept;
        // k as a packed key comparable with the entries': 0, or -1 (+1) when
        // k lies below (above) every key the map can hold.
        int probe(const key& k, packedKey& p) const noexcept;
        // The first entry at which before(i) is false, the map sorted, the
        // entries where it is true holding the ids below id in the first id
        // column, or id: a search on that column, then a look at the entries
        // of id in turn, searched when they are many.
        template <class Before>
        size_type firstNotBeforeId(int id, Before before) const noexcept;
        // The index of the first entry whose key is not below k (Upper:
        // above k); the map sorted.
        template <bool Upper>
        size_type boundOf(const key& k) const noexcept;
        // The entry of k, nbr when there is none; the map sorted.
        size_type findIn(const key& k) const noexcept;

        // The additions in line of the common case of readers and fills: the
        // record of the count every entry holds, in the system of its rest,
        // under a key held by its ids and a rest of the table, above the last
        // key (or any key while additions out of order wait), with room
        // ready. False, and nothing done, in any other case. The key is k,
        // or that of entry i of src when this map still holds its keys as
        // src does.
        bool appendInLine(const key& k, const recordView& v) noexcept;
        bool appendInLineFrom(const dataMap& src, size_type i, const recordView& v) noexcept;
        // Both, for a key source s: a key, or an entry of a map held alike.
        struct entryAt;
        template <class Source>
        bool appendInLineWith(const Source& s, const recordView& v) noexcept;
        // The one writer in line, for the columns a map holds fixed for the
        // compiler: the rank of the rest of s found, the entry written.
        template <bool ByElem, bool ByNode, bool ByLayer, bool Ranked, class Source>
        bool writeInLine(const Source& s, const recordView& v) noexcept;
        template <bool ByElem, bool ByNode, bool ByLayer, bool Ranked>
        bool restInLine(const key& k, size_type& r) const noexcept;
        template <bool ByElem, bool ByNode, bool ByLayer, bool Ranked>
        bool restInLine(const entryAt& s, size_type& r) const noexcept;
        static int idInLine(const key& k, column c) noexcept;
        static int idInLine(const entryAt& s, column c) noexcept;
        // The rank of t for appendInLine when it is neither the rest last
        // met, nor the next, nor the first: any of a short table; the count
        // of rests when it is not there.
        size_type rankInLine(std::uint64_t ids, std::uint64_t layerSub) const noexcept;
        // append past its path in line, and insertOrAssign of a key not
        // above the last one.
        void appendAnyhow(const key& k, const recordView& v);
        void replaceOrAppend(const key& k, const recordView& v);
        // The ids the first key k chooses for the columns.
        void layOutFor(const key& k);
        // Every entry moved to columns that hold more of the key (the node
        // ids, then the layer ids too), when the table of rests cannot take
        // a new one. A failure changes nothing.
        void holdMoreOfKeys();
        // Readies the columns for records of n values in system cid under
        // rest r (a rest of the table, or none): the values widened, the
        // columns of counts and systems taken up as needed. The content
        // is unchanged; a failure leaves it so.
        void readyRecord(size_type r, bool restHeld, int n, int cid);
        // Room for more entries in every present column. A failure leaves
        // the entries as they were.
        void growFor(size_type more);
        // A column taken up, of bytes per entry, with room as the others,
        // write(to, i) writing the bytes of each entry held. A failure
        // changes nothing.
        template <class Fill>
        void takeUp(column c, size_type bytes, Fill write);
        // The values widened to w per entry. A failure changes nothing.
        void widen(int w);
        // The new rest t at rank r of the table, the ranks above moved up;
        // cannot fail once the table's room and the column of ranks are there.
        void insertRest(size_type r, const rest& t) noexcept;
        // Writes the record of v for entry i, under rest r: values (the
        // room past them zero), count and system. The columns are ready.
        void writeRecord(size_type i, size_type r, const recordView& v) noexcept;
        // The order of the entries and the rest last met, once the key and
        // the record of entry e (the new last one) are written.
        void finishEntry(size_type e, size_type r) noexcept;
        // One more entry, its room there (growFor), its pages brought in in
        // every present column: its index.
        size_type pushEntry() noexcept;
        // Room for more entries in every present column, their pages
        // brought in. A failure leaves the entries as they were.
        void readyFor(size_type more);
        // Entry from copied over entry to, in every column.
        void moveEntry(size_type to, size_type from) const noexcept;
        // The first n entries kept, in order.
        void keepEntries(size_type n) const noexcept;
        // True when v shows values held by this map.
        bool holds(const recordView& v) const noexcept;
        // The record of entry i replaced by v.
        void setRecord(size_type i, const recordView& v);

        // True while this map, found alike src, still holds its keys as src:
        // keys of another source added since may have brought a rest or an
        // id column of their own.
        bool stillAlike(const dataMap& src) const noexcept;
        // The values of a record of the width of the entries copied in: a
        // copy of a known length for the common widths.
        static void copyWidth(char* to, const float* from, int width) noexcept;
        // The keys of the first count entries of src, held alike, as the
        // keys of the count values written past the last entry: the entries
        // of fill::putScalars.
        void keepScalarsOf(const dataMap& src, size_type count) noexcept;

        // Sorts the entries added out of order.
        class sorter;
        void sort(bool keepFirst, mergeRoom* shared) const noexcept;

        // The columns, by column.
        mutable recordArray cols[nbrCols];
        // The entries held: the count of every present column.
        mutable size_type nbr = 0;
        // Entries [0, nbrSorted) are in strictly ascending key order; the
        // rest were added out of order and wait to be sorted.
        mutable size_type nbrSorted = 0;
        // See replacedInPlace.
        size_type nbrReplacedInPlace = 0;
        // The columns present, a bit each: those whose entries have bytes.
        unsigned char present = 0;
        // See noteReadyEnd.
        mutable size_type readyEnd = 0;
        // The entries the present columns have room for, once worked out by
        // growFor; 0 until then.
        mutable size_type roomEnd = 0;
        // The values per entry in the column of values.
        int width = 0;
        // The count of every record while no column holds the counts.
        int sameCount = 0;
        // The rests of the keys, ascending: a rank is an index.
        std::vector<rest> rests;
        // The rank of the rest of the last key added.
        size_type lastRank = 0;
    };

    // Read by the reading filters of the result storage and by the solver
    // readers: while false, no ply results (positive layer ids) are stored.
    static bool bLayeredResultsReadingEnabled;

    result();
    result(const result& in);
    // A moved-from result is left in the initial state.
    result(result&& in) noexcept;
    ~result();
    // On failure the target is left as it was.
    result& operator=(const result& in);
    result& operator=(result&& in) noexcept;

    // Back to the initial state: empty name, tensor order and format -1,
    // identifiers 0, no entries.
    void clear();
    // Removes the entries alone.
    void clearData();
    // Capacity hint: room for n entries in all, so that a reader that knows
    // how many entries are coming fills the store without growing it again
    // and again. Neither the entries nor anything else visible changes; a
    // hint at or below the present capacity does nothing. A request the
    // memory cannot hold fails with an error and leaves the result as it was.
    // A real result (format 1) of tensor order 0, 1 or 2 given before its
    // first entry gets entries sized to its values at once.
    void reserve(std::size_t n);
    // The same, for room that may serve: false, without an error, when the
    // memory will not hold it, the entries as they were (a result that holds
    // none may have lost the room it had).
    bool reserveIfAble(std::size_t n) noexcept;

    // General data.
    const dataMap& getData() const { return data; }
    // Bytes of the entries' array, spare room included, without merging.
    std::size_t heldBytes() const noexcept;
    int getSize() const;
    std::string getName() const;
    // A name that holds a zero byte is refused, the name as it was: written
    // and read back as a text, it would come back cut.
    void setName(const std::string& str);
    void setName(const char* str);
    int getTensorOrder() const { return tensorOrder; }
    void setTensorOrder(int order) { tensorOrder = order; }
    int getFormat() const { return format; }
    void setFormat(int fmt) { format = fmt; }
    // index is 0 or 1; any other index is an error.
    int getIntId(int index) const;
    void setIntId(int index, int id);
    float getRealId(int index) const;
    void setRealId(int index, float id);
    void copyIntAndRealIds(const result& other) {
        intIds[0] = other.intIds[0];
        intIds[1] = other.intIds[1];
        realIds[0] = other.realIds[0];
        realIds[1] = other.realIds[1];
    }
    // Name, tensor order, format and identifiers; the entries are untouched.
    void copyGeneralData(const result& other);
    // Header line, then one key line and one values line per entry.
    void write(std::ostream& os) const;

    // Entries. An insertion replaces the record of a key already present.
    void insertKeyVal(const key& k, const recordView& v);
    // Runs of records written in place, for readers of big tables (see
    // dataMap::openBareRun): what they add is what insertKeyVal would.
    typedef dataMap::bareRun bareRun;
    bool openBareRun(const key& like, bool elementIds, int nbrVals, int cid, bareRun& run,
                     bool withNodes = false) noexcept {
        return data.openBareRun(like, elementIds, nbrVals, cid, run, withNodes);
    }
    int bareRankOf(const key& k, int cid) const noexcept { return data.bareRankOf(k, cid); }
    void closeBareRun(std::size_t written) noexcept { data.closeBareRun(written); }
    void insertRklVals(const result& other, const recordView& v);
    void insertRklVals(const resKeyList& keys, const recordView& v);
    bool checkKeyExists(const key& k) const;
    // True when the greatest key not above k has k's element and node ids.
    bool checkKeyEnExists(const key& k) const;
    // Ids absent from the map stay as they are; when several entries meet on
    // one key, an entry that was not renumbered wins, then the renumbered one
    // of the smallest old key. Sub-layer ids are written back as 8 bits.
    void renumberLayers(const std::map<int, int>& renum);
    void renumberSubLayers(const std::map<int, int>& renum);
    // Relabels the coordinate system of every record; no value is transformed.
    void setRefCoordSys(int cid);
    void setRefCoordSys(const std::string& cidName);

    // Serialized byte block.
    int getBlobSize() const;
    void fillBlob(std::vector<unsigned char>& block) const;
    // On failure the result is left as it was.
    void initFromBlob(const std::vector<unsigned char>& block);

    // Extraction and complex results.
    //
    // The extractions only read this result. Their output object is replaced
    // by the selection (an output result takes this result's tensor order and
    // format, and keeps an empty name); a failure, of a check or for lack of
    // memory, leaves it as it was.
    //
    // method: "Elements", "ElemCenters", "ElemCorners", "Nodes", "NodesOnly"
    // or "ElemNodes". An empty layer or sub-layer set means no filter.
    void extractOnEntities(const std::string& method, const group& grp,
                           const std::set<int>& layers, const std::set<char>& subLayers,
                           result& out) const;
    void extractOnEntities(const std::string& method, const group& grp,
                           const std::set<std::string>& layers,
                           const std::set<std::string>& subLayers, result& out) const;
    // The two walks behind extractOnEntities (iMethod 1 to 6 in the order of
    // the keywords above): by the keys of this result, or by the entities of
    // the group. They add to out without clearing it; a key already in out
    // keeps its record.
    void extractOnEntitiesA(int iMethod, const group& grp, const std::set<int>& layers,
                            const std::set<char>& subLayers, result& out) const;
    void extractOnEntitiesB(int iMethod, const group& grp, const std::set<int>& layers,
                            const std::set<char>& subLayers, result& out) const;
    // Element and node ids above 0 of the keys.
    void extractGroup(group& grp) const;
    void extractRkl(resKeyList& rkl) const;
    // The entries whose keys the key source holds (only its keys are read).
    void extractOnKeys(const result& keys, result& out) const;
    void extractOnKeys(const resKeyList& keys, result& out) const;
    // Layer group ids in the filter ("All Plies"...) stand for their layers.
    void extractOnLayers(const std::set<int>& layers, result& out) const;
    void extractOnLayers(const std::set<std::string>& layers, result& out) const;
    void extractOnSubLayers(const std::set<char>& subLayers, result& out) const;
    void extractOnSubLayers(const std::set<std::string>& subLayers, result& out) const;
    // The distinct layer ids other than -999, sub-layer ids other than 0.
    void extractLayers(std::set<int>& layers) const;
    void extractSubLayers(std::set<char>& subLayers) const;
    // Real scalar results only. The first entry in key order wins a tie.
    void extractMax(resKeyList& rkl) const;
    void extractMin(resKeyList& rkl) const;
    void extractMax(result& out) const;
    void extractMin(result& out) const;
    void extractLargestValues(unsigned int nbrVals, resKeyList& rkl) const;
    void extractLargestValues(unsigned int nbrVals, group& grp) const;
    void extractLargestValues(unsigned int nbrVals, result& out) const;
    void extractSmallestValues(unsigned int nbrVals, resKeyList& rkl) const;
    void extractSmallestValues(unsigned int nbrVals, group& grp) const;
    void extractSmallestValues(unsigned int nbrVals, result& out) const;
    // method: "below" (the lower bound), "above" (the upper bound),
    // "between" or "outside" (both); every comparison is strict.
    void extractRange(std::string method, double lowerBound, double upperBound,
                      group& grp) const;
    void extractRange(std::string method, double lowerBound, double upperBound,
                      resKeyList& rkl) const;
    void extractRange(std::string method, double lowerBound, double upperBound,
                      result& out) const;

    // Complex forms (format 2 real/imaginary, 3 magnitude/phase, phases in
    // degrees). The forms with a source argument replace this result by their
    // outcome; the source may be this result itself. A failure leaves this
    // result as it was.
    void conjugate();
    void set2MP();
    void set2RI();
    void conjugate(const result& src);
    void set2MP(const result& src);
    void set2RI(const result& src);
    // A real operand first becomes real/imaginary with zero imaginary parts.
    void set2Product(const std::complex<float>& z, const result& src);
    void multiplyBy(const std::complex<float>& z);
    // Product by cos(angle) + i sin(angle), angle in degrees.
    void rotateBy(const result& src, float angle);
    void rotateBy(float angle);
    // Real results (format 1) made of one part of src.
    void set2Rof(const result& src);
    void set2Iof(const result& src);
    void set2Mof(const result& src);
    void set2Pof(const result& src);
    void set2Rof(const result& src, float angle);
    void set2Iof(const result& src, float angle);
    // newFormat 2 or 3; the values are not converted between the forms.
    void assembleComplex(int newFormat, const result& RorM, const result& IorP);
    void assembleComplexR0(int newFormat, const result& RorM);
    void assembleComplex0I(int newFormat, const result& IorP);
    // Sum of the listed results times complex factors. This result keeps its
    // name, unless there is nothing to combine: it is then cleared.
    void setToCombili(const std::vector<std::complex<float>>& factors,
                      const std::vector<const result*>& results);

    // Derivation and manipulation.
    //
    // The derivations only read this result (and a second operand); they
    // refill out, which must be another object than every operand. Keywords
    // are matched exactly. The manipulations change this result.
    //
    // index: 0 for a scalar, 0 to 2 (X, Y, Z) for a vector, 0 to 5 (XX, YY,
    // ZZ, XY, YZ, ZX) for a tensor.
    void extractComponent(int index, result& out) const;
    void deriveScalToScal(const std::string& method, result& out) const;
    void deriveTensorToOneScal(const std::string& method, result& out) const;
    void deriveTensorToTwoScals(const std::string& method, result& out1, result& out2) const;
    void deriveTensorToThreeScals(const std::string& method, result& out1, result& out2,
                                  result& out3) const;
    void deriveVectorToOneScal(const std::string& method, result& out) const;
    void deriveVectorToVector(const std::string& method, result& out) const;
    // This result is the first operand, argRes2 the second.
    void deriveDyadic(const std::string& method, const result& argRes2, result& out) const;
    // bInv true: the number is the first operand, the values the second.
    void deriveDyadic(const std::string& method, float arg, result& out, bool bInv) const;
    // This result becomes the sum of coefs[i] times *results[i], key by key; it
    // may itself be one of the operands. On failure it is left as it was.
    void setToCombili(const std::vector<float>& coefs, const std::vector<const result*>& results);
    void setOneComponentValue(int index, float value);
    void setSomeComponentsToZero(std::vector<bool>& flags);
    void removeLayers(const std::set<int>& layers);
    void removeSubLayers(const std::set<char>& subLayers);
    // The smaller key of two entries (the second's when they are equal), for
    // the walks over two results at once. Both positions must be on entries.
    friend const key& getMinKey(const dataMap::const_iterator& it1,
                                const dataMap::const_iterator& it2);

    // Who prints the line that counts the entries modifyRefCoordSys leaves
    // as they were: the change itself, or its caller, which has their count
    // (the element-axes results, whose five results leave the same entries,
    // print it once).
    enum class leftEntries { changePrintsLine, callerPrintsLine };
    // Re-expresses the vector or tensor values of every entry in the system
    // toCsId (-9999 relabels only). fromCsId -9999 takes each record's own
    // id as the source; any other id is imposed on every entry. fromCs/toCs
    // are read for -2000 (the system itself) and -1000 (the reference of the
    // projection, with the direction fromDirWrt0/toDirWrt0). Scalar results
    // only have their ids set to -9999. The positions of the entries in
    // cylindrical and spherical systems are those of their points: a node, a
    // corner's node, an element's centre (the mean of its grid points in the
    // basic system). The entries left as they were (their system or the
    // target has no axes where they lie: a scalar point, a point without
    // analysis system, an element without grid point in a system whose axes
    // vary) are counted, in a line when whoPrints is changePrintsLine; the
    // count is returned.
    // The system of toCsId -2000 and the reference and direction of -1000
    // are kept with the result (see copyTurnedSystems). On failure the
    // result is left as it was.
    std::size_t modifyRefCoordSys(const common::dataBase& db, int fromCsId,
                                  const common::coordSys& fromCs,
                                  const algebra::vector3& fromDirWrt0, int toCsId,
                                  const common::coordSys& toCs, const algebra::vector3& toDirWrt0,
                                  leftEntries whoPrints = leftEntries::changePrintsLine);
    // The systems of the entries in "userCS" (-2000) and "projCS" (-1000)
    // are those the last change to them gave (none for entries made so by
    // other means, or read from a block): the remappings tell the axes of
    // such entries apart with them. This result takes those of src, which
    // its entries were taken from; a failure leaves it as it was.
    void copyTurnedSystems(const result& src);
    // Point coordinates (a real vector result) re-expressed in toCsId: 0, a
    // system of db, or -2000 for toCs. On failure the result is left as it was.
    void modifyPositionRefCoordSys(const common::dataBase& db, int toCsId,
                                   const common::coordSys& toCs);
    // The n points of a position result given without one: point i, held in
    // the system csIds[i] (0 or a system of db), re-expressed in toCsId as
    // modifyPositionRefCoordSys re-expresses an entry (toCs is read for
    // -2000 only), with the failures of that conversion.
    static void modifyPositionRefCoordSys(const common::dataBase& db, int toCsId,
                                          const common::coordSys* toCs, int n,
                                          const int* csIds, algebra::vector3* points);
    // sFromTo: "CentersToCorners", "CentersToNodes", "NodesToCenters",
    // "NodesToCorners", "CornersToCenters", "CornersToNodes", "MergeLayers",
    // "MergeLayersKeepId", "MergeSubLayers" or "MergeSubLayersKeepId";
    // sMethod: "average", "sum", "min", "max" or "NONE". toRes is replaced
    // only when the remapping succeeds.
    void deriveByRemapping(const std::string& sFromTo, const std::string& sMethod,
                           const common::dataBase& db, result& toRes) const;
    // Resultant force and moment about a point given in cs (or in the system
    // csId of db, 0 for the basic one), with components along cs's local axes
    // at the point. Forces act at the nodes of their keys. For complex
    // operands bComplex is set and the imaginary parts go to forceI and
    // momentI, which real operands leave untouched. On failure every output
    // is left as it was.
    static void calcTorseur(const common::dataBase& db, const result& forces,
                            const result& moments, const common::coordSys& cs,
                            const algebra::vector3& point, algebra::vector3& force,
                            algebra::vector3& moment, bool& bComplex, algebra::vector3& forceI,
                            algebra::vector3& momentI);
    static void calcTorseur(const common::dataBase& db, const result& forces,
                            const result& moments, int csId, const algebra::vector3& point,
                            algebra::vector3& force, algebra::vector3& moment, bool& bComplex,
                            algebra::vector3& forceI, algebra::vector3& momentI);

    // Arithmetic operators.
    //
    // This result receives the outcome; it is replaced only when the
    // operation succeeds, so an operand may be this result itself. The
    // constant operands carry no coordinate system: they are applied as they
    // stand to every entry. Sums and differences of two results walk the
    // union of their keys and accept complex results; products and quotients
    // of two results keep the keys that both hold and accept real results.
    void addition(const result& first, const result& second);
    void substraction(const result& first, const result& second);
    void multiplication(const result& first, const result& second);
    void division(const result& first, const result& second);
    void addition(const result& first, float F);
    void addition(float F, const result& second);
    void substraction(const result& first, float F);
    void substraction(float F, const result& second);
    void multiplication(const result& first, float F);
    void multiplication(float F, const result& second);
    void division(const result& first, float F);
    void division(float F, const result& second);
    void addition(const result& first, const algebra::vector3& V);
    void addition(const algebra::vector3& V, const result& second);
    void substraction(const result& first, const algebra::vector3& V);
    void substraction(const algebra::vector3& V, const result& second);
    void multiplication(const result& first, const algebra::vector3& V);
    void multiplication(const algebra::vector3& V, const result& second);
    void division(const algebra::vector3& V, const result& second);
    // Tensorial outcomes hold XX, YY, ZZ, XY, YZ, ZX: the sums, differences
    // and the quotient take XY, YZ, ZX from M(0,1), M(1,2), M(2,0); the
    // products of a scalar result take the symmetric part of M.
    void addition(const result& first, const algebra::matrix3& M);
    void addition(const algebra::matrix3& M, const result& second);
    void substraction(const result& first, const algebra::matrix3& M);
    void substraction(const algebra::matrix3& M, const result& second);
    void multiplication(const result& first, const algebra::matrix3& M);
    void multiplication(const algebra::matrix3& M, const result& second);
    void division(const algebra::matrix3& M, const result& second);
    // The outcome is complex: magnitude/phase for a magnitude/phase operand,
    // real/imaginary otherwise.
    void multiplication(const result& first, const std::complex<float>& z);
    void division(const result& first, const std::complex<float>& z);

    // The systems of the entries in "userCS" and "projCS" (null members:
    // unknown), defined in turnedSystems.hpp.
    struct turnedSystems;

private:
    // A copy of the systems kept, with those of a change to toCsId; null
    // when toCsId is neither -2000 nor -1000 (they stay as they are).
    std::unique_ptr<turnedSystems> withSystemsOf(int toCsId, const common::coordSys& toCs,
                                                 const algebra::vector3& toDir) const;

    // insertKeyVal past its path in line.
    void insertKeyValTraced(const key& k, const recordView& v);
    void swapContent(result& other) noexcept;
    void resetGeneralData() noexcept;

    std::string name;
    int tensorOrder;
    int format;
    int intIds[2];
    float realIds[2];
    dataMap data;
    std::unique_ptr<turnedSystems> turned;
};

// Declared here too, so that a call finds it from the positions themselves.
const result::key& getMinKey(const result::dataMap::const_iterator& it1,
                             const result::dataMap::const_iterator& it2);

} // namespace dravik

#endif
