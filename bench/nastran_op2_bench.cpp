// Reading a large OP2 file into a Nastran database: a generated file of about
// 1 GB (PELOMARIX_OP2_BENCH_MB to change it) of shell stresses at the centre
// and the four corners of CQUAD4 elements, two fibres each, and of grid point
// displacements, over several load cases. Beside it, in the same run, the
// plain read of the same bytes into a buffer.
//
// The first reading of a process stores its entries into memory the system
// has yet to supply, and pays a page fault per page of it; BM_freshPages
// measures that cost alone: the storage of as many entries obtained anew
// and written once (bytes_per_second is again per byte of the file).
//
// Counters: bytes_per_second (MB/s of file), items_per_second (result entries
// stored per second), bytesPerEntry (growth of the process's peak resident
// memory during the first read, per entry stored) and entries.

#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <set>
#include <streambuf>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "COMMON/result/result.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "../tests/NASTRAN/support/op2Writer.hpp"

namespace {

using testing_support::op2TableHeader;
using testing_support::op2Word;
using testing_support::op2Writer;

// The words of a Fortran record written straight to the file, in the host's
// byte order (the reader's byte-order probe accepts either).
class recordStream {
public:
    explicit recordStream(std::ofstream& out) : out(out) {}
    void flush(const op2Writer& w) {
        out.write(w.data().data(), static_cast<long>(w.data().size()));
    }
    void key(int v) {
        const int n = 4;
        out.write(reinterpret_cast<const char*>(&n), 4);
        out.write(reinterpret_cast<const char*>(&v), 4);
        out.write(reinterpret_cast<const char*>(&n), 4);
    }
    // A record of the block in pieces of at most pieceWords words, as the
    // solver writes them, closed by the given KEY.
    void blockRecord(const std::vector<int>& words, int closingKey) {
        const std::size_t pieceWords = 65536;
        key(1);
        key(0);
        for (std::size_t at = 0; at < words.size(); at += pieceWords) {
            const std::size_t n = std::min(pieceWords, words.size() - at);
            key(static_cast<int>(n));
            const int bytes = static_cast<int>(4 * n);
            out.write(reinterpret_cast<const char*>(&bytes), 4);
            out.write(reinterpret_cast<const char*>(&words[at]), bytes);
            out.write(reinterpret_cast<const char*>(&bytes), 4);
        }
        key(closingKey);
    }
    void header(const std::vector<op2Word>& words) {
        std::vector<int> w(words.size());
        for (std::size_t i = 0; i < words.size(); ++i) {
            if (words[i].text)
                std::memcpy(&w[i], words[i].chars, 4);
            else
                w[i] = static_cast<int>(words[i].value);
        }
        blockRecord(w, -4);
    }

private:
    std::ofstream& out;
};

int realBits(float f) {
    int w;
    std::memcpy(&w, &f, 4);
    return w;
}

struct generatedFile {
    std::string path;
    std::size_t bytes = 0;
    std::size_t entries = 0;       // result entries the reading stores
    std::size_t displacements = 0; // those of the displacements
};

// A square mesh of quadrilaterals; nbrCases load cases, each with one
// displacement table and one table of centre and corner stresses, whose data
// records are split into 64 K-word pieces.
generatedFile generate(std::size_t targetMb) {
    generatedFile f;
    const char* dir = std::getenv("TMPDIR");
    f.path = std::string(dir != nullptr ? dir : "/tmp") + "/nastran_op2_bench_" +
             std::to_string(getpid()) + ".op2";
    const int nbrCases = 4;
    // 87 words of stress a element and 8 of displacement a grid point.
    const double perCase = targetMb * 1048576.0 / nbrCases / (4.0 * (87 + 8));
    int side = 1;
    while (static_cast<double>(side + 1) * (side + 1) <= perCase) ++side;
    const int nx = side, ny = side;
    const int nbrNodes = (nx + 1) * (ny + 1), nbrElems = nx * ny;
    auto node = [&](int i, int j) { return 1 + i + j * (nx + 1); };

    std::ofstream out(f.path, std::ios::binary | std::ios::trunc);
    recordStream rs(out);
    op2Writer head(false);
    head.tapeHeader().blockHeader("OUGV1");
    rs.flush(head);
    std::vector<int> data;
    for (int c = 0; c < nbrCases; ++c) {
        const std::string subtitle = "CASE " + std::to_string(c + 1);
        rs.header(op2TableHeader(1, 1, 0, c + 1, 8, 0, 0, subtitle));
        data.clear();
        for (int n = 1; n <= nbrNodes; ++n) {
            data.push_back(10 * n + 1);
            data.push_back(1);
            for (int k = 0; k < 6; ++k) data.push_back(realBits(1e-3f * n + k + c));
        }
        rs.blockRecord(data, c + 1 == nbrCases ? 0 : -5);
        f.entries += 2 * static_cast<std::size_t>(nbrNodes);
        f.displacements += 2 * static_cast<std::size_t>(nbrNodes);
    }
    op2Writer head2(false);
    head2.blockHeader("OES1X1");
    rs.flush(head2);
    int textCen;
    std::memcpy(&textCen, "CEN/", 4);
    for (int c = 0; c < nbrCases; ++c) {
        const std::string subtitle = "CASE " + std::to_string(c + 1);
        rs.header(op2TableHeader(1, 5, 144, c + 1, 87, 1, 0, subtitle));
        data.clear();
        for (int j = 0; j < ny; ++j) {
            for (int i = 0; i < nx; ++i) {
                const int e = 1 + i + j * nx;
                data.push_back(10 * e + 1);
                data.push_back(textCen);
                const int corners[5] = {0, node(i, j), node(i + 1, j), node(i + 1, j + 1),
                                        node(i, j + 1)};
                for (int p = 0; p < 5; ++p) {
                    data.push_back(corners[p]);
                    for (int fibre = 0; fibre < 2; ++fibre) {
                        data.push_back(realBits(fibre == 0 ? -0.5f : 0.5f));
                        for (int k = 0; k < 7; ++k)
                            data.push_back(realBits(0.01f * e + k + p + fibre + c));
                    }
                }
            }
        }
        rs.blockRecord(data, -5);
        f.entries += 10 * static_cast<std::size_t>(nbrElems);
    }
    rs.key(1);
    rs.key(0);
    rs.key(0);
    rs.key(0);
    out.close();
    std::ifstream in(f.path, std::ios::binary | std::ios::ate);
    f.bytes = static_cast<std::size_t>(in.tellg());
    return f;
}

const generatedFile& benchFile() {
    static const generatedFile f = [] {
        // Big blocks come from the heap and freed memory stays with the
        // process, as in a long-running program: the iterations after the
        // first reuse the memory of the one before instead of paying for
        // fresh pages (the first iteration shows that cost).
        mallopt(M_MMAP_MAX, 0);
        mallopt(M_TRIM_THRESHOLD, INT_MAX);
        const char* mb = std::getenv("PELOMARIX_OP2_BENCH_MB");
        generatedFile g = generate(mb != nullptr ? std::strtoul(mb, nullptr, 10) : 1024);
        // The handler runs after the destruction of the file's description
        // (registered while it is being built), so it keeps its own copy of
        // the path, in storage that is never destroyed.
        static char path[4096];
        std::snprintf(path, sizeof path, "%s", g.path.c_str());
        std::atexit([] { std::remove(path); });
        return g;
    }();
    return f;
}

long peakRssKb() {
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

class nullBuffer : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// state.range(0): 1 stores every result, 0 the displacements alone (the
// stress tables are then read from the file and passed over).
void BM_op2ReadResults(benchmark::State& state) {
    const generatedFile& f = benchFile();
    const bool all = state.range(0) != 0;
    const std::set<std::string> resNames =
        all ? std::set<std::string>()
            : std::set<std::string>{"Displacements, Translational", "Displacements, Rotational"};
    const std::size_t entries = all ? f.entries : f.displacements;
    nullBuffer sink;
    double bytesPerEntry = 0.0;
    bool first = true;
    for (auto _ : state) {
        std::streambuf* old = std::cout.rdbuf(&sink);
        const long before = peakRssKb();
        {
            dravik::nastran::dataBase db;
            db.readOp2(f.path, "Results", {}, {}, resNames, -1);
            if (first)
                bytesPerEntry = 1024.0 * static_cast<double>(peakRssKb() - before) /
                                static_cast<double>(entries);
            first = false;
            state.PauseTiming();
        }
        state.ResumeTiming();
        std::cout.rdbuf(old);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * entries));
    state.counters["entries"] = static_cast<double>(entries);
    state.counters["bytesPerEntry"] = bytesPerEntry;
}

// The baseline: the same bytes read into a buffer of 1 MB.
void BM_rawRead(benchmark::State& state) {
    const generatedFile& f = benchFile();
    std::vector<char> buffer(1 << 20);
    for (auto _ : state) {
        std::ifstream in(f.path, std::ios::binary);
        std::size_t total = 0;
        while (in.read(buffer.data(), static_cast<long>(buffer.size())) || in.gcount() > 0) {
            total += static_cast<std::size_t>(in.gcount());
            benchmark::DoNotOptimize(buffer.data());
        }
        if (total != f.bytes) state.SkipWithError("short read");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}

// Fresh pages for the entries of one reading, written once.
void BM_freshPages(benchmark::State& state) {
    const generatedFile& f = benchFile();
    const std::size_t bytes = f.entries * sizeof(dravik::result::dataMap::value_type);
    for (auto _ : state) {
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) {
            state.SkipWithError("no memory");
            break;
        }
        std::memset(p, 1, bytes);
        benchmark::DoNotOptimize(p);
        state.PauseTiming();
        munmap(p, bytes);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}

} // namespace

BENCHMARK(BM_rawRead)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_op2ReadResults)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_op2ReadResults)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_op2ReadResults)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);
// Last: its pages would otherwise count in the peak memory of the readings.
BENCHMARK(BM_freshPages)->Unit(benchmark::kMillisecond)->Iterations(1);
