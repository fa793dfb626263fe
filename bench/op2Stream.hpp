// Writes large OP2 files record by record straight to a stream, in the host's
// byte order (the reader's byte-order probe accepts either), for the
// generators of the benchmark files. The small records (file and block
// headers) come from the test writer.

#ifndef PELOMARIX_BENCH_OP2STREAM_HPP
#define PELOMARIX_BENCH_OP2STREAM_HPP

#include <algorithm>
#include <cstring>
#include <ostream>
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

// Appends the words of an entry layout to a record.
template <class T>
void appendEntry(std::vector<int>& record, const T& entry) {
    const std::size_t at = record.size();
    record.resize(at + sizeof(T) / 4);
    std::memcpy(&record[at], &entry, sizeof(T));
}

} // namespace benchSupport

#endif
