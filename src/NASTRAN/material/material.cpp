#include "NASTRAN/material/material.hpp"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <string>

#include "COMMON/util/err.hpp"
#include "NASTRAN/scanBdf/cardWords.hpp"
#include "NASTRAN/scanBdf/scanBdf.hpp"
#include "NASTRAN/util/pfManip.hpp"
#include "NASTRAN/util/words.hpp"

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
        words::replace(words, nbrWords, words::copyOf(in.words, in.nbrWords), in.nbrWords);
        type = in.type;
        common::material::operator=(in);
        return *this;
    }
    DRAVIK_TRACE("material & material::operator=")
}

material::~material() { delete[] words; }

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

// ---------------------------------------------------------------------------
// Bulk data card


namespace {

struct cardRange {
    int type;
    unsigned words, lastReal;
    bool closingInt;
};

const cardRange ranges[] = {{1, 12, 10, true},  {2, 17, 15, true}, {21, 11, 10, false},
                            {22, 10, 9, false}, {25, 19, 18, false}, {26, 35, 30, false}};

const cardRange* rangeOf(int type) {
    for (const cardRange& r : ranges)
        if (r.type == type) return &r;
    return nullptr;
}

} // namespace

opfManip& operator<<(opfManip& opf, const material& in) {
    static const char* const fn = "dravik::nastran::operator<<(opfManip &opf,const material &in)";
    try {
        scanBdf::card c;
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
            while (end > 1 && realOf(w[end - 1]) == 0.0f) --end;
        // A reader completes a MAT1 whose E, G or NU is blank from the other
        // two: a zero NU behind E and G, or E, G and NU all zero, are written,
        // so that the card read back holds what this one holds.
        if (in.getType() == material::matType::MAT1 && (end == 1 || end == 3)) end = 4;
        for (unsigned i = 1; i < end; ++i) c.addField(realOf(w[i]));
        if (withInt) c.addField(w[r->lastReal + 1]);
        scanBdf::writeValues(opf, c);
        return opf;
    }
    DRAVIK_TRACE("dravik::nastran::operator<<(opfManip &opf,const material &in)")
}

void material::write(std::ostream& os) const {
    try {
        opfManip opf = leftField(os);
        opf << narrowField;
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
