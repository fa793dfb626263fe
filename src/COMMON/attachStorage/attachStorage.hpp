#ifndef DRAVIK_COMMON_ATTACHSTORAGE_ATTACHSTORAGE_HPP
#define DRAVIK_COMMON_ATTACHSTORAGE_ATTACHSTORAGE_HPP

#include <ios>
#include <iosfwd>
#include <map>
#include <vector>

namespace dravik {
namespace common {

// Base of the result files that a database keeps attached and reads on
// demand. It holds no data: what it gives an attachment is an identity in the
// process-wide least-recently-used cache of word blocks that all attachments
// share. A block is cached under the address of the attachment's
// attachStorage part and the stream position of the block; a copy lives at
// another address and so shares nothing with its source, and the destructor
// drops the blocks cached under the object's address, so that an object later
// built at the same address finds none of them.
//
// The capacity is counted in words (one megabyte is 250000 words) and is 0 at
// load: nothing of one word or more is cached until it is set. The cache is
// shared by the attachments of every database, which may be read at once
// from several threads: each operation on it holds one process-wide lock
// (put right at a fork, see libMutex), and no file is read while the lock is
// held.
class attachStorage {
public:
    // Key of one cached block: its owner (only the address is used) and its
    // position in the owner's file. Ordered by owner address, then by the
    // position's offset; the conversion state of the position plays no part.
    class key {
    public:
        key();
        key(const attachStorage* attach, std::ios::pos_type pos);
        key(const key& other);
        key& operator=(const key& other);

        const attachStorage* getAttach() const { return attach; }
        void setAttach(const attachStorage* a) { attach = a; }
        std::ios::pos_type getPos() const { return pos; }
        void setPos(std::ios::pos_type p) { pos = p; }

        bool operator<(const key& other) const;
        bool operator>(const key& other) const;
        bool operator<=(const key& other) const;
        bool operator>=(const key& other) const;
        bool operator==(const key& other) const;
        bool operator!=(const key& other) const;

    private:
        const attachStorage* attach;
        std::ios::pos_type pos;
    };

    attachStorage();
    // Nothing is copied: the new object owns no cached block.
    attachStorage(const attachStorage& other);
    // Changes nothing: both objects keep the blocks cached under their own
    // addresses.
    attachStorage& operator=(const attachStorage& other);
    // Drops the blocks cached under this object's address.
    ~attachStorage();

    // Removes every cached block of the owner.
    static void eraseAllBuffers4Attach(const attachStorage* owner);

    // Copies the block cached under this object and pos into buffer and records
    // the use; false, with nothing changed, when none is cached there.
    bool retrieveStorageBuffer(std::ios::pos_type pos, std::vector<int>& buffer);
    // Caches a copy of buffer under this object and pos, evicting least
    // recently used blocks until it fits (a block already cached there is
    // replaced); false, with nothing changed, when it exceeds the capacity.
    bool insertStorageBuffer(std::ios::pos_type pos, const std::vector<int>& buffer);
    // Reads n words (no record markers) from the stream's current position,
    // byte-reversing each one with swap. A read that cannot deliver all of
    // them raises and leaves buffer empty.
    void readWords(std::istream& is, bool swap, int n, std::vector<int>& buffer);
    // The n words at pos: from the cache when cached there, else read from the
    // stream and cached. Afterwards buffer holds exactly n words.
    void readStorageBuffer(std::istream& is, bool swap, std::ios::pos_type pos, int n,
                           std::vector<int>& buffer);

    static int getStorageAccessCounter();
    static int getStorageSize();
    static int getStorageMaxCapacity();
    // Capacity setters store any value and evict nothing: a lower capacity
    // takes effect at the next insertion. A negative capacity caches nothing,
    // as 0.
    static void setStorageMaxCapacity(int capacity);
    static double getStorageMaxCapacityMB();
    static void setStorageMaxCapacityMB(float megaBytes);

    // Raises the access counter and returns it; past 2000000000 the cache is
    // emptied and the count restarts at 0.
    static int incStorageAccessCounter();
    // Empties the cache, then sets the counter.
    static void setStorageAccessCounter(int counter);
    // Empties the cache, least recently used first, and sets the counter to 0.
    static void initStorageBuffers();
    // Empties the whole cache (every owner's blocks) and sets the size and the
    // counter to 0.
    static void clear();
    // Evicts the least recently used block of the whole cache (nothing when
    // the cache is empty).
    static void eraseOldestKey();

    // The count of the latest use of the block cached under this object and
    // pos, or -1. Not a use.
    int getStorageBufferCounter(std::ios::pos_type pos) const;
    // The position of the block whose latest use has the count, whatever its
    // owner, or the position -1. Not a use.
    std::ios::pos_type getStorageFilePos(int counter) const;

protected:
    // The cache. Every key of storageMapKey2Buffer has one entry in
    // storageMapKey2Counter, whose count has one entry in
    // storageMapCounter2Key naming the same key, and nothing else; counts are
    // unique and grow with each use, so the first entry of
    // storageMapCounter2Key is the least recently used block; storageSize is
    // the number of words of all cached blocks.
    static std::map<key, int> storageMapKey2Counter;
    static std::map<int, key> storageMapCounter2Key;
    static std::map<key, std::vector<int>> storageMapKey2Buffer;
    static int storageAccessCounter;
    static int storageSize;
    static int storageMaxCapacity;
};

} // namespace common
} // namespace dravik

#endif
