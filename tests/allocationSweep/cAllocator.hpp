#ifndef PELOMARIX_TESTS_ALLOCATIONSWEEP_CALLOCATOR_HPP
#define PELOMARIX_TESTS_ALLOCATIONSWEEP_CALLOCATOR_HPP

// The C allocator of the sweep's program (cAllocator.cpp): while an object
// of CAllocationsCounted lives, every block taken from it (malloc, calloc,
// realloc and the aligned ones), by the C library itself too (a FILE opened,
// a stream's buffer, a thread's storage), counts as an allocation of
// support/alloc_failure.hpp and fails as the injection says, with ENOMEM as
// the C allocator fails.

#include <pthread.h>

#include <exception>
#include <stdexcept>
#include <functional>
#include <utility>

#include "allocationSweep/sweep.hpp"

namespace sweep {

void countCAllocations(bool counted);

class CAllocationsCounted {
public:
    CAllocationsCounted() { countCAllocations(true); }
    ~CAllocationsCounted() { countCAllocations(false); }
    CAllocationsCounted(const CAllocationsCounted&) = delete;
    CAllocationsCounted& operator=(const CAllocationsCounted&) = delete;
};

// The reader r with the C allocator counted in its readings too.
template <class Held>
reader<Held> withCAllocations(reader<Held> r) {
    r.name += " (C allocator too)";
    r.read = [read = std::move(r.read)] {
        return std::function<void(Held&)>([call = read()](Held& held) mutable {
            const CAllocationsCounted counted;
            call(held);
        });
    };
    return r;
}

// The reader r, each reading on a thread of its own, made before its
// allocations count: what a thread makes on its first use of a path (its
// own storage of the library) is then made under the failure.
template <class Held>
reader<Held> onFreshThread(reader<Held> r) {
    r.name += " (a thread each)";
    r.read = [read = std::move(r.read)] {
        return std::function<void(Held&)>([call = read()](Held& held) mutable {
            struct job {
                std::function<void(Held&)>* call;
                Held* held;
                std::exception_ptr failure;
            } j{&call, &held, nullptr};
            pthread_t t;
            countCAllocations(false);
            if (pthread_create(&t, nullptr, [](void* p) -> void* {
                    job& jb = *static_cast<job*>(p);
                    const CAllocationsCounted counted;
                    try {
                        (*jb.call)(*jb.held);
                    } catch (...) {
                        jb.failure = std::current_exception();
                    }
                    return nullptr;
                }, &j) != 0)
                throw std::runtime_error("no thread for the reading");
            pthread_join(t, nullptr);
            if (j.failure) std::rethrow_exception(j.failure);
        });
    };
    return r;
}

} // namespace sweep

#endif
