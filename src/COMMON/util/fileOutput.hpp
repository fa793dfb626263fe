#ifndef DRAVIK_COMMON_UTIL_FILEOUTPUT_HPP
#define DRAVIK_COMMON_UTIL_FILEOUTPUT_HPP

#include <cstddef>
#include <list>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

struct stat;

namespace dravik {

class messageOutlet;

// A file written so that a failure leaves it as it was: its content, its
// mode, its owner and group, and its links.
//
// Replacing: what is written goes into a temporary beside the file, created
// exclusively under a free name ("<file>.writing", or "<file>.writing1" and
// so on when a file of that name exists; a name too long for that is cut
// short at its end to make room for the suffix) with the mode, the owner and
// the group of the file it replaces. Once complete it is flushed, synced and
// closed, every step checked, then put in the file's place, and the folder
// is synced, so that the new file survives a power loss; should that sync
// fail, the former file is put back. A symbolic link stays, a dangling one
// too: the file it names is replaced or made. A file with other hard links is
// replaced under the name given; its other names keep what they held, as with
// any writer that replaces a file whole rather than writing into it. A device
// or a pipe (/dev/null, a FIFO) is written as it is: a rename would put a
// regular file in its place.
//
// A file whose owner or group the writer cannot give to a new file (a
// group-shared file of another user) is written in place instead, as a writer
// without a temporary would write it: its former content is first copied
// into the temporary, which is synced, and its folder, before the first byte
// of the file is overwritten; should the writing fail, it is put back from
// the temporary and synced before the temporary is removed. Its other hard
// links see what is written.
//
// A killed writer leaves its temporary: the file is then as it was and the
// temporary holds what was being written (killed between the swap and the
// removal of the former file, the file is the new one and the temporary holds
// the former); for a file written in place, the file is partly written and
// the temporary holds its former content.
//
// Appending: what is written goes at the end of the file, which is flushed,
// synced and closed, under the lock of the file: an exclusive flock(2) that
// every appender of the library takes and holds for its whole append (a log
// for each message), so that the appends of one file, by one process or
// several, go one after the other. A process takes it through a description
// of the file of its own: a forked child that writes a file its parent opened
// opens the file again for it (through /proc/self/fd, or by its name where
// that fails, when the name still leads to the same file); where it can only
// read the file then, it locks a description opened to read it and writes
// through the one it shares, under that lock only; where it can open none,
// it does not write (a log's message then fails, its cause saying so). A
// fork while another thread is inside a writer is safe: the child does not
// hold the locks the process held (a writer its parent opened and the child
// goes on with holds none, and cuts nothing), nor waits for that thread.
// While the thread holds the lock of another file, it waits for this one 5 s
// at most (a log: 5 s at most in all for its opening and its messages, until
// the lock is had again), and goes on without it after that. A failure removes the bytes this writer added, under that
// lock, while the file ends with them, and syncs the cut; when another writer
// appended after them, or the file could not be locked, the file is left as
// it is (and the failure reported, with the reason): no byte another writer
// wrote is ever removed. A writer that takes no lock (another program) is not
// held off: its bytes may land between those of an append, and bytes it
// appends in the moment between the check of the file's end and the cut are
// cut with them. A file that does not exist is made as when replacing; where
// another appender made it meanwhile, what was written goes at its end.
//
// A log (openLog) is written in place as it goes: emptied at its opening
// (replace) or written at its end (append); a log that did not exist is made
// and its folder synced at once. It is written by messages (writeMessage,
// or each piece its stream is given), each handed to the system at once, in
// one write, under the lock of the file taken for it alone: a killed program
// leaves in the log every message written before, and the messages of
// several writers of one file never interleave. A failed write leaves what
// the log holds, the part of the message it took cut off as an append's
// (where it stays, cause() says why); that message and every one after it
// go where fallBackTo says. Its closing syncs it, after a failed write too.
//
// A file that exists but cannot be written is not replaced: the opening
// fails, as it would for a writer writing into it.
//
// Threads: a fileOutput is one thread's, but for the messages of a log,
// which any number of threads may write at once (the message file): each
// goes out whole, once. Its opening, finish and undo are made while no other
// thread writes to it, but for the finish of a log whose write failed: a
// message a thread is writing out then goes out by that thread alone, those
// written after go to the console, and the file is closed by the last of
// the threads writing to it. Appenders of several threads to one file (a
// log's messages included) take its lock one thread at a time, as those of
// several processes do; a thread's appender that meets the lock its thread
// holds through another goes on under it.
class fileOutput {
public:
    enum class mode { replace, append };

    fileOutput();
    // An unfinished file is undone.
    ~fileOutput();
    fileOutput(const fileOutput&) = delete;
    fileOutput& operator=(const fileOutput&) = delete;

    // Opens fileName for writing through stream(); false, with nothing
    // changed, when it cannot be (cause() tells why).
    bool open(const std::string& fileName, mode m);
    // Opens fileName as a log.
    bool openLog(const std::string& fileName, mode m);
    // The same for a writer that opens the file itself by name: path() is
    // then the file it writes (the temporary, the file itself when written in
    // place, or a device or pipe), which it must write whole and close,
    // reporting its own failures.
    bool openForName(const std::string& fileName);
    bool isOpen() const { return opened; }

    std::ostream& stream() { return out; }
    std::streambuf* buffer();
    const std::string& path() const { return written; }

    // A log: after a failed write, the message that found no room and
    // every one after it go to console (for the message file, whose lines
    // must not be lost); without it, they are lost, and the stream turns
    // bad.
    void fallBackTo(messageOutlet* console);
    // A log: the n bytes at p as one message, in the file or, after a
    // failed write, on the console; false when it is lost.
    bool writeMessage(const char* p, std::size_t n);
    // Whether a write through stream() has failed.
    bool failed() const;

    // Completes the file: true when it holds what was written; false, with
    // the file as it was (a log as it is), when a write, the sync, the close
    // or the renaming failed.
    bool finish();
    // Gives up an unfinished file: the temporary is removed, what was
    // appended cut off, a file written in place put back; a log is closed as
    // it is.
    void undo() noexcept;

    // Why the last opening or completion failed: the system's text for the
    // failed call, and what was left otherwise than as it was ("" when
    // nothing failed).
    std::string cause() const;

private:
    enum class way { device, temporary, appended, log, inPlace };
    // Why what was appended stays after a failure (or, unwritten, why a
    // message of a log was not written at all).
    enum class stays { nothing, moved, unlocked, uncut, unwritten };
    class fdBuffer;

    void reset();
    bool openRegular(mode m, bool exists, const struct stat& seen);
    bool lockAtEnd(bool keep, const std::string& name);
    bool keepOwner(const struct stat& old);
    bool copyAside();
    bool closeAppended();
    bool finishTemporary();
    bool placeAppended();
    bool appendAtEnd(int from, const std::string& temporary);
    bool finishInPlace();
    bool syncFolder(int folder, bool swapped, bool replaced);
    void putBack(int into) noexcept;
    static stays takeBack(int fd, bool locked, bool whole, long long from, long long to) noexcept;
    void undoAppended() noexcept;
    void attach();
    bool release();
    bool fail();

    std::unique_ptr<fdBuffer> buf;
    std::ostream out;
    bool opened = false;
    bool byName = false;
    // Opened to append (to a file that does not exist, made as replaced).
    bool appending = false;
    way how = way::temporary;
    int fd = -1;
    // In place: the temporary that holds the former content.
    int asideFd = -1;
    long long formerSize = 0;
    int error = 0;
    // What a failure left otherwise than as it was.
    bool keptAside = false;
    stays appendLeft = stays::nothing;
    bool replacedLeft = false;
    std::string target;
    std::string written;
    std::string aside;
};

// " (<cause>)", or nothing when the cause is not known: what the writers'
// messages end with.
std::string causeSuffix(const std::string& cause);

// Raises "<what> \"<fileName>\"", followed by " (<cause>)" when the cause is
// known, under the function text.
[[noreturn]] void failedFileWriting(const char* functionText, const char* what,
                                    const std::string& fileName, const std::string& cause);

// Replaces fileName with what write(path) writes, for a writer that opens the
// file by name: it writes the whole file under path and reports its own
// failures by an exception. A temporary that cannot be made raises "cannot
// open file", a file that cannot be completed "cannot replace file", with
// their cause, under functionText, the caller's; either way fileName is as it
// was.
template <class Write>
void replaceFile(const char* functionText, const std::string& fileName, Write&& write) {
    fileOutput file;
    if (!file.openForName(fileName))
        failedFileWriting(functionText, "cannot open file", fileName, file.cause());
    write(file.path());
    if (!file.finish()) failedFileWriting(functionText, "cannot replace file", fileName, file.cause());
}

// The lines, each followed by a line end, as the file fileName, replacing it
// or appending to it: a file that cannot be opened raises "cannot open file",
// one that cannot be written "failed writing file", with their cause, under
// functionText, and is left as it was.
void writeLines(const char* functionText, const std::string& fileName, fileOutput::mode m,
                const std::list<std::string>& lines);

} // namespace dravik

#endif
