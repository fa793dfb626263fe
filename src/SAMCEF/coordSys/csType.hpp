#ifndef DRAVIK_SAMCEF_COORDSYS_CSTYPE_HPP
#define DRAVIK_SAMCEF_COORDSYS_CSTYPE_HPP

#include <map>
#include <string>

#include "SAMCEF/coordSys/coordSys.hpp"

namespace dravik {
namespace samcef {

// The three Samcef frame types and their names: 10001 "SAMCORR",
// 10002 "SAMCORC", 10003 "SAMCORS".
class coordSys::csType {
public:
    csType() = delete;

    // Empty for any other id.
    static std::string getNameFromId(int id);
    // Exact comparison of the whole name; -1 for any other name.
    static int getIdFromName(const std::string& name);

    static std::map<std::string, int> mapNamesIds;
};

} // namespace samcef
} // namespace dravik

#endif
