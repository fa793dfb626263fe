// The generic material: id handling, its printer and its laminate export.

#include <string>

#include <gtest/gtest.h>

#include "CLA/material/material.hpp"
#include "COMMON/material/material.hpp"
#include "support/alloc_failure.hpp"
#include "support/capture.hpp"

using dravik::common::material;
using testing_support::written;

namespace {

// A derived class can set the id member directly, so the tests get a material with a chosen id.
// Copying or assigning it to a plain material goes through the base class operations, which are
// what the first test checks.
class idMaterial : public material {
public:
    explicit idMaterial(int materialId) { id = materialId; }
};

} // namespace

TEST(Material, IdIsCopiedAndCleared) {
    material unset;
    EXPECT_EQ(unset.getId(), -1);
    idMaterial twelve(12);
    material copy(twelve);
    EXPECT_EQ(copy.getId(), 12);
    EXPECT_EQ(&(unset = twelve), &unset);
    EXPECT_EQ(unset.getId(), 12);
    twelve.clear();
    EXPECT_EQ(twelve.getId(), -1);
}

TEST(Material, BaseWrite) {
    EXPECT_EQ(written(material()), "Generic material with ID = -1\n");
    EXPECT_EQ(written(idMaterial(7)), "Generic material with ID = 7\n");
}

TEST(Material, AGenericMaterialIsNeverExported) {
    // The target gets an id, a type and thermal data first. The empty state found after the export
    // can then only come from fillClaMaterial, which resets its output although it returns false.
    dravik::cla::material claMat;
    claMat.setId(dravik::cla::idfier(3, "ply"));
    claMat.setType("isotropic");
    claMat.insertThermalData({{"rho", 1.5f}});
    ASSERT_EQ(claMat.getType(), 1);
    ASSERT_FALSE(claMat.getThermalData().empty());

    EXPECT_FALSE(idMaterial(3).fillClaMaterial(claMat));
    EXPECT_EQ(claMat.getType(), 0);
    EXPECT_TRUE(claMat.getId() == dravik::cla::idfier());
    EXPECT_TRUE(claMat.getThermalData().empty());
    EXPECT_TRUE(claMat.getDataModuli().empty());
}
