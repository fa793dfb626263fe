#include "COMMON/util/threadOwned.hpp"

#include <pthread.h>

#include "COMMON/util/madeAtLoad.hpp"

namespace dravik {
namespace threadOwnedList {

namespace {

// Destroys a thread's objects at its end, the last made first. An object
// whose destructor makes another starts a new list, which the thread
// destroys in a further round.
void destroyList(void* head) {
    entry* e = static_cast<entry*>(head);
    while (e != nullptr) {
        entry* const next = e->next;
        e->destroy(e);
        e = next;
    }
}

// The key of the threads' lists, made at load, while it is among the first
// of the process, whose values a thread holds without allocating.
struct listKey {
    pthread_key_t key{};
    bool made = false;
    listKey() noexcept { made = pthread_key_create(&key, &destroyList) == 0; }
};

const listKey& theKey() {
    static const listKey k;
    return k;
}
const madeAtLoad keyMade{theKey};

} // namespace

void record(entry* made) {
    const listKey& k = theKey();
    if (k.made) {
        made->next = static_cast<entry*>(pthread_getspecific(k.key));
        if (pthread_setspecific(k.key, made) == 0) return;
    }
    made->destroy(made);
    throw std::bad_alloc();
}

} // namespace threadOwnedList
} // namespace dravik
