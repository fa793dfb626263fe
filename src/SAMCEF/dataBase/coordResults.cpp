#include "COMMON/util/err.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"

namespace dravik {
namespace samcef {

// The results built from the geometry of a Samcef model are not available
// yet: asking for them fails rather than giving an empty result.
namespace {
[[noreturn]] void notAvailable(const char* func) {
    DRAVIK_RAISE(func, "not available in the Samcef database.");
}
} // namespace

void dataBase::generateCoordResults(const std::string&, const std::string&, const std::string&) {
    notAvailable("dataBase::generateCoordResults");
}
void dataBase::generateCoordResults(const group&, const std::string&, int, result&) const {
    notAvailable("dataBase::generateCoordResults");
}
void dataBase::generateElemAxesResults(const std::string&, const std::string&, int) {
    notAvailable("dataBase::generateElemAxesResults");
}

} // namespace samcef
} // namespace dravik
