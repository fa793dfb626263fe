#ifndef PELOMARIX_TESTS_SUPPORT_STDOUTTO_HPP
#define PELOMARIX_TESTS_SUPPORT_STDOUTTO_HPP

#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace testing_support {

// Standard output (file descriptor 1) sent to another descriptor until it
// is given back (at the latest when the object goes); what was printed
// before is handed over first, each time.
class stdoutTo {
public:
    explicit stdoutTo(int fd) : saved(::dup(STDOUT_FILENO)) {
        std::cout.flush();
        std::fflush(stdout);
        ::dup2(fd, STDOUT_FILENO);
    }
    ~stdoutTo() { giveBack(); }
    stdoutTo(const stdoutTo&) = delete;
    stdoutTo& operator=(const stdoutTo&) = delete;

    void giveBack() {
        if (saved < 0) return;
        std::cout.flush();
        std::fflush(stdout);
        ::dup2(saved, STDOUT_FILENO);
        ::close(saved);
        saved = -1;
    }

private:
    int saved;
};

} // namespace testing_support

#endif
