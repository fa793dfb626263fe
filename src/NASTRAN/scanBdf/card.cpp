#include "NASTRAN/scanBdf/card.hpp"

#include <cctype>
#include <iomanip>
#include <iostream>

#include "COMMON/util/err.hpp"
#include "NASTRAN/util/pfManip.hpp"

namespace dravik {
namespace nastran {

scanBdf::card::card() try : name(), fields() {
}
DRAVIK_TRACE("scanBdf::card::card(void)")

scanBdf::card::card(const card& in) try : name(in.name), fields(in.fields) {
}
DRAVIK_TRACE("scanBdf::card::card(const card &in)")

const scanBdf::card& scanBdf::card::operator=(const card& in) {
    try {
        if (&in != this) {
            // Copied aside first: when memory runs out the card keeps its
            // former content.
            std::string newName(in.name);
            fields = in.fields;
            name.swap(newName);
        }
        return *this;
    }
    DRAVIK_TRACE("const card & scanBdf::card::operator=(const card &in)")
}

void scanBdf::card::setName(const std::string& str) {
    try {
        name.resize(str.size());
        for (std::size_t k = 0; k < str.size(); ++k)
            name[k] = static_cast<char>(std::toupper(static_cast<unsigned char>(str[k])));
    }
    DRAVIK_TRACE("void scanBdf::card::setName(const string &str)")
}

const scanBdf::value& scanBdf::card::operator[](unsigned int index) const {
    static const value tmpVal;
    if (index < fields.size()) return fields[index];
    return tmpVal;
}

void scanBdf::card::initFields() { fields.clear(); }

void scanBdf::card::clear() {
    name.clear();
    fields.clear();
}

void scanBdf::card::addField(const std::string& s) {
    try {
        fields.emplace_back(s);
    }
    DRAVIK_TRACE("scanBdf::card::addField(const string &s)")
}

void scanBdf::card::addField(const char* c) {
    try {
        fields.emplace_back(c);
    }
    DRAVIK_TRACE("scanBdf::card::addField(const char *c)")
}

void scanBdf::card::addField(double d) {
    try {
        fields.emplace_back(d);
    }
    DRAVIK_TRACE("scanBdf::card::addField(double d)")
}

void scanBdf::card::addField(float f) {
    try {
        fields.emplace_back(f);
    }
    DRAVIK_TRACE("scanBdf::card::addField(float f)")
}

void scanBdf::card::addField(int i) {
    try {
        fields.emplace_back(i);
    }
    DRAVIK_TRACE("scanBdf::card::addField(int i)")
}

void scanBdf::card::addField() {
    try {
        fields.emplace_back();
    }
    DRAVIK_TRACE("scanBdf::card::addField(void)")
}

void scanBdf::card::addField(const value& inValue) {
    try {
        fields.push_back(inValue);
    }
    DRAVIK_TRACE("scanBdf::card::addField(const value &inValue)")
}

void scanBdf::card::write(opfManip& opf) const {
    try {
        const bool wide = opf.getWidth() == 16;
        std::ostream& os = opf.getOstream();
        const std::size_t perLine = wide ? 4 : 8;
        os << std::left;
        if (wide) {
            os << name << '*';
            if (name.size() < 7) os << std::setw(static_cast<int>(7 - name.size())) << "";
        } else {
            os << std::setw(8) << name;
        }
        // In large fields a count ending a line pair at its first line
        // (1 to 4 past a multiple of 8) gets blank fields up to the first
        // field of the second line.
        std::size_t nbr = fields.size();
        if (wide && nbr % 8 >= 1 && nbr % 8 <= 4) nbr += 5 - nbr % 8;
        static const std::string blank;
        for (std::size_t i = 0; i < nbr; ++i) {
            if (i > 0 && i % perLine == 0) {
                os << std::endl;
                os << std::left << std::setw(8) << (wide ? "*" : "");
            }
            if (i < fields.size())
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
