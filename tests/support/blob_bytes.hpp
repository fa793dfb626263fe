#ifndef PELOMARIX_TESTS_SUPPORT_BLOB_BYTES_HPP
#define PELOMARIX_TESTS_SUPPORT_BLOB_BYTES_HPP

// Builders and probes of serialized byte blocks, shared by the tests of the
// group and result blocks.

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace testing_support {

// Bytes of a block in the machine's own byte order.
struct bytes {
    std::vector<unsigned char> b;
    bytes& i32(int v) { return raw(&v, 4); }
    bytes& f32(float v) { return raw(&v, 4); }
    bytes& byte(int v) {
        b.push_back(static_cast<unsigned char>(v));
        return *this;
    }
    bytes& text(const std::string& s) { return raw(s.data(), s.size()); }
    bytes& zeros(std::size_t n) {
        b.insert(b.end(), n, 0);
        return *this;
    }
    bytes& raw(const void* p, std::size_t n) {
        const unsigned char* c = static_cast<const unsigned char*>(p);
        b.insert(b.end(), c, c + n);
        return *this;
    }
};

// The 32-bit word at byte pos, in the machine's own byte order.
inline int intAt(const std::vector<unsigned char>& b, std::size_t pos) {
    int v;
    std::memcpy(&v, b.data() + pos, 4);
    return v;
}

inline void setIntAt(std::vector<unsigned char>& b, std::size_t pos, int v) {
    std::memcpy(b.data() + pos, &v, 4);
}

} // namespace testing_support

#endif
