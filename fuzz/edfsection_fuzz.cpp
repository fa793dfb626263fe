// libFuzzer target: the EDF section readers of the laminate module (ply,
// laminate and loading sections) over any lines, each into a database that
// already holds a material, a laminate and a load. A refused section must
// leave the database as it was, and what a section stores must be written as
// neutral lines and read back the same (claRoundTrip.hpp). The first byte of
// the input picks the reader; the lines follow.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "CLA/dataBase/dataBase.hpp"
#include "COMMON/util/err.hpp"
#include "claRoundTrip.hpp"
#include "fuzzSupport.hpp"

namespace {

using dravik::cla::idfier;

// A database with the materials that laminate sections name ("a", "b") and
// one laminate and one load.
dravik::cla::dataBase filled() {
    dravik::cla::dataBase db;
    for (const char* name : {"a", "b"}) {
        dravik::cla::material m;
        m.setType("orthotropic");
        m.setId(idfier(name));
        m.fillModuli({{"E1", 140000.0f}, {"E2", 9000.0f}, {"G12", 4600.0f}, {"G23", 3000.0f},
                      {"G31", 4600.0f}, {"nu12", 0.3f}});
        db.insertMaterial(m);
    }
    dravik::cla::laminate l;
    l.setId(idfier("lam"));
    l.addPly(idfier(1), idfier("a"), 0.5f, 45.0f, 40.0f);
    db.insertLaminate(l);
    dravik::cla::load ld;
    ld.setId(idfier("pull"));
    db.insertLoad(ld);
    return db;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    fuzzSupport::quiet();
    std::vector<std::string> lines = claRoundTrip::linesOf(data + 1, size - 1);
    static const char* const names[3] = {"ply", "laminate", "loading"};
    std::string name = names[data[0] % 3];

    dravik::cla::dataBase db = filled();
    const std::vector<std::string> before = claRoundTrip::neutralLines(db);
    bool refused = false;
    try {
        db.interpretEdfLines(name, lines);
    } catch (const dravik::err&) {
        refused = true;
    }
    claRoundTrip::check(db, before, refused);
    return 0;
}
