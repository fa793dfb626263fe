// Gmsh mesh views, group skeletons and whole view files: the outline edges
// chosen for each element shape, the mesh view as the view of the elements'
// ids, the order of the views in a file, and gmsh itself reading every view
// kind in both forms.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/dataBase/gmsh_support.hpp"
#include "support/capture.hpp"

using dravik::group;
using dravik::result;
using Lines = std::vector<std::string>;
using namespace testing_support::gmshTest;
using testing_support::CoutCapture;
using testing_support::expectErr;
using testing_support::raisedLines;
using testing_support::tracedLines;
using testing_support::operator+;

namespace {

typedef std::vector<std::pair<int, int>> edgeList;

const std::string gmshCpp = "COMMON/dataBase/gmsh:N";
const std::string textHeader = "$PostFormat\n1.3 0 8\n$EndPostFormat\n";
const std::string binaryHeader = "$PostFormat\n1.3 1 8\n$EndPostFormat\n";

// Nodes at integer positions: a unit square 1 2 3 4 at z 0, continued by
// 5 6 along x, the square 7 8 9 10 at z 1 and 11 12 13 14 at z 2.
const int nodeXyz[][4] = {{1, 0, 0, 0},  {2, 1, 0, 0},  {3, 1, 1, 0},  {4, 0, 1, 0},
                          {5, 2, 0, 0},  {6, 2, 1, 0},  {7, 0, 0, 1},  {8, 1, 0, 1},
                          {9, 1, 1, 1},  {10, 0, 1, 1}, {11, 0, 0, 2}, {12, 1, 0, 2},
                          {13, 1, 1, 2}, {14, 0, 1, 2}};

// Quadrangles 1, 2, 3 share the edge 2-3, and line 4 lies along it;
// triangles 5 and 6 stand on the same nodes; hexahedra 7 and 8 share the
// face 7 8 9 10; point 9 and element 10 without shape give no edge.
void fillModel(gmshDb& db) {
    for (const auto& n : nodeXyz)
        db.addNode(n[0], static_cast<float>(n[1]), static_cast<float>(n[2]),
                   static_cast<float>(n[3]));
    db.addShape(1, quad, {1, 2, 3, 4});
    db.addShape(2, quad, {2, 5, 6, 3});
    db.addShape(3, quad, {2, 3, 9, 8});
    db.addShape(4, line, {3, 2});
    db.addShape(5, tria, {1, 2, 4});
    db.addShape(6, tria, {4, 1, 2});
    db.addShape(7, hexa, {1, 2, 3, 4, 7, 8, 9, 10});
    db.addShape(8, hexa, {7, 8, 9, 10, 11, 12, 13, 14});
    db.addShape(9, point, {1});
    db.addShape(10, noShape, {5, 6});
}

group elements(const std::vector<int>& ids) {
    group g;
    for (int e : ids) g.addElementEntity(e);
    return g;
}

const int* xyzOf(int node) {
    for (const auto& n : nodeXyz)
        if (n[0] == node) return n + 1;
    return nullptr;
}

// The skeleton view of the edges, each a scalar line of values 0.
std::string skeletonText(const std::string& name, const edgeList& edges) {
    Lines l = {"$View", name + " 1", "0 0 0", std::to_string(edges.size()) + " 0 0"};
    for (int i = 0; i < 6; ++i) l.push_back("0 0 0");
    l.push_back("0 0 0 0");
    l.push_back("0.0");
    for (const auto& e : edges) {
        const int* a = xyzOf(e.first);
        const int* b = xyzOf(e.second);
        for (int c = 0; c < 3; ++c)
            l.push_back(" " + std::to_string(a[c]) + " " + std::to_string(b[c]));
        l.push_back("0");
        l.push_back("0");
    }
    l.push_back("$EndView");
    return text(l);
}

std::string skeletonBinary(const std::string& name, const edgeList& edges) {
    Lines l = {"$View", name + " 1", "0 0 0", std::to_string(edges.size()) + " 0 0"};
    for (int i = 0; i < 6; ++i) l.push_back("0 0 0");
    l.push_back("0 0 0 0");
    bytes b;
    b.txt(text(l)).i32(1).f64(0.0);
    for (const auto& e : edges) {
        const int* p = xyzOf(e.first);
        const int* q = xyzOf(e.second);
        for (int c = 0; c < 3; ++c) b.f64(p[c]).f64(q[c]);
        b.f64(0.0).f64(0.0);
    }
    return b.txt("\n$EndView\n").data;
}

// A writer on an open view file; body() closes it and gives what follows
// the header.
class viewFile {
public:
    viewFile(gmshDb& db, bool binary, const std::string& name = "views.pos") : f(name) {
        w.setBinary(binary);
        w.setCsId(0);
        w.setDb(&db);
        EXPECT_TRUE(w.open(f.path));
    }
    std::string body() {
        w.close();
        const std::string all = f.bytes();
        const std::string& header = w.getBinary() ? binaryHeader : textHeader;
        EXPECT_EQ(all.compare(0, header.size(), header), 0);
        return all.substr(header.size());
    }
    tempFile f;
    gmsh w;
};

// gmsh reads the file without error and finds that many views in it.
void expectGmshReadsViewCount(const std::string& path, int count) {
    const std::string script = tempPath("gmsh_count.geo");
    writeFile(script, "Merge \"" + path + "\";\nPrintf(\"views %g\", PostProcessing.NbViews);\n");
    std::string out;
    const int status = runGmsh("'" + script + "' -parse_and_exit", out);
    std::remove(script.c_str());
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out.find("Error"), std::string::npos) << out;
    EXPECT_NE(out.find("views " + std::to_string(count) + "\n"), std::string::npos) << out;
}

} // namespace

// ---------------------------------------------------------------------------
// Skeletons

TEST(GmshSkeleton, EdgesDrawnForEachShape) {
    struct Case {
        const char* what;
        std::vector<int> elements;
        edgeList edges;
    };
    const Case cases[] = {
        {"one quadrangle", {1}, {{1, 2}, {1, 4}, {2, 3}, {3, 4}}},
        {"an edge shared by two surfaces is inner",
         {1, 2},
         {{1, 2}, {1, 4}, {2, 5}, {3, 4}, {3, 6}, {5, 6}}},
        {"an edge of three surfaces is a junction",
         {1, 2, 3},
         {{1, 2}, {1, 4}, {2, 3}, {2, 5}, {2, 8}, {3, 4}, {3, 6}, {3, 9}, {5, 6}, {8, 9}}},
        {"a line element is always drawn",
         {1, 2, 4},
         {{1, 2}, {1, 4}, {2, 3}, {2, 5}, {3, 4}, {3, 6}, {5, 6}}},
        {"one hexahedron",
         {7},
         {{1, 2}, {1, 4}, {1, 7}, {2, 3}, {2, 8}, {3, 4}, {3, 9}, {4, 10}, {7, 8}, {7, 10},
          {8, 9}, {9, 10}}},
        {"the edges of a face shared by two volumes are inner",
         {7, 8},
         {{1, 2}, {1, 4}, {1, 7}, {2, 3}, {2, 8}, {3, 4}, {3, 9}, {4, 10}, {7, 11}, {8, 12},
          {9, 13}, {10, 14}, {11, 12}, {11, 14}, {12, 13}, {13, 14}}},
        {"points, shapeless and unknown elements add nothing", {1, 9, 10, 99},
         {{1, 2}, {1, 4}, {2, 3}, {3, 4}}},
    };
    gmshDb db;
    fillModel(db);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            viewFile v(db, false);
            v.w.writeSkeleton(elements(c.elements), "sk a\tb\nc");
            EXPECT_EQ(v.body(), skeletonText("sk_a_b_c", c.edges));
        }
        viewFile v(db, true);
        v.w.writeSkeleton(elements(c.elements), "s");
        EXPECT_EQ(v.body(), skeletonBinary("s", c.edges));
    }
}

// The lines of a skeleton warning: the elements left out, then the line
// of an empty view.
std::string skeletonWarning(const std::string& name, const std::vector<int>& leftOut,
                            const std::string& outcome = "") {
    std::string w = "Warning from \"dataBase::gmsh::writeSkeleton\" :\n   Some problems when "
                    "writing \"" + name + "\"\n";
    if (!leftOut.empty()) w += "   Failed elements :\n";
    for (int e : leftOut) {
        const std::string id = std::to_string(e);
        w += "      " + std::string(10 - id.size(), ' ') + id + "\n";
    }
    if (!outcome.empty()) w += "   " + outcome + "\n";
    return w;
}

// A view of no item, as a skeleton or a mesh view with nothing to draw is
// written: it keeps the places of the views after it.
std::string emptyView(const std::string& name, bool binary) {
    Lines l = {"$View", name + " 1"};
    for (int i = 0; i < 8; ++i) l.push_back("0 0 0");
    l.push_back("0 0 0 0");
    if (!binary) {
        l.push_back("0.0");
        l.push_back("$EndView");
        return text(l);
    }
    bytes b;
    b.txt(text(l)).i32(1).f64(0.0);
    return b.txt("\n$EndView\n").data;
}

TEST(GmshSkeleton, NothingToDrawWritesAnEmptyView) {
    gmshDb db;
    fillModel(db);
    const struct {
        std::vector<int> elements;
        std::string outcome;
    } cases[] = {
        {{}, "The group holds no element: the view is empty"},
        // Every edge of the two triangles is met twice.
        {{5, 6}, "No edge to draw: the view is empty"},
    };
    for (bool binary : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.outcome);
            viewFile v(db, binary);
            CoutCapture out;
            v.w.writeSkeleton(elements(c.elements), "none");
            EXPECT_EQ(out.str(), skeletonWarning("none", {}, c.outcome));
            EXPECT_EQ(v.body(), emptyView("none", binary));
        }
        // The mesh view of a group without elements, empty too.
        viewFile v(db, binary);
        CoutCapture out;
        v.w.writeMesh(elements({}), "no mesh");
        EXPECT_EQ(out.str(), "Warning from \"dataBase::gmsh::writeMesh\" :\n"
                             "   Some problems when writing \"no mesh\"\n"
                             "   The group holds no element: the view is empty\n");
        EXPECT_EQ(v.body(), emptyView("no_mesh", binary));
    }
    // The system is still checked for a group without elements.
    viewFile v(db, false);
    v.w.setCsId(7);
    CoutCapture out;
    expectErr([&] { v.w.writeSkeleton(elements({}), "none"); });
    EXPECT_EQ(printed(out), raisedLines(gmshCpp, "dataBase::gmsh::checkCsDb",
                                        "coordinate system must be rectangular") +
                                tracedLines(gmshCpp, "dataBase::gmsh::checkCsDb") +
                                tracedLines(gmshCpp, "dataBase::gmsh::writeSkeleton"));
    EXPECT_EQ(v.body(), "");
}

// An element tied to the ground (a corner at id 0), to a point that the
// model passes over (a scalar point) or to one that it lacks, a point
// without any node, and an element that the model lacks, are left out of
// the skeleton and named in the warning.
TEST(GmshSkeleton, ElementsWithACornerWithoutPosition) {
    gmshDb db;
    fillModel(db);
    db.addShape(11, line, {1, 0});
    db.addShape(12, line, {2, 60});
    db.scalarPoints.insert(60);
    db.addShape(13, line, {1, 50});
    db.addShape(14, quad, {1, 2, 3, 0});
    // A spring between scalar points: a point without corners, not asked for
    // its corner list.
    db.addShape(15, point, {}).failCorners = true;
    const edgeList quad1 = {{1, 2}, {1, 4}, {2, 3}, {3, 4}};
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary);
        {
            viewFile v(db, binary);
            CoutCapture out;
            v.w.writeSkeleton(elements({1, 11, 12, 13, 14, 15, 99}), "sk");
            EXPECT_EQ(out.str(), skeletonWarning("sk", {11, 12, 13, 14, 15, 99}));
            EXPECT_EQ(v.body(), binary ? skeletonBinary("sk", quad1) : skeletonText("sk", quad1));
        }
        viewFile v(db, binary);
        CoutCapture out;
        v.w.writeSkeleton(elements({11, 12}), "sk");
        EXPECT_EQ(out.str(),
                  skeletonWarning("sk", {11, 12}, "Nothing could be drawn: the view is empty"));
        EXPECT_EQ(v.body(), emptyView("sk", binary));
    }
}

// ---------------------------------------------------------------------------
// Mesh views

// The mesh view is the view of a scalar result that holds each element's id
// at its centre, in single precision.
TEST(GmshMeshView, IsTheViewOfTheElementIds) {
    gmshDb db;
    fillModel(db);
    db.addShape(16777217, tria, {1, 2, 3});
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary);
        viewFile mesh(db, binary, "mesh_view.pos");
        mesh.w.writeMesh(elements({1, 7, 16777217}), "m e");
        viewFile ids(db, binary, "ids_view.pos");
        ids.w.writeResult(makeResult(0, {{1, -999, -999, 0, {1}},
                                         {7, -999, -999, 0, {7}},
                                         {16777217, -999, -999, 0, {16777216.0f}}}),
                          "m e", "ElemCenters");
        const std::string body = mesh.body();
        EXPECT_EQ(body, ids.body());
        EXPECT_EQ(body.compare(0, 12, "$View\nm_e 1\n"), 0);
    }
    // Ids below 1, which a view leaves out, and an element that the model
    // lacks, which it reports, alike; and so a view written empty for want
    // of anything to draw.
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary);
        for (const std::vector<int>& list :
             {std::vector<int>{-3, 0, 1, 7}, std::vector<int>{1, 99}, std::vector<int>{99},
              std::vector<int>{-3, 0}}) {
            std::vector<entry> entries;
            for (int e : list) entries.push_back({e, -999, -999, 0, {static_cast<float>(e)}});
            viewFile mesh(db, binary, "mesh_view.pos");
            std::string meshPrinted, idsPrinted;
            {
                CoutCapture out;
                mesh.w.writeMesh(elements(list), "m");
                meshPrinted = out.str();
            }
            viewFile ids(db, binary, "ids_view.pos");
            {
                CoutCapture out;
                ids.w.writeResult(makeResult(0, entries), "m", "ElemCenters");
                idsPrinted = out.str();
            }
            const bool nothing = list.back() < 1 || list.front() == 99;
            const std::string meshBody = mesh.body();
            EXPECT_EQ(meshBody, ids.body());
            if (nothing) {
                EXPECT_EQ(meshBody, emptyView("m", binary));
            }
            EXPECT_EQ(meshPrinted, idsPrinted);
        }
    }
}

// The element views leave out an element tied to the ground, or to a point
// that the model passes over, and report it by its first key: a spring
// between a grid point and the ground, or a point without any corner (a
// spring between scalar points). The rest of the view is drawn, by grid
// point or from the model's positions alike.
TEST(GmshMeshView, ElementsWithACornerWithoutPositionAreReported) {
    gmshDb db;
    fillModel(db);
    db.addShape(11, line, {1, 0});
    db.addShape(12, line, {2, 60});
    db.scalarPoints.insert(60);
    db.addShape(15, point, {});
    const std::string warning = "Warning from \"dataBase::gmsh::writeResult\" :\n"
                                "   Some problems when writing \"m\"\n   Failed keys :\n";
    const auto key = [](int e) {
        const std::string id = std::to_string(e);
        return "      " + std::string(10 - id.size(), ' ') + id +
               "      -999      -999         0\n";
    };
    for (bool binary : {false, true}) {
        for (const std::vector<int>& list :
             {std::vector<int>{1, 11, 15}, std::vector<int>{1, 11, 12, 15}}) {
            SCOPED_TRACE(std::to_string(binary) + " " + std::to_string(list.size()));
            viewFile mesh(db, binary, "mesh_view.pos");
            CoutCapture out;
            mesh.w.writeMesh(elements(list), "m");
            viewFile one(db, binary, "ids_view.pos");
            one.w.writeMesh(elements({1}), "m");
            std::string expected = warning;
            for (int e : list)
                if (e != 1) expected += key(e);
            EXPECT_EQ(out.str(), expected);
            EXPECT_EQ(mesh.body(), one.body());
        }
    }
    viewFile v(db, false);
    CoutCapture out;
    v.w.writeMesh(elements({11, 15}), "m");
    EXPECT_EQ(out.str(),
              warning + key(11) + key(15) + "   Nothing could be drawn: the view is empty\n");
    EXPECT_EQ(v.body(), emptyView("m", false));
}

// ---------------------------------------------------------------------------
// View files

TEST(GmshViewFile, EmptyListsGiveTheHeaderAloneWhateverTheDatabase) {
    gmshDb db;
    fillModel(db);
    std::vector<const result*> results;
    std::vector<const group*> groups;
    const std::vector<std::string> names;
    for (bool binary : {false, true}) {
        tempFile f("empty_lists.pos");
        gmsh::writeRMSs(7, nullptr, f.path, binary, results, names, names, groups, names, groups,
                        names);
        EXPECT_EQ(f.bytes(), binary ? binaryHeader : textHeader);
    }
}

TEST(GmshViewFile, ResultsThenMeshesThenSkeletons) {
    gmshDb db;
    fillModel(db);
    const result r = makeResult(0, {{-999, 1, -999, 0, {2}}, {-999, 5, -999, 0, {7}}});
    const group quads = elements({1, 2});
    const group hexas = elements({7, 8});
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary);
        tempFile f("rmss.pos");
        std::vector<const result*> results = {&r};
        std::vector<const group*> meshes = {&quads, &hexas, &quads};
        std::vector<const group*> skeletons = {&hexas};
        gmsh::writeRMSs(0, &db, f.path, binary, results, {"r"}, {"Nodes"}, meshes,
                        {"m1", "m2", "m3"}, skeletons, {"s"});

        viewFile v(db, binary, "rmss_parts.pos");
        v.w.writeResult(r, "r", "Nodes");
        v.w.writeMesh(quads, "m1");
        v.w.writeMesh(hexas, "m2");
        v.w.writeMesh(quads, "m3");
        v.w.writeSkeleton(hexas, "s");
        EXPECT_EQ(f.bytes(), (binary ? binaryHeader : textHeader) + v.body());
        if (gmshInstalled()) expectGmshReadsViews(f.path, {"2 7", "1 2", "7 8", "1 2", "0 0"});
    }
}

TEST(GmshViewFile, ListSizesAreCheckedListByList) {
    gmshDb db;
    fillModel(db);
    const result r = makeResult(0, {{-999, 1, -999, 0, {2}}});
    const group quads = elements({1});
    std::vector<const result*> results = {&r, &r, &r};
    std::vector<const group*> groups = {&quads, &quads};
    const Lines rmssTrace = tracedLines(gmshCpp, "dataBase::gmsh::writeRMSs");
    {
        tempFile f("sizes_results.pos");
        CoutCapture out;
        expectErr([&] {
            gmsh::writeRMSs(0, &db, f.path, false, results, {"a", "b", "c"}, {"Nodes", "Nodes"},
                            groups, {"m", "n"}, groups, {"s", "t"});
        });
        EXPECT_EQ(printed(out), raisedLines(gmshCpp, "dataBase::gmsh::writeResults",
                                            "all arguments sizes must match") +
                                    tracedLines(gmshCpp, "dataBase::gmsh::writeResults") +
                                    rmssTrace);
        EXPECT_EQ(f.bytes(), textHeader);
    }
    {
        tempFile f("sizes_meshes.pos");
        std::vector<const result*> one = {&r};
        CoutCapture out;
        expectErr([&] {
            gmsh::writeRMSs(0, &db, f.path, false, one, {"a"}, {"Nodes"}, groups, {"m"},
                            groups, {"s", "t"});
        });
        EXPECT_EQ(printed(out), raisedLines(gmshCpp, "dataBase::gmsh::writeMeshes",
                                            "all arguments sizes must match") +
                                    tracedLines(gmshCpp, "dataBase::gmsh::writeMeshes") +
                                    rmssTrace);
        // The result view stays.
        viewFile v(db, false, "sizes_parts.pos");
        v.w.writeResult(r, "a", "Nodes");
        EXPECT_EQ(f.bytes(), textHeader + v.body());
    }
}

// The name line of every view kind: an empty name is written "_", as Gmsh
// would otherwise take the step count for the name; a name of 255 bytes as
// it is; a longer one, which Gmsh cannot read, is refused before anything of
// the view is written, and by writeRMSs before the file is opened, naming
// the view by its place in the file.
TEST(GmshViewFile, NamesGmshCannotReadAreWrittenSoOrRefused) {
    gmshDb db;
    fillModel(db);
    const result r = makeResult(0, {{-999, 1, -999, 0, {2}}});
    const group quads = elements({1});
    const std::string longest(255, 'n');
    const std::string tooLong(256, 'n');
    struct kind {
        const char* function;
        std::function<void(gmsh&, const std::string&)> write;
    };
    const kind kinds[] = {
        {"dataBase::gmsh::writeResult",
         [&r](gmsh& w, const std::string& n) { w.writeResult(r, n, "Nodes"); }},
        {"dataBase::gmsh::writeMesh",
         [&quads](gmsh& w, const std::string& n) { w.writeMesh(quads, n); }},
        {"dataBase::gmsh::writeSkeleton",
         [&quads](gmsh& w, const std::string& n) { w.writeSkeleton(quads, n); }},
    };
    for (const kind& k : kinds) {
        SCOPED_TRACE(k.function);
        for (const std::string& name : {std::string(), longest}) {
            viewFile v(db, false);
            k.write(v.w, name);
            const std::string body = v.body();
            const std::string line = (name.empty() ? "_" : name) + " 1\n";
            EXPECT_EQ(body.compare(0, 6 + line.size(), "$View\n" + line), 0) << body;
        }
        viewFile v(db, false);
        k.write(v.w, "before");
        CoutCapture out;
        expectErr([&] { k.write(v.w, tooLong); });
        EXPECT_EQ(printed(out),
                  raisedLines(gmshCpp, k.function,
                              "the name of the view holds 256 bytes, more than the 255 that Gmsh "
                              "reads") +
                      tracedLines(gmshCpp, k.function));
        viewFile alone(db, false, "alone.pos");
        k.write(alone.w, "before");
        EXPECT_EQ(v.body(), alone.body());
    }
    // The third view's name: the file that was there stays.
    tempFile f("long_name.pos");
    writeFile(f.path, "former");
    std::vector<const result*> results = {&r};
    std::vector<const group*> meshes = {&quads};
    std::vector<const group*> skeletons = {&quads};
    CoutCapture out;
    expectErr([&] {
        gmsh::writeRMSs(0, &db, f.path, false, results, {"r"}, {"Nodes"}, meshes, {""}, skeletons,
                        {tooLong});
    });
    EXPECT_EQ(printed(out),
              raisedLines(gmshCpp, "dataBase::gmsh::writeRMSs",
                          "the name of view 2 holds 256 bytes, more than the 255 that Gmsh reads") +
                  tracedLines(gmshCpp, "dataBase::gmsh::writeRMSs"));
    EXPECT_EQ(f.bytes(), "former");
}

// Every view kind (scalar, vector and tensor values at the four locations,
// mesh views and skeletons) in both forms, as gmsh itself reads them.
TEST(GmshViewFile, GmshReadsEveryViewKindInBothForms) {
    if (!gmshInstalled()) GTEST_SKIP() << "gmsh is not installed";
    gmshDb db;
    fillModel(db);
    const std::vector<float> s = {3};
    const std::vector<float> v = {1, 2, 3};
    const std::vector<float> t = {1, 2, 3, 4, 5, 6};
    std::vector<result> rs;
    std::vector<std::string> names, locations;
    int order = 0;
    for (const auto* vals : {&s, &v, &t}) {
        rs.push_back(makeResult(order, {{1, -999, -999, 0, *vals}, {7, -999, -999, 0, *vals}}));
        names.push_back("centres " + std::to_string(order));
        locations.push_back("ElemCenters");
        rs.push_back(makeResult(order, {{1, -999, -999, 0, *vals}}));
        names.push_back("points " + std::to_string(order));
        locations.push_back("ElemCenterPoints");
        rs.push_back(makeResult(order, {{1, 1, -999, 0, *vals}, {1, 3, -999, 0, *vals},
                                        {4, 2, -999, 0, *vals}, {4, 3, -999, 0, *vals}}));
        names.push_back("corners " + std::to_string(order));
        locations.push_back("ElemCorners");
        rs.push_back(makeResult(order, {{-999, 1, -999, 0, *vals}, {-999, 9, -999, 0, *vals}}));
        names.push_back("nodes " + std::to_string(order));
        locations.push_back("Nodes");
        ++order;
    }
    std::vector<const result*> results;
    for (const result& r : rs) results.push_back(&r);
    const group all = elements({1, 2, 3, 4, 5, 7, 8});
    std::vector<const group*> groups = {&all};
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary);
        tempFile f("every_kind.pos");
        gmsh::writeRMSs(0, &db, f.path, binary, results, names, locations, groups, {"mesh"},
                        groups, {"skeleton"});
        expectGmshReadsViewCount(f.path, static_cast<int>(results.size()) + 2);
    }
}
