// libFuzzer target: bulk data decks of any bytes read into a database that
// already holds a model (readBdf, as a script reads a second deck).
//  - A refused deck leaves the model exactly as it was: the model written as
//    bulk data, and the elements its grid points relate to, are the same
//    before and after.
//  - A deck that reads well gives a model whose bulk data, read back into a
//    fresh database, writes the same bulk data again.
// A difference aborts the run.

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "COMMON/group/group.hpp"
#include "COMMON/util/err.hpp"
#include "fuzzSupport.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/util/pfManip.hpp"

namespace {

// The model held before each input: shells, a bar, a rigid element, systems,
// properties and materials.
const char* const model =
    "BEGIN BULK\n"
    "CORD2R,5,,0.,0.,0.,0.,0.,1.,+\n"
    "+,1.,0.,0.\n"
    "GRID,1,,0.,0.,0.\n"
    "GRID,2,,1.,0.,0.\n"
    "GRID,3,5,1.,1.,0.\n"
    "GRID,4,,0.,1.,0.\n"
    "GRID,5,,2.,0.,0.\n"
    "CQUAD4,1,1,1,2,3,4\n"
    "CTRIA3,2,2,2,5,3\n"
    "CBAR,3,3,1,2,0.,0.,1.\n"
    "RBE2,10,5,123456,2,3\n"
    "PSHELL,1,1,.1,1\n"
    "PCOMP,2,,,,,,,,+\n"
    "+,2,.1,0.,YES,2,.1,90.,YES\n"
    "PBAR,3,1,1.,1.,1.,1.\n"
    "MAT1,1,7.+4,,.3\n"
    "MAT8,2,1.4+5,9000.,.3,5000.\n"
    "ENDDATA\n";


// What a reading can change, in a form that compares.
std::string state(const dravik::nastran::dataBase& db) {
    std::ostringstream os;
    dravik::nastran::opfManip opf(os);
    opf << db;
    dravik::group all, related;
    db.getGroupAllFEM(all);
    db.getElementsAssociatedToNodes(all, related);
    os << "elements of nodes:";
    for (const int id : related.getElements()) os << ' ' << id;
    return os.str();
}

std::string bulkData(const dravik::nastran::dataBase& db) {
    std::ostringstream os;
    dravik::nastran::opfManip opf(os);
    opf << db;
    return os.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (fuzzSupport::namesSpecialFiles(data, size)) return 0;
    static const std::string modelPath = [] {
        const std::string p = fuzzSupport::makeScratch("bdfmodel_base");
        fuzzSupport::writeFile(p, model, std::string(model).size());
        return p;
    }();
    const std::string& scratchPath = fuzzSupport::scratchInput("bdfmodel", data, size);

    dravik::nastran::dataBase db;
    db.readBdf(modelPath, {}, "", {}, false, false);
    const std::string before = state(db);
    try {
        db.readBdf(scratchPath, {}, "", {}, false, true);
    } catch (const dravik::err&) {
        if (state(db) != before) {
            std::fprintf(stderr, "a refused deck changed the model\n");
            std::abort();
        }
        return 0;
    }

    // Read back from what it writes; a model that cannot be written (a kind
    // without card, refused or written as a line that says so) is no round
    // trip.
    std::string written;
    try {
        written = bulkData(db);
    } catch (const dravik::err&) {
        return 0;
    }
    if (written.find(" -- not totally supported ") != std::string::npos) return 0;
    const std::string backPath = fuzzSupport::makeScratch("bdfmodel_back");
    fuzzSupport::writeFile(backPath, written.data(), written.size());
    dravik::nastran::dataBase back;
    bool readBack = true;
    try {
        back.readBdf(backPath, {}, "", {}, false, true);
    } catch (const dravik::err&) {
        readBack = false;
    }
    std::remove(backPath.c_str());
    if (!readBack) {
        std::fprintf(stderr, "a model read well writes bulk data that is refused\n");
        std::abort();
    }
    if (bulkData(back) != written) {
        std::fprintf(stderr, "a model read back writes other bulk data\n");
        std::abort();
    }
    return 0;
}
