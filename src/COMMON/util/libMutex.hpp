#ifndef DRAVIK_COMMON_UTIL_LIBMUTEX_HPP
#define DRAVIK_COMMON_UTIL_LIBMUTEX_HPP

#include <pthread.h>

#include <atomic>
#include <mutex>

#include "COMMON/util/madeAtLoad.hpp"

namespace dravik {

// The mutex of every table or state of the library that several threads may
// reach: a fork at any moment leaves each of them held by no one in the
// child (but those the forking thread held itself, which it goes on to give
// back), and the state they guard whole. Each one is listed, from its
// construction to its destruction, in one list of the process that the fork
// handlers walk (pthread_atfork, set once when the library is loaded): before
// the fork, every listed mutex is taken, in the order of the list, by the
// thread that forks, so that no other thread is inside the state one guards;
// after it, the parent and the child give them back. A mutex that cannot be
// had at once makes the handler give back those it took and try again, so
// that no order of taking them in the library's threads can meet the
// handler's in a deadlock.
//
// A mutex of the library is made and destroyed through this class, never as
// a bare std::mutex: so none is left out of the list (per-object mutexes
// included). The destructor allocates nothing.
//
// A process-wide mutex of the library is a function-local static, given by
// its accessor, and made while the library is loaded by a madeAtLoad right
// after the accessor: made later, on its first use, a fork that came while
// another thread was making it (waiting for the list, which the fork handler
// holds) would leave the child waiting for ever on the guard of its
// construction.
class libMutex {
public:
    enum kind { plain, recursive };

    explicit libMutex(kind k = plain) noexcept;
    ~libMutex();
    libMutex(const libMutex&) = delete;
    libMutex& operator=(const libMutex&) = delete;

    // A recursive mutex is taken again by the thread that holds it; a plain
    // one must not be.
    void lock() noexcept;
    bool try_lock() noexcept;
    void unlock() noexcept;

    // A function run in a child just forked, while every listed mutex is
    // still held by the forking thread, before they are given back: it puts
    // right what of the library's state names the threads of the parent.
    // Set while the library is loaded (from a static initialiser); at most a
    // few.
    static bool atForkInChild(void (*put)() noexcept) noexcept;

    // Whether the calling thread holds a mutex of the library: such a thread
    // must not wait without bound for another thread (or process), which
    // may be waiting for that mutex.
    static bool anyHeldHere() noexcept;

private:
    bool heldHere() const noexcept;

    std::mutex m;
    // The thread that holds it (0 for none), and how many times.
    std::atomic<pthread_t> owner{0};
    unsigned depth = 0;
    const bool again;
    // Taken by the fork handler.
    bool forFork = false;
    libMutex* before = nullptr;
    libMutex* after = nullptr;

    friend struct forkHandling;
};

} // namespace dravik

#endif
