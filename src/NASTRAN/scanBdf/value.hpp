#ifndef DRAVIK_NASTRAN_SCANBDF_VALUE_HPP
#define DRAVIK_NASTRAN_SCANBDF_VALUE_HPP

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

#include "NASTRAN/scanBdf/fieldText.hpp"
#include "NASTRAN/scanBdf/scanBdf.hpp"

namespace dravik {
namespace nastran {

class opfManip;

// One field of a bulk data card: void (a blank field), an integer, a
// single-precision real or a text. Only the member of the value's kind
// means anything; the others keep what they last held.
//
// A field text assigned to a value is classified and converted; a value
// built from a number or a text keeps it as it is. A value converts only to
// its own kind (a void value to 0, 0.0 or an empty text): asking an integer
// for a real, or the reverse, is an error, so that a reader never takes one
// for the other.
//
// A field text that is no integer, real, blank or character field (an
// equation's "0)", a real without its point, "2 X") is kept whole as a text,
// so that a card nobody reads does not stop the reading of a deck; but no
// reader takes it, as a text or as a number (a text stored from it would be
// written back as a field of another kind, or none): a reader that asks it
// for a value refuses it as the assignment refuses a text of no kind, with
// the text and "unknown field type".
//
// The scanner reads its fields in place (assign), where a text that the
// assignment from a text refuses (a replication mark, a number that cannot
// be read) is kept too, whole, as a refused text: a card nobody reads may
// hold anything in its fields (an equation's "= D2/D1", an option's "*2").
// The reading of a card that a family takes then refuses it (refuseText).
class scanBdf::value {
public:
    value() : type(fieldText::voidKind), intVal(0), realVal(0.0f) {}
    value(int i) : type(fieldText::integerKind), intVal(i), realVal(0.0f) {}
    value(double d) : type(fieldText::realKind), intVal(0), realVal(static_cast<float>(d)) {}
    value(float f) : type(fieldText::realKind), intVal(0), realVal(f) {}
    // A character value holding the text unchanged: not classified, not
    // trimmed, case kept.
    value(const std::string& s) : type(fieldText::textKind), intVal(0), realVal(0.0f), charVal(s) {}
    value(const char* s) : type(fieldText::textKind), intVal(0), realVal(0.0f), charVal(s) {}
    value(const value&) = default;
    value& operator=(const value&) = default;
    ~value() = default;

    // 0 void, 1 integer, 2 real, 3 character.
    int getType() const { return type; }
    bool isVoid() const { return type == fieldText::voidKind; }
    bool isInteger() const { return type == fieldText::integerKind; }
    bool isReal() const { return type == fieldText::realKind; }
    bool isChar() const { return type == fieldText::textKind; }

    // Replaces the value by the classification of a field text, blanks
    // included: integer, then real, then blank, then character (its first
    // word). A text made of number characters whose number cannot be read
    // (or lies beyond 32 bits or the float range), and a replication mark
    // ("*", "="), fail with "unknown field type" and leave the value as it
    // was. Any other text is kept whole as a text value that every
    // conversion refuses with "unknown field type".
    void operator=(const std::string& field);
    // The same for the field text [field, field + n) followed by blanksAfter
    // blanks (the columns of a field past the end of its line), read in
    // place; a text that the assignment refuses is kept as a refused text,
    // and false given.
    bool assign(const char* field, std::size_t n, std::size_t blanksAfter = 0) {
        if (fieldText::readCommonField(field, n, type, intVal, realVal)) return true;
        return assignOther(field, n, blanksAfter);
    }
    // The same for a field whose 8 characters from field may be read (a
    // field of a line in the block of its file).
    bool assignReadable(const char* field, std::size_t n, std::size_t blanksAfter) {
        if (fieldText::readCommonField(field, n, type, intVal, realVal, true)) return true;
        return assignOther(field, n, blanksAfter);
    }
    // Makes the value void (a blank field).
    void makeVoid() { type = fieldText::voidKind; }
    // The two steps of assign for a field of at most 8 characters: the
    // common fields from the word of its characters (blanks past its end),
    // false, with the value unchanged, for the others; then those from their
    // text. The first step also for field f of the columns of a small-field
    // line, whose kinds of characters are known.
    bool assignCommon(std::uint64_t eight) {
        return fieldText::readCommonWord(eight, type, intVal, realVal);
    }
#if defined(__SSE2__)
    bool assignCommon(const fieldText::columnKinds& kinds, int f, std::uint64_t eight) {
        return fieldText::readCommonColumn(kinds, f, eight, type, intVal, realVal);
    }
#endif
    // What assign does for the fields that the reading of common fields
    // leaves: what operator= does, without a text of the field for the
    // numbers and words that read well; a text that operator= refuses is
    // kept whole as a refused text, and false given.
    bool assignOther(const char* field, std::size_t n, std::size_t blanksAfter);
    // Whether the value is a text that the assignment refused.
    bool isRefusedText() const { return type == fieldText::textKind && form == refusedText; }
    // Refuses the text of a refused text value as its assignment does, with
    // its messages (and does nothing for another value).
    void refuseText() const;

    // A value of another kind fails with "bad type.", after a line that
    // names its text; a text of no kind with the lines of its refusal and
    // "unknown field type".
    operator int() const { return type == fieldText::integerKind ? intVal : type == fieldText::voidKind ? 0 : badInt(); }
    operator double() const {
        return type == fieldText::realKind ? static_cast<double>(realVal) : type == fieldText::voidKind ? 0.0 : badDouble();
    }
    operator float() const { return type == fieldText::realKind ? realVal : type == fieldText::voidKind ? 0.0f : badFloat(); }
    // The text of a character value lives as long as the value is neither
    // changed nor destroyed; a void value gives a shared empty text. A
    // number fails with "bad type.", a text of no kind as the others.
    operator const char*() const;

    // Readable form: "void", the integer, the real (with its point shown,
    // in the stream's precision), or the text between double quotes.
    void write(std::ostream& os) const;
    // One bulk data field; a void value gives a blank field.
    void write(opfManip& opf) const;
    // Whether a small field holds the value as write gives it (an integer
    // or a text that a narrow writer refuses does not).
    bool fitsSmallField() const;

private:
    // The refusals of the conversions to a number.
    [[noreturn]] int badInt() const;
    [[noreturn]] double badDouble() const;
    [[noreturn]] float badFloat() const;
    // The refusal of a text of no kind, when the value is one.
    void refuseOtherText() const;
    // The line that names the text of a value refused for its kind.
    void showRefusedText() const;

    int type;
    int intVal;
    float realVal;
    std::string charVal;
    // What a text value was made from: a character field, a field of no
    // kind (kept whole, but taken by no reader), or a field that the
    // assignment refuses (its whole text kept for the messages).
    enum textForm : unsigned char { characterText, otherText, refusedText };
    textForm form = characterText;
};

} // namespace nastran
} // namespace dravik

#endif
