// What the laminate fuzz targets share: the lines of an input, and what they
// check of a laminate database after a read:
// a refused read left it as it was, and what it holds is written as neutral
// lines that read back into the same content.

#ifndef PELOMARIX_FUZZ_CLAROUNDTRIP_HPP
#define PELOMARIX_FUZZ_CLAROUNDTRIP_HPP

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "CLA/dataBase/dataBase.hpp"
#include "COMMON/util/err.hpp"

namespace claRoundTrip {

// The lines of a fuzz input, cut at line feeds.
inline std::vector<std::string> linesOf(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n')
            lines.emplace_back();
        else
            lines.back() += static_cast<char>(data[i]);
    }
    return lines;
}

inline std::vector<std::string> neutralLines(const dravik::cla::dataBase& db) {
    std::vector<std::string> lines;
    db.getNeutralLines(lines);
    return lines;
}

// A line cut into the texts between the separators "=", ";", "[", "]" and
// ",", with the separators kept.
inline std::vector<std::string> tokens(const std::string& line) {
    std::vector<std::string> out(1);
    for (char c : line) {
        if (c == '=' || c == ';' || c == '[' || c == ']' || c == ',') {
            out.push_back(std::string(1, c));
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    return out;
}

inline bool sameNumber(const std::string& a, const std::string& b, bool& numbers) {
    char* endA = nullptr;
    char* endB = nullptr;
    const double x = std::strtod(a.c_str(), &endA);
    const double y = std::strtod(b.c_str(), &endB);
    numbers = !a.empty() && !b.empty() && *endA == '\0' && *endB == '\0';
    if (!numbers) return false;
    if (std::isnan(x) || std::isnan(y)) return std::isnan(x) && std::isnan(y);
    if (std::isinf(x) || std::isinf(y)) return x == y;
    // The writer keeps seven significant digits of a single-precision value:
    // a value read back may be written one unit of the last digit apart.
    return std::fabs(x - y) <= 2e-6 * std::fmax(std::fabs(x), std::fabs(y)) ||
           std::fabs(x - y) < 1e-37;
}

// The same lines, numbers compared to the precision that the writer keeps.
inline bool sameLines(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) continue;
        const std::vector<std::string> x = tokens(a[i]);
        const std::vector<std::string> y = tokens(b[i]);
        if (x.size() != y.size()) return false;
        for (std::size_t k = 0; k < x.size(); ++k) {
            if (x[k] == y[k]) continue;
            bool numbers = false;
            if (!sameNumber(x[k], y[k], numbers)) return false;
        }
    }
    return true;
}

// A database that a read refused must hold what it held before; one that
// read must write lines that read back into a database writing the same.
// A database whose content its writer refuses (a material without type) is
// not written, and has nothing to read back.
inline void check(const dravik::cla::dataBase& db, const std::vector<std::string>& before,
                  bool refused) {
    std::vector<std::string> after;
    try {
        after = neutralLines(db);
    } catch (const dravik::err&) {
        if (refused) std::abort();
        return;
    }
    if (refused) {
        if (after != before) std::abort();
        return;
    }
    dravik::cla::dataBase back;
    try {
        back.initWithNeutralLines(after);
    } catch (const dravik::err&) {
        std::abort();
    }
    if (!sameLines(neutralLines(back), after)) std::abort();
}

} // namespace claRoundTrip

#endif
