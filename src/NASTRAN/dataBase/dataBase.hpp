#ifndef DRAVIK_NASTRAN_DATABASE_DATABASE_HPP
#define DRAVIK_NASTRAN_DATABASE_DATABASE_HPP

#include <iosfwd>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "COMMON/dataBase/dataBase.hpp"
#include "NASTRAN/coordSys/coordSys.hpp"
#include "NASTRAN/element/element.hpp"
#include "NASTRAN/node/node.hpp"

namespace dravik {
namespace nastran {

// The model database of a Nastran model. For now it holds the coordinate
// systems, grid points and elements by id (and the kinds of the properties)
// and answers the queries that the coordinate systems and elements make; the model and result readers, the cross tables
// and the group and laminate queries come with the complete database. The
// queries it cannot answer yet fail with "not available yet.".
class dataBase : public common::dataBase {
public:
    typedef std::map<int, coordSys> coordSysMap;
    typedef std::map<int, node> nodeMap;
    typedef std::map<int, element> elementMap;

    dataBase();
    ~dataBase() override;

    // The maps themselves, which the readers fill directly.
    coordSysMap& getCoordinateSystems() { return coordinateSystems; }
    const coordSysMap& getCoordinateSystems() const { return coordinateSystems; }
    nodeMap& getNodes() { return nodes; }
    elementMap& getElements() { return elements; }
    const elementMap& getElements() const { return elements; }

    // The kind code of the property of an id (27 PCOMP, 200 PCOMPG, ...),
    // -1 when the model has none. Until the properties themselves are held,
    // their kind codes are kept in this map.
    int getPropertyType(int pid) const;
    std::map<int, int>& getPropertyTypes() { return propertyTypes; }

    // Clears the resolution of every system, then resolves them in ascending
    // id order (the reference systems on the way).
    void makeAllCoordSysWrt0(bool rebuild);

    void makeAllCrossTables() override;

    int getNbrCoordSys() const override;
    const common::coordSys* getCoordSys(int id) const override;
    bool checkCoordSysExists(int id) const override;

    int getNbrElements() const override;
    const common::element* getElement(int id) const override;
    bool checkElementExists(int id) const override;
    bool checkRbeExists(int id) const override;

    int getNbrNodes() const override;
    const common::node* getNode(int id) const override;
    bool checkNodeExists(int id) const override;

    int getElementType(int elemId) const override;
    std::string getElementTypeName(int elemId) const override;
    int getElementDim(int elemId) const override;
    int getElementNbrNodes(int elemId) const override;
    int getElementNbrCornerNodes(int elemId) const override;

    bool elementIsLaminated(int elemId) const override;
    float getPlyAngle(int lamId, int ply) const override;
    int getLamIdAssociatedToElement(int elemId) const override;

    void generateCoordResults(const std::string& lcName, const std::string& scName,
                              const std::string& resName) override;
    void generateCoordResults(const group& grp, const std::string& location, int refCsId,
                              result& res) const override;
    void generateElemAxesResults(const std::string& lcName, const std::string& scName,
                                 int refCsId) override;

    void getGroupAllElements(group& grp) const override;
    void getGroupAllNodes(group& grp) const override;
    void getGroupAllRbes(group& grp) const override;
    void getGroupAllCoordSys(group& grp) const override;
    void getGroupAllFEM(group& grp) const override;
    void matchGroupWithFEM(group& grp) const override;
    void getElementsAssociatedToNodes(const group& nodes, group& elements) const override;
    void insertEntitiesByType(const std::string& type, std::set<int>& ids, int first,
                              int last) const override;
    void fillCompDB(cla::dataBase& claDb) const override;
    void writeSummary(std::ostream& os) const override;

private:
    coordSysMap coordinateSystems;
    nodeMap nodes;
    elementMap elements;
    std::map<int, int> propertyTypes;
};

} // namespace nastran
} // namespace dravik

#endif
