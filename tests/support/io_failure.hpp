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
// last swap exchanged, copy_file_range) are counted as "restore" and failed
// only when asked for by failRestores: the sweeps hold the writers to leaving
// a file as it was, which they do through these calls.

#include <sys/types.h>

#include <string>

namespace testing_support {

enum class ioFault {
    eio,       // the call fails with EIO
    enospc,    // the call fails with ENOSPC
    shortWrite // a write writes half of what it was given (at least one byte)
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

class IoFailureScope {
public:
    IoFailureScope(long n, ioFault fault, bool every, const std::string& kind = "") {
        failIoAfter(n, fault, every, kind);
    }
    ~IoFailureScope() { stopFailingIo(); }
    IoFailureScope(const IoFailureScope&) = delete;
    IoFailureScope& operator=(const IoFailureScope&) = delete;
};

// The process acts as the user uid of group gid, with the one supplementary
// group member, until actAsSuperuserAgain: its effective ids change, so that
// it can come back. False, with nothing changed, when it cannot (it must be
// the superuser).
bool actAs(uid_t uid, gid_t gid, gid_t member);
void actAsSuperuserAgain();

} // namespace testing_support

#endif
