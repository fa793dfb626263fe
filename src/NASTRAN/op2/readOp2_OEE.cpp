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

void op2::scanOp2_finalize_OEE(dataBase& db, std::string& /*blockName*/, int /*headerLength*/,
                               std::vector<int>& header, int dataLength,
                               dataRecord& data) {
    try {
        tableHeader h;
        if (!h.decode(header)) return;
        std::string base;
        switch (h.tableCode) {
        case 18:
            base = "Element Strain Energy";
            break;
        case 36:
            base = "Element Kinetic Energy";
            break;
        case 37:
            base = "Element Energy Loss";
            break;
        default:
            std::cout << "      Skipping table_content " << h.tableCode << std::endl;
            return;
        }
        tableResults results(db, h);
        result* energy = results.obtain(base, 0);
        result* share = results.obtain(base + " (Percent of Total)", 0);
        result* density = results.obtain(base + " (Density)", 0);
        if (energy == nullptr && share == nullptr && density == nullptr) return;

        result::values one;
        one.setNbrVals(1);
        one.setCid(-9999);
        float* v = one.getVals();
        result::key k;
        const std::size_t n = wholeEntries(dataLength, data, 4);
        reserveEntries(energy, n, 1);
        reserveEntries(share, n, 1);
        reserveEntries(density, n, 1);
        entryCursor entries(data, 4);
        for (std::size_t e = 0; e < n; ++e) {
            const int* w = entries.next();
            // Each element type's table ends with its subtotal under this key:
            // it is no element.
            if (w[0] / 10 == 100000000) continue;
            k.setElemId(w[0] / 10);
            if (energy != nullptr) {
                v[0] = realOf(w[1]);
                energy->insertKeyVal(k, one);
            }
            if (share != nullptr) {
                v[0] = realOf(w[2]);
                share->insertKeyVal(k, one);
            }
            if (density != nullptr) {
                v[0] = realOf(w[3]);
                density->insertKeyVal(k, one);
            }
        }
    }
    DRAVIK_TRACE("op2::scanOp2_finalize_OEE")
}

} // namespace nastran
} // namespace dravik
