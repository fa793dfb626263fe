#ifndef DRAVIK_SAMCEF_SCANDAT_VALUE_HPP
#define DRAVIK_SAMCEF_SCANDAT_VALUE_HPP

#include <cstdint>
#include <cstring>
#include <deque>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "SAMCEF/scanDat/scanDat.hpp"

namespace dravik {
namespace samcef {

// One token of a Samcef deck: an integer, a single-precision real, a quoted
// string, an identifier, a delimiter (";" or "$") or a command (".NOE").
// A deck of a million elements holds tens of millions of tokens, so a token
// is 16 bytes: integers and reals share one 32-bit slot, and a text of up to
// 13 characters (keywords, names, commands) is kept in the token itself; a
// longer text is owned on the heap.
class scanDat::value {
public:
    enum : int { NONE = 0, INTEGER = 1, REAL = 2, STRING = 3, IDENT = 4, DELIM = 5, COMMAND = 6 };

    value();
    value(int i);
    value(float f);
    value(double d);
    value(const std::string& s);
    value(const char* c);
    // A text token of the given type (string, identifier, delimiter or
    // command); any other type is refused.
    value(int tp, const std::string& s);
    value(int tp, const char* c);
    value(const value& other) : type(other.type), textLength(other.textLength) {
        if (textLength == onHeap)
            copyHeapText(other);
        else
            std::memcpy(slot, other.slot, sizeof slot);
    }
    value(value&& other) noexcept : type(other.type), textLength(other.textLength) {
        std::memcpy(slot, other.slot, sizeof slot);
        other.type = NONE;
        other.textLength = 0;
    }
    value& operator=(const value& other);
    value& operator=(value&& other) noexcept {
        if (this != &other) {
            releaseText();
            std::memcpy(slot, other.slot, sizeof slot);
            type = other.type;
            textLength = other.textLength;
            other.type = NONE;
            other.textLength = 0;
        }
        return *this;
    }
    ~value() { releaseText(); }

    value& operator=(const std::string& s);
    value& operator=(const char* c);
    value& operator=(int i);
    value& operator=(float f);
    value& operator=(double d);

    operator const char*() const;
    operator int() const;
    operator float() const;
    operator double() const;

    int getType() const { return type; }
    // The text of a text token; empty for the other types. The view lives as
    // long as the token is neither changed nor destroyed.
    std::string_view getText() const { return std::string_view(textData(), textSize()); }
    bool isNone() const { return type == NONE; }
    bool isInteger() const { return type == INTEGER; }
    bool isReal() const { return type == REAL; }
    bool isString() const { return type == STRING; }
    bool isIdent() const { return type == IDENT; }
    bool isDelim() const { return type == DELIM; }
    bool isCommand() const { return type == COMMAND; }
    // An identifier of one character, such as the "I" that opens an entity.
    bool isIdent(char c) const { return type == IDENT && textLength == 1 && slot[0] == c; }
    // The delimiter ";" that ends an instruction.
    bool isStop() const { return type == DELIM && textLength == 1 && slot[0] == ';'; }
    // The delimiter "$" that continues an instruction on the next line.
    bool isContinuation() const { return type == DELIM && textLength == 1 && slot[0] == '$'; }

    // Same type and same content: numbers by their 32-bit pattern, texts
    // character for character.
    bool operator==(const value& other) const;
    bool operator!=(const value& other) const;
    bool operator==(const std::string& s) const;
    bool operator!=(const std::string& s) const;
    // Equality with a character pointer looks at string and identifier
    // tokens only; inequality at every text token.
    bool operator==(const char* c) const;
    bool operator!=(const char* c) const;
    bool operator==(int i) const;
    bool operator!=(int i) const;
    bool operator==(float f) const;
    bool operator!=(float f) const;
    bool operator==(double d) const;
    bool operator!=(double d) const;

    // Fills this token with the first token of the line and removes it (and
    // the blanks in front of it) from the line. False when the line holds no
    // further token; a comment ("!" or "&" outside quotes) empties the line.
    bool getFirstWord(std::string& line);
    // Appends the tokens of one line to the pending list, with a ";" behind
    // every command and at the end of a line that does not end with ";" or
    // "$"; the "$" that ends a line is removed.
    static void getWords(std::string& line, std::deque<value>& pending);

    static value getDelimStop();
    static value getDelimCont();

    // The token as text; the stream's format flags are kept as they were.
    void write(std::ostream& os) const;
    // The tokens of one instruction on one line, a blank before every token
    // that is not a command; nothing at all for an empty instruction.
    static void writeInstruction(std::ostream& os, const std::vector<value>& instr);
    static void writeInstruction(std::ostream& os, const std::deque<value>& instr);

private:
    // Texts up to this length stay in the token.
    static constexpr std::size_t inlineCapacity = 13;
    // textLength of a text owned on the heap: a block of its size_t length
    // followed by the characters and a terminating zero.
    static constexpr std::uint8_t onHeap = 0xFF;

    void setInt(int i);
    void setFloat(float f);
    int getInt() const;
    float getFloat() const;
    void setText(int tp, const char* c, std::size_t n);
    // Reads the token that starts at or after pos and moves pos behind it.
    // False at the end of the line, with pos at npos when a comment ends it.
    bool readWord(const std::string& line, std::size_t& pos);
    // The tokens of a deck are moved and dropped by the million: only a text
    // on the heap costs a call.
    void releaseText() noexcept {
        if (textLength == onHeap) freeText();
        textLength = 0;
    }
    void freeText() noexcept;
    void copyHeapText(const value& other);
    static bool isTextType(int tp) { return tp >= STRING && tp <= COMMAND; }
    char* heapBlock() const noexcept {
        char* block;
        std::memcpy(&block, slot, sizeof block);
        return block;
    }
    const char* textData() const noexcept {
        if (!isTextType(type)) return "";
        return textLength == onHeap ? heapBlock() + sizeof(std::size_t) : slot;
    }
    std::size_t textSize() const noexcept {
        if (!isTextType(type)) return 0;
        if (textLength != onHeap) return textLength;
        std::size_t n;
        std::memcpy(&n, heapBlock(), sizeof n);
        return n;
    }

    // The 32-bit number, the inline text with its terminating zero, or the
    // address of the heap block.
    char slot[14];
    std::uint8_t type;
    std::uint8_t textLength;
};

std::ostream& operator<<(std::ostream& os, const scanDat::value& val);

} // namespace samcef
} // namespace dravik

#endif
