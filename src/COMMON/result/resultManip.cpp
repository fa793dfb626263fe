#include <set>
#include <string>
#include <vector>

#include "COMMON/result/result.hpp"
#include "COMMON/util/err.hpp"

namespace dravik {

namespace {

// Values per record of a real result of the given tensor order; 0 for an
// order outside 0 to 2.
inline int componentCount(int tensorOrder) {
    switch (tensorOrder) {
    case 0:
        return 1;
    case 1:
        return 3;
    case 2:
        return 6;
    default:
        return 0;
    }
}

// The count of values of the records of a result, by its tensor order; an
// order outside 0 to 2 is refused.
int countOf(int tensorOrder, const char* function) {
    const int n = componentCount(tensorOrder);
    if (n == 0) DRAVIK_RAISE(function, "invalid tensor order.");
    return n;
}

// By tensor order, the refusals of a component index and of a number of
// component flags that do not fit it.
const char* const badComponent[3] = {"invalid component for scalar result.",
                                     "invalid component for vectorial result.",
                                     "invalid component for tensorial result."};
const char* const badFlagCount[3] = {"invalid size for scalar result.",
                                     "invalid size for vectorial result.",
                                     "invalid size for tensorial result."};

// Writing a position at or past a record's count would reach storage that the
// record does not own: every record of the result is checked before the first
// one is changed.
void checkRecordsHold(const result::dataMap& data, int nbrVals, const char* function) {
    for (const auto& entry : data)
        if (entry.second.getNbrVals() < nbrVals)
            DRAVIK_RAISE(function, "Too large index for this values object");
}

// Erases the entries whose keys doomed(key) picks, where they stand.
template <class Doomed>
void eraseEntries(result::dataMap& data, Doomed doomed) {
    for (auto it = data.begin(); it != data.end();) {
        if (doomed(it->first))
            it = data.erase(it);
        else
            ++it;
    }
}

// One cursor of the merge walk of setToCombili: an operand with entries, its
// factor and its position.
struct combiliOperand {
    const result* res;
    float factor;
    result::dataMap::const_iterator pos;
    result::dataMap::const_iterator end;
};

} // namespace

// ---------------------------------------------------------------------------
// Linear combination
//
// The combination is built in a map of its own and takes the place of this
// result's entries only once it is complete: a failure leaves this result as
// it was, and this result may be one of the operands.

void result::setToCombili(const std::vector<float>& coefs,
                          const std::vector<const result*>& results) {
    try {
        if (coefs.size() != results.size())
            DRAVIK_RAISE("result::setToCombili", "factors and results sizes must match.");

        std::vector<combiliOperand> ops;
        ops.reserve(results.size());
        for (size_t i = 0; i < results.size(); ++i)
            if (!results[i]->data.empty())
                ops.push_back(combiliOperand{results[i], coefs[i], results[i]->data.begin(),
                                             results[i]->data.end()});
        if (ops.empty()) {
            clear();
            return;
        }

        const result& first = *ops.front().res;
        const int newTensorOrder = first.tensorOrder;
        int newFormat = 1;
        int firstComplexFormat = 0;
        for (const combiliOperand& op : ops) {
            const int f = op.res->format;
            if ((f == 2 || f == 3) && newFormat == 1) {
                newFormat = 2;
                firstComplexFormat = f;
            }
            if (op.res->tensorOrder != newTensorOrder)
                DRAVIK_RAISE("result::setToCombili",
                             "the tensor orders of all results must match.");
        }

        const int n = componentCount(newTensorOrder);
        if (n == 0) DRAVIK_RAISE("result::setToCombili", "invalid tensor type");
        const bool complexMode = newFormat == 2;

        values acc;
        acc.setNbrVals(complexMode ? 2 * n : n);
        // A real operand of a complex combination takes part as its values
        // followed by as many zero imaginary parts.
        values zeros;
        zeros.setNbrVals(n);
        values converted;

        // The combination is assembled here and moved into this result at the
        // end.
        result combined;
        combined.tensorOrder = newTensorOrder;
        combined.format = newFormat;
        dataMap& newData = combined.data;
        while (true) {
            // The current key: the smallest among the cursors still inside
            // their maps.
            const key* current = nullptr;
            for (const combiliOperand& op : ops)
                if (op.pos != op.end && (current == nullptr || op.pos->first < *current))
                    current = &op.pos->first;
            if (current == nullptr) break;
            const key k = *current;

            acc.initVals();
            bool firstHolder = true;
            for (combiliOperand& op : ops) {
                if (op.pos == op.end || !(op.pos->first == k)) continue;
                const values& stored = op.pos->second;
                const values* term = &stored;
                if (complexMode) {
                    switch (op.res->format) {
                    case 1:
                        zeros.setCid(stored.getCid());
                        converted.assembleComplex(stored, zeros);
                        term = &converted;
                        break;
                    case 2:
                        break;
                    case 3:
                        converted.MP2RI(stored);
                        term = &converted;
                        break;
                    default:
                        DRAVIK_RAISE("result::setToCombili", "invalid format");
                    }
                }
                if (firstHolder) {
                    acc.setCid(stored.getCid());
                    acc.setValsToProduct(op.factor, *term);
                    firstHolder = false;
                } else {
                    if (stored.getCid() != acc.getCid())
                        DRAVIK_RAISE("result::setToCombili", "incompatible coordinate systems.");
                    acc.addProductToVals(op.factor, *term);
                }
                ++op.pos;
            }
            newData.emplace_hint(newData.end(), k, acc);
        }

        if (complexMode && firstComplexFormat == 3) combined.set2MP();

        // Nothing below can fail.
        data.swap(newData);
        tensorOrder = newTensorOrder;
        format = combined.format;
        copyIntAndRealIds(first);
    }
    DRAVIK_TRACE("result::setToCombili")
}

// ---------------------------------------------------------------------------
// Setting components in place

void result::setOneComponentValue(int index, float value) {
    try {
        const int n = countOf(tensorOrder, "result::setOneComponentValue");
        if (static_cast<unsigned>(index) >= static_cast<unsigned>(n))
            DRAVIK_RAISE("result::setOneComponentValue", badComponent[tensorOrder]);
        checkRecordsHold(data, index + 1, "result::setOneComponentValue");
        for (auto& entry : data) entry.second.getVals()[index] = value;
    }
    DRAVIK_TRACE("result::setOneComponentValue")
}

void result::setSomeComponentsToZero(std::vector<bool>& flags) {
    try {
        const size_t nbrFlags = flags.size();
        const int n = countOf(tensorOrder, "result::setSomeComponentsToZero");
        if (nbrFlags != static_cast<size_t>(n))
            DRAVIK_RAISE("result::setSomeComponentsToZero", badFlagCount[tensorOrder]);
        // The positions to clear, gathered once for all entries.
        int zeroed[6];
        int nbrZeroed = 0;
        for (size_t i = 0; i < nbrFlags; ++i)
            if (flags[i]) zeroed[nbrZeroed++] = static_cast<int>(i);
        if (nbrZeroed == 0) return;
        checkRecordsHold(data, zeroed[nbrZeroed - 1] + 1, "result::setSomeComponentsToZero");
        for (auto& entry : data) {
            float* v = entry.second.getVals();
            for (int j = 0; j < nbrZeroed; ++j) v[zeroed[j]] = 0.0f;
        }
    }
    DRAVIK_TRACE("result::setSomeComponentsToZero")
}

// ---------------------------------------------------------------------------
// Removal of layers and sub-layers. The entries are erased where they stand:
// nothing is allocated or copied, so the removal cannot fail part-way.

void result::removeLayers(const std::set<int>& layers) {
    try {
        eraseEntries(data, [&layers](const key& k) {
            return key::layerType::checkInRange(k.getLayerId(), layers);
        });
    }
    DRAVIK_TRACE("result::removeLayers")
}

void result::removeSubLayers(const std::set<char>& subLayers) {
    try {
        if (subLayers.empty()) return;
        eraseEntries(data, [&subLayers](const key& k) {
            return subLayers.count(k.getSubLayerId()) != 0;
        });
    }
    DRAVIK_TRACE("result::removeSubLayers")
}

} // namespace dravik
