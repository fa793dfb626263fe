#ifndef PELOMARIX_TESTS_NASTRAN_SUPPORT_OP2RECORDS_HPP
#define PELOMARIX_TESTS_NASTRAN_SUPPORT_OP2RECORDS_HPP

// The data records of one table of an OP2 file (little-endian Fortran
// records of 32-bit words), for comparing the readers of model records with
// the bulk data readers. A data record is a record whose length the 1-word
// record before it gives; the table ends at its 65535 triple.

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace testing_support {

inline std::vector<std::vector<int>> op2TableRecords(const std::string& path,
                                                     const std::string& tablePrefix) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    std::vector<std::vector<int>> records;
    std::size_t pos = 0;
    while (pos + 4 <= bytes.size()) {
        std::int32_t n;
        std::memcpy(&n, &bytes[pos], 4);
        if (n < 0 || pos + 8 + static_cast<std::size_t>(n) > bytes.size() || n % 4 != 0)
            throw std::runtime_error("bad record in " + path);
        std::vector<int> words(static_cast<std::size_t>(n) / 4);
        if (n > 0) std::memcpy(words.data(), &bytes[pos + 4], static_cast<std::size_t>(n));
        records.push_back(words);
        pos += 8 + static_cast<std::size_t>(n);
    }
    std::vector<std::vector<int>> table;
    bool inTable = false;
    bool header = false;
    for (std::size_t k = 0; k < records.size(); ++k) {
        const std::vector<int>& r = records[k];
        if (!inTable) {
            if (r.size() == 2) {
                char name[9] = {0};
                std::memcpy(name, r.data(), 8);
                inTable = std::string(name).compare(0, tablePrefix.size(), tablePrefix) == 0;
                header = inTable;
            }
            continue;
        }
        if (r.size() >= 3 && r[0] == 65535 && r[1] == 65535 && r[2] == 65535) break;
        if (r.size() >= 3 && k > 0 && records[k - 1].size() == 1 &&
            records[k - 1][0] == static_cast<int>(r.size())) {
            // The first one is the header of the table.
            if (header)
                header = false;
            else
                table.push_back(r);
        }
    }
    return table;
}

} // namespace testing_support

#endif
