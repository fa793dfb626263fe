// The cost of a message of the message file, as a script pays it: a
// writeMsgOutputLine of one line, or of two, and a progress line the library
// prints in pieces, each into a message file of a folder under TMPDIR (or
// /tmp), the file emptied at the start of each benchmark.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include <unistd.h>

#include "COMMON/util/cStdMsg.hpp"

namespace {

std::string logName() {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/pelomarix_message_bench_" +
           std::to_string(::getpid()) + ".log";
}

template <class Print>
void messages(benchmark::State& state, Print&& print) {
    const std::string name = logName();
    dravik::cStdMsg::openFile(name, "w");
    for (auto _ : state) print();
    dravik::cStdMsg::closeFile();
    ::unlink(name.c_str());
    state.SetItemsProcessed(state.iterations());
}

void BM_writeLineOfOneLine(benchmark::State& state) {
    const std::string line = "Reading results from OP2 file, subcase 12, element forces of 4000 elements";
    messages(state, [&] { dravik::cStdMsg::writeLine("mUlmek_writeMsgOutputLine", line); });
}
BENCHMARK(BM_writeLineOfOneLine);

void BM_writeLineOfTwoLines(benchmark::State& state) {
    const std::string line = "a message of two lines\nits second line, a little longer than the first";
    messages(state, [&] { dravik::cStdMsg::writeLine("mUlmek_writeMsgOutputLine", line); });
}
BENCHMARK(BM_writeLineOfTwoLines);

void BM_progressLineInPieces(benchmark::State& state) {
    int n = 0;
    messages(state, [&] { std::cout << "   Reading subcase " << ++n << " of " << 200 << " ... done" << std::endl; });
}
BENCHMARK(BM_progressLineInPieces);

} // namespace
