// The OP2 reading driver and the table readers on small written files, in
// both byte orders, for the forms and the faults the real files lack.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/group/group.hpp"
#include "COMMON/util/err.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/op2/entryLayouts.hpp"
#include "NASTRAN/op2/resElType.hpp"
#include "NASTRAN/op2/tableReaders.hpp"
#include "NASTRAN/op2/op2ResultsSupport.hpp"
#include "NASTRAN/support/op2Writer.hpp"
#include "support/capture.hpp"

using namespace testing_support;
namespace layout = dravik::nastran::op2::layout;

namespace {

typedef std::vector<op2Word> words;

words operator+(words a, const words& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

words reals(const std::vector<float>& v) {
    words out;
    for (float f : v) out.push_back(op2Real(f));
    return out;
}

int realBits(float f) {
    int w;
    std::memcpy(&w, &f, 4);
    return w;
}

// A displacement entry of a grid point (type 1) or a scalar point (type 2):
// the values given, the others 0.
words pointEntry(int id, int type, const std::vector<float>& six) {
    layout::pointValues e{10 * id + 1, type, {0, 0, 0}, {0, 0, 0}};
    for (std::size_t i = 0; i < six.size() && i < 6; ++i)
        (i < 3 ? e.translation[i] : e.rotation[i - 3]) = six[i];
    return op2Entry(e);
}

// A centre-only shell stress or strain entry: fibre 1 and 2 values XX, YY,
// XY.
words centreShell(int id, float x1, float y1, float s1, float x2, float y2, float s2) {
    return op2Entry(layout::centreShellStress{10 * id + 1,
                                              {0.5f, x1, y1, s1, 0, 0, 0, 0},
                                              {-0.5f, x2, y2, s2, 0, 0, 0, 0}});
}

// The words of a text, blank-padded, as a layout holds them.
template <std::size_t N>
void putText(int (&w)[N], const std::string& text) {
    std::string padded = text;
    padded.resize(4 * N, ' ');
    std::memcpy(w, padded.data(), 4 * N);
}

// The failure index of a ply by a theory and the interlaminar word.
words plyFailure(int elem, const std::string& theory, int ply, float index, int bond) {
    layout::plyFailure e{elem, {0, 0}, ply, index, 0, bond, 0, 0};
    putText(e.theory, theory);
    return op2Entry(e);
}

// An entry of layout T: the key, then each word the real of its number (2,
// 3...), so that a value tells the word it was read from.
template <class T>
words sequence(int key) {
    T e;
    int* w = reinterpret_cast<int*>(&e);
    w[0] = key;
    for (std::size_t i = 1; i < sizeof(T) / 4; ++i) w[i] = realBits(static_cast<float>(i + 1));
    return op2Entry(e);
}

class op2TablesTest : public op2Results {
protected:
    dravik::nastran::dataBase db;
    std::string lc = "LOADS", sc = "Statics";

    // Writes a file of one result block holding the given tables.
    std::string file(bool bigEndian, const std::string& block,
                     const std::vector<std::pair<words, words>>& tables,
                     const std::string& suffix = "") {
        op2Writer w(bigEndian);
        w.tapeHeader().blockHeader(block);
        for (const auto& t : tables) w.resultTable(t.first, t.second);
        w.blockEnd().fileEnd();
        return w.write(scratchFile(suffix + (bigEndian ? "_be" : "_le")));
    }
    std::string read(const std::string& path, const std::string& what = "Results") {
        CoutCapture out;
        db.readOp2(path, what, {}, {}, {}, -1);
        return out.str();
    }
    const dravik::result::values* at(const std::string& name, int elem, int node,
                                     int layer = -999, int subLayer = 0) const {
        return entry(db, lc, sc, name, elem, node, layer, subLayer);
    }
};

} // namespace

TEST_F(op2TablesTest, pointTablesInBothByteOrders) {
    for (bool be : {false, true}) {
        SCOPED_TRACE(be ? "big-endian" : "little-endian");
        dravik::nastran::dataBase fresh;
        std::swap(db.getNodes(), fresh.getNodes());
        db.removeAllResults();
        const words oug = pointEntry(11, 1, {1, 2, 3, 4, 5, 6}) +
                          pointEntry(12, 2, {7, 0, 0, 0, 0, 0}) +
                          pointEntry(13, 7, {0, 0, 0, 0, 0, 0}) +
                          pointEntry(14, 3, {0, 0, 0, 0, 0, 0}) +
                          pointEntry(15, 7, {0, 0, 0, 0, 0, 0}) +
                          op2Nums({161, 1, 9}); // a partial entry is not read
        // The last pair of the block is read once: one line for its points.
        const std::string out =
            read(file(be, "OUGV1", {{op2TableHeader(1, 2, 0, 1, 8), oug},
                                    {op2TableHeader(1, 1, 0, 1, 8), oug}}));
        const std::string line = "Points of unrecognized types have been skipped: 3, 7\n";
        const std::size_t first = out.find(line);
        EXPECT_NE(first, std::string::npos) << out;
        EXPECT_EQ(out.find(line, first + 1), std::string::npos) << out;
        expectValues(at("Displacements, Translational", -999, 11), {1, 2, 3}, -2);
        expectValues(at("Displacements, Rotational", -999, 11), {4, 5, 6}, -2);
        expectValues(at("Displacements, Scalar", -999, 12), {7}, -9999);
        expectValues(at("Applied Loads, Moments", -999, 11), {4, 5, 6}, -2);
        EXPECT_EQ(at("Applied Loads, Forces", -999, 12), nullptr);
        EXPECT_EQ(stored(db, lc, sc, "Displacements, Translational")->getSize(), 1);
    }
}

// Big tables of grid points are written into the results in runs; what they
// hold must be what adding the points one by one gives, wherever a point
// breaks a run: the first one, other point types, ids out of order or seen
// before, and the room ready of the results running out (many times over).
TEST_F(op2TablesTest, pointRunsHoldWhatAdditionsOneByOneHold) {
    const int n = 300000;
    std::vector<std::pair<int, int>> points; // id, type
    for (int i = 0; i < n; ++i) points.push_back({3 * i + 1, 1});
    points[1000].second = 2;                   // a scalar point
    points[5000].second = 7;                   // a type no reader decodes
    points[50001].first = points[50000].first; // the same id twice in a row
    const std::vector<std::pair<int, int>> inOrder(points);
    points[250000].first = 2; // below the last id, absent
    points[280000].first = 7; // seen before: replaces it
    // In order, the entries are never merged: a run must not take a key
    // equal to the last one.
    typedef std::vector<std::pair<int, int>> pointList;
    for (const pointList* list : {&inOrder, static_cast<const pointList*>(&points)}) {
        db.removeAllResults();
        const pointList& pts = *list;
        words oug;
        for (int i = 0; i < n; ++i) {
            const float f = static_cast<float>(i);
            const std::vector<float> six = {f, -f, 0.5f * f, f + 1, -0.0f, 1e30f * f};
            const words e = pointEntry(pts[i].first, pts[i].second, six);
            oug.insert(oug.end(), e.begin(), e.end());
        }
        read(file(false, "OUGV1", {{op2TableHeader(1, 1, 0, 1, 8), oug}}, "oug"));
        read(file(false, "OPG1", {{op2TableHeader(1, 2, 0, 1, 8), oug}}, "opg"));

        // The reference: the same points added one by one.
        typedef dravik::result::key::layerType L;
        for (const char* name : {"Displacements, Translational", "Displacements, Rotational",
                                 "Applied Loads, Forces", "Applied Loads, Moments"}) {
            SCOPED_TRACE(name);
            const bool second = std::strstr(name, "Rotational") || std::strstr(name, "Moments");
            dravik::result expected;
            dravik::result::values v;
            v.setNbrVals(3);
            v.setCid(-2); // the nodes' own systems, in both blocks
            for (int i = 0; i < n; ++i) {
                if (pts[i].second != 1) continue;
                const float f = static_cast<float>(i);
                const float six[6] = {f, -f, 0.5f * f, f + 1, -0.0f, 1e30f * f};
                std::copy(six + (second ? 3 : 0), six + (second ? 6 : 3), v.getVals());
                expected.insertKeyVal(dravik::result::key(-999, pts[i].first, L::NONE, 0), v);
            }
            const dravik::result* got = stored(db, lc, sc, name);
            ASSERT_NE(got, nullptr);
            ASSERT_EQ(got->getSize(), expected.getSize());
            auto g = got->getData().begin();
            for (const auto& e : expected.getData()) {
                ASSERT_TRUE(g->first == e.first) << e.first.getNodeId();
                ASSERT_EQ(g->second.getCid(), e.second.getCid());
                ASSERT_EQ(g->second.getNbrVals(), 3);
                ASSERT_EQ(std::memcmp(g->second.getConstVals(), e.second.getConstVals(), 12), 0)
                    << e.first.getNodeId();
                ++g;
            }
        }
        expectValues(at("Displacements, Scalar", -999, pts[1000].first), {1000}, -9999);
    }
}

// Shell fibres and plies are written into the stress tensor in runs too:
// one by one or in runs, the result holds the same entries, bit for bit,
// whatever breaks a run: the first entry, an id seen twice in a row, an id
// out of order, the tables that follow out of key order (TRIA3 ids between
// QUAD4 ids, plies after fibres), a ply the result did not hold yet, and the
// room ready running out.
TEST_F(op2TablesTest, shellAndPlyRunsHoldWhatAdditionsOneByOneHold) {
    const int n = 60000;
    std::vector<int> inOrder, triaIds;
    for (int i = 0; i < n; ++i) inOrder.push_back(2 * i + 1);
    for (int i = 0; i < n / 2; ++i) triaIds.push_back(4 * i + 2);
    inOrder[20001] = inOrder[20000]; // twice in a row
    std::vector<int> outOfOrder(inOrder);
    outOfOrder[40000] = 7; // seen before, out of order
    auto tensor = [](int i, int f) {
        const float x = static_cast<float>(i);
        return std::vector<float>{x * f, -x, 0.25f * x + f, x + 1e-3f * f, -0.0f, 3e38f * f};
    };
    auto add = [](words& to, const words& e) { to.insert(to.end(), e.begin(), e.end()); };
    struct ply {
        int elem, ply;
    };
    // The QUAD4 table alone and in order is never merged: there a run must
    // not take a key equal to the last one.
    for (const bool all : {false, true}) {
        SCOPED_TRACE(all ? "all tables" : "QUAD4 table in order");
        db.removeAllResults();
        const std::vector<int>& quadIds = all ? outOfOrder : inOrder;
        std::vector<ply> plies;
        // Plies 2 and 3, then 1 to 4: ply 1 comes before the rests held, whose
        // ranks then change.
        for (int i = 0; all && i < n; ++i)
            for (int p = i < 30000 ? 2 : 1; p <= (i < 30000 ? 3 : 4); ++p)
                plies.push_back({quadIds[i], p});
        words quads, trias, plyWords;
        for (int i = 0; i < n; ++i) {
            const std::vector<float> a = tensor(i, 1), b = tensor(i, 2);
            add(quads, centreShell(quadIds[i], a[0], a[1], a[2], b[0], b[1], b[2]));
        }
        for (int i = 0; all && i < n / 2; ++i) {
            const std::vector<float> a = tensor(i, 3), b = tensor(i, 4);
            add(trias, centreShell(triaIds[i], a[0], a[1], a[2], b[0], b[1], b[2]));
        }
        for (std::size_t i = 0; i < plies.size(); ++i) {
            const std::vector<float> a = tensor(static_cast<int>(i), 5);
            add(plyWords, op2Entry(layout::plyStress{10 * plies[i].elem + 1, plies[i].ply, a[0],
                                                     a[1], a[2], a[3], a[4], 0, 0, 0, 0}));
        }
        op2Writer w(false);
        w.tapeHeader().blockHeader("OES1X1");
        w.resultTable(op2TableHeader(1, 5, 33, 1, 17, 1), quads);
        if (all) {
            w.resultTable(op2TableHeader(1, 5, 74, 1, 17, 1), trias);
            w.blockEnd().blockHeader("OES1C");
            w.resultTable(op2TableHeader(1, 5, 95, 1, 11, 1), plyWords);
        }
        w.blockEnd().fileEnd();
        read(w.write(scratchFile(all ? "all" : "quads")));
        const dravik::result* got = stored(db, lc, sc, "Stress Tensor");
        ASSERT_NE(got, nullptr);

        // The reference: the same records added one by one, in the systems
        // the reading gives a fibre and a ply.
        typedef dravik::result::key::subLayerType S;
        const dravik::result::values* fibre = at("Stress Tensor", quadIds[0], -999, -101);
        ASSERT_NE(fibre, nullptr);
        const int fibreCid = fibre->getCid();
        int plyCid = 0;
        if (all) {
            const dravik::result::values* ply1 = at("Stress Tensor", quadIds[0], -999, 2, S::Mid);
            ASSERT_NE(ply1, nullptr);
            plyCid = ply1->getCid();
        }
        dravik::result expected;
        dravik::result::values v;
        v.setNbrVals(6);
        auto put = [&](int elem, int layer, int sub, int cid, const float* t) {
            v.setCid(cid);
            std::copy(t, t + 6, v.getVals());
            expected.insertKeyVal(dravik::result::key(elem, -999, layer, static_cast<char>(sub)),
                                  v);
        };
        auto fibres = [&](int elem, const std::vector<float>& a, const std::vector<float>& b) {
            const float t2[6] = {b[0], b[1], 0, b[2], 0, 0}, t1[6] = {a[0], a[1], 0, a[2], 0, 0};
            put(elem, -102, 0, fibreCid, t2);
            put(elem, -101, 0, fibreCid, t1);
        };
        for (int i = 0; i < n; ++i) fibres(quadIds[i], tensor(i, 1), tensor(i, 2));
        for (int i = 0; all && i < n / 2; ++i) fibres(triaIds[i], tensor(i, 3), tensor(i, 4));
        for (std::size_t i = 0; i < plies.size(); ++i) {
            const std::vector<float> a = tensor(static_cast<int>(i), 5);
            const float t[6] = {a[0], a[1], 0, a[2], a[4], a[3]}; // yz, then zx
            put(plies[i].elem, plies[i].ply, S::Mid, plyCid, t);
        }
        ASSERT_EQ(got->getSize(), expected.getSize());
        auto g = got->getData().begin();
        for (const auto& e : expected.getData()) {
            ASSERT_TRUE(g->first == e.first) << e.first.getElemId() << " " << e.first.getLayerId();
            ASSERT_EQ(g->second.getCid(), e.second.getCid());
            ASSERT_EQ(g->second.getNbrVals(), 6);
            ASSERT_EQ(std::memcmp(g->second.getConstVals(), e.second.getConstVals(), 24), 0)
                << e.first.getElemId() << " " << e.first.getLayerId();
            ++g;
        }
    }
}

// Shell centres and corners go into a result held by element and node ids
// in runs as well: the same entries, bit for bit, as added one by one, the
// points in the order of their node ids, whatever breaks a run: the entries
// before the result holds both ids, a node named twice in an entry, an id
// seen twice in a row or out of order, centre entries of another table
// among them, and the room ready running out.
TEST_F(op2TablesTest, cornerRunsHoldWhatAdditionsOneByOneHold) {
    const int n = 20000;
    auto corner = [](int elem, const int (&grids)[4], float x) {
        layout::cornerShellStress<5> entry;
        entry.key = 10 * elem + 1;
        entry.type = layout::textWord("CEN/");
        for (int p = 0; p < 5; ++p) {
            layout::cornerShellPoint& point = entry.point[p];
            point.grid = p == 0 ? 0 : grids[p - 1];
            const float y = x + 0.125f * p;
            point.fibre1 = {-0.5f, y, -y, 2 * y, 0, 0, 0, 0};
            point.fibre2 = {0.5f, -3 * y, y + 1, -0.0f, 0, 0, 0, 0};
        }
        return entry;
    };
    for (const bool all : {false, true}) {
        SCOPED_TRACE(all ? "with breaks and a centre table" : "in order");
        db.removeAllResults();
        std::vector<layout::cornerShellStress<5>> entries;
        for (int i = 0; i < n; ++i) {
            const int g = 4 * i + 1;
            // Grids listed out of their order, as element connectivity gives them.
            const int grids[4] = {g + 2, g, g + 3, g + 1};
            entries.push_back(corner(2 * i + 1, grids, static_cast<float>(i)));
        }
        if (all) {
            entries[5000].point[3].grid = entries[5000].point[1].grid; // a node twice
            entries[9001].key = entries[9000].key;                     // twice in a row
            entries[15000].key = 10 * 7 + 1;                           // seen before
        }
        words corners;
        for (const auto& e : entries) {
            const words w = op2Entry(e);
            corners.insert(corners.end(), w.begin(), w.end());
        }
        words centres;
        for (int i = 0; all && i < 500; ++i) {
            const words w = centreShell(4 * i + 2, i, 1, 2, -i, 3, 4);
            centres.insert(centres.end(), w.begin(), w.end());
        }
        op2Writer w(false);
        w.tapeHeader().blockHeader("OES1X1");
        w.resultTable(op2TableHeader(1, 5, 144, 1, 87, 1), corners);
        if (all) w.resultTable(op2TableHeader(1, 5, 74, 1, 17, 1), centres);
        w.blockEnd().fileEnd();
        read(w.write(scratchFile(all ? "cornersAll" : "corners")));
        const dravik::result* got = stored(db, lc, sc, "Stress Tensor");
        ASSERT_NE(got, nullptr);

        // The reference: the same points added one by one, each element's
        // points in the order of their node ids, fibre 2 first.
        const dravik::result::values* first = at("Stress Tensor", 1, -999, -101);
        ASSERT_NE(first, nullptr);
        dravik::result expected;
        dravik::result::values v;
        v.setNbrVals(6);
        v.setCid(first->getCid());
        for (const auto& e : entries) {
            int nodes[5], order[5];
            for (int p = 0; p < 5; ++p) nodes[p] = p == 0 ? -999 : e.point[p].grid;
            for (int p = 0; p < 5; ++p) order[p] = p;
            std::stable_sort(order, order + 5, [&](int a, int b) { return nodes[a] < nodes[b]; });
            for (int q = 0; q < 5; ++q) {
                const layout::cornerShellPoint& point = e.point[order[q]];
                for (const layout::shellFibre* f : {&point.fibre2, &point.fibre1}) {
                    const float t[6] = {f->xx, f->yy, 0, f->xy, 0, 0};
                    std::copy(t, t + 6, v.getVals());
                    expected.insertKeyVal(dravik::result::key(e.key / 10, nodes[order[q]],
                                                              f == &point.fibre2 ? -102 : -101, 0),
                                          v);
                }
            }
        }
        for (int i = 0; all && i < 500; ++i) {
            const float t2[6] = {float(-i), 3, 0, 4, 0, 0}, t1[6] = {float(i), 1, 0, 2, 0, 0};
            for (const float* t : {t2, t1}) {
                std::copy(t, t + 6, v.getVals());
                expected.insertKeyVal(
                    dravik::result::key(4 * i + 2, -999, t == t2 ? -102 : -101, 0), v);
            }
        }
        ASSERT_EQ(got->getSize(), expected.getSize());
        auto g = got->getData().begin();
        for (const auto& e : expected.getData()) {
            ASSERT_TRUE(g->first == e.first)
                << e.first.getElemId() << " " << e.first.getNodeId() << " " << e.first.getLayerId();
            ASSERT_EQ(g->second.getCid(), e.second.getCid());
            ASSERT_EQ(g->second.getNbrVals(), 6);
            ASSERT_EQ(std::memcmp(g->second.getConstVals(), e.second.getConstVals(), 24), 0)
                << e.first.getElemId() << " " << e.first.getNodeId();
            ++g;
        }
    }
}

TEST_F(op2TablesTest, driverSwitchesAndArguments) {
    const words point = pointEntry(1, 1, {1, 2, 3, 4, 5, 6});
    const std::string path = file(false, "OUGV1", {{op2TableHeader(1, 1, 0, 1, 8), point}});
    std::set<std::string> lcs = {"A"};
    dravik::common::dataBase::initResFilters(lcs, {}, {});
    for (const char* what : {"model", "Results ", ""}) {
        CoutCapture out;
        expectErr([&] { db.readOp2(path, what, {}, {}, {}, -1); });
        EXPECT_EQ(withoutLineNumbers(out.lines()),
                  raisedLines("NASTRAN/dataBase/readOp2:N", "op2::readOp2",
                              "invalid \"what\" argument") +
                      tracedLines("NASTRAN/dataBase/readOp2:N", "op2::readOp2"));
        EXPECT_EQ(dravik::common::dataBase::LCNames, lcs);
    }
    // The model alone: the result block is passed over, the filters stay.
    std::string out = read(path, "Model");
    EXPECT_NE(out.find("   Skipping OFP Block \"OUGV1\"\n"), std::string::npos) << out;
    EXPECT_EQ(db.getNbrResults(), 0);
    EXPECT_EQ(dravik::common::dataBase::LCNames, lcs);
    // Results: the filters are replaced by those of the call, for good.
    out = read(path, "Results");
    EXPECT_NE(out.find("Reading file \""), std::string::npos);
    EXPECT_NE(out.find("   Reading OFP Block \"OUGV1\"\n"), std::string::npos);
    EXPECT_TRUE(dravik::common::dataBase::LCNames.empty());
    EXPECT_NE(at("Displacements, Translational", -999, 1), nullptr);
    // The empty results of the reading are removed.
    EXPECT_EQ(stored(db, lc, sc, "Displacements, Scalar"), nullptr);

    // A model block is skipped while reading results only.
    op2Writer w(false);
    w.tapeHeader().blockHeader("GEOM1S");
    w.blockRecord(op2Nums({4501, 45, 1, 7, 0}) + reals({1, 2, 3}) + op2Nums({0, 0, 0}), -4);
    w.blockEnd().blockHeader("DIT").blockRecord(op2Nums({1, 2, 3, 4}), -4).blockEnd().fileEnd();
    const std::string model = w.write(scratchFile("_model"));
    out = read(model, "Results");
    EXPECT_NE(out.find("   Skipping IFP Block \"GEOM1S\"\n"), std::string::npos) << out;
    EXPECT_NE(out.find("   Skipping Unknown Block \"DIT\"\n"), std::string::npos);
    EXPECT_EQ(db.getNbrNodes(), 0);
    read(model, "Model");
    EXPECT_EQ(db.getNbrNodes(), 1);
}

TEST_F(op2TablesTest, reactionsAreTheSumOfBothConstraintTables) {
    // The multipoint table first, then the single-point one; a block named
    // OQM holds multipoint forces whatever its table code.
    const words mpc = pointEntry(5, 1, {1, 1, 1, 1, 1, 1}) + pointEntry(6, 1, {2, 0, 0, 0, 0, 0});
    const words spc = pointEntry(5, 1, {10, 20, 30, 40, 50, 60});
    op2Writer w(false);
    w.tapeHeader();
    w.blockHeader("OQMG1").resultTable(op2TableHeader(1, 3, 0, 1, 8), mpc).blockEnd();
    w.blockHeader("OQG1").resultTable(op2TableHeader(1, 3, 0, 1, 8), spc).blockEnd();
    w.fileEnd();
    read(w.write(scratchFile()));
    expectValues(at("MPC Forces, Forces", -999, 5), {1, 1, 1});
    expectValues(at("SPC Forces, Forces", -999, 5), {10, 20, 30});
    expectValues(at("Reaction Forces, Forces", -999, 5), {11, 21, 31}, -2);
    expectValues(at("Reaction Forces, Moments", -999, 5), {41, 51, 61});
    expectValues(at("Reaction Forces, Forces", -999, 6), {2, 0, 0});
    // Read again: the reactions do not grow.
    read(w.write(scratchFile()));
    expectValues(at("Reaction Forces, Forces", -999, 5), {11, 21, 31});
}

// Two blocks of one file may write the same table (the same codes, element
// type, load case and sub-case): the grid point displacements of OUGV1 and,
// in the basic system, of BOUGV1; the shell stresses of OES1 and OES1X1.
// Their entries fall under the same keys of the same results: the later ones
// replace the earlier ones, and a line names both blocks, once for the
// tables of every element type of a block, load case and sub-case. Tables of
// the same codes whose results differ (the strains of OSTR1X), whose results
// add up both blocks (the reactions of OQMG1 and OQG1), or whose entries
// replace none (the shells 1 and 9 of OES1X, below and above those held),
// say nothing. An entry replaced where it lies (the point 5 of BOUGV1) and
// one merged with the one held (the shell 9 of the last OES1) are told
// alike.
TEST_F(op2TablesTest, twoBlocksGivingTheSameTableSaySo) {
    const auto mixed = [](const std::string& before, const std::string& after) {
        return "      Tables \"" + before + "\" and \"" + after +
               "\" of load case \"LOADS\" and sub-case \"Statics\" give the same results: the "
               "entries of \"" + after + "\" replace those of \"" + before + "\" under the same keys";
    };
    const words points = pointEntry(5, 1, {1, 2, 3, 0, 0, 0});
    const words basic = pointEntry(5, 1, {4, 5, 6, 0, 0, 0});
    const auto quad = [](float v) { return centreShell(3, v, v, v, -v, -v, -v); };
    const auto tria = [](float v) { return centreShell(4, v, v, v, -v, -v, -v); };
    op2Writer w(false);
    w.tapeHeader();
    w.blockHeader("OUGV1").resultTable(op2TableHeader(1, 1, 0, 1, 8), points).blockEnd();
    w.blockHeader("BOUGV1").resultTable(op2TableHeader(1, 1, 0, 1, 8), basic).blockEnd();
    w.blockHeader("OQMG1").resultTable(op2TableHeader(1, 3, 0, 1, 8), points).blockEnd();
    w.blockHeader("OQG1").resultTable(op2TableHeader(1, 3, 0, 1, 8), basic).blockEnd();
    w.blockHeader("OES1")
        .resultTable(op2TableHeader(1, 5, 33, 1, 17, 1), quad(1))
        .resultTable(op2TableHeader(1, 5, 74, 1, 17, 1), tria(1))
        .blockEnd();
    w.blockHeader("OSTR1X").resultTable(op2TableHeader(1, 5, 33, 1, 17, 15), quad(2)).blockEnd();
    w.blockHeader("OES1X1")
        .resultTable(op2TableHeader(1, 5, 33, 1, 17, 1), quad(3))
        .resultTable(op2TableHeader(1, 5, 74, 1, 17, 1), tria(3))
        .blockEnd();
    w.blockHeader("OES1").resultTable(op2TableHeader(1, 5, 33, 1, 17, 1), quad(4)).blockEnd();
    const words outer =
        centreShell(1, 5, 5, 5, -5, -5, -5) + centreShell(9, 5, 5, 5, -5, -5, -5);
    w.blockHeader("OES1X").resultTable(op2TableHeader(1, 5, 33, 1, 17, 1), outer).blockEnd();
    // The shell 6 comes below the last one held, so that the shell 9 after
    // it waits to be merged with the one held.
    const words inner =
        centreShell(6, 7, 7, 7, -7, -7, -7) + centreShell(9, 6, 6, 6, -6, -6, -6);
    w.blockHeader("OES1").resultTable(op2TableHeader(1, 5, 33, 1, 17, 1), inner).blockEnd();
    w.fileEnd();
    CoutCapture out;
    db.readOp2(w.write(scratchFile()), "Results", {}, {}, {}, -1);
    std::vector<std::string> told;
    for (const std::string& line : out.lines())
        if (line.find("same results") != std::string::npos ||
            line.find("read again") != std::string::npos)
            told.push_back(line);
    EXPECT_EQ(told, (std::vector<std::string>{mixed("OUGV1", "BOUGV1"), mixed("OES1", "OES1X1"),
                                              mixed("OES1X1", "OES1"), mixed("OES1X", "OES1")}))
        << out.str();
    expectValues(at("Stress Tensor", 1, -999, -101), {5, 5, 0, 5, 0, 0}, -1);
    expectValues(at("Stress Tensor", 9, -999, -101), {6, 6, 0, 6, 0, 0});
    expectValues(at("Stress Tensor", 6, -999, -101), {7, 7, 0, 7, 0, 0});
    expectValues(at("Displacements, Translational", -999, 5), {4, 5, 6}, 0);
    expectValues(at("Reaction Forces, Forces", -999, 5), {5, 7, 9});
    expectValues(at("Stress Tensor", 3, -999, -101), {4, 4, 0, 4, 0, 0}, -1);
    expectValues(at("Stress Tensor", 4, -999, -101), {3, 3, 0, 3, 0, 0});
    expectValues(at("Strain Tensor", 3, -999, -101), {2, 2, 0, 1, 0, 0});
}

TEST_F(op2TablesTest, shellStrainTablesGiveFibresOrCurvatures) {
    const words e = centreShell(3, 1.0f, 2.0f, 4.0f, -1.0f, -2.0f, -4.0f);
    struct testCase {
        int stressCode;
        bool curvature;
    } cases[] = {{10, true}, {11, true}, {14, false}, {15, false}};
    for (const testCase& c : cases) {
        SCOPED_TRACE(c.stressCode);
        db.removeAllResults();
        read(file(false, "OSTR1X", {{op2TableHeader(1, 5, 33, 1, 17, c.stressCode), e}},
                  std::to_string(c.stressCode)));
        if (c.curvature) {
            expectValues(at("Strain Tensor", 3, -999), {1, 2, 0, 2, 0, 0}, -1);
            expectValues(at("Curvature Tensor", 3, -999), {1, 2, 0, 2, 0, 0}, -1);
            EXPECT_EQ(at("Strain Tensor", 3, -999, -102), nullptr);
        } else {
            expectValues(at("Strain Tensor", 3, -999, -101), {1, 2, 0, 2, 0, 0});
            expectValues(at("Strain Tensor", 3, -999, -102), {-1, -2, 0, -2, 0, 0});
            EXPECT_EQ(stored(db, lc, sc, "Curvature Tensor"), nullptr);
        }
    }
    // A stress table keeps its shears whole.
    read(file(false, "OES1X1", {{op2TableHeader(1, 5, 74, 1, 17, 1), e}}, "stress"));
    expectValues(at("Stress Tensor", 3, -999, -101), {1, 2, 0, 4, 0, 0});
}

// A strain block holds strains whatever the stress code of its tables says
// (a writer gives its strain tables the stress code of stresses): they are
// stored as strains, their shears halved. The shells' two values, fibre
// strains or membrane strains and curvatures, cannot be told from such a
// code: their table is passed over with a line.
TEST_F(op2TablesTest, aStrainBlockHoldsStrainsWhateverItsStressCode) {
    const words ply =
        op2Entry(layout::plyStress{71, 2, 1e-3f, 2e-3f, 4e-3f, 6e-3f, 8e-3f, 0, 0, 0, 0});
    struct testCase {
        const char* block;
        int stressCode;
        const char* name;
        float half;
    } cases[] = {
        {"OSTR1C", 0, "Strain Tensor", 0.5f},  {"OSTR1C", 14, "Strain Tensor", 0.5f},
        {"OESTRCP", 0, "Strain Tensor", 0.5f}, {"OESTRCP", 14, "Strain Tensor", 0.5f},
        {"OES1C", 0, "Stress Tensor", 1.0f},   {"OES1C", 14, "Strain Tensor", 0.5f},
    };
    for (const testCase& c : cases) {
        SCOPED_TRACE(std::string(c.block) + " " + std::to_string(c.stressCode));
        db.removeAllResults();
        read(file(false, c.block, {{op2TableHeader(1, 5, 95, 1, 11, c.stressCode), ply}},
                  c.block + std::to_string(c.stressCode)));
        expectValues(at(c.name, 7, -999, 2, 102),
                     {1e-3f, 2e-3f, 0, c.half * 4e-3f, c.half * 8e-3f, c.half * 6e-3f}, -4);
        const bool strain = std::string(c.name) == "Strain Tensor";
        EXPECT_EQ(stored(db, lc, sc, strain ? "Stress Tensor" : "Strain Tensor"), nullptr);
    }
    const words shell = centreShell(3, 1.0f, 2.0f, 4.0f, -1.0f, -2.0f, -4.0f);
    db.removeAllResults();
    const std::string out =
        read(file(false, "OSTR1X", {{op2TableHeader(1, 5, 33, 1, 17, 1), shell}}, "untold"));
    EXPECT_NE(out.find("      Skipping shell strains of block \"OSTR1X\" (stress code 1): the "
                       "header does not tell fibre strains from curvatures\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(db.getNbrResults(), 0);
}

TEST_F(op2TablesTest, tablesOfElementTypesWhoseIdsInterleaveAreMergedByTheReading) {
    // QUAD4 ids 1, 4, 5, 8 and TRIA3 ids 2, 3, 6, 7 in two tables of each
    // of two sub-cases: every result is in key order when the reading
    // returns, nothing left to merge at its first use.
    words quads, trias;
    for (int id : {1, 4, 5, 8}) quads = quads + centreShell(id, id, 0, 0, -id, 0, 0);
    for (int id : {2, 3, 6, 7}) trias = trias + centreShell(id, id, 0, 0, -id, 0, 0);
    op2Writer w(false);
    w.tapeHeader().blockHeader("OES1X1");
    for (int subCase : {1, 2}) {
        w.resultTable(op2TableHeader(1, 5, 33, subCase, 17, 1), quads);
        w.resultTable(op2TableHeader(1, 5, 74, subCase, 17, 1), trias);
    }
    w.blockEnd().fileEnd();
    read(w.write(scratchFile("interleaved")));
    std::size_t results = 0;
    for (const auto& r : db.getResults()) {
        ++results;
        const dravik::result::dataMap& d = r.second->getData();
        EXPECT_TRUE(d.merged()) << r.first.getSubCaseId() << " " << r.first.getResId();
        if (r.first.getResId() != "Stress Tensor") continue;
        std::vector<int> ids;
        for (const auto& e : d)
            if (e.first.getLayerId() == -101) ids.push_back(e.first.getElemId());
        EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
        for (int id = 1; id <= 8; ++id)
            EXPECT_EQ(d.at(dravik::result::key(id, -999, -101, 0)).getConstVals()[0],
                      static_cast<float>(id));
    }
    EXPECT_EQ(results, 2u);
}

TEST_F(op2TablesTest, bigResultsFilledFromTwoBlocksKeepNoRoomBeyondTheirEntries) {
    // QUAD4 stresses at the odd ids in one block and TRIA3 stresses at the
    // even ids in the next, more than a megabyte of entries each: the room
    // reserved ahead for the second block is taken, what remains is given
    // back, and the entries are merged and whole.
    constexpr int n = 40000;
    words quads, trias;
    for (int id = 1; id <= n; ++id) {
        const words e = centreShell(id, id, 0, 0, -id, 0, 0);
        words& table = id % 2 == 1 ? quads : trias;
        table.insert(table.end(), e.begin(), e.end());
    }
    op2Writer w(false);
    w.tapeHeader();
    w.blockHeader("OES1X1").resultTable(op2TableHeader(1, 5, 33, 1, 17, 1), quads).blockEnd();
    w.blockHeader("OES1X1").resultTable(op2TableHeader(1, 5, 74, 1, 17, 1), trias).blockEnd();
    w.fileEnd();
    read(w.write(scratchFile("twoBlocks")));
    const auto stress = db.getResults().begin();
    ASSERT_EQ(db.getResults().size(), 1u);
    const dravik::result::dataMap& d = stress->second->getData();
    EXPECT_TRUE(d.merged());
    ASSERT_EQ(d.size(), 2u * n);
    EXPECT_GE(d.capacityBytes(), std::size_t(1) << 20);
    EXPECT_EQ(d.capacity(), d.size());
    int expected = 0;
    bool inOrder = true;
    for (const auto& e : d) {
        if (e.first.getLayerId() != -101) continue;
        inOrder &= e.first.getElemId() == ++expected &&
                   e.second.getConstVals()[0] == static_cast<float>(expected);
    }
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(expected, n);
}

TEST_F(op2TablesTest, plyStrainPartsDoNotReplaceTheTotals) {
    const words total =
        op2Entry(layout::plyStress{71, 2, 1e-3f, 2e-3f, 4e-3f, 6e-3f, 8e-3f, 0, 0, 0, 0});
    const words thermal = op2Entry(layout::plyStress{71, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    op2Writer w(true);
    w.tapeHeader();
    w.blockHeader("OSTR1C").resultTable(op2TableHeader(1, 5, 95, 1, 11, 14), total).blockEnd();
    w.blockHeader("OSTR1THC").resultTable(op2TableHeader(1, 5, 95, 1, 11, 14), thermal);
    w.blockEnd().fileEnd();
    const std::string out = read(w.write(scratchFile()));
    EXPECT_NE(out.find("      Skipping strain component block OSTR1THC\n"), std::string::npos)
        << out;
    expectValues(at("Strain Tensor", 7, -999, 2, 102), {1e-3f, 2e-3f, 0, 2e-3f, 4e-3f, 3e-3f},
                 -4);
    EXPECT_EQ(dravik::result::key::getLayer(2), "layer 2");
}

TEST_F(op2TablesTest, entriesAreReadWholeAndOfTheirOwnSize) {
    const words shell = centreShell(3, 1, 2, 3, 4, 5, 6);
    struct testCase {
        const char* block;
        words header;
        words data;
        const char* line;
    } cases[] = {
        {"OES1X1", op2TableHeader(1, 5, 33, 1, 15), shell,
         "      Skipping table of entries of 15 words (17 expected)\n"},
        {"OEF1X", op2TableHeader(1, 4, 1, 1, 4),
         op2Entry(layout::axialForce{11, 1, 2}) + reals({3}),
         "      Skipping table of entries of 4 words (3 expected)\n"},
        {"OGPFB1", op2TableHeader(1, 19, 0, 1, 0), op2Nums({11, 0}),
         "      Skipping table of entries of 0 words (at least 10 needed)\n"},
        {"OPG1", op2TableHeader(1, 2, 0, 1, -8), op2Nums({11, 1}),
         "      Skipping table of entries of -8 words (at least 8 needed)\n"},
        {"OEF1X", op2TableHeader(1, 4, 33, 1, 8, 0, 1), op2Nums({11}),
         "      Skipping table of entries of 8 words (at least 9 needed)\n"},
        {"ONRGY1", op2TableHeader(1, 18, 0, 1, 5), op2Nums({11, 0, 0, 0, -1}),
         "      Skipping table of entries of 5 words (4 expected)\n"},
        {"OUGV1", op2TableHeader(1, 1, 0, 1, 10), pointEntry(1, 1, {1}) + op2Nums({0, 0}),
         "      Skipping table of entries of 10 words (8 expected)\n"},
        {"OQG1", op2TableHeader(1, 3, 0, 1, 4), pointEntry(1, 1, {1}),
         "      Skipping table of entries of 4 words (8 expected)\n"},
    };
    for (const testCase& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string out = read(file(false, c.block, {{c.header, c.data}}, c.block));
        EXPECT_NE(out.find(c.line), std::string::npos) << out;
        EXPECT_EQ(db.getNbrResults(), 0);
    }
    // A record that ends within an entry: the whole entries before it.
    words cut = shell + shell;
    cut.resize(17 + 16);
    read(file(false, "OES1X1", {{op2TableHeader(1, 5, 33, 1, 17), cut}}, "cut"));
    EXPECT_EQ(stored(db, lc, sc, "Stress Tensor")->getSize(), 2);
}

TEST_F(op2TablesTest, compositeFailureIndicesByTheory) {
    const words data = plyFailure(5, "HILL", 1, 0.5f, realBits(0.25f)) +
                       plyFailure(-1, "", 2, 0.75f, -1) +
                       plyFailure(7, "TSAI-WU", 3, 1.5f, realBits(0.125f));
    for (bool be : {false, true}) {
        for (const char* block : {"OEF1C", "OESRT"}) {
            SCOPED_TRACE(block);
            db.removeAllResults();
            const std::string out =
                read(file(be, block, {{op2TableHeader(1, 25, 95, 1, 9), data}}, block));
            const std::string p = std::string(block) == "OESRT" ? "Composite Strength Ratio, "
                                                                 : "Composite Failure Index, ";
            expectValues(at(p + "Tsai-Hill", 5, -999, 1, 102), {0.5f}, -9999);
            expectValues(at(p + "Tsai-Hill", 5, -999, 2, 102), {0.75f});
            expectValues(at(p + "Interlaminar Shear Stress", 5, -999, 1, 101), {0.25f});
            EXPECT_EQ(at(p + "Interlaminar Shear Stress", 5, -999, 2, 101), nullptr);
            expectValues(at(p + "Tsai-Wu", 7, -999, 3, 102), {1.5f});
        }
    }
}

// A table whose plies name a theory that has no result of its own is passed
// over, after a line naming it: none of its values is stored (the stored ones
// stay), and the tables after it are read.
TEST_F(op2TablesTest, compositeUnknownFailureTheorySkipsItsTable) {
    read(file(false, "OEF1C",
              {{op2TableHeader(1, 25, 95, 1, 9), plyFailure(5, "HILL", 1, 0.5f, -1)}}, "_hill"));
    for (bool be : {false, true}) {
        for (const char* theory : {"PUCK", "TSAIWU"}) {
            SCOPED_TRACE(theory);
            const words data = plyFailure(5, "HILL", 1, 0.75f, realBits(0.5f)) +
                               plyFailure(6, theory, 1, 9.0f, realBits(0.25f));
            const words after = plyFailure(8, "TSAI-WU", 2, 1.5f, -1);
            const std::string out =
                read(file(be, "OEF1C",
                          {{op2TableHeader(1, 25, 95, 1, 9), data},
                           {op2TableHeader(1, 25, 97, 1, 9), after}},
                          theory));
            EXPECT_NE(out.find(std::string("      Skipping table of failure theory \"") + theory +
                               "\"\n"),
                      std::string::npos)
                << out;
            expectValues(at("Composite Failure Index, Tsai-Hill", 5, -999, 1, 102), {0.5f},
                         -9999);
            EXPECT_EQ(at("Composite Failure Index, Tsai-Hill", 6, -999, 1, 102), nullptr);
            EXPECT_EQ(at("Composite Failure Index, Interlaminar Shear Stress", 5, -999, 1, 101),
                      nullptr);
            expectValues(at("Composite Failure Index, Tsai-Wu", 8, -999, 2, 102), {1.5f});
        }
    }
}

// A bar stress entry of element 1 whose values are all 1.
words barOnes() {
    layout::barStress e;
    float* v = reinterpret_cast<float*>(&e);
    for (std::size_t i = 1; i < sizeof e / 4; ++i) v[i] = 1.0f;
    e.key = 11;
    return op2Entry(e);
}

TEST_F(op2TablesTest, resultBlocksOfBadShapeFail) {
    layout::solidStressNl<5> gauss{};
    gauss.key = 11;
    gauss.type = layout::textWord("CEN ");
    const words gaussPoint0 = op2Entry(gauss), barOfOnes = barOnes();
    struct testCase {
        const char* what;
        words header;
        words data;
        const char* message;
    } cases[] = {
        // The code word is missing, or a word that the header decoding reads.
        {"header of one word", op2Nums({11}), op2Nums({1}),
         "   in function :  op2::getFinalizeId\n   with message :  \n"
         "   error type :  std::out_of_range\n"},
        {"displacement header of 145 words", words(145, op2Num(11)), op2Nums({1}),
         "   in function :  op2::extractHeaderInfo\n   with message :  \n"
         "   error type :  std::out_of_range\n"},
        {"nonlinear shell of 17 words", op2TableHeader(1, 5, 88, 1, 17), op2Nums({11, 0}),
         "invalid value of NUMWDE"},
        {"Gauss point 0", op2TableHeader(1, 5, 85, 1, 82), gaussPoint0,
         "invalid Gauss point ID."},
        {"bar missing from the model", op2TableHeader(1, 5, 34, 1, 16), barOfOnes,
         "cannot read CBAR element stresses"},
    };
    for (const testCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = file(false, "OES1X1", {{c.header, c.data}}, c.what);
        CoutCapture out;
        expectErr([&] { db.readOp2(path, "Results", {}, {}, {}, -1); });
        EXPECT_NE(out.str().find(c.message), std::string::npos) << out.str();
    }
    // A block whose first pair has an empty header record.
    op2Writer w(false);
    w.tapeHeader().blockHeader("OUGV1").resultTable({}, pointEntry(1, 1, {})).blockEnd();
    const std::string path = w.fileEnd().write(scratchFile("_noheader"));
    CoutCapture out;
    expectErr([&] { db.readOp2(path, "Results", {}, {}, {}, -1); });
    EXPECT_NE(out.str().find("   result table data record without header record\n"),
              std::string::npos)
        << out.str();
}

TEST_F(op2TablesTest, materialSystemOfShellsFollowsTheirLaminates) {
    PELOMARIX_NEEDS_FIXTURE("sol_101_elements/static_solid_shell_bar.op2");
    {
        CoutCapture quiet;
        db.readOp2(nastranFixture("sol_101_elements/static_solid_shell_bar.op2"), "Model", {}, {},
                   {}, -1);
    }
    // Element 6 has a plain shell property, 16 a composite one; 999 is absent.
    const words e6 = centreShell(6, 1, 2, 3, 4, 5, 6), e16 = centreShell(16, 1, 2, 3, 4, 5, 6);
    read(file(false, "OES1X1", {{op2TableHeader(1, 5, 33, 1, 17, 17), e6 + e16}}));
    expectValues(at("Stress Tensor", 6, -999, -101), {1, 2, 0, 3, 0, 0}, -3);
    expectValues(at("Stress Tensor", 16, -999, -102), {4, 5, 0, 6, 0, 0}, -6);
    read(file(false, "OES1X1", {{op2TableHeader(1, 5, 33, 1, 17, 1), e16}}, "_elem"));
    expectValues(at("Stress Tensor", 16, -999, -102), {4, 5, 0, 6, 0, 0}, -1);

    const words e999 = centreShell(999, 1, 2, 3, 4, 5, 6);
    const std::string path =
        file(false, "OES1X1", {{op2TableHeader(1, 5, 33, 1, 17, 17), e999}}, "_absent");
    CoutCapture out;
    expectErr([&] { db.readOp2(path, "Results", {}, {}, {}, -1); });
    EXPECT_NE(out.str().find("No Element with ID = 999 found in the DataBase.\n"),
              std::string::npos);
    EXPECT_NE(out.str().find("   cannot check element laminate properties\n"),
              std::string::npos);
}

TEST_F(op2TablesTest, filtersSwitchesAndElementTypes) {
    const words spc = pointEntry(5, 1, {1, 2, 3, 4, 5, 6});
    const std::string oqg = file(false, "OQG1", {{op2TableHeader(1, 3, 0, 1, 8), spc}}, "oqg");
    {
        CoutCapture quiet;
        db.readOp2(oqg, "Results", {}, {}, {"Reaction Forces, Moments"}, -1);
    }
    EXPECT_EQ(db.getNbrResults(), 1);
    expectValues(at("Reaction Forces, Moments", -999, 5), {4, 5, 6});
    {
        CoutCapture quiet;
        db.readOp2(oqg, "Results", {"OTHER"}, {}, {}, -1);
    }
    EXPECT_EQ(db.getNbrResults(), 1);

    // Ply values: none while the layered results are off; with the Mid
    // sub-layer off, the interlaminar values alone.
    const words ply = plyFailure(5, "HILL", 1, 0.5f, realBits(0.25f));
    const std::string oef =
        file(false, "OEF1C", {{op2TableHeader(1, 25, 95, 1, 9), ply}}, "oef");
    db.removeAllResults();
    dravik::result::bLayeredResultsReadingEnabled = false;
    read(oef);
    EXPECT_EQ(db.getNbrResults(), 0);
    dravik::result::bLayeredResultsReadingEnabled = true;
    dravik::result::key::subLayerType::bMidEnabled = false;
    read(oef);
    EXPECT_EQ(db.getNbrResults(), 1);
    expectValues(at("Composite Failure Index, Interlaminar Shear Stress", 5, -999, 1, 101),
                 {0.25f});

    // A disabled element type is passed over with its name.
    dravik::nastran::op2::resElType::disable({"TRIA3"});
    const words tria = centreShell(3, 1, 2, 3, 4, 5, 6);
    const std::string out =
        read(file(false, "OES1X1", {{op2TableHeader(1, 5, 74, 1, 17), tria}}, "tria"));
    EXPECT_NE(out.find("      Skipping element type \"TRIA3\"\n"), std::string::npos) << out;
    EXPECT_EQ(stored(db, lc, sc, "Stress Tensor"), nullptr);
    // A type that the registry does not name, by its code.
    const std::string unnamed =
        read(file(false, "OES1C", {{op2TableHeader(1, 5, 269, 1, 11), ply}}, "unnamed"));
    EXPECT_NE(unnamed.find("      Skipping element type 269\n"), std::string::npos) << unnamed;
    EXPECT_EQ(unnamed.find("Skipping element type \""), std::string::npos) << unnamed;
}

TEST_F(op2TablesTest, emptyHeaderRecordsTakeTheLastHeaderOfTheReading) {
    // The second table of the block repeats no header: it is the same table
    // continued, so its points join the first ones.
    op2Writer w(false);
    w.tapeHeader().blockHeader("OUGV1");
    w.resultTable(op2TableHeader(1, 1, 0, 1, 8), pointEntry(1, 1, {1, 1, 1, 0, 0, 0}));
    w.resultTable({}, pointEntry(2, 1, {2, 2, 2, 0, 0, 0}));
    w.blockEnd().fileEnd();
    read(w.write(scratchFile()));
    expectValues(at("Displacements, Translational", -999, 1), {1, 1, 1});
    expectValues(at("Displacements, Translational", -999, 2), {2, 2, 2});
}

TEST_F(op2TablesTest, aFailedReadingLeavesTheDatabaseAsItWas) {
    const words point = pointEntry(1, 1, {1, 2, 3, 0, 0, 0});
    read(file(false, "OUGV1", {{op2TableHeader(1, 1, 0, 1, 8), point}}, "first"));
    // The second file replaces the values of point 1, adds point 2 and a
    // result of its own, then fails on a bar the model does not hold.
    op2Writer w(true);
    w.tapeHeader().blockHeader("GEOM1S");
    w.blockRecord(op2Nums({4501, 45, 1, 7, 0}) + reals({1, 2, 3}) + op2Nums({0, 0, 0}), -4);
    w.blockEnd().blockHeader("OUGV1");
    w.resultTable(op2TableHeader(1, 1, 0, 1, 8),
                  pointEntry(1, 1, {9, 9, 9, 0, 0, 0}) + pointEntry(2, 1, {8, 8, 8, 0, 0, 0}));
    w.blockEnd().blockHeader("OPG1");
    w.resultTable(op2TableHeader(1, 2, 0, 1, 8), pointEntry(1, 1, {5, 5, 5, 0, 0, 0}));
    w.blockEnd().blockHeader("OES1X1");
    w.resultTable(op2TableHeader(1, 5, 34, 1, 16), barOnes());
    w.blockEnd().fileEnd();
    const std::string path = w.write(scratchFile("_second"));
    CoutCapture out;
    expectErr([&] { db.readOp2(path, "Model/Results", {}, {}, {}, -1); });
    // The failure and its traces name the sources of the reader of the table,
    // of the dispatch and of the driver.
    const std::vector<std::string> lines = withoutLineNumbers(out.lines());
    const auto raised = std::find(lines.begin(), lines.end(),
                                  "Error in function op2::scanOp2_finalize_OES "
                                  "(NASTRAN/op2/readOp2_OES:N) :");
    ASSERT_NE(raised, lines.end()) << out.str();
    EXPECT_EQ(std::vector<std::string>(raised, lines.end()),
              std::vector<std::string>({"Error in function op2::scanOp2_finalize_OES "
                                        "(NASTRAN/op2/readOp2_OES:N) :",
                                        "   cannot read CBAR element stresses"}) +
                  tracedLines("NASTRAN/op2/readOp2_OES:N", "op2::scanOp2_finalize_OES") +
                  tracedLines("NASTRAN/op2/readOp2:N", "op2::scanOp2Record") +
                  tracedLines("NASTRAN/dataBase/readOp2:N", "op2::readOp2"));
    expectValues(at("Displacements, Translational", -999, 1), {1, 2, 3});
    EXPECT_EQ(at("Displacements, Translational", -999, 2), nullptr);
    EXPECT_EQ(stored(db, lc, sc, "Applied Loads, Forces"), nullptr);
    EXPECT_EQ(db.getNbrResults(), 2);
    EXPECT_EQ(db.getNbrNodes(), 0);
}

// The tables of a block are decoded one after the other as they are read:
// those before a pair that cannot be read have written their lines when the
// failure comes, and nothing of the reading stays in the database.
TEST_F(op2TablesTest, theTablesBeforeAPairThatCannotBeReadAreDecodedFirst) {
    const words shell = centreShell(3, 1, 2, 3, 4, 5, 6);
    op2Writer w(false);
    w.tapeHeader().blockHeader("OES1X1");
    w.resultTable(op2TableHeader(1, 5, 33, 1, 17), shell);
    w.resultTable(op2TableHeader(1, 5, 31, 1, 17), shell);
    w.resultTable(op2TableHeader(1, 5, 33, 1, 17), shell + centreShell(4, 1, 1, 1, 1, 1, 1));
    w.blockEnd().fileEnd();
    // Cut within the last data record: its trailing length marker and KEY,
    // the end of the block and of the file are missing.
    const std::string path = w.write(scratchFile("_cut"), w.data().size() - 36 - 12 - 12 - 4);
    CoutCapture out;
    expectErr([&] { db.readOp2(path, "Results", {}, {}, {}, -1); });
    const std::vector<std::string> lines = withoutLineNumbers(out.lines());
    const auto skipped = std::find(lines.begin(), lines.end(), "      Skipping ELTYPE 31");
    const auto raised = std::find(lines.begin(), lines.end(),
                                  "Error in function op2::readTable (NASTRAN/op2/op2Stream:N) :");
    ASSERT_NE(skipped, lines.end()) << out.str();
    ASSERT_NE(raised, lines.end()) << out.str();
    EXPECT_LT(skipped - lines.begin(), raised - lines.begin()) << out.str();
    EXPECT_EQ(std::vector<std::string>(raised + 2, lines.end()),
              tracedLines("NASTRAN/op2/op2Stream:N", "op2::readTable") +
                  tracedLines("NASTRAN/dataBase/readOp2:N", "op2::readOp2"))
        << out.str();
    EXPECT_EQ(db.getNbrResults(), 0);
}

// The cross tables and frames are resolved once the whole file is read: a
// model whose frames cannot be resolved (a system on an absent reference)
// fails, and the entities, cross tables and results are those of before.
TEST_F(op2TablesTest, aModelThatCannotBeResolvedLeavesTheDatabaseAsItWas) {
    PELOMARIX_NEEDS_FIXTURE("plate/plate.op2");
    {
        CoutCapture quiet;
        db.readOp2(nastranFixture("plate/plate.op2"), "Model/Results", {}, {}, {}, -1);
    }
    const int nodes = db.getNbrNodes(), systems = db.getNbrCoordSys(),
              results = db.getNbrResults();
    auto elementsOfProperties = [&] {
        dravik::group g;
        std::set<int> pids;
        for (const auto& p : db.getProperties()) pids.insert(p.first);
        db.getElementsAssociatedToProperties(pids, g);
        return g.getNbrElements();
    };
    const int elements = elementsOfProperties();
    ASSERT_GT(elements, 0);
    const std::string lcPlate = db.getResults().begin()->first.getCaseId();
    const dravik::result::values* before =
        entry(db, lcPlate, sc, "Displacements, Translational", -999, 1);
    ASSERT_NE(before, nullptr);
    const std::vector<float> u1(before->getConstVals(), before->getConstVals() + 3);

    // A new grid point, a CORD2R on the absent system 99, and displacements
    // of the plate's load case.
    op2Writer w(false);
    w.tapeHeader().blockHeader("GEOM1");
    w.blockRecord(op2Nums({4501, 45, 1, 9999, 0}) + reals({1, 2, 3}) + op2Nums({0, 0, 0}), -1);
    w.blockRecord(op2Nums({2101, 21, 8, 7, 1, 2, 99}) + reals({0, 0, 0, 0, 0, 1, 1, 0, 0}), -2);
    w.blockEnd().blockHeader("OUGV1");
    w.resultTable(op2TableHeader(1, 1, 0, 1, 8, 0, 0, lcPlate),
                  pointEntry(1, 1, {9, 9, 9, 0, 0, 0}));
    w.blockEnd().fileEnd();
    const std::string path = w.write(scratchFile());
    {
        CoutCapture out;
        expectErr([&] { db.readOp2(path, "Model/Results", {}, {}, {}, -1); });
        EXPECT_NE(out.str().find("   coordSys not found !\n"), std::string::npos) << out.str();
    }
    EXPECT_EQ(db.getNbrNodes(), nodes);
    EXPECT_EQ(db.getNbrCoordSys(), systems);
    EXPECT_FALSE(db.checkCoordSysExists(7));
    EXPECT_EQ(elementsOfProperties(), elements);
    EXPECT_EQ(db.getNbrResults(), results);
    expectValues(entry(db, lcPlate, sc, "Displacements, Translational", -999, 1), u1);
    // The database reads on.
    {
        CoutCapture quiet;
        db.readOp2(nastranFixture("plate/plate.op2"), "Model", {}, {}, {}, -1);
    }
    EXPECT_EQ(elementsOfProperties(), elements);
}

// Two sub-cases of one subtitle read by two readings: the second reading's
// sub-case is stored under a load case name of its own.
TEST_F(op2TablesTest, subCasesOfOneSubtitleAcrossReadings) {
    const words first = pointEntry(1, 1, {1, 1, 1, 0, 0, 0});
    const words second = pointEntry(1, 1, {2, 2, 2, 0, 0, 0});
    read(file(false, "OUGV1", {{op2TableHeader(1, 1, 0, 4, 8), first}}, "first"));
    const std::string out =
        read(file(false, "OUGV1", {{op2TableHeader(1, 1, 0, 5, 8), second}}, "second"));
    EXPECT_NE(out.find("   Sub-cases 4 and 5 both give the load case name \"LOADS\" and the "
                       "sub-case name \"Statics\": the results of sub-case 5 are stored under "
                       "the load case name \"LOADS (sub-case 5)\".\n"),
              std::string::npos)
        << out;
    expectValues(entry(db, "LOADS", sc, "Displacements, Translational", -999, 1), {1, 1, 1});
    expectValues(entry(db, "LOADS (sub-case 5)", sc, "Displacements, Translational", -999, 1),
                 {2, 2, 2});
    // The first file again replaces its own values.
    read(file(false, "OUGV1", {{op2TableHeader(1, 1, 0, 4, 8), second}}, "again"));
    expectValues(entry(db, "LOADS", sc, "Displacements, Translational", -999, 1), {2, 2, 2});
    EXPECT_EQ(db.getNbrResults(), 4);
}

// Such a table needs no more than its code word: a short header is passed
// over as well, and the tables after it are read.
TEST_F(op2TablesTest, tablesOfNoReaderArePassedOver) {
    const struct {
        const char* what;
        int code;
        words header;
    } cases[] = {
        {"code 12", 12, op2TableHeader(1, 12, 0, 1, 8)},
        {"code -2", -2, op2TableHeader(1, -2, 0, 1, 8)},
        {"code 12, header of 10 words", 12, op2Nums({11, 12, 0, 1, 1, 0, 0, 0, 1, 8})},
        {"code 2012, header of 2 words", 12, op2Nums({11, 2012})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dravik::nastran::dataBase fresh;
        const std::string path =
            file(false, "OUGV1",
                 {{c.header, op2Nums({1, 2})},
                  {op2TableHeader(1, 1, 0, 1, 8), pointEntry(1, 1, {1, 2, 3})}},
                 std::to_string(c.code) + "_" + std::to_string(c.header.size()));
        CoutCapture out;
        fresh.readOp2(path, "Results", {}, {}, {}, -1);
        const std::string code = std::to_string(c.code);
        EXPECT_NE(out.str().find("headerBlock.at(1)%1000 = " + code +
                                 "\n      Invalid value for header OUGV1 (" + code + ")\n"),
                  std::string::npos)
            << out.str();
        expectValues(entry(fresh, lc, sc, "Displacements, Translational", -999, 1), {1, 2, 3});
    }
}

TEST_F(op2TablesTest, entryLayoutsOfTheLineSpringAndNonlinearFamilies) {
    auto seq = [](int key, int n) {
        words w = op2Nums({key});
        for (int i = 2; i <= n; ++i) w.push_back(op2Real(static_cast<float>(i)));
        return w;
    };
    // A nonlinear solid of points at grids: each value its word's number.
    words nlSolid = sequence<layout::solidStressNl<5>>(11);
    nlSolid[1] = op2Text("GRID", 1)[0];
    for (int p = 0; p < 5; ++p) nlSolid[2 + 16 * p] = op2Num(p == 0 ? 0 : 100 + p);
    struct testCase {
        const char* what;
        int table, elType, numwde, stressCode;
        words data;
        const char* name;
        int node, layer;
        std::vector<float> values;
        int cid;
    } cases[] = {
        // Gap: the axial force with its sign reversed, shears in XY and ZX.
        {"gap", 5, 38, 9, 0, seq(11, 9), "Beam Forces", -999, -999, {-2, 0, 0, 3, 0, 4}, -1},
        {"gap slips", 5, 38, 9, 0, seq(11, 9), "Gap Slips", -999, -999, {0, 0, 0, 8, 0, 9}, -1},
        {"bush1d", 5, 40, 8, 0, seq(11, 8), "Bush Plastic Strain", -999, -999, {7}, -9999},
        {"bush1d forces", 5, 40, 8, 0, seq(11, 8), "Beam Velocities", -999, -999,
         {4, 0, 0, 0, 0, 0}, -1},
        {"spring strain", 5, 12, 2, 2, seq(11, 2), "Spring Scalar Strain", -999, -999, {2}, -9999},
        {"nonlinear spring", 5, 224, 3, 0, seq(11, 3), "Spring Scalar Stress", -999, -999, {3},
         -9999},
        {"shear panel", 5, 4, 4, 0, seq(11, 4), "Shear Panel Stress, Average", -999, -999, {3},
         -9999},
        {"rod torsion", 5, 10, 5, 0, seq(11, 5), "Beam Shear Stress for Torsion Loads", -999,
         -999, {4}, -9999},
        {"nonlinear rod", 5, 89, 7, 0, seq(11, 7), "Effective Creep Strain", -999, -999, {6},
         -9999},
        // Nonlinear shells of two fibres: the strains' shear halved.
        {"nonlinear shell", 5, 90, 25, 0, seq(11, 25), "Strain Tensor", -999, -102,
         {22, 23, 24, 12.5f, 0, 0}, -1},
        {"nonlinear shell one block", 5, 88, 13, 0, seq(11, 13), "Stress Tensor", -999, -999,
         {3, 4, 5, 6, 0, 0}, -1},
        // Nonlinear solids located at grids: point 0 is the centre.
        {"nonlinear solid", 5, 85, 82, 0, nlSolid, "Strain Tensor", 103, -999,
         {61, 62, 63, 32, 32.5f, 33}, -1},
        {"nonlinear solid centre", 5, 85, 82, 0, nlSolid, "Effective Plastic Strain", -999, -999,
         {11}, -9999},
        // Element forces: bushes keep the signs of their moments.
        {"bush forces", 4, 102, 7, 0, seq(11, 7), "Beam Moments", -999, -999, {5, 0, 0, 6, 0, 7},
         -1},
        {"spring force", 4, 21, 2, 0, seq(11, 2), "Spring Scalar Forces", -999, -999, {2}, -9999},
        {"shear panel force", 4, 4, 17, 0, seq(11, 17), "Shear Panel Element Forces", -221, -999,
         {11}, -9999},
        {"gap force", 4, 38, 9, 0, seq(11, 9), "Beam Deformations", -999, -999, {5, 0, 0, 6, 0, 7},
         -1},
    };
    for (const testCase& c : cases) {
        SCOPED_TRACE(c.what);
        db.removeAllResults();
        read(file(false, c.table == 5 ? "OES1X" : "OEF1X",
                  {{op2TableHeader(1, c.table, c.elType, 1, c.numwde, c.stressCode), c.data}},
                  c.what));
        expectValues(at(c.name, 1, c.node, c.layer), c.values, c.cid);
    }
}

// Solvers write a long data record in pieces, and an entry may begin in one
// piece and end in another: split anywhere, the tables give the very entries
// of the same tables written in one piece, the tables after them are read
// from their own place, and a file cut within any piece fails as a whole.
TEST_F(op2TablesTest, dataRecordsInPiecesGiveTheEntriesOfOnePiece) {
    // Corner shell stresses (87 words an entry) of 400 elements: big pieces
    // are read from the file as the entries are decoded, small ones kept.
    words shells;
    float v = 0.25f;
    auto add = [&](const words& w) { shells.insert(shells.end(), w.begin(), w.end()); };
    for (int e = 1; e <= 400; ++e) {
        layout::cornerShellStress<5> entry;
        entry.key = 10 * e + 1;
        entry.type = layout::textWord("CEN/");
        for (int p = 0; p < 5; ++p) {
            layout::cornerShellPoint& point = entry.point[p];
            point.grid = p == 0 ? 0 : 4 * e + p;
            for (layout::shellFibre* f : {&point.fibre1, &point.fibre2}) {
                *f = {f == &point.fibre1 ? -0.5f : 0.5f, 0, 0, 0, 0, 0, 0, 0};
                for (float* x : {&f->xx, &f->yy, &f->xy, &f->angle, &f->major, &f->minor,
                                 &f->vonMises})
                    *x = v += 1.5f;
            }
        }
        add(op2Entry(entry));
    }
    const words points = pointEntry(1, 1, {1, 2, 3, 4, 5, 6}) +
                         pointEntry(2, 1, {7, 8, 9, 10, 11, 12}) +
                         pointEntry(3, 2, {13, 0, 0, 0, 0, 0});
    auto write = [&](bool be, bool split, std::size_t* firstData) {
        const std::vector<std::size_t> shellPieces =
            split ? std::vector<std::size_t>{50, 87, 1, 20000, 14662} : std::vector<std::size_t>{};
        const std::vector<std::size_t> pointPieces =
            split ? std::vector<std::size_t>{5, 19} : std::vector<std::size_t>{};
        op2Writer w(be);
        w.tapeHeader().blockHeader("OES1X1");
        w.blockRecord(op2TableHeader(1, 5, 144, 1, 87, 1, 0, "A"), -4);
        if (firstData != nullptr) *firstData = w.data().size();
        w.blockRecord(shells, -5, shellPieces);
        w.blockRecord(op2TableHeader(1, 5, 144, 2, 87, 1, 0, "B"), -4);
        w.blockRecord(shells, -5, shellPieces);
        w.blockEnd().blockHeader("OUGV1");
        w.blockRecord(op2TableHeader(1, 1, 0, 1, 8, 0, 0, "A"), -4);
        w.blockRecord(points, -5, pointPieces);
        w.blockEnd().fileEnd();
        return w;
    };
    for (bool be : {false, true}) {
        SCOPED_TRACE(be ? "big-endian" : "little-endian");
        db.removeAllResults();
        dravik::nastran::dataBase whole;
        {
            CoutCapture quiet;
            whole.readOp2(write(be, false, nullptr).write(scratchFile("_whole")), "Results", {},
                          {}, {}, -1);
        }
        std::size_t firstData = 0;
        const op2Writer pieces = write(be, true, &firstData);
        read(pieces.write(scratchFile("_split")));
        const dravik::nastran::dataBase& split = db;
        ASSERT_EQ(split.getNbrResults(), whole.getNbrResults());
        EXPECT_EQ(whole.getNbrResults(), 5);
        for (const auto& r : whole.getResults()) {
            const auto s = split.getResults().find(r.first);
            ASSERT_NE(s, split.getResults().end());
            const dravik::result::dataMap& a = r.second->getData();
            const dravik::result::dataMap& b = s->second->getData();
            ASSERT_EQ(a.size(), b.size());
            auto j = b.begin();
            for (auto i = a.begin(); i != a.end(); ++i, ++j) {
                EXPECT_TRUE(i->first == j->first);
                ASSERT_EQ(i->second.getNbrVals(), j->second.getNbrVals());
                EXPECT_EQ(i->second.getCid(), j->second.getCid());
                EXPECT_EQ(std::memcmp(i->second.getConstVals(), j->second.getConstVals(),
                                      sizeof(float) * i->second.getNbrVals()),
                          0);
            }
        }
        EXPECT_EQ(stored(whole, "A", sc, "Stress Tensor")->getSize(), 4000);
        EXPECT_EQ(stored(whole, "B", sc, "Stress Tensor")->getSize(), 4000);

        // Cut anywhere from the first data record to the end of the last
        // block, the file fails and the database stays empty.
        const std::size_t blockEnd = pieces.data().size() - 12;
        CoutCapture quiet;
        for (std::size_t n = firstData; n < blockEnd; n += 4999) {
            dravik::nastran::dataBase cut;
            const std::string path = pieces.write(scratchFile("_cut"), n);
            EXPECT_THROW(cut.readOp2(path, "Results", {}, {}, {}, -1), dravik::err)
                << "cut at " << n;
            EXPECT_EQ(cut.getNbrResults(), 0) << "cut at " << n;
        }
    }
}

TEST_F(op2TablesTest, tablesTheReadingPassesOverArePlannedNoEntries) {
    // The entries planned before a block is read: none for a table whose
    // reading stores none, whichever check refuses it.
    namespace op2 = dravik::nastran::op2;
    std::map<dravik::common::dataBase::key, std::size_t> counts;
    struct Case {
        const char* what;
        op2::tablePlanner plan;
        int tableCode, elType, numwde, thermal;
        const char* disabled;
        bool planned;
    };
    const Case cases[] = {
        {"TRIA3 stresses", op2::planOp2_OES, 5, 74, 17, 0, nullptr, true},
        {"TRIA3 stresses, type disabled", op2::planOp2_OES, 5, 74, 17, 0, "TRIA3", false},
        {"TRIA3 stresses, entries of another size", op2::planOp2_OES, 5, 74, 15, 0, nullptr,
         false},
        {"QUAD4 forces", op2::planOp2_OEF, 4, 33, 9, 0, nullptr, true},
        {"QUAD4 forces, type disabled", op2::planOp2_OEF, 4, 33, 9, 0, "QUAD4", false},
        {"QUAD4 heat fluxes", op2::planOp2_OEF, 4, 33, 9, 1, nullptr, true},
        {"QUAD4 heat fluxes, type disabled", op2::planOp2_OEF, 4, 33, 9, 1, "QUAD4", false},
        {"heat fluxes of a type of none", op2::planOp2_OEF, 4, 85, 9, 1, nullptr, false},
        {"heat fluxes of short entries", op2::planOp2_OEF, 4, 33, 8, 1, nullptr, false},
    };
    for (const Case& c : cases) {
        reset();
        if (c.disabled != nullptr) op2::resElType::disable({c.disabled});
        op2::tableHeader h;
        h.lcName = lc;
        h.scName = sc;
        h.tableCode = c.tableCode;
        h.elType = c.elType;
        h.numwde = c.numwde;
        h.thermal = c.thermal;
        counts.clear();
        op2::entryPlan plan(counts, h);
        c.plan(h, c.plan == op2::planOp2_OES ? "OES1X" : "OEF1X", 10 * 17 * 9, plan);
        EXPECT_EQ(!counts.empty(), c.planned) << c.what;
    }
}

TEST_F(op2TablesTest, tablesPassedOverSayWhy) {
    const words shell = centreShell(3, 1, 2, 3, 4, 5, 6);
    struct testCase {
        const char* block;
        words header;
        const char* line;
    } cases[] = {
        {"OES1X1", op2TableHeader(1, 20, 33, 1, 17), "\n      Skipping table_content 20\n"},
        {"OES1X1", op2TableHeader(1, 5, 31, 1, 17), "\n      Skipping ELTYPE 31\n"},
        {"OEF1X", op2TableHeader(1, 4, 31, 1, 17), "\n      Skipping ELTYPE 31\n"},
        // Thermal tables of a type of no heat flux have a margin of their own.
        {"OEF1X", op2TableHeader(1, 4, 85, 1, 17, 0, 1), "\n         Skipping ELTYPE 85\n"},
    };
    for (const testCase& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string out = read(file(false, c.block, {{c.header, shell}}, c.block));
        EXPECT_NE(out.find(c.line), std::string::npos) << out;
        EXPECT_EQ(db.getNbrResults(), 0);
    }
}

// A format code other than 1 over a table code of real values: the entries
// tell. Of the real layout's size they are read as real; of another size
// (complex entries) the table is skipped as complex.
TEST_F(op2TablesTest, tablesOfTheRealLayoutAreReadWhateverTheFormatCode) {
    const auto withFormat = [](words header, int fcode) {
        header[8] = op2Num(fcode);
        return header;
    };
    const words shell = centreShell(3, 1, 2, 3, 4, 5, 6);
    struct testCase {
        const char* what;
        const char* block;
        words header, data;
        const char* name;
        int elem, node, layer;
    } cases[] = {
        {"displacements, phase", "OUGV1", withFormat(op2TableHeader(1, 1, 0, 1, 8), 3),
         pointEntry(7, 1, {1, 2, 3}), "Displacements, Translational", -999, 7, -999},
        {"displacements, real/imaginary", "OUGV1", withFormat(op2TableHeader(1, 1, 0, 1, 8), 2),
         pointEntry(7, 1, {1, 2, 3}), "Displacements, Translational", -999, 7, -999},
        {"shell stresses", "OES1X1", withFormat(op2TableHeader(1, 5, 33, 1, 17, 1), 3), shell,
         "Stress Tensor", 3, -999, -101},
    };
    for (const testCase& c : cases) {
        SCOPED_TRACE(c.what);
        db.removeAllResults();
        const std::string out = read(file(false, c.block, {{c.header, c.data}}, c.what));
        EXPECT_EQ(out.find("Skipping complex results!"), std::string::npos) << out;
        EXPECT_NE(at(c.name, c.elem, c.node, c.layer), nullptr);
    }
    // Complex entries: 14 words a point, 15 a centre shell.
    const struct {
        const char* block;
        words header;
    } complexCases[] = {
        {"OUGV1", withFormat(op2TableHeader(1, 1, 0, 1, 14), 3)},
        {"OES1X1", withFormat(op2TableHeader(1, 5, 33, 1, 15), 2)},
    };
    for (const auto& c : complexCases) {
        SCOPED_TRACE(c.block);
        db.removeAllResults();
        const std::string out = read(file(false, c.block, {{c.header, words(14, op2Num(0))}},
                                          std::string("complex") + c.block));
        const std::string fcode = std::to_string(static_cast<int>(c.header[8].value));
        EXPECT_NE(out.find("      (FCODE = " + fcode + ")\n      Skipping complex results!\n"),
                  std::string::npos)
            << out;
        EXPECT_EQ(db.getNbrResults(), 0);
    }
}

// The nonlinear shells leave the ZZ words undefined (the NaN pattern) where
// the solver computes no value: they are stored 0, as the linear shells
// store what they do not hold, and the tensors derive as the listing shows
// them (a von Mises strain of the in-plane components, not 0).
TEST_F(op2TablesTest, undefinedWordsOfNonlinearShellsAreZero) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    layout::shellStressNl<2> e{};
    e.key = 11;
    for (int f = 0; f < 2; ++f) {
        layout::shellFibreNl& b = e.fibre[f];
        b.distance = f == 0 ? -0.5f : 0.5f;
        const float sign = f == 0 ? 1.0f : -1.0f;
        b.stress[0] = 10 * sign;
        b.stress[1] = 20 * sign;
        b.stress[2] = f == 0 ? nan : 0.0f;
        b.stress[3] = 5 * sign;
        b.strain[0] = 4e-4f * sign;
        b.strain[1] = -2e-4f * sign;
        b.strain[2] = nan;
        b.strain[3] = 6e-4f * sign;
    }
    read(file(false, "OESNLXR", {{op2TableHeader(1, 5, 90, 1, 25), op2Entry(e)}}));
    expectValues(at("Stress Tensor", 1, -999, -101), {10, 20, 0, 5, 0, 0});
    expectValues(at("Strain Tensor", 1, -999, -101), {4e-4f, -2e-4f, 0, 3e-4f, 0, 0});
    expectValues(at("Strain Tensor", 1, -999, -102), {-4e-4f, 2e-4f, 0, -3e-4f, 0, 0});
    const dravik::result* strains = stored(db, lc, sc, "Strain Tensor");
    ASSERT_NE(strains, nullptr);
    dravik::result vm;
    strains->deriveTensorToOneScal("VonMises", vm);
    const float xx = 4e-4f, yy = -2e-4f, xy = 3e-4f;
    const float expected =
        std::sqrt(0.5f * ((xx - yy) * (xx - yy) + yy * yy + xx * xx) + 3.0f * xy * xy);
    for (const auto& entry : vm.getData())
        EXPECT_NEAR(entry.second.getConstVals()[0], expected, 1e-6f * expected);
}

// A table that a file writes again under the same load case and sub-case
// (the passes of an adaptive run, the cycles of an optimization) replaces
// the entries of the same keys, and says so each time it is read again. The
// other element types of a block, the same table of another load case, and a
// table whose results the reading filters leave out, fill or touch nothing
// the table read before holds: they say nothing.
TEST_F(op2TablesTest, aTableReadAgainReplacesItsEntriesAndSaysSo) {
    const auto again = [](const std::string& table, const std::string& loadCase) {
        return "      Table \"" + table + "\" of load case \"" + loadCase +
               "\" and sub-case \"Statics\" read again: its entries replace those read before "
               "under the same keys\n";
    };
    const auto times = [](const std::string& out, const std::string& line) {
        int n = 0;
        for (std::size_t at = out.find(line); at != std::string::npos; at = out.find(line, at + 1))
            ++n;
        return n;
    };
    const words first = pointEntry(11, 1, {1, 2, 3, 0, 0, 0}),
                second = pointEntry(11, 1, {4, 5, 6, 0, 0, 0});
    const std::string points =
        file(false, "OUGV1",
             {{op2TableHeader(1, 1, 0, 1, 8), first},
              {op2TableHeader(1, 1, 0, 2, 8, 0, 0, "OTHER"), first},
              {op2TableHeader(1, 1, 0, 1, 8), second},
              {op2TableHeader(1, 1, 0, 1, 8), second}},
             "again");
    const std::string out = read(points);
    EXPECT_EQ(times(out, again("OUGV1", "LOADS")), 2) << out;
    EXPECT_EQ(times(out, "read again"), 2) << out;
    expectValues(at("Displacements, Translational", -999, 11), {4, 5, 6}, -2);

    // Filtered out, the tables of LOADS store nothing, and nothing is said.
    db.removeAllResults();
    CoutCapture filtered;
    db.readOp2(points, "Results", {"OTHER"}, {}, {}, -1);
    EXPECT_EQ(filtered.str().find("read again"), std::string::npos) << filtered.str();

    // The CQUAD4 and CTRIA3 tables of a block fill one result: one table
    // each, nothing said.
    db.removeAllResults();
    const std::string shells =
        read(file(false, "OES1X1",
                  {{op2TableHeader(1, 5, 33, 1, 17), centreShell(3, 1, 2, 3, 4, 5, 6)},
                   {op2TableHeader(1, 5, 74, 1, 17), centreShell(4, 1, 2, 3, 4, 5, 6)},
                   {op2TableHeader(1, 5, 33, 1, 17), centreShell(3, 7, 8, 9, 10, 11, 12)}},
                  "shells"));
    EXPECT_EQ(times(shells, again("OES1X1", "LOADS")), 1) << shells;
}
