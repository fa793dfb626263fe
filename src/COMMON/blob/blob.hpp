#ifndef DRAVIK_COMMON_BLOB_BLOB_HPP
#define DRAVIK_COMMON_BLOB_BLOB_HPP

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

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
    // The text of the n bytes at b, up to the first NUL.
    static void get_BLOB_value(const unsigned char* b, int n, bool bSwapEndianness,
                               std::string& ret);

    // Reads the header of a block of size bytes. A block shorter than the
    // header is an error; nothing else is checked here.
    static void get_BLOB_Pelomarix_class_id(const unsigned char* block, int size,
                                            bool& bSwapEndianness, int& classId,
                                            std::string& className, int& version1,
                                            int& version2, int& version3);

    // Writes the header at the start of a block that already has its full size.
    static void put_BLOB_header(std::vector<unsigned char>& block, int classId,
                                const std::string& className);

    // Reading position over a block that checks every read against the end of
    // the block: a payload reader never reads past it, whatever the counts
    // stored in the block say.
    class cursor {
    public:
        cursor(const unsigned char* block, std::size_t size, bool bSwapEndianness,
               std::size_t position = headerSize);

        void read(int& ret);
        void read(float& ret);
        void read(double& ret);
        void read(char& ret);
        void read(int n, std::string& ret);
        // Reads a count stored as int32 and checks that it is not negative and
        // that count * bytesPerItem more bytes are left in the block.
        int readCount(std::size_t bytesPerItem);
        // Ensures that n more bytes are left, without moving.
        void need(std::size_t n) const;
        void skip(std::size_t n);

        std::size_t position() const { return pos; }
        std::size_t remaining() const { return size - pos; }
        bool swapped() const { return swap; }

    private:
        const unsigned char* data;
        std::size_t size;
        std::size_t pos;
        bool swap;
    };

    // Writing position over a block whose size was set beforehand.
    class filler {
    public:
        explicit filler(std::vector<unsigned char>& block, std::size_t position = headerSize)
            : data(block.data()), size(block.size()), pos(position) {}
        void put(int v) { putBytes(&v, 4); }
        void put(float v) { putBytes(&v, 4); }
        void put(double v) { putBytes(&v, 8); }
        void put(char v) { putBytes(&v, 1); }
        // Exactly n bytes: the text's first n bytes, NUL padded.
        void put(const std::string& s, int n);
        std::size_t position() const { return pos; }

    private:
        void putBytes(const void* p, std::size_t n);
        unsigned char* data;
        std::size_t size;
        std::size_t pos;
    };
};

} // namespace dravik

#endif
