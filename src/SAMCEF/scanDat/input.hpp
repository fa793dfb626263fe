#ifndef DRAVIK_SAMCEF_SCANDAT_INPUT_HPP
#define DRAVIK_SAMCEF_SCANDAT_INPUT_HPP

#include <cstdint>
#include <cstdio>
#include <queue>
#include <string>
#include <vector>

#include "SAMCEF/scanDat/scanDat.hpp"

namespace dravik {
namespace samcef {

// One Samcef deck file read line by line: from the line after an optional
// start label up to a RETURN statement or the end of the file, with lines
// given back delivered first. Copying a reader copies its file name only.
class scanDat::input {
public:
    // The position of absolutePathName for a relative name.
    static const std::uint32_t noPosition = 0xFFFFFFFFu;

    input();
    input(const std::string& str);
    input(const input& in);
    ~input();
    const input& operator=(const input& in);

    // Opens the file; reading starts after the line of the label (a word
    // that begins with '.') or at the first line when the label is empty.
    // False when the file cannot be opened; a directory is refused.
    bool open(const std::string& name, const std::string& label);
    void close();
    void setFileName(const std::string& str);
    const std::string& getFileName() const { return fileName; }
    int getLineNumber() const { return lineNumber; }
    const std::string& getLabel() const { return startLabel; }
    bool isOpen();
    // True while a line can be delivered: lines given back, or an open file
    // neither at its end nor past a RETURN statement.
    bool isOk();
    // The next line (true), or an empty text when there is none (false). A
    // start label that the file does not hold is an error.
    bool getLine(std::string& line, bool verbose);
    void unGetLine(const std::string& line);

    // A first character '!' or a last character '&'.
    static bool isCommentLine(const std::string& line);
    // "RETURN" or "return" as the start of the first word.
    static bool isReturnStatement(const std::string& line);
    // A line whose first character is '.': word is its first word.
    static bool isLabelOrCommand(const std::string& line, std::string& word);

    // An INPUT statement gives its label and its quoted file name; a part
    // that the line does not hold leaves its output as it was.
    static bool isInputStatement(const std::string& line, std::string& label, std::string& fileName);
    static bool absolutePathName(const std::string& name, std::uint32_t& position);
    static std::string getDirName(const std::string& name);
    static void simplifyFileName(std::string& name);

private:
    // The bytes of the file read in large blocks straight into one buffer
    // and cut into lines there: each byte is copied once, into its line.
    class lineFile {
    public:
        lineFile() = default;
        lineFile(const lineFile&) = delete;
        lineFile& operator=(const lineFile&) = delete;
        ~lineFile() { close(); }
        bool open(const std::string& name);
        void close();
        bool isOpen() const { return file != nullptr; }
        // False once a read has met the end of the file, or failed.
        bool good() const { return file != nullptr && !atEnd; }
        // Whether a read failed: what was read before it is not the file.
        bool readFailed() const { return failedRead; }
        // As std::getline: the characters up to the next line end, which is
        // dropped; at the end of the file what is left, maybe nothing.
        void getline(std::string& line);

    private:
        bool refill();
        std::FILE* file = nullptr;
        std::vector<char> buffer;
        std::size_t pos = 0;
        std::size_t end = 0;
        bool atEnd = false;
        bool failedRead = false;
    };

    // Reads one line of the file, without its line end and one final
    // carriage return; lines of any length are read whole.
    void readFileLine(std::string& line);

    std::string fileName;
    lineFile stream;
    std::string startLabel;
    bool labelFound;
    bool active;
    std::queue<std::string> pushedBackLines;
    int lineNumber;
};

} // namespace samcef
} // namespace dravik

#endif
