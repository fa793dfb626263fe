#ifndef PELOMARIX_TESTS_MAIN_PROCESS_HPP
#define PELOMARIX_TESTS_MAIN_PROCESS_HPP

// A program run as a user runs it from a shell: in a folder, standard input
// from a file, standard output (and, if asked, standard error) into a file.

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace process {

namespace fs = std::filesystem;

inline std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A new empty folder under /tmp whose name starts with prefix; empty when
// none could be made.
inline fs::path scratchDir(const std::string& prefix) {
    std::string name = "/tmp/" + prefix + "XXXXXX";
    return mkdtemp(&name[0]) ? fs::path(name) : fs::path();
}

// Runs argv[0] with argv in the folder and waits for its end: its exit
// status, -1 when it did not start or did not exit.
inline int run(const std::vector<std::string>& argv, const fs::path& folder, const fs::path& in,
               const fs::path& out, bool errorsToo) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    if (errorsToo) posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const fs::path here = fs::current_path();
    fs::current_path(folder);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    fs::current_path(here);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace process

#endif
