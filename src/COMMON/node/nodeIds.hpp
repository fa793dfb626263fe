#ifndef DRAVIK_COMMON_NODE_NODEIDS_HPP
#define DRAVIK_COMMON_NODE_NODEIDS_HPP

#include <map>
#include <string>

#include "COMMON/node/node.hpp"

namespace dravik {
namespace common {

// The predefined negative node ids of result keys, with their names:
// -999 "NONE" (no node), -101 to -109 "CbeamSt1" to "CbeamSt9" (beam
// stations without grid point), -201 to -208, -211 to -214 and -221 to -224
// (shear panel corner forces, kick forces and edge shears). Filled on first
// use; names compare byte by byte.
class node::nodeIds {
public:
    nodeIds() = delete;

    static void initPredefinedNodes();
    // The id of a predefined name; any other text fails with "name not found".
    static int getNodeIntId(const std::string& name);
    // A negative id gives its predefined name (valid for the rest of the
    // process); an unknown negative id fails with "id not found". A
    // non-negative id gives "node " and the id, in one shared text that the
    // next such call overwrites.
    static const std::string& getNodeName(int id);

private:
    static std::map<int, std::string> nodeNames;
    static std::map<std::string, int> nodeIntIds;
    static bool mapsDefined;
};

} // namespace common
} // namespace dravik

#endif
