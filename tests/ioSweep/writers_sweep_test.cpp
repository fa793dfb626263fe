// The failed-I/O sweep of the writers: every writer of a file, as the
// scripting layer calls it, into a watched folder where the target exists
// (with a mode of its own, a second hard link and a file of the user's own
// named as the temporary would be) or does not.

#include <list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CLA/dataBase/dataBase.hpp"
#include "COMMON/dataBase/gmsh.hpp"
#include "COMMON/group/group.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/util/cStdMsg.hpp"
#include "COMMON/util/fileOutput.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/scanBdf/card.hpp"
#include "NASTRAN/scanBdf/scanBdf.hpp"
#include "NASTRAN/util/pfManip.hpp"
#include "ioSweep/ioSweep.hpp"

using dravik::group;
using dravik::result;
using gmsh = dravik::common::dataBase::gmsh;
using mode = dravik::fileOutput::mode;

namespace {

const std::string examples = std::string(PELOMARIX_PROJECT_ROOT) + "/examples/";

struct model {
    dravik::nastran::dataBase db;
    group all{"all"};
    result coords;
    model() {
        const testing_support::CoutDiscard quiet;
        db.readBdf(examples + "shell_plate.bdf", {}, "", {}, false, false);
        db.getGroupAllFEM(all);
        db.addGroupCopy(all, true);
        db.generateCoordResults(all, "Nodes", 0, coords);
    }
};

void sweepWriters(const std::vector<iosweep::writer>& writers) {
    iosweep::scratch folder;
    for (const iosweep::writer& w : writers) iosweep::runWriter(folder, w);
}

} // namespace

TEST(IoSweep, GmshWriters) {
    model m;
    std::vector<iosweep::writer> writers;
    for (const bool binary : {true, false}) {
        const std::string form = binary ? " (binary)" : " (text)";
        writers.push_back({"writeGmshMesh" + form, "target", [&m, binary](const std::string& target) {
                               dravik::replaceFile("cDataBase_writeGmshMesh", target,
                                                   [&](const std::string& path) {
                                   gmsh::writeGmshMesh(0, &m.db, path, &m.all, binary);
                               });
                           }});
        writers.push_back({"writeGmsh" + form, "target", [&m, binary](const std::string& target) {
                               std::vector<const result*> results = {&m.coords};
                               std::vector<const group*> groups = {&m.all};
                               dravik::replaceFile("cDataBase_writeGmsh", target,
                                                   [&](const std::string& path) {
                                   gmsh::writeRMSs(0, &m.db, path, binary, results, {"coords"}, {"Nodes"}, groups,
                                                   {"mesh"}, groups, {"skeleton"});
                               });
                           }});
    }
    sweepWriters(writers);
}

TEST(IoSweep, BulkDataWriters) {
    model m;
    std::list<std::string> lines;
    dravik::nastran::opfManip opf;
    m.db.writeBdfLines(opf, "All", lines);
    std::vector<dravik::nastran::scanBdf::card> cards(40);
    for (std::size_t i = 0; i < cards.size(); ++i) {
        cards[i].setName("FORCE");
        for (const int f : {1, static_cast<int>(i + 1), 0}) cards[i].addField(f);
        for (int k = 0; k < 4; ++k) cards[i].addField(0.5f * k);
    }
    std::vector<iosweep::writer> writers;
    for (const char* openMode : {"w", "w+"}) {
        const bool appends = std::string(openMode) == "w+";
        const mode how = appends ? mode::append : mode::replace;
        writers.push_back({std::string("writeBdfLines ") + openMode, "target",
                           [&lines, how](const std::string& target) {
                               dravik::writeLines("cNastranDb_writeBdfLines", target, how, lines);
                           },
                           appends});
        writers.push_back({std::string("writeNastranCards ") + openMode, "target",
                           [&cards, openMode](const std::string& target) {
                               if (!dravik::nastran::scanBdf::writeValues(target, openMode, "right", "wide", "FORCE",
                                                                          cards))
                                   DRAVIK_RAISE("cNastranDb_writeNastranCards", "cannot write file");
                           },
                           appends});
    }
    sweepWriters(writers);
}

TEST(IoSweep, NeutralAndSessionWriters) {
    model m;
    dravik::cla::dataBase cla;
    {
        const testing_support::CoutDiscard quiet;
        cla.readNeutralFile(examples + "laminate.ntrl");
    }
    sweepWriters({{"writeNeutral", "target", [&cla](const std::string& target) { cla.writeNeutralFile(target); }},
                  {"writeGroupsToPatranSession", "target",
                   [&m](const std::string& target) { m.db.writeGroupsToPatranSession(target); }}});
}

// The message file of a run: opened, forty lines, closed.
TEST(IoSweep, MessageFile) {
    std::vector<iosweep::writer> writers;
    for (const char* openMode : {"w", "w+"}) {
        writers.push_back({std::string("message file ") + openMode, "target",
                           [openMode](const std::string& target) {
                               dravik::cStdMsg::openFile(target, openMode);
                               for (int i = 0; i < 40; ++i)
                                   dravik::cStdMsg::writeLine("mUlmek_writeMsgOutputLine",
                                                              "message line " + std::to_string(i));
                               dravik::cStdMsg::closeFile();
                           },
                           std::string(openMode) == "w+"});
    }
    sweepWriters(writers);
}
