#include "NASTRAN/material/material.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iostream>
#include <string>

#include "COMMON/util/err.hpp"
#include "NASTRAN/scanBdf/cardWords.hpp"
#include "NASTRAN/scanBdf/scanBdf.hpp"
#include "NASTRAN/util/pfManip.hpp"
#include "NASTRAN/util/words.hpp"
#include "COMMON/util/threadOwned.hpp"

namespace dravik {
namespace nastran {

using cardWords::realOf;

material::material() : common::material(), type(-1), nbrWords(0), words(nullptr) {}

material::material(const material& in)
    : common::material(in), type(in.type), nbrWords(0), words(nullptr) {
    try {
        words = words::copyOf(in.words, in.nbrWords);
        nbrWords = in.nbrWords;
    }
    DRAVIK_TRACE("material::material")
}

material& material::operator=(const material& in) {
    try {
        if (this == &in) return *this;
        words::assign(words, nbrWords, in.words, in.nbrWords);
        type = in.type;
        common::material::operator=(in);
        return *this;
    }
    DRAVIK_TRACE("material & material::operator=")
}

material::~material() {
    try {
        delete[] words;
    }
    DRAVIK_DESTRUCTOR_TRACE("material::~material")
}

void material::clear() {
    common::material::clear();
    type = -1;
    words::replace(words, nbrWords, nullptr, 0);
}

void material::setNbrWords(unsigned int n) {
    try {
        words::resize(words, nbrWords, n);
    }
    DRAVIK_TRACE("material::setNbrWords")
}

std::string material::getTypeName() const {
    try {
        return matType::getNameFromId(type);
    }
    DRAVIK_TRACE("material::getTypeName")
}

namespace {

// The kinds of material ids: the tables of dependence (0), which complete the
// material of their id, the thermal materials (1) and those of the structure
// (2), which the solver numbers apart.
int idSpaceRank(int kind) {
    using matType = material::matType;
    switch (kind) {
    case matType::MATS1: case matType::MATT1: case matType::MATT2: case matType::MATT8:
    case matType::MATT3: case matType::MATT4: case matType::MATT5: case matType::MATT9:
        return 0;
    case matType::MAT4: case matType::MAT5:
        return 1;
    default:
        return 2;
    }
}

void writeSkipped(const material& dropped, const material& kept) {
    dravik::out() << "      Skipping " << dropped.getTypeName() << " with ID = " << dropped.getId()
                  << " (the " << kept.getTypeName() << " of that ID is kept)" << std::endl;
}

} // namespace

void material::store(materialMap& mats, const material& m) {
    const auto held = mats.find(m.id);
    if (held == mats.end()) {
        mats.emplace(m.id, m);
        return;
    }
    const int later = idSpaceRank(m.type), earlier = idSpaceRank(held->second.type);
    // A table beside its material is no other material: it goes silently.
    if (later < earlier) {
        if (later == 1) writeSkipped(m, held->second);
        return;
    }
    if (later > earlier && earlier == 1) writeSkipped(held->second, m);
    held->second = m;
}

// ---------------------------------------------------------------------------
// Bulk data card

namespace {

// The words of a kind's card, its real ones, whether an integer closes it,
// and the words whose 0 stands for a field left blank: allowables, transverse
// shear moduli, expansion coefficients and thermal values not given, which
// the solver reads otherwise when written 0 (a zero allowable or modulus) or
// refuses. Those are written blank.
struct cardRange {
    int type;
    unsigned words, lastReal;
    bool closingInt;
    std::uint64_t zeroIsBlank;
};

constexpr std::uint64_t bitsOf(std::initializer_list<unsigned> words) {
    std::uint64_t b = 0;
    for (unsigned w : words) b |= std::uint64_t(1) << w;
    return b;
}

const cardRange ranges[] = {{1, 12, 10, true, bitsOf({8, 9, 10})},
                            {2, 17, 15, true, bitsOf({8, 9, 10, 13, 14, 15})},
                            {21, 11, 10, false, bitsOf({1, 2, 4, 5, 7, 8, 9, 10})},
                            {22, 10, 9, false, 0},
                            {25, 19, 18, false, bitsOf({5, 6, 11, 12, 13, 14, 15, 18})},
                            {26, 35, 30, false, 0}};

const cardRange* rangeOf(int type) {
    for (const cardRange& r : ranges)
        if (r.type == type) return &r;
    return nullptr;
}

// What the reader makes of word i of a card left blank (MAT1's E, G and NU
// aside): 0.0, or the value the solver takes for it, the words of the card
// given. A word that holds something else is written as its value.
float blankReadsAs(int type, unsigned i, const int* w) {
    using matType = material::matType;
    switch (type) {
    case matType::MAT4:
        if (i == 3 || i == 6) return 1.0f;
        break;
    case matType::MAT5:
        if (i == 8 || i == 9) return 1.0f;
        break;
    case matType::MAT8:
        if (i == 12 || i == 14) return realOf(w[i - 1]);
        break;
    default:
        break;
    }
    return 0.0f;
}

} // namespace

opfManip& operator<<(opfManip& opf, const material& in) {
    static const char* const fn = "dravik::nastran::operator<<(opfManip &opf,const material &in)";
    try {
        // One card serves every material a thread writes, its field storage
        // reused.
        thread_local threadOwned<scanBdf::card> cSlot;
        scanBdf::card& c = cSlot.get();
        c.initFields();
        const std::string name = in.getTypeName();
        if (name.empty()) DRAVIK_RAISE(fn, "unknown material type");
        const cardRange* r = rangeOf(in.getType());
        if (!r) {
            writeUnsupportedCard(opf, name, in.getId(), " -- not totally supported material -- ");
            return opf;
        }
        if (in.getNbrWords() != r->words)
            DRAVIK_RAISE(fn, "invalid number of words for " + name);
        const int* w = in.getWords();
        c.setName(name);
        c.addField(in.getId());
        const bool withInt = r->closingInt && w[r->lastReal + 1] != 0;
        unsigned end = r->lastReal + 1;
        if (!withInt)
            while (end > 1 && realOf(w[end - 1]) == 0.0f && blankReadsAs(in.getType(), end - 1, w) == 0.0f)
                --end;
        // A reader completes a MAT1 whose E, G or NU is blank from the other
        // two: a zero NU behind E and G, or E, G and NU all zero, are written,
        // so that the card read back holds what this one holds.
        if (in.getType() == material::matType::MAT1 && (end == 1 || end == 3)) end = 4;
        for (unsigned i = 1; i < end; ++i) {
            if (realOf(w[i]) == 0.0f && (r->zeroIsBlank >> i & 1) != 0 &&
                blankReadsAs(in.getType(), i, w) == 0.0f)
                c.addField("");
            else
                c.addField(realOf(w[i]));
        }
        if (withInt) c.addField(w[r->lastReal + 1]);
        scanBdf::writeValues(opf, c);
        return opf;
    }
    DRAVIK_TRACE("dravik::nastran::operator<<(opfManip &opf,const material &in)")
}

void material::write(std::ostream& os) const {
    try {
        opfManip opf = listingField(os);
        if (!rangeOf(type)) {
            writeUnsupportedCard(opf, matType::getNameFromId(type), id,
                                 " -- not totally supported material -- ");
            return;
        }
        opf << *this;
    }
    DRAVIK_TRACE("material::write")
}

} // namespace nastran
} // namespace dravik
