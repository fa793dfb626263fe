// Converters of layer and sub-layer selections: ids and names, alone or in an
// Array, or nil for none.
//
// A layer name must name a layer: a registered name, or "layer " and a number
// (which registers it). Any other text is reported as a bad argument instead
// of selecting the "NONE" layer silently. A sub-layer id must be one that a
// script may give (isSubLayerId).

#include "COMMON/RUBY/arguments.hpp"
#include "COMMON/RUBY/wrapper.hpp"

#include "COMMON/result/key.hpp"
#include "COMMON/result/result.hpp"

namespace args {

namespace {
const char* const elementTail = "\" argument must be an Array of integer or String objects.";

// Reads one element; false when it is neither an id nor a known name.
bool layerOf(VALUE e, int& id) {
    if (isInt32(e, id)) return true;
    if (!RB_TYPE_P(e, T_STRING)) return false;
    const std::string name = textOf(e);
    id = dravik::result::key::getLayer(name);
    return id != -999 || name == "NONE";
}

bool subLayerOf(VALUE e, char& id) {
    int value = 0;
    if (isInt32(e, value)) {
        if (!isSubLayerId(value)) return false;
        id = static_cast<char>(static_cast<unsigned char>(value));
        return true;
    }
    if (!RB_TYPE_P(e, T_STRING)) return false;
    id = dravik::result::key::getSubLayer(textOf(e));
    return true;
}

template <class Id, class Read>
void convertList(VALUE v, std::set<Id>& target, const char* functionText, const char* argName,
                 bool& ok, const char* valueTail, Read read) {
    target.clear();
    Id id{};
    if (RB_TYPE_P(v, T_ARRAY)) {
        const long n = RARRAY_LEN(v);
        for (long i = 0; i < n; ++i) {
            if (read(rb_ary_entry(v, i), id))
                target.insert(id);
            else
                report(functionText, argName, elementTail, ok);
        }
    } else if (NIL_P(v)) {
    } else if (read(v, id)) {
        target.insert(id);
    } else {
        report(functionText, argName, valueTail, ok);
    }
}
} // namespace

void convertLayerList(VALUE& v, std::set<int>& target, const char* functionText,
                      const char* argName, bool& ok) {
    try {
        convertList(v, target, functionText, argName, ok,
                    "\" argument must be an Array of integer and String objects.", layerOf);
    } catch (...) {
        args::traceConvert("args::convertLayerList(VALUE &AVal,set<int> &aVal,...)", __LINE__);
    }
}

void convertSubLayerList(VALUE& v, std::set<char>& target, const char* functionText,
                         const char* argName, bool& ok) {
    try {
        convertList(v, target, functionText, argName, ok,
                    "\" argument must be an Array of string objects.", subLayerOf);
    } catch (...) {
        args::traceConvert("args::convertSubLayerList(VALUE &AVal,set<char> &aVal,...)", __LINE__);
    }
}

// The new ids are the ids that the keys take: one outside the range would be
// stored as another (200 as -56). A Hash that is no Hash(int,int) is
// reported as such alone.
void convertSubLayerMapping(VALUE& v, std::map<int, int>& target, const char* functionText,
                            const char* argName, bool& ok) {
    bool read = true;
    convert(v, target, functionText, argName, read);
    if (!read) {
        ok = false;
        return;
    }
    for (const auto& ids : target)
        if (!isSubLayerId(ids.second)) report(functionText, argName, subLayerIdTail, ok);
}

} // namespace args
