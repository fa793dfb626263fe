// Abbreviations of a model database: pairs of a key text and the text it
// stands for. The Samcef deck reader replaces the table after each reading;
// scripts read and fill it. Nothing in the library substitutes or resolves
// the texts: they are stored, counted and listed exactly as given, in the
// byte order of their keys.

#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/util/err.hpp"

namespace dravik {
namespace common {

namespace {
// The abbreviation of a name the database lacks.
const std::string nullStr;
} // namespace

// One search of the map, and a reference to the stored text (or to one empty
// text shared by every database) rather than a copy.
const std::string& dataBase::getAbbreviation(const std::string& abbrev) const {
    const auto it = abbreviations.find(abbrev);
    return it == abbreviations.end() ? nullStr : it->second;
}

// The writers run their work under the trace; what a failure leaves done
// stays done (pairs added or copied before it).

void dataBase::clearAbbreviations() {
    try {
        abbreviations.clear();
    }
    DRAVIK_TRACE("dataBase::clearAbbreviations")
}

// The first text given for a key counts.
void dataBase::addAbbreviation(const std::string& abbrev, const std::string& text) {
    try {
        abbreviations.emplace(abbrev, text);
    }
    DRAVIK_TRACE("dataBase::addAbbreviation")
}

// In the key order of list; the table is not emptied first.
void dataBase::addAbbreviations(const abbreviationsMap& list) {
    try {
        for (const auto& p : list) addAbbreviation(p.first, p.second);
    }
    DRAVIK_TRACE("dataBase::addAbbreviations")
}

void dataBase::getAbbreviations(abbreviationsMap& out) const {
    try {
        out.clear();
        for (const auto& p : abbreviations) out.emplace_hint(out.end(), p);
    }
    DRAVIK_TRACE("dataBase::getAbbreviations")
}

} // namespace common
} // namespace dravik
