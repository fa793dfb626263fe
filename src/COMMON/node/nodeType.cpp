#include "COMMON/node/nodeType.hpp"

#include "COMMON/util/err.hpp"

namespace dravik {
namespace common {

std::map<std::string, int> node::nodeType::mapNamesIds;
// One flag per kind code, all set at load, before any operation can run.
std::vector<bool> node::nodeType::enabledCards(250, true);

bool node::nodeType::isEnabled(int code) {
    return code >= 0 && code < static_cast<int>(enabledCards.size()) && enabledCards[code];
}

std::string node::nodeType::getNameFromId(int code) {
    try {
        return code == 45 ? std::string("GRID") : std::string();
    }
    DRAVIK_TRACE("node::nodeType::getNameFromId")
}

int node::nodeType::getIdFromName(const std::string& name) {
    // Cleared once the row is in: a fill interrupted by a failed allocation
    // is taken up again by the next call.
    static bool firstHere = true;
    try {
        if (firstHere) {
            mapNamesIds["GRID"] = 45;
            firstHere = false;
        }
        const auto it = mapNamesIds.find(name);
        return it == mapNamesIds.end() ? -1 : it->second;
    }
    DRAVIK_TRACE("node::nodeType::getIdFromName")
}

void node::nodeType::enable(const std::string& name) {
    try {
        const int code = getIdFromName(name);
        if (code >= 0 && code < static_cast<int>(enabledCards.size())) enabledCards[code] = true;
    }
    DRAVIK_TRACE("node::nodeType::enable")
}

void node::nodeType::disable(const std::string& name) {
    try {
        const int code = getIdFromName(name);
        if (code >= 0 && code < static_cast<int>(enabledCards.size())) enabledCards[code] = false;
    }
    DRAVIK_TRACE("node::nodeType::disable")
}

bool node::nodeType::isEnabled(const std::string& name) {
    try {
        const int code = getIdFromName(name);
        return code >= 0 && code < static_cast<int>(enabledCards.size()) && enabledCards[code];
    }
    DRAVIK_TRACE("node::nodeType::isEnabled")
}

} // namespace common
} // namespace dravik
