#ifndef DRAVIK_SAMCEF_DATABASE_DATABASE_HPP
#define DRAVIK_SAMCEF_DATABASE_DATABASE_HPP

#include <map>
#include <set>
#include <string>
#include <vector>

#include "COMMON/dataBase/dataBase.hpp"
#include "SAMCEF/coordSys/coordSys.hpp"
#include "SAMCEF/element/element.hpp"

namespace dravik {
namespace samcef {

// The Samcef model database. So far it holds the frames and the elements of
// the model; the queries on what it does not hold yet fail with "not
// available in the Samcef database." or answer for an empty model.
class dataBase : public common::dataBase {
public:
    typedef std::map<int, coordSys> coordSysMap;
    typedef std::map<int, element> elementMap;

    dataBase();
    ~dataBase() override;

    coordSysMap& getCoordinateSystems() { return coordinateSystems; }
    const coordSysMap& getCoordinateSystems() const { return coordinateSystems; }
    elementMap& getElements() { return elements; }
    const elementMap& getElements() const { return elements; }

    // Clears the resolved flag of every frame, then resolves them in
    // ascending id order, each once.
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
    void generateElemAxesResults(const std::string& lcName, const std::string& scName, int refCsId) override;
    void getGroupAllElements(group& grp) const override;
    void getGroupAllNodes(group& grp) const override;
    void getGroupAllRbes(group& grp) const override;
    void getGroupAllCoordSys(group& grp) const override;
    void getGroupAllFEM(group& grp) const override;
    void matchGroupWithFEM(group& grp) const override;
    void getElementsAssociatedToNodes(const group& nodes, group& elements) const override;
    void insertEntitiesByType(const std::string& type, std::set<int>& ids, int first, int last) const override;
    void fillCompDB(cla::dataBase& claDb) const override;
    void writeSummary(std::ostream& os) const override;

private:
    coordSysMap coordinateSystems;
    elementMap elements;
};

} // namespace samcef
} // namespace dravik

#endif
