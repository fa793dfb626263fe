#ifndef DRAVIK_NASTRAN_XDB_IDTABLE_HPP
#define DRAVIK_NASTRAN_XDB_IDTABLE_HPP

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <utility>
#include <vector>

namespace dravik {
namespace nastran {

// A lookup from int keys to records, filled once from a file table and then
// only read: the records are appended in file order, then finish() sorts them
// by key, keeping the first record of a key as the file gives it. When the
// keys lie close together (internal indices mostly run from 1 without gaps)
// a key is found by direct indexing, else by a binary search; either way
// without a node per entry and with the neighbours of a key next to it, as
// the decoders walk a table in key order.
template <class V>
class idTable {
public:
    void clear() {
        keys.clear();
        vals.clear();
        slots.clear();
        ascending = true;
    }
    void reserve(std::size_t n) {
        keys.reserve(n);
        vals.reserve(n);
    }
    void add(int key, const V& value) {
        if (!keys.empty() && key <= keys.back()) ascending = false;
        keys.push_back(key);
        vals.push_back(value);
    }
    // Orders the records by key, drops the later records of a key and
    // builds the direct index of dense keys. Call once all are added.
    void finish() {
        if (!ascending) {
            std::vector<std::size_t> order(keys.size());
            std::iota(order.begin(), order.end(), std::size_t(0));
            std::stable_sort(order.begin(), order.end(),
                             [this](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
            std::vector<int> k;
            std::vector<V> v;
            k.reserve(order.size());
            v.reserve(order.size());
            for (std::size_t i : order) {
                if (!k.empty() && k.back() == keys[i]) continue;
                k.push_back(keys[i]);
                v.push_back(vals[i]);
            }
            keys.swap(k);
            vals.swap(v);
            ascending = true;
        }
        slots.clear();
        if (keys.empty()) return;
        const std::int64_t span = static_cast<std::int64_t>(keys.back()) - keys.front() + 1;
        if (span > 2 * static_cast<std::int64_t>(keys.size()) + 64) return;
        base = keys.front();
        slots.assign(static_cast<std::size_t>(span), -1);
        for (std::size_t i = 0; i < keys.size(); ++i)
            slots[static_cast<std::size_t>(static_cast<std::int64_t>(keys[i]) - base)] =
                static_cast<int>(i);
    }
    // The record of the key, null when there is none.
    const V* find(int key) const {
        if (!slots.empty()) {
            const std::int64_t d = static_cast<std::int64_t>(key) - base;
            if (d < 0 || d >= static_cast<std::int64_t>(slots.size())) return nullptr;
            const int i = slots[static_cast<std::size_t>(d)];
            return i < 0 ? nullptr : &vals[static_cast<std::size_t>(i)];
        }
        const auto it = std::lower_bound(keys.begin(), keys.end(), key);
        if (it == keys.end() || *it != key) return nullptr;
        return &vals[static_cast<std::size_t>(it - keys.begin())];
    }
    std::size_t size() const { return keys.size(); }
    int keyAt(std::size_t i) const { return keys[i]; }
    const V& valueAt(std::size_t i) const { return vals[i]; }

private:
    std::vector<int> keys;
    std::vector<V> vals;
    // Position in keys of key base + i, -1 for none; empty when the keys are
    // too sparse for it.
    std::vector<int> slots;
    std::int64_t base = 0;
    bool ascending = true;
};

} // namespace nastran
} // namespace dravik

#endif
