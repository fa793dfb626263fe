#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "COMMON/util/err.hpp"
#include "NASTRAN/material/material.hpp"
#include "NASTRAN/util/op2Entries.hpp"

namespace dravik {
namespace nastran {

namespace {

void skipLine(const std::string& what, const int* h, int len) {
    std::cout << "      Skipping " << what << " record(" << h[0] << "," << h[1] << "," << h[2]
              << ")"
              << " of length " << len << std::endl;
}

// The layouts of the MPT entries of a kind (op2Entries), the kind's own
// first; the others are those of other solver versions: MAT2 with six more
// words, MAT10 with ALPHA, MATS1 with one more word, MAT11 of 32 words (and
// 20 in older files), MATT2 and MATT8 with more table ids. The materials
// read whole from bulk data keep the words of their card layout; the other
// kinds keep the words of their entry.
const std::vector<op2Entries::layout>* layoutsOf(int kind) {
    using op2Entries::layouts;
    using m = material::matType;
    static const std::vector<op2Entries::kindLayouts> table = {
        {m::MAT1, layouts({"IR10C"})},
        {m::MAT2, layouts({"IR15C", "IR15CX6"})},
        {m::MATS1, layouts({"IGFRFFRRX3", "IGFRFFRRX4"})},
        {m::MATT1, layouts({"IG11"})},
        {m::MATT2, layouts({"IG16", "IG22"})},
        {m::MATT8, layouts({"IG16", "IG17", "IG18"})},
        {m::MAT3, layouts({"IR15"})},
        {m::MATT3, layouts({"IG15"})},
        {m::MAT4, layouts({"IR10"})},
        {m::MAT5, layouts({"IR9"})},
        {m::MATT4, layouts({"IG6"})},
        {m::MATT5, layouts({"IG9"})},
        {m::MAT8, layouts({"IR17X"})},
        {m::MAT9, layouts({"IR30X4"})},
        {m::MATT9, layouts({"IG34"})},
        {m::MAT10, layouts({"IR4", "IR5"})},
        {m::MAT11, layouts({"IR31", "IR19"})},
    };
    const op2Entries::kindLayouts* row = op2Entries::rowOf(table, kind);
    return row != nullptr ? &row->forms : nullptr;
}

bool readWhole(int kind) {
    using m = material::matType;
    return kind == m::MAT1 || kind == m::MAT2 || kind == m::MAT4 || kind == m::MAT5 ||
           kind == m::MAT8 || kind == m::MAT9;
}

// The bounds of the MATHP entries, whose size follows from their word 34
// (35 words when it is 0, 43 otherwise); false when the words are not whole
// entries of positive ids.
bool mathpEntries(const std::vector<int>& w, unsigned len, std::vector<unsigned>& starts,
                  std::vector<unsigned>& sizes) {
    unsigned p = 3;
    while (p < len) {
        if (p + 35 > len || w[p] < 1) return false;
        const unsigned s = w[p + 34] != 0 ? 43 : 35;
        if (p + s > len) return false;
        starts.push_back(p);
        sizes.push_back(s);
        p += s;
    }
    return true;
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
        const std::vector<op2Entries::layout>* forms = layoutsOf(kind);
        if (forms == nullptr && kind != matType::MATHP) {
            skipLine("IFP", h, nbrWords);
            return;
        }
        // Entry bounds first: a record whose words fit no single layout of
        // its kind (another version's, cut into garbage by the usual one) is
        // skipped whole.
        std::vector<unsigned> starts, sizes;
        bool whole;
        if (forms == nullptr) {
            whole = mathpEntries(w, len, starts, sizes);
        } else {
            const int form = op2Entries::onlyLayout(*forms, w.data(), 3, len);
            whole = form >= 0;
            if (whole) {
                const unsigned s = (*forms)[static_cast<std::size_t>(form)].size();
                for (unsigned p = 3; p < len; p += s) {
                    starts.push_back(p);
                    sizes.push_back(s);
                }
            }
        }
        if (!whole) {
            skipLine(matType::getNameFromId(kind) + " (entries of unknown size)", h, nbrWords);
            return;
        }
        const unsigned kept = readWhole(kind) ? static_cast<unsigned>(matType::getNbrWords(kind)) : 0;
        material m;
        m.type = kind;
        for (std::size_t k = 0; k < starts.size(); ++k) {
            const unsigned n = kept != 0 ? std::min(kept, sizes[k]) : sizes[k];
            m.setNbrWords(n);
            std::copy(w.begin() + starts[k], w.begin() + starts[k] + n, m.words);
            m.id = m.words[0];
            store(mats, m);
        }
    }
    DRAVIK_TRACE("material::scanOp2Record")
}

} // namespace nastran
} // namespace dravik
