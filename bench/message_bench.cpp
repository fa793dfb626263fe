// The cost of a message of the message file, as a script pays it: a
// writeMsgOutputLine of one line, or of two, and a progress line the library
// prints in pieces, each into a message file of a folder under TMPDIR (or
// /tmp), the file emptied at the start of each benchmark; and the same with
// no message file open, standard output sent to a file there.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "COMMON/util/cStdMsg.hpp"

namespace {

std::string logName() {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/pelomarix_message_bench_" +
           std::to_string(::getpid()) + ".log";
}

// The messages into the message file, or (console) to standard output sent
// to a file; the first thread of a benchmark of several opens it and ends
// it, the others waiting at the start and the end of the loop.
template <class Print>
void messages(benchmark::State& state, bool console, Print&& print) {
    const std::string name = logName();
    const bool first = state.thread_index() == 0;
    int saved = -1;
    if (first && console) {
        dravik::out().flush();
        saved = ::dup(1);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ::dup2(fd, 1);
        ::close(fd);
    } else if (first) {
        dravik::cStdMsg::openFile(name, "w");
    }
    for (auto _ : state) print();
    if (first && console) {
        dravik::out().flush();
        std::fflush(stdout);
        ::dup2(saved, 1);
        ::close(saved);
    } else if (first) {
        dravik::cStdMsg::closeFile();
    }
    if (first) ::unlink(name.c_str());
    state.SetItemsProcessed(state.iterations());
}

void writeLineOfOneLine(benchmark::State& state, bool console) {
    const std::string line = "Reading results from OP2 file, subcase 12, element forces of 4000 elements";
    messages(state, console, [&] { dravik::cStdMsg::writeLine("mUlmek_writeMsgOutputLine", line); });
}

void writeLineOfTwoLines(benchmark::State& state, bool console) {
    const std::string line = "a message of two lines\nits second line, a little longer than the first";
    messages(state, console, [&] { dravik::cStdMsg::writeLine("mUlmek_writeMsgOutputLine", line); });
}

void progressLineInPieces(benchmark::State& state, bool console) {
    int n = 0;
    messages(state, console,
             [&] { dravik::out() << "   Reading subcase " << ++n << " of " << 200 << " ... done" << std::endl; });
}

void BM_writeLineOfOneLine(benchmark::State& state) { writeLineOfOneLine(state, false); }
BENCHMARK(BM_writeLineOfOneLine)->Threads(1)->Threads(4);
void BM_writeLineOfTwoLines(benchmark::State& state) { writeLineOfTwoLines(state, false); }
BENCHMARK(BM_writeLineOfTwoLines);
void BM_progressLineInPieces(benchmark::State& state) { progressLineInPieces(state, false); }
BENCHMARK(BM_progressLineInPieces);
void BM_consoleLineOfOneLine(benchmark::State& state) { writeLineOfOneLine(state, true); }
BENCHMARK(BM_consoleLineOfOneLine)->Threads(1)->Threads(4);
void BM_consoleLineOfTwoLines(benchmark::State& state) { writeLineOfTwoLines(state, true); }
BENCHMARK(BM_consoleLineOfTwoLines);
void BM_consoleProgressLineInPieces(benchmark::State& state) { progressLineInPieces(state, true); }
BENCHMARK(BM_consoleProgressLineInPieces);

} // namespace
