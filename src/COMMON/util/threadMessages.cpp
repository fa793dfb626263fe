#include "COMMON/util/threadMessages.hpp"

#include <errno.h>
#include <poll.h>
#include <stdio.h>
#include <stdio_ext.h>
#include <string.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <locale>
#include <new>
#include <ostream>

#include "COMMON/util/err.hpp"
#include "COMMON/util/madeAtLoad.hpp"

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace dravik {

// The message a thread is gathering, up to the end of a line.
struct threadMessages::message {
    // The storage a message starts with, and beyond which a long one gives
    // it back once it went out.
    static constexpr std::size_t first = 4096;
    static constexpr std::size_t most = 16 * first;

    pthread_t thread{};
    std::unique_ptr<char[]> space;
    std::size_t capacity = 0;
    std::size_t held = 0;
    // Being sent by its thread.
    bool going = false;

    // Its storage, where it has none yet: false when it cannot be had.
    bool reserve() noexcept {
        if (space) return true;
        space.reset(new (std::nothrow) char[first]);
        if (!space) return false;
        capacity = first;
        return true;
    }
    bool free() const { return held == 0 && !going; }
    // Once it went out, the storage of a long message is given back.
    void shorten() noexcept {
        if (capacity <= most) return;
        if (char* const small = new (std::nothrow) char[first]) {
            space.reset(small);
            capacity = first;
        }
    }
    // The n bytes at p join it, its storage grown to hold it whole; false
    // where no more storage can be had.
    bool add(const char* p, std::size_t n) noexcept {
        if (n > capacity - held) {
            if (!space || n > SIZE_MAX / 2 - held) return false;
            std::size_t want = capacity;
            while (want - held < n) want *= 2;
            char* const bigger = new (std::nothrow) char[want];
            if (bigger == nullptr) return false;
            std::memcpy(bigger, space.get(), held);
            space.reset(bigger);
            capacity = want;
        }
        std::memcpy(space.get() + held, p, n);
        held += n;
        return true;
    }
};

namespace {

// What the list of the buffers of the process is changed under.
libMutex& everyBuffer() {
    static libMutex m;
    return m;
}
const madeAtLoad everyBufferMade{everyBuffer};

// Whether stdout holds text a forked child found there: the parent's, which
// the parent hands over itself (changed under the lock of stdout).
bool stdoutHoldsTheParents = false;

} // namespace

threadMessages* threadMessages::all = nullptr;

threadMessages::threadMessages(messageOutlet& to) noexcept : outlet(&to) {
    const std::lock_guard<libMutex> hold(everyBuffer());
    next = all;
    all = this;
}

threadMessages::~threadMessages() {
    sendAll();
    const std::lock_guard<libMutex> hold(everyBuffer());
    for (threadMessages** at = &all; *at != nullptr; at = &(*at)->next) {
        if (*at == this) {
            *at = next;
            break;
        }
    }
}

void threadMessages::sendTo(messageOutlet& to) noexcept { outlet.store(&to); }

bool threadMessages::sendAll() noexcept {
    std::unique_lock<libMutex> hold(pieces);
    bool ok = true;
    for (std::size_t i = 0; i < messages.size(); ++i)
        if (messages[i]->held > 0 && !messages[i]->going)
            ok = goOut(*messages[i], hold, false) && ok;
    return ok;
}

// The n bytes at p join the message of the calling thread, which goes out
// once a piece ends its line. Where no more storage can be had, what the
// thread holds goes out first, and a piece longer than its storage at once.
std::streamsize threadMessages::xsputn(const char* s, std::streamsize n) {
    if (n <= 0) return 0;
    const std::size_t count = static_cast<std::size_t>(n);
    std::unique_lock<libMutex> hold(pieces);
    message* m = messageOf(::pthread_self(), true);
    bool ok = true;
    if (m == nullptr || !m->add(s, count)) {
        if (m != nullptr && m->held > 0) ok = goOut(*m, hold, true);
        if (m == nullptr || count > m->capacity) return sendUnheld(s, count, hold) && ok ? n : 0;
        m->add(s, count);
    }
    if (s[count - 1] == '\n') ok = goOut(*m, hold, true) && ok;
    return ok ? n : 0;
}

threadMessages::int_type threadMessages::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return sync() == 0 ? traits_type::not_eof(c) : c;
    const char ch = traits_type::to_char_type(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
}

// The message of the calling thread goes out as it is.
int threadMessages::sync() {
    std::unique_lock<libMutex> hold(pieces);
    message* const m = messageOf(::pthread_self(), false);
    return m == nullptr || goOut(*m, hold, true) ? 0 : -1;
}

// The message thread is gathering (under pieces); else, where made is
// true, a free one, taken for it (nullptr when none can be had).
threadMessages::message* threadMessages::messageOf(pthread_t thread, bool made) noexcept {
    message* spare = nullptr;
    for (const std::unique_ptr<message>& m : messages) {
        if (m->held > 0 && ::pthread_equal(m->thread, thread)) return m.get();
        if (spare == nullptr && m->free()) spare = m.get();
    }
    if (!made) return nullptr;
    if (spare == nullptr) {
        std::unique_ptr<message> more(new (std::nothrow) message);
        if (!more) return nullptr;
        try {
            messages.push_back(std::move(more));
        } catch (...) {
            return nullptr;
        }
        spare = messages.back().get();
    }
    if (!spare->reserve()) return nullptr;
    spare->thread = thread;
    return spare;
}

// The message m goes out (under pieces); a long one gives back its storage
// after, where shorten says (never as the buffer is destroyed, which takes
// no memory).
bool threadMessages::goOut(message& m, std::unique_lock<libMutex>& hold, bool shorten) noexcept {
    m.going = true;
    const bool ok = sendUnheld(m.space.get(), m.held, hold);
    m.going = false;
    m.held = 0;
    if (shorten) m.shorten();
    return ok;
}

// The n bytes at p go to the outlet as one message, pieces given up
// meanwhile: a send may wait for a thread that prints.
bool threadMessages::sendUnheld(const char* p, std::size_t n,
                                std::unique_lock<libMutex>& hold) noexcept {
    messageOutlet* const to = outlet.load();
    hold.unlock();
    const bool ok = to->send(p, n);
    hold.lock();
    return ok;
}

// In a child just forked, every mutex of the library held by the forking
// thread: the messages other threads of the parent were gathering are
// theirs, and dropped; so is the text stdout holds, for the console.
void threadMessages::putRightInChild() noexcept {
    stdoutHoldsTheParents = ::__fpending(stdout) > 0;
    const pthread_t self = ::pthread_self();
    for (threadMessages* b = all; b != nullptr; b = b->next) {
        for (const std::unique_ptr<message>& m : b->messages) {
            if (m->held > 0 && !::pthread_equal(m->thread, self)) m->held = 0;
            m->going = false;
        }
    }
}

const bool threadMessages::forkHandled = libMutex::atForkInChild(&threadMessages::putRightInChild);

namespace {

// Writes the n bytes at p to fd whole: continued where the system takes a
// part of them or a signal interrupts the write, waited for where the
// descriptor does not wait; false (errno set) when a write fails.
bool writeWhole(int fd, const char* p, std::size_t n) noexcept {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w > 0) {
            p += w;
            n -= static_cast<std::size_t>(w);
            continue;
        }
        if (w < 0 && errno == EINTR) continue;
        if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            struct pollfd ready = {fd, POLLOUT, 0};
            if (::poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
        }
        if (w == 0) errno = EIO;
        return false;
    }
    return true;
}

// The whole lines the C library's stdout holds are handed over, under its
// lock, and the piece after the last of them, a line the host is still
// printing, is kept: a message written to the descriptor next comes after
// those lines and before that piece, which goes out with the rest of its
// line. The stream is left as a flush of those lines leaves it, the piece
// printed again.
void handOverWholeLines() noexcept {
#if defined(__GLIBC__)
    FILE* const f = stdout;
    char* const base = f->_IO_write_base;
    char* const held = f->_IO_write_ptr;
    if (f->_mode > 0 || base == nullptr || held <= base) return;
    const void* const last = ::memrchr(base, '\n', static_cast<std::size_t>(held - base));
    if (last == nullptr) return;
    char* const piece = static_cast<char*>(const_cast<void*>(last)) + 1;
    const std::size_t rest = static_cast<std::size_t>(held - piece);
    f->_IO_write_ptr = piece;
    (void)::fflush_unlocked(f);
    // The flush starts the buffer again (whether its write failed or not),
    // its bytes left as they were; one that could not start leaves it.
    char* const start = f->_IO_write_ptr;
    if (rest > 0 && start != piece) std::memmove(start, piece, rest);
    f->_IO_write_ptr = start + rest;
#else
    (void)std::fflush(stdout);
#endif
}

// The lock of stdout orders what the sends read and write of stdout, which
// ThreadSanitizer, unaware of that lock, is told.
#if defined(__SANITIZE_THREAD__)
void turnTaken() noexcept { __tsan_acquire(stdout); }
void turnGiven() noexcept { __tsan_release(stdout); }
#else
void turnTaken() noexcept {}
void turnGiven() noexcept {}
#endif

class consoleOutlet final : public messageOutlet {
public:
    bool send(const char* p, std::size_t n) noexcept override {
        ::flockfile(stdout);
        turnTaken();
        // What a child found in stdout is the parent's: until the host
        // hands it over, nothing of stdout is.
        if (stdoutHoldsTheParents && ::__fpending(stdout) == 0) stdoutHoldsTheParents = false;
        if (!stdoutHoldsTheParents) handOverWholeLines();
        const bool ok = writeWhole(::fileno_unlocked(stdout), p, n);
        turnGiven();
        ::funlockfile(stdout);
        return ok;
    }
};

consoleOutlet& theConsole() {
    static consoleOutlet outlet;
    return outlet;
}
const madeAtLoad consoleMade{theConsole};

// The library's standard output of a thread: made at the thread's first
// message, in the form a stream starts with whatever the process's locale
// (the library's numbers read back anywhere), and never destroyed, so that
// it serves to the thread's very end, the destructors of statics included,
// and its ending neither allocates nor registers anything.
struct threadStream {
    alignas(std::ostream) unsigned char room[sizeof(std::ostream)];
    std::ostream* made;
};
thread_local threadStream ownStream{};

std::ostream* makeStream(threadStream& s) {
    // Given its locale before its buffer, which the threads share and an
    // imbue would change.
    std::ostream* const made = new (s.room) std::ostream(nullptr);
    made->imbue(std::locale::classic());
    made->rdbuf(&standardMessages());
    s.made = made;
    return made;
}

} // namespace

messageOutlet& console() { return theConsole(); }

// Made while the library is loaded, before any of its threads prints.
threadMessages& standardMessages() {
    static threadMessages out(console());
    return out;
}

namespace {
const madeAtLoad standardMessagesMade{standardMessages};
} // namespace

std::ostream& out() {
    threadStream& s = ownStream;
    return s.made != nullptr ? *s.made : *makeStream(s);
}

bool standardOutputShownAtOnce() {
    return standardMessages().sendsTo(console()) && ::isatty(STDOUT_FILENO) == 1;
}

} // namespace dravik
