// libFuzzer target: the OP2 reading (model and results) of any bytes into a
// Nastran database that already holds a model and results. A reading that is
// refused must leave the database as it was: its bulk data, the groups its
// cross tables give, and every stored result, entry for entry. A difference
// ends the process.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>
#include <string>

#include "COMMON/group/group.hpp"
#include "COMMON/result/key.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/result/values.hpp"
#include "COMMON/util/err.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/op2/entryLayouts.hpp"
#include "NASTRAN/util/pfManip.hpp"
#include "fuzzSupport.hpp"
#include "../tests/NASTRAN/support/op2Writer.hpp"

namespace {

namespace layout = dravik::nastran::op2::layout;
using namespace testing_support;

// A plate of two shells on a frame of its own, and a material and property.
const char* const deck = "BEGIN BULK\n"
                         "CORD2R  5               0.      0.      0.      0.      0.      1.\n"
                         "        1.      0.      0.\n"
                         "GRID    1       5       0.      0.      0.\n"
                         "GRID    2       5       1.      0.      0.\n"
                         "GRID    3               1.      1.      0.\n"
                         "GRID    4               0.      1.      0.\n"
                         "GRID    5               2.      0.      0.\n"
                         "CQUAD4  10      20      1       2       3       4\n"
                         "CTRIA3  11      20      2       5       3\n"
                         "PSHELL  20      30      0.1     30\n"
                         "MAT1    30      7.+4            0.3\n"
                         "ENDDATA\n";

// The displacements and shell stresses of one load case.
std::string resultFile() {
    op2Writer w(false);
    w.tapeHeader().blockHeader("OUGV1");
    std::vector<op2Word> points;
    for (int g = 1; g <= 5; ++g) {
        const float u = 0.001f * static_cast<float>(g);
        const std::vector<op2Word> e =
            op2Entry(layout::pointValues{10 * g + 1, 1, {u, 2 * u, 0}, {0, 0, u}});
        points.insert(points.end(), e.begin(), e.end());
    }
    w.resultTable(op2TableHeader(1, 1, 0, 1, 8, 0, 0, "BASE"), points).blockEnd();
    w.blockHeader("OES1X1");
    const std::vector<op2Word> shell = op2Entry(layout::centreShellStress{
        101, {-0.05f, 10, 20, 5, 0, 0, 0, 0}, {0.05f, 11, 21, 6, 0, 0, 0, 0}});
    w.resultTable(op2TableHeader(1, 5, 33, 1, 17, 1, 0, "BASE"), shell).blockEnd();
    return w.fileEnd().data();
}

// The database before each reading: the deck's model and the results.
void fill(dravik::nastran::dataBase& db, const std::string& deckPath,
          const std::string& resultPath) {
    db.readBdf(deckPath, {}, "dat", {}, false, true);
    db.readOp2(resultPath, "Results", {}, {}, {}, -1);
}

// Everything of the database that a reading may change, as text.
std::string state(const dravik::nastran::dataBase& db) {
    std::ostringstream os;
    dravik::nastran::opfManip opf(os);
    db.writeBdf(opf);
    std::set<int> pids;
    for (const auto& p : db.getProperties()) pids.insert(p.first);
    dravik::group byProperty, nodes;
    db.getElementsAssociatedToProperties(pids, byProperty);
    db.getNodesAssociatedToElements(byProperty, nodes);
    os << byProperty.getNbrElements() << " " << nodes.getNodes().size() << "\n";
    for (const auto& r : db.getResults()) {
        r.first.write(os);
        os << r.second->getIntId(0) << " " << r.second->getSize() << "\n";
        for (const auto& e : r.second->getData()) {
            os << e.first.getElemId() << " " << e.first.getNodeId() << " "
               << e.first.getLayerId() << " " << int(e.first.getSubLayerId()) << " "
               << e.second.getCid();
            for (int i = 0; i < e.second.getNbrVals(); ++i) {
                std::uint32_t bits;
                std::memcpy(&bits, e.second.getConstVals() + i, 4);
                os << " " << bits;
            }
            os << "\n";
        }
    }
    return os.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& input = fuzzSupport::scratchInput("op2model", data, size);
    static const std::string deckPath = [] {
        const std::string p = fuzzSupport::makeScratch("op2model_deck");
        fuzzSupport::writeFile(p, deck, std::strlen(deck));
        return p;
    }();
    static const std::string resultPath = [] {
        const std::string p = fuzzSupport::makeScratch("op2model_results");
        const std::string bytes = resultFile();
        fuzzSupport::writeFile(p, bytes.data(), bytes.size());
        return p;
    }();

    dravik::nastran::dataBase db;
    fill(db, deckPath, resultPath);
    const std::string before = state(db);
    try {
        db.readOp2(input, "Model/Results", {}, {}, {}, -1);
    } catch (const dravik::err&) {
        // A refused file leaves everything as it was.
        if (state(db) != before) std::abort();
    }
    return 0;
}
