#include "COMMON/util/fileOutput.hpp"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <sched.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "COMMON/util/err.hpp"
#include "COMMON/util/libMutex.hpp"
#include "COMMON/util/threadMessages.hpp"

namespace dravik {

namespace {

// Writes the n bytes at p whole, however many writes the system makes of
// them; false (errno set) when one fails. notice(w) is told of each write
// of w bytes that succeeded.
template <class Notice>
bool writeFully(int fd, const char* p, std::size_t n, Notice&& notice) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            if (w == 0) errno = EIO;
            return false;
        }
        notice(w);
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

// What the writes at the end of a file that appenders lock, the cuts of such
// a file, the list of the locks the threads of the process hold and the list
// of its logs are made under, in the process.
libMutex& endMutex() {
    static libMutex m;
    return m;
}
const madeAtLoad endMutexMade{endMutex};

using endHold = std::lock_guard<libMutex>;

// A thread waits for another thread of the process that holds the lock of a
// file: briefly at first (a message is written in a few microseconds), then
// in longer pauses.
void waitAWhile(unsigned round) noexcept {
    if (round < 32) {
        ::sched_yield();
        return;
    }
    const struct timespec pause = {0, round < 64 ? 20000 : 1000000};
    ::nanosleep(&pause, nullptr);
}

// How long a message waits for the lock of its file while the process holds
// another file's lock, in milliseconds.
constexpr long impatience = 5000;

// Opens path with flags, when it leads to the file dev and ino name: -1
// (errno set) otherwise. Without waiting: a name that came to lead to a pipe
// is not opened for good.
int openSame(const char* path, int flags, dev_t dev, ino_t ino) noexcept {
    if (path[0] == '\0') {
        errno = ENOENT;
        return -1;
    }
    const int d = ::open(path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (d < 0) return -1;
    struct stat st;
    const int now = ::fcntl(d, F_GETFL);
    if (::fstat(d, &st) != 0 || st.st_dev != dev || st.st_ino != ino || now < 0 ||
        ::fcntl(d, F_SETFL, now & ~O_NONBLOCK) != 0) {
        ::close(d);
        // The name leads to another file now.
        errno = ENOENT;
        return -1;
    }
    return d;
}

// The lock of a file written at its end: an exclusive flock(2), which every
// appender of the library takes and holds for a whole append (a log for each
// message), so that no other appender writes at the end of the file between
// the check that the file still ends with an appender's bytes and their cut.
// In the process, a file's lock is one thread's at a time: the lock of a
// file that another thread holds (or is taking) is waited for in the
// process, as the lock of another process's is in flock(2), so that the
// messages and the appends of several threads go one after the other too.
// A thread takes it once: another of its appenders of the same file (the
// message file, while the thread appends cards to it) goes on under it, and
// is done before it.
//
// Why flock(2), and neither POSIX (fcntl) record locks nor open file
// description (OFD) locks: a POSIX lock belongs to the process, and every
// lock the process holds on a file goes as soon as it closes any descriptor
// of that file (a reader of the library that reads the file, the copy of the
// descriptor an append closes after itself), so that an append would lose
// its lock halfway without knowing it; on NFS, flock(2) is carried out by
// POSIX locks of the whole file, which the process's own POSIX lock would
// meet. An OFD lock belongs to the open file description, as a flock(2) lock
// does: a forked child shares it just the same, and it would bring nothing
// but byte ranges, which appends at the end of a file do not need, while
// other programs (flock(1), the usual tools) take the whole file's flock(2).
//
// A flock(2) lock belongs to the open file description, which a forked child
// shares with its parent: through it, the child would be granted the lock
// its parent holds, and its unlock would give the parent's lock back. A
// process that did not open the file opens it again, through the name the
// system gives the descriptor (/proc/self/fd) or, where that fails (no /proc
// mounted), through the file's name, when it still leads to the file; it
// writes and locks it through that description of its own from then on: the
// locks of the two descriptions exclude each other as those of two
// processes. Where neither can be opened for writing (a file made read-only
// after its opening, for a process that is not the superuser), a description
// opened to read the file is locked, and the writes go on through the one it
// shares: its writes and its cuts are then made under its lock alone, never
// without it. Where no description at all can be had (the file removed or
// renamed, or made unreadable and unwritable, with no /proc), the process
// does not write the file: take fails and says so (mayWriteUnlocked()).
class appendLock {
    // claimed: in the process, while the thread waits for flock(2).
    enum holding { none, claimed, own, shared };

public:
    ~appendLock() { closeLockDescription(); }
    // The file open on descriptor under the name given (opened again by its
    // name in a forked child that cannot open it otherwise), whose lock is to
    // be taken; false for one that is no regular file, which has none.
    bool identify(int descriptor, const std::string& fileName) noexcept {
        closeLockDescription();
        state = none;
        patienceSpent = false;
        struct stat st;
        fd = ::fstat(descriptor, &st) == 0 && S_ISREG(st.st_mode) ? descriptor : -1;
        dev = st.st_dev;
        ino = st.st_ino;
        opener = ::getpid();
        // The name, made absolute: the process may change its folder since.
        name[0] = '\0';
        std::size_t at = 0;
        if (fileName[0] != '/' && ::getcwd(name, sizeof name) != nullptr) {
            at = std::strlen(name);
            if (at + 1 < sizeof name) name[at++] = '/';
        }
        if (at + fileName.size() < sizeof name) {
            std::memcpy(name + at, fileName.c_str(), fileName.size() + 1);
        } else {
            name[0] = '\0';
        }
        return fd >= 0;
    }
    // Takes the lock, waiting for the appender that holds it (another
    // thread's, then another process's); impatient, for a few seconds only
    // (a thread that holds a lock must not wait for another thread or
    // process that waits for it), and once such a wait ran out, the
    // impatient ones after it only try, until the lock is had again: a
    // message waits that long at most, its opening included. False when the
    // lock cannot be had: the file is then written without it, and nothing of
    // it is ever cut; a process that shares the description it writes
    // through with another (mayWriteUnlocked() false) then does not write it.
    bool take(bool patient) noexcept {
        if (fd < 0) return false;
        // The deadline of an impatient wait, from its first refusal (in the
        // process or by flock(2)).
        std::chrono::steady_clock::time_point deadline{};
        bool waiting = false;
        if (!claim(patient, waiting, deadline)) return false;
        if (state != claimed) return true;
        if (opener != ::getpid() && !openAgain()) {
            leaveHolders();
            return false;
        }
        const int through = lockFd >= 0 ? lockFd : fd;
        for (;;) {
            if (::flock(through, LOCK_EX | (patient ? 0 : LOCK_NB)) == 0) break;
            if (errno == EINTR) continue;
            failure = errno;
            if (errno != EWOULDBLOCK || spent(patient, waiting, deadline)) {
                leaveHolders();
                return false;
            }
            const struct timespec pause = {0, 2000000};
            ::nanosleep(&pause, nullptr);
        }
        patienceSpent = false;
        const endHold hold(endMutex());
        state = own;
        return true;
    }
    // Gives the lock back, through descriptor (the file's, or a copy of it),
    // or the description this process opened to lock the file: the calling
    // thread's alone.
    void release(int descriptor) noexcept {
        if (!held()) return;
        const endHold hold(endMutex());
        if (state == own) (void)!::flock(lockFd >= 0 ? lockFd : descriptor, LOCK_UN);
        leave();
    }
    // Whether the calling thread holds it.
    bool held() const {
        return state.load(std::memory_order_relaxed) != none &&
               ::pthread_equal(taker.load(std::memory_order_relaxed), ::pthread_self()) != 0;
    }
    // Whether the file has a lock (a regular file).
    bool lockable() const { return fd >= 0; }
    // Whether the process may write the file without its lock: a file that
    // has none, or one written through a description of the process's own;
    // not one whose description it shares with another process (written
    // under the lock only).
    bool mayWriteUnlocked() const { return fd < 0 || (lockFd < 0 && opener == ::getpid()); }
    // Whether the writes go through a description shared with another
    // process (the lock taken through one of its own): where they land is
    // not told by the offset of the description, which the other moves too.
    bool writesShared() const { return lockFd >= 0; }
    // The cause of the last failure to take the lock.
    int cause() const { return failure; }
    // The description opened to lock the file is closed: the file is.
    void closeLockDescription() noexcept {
        if (lockFd >= 0) ::close(lockFd);
        lockFd = -1;
    }
    // Whether the calling thread holds the lock of a file.
    static bool anyHeld() noexcept {
        const pthread_t self = ::pthread_self();
        const endHold hold(endMutex());
        for (const appendLock* h = holders; h != nullptr; h = h->next)
            if (h->state == own && ::pthread_equal(h->taker, self)) return true;
        return false;
    }
    // In a child just forked, under endMutex: the locks the list names are
    // those of the parent (its description's, or taken by a thread the child
    // does not have), which the child never took. They are held no more,
    // and nothing of them is ever given back from the child.
    static void forgetAtFork() noexcept {
        for (appendLock* h = holders; h != nullptr;) {
            appendLock* const after = h->next;
            h->state = none;
            h->next = nullptr;
            h = after;
        }
        holders = nullptr;
    }

private:
    // The file, in the process, for the calling thread: at once where no
    // other thread holds or takes its lock (the lock is then claimed, or,
    // where the thread holds it already through another appender, shared),
    // else once that thread is done with it, waited for as flock(2) is.
    bool claim(bool patient, bool& waiting, std::chrono::steady_clock::time_point& deadline) noexcept {
        const pthread_t self = ::pthread_self();
        for (unsigned round = 0;; ++round) {
            {
                const endHold hold(endMutex());
                bool other = false, mine = false;
                for (const appendLock* h = holders; h != nullptr; h = h->next) {
                    if (h->dev != dev || h->ino != ino) continue;
                    if (!::pthread_equal(h->taker, self)) {
                        other = true;
                    } else if (h == this) {
                        // Taken by this thread already.
                        return true;
                    } else if (h->state == own) {
                        mine = true;
                    }
                }
                if (!other) {
                    joinHolders(mine ? shared : claimed, self);
                    return true;
                }
            }
            if (spent(patient, waiting, deadline)) {
                failure = EWOULDBLOCK;
                return false;
            }
            waitAWhile(round);
        }
    }
    // An impatient wait for the lock: whether it has run out (and, once run
    // out, every impatient wait after it until the lock is had again).
    bool spent(bool patient, bool& waiting, std::chrono::steady_clock::time_point& deadline) noexcept {
        if (patient) return false;
        const auto now = std::chrono::steady_clock::now();
        if (!waiting) deadline = now + std::chrono::milliseconds(impatience);
        waiting = true;
        if (patienceSpent || now >= deadline) {
            patienceSpent = true;
            return true;
        }
        return false;
    }
    // Listed among the locks the threads of the process hold (under
    // endMutex).
    void joinHolders(holding how, pthread_t self) noexcept {
        next = holders;
        holders = this;
        taker = self;
        state = how;
    }
    // Taken off that list (under endMutex).
    void leave() noexcept {
        appendLock** at = &holders;
        while (*at != nullptr && *at != this) at = &(*at)->next;
        if (*at != nullptr) *at = next;
        next = nullptr;
        state = none;
    }
    void leaveHolders() noexcept {
        const endHold hold(endMutex());
        leave();
    }

    // The file, opened again by this process (through the name the system
    // gives the descriptor, which leads to the file even once renamed or
    // removed, or through its name), takes the place of the description it
    // shares with the process that opened it, under the same descriptor; or,
    // where it can only be read, is kept beside it to be locked. False (the
    // cause kept) when it cannot be opened at all.
    bool openAgain() noexcept {
        // One a parent opened to lock the file is its own.
        closeLockDescription();
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0) {
            failure = errno;
            return false;
        }
        char proc[32];
        std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
        const int writing = flags & (O_ACCMODE | O_APPEND);
        int again = openSame(proc, writing, dev, ino);
        if (again < 0) again = openSame(name, writing, dev, ino);
        if (again >= 0) {
            const bool placed = ::dup3(again, fd, O_CLOEXEC) == fd;
            failure = errno;
            ::close(again);
            if (placed) opener = ::getpid();
            return placed;
        }
        again = openSame(proc, O_RDONLY, dev, ino);
        if (again < 0) again = openSame(name, O_RDONLY, dev, ino);
        if (again < 0) {
            failure = errno;
            return false;
        }
        lockFd = again;
        opener = ::getpid();
        return true;
    }

    // Read by other threads (under endMutex but for the thread that holds
    // it): the thread that holds the lock, and how.
    std::atomic<holding> state{none};
    std::atomic<pthread_t> taker{};
    int fd = -1;
    // A description of the file this process opened to lock it, where it
    // writes through one it shares.
    int lockFd = -1;
    dev_t dev = 0;
    ino_t ino = 0;
    // The process whose description of the file fd is.
    pid_t opener = 0;
    std::atomic<int> failure{0};
    // An impatient wait ran out since the lock was last had.
    std::atomic<bool> patienceSpent{false};
    char name[PATH_MAX];
    appendLock* next = nullptr;
    static appendLock* holders;
};

appendLock* appendLock::holders = nullptr;

} // namespace

// The buffer of the stream: blocks of the file go out through write(2),
// each completed however many writes the system makes of it. A log takes
// whole messages (logMessage, or each piece its stream is given): each goes
// out in one write, under the lock of the file, so that the messages of
// several threads and of several writers of one file never interleave; any
// number of threads may write messages to a log at once. Any other buffer
// is one thread's.
class fileOutput::fdBuffer : public std::streambuf {
public:
    static constexpr std::size_t size = std::size_t(1) << 16;

    ~fdBuffer() override { listAsLog(false); }

    // The storage, taken before a file is made: a failure to take it then
    // leaves no file behind. A log needs none.
    void prepare(bool log) {
        if (log || space) return;
        space.reset(new char[size]);
        capacity = size;
    }
    char* storage() { return space.get(); }
    appendLock& endLock() { return lock; }
    // tracked: where each write lands is noted (a file others may write
    // too); log: every message is written out at once, under the lock of
    // the file, and one that fails is taken back whole from the file.
    void attach(int descriptor, bool tracked, bool log) {
        listAsLog(log);
        fd = descriptor;
        failedWrite = false;
        console = nullptr;
        error = 0;
        left = stays::nothing;
        track = tracked;
        lines = log;
        total = 0;
        runStart = runEnd = -1;
        runWhole = true;
        if (lines) {
            setp(nullptr, nullptr);
        } else {
            setp(space.get(), space.get() + capacity);
        }
    }
    // Drops what is buffered and the storage; what was noted stays.
    void detach() noexcept {
        listAsLog(false);
        setp(nullptr, nullptr);
        space.reset();
        capacity = 0;
        const std::lock_guard<libMutex> hold(users);
        fd = -1;
    }
    // A log ended: true where other threads still write their messages out
    // to it (after a failed write), the last of them then closing
    // descriptor, which they write through, and the description its lock is
    // taken through; false, no message going out to it any more, when none
    // does.
    bool handOver(int descriptor) noexcept {
        const std::lock_guard<libMutex> hold(users);
        if (flying == 0) {
            fd = -1;
            return false;
        }
        closing = descriptor;
        return true;
    }
    void fallBackTo(messageOutlet* to) { console = to; }
    bool failed() const { return failedWrite; }
    int failure() const { return error; }
    // A log: what stays in the file of the message whose write failed.
    stays leftOver() const { return left; }
    long long bytesWritten() const { return total; }
    // The bytes written, when they lie back to back in the file: [from, to).
    bool run(long long& from, long long& to) const {
        if (total == 0 || !runWhole) return false;
        from = runStart;
        to = runEnd;
        return true;
    }
    // Writes out what is buffered (a log holds nothing); false once a write
    // has failed.
    bool drain() {
        if (lines) return !failedWrite;
        const std::size_t n = static_cast<std::size_t>(pptr() - pbase());
        if (n > 0) {
            if (!failedWrite && !writeOut(pbase(), n)) fail();
            // After a failure the put area stays empty, so that every
            // character reaches overflow, which refuses it.
            if (space && !failedWrite) setp(space.get(), space.get() + capacity);
        }
        return !failedWrite;
    }
    // Writes the n bytes at p at once, noted as the others; false (the cause
    // kept) when it fails.
    bool put(const char* p, std::size_t n) {
        if (writeOut(p, n)) return true;
        failedWrite = true;
        return false;
    }

    // A log: the n bytes at p as one message, in one write under the lock
    // of the file. Once a write of the log failed (this one or an earlier
    // one), or the log ended, the message goes whole to the console: true
    // once it is there or in the file, false when it is lost.
    bool logMessage(const char* p, std::size_t n) noexcept {
        bool toFile = false;
        {
            const std::lock_guard<libMutex> hold(users);
            if (fd >= 0 && !failedWrite) {
                ++flying;
                toFile = true;
            }
        }
        if (toFile) {
            const bool ok = writeMessage(p, n);
            const std::lock_guard<libMutex> hold(users);
            --flying;
            if (!ok) failedWrite = true;
            if (flying == 0 && closing >= 0) closeHandedOver();
            if (ok) return true;
        }
        return console != nullptr && console->send(p, n);
    }

protected:
    // A log writes each piece as a message of its own; after a failed
    // write, anything else turns the stream bad.
    int_type overflow(int_type c) override {
        const bool end = traits_type::eq_int_type(c, traits_type::eof());
        if (lines) {
            const char ch = traits_type::to_char_type(c);
            if (end) return sync() == 0 ? traits_type::not_eof(c) : traits_type::eof();
            return logMessage(&ch, 1) ? c : traits_type::eof();
        }
        if (failedWrite || !drain()) return traits_type::eof();
        if (end) return traits_type::not_eof(c);
        if (pptr() == epptr()) return traits_type::eof();
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
        return c;
    }

    std::streamsize xsputn(const char* s, std::streamsize n) override {
        if (n <= 0) return 0;
        const std::size_t count = static_cast<std::size_t>(n);
        if (lines) return logMessage(s, count) ? n : 0;
        if (failedWrite) return 0;
        if (count > static_cast<std::size_t>(epptr() - pptr())) {
            if (!drain()) return 0;
            if (count >= size / 2 || pptr() == nullptr) {
                if (writeOut(s, count)) return n;
                fail();
                return 0;
            }
        }
        std::memcpy(pptr(), s, count);
        pbump(static_cast<int>(count));
        return n;
    }

    int sync() override {
        if (lines) return failedWrite && console == nullptr ? -1 : 0;
        return drain() ? 0 : -1;
    }

private:
    // The log handed over by its ending, once no thread writes to it any
    // more (under users).
    void closeHandedOver() noexcept {
        lock.closeLockDescription();
        fd = -1;
        ::close(closing);
        closing = -1;
    }

    // A message of a log goes out in one write, under the lock of its file,
    // which it takes for itself; where the description it goes through is
    // shared with another process, never without it. The writes of the
    // messages of a log go one at a time (a file without a lock has no
    // other turn).
    bool writeMessage(const char* p, std::size_t n) {
        // A thread that holds a mutex of the library (an error printed while
        // a table is locked) waits a few seconds at most: the appender that
        // holds the file's lock may be waiting for that mutex.
        const bool locked = lock.take(!appendLock::anyHeld() && !libMutex::anyHeldHere());
        bool ok = false;
        {
            const std::lock_guard<libMutex> turn(writing);
            if (locked || lock.mayWriteUnlocked()) {
                ok = writeOut(p, n);
            } else {
                error = lock.cause();
                left = stays::unwritten;
            }
        }
        if (locked) lock.release(fd);
        return ok;
    }

    bool writeOut(const char* p, std::size_t n) {
        if (fd < 0) {
            error = EBADF;
            return false;
        }
        blockStart = blockEnd = -1;
        blockWhole = true;
        std::unique_lock<libMutex> inProcess(endMutex(), std::defer_lock);
        if (track && lock.lockable()) inProcess.lock();
        sharedBase = -1;
        struct stat st;
        if (track && lock.writesShared() && ::fstat(fd, &st) == 0) sharedBase = static_cast<long long>(st.st_size);
        const bool ok = writeFully(fd, p, n, [this](ssize_t w) { note(w); });
        if (!ok) {
            error = errno;
            // The part of the message the log took is given back, so that
            // each message is either in the file or on the console, whole;
            // where it cannot be, what stays is told.
            if (lines && blockEnd >= 0) left = takeBack(fd, lock.held(), blockWhole, blockStart, blockEnd);
        }
        return ok;
    }

    // A write of w bytes went out: where it landed, for a file that others
    // may extend at the same time (the offset is this writer's own).
    void note(ssize_t w) {
        total += w;
        if (!track) return;
        // Under the lock, through a shared description, the file grows by
        // this writer's bytes alone, from the length it had: the cut checks
        // that it ends where they end.
        off_t end = -1;
        if (!lock.writesShared()) {
            end = ::lseek(fd, 0, SEEK_CUR);
        } else if (sharedBase >= 0) {
            end = static_cast<off_t>((blockEnd < 0 ? sharedBase : blockEnd) + w);
        }
        if (end < 0) {
            runWhole = blockWhole = false;
            return;
        }
        const long long start = static_cast<long long>(end) - w;
        if (runEnd >= 0 && start != runEnd) runWhole = false;
        if (runEnd < 0) runStart = start;
        runEnd = end;
        if (blockEnd >= 0 && start != blockEnd) blockWhole = false;
        if (blockEnd < 0) blockStart = start;
        blockEnd = end;
    }

    // A write of a file (not a log) failed: what is printed after is
    // refused.
    void fail() {
        failedWrite = true;
        setp(nullptr, nullptr);
    }

    // Puts the buffer on the list of the logs of the process (log), or takes
    // it off.
    void listAsLog(bool log) noexcept {
        if (listed == log) return;
        const endHold hold(endMutex());
        if (log) {
            nextLog = logs;
            logs = this;
        } else {
            fdBuffer** at = &logs;
            while (*at != nullptr && *at != this) at = &(*at)->nextLog;
            if (*at != nullptr) *at = nextLog;
        }
        listed = log;
    }

    std::unique_ptr<char[]> space;
    std::size_t capacity = 0;
    // A log: what the threads writing messages out, the failure of a write
    // and the end of the log are changed under; the turn of the writes.
    libMutex users;
    libMutex writing;
    appendLock lock;
    int fd = -1;
    std::atomic<bool> failedWrite{false};
    // Set by the threads that write messages out, read by the ending.
    std::atomic<int> error{0};
    std::atomic<stays> left{stays::nothing};
    // A log: the threads writing a message out, and the descriptor the
    // last of them closes (handOver); under users.
    int flying = 0;
    int closing = -1;
    messageOutlet* console = nullptr;
    bool track = false;
    bool lines = false;
    long long total = 0;
    long long runStart = -1, runEnd = -1;
    bool runWhole = true;
    long long blockStart = -1, blockEnd = -1;
    bool blockWhole = true;
    // Writes through a description another process shares: the length of
    // the file before them, -1 when unknown.
    long long sharedBase = -1;
    bool listed = false;
    fdBuffer* nextLog = nullptr;
    static fdBuffer* logs;

    // A fork: every mutex of the library is taken by the forking thread
    // before it and given back after it (libMutex), so that the child finds
    // the library's state whole; in the child, before they are given back,
    // the locks the threads of the process held are forgotten
    // (appendLock::forgetAtFork), and no thread writes a message to a log
    // any more (one handed over is closed). So no child waits for a thread
    // it does not have, and none holds a lock it did not take.
    static void putRightInChild() noexcept {
        appendLock::forgetAtFork();
        for (fdBuffer* b = logs; b != nullptr; b = b->nextLog) {
            b->flying = 0;
            if (b->closing >= 0) b->closeHandedOver();
        }
    }
    static const bool forkHandled;
};

fileOutput::fdBuffer* fileOutput::fdBuffer::logs = nullptr;

const bool fileOutput::fdBuffer::forkHandled = libMutex::atForkInChild(&fileOutput::fdBuffer::putRightInChild);

namespace {

// The folder of a path ("." for a bare name).
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a name leads to through its symbolic links, the last of which
// may be dangling: the name itself when it is no link. False (errno set)
// for a loop of links.
bool followLinks(const std::string& fileName, std::string& to) {
    to = fileName;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(to.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        char link[PATH_MAX];
        const ssize_t n = ::readlink(to.c_str(), link, sizeof link);
        if (n < 0) return false;
        if (n == 0 || static_cast<std::size_t>(n) == sizeof link) {
            errno = n == 0 ? ENOENT : ENAMETOOLONG;
            return false;
        }
        const std::string next(link, static_cast<std::size_t>(n));
        if (next[0] == '/' || to.find('/') == std::string::npos) {
            to = next;
        } else {
            const std::string folder = folderOf(to);
            to = (folder == "/" ? "" : folder) + "/" + next;
        }
    }
    errno = ELOOP;
    return false;
}

// A temporary beside target, created exclusively with the given mode, under
// "<name>.writing" or the next free name; a name too long for the suffix is
// cut short at its end (at the start of a character of UTF-8) to make room.
int createTemporary(const std::string& target, mode_t mode, std::string& name) {
    const std::size_t slash = target.find_last_of('/');
    const std::string head = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string base = target.substr(head.size());
    long longest = ::pathconf(folderOf(target).c_str(), _PC_NAME_MAX);
    if (longest <= 0) longest = NAME_MAX;
    const std::size_t most = static_cast<std::size_t>(longest);
    if (base.size() > most) {
        errno = ENAMETOOLONG;
        return -1;
    }
    for (int n = 0; n < 1000; ++n) {
        const std::string suffix = ".writing" + (n > 0 ? std::to_string(n) : std::string());
        std::size_t kept = base.size();
        if (kept + suffix.size() > most) {
            kept = most > suffix.size() ? most - suffix.size() : 0;
            while (kept > 0 && (static_cast<unsigned char>(base[kept]) & 0xC0) == 0x80) --kept;
        }
        name = head + base.substr(0, kept) + suffix;
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) return fd;
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

// The folder of path, opened to be synced: -1 (errno set) when it cannot
// be.
int openFolder(const std::string& path) { return ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

// Makes the names of the folder of path durable: false (errno set) when the
// sync fails. A folder its user may write but not read cannot be synced by
// him, and is passed over.
bool syncFolderOf(const std::string& path) {
    const int folder = openFolder(path);
    if (folder < 0) return errno == EACCES;
    const bool ok = ::fsync(folder) == 0;
    const int e = errno;
    ::close(folder);
    errno = e;
    return ok;
}

// Where the file system can swap two names: a file is put in the place of
// another while the other is kept under its name, to be put back.
bool cannotSwap(int e) { return e == EINVAL || e == ENOSYS || e == ENOTSUP || e == EOPNOTSUPP || e == ENOENT; }

} // namespace

fileOutput::fileOutput() : buf(new fdBuffer), out(nullptr) {}

fileOutput::~fileOutput() { undo(); }

std::streambuf* fileOutput::buffer() { return buf.get(); }

void fileOutput::fallBackTo(messageOutlet* console) { buf->fallBackTo(console); }

bool fileOutput::writeMessage(const char* p, std::size_t n) { return buf->logMessage(p, n); }

bool fileOutput::failed() const { return buf->failed(); }

// The failure of the call just made.
bool fileOutput::fail() {
    error = errno;
    return false;
}

void fileOutput::reset() {
    error = 0;
    keptAside = replacedLeft = byName = appending = false;
    appendLeft = stays::nothing;
    asideFd = -1;
    formerSize = 0;
}

void fileOutput::attach() {
    buf->attach(fd, how == way::appended || how == way::log, how == way::log);
    out.rdbuf(buf.get());
    out.clear();
    opened = true;
}

bool fileOutput::open(const std::string& fileName, mode m) {
    undo();
    reset();
    buf->prepare(false);
    std::string to;
    if (!followLinks(fileName, to)) return fail();
    struct stat seen;
    const bool exists = ::stat(to.c_str(), &seen) == 0;
    if (exists && !S_ISREG(seen.st_mode)) {
        how = way::device;
        target = written = fileName;
        fd = ::open(fileName.c_str(), O_WRONLY | O_CLOEXEC | (m == mode::append ? O_APPEND : 0));
        if (fd < 0) return fail();
        attach();
        return true;
    }
    target = to;
    appending = m == mode::append;
    if (!openRegular(m, exists, seen)) return false;
    attach();
    return true;
}

bool fileOutput::openRegular(mode m, bool exists, const struct stat& seen) {
    if (exists && ::access(target.c_str(), W_OK) != 0) return fail();
    if (exists && m == mode::append) {
        how = way::appended;
        written = target;
        fd = ::open(target.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        return (fd >= 0 && lockAtEnd(true, target)) || fail();
    }
    how = way::temporary;
    // A temporary that is to take the mode of an existing file is kept to
    // its owner until it has it; a new file takes the usual mode, with the
    // umask of the process.
    fd = createTemporary(target, exists ? 0600 : 0666, written);
    if (fd < 0) return fail();
    if (!exists || keepOwner(seen)) return true;
    const bool inPlace = error == EPERM || error == EINVAL;
    if (inPlace && copyAside()) return true;
    if (fd >= 0) ::close(fd);
    if (asideFd >= 0) ::close(asideFd);
    fd = asideFd = -1;
    ::unlink(how == way::inPlace ? aside.c_str() : written.c_str());
    return false;
}

// Takes the lock of the file just opened on fd to be written at its end,
// kept for the whole append or given back at once; a file that has none is
// written without it. False (errno set, the descriptor closed) for a file
// removed while this writer waited for its lock: an appender that made it
// takes it back, under its lock, when its name cannot be made durable.
bool fileOutput::lockAtEnd(bool keep, const std::string& name) {
    appendLock& lock = buf->endLock();
    if (!lock.identify(fd, name) || !lock.take(!appendLock::anyHeld())) return true;
    struct stat st;
    if (::fstat(fd, &st) == 0 && st.st_nlink == 0) {
        lock.release(fd);
        ::close(fd);
        fd = -1;
        errno = ENOENT;
        return false;
    }
    if (!keep) lock.release(fd);
    return true;
}

// The temporary takes the owner, the group and the mode of the file it is
// to replace.
bool fileOutput::keepOwner(const struct stat& old) {
    struct stat now;
    if (::fstat(fd, &now) != 0) return fail();
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) && ::fchown(fd, old.st_uid, old.st_gid) != 0)
        return fail();
    // After the owner: a change of owner clears the set-id bits.
    return ::fchmod(fd, old.st_mode & 07777) == 0 || fail();
}

// The file is to be written in place: the temporary, still the writer's
// own, takes a copy of what it holds.
bool fileOutput::copyAside() {
    how = way::inPlace;
    asideFd = fd;
    aside = written;
    written = target;
    fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return fail();
    char* const space = buf->storage();
    off_t at = 0;
    for (;;) {
        const ssize_t r = ::pread(fd, space, fdBuffer::size, at);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return fail();
        if (r == 0) break;
        if (!writeFully(asideFd, space, static_cast<std::size_t>(r), [](ssize_t) {})) return fail();
        at += r;
    }
    formerSize = static_cast<long long>(at);
    // The copy and its name are made durable before the first byte of the
    // file is overwritten: a power loss then leaves the former content in
    // one of them.
    return (::fsync(asideFd) == 0 && syncFolderOf(aside)) || fail();
}

bool fileOutput::openForName(const std::string& fileName) {
    undo();
    struct stat seen;
    if (::stat(fileName.c_str(), &seen) == 0 && !S_ISREG(seen.st_mode)) {
        // Written by the writer as it is, with nothing held open here: a
        // pipe opened for writing would wait for its reader.
        reset();
        how = way::device;
        byName = opened = true;
        target = written = fileName;
        return true;
    }
    if (!open(fileName, mode::replace)) return false;
    byName = true;
    return true;
}

bool fileOutput::openLog(const std::string& fileName, mode m) {
    undo();
    reset();
    buf->prepare(true);
    how = way::log;
    target = written = fileName;
    std::string to;
    if (!followLinks(fileName, to)) return fail();
    const int flags = O_WRONLY | O_CLOEXEC | O_APPEND | (m == mode::append ? 0 : O_TRUNC);
    // A log that does not exist is made, exclusively, and its name made
    // durable at once: a power loss after its closing leaves it.
    bool made = false;
    fd = ::open(to.c_str(), flags);
    if (fd < 0 && errno == ENOENT) {
        fd = ::open(to.c_str(), flags | O_CREAT | O_EXCL, 0666);
        made = fd >= 0;
        if (fd < 0 && errno == EEXIST) fd = ::open(to.c_str(), flags);
    }
    if (fd < 0) return fail();
    if (made && !syncFolderOf(to)) {
        fail();
        ::close(fd);
        fd = -1;
        ::unlink(to.c_str());
        (void)!syncFolderOf(to);
        return false;
    }
    if (!lockAtEnd(false, to)) return fail();
    attach();
    return true;
}

bool fileOutput::finish() {
    if (!opened) return false;
    if (byName && how == way::device) {
        opened = false;
        return true;
    }
    if (how == way::temporary) return finishTemporary();
    if (how == way::inPlace) return finishInPlace();
    // A device, a log or an appended file: written where it is.
    bool ok = buf->drain();
    if (!ok) {
        error = buf->failure();
        appendLeft = buf->leftOver();
    }
    struct stat st;
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    // A log keeps what it took, synced, after a failed write too.
    if ((ok || how == way::log) && regular && ::fsync(fd) != 0 && ok) ok = fail();
    if (!ok && how == way::appended) {
        undo();
        return false;
    }
    if (how == way::appended) return closeAppended();
    const bool closed = release();
    return closed && ok;
}

// The file is closed, finished: false when the close fails. A log that
// other threads still write to (after a failed write) is closed by the last
// of them.
bool fileOutput::release() {
    if (buf->handOver(fd)) {
        fd = -1;
        opened = false;
        return true;
    }
    buf->detach();
    if (!buf->endLock().held()) buf->endLock().closeLockDescription();
    const int descriptor = fd;
    fd = -1;
    opened = false;
    return ::close(descriptor) == 0 || fail();
}

// An appended file is closed with its lock held through a copy of its
// descriptor: where the system reports a full disk only on closing, nothing
// is known to be in the file, and what was appended is cut off.
bool fileOutput::closeAppended() {
    appendLock& lock = buf->endLock();
    const int spare = lock.held() ? ::dup(fd) : -1;
    if (release()) {
        lock.release(spare);
        if (spare >= 0) ::close(spare);
        return true;
    }
    fd = spare;
    undoAppended();
    lock.release(fd);
    if (fd >= 0) ::close(fd);
    fd = -1;
    return false;
}

bool fileOutput::finishTemporary() {
    bool ok = byName || buf->drain();
    if (!ok) error = buf->failure();
    if (ok && ::fsync(fd) != 0) ok = fail();
    if (!ok) {
        undo();
        return false;
    }
    if (appending) return placeAppended();
    if (!release()) {
        ::unlink(written.c_str());
        return false;
    }
    // The folder, to be synced after the renaming: taken first, so that a
    // failure to take it changes nothing. A folder its user may write but
    // not read cannot be synced by him; the file is complete all the same.
    const int folder = openFolder(target);
    if (folder < 0 && errno != EACCES) {
        fail();
        ::unlink(written.c_str());
        return false;
    }
    // An existing file is swapped with the temporary rather than renamed
    // over: it stays under the temporary's name until the folder is synced.
    struct stat st;
    bool there = ::lstat(target.c_str(), &st) == 0;
    bool swapped = false;
    int failure = 0;
    if (there && S_ISREG(st.st_mode)) {
        swapped = ::renameat2(AT_FDCWD, written.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0;
        if (!swapped) failure = errno;
        if (!swapped && failure == ENOENT) there = false;
    }
    if (!swapped && failure != 0 && !cannotSwap(failure)) {
        errno = failure;
    } else if (swapped || ::rename(written.c_str(), target.c_str()) == 0) {
        return syncFolder(folder, swapped, there && !swapped);
    }
    fail();
    if (folder >= 0) ::close(folder);
    ::unlink(written.c_str());
    return false;
}

// An append that made the file: the temporary takes the file's name only
// while no file has it, under the lock of the file, held until the name is
// durable (an appender that opens the file meanwhile waits, and finds it
// gone should it be taken back). Where another appender made the file
// meanwhile, what was written goes at its end: a swap would remove the
// other's bytes.
bool fileOutput::placeAppended() {
    appendLock& lock = buf->endLock();
    const std::string temporary = written;
    const int spare = ::dup(fd);
    if (spare < 0) {
        fail();
        undo();
        return false;
    }
    if (lock.identify(spare, target)) lock.take(true);
    const auto giveUp = [&] {
        lock.release(spare);
        ::close(spare);
        ::unlink(temporary.c_str());
        return false;
    };
    if (!release()) return giveUp();
    const int folder = openFolder(target);
    if (folder < 0 && errno != EACCES) {
        fail();
        return giveUp();
    }
    int moved = ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
    if (moved != 0 && errno != ENOENT && cannotSwap(errno)) {
        moved = ::link(temporary.c_str(), target.c_str());
        if (moved == 0) ::unlink(temporary.c_str());
    }
    if (moved != 0) {
        const int failure = errno;
        if (folder >= 0) ::close(folder);
        lock.release(spare);
        if (failure == EEXIST) return appendAtEnd(spare, temporary);
        errno = failure;
        fail();
        return giveUp();
    }
    const bool durable = folder < 0 || ::fsync(folder) == 0 || fail();
    if (!durable) {
        ::unlink(target.c_str());
        (void)!::fsync(folder);
    }
    if (folder >= 0) ::close(folder);
    lock.release(spare);
    ::close(spare);
    return durable;
}

// Another appender made the file while this one wrote its temporary (open
// on from): what was written goes at the end of the file, as any append.
bool fileOutput::appendAtEnd(int from, const std::string& temporary) {
    how = way::appended;
    written = target;
    fd = ::open(target.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    bool ok = (fd >= 0 && lockAtEnd(true, target)) || fail();
    if (ok) {
        buf->attach(fd, true, false);
        opened = true;
        char block[8192];
        for (off_t at = 0; ok;) {
            const ssize_t r = ::pread(from, block, sizeof block, at);
            if (r < 0 && errno == EINTR) continue;
            if (r == 0) break;
            if (r < 0) {
                ok = fail();
            } else if (!buf->put(block, static_cast<std::size_t>(r))) {
                error = buf->failure();
                ok = false;
            }
            at += r > 0 ? r : 0;
        }
    }
    ::close(from);
    ::unlink(temporary.c_str());
    if (!ok) {
        undo();
        return false;
    }
    return finish();
}

// The renaming is made durable: the folder is synced. Should that fail, the
// former file is put back (swapped, it is under the temporary's name), a new
// one removed, and the folder synced once more, so that a failure that
// passed leaves it durably as it was; one renamed over (a file system that
// cannot swap names) is lost, and the new file stays.
bool fileOutput::syncFolder(int folder, bool swapped, bool replaced) {
    if (folder < 0 || ::fsync(folder) == 0) {
        if (folder >= 0) ::close(folder);
        if (swapped) ::unlink(written.c_str());
        return true;
    }
    fail();
    if (swapped) {
        if (::renameat2(AT_FDCWD, written.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
            ::unlink(written.c_str());
        } else {
            keptAside = true;
            aside = written;
        }
    } else if (replaced) {
        replacedLeft = true;
    } else {
        ::unlink(target.c_str());
    }
    (void)!::fsync(folder);
    ::close(folder);
    return false;
}

bool fileOutput::finishInPlace() {
    bool ok = byName || buf->drain();
    if (!ok) error = buf->failure();
    // The former content beyond what was written is cut off (a writer by
    // name empties the file itself).
    if (ok && !byName && ::ftruncate(fd, static_cast<off_t>(buf->bytesWritten())) != 0) ok = fail();
    if (ok && ::fsync(fd) != 0) ok = fail();
    if (!ok) {
        undo();
        return false;
    }
    buf->detach();
    opened = false;
    // Where the system reports a full disk only on closing, the former
    // content is put back through a descriptor of its own.
    const int spare = ::dup(fd);
    const int descriptor = fd;
    fd = -1;
    if (::close(descriptor) != 0) {
        fail();
        putBack(spare >= 0 ? spare : ::open(target.c_str(), O_WRONLY | O_CLOEXEC));
        return false;
    }
    if (spare >= 0) ::close(spare);
    ::close(asideFd);
    asideFd = -1;
    ::unlink(aside.c_str());
    return true;
}

// The former content of a file written in place is copied back into it from
// the temporary, and synced, before the temporary is removed; when that
// fails, the temporary stays with it. Without a buffer of the heap: the undo
// of a destructor.
void fileOutput::putBack(int into) noexcept {
    bool ok = into >= 0 && asideFd >= 0;
    off_t in = 0, at = 0;
    bool byHand = false;
    while (ok && in < static_cast<off_t>(formerSize)) {
        const std::size_t left = static_cast<std::size_t>(formerSize - in);
        ssize_t n;
        if (!byHand) {
            n = ::copy_file_range(asideFd, &in, into, &at, left, 0);
            if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
                byHand = true;
                continue;
            }
        } else {
            char block[8192];
            n = ::pread(asideFd, block, left < sizeof block ? left : sizeof block, in);
            if (n > 0 && (n = ::pwrite(into, block, static_cast<std::size_t>(n), at)) > 0) {
                in += n;
                at += n;
            }
        }
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
    }
    if (ok && ::ftruncate(into, static_cast<off_t>(formerSize)) != 0) ok = false;
    if (ok && ::fsync(into) != 0) ok = false;
    if (into >= 0) ::close(into);
    if (asideFd >= 0) ::close(asideFd);
    asideFd = -1;
    if (ok) {
        ::unlink(aside.c_str());
    } else {
        keptAside = true;
    }
}

// Cuts the file open on fd back to from, while it ends at to: the bytes a
// writer appended, back to back when whole. Only under the lock of the file
// (locked), and in the process under endMutex: what stays otherwise, and why.
fileOutput::stays fileOutput::takeBack(int fd, bool locked, bool whole, long long from, long long to) noexcept {
    if (!locked) return stays::unlocked;
    if (fd < 0) return stays::uncut;
    struct stat st;
    if (!whole || ::fstat(fd, &st) != 0 || static_cast<long long>(st.st_size) != to) return stays::moved;
    return ::ftruncate(fd, static_cast<off_t>(from)) == 0 ? stays::nothing : stays::uncut;
}

// Cuts off what this writer appended, under the lock of the file, while the
// file ends with it; the cut is synced.
void fileOutput::undoAppended() noexcept {
    if (buf->bytesWritten() == 0) return;
    const endHold hold(endMutex());
    long long from = 0, to = 0;
    const bool whole = buf->run(from, to);
    appendLeft = takeBack(fd, buf->endLock().held(), whole, from, to);
    if (appendLeft == stays::nothing) (void)!::fsync(fd);
}

void fileOutput::undo() noexcept {
    if (!opened) return;
    opened = false;
    buf->detach();
    if (how == way::inPlace) {
        putBack(fd);
        fd = -1;
        return;
    }
    if (how == way::appended) undoAppended();
    buf->endLock().release(fd);
    buf->endLock().closeLockDescription();
    if (fd >= 0) ::close(fd);
    fd = -1;
    if (how == way::temporary) ::unlink(written.c_str());
}

std::string fileOutput::cause() const {
    std::string text = error != 0 ? std::strerror(error) : "";
    const auto add = [&text](const std::string& more) { text += (text.empty() ? "" : "; ") + more; };
    if (keptAside) add("its former content is kept in \"" + aside + "\"");
    if (appendLeft == stays::moved) add("what was appended stays: the file no longer ends with it");
    if (appendLeft == stays::unlocked) add("what was appended stays: the file could not be locked");
    if (appendLeft == stays::uncut) add("what was appended stays: it could not be cut off");
    if (appendLeft == stays::unwritten)
        add("the message was not written: the file could not be locked by this process");
    if (replacedLeft) add("the new file stays in its place");
    return text;
}

std::string causeSuffix(const std::string& cause) { return cause.empty() ? "" : " (" + cause + ")"; }

void failedFileWriting(const char* functionText, const char* what, const std::string& fileName,
                       const std::string& cause) {
    DRAVIK_RAISE(functionText, std::string(what) + " \"" + fileName + "\"" + causeSuffix(cause));
}

void writeLines(const char* functionText, const std::string& fileName, fileOutput::mode m,
                const std::list<std::string>& lines) {
    fileOutput file;
    if (!file.open(fileName, m)) failedFileWriting(functionText, "cannot open file", fileName, file.cause());
    for (const std::string& l : lines) file.stream() << l << "\n";
    if (!file.finish()) failedFileWriting(functionText, "failed writing file", fileName, file.cause());
}

} // namespace dravik
