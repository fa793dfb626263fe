// The DES/FAC stream: the byte order of a FAC file.

#include <cstdint>

#include "COMMON/util/err.hpp"
#include "SAMCEF/desFac/desFacShared.hpp"
#include "SAMCEF/desFac/fac.hpp"

namespace dravik {
namespace samcef {

using namespace desFacShared;

// The first byte of a FAC file is the high byte of the first record's length
// in a big-endian file. That alone misreads a little-endian file whose first
// record is a multiple of 256 bytes long, so the record's framing decides
// first: the byte order in which the leading length lands on an equal
// trailing length. The first byte decides only when the framing fits both
// orders or neither.
bool fac::desFacStream::checkEndiannes() {
    const char* function = "fac::desFacStream::checkEndiannes";
    try {
        if (!std::fstream::is_open()) DRAVIK_RAISE(function, mustBeOpen);
        unsigned char bytes[4] = {0, 0, 0, 0};
        std::fstream::read(reinterpret_cast<char*>(bytes), 4);
        if (std::fstream::bad()) DRAVIK_RAISE(function, failedRead);
        const std::streamsize got = std::fstream::gcount();
        bool fileBigEndian = got >= 1 && bytes[0] == 0;

        if (got == 4 && !std::fstream::fail()) {
            const std::ios::pos_type endPos = std::fstream::seekg(0, std::ios::end).tellg();
            const std::int64_t fileSize = static_cast<std::int64_t>(endPos);
            bool fits[2] = {false, false};
            for (int o = 0; o < 2; ++o) {
                const bool big = o == 1;
                const std::int64_t length = wordFromBytes(bytes, big);
                if (length < 0 || fileSize < 0 || 8 + length > fileSize) continue;
                unsigned char trail[4];
                std::fstream::seekg(static_cast<std::streamoff>(4 + length), std::ios::beg);
                std::fstream::read(reinterpret_cast<char*>(trail), 4);
                if (std::fstream::gcount() == 4 && wordFromBytes(trail, big) == length)
                    fits[o] = true;
                std::fstream::clear();
            }
            if (fits[0] != fits[1]) fileBigEndian = fits[1];
        }
        std::fstream::seekg(0, std::ios::beg);
        swapBytes = fileBigEndian != hostIsBigEndian();
        return swapBytes;
    }
    DRAVIK_TRACE("fac::desFacStream::checkEndiannes")
}

} // namespace samcef
} // namespace dravik
