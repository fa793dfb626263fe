/*
 * Translates predefined negative node ids to names and back through two static maps, one per
 * direction, both filled from one table. Either lookup fills them first while mapsDefined is
 * false. Non-negative ids get a text built on the spot instead of a map entry.
 */
#include "COMMON/node/nodeIds.hpp"

#include <iostream>

#include "COMMON/util/err.hpp"
#include "COMMON/util/util.hpp"
#include "COMMON/util/threadOwned.hpp"

namespace dravik {
namespace common {

std::map<int, std::string> node::nodeIds::nodeNames;
std::map<std::string, int> node::nodeIds::nodeIntIds;
bool node::nodeIds::mapsDefined = false;

namespace {

struct predefinedNode {
    const char* name;
    int id;
};

// In the order of entry.
const predefinedNode predefinedNodes[] = {
    {"NONE", -999},     {"CbeamSt1", -101}, {"CbeamSt2", -102}, {"CbeamSt3", -103},
    {"CbeamSt4", -104}, {"CbeamSt5", -105}, {"CbeamSt6", -106}, {"CbeamSt7", -107},
    {"CbeamSt8", -108}, {"CbeamSt9", -109}, {"F4to1", -201},    {"F2to1", -202},
    {"F1to2", -203},    {"F3to2", -204},    {"F2to3", -205},    {"F4to3", -206},
    {"F3to4", -207},    {"F1to4", -208},    {"kickOn1", -211},  {"kickOn2", -212},
    {"kickOn3", -213},  {"kickOn4", -214},  {"shear12", -221},  {"shear23", -222},
    {"shear34", -223},  {"shear41", -224},
};

} // namespace

void node::nodeIds::initPredefinedNodes() {
    try {
        for (const predefinedNode& p : predefinedNodes) nodeNames[p.id] = p.name;
        for (const predefinedNode& p : predefinedNodes) nodeIntIds[p.name] = p.id;
        // Set last: if an insertion throws, the flag stays false and the next lookup fills again,
        // each assignment just rewriting the entries already there.
        mapsDefined = true;
    }
    DRAVIK_TRACE("node::nodeIds::initPredefinedNodes(void)")
}

int node::nodeIds::getNodeIntId(const std::string& name) {
    try {
        if (!mapsDefined) initPredefinedNodes();
        // Looked up with find because operator[] would enter an unknown name with id 0, which is
        // not a predefined id.
        const auto it = nodeIntIds.find(name);
        if (it == nodeIntIds.end()) DRAVIK_RAISE("node::nodeIds::getNodeIntId", "name not found");
        return it->second;
    }
    DRAVIK_TRACE("node::nodeIds::getNodeIntId(const string &name)")
}

const std::string& node::nodeIds::getNodeName(int id) {
    thread_local threadOwned<std::string> nameSlot;
    try {
        std::string& name = nameSlot.get();
        if (!mapsDefined) initPredefinedNodes();
        if (id >= 0) {
            // Assigning drops the previous text: after calls with 7 and then 8 on one thread, a
            // reference kept from the first reads "node 8".
            name = "node ";
            name += util::int2str(id);
            return name;
        }
        const auto it = nodeNames.find(id);
        if (it == nodeNames.end()) {
            // The id is printed here because the error message does not carry it.
            dravik::out() << "nodeId = " << id << std::endl;
            DRAVIK_RAISE("node::nodeIds::getNodeName", "id not found");
        }
        return it->second;
    }
    DRAVIK_TRACE("node::nodeIds::getNodeName(int id)")
}

} // namespace common
} // namespace dravik
