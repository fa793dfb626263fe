#ifndef DRAVIK_NASTRAN_SCANBDF_SCANBDF_HPP
#define DRAVIK_NASTRAN_SCANBDF_SCANBDF_HPP

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "COMMON/util/err.hpp"
#include "NASTRAN/scanBdf/input.hpp"

namespace dravik {
namespace nastran {

class opfManip;

// The bulk data scanner: the recognition and conversion of field texts, the
// field value and the card it fills, and the writer of cards as bulk data
// lines. The field value and the card are defined in value.hpp and card.hpp.
//
// An object of it reads one bulk data file and every file its INCLUDE
// statements name: a stack of open inputs whose back is the file being
// read. It turns their lines into statements (cards in small, large or free
// field format with their continuation lines, INCLUDE statements) and
// delivers the cards one by one to the database's reading, which hands each
// to the reader of its entity family. The line tests, which need no scanner,
// are its static members too (scanBdf::getLineFormat, ...).
class scanBdf : public scanBdfLines {
public:
    class value;
    class card;
    typedef scanBdfInput input;

    scanBdf();
    ~scanBdf();
    scanBdf(const scanBdf&) = delete;
    scanBdf& operator=(const scanBdf&) = delete;

    // Stores the reading settings (include directories trimmed of blanks
    // and trailing separators) and pushes the main file. A file that cannot
    // be opened gives the line Failed to open "<file>" and no exception:
    // isOpen() tells.
    void open(const std::string& fileName, const std::vector<std::string>& includeDirs,
              const std::string& extension, const std::map<std::string, std::string>& symbols,
              bool verbose);
    // Pops every input.
    void close();
    bool isOk() const {
        try {
            return hasPending || (currentInput != nullptr && currentInput->isOk());
        }
        DRAVIK_TRACE("scanBdf::isOk")
    }
    bool isOpen() const;

    // The next physical line (tabs expanded); an exhausted input is popped
    // and reading goes on in the one that included it. False when no line
    // is left.
    bool getLine(std::string& line);
    // The kinds of statements that getNextStatement gives.
    enum : int { noStatement = 0, cardStatement = 1, includeStatement = 2 };
    // 1: a card (name and every field, continuation lines included); 2: an
    // INCLUDE statement, its lines joined, in includeText; 0: ENDDATA or no
    // input left.
    int getNextStatement(card& c, std::string& includeText);
    // Appends the fields of the continuation lines that follow the card's
    // first line. Comment and blank lines between them are passed over; a
    // card does not go on past the end of the file that holds it.
    bool contCard(card& c);
    // Joins an INCLUDE statement written over several lines (columns 1-72
    // of at most 11 lines).
    bool contInclude(std::string& line);
    // Resolves the file an INCLUDE statement names (path symbol, default
    // extension, lower case, search directories) and makes it the current
    // input.
    void makeIncludeStatement(const std::string& text);

    // Drops the lines before BEGIN BULK, following INCLUDE statements; false
    // when the inputs end first.
    bool skipUntilBeginBulk();
    // The bulk section, card by card: startBulk, then nextCard until it
    // gives false (ENDDATA read, or no input left), the INCLUDE statements
    // followed on the way. The reader of the cards reports a card that it
    // refuses with refuseCard, then the failure of the whole reading with
    // traceFailure: the traces of the bulk section's scan, all thrown on.
    void startBulk();
    // Inline: the loop of the database's reading then calls the statement
    // reader directly, once a card.
    bool nextCard(card& c) {
        while (isOk()) {
            try {
                const int kind = getNextStatement(c, bulkInclude);
                if (kind == noStatement) break;
                if (kind == includeStatement) {
                    makeIncludeStatement(bulkInclude);
                    continue;
                }
                return true;
            } catch (...) {
                reportFailedStatement();
            }
        }
        return false;
    }
    [[noreturn]] void refuseCard(const card& c) const;
    // From inside a handler: the trace of a failure under the function text
    // and the scanner's source, thrown on as a dravik::err.
    [[noreturn]] static void traceFailure(const char* functionText);

    // File name and line number of the first line of the last statement.
    const std::string& getStatementFileName() const { return statementFileName; }
    int getStatementLineNumber() const { return statementLineNumber; }
    int getReallyReadLines() const { return reallyReadLines; }

    // Recognition of one field text, blanks included. The tests look at a
    // few telling characters only and overlap; the field value applies them
    // in the order integer, real, blank, character.
    static bool isNastranWhite(const std::string& field);
    static bool isNastranCharacters(const std::string& field);
    static bool isNastranReal(const std::string& field);
    static bool isNastranInteger(const std::string& field);

    // Conversion of a field text that passed its test. The number is read
    // from the start of the text; what follows it after a white character is
    // ignored. They do not fail: a text from which no number can be read, or
    // whose number is followed directly by other characters ("1..1.",
    // "1.2.3"), gives 0, a number beyond the type the nearest bound. The
    // field value refuses those texts before it asks for their number.
    static std::string NastranStr2char(const std::string& field);
    static int NastranStr2int(const std::string& field);
    static float NastranStr2real(const std::string& field);

    // Writes one card as bulk data lines on the stream that opf wraps, with
    // its width (8: small field, 16: large field) and alignment.
    static void writeValues(opfManip& opf, const card& c);
    // Writes cards to a file opened in mode "w" (truncate) or "w+" (append),
    // aligned "left" or "right" (or as the default writer, left) in "short"
    // or "wide" fields (or narrow by default). False, with a line, when the
    // file cannot be opened or written.
    static bool writeValues(const std::string& fileName, const std::string& mode,
                            const std::string& alignment, const std::string& width,
                            const std::string& name, const card& c);
    static bool writeValues(const std::string& fileName, const std::string& mode,
                            const std::string& alignment, const std::string& width,
                            const std::string& name, const std::vector<card>& cards);

private:
    void popInput();
    // Opens the file an INCLUDE statement names as one base (a directory
    // part and a file name) gives it: with the default extension (suffix)
    // and in lower case, each path once for the statement (tried). True
    // when the current input is then open.
    bool openInclude(const std::string& base, const std::string& suffix,
                     std::set<std::string>& tried, bool trace);
    // The next physical line into line (a view into the storage of its input
    // or of this scanner, valid until the next line is read); false when no
    // line is left.
    bool nextLine();
    // Hands the current line back: it is delivered again by the next
    // nextLine, with its format (scanBdfLines::getLineFormat) when known.
    void unGetLine(int format) {
        nextFormat = format;
        // Kept with where it came from (its input may be popped before it is
        // read again) and delivered first. Its text stays where it lies:
        // nothing is read from the inputs before it is delivered again.
        hasPending = true;
        pendingCutAtNul = lineCutAtNul;
        pendingNumber = lineNumber;
        pendingDepth = lineDepth;
        --reallyReadLines;
    }
    // The line handed back made the current line again (its format set by
    // the caller).
    void takePending() {
        hasPending = false;
        lineCutAtNul = pendingCutAtNul;
        lineNumber = pendingNumber;
        lineDepth = pendingDepth;
        ++reallyReadLines;
    }
    // The fields of a fixed-format line of the given format, and of a
    // free-field line (the first of its statement or a continuation).
    void readFixedLine(std::string_view l, int format, card& c);
    void readFreeLine(std::string_view l, bool first, card& c);
    // The first line of a fixed-format statement: name, mark and fields.
    void readFirstFixedLine(int format, card& c);
    // The field text [text, text + n), followed by blanks up to width, made
    // a value added to the card, classified.
    void readField(const char* text, std::size_t n, std::size_t width, card& c) const;
    // A piece of a free-field line made a value added to the card (readable:
    // as readFreeLine tells).
    void readFreeField(std::string_view piece, bool readable, card& c) const;
    // A BEGIN line of the bulk section: the main bulk data goes on, or a
    // section of another model starts, whose lines are passed over (with a
    // line naming it) up to the next BEGIN line or ENDDATA. False for any
    // other line.
    bool followSection();
    // Refuses the line just read when its input cut it at a NUL character
    // (the rest of the line would be lost), unless it is a comment.
    void checkCutLine(const char* functionText) const;
    // The trace of a card that its reader refused, with the card.
    void reportRefusedCard(const card& c) const;
    // The trace of the statement being read when the reading failed, thrown
    // on.
    [[noreturn]] void reportFailedStatement() const;

    std::string defaultExtension;
    std::vector<std::string> includeDirs;
    std::map<std::string, std::string> symbols;
    bool verbose;
    std::deque<input> inputs;
    input* currentInput;
    int reallyReadLines;
    int statementLineNumber;
    std::vector<std::string> openDirs;

    // Where the last line that getLine delivered came from (kept before its
    // input is popped), and the depth of the stack it came from. The name is
    // copied when the stack has changed since the last copy (inputsVersion
    // counts the changes).
    std::string lineFileName;
    unsigned long inputsVersion;
    unsigned long lineNameVersion;
    std::size_t inputsDepth; // the depth of the stack at lineNameVersion
    int lineNumber;
    std::size_t lineDepth;
    // The format of the line the last nextLine delivered, -1 when unknown;
    // and that of the line handed back, for the nextLine to come.
    int lineFormat;
    int nextFormat;
    // Whether line lies in the block of its input (scanBdfInput::lastLineInBlock).
    bool lineInBlock;
    // Whether its input cut line at a NUL character; the same for the line
    // handed back.
    bool lineCutAtNul;
    bool pendingCutAtNul;
    // Whether the lines read belong to a section of another model (after a
    // BEGIN SUPER line, ...).
    bool inSection;
    // The files of the inputs on the stack that are open, by identity: a
    // file included by itself is told at once, whatever the depth.
    std::set<input::fileIdentity> openFiles;
    // The line delivered last (or handed back, when hasPending): its file
    // name is still lineFileName, which only the reading of a line changes.
    std::string_view line;
    bool hasPending;
    int pendingNumber;
    std::size_t pendingDepth;
    // Where line lies when it is not in its input's storage: a line whose
    // tabs were expanded, the last line of an input popped after it.
    std::string expanded;
    std::string lastOfInput;
    // The statement being read: its file, its depth, the continuation mark
    // that a following fixed line may repeat, and whether its last line was
    // a free-field line (whose fields are completed to 8 before the next
    // line's).
    std::string statementFileName;
    unsigned long statementNameVersion;
    std::size_t statementDepth;
    std::uint64_t lastCont; // as fieldText::headWord gives it
    bool lastLineFree;
    // Whether the first data field of the small-field line read last holds
    // a comma (seen where the field is read as no common field).
    bool firstFieldComma = false;
    // The pieces of the free-field line being read.
    std::vector<std::string_view> pieces;
    // The text of the INCLUDE statement of the bulk section being followed,
    // empty when the last statement read was none.
    std::string bulkInclude;
};

} // namespace nastran
} // namespace dravik

#endif
