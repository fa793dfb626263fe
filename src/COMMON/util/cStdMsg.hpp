#ifndef DRAVIK_COMMON_UTIL_CSTDMSG_HPP
#define DRAVIK_COMMON_UTIL_CSTDMSG_HPP

#include <streambuf>
#include <string>

#include "COMMON/util/err.hpp"
#include "COMMON/util/fileOutput.hpp"

namespace dravik {

// The library banner, and the redirection of standard output into a message
// file and back to the console. Static members only.
class cStdMsg {
public:
    cStdMsg() = delete;

    // One framed line: five blanks, "*", the text centred in 61 columns, "*".
    static void writeCenterFormatted(char const* text);
    // Five blanks and 63 stars.
    static void writeCenterStars();
    // The whole banner: version, release date, build time and current time.
    static void writeInformation();

    // Redirects standard output into fileName; mode "w" empties the file (or
    // makes it), "w+" appends to it. Any other mode is an error. The file is
    // written in place as a log (fileOutput::openLog): every message is in it
    // as soon as it is printed, in one write, so that after a crash it holds
    // every message printed before, and the messages of other writers of the
    // file never come between its lines. A write that fails ends the message
    // file: what it holds stays, the message that found no room and every one
    // after it go to the console, and the next writeLine, closeFile or
    // openFile reports the failure, with its cause (and what of the message
    // stays in the file where it could not be taken back).
    static void openFile(std::string fileName, std::string mode);
    // Gives standard output back to the console.
    static void closeFile();
    // The line and a line end on standard output, one message whatever the
    // line holds; fails, under the caller's function text, when the message
    // file did not take it. Any number of threads may print at once, through
    // it or std::cout, the message file open or not: each thread's message
    // goes out whole and once (what a thread prints in pieces, up to its line
    // end). openFile and closeFile are made while no other thread prints.
    static void writeLine(const char* functionText, const std::string& line);

private:
    // Ends the message file: standard output goes back to the console, and
    // the file is synced and closed. False when a write, the sync or the
    // close failed; fileName then still names it.
    static bool endFile();
    // The message lines of the message file that failed, after endFile.
    [[noreturn]] static void failedFile(const char* functionText);

    // The message file: one still open when the library is unloaded is
    // completed, as by closeFile.
    struct messageFile : fileOutput {
        ~messageFile();
    };

    static std::streambuf* coutBuf;
    static messageFile file;
    static std::string fileName;
    static bool isCout;
};

// Process-wide verbosity level: 0 (silent) at load; readers print progress
// lines from level 1 and detail lines from level 2.
class debug {
public:
    debug() = delete;
    static void setVerbosityLevel(int level);
    static int getVerbosityLevel();
    static bool testVerbosityLevel(int level);
    // The two lines of a debug trace on standard output, one message in one
    // piece: where (a source path relative to src/, as DRAVIK_FILE gives it,
    // and a line number, in decimal whatever the stream's flags), in which
    // function and what.
    static void writeMessage(const char* file, int line, const char* function,
                             const char* message);

private:
    static int verbosityLevel;
};

} // namespace dravik

// A debug trace naming the source file where it is written.
#define DRAVIK_DEBUG_MESSAGE(LINE, FUNC, MSG)                                                     \
    ::dravik::debug::writeMessage(DRAVIK_FILE, (LINE), (FUNC), (MSG))

#endif
