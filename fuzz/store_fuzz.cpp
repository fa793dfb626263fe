// libFuzzer target: the result store against a plain ordered map.
//
// The input is read as a sequence of operations on three results: entries
// added in and out of order (through the result and through its container,
// in batches, so that entries wait unmerged while others come), records of 1
// to 12 values, removals, extractions onto entity sets into a result that
// keeps its entries, renumberings of layers and sub-layers, insertions of one
// record at the keys of another result or of a key list (the record one of
// the result's own entries), copies, byte blocks read back and walks. Each operation is mirrored on
// a std::map of plain records. An input-chosen allocation of the operation
// fails: an operation that throws must leave every result equal to its
// mirror before the operation, one that returns equal to the mirror after
// it. Any difference, and any exception other than the library's error,
// aborts.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <new>
#include <set>
#include <vector>

#include "COMMON/group/group.hpp"
#include "COMMON/result/resKeyList.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/util/err.hpp"
#include "fuzzSupport.hpp"

// ---------------------------------------------------------------------------
// Allocations made to fail: the global operators of this program, over
// malloc, which the address sanitizer still watches.

namespace {

// Allocations still allowed before the failing one; -1 while disarmed.
long budget = -1;

void* allocate(std::size_t n) {
    if (budget == 0) {
        budget = -1;
        throw std::bad_alloc();
    }
    if (budget > 0) --budget;
    void* p = std::malloc(n == 0 ? 1 : n);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

void* allocateNoThrow(std::size_t n) noexcept {
    try {
        return allocate(n);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocateNoThrow(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocateNoThrow(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

using dravik::result;
typedef result::key key;
typedef result::values values;

// The allocations of the operation under way still allowed before the
// failing one, counted over its calls into the library alone: the harness's
// own allocations never fail.
long remaining = -1;

// Armed around one call into the library.
struct failing {
    failing() { budget = remaining; }
    ~failing() {
        remaining = budget;
        budget = -1;
    }
    failing(const failing&) = delete;
    failing& operator=(const failing&) = delete;
};

struct plain {
    int cid;
    std::vector<float> vals;
};

typedef std::map<key, plain> mirror;

class input {
public:
    input(const std::uint8_t* d, std::size_t n) : p(d), end(d + n) {}
    bool done() const { return p == end; }
    unsigned byte() { return p != end ? *p++ : 0u; }
    unsigned below(unsigned n) { return byte() % n; }

private:
    const std::uint8_t* p;
    const std::uint8_t* end;
};

// Few ids, so that keys meet.
key keyFrom(input& in) {
    static const int elems[] = {-999, 1, 2, 3, 5, 8, 13, 21};
    static const int nodes[] = {-999, 1, 2, 4};
    static const int layers[] = {-999, 1, 2, 3};
    static const char subLayers[] = {0, 1, 101, 103};
    const unsigned b = in.byte();
    const unsigned c = in.byte();
    // Now and then one of many node ids: results with more distinct rests of
    // keys than are held packed.
    const int node = (c & 4) != 0 ? 100 + static_cast<int>(in.byte()) : nodes[(b >> 3) & 3];
    return key(elems[b & 7], node, layers[(b >> 5) & 3], subLayers[c & 3]);
}

plain plainFrom(input& in) {
    plain p;
    p.cid = static_cast<int>(in.below(5)) - 2;
    const unsigned n = 1 + in.below(12);
    const unsigned seed = in.byte();
    for (unsigned i = 0; i < n; ++i) p.vals.push_back(static_cast<float>(seed) + 0.25f * i);
    return p;
}

values recordOf(const plain& p) {
    values v;
    v.setNbrVals(static_cast<int>(p.vals.size()));
    v.setCid(p.cid);
    if (!p.vals.empty())
        std::memcpy(v.getVals(), p.vals.data(), sizeof(float) * p.vals.size());
    return v;
}

bool same(const result::recordView& v, const plain& p) {
    if (v.getCid() != p.cid || v.getNbrVals() != static_cast<int>(p.vals.size())) return false;
    return p.vals.empty() || std::memcmp(v.getConstVals(), p.vals.data(),
                                         sizeof(float) * p.vals.size()) == 0;
}

void check(bool ok) {
    if (!ok) std::abort();
}

void expectEqual(const result& r, const mirror& m) {
    check(r.getData().empty() == m.empty());
    check(r.getSize() == static_cast<int>(m.size()));
    auto it = m.begin();
    for (const auto& e : r.getData()) {
        check(it != m.end() && e.first == it->first && same(e.second, it->second));
        ++it;
    }
    check(it == m.end());
    // A look-up and a reverse walk, which find the same entries.
    if (!m.empty()) {
        const auto& last = *m.rbegin();
        check(r.checkKeyExists(last.first) && same(r.getData().at(last.first), last.second));
        check(r.getData().rbegin()->first == last.first);
    }
}

// The mirror of a renumbering: entries left alone keep their keys, then the
// renumbered ones take theirs in the order of their old keys, the first one
// met winning.
template <class NewKey>
mirror renumbered(const mirror& m, NewKey newKey) {
    mirror out;
    std::vector<std::pair<key, const plain*>> moved;
    for (const auto& e : m) {
        key k = e.first;
        if (newKey(k))
            moved.emplace_back(k, &e.second);
        else
            out.emplace(k, e.second);
    }
    for (const auto& mv : moved) out.emplace(mv.first, *mv.second);
    return out;
}

struct store {
    result res[3];
    mirror ref[3];
    // The room that readers lend the merges of all their results.
    result::dataMap::mergeRoom room;
};

// The entries a walk of an extraction picks: iMethod 1 to 6 as the keywords
// "Elements", "ElemCenters", "ElemCorners", "Nodes", "NodesOnly",
// "ElemNodes".
bool picked(int iMethod, const std::set<int>& elems, const std::set<int>& nodes,
            const std::set<int>& layers, const std::set<char>& subLayers, const key& k) {
    const bool inElems = elems.count(k.getElemId()) != 0;
    const bool atNode = nodes.count(k.getNodeId()) != 0;
    bool located = false;
    switch (iMethod) {
    case 1: located = inElems; break;
    case 2: located = inElems && k.getNodeId() == -999; break;
    case 3: located = inElems && k.getNodeId() != -999; break;
    case 4: located = atNode; break;
    case 5: located = k.getElemId() == -999 && atNode; break;
    default: located = inElems && atNode; break;
    }
    if (!located) return false;
    if (!layers.empty() && layers.count(k.getLayerId()) == 0) return false;
    return subLayers.empty() || subLayers.count(k.getSubLayerId()) != 0;
}

// One operation; returns false when the input is used up.
bool step(store& s, input& in) {
    if (in.done()) return false;
    const unsigned op = in.below(10);
    const unsigned target = in.below(3);
    result& r = s.res[target];
    mirror& m = s.ref[target];
    // The allocation that fails, counted from the start of the operation:
    // none for most operations.
    const unsigned f = in.byte();
    remaining = f < 96 ? static_cast<long>(f) : -1;
    mirror after = m;
    bool threw = false;
    // The container's own members report a failed allocation as such; the
    // result's report it as the library's error.
    bool rawFailure = false;
    try {
        switch (op) {
        case 0:
        case 1: {
            // A batch of additions, through the result or its container,
            // in order or not; records added without values, then set.
            // Each is done whole or not at all: the batch stops at a failure.
            result::dataMap& d = const_cast<result::dataMap&>(r.getData());
            const unsigned count = 1 + in.below(8);
            for (unsigned i = 0; i < count; ++i) {
                const unsigned how = in.below(4);
                key k = keyFrom(in);
                if (op == 1 && !after.empty()) {
                    // Above the last key: the in-order path.
                    const key& top = after.rbegin()->first;
                    k = key(top.getElemId() + 1 + static_cast<int>(in.below(3)),
                            k.getNodeId(), k.getLayerId(), k.getSubLayerId());
                }
                const plain p = plainFrom(in);
                const values v = recordOf(p);
                if (how == 3) {
                    rawFailure = true;
                    {
                        failing armed;
                        d.append(k, values());
                    }
                    after[k] = plain{-9999, {}};
                    {
                        failing armed;
                        d.insertOrAssign(k, v);
                    }
                    after[k] = p;
                    continue;
                }
                {
                    rawFailure = how != 0;
                    failing armed;
                    if (how == 0)
                        r.insertKeyVal(k, v);
                    else if (how == 1)
                        d.append(k, v);
                    else
                        d.insertOrAssign(k, v);
                }
                after[k] = p;
            }
            // As a reading ends: the runs merged in the shared room, which
            // the merge does without when it cannot be had.
            if (in.below(2) == 1) {
                failing armed;
                r.getData().normalize(s.room);
            }
            break;
        }
        case 2: {
            // Removal of sub-layers.
            std::set<char> subs;
            static const char subLayers[] = {0, 1, 101, 103};
            const unsigned bits = in.byte();
            for (unsigned i = 0; i < 4; ++i)
                if (bits & (1u << i)) subs.insert(subLayers[i]);
            for (auto it = after.begin(); it != after.end();)
                it = subs.count(it->first.getSubLayerId()) != 0 ? after.erase(it) : std::next(it);
            failing armed;
            r.removeSubLayers(subs);
            break;
        }
        case 3: {
            // Extraction onto entities into a result that keeps its entries.
            const result& src = s.res[in.below(3)];
            const mirror srcRef = s.ref[&src - s.res];
            const int iMethod = 1 + static_cast<int>(in.below(6));
            const bool byKeys = in.below(2) == 0 || iMethod == 4;
            dravik::group grp;
            std::set<int> elems, nodes, layers;
            std::set<char> subLayers;
            static const int elemIds[] = {1, 2, 3, 5, 8, 13, 21, 40};
            static const int nodeIds[] = {1, 2, 4, 9};
            const unsigned eb = in.byte();
            const unsigned nb = in.byte();
            for (unsigned i = 0; i < 8; ++i)
                if (eb & (1u << i)) {
                    grp.addElementEntity(elemIds[i]);
                    elems.insert(elemIds[i]);
                }
            for (unsigned i = 0; i < 4; ++i)
                if (nb & (1u << i)) {
                    grp.addNodeEntity(nodeIds[i]);
                    nodes.insert(nodeIds[i]);
                }
            const unsigned lb = in.byte();
            static const int layerIds[] = {-999, 1, 2, 3};
            static const char subIds[] = {0, 1, 101, 103};
            for (unsigned i = 0; i < 4; ++i) {
                if (lb & (1u << i)) layers.insert(layerIds[i]);
                if (lb & (16u << i)) subLayers.insert(subIds[i]);
            }
            for (const auto& e : srcRef)
                if (picked(iMethod, elems, nodes, layers, subLayers, e.first))
                    after.emplace(e.first, e.second);
            failing armed;
            if (byKeys)
                src.extractOnEntitiesA(iMethod, grp, layers, subLayers, r);
            else
                src.extractOnEntitiesB(iMethod, grp, layers, subLayers, r);
            break;
        }
        case 4:
        case 5: {
            // Renumbering of layers or sub-layers; new sub-layer ids keep 8
            // bits.
            std::map<int, int> renum;
            const unsigned count = in.below(4);
            static const int ids[] = {-999, 0, 1, 2, 3, 101, 103, 300};
            for (unsigned i = 0; i < count; ++i) {
                const int from = ids[in.below(8)];
                renum[from] = ids[in.below(8)];
            }
            if (op == 4) {
                if (!renum.empty())
                    after = renumbered(m, [&](key& k) {
                        auto it = renum.find(k.getLayerId());
                        if (it == renum.end()) return false;
                        k.setLayerId(it->second);
                        return true;
                    });
                failing armed;
                r.renumberLayers(renum);
            } else {
                if (!renum.empty())
                    after = renumbered(m, [&](key& k) {
                        auto it = renum.find(static_cast<int>(k.getSubLayerId()));
                        if (it == renum.end()) return false;
                        k.setSubLayerId(static_cast<char>(it->second & 0xff));
                        return true;
                    });
                failing armed;
                r.renumberSubLayers(renum);
            }
            break;
        }
        case 6: {
            // One record at the keys of another result, of a key list, or of
            // this result itself; the record a new one, or one of this
            // result's own entries.
            const unsigned which = in.below(3);
            const result& other = s.res[which];
            const mirror otherRef = s.ref[which];
            const bool asList = in.below(2) == 0;
            const unsigned pick = in.byte();
            const plain fresh = plainFrom(in);
            const values freshRecord = recordOf(fresh);
            dravik::result::recordView v = freshRecord;
            plain p = fresh;
            if (!m.empty() && (pick & 1) != 0) {
                auto it = m.begin();
                std::advance(it, (pick >> 1) % m.size());
                v = r.getData().at(it->first);
                p = it->second;
            }
            for (const auto& e : otherRef) after[e.first] = p;
            if (asList) {
                dravik::resKeyList list;
                for (const auto& e : otherRef) list.addOneKey(e.first);
                // The key list is read once, before the insertion.
                list.getSize();
                failing armed;
                r.insertRklVals(list, v);
            } else {
                failing armed;
                r.insertRklVals(other, v);
            }
            break;
        }
        case 7: {
            // Copies: assignment, construction, and back.
            const unsigned which = in.below(3);
            after = s.ref[which];
            if (in.below(2) == 0) {
                failing armed;
                r = s.res[which];
            } else {
                failing armed;
                result copy(s.res[which]);
                r = std::move(copy);
            }
            break;
        }
        case 9: {
            // The byte block of a result read into this one: the records of
            // one count read back as the additions hold them.
            const unsigned which = in.below(3);
            std::vector<unsigned char> block;
            bool filled = true;
            try {
                s.res[which].fillBlob(block);
            } catch (const dravik::err&) {
                // Records of several counts make no block.
                filled = false;
            }
            if (!filled) break;
            after = s.ref[which];
            failing armed;
            r.initFromBlob(block);
            break;
        }
        default: {
            // Walks and merges of entries left waiting, with no memory for
            // the merge's scratch room when the failure comes first.
            failing armed;
            (void)r.getData().size();
            (void)r.getData().empty();
            break;
        }
        }
    } catch (const dravik::err&) {
        threw = true;
    } catch (const std::bad_alloc&) {
        check(rawFailure);
        threw = true;
    }
    budget = -1;
    if (threw) {
        // Additions done before the failing one of a batch stay: they are
        // mirrored one by one in after, up to the one that failed.
        if (op > 1) after = m;
    }
    m = after;
    for (int i = 0; i < 3; ++i) expectEqual(s.res[i], s.ref[i]);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzSupport::quiet();
    input in(data, size);
    store s;
    for (int i = 0; i < 200 && step(s, in); ++i) {
    }
    return 0;
}
