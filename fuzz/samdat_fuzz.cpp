// libFuzzer target: the Samcef deck reader (scanner, entity readers, cross
// tables and frame resolution) and the element frames of what it read, over
// any bytes. The reader opens a file, so
// each input is written to a scratch file first; what the library prints is
// thrown away.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "COMMON/algebra/vector3.hpp"
#include "COMMON/util/err.hpp"
#include "fuzzSupport.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& scratchPath = fuzzSupport::scratchInput("samdat", data, size);

    dravik::samcef::dataBase db;
    try {
        db.readSamcefDat(scratchPath, true, false);
        dravik::group all;
        db.getGroupAllElements(all);
        std::vector<std::vector<int>> rows;
        db.fillGmshElements(all, rows);
    } catch (const dravik::err&) {
        // A refused deck is a normal outcome.
    }
    // The element frames of what was read, each one on its own: a refused
    // element is a normal outcome too.
    std::unique_ptr<dravik::common::coordSys> frame;
    const dravik::algebra::vector3 origin;
    int count = 0;
    for (const auto& entry : db.getElements()) {
        if (++count > 64) break;
        const dravik::samcef::element& e = entry.second;
        for (int which = 0; which < 5; ++which) {
            try {
                switch (which) {
                case 0: e.fillLocalCoordSys(db, frame, -999); break;
                case 1: e.fillIjkCoordSys(db, frame); break;
                case 2: e.fillMaterialCoordSys(db, origin, frame, -999); break;
                case 3: e.fillPlyCoordSys(db, origin, 1, frame, -999); break;
                default: {
                    dravik::algebra::vector3 n;
                    e.fillNormalVectorWrt0(db, 0, n);
                }
                }
            } catch (const dravik::err&) {
            }
        }
    }
    return 0;
}
