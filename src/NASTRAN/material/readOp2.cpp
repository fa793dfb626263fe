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
// first, with the versions that write them where that is known; the others
// are those of other solver versions: MAT2 with six more words (written by
// other versions than NX), MAT10 with ALPHA (the other versions) and in ten
// words (NX from 2206 on, where the earlier NX releases write five), MATS1
// with one more word, MAT11 of 32 words (and 20 in older files), MATT2 and
// MATT8 with more table ids. The materials read whole from bulk data keep
// the words of their card layout; the other kinds keep the words of their
// entry.
const std::vector<op2Entries::layout>* layoutsOf(int kind) {
    using op2Entries::layouts;
    using op2Entries::nxReleases;
    using op2Entries::otherWriters;
    using m = material::matType;
    // The first NX release that writes MAT10 in ten words; the five words
    // of the earlier ones are written by the other versions too.
    constexpr double mat10Of10Words = 2206.0;
    static const op2Entries::writtenBy mat10Of5Words{0.0, mat10Of10Words, true};
    static const std::vector<op2Entries::kindLayouts> table = {
        {m::MAT1, layouts({"IR10C"})},
        {m::MAT2, layouts({"IR15C", {"IR15CX6", otherWriters()}})},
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
        {m::MAT10, layouts({{"IR4", mat10Of5Words},
                            {"IR5", otherWriters()},
                            {"IR9", nxReleases(mat10Of10Words)}})},
        {m::MAT11, layouts({"IR31", "IR19"})},
    };
    const op2Entries::kindLayouts* row = op2Entries::rowOf(table, kind);
    return row != nullptr ? &row->forms : nullptr;
}

// The kind of the materials of an MPT record by its three code words, -1
// for a record of no kind: the record of another card may share the second
// word of a kind (MATT3 is written with MAT3's by some versions).
int recordKind(const int* h) {
    using m = material::matType;
    static const op2Entries::recordCodes records[] = {
        {103, 1, 77, m::MAT1},      {203, 2, 78, m::MAT2},      {503, 5, 90, m::MATS1},
        {703, 7, 91, m::MATT1},     {803, 8, 102, m::MATT2},    {903, 9, 336, m::MATT8},
        {1403, 14, 122, m::MAT3},   {1503, 15, 189, m::MATT3},  {1503, 14, 189, m::MATT3},
        {2103, 21, 234, m::MAT4},   {2203, 22, 235, m::MAT5},   {2303, 23, 237, m::MATT4},
        {2403, 24, 238, m::MATT5},  {2503, 25, 288, m::MAT8},   {2603, 26, 300, m::MAT9},
        {2703, 27, 301, m::MATT9},  {2801, 28, 365, m::MAT10},  {2903, 29, 371, m::MAT11},
        {4506, 45, 374, m::MATHP},
    };
    return op2Entries::kindOfRecord(records, h[0], h[1], h[2]);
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
        const int known = recordKind(h);
        const int kind = known >= 0 ? known : h[1];
        if (!matType::isEnabled(kind)) {
            const std::string name = matType::getNameFromId(kind);
            skipLine(name.empty() ? std::string("material IFP") : name, h, nbrWords);
            return;
        }
        if (len == 3) return;
        const std::vector<op2Entries::layout>* forms = layoutsOf(kind);
        if (known < 0 || (forms == nullptr && kind != matType::MATHP)) {
            skipLine("IFP", h, nbrWords);
            return;
        }
        // Entry bounds first: a record that is not whole entries of a layout
        // of its kind (a form the reader does not know) is skipped whole;
        // where several layouts fit, the file's version chooses.
        std::vector<unsigned> starts, sizes;
        bool whole;
        if (forms == nullptr) {
            whole = mathpEntries(w, len, starts, sizes);
        } else {
            const int form = op2Entries::layoutOf(*forms, w.data(), 3, len, version);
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
