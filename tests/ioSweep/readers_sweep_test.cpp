// The failed-I/O sweep of the readers: every reader of a file, the file in a
// watched folder, into a database (or a list of groups, or the results of an
// attachment) that holds something of its own.

#include <list>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "CLA/dataBase/dataBase.hpp"
#include "COMMON/group/group.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/scanBdf/deckFiles_support.hpp"
#include "NASTRAN/util/pfManip.hpp"
#include "NASTRAN/xdb/xdb.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"
#include "SAMCEF/desFac/fac.hpp"
#include "ioSweep/ioSweep.hpp"
#include "support/fixtures.hpp"

using dravik::group;

namespace {

// Each test puts its files into a scratch folder and describes a reading by a sweep::reader: hold
// builds the object read into, read gives the action, and dump turns the object into a state that
// can be compared. runReader uses the three once for a clean run and again in every trial with a
// failing call. So hold must build the same object each time, and dump must give the same text for
// the same content. databaseReader and extractionReader make the descriptions for model databases;
// the other targets fill theirs by hand. The folder has to outlive runReader, since the closures
// keep paths into it.
const std::string root = PELOMARIX_PROJECT_ROOT;
// Built from root, so it has to stay below it: objects of one source file are initialized in the
// order of their definitions.
const std::string examples = root + "/examples/";

// A Nastran model as its bulk data cards, with the resolution of its systems
// and its cross tables; then its groups and results.
sweep::state nastranState(const dravik::nastran::dataBase& db) {
    // The model is compared as text: the cards and the common part go into one stream, so a card
    // more, less or altered makes two states differ.
    std::ostringstream os;
    dravik::nastran::opfManip opf(os);
    db.writeBdf(opf);
    sweep::writeCommonModel(os, db);
    return sweep::databaseState(db, os.str());
}

// A Samcef model as its frames, nodes and cross tables, its element types,
// materials, plies and laminates; then its groups and results.
sweep::state samcefState(const dravik::samcef::dataBase& db) {
    std::ostringstream os;
    sweep::writeCommonModel(os, db);
    for (const auto& m : db.getMaterials()) m.second.write(os);
    for (const auto& e : db.getElements()) os << "element " << e.first << " " << e.second.getType() << "\n";
    // A ply enters the state by its id and material, a laminate by its id and number of plies. A
    // reading to be judged on more of them needs the further values written here.
    for (const auto& p : db.getSamPlies()) os << "ply " << p.first << " " << p.second.getMat() << "\n";
    for (const auto& l : db.getSamLaminates()) os << "laminate " << l.first << " " << l.second.getNbrPlies() << "\n";
    return sweep::databaseState(db, os.str());
}

sweep::state claState(const dravik::cla::dataBase& db) {
    // Only the model text is filled; groups and results stay empty. The lines are joined in the
    // order given, so the same lines in another order count as another state.
    sweep::state s;
    std::vector<std::string> lines;
    db.getNeutralLines(lines);
    for (const std::string& l : lines) s.model += l + "\n";
    return s;
}

// A held database of its own: a model (read from outside the watched
// folder), a name, a group and a result.
template <class Db>
sweep::reader<Db> databaseReader(const std::string& name, std::function<void(Db&)> readModel,
                                 std::function<void(Db&)> read, std::function<sweep::state(const Db&)> dump) {
    // The reader wants a function that gives the action of a trial, not the action itself. The
    // same action is given each time, so it must carry nothing over from one trial to the next.
    return sweep::databaseReader<Db>(name, std::move(readModel),
                                     [read] { return read; }, std::move(dump));
}

// Reads the example where it lies, outside the watched folder, to fill the held database. ReadBdf
// holds another deck instead, because the file it sweeps is a copy of this one and what it adds
// must be told from what was held.
void readShellPlate(dravik::nastran::dataBase& db) {
    db.readBdf(examples + "shell_plate.bdf", {}, "", {}, false, false);
}

// The held model of the DES and FAC tests. ReadSamcefDat holds another deck, as it sweeps a copy
// of this one.
void readSamcefPlate(dravik::samcef::dataBase& db) { db.readSamcefDat(examples + "samcef_plate.dat", true, false); }

// The results an attachment gives, with the database they come from.
using resultMap = std::map<dravik::common::dataBase::key, dravik::result*>;

// Owns the results in the map: the destructor deletes them in its body, before the members go, so
// the database still exists while they are deleted. A copy would delete the same results twice,
// hence no copying; the sweep passes the object by unique_ptr.
template <class Db>
struct extraction {
    std::unique_ptr<Db> db;
    resultMap results;
    extraction() = default;
    extraction(const extraction&) = delete;
    ~extraction() {
        for (auto& r : results) delete r.second;
    }
};

template <class Db>
sweep::state extractionState(const extraction<Db>& x, std::function<sweep::state(const Db&)> dump) {
    sweep::state s = dump(*x.db);
    // The prefix keeps an extracted result apart from one the database itself stores under the
    // same ids: ids A, B and C give the entry "extracted A|B|C".
    for (const auto& r : x.results)
        s.results["extracted " + r.first.getCaseId() + "|" + r.first.getSubCaseId() + "|" + r.first.getResId()] =
            sweep::resultState(*r.second);
    return s;
}

// The extraction of the results of a file attached to a held database:
// extract(db, results) fills the caller's map, which keeps the results
// extracted before a failure, as read from the file.
template <class Db>
sweep::reader<extraction<Db>> extractionReader(const std::string& name, std::function<void(Db&)> model,
                                               std::function<void(Db&)> attach,
                                               std::function<void(Db&, resultMap&)> extract,
                                               std::function<sweep::state(const Db&)> dump) {
    sweep::reader<extraction<Db>> r;
    r.name = name;
    // The file is attached here and not in read, because runReader counts and fails the calls of
    // the read action alone: the attaching goes through undisturbed and the extraction meets the
    // failures. A descriptor the attachment keeps open must be closed when the held object is
    // destroyed, as descriptors are counted again after that.
    r.hold = [model, attach] {
        auto x = std::make_unique<extraction<Db>>();
        x->db = sweep::heldDatabase<Db>(model);
        const sweep::silence quiet;
        attach(*x->db);
        return x;
    };
    r.read = [extract] { return [extract](extraction<Db>& x) { extract(*x.db, x.results); }; };
    r.dump = [dump](const extraction<Db>& x) { return extractionState<Db>(x, dump); };
    // A failure may come after some results are in the map. If a clean run gives three and the
    // failure comes after two, the two may stay, but they must be those of the clean run, which
    // runReader passes along for the comparison.
    r.failedRule = sweep::rule::keepsWhatItStored;
    return r;
}

} // namespace

TEST(IoSweep, ReadBdf) {
    // Declared at the top so that it lives through both sweeps: hold reads the held deck anew for
    // each trial.
    testing_support::deckDir held;
    const std::string heldDeck = held.write("held.bdf", "BEGIN BULK\nGRID,1,,1.,2.,3.\nGRID,7,,0.,0.,1.\nENDDATA\n");
    iosweep::scratch folder;
    const std::string deck = folder.copy(examples + "shell_plate.bdf");
    iosweep::runReader(databaseReader<dravik::nastran::dataBase>(
        "readBdf", [heldDeck](auto& db) { db.readBdf(heldDeck, {}, "", {}, false, false); },
        [deck](auto& db) { db.readBdf(deck, {}, "", {}, false, false); }, nastranState), folder);

    // A deck of several blocks of the reader, which a failed read cuts
    // between two cards.
    std::string grids = "BEGIN BULK\n";
    // The ids run from 100001 to 106000, all of six digits, so each card takes 22 bytes with its
    // line end and the cards together 132000 bytes.
    for (int i = 1; i <= 6000; ++i) grids += "GRID," + std::to_string(100000 + i) + ",,1.,2.,3.\n";
    const std::string large = folder / "grids.bdf";
    iosweep::writeBytes(large, grids + "ENDDATA\n");
    // A sweep repeats the whole reading for each call: with n calls in a clean run there are n + 1
    // trials, the last not reaching its failure, for each of two errors, alone and lasting. Ten
    // calls make 44 readings, so a larger deck costs time quickly.
    iosweep::runReader(databaseReader<dravik::nastran::dataBase>(
        "readBdf (6000 grid points)", [heldDeck](auto& db) { db.readBdf(heldDeck, {}, "", {}, false, false); },
        [large](auto& db) { db.readBdf(large, {}, "", {}, false, false); }, nastranState), folder);
}

TEST(IoSweep, ReadBdfWithIncludes) {
    iosweep::scratch folder;
    const std::string main = folder / "main.bdf";
    // The two includes are given by bare names and lie beside the main deck. The bar stands
    // between them: it uses grid points 1 and 2 of the first and property 7, which comes with the
    // second. A failure in the second thus strikes when grid points and a bar have already been
    // read.
    iosweep::writeBytes(main, "BEGIN BULK\nINCLUDE 'grids.bdf'\nCBAR,5,7,1,2,0.,1.,0.\nINCLUDE 'bar.bdf'\nENDDATA\n");
    iosweep::writeBytes(folder / "grids.bdf", "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\n");
    iosweep::writeBytes(folder / "bar.bdf", "PBAR,7,9,1.\nMAT1,9,1.e5,,.3\n");
    iosweep::runReader(databaseReader<dravik::nastran::dataBase>(
        "readBdf (includes)", readShellPlate, [main](auto& db) { db.readBdf(main, {}, "", {}, false, false); },
        nastranState), folder);
}

TEST(IoSweep, ReadOp2) {
    iosweep::scratch folder;
    const std::string op2 = folder.copy(examples + "shell_plate.op2");
    iosweep::runReader(databaseReader<dravik::nastran::dataBase>(
        "readOp2 (results)", readShellPlate,
        [op2](auto& db) { db.readOp2(op2, "Results", {}, {}, {}, -1); }, nastranState), folder);
}

TEST(IoSweep, ReadOp2OfARealFile) {
    // Asked for ahead of the copy, because copy does not report a missing source: readBytes gives
    // no bytes for it and an empty file is written.
    PELOMARIX_NEEDS_FIXTURE("plate/plate.op2");
    iosweep::scratch folder;
    const std::string op2 = folder.copy(testing_support::nastranFixture("plate/plate.op2"));
    const std::string deck = testing_support::nastranFixture("plate/plate.bdf");
    iosweep::runReader(databaseReader<dravik::nastran::dataBase>(
        "readOp2 (plate)", [deck](auto& db) { db.readBdf(deck, {}, "", {}, false, false); },
        [op2](auto& db) { db.readOp2(op2, "Results", {}, {}, {}, -1); }, nastranState), folder);
}

TEST(IoSweep, ReadOp2ModelAndResults) {
    PELOMARIX_NEEDS_FIXTURE("unit/pcomp/pcomp_cquad4.op2");
    iosweep::scratch folder;
    const std::string op2 = folder.copy(testing_support::nastranFixture("unit/pcomp/pcomp_cquad4.op2"));
    // Here the file brings a model besides its results, into a database that already holds the
    // plate, so a failure can also strike while the model is being read.
    iosweep::runReader(databaseReader<dravik::nastran::dataBase>(
        "readOp2 (model and results)", readShellPlate,
        [op2](auto& db) { db.readOp2(op2, "Model/Results", {}, {}, {}, -1); }, nastranState), folder);
}

TEST(IoSweep, ReadXdb) {
    iosweep::scratch folder;
    const std::string xdb = folder.copy(examples + "shell_plate.xdb");
    auto r = databaseReader<dravik::nastran::dataBase>(
        "readXdb", readShellPlate, [xdb](auto& db) { db.readXdb(xdb, 0, {}, {}, {}); }, nastranState);
    // Judges a failed reading by what it stored up to the failure, not by a return to the state
    // before. It has to be set before runReader, which looks it up in the trials.
    r.failedRule = sweep::rule::keepsWhatItStored;
    iosweep::runReader(r, folder);
}

// Attaching a file, and extracting the results of an attached file.
TEST(IoSweep, AttachXdb) {
    iosweep::scratch folder;
    const std::string xdb = folder.copy(examples + "shell_plate.xdb");
    iosweep::runReader(databaseReader<dravik::nastran::dataBase>(
        "attachXdb", readShellPlate, [xdb](auto& db) { db.attachXdb(xdb, 0); }, nastranState), folder);

    iosweep::runReader(extractionReader<dravik::nastran::dataBase>(
                           "getAttachmentResults (XDB)", readShellPlate, [xdb](auto& db) { db.attachXdb(xdb, 0); },
                           [xdb](auto& db, resultMap& out) {
                               // The names are asked for inside the read action, so I/O calls of
                               // this query are swept with those of the extraction. The sets are
                               // local and do not enter the state.
                               std::set<std::string> lcs, scs, names;
                               db.getAttachmentLcScResNames(xdb, lcs, scs, names);
                               // Takes one load case with all its sub cases and result names. The
                               // file must hold at least one load case; the first is the first in
                               // string order, where "10" comes before "2".
                               db.getAttachmentResults(xdb, *lcs.begin(), scs, names, {}, {}, out);
                           },
                           nastranState),
                       folder);
}

// The content of a file by its name, into the caller's sets, query by
// query.
TEST(IoSweep, XdbContentQueries) {
    iosweep::scratch folder;
    const std::string xdb = folder.copy(examples + "shell_plate.xdb");
    using names = std::set<std::string>;
    // Both sets start with a name of their own, so that a failed query which emptied or replaced a
    // set would show.
    struct held {
        names lcs{"held"}, scs{"held"};
    };
    const auto query = [&folder](const std::string& name, std::function<void(held&)> read) {
        sweep::reader<held> r;
        r.name = name;
        r.hold = [] { return std::make_unique<held>(); };
        r.read = [read] { return read; };
        // The line after each set tells which set a name is in: a name x in the first set alone
        // gives "x", "--", "--", in the second alone "--", "x", "--".
        r.dump = [](const held& h) {
            sweep::state s;
            for (const names* n : {&h.lcs, &h.scs}) {
                for (const std::string& text : *n) s.model += text + "\n";
                s.model += "--\n";
            }
            return s;
        };
        iosweep::runReader(r, folder);
    };
    query("getXdbLcScNames", [xdb](held& h) { dravik::nastran::xdb::getXdbLcScNames(xdb, 0, h.lcs, h.scs); });
    // The result names go into the first set; the second takes no part and keeps its held name.
    query("getXdbResNames", [xdb](held& h) { dravik::nastran::xdb::getXdbResNames(xdb, 0, h.lcs); });
}

TEST(IoSweep, ReadSamcefDat) {
    const std::string heldDeck = root + "/tests/SAMCEF/dataBase/decks/model.dat";
    iosweep::scratch folder;
    const std::string dat = folder.copy(examples + "samcef_plate.dat");
    iosweep::runReader(databaseReader<dravik::samcef::dataBase>(
        "readSamcefDat", [heldDeck](auto& db) { db.readSamcefDat(heldDeck, true, false); },
        [dat](auto& db) { db.readSamcefDat(dat, true, false); }, samcefState), folder);

    // A deck of several blocks of the reader: the plate after comments.
    std::string padded;
    // The comments take 414890 bytes with their numbers and line ends, so the cards of the plate
    // begin far into the file and failures strike both before and within them.
    for (int i = 0; i < 8000; ++i) padded += "! a comment line of the deck, before the plate " + std::to_string(i) + "\n";
    const std::string large = folder / "padded.dat";
    iosweep::writeBytes(large, padded + iosweep::readBytes(examples + "samcef_plate.dat"));
    iosweep::runReader(databaseReader<dravik::samcef::dataBase>(
        "readSamcefDat (three blocks)", [heldDeck](auto& db) { db.readSamcefDat(heldDeck, true, false); },
        [large](auto& db) { db.readSamcefDat(large, true, false); }, samcefState), folder);
}

TEST(IoSweep, ReadSamcefGroups) {
    iosweep::scratch folder;
    const std::string dat = folder.copy(examples + "samcef_plate.dat");
    // The target is a plain list of groups and no database, so the description is filled by hand.
    // The held group with node 3 shows whether a failed reading touched what the caller had.
    sweep::reader<std::list<group>> r;
    r.name = "readSamcefGroups";
    r.hold = [] {
        auto groups = std::make_unique<std::list<group>>();
        groups->emplace_back("held");
        groups->back().addNodeEntity(3);
        return groups;
    };
    r.read = [dat] { return [dat](std::list<group>& groups) { dravik::samcef::dataBase::readSamcefGroups(dat, groups); }; };
    // The groups are joined in list order, so a group added twice or moved changes the state.
    r.dump = [](const std::list<group>& groups) {
        sweep::state s;
        for (const group& g : groups) s.model += sweep::groupText(g);
        return s;
    };
    iosweep::runReader(r, folder);
}

TEST(IoSweep, ReadDesFac) {
    iosweep::scratch folder;
    const std::string des = folder.copy(examples + "samcef_plate.des");
    const std::string fac = folder.copy(examples + "samcef_plate.fac");
    // Both files lie in the watched folder, so one count of calls runs over the two and the
    // failure reaches each in turn.
    auto r = databaseReader<dravik::samcef::dataBase>(
        "readDesFac", readSamcefPlate,
        [des, fac](auto& db) { dravik::samcef::fac::readDesFac(db, des, fac, {}, {}, {}, {}, {}); }, samcefState);
    // As for readXdb, results stored before the failure may stay if they agree with a clean run.
    r.failedRule = sweep::rule::keepsWhatItStored;
    iosweep::runReader(r, folder);
}

TEST(IoSweep, AttachDesFac) {
    iosweep::scratch folder;
    const std::string des = folder.copy(examples + "samcef_plate.des");
    const std::string fac = folder.copy(examples + "samcef_plate.fac");
    iosweep::runReader(databaseReader<dravik::samcef::dataBase>(
        "attachDesFac", readSamcefPlate, [des, fac](auto& db) { db.attachDesFac(des, fac, {}, {}); },
        samcefState), folder);

    iosweep::runReader(extractionReader<dravik::samcef::dataBase>(
                           "getAttachmentResults (DES/FAC)", readSamcefPlate,
                           [des, fac](auto& db) { db.attachDesFac(des, fac, {}, {}); },
                           [fac](auto& db, resultMap& out) {
                               // Load cases and result names come from two queries here, both
                               // swept with the extraction. The attachment is addressed by the
                               // path of its FAC file in all three calls, so only that path is
                               // captured.
                               std::set<std::string> lcs, scs, names;
                               db.getAttachmentLcScNames(fac, lcs, scs);
                               db.getAttachmentResNames(fac, names);
                               db.getAttachmentResults(fac, *lcs.begin(), scs, names, {}, {}, "", out);
                           },
                           samcefState),
                       folder);
}

TEST(IoSweep, ClaReaders) {
    iosweep::scratch folder;
    const std::string neutral = folder.copy(examples + "laminate.ntrl");
    const std::string edf = folder.copy(root + "/tests/CLA/dataBase/sample.edf");
    // Builds the description for a CLA database, which is filled from an EDF file outside the
    // watched folder before either reading starts.
    const auto reader = [](const std::string& name, const std::string& heldFile,
                           std::function<void(dravik::cla::dataBase&)> read) {
        sweep::reader<dravik::cla::dataBase> r;
        r.name = name;
        r.hold = [heldFile] {
            auto db = std::make_unique<dravik::cla::dataBase>();
            const sweep::silence quiet;
            db->readEdf(heldFile);
            return db;
        };
        r.read = [read] { return read; };
        r.dump = claState;
        return r;
    };
    const std::string heldEdf = root + "/tests/CLA/dataBase/sample.edf";
    iosweep::runReader(reader("readNeutralFile", heldEdf, [neutral](auto& db) { db.readNeutralFile(neutral); }), folder);
    iosweep::runReader(reader("readEdf", heldEdf, [edf](auto& db) { db.readEdf(edf); }), folder);
}

TEST(IoSweep, PatranSessionReaders) {
    iosweep::scratch folder;
    const std::string session = folder.copy(root + "/tests/COMMON/group/wingbox.ses");
    iosweep::runReader(databaseReader<dravik::nastran::dataBase>(
        "readGroupsFromPatranSession", readShellPlate,
        [session](auto& db) { db.readGroupsFromPatranSession(session); }, nastranState), folder);

    // The same session file read by the static function, into a map of the caller instead of a
    // database.
    sweep::reader<std::map<std::string, group>> r;
    r.name = "readPatranSessionFile";
    r.hold = [] {
        auto groups = std::make_unique<std::map<std::string, group>>();
        (*groups)["held"].addNodeEntity(1);
        return groups;
    };
    r.read = [session] {
        return [session](std::map<std::string, group>& groups) { group::readPatranSessionFile(session, groups); };
    };
    // The key is written beside the text of its group, so a group filed under another name is a
    // difference too.
    r.dump = [](const std::map<std::string, group>& groups) {
        sweep::state s;
        for (const auto& g : groups) s.model += g.first + ": " + sweep::groupText(g.second);
        return s;
    };
    iosweep::runReader(r, folder);
}
