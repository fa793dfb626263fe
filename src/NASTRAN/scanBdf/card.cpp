#include "NASTRAN/scanBdf/card.hpp"

#include <cctype>
#include <cstring>
#include <iostream>

#include "COMMON/util/err.hpp"
#include "NASTRAN/util/pfManip.hpp"

namespace dravik {
namespace nastran {

scanBdf::card::card() try : name(), nameWord(0), fields(), nbrFields(0), refusedText(false) {
}
DRAVIK_TRACE("scanBdf::card::card(void)")

scanBdf::card::card(const card& in)
try : name(in.name), nameWord(in.nameWord),
      fields(in.fields.begin(), in.fields.begin() + in.nbrFields), nbrFields(in.nbrFields),
      refusedText(in.refusedText) {
}
DRAVIK_TRACE("scanBdf::card::card(const card &in)")

const scanBdf::card& scanBdf::card::operator=(const card& in) {
    try {
        if (&in != this) {
            // Copied aside first: when memory runs out the card keeps its
            // former content.
            std::string newName(in.name);
            std::vector<value> newFields(in.fields.begin(), in.fields.begin() + in.nbrFields);
            fields.swap(newFields);
            nbrFields = in.nbrFields;
            refusedText = in.refusedText;
            name.swap(newName);
            nameWord = in.nameWord;
        }
        return *this;
    }
    DRAVIK_TRACE("const card & scanBdf::card::operator=(const card &in)")
}

void scanBdf::card::setName(const std::string& str) {
    try {
        setName(str.data(), str.size());
    }
    DRAVIK_TRACE("void scanBdf::card::setName(const string &str)")
}

void scanBdf::card::setName(const char* str, std::size_t n) {
    try {
        // Decks come in runs of cards of one name, mostly in upper case.
        if (sameText(name, str, n)) return;
        name.resize(n);
        for (std::size_t k = 0; k < n; ++k) {
            const unsigned char ch = static_cast<unsigned char>(str[k]);
            // Seven-bit letters at once; any other byte as the locale has it.
            name[k] = ch < 128 ? static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch)
                               : static_cast<char>(std::toupper(ch));
        }
        nameWord = 0;
        if (n <= 8) std::memcpy(&nameWord, name.data(), n);
    }
    DRAVIK_TRACE("void scanBdf::card::setName(const string &str)")
}

const scanBdf::value scanBdf::card::voidField;

void scanBdf::card::clear() {
    try {
        name.clear();
        nameWord = 0;
        nbrFields = 0;
        refusedText = false;
    }
    DRAVIK_TRACE("scanBdf::card::clear(void)")
}

void scanBdf::card::growFields() {
    fields.emplace_back();
}

void scanBdf::card::addField(const std::string& s) {
    try {
        nextField() = value(s);
        ++nbrFields;
    }
    DRAVIK_TRACE("scanBdf::card::addField(const string &s)")
}

void scanBdf::card::addField(const char* c) {
    try {
        nextField() = value(c);
        ++nbrFields;
    }
    DRAVIK_TRACE("scanBdf::card::addField(const char *c)")
}

void scanBdf::card::addField(double d) {
    try {
        nextField() = value(d);
        ++nbrFields;
    }
    DRAVIK_TRACE("scanBdf::card::addField(double d)")
}

void scanBdf::card::addField(float f) {
    try {
        nextField() = value(f);
        ++nbrFields;
    }
    DRAVIK_TRACE("scanBdf::card::addField(float f)")
}

void scanBdf::card::addField(int i) {
    try {
        nextField() = value(i);
        ++nbrFields;
    }
    DRAVIK_TRACE("scanBdf::card::addField(int i)")
}

void scanBdf::card::addField() {
    try {
        nextField() = value();
        ++nbrFields;
    }
    DRAVIK_TRACE("scanBdf::card::addField(void)")
}

void scanBdf::card::addField(const value& inValue) {
    try {
        // The value may be one of this card's fields: it is not read after
        // the storage grows.
        const bool refused = inValue.isRefusedText();
        if (nbrFields == fields.size())
            fields.push_back(inValue);
        else
            fields[nbrFields] = inValue;
        ++nbrFields;
        refusedText = refusedText || refused;
    }
    DRAVIK_TRACE("scanBdf::card::addField(const value &inValue)")
}

void scanBdf::card::refuseText() const {
    try {
        // A replicated card ("=", "=(4)") is named by its mark.
        if (!name.empty() && name[0] == '=') {
            value v;
            v = name;
        }
        for (unsigned int k = 0; k < nbrFields; ++k)
            if (fields[k].isRefusedText()) fields[k].refuseText();
    }
    DRAVIK_TRACE("scanBdf::card::refuseText")
}

namespace {
// The text of a field the card lacks.
const std::string blank;
} // namespace

void scanBdf::card::write(opfManip& opf) const {
    try {
        // A listing shows a card with a field that a small one cannot hold
        // in large fields, whole.
        if (opf.getWidth() == 8 && opf.getListing()) {
            bool fits = true;
            for (unsigned int k = 0; fits && k < nbrFields; ++k) fits = fields[k].fitsSmallField();
            if (!fits) {
                opfManip wide(opf);
                wide.setWideOutput(true);
                write(wide);
                return;
            }
        }
        // A statement is its line alone, in either width: the reader takes a
        // name padded or marked "*" for that of a card.
        if (nbrFields == 0 && isBulkStatement(name)) {
            opf.getOstream() << name << std::endl;
            return;
        }
        const bool wide = opf.getWidth() == 16;
        // The fields are laid out apart: the stream (standard output among
        // others) keeps its state.
        std::ostream& os = opf.getOstream();
        const std::size_t perLine = wide ? 4 : 8;
        if (wide) {
            os << name << '*';
            if (name.size() < 7) opfManip::writePadded(os, {}, 7 - name.size(), false);
        } else {
            opfManip::writePadded(os, name, 8, false);
        }
        // In large fields a count ending a line pair at its first line
        // (1 to 4 past a multiple of 8) gets blank fields up to the first
        // field of the second line.
        std::size_t nbr = nbrFields;
        if (wide && nbr % 8 >= 1 && nbr % 8 <= 4) nbr += 5 - nbr % 8;
        for (std::size_t i = 0; i < nbr; ++i) {
            if (i > 0 && i % perLine == 0) {
                os << std::endl;
                opfManip::writePadded(os, wide ? "*" : "", 8, false);
            }
            if (i < nbrFields)
                fields[i].write(opf);
            else
                opf << blank;
        }
        opf << std::endl;
    }
    DRAVIK_TRACE("scanBdf::card::write(opf)")
}

void scanBdf::card::write(std::ostream& os) const {
    try {
        opfManip opf(os);
        opf.setRightAlign(true);
        opf.setWideOutput(false);
        write(opf);
    }
    DRAVIK_TRACE("scanBdf::card::write(os)")
}

} // namespace nastran
} // namespace dravik
