/*
 * Sets up and tears down the solver-neutral part of a model database, holds its name and prints
 * its summary. The summary mixes two sources: the caller passes in the counts of the solver's own
 * entities, while groups, results and abbreviations are counted here from the stored tables.
 * Construction and destruction both go through removeAllResults.
 */
#include "COMMON/dataBase/dataBase.hpp"

#include <ostream>
#include <utility>

#include "COMMON/result/result.hpp"
#include "COMMON/util/err.hpp"

namespace dravik {
namespace common {

dataBase::dataBase() {
    try {
        removeAllResults();
    }
    DRAVIK_TRACE("dataBase::dataBase(void)")
}

// An error leaving a destructor would end the program: it is reported by the
// trace and goes no further.
dataBase::~dataBase() {
    try {
        groups.clear();
        // The map holds plain pointers, so its own destruction would free the keys and leak the
        // results.
        removeAllResults();
    }
    DRAVIK_DESTRUCTOR_TRACE("dataBase::~dataBase(void)")
}

std::string dataBase::getName() const {
    try {
        return name;
    }
    DRAVIK_TRACE("dataBase::getName(void)")
}

void dataBase::setName(std::string newName) {
    try {
        name = std::move(newName);
    }
    DRAVIK_TRACE("dataBase::setName(void)")
}

void dataBase::writeSummaryOf(std::ostream& os, const char* kind, const modelCounts& counts) const {
    os << kind << ": \"" << getName() << "\"" << std::endl;
    os << "   " << counts.frames << " Coordinate systems" << std::endl;
    os << "   " << counts.elements << " elements" << std::endl;
    os << "   " << counts.materials << " materials" << std::endl;
    os << "   " << counts.rbes << " rbes" << std::endl;
    os << "   " << counts.nodes << " nodes" << std::endl;
    // A model that passes no property count gets no line, whereas a count of 0 still prints "0
    // properties".
    if (counts.properties) os << "   " << *counts.properties << " properties" << std::endl;
    os << "   " << counts.mpcs << " mpcs" << std::endl;
    os << "   " << getNbrGroups() << " groups" << std::endl;
    os << "   " << getResults().size() << " results" << std::endl;
    // These three counts come from the process-wide reading filters: two databases print the same
    // numbers, and 0 means every name is accepted.
    os << "   " << LCNames.size() << " load case names" << std::endl;
    os << "   " << SCNames.size() << " sub-case names" << std::endl;
    os << "   " << ResNames.size() << " result names" << std::endl;
    os << "   " << getNbrAbbreviations() << " abbreviations" << std::endl;
}

} // namespace common
} // namespace dravik
