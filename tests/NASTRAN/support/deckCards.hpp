#ifndef PELOMARIX_TESTS_NASTRAN_SUPPORT_DECKCARDS_HPP
#define PELOMARIX_TESTS_NASTRAN_SUPPORT_DECKCARDS_HPP

// The cards of a bulk data deck as the deck scanner reads them (INCLUDE
// statements followed, from BEGIN BULK, or from the start when the deck has
// none, to ENDDATA), for the tests of one entity family's reader.

#include <cstdio>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

#include "NASTRAN/scanBdf/card.hpp"
#include "NASTRAN/scanBdf/scanBdf.hpp"
#include "support/fixtures.hpp"

namespace testing_support {

using dravik::nastran::scanBdf;

// Hands every card of the deck whose name passes the filter to the reader.
inline void readDeck(const std::string& path, const std::function<bool(const std::string&)>& take,
                     const std::function<void(const scanBdf::card&)>& reader) {
    bool hasBeginBulk = false;
    {
        std::ifstream in(path);
        std::string line;
        while (!hasBeginBulk && std::getline(in, line))
            hasBeginBulk = dravik::nastran::scanBdfLines::isBeginBulk(line);
    }
    scanBdf scanner;
    scanner.open(path, {}, "", {}, false);
    if (!scanner.isOpen()) throw std::runtime_error("cannot open " + path);
    if (hasBeginBulk) scanner.skipUntilBeginBulk();
    scanBdf::card c;
    std::string include;
    while (true) {
        const int kind = scanner.getNextStatement(c, include);
        if (kind == 0) break;
        if (kind == 2) {
            scanner.makeIncludeStatement(include);
            continue;
        }
        if (take(c.getName())) reader(c);
    }
}

// A copy of a deck without its replication cards (lines opening with "="),
// which bulk data readers refuse, in a temporary file removed with the
// object: for the tests of one family's reader on a deck that holds some.
class deckWithoutReplications {
public:
    explicit deckWithoutReplications(const std::string& path) {
        char name[] = "/tmp/pelomarix_norepl_XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0) throw std::runtime_error("cannot make a temporary deck");
        close(fd);
        copy = name;
        std::ifstream in(path);
        std::ofstream out(copy);
        for (std::string line; std::getline(in, line);)
            if (line.empty() || line[0] != '=') out << line << '\n';
    }
    ~deckWithoutReplications() { std::remove(copy.c_str()); }
    deckWithoutReplications(const deckWithoutReplications&) = delete;
    deckWithoutReplications& operator=(const deckWithoutReplications&) = delete;
    const std::string& path() const { return copy; }

private:
    std::string copy;
};

// Every card of the deck, in order.
inline std::vector<scanBdf::card> deckCards(const std::string& path) {
    std::vector<scanBdf::card> cards;
    readDeck(path, [](const std::string&) { return true; },
             [&](const scanBdf::card& c) { cards.push_back(c); });
    return cards;
}

} // namespace testing_support

#endif
