#ifndef DRAVIK_COMMON_DATABASE_GMSH_HPP
#define DRAVIK_COMMON_DATABASE_GMSH_HPP

#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "COMMON/dataBase/dataBase.hpp"

namespace dravik {

class group;
class result;

namespace common {

// The points and elements that the element views of a writer have drawn.
class gmshCornerTable;

// Writer of Gmsh files: one group as a mesh file (format 2), or results,
// group meshes and group outlines as the views of one view file (legacy
// format 1.3), in text or binary form. Every position and every result
// component is expressed in one rectangular coordinate system of the
// database (csId, 0 being the basic system).
//
// A writer lives for one call of writeGmshMesh or writeRMSs and writes at most
// one file. It reads the database, the results and the groups handed to it
// and keeps none of them; it keeps, in its coordinate system, the grid points
// and elements its element views drew (the texts or coordinates of the
// points, the kinds and corners of the elements), which the next element
// views draw with, and the positions it had the database compute for the
// entities of its last other views, which the next views of the same
// entities draw with. An error ends the writing where it stands: the view or
// section in progress stays incomplete in the file, which is closed when the
// writer is destroyed.
class dataBase::gmsh {
public:
    // Counts of the times each edge (smaller node id first) is met.
    typedef std::map<std::pair<int, int>, int> edgeTally;

    gmsh();
    gmsh(const gmsh&) = delete;
    gmsh& operator=(const gmsh&) = delete;
    // Closes the file if one is open; the database is not freed.
    ~gmsh();

    // Stored without any check, null included.
    void setDb(dataBase* newDb) { db = newDb; }
    dataBase* getDb() const { return db; }
    // A negative id is refused; the database is not consulted.
    void setCsId(int id);
    int getCsId() const { return csId; }
    void setBinary(bool bBinary) { binary = bBinary; }
    bool getBinary() const { return binary; }

    // Fails unless a database is set and csId is 0 or names a rectangular
    // system of the database. Every writing operation runs it first.
    void checkCsDb() const;

    // Open the file as a view file or as a mesh file and write its header,
    // closing a file already open first. False, without any error, when the
    // file cannot be opened: the stream is then left failed and discards what
    // is sent to it.
    bool open(const std::string& fileName);
    bool meshOpen(const std::string& fileName);
    // False when no file was open.
    bool close();

    // --- mesh files
    // The nodes of the group and of the elements that the views can draw
    // (gmshRows::shapeOf), and the element records that db gives for the
    // group. The coordinates are computed with the arguments; checkCsDb
    // checks the writer's own fields.
    void writeSingleMesh(const group& grp, int csId, dataBase* db);
    static void writeGmshMesh(int csId, dataBase* db, const std::string& fileName,
                              const group* grp, bool binary);

    // --- views
    // A view's name line holds its name with every blank, tab, line feed,
    // carriage return, vertical tab and form feed turned into "_" (Gmsh reads
    // the name as one word), an empty name as "_"; a name of more than 255
    // bytes, which Gmsh cannot read, is refused before anything of the view
    // is written (by writeRMSs before the file is opened). The warnings
    // quote the name as it was given.
    // One view of the result at "ElemCenters", "ElemCorners", "Nodes" or
    // "ElemCenterPoints". Entries that cannot be drawn (of an element or a
    // node the model lacks, of an element that gmshRows::shapeOf rules out,
    // such as a spring tied to the ground) are listed in a warning on
    // standard output after the view; a view written empty for want of
    // anything to draw, so that the views after it keep their places, is
    // told by a warning too.
    void writeResult(const result& res, const std::string& name, const std::string& location);
    // Counts the edge between the nodes a and b once.
    void addOneEdge(edgeTally& tally, int a, int b) const;
    // The free edges of the group's elements as a view of lines; the
    // elements that gmshRows::shapeOf rules out are left out and named in a
    // warning. Written empty, with a warning, when there is no edge to draw:
    // the views after it keep their places.
    void writeSkeleton(const group& grp, const std::string& name);
    // The group's elements as a view of their own ids, drawn and reported
    // as a result view at "ElemCenters" is; written empty, with a warning,
    // when there is nothing to draw.
    void writeMesh(const group& grp, const std::string& name);

    // Lists of views: entry i of a name or location list goes with entry i
    // of the results or groups.
    void writeResults(std::vector<const result*>& results, const std::vector<std::string>& names,
                      const std::vector<std::string>& locations);
    void writeMeshes(std::vector<const group*>& groups, const std::vector<std::string>& names);
    void writeSkeletons(std::vector<const group*>& groups, const std::vector<std::string>& names);
    // One view file: the header, the result views, the mesh views, then the
    // skeleton views.
    static void writeRMSs(int csId, dataBase* db, const std::string& fileName, bool binary,
                          std::vector<const result*>& results,
                          const std::vector<std::string>& resultNames,
                          const std::vector<std::string>& locations,
                          std::vector<const group*>& meshGroups,
                          const std::vector<std::string>& meshNames,
                          std::vector<const group*>& skeletonGroups,
                          const std::vector<std::string>& skeletonNames);

private:
    // Closes the file of an entry point; fails when the file did not receive
    // everything that was sent to it.
    void finish(const char* function, const std::string& fileName);

    // writeResult; with selected, res is known to hold only entries of the
    // location, at positive element ids, and no component system to change
    // (a scalar result): it is drawn as it is, without a selected copy.
    void writeView(const result& res, const std::string& name, const std::string& location,
                   bool selected);

    // The mesh view of grp drawn by grid point; false, with nothing
    // written, when it is to be drawn as the view of a result.
    bool writeMeshView(const group& grp, const std::string& name);

    // The steps of writeSkeleton: the edges of the group's elements to draw
    // (leftOut receives, ascending, the elements that cannot be drawn); the
    // positions of their ends, in coords, failing for an end that the model
    // does not place; the view of the edges between those ends.
    void skeletonEdges(const group& grp, std::set<std::pair<int, int>>& drawn,
                       std::vector<int>& leftOut) const;
    void skeletonEnds(const std::set<std::pair<int, int>>& drawn, result& coords,
                      std::vector<std::pair<const float*, const float*>>& ends) const;
    void writeSkeletonView(const std::string& vName,
                           const std::vector<std::pair<const float*, const float*>>& ends);

    // The positions of the entities of the last view, for the next view
    // when it draws the same entities.
    struct viewPositions;
    // The positions at the given location of the given entities.
    const viewPositions& positionsOf(const group& entities, const std::string& location);
    // The table of the drawn corners for csId and the form of the file.
    gmshCornerTable& cornersNow();

    std::ofstream stream;
    std::unique_ptr<viewPositions> lastPositions[2];
    std::unique_ptr<gmshCornerTable> drawnCorners;
    bool binary;
    int csId;
    dataBase* db;
};

} // namespace common
} // namespace dravik

#endif
