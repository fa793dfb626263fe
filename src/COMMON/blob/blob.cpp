/*
 * Writes and reads the opening of result and group blocks and backs the bounds-checked cursor and
 * filler. A writer sizes its block, calls startPayload, puts its values through the filler it gets
 * and ends with checkEnd; a reader does the same with openPayload and the cursor. Byte order is
 * worked out once, from the header marker, and the cursor then applies it to each number; writing
 * is done in the machine's own order. Failures are raised under the caller's function text or
 * handed to its refuse callback.
 */
#include "COMMON/blob/blob.hpp"

#include <algorithm>
#include <climits>
#include <iostream>

#include "COMMON/util/err.hpp"
#include "COMMON/util/util.hpp"

namespace dravik {

namespace {
// Stored in the header by put_BLOB_header. openPayload reads the three numbers back but accepts a
// block whatever they are; acceptance depends on the payload's own version word.
constexpr int kVersion[3] = {4, 1, 2};
// At namespace scope because getClassName returns references to these strings, which must outlive
// the call.
const std::string resultClassName("Pelomarix.Result");
const std::string groupClassName("Pelomarix.Group");
}

const std::string& blob::getClassName(const result&) {
    try {
        return resultClassName;
    }
    DRAVIK_TRACE("const string & blob::getClassName(const result &res)")
}

const std::string& blob::getClassName(const group&) {
    try {
        return groupClassName;
    }
    DRAVIK_TRACE("const string & blob::getClassName(const group &grp)")
}

int blob::getClassID(const result&) { return 10002; }

int blob::getClassID(const group&) { return 10001; }

void blob::get_BLOB_value(const unsigned char* b, bool bSwapEndianness, double& ret) {
    // A copy instead of a cast pointer, as the value may lie at any offset: the first one after
    // the structure word is at 68, not a multiple of 8.
    std::memcpy(&ret, b, 8);
    if (bSwapEndianness) util::swapEndiannes8(&ret);
}

void blob::get_BLOB_value(const unsigned char* b, bool bSwapEndianness, float& ret) {
    std::memcpy(&ret, b, 4);
    if (bSwapEndianness) util::swapEndiannes4(&ret);
}

void blob::get_BLOB_value(const unsigned char* b, bool bSwapEndianness, int& ret) {
    std::memcpy(&ret, b, 4);
    if (bSwapEndianness) util::swapEndiannes4(&ret);
}

void blob::get_BLOB_value(const unsigned char* b, bool, char& ret) {
    ret = static_cast<char>(*b);
}

void blob::get_BLOB_value(const unsigned char* b, int n, bool, std::string& ret) {
    try {
        if (n <= 0) {
            ret.clear();
            return;
        }
        // A field filled to its last byte has no NUL, so the search is bounded by n: "abc" padded
        // to 40 bytes gives 3 characters, a 40-character name gives all 40.
        const void* nul = std::memchr(b, 0, static_cast<std::size_t>(n));
        std::size_t len = nul ? static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - b)
                              : static_cast<std::size_t>(n);
        ret.assign(reinterpret_cast<const char*>(b), len);
    }
    DRAVIK_TRACE("blob::get_BLOB_value(const unsigned char *b,bool bSwapEndianness,string &ret)")
}

void blob::get_BLOB_Pelomarix_class_id(const unsigned char* block, int size,
                                       bool& bSwapEndianness, int& classId,
                                       std::string& className, int& version1, int& version2,
                                       int& version3) {
    try {
        if (size < headerSize || block == nullptr)
            DRAVIK_RAISE("blob::get_BLOB_Pelomarix_class_id",
                         "BLOB cannot correspond to Pelomarix object");
        int marker;
        std::memcpy(&marker, block, 4);
        // The marker is compared as it lies in memory, since the byte order is not known before
        // this test. A 1 written in the other order reads as 16777216 and turns swapping on for
        // the fields below.
        bSwapEndianness = marker != 1;
        get_BLOB_value(block + 4, bSwapEndianness, classId);
        get_BLOB_value(block + 8, classNameSize, bSwapEndianness, className);
        get_BLOB_value(block + 48, bSwapEndianness, version1);
        get_BLOB_value(block + 52, bSwapEndianness, version2);
        get_BLOB_value(block + 56, bSwapEndianness, version3);
    }
    DRAVIK_TRACE("blob::get_BLOB_Pelomarix_class_id(...)")
}

blob::cursor blob::openPayload(const char* functionText, const std::vector<unsigned char>& block,
                               int classId, const std::string& className, refusal refuse,
                               bool tellStructure) {
    const std::size_t bSize = block.size();
    bool bSwap = false;
    int blockClassId = 0;
    std::string blockClassName;
    int version1, version2, version3;
    // The size is only compared with headerSize there, so capping it changes no outcome, while a
    // plain cast of a size above INT_MAX could turn negative and refuse a good block.
    get_BLOB_Pelomarix_class_id(block.data(), bSize > INT_MAX ? INT_MAX : static_cast<int>(bSize),
                                bSwap, blockClassId, blockClassName, version1, version2,
                                version3);
    // Blocks of 60 to 79 bytes pass the header reading and are stopped here. The code runs
    // straight on after refuse, so it relies on refuse throwing.
    if (blockClassId != classId || blockClassName != className || bSize < 80)
        refuse("BLOB cannot correspond to " + className + " object");

    // The cursor keeps bare pointers to the block's bytes and to functionText: the block must
    // outlive it and must not be resized while it is in use.
    cursor c(functionText, block.data(), bSize, bSwap, headerSize);
    int version;
    c.read(version);
    if (version != 1) {
        dravik::out() << "version = " << version << std::endl;
        refuse("Maximum accepted version is 1");
    }
    int structure;
    c.read(structure);
    if (structure != 1) {
        if (tellStructure) dravik::out() << "structure = " << structure << std::endl;
        refuse("Maximum accepted structure is 1");
    }
    return c;
}

blob::filler blob::startPayload(const char* functionText, std::vector<unsigned char>& block,
                                int classId, const std::string& className) {
    put_BLOB_header(functionText, block, classId, className);
    // Starts right behind the header; the two int puts take 4 bytes each, so the caller receives a
    // filler standing at 68.
    filler f(functionText, block, headerSize);
    f.put(1);
    f.put(1);
    return f;
}

void blob::checkEnd(std::size_t bSize, std::size_t shift, refusal refuse) {
    // A cursor or filler cannot pass the end of its block, so a mismatch with a position taken
    // from one means bytes left over.
    if (shift != bSize) {
        dravik::out() << "bSize = " << bSize << std::endl;
        dravik::out() << "shift = " << shift << std::endl;
        refuse("bSize!=shift");
    }
}

void blob::put_BLOB_header(const char* functionText, std::vector<unsigned char>& block,
                           int classId, const std::string& className) {
    // Checked up front so that a block too small is left untouched.
    if (block.size() < static_cast<std::size_t>(headerSize))
        DRAVIK_RAISE(functionText, "BLOB smaller than its content");
    // Position 0 must be given, as the default would start behind the header. The puts add up to 4
    // + 4 + 40 + 12 = 60 bytes, so after the check above none of them can fail.
    filler f(functionText, block, 0);
    f.put(1);
    f.put(classId);
    f.put(className, classNameSize);
    for (int v : kVersion) f.put(v);
}

void blob::cursor::tooShort() const {
    DRAVIK_RAISE(function, "BLOB too short for the content it announces");
}

void blob::cursor::read(int n, std::string& ret) {
    if (n < 0) DRAVIK_RAISE(function, "negative text length in BLOB");
    // get_BLOB_value does no bounds check of its own, so this must come first.
    need(static_cast<std::size_t>(n));
    get_BLOB_value(data + pos, n, swap, ret);
    // Moves by the width of the field, not by the length of the text found: "abc" in a 40-byte
    // field still advances 40.
    pos += static_cast<std::size_t>(n);
}

int blob::cursor::readCount(std::size_t bytesPerItem) {
    const std::size_t start = pos;
    int count;
    read(count);
    if (count < 0) {
        pos = start;
        DRAVIK_RAISE(function, "negative count in BLOB");
    }
    // Dividing avoids the overflow that count * bytesPerItem could run into. With 100 bytes left
    // after the count and 12 per item, 100 / 12 gives 8: a count of 8 passes, 9 is refused.
    if (bytesPerItem != 0 && static_cast<std::size_t>(count) > remaining() / bytesPerItem) {
        pos = start;
        DRAVIK_RAISE(function, "BLOB too short for the content it announces");
    }
    return count;
}

void blob::filler::tooSmall() const {
    DRAVIK_RAISE(function, "BLOB smaller than its content");
}

void blob::filler::put(const std::string& s, int n) {
    if (n <= 0) return;
    const std::size_t width = static_cast<std::size_t>(n);
    // pos never exceeds size, so the subtraction cannot wrap, whereas pos + width could.
    if (width > size - pos) tooSmall();
    const std::size_t len = std::min(s.size(), width);
    std::memcpy(data + pos, s.data(), len);
    // Overwrites whatever the block held behind the text, so that the reader's search for a NUL
    // ends at the right place. Text as long as the field or longer is cut to it and gets no NUL.
    std::memset(data + pos + len, 0, width - len);
    pos += width;
}

} // namespace dravik
