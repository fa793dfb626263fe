#ifndef DRAVIK_COMMON_UTIL_THREADMESSAGES_HPP
#define DRAVIK_COMMON_UTIL_THREADMESSAGES_HPP

#include <pthread.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <streambuf>
#include <vector>

#include "COMMON/util/libMutex.hpp"

namespace dravik {

// Where whole messages go: send hands the n bytes at p on as one message
// (in one write, where the outlet writes a descriptor), true once they are
// there, false when they are lost. Any number of threads may send at once.
class messageOutlet {
public:
    virtual bool send(const char* p, std::size_t n) noexcept = 0;

protected:
    ~messageOutlet() = default;
};

// The stream buffer of streams that any number of threads print to at once
// (the library's standard output): what each thread prints is gathered
// apart, however long, until a piece of it ends its line or the thread
// flushes its stream; that message is then sent whole to the outlet, the
// gathering of the other threads going on meanwhile (a send may wait for a
// lock that a thread holding the lock of a table of the library has, which
// may print). So the messages of the threads never come inside one
// another, whatever the outlet. Its put area stays empty: every character
// printed reaches it.
//
// A fork leaves the child the messages its forking thread was gathering;
// those of the other threads of the parent, which the child does not have,
// are dropped there (the parent sends them).
class threadMessages : public std::streambuf {
public:
    explicit threadMessages(messageOutlet& to) noexcept;
    // Sends what is gathered, each thread's apart, as the stream is
    // destroyed: no other thread prints through it any more.
    ~threadMessages() override;
    threadMessages(const threadMessages&) = delete;
    threadMessages& operator=(const threadMessages&) = delete;

    // Where the messages go from now on; a message a thread is sending
    // meanwhile may still reach the former outlet.
    void sendTo(messageOutlet& to) noexcept;
    bool sendsTo(const messageOutlet& to) const noexcept { return outlet.load() == &to; }
    // Sends every thread's message as it is, complete or not: for the
    // ending of an outlet while no other thread prints. False when one was
    // lost.
    bool sendAll() noexcept;

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

private:
    struct message;

    message* messageOf(pthread_t thread, bool made) noexcept;
    bool goOut(message& m, std::unique_lock<libMutex>& hold, bool shorten) noexcept;
    bool sendUnheld(const char* p, std::size_t n, std::unique_lock<libMutex>& hold) noexcept;
    static void putRightInChild() noexcept;

    std::atomic<messageOutlet*> outlet;
    // The messages being gathered, each of one thread, and what they are
    // changed under.
    std::vector<std::unique_ptr<message>> messages;
    libMutex pieces;
    threadMessages* next = nullptr;
    static threadMessages* all;
    static const bool forkHandled;
};

// The console: standard output's descriptor (stdout's), which takes each
// message whole, in one write, continued where the system takes only part
// of it or a signal interrupts it, and waited for where the descriptor does
// not wait, under the lock of the C library's stdout: so no other message
// and no line printed through the C library comes inside it, even on a pipe
// or a terminal that takes it in parts. It goes after the whole lines stdout
// holds and before the piece of a line after them, which the host is still
// printing (that piece goes out with the rest of its line); in a child
// forked while stdout held text, which is the parent's, before all of it,
// until the child hands it over. Whatever buffer std::cout has, no message
// goes into it: where it is the C library's usual one, what the host prints
// there is in stdout; another (a capture, sync_with_stdio(false)) is the
// host's, written without a lock the library could share, and what it holds
// reaches the descriptor as the host flushes it, after the library's lines
// sent meanwhile. A send that fails loses the message (the stream that
// printed it turns bad).
messageOutlet& console();

// The buffer of the library's standard output (out()), which all threads
// share: each thread's message goes out whole, to the console or to the
// message file (cStdMsg). While the message file is open std::cout has it
// too, so that what the caller prints there goes into the file as well.
threadMessages& standardMessages();

// Whether the start of a line that the library's standard output prints is
// shown at once by a flush: its messages go to the console, which is the C
// library's stdout on a terminal.
bool standardOutputShownAtOnce();

} // namespace dravik

#endif
