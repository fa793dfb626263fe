#include <limits>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CLA/dataBase/dataBase.hpp"
#include "CLA/laminate/laminate_support.hpp"
#include "support/alloc_failure.hpp"

using dravik::algebra::matrixN;
using dravik::cla::dataBase;
using dravik::cla::material;

TEST(LaminatePlies, EmptyLaminate) {
    laminate l;
    EXPECT_EQ(l.getNbrPlies(), 0);
    EXPECT_EQ(l.getPly(0), nullptr);
    l.setAllPliesIlss(5.0f);

    idfier a, b;
    float t, u, v;
    for (int index : {0, -1}) {
        CoutCapture out;
        expectErr([&] { l.getPlyData(index, a, b, t, u, v); });
        EXPECT_EQ(withoutLineNumbers(out.lines()),
                  lines{"plyIndex = " + std::to_string(index)} +
                      raised("laminate::getPlyData(...)", "invalid ply index") +
                      traced("laminate::getPlyData(...) const"));
    }
    CoutCapture out;
    expectErr([&] { l.setPly(0, idfier(1), 1.0f, 0.0f, 0.0f); });
    EXPECT_EQ(withoutLineNumbers(out.lines()),
              raised("laminate::setPly", "invalid index") + traced("laminate::setPly(...)"));
}

TEST(LaminatePlies, IndexAndIdentifierLookups) {
    laminate l = threePlies();
    l.addPly(idfier("p1"), idfier(9), 1.0f, 0.0f, 0.0f); // a repeated identifier
    EXPECT_EQ(l.getNbrPlies(), 4);
    EXPECT_EQ(l.getPly(-1), nullptr);
    EXPECT_EQ(l.getPly(4), nullptr);
    ASSERT_NE(l.getPly(3), nullptr);
    EXPECT_EQ(l.getPly(3)->matId, idfier(9));

    EXPECT_EQ(l.getPlyIndexFromId(idfier("p1")), 0);
    EXPECT_EQ(l.getPly(idfier("p1")), l.getPly(0));
    EXPECT_EQ(l.getPlyIndexFromId(idfier()), 1); // the first ply given no identifier
    EXPECT_EQ(l.getPlyIndexFromId(idfier(3, "p3")), 2);
    EXPECT_EQ(l.getPlyIndexFromId(idfier(3)), -1);
    EXPECT_EQ(l.getPly(idfier("none")), nullptr);

    // The writing form gives access to the stored ply, and the computed
    // properties then count as not calculated.
    dataBase db;
    material m;
    m.setType(1);
    m.setId(idfier("mat"));
    m.fillModuli({{"E", 70.0f}, {"nu", 0.3f}});
    db.insertMaterial(m);
    for (int i = 0; i < l.getNbrPlies(); ++i) l.editPly(i)->matId = idfier("mat");
    l.calcLaminateProperties(db);
    matrixN ABBD;
    l.fill_ABBD_matrix(0.0f, ABBD); // reading leaves the properties calculated
    l.editPly(idfier(3, "p3"))->angle = 60.0f;
    {
        CoutCapture cap;
        expectErr([&] { l.fill_ABBD_matrix(0.0f, ABBD); });
    }
    l.editPly(idfier(3, "p3"))->matId = idfier("mat");
    idfier plyId, matId;
    float t, a, s;
    l.getPlyData(2, plyId, matId, t, a, s);
    EXPECT_EQ(plyId, idfier(3, "p3"));
    EXPECT_EQ(matId, idfier("mat"));
    EXPECT_EQ(t, 0.5f);
    EXPECT_EQ(a, 60.0f);
    EXPECT_EQ(s, 50.0f);
}

TEST(LaminatePlies, AddAndSet) {
    laminate l = threePlies();
    const std::vector<plyData> before = pliesOf(l);
    for (float t : {0.0f, -1.0f}) {
        lamFields::calculated(l) = true;
        CoutCapture out;
        expectErr([&] { l.addPly(idfier(1), t, 0.0f, 0.0f); });
        EXPECT_EQ(withoutLineNumbers(out.lines()),
                  raised("laminate::addPly(...)", "invalid thickness") +
                      traced("laminate::addPly(...)"));
        EXPECT_EQ(pliesOf(l), before);
        EXPECT_TRUE(lamFields::calculated(l));
    }

    // setPly replaces the whole ply, and refuses thicknesses as addPly does.
    calculate(l);
    for (float bad : {-2.0f, 0.0f, std::numeric_limits<float>::quiet_NaN(),
                      std::numeric_limits<float>::infinity()}) {
        CoutCapture out;
        expectErr([&] { l.setPly(0, idfier(7), bad, 15.0f, 1.0f); });
        EXPECT_EQ(raisedMessage(out), "invalid thickness") << bad;
        expectErr([&] { l.addPly(idfier(7), bad, 15.0f, 1.0f); });
        EXPECT_EQ(l.getNbrPlies(), 3);
    }
    EXPECT_TRUE(lamFields::calculated(l));
    l.setPly(0, idfier(7), 2.0f, 15.0f, 1.0f);
    EXPECT_FALSE(lamFields::calculated(l));
    EXPECT_EQ(pliesOf(l)[0], (plyData{idfier(), idfier(7), 2.0f, 15.0f, 1.0f}));
    EXPECT_FALSE(l.getPly(0)->inf.done);
    EXPECT_EQ(l.getPly(0)->inf.z, 0.0f);
    EXPECT_TRUE(l.getPly(1)->inf.done);
    lamFields::calculated(l) = true;
    l.setPly(2, idfier("q"), idfier(8), 0.5f, 1.0f, 2.0f);
    EXPECT_FALSE(lamFields::calculated(l));
    EXPECT_EQ(pliesOf(l)[2], (plyData{idfier("q"), idfier(8), 0.5f, 1.0f, 2.0f}));
    CoutCapture quiet;
    expectErr([&] { l.setPly(3, idfier(1), 1.0f, 0.0f, 0.0f); });
    EXPECT_EQ(raisedMessage(quiet), "invalid index");
    EXPECT_EQ(l.getNbrPlies(), 3);
}

TEST(LaminatePlies, SetNbrPlies) {
    laminate l = threePlies();
    const std::vector<plyData> before = pliesOf(l);
    lamFields::calculated(l) = true;
    l.setNbrPlies(3);
    EXPECT_EQ(pliesOf(l), before);
    EXPECT_FALSE(lamFields::calculated(l));

    l.setNbrPlies(2);
    EXPECT_EQ(pliesOf(l), std::vector<plyData>(before.begin(), before.begin() + 2));
    l.setNbrPlies(4);
    ASSERT_EQ(l.getNbrPlies(), 4);
    EXPECT_EQ(pliesOf(l)[1], before[1]);
    EXPECT_EQ(pliesOf(l)[3], (plyData{idfier(), idfier(0), 0.0f, 0.0f, 0.0f}));
    l.setNbrPlies(0);
    EXPECT_EQ(l.getNbrPlies(), 0);

    // A negative count, or one that cannot be allocated, leaves the list.
    l = threePlies();
    lamFields::calculated(l) = true;
    CoutCapture out;
    expectErr([&] { l.setNbrPlies(-1); });
    EXPECT_EQ(withoutLineNumbers(out.lines()),
              raised("laminate::setNbrPlies", "invalid number of plies") +
                  traced("laminate::setNbrPlies(...)"));
    {
        testing_support::AllocationFailureScope scope(0);
        expectErr([&] { l.setNbrPlies(100); });
    }
    EXPECT_EQ(pliesOf(l), before);
    EXPECT_TRUE(lamFields::calculated(l));
}

TEST(LaminateDefinition, ValuesThatKeepThePropertiesCalculated) {
    laminate l = threePlies();
    l.insertAllowables({{"s12", 80.0f}});
    calculate(l);
    l.setRefT(-10.0f);
    l.setRefH(1.5f);
    l.setId(idfier());
    l.setAllPliesIlss(60.0f);
    l.setLaminateIlss(70.0f);
    EXPECT_TRUE(lamFields::calculated(l));
    EXPECT_EQ(l.getRefT(), -10.0f);
    EXPECT_EQ(l.getRefH(), 1.5f);
    EXPECT_TRUE(l.getId().isNil());
    for (const plyData& d : pliesOf(l)) EXPECT_EQ(d.ilss, 60.0f);
    EXPECT_EQ(lamFields::ilss(l), 70.0f);
    EXPECT_EQ(l.getDataAllowables(), (std::map<std::string, float>{{"s12", 80.0f}}));
    EXPECT_TRUE(lamFields::Mdefined(l));
}
