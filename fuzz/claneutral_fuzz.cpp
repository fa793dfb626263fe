// libFuzzer target: the neutral text reader of the laminate database and its
// material, laminate and load block readers, over any lines. The database
// already holds a material, a laminate and a load: a refused read must leave
// it as it was, and what a read stores must be written and read back the same
// (claRoundTrip.hpp). Each block reader must read or refuse its block.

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

dravik::cla::dataBase filled() {
    dravik::cla::dataBase db;
    dravik::cla::material m;
    m.setType("isotropic");
    m.setId(idfier(1));
    m.fillModuli({{"E", 70000.0f}, {"nu", 0.3f}});
    db.insertMaterial(m);
    dravik::cla::laminate l;
    l.setId(idfier("lam"));
    l.addPly(idfier(1), idfier(1), 0.5f, 45.0f, 40.0f);
    db.insertLaminate(l);
    dravik::cla::load ld;
    ld.setId(idfier(2));
    db.insertLoad(ld);
    return db;
}

template <class T>
void readBlock(const std::vector<std::string>& lines) {
    T entity;
    try {
        entity.scanNeutralLines(lines);
    } catch (const dravik::err&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzSupport::quiet();
    const std::vector<std::string> lines = claRoundTrip::linesOf(data, size);

    dravik::cla::dataBase db = filled();
    const std::vector<std::string> before = claRoundTrip::neutralLines(db);
    bool refused = false;
    try {
        db.scanNeutralLines(lines);
    } catch (const dravik::err&) {
        refused = true;
    }
    claRoundTrip::check(db, before, refused);

    readBlock<dravik::cla::material>(lines);
    readBlock<dravik::cla::laminate>(lines);
    readBlock<dravik::cla::load>(lines);
    return 0;
}
