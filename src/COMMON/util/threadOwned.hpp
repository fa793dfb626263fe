#ifndef DRAVIK_COMMON_UTIL_THREADOWNED_HPP
#define DRAVIK_COMMON_UTIL_THREADOWNED_HPP

#include <new>
#include <utility>

namespace dravik {

namespace threadOwnedList {

// An object made for one thread, linked in the list of what the thread
// destroys at its end.
struct entry {
    entry* next = nullptr;
    void (*destroy)(entry*) noexcept = nullptr;
};

// Puts a newly made object at the head of the calling thread's list; when
// the list cannot take it, destroys it and throws std::bad_alloc.
void record(entry* made);

} // namespace threadOwnedList

// The object of a thread, to be held in a `thread_local` slot of this type:
//
//     thread_local threadOwned<std::string> slot;
//     std::string& text = slot.get();
//
// A `thread_local` object with a destructor is registered for destruction
// by the C runtime at its first use on a thread, and that registration
// allocates: when the allocation fails, the process ends. The slot itself is
// trivial (made before the thread runs, and never destroyed); the object is
// made with `new` at its first use on the thread (the arguments of get are
// those of its constructor, used then only), a failure being a plain
// std::bad_alloc, and put in the thread's list, which the thread destroys
// at its end, the last made first, emptying each slot. Every later use is a
// load and a branch. On the main thread the objects last until the process
// ends.
template <class T>
class threadOwned {
public:
    constexpr threadOwned() noexcept = default;
    threadOwned(const threadOwned&) = delete;
    threadOwned& operator=(const threadOwned&) = delete;

    template <class... Args>
    T& get(Args&&... args) {
        if (made_ != nullptr) return *made_;
        return make(std::forward<Args>(args)...);
    }

private:
    struct holder : threadOwnedList::entry {
        template <class... Args>
        explicit holder(threadOwned* slot, Args&&... args) : value(std::forward<Args>(args)...), owner(slot) {
            destroy = &holder::destroyHolder;
        }
        static void destroyHolder(threadOwnedList::entry* e) noexcept {
            holder* const h = static_cast<holder*>(e);
            h->owner->made_ = nullptr;
            delete h;
        }
        T value;
        threadOwned* owner;
    };

    template <class... Args>
    T& make(Args&&... args) {
        holder* const h = new holder(this, std::forward<Args>(args)...);
        threadOwnedList::record(h);
        made_ = &h->value;
        return h->value;
    }

    T* made_ = nullptr;
};

} // namespace dravik

#endif
