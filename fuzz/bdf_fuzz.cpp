// libFuzzer target: the reading of Nastran bulk data decks (readBdf) over any
// bytes. The reader takes a file, so each input is written to a scratch file
// first; what the library prints is thrown away. Every input must either be
// read or be refused with a dravik::err.
//
// An input can name other files in INCLUDE statements. Those of the device
// and process trees (an endless /dev/zero, a terminal) are no decks: inputs
// that name them are passed over, so that a run measures the reader and not
// the system's special files.

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "COMMON/util/err.hpp"
#include "fuzzSupport.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (fuzzSupport::namesSpecialFiles(data, size)) return 0;

    const std::string& scratchPath = fuzzSupport::scratchInput("bdf", data, size);

    // Read both from BEGIN BULK and as a bulk section alone.
    for (const bool bulkOnly : {false, true}) {
        dravik::nastran::dataBase db;
        try {
            db.readBdf(scratchPath, {}, "", {}, false, bulkOnly);
        } catch (const dravik::err&) {
            // A refused deck is a normal outcome.
        }
    }
    return 0;
}
