#include "SAMCEF/scanDat/entityStore.hpp"

#include <algorithm>
#include <functional>
#include <new>

#include "SAMCEF/scanDat/prefault.hpp"

namespace dravik {
namespace samcef {

namespace {
// Tokens per block: just under the size from which the allocator maps a
// block of its own. Blocks so mapped would all be returned to the system
// when the store is cleared, and the entities built from the tokens would
// then fault in fresh pages instead of reusing those of the tokens.
const std::size_t blockTokens = 8000;
} // namespace

scanDat::entityStore::entityStore()
    : nbrReleased(0), next(nullptr), blockEnd(nullptr), current(false), sealed(false), ownIndex(false) {}

scanDat::entityStore::entityStore(const instructionMap& entities) : entityStore() {
    for (const auto& e : entities) {
        value* b = room(e.second.size());
        for (const value& t : e.second) {
            new (next) value(t);
            ++next;
        }
        parts.push_back(entry{e.first, true, tokens(b, e.second.size())});
    }
}

scanDat::entityStore::entityStore(std::initializer_list<instructionMap::value_type> entities)
    : entityStore(instructionMap(entities)) {}

scanDat::entityStore::~entityStore() { releaseBlocks(); }

void scanDat::entityStore::releaseBlock(block& b) noexcept {
    for (value* t = b.first; t != b.end; ++t) t->~value();
    ::operator delete(b.first);
    b.first = b.end = b.limit = nullptr;
}

void scanDat::entityStore::releaseBlocks() noexcept {
    if (!blocks.empty()) blocks.back().end = next;
    for (block& b : blocks) releaseBlock(b);
    blocks.clear();
    nbrReleased = 0;
    next = blockEnd = nullptr;
}

void scanDat::entityStore::releaseBefore(const_iterator it) const {
    seal();
    if (ownIndex || it == end()) return;
    const value* const p = it->second.data();
    const std::less<const value*> below;
    // The last block is the one being filled: never given back here.
    while (nbrReleased + 1 < blocks.size()) {
        block& b = blocks[nbrReleased];
        if (!below(p, b.first) && below(p, b.limit)) return;
        releaseBlock(b);
        ++nbrReleased;
    }
}

scanDat::value* scanDat::entityStore::room(std::size_t n) {
    if (next != nullptr && static_cast<std::size_t>(blockEnd - next) >= n) return next;
    const std::size_t size = std::max(n, blockTokens);
    // The list first, so that a failure leaves the store as it was.
    blocks.reserve(blocks.size() + 1);
    value* const fresh = static_cast<value*>(::operator new(size * sizeof(value)));
    // Every token of the block is written, mostly on fresh memory.
    prefaultForWrite(fresh, size * sizeof(value));
    if (!blocks.empty()) blocks.back().end = next;
    blocks.push_back(block{fresh, fresh, fresh + size});
    next = fresh;
    blockEnd = fresh + size;
    return next;
}

void scanDat::entityStore::open(int id, value&& keyword, value&& idToken, std::size_t expected) {
    value* b = room(std::max<std::size_t>(expected, 2));
    new (b) value(std::move(keyword));
    new (b + 1) value(std::move(idToken));
    next = b + 2;
    parts.push_back(entry{id, true, tokens(b, 2)});
    current = true;
    sealed = false;
}

void scanDat::entityStore::add(value&& t) {
    entry& last = parts.back();
    if (next == last.second.end() && next != blockEnd) {
        new (next) value(std::move(t));
        ++next;
        last.second = tokens(last.second.data(), last.second.size() + 1);
    } else {
        // The block is full: the entity goes on in a part of its own.
        value* b = room(1);
        new (b) value(std::move(t));
        next = b + 1;
        const int id = last.first;
        parts.push_back(entry{id, false, tokens(b, 1)});
    }
    sealed = false;
}

void scanDat::entityStore::seal() const {
    if (sealed) return;
    index.clear();
    joined.clear();
    bool ascending = true;
    for (std::size_t i = 1; i < parts.size() && ascending; ++i) ascending = parts[i - 1].first < parts[i].first;
    ownIndex = !ascending;
    if (ascending) {
        sealed = true;
        return;
    }
    std::vector<const entry*> order;
    order.reserve(parts.size());
    for (const entry& p : parts) order.push_back(&p);
    std::stable_sort(order.begin(), order.end(), [](const entry* a, const entry* b) { return a->first < b->first; });
    // The joined lists are sized first: their tokens must not move once the
    // index points at them.
    std::size_t joinedSize = 0;
    std::size_t entities = 0;
    for (std::size_t i = 0; i < order.size();) {
        std::size_t j = i + 1, n = order[i]->second.size();
        while (j < order.size() && order[j]->first == order[i]->first) n += order[j++]->second.size();
        if (j > i + 1) joinedSize += n;
        ++entities;
        i = j;
    }
    joined.reserve(joinedSize);
    index.reserve(entities);
    for (std::size_t i = 0; i < order.size();) {
        std::size_t j = i + 1;
        while (j < order.size() && order[j]->first == order[i]->first) ++j;
        if (j == i + 1) {
            index.push_back(*order[i]);
        } else {
            const std::size_t start = joined.size();
            for (std::size_t k = i; k < j; ++k) {
                const entry& p = *order[k];
                // A later "I id" names the entity again: it is not repeated.
                const std::size_t skip = k > i && p.headed ? 2 : 0;
                joined.insert(joined.end(), p.second.begin() + skip, p.second.end());
            }
            index.push_back(entry{order[i]->first, true, tokens(joined.data() + start, joined.size() - start)});
        }
        i = j;
    }
    sealed = true;
}

scanDat::entityStore::const_iterator scanDat::entityStore::begin() const {
    seal();
    return ownIndex ? index.data() : parts.data();
}

scanDat::entityStore::const_iterator scanDat::entityStore::end() const {
    seal();
    return ownIndex ? index.data() + index.size() : parts.data() + parts.size();
}

std::size_t scanDat::entityStore::size() const {
    seal();
    return ownIndex ? index.size() : parts.size();
}

scanDat::entityStore::const_iterator scanDat::entityStore::find(int id) const {
    const const_iterator b = begin(), e = end();
    const const_iterator it = std::lower_bound(b, e, id, [](const entry& x, int v) { return x.first < v; });
    return it != e && it->first == id ? it : e;
}

void scanDat::entityStore::clear() {
    releaseBlocks();
    parts.clear();
    parts.shrink_to_fit();
    current = false;
    sealed = false;
    ownIndex = false;
    index.clear();
    index.shrink_to_fit();
    joined.clear();
    joined.shrink_to_fit();
}

scanDat::entityStore::instructionMap scanDat::entityStore::toMap() const {
    instructionMap out;
    for (const entry& e : *this) out.emplace_hint(out.end(), e.first, std::vector<value>(e.second.begin(), e.second.end()));
    return out;
}

} // namespace samcef
} // namespace dravik
