#include "NASTRAN/scanBdf/scanBdf.hpp"

#include "COMMON/util/err.hpp"
#include "NASTRAN/scanBdf/card.hpp"
#include "NASTRAN/util/pfManip.hpp"

namespace dravik {
namespace nastran {

void scanBdf::writeValues(opfManip& opf, const card& c) {
    try {
        const int width = opf.getWidth();
        if (width != 8 && width != 16)
            DRAVIK_RAISE("scanBdf::writeValues", "invalid output stream width.");
        // The card lays itself out as bulk data lines: small fields 8 to a
        // line, large fields 4 to a line with their "*" marks.
        c.write(opf);
    }
    DRAVIK_TRACE("scanBdf::writeValues")
}

} // namespace nastran
} // namespace dravik
