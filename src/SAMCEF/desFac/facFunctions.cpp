#include <climits>
#include <cstdint>
#include <iostream>

#include "COMMON/util/err.hpp"
#include "SAMCEF/desFac/fac.hpp"

namespace dravik {
namespace samcef {

unsigned int fac::flags = 0;

unsigned int fac::getFlagValue(const std::string& name) {
    if (name == "ANGULAR_STRAIN_BUG") return 1;
    if (name == "DES_FAC_DEBUG") return 2;
    return 0;
}

bool fac::getFlag(const std::string& name) {
    try {
        const unsigned int bit = getFlagValue(name);
        if (!bit) DRAVIK_RAISE("fac::getFlag", "unknown flag");
        return (flags & bit) != 0;
    }
    DRAVIK_TRACE("fac::getFlag")
}

void fac::setFlag(const std::string& name) {
    try {
        const unsigned int bit = getFlagValue(name);
        if (!bit) DRAVIK_RAISE("fac::setFlag", "unknown flag");
        flags |= bit;
    }
    DRAVIK_TRACE("fac::setFlag")
}

void fac::unsetFlag(const std::string& name) {
    try {
        const unsigned int bit = getFlagValue(name);
        if (!bit) DRAVIK_RAISE("fac::unsetFlag", "unknown flag");
        flags &= ~bit;
    }
    DRAVIK_TRACE("fac::unsetFlag")
}

namespace {

// The words of the element table come from the file: every index derived
// from them is checked before it is used.
const char* const outsideTable = "element position outside the element table";

// Element id of the position and the bounds [first, end) of its connectivity
// record.
void elementRecord(const char* function, const std::vector<int>& t, int position, int& elemId,
                   std::int64_t& anchor, std::int64_t& extent) {
    const std::int64_t size = static_cast<std::int64_t>(t.size());
    if (size < 8) DRAVIK_RAISE(function, outsideTable);
    const std::int64_t n = t[1];
    if (position < 0 || n < 0 || position >= n || 8 + 2 * n > size)
        DRAVIK_RAISE(function, outsideTable);
    elemId = t[static_cast<std::size_t>(8 + position)];
    anchor = std::int64_t(t[static_cast<std::size_t>(8 + n + position)]) + 2;
    if (anchor < 0 || anchor >= size) DRAVIK_RAISE(function, outsideTable);
    extent = t[static_cast<std::size_t>(anchor)];
    if (extent < 0 || anchor + extent > size) DRAVIK_RAISE(function, outsideTable);
}

void scanNodes(const char* function, const std::vector<int>& t, int position, int& elemId,
               std::vector<int>& nodes, bool cornersOnly) {
    std::int64_t anchor, extent;
    elementRecord(function, t, position, elemId, anchor, extent);
    nodes.clear();
    for (std::int64_t j = cornersOnly ? 3 : 4; j < extent; ++j) {
        const int w = t[static_cast<std::size_t>(anchor + j)];
        if (cornersOnly ? w > 0 : w != 0) nodes.push_back(w);
    }
}

} // namespace

void fac::getElemNodes(const std::vector<int>& table, int position, int& elemId,
                       std::vector<int>& nodes) {
    try {
        scanNodes("fac::getElemNodes", table, position, elemId, nodes, false);
    }
    DRAVIK_TRACE("fac::getElemNodes")
}

void fac::getBeamNodes(const std::vector<int>& table, int position, int& elemId,
                       std::vector<int>& nodes) {
    try {
        scanNodes("fac::getBeamNodes", table, position, elemId, nodes, false);
    }
    DRAVIK_TRACE("fac::getBeamNodes")
}

void fac::getElemFaceCornerNodes(const std::vector<int>& table, int position, int faceId,
                                 int& elemId, std::vector<int>& nodes) {
    const char* function = "fac::getElemFaceCornerNodes";
    try {
        if (faceId <= 0) {
            scanNodes(function, table, position, elemId, nodes, true);
            return;
        }
        static std::vector<int> allNodes;
        scanNodes(function, table, position, elemId, allNodes, true);
        nodes.clear();
        static const int tetra[4][4] = {{1, 2, 3, 0}, {1, 2, 4, 0}, {2, 3, 4, 0}, {3, 1, 4, 0}};
        static const int penta[5][4] = {{1, 2, 3, 0}, {1, 2, 5, 4}, {2, 3, 6, 5}, {3, 1, 4, 6},
                                         {4, 5, 6, 0}};
        static const int hexa[6][4] = {{1, 2, 3, 4}, {1, 2, 6, 5}, {2, 3, 7, 6},
                                        {3, 4, 8, 7}, {4, 1, 5, 8}, {5, 6, 7, 8}};
        const int(*rows)[4];
        int nbrFaces;
        switch (allNodes.size()) {
        case 4: rows = tetra; nbrFaces = 4; break;
        case 6: rows = penta; nbrFaces = 5; break;
        case 8: rows = hexa; nbrFaces = 6; break;
        default: DRAVIK_RAISE(function, "Invalid element type for faces extraction");
        }
        if (faceId > nbrFaces) DRAVIK_RAISE(function, "Invalid face ID for faces extraction");
        for (int c : rows[faceId - 1])
            if (c > 0) nodes.push_back(allNodes[static_cast<std::size_t>(c - 1)]);
    }
    DRAVIK_TRACE("fac::getElemFaceCornerNodes")
}

} // namespace samcef
} // namespace dravik
