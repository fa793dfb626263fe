#ifndef PELOMARIX_TESTS_THREADS_THREADSSUPPORT_HPP
#define PELOMARIX_TESTS_THREADS_THREADSSUPPORT_HPP

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "COMMON/util/err.hpp"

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

// Runs body in a child: 0 when it returned true, 1 when it failed or died,
// -1 when it still ran after the time given (it is then killed).
template <class Body>
int inChild(std::chrono::seconds within, Body&& body) {
    std::cout.flush();
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid == 0) {
        bool ok = false;
        try {
            ok = body();
        } catch (const dravik::err& e) {
            std::fprintf(stderr, "a reading raised \"%s\"\n", e.getMessage().c_str());
        } catch (...) {
            std::fprintf(stderr, "a reading raised an exception\n");
        }
        ::_exit(ok ? 0 : 1);
    }
    const auto deadline = std::chrono::steady_clock::now() + within;
    int status = 0;
    pid_t r;
    while ((r = ::waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
        const struct timespec pause = {0, 5000000};
        ::nanosleep(&pause, nullptr);
    }
    if (r == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return -1;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}

} // namespace threads_support

#endif
