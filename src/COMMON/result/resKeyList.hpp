#ifndef DRAVIK_COMMON_RESULT_RESKEYLIST_HPP
#define DRAVIK_COMMON_RESULT_RESKEYLIST_HPP

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "COMMON/result/result.hpp"
#include "COMMON/util/orderedSet.hpp"

namespace dravik {

class group;

// A named, ordered set of result keys. The keys are in the order of the
// entries of a result, so a key list and a result can be walked in step.
//
// The keys lie in one flat array, ascending and distinct. Keys added in
// ascending order cost one comparison each; the changes made out of order
// wait aside (COMMON/util/orderedSet.hpp), so that adding, removing, counting
// and looking up one key cost a logarithmic time in any order of calls, and
// are merged into the array before it is read (getData: so a list with
// changes waiting must not be read by two threads at once).
class resKeyList {
public:
    typedef std::vector<result::key> keySet;

    resKeyList();
    resKeyList(const resKeyList& in);
    // Moves hand the name and the keys over, the source left empty: the
    // lists filled aside take the place of an output so.
    resKeyList(resKeyList&& in) noexcept;
    ~resKeyList();
    resKeyList& operator=(const resKeyList& in);
    resKeyList& operator=(resKeyList&& in) noexcept;

    // Empties the name and removes every key.
    void clear();
    void setName(std::string str);
    std::string getName() const;
    const keySet& getData() const { return keys.sorted(); }
    int getSize() const { return static_cast<int>(keys.size()); }
    // Room for n keys in all.
    void reserve(std::size_t n) { keys.reserveArray(n); }

    // A key already held leaves the list unchanged.
    void addOneKey(const result::key& tmpKey);
    // A key that the list does not hold changes nothing.
    void removeOneKey(const result::key& tmpKey);
    bool checkKeyExists(const result::key& tmpKey) const;
    // True when the list holds a key of the element id and node id of
    // tmpKey, whatever its layer and sub-layer.
    bool checkKeyEnExists(const result::key& tmpKey) const;
    // Empties the group (name included) and fills it with the element and
    // node ids above 0 of the keys; a failure leaves it as it was.
    void extractGroup(group& grp) const;

    // This list becomes the union, intersection, difference (a less b) or
    // symmetric difference of a and b, with a's name. Whatever it held before
    // is dropped; it may be one of the operands. intersect only reads its
    // operands.
    void merge(const resKeyList& a, const resKeyList& b);
    void intersect(resKeyList& a, resKeyList& b);
    void difference(const resKeyList& a, const resKeyList& b);
    void exclOr(const resKeyList& a, const resKeyList& b);

    // Removal of the keys whose layer id (sub-layer id) is in the set. Group
    // ids such as "All Layers" match only themselves.
    void removeLayers(const std::set<int>& layers);
    void removeSubLayers(const std::set<char>& subLayers);
    // The distinct layer ids other than -999, the distinct sub-layer ids
    // other than 0; the output is replaced.
    void extractLayers(std::set<int>& layers) const;
    void extractSubLayers(std::set<char>& subLayers) const;
    // Gives every key whose layer id (sub-layer id) is an old id of the map
    // the new id, all keys at once: 1->2, 2->1 exchanges the two. Keys that
    // become equal are held once. A new sub-layer id keeps the low 8 bits of
    // the map's value, as a signed number.
    void renumberLayers(const std::map<int, int>& renumMap);
    void renumberSubLayers(const std::map<int, int>& renumMap);

private:
    void swapContent(resKeyList& other) noexcept;
    template <class Op>
    void combine(const resKeyList& a, const resKeyList& b, Op op);
    template <class GetId, class SetId>
    void renumber(const std::map<int, int>& renumMap, GetId getId, SetId setId);

    std::string name;
    common::orderedSet<result::key> keys;
};

} // namespace dravik

#endif
