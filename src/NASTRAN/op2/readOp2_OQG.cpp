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

void op2::scanOp2_finalize_OQG(dataBase& db, std::string& blockName, int /*headerLength*/,
                               std::vector<int>& header, int dataLength,
                               dataRecord& data) {
    try {
        tableHeader h;
        if (!h.decode(header)) return;
        if (h.thermal != 0) return;
        // Some writers give the multipoint constraint forces the table code of
        // the single-point ones: their block name tells them apart.
        std::string family, other;
        if (h.tableCode == 3 && blockName.compare(0, 3, "OQM") != 0) {
            family = "SPC Forces";
            other = "MPC Forces";
        } else if (h.tableCode == 3 || h.tableCode == 39) {
            family = "MPC Forces";
            other = "SPC Forces";
        } else {
            std::cout << "      Skipping table_content " << h.tableCode << std::endl;
            return;
        }
        tableResults results(db, h);
        result* f = results.obtain(family + ", Forces", 1);
        result* m = results.obtain(family + ", Moments", 1);
        result* s = results.obtain(family + ", Scalar", 0);
        result* rf = results.obtain("Reaction Forces, Forces", 1);
        result* rm = results.obtain("Reaction Forces, Moments", 1);
        result* rs = results.obtain("Reaction Forces, Scalar", 0);
        if (!f && !m && !s && !rf && !rm && !rs) return;

        // The reaction at a point is the sum of its single-point and multipoint
        // constraint forces: each table adds the other family's stored values,
        // so the order of the two tables does not matter.
        const result* of = rf ? results.stored(other + ", Forces") : nullptr;
        const result* om = rm ? results.stored(other + ", Moments") : nullptr;
        const result* os = rs ? results.stored(other + ", Scalar") : nullptr;
        auto addOther = [](const result* o, const result::key& k, float* v, int nbr) {
            if (o == nullptr) return;
            const auto it = o->getData().find(k);
            if (it == o->getData().end() || it->second.getNbrVals() != nbr) return;
            const float* ov = it->second.getConstVals();
            for (int i = 0; i < nbr; ++i) v[i] += ov[i];
        };

        result::values vec, one;
        vec.setNbrVals(3);
        vec.setCid(-2);
        one.setNbrVals(1);
        one.setCid(-9999);
        float* v = vec.getVals();
        float* sv = one.getVals();
        result::key k;
        std::set<int> unknownTypes;
        const std::size_t n = wholeEntries(dataLength, data, 8);
        for (result* r : {f, m, rf, rm}) reserveEntries(r, n, 1);
        entryCursor entries(data, 8);
        for (std::size_t e = 0; e < n; ++e) {
            const int* w = entries.next();
            k.setNodeId(w[0] / 10);
            if (w[1] == 1) {
                copy3(w + 2, v);
                if (f) f->insertKeyVal(k, vec);
                if (rf) {
                    addOther(of, k, v, 3);
                    rf->insertKeyVal(k, vec);
                }
                copy3(w + 5, v);
                if (m) m->insertKeyVal(k, vec);
                if (rm) {
                    addOther(om, k, v, 3);
                    rm->insertKeyVal(k, vec);
                }
            } else if (w[1] == 2) {
                sv[0] = realOf(w[2]);
                if (s) s->insertKeyVal(k, one);
                if (rs) {
                    addOther(os, k, sv, 1);
                    rs->insertKeyVal(k, one);
                }
            } else {
                unknownTypes.insert(w[1]);
            }
        }
        writeUnrecognizedTypes(unknownTypes);
    }
    DRAVIK_TRACE("op2::scanOp2_finalize_OQG")
}

} // namespace nastran
} // namespace dravik
