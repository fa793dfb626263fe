// The element systems of solids in either numbering, against axes worked out
// here apart: the rotation nearest to the directions r, s, t between opposite
// faces (edges of a CTETRA), x, y, z lying symmetrically about them, or
// about r, s and -t when the corners turn the other way round. A solid of
// either numbering gets a right-handed system; so does every solid of the
// real models, mirrored ones among them.

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/coordSys/coordSys.hpp"
#include "COMMON/result/result.hpp"
#include "NASTRAN/coordSys/coordSys.hpp"
#include "NASTRAN/elemprop/elemprop.hpp"
#include "NASTRAN/element/element_support.hpp"
#include "NASTRAN/node/node.hpp"
#include "support/fixtures.hpp"

namespace {

using dravik::algebra::vector3;
using vec3 = std::array<double, 3>;
using mat3 = std::array<vec3, 3>;  // three columns

vec3 sub(const vec3& a, const vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const vec3& a, const vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
vec3 cross(const vec3& a, const vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
vec3 scaled(const vec3& a, double f) { return {a[0] * f, a[1] * f, a[2] * f}; }
vec3 mean(const std::vector<vec3>& P, std::initializer_list<int> corners) {
    vec3 m{0, 0, 0};
    for (int k : corners)
        for (int c = 0; c < 3; ++c) m[c] += P[k - 1][c];
    return scaled(m, 1.0 / static_cast<double>(corners.size()));
}
vec3 toVec(const vector3& v) { return {v(0), v(1), v(2)}; }

// The eigenvalues and eigenvectors (columns of V) of a symmetric matrix, by
// Jacobi rotations.
void symmetricEigen(double S[3][3], double lambda[3], double V[3][3]) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) V[i][j] = i == j;
    for (int sweep = 0; sweep < 50; ++sweep) {
        double off = 0;
        for (int p = 0; p < 3; ++p)
            for (int q = p + 1; q < 3; ++q) off += S[p][q] * S[p][q];
        if (off < 1e-30) break;
        for (int p = 0; p < 3; ++p)
            for (int q = p + 1; q < 3; ++q) {
                if (std::fabs(S[p][q]) < 1e-300) continue;
                const double theta = (S[q][q] - S[p][p]) / (2 * S[p][q]);
                const double t = (theta >= 0 ? 1 : -1) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
                const double c = 1 / std::sqrt(t * t + 1), s = t * c;
                for (int k = 0; k < 3; ++k) {
                    const double skp = S[k][p], skq = S[k][q];
                    S[k][p] = c * skp - s * skq;
                    S[k][q] = s * skp + c * skq;
                }
                for (int k = 0; k < 3; ++k) {
                    const double spk = S[p][k], sqk = S[q][k];
                    S[p][k] = c * spk - s * sqk;
                    S[q][k] = s * spk + c * sqk;
                }
                for (int k = 0; k < 3; ++k) {
                    const double vkp = V[k][p], vkq = V[k][q];
                    V[k][p] = c * vkp - s * vkq;
                    V[k][q] = s * vkp + c * vkq;
                }
            }
    }
    for (int i = 0; i < 3; ++i) lambda[i] = S[i][i];
}

// The rotation nearest to the columns R: R (R^T R)^(-1/2), whose columns
// make with those of R a symmetric, positive definite matrix of dot products.
mat3 nearestRotation(const mat3& R) {
    double S[3][3], lambda[3], V[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) S[i][j] = dot(R[i], R[j]);
    symmetricEigen(S, lambda, V);
    double inv[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            inv[i][j] = 0;
            for (int k = 0; k < 3; ++k) inv[i][j] += V[i][k] * V[j][k] / std::sqrt(lambda[k]);
        }
    mat3 E;
    for (int j = 0; j < 3; ++j)
        for (int c = 0; c < 3; ++c) {
            E[j][c] = 0;
            for (int i = 0; i < 3; ++i) E[j][c] += R[i][c] * inv[i][j];
        }
    return E;
}

struct solidFrame {
    vec3 origin;
    mat3 axes;      // x, y, z
    bool mirrored;  // r, s, t left-handed
};

// The element system of a solid of kind 55, 41 or 73 from its corner
// positions P1, P2, ...
solidFrame expectedFrame(int kind, const std::vector<vec3>& P) {
    vec3 r, s, t, O;
    if (kind == 55) {
        r = sub(mean(P, {3, 4}), mean(P, {1, 2}));
        s = sub(mean(P, {2, 4}), mean(P, {1, 3}));
        t = sub(mean(P, {2, 3}), mean(P, {1, 4}));
        O = P[0];
    } else if (kind == 41) {
        r = sub(mean(P, {2, 5}), mean(P, {1, 4}));
        s = sub(mean(P, {3, 6}), mean(P, {1, 4}));
        t = sub(mean(P, {4, 5, 6}), mean(P, {1, 2, 3}));
        O = mean(P, {1, 4});
    } else {
        r = sub(mean(P, {2, 3, 6, 7}), mean(P, {1, 4, 5, 8}));
        s = sub(mean(P, {3, 4, 7, 8}), mean(P, {1, 2, 5, 6}));
        t = sub(mean(P, {5, 6, 7, 8}), mean(P, {1, 2, 3, 4}));
        O = mean(P, {1, 2, 3, 4, 5, 6, 7, 8});
    }
    const bool mirrored = dot(cross(r, s), t) < 0;
    return {O, nearestRotation({r, s, mirrored ? scaled(t, -1) : t}), mirrored};
}

// The corner positions of a solid in basic coordinates.
std::vector<vec3> cornerPositions(const dataBase& db, const element& e) {
    std::vector<vec3> P;
    const int* c = e.getCornerNodes();
    const int n = e.getNbrCornerNodes();
    std::vector<int> ids(c, c + n);
    for (int id : ids) {
        vector3 p;
        db.getNode(id)->fillCoords(db, 0, p);
        P.push_back(toVec(p));
    }
    return P;
}

double scale(const std::vector<vec3>& P) {
    double m = 1e-30;
    for (const vec3& p : P)
        for (const vec3& q : P) m = std::max(m, std::sqrt(dot(sub(p, q), sub(p, q))));
    return m;
}

// The local system of the solid at each of its positions against the
// expected one; answers whether it is numbered the other way round.
bool checkSolid(const dataBase& db, const element& e, const std::string& where) {
    const std::vector<vec3> P = cornerPositions(db, e);
    const solidFrame want = expectedFrame(e.getType(), P);
    const double size = scale(P);
    std::vector<int> positions{-999};
    const int* c = e.getCornerNodes();
    positions.insert(positions.end(), c, c + e.getNbrCornerNodes());
    std::unique_ptr<dravik::common::coordSys> held;
    for (int pos : positions) {
        SCOPED_TRACE(where + " " + e.getTypeName() + " " + std::to_string(e.getId()) + " at " +
                     std::to_string(pos));
        EXPECT_TRUE(e.fillLocalCoordSys(db, held, pos));
        EXPECT_EQ(held->getId(), -1);
        vector3 O, V[3];
        held->getDefinitionWrt0(O, V[0], V[1], V[2]);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(O(k), want.origin[k], 1e-5 * std::max(1.0, std::fabs(want.origin[k])) + 1e-6 * size);
        for (int a = 0; a < 3; ++a)
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(V[a](k), want.axes[a][k], 2e-4) << "axis " << a + 1;
        EXPECT_GT(dot(cross(toVec(V[0]), toVec(V[1])), toVec(V[2])), 0.999);
        // The normal of a solid is its local z axis.
        vector3 n;
        e.fillNormalVectorWrt0(db, pos, n);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(n(k), want.axes[2][k], 2e-4);
    }
    // The ijk system: x from G1 to G2, z normal to G1, G2, G3 by the
    // right-hand rule, whichever way the corners turn.
    EXPECT_TRUE(e.fillIjkCoordSys(db, held));
    vector3 O, V[3];
    held->getDefinitionWrt0(O, V[0], V[1], V[2]);
    const vec3 e12 = sub(P[1], P[0]), normal = cross(e12, sub(P[2], P[0]));
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(V[0](k), e12[k] / std::sqrt(dot(e12, e12)), 2e-4) << where;
        EXPECT_NEAR(V[2](k), normal[k] / std::sqrt(dot(normal, normal)), 2e-4) << where;
    }
    return want.mirrored;
}

vector3 vec(double x, double y, double z) {
    vector3 v;
    v.fillComponents(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    return v;
}

// Corners of the reference shapes, numbered the usual way round (G1 to G4
// counter-clockwise seen from G5 to G8).
const std::vector<vec3> tetraCorners = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
const std::vector<vec3> regularTetraCorners = {{0, 0, 0}, {1, 0, 1}, {1, 1, 0}, {0, 1, 1}};
const std::vector<vec3> pentaCorners = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0},
                                        {0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
const std::vector<vec3> cubeCorners = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                       {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};

// The same shape in the other numbering: the faces counted from the other
// side (a CHEXA's G1 to G4 exchanged with G5 to G8, a CPENTA's triangles),
// or, for a CTETRA, G2 and G3 exchanged.
std::vector<int> otherWayRound(int kind) {
    if (kind == 55) return {1, 3, 2, 4};
    if (kind == 41) return {4, 5, 6, 1, 2, 3};
    return {5, 6, 7, 8, 1, 2, 3, 4};
}

// A shape stretched, sheared, turned and moved: the axes no longer follow
// the basic ones and the three directions differ in length.
vec3 distorted(const vec3& p) {
    const vec3 q = {2.0 * p[0] + 0.3 * p[1], 1.2 * p[1] + 0.1 * p[2], 0.7 * p[2] + 0.05 * p[0]};
    const double c = std::cos(0.6), s = std::sin(0.6);
    return {c * q[0] - s * q[2] + 40, q[1] - 7, s * q[0] + c * q[2] + 3};
}

struct solidModel {
    dataBase db;
    int nextGrid = 1;
    // A solid of the kind with these corners (mid-side grid points too for
    // the higher-order forms), numbered in the order given.
    const element& add(const std::string& card, int id, const std::vector<vec3>& corners,
                       const std::vector<int>& order, bool midSide) {
        std::vector<std::string> fields{std::to_string(id), "1"};
        std::vector<int> grids;
        for (int k : order) {
            const vec3& p = corners[k - 1];
            db.getNodes()[nextGrid] =
                dravik::nastran::node(nextGrid, 0, vec(p[0], p[1], p[2]), 0);
            grids.push_back(nextGrid++);
        }
        for (int g : grids) fields.push_back(std::to_string(g));
        if (midSide) {
            // A mid-side grid point on each edge of the first face.
            for (std::size_t k = 0; k < grids.size() / 2; ++k) {
                const vec3& a = corners[order[k] - 1];
                const vec3& b = corners[order[(k + 1) % (grids.size() / 2)] - 1];
                db.getNodes()[nextGrid] = dravik::nastran::node(
                    nextGrid, 0, vec((a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2), 0);
                fields.push_back(std::to_string(nextGrid++));
            }
        }
        element::scanBdfCard(db, cardOf(card, fields));
        return db.getElements().at(id);
    }
};

// Every solid of the models read, against the expected systems; the models
// that cannot be read and the solids numbered the other way round are
// counted.
struct walkCounts {
    std::size_t models = 0, solids = 0, mirrored = 0, offGrid = 0;
    std::vector<std::string> notRead;
    std::map<std::string, std::set<int>> mirroredIds;
};

void walkModels(const std::string& relative, walkCounts& counts) {
    std::vector<std::string> paths;
    for (const auto& e :
         std::filesystem::recursive_directory_iterator(testing_support::nastranFixture(relative))) {
        std::string ext = e.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
        if (e.is_regular_file() && (ext == ".op2" || ext == ".bdf" || ext == ".dat"))
            paths.push_back(e.path().string());
    }
    std::sort(paths.begin(), paths.end());
    for (const std::string& path : paths) {
        dataBase db;
        {
            testing_support::CoutCapture quiet;
            try {
                if (path.size() > 4 && path.compare(path.size() - 4, 4, ".op2") == 0)
                    db.readOp2(path, "Model", {}, {}, {}, -1);
                else
                    db.readBdf(path, {}, "", {}, false, false);
            } catch (...) {
                counts.notRead.push_back(path);
                continue;
            }
        }
        bool hasSolids = false;
        for (const auto& entry : db.getElements()) {
            const element& e = entry.second;
            const int kind = e.getType();
            if (kind != 55 && kind != 41 && kind != 73) continue;
            hasSolids = true;
            ++counts.solids;
            // A deck read without the file of its grid points.
            const int* c = e.getCornerNodes();
            if (std::any_of(c, c + e.getNbrCornerNodes(), [&](int g) { return db.getNode(g) == nullptr; })) {
                ++counts.offGrid;
                continue;
            }
            const std::string name = std::filesystem::path(path).filename().string();
            if (checkSolid(db, e, name)) {
                ++counts.mirrored;
                counts.mirroredIds[name].insert(e.getId());
            }
        }
        counts.models += hasSolids;
    }
}

} // namespace

TEST(NastranSolidAxes, EitherNumberingGivesARightHandedSystemNearestItsDirections) {
    // Each reference shape, then distorted, in the manual's numbering and the
    // other way round, with and without mid-side grid points: the unit cube
    // and the regular tetrahedron have three directions of one length, where
    // a numbering the other way round used to leave the frame undefined.
    struct shape {
        const char* card;
        int kind;
        const std::vector<vec3>* corners;
    };
    const shape shapes[] = {{"CTETRA", 55, &tetraCorners},
                            {"CTETRA", 55, &regularTetraCorners},
                            {"CPENTA", 41, &pentaCorners},
                            {"CHEXA", 73, &cubeCorners}};
    solidModel m;
    int id = 1;
    for (const shape& sh : shapes)
        for (bool distort : {false, true})
            for (bool mirrored : {false, true})
                for (bool midSide : {false, true}) {
                    std::vector<vec3> corners = *sh.corners;
                    if (distort) std::transform(corners.begin(), corners.end(), corners.begin(), distorted);
                    std::vector<int> order(corners.size());
                    for (std::size_t k = 0; k < order.size(); ++k) order[k] = static_cast<int>(k) + 1;
                    if (mirrored) order = otherWayRound(sh.kind);
                    const element& e = m.add(sh.card, id++, corners, order, midSide);
                    EXPECT_EQ(checkSolid(m.db, e, "reference"), mirrored) << sh.card;
                }
}

TEST(NastranSolidAxes, TheMirrorImageOfASolidHasTheMirrorImageOfItsXAndYAxes) {
    // A distorted CHEXA and its image in the plane x = 0, numbered alike (so
    // the other way round): x and y are the images of the first solid's, z
    // is then opposite the image of its z.
    solidModel m;
    std::vector<vec3> corners = cubeCorners, image;
    std::transform(corners.begin(), corners.end(), corners.begin(), distorted);
    for (const vec3& p : corners) image.push_back({-p[0], p[1], p[2]});
    const std::vector<int> order{1, 2, 3, 4, 5, 6, 7, 8};
    const element& a = m.add("CHEXA", 1, corners, order, false);
    const element& b = m.add("CHEXA", 2, image, order, false);
    std::unique_ptr<dravik::common::coordSys> ha, hb;
    ASSERT_TRUE(a.fillLocalCoordSys(m.db, ha, -999));
    ASSERT_TRUE(b.fillLocalCoordSys(m.db, hb, -999));
    vector3 O, A[3], B[3];
    ha->getDefinitionWrt0(O, A[0], A[1], A[2]);
    hb->getDefinitionWrt0(O, B[0], B[1], B[2]);
    const float sign[3] = {1, 1, -1};
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(B[axis](0), -sign[axis] * A[axis](0), 1e-5f) << axis;
        EXPECT_NEAR(B[axis](1), sign[axis] * A[axis](1), 1e-5f) << axis;
        EXPECT_NEAR(B[axis](2), sign[axis] * A[axis](2), 1e-5f) << axis;
    }
    // Directions in one plane give no frame.
    vector3 x, y, z;
    testing_support::CoutCapture out;
    testing_support::expectErr(
        [&] { element::rst2elemVects(vec(1, 0, 0), vec(0, 1, 0), vec(1, 1, 0), x, y, z); });
    EXPECT_TRUE(testing_support::printed(out.lines(), "degenerate element geometry."));
}

TEST(NastranSolidAxes, SolidsOfTheRealModelsTakeTheSystemNearestTheirDirections) {
    PELOMARIX_NEEDS_FIXTURE("");
    PELOMARIX_NEEDS_FIXTURE("../../corpus/nastran");
    walkCounts counts;
    walkModels("", counts);
    walkModels("../../corpus/nastran", counts);
    std::cout << counts.models << " models with solids, " << counts.solids << " solids, "
              << counts.mirrored << " numbered the other way round, " << counts.offGrid
              << " on grid points the deck lacks; " << counts.notRead.size()
              << " files not read as a model" << std::endl;
    // What the real files hold: the solver ran these numbered the other way
    // round; four of the CTETRA of ehbus69 are regular tetrahedra.
    EXPECT_EQ(counts.mirroredIds["dmg401ns.bdf"], (std::set<int>{2, 3}));
    const std::set<int> ehbus = counts.mirroredIds["ehbus69.op2"];
    for (int id : {505, 515, 5005, 50005}) EXPECT_EQ(ehbus.count(id), 1u) << id;
    EXPECT_EQ(ehbus.size(), 12u);
    EXPECT_EQ(counts.mirroredIds["randvar2.bdf"], (std::set<int>{6801}));
}

TEST(NastranSolidAxes, StressesOfMirroredSolidsTurnToTheirElementSystemAndBack) {
    // The stress tensors of ehbus69, in basic, turned into the systems of
    // their solids (twelve CTETRA of the other numbering among them), then
    // back.
    PELOMARIX_NEEDS_FIXTURE("../../corpus/nastran/models/other/ehbus69.op2");
    dataBase db;
    {
        testing_support::CoutCapture quiet;
        db.readOp2(testing_support::nastranFixture("../../corpus/nastran/models/other/ehbus69.op2"),
                   "Model", {}, {}, {}, -1);
        db.readOp2(testing_support::nastranFixture("../../corpus/nastran/models/other/ehbus69.op2"),
                   "Results", {}, {}, {}, -1);
    }
    std::size_t turned = 0;
    for (const auto& stored : db.getResults()) {
        if (stored.first.getResId() != "Stress Tensor") continue;
        const dravik::result& original = *stored.second;
        dravik::result res(original);
        dravik::common::coordSys basic;
        basic.setToZero();
        const vector3 none;
        testing_support::CoutCapture quiet;
        res.modifyRefCoordSys(db, -9999, basic, none, -1, basic, none);
        for (const auto& entry : res.getData()) {
            const int elemId = entry.first.getElemId();
            const element* e = static_cast<const element*>(db.getElement(elemId));
            if (e == nullptr || (e->getType() != 55 && e->getType() != 41 && e->getType() != 73)) continue;
            const auto before = original.getData().find(entry.first);
            ASSERT_NE(before, original.getData().end());
            if (before->second.getCid() != 0) continue;
            ASSERT_EQ(entry.second.getCid(), -1);
            const solidFrame f = expectedFrame(e->getType(), cornerPositions(db, *e));
            const float* s0 = before->second.getConstVals();
            const double S[3][3] = {{s0[0], s0[3], s0[5]}, {s0[3], s0[1], s0[4]}, {s0[5], s0[4], s0[2]}};
            const float* got = entry.second.getConstVals();
            const int comps[6][2] = {{0, 0}, {1, 1}, {2, 2}, {0, 1}, {1, 2}, {2, 0}};
            double norm = 1e-3;
            for (int k = 0; k < 6; ++k) norm = std::max(norm, std::fabs(static_cast<double>(s0[k])));
            for (int k = 0; k < 6; ++k) {
                const vec3& a = f.axes[comps[k][0]];
                const vec3& b = f.axes[comps[k][1]];
                double want = 0;
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j) want += a[i] * S[i][j] * b[j];
                EXPECT_NEAR(got[k], want, 1e-3 * norm) << "element " << elemId << " component " << k;
            }
            ++turned;
        }
        res.modifyRefCoordSys(db, -9999, basic, none, 0, basic, none);
        for (const auto& entry : res.getData()) {
            const auto before = original.getData().find(entry.first);
            if (before->second.getCid() != 0) continue;
            const float* a = before->second.getConstVals();
            const float* b = entry.second.getConstVals();
            double norm = 1e-3;
            for (int k = 0; k < 6; ++k) norm = std::max(norm, std::fabs(static_cast<double>(a[k])));
            for (int k = 0; k < 6; ++k) EXPECT_NEAR(b[k], a[k], 1e-4 * norm);
        }
    }
    EXPECT_GT(turned, 0u);
}

TEST(NastranSolidAxes, ElementAxesOfMirroredSolidsInEverySystem) {
    // dmg401ns: CPENTA 2 and CHEXA 3 numbered the other way round, CPENTA 1
    // not. Their axes in basic are those expected; every other system the
    // axes can be asked in gives them too (matCS, plyCS and lamCS leave
    // them, the layered PCOMPS property being one the reader does not keep).
    PELOMARIX_NEEDS_FIXTURE("../../corpus/nastran/models/other/dmg401ns.bdf");
    dataBase db;
    testing_support::CoutCapture quiet;
    db.readBdf(testing_support::nastranFixture("../../corpus/nastran/models/other/dmg401ns.bdf"), {},
               "", {}, false, false);
    for (int cs : {-1, -2, -3, -4, -5, -6, 0, -9999}) {
        SCOPED_TRACE(cs);
        EXPECT_NO_THROW(db.generateElemAxesResults("lc", "sc", cs));
    }
    db.generateElemAxesResults("lc", "sc", 0);
    for (int id : {1, 2, 3}) {
        const element& e = db.getElements().at(id);
        const solidFrame f = expectedFrame(e.getType(), cornerPositions(db, e));
        EXPECT_EQ(f.mirrored, id != 1) << id;
        for (int axis = 0; axis < 3; ++axis) {
            dravik::result axes;
            ASSERT_TRUE(db.getResultCopy(dravik::common::dataBase::key("lc", "sc", "Axis " + std::to_string(axis + 1)), axes));
            const auto entry = axes.getData().find(dravik::result::key(id, -999, -999, 0));
            ASSERT_NE(entry, axes.getData().end());
            EXPECT_EQ(entry->second.getCid(), 0);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(entry->second.getConstVals()[k], f.axes[axis][k], 2e-4) << id << " " << axis;
        }
    }
}
