#ifndef DRAVIK_SAMCEF_NODE_NODE_HPP
#define DRAVIK_SAMCEF_NODE_NODE_HPP

#include <map>
#include <vector>

#include "COMMON/algebra/vector3.hpp"
#include "COMMON/node/node.hpp"
#include "SAMCEF/scanDat/value.hpp"

namespace dravik {
namespace samcef {

class dataBase;

// A Samcef node: its coordinates in its reference frame (rcId, 0 the basic
// frame), its analysis frame (acId: 0, or -1000 when the deck gives an ".AXL"
// instruction for the node, whose tokens are kept) and its id.
class node : public common::node {
public:
    typedef std::map<int, std::vector<scanDat::value>> instructionMap;

    node();
    node(const node& in);
    node& operator=(const node& in);
    node(node&& in) noexcept;
    node& operator=(node&& in) noexcept;
    ~node() override;

    int getRCid() const override { return rcId; }
    int getACid() const override { return acId; }
    const algebra::vector3& getCoords() const override { return coords; }
    const std::vector<scanDat::value>& getAxlTokens() const { return axlTokens; }
    void fillCoords(const common::dataBase& db, const common::coordSys& cs,
                    algebra::vector3& out) const override;
    // For csId 0 a node given in the basic frame needs no frame lookup: no
    // deck defines a frame 0.
    void fillCoords(const common::dataBase& db, int csId, algebra::vector3& out) const override;
    void write(std::ostream& os) const override;

    // Stores one node per ".NOE" entity, with the ".AXL" tokens of its id.
    static void scanSamcef(dataBase& db, const scanDat::entityStore& noe, const instructionMap& axl);

private:
    int rcId;
    int acId;
    algebra::vector3 coords;
    std::vector<scanDat::value> axlTokens;
};

} // namespace samcef
} // namespace dravik

#endif
