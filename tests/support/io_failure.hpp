#ifndef PELOMARIX_TESTS_SUPPORT_IO_FAILURE_HPP
#define PELOMARIX_TESTS_SUPPORT_IO_FAILURE_HPP

// Counting and failure injection for the I/O calls made on the files of one
// folder (see io_failure.cpp), for the test program that links it: opening
// (open, openat, fopen), reading (read, pread, readv, fread), writing
// (write, pwrite, writev, fwrite), closing (close, fclose), syncing (fsync,
// fdatasync) and renaming (rename, renameat, renameat2); the folder itself is
// watched too (the sync of a folder). The calls that only give space back
// (ftruncate, unlink) are neither counted nor failed: a disk that refuses
// data still lets a writer cut its file back or remove its temporary. The
// calls that put back a file a writer changed (a swap of the two names the
// last swap exchanged, copy_file_range, and the sync of a file it wrote
// into) are counted as "restore" and failed only when asked for by
// failRestores: the sweeps hold the writers to leaving a file as it was,
// which they do through these calls.
//
// What the calls change on the watched files can be recorded too, for the
// crash states of a writing (ioSweep/crashStates.hpp): all but the writes of
// fwrite, which the C library hands to the system later by names of its own
// (no writer of the library writes through it).

#include <sys/types.h>

#include <string>
#include <vector>

namespace testing_support {

enum class ioFault {
    eio,        // the call fails with EIO
    enospc,     // the call fails with ENOSPC
    shortWrite, // a write writes half of what it was given (at least one byte)
    fullDisk    // a write writes half of what it was given, and every write
                // after it fails with ENOSPC (a disk that filled)
};

const char* faultName(ioFault f);

// The folder whose files are watched (an absolute path, without a final
// slash); the empty text watches nothing (the state at start).
void watchFolder(const std::string& folder);

// The calls made on watched files since the start of the program, and the
// writes among them; the calls failed (or shortened) by an injection.
long ioCallCount();
long ioWriteCount();
long failedIoCount();
// The kind of the first call failed since the last injection was armed ("",
// when none was).
std::string firstFailedKind();

// The calls made since the start of the program, by kind ("open", "read",
// "write", "close", "sync", "rename", "restore"), as "kind n, kind n".
std::string ioCallTally();

// Lets n more calls succeed and makes the one after them fail (for
// shortWrite, n more writes and the one after them short); with every, all
// the calls after the n fail, until stopped. With a kind, only the calls of
// that kind are counted and failed.
void failIoAfter(long n, ioFault fault, bool every, const std::string& kind = "");
void stopFailingIo();
// Every call that puts back a file fails (EIO) while on.
void failRestores(bool on);
// hook(data) is called before each cut of a watched file (ftruncate), until
// set to nullptr: a test holds open there the moment between a writer's
// check of a file's end and its cut.
void beforeCuts(void (*hook)(void*), void* data);

class IoFailureScope {
public:
    IoFailureScope(long n, ioFault fault, bool every, const std::string& kind = "") {
        failIoAfter(n, fault, every, kind);
    }
    ~IoFailureScope() { stopFailingIo(); }
    IoFailureScope(const IoFailureScope&) = delete;
    IoFailureScope& operator=(const IoFailureScope&) = delete;
};

// A change that a call made to the watched folder: a file made under a name
// (create), bytes written into a file (data, at an offset) or its length set
// (truncate), names changed (rename, exchange of two names, link, unlink),
// a file or the folder synced (sync); a mark is the test's own.
struct ioChange {
    enum kind { create, data, truncate, rename, exchange, link, unlink, sync, mark };
    kind what;
    // The names in the folder (the first alone for create and unlink).
    std::string name, other;
    // The file (its inode number), for create, data, truncate and sync.
    unsigned long long file;
    // The offset of data, the length of truncate.
    long long at;
    std::string bytes;
};

// Records the changes while on; switching it on forgets those recorded.
void recordChanges(bool on);
// Adds a mark to the record (where a writing returned).
void markChanges();
std::vector<ioChange> recordedChanges();

// The process acts as the user uid of group gid, with the one supplementary
// group member, until actAsSuperuserAgain: its effective ids change, so that
// it can come back. False, with nothing changed, when it cannot (it must be
// the superuser).
bool actAs(uid_t uid, gid_t gid, gid_t member);
void actAsSuperuserAgain();

} // namespace testing_support

#endif
