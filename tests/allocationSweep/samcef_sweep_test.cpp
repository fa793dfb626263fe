// The failed-allocation sweep of the Samcef readers: a deck into a database
// holding a model of its own, and a DES/FAC pair read into, or attached to,
// a database holding the model of the pair.

#include <functional>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "COMMON/group/group.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"
#include "SAMCEF/desFac/fac.hpp"
#include "allocationSweep/sweep.hpp"

using dravik::group;
using dravik::samcef::dataBase;

namespace {

const std::string examples = std::string(PELOMARIX_PROJECT_ROOT) + "/examples/";

template <class Words>
void writeWords(std::ostream& os, const Words& w) {
    for (unsigned k = 0; k < w.getNbrWords(); ++k) os << " " << w.getWords()[k];
}

// The entities, the resolution of the frames, the material names and the
// cross tables entity by entity.
std::string modelText(const dataBase& db) {
    std::ostringstream os;
    sweep::writeCommonModel(os, db);
    for (const auto& e : db.getElements()) {
        os << "element " << e.first << " " << e.second.getType() << ":";
        writeWords(os, e.second);
        os << "\n";
    }
    for (const auto& r : db.getRbes()) {
        os << "rbe " << r.first << ":";
        writeWords(os, r.second);
        os << "\n";
    }
    for (const auto& m : db.getMaterials()) m.second.write(os);
    for (const auto& p : db.getSamPlies())
        os << "ply " << p.first << " " << p.second.getMat() << " " << sweep::bitsOf(p.second.getAngle())
           << " " << sweep::bitsOf(p.second.getThickness()) << "\n";
    for (const auto& l : db.getSamLaminates()) {
        os << "laminate " << l.first << ":";
        for (int p = 1; p <= l.second.getNbrPlies(); ++p) os << " " << l.second.getPlyId(p);
        os << "\n";
    }
    dataBase& names = const_cast<dataBase&>(db);
    for (const auto& m : names.getSamcefMatNames()) os << "material name " << m.first << " " << m.second << "\n";
    for (const auto& m : names.getSamcefMatIds()) os << "material id " << m.first << " " << m.second << "\n";

    group out;
    // The ids an entity may be associated by: those of the materials, plies
    // and laminates, and the small ones of the attributes.
    std::set<int> ids;
    for (int id = 0; id < 100; ++id) ids.insert(id);
    for (const auto& m : db.getMaterials()) ids.insert(m.first);
    for (const auto& p : db.getSamPlies()) ids.insert(p.first);
    for (const auto& l : db.getSamLaminates()) ids.insert(l.first);
    for (int id : ids) {
        os << "id " << id << " ->";
        const std::function<void()> queries[] = {
            [&] { db.getElementsAssociatedToMaterials({id}, out); },
            [&] { db.getElementsAssociatedToPlies({id}, out); },
            [&] { db.getElementsAssociatedToLaminates({id}, out); },
            [&] { db.getElementsAssociatedToAttr1s({id}, out); },
            [&] { db.getElementsAssociatedToAttr2s({id}, out); }};
        for (const auto& query : queries) {
            if (&query != queries) os << " |";
            query();
            sweep::writeIds(os, out);
        }
        os << "\n";
    }
    return os.str();
}

sweep::state stateOf(const dataBase& db) { return sweep::databaseState(db, modelText(db)); }

sweep::reader<dataBase> databaseReader(const std::string& name, const std::string& deck,
                                       std::function<std::function<void(dataBase&)>()> read) {
    return sweep::databaseReader<dataBase>(
        name, [deck](dataBase& db) { db.readSamcefDat(deck, true, false); }, std::move(read), stateOf);
}

} // namespace

TEST(SamcefAllocationSweep, ReadSamcefDat) {
    const std::string held = std::string(PELOMARIX_PROJECT_ROOT) + "/tests/SAMCEF/dataBase/decks/model.dat";
    sweep::run(databaseReader("readSamcefDat", held, [] {
        return [path = examples + "samcef_plate.dat"](dataBase& db) mutable {
            db.readSamcefDat(std::move(path), true, false);
        };
    }));
}

TEST(SamcefAllocationSweep, ReadDesFac) {
    auto r = databaseReader("readDesFac", examples + "samcef_plate.dat", [] {
        return [des = examples + "samcef_plate.des", fac = examples + "samcef_plate.fac"](dataBase& db) {
            dravik::samcef::fac::readDesFac(db, des, fac, {}, {}, {}, {}, {});
        };
    });
    r.failedRule = sweep::rule::keepsWhatItStored;
    sweep::run(r);
}

TEST(SamcefAllocationSweep, AttachDesFac) {
    sweep::run(databaseReader("attachDesFac", examples + "samcef_plate.dat", [] {
        return [des = examples + "samcef_plate.des", fac = examples + "samcef_plate.fac"](dataBase& db) mutable {
            db.attachDesFac(std::move(des), std::move(fac), {}, {});
        };
    }));
}
