// The laminate database made of real models: the materials the laminate
// module cannot hold are left out, each with its line, and the others
// exported with the laminates.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CLA/dataBase/dataBase.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "support/capture.hpp"
#include "support/fixtures.hpp"

using dravik::nastran::dataBase;
using testing_support::CoutCapture;
using testing_support::nastranFixture;

namespace {

std::string skipped(const std::string& kind, int id) {
    return "      Skipping " + kind + " with ID = " + std::to_string(id) +
           ": its moduli give a singular matrix, which no laminate material holds.";
}

} // namespace

TEST(NastranLaminateExport, RealModelsLeaveOutTheMaterialsWithoutALaminateMaterial) {
    const struct {
        std::string file;
        std::vector<std::string> leftOut;
        std::vector<int> materials, laminates;
    } cases[] = {
        // The solver's MAT2 of the composite: membrane, bending and shear,
        // and a coupling matrix of opposite rows.
        {"wild/composite_plate_2022.op2",
         {skipped("MAT2", 400000001)},
         {1, 2, 100000001, 200000001, 300000001},
         {1}},
        // MAT1 cards of E and G alone, whose NU is then 1.0.
        {"../../corpus/nastran/models/iSat/ISat_Launch_Sm_4pt.dat",
         {skipped("MAT1", 16), skipped("MAT1", 17), skipped("MAT1", 18), skipped("MAT1", 19),
          skipped("MAT1", 20), skipped("MAT1", 21)},
         {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 22, 23, 24, 25, 26},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        PELOMARIX_NEEDS_FIXTURE(c.file);
        dataBase db;
        {
            CoutCapture reading;
            if (c.file.size() > 4 && c.file.compare(c.file.size() - 4, 4, ".op2") == 0)
                db.readOp2(nastranFixture(c.file), "Model", {}, {}, {}, -1);
            else
                db.readBdf(nastranFixture(c.file), {}, "", {}, false, false);
        }
        dravik::cla::dataBase cla;
        CoutCapture out;
        db.fillCompDB(cla);
        EXPECT_EQ(out.lines(), c.leftOut);
        std::vector<int> materials, laminates;
        for (const auto& m : cla.getMaterials()) materials.push_back(m.first.intId);
        for (const auto& l : cla.getLaminates()) laminates.push_back(l.first.intId);
        EXPECT_EQ(materials, c.materials);
        EXPECT_EQ(laminates, c.laminates);
    }
}
