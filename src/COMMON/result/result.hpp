#ifndef DRAVIK_COMMON_RESULT_RESULT_HPP
#define DRAVIK_COMMON_RESULT_RESULT_HPP

namespace dravik {

// A named result: tensor order, format, identifiers and the ordered map from
// keys (element, node, layer, sub-layer) to value records.
class result {
public:
    class key;
    class values;
};

} // namespace dravik

#include "COMMON/result/key.hpp"
#include "COMMON/result/values.hpp"

#endif
