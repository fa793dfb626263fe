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

    // The container of the entries, in ascending key order, held as columns:
    // the keys apart from the records, entry i of the map being entry i of
    // every column. Entries appended in key order cost one comparison each;
    // entries added out of order wait at the end of the columns and are
    // merged into place, all at once, before the next read (a key added
    // several times keeps its last record). They are best added as sorted
    // runs (one per table of a reader, say): the runs are merged in linear
    // time, each entry moved once per merge. Every reading member merges
    // first, const ones included (all but empty(): a result that holds an
    // entry is not empty, merged or not), so a result that still holds
    // unmerged entries must not be read by two threads at once.
    //
    // The keys are held as one id per entry, four bytes (the element's, or
    // the node's for a result of nodes, whose element id is the same for
    // every entry), and the rank of the rest of the key (node, layer,
    // sub-layer; or element, layer, sub-layer) in a small ordered table of
    // the result's own, one byte per entry once the table holds more than one
    // rest: comparing two keys is comparing two ids, then two ranks. A result
    // whose keys do not fit that form (more than maxTails distinct rests,
    // corner results with their many node ids, nodal keys of several element
    // ids) holds whole keys instead, sixteen bytes each.
    //
    // The records of a result read from a file share their count and, for
    // the keys of one rest (a layer), their coordinate system: such records
    // are held bare, as their values alone (three values, twelve bytes), the
    // count and the systems kept once by the map. A record of another count
    // or of another system for its rest, a record replaced by one that
    // differs so, or a walk that hands the records out to be changed in
    // place (a non-const iterator or look-up, appendNew...) gives every
    // record an object of its own first, the records' column laid out anew
    // once (the keys stay where they are).
    //
    // A record with an object is as long as the values of the result need:
    // the records of a result of scalars have room for two values (the
    // least a record has), those of vectors for four, of tensors for six;
    // rooms are even. The room is that of the first record added, or the one
    // asked for with reserve; a record added with more values (up to
    // values::inlineCapacity) lengthens every record once. A record given
    // more values in place than its room keeps them in an array of its own.
    //
    // Iterators walk the entries by index; *it is a view of the entry held
    // by the iterator itself: it->first a copy of the key, and it->second a
    // recordView of the record through a read-only position, the record in
    // its column, which may be changed in place, through a modifiable one.
    // Both hold until the position moves. References taken from a view hold
    // while its iterator stays where it is; any addition or removal
    // invalidates them. Growing a column moves its entries as plain bytes (an
    // id or a key is numbers; a record holds its values inline or owns a heap
    // block, never a pointer into itself).
    class dataMap {
    public:
        // A view of an entry: first the key, second the record (read-only
        // through a view of a read-only position). Defined with the key.
        template <bool Const>
        struct entryView;
        // The bytes a position keeps for the view it holds.
        static constexpr std::size_t viewBytes = 40;
        typedef entryView<true> value_type;
        typedef std::size_t size_type;

        // A position among the entries: an index.
        template <bool Const>
        class position {
        public:
            typedef std::random_access_iterator_tag iterator_category;
            typedef entryView<Const> value_type;
            typedef std::ptrdiff_t difference_type;
            typedef const entryView<Const>* pointer;
            typedef const entryView<Const>& reference;
            typedef typename std::conditional<Const, const char*, char*>::type bytes;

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
            // Positions of modifiable entries convert to positions of read-only ones.
            operator position<true>() const noexcept { return position<true>(map, i); }

            // The view lies in the position: it holds until the position moves.
            reference operator*() const noexcept { return *view(); }
            pointer operator->() const noexcept { return view(); }
            // A view of its own, for positions computed on the fly.
            value_type operator[](difference_type n) const noexcept { return *(*this + n); }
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
            // The index of the entry, and the first byte of its record (for
            // prefetches).
            difference_type index() const noexcept { return i; }
            bytes address() const noexcept;

        private:
            // The view of the entry, built in held when the position moved
            // since it was last built.
            const entryView<Const>* view() const noexcept {
                if (viewAt != i) build();
                return reinterpret_cast<const entryView<Const>*>(held);
            }
            void build() const noexcept;

            const dataMap* map;
            difference_type i;
            // Where the view in held was built.
            mutable difference_type viewAt;
            alignas(8) mutable unsigned char held[viewBytes];
        };
        typedef position<false> iterator;
        typedef position<true> const_iterator;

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

        dataMap() noexcept;
        dataMap(const dataMap& in);
        dataMap(dataMap&& in) noexcept;
        ~dataMap();
        dataMap& operator=(const dataMap& in);
        dataMap& operator=(dataMap&& in) noexcept;

        iterator begin();
        iterator end();
        const_iterator begin() const;
        const_iterator end() const;
        const_iterator cbegin() const;
        const_iterator cend() const;
        reversePosition rbegin() const { return reversePosition(end()); }
        reversePosition rend() const { return reversePosition(begin()); }
        size_type size() const;
        bool empty() const noexcept;
        // Room of the columns in entries, waiting ones included: no merge.
        size_type capacity() const noexcept;
        // Bytes of the columns, spare room included: no merge.
        size_type capacityBytes() const noexcept {
            return ids.capacityBytes() + ranks.capacityBytes() + recs.capacityBytes();
        }
        // The values an entry has room for (0 while none was added or asked
        // for), and the bytes of one entry in all its columns.
        int recordRoom() const noexcept { return room; }
        // True while the records are held as their values alone, every one
        // of the same count and coordinate system.
        bool recordsBare() const noexcept { return bare; }
        size_type entryBytes() const noexcept {
            return idBytes() + (ranked ? 1 : 0) + recordBytesOf(room);
        }
        // True when no entry added out of order waits for a merge.
        bool merged() const noexcept { return nbrSorted == ids.size(); }
        // True while the keys are held packed as an id and a rank, false
        // once whole keys are.
        bool keysPacked() const noexcept { return form != wholeKeys; }

        const_iterator find(const key& k) const;
        iterator find(const key& k);
        size_type count(const key& k) const;
        // Throws std::out_of_range for a key that is not held.
        recordView at(const key& k) const;
        const_iterator lower_bound(const key& k) const;
        const_iterator upper_bound(const key& k) const;
        iterator lower_bound(const key& k);
        iterator upper_bound(const key& k);

        void clear() noexcept;
        void swap(dataMap& other) noexcept;
        // Room for n entries in all, of records of nbrVals values when no
        // entry is held yet (0: the room of the first record added, or of
        // values::inlineCapacity until it is known). A map that has held no
        // key yet takes the way keysLike holds its keys, when given: for
        // entries taken from it, which then fit the room as reserved.
        void reserve(size_type n, int nbrVals = 0, const dataMap* keysLike = nullptr);

        // The bulk path of producers: appended in ascending key order, each
        // entry costs one key comparison and no search. Out of order, it is
        // merged before the next read, and replaces the record of an equal key.
        // Both return the stored record.
        values& append(const key& k, const values& v);
        values& append(const key& k, values&& v);
        values& append(const key& k, const recordView& v);
        // Appends a new record (id -9999, no values) and returns it, to be
        // filled in place; the reference holds until the next change. The
        // entry has room for nbrVals values (0: as the others, or for
        // values::inlineCapacity while there are none).
        values& appendNew(const key& k, int nbrVals = 0);
        // append of a copy of the record v shows, held bare while the
        // records share their count and the system of their rest: an equal
        // key waits for the merge, as with append.
        void appendRecord(const key& k, const recordView& v);
        // Replaces the record of k when present, else adds the entry.
        void insertOrAssign(const key& k, const values& v);
        void insertOrAssign(const key& k, const recordView& v);
        // insertOrAssign of the common case of readers, in line: a bare
        // record of the count of the others and of the system of its key's
        // rest, a rest the map holds, with room ready for it, under a key
        // above the last one (or any key while additions out of order wait:
        // it joins them). False, and nothing done, in any other case.
        bool addBareInLine(const key& k, const recordView& v) noexcept;
        // The room ready behind the last entry, for a run of bare records
        // written in place: records of nbrVals values under keys of the
        // rests the map holds bare in the system of the records (the rest of
        // like in cid, and any other that bareRankOf gives), each key given
        // as its id (its element id when elementIds, else its node id: the
        // map must hold its keys by that id) and, in a map of several rests,
        // the rank of its rest. In a map in key order (inOrder), the keys must ascend from
        // above the last entry's (lastId, lastRank); while additions out of
        // order wait, any key joins them, the merge keeping the last of
        // equal ones. False, and nothing done, when the map is not bare in
        // that count, holds whole keys, holds no entry or has no room ready.
        // The caller writes up to room entries, one after the other, then
        // declares them with closeBareRun before anything else touches the
        // map: what it adds is what insertOrAssign would.
        struct bareRun {
            char* ids = nullptr;   // ints
            char* ranks = nullptr; // a byte each, in a map of several rests; else null
            char* recs = nullptr;  // nbrVals floats each
            size_type room = 0;
            int rank = 0; // the rank of like's rest
            int lastId = 0;
            int lastRank = 0;
            bool inOrder = false;
        };
        bool openBareRun(const key& like, bool elementIds, int nbrVals, int cid,
                         bareRun& run) noexcept;
        // The rank of k's rest for a run, or -1 when the map does not hold
        // it bare in system cid.
        int bareRankOf(const key& k, int cid) const noexcept;
        void closeBareRun(size_type written) noexcept;
        // Readies the map for an entry of key k: the way keys are held is
        // settled for it, so that adding it then allocates nothing but room
        // for its entry (none within the room reserved). For moves of
        // records that must not fail half-way: every key is readied first.
        void prepareKey(const key& k);
        // Removes, in one pass, the entries whose key doomed(key) picks.
        template <class Doomed>
        void eraseIf(Doomed doomed);
        // Gives every key of [first, last), ascending and distinct (keyOf
        // reads the key of an element), a copy of v: the records of keys
        // present are replaced, new keys gain an entry. v may be one of the
        // records. Everything that may fail is done before the first
        // change: a failure leaves the map as it was.
        template <class It, class KeyOf>
        void assignToKeys(It first, It last, KeyOf keyOf, const values& v);
        // Every record becomes a copy of v, which may be one of them; a
        // failure leaves the map as it was.
        void assignToAll(const values& v);

        // The room that holds every record in line, as far as a room can
        // (values::inlineCapacity): the room of the entries, or more when a
        // record given more values in place keeps them in an array of its
        // own. A map reserved with it takes the records moved out of this
        // one without lengthening its entries, that is without allocating.
        // No merge.
        int roomForEvery() const noexcept;

        // Merges the entries added out of order. Cannot fail.
        void normalize() const noexcept;

        // Room for the merges of many maps in turn, such as the results a
        // reader has filled: one block, grown as the merges ask and reused
        // from one to the next (fresh memory costs a merge more than its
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
        // normalize, the merge taking its room from room when the columns
        // have not enough spare room of their own.
        void normalize(mergeRoom& room) const noexcept;
        // The same, but of the additions of one key the first is kept: for
        // readers of stored data, where the first occurrence holds.
        void normalizeKeepingFirst() noexcept;
        // The room reserved behind the entries given back, where the columns
        // are big: a producer that reserved ahead for entries that may come
        // later is done. Cannot fail; no merge.
        void shrinkToFit() const noexcept {
            ids.shrinkToFit();
            ranks.shrinkToFit();
            recs.shrinkToFit();
        }

        // ---- Fills from a source holding the same keys ----
        //
        // Producers that make their entries under keys of a source (the
        // derivations, extractions and operators), taken in the source's key
        // order, fill a fresh map through these: when both maps hold their
        // keys alike (packed on equal tables, or whole), a key is copied as
        // its bytes, with no encoding and no order test, and the record is
        // built in place. Otherwise they do what append and appendNew do.
        //
        // Readies this map for such a fill from src, which is merged first:
        // room for n entries of records of nbrVals values (0: as the first
        // record added), the keys held as src holds them. Returns true when
        // the keys of src may then be copied as bytes: this map is empty
        // and holds its keys as src does. The entries appended under the
        // keys of one or more sources must come in strictly ascending key
        // order, as the entries of one source do.
        bool startFillFrom(const dataMap& src, size_type n, int nbrVals);
        // True when the keys of src, merged, may be copied into this map as
        // bytes: both hold their keys alike.
        bool keysAlike(const dataMap& src) const noexcept;
        // The sums of the records of a and b (their differences when
        // difference), which hold the same keys alike and bare records of n
        // values, in the same systems rest by rest: this map, new, takes
        // their keys as they lie and the values added one by one, and true
        // is returned. False, and nothing done, in any other case. Without
        // memory it throws, this map as it was.
        bool fillBareSumsOf(const dataMap& a, const dataMap& b, int n, bool difference);
        // Appends a new record (id -9999, no values) under the key of entry
        // i of src (merged) and returns it, to be filled in place; room as
        // appendNew gives. asBytes: what startFillFrom or keysAlike said.
        values& appendNewAs(const dataMap& src, size_type i, int nbrVals, bool asBytes);
        // For each entry i of [first, last) of src (merged), in order:
        // appends under its key a record that fill(i, src record, new
        // record) sets, from a record of nbrVals values, all 0, id -9999.
        // Records that share their count and the system of their rest are
        // held bare. A fill that throws adds nothing of its own: the entries
        // before it stay. One loop for the whole range, the maps read once.
        template <class Fill>
        void appendEachOf(const dataMap& src, size_type first, size_type last, int nbrVals,
                          bool asBytes, Fill fill);
        // The same for a map just readied by startFillFrom(src, ...) with the
        // keys alike, each record one value, value(record of src), in no
        // system: the keys of src are taken as their columns lie, and the
        // values computed in one loop over the records. False, the map still
        // empty, when it is not so readied. A value that throws leaves the
        // entries before it, as appendEachOf does.
        template <class Value>
        bool fillScalarsOf(const dataMap& src, Value value);
        // Appends a copy of entry i of src (merged): its key and its record.
        // A failure adds nothing.
        values& appendCopyOf(const dataMap& src, size_type i, bool asBytes);
        // Appends a copy of v, a record of no map, under the key of entry i
        // of src (merged), held bare while the records share their count and
        // the system of their rest. A failure adds nothing.
        void appendFilledAs(const dataMap& src, size_type i, const values& v, bool asBytes);
        // The same for a selection, whose records are copies alone: bare
        // records of src stay bare in a map filled from it with keys alike
        // (asBytes), as long as every record comes so.
        void copyEntryOf(const dataMap& src, size_type i, bool asBytes);
        // copyEntryOf for the count entries of src from i on, in order: the
        // bare records that this map takes as they are (same count, same
        // systems) go as blocks of bytes, the others one by one.
        void copyEntriesOf(const dataMap& src, size_type i, size_type count, bool asBytes);
        // Appends a copy of v, a record of no map, under the key of entry i
        // of src (merged). A failure adds nothing.
        values& appendAs(const dataMap& src, size_type i, const values& v, bool asBytes);
        // The key and the record of entry i, read without a view. The map
        // must be merged (begin, size or normalize do it) and i below its size.
        key keyOfEntry(size_type i) const noexcept;
        recordView recordOfEntry(size_type i) const noexcept;
        // The index of the entry at a position of this map.
        size_type indexOf(const const_iterator& it) const noexcept {
            return static_cast<size_type>(it.index());
        }
        // Calls f(vals, n) for the n values of each record, in key order,
        // to change them in place: the records keep their count and system,
        // and bare ones stay so. Merges first; cannot fail.
        template <class F>
        void forEachValues(F f);
        // Every record labelled with the system cid, its values unchanged;
        // bare ones stay so. Cannot fail.
        void setEveryCid(int cid) noexcept;
        // Calls f(i, k) for the key k of each entry i of [first, last), in
        // order, without a view: for walks that read keys alone. The map
        // must be merged.
        template <class F>
        void forEachKey(size_type first, size_type last, F f) const;

    private:
        template <bool Const>
        friend class position;

        static constexpr int leastRoom = 2;
        // The most distinct rests of keys held packed: a rank is one byte.
        static constexpr size_type maxTails = 255;
        // The rests looked for one by one by the additions in line.
        static constexpr size_type shortTails = 16;

        // How the keys are held: packed by element id (rests: node, layer,
        // sub-layer), packed by node id (rests: element, layer, sub-layer,
        // one element id for all), or whole. noForm until the first key.
        enum keyForm : unsigned char { noForm, byElem, byNode, wholeKeys };
        // The rest of a key, beside its id. Bare records of keys of one rest
        // share a coordinate system, set by the first of them: the rests of
        // a result's keys are its layers, and the records of a layer are in
        // the system of its kind (fibres, plies). The system is no part of
        // the rest's order or equality.
        struct tail {
            int a;
            int layer;
            char sub;
            bool cidSet = false;
            int cid = 0;
            bool operator<(const tail& o) const noexcept {
                if (a != o.a) return a < o.a;
                if (layer != o.layer) return layer < o.layer;
                return sub < o.sub;
            }
            bool operator==(const tail& o) const noexcept {
                return a == o.a && layer == o.layer && sub == o.sub;
            }
        };

        // The bytes of a key in the key column (four of an id, or a whole
        // key), and of a record of room r in the records' column.
        size_type idBytes() const noexcept;
        size_type recordBytesOf(int r) const noexcept;
        // The packed key of entry i: its id, then its code (twice the rank
        // of its rest plus one), so that unsigned order is the keys' order.
        std::uint64_t packedAt(size_type i) const noexcept;
        int idAt(size_type i) const noexcept;
        unsigned rankAt(size_type i) const noexcept;
        const key& wholeAt(size_type i) const noexcept;
        char* recAt(size_type i) const noexcept;
        values& recordAt(size_type i) const noexcept;
        // The view of the record of entry i.
        recordView viewOf(size_type i) const noexcept;
        // True when a record shown by v may be added to the bare records as
        // they are, under the key last encoded: its count that of every
        // other, its system that of the others of the key's rest.
        bool fitsBare(const recordView& v) const noexcept;
        // The records given an object each (their column laid out anew),
        // for the members that change records in place or hand them out: a
        // failure changes nothing.
        void dress();
        // The entry of a new bare record of v under the key k, whose packed
        // form is packed: its values written, nothing else to build.
        void appendBare(const key& k, std::uint64_t packed, const recordView& v);
        // An empty map readied for bare records of count n and of system
        // cid (whole keys): the first record sets them. A failure leaves it
        // empty, without room.
        void startBare(int n, int cid);
        // True when a record of n values in the system cid, under a key of
        // the rest of the given rank (whole keys: any), may be added bare to
        // the records held: their count is n, the system of that rest cid
        // (then set, when no record of that rest is held yet). An empty map
        // is readied for such records; a failure leaves it empty.
        bool takesBare(unsigned rank, int n, int cid);
        // The values of a bare record copied to to: room values.
        void copyBareValues(char* to, const float* from) const noexcept;
        // The keys of the first count entries of src, held alike, as the
        // keys of the count values written past the last entry: the entries
        // of fillScalarsOf.
        void keepScalarsOf(const dataMap& src, size_type count) noexcept;
        // The addition in line of a bare record of n values vals in the
        // system cid under the key of entry i of src, which holds its keys
        // as this map: false, and nothing done, unless this map holds bare
        // records of count n, of that system for the key's rest, and has
        // room ready for it.
        bool pushBareAs(const dataMap& src, size_type i, int n, int cid,
                        const float* vals) noexcept;
        // appendFilledAs and copyEntryOf past their paths in line.
        void appendFilledAsAnyhow(const dataMap& src, size_type i, const values& v,
                                  bool asBytes);
        void copyEntryOfAnyhow(const dataMap& src, size_type i, bool asBytes);
        // How many of the count entries of src from i on copyEntriesOf may
        // copy as bytes at once into the room ready: 0 when the next one
        // must go the way of copyEntryOf.
        size_type bareBlockOf(const dataMap& src, size_type i, size_type count,
                              bool asBytes) const noexcept;
        // The key of entry from of src, which holds its keys as this map,
        // written as the key of entry to.
        void copyKeyOf(const dataMap& src, size_type from, size_type to) const noexcept;
        // The room of a record of nbrVals values.
        static int roomFor(int nbrVals) noexcept;
        // The key of entry i.
        key keyAt(size_type i) const noexcept;
        void keyBytesInto(size_type i, unsigned char* out) const noexcept;
        tail tailOf(const key& k) const noexcept;
        static std::uint64_t pack(int id, size_type code) noexcept;
        // True when the key of entry a is below that of entry b.
        bool keyLess(size_type a, size_type b) const noexcept;
        // k as a packed key comparable with the entries' (its rest absent
        // from the table falls between ranks): 0, or -1 (+1) when k lies
        // below (above) every key this form can hold.
        int probe(const key& k, std::uint64_t& v) const noexcept;
        // The packed form of k for a new entry, the table of rests grown
        // (the held entries recoded) or the keys made whole when k does not
        // fit: v is then not set. A failure changes nothing.
        void encode(const key& k, std::uint64_t& v);
        void encodeRare(const key& k, std::uint64_t& v);
        // Writes the key of the new last entry i: k, whose packed form is v.
        void writeKey(size_type i, const key& k, std::uint64_t v) const noexcept;
        // The entries moved to fresh columns of the given form and room, with
        // room for minEntries entries at least, the records bare or not. A
        // failure changes nothing.
        void relayout(keyForm f, int r, size_type minEntries, bool toBare);
        // The column of ranks taken up, when the table of rests is to hold
        // a second rest: every entry held has rank 0, room as the ids. A
        // failure changes nothing.
        void takeUpRanks();
        void noteAppended() noexcept;
        // True when one more entry whose record holds nbrVals values fits
        // as the entries lie, without a move.
        bool fits(int nbrVals) const noexcept;
        // Makes it fit: the room is set or lengthened, the columns grown.
        void growForOne(int nbrVals);
        // Room for n entries in every column, in all. A failure leaves the
        // entries as they were (some columns grown).
        void reserveColumns(size_type n);
        // Room for one more entry in every column, counted, its index
        // returned: the caller writes its key and builds its record (or calls
        // dropLastEntry when it cannot). Cannot fail once fits() holds.
        size_type pushEntry();
        void dropLastEntry() noexcept;
        // Room for one more entry in every column: doubled at least.
        void growColumns();
        // True when v lies in the records' column.
        bool holds(const values& v) const noexcept;
        bool holds(const recordView& v) const noexcept;
        // Room for more new entries whose records hold nbrVals values: the
        // room is set or lengthened as the first of them would, the columns
        // grown as the additions would grow them. Nothing else changes.
        void makeRoom(size_type more, int nbrVals);
        // The entry of k among the first n entries, which are in order;
        // n when there is none.
        size_type findIn(const key& k, size_type n) const noexcept;
        // The index of the first of the n first entries whose key is not
        // below k (Upper: above k); n when there is none.
        template <bool Upper>
        size_type boundIn(const key& k, size_type n) const noexcept;
        template <bool Upper, class Probe, class At>
        static size_type searchIn(size_type n, const Probe& k, At at) noexcept;
        // r takes the values and id of v in fresh, an array of
        // v.getNbrVals() values obtained beforehand: cannot fail.
        static void takeCopyIn(values& r, const values& v, float* fresh) noexcept;
        void destroyAll() noexcept;
        // normalize or normalizeKeepingFirst, once entries wait.
        void merge(bool keepFirst, mergeRoom* shared = nullptr) const noexcept;
        // insertOrAssign of a key not above the last one.
        void replaceOrAppend(const key& k, const recordView& v);
        // The record of a new entry of key k, its record to hold nbrVals
        // values; the caller builds the record there.
        values* placeFor(const key& k, int nbrVals);
        // The same for a key already encoded: v is its packed form.
        values* placeEncoded(const key& k, std::uint64_t v, int nbrVals);
        // A new entry under the key of entry i of src, which holds its keys
        // as this map does, copied as its bytes; room for a record of
        // nbrVals values (the records lengthened or the columns grown as
        // needed). Returns its record's place: the caller builds the record.
        char* pushKeyOf(const dataMap& src, size_type i, int nbrVals);
        // append of a copy of v (not one of the map's records) under a key
        // already encoded.
        values& appendEncoded(const key& k, std::uint64_t packed, const values& v);
        // The same for insertOrAssign: bare when it fits.
        void addEncoded(const key& k, std::uint64_t packed, const recordView& v);
        // The order of entry i and the key k (v: its packed form): negative,
        // 0 or positive as the entry's key is below, equal to or above k.
        int compareWith(size_type i, const key& k, std::uint64_t v) const noexcept;

        // The key column: an id of four bytes per entry, or a whole key.
        mutable recordArray ids;
        // The ranks of the rests of the entries' keys, one byte each, while
        // ranked; empty otherwise (every entry then has rank 0).
        mutable recordArray ranks;
        // The records: room values each when bare, else a record object with
        // room for room values.
        mutable recordArray recs;
        // Entries [0, nbrSorted) are in strictly ascending key order; the
        // rest were added out of order and wait for normalize.
        mutable size_type nbrSorted;
        // The values an entry has room for; 0 until decided.
        int room;
        keyForm form;
        // True while the column of ranks is in use: the keys are packed and
        // the table of rests has held more than one rest.
        bool ranked;
        // Bare records: every record of count room and of the system of the
        // rest of its key (whole keys: bareCid, that of the first record).
        bool bare;
        int bareCid;
        // The entries room was last asked for before the form was known,
        // asked for again once it is.
        size_type hinted;
        // The rests of the packed keys, ascending: a key's code is twice its
        // rank plus one.
        std::vector<tail> tails;
        // The rank of the rest of the last key encoded.
        size_type lastRank;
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
    bool openBareRun(const key& like, bool elementIds, int nbrVals, int cid,
                     bareRun& run) noexcept {
        return data.openBareRun(like, elementIds, nbrVals, cid, run);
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
    // format, and keeps an empty name); a failing check leaves it as it was.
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

    // Re-expresses the vector or tensor values of every entry in the system
    // toCsId (-9999 relabels only). fromCsId -9999 takes each record's own
    // id as the source; any other id is imposed on every entry. fromCs/toCs
    // are read for -2000 (the system itself) and -1000 (the reference of the
    // projection, with the direction fromDirWrt0/toDirWrt0). Scalar results
    // only have their ids set to -9999. On failure the result is left as it
    // was.
    void modifyRefCoordSys(const common::dataBase& db, int fromCsId,
                           const common::coordSys& fromCs, const algebra::vector3& fromDirWrt0,
                           int toCsId, const common::coordSys& toCs,
                           const algebra::vector3& toDirWrt0);
    // Point coordinates (a real vector result) re-expressed in toCsId: 0, a
    // system of db, or -2000 for toCs. On failure the result is left as it was.
    void modifyPositionRefCoordSys(const common::dataBase& db, int toCsId,
                                   const common::coordSys& toCs);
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

private:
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
};

// Declared here too, so that a call finds it from the positions themselves.
const result::key& getMinKey(const result::dataMap::const_iterator& it1,
                             const result::dataMap::const_iterator& it2);

} // namespace dravik

#endif
