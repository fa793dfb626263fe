// libFuzzer target: the OP2 reading of a Nastran database (model and results)
// over any bytes. The reader opens a file, so each input is written to a
// scratch file first; what the library prints is thrown away.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <set>
#include <string>

#include "COMMON/util/err.hpp"
#include "fuzzSupport.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& scratchPath = fuzzSupport::scratchInput("op2", data, size);

    dravik::nastran::dataBase db;
    try {
        db.readOp2(scratchPath, "Model/Results", {}, {}, {}, -1);
    } catch (const dravik::err&) {
        // A refused file is a normal outcome.
    }
    return 0;
}
