#ifndef DRAVIK_COMMON_UTIL_CSTDMSG_HPP
#define DRAVIK_COMMON_UTIL_CSTDMSG_HPP

#include <ios>
#include <streambuf>
#include <string>

#include "COMMON/util/err.hpp"
#include "COMMON/util/fileOutput.hpp"
#include "COMMON/util/threadMessages.hpp"

namespace dravik {

// The library banner, and the redirection of standard output into a message
// file and back to the console. Static members only.
//
// The library prints to a stream of its own (out(), one of each thread's),
// std::cout left as the process has it. Its buffer (standardMessages())
// gathers each thread's message and sends it whole, to the console
// (standard output's descriptor, whatever buffer std::cout has: console())
// or, while it is open, to the message file. Any number of threads may
// print at once, through writeLine or out(), the message file open or not,
// and wherever the console goes (a file, a pipe, a terminal): each thread's
// message (what it prints, in pieces or not, up
// to a line end that ends a piece, or up to a flush) goes out whole and
// once, no other thread's message inside it. On a terminal a progress line
// shows its start at once, and the rest of its line may come after other
// threads' lines.
//
// Opening the message file redirects std::cout too, as the caller asks: it
// has the library's buffer while the file is open, so that what the caller
// prints there goes into the file as well, each thread's message whole, and
// gets the buffer and the state it had back as the file is closed (where
// the caller gave it no other buffer meanwhile). openFile and closeFile are
// made while no other thread prints.
class cStdMsg {
public:
    cStdMsg() = delete;

    // One framed line: five blanks, "*", the text centred in 61 columns, "*".
    static void writeCenterFormatted(char const* text);
    // Five blanks and 63 stars.
    static void writeCenterStars();
    // The whole banner: version, release date, build time and current time.
    static void writeInformation();

    // Redirects standard output (the library's, and std::cout) into
    // fileName; mode "w" empties the file (or makes it), "w+" appends to it.
    // Any other mode is an error. The file is written in place as a log
    // (fileOutput::openLog): every message is in it as soon as it is
    // printed, in one write, so that after a crash it holds every message
    // printed before, and the messages of other writers of the file never
    // come between its lines. A write that fails ends the message
    // file: what it holds stays, the message that found no room and every one
    // after it go to the console, each whole, while other threads go on
    // printing, and the next writeLine, closeFile or openFile reports the
    // failure, with its cause (and what of the message stays in the file
    // where it could not be taken back). std::cout keeps the library's
    // buffer then, which sends to the console what is printed there, each
    // message whole, up to the next openFile or closeFile, which give it
    // back its own before anything else (the threads may still print while
    // the failure is met).
    static void openFile(std::string fileName, std::string mode);
    // Gives standard output back to the console, and std::cout its buffer.
    static void closeFile();
    // The line and a line end on the library's standard output, one
    // message whatever the line holds; fails, under the caller's function
    // text, when the message file did not take it.
    static void writeLine(const char* functionText, const std::string& line);

private:
    // Ends the message file: the messages go to the console again, and the
    // file is synced and closed. False when a write, the sync or the close
    // failed; fileName then still names it. While other threads may print
    // (after a failed write), what they are printing stays theirs, to go
    // out whole on the console, and std::cout is left as it is; else what
    // any thread left unfinished goes into the file first, and std::cout
    // gets its buffer back.
    static bool endFile(bool othersPrint = false);
    // std::cout takes the library's buffer, where it does not have it yet.
    static void takeCout();
    // std::cout gets back the buffer and the state it had when takeCout
    // took it, where it still has the library's.
    static void giveBackCout() noexcept;
    // The message lines of the message file that failed, after endFile.
    [[noreturn]] static void failedFile(const char* functionText);

    // The message file, where the messages of standard output go while it
    // is open: one still open when the library is unloaded is completed, as
    // by closeFile, and std::cout gets its buffer back.
    struct messageFile : fileOutput, messageOutlet {
        ~messageFile();
        bool send(const char* p, std::size_t n) noexcept override { return writeMessage(p, n); }
    };

    // The buffer and the state std::cout had when the message file took it,
    // which closeFile gives back, and whether it has the library's.
    static std::streambuf* coutBuf;
    static std::ios::iostate coutState;
    static bool coutTaken;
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
    // The two lines of a debug trace on the library's standard output, one
    // message in one piece: where (a source path relative to src/, as
    // DRAVIK_FILE gives it, and a line number, in decimal whatever the
    // stream's flags), in which function and what.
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
