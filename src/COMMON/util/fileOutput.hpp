#ifndef DRAVIK_COMMON_UTIL_FILEOUTPUT_HPP
#define DRAVIK_COMMON_UTIL_FILEOUTPUT_HPP

#include <cstddef>
#include <list>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

namespace dravik {

// A file written so that a failure leaves it as it was: its content, its
// mode and its links.
//
// Replacing: what is written goes into a temporary beside the file, created
// exclusively under a free name ("<file>.writing", or "<file>.writing1" and
// so on when a file of that name exists) with the mode of the file it
// replaces. Once complete it is flushed, synced and closed, every step
// checked, and only then renamed over the file. A symbolic link stays: the
// file it names is replaced. A file with other hard links is replaced under
// the name given; its other names keep what they held, as with any writer
// that replaces a file whole rather than writing into it. A device or a pipe
// (/dev/null, a FIFO) is written as it is: a rename would put a regular file
// in its place.
//
// Appending: what is written goes at the end of the file, which is flushed,
// synced and closed; on a failure the file is cut back to its former length.
// A file that does not exist is made as when replacing.
//
// A file that exists but cannot be written is not replaced: the opening
// fails, as it would for a writer writing into it.
class fileOutput {
public:
    enum class mode { replace, append };

    fileOutput();
    // An unfinished file is undone.
    ~fileOutput();
    fileOutput(const fileOutput&) = delete;
    fileOutput& operator=(const fileOutput&) = delete;

    // Opens fileName for writing through stream(); false, with nothing
    // changed, when it cannot be (errno tells why).
    bool open(const std::string& fileName, mode m);
    // The same for a writer that opens the file itself by name: path() is
    // then the file it writes (the temporary, or a device or pipe itself),
    // which it must write whole and close, reporting its own failures.
    bool openForName(const std::string& fileName);
    bool isOpen() const { return opened; }

    std::ostream& stream() { return out; }
    std::streambuf* buffer();
    const std::string& path() const { return written; }

    // After a failed write, what the buffer held and everything written
    // after it go to console (for the message file, whose lines must not be
    // lost); without it, the stream turns bad and discards them.
    void fallBackTo(std::streambuf* console);
    // Whether a write through stream() has failed.
    bool failed() const;

    // Completes the file: true when it holds what was written; false, with
    // the file as it was, when a write, the sync, the close or the renaming
    // failed.
    bool finish();
    // Gives up an unfinished file: the temporary is removed, an appended file
    // cut back to its former length.
    void undo() noexcept;

private:
    class fdBuffer;
    std::unique_ptr<fdBuffer> buf;
    std::ostream out;
    bool opened = false;
    bool byName = false;
    bool inPlace = false;
    bool temporary = false;
    bool appending = false;
    int fd = -1;
    long long formerSize = 0;
    std::string target;
    std::string written;
};

// Writes fileName with write(std::ostream&), replacing it or appending to it:
// notOpened or notWritten, with the file as it was, when that fails. An
// exception from write leaves the file as it was too.
enum class fileWriting { done, notOpened, notWritten };

template <class Write>
fileWriting writeFile(const std::string& fileName, fileOutput::mode m, Write&& write) {
    fileOutput file;
    if (!file.open(fileName, m)) return fileWriting::notOpened;
    write(file.stream());
    return file.finish() ? fileWriting::done : fileWriting::notWritten;
}

// Raises "<what> \"<fileName>\"" under the function text.
[[noreturn]] void failedFileWriting(const char* functionText, const char* what,
                                    const std::string& fileName);

// Replaces fileName with what write(path) writes, for a writer that opens the
// file by name: it writes the whole file under path and reports its own
// failures by an exception. A temporary that cannot be made raises "cannot
// open file", a file that cannot be completed "cannot replace file", under
// functionText, the caller's; either way fileName is as it was.
template <class Write>
void replaceFile(const char* functionText, const std::string& fileName, Write&& write) {
    fileOutput file;
    if (!file.openForName(fileName)) failedFileWriting(functionText, "cannot open file", fileName);
    write(file.path());
    if (!file.finish()) failedFileWriting(functionText, "cannot replace file", fileName);
}

// The lines, each followed by a line end, as the file fileName, replacing it
// or appending to it: a file that cannot be opened raises "cannot open file",
// one that cannot be written "failed writing file", under functionText, and
// is left as it was.
void writeLines(const char* functionText, const std::string& fileName, fileOutput::mode m,
                const std::list<std::string>& lines);

} // namespace dravik

#endif
