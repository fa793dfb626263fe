#include "COMMON/util/fileOutput.hpp"

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "COMMON/util/err.hpp"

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

} // namespace

// The buffer of the stream: blocks of the file go out through write(2),
// each completed however many writes the system makes of it.
class fileOutput::fdBuffer : public std::streambuf {
public:
    static constexpr std::size_t size = std::size_t(1) << 16;

    // The storage, taken before a file is made: a failure to take it then
    // leaves no file behind.
    void prepare() {
        if (!space) space.reset(new char[size]);
    }
    char* storage() { return space.get(); }
    // tracked: where each write lands is noted (a file others may write
    // too); log: every complete line is written out at once, and a block
    // that fails is taken back whole from the file.
    void attach(int descriptor, bool tracked, bool log) {
        fd = descriptor;
        failedWrite = false;
        console = nullptr;
        error = 0;
        track = tracked;
        lines = log;
        total = 0;
        runStart = runEnd = -1;
        runWhole = true;
        setp(space.get(), space.get() + size);
    }
    // Drops what is buffered and the storage; what was noted stays.
    void detach() noexcept {
        fd = -1;
        setp(nullptr, nullptr);
        space.reset();
    }
    void fallBackTo(std::streambuf* to) { console = to; }
    bool failed() const { return failedWrite; }
    int failure() const { return error; }
    long long bytesWritten() const { return total; }
    // The bytes written, when they lie back to back in the file: [from, to).
    bool run(long long& from, long long& to) const {
        if (total == 0 || !runWhole) return false;
        from = runStart;
        to = runEnd;
        return true;
    }
    // Writes out what is buffered; false once a write has failed.
    bool drain() {
        const std::size_t n = static_cast<std::size_t>(pptr() - pbase());
        if (n > 0) {
            const char* const from = pbase();
            if (!failedWrite && !writeOut(from, n)) fail(from, n);
            // After a failure the put area stays empty, so that every
            // character reaches overflow and goes on to the console.
            if (space && !failedWrite) setp(space.get(), space.get() + size);
        }
        return !failedWrite;
    }

protected:
    int_type overflow(int_type c) override {
        if (failedWrite) return forward(c);
        if (!drain()) return forward(c);
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        if (pptr() == epptr()) return forward(c);
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
        if (lines && traits_type::to_char_type(c) == '\n' && !drain())
            return console != nullptr ? c : traits_type::eof();
        return c;
    }

    std::streamsize xsputn(const char* s, std::streamsize n) override {
        if (failedWrite) return console != nullptr ? console->sputn(s, n) : 0;
        const std::size_t count = static_cast<std::size_t>(n);
        if (count > static_cast<std::size_t>(epptr() - pptr())) {
            if (!drain()) return console != nullptr ? console->sputn(s, n) : 0;
            if (count >= size / 2 || pptr() == nullptr) {
                if (!writeOut(s, count)) {
                    fail(s, count);
                    return console != nullptr ? n : 0;
                }
                return n;
            }
        }
        std::memcpy(pptr(), s, count);
        pbump(static_cast<int>(count));
        if (lines && std::memchr(s, '\n', count) != nullptr && !drain()) return console != nullptr ? n : 0;
        return n;
    }

    int sync() override {
        if (failedWrite) return console != nullptr ? console->pubsync() : -1;
        return drain() || console != nullptr ? 0 : -1;
    }

private:
    bool writeOut(const char* p, std::size_t n) {
        if (fd < 0) {
            error = EBADF;
            return false;
        }
        blockStart = blockEnd = -1;
        blockWhole = true;
        if (writeFully(fd, p, n, [this](ssize_t w) { note(w); })) return true;
        error = errno;
        return false;
    }

    // A write of w bytes went out: where it landed, for a file that others
    // may extend at the same time (the offset is this writer's own).
    void note(ssize_t w) {
        total += w;
        if (!track) return;
        const off_t end = ::lseek(fd, 0, SEEK_CUR);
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

    // The write of the n bytes at p failed: they go to the console when
    // there is one, and so does everything after them. A log gives back
    // the part of them it took, while it ends with it, so that the lines
    // are either in the file or on the console, whole.
    void fail(const char* p, std::size_t n) {
        failedWrite = true;
        struct stat st;
        if (lines && blockEnd >= 0 && blockWhole && ::fstat(fd, &st) == 0 && st.st_size == blockEnd)
            (void)!::ftruncate(fd, static_cast<off_t>(blockStart));
        if (console != nullptr) console->sputn(p, static_cast<std::streamsize>(n));
        setp(nullptr, nullptr);
    }

    int_type forward(int_type c) {
        if (console == nullptr) return traits_type::eof();
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        return console->sputc(traits_type::to_char_type(c));
    }

    std::unique_ptr<char[]> space;
    int fd = -1;
    bool failedWrite = false;
    int error = 0;
    std::streambuf* console = nullptr;
    bool track = false;
    bool lines = false;
    long long total = 0;
    long long runStart = -1, runEnd = -1;
    bool runWhole = true;
    long long blockStart = -1, blockEnd = -1;
    bool blockWhole = true;
};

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

// Where the file system can swap two names: a file is put in the place of
// another while the other is kept under its name, to be put back.
bool cannotSwap(int e) { return e == EINVAL || e == ENOSYS || e == ENOTSUP || e == EOPNOTSUPP || e == ENOENT; }

} // namespace

fileOutput::fileOutput() : buf(new fdBuffer), out(nullptr) {}

fileOutput::~fileOutput() { undo(); }

std::streambuf* fileOutput::buffer() { return buf.get(); }

void fileOutput::fallBackTo(std::streambuf* console) { buf->fallBackTo(console); }

bool fileOutput::failed() const { return buf->failed(); }

// The failure of the call just made.
bool fileOutput::fail() {
    error = errno;
    return false;
}

void fileOutput::reset() {
    error = 0;
    keptAside = appendLeft = replacedLeft = byName = false;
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
    buf->prepare();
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
        return fd >= 0 || fail();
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
    return ::fsync(asideFd) == 0 || fail();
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
    buf->prepare();
    how = way::log;
    target = written = fileName;
    fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_APPEND | (m == mode::append ? 0 : O_TRUNC), 0666);
    if (fd < 0) return fail();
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
    if (!ok) error = buf->failure();
    struct stat st;
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok && regular && ::fsync(fd) != 0) ok = fail();
    if (!ok && how == way::appended) {
        undo();
        return false;
    }
    // Where the system reports a full disk only on closing: nothing is
    // known to be in the file.
    if (!release()) {
        if (ok && how == way::appended) undoAppended();
        return false;
    }
    return ok;
}

// The file is closed, finished: false when the close fails.
bool fileOutput::release() {
    buf->detach();
    const int descriptor = fd;
    fd = -1;
    opened = false;
    return ::close(descriptor) == 0 || fail();
}

bool fileOutput::finishTemporary() {
    bool ok = byName || buf->drain();
    if (!ok) error = buf->failure();
    if (ok && ::fsync(fd) != 0) ok = fail();
    if (!ok) {
        undo();
        return false;
    }
    if (!release()) {
        ::unlink(written.c_str());
        return false;
    }
    // The folder, to be synced after the renaming: taken first, so that a
    // failure to take it changes nothing. A folder its user may write but
    // not read cannot be synced by him; the file is complete all the same.
    const int folder = ::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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

// The renaming is made durable: the folder is synced. Should that fail, the
// former file is put back (swapped, it is under the temporary's name), a new
// one removed; one renamed over (a file system that cannot swap names) is
// lost, and the new file stays.
bool fileOutput::syncFolder(int folder, bool swapped, bool replaced) {
    if (folder < 0 || ::fsync(folder) == 0) {
        if (folder >= 0) ::close(folder);
        if (swapped) ::unlink(written.c_str());
        return true;
    }
    fail();
    ::close(folder);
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
// the temporary, which is then removed; when that fails, the temporary stays
// with it. Without a buffer of the heap: the undo of a destructor.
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
    if (into >= 0) ::close(into);
    if (asideFd >= 0) ::close(asideFd);
    asideFd = -1;
    if (ok) {
        ::unlink(aside.c_str());
    } else {
        keptAside = true;
    }
}

// Cuts off what this writer appended, while the file ends with it.
void fileOutput::undoAppended() noexcept {
    if (buf->bytesWritten() == 0) return;
    long long from = 0, to = 0;
    struct stat st;
    const bool held = fd >= 0 ? ::fstat(fd, &st) == 0 : ::stat(target.c_str(), &st) == 0;
    if (!buf->run(from, to) || !held || static_cast<long long>(st.st_size) != to) {
        appendLeft = true;
        return;
    }
    if (fd >= 0) {
        (void)!::ftruncate(fd, static_cast<off_t>(from));
    } else {
        (void)!::truncate(target.c_str(), static_cast<off_t>(from));
    }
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
    if (fd >= 0) ::close(fd);
    fd = -1;
    if (how == way::temporary) ::unlink(written.c_str());
}

std::string fileOutput::cause() const {
    std::string text = error != 0 ? std::strerror(error) : "";
    const auto add = [&text](const std::string& more) { text += (text.empty() ? "" : "; ") + more; };
    if (keptAside) add("its former content is kept in \"" + aside + "\"");
    if (appendLeft) add("what was appended stays: the file no longer ends with it");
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
