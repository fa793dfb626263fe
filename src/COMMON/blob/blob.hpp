#ifndef DRAVIK_COMMON_BLOB_BLOB_HPP
#define DRAVIK_COMMON_BLOB_BLOB_HPP

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "COMMON/util/util.hpp"

namespace dravik {

class result;
class group;

// Serialized byte blocks of results and groups. Every block begins with a
// 60-byte header:
//   0  int32     1, the byte-order marker (any other value: the block was
//                written in the other byte order)
//   4  int32     class id
//   8  char[40]  class name, NUL padded
//   48 int32 x3  version of the writing library (4, 1, 2)
// and the payload of its kind follows from byte 60 on. Numbers are stored in
// the writer's byte order; text and single bytes have none.
class blob {
public:
    blob() = delete;

    static constexpr int headerSize = 60;
    static constexpr int classNameSize = 40;

    static const std::string& getClassName(const result& res);
    static const std::string& getClassName(const group& grp);
    static int getClassID(const result& res);
    static int getClassID(const group& grp);

    // Single values at b, reversed when bSwapEndianness is set. b need not be
    // aligned; the caller guarantees that the bytes are there (the cursor
    // below checks it for payload readers).
    static void get_BLOB_value(const unsigned char* b, bool bSwapEndianness, double& ret);
    static void get_BLOB_value(const unsigned char* b, bool bSwapEndianness, float& ret);
    static void get_BLOB_value(const unsigned char* b, bool bSwapEndianness, int& ret);
    static void get_BLOB_value(const unsigned char* b, bool bSwapEndianness, char& ret);
    // The text of the n bytes at b, up to the first NUL (empty for n <= 0).
    static void get_BLOB_value(const unsigned char* b, int n, bool bSwapEndianness,
                               std::string& ret);

    // Reads the header of a block of size bytes. A null block or one shorter
    // than the header is an error and leaves the outputs as they were; class
    // id, name and versions are the caller's to check.
    static void get_BLOB_Pelomarix_class_id(const unsigned char* block, int size,
                                            bool& bSwapEndianness, int& classId,
                                            std::string& className, int& version1,
                                            int& version2, int& version3);

    // Writes the header at the start of a block that already has its full
    // size. A block too small for it is refused under functionText, the
    // writer's own, and left untouched.
    static void put_BLOB_header(const char* functionText, std::vector<unsigned char>& block,
                                int classId, const std::string& className);

    // Reading position over a block that checks every read against the end of
    // the block: a payload reader never reads past it, whatever the counts
    // stored in the block say. A failed read raises under functionText, the
    // reader's own, and leaves the position where it was. The reads are
    // inline as payloads hold millions of values.
    class cursor {
    public:
        // A position beyond the end of the block is taken as the end.
        cursor(const char* functionText, const unsigned char* block, std::size_t blockSize,
               bool bSwapEndianness, std::size_t position = headerSize)
            : function(functionText), data(block), size(blockSize),
              pos(position < blockSize ? position : blockSize), swap(bSwapEndianness) {}

        void read(int& ret) { readWord(&ret); }
        void read(float& ret) { readWord(&ret); }
        void read(double& ret) {
            need(8);
            std::memcpy(&ret, data + pos, 8);
            if (swap) util::swapEndiannes8(&ret);
            pos += 8;
        }
        void read(char& ret) {
            need(1);
            ret = static_cast<char>(data[pos]);
            pos += 1;
        }
        // The text of the next n bytes, up to the first NUL; a negative n is
        // refused.
        void read(int n, std::string& ret);
        // Reads a count stored as int32 and checks that it is not negative and
        // that count * bytesPerItem more bytes are left in the block (with
        // bytesPerItem 0 only the sign is checked). On failure the position is
        // left before the count.
        int readCount(std::size_t bytesPerItem);
        // Ensures that n more bytes are left, without moving.
        void need(std::size_t n) const {
            if (n > size - pos) tooShort();
        }
        void skip(std::size_t n) {
            need(n);
            pos += n;
        }

        std::size_t position() const { return pos; }
        std::size_t remaining() const { return size - pos; }
        bool swapped() const { return swap; }

    private:
        void readWord(void* ret) {
            need(4);
            std::memcpy(ret, data + pos, 4);
            if (swap) util::swapEndiannes4(ret);
            pos += 4;
        }
        [[noreturn]] void tooShort() const;

        const char* function;
        const unsigned char* data;
        std::size_t size;
        std::size_t pos;
        bool swap;
    };

    // Raises a failed check of the functions below from the caller's own
    // file, with the caller's function text; it must not return.
    typedef void (*refusal)(const std::string& message);

    // Every payload opens with its version word and its structure word, both 1.
    // The checks that open every payload reader: the header names the class
    // (classId, className), the block holds at least 80 bytes, its version
    // word is 1 (a wrong version is printed first) and its structure word is
    // 1 (a wrong structure is printed first when tellStructure is set). A
    // block that fails is handed to refuse with the message; the errors of the
    // header reading pass through as they are. Gives the position after the
    // structure word, a cursor that refuses under functionText.
    static cursor openPayload(const char* functionText, const std::vector<unsigned char>& block,
                              int classId, const std::string& className, refusal refuse,
                              bool tellStructure);
    // The check that closes every payload writer and reader, and the size
    // check of the group reader: the block size bSize must be the position
    // shift that the payload reaches. Both are printed before refuse is
    // called with "bSize!=shift".
    static void checkEnd(std::size_t bSize, std::size_t shift, refusal refuse);

    class filler;
    // Writes the header, the version and the structure words at the start of
    // a block that already has its full size; gives the position after them,
    // a filler that refuses under functionText.
    static filler startPayload(const char* functionText, std::vector<unsigned char>& block,
                               int classId, const std::string& className);

    // Writing position over a block whose size was set beforehand. Every write
    // is checked against the end of the block; a write that does not fit
    // raises under functionText, the writer's own, and writes nothing.
    class filler {
    public:
        // A position beyond the end of the block is taken as the end.
        filler(const char* functionText, std::vector<unsigned char>& block,
               std::size_t position = headerSize)
            : function(functionText), data(block.data()), size(block.size()),
              pos(position < block.size() ? position : block.size()) {}
        void put(int v) { putBytes(&v, 4); }
        void put(float v) { putBytes(&v, 4); }
        void put(double v) { putBytes(&v, 8); }
        void put(char v) { putBytes(&v, 1); }
        // Exactly n bytes: the text's first n bytes, NUL padded.
        void put(const std::string& s, int n);
        std::size_t position() const { return pos; }

    private:
        void putBytes(const void* p, std::size_t n) {
            if (n > size - pos) tooSmall();
            std::memcpy(data + pos, p, n);
            pos += n;
        }
        [[noreturn]] void tooSmall() const;

        const char* function;
        unsigned char* data;
        std::size_t size;
        std::size_t pos;
    };
};

} // namespace dravik

#endif
