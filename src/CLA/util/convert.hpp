#ifndef DRAVIK_CLA_UTIL_CONVERT_HPP
#define DRAVIK_CLA_UTIL_CONVERT_HPP

#include <cstddef>
#include <string>
#include <vector>

#include "CLA/util/idfier.hpp"

namespace dravik {
namespace cla {

// Value forms of the laminate neutral text format and the cutting of its
// key-value lines.
//
// Every toNtrlStr overload returns a reference to a text of its own, one per
// thread, that lives as long as the thread and that the next call of the same
// overload in that thread overwrites: copy or append it at once. Overloads do
// not share that text.
//
// The number forms do not depend on the process locale: '.' is the decimal
// point and no digit grouping is ever read or written.
namespace convert {

// Quoted text: a double quote, the text unchanged (nothing escaped), a double
// quote. The reader requires both quotes at the very ends and fails with
// "not a valid string" otherwise; the result is assigned only on success.
void fromNtrlStr(const std::string& ntrlStr, std::string& str);
const std::string& toNtrlStr(const std::string& str);

// Removes blanks, tabs and line feeds (not carriage returns) at both ends. An
// all-white text becomes empty.
void stripWhites(std::string& str);

// Cuts "key = v1 ; v2 ; ..." into the trimmed key and trimmed values. Without an
// equals sign the whole trimmed line is the key and there are no values;
// otherwise the text after the first equals sign is cut at each ';' that
// stands outside a quoted text, empty values included. values is emptied
// first.
//
// A quoted text (a type name, or an identifier's text) opens at a double
// quote and closes at the first double quote that the end of its value
// follows: blanks, tabs, line feeds and at most one ']' (an identifier's
// end), then ';' or the end of the line. Any other double quote belongs to
// the text, so that a text holds quotes, semicolons and brackets as they
// are. A quote that nothing closes opens no text.
void splitKeyValues(const std::string& line, std::string& key, std::vector<std::string>& values);

// Number readers: leading white space skipped, the longest number at the start
// read, the rest ignored. The target is written only when a number in the range
// of its type was read; otherwise it keeps its value and nothing is reported.
void fromNtrlStr(const std::string& ntrlStr, int& val);
void fromNtrlStr(const std::string& ntrlStr, float& val);
void fromNtrlStr(const std::string& ntrlStr, double& val);

// Strict number readers for the fields of the files: as the readers above,
// and also the writers' "inf", "-inf" and "nan" forms when special is set;
// false, the target unchanged, when the field holds no number (or one out of
// the type's range).
bool readField(const std::string& field, int& val);
bool readField(const std::string& field, float& val, bool special);
// The whole field as one number, white space around it allowed (the
// writers' special forms included): false, the target unchanged, when
// anything else stands in it, "1.3e11xyz" as "abc".
bool readWholeField(const std::string& field, int& val);
bool readWholeField(const std::string& field, float& val);
// readWholeField for the line of the given index: an error naming the line,
// under the function text of the reader, when the field is not one number.
void readNumber(const char* functionText, const std::string& field, float& val,
                std::size_t lineIndex);
void readNumber(const char* functionText, const std::string& field, int& val,
                std::size_t lineIndex);

// Line numbers for the messages of the file readers. A file reader declares,
// for as long as the object lives, the file line of the first of the lines
// it hands to a block or section reader; these name a line by its index
// among the lines they were given. Without a file reader around, the first
// line given is line 1.
class lineOrigin {
public:
    explicit lineOrigin(std::size_t firstLine);
    ~lineOrigin();
    lineOrigin(const lineOrigin&) = delete;
    lineOrigin& operator=(const lineOrigin&) = delete;
    // "line N: " for the line of the given index, and its number N.
    static std::string at(std::size_t index);
    static std::size_t number(std::size_t index);

private:
    std::size_t previous;
};

// Number writers: integers in decimal; reals (a float widened to double) as
// "-d.dddddde+xxx", seven significant digits and a three-digit exponent, or
// "inf", "-inf", "nan".
const std::string& toNtrlStr(int val);
const std::string& toNtrlStr(float val);
const std::string& toNtrlStr(double val);

// Identifier: "[]", "[12]", "[\"abc\"]" or "[12,\"abc\"]". The reader fails with
// "invalid idfier" when the text does not begin with "[" and end with "]", or
// when its integer part is not one integer, and leaves the identifier as it
// was on any error. The writer refuses a text that checkNeutralId refuses.
void fromNtrlStr(const std::string& ntrlStr, idfier& id);
const std::string& toNtrlStr(const idfier& id);

// The identifier texts that the neutral form cannot give back, which the
// setters of the entities refuse before they change anything: a text that
// holds a line feed (it would cut its line in two), or a double quote that
// the end of a quoted text would follow within the text (blanks, tabs, at
// most one ']', then ';', as in "a\";b" or "a\"];b"): the reader would end
// the text there. An error naming the text, under the function text of the
// caller, for such a text.
void checkNeutralId(const char* functionText, const idfier& id);

} // namespace convert
} // namespace cla
} // namespace dravik

#endif
