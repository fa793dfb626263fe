#ifndef DRAVIK_NASTRAN_UTIL_PFMANIP_HPP
#define DRAVIK_NASTRAN_UTIL_PFMANIP_HPP

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

namespace dravik {
namespace nastran {

// Writer of bulk data fields over an output stream: each integer, real or
// text inserted becomes one field of 8 (small field) or 16 (large field)
// columns, left- or right-justified. Reals always carry a point and write
// their exponent without a letter ("1.23-3"); a leading zero is dropped
// (".5"). In left alignment the first column of a real, of a narrow integer
// up to 9999999 and of a text shorter than the field is a blank.
//
// Numbers and texts that do not fit fail and write nothing: an integer
// beyond -9999999 to 99999999 in a narrow field, a text longer than the
// field or that the reader would not give back (see writeText), and a real
// that is not finite (bulk data has no form for them).
//
// A writer for a listing (listingField) shows a card as the model holds it
// rather than writing a deck: a card that holds a field a small one cannot
// (an id of nine digits, a text of nine characters or more) is laid out in
// large fields by the card writer, a text longer than even those is written
// whole, and a real that is not finite is shown as its name ("nan", "inf",
// "-inf"). Nothing in a card makes its listing fail.
//
// The stream is not owned and must outlive the writer; copies write to the
// same stream. Alignment and width belong to the writer, not to the stream.
class opfManip {
public:
    // Left alignment, width 8, on standard output or on the given stream.
    opfManip();
    explicit opfManip(std::ostream& os);
    opfManip(const opfManip&) = default;
    opfManip& operator=(const opfManip&) = default;
    ~opfManip() = default;

    void setRightAlign(bool right) { rightAlign = right; }
    // Width 16 when true, 8 when false.
    void setWideOutput(bool wide) { width = wide ? 16 : 8; }
    void setOStream(std::ostream& os) { stream = &os; }
    void setListing(bool on) { listing = on; }
    bool getRightAlign() const { return rightAlign; }
    int getWidth() const { return width; }
    bool getListing() const { return listing; }
    std::ostream& getOstream() const { return *stream; }

    // Whether an integer or a text fits a small field: a narrow writer
    // refuses the others.
    static bool fitsSmallField(int i) { return i >= -9999999 && i <= 99999999; }
    static bool fitsSmallField(const std::string& s);

    // The text on os in a field of columns, after a blank where blankFirst
    // says, padded with blanks on its left (right) or its right; a text
    // longer than the field is written whole. The stream's own adjustment,
    // width and fill are neither read nor set.
    static void writePadded(std::ostream& os, std::string_view text, std::size_t columns, bool right,
                            bool blankFirst = false);

    // Applies one of the manipulators leftField, rightField, narrowField or
    // wideField to this writer.
    opfManip& operator<<(opfManip& (*manip)(opfManip&)) { return manip(*this); }
    // Applies a plain stream manipulator (end of line, flush) to the stream.
    opfManip& operator<<(std::ostream& (*manip)(std::ostream&));

    // One field each. A float is written from its value widened to double.
    opfManip& operator<<(int i);
    opfManip& operator<<(const std::string& s);
    opfManip& operator<<(double d);
    opfManip& operator<<(float f) { return *this << static_cast<double>(f); }

    // Fields made of the 32-bit words of a record: one integer field per
    // word, one real field per word (its bits read as a float), or one text
    // field made of the bytes of n words (at most 60) up to the first zero
    // byte.
    opfManip& writeIntWords(const int* words, int n);
    opfManip& writeRealWords(const int* words, int n);
    opfManip& writeStringWords(const int* words, int n);

private:
    // One text field from the characters [s, s + n), its blanks around it
    // left out; a text too long for the field, that holds a byte no field
    // can hold (a comma, a dollar sign, a tab, a line end), white space
    // between its characters (the reader keeps the first word), or that the
    // reader refuses (a replication mark, number characters that hold no
    // number it reads; a listing shows these two as they are) is refused
    // under functionText, the inserting operation's.
    void writeText(const char* functionText, const char* s, std::size_t n);
    // The text in a field of the writer's width, after a blank where
    // blankFirst says, padded with blanks on its left (right alignment) or
    // its right.
    void putField(std::string_view text, bool blankFirst) const;

    bool rightAlign;
    int width;
    std::ostream* stream;
    bool listing = false;
};

// The manipulators. Inserted into a plain stream they make a new writer on
// that stream (left alignment and width 8, except the alignment or width
// they name); inserted into a writer they change its alignment or width.
opfManip leftField(std::ostream& os);
opfManip rightField(std::ostream& os);
opfManip narrowField(std::ostream& os);
opfManip wideField(std::ostream& os);
opfManip& leftField(opfManip& opf);
opfManip& rightField(opfManip& opf);
opfManip& narrowField(opfManip& opf);
opfManip& wideField(opfManip& opf);

// A writer on os for listing a card (see the class): left-aligned, small
// fields, large ones for a card that needs them.
opfManip listingField(std::ostream& os);

// Why name cannot head a card that the bulk data reader reads back under that
// name, in small fields or, when wide, in large fields (its "*" follows the
// name in the first 8 columns); null when it can. A name is written upper
// case, as the reader gives it back; bytes outside the seven-bit letters are
// kept.
// The statements "BEGIN BULK" and "ENDDATA" (in any case) head no card:
// they are taken, and written, as the statement lines, without fields.
const char* cardNameFault(const std::string& name, bool wide);

// Whether name, in any case, is "BEGIN BULK" or "ENDDATA", the statements
// that open and close the bulk data a card is written into.
bool isBulkStatement(const std::string& name);

// Why a card named name cannot hold nbrFields fields: a statement holds none
// (its line ends the name); null when it can.
const char* statementFieldsFault(const std::string& name, std::size_t nbrFields);

// The line of an entity whose card the writers cannot rebuild: its name and
// id fields and the text, after a "$" that makes the line a comment (a line
// that no reader takes for a card, nor for the continuation of the card
// before it).
void writeUnsupportedCard(opfManip& opf, const std::string& name, int id, const char* text);

// os << rightField gives a writer on os, to which further fields go.
inline opfManip operator<<(std::ostream& os, opfManip (*manip)(std::ostream&)) {
    return manip(os);
}

} // namespace nastran
} // namespace dravik

#endif
