// libFuzzer target: the EDF import of the laminate database, over any bytes.
// The import reads a file, so each input is written to a scratch file first;
// what the library prints is thrown away.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "CLA/dataBase/dataBase.hpp"
#include "COMMON/util/err.hpp"
#include "fuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& scratchPath = fuzzSupport::scratchInput("edf", data, size);

    dravik::cla::dataBase db;
    try {
        db.readEdf(scratchPath);
    } catch (const dravik::err&) {
        // A refused file is a normal outcome.
    }
    return 0;
}
