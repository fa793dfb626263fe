// What every libFuzzer target needs around its reader: the library's printing
// thrown away, and the input written to a scratch file, since the readers take
// files.

#ifndef PELOMARIX_FUZZ_FUZZSUPPORT_HPP
#define PELOMARIX_FUZZ_FUZZSUPPORT_HPP

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <streambuf>
#include <string>

#include <unistd.h>

namespace fuzzSupport {

class nullBuffer : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// Whether an input names the device and process trees (an endless
// /dev/zero, a terminal): a deck that includes them is no deck, and the
// inputs that name them are passed over.
inline bool namesSpecialFiles(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* dir : {"/dev", "/proc", "/sys", "/run"})
        if (text.find(dir) != std::string::npos) return true;
    return false;
}

// Sends std::cout to nowhere, once per process.
inline void quiet() {
    static nullBuffer sink;
    static std::streambuf* const previous = std::cout.rdbuf(&sink);
    (void)previous;
}

// A new empty file of the temporary directory, named after the target.
inline std::string makeScratch(const char* name) {
    const char* dir = std::getenv("TMPDIR");
    std::string p = std::string(dir != nullptr ? dir : "/tmp") + "/" + name + "_fuzz_XXXXXX";
    const int fd = mkstemp(&p[0]);
    if (fd < 0) std::abort();
    close(fd);
    return p;
}

inline void writeFile(const std::string& path, const void* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) std::abort();
    if (size != 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

// Quiets the library and writes the input to the target's one scratch file
// (made on the first call), whose path it returns.
inline const std::string& scratchInput(const char* name, const std::uint8_t* data,
                                       std::size_t size) {
    quiet();
    static const std::string path = makeScratch(name);
    writeFile(path, data, size);
    return path;
}

} // namespace fuzzSupport

#endif
