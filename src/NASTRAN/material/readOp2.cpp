#include <algorithm>
#include <string>
#include <vector>

#include "COMMON/util/err.hpp"
#include "NASTRAN/material/material.hpp"
#include "NASTRAN/util/op2Entries.hpp"

namespace dravik {
namespace nastran {

namespace {

// The MPT records: their codes, the kind of their materials, the order of
// their ids and the forms of their entries (op2Entries), with the releases
// and writers that real files show writing each; none for MATHP, whose
// entries their word 34 sizes (mathpEntries). MATT3 is written with MAT3's
// second word by some versions. The other forms are those of other solver
// versions: MAT2 with six more words, MAT10 with ALPHA (6 words) and in ten
// words, MATS1 with one more word, MAT11 of 32 words and of 20, MATT2 and
// MATT8 with more table ids. The materials read whole from bulk data keep
// the words of their card layout; the other kinds keep the words of their
// entry. The ids ascend in every record of more than one entry of the
// fixtures and the corpus; a kind none of whose records there holds two
// entries has notShown.
const op2Entries::kindRow* recordRow(const int* h) {
    using namespace op2Entries::tableWords;
    using m = material::matType;
    static constexpr op2Entries::kindRow rows[] = {
        {103, 1, 77, m::MAT1, sorted, {form("IR10C", 12)}},
        // 17: static_solid_shell_bar.op2 (NX8.5) to
        // static_solid_shell_bar_kelm.op2 (NX2412), v10112.op2 (XXXXXXXX),
        // composite_plate_2022.op2 (OS2022.2); 23: freedlm_msc.op2
        // (XXXXXXXX), and a file without a tape header beyond the fixtures
        // and the corpus (54 entries in 1,242 words).
        {203, 2, 78, m::MAT2, sorted,
         {form("IR15C", 17, nx("8.5"), nx("2412"), tapeHeader("XXXXXXXX"), tapeHeader("OS2022.2")),
          form("IR15CX6", 23, tapeHeader("XXXXXXXX"), noTapeHeader())}},
        // 11: ehbus69.op2 (NX2019.2), and two files of XXXXXXXX beyond the
        // fixtures and the corpus.
        {503, 5, 90, m::MATS1, notShown,
         {form("IGFRFFRRX3", 11, nx("2019.2"), tapeHeader("XXXXXXXX")), form("IGFRFFRRX4", 12)}},
        {703, 7, 91, m::MATT1, sorted, {form("IG11", 12)}},
        {803, 8, 102, m::MATT2, notShown, {form("IG16", 17), form("IG22", 23)}},
        {903, 9, 336, m::MATT8, notShown, {form("IG16", 17), form("IG17", 18), form("IG18", 19)}},
        {1403, 14, 122, m::MAT3, notShown, {form("IR15", 16)}},
        {1503, 15, 189, m::MATT3, notShown, {form("IG15", 16)}},
        {1503, 14, 189, m::MATT3, notShown, {form("IG15", 16)}},
        {2103, 21, 234, m::MAT4, sorted, {form("IR10", 11)}},
        {2203, 22, 235, m::MAT5, notShown, {form("IR9", 10)}},
        {2303, 23, 237, m::MATT4, sorted, {form("IG6", 7)}},
        {2403, 24, 238, m::MATT5, notShown, {form("IG9", 10)}},
        {2503, 25, 288, m::MAT8, sorted, {form("IR17X", 19)}},
        {2603, 26, 300, m::MAT9, notShown, {form("IR30X4", 35)}},
        {2703, 27, 301, m::MATT9, notShown, {form("IG34", 35)}},
        // 5: ac10804.op2 (NX2019.2), ac10707a.op2 (XXXXXXXX); 10:
        // test_vba.op2 (NX2206.5); no file holds the 6-word form.
        {2801, 28, 365, m::MAT10, notShown,
         {form("IR4", 5, nx("2019.2"), tapeHeader("XXXXXXXX")), form("IR5", 6),
          form("IR9", 10, nx("2206.5"))}},
        // 32: dmg401ns.op2 (NX2019.2).
        {2903, 29, 371, m::MAT11, notShown,
         {form("IR31", 32, nx("2019.2")), form("IR19", 20)}},
        {4506, 45, 374, m::MATHP, sorted, {}},
    };
    return op2Entries::rowOf(rows, h[0], h[1], h[2]);
}

bool readWhole(int kind) {
    using m = material::matType;
    return kind == m::MAT1 || kind == m::MAT2 || kind == m::MAT4 || kind == m::MAT5 ||
           kind == m::MAT8 || kind == m::MAT9;
}

// The bounds of the MATHP entries, whose size follows from their word 34
// (35 words when it is 0, 43 otherwise); false when the words are not whole
// entries.
bool mathpEntries(const std::vector<int>& w, unsigned len, std::vector<unsigned>& starts,
                  std::vector<unsigned>& sizes) {
    unsigned p = 3;
    while (p < len) {
        if (p + 35 > len) return false;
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
                             const std::vector<int>& w, const op2Entries::fileVersion& version) {
    try {
        const unsigned len =
            static_cast<unsigned>(std::max(0, std::min<int>(nbrWords, static_cast<int>(w.size()))));
        if (len < 3) return;
        const int h[3] = {w[0], w[1], w[2]};
        const op2Entries::kindRow* row = recordRow(h);
        const int kind = row != nullptr ? row->kind : h[1];
        if (!matType::isEnabled(kind)) {
            const std::string name = matType::getNameFromId(kind);
            op2Entries::recordLine(op2Entries::skipping(name.empty() ? "material IFP" : name), h,
                                   nbrWords);
            return;
        }
        if (len == 3) return;
        if (row == nullptr) {
            op2Entries::recordLine(op2Entries::skipping("IFP"), h, nbrWords);
            return;
        }
        // Entry bounds first: a record that is not whole entries of a form
        // of its kind (one the reader does not know) is skipped whole.
        std::vector<unsigned> starts, sizes;
        bool whole;
        if (row->nbrForms() == 0) {
            whole = mathpEntries(w, len, starts, sizes);
        } else {
            const int form =
                op2Entries::formOf(*row, w.data(), len, version, matType::getNameFromId(kind));
            if (form == op2Entries::passedOver) return;
            whole = form >= 0;
            if (whole) {
                const unsigned s = row->forms[form].words();
                for (unsigned p = 3; p < len; p += s) {
                    starts.push_back(p);
                    sizes.push_back(s);
                }
            }
        }
        if (!whole) {
            op2Entries::recordLine(
                op2Entries::skipping(matType::getNameFromId(kind) + " (entries of unknown size)"), h,
                nbrWords);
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

op2Entries::recordForms material::op2RecordForms(const int* w, unsigned len) {
    return op2Entries::formsOfRecord(recordRow, w, len);
}

} // namespace nastran
} // namespace dravik
