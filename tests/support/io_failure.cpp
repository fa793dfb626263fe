// The I/O calls of the C library are defined here once more, in the test
// program: the program's own definitions come first in the search of every
// shared object (the library, the C++ runtime, the sanitizer runtime), so
// each call lands here and is forwarded to the next definition (the
// sanitizer's, which must see it, or the C library's). Only the program that
// links this file is changed; it exports these symbols (CMakeLists.txt).
//
// A call is watched when it is made on a file under the watched folder or on
// the folder itself: a path under it (open, fopen, rename), or a descriptor
// or stream opened on such a path and not closed since. The C library's own functions call each
// other through internal names, which are not interposed: fopen, fread and
// fclose are counted as such, not as the open, read and close under them.
// The checking variants that fortified code calls (__read_chk, __open_2...)
// are defined as well.

#include "support/io_failure.hpp"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace {

template <class Fn>
Fn nextDefinition(const char* symbol) {
    void* f = dlsym(RTLD_NEXT, symbol);
    if (!f) {
        // No std::fprintf: it could come back here.
        static const char text[] = "io_failure: no definition to forward to\n";
        (void)!::syscall(SYS_write, 2, text, sizeof text - 1);
        std::abort();
    }
    return reinterpret_cast<Fn>(f);
}

#define NEXT(NAME, TYPE)                                                                            \
    static const auto next = nextDefinition<TYPE>(NAME)

// The watched folder, without allocation (the calls come at any time, also
// while static objects are destroyed).
char folder[4096];
std::size_t folderLength = 0;

// The descriptors open on watched files, and those a restore wrote into
// since their opening (their sync is part of the restore).
constexpr int maxFd = 1 << 16;
std::atomic<bool> watchedFd[maxFd];
std::atomic<bool> restoredFd[maxFd];

// The changes recorded while on.
std::atomic<bool> recording{false};
std::mutex changesMutex;
std::vector<testing_support::ioChange>* changes = nullptr;

enum kind { kOpen, kRead, kWrite, kClose, kSync, kRename, kRestore, kKinds };
const char* const kindNames[kKinds] = {"open", "read", "write", "close", "sync", "rename", "restore"};
std::atomic<long> byKind[kKinds];
std::atomic<long> calls{0};
std::atomic<long> writes{0};
std::atomic<long> failed{0};
// Calls (writes for shortWrite and fullDisk) still allowed before the failing one; -1
// when disarmed.
std::atomic<long> budget{-1};
std::atomic<bool> every{false};
std::atomic<int> fault{0};
// The kind of call the budget counts; kKinds for every kind.
std::atomic<int> only{kKinds};
// The kind of the first call failed since the injection was armed.
std::atomic<int> firstFailed{kKinds};
std::atomic<bool> restoresFail{false};
// fullDisk: the disk filled at the write that was short.
std::atomic<bool> diskFull{false};
// Called before a watched file is cut (ftruncate), while set.
void (*cutHook)(void*) = nullptr;
void* cutHookData = nullptr;

bool underFolder(const char* path) {
    if (folderLength == 0 || path == nullptr) return false;
    char absolute[8192];
    if (path[0] != '/') {
        if (::getcwd(absolute, sizeof absolute / 2) == nullptr) return false;
        const std::size_t n = strlen(absolute);
        const std::size_t m = strlen(path);
        if (n + 1 + m + 1 > sizeof absolute) return false;
        absolute[n] = '/';
        memcpy(absolute + n + 1, path, m + 1);
        path = absolute;
    }
    return strncmp(path, folder, folderLength) == 0 && (path[folderLength] == '/' || path[folderLength] == '\0');
}

bool watched(int fd) { return fd >= 0 && fd < maxFd && watchedFd[fd].load(); }

void setWatched(int fd, bool on) {
    if (fd < 0 || fd >= maxFd) return;
    watchedFd[fd].store(on);
    restoredFd[fd].store(false);
}

bool restored(int fd) { return fd >= 0 && fd < maxFd && restoredFd[fd].load(); }

// The name of a watched path in the folder ("" for the folder itself).
std::string nameInFolder(const char* path) {
    std::string full = path;
    if (path[0] != '/') {
        char cwd[4096];
        if (::getcwd(cwd, sizeof cwd) == nullptr) return full;
        full = std::string(cwd) + "/" + path;
    }
    return full.size() > folderLength ? full.substr(folderLength + 1) : std::string();
}

unsigned long long fileOf(int fd) {
    struct stat st;
    return ::fstat(fd, &st) == 0 ? static_cast<unsigned long long>(st.st_ino) : 0;
}

void record(testing_support::ioChange c) {
    const std::lock_guard<std::mutex> hold(changesMutex);
    if (changes == nullptr) changes = new std::vector<testing_support::ioChange>;
    changes->push_back(std::move(c));
}

using change = testing_support::ioChange;

// An opening recorded: the file made, or emptied.
void recordOpen(const char* path, bool existed, bool creates, bool truncates, int fd) {
    if (fd < 0 || !recording.load()) return;
    const unsigned long long file = fileOf(fd);
    if (!existed && creates) record({change::create, nameInFolder(path), "", file, 0, ""});
    if (existed && truncates) record({change::truncate, "", "", file, 0, ""});
}

bool existsNow(const char* path) {
    struct stat st;
    return ::stat(path, &st) == 0;
}

// The n bytes at p written on fd, which ended at the descriptor's offset
// (at < 0) or at at + n.
void recordWrite(int fd, const void* p, std::size_t n, long long at) {
    if (!recording.load() || n == 0) return;
    if (at < 0) at = static_cast<long long>(::lseek(fd, 0, SEEK_CUR)) - static_cast<long long>(n);
    record({change::data, "", "", fileOf(fd), at, std::string(static_cast<const char*>(p), n)});
}

void recordNames(change::kind k, const char* from, const char* to) {
    if (!recording.load()) return;
    record({k, nameInFolder(from), to != nullptr ? nameInFolder(to) : std::string(), 0, 0, ""});
}

testing_support::ioFault currentFault() { return static_cast<testing_support::ioFault>(fault.load()); }

// Takes one allowance of the budget; true when the call is the one to fail.
bool spend() {
    long b = budget.load();
    for (;;) {
        if (b < 0) return false;
        if (b > 0) {
            if (budget.compare_exchange_weak(b, b - 1)) return false;
            continue;
        }
        if (!every.load() && !budget.compare_exchange_weak(b, -1)) continue;
        ++failed;
        return true;
    }
}

// Counts a watched call; true when it is to fail (errno then set).
bool fails(kind k) {
    ++calls;
    ++byKind[k];
    if (k == kWrite) ++writes;
    if (currentFault() == testing_support::ioFault::shortWrite || currentFault() == testing_support::ioFault::fullDisk)
        return false;
    // What puts back a file fails only when asked for, and then always.
    if (k == kRestore) {
        if (!restoresFail.load()) return false;
        ++failed;
        errno = EIO;
        return true;
    }
    if (only.load() != kKinds && only.load() != k) return false;
    if (!spend()) return false;
    int none = kKinds;
    firstFailed.compare_exchange_strong(none, k);
    errno = currentFault() == testing_support::ioFault::eio ? EIO : ENOSPC;
    return true;
}

// For a write: true when it is to be short.
bool shortened() {
    return currentFault() == testing_support::ioFault::shortWrite && spend();
}

// A write on a disk that fills: the one the budget reaches writes half of
// its bytes, every one after it fails with ENOSPC.
long fillDisk(std::size_t n) {
    if (!diskFull.load()) {
        if (!spend()) return static_cast<long>(n);
        diskFull.store(true);
        int none = kKinds;
        firstFailed.compare_exchange_strong(none, kWrite);
        if (n > 1) return static_cast<long>(n / 2);
    } else {
        ++failed;
    }
    errno = ENOSPC;
    return -1;
}

// Counts a watched write: -1 when it fails (errno set), else the count of
// bytes to write of the n given.
long writeAllowance(std::size_t n) {
    if (currentFault() == testing_support::ioFault::fullDisk) {
        fails(kWrite);
        return fillDisk(n);
    }
    if (fails(kWrite)) return -1;
    if (n > 1 && shortened()) return static_cast<long>(n / 2);
    return static_cast<long>(n);
}

void markFailed(FILE* f) { f->_flags |= _IO_ERR_SEEN; }

using openFn = int (*)(const char*, int, ...);
using openatFn = int (*)(int, const char*, int, ...);
using fopenFn = FILE* (*)(const char*, const char*);
using readFn = ssize_t (*)(int, void*, size_t);
using preadFn = ssize_t (*)(int, void*, size_t, off_t);
using readvFn = ssize_t (*)(int, const struct iovec*, int);
using freadFn = size_t (*)(void*, size_t, size_t, FILE*);
using writeFn = ssize_t (*)(int, const void*, size_t);
using pwriteFn = ssize_t (*)(int, const void*, size_t, off_t);
using writevFn = ssize_t (*)(int, const struct iovec*, int);
using fwriteFn = size_t (*)(const void*, size_t, size_t, FILE*);
using closeFn = int (*)(int);
using fcloseFn = int (*)(FILE*);
using syncFn = int (*)(int);
using renameFn = int (*)(const char*, const char*);
using renameatFn = int (*)(int, const char*, int, const char*);
using renameat2Fn = int (*)(int, const char*, int, const char*, unsigned);
using copyRangeFn = ssize_t (*)(int, off64_t*, int, off64_t*, size_t, unsigned);
using ftruncateFn = int (*)(int, off_t);
using ftruncate64Fn = int (*)(int, off64_t);
using truncateFn = int (*)(const char*, off_t);
using unlinkFn = int (*)(const char*);
using unlinkatFn = int (*)(int, const char*, int);
using linkFn = int (*)(const char*, const char*);
using dupFn = int (*)(int);

// The two names the last swap (renameat2 with RENAME_EXCHANGE) exchanged:
// a swap of the same two names puts them back.
char swappedA[4096];
char swappedB[4096];

bool isSwapBack(const char* from, const char* to) {
    return (strcmp(from, swappedA) == 0 && strcmp(to, swappedB) == 0) ||
           (strcmp(from, swappedB) == 0 && strcmp(to, swappedA) == 0);
}

void rememberSwap(const char* from, const char* to) {
    swappedA[0] = swappedB[0] = '\0';
    if (strlen(from) >= sizeof swappedA || strlen(to) >= sizeof swappedB) return;
    strcpy(swappedA, from);
    strcpy(swappedB, to);
}

int openCommon(openFn next, const char* path, int flags, mode_t mode) {
    const bool w = underFolder(path);
    if (w && fails(kOpen)) return -1;
    const bool existed = w && recording.load() && existsNow(path);
    const int fd = next(path, flags, mode);
    if (w) setWatched(fd, true);
    if (w) recordOpen(path, existed, (flags & O_CREAT) != 0, (flags & O_TRUNC) != 0, fd);
    return fd;
}

int openatCommon(openatFn next, int dir, const char* path, int flags, mode_t mode) {
    const bool w = (dir == AT_FDCWD || path[0] == '/') && underFolder(path);
    if (w && fails(kOpen)) return -1;
    const bool existed = w && recording.load() && existsNow(path);
    const int fd = next(dir, path, flags, mode);
    if (w) setWatched(fd, true);
    if (w) recordOpen(path, existed, (flags & O_CREAT) != 0, (flags & O_TRUNC) != 0, fd);
    return fd;
}

FILE* fopenCommon(fopenFn next, const char* path, const char* how) {
    const bool w = underFolder(path);
    if (w && fails(kOpen)) return nullptr;
    const bool existed = w && recording.load() && existsNow(path);
    FILE* const f = next(path, how);
    if (w && f != nullptr) setWatched(fileno(f), true);
    if (w && f != nullptr) recordOpen(path, existed, how[0] == 'w' || how[0] == 'a', how[0] == 'w', fileno(f));
    return f;
}

mode_t modeArgument(int flags, va_list& ap) {
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? static_cast<mode_t>(va_arg(ap, int)) : 0;
}

ssize_t readCommon(readFn next, int fd, void* buf, size_t n) {
    if (watched(fd) && fails(kRead)) return -1;
    return next(fd, buf, n);
}

ssize_t preadCommon(preadFn next, int fd, void* buf, size_t n, off_t at) {
    if (watched(fd) && fails(kRead)) return -1;
    return next(fd, buf, n, at);
}

size_t freadCommon(freadFn next, void* buf, size_t size, size_t n, FILE* f) {
    if (f != nullptr && watched(fileno(f)) && fails(kRead)) {
        markFailed(f);
        return 0;
    }
    return next(buf, size, n, f);
}

ssize_t pwriteCommon(pwriteFn next, int fd, const void* buf, size_t n, off_t at) {
    if (!watched(fd)) return next(fd, buf, n, at);
    const long allowed = writeAllowance(n);
    if (allowed < 0) return -1;
    const ssize_t r = next(fd, buf, static_cast<size_t>(allowed), at);
    if (r > 0) recordWrite(fd, buf, static_cast<std::size_t>(r), at);
    return r;
}

// The sync of a file a restore wrote into is part of the restore.
int syncCommon(syncFn next, int fd) {
    if (watched(fd) && fails(restored(fd) ? kRestore : kSync)) return -1;
    const int r = next(fd);
    if (r == 0 && watched(fd) && recording.load()) record({change::sync, "", "", fileOf(fd), 0, ""});
    return r;
}

} // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    NEXT("open", openFn);
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeArgument(flags, ap);
    va_end(ap);
    return openCommon(next, path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    NEXT("open64", openFn);
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeArgument(flags, ap);
    va_end(ap);
    return openCommon(next, path, flags, mode);
}

int __open_2(const char* path, int flags) {
    NEXT("open", openFn);
    return openCommon(next, path, flags, 0);
}

int __open64_2(const char* path, int flags) {
    NEXT("open64", openFn);
    return openCommon(next, path, flags, 0);
}

int openat(int dir, const char* path, int flags, ...) {
    NEXT("openat", openatFn);
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeArgument(flags, ap);
    va_end(ap);
    return openatCommon(next, dir, path, flags, mode);
}

int openat64(int dir, const char* path, int flags, ...) {
    NEXT("openat64", openatFn);
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeArgument(flags, ap);
    va_end(ap);
    return openatCommon(next, dir, path, flags, mode);
}

FILE* fopen(const char* path, const char* how) {
    NEXT("fopen", fopenFn);
    return fopenCommon(next, path, how);
}

FILE* fopen64(const char* path, const char* how) {
    NEXT("fopen64", fopenFn);
    return fopenCommon(next, path, how);
}

ssize_t read(int fd, void* buf, size_t n) {
    NEXT("read", readFn);
    return readCommon(next, fd, buf, n);
}

ssize_t __read_chk(int fd, void* buf, size_t n, size_t) {
    NEXT("read", readFn);
    return readCommon(next, fd, buf, n);
}

ssize_t pread(int fd, void* buf, size_t n, off_t at) {
    NEXT("pread", preadFn);
    return preadCommon(next, fd, buf, n, at);
}

ssize_t pread64(int fd, void* buf, size_t n, off_t at) {
    NEXT("pread64", preadFn);
    return preadCommon(next, fd, buf, n, at);
}

ssize_t readv(int fd, const struct iovec* v, int count) {
    NEXT("readv", readvFn);
    if (watched(fd) && fails(kRead)) return -1;
    return next(fd, v, count);
}

size_t fread(void* buf, size_t size, size_t n, FILE* f) {
    NEXT("fread", freadFn);
    return freadCommon(next, buf, size, n, f);
}

size_t __fread_chk(void* buf, size_t, size_t size, size_t n, FILE* f) {
    NEXT("fread", freadFn);
    return freadCommon(next, buf, size, n, f);
}

ssize_t write(int fd, const void* buf, size_t n) {
    NEXT("write", writeFn);
    if (!watched(fd)) return next(fd, buf, n);
    const long allowed = writeAllowance(n);
    if (allowed < 0) return -1;
    const ssize_t r = next(fd, buf, static_cast<size_t>(allowed));
    if (r > 0) recordWrite(fd, buf, static_cast<std::size_t>(r), -1);
    return r;
}

ssize_t pwrite(int fd, const void* buf, size_t n, off_t at) {
    NEXT("pwrite", pwriteFn);
    return pwriteCommon(next, fd, buf, n, at);
}

ssize_t pwrite64(int fd, const void* buf, size_t n, off_t at) {
    NEXT("pwrite64", pwriteFn);
    return pwriteCommon(next, fd, buf, n, at);
}

ssize_t writev(int fd, const struct iovec* v, int count) {
    NEXT("writev", writevFn);
    if (!watched(fd)) return next(fd, v, count);
    std::size_t total = 0;
    for (int i = 0; i < count; ++i) total += v[i].iov_len;
    const long allowed = writeAllowance(total);
    if (allowed < 0) return -1;
    ssize_t r;
    if (static_cast<std::size_t>(allowed) == total) {
        r = next(fd, v, count);
    } else {
        // A short write: the leading vectors up to the allowance.
        struct iovec part[64];
        int n = 0;
        std::size_t left = static_cast<std::size_t>(allowed);
        for (int i = 0; i < count && n < 64 && left > 0; ++i) {
            part[n] = v[i];
            if (part[n].iov_len > left) part[n].iov_len = left;
            left -= part[n].iov_len;
            ++n;
        }
        r = next(fd, part, n);
    }
    if (r > 0 && recording.load()) {
        std::string bytes;
        for (int i = 0; i < count && bytes.size() < static_cast<std::size_t>(r); ++i)
            bytes.append(static_cast<const char*>(v[i].iov_base), v[i].iov_len);
        bytes.resize(static_cast<std::size_t>(r));
        recordWrite(fd, bytes.data(), bytes.size(), -1);
    }
    return r;
}

size_t fwrite(const void* buf, size_t size, size_t n, FILE* f) {
    NEXT("fwrite", fwriteFn);
    if (watched(fileno(f)) && fails(kWrite)) {
        markFailed(f);
        return 0;
    }
    return next(buf, size, n, f);
}

int close(int fd) {
    NEXT("close", closeFn);
    if (!watched(fd)) return next(fd);
    setWatched(fd, false);
    const bool failing = fails(kClose);
    const int saved = errno;
    // The descriptor is released whatever close reports.
    const int r = next(fd);
    if (!failing) return r;
    errno = saved;
    return -1;
}

int fclose(FILE* f) {
    NEXT("fclose", fcloseFn);
    const int fd = fileno(f);
    if (!watched(fd)) return next(f);
    setWatched(fd, false);
    const bool failing = fails(kClose);
    const int saved = errno;
    const int r = next(f);
    if (!failing) return r;
    errno = saved;
    return EOF;
}

int fsync(int fd) {
    NEXT("fsync", syncFn);
    return syncCommon(next, fd);
}

int fdatasync(int fd) {
    NEXT("fdatasync", syncFn);
    return syncCommon(next, fd);
}

int rename(const char* from, const char* to) {
    NEXT("rename", renameFn);
    const bool w = underFolder(from) || underFolder(to);
    if (w && fails(kRename)) return -1;
    const int r = next(from, to);
    if (r == 0 && w) recordNames(change::rename, from, to);
    return r;
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    NEXT("renameat", renameatFn);
    const bool w = (fromDir == AT_FDCWD && underFolder(from)) || (toDir == AT_FDCWD && underFolder(to));
    if (w && fails(kRename)) return -1;
    const int r = next(fromDir, from, toDir, to);
    if (r == 0 && w) recordNames(change::rename, from, to);
    return r;
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
    NEXT("renameat2", renameat2Fn);
    const bool w = (fromDir == AT_FDCWD && underFolder(from)) || (toDir == AT_FDCWD && underFolder(to));
    if (!w) return next(fromDir, from, toDir, to, flags);
    const bool swap = (flags & RENAME_EXCHANGE) != 0;
    const change::kind k = swap ? change::exchange : change::rename;
    if (swap && isSwapBack(from, to)) {
        swappedA[0] = swappedB[0] = '\0';
        if (fails(kRestore)) return -1;
        const int r = next(fromDir, from, toDir, to, flags);
        if (r == 0) recordNames(k, from, to);
        return r;
    }
    if (fails(kRename)) return -1;
    const int r = next(fromDir, from, toDir, to, flags);
    if (r == 0 && swap) rememberSwap(from, to);
    if (r == 0) recordNames(k, from, to);
    return r;
}

ssize_t copy_file_range(int in, off64_t* inAt, int out, off64_t* outAt, size_t n, unsigned flags) {
    NEXT("copy_file_range", copyRangeFn);
    if (!watched(in) && !watched(out)) return next(in, inAt, out, outAt, n, flags);
    if (fails(kRestore)) return -1;
    if (out >= 0 && out < maxFd) restoredFd[out].store(true);
    const ssize_t r = next(in, inAt, out, outAt, n, flags);
    if (r > 0 && recording.load()) {
        // What went into out, read back from it.
        static const auto readBack = nextDefinition<preadFn>("pread");
        const long long end =
            outAt != nullptr ? static_cast<long long>(*outAt) : static_cast<long long>(::lseek(out, 0, SEEK_CUR));
        std::string bytes(static_cast<std::size_t>(r), '\0');
        const ssize_t got = readBack(out, &bytes[0], bytes.size(), static_cast<off_t>(end - r));
        bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        recordWrite(out, bytes.data(), bytes.size(), end - r);
    }
    return r;
}

// Recorded only: they give space back, and are neither counted nor failed.
int ftruncate(int fd, off_t length) {
    NEXT("ftruncate", ftruncateFn);
    if (watched(fd) && cutHook != nullptr) cutHook(cutHookData);
    const int r = next(fd, length);
    if (r == 0 && watched(fd) && recording.load())
        record({change::truncate, "", "", fileOf(fd), static_cast<long long>(length), ""});
    return r;
}

int ftruncate64(int fd, off64_t length) {
    NEXT("ftruncate64", ftruncate64Fn);
    if (watched(fd) && cutHook != nullptr) cutHook(cutHookData);
    const int r = next(fd, length);
    if (r == 0 && watched(fd) && recording.load())
        record({change::truncate, "", "", fileOf(fd), static_cast<long long>(length), ""});
    return r;
}

int truncate(const char* path, off_t length) {
    NEXT("truncate", truncateFn);
    const int r = next(path, length);
    if (r == 0 && underFolder(path) && recording.load()) {
        struct stat st;
        if (::stat(path, &st) == 0)
            record({change::truncate, "", "", static_cast<unsigned long long>(st.st_ino),
                    static_cast<long long>(length), ""});
    }
    return r;
}

int unlink(const char* path) {
    NEXT("unlink", unlinkFn);
    const int r = next(path);
    if (r == 0 && underFolder(path)) recordNames(change::unlink, path, nullptr);
    return r;
}

int unlinkat(int dir, const char* path, int flags) {
    NEXT("unlinkat", unlinkatFn);
    const int r = next(dir, path, flags);
    if (r == 0 && (dir == AT_FDCWD || path[0] == '/') && underFolder(path)) recordNames(change::unlink, path, nullptr);
    return r;
}

int link(const char* from, const char* to) {
    NEXT("link", linkFn);
    const int r = next(from, to);
    if (r == 0 && underFolder(to)) recordNames(change::link, from, to);
    return r;
}

// A copy of a watched descriptor is watched.
int dup(int fd) {
    NEXT("dup", dupFn);
    const int r = next(fd);
    if (watched(fd)) setWatched(r, true);
    return r;
}

} // extern "C"

namespace testing_support {

const char* faultName(ioFault f) {
    switch (f) {
    case ioFault::eio:
        return "EIO";
    case ioFault::enospc:
        return "ENOSPC";
    case ioFault::shortWrite:
        return "short write";
    case ioFault::fullDisk:
        return "full disk";
    }
    return "?";
}

void watchFolder(const std::string& path) {
    folderLength = 0;
    if (path.size() >= sizeof folder) return;
    memcpy(folder, path.data(), path.size());
    folder[path.size()] = '\0';
    folderLength = path.size();
}

long ioCallCount() { return calls.load(); }

long ioWriteCount() { return writes.load(); }

long failedIoCount() { return failed.load(); }

std::string firstFailedKind() {
    const int k = firstFailed.load();
    return k == kKinds ? std::string() : kindNames[k];
}

std::string ioCallTally() {
    std::string s;
    for (int k = 0; k < kKinds; ++k) {
        if (byKind[k].load() == 0) continue;
        if (!s.empty()) s += ", ";
        s += std::string(kindNames[k]) + " " + std::to_string(byKind[k].load());
    }
    return s;
}

void failIoAfter(long n, ioFault f, bool all, const std::string& kindName) {
    int k = kKinds;
    for (int i = 0; i < kKinds; ++i)
        if (kindName == kindNames[i]) k = i;
    only.store(k);
    firstFailed.store(kKinds);
    diskFull.store(false);
    fault.store(static_cast<int>(f));
    every.store(all);
    budget.store(n);
}

namespace {
gid_t formerGroups[256];
int formerCount = -1;
} // namespace

bool actAs(uid_t uid, gid_t gid, gid_t member) {
    if (::geteuid() != 0) return false;
    formerCount = ::getgroups(256, formerGroups);
    if (::setgroups(1, &member) != 0 || ::setegid(gid) != 0 || ::seteuid(uid) != 0) {
        actAsSuperuserAgain();
        return false;
    }
    return true;
}

void actAsSuperuserAgain() {
    (void)!::seteuid(0);
    (void)!::setegid(0);
    if (formerCount >= 0) (void)!::setgroups(static_cast<std::size_t>(formerCount), formerGroups);
    formerCount = -1;
}

void failRestores(bool on) { restoresFail.store(on); }

void recordChanges(bool on) {
    if (on) {
        const std::lock_guard<std::mutex> hold(changesMutex);
        if (changes != nullptr) changes->clear();
    }
    recording.store(on);
}

void markChanges() {
    if (recording.load()) record({ioChange::mark, "", "", 0, 0, ""});
}

std::vector<ioChange> recordedChanges() {
    const std::lock_guard<std::mutex> hold(changesMutex);
    return changes != nullptr ? *changes : std::vector<ioChange>();
}

void stopFailingIo() {
    budget.store(-1);
    every.store(false);
    diskFull.store(false);
}

void beforeCuts(void (*hook)(void*), void* data) {
    cutHookData = data;
    cutHook = hook;
}

} // namespace testing_support
