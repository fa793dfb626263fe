#include <cstdint>
#include <iostream>

#include "COMMON/util/err.hpp"
#include "SAMCEF/desFac/fac.hpp"

namespace dravik {
namespace samcef {

namespace {

void writeSizes(const std::vector<int>& buffer, int bufSize) {
    dravik::out() << "buffer.size() = " << buffer.size() << std::endl;
    dravik::out() << "bufSize = " << bufSize << std::endl;
}

} // namespace

// A two-block table is told apart by the kinds of its blocks, as the table
// index decides it, so that a table is read back the way it was indexed.
// Its first block lists 1-based word positions in the table and its second
// block the values that go there: a position outside the table, or blocks
// that do not pair up, make a corrupt table.
void fac::readStorageRecord(readContext& context, std::ios::pos_type pos, const head& h,
                            int bufSize, std::vector<int>& buffer) {
    const char* function = "fac::readStorageRecord(...)";
    try {
        std::vector<int>& tmpBlock1 = context.block1;
        std::vector<int>& tmpBlock2 = context.block2;
        if (retrieveStorageBuffer(pos, buffer)) {
            if (static_cast<std::int64_t>(buffer.size()) != bufSize) {
                writeSizes(buffer, bufSize);
                DRAVIK_RAISE(function, "invalid size for retrieved buffer");
            }
            return;
        }
        const bool twoBlocks = h.type1 / 100 != 0 && h.type2 / 100 != 0;
        // A failed read earlier leaves the stream failed; a later table of
        // the same file is read all the same.
        facStream.std::fstream::clear();
        if (twoBlocks) {
            tmpBlock1.clear();
            tmpBlock2.clear();
            facStream.seekg(pos);
            if (h.size1 > 0) facStream.readNextRecordBut5(tmpBlock1);
            if (h.size2 > 0) facStream.readNextRecord(tmpBlock2);
            const std::int64_t size2 = h.size2 > 0 ? h.size2 : 0;
            if (static_cast<std::int64_t>(tmpBlock2.size()) != size2 ||
                static_cast<std::int64_t>(tmpBlock1.size()) != (h.size1 > 0 ? size2 + 1 : 0) ||
                tmpBlock1.size() < tmpBlock2.size() ||
                bufSize < 0)
                DRAVIK_RAISE(function, "invalid size for retrieved buffer");
            buffer.assign(static_cast<std::size_t>(bufSize), 0);
            for (std::size_t k = 0; k < tmpBlock2.size(); ++k) {
                const int position = tmpBlock1[k];
                if (position < 1 || position > bufSize) {
                    buffer.clear();
                    DRAVIK_RAISE(function, "invalid word position in table");
                }
                buffer[static_cast<std::size_t>(position - 1)] = tmpBlock2[k];
            }
        } else {
            facStream.seekg(pos);
            facStream.readNextRecordBut5(buffer);
        }
        if (static_cast<std::int64_t>(buffer.size()) != bufSize) {
            writeSizes(buffer, bufSize);
            DRAVIK_RAISE(function, "invalid size for retrieved buffer");
        }
        insertStorageBuffer(pos, buffer);
    }
    DRAVIK_TRACE("fac::readStorageRecord(...)")
}

void fac::readStorageRecord(std::ios::pos_type pos, const head& h, int bufSize,
                            std::vector<int>& buffer) {
    readContext context;
    readStorageRecord(context, pos, h, bufSize, buffer);
}

} // namespace samcef
} // namespace dravik
