// The lines that attaching, reading and removing XDB files print around the
// reading of a file ("Attaching ..." then " finished.") go out whole: the
// message file hands a message to the system at each line end, and at each
// flush of standard output, so a flush before the line ends would put the
// line in two writes, with room for another writer's message between them.

#include <cstdint>
#include <iostream>
#include <streambuf>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/util/cStdMsg.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/support/xdbImage.hpp"
#include "support/capture.hpp"

using dravik::nastran::dataBase;
using testing_support::oneBlockTable;
using testing_support::xdbTableLayout;

namespace {

// Load case "LC1" (sub-case 1, static) with the displacements of grid 1.
std::string writeFile(const std::string& name) {
    const xdbTableLayout titles = testing_support::subCaseTitles();
    const std::vector<xdbTableLayout> tables = {
        oneBlockTable("SUBCASES", 8, {1, 0, 0, 1, 0, 0, 0, 0}, false),
        titles,
        oneBlockTable("EQEXING", 3, {0, 0, 0, 0, 10, 0, 1, 11, 0}, false),
        oneBlockTable("DISPR", 7, {0, 1, 0, 0, 0, 0, 0, 1, 0x3f800000, 0, 0, 0, 0, 0}),
    };
    return testing_support::layoutTables(256, tables).write(name, false);
}

struct verbosity {
    explicit verbosity(int level) { dravik::debug::setVerbosityLevel(level); }
    ~verbosity() { dravik::debug::setVerbosityLevel(0); }
};

} // namespace

TEST(XdbMessageLines, ProgressLinesAreHandedOverWhole) {
    const std::string a = writeFile("a");
    const std::string b = writeFile("b");
    struct operation {
        const char* what;
        void (*run)(dataBase&, const std::string&, const std::string&);
        std::string line;  // what it prints (reading a whole file: among other lines)
    };
    const std::vector<operation> operations{
        {"attaching", [](dataBase& db, const std::string& f, const std::string&) { db.attachXdb(f, 0); },
         "Attaching \"" + a + "\"... finished.\n"},
        // The files that an operation closes close silently: nothing comes
        // inside its line.
        {"attaching again",
         [](dataBase& db, const std::string& f, const std::string&) {
             db.attachXdb(f, 0);
             db.attachXdb(f, 0);
         },
         "Attaching \"" + a + "\"... finished.\nAttaching \"" + a + "\"... finished.\n"},
        {"removing",
         [](dataBase& db, const std::string& f, const std::string&) {
             db.attachXdb(f, 0);
             db.deleteAttachment(f);
         },
         "Attaching \"" + a + "\"... finished.\nDelete Attachment \"" + a + "\"... finished.\n"},
        {"removing all",
         [](dataBase& db, const std::string& f, const std::string& g) {
             db.attachXdb(f, 0);
             db.attachXdb(g, 0);
             db.removeAllAttachments();
         },
         // In ascending byte order of the names.
         "Attaching \"" + a + "\"... finished.\nAttaching \"" + b +
             "\"... finished.\nDelete Attachment \"" + a + "\"... finished.\nDelete Attachment \"" + b +
             "\"... finished.\n"},
        {"reading the whole file",
         [](dataBase& db, const std::string& f, const std::string&) { db.readXdb(f, 0, {}, {}, {}); },
         "Reading results from XDB \"" + a + "\"...finished!\n"},
    };
    for (int level : {0, 1, 2}) {
        for (const operation& op : operations) {
            SCOPED_TRACE(std::string(op.what) + " at verbosity " + std::to_string(level));
            testing_support::CoutHandOvers out;
            dataBase db;
            {
                verbosity v(level);
                op.run(db, a, b);
            }
            EXPECT_EQ(out.cutLines(), std::vector<std::string>{});
            if (level == 0) {
                EXPECT_NE(out.text().find(op.line), std::string::npos) << out.text();
                // Attaching and removing print their lines alone.
                if (&op != &operations.back()) {
                    EXPECT_EQ(out.text(), op.line);
                }
            }
        }
    }
}

// A failure cuts the line short: the error lines follow its start, which
// goes out first (the error's own lines go out after all that was printed
// before them).
TEST(XdbMessageLines, AFailureHandsTheStartOverBeforeTheErrorLines) {
    const std::string missing = ::testing::TempDir() + "no_such_file.xdb";
    testing_support::CoutHandOvers out;
    dataBase db;
    EXPECT_THROW(db.attachXdb(missing, 0), dravik::err);
    EXPECT_EQ(out.cutLines(), std::vector<std::string>{"Attaching \"" + missing + "\"..."});
    const std::string start = "Attaching \"" + missing + "\"...Error in function xdb::open (";
    EXPECT_EQ(out.text().substr(0, start.size()), start);
}
