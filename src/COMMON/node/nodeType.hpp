#ifndef DRAVIK_COMMON_NODE_NODETYPE_HPP
#define DRAVIK_COMMON_NODE_NODETYPE_HPP

#include <map>
#include <string>
#include <vector>

#include "COMMON/node/node.hpp"

namespace dravik {
namespace common {

// The grid-point card kinds of the model readers, each with a process-wide
// enable flag indexed by kind code (the second word of the OP2 record
// header). The one kind is "GRID", code 45. Disabling it makes every later
// reading, by any database, skip grid cards and records.
class node::nodeType {
public:
    nodeType() = delete;

    // False for a code outside 0 to 249.
    static bool isEnabled(int code);
    // "GRID" for 45, empty text for any other code.
    static std::string getNameFromId(int code);
    // -1 for a name not in the table (exact, case-sensitive comparison).
    static int getIdFromName(const std::string& name);
    // A name not in the table changes nothing.
    static void enable(const std::string& name);
    static void disable(const std::string& name);
    // False for a name not in the table.
    static bool isEnabled(const std::string& name);

private:
    static std::map<std::string, int> mapNamesIds;
    static std::vector<bool> enabledCards;
};

} // namespace common
} // namespace dravik

#endif
