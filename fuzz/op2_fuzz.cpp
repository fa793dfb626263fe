// libFuzzer target: the OP2 reading of a Nastran database (model and results)
// over any bytes. The reader opens a file, so each input is written to a
// scratch file first; what the library prints is thrown away.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <set>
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
        std::string p = std::string(dir != nullptr ? dir : "/tmp") + "/op2_fuzz_XXXXXX";
        const int fd = mkstemp(&p[0]);
        if (fd < 0) std::abort();
        close(fd);
        return p;
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static nullBuffer sink;
    static std::streambuf* const quiet = (std::cout.rdbuf(&sink), &sink);
    (void)quiet;

    std::FILE* f = std::fopen(scratchPath().c_str(), "wb");
    if (f == nullptr) std::abort();
    if (size != 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);

    dravik::nastran::dataBase db;
    try {
        db.readOp2(scratchPath(), "Model/Results", {}, {}, {}, -1);
    } catch (const dravik::err&) {
        // A refused file is a normal outcome.
    }
    return 0;
}
