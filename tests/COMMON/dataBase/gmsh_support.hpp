#ifndef PELOMARIX_TESTS_COMMON_DATABASE_GMSH_SUPPORT_HPP
#define PELOMARIX_TESTS_COMMON_DATABASE_GMSH_SUPPORT_HPP

// A small model for the tests of the Gmsh writer: grid points in the basic
// system, elements of a given shape (general topology code, corner nodes,
// Gmsh type and tags), rectangular and cylindrical coordinate systems, and
// the coordinate results and Gmsh element rows that the solver databases
// give. Plus file helpers: reading a written file back, building expected
// bytes, and running gmsh on a file when it is installed.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "COMMON/algebra/vector3.hpp"
#include "COMMON/coordSys/coordSys.hpp"
#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/dataBase/dataBase_core_support.hpp"
#include "COMMON/dataBase/gmsh.hpp"
#include "COMMON/element/element.hpp"
#include "COMMON/group/group.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/util/err.hpp"
#include "support/capture.hpp"

namespace testing_support {
namespace gmshTest {

using dravik::group;
using dravik::result;
using dravik::algebra::vector3;
using dravik::common::coordSys;
using dravik::common::dataBase;
typedef dataBase::gmsh gmsh;

// General topology codes.
enum { noShape = 20000, point = 20001, line = 20002, tria = 20003, quad = 20004, tetra = 20005,
       prism = 20006, hexa = 20007, pyramid = 20008 };

// An element of a given shape. Its corner nodes are its first nodes unless a
// corner list of its own is given.
class shapeElement : public dravik::common::element {
public:
    shapeElement() = default;
    shapeElement(int elemId, int shape, const std::vector<int>& nodes)
        : topology(shape), nodeIds(nodes), corners(nodes) {
        id = elemId;
    }

    int topology = noShape;
    std::vector<int> nodeIds;
    std::vector<int> corners;
    int gmshType = 0;
    std::vector<int> tags;
    // The corner list fails, as it does for a solver element kind that has
    // no corner nodes.
    bool failCorners = false;

    std::string getTypeName() const override { return "SHAPE"; }
    int getType() const override { return topology; }
    void checkTypeExists() const override {}
    int getDim() const override { return 2; }
    int getNbrNodes() const override { return static_cast<int>(nodeIds.size()); }
    const int* getNodes() const override { return nodeIds.data(); }
    int getNbrCornerNodes() const override {
        if (failCorners) DRAVIK_RAISE("shapeElement::getNbrCornerNodes", "no corner nodes");
        return static_cast<int>(corners.size());
    }
    const int* getCornerNodes() const override {
        if (failCorners) DRAVIK_RAISE("shapeElement::getCornerNodes", "no corner nodes");
        return corners.data();
    }
    int getNode(int index) const override { return nodeIds.at(index); }
    int getGeneralTopology() const override { return topology; }
    void fillNormalVectorWrt0(const dataBase&, int, vector3& normal) const override {
        normal.fillComponents(0.0f, 0.0f, 1.0f);
    }
    void fill2DTangentLocalVectorsWrt0(const dataBase&, int, vector3& t1, vector3& t2,
                                       vector3& normal) const override {
        t1.fillComponents(1.0f, 0.0f, 0.0f);
        t2.fillComponents(0.0f, 1.0f, 0.0f);
        normal.fillComponents(0.0f, 0.0f, 1.0f);
    }
    void fillGmshTags(std::vector<int>& out, const dataBase*) const override { out = tags; }
    void write(std::ostream& os) const override {
        os << "shapeElement " << id << " of topology " << topology << std::endl;
    }
};

inline vector3 vec(float x, float y, float z) {
    vector3 v;
    v.fillComponents(x, y, z);
    return v;
}

// A resolved system of the given kind (1 cylindrical, 2 rectangular) and id,
// of origin O, first axis e1 and third axis e3 in the basic system.
inline coordSys makeSystem(int type, int id, const vector3& O, const vector3& e1,
                           const vector3& e3) {
    coordSys cs;
    cs.setToZero();
    cs.setType(type);
    cs.setId(id);
    cs.setRid(0);
    vector3 B, C;
    B.sum(O, e3);
    C.sum(O, e1);
    cs.setPoint(0, O);
    cs.setPoint(1, B);
    cs.setPoint(2, C);
    cs.setWrt0defined(false);
    core::coreDb scratch;
    cs.buildWrt0(scratch, false);
    return cs;
}

class gmshDb : public core::coreDb {
public:
    // System 5: rectangular, origin (10, 0, 0), axes turned by 90 degrees
    // about z (x' along basic y). System 7: cylindrical.
    gmshDb() {
        addCoordSys(makeSystem(2, 5, vec(10, 0, 0), vec(0, 1, 0), vec(0, 0, 1)));
        addCoordSys(makeSystem(1, 7, vec(0, 0, 0), vec(1, 0, 0), vec(0, 0, 1)));
    }

    shapeElement& addShape(int id, int topology, const std::vector<int>& nodeIds,
                           int gmshType = 0, const std::vector<int>& tags = {}) {
        shapeElement& e = shapes[id] = shapeElement(id, topology, nodeIds);
        e.gmshType = gmshType;
        e.tags = tags;
        return e;
    }

    // Ids that the elements name and that the model holds no grid point of,
    // nor fails for: passed over, as solver models pass over scalar points.
    std::set<int> scalarPoints;
    bool isScalarPoint(int id) const override { return scalarPoints.count(id) > 0; }

    mutable int coordSysCalls = 0;
    // Element rows: the rows of the group's elements, or these rows instead
    // when set; the base version; or a failure.
    bool useRows = false;
    std::vector<std::vector<int>> rows;
    bool baseRows = false;
    bool failRows = false;

    const coordSys* getCoordSys(int id) const override {
        ++coordSysCalls;
        return core::coreDb::getCoordSys(id);
    }
    int getNbrElements() const override { return static_cast<int>(shapes.size()); }
    const dravik::common::element* getElement(int id) const override {
        const auto it = shapes.find(id);
        return it == shapes.end() ? nullptr : &it->second;
    }
    bool checkElementExists(int id) const override { return shapes.count(id) != 0; }

    void generateCoordResults(const group& grp, const std::string& location, int csId,
                              result& res) const override {
        res.clear();
        res.setName("coords");
        res.setTensorOrder(1);
        res.setFormat(1);
        if (location == "Nodes") {
            for (int n : grp.getNodes())
                if (getNode(n)) res.insertKeyVal(result::key(-999, n, -999, 0), at(n, csId));
        } else if (location == "ElemCorners" || location == "ElemCenters") {
            for (int e : grp.getElements()) {
                const auto it = shapes.find(e);
                if (it == shapes.end()) continue;
                float sum[3] = {0, 0, 0};
                int count = 0;
                for (int n : it->second.nodeIds) {
                    if (n <= 0 || scalarPoints.count(n) > 0) continue;
                    if (!getNode(n))
                        DRAVIK_RAISE("dataBase::generateCoordResults",
                                     "Element node cannot be found.");
                    const result::values v = at(n, csId);
                    for (int i = 0; i < 3; ++i) sum[i] += v.getConstVals()[i];
                    ++count;
                    if (location == "ElemCorners")
                        res.insertKeyVal(result::key(e, n, -999, 0), v);
                }
                if (location == "ElemCenters" && count > 0) {
                    result::values v = values(csId, {sum[0] / count, sum[1] / count,
                                                      sum[2] / count});
                    res.insertKeyVal(result::key(e, -999, -999, 0), v);
                }
            }
        } else {
            DRAVIK_RAISE("dataBase::generateCoordResults", "invalid location");
        }
    }

    void fillGmshElements(const group& grp, std::vector<std::vector<int>>& out) const override {
        if (baseRows) return dataBase::fillGmshElements(grp, out);
        if (failRows) DRAVIK_RAISE("dataBase::fillGmshElements", "rows failed");
        out.clear();
        if (useRows) {
            out = rows;
            return;
        }
        for (int e : grp.getElements()) {
            const auto it = shapes.find(e);
            if (it == shapes.end()) continue;
            std::vector<int> tags;
            it->second.fillGmshTags(tags, this);
            std::vector<int> row = {e, it->second.gmshType, static_cast<int>(tags.size())};
            row.insert(row.end(), tags.begin(), tags.end());
            row.insert(row.end(), it->second.nodeIds.begin(), it->second.nodeIds.end());
            out.push_back(row);
        }
    }

    static result::values values(int cid, const std::vector<float>& vals) {
        result::values v;
        v.setCid(cid);
        v.setNbrVals(static_cast<int>(vals.size()));
        for (std::size_t i = 0; i < vals.size(); ++i) v.getVals()[i] = vals[i];
        return v;
    }

private:
    result::values at(int n, int csId) const {
        vector3 p;
        getNode(n)->fillCoords(*this, csId, p);
        return values(csId, {p(0), p(1), p(2)});
    }

    std::map<int, shapeElement> shapes;
};

// A result of the given tensor order and format whose entries are given as
// (element, node, layer, sub-layer) and values; the records carry cid 0.
struct entry {
    int elem, node, layer, subLayer;
    std::vector<float> vals;
};

inline result makeResult(int tensorOrder, const std::vector<entry>& entries, int format = 1) {
    result r;
    r.setTensorOrder(tensorOrder);
    r.setFormat(format);
    for (const entry& e : entries)
        r.insertKeyVal(result::key(e.elem, e.node, e.layer, static_cast<char>(e.subLayer)),
                       gmshDb::values(0, e.vals));
    return r;
}

// --- printed lines

// What the test database prints when it lacks the system id; the location
// of its raising site, in the tests' own tree, is left out.
inline std::vector<std::string> lookupFailure(int id) {
    return {"id of the searched coordinate system is " + std::to_string(id) + ".",
            "Error in function dataBase::getCoordSys", "   coordSys not found !"};
}

// The printed lines as withoutLineNumbers leaves them, the location of the
// test database's raising sites left out.
inline std::vector<std::string> printed(const CoutCapture& out) {
    std::vector<std::string> lines = withoutLineNumbers(out.lines());
    for (std::string& l : lines) {
        const std::size_t cut = l.find(" (");
        if (l.rfind("Error in function dataBase::", 0) == 0 && cut != std::string::npos &&
            l.find("_support:N) :") != std::string::npos)
            l.erase(cut);
    }
    return lines;
}

// --- files

// Named after the process too: the test programs may run side by side.
inline std::string tempPath(const std::string& name) {
    return ::testing::TempDir() + "pelomarix_" + std::to_string(::getpid()) + "_" + name;
}

inline std::string fileBytes(const std::string& path) {
    std::ifstream is(path, std::ios::binary);
    std::ostringstream all;
    if (is.peek() != std::ifstream::traits_type::eof()) all << is.rdbuf();
    return all.str();
}

inline bool fileExists(const std::string& path) {
    std::ifstream is(path);
    return is.is_open();
}

inline void writeFile(const std::string& path, const std::string& content) {
    std::ofstream os(path, std::ios::binary);
    os << content;
}

// Removes the file when the test ends.
class tempFile {
public:
    explicit tempFile(const std::string& name) : path(tempPath(name)) { std::remove(path.c_str()); }
    ~tempFile() { std::remove(path.c_str()); }
    tempFile(const tempFile&) = delete;
    tempFile& operator=(const tempFile&) = delete;
    std::string bytes() const { return fileBytes(path); }
    const std::string path;
};

// Lines joined with line ends, each line ended.
inline std::string text(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

// Expected binary content, built piece by piece in the machine's byte order.
class bytes {
public:
    bytes& txt(const std::string& s) {
        data += s;
        return *this;
    }
    bytes& i32(std::int32_t i) { return raw(&i, sizeof i); }
    bytes& f64(double d) { return raw(&d, sizeof d); }
    // Single-precision values, widened.
    bytes& reals(std::initializer_list<float> fs) {
        for (float f : fs) f64(static_cast<double>(f));
        return *this;
    }
    bytes& ints(std::initializer_list<int> is) {
        for (int i : is) i32(i);
        return *this;
    }
    std::string data;

private:
    bytes& raw(const void* p, std::size_t n) {
        data.append(static_cast<const char*>(p), n);
        return *this;
    }
};

// Checks by gmsh, when it is installed: it must read the file without
// error and find in it what the test expects. gmsh accepts some malformed
// binary data without complaint, so the checks also compare what it read
// (counts of nodes and elements; number of views and their value ranges).
inline bool gmshInstalled() { return std::system("command -v gmsh >/dev/null 2>&1") == 0; }

// Runs gmsh with the arguments; its exit status, and its output in out.
inline int runGmsh(const std::string& args, std::string& out) {
    const std::string log = tempPath("gmsh_run.log");
    const int status = std::system(("gmsh -v 5 " + args + " >'" + log + "' 2>&1").c_str());
    out = fileBytes(log);
    std::remove(log.c_str());
    return status;
}

inline void expectGmshReadsMesh(const std::string& path, int nodes, int elements) {
    std::string out;
    EXPECT_EQ(runGmsh("-check '" + path + "'", out), 0) << out;
    EXPECT_EQ(out.find("Error"), std::string::npos) << out;
    EXPECT_NE(out.find("Info    : " + std::to_string(nodes) + " nodes\n"), std::string::npos)
        << out;
    if (elements > 0) {
        EXPECT_NE(out.find("Info    : " + std::to_string(elements) + " elements\n"),
                  std::string::npos)
            << out;
        // The elements Gmsh holds once it read them: it drops some that it
        // counted (one of an entity below 0, one of a number met before).
        EXPECT_NE(out.find("Info    : Checking mesh coherence (" + std::to_string(elements) +
                           " elements)...\n"),
                  std::string::npos)
            << out;
    }
}

// ranges: one "min max" text per view, as gmsh prints them (%g).
inline void expectGmshReadsViews(const std::string& path, const std::vector<std::string>& ranges) {
    const std::string script = tempPath("gmsh_views.geo");
    writeFile(script, "Merge \"" + path + "\";\n"
                      "Printf(\"views %g\", PostProcessing.NbViews);\n"
                      "For i In {0:PostProcessing.NbViews-1}\n"
                      "  Printf(\"view %g %g\", View[i].Min, View[i].Max);\n"
                      "EndFor\n");
    std::string out;
    const int status = runGmsh("'" + script + "' -parse_and_exit", out);
    std::remove(script.c_str());
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out.find("Error"), std::string::npos) << out;
    std::string expected = "views " + std::to_string(ranges.size()) + "\n";
    for (const auto& r : ranges) expected += "view " + r + "\n";
    std::string got;
    std::istringstream is(out);
    for (std::string l; std::getline(is, l);)
        if (l.rfind("view", 0) == 0) got += l + "\n";
    EXPECT_EQ(got, expected) << out;
}

} // namespace gmshTest
} // namespace testing_support

#endif
