#ifndef DRAVIK_NASTRAN_SCANBDF_CARD_HPP
#define DRAVIK_NASTRAN_SCANBDF_CARD_HPP

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <utility>
#include <string>
#include <vector>

#include "COMMON/util/err.hpp"
#include "NASTRAN/scanBdf/scanBdf.hpp"
#include "NASTRAN/scanBdf/value.hpp"

namespace dravik {
namespace nastran {

class opfManip;

// One bulk data statement: the upper-case card name and the fields that
// follow it, in order, continuation fields included (position 0 is the first
// field after the name). Trailing blank fields may be absent: every position
// at or past the end reads as one shared void value.
//
// The card checks neither the name nor the number or kinds of its fields.
// It is a value, copied deeply. A card reused statement after statement
// (initFields, clear) keeps the storage of its longest statement.
class scanBdf::card {
public:
    card();
    card(const card& in);
    ~card() = default;
    const card& operator=(const card& in);

    const std::string& getName() const { return name; }
    // The name's characters as a word (the first in the lowest byte, zeros
    // past the last) when it has at most 8 of them, else 0.
    std::uint64_t getNameWord() const { return name.size() <= 8 ? nameWord : 0; }
    // The upper-case form of the text, neither trimmed nor checked.
    void setName(const std::string& str);
    // The upper-case form of the text [str, str + n).
    void setName(const char* str, std::size_t n);
    // The same for a text of at most 8 characters also given as a word
    // (the first character in the lowest byte, zeros past the last): a
    // card given the name it holds, as the cards of a run are, is left as
    // it is at once.
    void setName(std::uint64_t word, const char* str, std::size_t n) {
        if (n != name.size() || word != nameWord) setName(str, n);
    }
    unsigned int getNbrFields() const { return nbrFields; }
    // The field at a position, or the shared void value past the end. The
    // reference lasts until the fields change.
    const value& operator[](unsigned int index) const {
        try {
            return index < nbrFields ? fields[index] : voidValue();
        }
        DRAVIK_TRACE("scanBdf::card::operator[](int index) const")
    }

    // Removes the fields and keeps the name.
    void initFields() {
        nbrFields = 0;
        refusedText = false;
    }
    // Removes the name and the fields.
    void clear();
    // Exchanges name and fields (and their storage) with another card.
    void swap(card& other) noexcept {
        // Cards of a run share their name: it needs no exchange.
        if (!sameText(name, other.name.data(), other.name.size())) name.swap(other.name);
        std::swap(nameWord, other.nameWord);
        fields.swap(other.fields);
        std::swap(nbrFields, other.nbrFields);
        std::swap(refusedText, other.refusedText);
    }

    // Appends one field. Texts become character values as they are, never
    // classified: "12" appended as a text stays a text.
    void addField(const std::string& s);
    void addField(const char* c);
    void addField(double d);
    void addField(float f);
    void addField(int i);
    void addField();
    void addField(const value& inValue);
    // The field after the last one, to be filled in place (its former
    // content means nothing), and its addition to the card once filled: the
    // scanner reuses the storage of the fields from card to card.
    value& nextField() {
        if (nbrFields == fields.size()) growFields();
        return fields[nbrFields];
    }
    void keepNextField() { ++nbrFields; }
    // The same for the n fields after the last one at once.
    value* nextFields(unsigned int n) {
        while (fields.size() < nbrFields + n) growFields();
        return fields.data() + nbrFields;
    }
    void keepFields(unsigned int n) { nbrFields += n; }
    // Blank fields up to the end of the last line of 8 fields.
    void completeLine() {
        const unsigned int n = (0u - nbrFields) & 7u;
        if (n == 0) return;
        value* const f = nextFields(n);
        for (unsigned int k = 0; k < n; ++k) f[k].makeVoid();
        nbrFields += n;
    }
    // Whether a field holds a text that its assignment refuses (a
    // replication mark, a number that cannot be read; kept by the scanner,
    // value::assign): a card that a family reads is refused for it
    // (refuseText), a card that none reads is skipped whatever it holds.
    bool holdsRefusedText() const { return refusedText; }
    void markRefusedText() { refusedText = true; }
    // Refuses the card as the assignment of its first refused text does: a
    // name that is a replication mark ("=", "=(4)"), then a field. Does
    // nothing when it holds none.
    void refuseText() const;

    // Writes the card as bulk data lines with the width and alignment of opf:
    // the name in 8 columns, then the fields, 8 to a line in small fields and
    // 4 in large fields; each further line begins with an 8-column field. In
    // large fields the name and the further lines carry the "*" marks and the
    // field count is completed as the card writer of the scanner does.
    void write(opfManip& opf) const;
    // The same in right-aligned small fields.
    void write(std::ostream& os) const;

    // Whether the text is the [t, t + n): card names are short, compared
    // here rather than by a library call.
    static bool sameText(const std::string& s, const char* t, std::size_t n) {
        if (s.size() != n) return false;
        const char* const d = s.data();
        for (std::size_t k = 0; k < n; ++k)
            if (d[k] != t[k]) return false;
        return true;
    }

private:
    static const value& voidValue() { return voidField; }
    static const value voidField;
    void growFields();
    // The fields held are the first nbrFields; the values after them are
    // storage kept for the next statements.
    std::string name;
    // The name's characters as a word, zeros past its end, when it has at
    // most 8 of them.
    std::uint64_t nameWord;
    std::vector<value> fields;
    unsigned int nbrFields;
    bool refusedText;
};

} // namespace nastran
} // namespace dravik

#endif
