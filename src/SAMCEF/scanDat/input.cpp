/*
 * Reads a deck file line by line through a block buffer and supplies the line tests and path
 * helpers that go with it. A caller opens a file and calls getLine until it returns false; lines
 * given to unGetLine come out again before the file goes on. With a start label, reading begins
 * behind the line that carries it, and a return statement ends it ahead of the end of the file.
 * The line tests and path helpers work on their arguments alone and share no state with the
 * reading.
 */
#include "SAMCEF/scanDat/input.hpp"

#include <filesystem>
#include <cstring>
#include <iostream>
#include <system_error>

#include "COMMON/util/cStdMsg.hpp"
#include "COMMON/util/err.hpp"

namespace dravik {
namespace samcef {

namespace {
bool isSeparator(char c) { return c == '/' || c == '\\'; }
const char* const separators = "/\\";
} // namespace

// The try stands before the initialiser list, so that a failure while the members are made is
// traced too.
scanDat::input::input() try : labelFound(false), active(false), lineNumber(-1) {
}
DRAVIK_TRACE("scanDat::input::input(void)")

scanDat::input::input(const std::string& str) : labelFound(false), active(false), lineNumber(-1) {
    try {
        fileName = str;
    }
    DRAVIK_TRACE("scanDat::input::input(const string &str)")
}

// Takes over the name only: the copy starts closed, without the label, line count or handed-back
// lines of its source, and needs an open of its own.
scanDat::input::input(const input& in) : labelFound(false), active(false), lineNumber(-1) {
    try {
        fileName = in.fileName;
    }
    DRAVIK_TRACE("scanDat::input::input(const input &in)")
}

scanDat::input::~input() {
    // The stream closes itself.
    try {
        fileName.clear();
    }
    DRAVIK_DESTRUCTOR_TRACE("scanDat::input::~input(void)")
}

const scanDat::input& scanDat::input::operator=(const input& in) {
    try {
        // Assigning an input to itself must not reach setFileName, which would close the file
        // being read.
        if (this != &in) setFileName(in.fileName);
        return *this;
    }
    DRAVIK_TRACE("const input & scanDat::input::operator=(const input &in)")
}

void scanDat::input::setFileName(const std::string& str) {
    try {
        close();
        fileName = str;
        // Set after close, which leaves 0: -1 is the count of a newly made input.
        lineNumber = -1;
    }
    DRAVIK_TRACE("scanDat::input::setFileName(const string &str)")
}

// Returns false when the file cannot be opened, but raises for a directory or for a label without
// its leading point. After a refused label active is still false, so getLine yields nothing.
bool scanDat::input::open(const std::string& name, const std::string& label) {
    try {
        close();
        fileName = name;
        // A directory opens as a stream whose first read fails: it would pass
        // for an empty deck.
        std::error_code ec;
        // With the error code a missing file does not throw here; it shows in the result of the
        // open below.
        if (std::filesystem::is_directory(name, ec))
            DRAVIK_RAISE("bool scanDat::input::open(...)",
                         "\"" + name + "\" is a directory, not a deck file.");
        stream.open(name);
        pushedBackLines = std::queue<std::string>();
        lineNumber = 0;
        if (stream.isOpen()) {
            startLabel = label;
            if (!label.empty() && label[0] != '.')
                DRAVIK_RAISE("bool scanDat::input::open(...)", "when provided, label must begin with a '.'");
            labelFound = label.empty();
            active = true;
        }
        return stream.isOpen();
    }
    DRAVIK_TRACE("bool scanDat::input::open(...)")
}

bool scanDat::input::isOpen() {
    try {
        return stream.isOpen();
    }
    DRAVIK_TRACE("bool scanDat::input::isOpen(void)")
}

// True does not promise a line: the next one may be the return statement, and a missing start
// label still raises in getLine. Handed-back lines count even when the file is used up.
bool scanDat::input::isOk() {
    try {
        if (!pushedBackLines.empty()) return true;
        return stream.isOpen() && active && stream.good();
    }
    DRAVIK_TRACE("bool scanDat::input::isOk(void)")
}

void scanDat::input::close() {
    try {
        stream.close();
        pushedBackLines = std::queue<std::string>();
        lineNumber = 0;
        startLabel.clear();
        labelFound = false;
        active = false;
    }
    DRAVIK_TRACE("void scanDat::input::close(void)")
}

bool scanDat::input::lineFile::open(const std::string& name) {
    close();
    file = std::fopen(name.c_str(), "rb");
    if (file == nullptr) return false;
    // Blocks go straight from the system into the buffer.
    std::setvbuf(file, nullptr, _IONBF, 0);
    // 262144 bytes. This does not limit the line length, since getline appends across refills.
    buffer.resize(std::size_t(1) << 18);
    return true;
}

void scanDat::input::lineFile::close() {
    if (file != nullptr) std::fclose(file);
    file = nullptr;
    pos = end = 0;
    atEnd = false;
    failedRead = false;
    // The swap gives the memory back, whereas clear would keep the capacity.
    std::vector<char>().swap(buffer);
}

// Overwrites the buffer, so the caller must first have taken what was left in it. A failed read
// counts as no data even if some bytes arrived.
bool scanDat::input::lineFile::refill() {
    pos = 0;
    end = std::fread(buffer.data(), 1, buffer.size(), file);
    if (std::ferror(file)) failedRead = true;
    return end > 0 && !failedRead;
}

void scanDat::input::lineFile::getline(std::string& line) {
    line.clear();
    if (!good()) {
        atEnd = file != nullptr;
        return;
    }
    for (;;) {
        const char* const b = buffer.data() + pos;
        const std::size_t n = end - pos;
        // Right after open nothing is buffered and n is 0: the search is skipped and the first
        // refill follows.
        const char* const nl = n == 0 ? nullptr : static_cast<const char*>(std::memchr(b, '\n', n));
        if (nl != nullptr) {
            line.append(b, static_cast<std::size_t>(nl - b));
            pos += static_cast<std::size_t>(nl - b) + 1;
            return;
        }
        // A line may straddle two blocks: ".NO" at the end of one and "E" before the newline in
        // the next give ".NOE".
        line.append(b, n);
        if (!refill()) {
            // The end is noticed only by a refill without data, so the text behind the last
            // newline still comes out as a line, empty if there is none.
            atEnd = true;
            return;
        }
    }
}

void scanDat::input::readFileLine(std::string& line) {
    stream.getline(line);
    // A failed read is no end of the file: the lines before it would pass
    // for the whole deck.
    if (stream.readFailed())
        DRAVIK_RAISE("void scanDat::input::getLine(std::string &line,bool verbose)",
                     "cannot read file \"" + fileName + "\"");
    // The file is opened in binary mode, so the carriage return of a Windows line end is still
    // there and would stick to the last word.
    if (!line.empty() && line.back() == '\r') line.pop_back();
}

// Serves handed-back lines first, without looking for a label or a return statement in them, then
// skips to the start label if one is pending, then reads one line. Comment lines are passed on
// like others. False comes with an empty line.
bool scanDat::input::getLine(std::string& line, bool verbose) {
    try {
        line.clear();
        if (!pushedBackLines.empty()) {
            line = std::move(pushedBackLines.front());
            pushedBackLines.pop();
            ++lineNumber;
            return true;
        }
        if (!stream.isOpen() || !active) return false;
        std::string word;
        while (!labelFound && !startLabel.empty()) {
            // Reading nothing because the label is missing would lose the
            // whole file without a word.
            if (!stream.good())
                DRAVIK_RAISE("void scanDat::input::getLine(std::string &line,bool verbose)",
                             "start label \"" + startLabel + "\" not found in file \"" + fileName + "\".");
            readFileLine(line);
            ++lineNumber;
            // word is set only when the first test holds, so the order matters. The whole word is
            // compared: ".PART1" does not match the label ".PART".
            if (isLabelOrCommand(line, word) && word == startLabel) {
                labelFound = true;
                if (verbose || debug::testVerbosityLevel(1))
                    dravik::out() << "   starting to read after line " << lineNumber << "\n";
            }
        }
        line.clear();
        if (!stream.good()) return false;
        readFileLine(line);
        ++lineNumber;
        if (isReturnStatement(line)) {
            // The stream stays open, but from now on only handed-back lines are returned until
            // open is called again.
            active = false;
            line.clear();
            return false;
        }
        return true;
    }
    DRAVIK_TRACE("void scanDat::input::getLine(std::string &line,bool verbose)")
}

// Lines come back in the order in which they were handed in: A then B is read again as A, B.
void scanDat::input::unGetLine(const std::string& line) {
    try {
        pushedBackLines.push(line);
        --lineNumber;
    }
    DRAVIK_TRACE("scanDat::input::unGetLine")
}

bool scanDat::input::isCommentLine(const std::string& line) {
    // The test for an empty line comes first because front and back need at least one character.
    return !line.empty() && (line.front() == '!' || line.back() == '&');
}

bool scanDat::input::isReturnStatement(const std::string& line) {
    try {
        const std::string::size_type p = line.find_first_not_of(" \t\n");
        if (p == std::string::npos || (line[p] != 'r' && line[p] != 'R')) return false;
        // Accepts the word all in lower or all in upper case, behind leading blanks.
        return line.compare(p, 6, "return") == 0 || line.compare(p, 6, "RETURN") == 0;
    }
    DRAVIK_TRACE("scanDat::input::isReturnStatement")
}

// The point must be the very first character. ".NOE I 1" gives ".NOE"; word keeps its old value
// when the result is false.
bool scanDat::input::isLabelOrCommand(const std::string& line, std::string& word) {
    try {
        if (line.empty() || line[0] != '.') return false;
        word = line.substr(0, line.find_first_of(" \t\n'\""));
        return true;
    }
    DRAVIK_TRACE("scanDat::input::isLabelOrCommand")
}

// Label and file name are changed only when the line has a point right behind the word or a quote,
// so the caller must set their defaults beforehand.
bool scanDat::input::isInputStatement(const std::string& line, std::string& label, std::string& fileName) {
    try {
        const std::string::size_type first = line.find_first_not_of(" \t\n");
        if (first == std::string::npos || (line[first] != 'i' && line[first] != 'I')) return false;
        // Only blanks stand before first: the statement word opens the line.
        if (line.compare(first, 5, "input") != 0 && line.compare(first, 5, "INPUT") != 0) return false;
        const std::string::size_type after = first + 5;
        if (after < line.size() && line[after] == '.') {
            // The point belongs to the label, as open demands: input.PART "a.dat" gives ".PART"
            // and "a.dat".
            const std::string::size_type end = line.find_first_of(" \t\"", after);
            if (end == std::string::npos)
                label.clear();
            else
                label = line.substr(after, end - after);
        }
        const std::string::size_type open = line.find('"');
        if (open != std::string::npos) {
            const std::string::size_type close = line.find('"', open + 1);
            if (close == std::string::npos)
                fileName.clear();
            else
                fileName = line.substr(open + 1, close - open - 1);
        }
        return true;
    }
    DRAVIK_TRACE("scanDat::input::isInputStatement")
}

// Finds where the path behind the root begins: 1 for "/usr/x", 3 for "C:\dir". A relative name
// returns false and sets noPosition.
bool scanDat::input::absolutePathName(const std::string& name, std::uint32_t& position) {
    try {
        const std::string::size_type first = name.find_first_not_of(" \t\n");
        std::string::size_type root = std::string::npos;
        if (first != std::string::npos && isSeparator(name[first])) {
            root = first;
        } else {
            // The search starts behind the first character, so that at least one stands before the
            // colon, as in a drive name.
            root = name.find(':', first == std::string::npos ? 0 : first + 1);
        }
        if (root == std::string::npos) {
            position = noPosition;
            return false;
        }
        // A name that ends with its root has its path at the end of the name.
        const std::string::size_type path = name.find_first_not_of(separators, root + 1);
        position = static_cast<std::uint32_t>(path == std::string::npos ? name.size() : path);
        return true;
    }
    DRAVIK_TRACE("scanDat::input::absolutePathName")
}

std::string scanDat::input::getDirName(const std::string& name) {
    const std::string::size_type last = name.find_last_of(separators);
    if (last == std::string::npos) return std::string();
    // A file at the root has the root as directory, so that what it
    // includes is looked for there, not in the current directory.
    if (last == 0) return name.substr(0, 1);
    // "dir/sub/f" gives "dir/sub", without the separator at its end.
    return name.substr(0, last);
}

// Works on the text alone, without asking the file system, and changes name in place.
void scanDat::input::simplifyFileName(std::string& name) {
    try {
        using size_type = std::string::size_type;
        while (name.compare(0, 2, "./") == 0) name.erase(0, 2);
        // Erases two of the three characters, so one separator stays: "a/./b" becomes "a/b".
        for (size_type p; (p = name.find("/./")) != std::string::npos;) name.erase(p, 2);
        while (name.compare(0, 2, ".\\") == 0) name.erase(0, 2);
        for (size_type p; (p = name.find("\\.\\")) != std::string::npos;) name.erase(p, 2);

        size_type start = 0;
        for (;;) {
            const size_type p = name.find("..", start);
            if (p == std::string::npos) break;
            // Only a ".." between two separators is folded. A leading one, one at the end of the
            // name, and dots inside a name such as "a..b" stay.
            const bool collapsible =
                p >= 2 && isSeparator(name[p - 1]) && p + 2 < name.size() && isSeparator(name[p + 2]);
            if (!collapsible) {
                start = p + 2;
                continue;
            }
            const size_type before = p - 1;
            const size_type previous = name.find_last_of(separators, before - 1);
            if (previous != std::string::npos) {
                // A ".." behind another ".." has no directory to cancel, so "../../a" stays as it
                // is.
                if (name.compare(previous + 1, before - previous - 1, "..") == 0) {
                    start = p + 2;
                    continue;
                }
                // The separator before the dropped directory goes and the one behind ".." stays:
                // "x/a/../b" becomes "x/b".
                name.erase(previous, p + 2 - previous);
            } else {
                if (name.compare(0, before, "..") == 0) {
                    start = p + 2;
                    continue;
                }
                // No separator stands before the directory, so the one behind ".." goes too;
                // otherwise "a/../b" would become the absolute "/b".
                name.erase(0, p + 3);
            }
            // The erase moved the text, and an earlier part may now fold: "a/b/../../c" becomes
            // "a/../c", then "c".
            start = 0;
        }
    }
    DRAVIK_TRACE("scanDat::input::simplifyFileName")
}

} // namespace samcef
} // namespace dravik
