/*
 * Keeps one static set of disabled result codes for the whole program: disable adds codes, enable
 * erases them, and repeating either call changes nothing more.
 */
#include "COMMON/util/err.hpp"
#include "SAMCEF/desFac/fac.hpp"

namespace dravik {
namespace samcef {

std::set<int> fac::samcefRes::disabledResCodes;

void fac::samcefRes::enable(const std::set<int>& codes) {
    try {
        for (int c : codes) disabledResCodes.erase(c);
    }
    DRAVIK_TRACE("fac::samcefRes::enable")
}

void fac::samcefRes::disable(const std::set<int>& codes) {
    try {
        disabledResCodes.insert(codes.begin(), codes.end());
    }
    DRAVIK_TRACE("fac::samcefRes::disable")
}

} // namespace samcef
} // namespace dravik
