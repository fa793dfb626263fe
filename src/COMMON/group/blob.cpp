#include <climits>
#include <cstdint>

#include "COMMON/blob/blob.hpp"
#include "COMMON/group/group.hpp"
#include "COMMON/util/err.hpp"

// Serialized block of a group, after the common 60-byte header:
//   int32 version (1), int32 structure (1),
//   int32 number of coordinate systems, nodes, elements and rigid elements,
//   int32 N (name length),
//   the ids of the four sets in that order, each set ascending, as int32,
//   N bytes of name (no terminating NUL).

namespace dravik {

namespace {

const char* const retrieveFunction = "group::retrieveFromBlob";
const char* const saveFunction = "group::saveInBlob";

// Bytes before the first id.
const int fixedPartSize = 88;

// The block size for the given numbers of ids and name bytes, computed
// without wrapping around.
std::int64_t sizeCalledFor(std::int64_t nbrIds, std::int64_t nameLength) {
    return fixedPartSize + 4 * nbrIds + nameLength;
}

// Failures of the checks shared with the other blocks, raised from here.
[[noreturn]] void refuseSave(const std::string& message) { DRAVIK_RAISE(saveFunction, message); }
[[noreturn]] void refuseRetrieve(const std::string& message) {
    DRAVIK_RAISE(retrieveFunction, message);
}

} // namespace

// The size is the first step of the writing: a group too large is refused
// as the writing's own check.
int group::getBlobSize() const {
    const std::int64_t nbrIds = static_cast<std::int64_t>(coordinateSystems.size()) +
                                static_cast<std::int64_t>(nodes.size()) +
                                static_cast<std::int64_t>(elements.size()) +
                                static_cast<std::int64_t>(rbes.size());
    const std::int64_t size = sizeCalledFor(nbrIds, static_cast<std::int64_t>(name.size()));
    // The block's counts and its size are 32-bit numbers.
    if (size > INT_MAX) DRAVIK_RAISE(saveFunction, "group too large for a BLOB");
    return static_cast<int>(size);
}

void group::fillBlob(std::vector<unsigned char>& block) const {
    try {
        const int bSize = getBlobSize();
        block.resize(static_cast<std::size_t>(bSize));

        blob::filler f =
            blob::startPayload(saveFunction, block, blob::getClassID(*this),
                               blob::getClassName(*this));
        const idSet* const sets[4] = {&coordinateSystems, &nodes, &elements, &rbes};
        for (const idSet* s : sets) f.put(static_cast<int>(s->size()));
        const int nameLength = static_cast<int>(name.size());
        f.put(nameLength);
        for (const idSet* s : sets)
            for (int id : *s) f.put(id);
        // A NUL byte ends the name: the bytes after it are written as NULs.
        f.put(std::string(name.c_str()), nameLength);

        blob::checkEnd(static_cast<std::size_t>(bSize), f.position(), refuseSave);
    }
    DRAVIK_TRACE("group::fillBlob")
}

void group::initFromBlob(const std::vector<unsigned char>& block) {
    try {
        const std::size_t bSize = block.size();
        blob::cursor c = blob::openPayload(retrieveFunction, block, blob::getClassID(*this),
                                           blob::getClassName(*this), refuseRetrieve, false);
        // The counts and the name length end at the first id.
        if (bSize < static_cast<std::size_t>(fixedPartSize))
            DRAVIK_RAISE(retrieveFunction, "BLOB cannot correspond to Pelomarix.Group object");

        int counts[4];
        for (int& n : counts) c.read(n);
        int nameLength;
        c.read(nameLength);
        if (nameLength < 0) DRAVIK_RAISE(retrieveFunction, "negative name length in BLOB");
        // A negative count calls for no id and reads none.
        std::int64_t nbrIds = 0;
        for (int& n : counts) {
            if (n < 0) n = 0;
            nbrIds += n;
        }
        blob::checkEnd(bSize, static_cast<std::size_t>(sizeCalledFor(nbrIds, nameLength)),
                       refuseRetrieve);

        // The block is read into a group of its own, which replaces the
        // content of this one only once everything has been read.
        group res;
        idSet* const mine[4] = {&coordinateSystems, &nodes, &elements, &rbes};
        idSet* const read[4] = {&res.coordinateSystems, &res.nodes, &res.elements, &res.rbes};
        int id;
        for (int i = 0; i < 4; ++i) {
            idSet& s = *read[i];
            // Ascending in a sound block: each id goes at the end. The counts
            // were checked against the block's size above.
            s.reserve(static_cast<std::size_t>(counts[i]));
            for (int n = counts[i]; n > 0; --n) {
                c.read(id);
                s.insert(id);
            }
        }
        c.read(nameLength, res.name);

        // Reading adds to the ids already held. Sets that only one side
        // fills need no merge: they are taken or kept as they are.
        for (int i = 0; i < 4; ++i)
            if (!mine[i]->empty() && !read[i]->empty())
                read[i]->merge(*mine[i]);
        for (int i = 0; i < 4; ++i)
            if (!read[i]->empty()) mine[i]->swap(*read[i]);
        name.swap(res.name);
    }
    DRAVIK_TRACE("group::initFromBlob")
}

} // namespace dravik
