#ifndef DRAVIK_SAMCEF_ELEMENT_ELEMENT_HPP
#define DRAVIK_SAMCEF_ELEMENT_ELEMENT_HPP

#include <map>
#include <string>
#include <vector>

namespace dravik {
namespace samcef {

// A Samcef element. So far it holds the table of its types; the element
// record joins it here.
class element {
public:
    class elemType;
};

// The Samcef element types: -1 "NONE", the structural types 1000 to 1199
// ("SAM_GENERIC", "SAM_POINT" to "SAM_HEXA") and the Mecano types 1200 to
// 1499 ("MCE_ACTU" to "MCE_WREN", "MCE_RAY1" to "MCE_CAPA"). "UNKNOWN" (10000)
// stands for every id and name outside the table.
class element::elemType {
public:
    elemType() = delete;

    static const int unknownId = 10000;

    // "UNKNOWN" for an id outside the table.
    static std::string getNameFromId(int id);
    // Exact comparison of the whole name; 10000 for a name outside the table.
    static int getIdFromName(const std::string& name);
    // An id of the table other than -1.
    static bool exists(int id);
    static bool isSamcefStructElement(int id) { return id >= 1000 && id <= 1199; }
    static bool isSamcefMecanoElement(int id) { return id >= 1200 && id <= 1499; }
    static bool isSamcefElement(int id) { return id >= 1000 && id <= 1499; }
    // The structural type of a connectivity list: 1100 to 1103 by the number
    // of positive entries without a 0, 1104 to 1106 with one.
    static int getSamcefElemTopo(const std::vector<int>& connectivity);

    static std::map<std::string, int> mapNamesIds;
};

} // namespace samcef
} // namespace dravik

#endif
