#ifndef DRAVIK_COMMON_RESULT_RESKEYLIST_HPP
#define DRAVIK_COMMON_RESULT_RESKEYLIST_HPP

#include <set>
#include <string>

#include "COMMON/result/result.hpp"

namespace dravik {

// A named, ordered set of result keys. The keys are in the order of the
// entries of a result, so a key list and a result can be walked in step.
class resKeyList {
public:
    typedef std::set<result::key> keySet;

    resKeyList();
    resKeyList(const resKeyList& in);
    ~resKeyList();
    resKeyList& operator=(const resKeyList& in);

    // Empties the name and removes every key.
    void clear();
    void setName(std::string str);
    std::string getName() const;
    const keySet& getData() const { return keys; }
    int getSize() const { return static_cast<int>(keys.size()); }

    // A key already held leaves the list unchanged.
    void addOneKey(const result::key& tmpKey);

private:
    std::string name;
    keySet keys;
};

} // namespace dravik

#endif
