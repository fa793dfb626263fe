#ifndef PELOMARIX_TESTS_NASTRAN_SUPPORT_DECKCARDS_HPP
#define PELOMARIX_TESTS_NASTRAN_SUPPORT_DECKCARDS_HPP

// The cards of a bulk data deck as the deck scanner reads them (INCLUDE
// statements followed, from BEGIN BULK, or from the start when the deck has
// none, to ENDDATA), for the tests of one entity family's reader.

#include <fstream>
#include <functional>
#include <string>
#include <vector>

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

// Every card of the deck, in order.
inline std::vector<scanBdf::card> deckCards(const std::string& path) {
    std::vector<scanBdf::card> cards;
    readDeck(path, [](const std::string&) { return true; },
             [&](const scanBdf::card& c) { cards.push_back(c); });
    return cards;
}

} // namespace testing_support

#endif
