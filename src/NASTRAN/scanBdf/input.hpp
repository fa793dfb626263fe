#ifndef DRAVIK_NASTRAN_SCANBDF_INPUT_HPP
#define DRAVIK_NASTRAN_SCANBDF_INPUT_HPP

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>

#include "COMMON/util/err.hpp"
#endif

namespace dravik {
namespace nastran {

namespace inputText {

// The length of the line at p: up to its line end, or avail when none lies
// in the avail characters; special tells whether they hold a zero byte or a
// tab. The characters are looked at sixteen at a time where the machine can,
// the last group of 64 maybe past avail (within the block's slack).
inline std::size_t lineLength(const char* p, std::size_t avail, bool& special) {
#if defined(__SSE2__)
    const __m128i lineEnd = _mm_set1_epi8('\n'), zero = _mm_setzero_si128();
    const __m128i tab = _mm_set1_epi8('\t');
    bool seen = false;
    // Sixty-four characters at a time: most lines end in the first group.
    for (std::size_t k = 0; k < avail; k += 64) {
        std::uint64_t ends = 0, marks = 0;
        for (int j = 0; j < 4; ++j) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k + 16 * j));
            ends |= static_cast<std::uint64_t>(
                        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lineEnd))))
                    << (16 * j);
            marks |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(
                         _mm_or_si128(_mm_cmpeq_epi8(v, zero), _mm_cmpeq_epi8(v, tab)))))
                     << (16 * j);
        }
        if (ends != 0) {
            const int end = __builtin_ctzll(ends);
            const std::size_t at = k + static_cast<std::size_t>(end);
            if (at >= avail) break;
            special = seen || (marks & ((std::uint64_t(1) << end) - 1)) != 0;
            return at;
        }
        seen = seen || marks != 0;
    }
    // No line end: what lies past avail is no character of the file.
    special = true;
    return avail;
#else
    const void* const nl = std::memchr(p, '\n', avail);
    special = true;
    return nl == nullptr ? avail : static_cast<std::size_t>(static_cast<const char*>(nl) - p);
#endif
}

} // namespace inputText

// One bulk data file read line by line, for the deck scanner's stack of
// files (the main file and one more per INCLUDE being followed). It keeps the
// name under which it was opened, counts the lines it delivered and
// delivers the lines handed back to it first, oldest first.
//
// Lines are read whole, whatever their length; one trailing carriage return
// is dropped and a NUL character ends the line's text. After the last line
// of a file one more empty line is delivered (as at the end of any text
// stream), then the input is no longer ok.
//
// It also carries the text operations on the file names of INCLUDE
// statements (nothing there looks at the file system).
class scanBdfInput {
public:
    scanBdfInput();
    explicit scanBdfInput(const std::string& name);
    // Copies the name only: the copy is not open.
    scanBdfInput(const scanBdfInput& in);
    scanBdfInput& operator=(const scanBdfInput& in);
    ~scanBdfInput();

    void setFileName(const std::string& name);
    bool open(const std::string& name);
    void close();
    bool isOpen() const;
    bool isOk() const {
        try {
            return !pushedBack.empty() || (opened && !atEnd && !failed);
        }
        DRAVIK_TRACE("bool scanBdf::input::isOk(void)")
    }
    bool getLine(std::string& line);
    // The same line as a view into the input's own storage, valid until the
    // next reading of a line from this input, its closing or destruction.
    bool nextLine(const char*& text, std::size_t& length);
    // nextLine for the common line, inline: one that lies whole in the block
    // and holds neither zero byte nor tab, with no line handed back before
    // it. False, with nothing read, for any other line, which nextLine then
    // reads.
    bool nextLineInBlock(const char*& text, std::size_t& length) {
        if (!pushedBack.empty() || atEnd || failed || blockPos >= blockEnd) return false;
        const char* const from = block.data() + blockPos;
        bool special;
        std::size_t n = inputText::lineLength(from, blockEnd - blockPos, special);
        if (special || n == blockEnd - blockPos) return false;
        blockPos += n + 1;
        if (n > 0 && from[n - 1] == '\r') --n;
        text = from;
        length = n;
        mayHoldTab = false;
        inBlock = true;
        cutAtNul = false;
        ++lineNumber;
        return true;
    }
    // False when the last line that nextLine delivered surely holds no tab.
    bool lastLineMayHoldTab() const { return mayHoldTab; }
    // Whether the file's line behind the last line that nextLine delivered
    // went on after a NUL character, where the line was cut.
    bool lastLineCutAtNul() const { return cutAtNul; }
    // Whether the last line that nextLine delivered lies in the input's
    // block of the file, which may be read up to blockSlack characters past
    // the end of the line.
    bool lastLineInBlock() const { return inBlock; }
    static const std::size_t blockSlack = 80;
    void unGetLine(const std::string& line);
    const std::string& getFileName() const { return fileName; }
    int getLineNumber() const { return lineNumber; }
    // The identity of the file opened (device and inode), the same under
    // every name of the file; none (both 0) when it could not be taken.
    struct fileIdentity {
        unsigned long long device = 0, inode = 0;
        bool known() const { return device != 0 || inode != 0; }
        bool operator<(const fileIdentity& o) const {
            return device != o.device ? device < o.device : inode < o.inode;
        }
    };
    const fileIdentity& getFileIdentity() const { return identity; }

    // A name starting with a separator ("/" or "\") or holding a colon after
    // its first character is absolute; pos receives the position of its
    // first character after the leading separators (or the colon and the
    // separators after it); npos for a relative name.
    static const std::uint32_t npos = 0xFFFFFFFFu;
    static bool absolutePathName(const std::string& name, std::uint32_t& pos);
    static std::string getFileNameOnly(const std::string& path);
    static std::string getDirName(const std::string& path);
    // Removes "." steps and folds each component followed by "..".
    static void simplifyFileName(std::string& path);
    // Cuts the first token (quoted or not) out of text; fails on a text of
    // blanks and tabs alone.
    static void getToken(std::string& text, std::string& token);

private:
    // Fills the buffer from the file; false at its end. A read error is an
    // error, which ends the file as well. A file read to its end is closed
    // at once: a chain of nested INCLUDEs holds no descriptor for the files
    // it has read whole.
    bool refill();

    std::string fileName;
    // The file, read in large blocks: lines are cut out of the block in
    // place rather than extracted character by character.
    struct fileCloser {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, fileCloser> file;
    // Whether a file was opened (it stays so once the file is read to its
    // end and closed), and the identity taken when it was.
    bool opened;
    fileIdentity identity;
    // The characters asked of the file at a time: the size of a small file
    // (and one more, to meet its end), a large block otherwise.
    std::size_t blockCapacity;
    std::vector<char> block;
    std::size_t blockPos;
    std::size_t blockEnd;
    // As the flags of a text stream: at the end of the file; no line could
    // be read at all (the end was met before any character).
    bool atEnd;
    bool failed;
    std::deque<std::string> pushedBack;
    // The last line delivered when it does not lie whole in the block.
    std::string current;
    int lineNumber;
    bool mayHoldTab;
    bool inBlock;
    bool cutAtNul;
};

// The line operations of the bulk data scanner: line tests, tab expansion
// and padding, field format and card name.
class scanBdfLines {
public:
    static bool isWhiteLine(const std::string& line);
    static bool isCommentLine(const std::string& line);
    // "INCLUDE" in any case as the first word's first seven characters.
    static bool isInclude(const std::string& line);
    static bool isEndData(const std::string& line);
    static bool isBeginBulk(const std::string& line);

    // Tabs to blanks up to the next stop of 8 columns.
    static void replaceLineTabs(std::string& line);
    static void makeLineUntil80(std::string& line);

    // The formats of lines.
    enum : int {
        noData = 0, // blank, comment, BEGIN BULK
        freeField = 1,
        smallField = 2,
        largeField = 3,
        endData = 4,
        includeLine = 5
    };
    static int getLineFormat(const std::string& line);
    // The card name of a statement's first line; fails for ENDDATA and
    // INCLUDE lines. The text lives until the next call of the thread.
    static const std::string& getCardName(const std::string& line);

};

} // namespace nastran
} // namespace dravik

#endif
