#ifndef DRAVIK_COMMON_DATABASE_RESULTSASIDE_HPP
#define DRAVIK_COMMON_DATABASE_RESULTSASIDE_HPP

// The stored results of a database as a reading of a result file finds them,
// so that a reading that fails leaves them so. A reading stores under the
// load cases it reads alone: the results already stored under them are
// copied aside (the reading may add entries to them), the others are only
// counted by their keys.

#include <map>
#include <set>
#include <string>

#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/result/result.hpp"

namespace dravik {
namespace common {

class resultsAside {
public:
    resultsAside(const dataBase& db, const std::set<std::string>& loadCases);
    // Puts every result copied aside back in place (the stored object keeps
    // its address) and removes the results stored since the copy was made.
    void putBack(dataBase& db);

private:
    std::set<dataBase::key> before;
    std::map<dataBase::key, result> saved;
};

} // namespace common
} // namespace dravik

#endif
