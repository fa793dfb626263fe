#include "COMMON/util/fileOutput.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "COMMON/util/err.hpp"

namespace dravik {

// The buffer of the stream: blocks of the file go out through write(2),
// each completed however many writes the system makes of it.
class fileOutput::fdBuffer : public std::streambuf {
public:
    // The storage, taken before a file is made: a failure to take it then
    // leaves no file behind.
    void prepare() {
        if (!space) space.reset(new char[size]);
    }
    void attach(int descriptor) {
        fd = descriptor;
        failedWrite = false;
        console = nullptr;
        setp(space.get(), space.get() + size);
    }
    // Drops what is buffered and the storage.
    void detach() noexcept {
        fd = -1;
        setp(nullptr, nullptr);
        space.reset();
    }
    void fallBackTo(std::streambuf* to) { console = to; }
    bool failed() const { return failedWrite; }
    // Writes out what is buffered; false once a write has failed.
    bool drain() {
        const std::size_t n = static_cast<std::size_t>(pptr() - pbase());
        if (n > 0) {
            const char* const from = pbase();
            if (!failedWrite && !writeOut(from, n)) fail(from, n);
            if (space) setp(space.get(), space.get() + size);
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
        return c;
    }

    std::streamsize xsputn(const char* s, std::streamsize n) override {
        if (failedWrite) return console != nullptr ? console->sputn(s, n) : 0;
        const std::size_t count = static_cast<std::size_t>(n);
        if (count <= static_cast<std::size_t>(epptr() - pptr())) {
            std::memcpy(pptr(), s, count);
            pbump(static_cast<int>(count));
            return n;
        }
        if (!drain()) return console != nullptr ? console->sputn(s, n) : 0;
        if (count >= size / 2 || pptr() == nullptr) {
            if (!writeOut(s, count)) {
                fail(s, count);
                return console != nullptr ? n : 0;
            }
            return n;
        }
        std::memcpy(pptr(), s, count);
        pbump(static_cast<int>(count));
        return n;
    }

    int sync() override {
        if (failedWrite) return console != nullptr ? console->pubsync() : -1;
        return drain() || console != nullptr ? 0 : -1;
    }

private:
    static constexpr std::size_t size = std::size_t(1) << 16;

    bool writeOut(const char* p, std::size_t n) {
        if (fd < 0) return false;
        while (n > 0) {
            const ssize_t w = ::write(fd, p, n);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            p += w;
            n -= static_cast<std::size_t>(w);
        }
        return true;
    }

    // The write of the n bytes at p failed: they go to the console when
    // there is one, and so does everything after them.
    void fail(const char* p, std::size_t n) {
        failedWrite = true;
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
    std::streambuf* console = nullptr;
};

namespace {

// The file that a rename replaces: the one a symbolic link names, or the
// name itself.
std::string resolved(const std::string& fileName) {
    struct stat link;
    if (::lstat(fileName.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        std::unique_ptr<char, void (*)(void*)> path(::realpath(fileName.c_str(), nullptr), std::free);
        if (path) return path.get();
    }
    return fileName;
}

// A temporary beside target, created exclusively with the given mode.
int createTemporary(const std::string& target, bool keepMode, mode_t mode, std::string& name) {
    for (int n = 0; n < 1000; ++n) {
        name = target + ".writing";
        if (n > 0) name += std::to_string(n);
        // A temporary that is to take the mode of an existing file is kept
        // to its owner until it has it; a new file takes the usual mode,
        // with the umask of the process.
        const int fd =
            ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, keepMode ? 0600 : 0666);
        if (fd >= 0) {
            if (keepMode) (void)::fchmod(fd, mode & 07777);
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

} // namespace

fileOutput::fileOutput() : buf(new fdBuffer), out(nullptr) {}

fileOutput::~fileOutput() { undo(); }

std::streambuf* fileOutput::buffer() { return buf.get(); }

void fileOutput::fallBackTo(std::streambuf* console) { buf->fallBackTo(console); }

bool fileOutput::failed() const { return buf->failed(); }

bool fileOutput::open(const std::string& fileName, mode m) {
    undo();
    buf->prepare();
    struct stat seen;
    const bool exists = ::stat(fileName.c_str(), &seen) == 0;
    inPlace = exists && !S_ISREG(seen.st_mode);
    appending = false;
    temporary = false;
    byName = false;
    if (inPlace) {
        target = written = fileName;
        fd = ::open(fileName.c_str(), O_WRONLY | O_CLOEXEC | (m == mode::append ? O_APPEND : 0));
    } else {
        target = exists ? resolved(fileName) : fileName;
        if (exists && ::access(target.c_str(), W_OK) != 0) return false;
        if (exists && m == mode::append) {
            written = target;
            fd = ::open(target.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
            struct stat now;
            if (fd >= 0 && ::fstat(fd, &now) != 0) {
                ::close(fd);
                fd = -1;
            }
            if (fd >= 0) formerSize = static_cast<long long>(now.st_size);
            appending = true;
        } else {
            fd = createTemporary(target, exists, seen.st_mode, written);
            temporary = true;
        }
    }
    if (fd < 0) return false;
    buf->attach(fd);
    out.rdbuf(buf.get());
    opened = true;
    return true;
}

bool fileOutput::openForName(const std::string& fileName) {
    undo();
    struct stat seen;
    const bool exists = ::stat(fileName.c_str(), &seen) == 0;
    if (exists && !S_ISREG(seen.st_mode)) {
        // Written by the writer as it is, with nothing held open here: a
        // pipe opened for writing would wait for its reader.
        inPlace = byName = opened = true;
        appending = temporary = false;
        target = written = fileName;
        return true;
    }
    if (!open(fileName, mode::replace)) return false;
    byName = true;
    return true;
}

bool fileOutput::finish() {
    if (!opened) return false;
    if (byName && inPlace) {
        opened = false;
        return true;
    }
    bool ok = buf->drain();
    if (ok && !inPlace && ::fsync(fd) != 0) ok = false;
    if (!ok) {
        undo();
        return false;
    }
    buf->detach();
    const int descriptor = fd;
    fd = -1;
    opened = false;
    if (::close(descriptor) != 0) {
        // Where the system reports a full disk only on closing: nothing is
        // known to be in the file.
        if (temporary) ::unlink(written.c_str());
        if (appending) (void)!::truncate(target.c_str(), static_cast<off_t>(formerSize));
        return false;
    }
    if (temporary && ::rename(written.c_str(), target.c_str()) != 0) {
        ::unlink(written.c_str());
        return false;
    }
    return true;
}

void fileOutput::undo() noexcept {
    if (!opened) return;
    opened = false;
    buf->detach();
    if (fd >= 0) {
        if (appending) (void)!::ftruncate(fd, static_cast<off_t>(formerSize));
        ::close(fd);
        fd = -1;
    }
    if (temporary) ::unlink(written.c_str());
}

void failedFileWriting(const char* functionText, const char* what, const std::string& fileName) {
    DRAVIK_RAISE(functionText, std::string(what) + " \"" + fileName + "\"");
}

void writeLines(const char* functionText, const std::string& fileName, fileOutput::mode m,
                const std::list<std::string>& lines) {
    const fileWriting done = writeFile(fileName, m, [&](std::ostream& os) {
        for (const std::string& l : lines) os << l << "\n";
    });
    if (done == fileWriting::notOpened) failedFileWriting(functionText, "cannot open file", fileName);
    if (done == fileWriting::notWritten) failedFileWriting(functionText, "failed writing file", fileName);
}

} // namespace dravik
