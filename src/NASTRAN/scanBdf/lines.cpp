/*
 * Sorts lines of bulk data into the formats of scanBdfLines, takes card names from them, and
 * switches card types on or off by name. getLineFormat tries the blank, comment and keyword tests
 * first and the field layouts last, and getCardName uses its answer to choose where the name is
 * cut. The tests leave their line unchanged, while replaceLineTabs and makeLineUntil80 edit it in
 * place. Tests on the first eight columns count characters, so a tab counts as one until
 * replaceLineTabs has expanded it. Card switching is handed on to the type tables of the other
 * modules.
 */
#include <algorithm>
#include <cctype>
#include <cstring>
#include <iostream>

#include "COMMON/node/nodeType.hpp"
#include "COMMON/util/err.hpp"
#include "NASTRAN/coordSys/csType.hpp"
#include "NASTRAN/elemprop/elemprop.hpp"
#include "NASTRAN/element/elemType.hpp"
#include "NASTRAN/material/material.hpp"
#include "NASTRAN/mpc/mpc.hpp"
#include "NASTRAN/scanBdf/input.hpp"

namespace dravik {
namespace nastran {

namespace {

// A comma is no separator: "GRID,1" is a single word, so getCardName has to cut at the comma
// before it asks for the first word.
const char* const wordSeparators = " \t\n\v\f\r";

// Whether the n-th word (from 0) of a line is the keyword (upper case),
// compared without regard to case and without a copy of the line.
bool wordIs(const std::string& line, int n, const char* keyword) {
    // Most lines are told apart by their first character.
    if (n == 0) {
        std::size_t f = 0;
        // The test for a zero byte is needed because strchr also finds the terminator of its
        // string, so a zero byte would be skipped as white space.
        while (f < line.size() && line[f] != '\0' && std::strchr(wordSeparators, line[f]) != nullptr)
            ++f;
        if (f == line.size() ||
            std::toupper(static_cast<unsigned char>(line[f])) != keyword[0])
            return false;
    }
    std::size_t b = 0, e = 0;
    // Each turn starts at the end of the word before. For " BEGIN  BULK" and n = 1, the first turn
    // gives b = 1, e = 6 and the second b = 8, e = 12. A line with too few words ends in the
    // return below.
    for (int k = 0; k <= n; ++k) {
        b = line.find_first_not_of(wordSeparators, e);
        if (b == std::string::npos) return false;
        e = line.find_first_of(wordSeparators, b);
        if (e == std::string::npos) e = line.size();
    }
    const std::size_t len = std::strlen(keyword);
    // The whole word must match, so "ENDDATA1" is not ENDDATA; isInclude, by contrast, compares a
    // prefix only.
    if (e - b != len) return false;
    for (std::size_t k = 0; k < len; ++k)
        if (std::toupper(static_cast<unsigned char>(line[b + k])) != keyword[k]) return false;
    return true;
}

// The first word of a text, case kept.
std::string firstWord(const std::string& text) {
    const std::size_t b = text.find_first_not_of(wordSeparators);
    if (b == std::string::npos) return std::string();
    const std::size_t e = text.find_first_of(wordSeparators, b);
    return text.substr(b, e == std::string::npos ? std::string::npos : e - b);
}

// A free-field line: a comma in columns 1-8 not preceded there by a "$", or
// a first word (without "$") followed directly by a comma, as in the
// continuation "+CORD200,-1.,0.,-1." whose mark fills the eight columns.
bool isFreeField(const std::string& line) {
    const std::size_t headSize = std::min<std::size_t>(line.size(), 8);
    const char* const head = line.data();
    const void* const comma = std::memchr(head, ',', headSize);
    if (comma != nullptr) {
        const void* const dollar = std::memchr(head, '$', headSize);
        // Both pointers lie in the same line, so their order is the column order: "GRID,1,$" is
        // free field, but in "$A,B" the comma belongs to a comment.
        if (dollar == nullptr || dollar > comma) return true;
    }
    const std::size_t n = line.size();
    std::size_t b = 0;
    while (b < n && (line[b] == ' ' || line[b] == '\t')) ++b;
    if (b == n) return false;
    std::size_t e = b;
    while (e < n && line[e] != ' ' && line[e] != '\t' && line[e] != ',' && line[e] != '$') ++e;
    // The word must not be empty: nine blanks followed by a comma do not make a free-field line.
    return e < n && e > b && line[e] == ',';
}

} // namespace

bool scanBdfLines::isWhiteLine(const std::string& line) {
    // An empty line is white too, as the search then finds nothing.
    return line.find_first_not_of(" \t") == std::string::npos;
}

bool scanBdfLines::isCommentLine(const std::string& line) {
    const std::size_t b = line.find_first_not_of(" \t");
    return b != std::string::npos && line[b] == '$';
}

bool scanBdfLines::isInclude(const std::string& line) {
    try {
        const std::size_t b = line.find_first_not_of(" \t\n");
        // The length test keeps the loop below inside the line.
        if (b == std::string::npos || line.size() - b < 7) return false;
        // Keywords are not case-sensitive: "Include" must not be taken for
        // a card and the file left unread.
        static const char keyword[] = "INCLUDE";
        for (std::size_t k = 0; k < 7; ++k)
            if (std::toupper(static_cast<unsigned char>(line[b + k])) != keyword[k]) return false;
        return true;
    }
    DRAVIK_TRACE("scanBdf::isInclude")
}

bool scanBdfLines::isEndData(const std::string& line) {
    try {
        return wordIs(line, 0, "ENDDATA");
    }
    DRAVIK_TRACE("scanBdf::isEndData")
}

bool scanBdfLines::isBeginBulk(const std::string& line) {
    try {
        return wordIs(line, 0, "BEGIN") && wordIs(line, 1, "BULK");
    }
    DRAVIK_TRACE("scanBdf::isBeginBulk")
}

void scanBdfLines::replaceLineTabs(std::string& line) {
    try {
        // Working from left to right makes p the true column, since earlier tabs are already
        // expanded. A tab at p = 3 becomes 5 blanks and one at p = 8 becomes 8, so at least one
        // blank always replaces it.
        for (std::size_t p = line.find('\t'); p != std::string::npos; p = line.find('\t', p))
            line.replace(p, 1, 8 - p % 8, ' ');
    }
    DRAVIK_TRACE("scanBdf::replaceLineTabs")
}

void scanBdfLines::makeLineUntil80(std::string& line) {
    try {
        // Longer lines are left as they are, not cut.
        if (line.size() < 80) line.append(80 - line.size(), ' ');
    }
    DRAVIK_TRACE("scanBdf::makeLineUntil80")
}

int scanBdfLines::getLineFormat(const std::string& line) {
    try {
        // Most lines are cards whose first character tells them apart from
        // the comments, blank lines and keyword lines.
        std::size_t b = 0;
        while (b < line.size() && (line[b] == ' ' || line[b] == '\t')) ++b;
        if (b == line.size() || line[b] == '$') return 0;
        const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(line[b])));
        // Anything but a letter also goes to the keyword tests, because wordIs skips more white
        // characters than the loop above: a vertical tab before ENDDATA stops that loop but not
        // wordIs.
        const bool maybeKeyword = !(first >= 'A' && first <= 'Z') || first == 'B' || first == 'E' || first == 'I';
        if (maybeKeyword) {
            // These tests must precede the layout tests, which would take "INCLUDE 'x'" for a
            // small-field card.
            if (isBeginBulk(line)) return 0;
            if (isEndData(line)) return 4;
            if (isInclude(line)) return 5;
        }
        // The comma is tested before the star, so "GRID*,1" is free field and not large field.
        if (isFreeField(line)) return 1;
        if (std::memchr(line.data(), '*', std::min<std::size_t>(line.size(), 8)) != nullptr)
            return 3;
        return 2;
    }
    DRAVIK_TRACE("scanBdf::getLineFormat")
}

const std::string& scanBdfLines::getCardName(const std::string& line) {
    static std::string name;
    try {
        const int f = getLineFormat(line);
        if (f == 4 || f == 5) {
            // The line is printed here because the error message does not contain it.
            std::cout << "The line is :  " << std::endl;
            std::cout << "   \"" << line << "\"" << std::endl;
            DRAVIK_RAISE("scanBdf::getCardName", "invalid line format");
        }
        if (f == 0) {
            name.clear();
        } else if (f == 1) {
            // Format 1 guarantees a comma, so the cut always finds one.
            name = firstWord(line.substr(0, line.find(',')));
        } else {
            std::string head = line.substr(0, 8);
            const std::size_t star = head.find('*');
            // The star is blanked rather than erased so that it still ends the name: "CQUAD4*1"
            // gives "CQUAD4", where erasing would give "CQUAD41".
            if (star != std::string::npos) head[star] = ' ';
            name = firstWord(head);
        }
        return name;
    }
    DRAVIK_TRACE("scanBdf::getCardName")
}

namespace {

// The family table that knows a name switched; false when none does.
bool switchCard(const std::string& name, bool on) {
    // An id of -1 is taken as an unknown name. The first table that knows the name wins, so the
    // order matters for a name held by two tables: only the earlier one is switched.
    if (coordSys::csType::getIdFromName(name) != -1) {
        on ? coordSys::csType::enable(name) : coordSys::csType::disable(name);
    } else if (element::elemType::getIdFromName(name) != -1) {
        on ? element::elemType::enable(name) : element::elemType::disable(name);
    } else if (material::matType::getIdFromName(name) != -1) {
        on ? material::matType::enable(name) : material::matType::disable(name);
    } else if (mpc::mpcType::getIdFromName(name) != -1) {
        on ? mpc::mpcType::enable(name) : mpc::mpcType::disable(name);
    } else if (common::node::nodeType::getIdFromName(name) != -1) {
        on ? common::node::nodeType::enable(name) : common::node::nodeType::disable(name);
    } else if (elemprop::propType::getIdFromName(name) != -1) {
        on ? elemprop::propType::enable(name) : elemprop::propType::disable(name);
    } else {
        return false;
    }
    return true;
}

} // namespace

void scanBdfLines::enableBulkCards(const std::vector<std::string>& names) {
    try {
        // An unknown name only causes a warning, and the names after it are still handled.
        for (const std::string& n : names)
            if (!switchCard(n, true))
                std::cout << "   warning: bulk card   \"" << n << "\" not enabled!" << std::endl;
    }
    DRAVIK_TRACE("scanBdf::enableBulkCards")
}

void scanBdfLines::disableBulkCards(const std::vector<std::string>& names) {
    try {
        for (const std::string& n : names)
            if (!switchCard(n, false))
                std::cout << "   warning: bulk card   \"" << n << "\" not disabled!" << std::endl;
    }
    DRAVIK_TRACE("scanBdf::disableBulkCards")
}

} // namespace nastran
} // namespace dravik
