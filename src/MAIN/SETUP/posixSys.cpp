#include "MAIN/SETUP/sys.hpp"

#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <ostream>

extern char** environ;

namespace dravik {
namespace setup {

posixSys::posixSys(std::ostream& transcript) : out(transcript) {}

void* posixSys::loadLibrary(const std::string& path) {
    out << "load \"" << path << "\"\n";
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* why = dlerror();
        out << "load failed: " << (why ? why : "unknown reason") << "\n";
    }
    return lib;
}

void* posixSys::symbol(void* library, const char* name) {
    void* s = dlsym(library, name);
    if (!s) out << "no symbol " << name << "\n";
    return s;
}

void posixSys::freeLibrary(void* library) {
    out << "free\n";
    dlclose(library);
}

int posixSys::runProgram(const std::vector<std::string>& argv) {
    out << "run";
    for (const auto& a : argv) out << " \"" << a << "\"";
    out << "\n";
    out.flush();
    if (argv.empty()) return -1;
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (rc != 0) {
        out << "start failed: " << std::strerror(rc) << "\n";
        return -1;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            out << "wait failed: " << std::strerror(errno) << "\n";
            return -1;
        }
    }
    int result = WIFEXITED(status) ? WEXITSTATUS(status)
                 : WIFSIGNALED(status) ? 128 + WTERMSIG(status)
                                       : -1;
    out << "status " << result << "\n";
    return result;
}

} // namespace setup
} // namespace dravik
