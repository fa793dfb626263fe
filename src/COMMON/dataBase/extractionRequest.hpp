#ifndef DRAVIK_COMMON_DATABASE_EXTRACTIONREQUEST_HPP
#define DRAVIK_COMMON_DATABASE_EXTRACTIONREQUEST_HPP

#include <set>
#include <string>

namespace dravik {

class group;
class resKeyList;
class result;

namespace common {

// The verbose listing of an extraction request, from the sub-case names on:
// extractions from one attachment and combinations over several, of any
// solver, print it alike.
void writeExtractionRequest(const std::set<std::string>& scNames,
                            const std::set<std::string>& resNames, const std::string& method,
                            const group* grp, const resKeyList* keyList, const result* keys,
                            const std::set<int>& iLayerList, const std::set<char>& cSubLayerList);

} // namespace common
} // namespace dravik

#endif
