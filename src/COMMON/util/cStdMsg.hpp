#ifndef DRAVIK_COMMON_UTIL_CSTDMSG_HPP
#define DRAVIK_COMMON_UTIL_CSTDMSG_HPP

#include <fstream>
#include <streambuf>
#include <string>

#include "COMMON/util/err.hpp"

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

    // Redirects standard output into fileName; mode "w" truncates the file,
    // "w+" appends to it. Any other mode is an error.
    static void openFile(std::string fileName, std::string mode);
    // Gives standard output back to the console.
    static void closeFile();

private:
    static std::streambuf* coutBuf;
    static std::ofstream ofs;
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
    // The two lines of a debug trace on standard output: where (a source path
    // relative to src/, as DRAVIK_FILE gives it, and a line number), in which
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
