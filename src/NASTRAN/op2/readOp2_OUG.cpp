#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "COMMON/result/result.hpp"
#include "COMMON/util/err.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/op2/readOp2.hpp"
#include "NASTRAN/op2/tableReaders.hpp"

namespace dravik {
namespace nastran {

void op2::scanOp2_finalize_OUG(dataBase& db, std::string& blockName, int /*headerLength*/,
                               std::vector<int>& header, int dataLength,
                               dataRecord& data) {
    try {
        tableHeader h;
        if (!h.decode(header)) return;
        const bool thermal = h.thermal != 0;
        std::string base;
        switch (h.tableCode) {
        case 1:
        case 7:
        case 14:
        case 15:
            base = thermal ? "Temperature" : "Displacements";
            break;
        case 10:
        case 16:
            base = thermal ? "Temperature Variation Rate" : "Velocities";
            break;
        case 11:
        case 17:
            base = "Accelerations";
            break;
        default:
            std::cout << "      Skipping table_content " << h.tableCode << std::endl;
            return;
        }
        tableResults results(db, h);
        result* trans = results.obtain(base + ", Translational", 1);
        result* rot = results.obtain(base + ", Rotational", 1);
        result* scal = results.obtain(thermal ? base : base + ", Scalar", 0);
        if (trans == nullptr && rot == nullptr && scal == nullptr) return;

        const int cid =
            (blockName == "BOPHIG" || blockName == "BOUGV1" || blockName == "OUGV1PAT") ? 0 : -2;
        result::values vec, one;
        vec.setNbrVals(3);
        vec.setCid(cid);
        one.setNbrVals(1);
        one.setCid(-9999);
        float* v = vec.getVals();
        float* s = one.getVals();
        result::key k;
        std::set<int> unknownTypes;
        const std::size_t n = wholeEntries(dataLength, data, 8);
        // Grid points hold nearly every entry; scalar points are rare, their
        // result grows as they come.
        reserveEntries(trans, n, 1);
        reserveEntries(rot, n, 1);
        entryCursor entries(data, 8);
        for (std::size_t e = 0; e < n; ++e) {
            const int* w = entries.next();
            k.setNodeId(w[0] / 10);
            if (w[1] == 1) {
                if (trans != nullptr) {
                    copy3(w + 2, v);
                    trans->insertKeyVal(k, vec);
                }
                if (rot != nullptr) {
                    copy3(w + 5, v);
                    rot->insertKeyVal(k, vec);
                }
            } else if (w[1] == 2) {
                if (scal != nullptr) {
                    s[0] = realOf(w[2]);
                    scal->insertKeyVal(k, one);
                }
            } else {
                unknownTypes.insert(w[1]);
            }
        }
        writeUnrecognizedTypes(unknownTypes);
    }
    DRAVIK_TRACE("op2::scanOp2_finalize_OUG")
}

} // namespace nastran
} // namespace dravik
