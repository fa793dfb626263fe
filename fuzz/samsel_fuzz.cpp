// libFuzzer target: the groups of Samcef deck selections (".SEL") over any
// bytes, read alone, read against a model, and read with a deck into a
// database that already holds a model and a group. A refused read leaves the
// groups it was given as they were; a read against the model keeps only the
// model's ids; the work of a read stays bounded by its input (ranges that
// are expanded give at most group::maxUncheckedIds ids per read, 100,000 in
// the fuzz build, a range read against the model walks the model's ids).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <list>
#include <string>

#include "COMMON/group/group.hpp"
#include "COMMON/util/err.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"
#include "fuzzSupport.hpp"

namespace {

using dravik::group;
using dravik::samcef::dataBase;

// Nodes 1 to 40 and five quadrangles on them.
const char* const modelDeck = ".NOE\n"
                              " I 1 X 0 0 0 ; I 2 X 1 0 0 ; I 3 X 1 1 0 ; I 4 X 0 1 0 ; I 5 X 2 0 0\n"
                              " I 6 X 2 1 0 ; I 7 X 3 0 0 ; I 8 X 3 1 0 ; I 9 X 4 0 0 ; I 10 X 4 1 0\n"
                              " I 11 X 0 2 0 ; I 12 X 1 2 0 ; I 13 X 2 2 0 ; I 14 X 3 2 0 ; I 15 X 4 2 0\n"
                              " I 16 X 0 3 0 ; I 17 X 1 3 0 ; I 18 X 2 3 0 ; I 19 X 3 3 0 ; I 20 X 4 3 0\n"
                              " I 21 X 0 4 0 ; I 22 X 1 4 0 ; I 23 X 2 4 0 ; I 24 X 3 4 0 ; I 25 X 4 4 0\n"
                              " I 26 X 0 5 0 ; I 27 X 1 5 0 ; I 28 X 2 5 0 ; I 29 X 3 5 0 ; I 30 X 4 5 0\n"
                              " I 31 X 0 6 0 ; I 32 X 1 6 0 ; I 33 X 2 6 0 ; I 34 X 3 6 0 ; I 35 X 4 6 0\n"
                              " I 36 X 0 7 0 ; I 37 X 1 7 0 ; I 38 X 2 7 0 ; I 39 X 3 7 0 ; I 40 X 4 7 0\n"
                              ".MAI\n"
                              " I 1 N 1 2 3 4 ; I 2 N 2 5 6 3 ; I 3 N 5 7 8 6 ; I 4 N 7 9 10 8 ; I 9 N 11 12 17 16\n";

void readModel(dataBase& db) {
    static const std::string path = [] {
        const std::string p = fuzzSupport::makeScratch("samsel_model");
        fuzzSupport::writeFile(p, modelDeck, std::char_traits<char>::length(modelDeck));
        return p;
    }();
    db.readSamcefDat(path, true, false);
}

void require(bool condition) {
    if (!condition) std::abort();
}

bool onlyModelIds(const dataBase& model, const group& g) {
    for (int id : g.getNodes())
        if (!model.checkNodeExists(id)) return false;
    for (int id : g.getElements())
        if (!model.checkElementExists(id)) return false;
    return g.getNbrRbes() == 0 && g.getNbrCoordinateSystems() == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = fuzzSupport::scratchInput("samsel", data, size);
    static dataBase* const model = [] {
        dataBase* db = new dataBase;
        readModel(*db);
        return db;
    }();

    // Alone: the groups held before stay as they were, read or refused (a
    // refused read keeps the groups of the selections before the failing one).
    std::list<group> grps(1, group("kept"));
    grps.front().addNodeEntity(3);
    try {
        dataBase::readSamcefGroups(path, grps);
    } catch (const dravik::err&) {
    }
    require(!grps.empty() && grps.front().getName() == "kept" && grps.front().getNbrNodes() == 1 &&
            grps.front().getNbrElements() == 0);

    // Against the model: its ids only, also in the groups kept by a refused read.
    std::list<group> matched;
    try {
        dataBase::readSamcefGroups(path, matched, model);
    } catch (const dravik::err&) {
    }
    for (const group& g : matched) require(onlyModelIds(*model, g));

    // With a deck, into a database holding a model and a group: a refused
    // deck leaves both as they were.
    dataBase db;
    try {
        readModel(db);
        group own("own");
        own.addNodeEntity(1);
        db.addGroupCopy(own, false);
    } catch (const dravik::err&) {
        std::abort();
    }
    try {
        db.readSamcefDat(path, true, false);
    } catch (const dravik::err&) {
        group own;
        require(db.getNbrGroups() == 1 && db.getGroupCopy("own", own) && own.getNbrNodes() == 1);
        require(db.getNbrNodes() == 40 && db.getNbrElements() == 5);
    }
    return 0;
}
