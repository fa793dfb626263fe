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

// The layer and sub-layer lists of the extractions from attached result
// files, one rule for every kind of attachment, the one the copy of a stored
// result follows: a list restricts every entry, whether its result has
// layers or not. An entry passes a layer list that holds its layer id or a
// group id that covers it ("Beam Points", "Shell Layers", "All Plies", and
// "All Layers", which covers every id, the layer-less one included), and a
// sub-layer list that holds its sub-layer id or "All Sub-Layers" (every
// sub-layer but none). An empty list restricts nothing.
bool layerListAdmits(const std::set<int>& layers, int layerId);
bool subLayerListAdmits(const std::set<char>& subLayers, char subLayerId);

} // namespace common
} // namespace dravik

#endif
