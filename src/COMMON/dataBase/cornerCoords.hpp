#ifndef DRAVIK_COMMON_DATABASE_CORNERCOORDS_HPP
#define DRAVIK_COMMON_DATABASE_CORNERCOORDS_HPP

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "COMMON/coordSys/coordSys.hpp"
#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/group/group.hpp"
#include "COMMON/result/result.hpp"

namespace dravik {
namespace common {

// The distinct ids of a list, ascending, and the place of each id among
// them. Ids that lie close together (most models number their grid points
// from 1 with few gaps) are placed through a table over their range, which
// keeps neighbouring ids together in memory; others through a hash table.
class pointIndex {
public:
    void reserve(std::size_t n) { ids.reserve(n); }
    void add(int id) { ids.push_back(id); }

    // The distinct ids, ascending; of() answers from then on.
    const std::vector<int>& finish() {
        if (ids.empty()) return ids;
        const auto range = std::minmax_element(ids.begin(), ids.end());
        low = *range.first;
        const std::size_t span =
            static_cast<std::size_t>(static_cast<std::int64_t>(*range.second) - low) + 1;
        if (span <= 4 * ids.size() + 1024) {
            // Marks over the range, read back in order.
            byRange.assign(span, none);
            for (int id : ids) byRange[static_cast<std::size_t>(static_cast<std::int64_t>(id) - low)] = 0;
            ids.clear();
            for (std::size_t i = 0; i < span; ++i)
                if (byRange[i] != none) {
                    byRange[i] = static_cast<std::uint32_t>(ids.size());
                    ids.push_back(static_cast<int>(low + static_cast<std::int64_t>(i)));
                }
            return ids;
        }
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        std::size_t size = 16;
        bits = 4;
        while (size < 2 * ids.size()) {
            size *= 2;
            ++bits;
        }
        mask = size - 1;
        byHash.assign(size, std::make_pair(0, none));
        for (std::size_t i = 0; i < ids.size(); ++i) {
            std::size_t h = slotOf(ids[i]);
            while (byHash[h].second != none) h = (h + 1) & mask;
            byHash[h] = std::make_pair(ids[i], static_cast<std::uint32_t>(i));
        }
        return ids;
    }

    // The place of an id that was added.
    std::size_t of(int id) const {
        if (!byRange.empty()) return byRange[static_cast<std::size_t>(static_cast<std::int64_t>(id) - low)];
        std::size_t h = slotOf(id);
        while (byHash[h].first != id) h = (h + 1) & mask;
        return byHash[h].second;
    }

private:
    static constexpr std::uint32_t none = 0xFFFFFFFFu;
    std::size_t slotOf(int id) const {
        return static_cast<std::size_t>(
            (static_cast<std::uint64_t>(static_cast<std::uint32_t>(id)) * 0x9E3779B97F4A7C15ull) >>
            (64 - bits));
    }

    std::vector<int> ids;
    std::int64_t low = 0;
    std::vector<std::uint32_t> byRange;
    std::vector<std::pair<int, std::uint32_t>> byHash;
    std::size_t mask = 0;
    int bits = 0;
};

// The first entity of [it, last), a range of a map by id, whose id is not
// below id. The ids asked for ascend and mostly cover runs of the map: a few
// steps forward, else a search in what is left.
template <class It>
It stepTo(It it, It last, int id) {
    for (int steps = 0; steps < 8; ++steps) {
        if (it == last || !(it->first < id)) return it;
        ++it;
    }
    return std::lower_bound(it, last, id,
                            [](const typename std::iterator_traits<It>::value_type& e, int x) {
                                return e.first < x;
                            });
}

// The positions of the corners of a group's elements: one entry per element
// held by the model and per distinct grid point of it, keyed (element, grid
// point), holding the point's coordinates in the system refCsId.
//
// A corner's position is that of its grid point, whatever the element: each
// distinct point is placed in refCsId once, and the entries are appended in
// key order, element by element, so that the result needs no sorting. A
// million elements have four million corners but under a million points.
//
// skip(id) tells the grid point ids that are no corner (left out); missing(id)
// is called with the first grid point, in element order, that the model does
// not hold, and must raise.
template <class ElementMap, class NodeMap, class Skip, class Missing>
void fillCornerCoords(const dataBase& db, const group& grp, const ElementMap& elements,
                      const NodeMap& nodes, int refCsId, Skip skip, Missing missing,
                      result& res) {
    typedef typename ElementMap::mapped_type elementType;
    typedef typename NodeMap::mapped_type nodeType;

    // The group's elements that the model holds, in id order.
    std::vector<std::pair<int, const elementType*>> held;
    held.reserve(grp.getElements().size());
    std::size_t nbrCorners = 0;
    {
        auto it = elements.begin();
        const auto last = elements.end();
        for (int id : grp.getElements()) {
            it = stepTo(it, last, id);
            if (it == last) break;
            if (it->first != id) continue;
            const int n = it->second.getNbrNodes();
            if (n < 1) continue;
            held.emplace_back(id, &it->second);
            nbrCorners += static_cast<std::size_t>(n);
        }
    }

    // Their distinct grid points, ascending, and the model's point of each.
    pointIndex index;
    index.reserve(nbrCorners);
    for (const auto& h : held) {
        const int* ids = h.second->getNodes();
        for (int i = 0; i < h.second->getNbrNodes(); ++i)
            if (!skip(ids[i])) index.add(ids[i]);
    }
    const std::vector<int>& points = index.finish();
    std::vector<const nodeType*> pointNodes(points.size(), nullptr);
    bool anyMissing = false;
    {
        auto it = nodes.begin();
        const auto last = nodes.end();
        for (std::size_t i = 0; i < points.size(); ++i) {
            const int id = points[i];
            it = stepTo(it, last, id);
            if (it != last && it->first == id)
                pointNodes[i] = &it->second;
            else
                anyMissing = true;
        }
    }
    // When the corners cannot all be placed, the output keeps those written
    // before the failure as the model holds them, unconverted: element by
    // element, each in its list order, up to the first grid point that the
    // model does not hold (returned, null when there is none).
    const auto keepUnconverted = [&]() -> const int* {
        result::values v;
        v.setNbrVals(3);
        for (const auto& h : held) {
            const int* ids = h.second->getNodes();
            for (int i = 0; i < h.second->getNbrNodes(); ++i) {
                if (skip(ids[i])) continue;
                const nodeType* nd = pointNodes[index.of(ids[i])];
                if (nd == nullptr) return ids + i;
                const float* c = nd->getCoords().getComponents();
                float* vals = v.getVals();
                vals[0] = c[0];
                vals[1] = c[1];
                vals[2] = c[2];
                v.setCid(nd->getRCid());
                res.insertKeyVal(result::key(h.first, ids[i], -999, 0), v);
            }
        }
        return nullptr;
    };
    if (anyMissing) {
        const int* first = keepUnconverted();
        if (first != nullptr) missing(*first);
    }

    // Each point in refCsId, once.
    result placed;
    placed.setTensorOrder(1);
    placed.setFormat(1);
    placed.reserve(points.size());
    {
        result::values v;
        v.setNbrVals(3);
        for (std::size_t i = 0; i < points.size(); ++i) {
            const nodeType& nd = *pointNodes[i];
            const float* c = nd.getCoords().getComponents();
            float* vals = v.getVals();
            vals[0] = c[0];
            vals[1] = c[1];
            vals[2] = c[2];
            v.setCid(nd.getRCid());
            placed.insertKeyVal(result::key(-999, points[i], -999, 0), v);
        }
        coordSys basic;
        basic.setToZero();
        try {
            placed.modifyPositionRefCoordSys(db, refCsId, basic);
        } catch (...) {
            keepUnconverted();
            throw;
        }
    }

    // The corners, element by element, each element's points ascending.
    const result::dataMap::const_iterator at = placed.getData().begin();
    res.reserve(res.getData().size() + nbrCorners);
    std::vector<std::pair<int, std::size_t>> corners;
    for (const auto& h : held) {
        const int* ids = h.second->getNodes();
        corners.clear();
        for (int i = 0; i < h.second->getNbrNodes(); ++i)
            if (!skip(ids[i])) corners.emplace_back(ids[i], index.of(ids[i]));
        // A point named twice by an element is one corner.
        std::sort(corners.begin(), corners.end());
        corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
        for (const auto& c : corners)
            res.insertKeyVal(result::key(h.first, c.first, -999, 0), at[c.second].second);
    }
}

} // namespace common
} // namespace dravik

#endif
