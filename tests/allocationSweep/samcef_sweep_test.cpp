// The failed-allocation sweep of the Samcef readers: a deck into a database
// holding a model of its own, and a DES/FAC pair read into, or attached to,
// a database holding the model of the pair.

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/group/group.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"
#include "NASTRAN/scanBdf/deckFiles_support.hpp"
#include "SAMCEF/desFac/fac.hpp"
#include "allocationSweep/cAllocator.hpp"
#include "allocationSweep/sweep.hpp"

using dravik::group;
using dravik::samcef::dataBase;

namespace {

const std::string examples = std::string(PELOMARIX_PROJECT_ROOT) + "/examples/";

template <class Words>
void writeWords(std::ostream& os, const Words& w) {
    for (unsigned k = 0; k < w.getNbrWords(); ++k) os << " " << w.getWords()[k];
}

// The entities, the resolution of the frames, the material names, the
// cross tables entity by entity and the attached pairs.
std::string modelText(const dataBase& db) {
    std::ostringstream os;
    std::set<std::string> facNames;
    db.getAttachmentNames(facNames);
    for (const std::string& fac : facNames) os << sweep::attachmentText(db, fac);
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
    typedef void (dataBase::*query)(std::set<int>, group&) const;
    static const query queries[] = {
        &dataBase::getElementsAssociatedToMaterials, &dataBase::getElementsAssociatedToPlies,
        &dataBase::getElementsAssociatedToLaminates, &dataBase::getElementsAssociatedToAttr1s,
        &dataBase::getElementsAssociatedToAttr2s};
    for (int id : ids) {
        os << "id " << id << " ->";
        const std::set<int> one = {id};
        for (const query& q : queries) {
            if (&q != queries) os << " |";
            (db.*q)(one, out);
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

// Every deck of the tests and of the fuzz target's seeds, each into an
// empty database: frames, elements of every family, labels and RETURN
// statements, groups, the scanner's own cases, and decks refused (elements
// without their nodes, a selection in error).
namespace {
std::vector<sweep::reader<dataBase>> everyDeck() {
    const std::string root = PELOMARIX_PROJECT_ROOT;
    const struct {
        const char* deck;
        bool refused;
    } decks[] = {{"/tests/SAMCEF/dataBase/decks/model.dat", false},
                 {"/tests/SAMCEF/scanDat/decks/parts.dat", false},
                 {"/tests/SAMCEF/scanDat/decks/label_last.dat", false},
                 {"/tests/SAMCEF/coordSys/decks/frames.dat", false},
                 {"/tests/SAMCEF/attach/decks/seam.dat", false},
                 {"/fuzz/seeds/samdat/frames_elements.dat", false},
                 {"/tests/SAMCEF/element/decks/elements.dat", true},
                 {"/fuzz/seeds/samdat/scanner.dat", true}};
    std::vector<sweep::reader<dataBase>> readers;
    for (const auto& d : decks) {
        const std::string deck = d.deck;
        sweep::reader<dataBase> r;
        r.name = "readSamcefDat " + deck;
        r.refused = d.refused;
        r.hold = [] { return std::make_unique<dataBase>(); };
        r.read = [path = root + deck] {
            return [path](dataBase& db) mutable { db.readSamcefDat(std::move(path), true, false); };
        };
        r.dump = stateOf;
        readers.push_back(r);
    }
    return readers;
}
} // namespace

TEST(SamcefAllocationSweep, ReadSamcefDatOfEveryDeck) {
    for (const auto& r : everyDeck()) sweep::run(r);
}

// The same with the blocks of the C allocator failing too, those the C
// library takes for the reading included (the deck's FILE).
TEST(SamcefAllocationSweep, ReadSamcefDatOfEveryDeckFailingTheCAllocator) {
    for (const auto& r : everyDeck()) sweep::run(sweep::withCAllocations(r));
}

// The same again, each reading on a thread of its own, whose first use of
// the library's storage per thread meets the failure: a failure like any
// other, never the end of the process that a failed registration of a
// thread_local object's destructor with the C library would be.
TEST(SamcefAllocationSweep, ReadSamcefDatOfEveryDeckOnAThreadOfItsOwn) {
    for (const auto& r : everyDeck()) sweep::run(sweep::onFreshThread(sweep::withCAllocations(r)));
}

// The groups of a deck, appended to a list that holds one already, alone
// and matched with a model. A failure keeps the groups of the selections
// before it: the list holds its own, then part of what the call appends.
TEST(SamcefAllocationSweep, ReadSamcefGroups) {
    struct heldGroups {
        dataBase model;
        std::list<group> groups;
    };
    const std::string deck = std::string(PELOMARIX_PROJECT_ROOT) + "/tests/SAMCEF/dataBase/decks/model.dat";
    for (const bool matched : {false, true}) {
        sweep::reader<heldGroups> r;
        r.name = matched ? "readSamcefGroups (matched with a model)" : "readSamcefGroups";
        r.hold = [deck] {
            auto h = std::make_unique<heldGroups>();
            const sweep::silence quiet;
            h->model.readSamcefDat(deck, true, false);
            group held("held");
            held.addNodeEntity(1);
            h->groups.push_back(held);
            return h;
        };
        r.read = [deck, matched] {
            return [path = deck, matched](heldGroups& h) mutable {
                dataBase::readSamcefGroups(std::move(path), h.groups, matched ? &h.model : nullptr);
            };
        };
        r.dump = [](const heldGroups& h) {
            sweep::state s;
            for (const group& g : h.groups) (g.getName() == "held" ? s.output : s.model) += sweep::groupText(g);
            return s;
        };
        r.failedRule = sweep::rule::partOfTheCall;
        sweep::run(r);
    }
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

// The operations that change a database in place, and the extraction of an
// attached pair's results into a map of the caller.
namespace {

const std::string des = examples + "samcef_plate.des";
const std::string fac = examples + "samcef_plate.fac";

// The database of the plate, its pair attached when asked, and the results
// extracted from the pair, which the caller owns (also after a failure).
struct heldDb {
    dataBase db;
    std::map<dravik::common::dataBase::key, dravik::result*> extracted;
    ~heldDb() { dravik::common::dataBase::cleanMapKeyResults(extracted); }
};

struct dbOperation {
    std::string name;
    std::function<void(heldDb&)> call;
    sweep::rule failedRule = sweep::rule::unchanged;
    bool attached = false;
};

// The model of one shell element with an offset, for the results made from
// the model, so that they are few.
const char* const oneShell = ".NOE\n"
                             " I 1 X 0. 0. 0.\n"
                             " I 2 X 1. 0. 0.\n"
                             " I 3 X 1. 1. 0.\n"
                             " I 4 X 0. 1. 0.\n"
                             ".MAT\n"
                             " I 1 NOM 'ALU' YT 70000. NT 0.3\n"
                             ".MAI\n"
                             " I 10 N 1 2 3 4\n"
                             ".AEL\n"
                             " I 10 MAT 'ALU' EXCE 0.5\n"
                             ".HYP\n"
                             " MINDLIN I 10\n"
                             "RETURN\n";

// The plate of the pair, or the model of one shell.
std::unique_ptr<heldDb> holdDb(bool attached, const std::string& model) {
    auto h = std::make_unique<heldDb>();
    const sweep::silence quiet;
    h->db.readSamcefDat(attached ? examples + "samcef_plate.dat" : model, true, false);
    h->db.generateCoordResults("held", "", "Coordinates");
    if (attached) h->db.attachDesFac(des, fac, {}, {});
    return h;
}

sweep::state heldState(const heldDb& h) {
    sweep::state s = stateOf(h.db);
    for (const auto& e : h.extracted)
        s.output += e.first.getCaseId() + "|" + e.first.getSubCaseId() + "|" + e.first.getResId() +
                    " " + sweep::storedText(sweep::resultState(*e.second));
    return s;
}

} // namespace

TEST(SamcefAllocationSweep, OperationsOfADatabase) {
    testing_support::deckDir dir;
    const std::string model = dir.write("one_shell.dat", oneShell);
    const std::set<std::string> statics = {"Statics"};
    const std::set<std::string> resNames = {"Stress Tensor"};
    const std::set<int> noLayers;
    const std::set<char> noSubLayers;
    group some("some elements of the plate");
    for (int id : {101, 102, 105}) some.addElementEntity(id);
    const std::vector<dbOperation> operations = {
        // The names are moved into the call, made before the allocations fail.
        {"attachDesFac (again)",
         [d = des, f = fac](heldDb& h) mutable { h.db.attachDesFac(std::move(d), std::move(f), {}, {}); },
         sweep::rule::unchanged, true},
        {"deleteAttachment", [](heldDb& h) { h.db.deleteAttachment(fac); },
         sweep::rule::allocatesNothing, true},
        {"getAttachmentResults", [&](heldDb& h) {
             h.db.getAttachmentResults(fac, "Load Case 1", statics, resNames, "ElemCenters", some,
                                       noLayers, noSubLayers, h.extracted);
         }, sweep::rule::partialOutput, true},
        {"generateShellExceResult",
         [](heldDb& h) { h.db.generateShellExceResult("held", "", "Coordinates"); }},
        {"generateElemAxesResults", [](heldDb& h) { h.db.generateElemAxesResults("held", "", 0); }},
    };
    for (const dbOperation& op : operations)
        sweep::run(sweep::operation<heldDb>(
            "samcef " + op.name, [&op, &model] { return holdDb(op.attached, model); }, op.call,
            heldState, op.failedRule));
}
