#ifndef PELOMARIX_TESTS_THREADS_THREADSSUPPORT_HPP
#define PELOMARIX_TESTS_THREADS_THREADSSUPPORT_HPP

#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace threads_support {

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A folder of its own under /tmp, removed with what it holds.
struct scratch {
    std::string path;
    scratch() {
        char name[] = "/tmp/pelomarix-threads-XXXXXX";
        if (::mkdtemp(name) != nullptr) path = name;
    }
    ~scratch() {
        if (!path.empty()) (void)!std::system(("rm -rf '" + path + "'").c_str());
    }
    scratch(const scratch&) = delete;
    scratch& operator=(const scratch&) = delete;
    std::string operator/(const std::string& name) const { return path + "/" + name; }
};

} // namespace threads_support

#endif
