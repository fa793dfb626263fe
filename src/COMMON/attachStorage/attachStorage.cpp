#include "COMMON/attachStorage/attachStorage.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <limits>
#include <mutex>
#include <stdexcept>

#include "COMMON/util/err.hpp"
#include "COMMON/util/libMutex.hpp"
#include "COMMON/util/util.hpp"
#include "COMMON/util/wordReading.hpp"

namespace dravik {
namespace common {

// Built when the library is loaded, before any attachment can exist, and
// destroyed in the reverse order when it is unloaded.
std::map<attachStorage::key, int> attachStorage::storageMapKey2Counter;
std::map<int, attachStorage::key> attachStorage::storageMapCounter2Key;
std::map<attachStorage::key, std::vector<int>> attachStorage::storageMapKey2Buffer;
int attachStorage::storageAccessCounter = 0;
int attachStorage::storageSize = 0;
int attachStorage::storageMaxCapacity = 0;

namespace {

// The lock of the cache. Recursive: the operations call one another (an
// insertion evicts, a use may restart the count and empty the cache).
libMutex& cacheLock() {
    static libMutex lock(libMutex::recursive);
    return lock;
}
const madeAtLoad cacheLockMade{cacheLock};

typedef std::lock_guard<libMutex> holding;

const int wordsPerMB = 250000;
const int maxAccessCounter = 2000000000;

// The size is a signed 32-bit word count; it is kept with unsigned
// arithmetic, as the capacity is compared.
void addToStorageSize(int& size, std::size_t words, bool add) {
    const std::uint32_t s = static_cast<std::uint32_t>(size);
    const std::uint32_t w = static_cast<std::uint32_t>(words);
    size = static_cast<int>(add ? s + w : s - w);
}

// The entry of k in one of the three maps of the cache. Every block is in
// all three: a missing entry means that the maps disagree, which is refused
// with the message broken.
template <class Map>
typename Map::iterator entryOf(Map& map, const typename Map::key_type& k, const char* function,
                               const char* broken) {
    auto it = map.find(k);
    if (it == map.end()) DRAVIK_RAISE(function, broken);
    return it;
}

const char* const key2CounterBroken = "storageMapKey2Counter not correct!";
const char* const counter2KeyBroken = "storageMapCounter2Key not correct!";
const char* const key2BufferBroken = "storageMapKey2Buffer not correct!";

} // namespace

// ---- key ----

attachStorage::key::key() : attach(nullptr), pos(0) {}

attachStorage::key::key(const attachStorage* attach_, std::ios::pos_type pos_)
    : attach(attach_), pos(pos_) {}

attachStorage::key::key(const key& other) = default;

attachStorage::key& attachStorage::key::operator=(const key& other) = default;

namespace {

std::uintptr_t address(const attachStorage* a) { return reinterpret_cast<std::uintptr_t>(a); }

} // namespace

bool attachStorage::key::operator<(const key& other) const {
    if (address(attach) != address(other.attach)) return address(attach) < address(other.attach);
    return std::streamoff(pos) < std::streamoff(other.pos);
}

bool attachStorage::key::operator>(const key& other) const { return other < *this; }

bool attachStorage::key::operator==(const key& other) const {
    return attach == other.attach && std::streamoff(pos) == std::streamoff(other.pos);
}

bool attachStorage::key::operator!=(const key& other) const { return !(*this == other); }

bool attachStorage::key::operator<=(const key& other) const { return !(other < *this); }

bool attachStorage::key::operator>=(const key& other) const { return !(*this < other); }

// ---- objects ----

attachStorage::attachStorage() {}

attachStorage::attachStorage(const attachStorage&) {}

attachStorage& attachStorage::operator=(const attachStorage&) { return *this; }

attachStorage::~attachStorage() {
    try {
        eraseAllBuffers4Attach(this);
    }
    DRAVIK_DESTRUCTOR_TRACE("attachStorage::~attachStorage(void)")
}

void attachStorage::eraseAllBuffers4Attach(const attachStorage* owner) {
    const char* function = "void attachStorage::eraseAllBuffers4Attach(...)";
    try {
        holding hold(cacheLock());
        // Keys are ordered by owner first: the owner's entries are contiguous.
        const key first(owner, std::ios::pos_type(std::numeric_limits<std::streamoff>::min()));
        auto it = storageMapKey2Counter.lower_bound(first);
        while (it != storageMapKey2Counter.end() && it->first.getAttach() == owner) {
            auto counter =
                entryOf(storageMapCounter2Key, it->second, function, counter2KeyBroken);
            auto buffer = entryOf(storageMapKey2Buffer, it->first, function, key2BufferBroken);
            storageMapCounter2Key.erase(counter);
            addToStorageSize(storageSize, buffer->second.size(), false);
            storageMapKey2Buffer.erase(buffer);
            it = storageMapKey2Counter.erase(it);
        }
    }
    DRAVIK_TRACE("void attachStorage::eraseAllBuffers4Attach(void)")
}

bool attachStorage::retrieveStorageBuffer(std::ios::pos_type pos, std::vector<int>& buffer) {
    const char* function = "void attachStorage::readStorageBuffer(...)";
    try {
        holding hold(cacheLock());
        const key k(this, pos);
        if (storageMapKey2Buffer.find(k) == storageMapKey2Buffer.end()) return false;
        const int counter = incStorageAccessCounter();
        // A restart of the count has emptied the cache: the block is gone.
        auto cached = storageMapKey2Buffer.find(k);
        if (cached == storageMapKey2Buffer.end()) return false;

        auto k2c = entryOf(storageMapKey2Counter, k, function, key2CounterBroken);
        auto former = entryOf(storageMapCounter2Key, k2c->second, function, counter2KeyBroken);
        if (!storageMapCounter2Key.emplace(counter, k).second)
            DRAVIK_RAISE(function, counter2KeyBroken);
        storageMapCounter2Key.erase(former);
        k2c->second = counter;

        buffer = cached->second;
        return true;
    }
    DRAVIK_TRACE("void attachStorage::readStorageBuffer(...)")
}

bool attachStorage::insertStorageBuffer(std::ios::pos_type pos, const std::vector<int>& buffer) {
    const char* function = "void attachStorage::insertStorageBuffer(...)";
    try {
        holding hold(cacheLock());
        const key k(this, pos);
        const std::uint64_t words = buffer.size();
        // A negative capacity caches nothing, as the reading path takes it:
        // taken as unsigned, it would let the cache grow without bound.
        const std::uint64_t capacity = storageMaxCapacity > 0 ? static_cast<std::uint64_t>(storageMaxCapacity) : 0;
        if (capacity < words) return false;

        // A block already cached under the key gives way to the new one.
        auto old = storageMapKey2Buffer.find(k);
        if (old != storageMapKey2Buffer.end()) {
            auto k2c = entryOf(storageMapKey2Counter, k, function, key2CounterBroken);
            auto c2k = entryOf(storageMapCounter2Key, k2c->second, function, counter2KeyBroken);
            storageMapCounter2Key.erase(c2k);
            storageMapKey2Counter.erase(k2c);
            addToStorageSize(storageSize, old->second.size(), false);
            storageMapKey2Buffer.erase(old);
        }

        incStorageAccessCounter();
        while (static_cast<std::uint32_t>(storageSize) + words > capacity) {
            if (storageMapCounter2Key.empty() && storageMapKey2Counter.empty() &&
                storageMapKey2Buffer.empty())
                break;
            eraseOldestKey();
        }

        // Entered so that a failure (memory exhausted) leaves the three maps
        // as they were.
        const int counter = storageAccessCounter;
        auto c2k = storageMapCounter2Key.emplace(counter, k);
        if (!c2k.second) DRAVIK_RAISE(function, counter2KeyBroken);
        try {
            auto k2c = storageMapKey2Counter.emplace(k, counter).first;
            try {
                storageMapKey2Buffer.emplace(k, buffer);
            } catch (...) {
                storageMapKey2Counter.erase(k2c);
                throw;
            }
        } catch (...) {
            storageMapCounter2Key.erase(c2k.first);
            throw;
        }
        addToStorageSize(storageSize, buffer.size(), true);
        return true;
    }
    DRAVIK_TRACE("void attachStorage::insertStorageBuffer(...)")
}

void attachStorage::readWords(std::istream& is, bool swap, int n, std::vector<int>& buffer) {
    try {
        // No vector has a negative size: the request fails as the sizing of
        // the buffer would, without a message of its own.
        if (n < 0) {
            buffer.clear();
            throw std::length_error("negative number of words");
        }
        if (n == 0) {
            buffer.clear();
            return;
        }
        // A block cut short by the end of the file is no block: the words it
        // lacks would be whatever the buffer held before.
        bool complete;
        try {
            complete = detail::readWordsInto(is, buffer, static_cast<std::size_t>(n));
        } catch (...) {
            buffer.clear();
            throw;
        }
        if (!complete) {
            buffer.clear();
            DRAVIK_RAISE("attachStorage::readWords", "error in read operation");
        }
        if (swap) util::swapEndiannes(n, buffer.data());
    }
    DRAVIK_TRACE("attachStorage::readWords")
}

void attachStorage::readStorageBuffer(std::istream& is, bool swap, std::ios::pos_type pos, int n,
                                      std::vector<int>& buffer) {
    try {
        if (n > getStorageMaxCapacity()) {
            is.seekg(pos);
            readWords(is, swap, n, buffer);
            return;
        }
        // A block cached with another word count does not answer the request:
        // it is read again and takes the cached one's place.
        if (retrieveStorageBuffer(pos, buffer) && buffer.size() == static_cast<std::size_t>(n))
            return;
        is.seekg(pos);
        readWords(is, swap, n, buffer);
        insertStorageBuffer(pos, buffer);
    }
    DRAVIK_TRACE("void attachStorage::readStorageBuffer(...)")
}

// ---- the cache ----

int attachStorage::getStorageAccessCounter() {
    holding hold(cacheLock());
    return storageAccessCounter;
}

int attachStorage::getStorageSize() {
    holding hold(cacheLock());
    return storageSize;
}

int attachStorage::getStorageMaxCapacity() {
    holding hold(cacheLock());
    return storageMaxCapacity;
}

void attachStorage::setStorageMaxCapacity(int capacity) {
    holding hold(cacheLock());
    storageMaxCapacity = capacity;
}

double attachStorage::getStorageMaxCapacityMB() {
    holding hold(cacheLock());
    return static_cast<double>(storageMaxCapacity) / wordsPerMB;
}

void attachStorage::setStorageMaxCapacityMB(float megaBytes) {
    holding hold(cacheLock());
    // Exact in double precision; a count outside the int range is clamped to
    // it, and a value that is no number caches nothing.
    const double words = std::trunc(static_cast<double>(megaBytes) * wordsPerMB);
    if (std::isnan(words))
        storageMaxCapacity = 0;
    else if (words >= static_cast<double>(INT_MAX))
        storageMaxCapacity = INT_MAX;
    else if (words <= static_cast<double>(INT_MIN))
        storageMaxCapacity = INT_MIN;
    else
        storageMaxCapacity = static_cast<int>(words);
}

int attachStorage::incStorageAccessCounter() {
    try {
        holding hold(cacheLock());
        // Compared before the increment, so that a counter set at the top of
        // the int range restarts too.
        if (storageAccessCounter >= maxAccessCounter)
            initStorageBuffers();
        else
            ++storageAccessCounter;
        return storageAccessCounter;
    }
    DRAVIK_TRACE("attachStorage::incStorageAccessCounter(void)")
}

void attachStorage::setStorageAccessCounter(int counter) {
    try {
        holding hold(cacheLock());
        initStorageBuffers();
        storageAccessCounter = counter;
    }
    DRAVIK_TRACE("attachStorage::setStorageAccessCounter(int counter)")
}

void attachStorage::initStorageBuffers() {
    try {
        holding hold(cacheLock());
        while (!storageMapKey2Counter.empty()) eraseOldestKey();
        storageAccessCounter = 0;
    }
    DRAVIK_TRACE("int attachStorage::initStorageBuffers(void)")
}

void attachStorage::clear() {
    try {
        holding hold(cacheLock());
        while (!storageMapKey2Counter.empty()) eraseOldestKey();
        storageSize = 0;
        storageAccessCounter = 0;
    }
    DRAVIK_TRACE("attachStorage::clear(void)")
}

void attachStorage::eraseOldestKey() {
    const char* function = "void attachStorage::eraseOldestKey(...)";
    try {
        holding hold(cacheLock());
        if (storageMapCounter2Key.empty()) {
            if (storageMapKey2Counter.empty() && storageMapKey2Buffer.empty()) return;
            DRAVIK_RAISE(function, counter2KeyBroken);
        }
        auto oldest = storageMapCounter2Key.begin();
        const key k = oldest->second;
        storageMapCounter2Key.erase(oldest);

        storageMapKey2Counter.erase(entryOf(storageMapKey2Counter, k, function, key2CounterBroken));

        auto buffer = entryOf(storageMapKey2Buffer, k, function, key2BufferBroken);
        addToStorageSize(storageSize, buffer->second.size(), false);
        storageMapKey2Buffer.erase(buffer);
    }
    DRAVIK_TRACE("void attachStorage::eraseOldestKey(void)")
}

int attachStorage::getStorageBufferCounter(std::ios::pos_type pos) const {
    try {
        holding hold(cacheLock());
        auto it = storageMapKey2Counter.find(key(this, pos));
        return it == storageMapKey2Counter.end() ? -1 : it->second;
    }
    DRAVIK_TRACE("attachStorage::getStorageBufferCounter(ios::pos_type index) const")
}

std::ios::pos_type attachStorage::getStorageFilePos(int counter) const {
    try {
        holding hold(cacheLock());
        auto it = storageMapCounter2Key.find(counter);
        return it == storageMapCounter2Key.end() ? std::ios::pos_type(-1) : it->second.getPos();
    }
    DRAVIK_TRACE("int attachStorage::getStorageFilePos(int counter) const")
}

} // namespace common
} // namespace dravik
