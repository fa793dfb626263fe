#ifndef PELOMARIX_TESTS_NASTRAN_SUPPORT_BULKDECK_HPP
#define PELOMARIX_TESTS_NASTRAN_SUPPORT_BULKDECK_HPP

// A small reader of bulk data decks for the tests, standing in for the deck
// scanner: small (8-column), large (16-column, "*") and free (comma) field
// lines with their continuation lines, comments after "$", INCLUDE files
// relative to the deck, from BEGIN BULK (or the start) to ENDDATA. Each
// statement becomes a card whose field texts are classified by the field
// value; lines starting with "=" (replication) are skipped.

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "NASTRAN/scanBdf/card.hpp"

namespace testing_support {

using dravik::nastran::scanBdf;

inline std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

struct rawCard {
    std::string name;
    std::vector<std::string> fields;
};

inline void splitLine(const std::string& line, std::string& first, std::vector<std::string>& out) {
    if (line.find(',') != std::string::npos) {
        std::vector<std::string> parts;
        std::string cur;
        for (char c : line) {
            if (c == ',') {
                parts.push_back(cur);
                cur.clear();
            } else {
                cur += c;
            }
        }
        parts.push_back(cur);
        first = parts[0];
        const bool large = first.find('*') != std::string::npos;
        // A free-field line holds 8 data fields (4 in large form) after its
        // first field; missing trailing fields are blank.
        const std::size_t n = large ? 4 : 8;
        for (std::size_t k = 1; k <= n; ++k) out.push_back(k < parts.size() ? parts[k] : "");
        return;
    }
    std::string l = line;
    if (l.size() < 80) l.resize(80, ' ');
    first = l.substr(0, 8);
    const bool large = first.find('*') != std::string::npos;
    if (large) {
        for (int k = 0; k < 4; ++k) out.push_back(l.substr(8 + 16 * k, 16));
    } else {
        for (int k = 0; k < 8; ++k) out.push_back(l.substr(8 + 8 * k, 8));
    }
}

inline std::string trim(const std::string& s) {
    const auto a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    const auto b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

inline void readLines(const std::string& path, std::vector<std::string>& lines) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot open " + path);
    const std::string dir = path.substr(0, path.find_last_of('/') + 1);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A tab moves to the next field of 8 columns.
        std::string expanded;
        for (char c : line) {
            if (c == '\t')
                expanded.append(8 - expanded.size() % 8, ' ');
            else
                expanded += c;
        }
        line = expanded;
        const std::string t = upper(trim(line));
        if (t.rfind("INCLUDE", 0) == 0) {
            const auto q1 = line.find('\'');
            const auto q2 = line.find('\'', q1 + 1);
            readLines(dir + line.substr(q1 + 1, q2 - q1 - 1), lines);
            continue;
        }
        lines.push_back(line);
    }
}

// The cards of a deck, in order; field texts left unclassified.
inline std::vector<rawCard> readRawDeck(const std::string& path) {
    std::vector<std::string> lines;
    readLines(path, lines);
    bool bulk = std::none_of(lines.begin(), lines.end(), [](const std::string& l) {
        return upper(trim(l)).rfind("BEGIN BULK", 0) == 0;
    });
    std::vector<rawCard> cards;
    for (std::string line : lines) {
        const auto dollar = line.find('$');
        if (dollar != std::string::npos) line.erase(dollar);
        const std::string t = upper(trim(line));
        if (!bulk) {
            if (t.rfind("BEGIN BULK", 0) == 0) bulk = true;
            continue;
        }
        if (t.empty()) continue;
        if (t.rfind("ENDDATA", 0) == 0) break;
        if (t[0] == '=') continue;
        std::string first;
        std::vector<std::string> fields;
        splitLine(line, first, fields);
        const std::string f = trim(first);
        const bool continuation = f.empty() || f[0] == '+' || f[0] == '*' ||
                                  (line.find(',') != std::string::npos && f.empty());
        if (continuation && !cards.empty()) {
            cards.back().fields.insert(cards.back().fields.end(), fields.begin(), fields.end());
        } else {
            rawCard c;
            c.name = upper(f);
            if (!c.name.empty() && c.name.back() == '*') c.name.pop_back();
            c.fields = fields;
            cards.push_back(c);
        }
    }
    return cards;
}

inline scanBdf::card toCard(const rawCard& r) {
    scanBdf::card c;
    c.setName(r.name);
    for (const std::string& f : r.fields) {
        scanBdf::value v;
        v = f;
        c.addField(v);
    }
    return c;
}

// Hands every card of the deck whose name passes the filter to the reader.
inline void readDeck(const std::string& path, const std::function<bool(const std::string&)>& take,
                     const std::function<void(const scanBdf::card&)>& reader) {
    for (const rawCard& r : readRawDeck(path))
        if (take(r.name)) reader(toCard(r));
}

// The path of a shared fixture: shared/fixtures/nastran beside the project
// root (../shared from the root), or beside one of its parents when the
// project is checked out one level deeper.
inline std::string fixture(const std::string& relative) {
    std::string dir = PELOMARIX_TEST_DATA_DIR;
    // tests/NASTRAN/<dir> -> project root
    for (int k = 0; k < 3; ++k) dir = dir.substr(0, dir.find_last_of('/'));
    std::string up = "/..";
    for (int k = 0; k < 3; ++k, up += "/..") {
        const std::string candidate = dir + up + "/shared/fixtures/nastran/" + relative;
        if (std::ifstream(candidate)) return candidate;
    }
    return dir + "/../shared/fixtures/nastran/" + relative;
}

} // namespace testing_support

#endif
