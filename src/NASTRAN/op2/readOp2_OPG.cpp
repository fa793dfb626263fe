#include <iostream>
#include <string>
#include <vector>

#include "COMMON/result/result.hpp"
#include "COMMON/util/err.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/op2/readOp2.hpp"
#include "NASTRAN/op2/tableReaders.hpp"

namespace dravik {
namespace nastran {

void op2::scanOp2_finalize_OPG(dataBase& db, std::string& /*blockName*/, int /*headerLength*/,
                               std::vector<int>& header, int dataLength,
                               dataRecord& data) {
    try {
        tableHeader h;
        if (!h.decode(header)) return;
        if (h.thermal != 0) return;
        if (h.tableCode != 2) {
            std::cout << "   Skipping table_content " << h.tableCode << std::endl;
            return;
        }
        tableResults results(db, h);
        result* forces = results.obtain("Applied Loads, Forces", 1);
        result* moments = results.obtain("Applied Loads, Moments", 1);
        if (forces == nullptr && moments == nullptr) return;
        if (h.numwde < 8) {
            writeEntrySizeTooSmall(h.numwde, 8);
            return;
        }
        result::values vec;
        vec.setNbrVals(3);
        vec.setCid(-2);
        float* v = vec.getVals();
        result::key k;
        const std::size_t n = wholeEntries(dataLength, data, h.numwde);
        reserveEntries(forces, n, 1);
        reserveEntries(moments, n, 1);
        entryCursor entries(data, h.numwde);
        for (std::size_t e = 0; e < n; ++e) {
            const int* w = entries.next();
            if (w[1] != 1) continue;
            k.setNodeId(w[0] / 10);
            if (forces != nullptr) {
                copy3(w + 2, v);
                forces->insertKeyVal(k, vec);
            }
            if (moments != nullptr) {
                copy3(w + 5, v);
                moments->insertKeyVal(k, vec);
            }
        }
    }
    DRAVIK_TRACE("op2::scanOp2_finalize_OPG")
}

} // namespace nastran
} // namespace dravik
