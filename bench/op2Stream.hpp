// Writes large OP2 files record by record straight to a stream, in the host's
// byte order (the reader's byte-order probe accepts either), for the
// generators of the benchmark files. The small records (file and block
// headers) come from the test writer.

#ifndef PELOMARIX_BENCH_OP2STREAM_HPP
#define PELOMARIX_BENCH_OP2STREAM_HPP

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "../tests/NASTRAN/support/op2Writer.hpp"

namespace benchSupport {

class op2Stream {
public:
    explicit op2Stream(std::ostream& file) : out(file) {}
    void flush(const testing_support::op2Writer& w) {
        out.write(w.data().data(), static_cast<long>(w.data().size()));
    }
    void key(int v) { words(&v, 1); }
    // A record of the block in pieces of at most 65536 words, as the solver
    // writes them, closed by the given KEY.
    void blockRecord(const std::vector<int>& record, int closingKey) {
        const std::size_t pieceWords = 65536;
        key(1);
        key(0);
        for (std::size_t at = 0; at < record.size(); at += pieceWords) {
            const std::size_t n = std::min(pieceWords, record.size() - at);
            key(static_cast<int>(n));
            words(&record[at], n);
        }
        key(closingKey);
    }
    void header(const std::vector<testing_support::op2Word>& record) {
        std::vector<int> w(record.size());
        for (std::size_t i = 0; i < record.size(); ++i) {
            if (record[i].text)
                std::memcpy(&w[i], record[i].chars, 4);
            else
                w[i] = static_cast<int>(record[i].value);
        }
        blockRecord(w, -4);
    }

private:
    void words(const void* w, std::size_t n) {
        const int bytes = static_cast<int>(4 * n);
        out.write(reinterpret_cast<const char*>(&bytes), 4);
        out.write(static_cast<const char*>(w), bytes);
        out.write(reinterpret_cast<const char*>(&bytes), 4);
    }
    std::ostream& out;
};

// The displacements of grid point n in sub-case c (0 first).
inline dravik::nastran::op2::layout::pointValues gridPoint(int n, int c) {
    dravik::nastran::op2::layout::pointValues p{10 * n + 1, 1, {}, {}};
    for (int k = 0; k < 3; ++k) {
        p.translation[k] = 1e-3f * n + k + c;
        p.rotation[k] = 1e-5f * n - k - c;
    }
    return p;
}

// The centre stresses of the two fibres of shell e, from the value v.
inline dravik::nastran::op2::layout::centreShellStress centreShell(int e, float v) {
    using dravik::nastran::op2::layout::shellFibre;
    const shellFibre f1{-0.5f, v, v + 1, v + 2, 0, v + 3, v + 4, v + 5};
    const shellFibre f2{0.5f, -v, v - 1, v - 2, 0, v + 3, v + 4, v + 5};
    return {10 * e + 1, f1, f2};
}

// Appends the words of an entry layout to a record.
template <class T>
void appendEntry(std::vector<int>& record, const T& entry) {
    const std::size_t at = record.size();
    record.resize(at + sizeof(T) / 4);
    std::memcpy(&record[at], &entry, sizeof(T));
}

// The subtitle of static sub-case c (0 first): "LOAD CASE c+1".
inline std::string loadCaseSubtitle(int c) { return "LOAD CASE " + std::to_string(c + 1); }

// The file's tape header and a block OUGV1 of the displacements of grid points
// 1 to grids in static sub-cases 1 to subCases, one table each.
inline void writeDisplacementBlock(op2Stream& rs, int subCases, int grids) {
    testing_support::op2Writer head(false);
    head.tapeHeader().blockHeader("OUGV1");
    rs.flush(head);
    std::vector<int> data;
    for (int c = 0; c < subCases; ++c) {
        rs.header(testing_support::op2TableHeader(1, 1, 0, c + 1, 8, 0, 0, loadCaseSubtitle(c)));
        data.clear();
        for (int n = 1; n <= grids; ++n) appendEntry(data, gridPoint(n, c));
        rs.blockRecord(data, c + 1 == subCases ? 0 : -5);
    }
}

} // namespace benchSupport

#endif
