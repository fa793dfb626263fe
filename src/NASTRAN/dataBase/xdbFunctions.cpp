// Reading the results of an XDB file into the database in one go: the
// reader's own operation, which reports under its own name.

#include "NASTRAN/dataBase/dataBase.hpp"

namespace dravik {
namespace nastran {

void dataBase::readXdb(const std::string& xdbFileName, int swapEndianness,
                       const std::set<std::string>& lcNames, const std::set<std::string>& scNames,
                       const std::set<std::string>& resNames) {
    xdb::readXdb(*this, xdbFileName, swapEndianness, lcNames, scNames, resNames);
}

} // namespace nastran
} // namespace dravik
