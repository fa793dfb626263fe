// Measures taken in a fresh process, as users run a script: the work runs in
// a child forked for it, which pays for every page of memory it touches, and
// hands its figures back through a pipe. For the benchmarks of the OP2
// reading.

#ifndef PELOMARIX_BENCH_FRESHPROCESS_HPP
#define PELOMARIX_BENCH_FRESHPROCESS_HPP

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <streambuf>
#include <string>
#include <type_traits>

#include <benchmark/benchmark.h>

namespace benchSupport {

// The resident memory of this process and its peak, in KiB.
inline void residentKb(long& now, long& peak) {
    now = peak = 0;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.compare(0, 6, "VmRSS:") == 0) now = std::atol(line.c_str() + 6);
        if (line.compare(0, 6, "VmHWM:") == 0) peak = std::atol(line.c_str() + 6);
    }
}

// Runs work() in a child process and gives back what it returns (a plain
// struct of figures); false when the child could not run or hand it back.
// The child's exceptions are its own: work catches them.
template <class Figures, class Work>
bool inFreshProcess(const Work& work, Figures& out) {
    static_assert(std::is_trivially_copyable<Figures>::value, "figures that a pipe can carry");
    int fds[2];
    if (pipe(fds) != 0) return false;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const Figures r = work();
        if (write(fds[1], &r, sizeof r) != static_cast<ssize_t>(sizeof r)) _exit(2);
        _exit(0);
    }
    close(fds[1]);
    const bool ok =
        pid >= 0 && read(fds[0], &out, sizeof out) == static_cast<ssize_t>(sizeof out);
    close(fds[0]);
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    return ok;
}

// The figures of a measure in a fresh process: the seconds that the work
// reports, the growth of the child's peak resident memory, how much a counter
// grew across the work, and whether it failed (threw, or the child did not
// report).
struct freshFigures {
    double seconds = 0;
    double peakMiB = 0;
    long long counted = 0;
    int failed = 0;
};

// Runs work() (which returns its seconds) in a child process; counter() is
// read before and after it.
template <class Work, class Counter>
freshFigures measureFresh(const Work& work, const Counter& counter) {
    freshFigures m;
    const bool ran = inFreshProcess(
        [&] {
            freshFigures r;
            long now, before;
            residentKb(now, before);
            try {
                const long long first = counter();
                r.seconds = work();
                r.counted = counter() - first;
            } catch (...) {
                r.failed = 1;
            }
            long peak;
            residentKb(now, peak);
            r.peakMiB = static_cast<double>(peak - before) / 1024.0;
            return r;
        },
        m);
    if (!ran) m.failed = 1;
    return m;
}

template <class Work>
freshFigures measureFresh(const Work& work) {
    return measureFresh(work, [] { return 0LL; });
}

// A stream buffer that drops what is written: the lines of a reading.
class nullBuffer : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// The iterations of a benchmark timed by hand, each one measure() (figures
// with their seconds and a failed mark); the figures of the last one. A
// failed measure ends the benchmark with an error.
template <class Figures, class Measure>
Figures timeEach(benchmark::State& state, const Measure& measure) {
    Figures last;
    for (auto _ : state) {
        last = measure();
        if (last.failed != 0) {
            state.SkipWithError("the measure failed");
            break;
        }
        state.SetIterationTime(last.seconds);
    }
    return last;
}

} // namespace benchSupport

#endif
