// The failed-allocation sweep of the Nastran readers: bulk data, OP2 (results
// into a model, and model with results) and XDB files, each into a database
// holding a model of its own, a group and a result.

#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/group/group.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/scanBdf/deckFiles_support.hpp"
#include "allocationSweep/operations.hpp"
#include "allocationSweep/sweep.hpp"
#include "support/capture.hpp"
#include "support/fixtures.hpp"

using dravik::group;
using dravik::nastran::dataBase;

namespace {

// Packs each reading or in-place operation as a closure that makes the held database, a call to
// run on it, a dump to text and a rule for what a failure may leave, and hands these to the sweep.
// The text comes from modelText for the model, with the outputs of the caller kept apart by
// heldState. Paths and arguments are built outside the calls, so that the allocations met under
// failure are mainly those of the library.
const std::string examples = std::string(PELOMARIX_PROJECT_ROOT) + "/examples/";

// Serves every kind of entity that gives a type and an array of words. The kind and id open each
// line, so a changed, lost or added entity shows as a line of its own.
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

    // One group takes the answer of every query below, so its ids are written out before the next
    // query uses it again.
    group out;
    for (const auto& p : db.getProperties()) {
        os << "property " << p.first << " ->";
        // Asking for one property at a time ties the elements found to that property. The list by
        // laminate follows on the same line without a label, so the order of the two queries is
        // part of the text.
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


// The held database is read from the deck anew whenever one is asked for, so a deck in a temporary
// directory must stay there until the run ends. The deck's path is captured by value, as the
// closure outlives this function.
sweep::reader<dataBase> databaseReader(const std::string& name, const std::string& deck,
                                       std::function<std::function<void(dataBase&)>()> read) {
    return sweep::databaseReader<dataBase>(
        name, [deck](dataBase& db) { db.readBdf(deck, {}, "", {}, false, false); }, std::move(read),
        stateOf);
}

} // namespace

TEST(NastranAllocationSweep, ReadBdf) {
    testing_support::deckDir dir;
    const std::string deck = dir.write("held.bdf", sweep::heldDeck);
    sweep::run(databaseReader("readBdf", deck, [] {
        // The path is joined while the call is being made, not while it runs, so this string is no
        // part of the reading that is made to fail.
        return [path = examples + "shell_plate.bdf"](dataBase& db) {
            db.readBdf(path, {}, "", {}, false, false);
        };
    }));
}

TEST(NastranAllocationSweep, ReadOp2Results) {
    // The held model is the plate's own deck here, because only results are read and they belong
    // to its nodes and elements. The test of model and results holds another deck instead, as its
    // file brings a model along.
    sweep::run(databaseReader("readOp2 (results)", examples + "shell_plate.bdf", [] {
        // The call moves its strings into the reader, which spares a copy made by the test itself.
        // It is therefore good for one reading, and the outer closure builds a new one for the
        // next.
        return [path = examples + "shell_plate.op2", what = std::string("Results")](dataBase& db) mutable {
            db.readOp2(std::move(path), std::move(what), {}, {}, {}, -1);
        };
    }));
}

TEST(NastranAllocationSweep, ReadOp2ModelAndResults) {
    PELOMARIX_NEEDS_FIXTURE("unit/pcomp/pcomp_cquad4.op2");
    testing_support::deckDir dir;
    const std::string deck = dir.write("held.bdf", sweep::heldDeck);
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
    // A failed XDB reading may leave the results it had stored by then, so this test asks for less
    // than an unchanged database.
    r.failedRule = sweep::rule::keepsWhatItStored;
    sweep::run(r);
}

// The readers over the fuzz targets' seeds, each into an empty database:
// the bulk data of every family, OP2 files of either byte order, and XDB
// files; the refused ones among them (a deck in error, XDB tables without
// their model, a loop in a block chain) as well.
TEST(NastranAllocationSweep, ReadersOverTheSeeds) {
    const std::string seeds = std::string(PELOMARIX_PROJECT_ROOT) + "/fuzz/seeds/";
    struct reading {
        std::string file;
        // The path is passed by a reference that can be changed because the OP2 reading moves from
        // it; the bulk data and XDB readings leave it as it is.
        std::function<void(dataBase&, std::string&)> read;
        sweep::rule failedRule;
        // Set for a file that is turned down even when memory suffices; 4 of the 11 files below
        // are such, two decks and both XDB files.
        bool refused;
    };
    const auto bdf = [](dataBase& db, std::string& path) { db.readBdf(path, {}, "", {}, false, false); };
    const auto op2 = [](dataBase& db, std::string& path) {
        db.readOp2(std::move(path), "Model/Results", {}, {}, {}, -1);
    };
    const auto xdb = [](dataBase& db, std::string& path) { db.readXdb(path, 0, {}, {}, {}); };
    const sweep::rule unchanged = sweep::rule::unchanged, kept = sweep::rule::keepsWhatItStored;
    const std::vector<reading> readings = {
        {"bdf/freefields.bdf", bdf, unchanged, false},   {"bdf/lines.bdf", bdf, unchanged, true},
        {"bdf/sections.bdf", bdf, unchanged, false},     {"bdf/shells.bdf", bdf, unchanged, false},
        {"bdf/solids.bdf", bdf, unchanged, true},       {"op2/small_be.op2", op2, unchanged, false},
        {"op2/small_le.op2", op2, unchanged, false},     {"op2/strains_of_stress_code.op2", op2, unchanged, false},
        {"op2/two_blocks_one_table.op2", op2, unchanged, false},
        {"xdb/tables_le.xdb", xdb, kept, true},         {"xdb/empty-block-chain.xdb", xdb, kept, true}};
    for (const reading& g : readings) {
        sweep::reader<dataBase> r;
        r.name = g.file;
        r.hold = [] { return std::make_unique<dataBase>(); };
        // Path and reader are copied into the closure, and each call gets a path of its own, so a
        // path moved away in one reading is whole again in the next.
        r.read = [path = seeds + g.file, read = g.read] {
            return [path, read](dataBase& db) mutable { read(db, path); };
        };
        r.dump = stateOf;
        r.failedRule = g.failedRule;
        r.refused = g.refused;
        sweep::run(r);
    }
}

// The operations that change a database in place: its groups, its stored
// results, its attachments; and the extractions of its results and of its
// attachments' into outputs of the caller.
namespace {

// Must stay below the definition of examples: variables of one source file at this level are
// initialized in the order they are written.
const std::string xdbFile = examples + "shell_plate.xdb";

// A database with a model, a group, results of two load cases or the XDB
// file of the plate attached; an output result and an output group that
// held something, and a map for the results extracted from an attachment,
// which the caller owns (also after a failure).
struct heldDb {
    dataBase db;
    dravik::result out;
    group gOut;
    dataBase::resultMap extracted;
    // The attachment whose state an attaching that failed may leave as it
    // left it.
    std::string attaching;
    ~heldDb() { dataBase::cleanMapKeyResults(extracted); }
};

// The second load case bears a name too long to be held in place.
const char* const otherCase = "TENSION AND SOME MORE";

struct dbOperation {
    std::string name;
    std::function<void(heldDb&)> call;
    sweep::rule failedRule = sweep::rule::unchanged;
    // Chooses what the held database has beside its model and group: the attached XDB file if
    // true, four stored results if false, never both. The file is the plate's, so operations that
    // set this run on the plate's deck.
    bool attached = false;
    std::string attaching{};
};

std::unique_ptr<heldDb> holdDb(const std::string& model, const dbOperation& op) {
    auto h = std::make_unique<heldDb>();
    h->attaching = op.attaching;
    const sweep::silence quiet;
    h->db.readBdf(model, {}, "", {}, false, false);
    h->db.setName("held");
    // The group takes its ids from the model, so the deck has to be read first. Its name is the
    // one that the replacing and copying operations of groups look for.
    group all("held");
    h->db.getGroupAllFEM(all);
    h->db.addGroupCopy(all, true);
    if (op.attached) {
        h->db.attachXdb(xdbFile, 0);
    } else {
        // Both load cases get the same two results, under the keys that the operations name.
        // Changing these names would turn a replacement into an insertion, or leave a copy, a
        // renaming or a removal with nothing to work on.
        for (const char* lc : {"TENSION", otherCase}) {
            h->db.addResult(dataBase::key(lc, "Statics", "Stress Tensor"), sweep::fewStresses());
            h->db.addResult(dataBase::key(lc, "Statics", "Displacements"),
                            sweep::fewDisplacements());
        }
    }
    // The outputs start out filled, so a call that empties or overwrites them before it fails can
    // be seen in the text.
    h->out = sweep::fewDisplacements();
    h->out.setName("an output that held a result");
    h->gOut = group("an output group that held ids");
    h->gOut.addNodeEntity(3);
    return h;
}

sweep::state heldState(const heldDb& h) {
    std::string attachments;
    std::string attaching;
    std::set<std::string> names;
    h.db.getAttachmentNames(names);
    // The attachment that the operation itself makes is written with the outputs, the others with
    // the model. A failed attachXdb may thus leave its own attachment changed, while under
    // deleteAttachment, which names none here, the same file counts as part of the database.
    for (const std::string& n : names)
        (n == h.attaching ? attaching : attachments) += sweep::attachmentText(h.db, n);
    sweep::state s = sweep::databaseState(h.db, modelText(h.db) + attachments);
    s.output = attaching + sweep::storedText(sweep::resultState(h.out)) + sweep::groupText(h.gOut);
    // The key goes before each extracted result, so a result stored under a wrong load case
    // differs in the text even when its values are right.
    for (const auto& e : h.extracted)
        s.output += e.first.getCaseId() + "|" + e.first.getSubCaseId() + "|" + e.first.getResId() +
                    " " + sweep::storedText(sweep::resultState(*e.second));
    return s;
}

void runAll(const std::string& model, const std::vector<dbOperation>& operations) {
    // The closures refer to the model path and the operation, which the caller keeps until the
    // last run is over. A new held database is made from them each time, so no operation sees what
    // an earlier one left.
    for (const dbOperation& op : operations)
        sweep::run(sweep::operation<heldDb>(
            "nastran " + op.name, [&model, &op] { return holdDb(model, op); }, op.call, heldState,
            op.failedRule));
}

// The same key as the one holdDb stores for the first load case, so adding under it replaces a
// result and copying from it finds one.
const dataBase::key stresses("TENSION", "Statics", "Stress Tensor");

} // namespace

TEST(NastranAllocationSweep, GroupsAndResultsOfADatabase) {
    testing_support::deckDir dir;
    const std::string model = dir.write("held.bdf", sweep::heldDeck);
    const auto nothing = sweep::rule::allocatesNothing;
    group stored("plate selection stored again");
    for (int id = 1; id <= 120; id += 3) stored.addNodeEntity(id);
    for (int id = 1; id <= 60; id += 7) stored.addElementEntity(id);
    stored.addMpcEntity(60);
    // The same ids under the name of the group already in the database: adding stored makes a new
    // group, adding this one replaces the old.
    group held = stored;
    held.setName("held");
    const dataBase::key copied("TENSION", "Statics", "Stress Tensor, copied under a long name");
    const dataBase::key renamed(otherCase, "Statics", "Stresses renamed");
    // Only the first of the three places is chosen, the load case, and from and to carry a name in
    // that place alone.
    const std::vector<bool> onCase = {true, false, false};
    const std::vector<std::string> from = {otherCase, "", ""};
    const std::vector<std::string> to = {"A LOAD CASE OF COPIES OR MOVES", "", ""};
    // Factors and load cases go together by position: 1.5 times TENSION less 0.5 times the second
    // case.
    const std::vector<float> factors = {1.5f, -0.5f};
    const std::vector<std::string> cases = {"TENSION", otherCase};
    const std::string combined = "A COMBINATION OF THE TWO LOAD CASES";
    const std::set<int> plies = {1, 2};
    const std::set<char> noSubLayers;
    const group none;
    const std::vector<dbOperation> operations = {
        {"addGroupCopy (new)", [&](heldDb& h) { h.db.addGroupCopy(stored, true); }},
        {"addGroupCopy (replacing)", [&](heldDb& h) { h.db.addGroupCopy(held, false); }},
        {"getGroupCopy", [](heldDb& h) { h.db.getGroupCopy("held", h.gOut); }},
        {"generateCoordResults (stored again)",
         [](heldDb& h) { h.db.generateCoordResults("TENSION", "Statics", "Stress Tensor"); }},
        {"generateElemAxesResults", [](heldDb& h) { h.db.generateElemAxesResults("AXES", "", 0); }},
        {"addResult (new)", [&](heldDb& h) { h.db.addResult(copied, h.out); }},
        {"addResult (replacing)", [](heldDb& h) { h.db.addResult(stresses, h.out); }},
        {"getResult (new)", [&](heldDb& h) { h.db.getResult(copied, false); }},
        {"copyResults", [&](heldDb& h) { h.db.copyResults(onCase, from, to); }},
        {"renameResults", [&](heldDb& h) { h.db.renameResults(onCase, from, to); }},
        {"changeOneResKey", [&](heldDb& h) { h.db.changeOneResKey(stresses, renamed); }},
        {"buildLoadCasesCombili",
         [&](heldDb& h) { h.db.buildLoadCasesCombili(combined, factors, cases); }},
        {"removeResults", [](heldDb& h) { h.db.removeResults("CaseId", "TENSION"); }, nothing},
        {"getResultCopy", [](heldDb& h) { h.db.getResultCopy(stresses, h.out); }},
        {"getResultCopy (layers)", [&](heldDb& h) {
             h.db.getResultCopy(h.out, "TENSION", "Statics", "Stress Tensor", "", none, plies,
                                noSubLayers);
         }},
        {"getResultCopy (entities)", [&](heldDb& h) {
             h.db.getResultCopy(h.out, "TENSION", "Statics", "Stress Tensor", "ElemCenters",
                                stored, plies, noSubLayers);
         }},
    };
    runAll(model, operations);
}

TEST(NastranAllocationSweep, Attachments) {
    const auto partial = sweep::rule::partialOutput;
    const auto nothing = sweep::rule::allocatesNothing;
    const std::set<std::string> statics = {"Statics"};
    const std::set<std::string> resNames = {"Stress Tensor", "Displacements, Translational"};
    const std::set<int> noLayers;
    const std::set<char> noSubLayers;
    group some("some elements of the plate");
    for (int id = 1; id <= 8; ++id) some.addElementEntity(id);
    // A term is an attachment, a load case in it and a factor; the attachment goes by the path of
    // its file. This combination has a single term, TENSION taken twice.
    const dataBase::combiliTerms terms = {{{xdbFile, "TENSION"}, 2.0f}};
    const std::vector<dbOperation> operations = {
        // The name is moved into the call, made before the allocations fail.
        {"attachXdb (new)",
         [name = xdbFile](heldDb& h) mutable { h.db.attachXdb(std::move(name), 0); }, partial,
         false, xdbFile},
        {"attachXdb (again)",
         [name = xdbFile](heldDb& h) mutable { h.db.attachXdb(std::move(name), 0); }, partial,
         true, xdbFile},
        {"deleteAttachment", [](heldDb& h) { h.db.deleteAttachment(xdbFile); }, nothing, true},
        {"removeAllAttachments", [](heldDb& h) { h.db.removeAllAttachments(); }, nothing, true},
        {"getAttachmentResults", [&](heldDb& h) {
             // The results go into the held map, which heldState writes among the outputs. Under
             // the partial rule a failure may leave some of them there, and the destructor of
             // heldDb releases them.
             h.db.getAttachmentResults(xdbFile, "TENSION", statics, resNames, noLayers, noSubLayers,
                                       h.extracted);
         }, partial, true},
        {"getAttachmentResults (entities)", [&](heldDb& h) {
             h.db.getAttachmentResults(xdbFile, "TENSION", statics, resNames, "ElemCorners", some,
                                       noLayers, noSubLayers, h.extracted);
         }, partial, true},
        {"getAttachmentResultsCombili", [&](heldDb& h) {
             h.db.getAttachmentResultsCombili("COMBINED", terms, statics, resNames, noLayers,
                                              noSubLayers, h.extracted);
         }, partial, true},
    };
    runAll(examples + "shell_plate.bdf", operations);
}
