#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "COMMON/util/err.hpp"
#include "NASTRAN/material/material.hpp"

namespace dravik {
namespace nastran {

namespace {

void skipLine(const std::string& what, const int* h, int len) {
    std::cout << "      Skipping " << what << " record(" << h[0] << "," << h[1] << "," << h[2]
              << ")"
              << " of length " << len << std::endl;
}

} // namespace

void material::scanOp2Record(materialMap& mats, const std::string&, int nbrWords,
                             const std::vector<int>& w) {
    try {
        const unsigned len =
            static_cast<unsigned>(std::max(0, std::min<int>(nbrWords, static_cast<int>(w.size()))));
        if (len < 3) return;
        const int h[3] = {w[0], w[1], w[2]};
        const int kind = h[1];
        if (!matType::isEnabled(kind)) {
            const std::string name = matType::getNameFromId(kind);
            skipLine(name.empty() ? std::string("material IFP") : name, h, nbrWords);
            return;
        }
        if (len == 3) return;
        const int size = matType::getNbrWords(kind);
        if (size < 0) {
            skipLine("IFP", h, nbrWords);
            return;
        }
        // Entry bounds first: MATHP entries have 8 words more when their
        // word 34 is set. Entries of another solver version's size are not
        // cut into garbage: the record is skipped whole.
        std::vector<unsigned> starts, sizes;
        unsigned p = 3;
        for (; p < len;) {
            unsigned s = static_cast<unsigned>(size);
            if (kind == 45 && p + 35 <= len && w[p + 34] != 0) s = 43;
            if (p + s > len) break;
            starts.push_back(p);
            sizes.push_back(s);
            p += s;
        }
        if (p != len) {
            skipLine(matType::getNameFromId(kind) + " (entries of unknown size)", h, nbrWords);
            return;
        }
        material m;
        m.type = kind;
        for (std::size_t k = 0; k < starts.size(); ++k) {
            m.setNbrWords(sizes[k]);
            std::copy(w.begin() + starts[k], w.begin() + starts[k] + sizes[k], m.words);
            m.id = m.words[0];
            store(mats, m);
        }
    }
    DRAVIK_TRACE("material::scanOp2Record")
}

} // namespace nastran
} // namespace dravik
