// libFuzzer target: the reading of Nastran bulk data decks (readBdf) over any
// bytes. The reader takes a file, so each input is written to a scratch file
// first; what the library prints is thrown away. Every input must either be
// read or be refused with a dravik::err.
//
// An input can name other files in INCLUDE statements. Those of the device
// and process trees (an endless /dev/zero, a terminal) are no decks: inputs
// that name them are passed over, so that a run measures the reader and not
// the system's special files.

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <streambuf>
#include <string>

#include <unistd.h>

#include "COMMON/util/err.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"

namespace {

class nullBuffer : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

const std::string& scratchPath() {
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        std::string p = std::string(dir != nullptr ? dir : "/tmp") + "/bdf_fuzz_XXXXXX";
        const int fd = mkstemp(&p[0]);
        if (fd < 0) std::abort();
        close(fd);
        return p;
    }();
    return path;
}

bool namesSpecialFiles(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* dir : {"/dev", "/proc", "/sys", "/run"})
        if (text.find(dir) != std::string::npos) return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static nullBuffer sink;
    static std::streambuf* const quiet = (std::cout.rdbuf(&sink), &sink);
    (void)quiet;
    if (namesSpecialFiles(data, size)) return 0;

    std::FILE* f = std::fopen(scratchPath().c_str(), "wb");
    if (f == nullptr) std::abort();
    if (size != 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);

    // Read both from BEGIN BULK and as a bulk section alone.
    for (const bool bulkOnly : {false, true}) {
        dravik::nastran::dataBase db;
        try {
            db.readBdf(scratchPath(), {}, "", {}, false, bulkOnly);
        } catch (const dravik::err&) {
            // A refused deck is a normal outcome.
        }
    }
    return 0;
}
