/*
 * Writes a material as its bulk data card, driven by a table that gives, for each supported kind,
 * its word count, its last real word and whether an integer closes the card. The inserter checks
 * the words against that row before it reads them, then fills the card. Kinds without a row give
 * only a line with name, id and a message, from the inserter and from write alike.
 */
#include <cstring>
#include <iostream>
#include <string>

#include "COMMON/util/err.hpp"
#include "NASTRAN/material/material.hpp"
#include "NASTRAN/scanBdf/scanBdf.hpp"
#include "NASTRAN/util/pfManip.hpp"

namespace dravik {
namespace nastran {

namespace {

inline float realOf(int w) {
    float f;
    std::memcpy(&f, &w, sizeof f);
    return f;
}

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
    static scanBdf::card c;
    try {
        c.initFields();
        const std::string name = in.getTypeName();
        if (name.empty()) DRAVIK_RAISE(fn, "unknown material type");
        const cardRange* r = rangeOf(in.getType());
        if (!r) {
            opf << name << in.getId();
            opf.getOstream() << " -- not totally supported material -- " << std::endl;
            return opf;
        }
        // The scans below index up to word lastReal + 1, so the count must match the row before a
        // word is read.
        if (in.getNbrWords() != r->words)
            DRAVIK_RAISE(fn, "invalid number of words for " + name);
        const int* w = in.getWords();
        c.setName(name);
        c.addField(in.getId());
        // A closing integer other than 0 needs the reals before it written out, zeros too, to land
        // in its own field. Without it trailing zeros are dropped: a MAT1 whose last nonzero real
        // is word 3 goes from end = 11 to 4 and writes words 1 to 3.
        const bool withInt = r->closingInt && w[r->lastReal + 1] != 0;
        unsigned end = r->lastReal + 1;
        if (!withInt)
            while (end > 1 && realOf(w[end - 1]) == 0.0f) --end;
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
            opf << matType::getNameFromId(type) << id;
            os << " -- not totally supported material -- " << std::endl;
            return;
        }
        opf << *this;
    }
    DRAVIK_TRACE("material::write")
}

} // namespace nastran
} // namespace dravik
