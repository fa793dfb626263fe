// The failed-allocation sweep of the Nastran readers: bulk data, OP2 (results
// into a model, and model with results) and XDB files, each into a database
// holding a model of its own, a group and a result.

#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "COMMON/group/group.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/scanBdf/deckFiles_support.hpp"
#include "allocationSweep/sweep.hpp"
#include "support/capture.hpp"
#include "support/fixtures.hpp"

using dravik::group;
using dravik::nastran::dataBase;

namespace {

const std::string examples = std::string(PELOMARIX_PROJECT_ROOT) + "/examples/";

template <class Words>
void writeWords(std::ostream& os, const char* kind, int id, const Words& w) {
    os << kind << " " << id << " " << w.getType() << ":";
    for (unsigned k = 0; k < w.getNbrWords(); ++k) os << " " << w.getWords()[k];
    os << "\n";
}

// The entities word by word, the resolution of the systems, and the cross
// tables entity by entity.
std::string modelText(const dataBase& db) {
    std::ostringstream os;
    sweep::writeCommonModel(os, db);
    for (const auto& e : db.getElements()) writeWords(os, "element", e.first, e.second);
    for (const auto& r : db.getRbes()) writeWords(os, "rbe", r.first, r.second);
    for (const auto& m : db.getMpcs()) writeWords(os, "mpc", m.first, m.second);
    for (const auto& p : db.getProperties()) writeWords(os, "property", p.first, p.second);
    for (const auto& m : db.getMaterials()) writeWords(os, "material", m.first, m.second);

    group out;
    for (const auto& p : db.getProperties()) {
        os << "property " << p.first << " ->";
        db.getElementsAssociatedToProperties({p.first}, out);
        sweep::writeIds(os, out);
        db.getElementsAssociatedToLaminates({p.first}, out);
        sweep::writeIds(os, out);
        os << "\n";
    }
    for (const auto& m : db.getMaterials()) {
        os << "material " << m.first << " ->";
        db.getElementsAssociatedToMaterials({m.first}, out);
        sweep::writeIds(os, out);
        db.getElementsAssociatedToPlies({m.first}, out);
        sweep::writeIds(os, out);
        os << "\n";
    }
    return os.str();
}

sweep::state stateOf(const dataBase& db) { return sweep::databaseState(db, modelText(db)); }

// A model of its own for the held database: a frame, grid points (two of
// them ids of the example plate), a bar with its property and material, a
// rigid element; then a group of all of it and a result.
const char* const heldDeck =
    "BEGIN BULK\n"
    "CORD2R,5,,0.,0.,0.,0.,0.,1.,+\n"
    "+,1.,0.,0.\n"
    "GRID,1,5,1.,2.,3.\n"
    "GRID,2,,5.,0.,0.\n"
    "GRID,100,,0.,0.,0.\n"
    "GRID,101,,1.,0.,0.\n"
    "CBAR,50,7,100,101,0.,1.,0.\n"
    "PBAR,7,9,1.\n"
    "MAT1,9,1.e5,,.3\n"
    "RBE2,60,100,123,2\n"
    "ENDDATA\n";

sweep::reader<dataBase> databaseReader(const std::string& name, const std::string& deck,
                                       std::function<std::function<void(dataBase&)>()> read) {
    return sweep::databaseReader<dataBase>(
        name, [deck](dataBase& db) { db.readBdf(deck, {}, "", {}, false, false); }, std::move(read),
        stateOf);
}

} // namespace

TEST(NastranAllocationSweep, ReadBdf) {
    testing_support::deckDir dir;
    const std::string deck = dir.write("held.bdf", heldDeck);
    sweep::run(databaseReader("readBdf", deck, [] {
        return [path = examples + "shell_plate.bdf"](dataBase& db) {
            db.readBdf(path, {}, "", {}, false, false);
        };
    }));
}

TEST(NastranAllocationSweep, ReadOp2Results) {
    sweep::run(databaseReader("readOp2 (results)", examples + "shell_plate.bdf", [] {
        return [path = examples + "shell_plate.op2", what = std::string("Results")](dataBase& db) mutable {
            db.readOp2(std::move(path), std::move(what), {}, {}, {}, -1);
        };
    }));
}

TEST(NastranAllocationSweep, ReadOp2ModelAndResults) {
    PELOMARIX_NEEDS_FIXTURE("unit/pcomp/pcomp_cquad4.op2");
    testing_support::deckDir dir;
    const std::string deck = dir.write("held.bdf", heldDeck);
    sweep::run(databaseReader("readOp2 (model and results)", deck, [] {
        return [path = testing_support::nastranFixture("unit/pcomp/pcomp_cquad4.op2"),
                what = std::string("Model/Results")](dataBase& db) mutable {
            db.readOp2(std::move(path), std::move(what), {}, {}, {}, -1);
        };
    }));
}

TEST(NastranAllocationSweep, ReadXdb) {
    auto r = databaseReader("readXdb", examples + "shell_plate.bdf", [] {
        return [path = examples + "shell_plate.xdb"](dataBase& db) { db.readXdb(path, 0, {}, {}, {}); };
    });
    r.failedRule = sweep::rule::keepsWhatItStored;
    sweep::run(r);
}
