// Converters of layer and sub-layer selections: ids and names, alone or in an
// Array, or nil for none.
//
// A layer name must name a layer: a registered name, or "layer " and a number
// (which registers it). Any other text is reported as a bad argument instead
// of selecting the "NONE" layer silently, with a line that names the text: the
// report alone speaks of the argument's type. A sub-layer id must be one that
// a script may give (isSubLayerId).

#include "COMMON/RUBY/arguments.hpp"
#include "COMMON/RUBY/wrapper.hpp"

#include "COMMON/result/key.hpp"
#include "COMMON/result/result.hpp"

#include <iostream>

namespace args {

using dravik::result;

bool layerFromName(const std::string& name, int& id) {
    try {
        return result::key::findLayer(name, id);
    } catch (...) {
        // "layer 0" and the like: refused by the look-up itself.
        dravik::out() << "   " << result::key::noLayerName(name) << std::endl;
        throw;
    }
}

char subLayerFromName(const std::string& name) {
    char id = 0;
    if (result::key::findSubLayer(name, id)) return id;
    try {
        return result::key::getSubLayer(name);
    } catch (...) {
        dravik::out() << "   " << result::key::noSubLayerName(name) << std::endl;
        throw;
    }
}

namespace {
const char* const elementTail = "\" argument must be an Array of integer or String objects.";

// Reads one element; false when it is neither an id nor a known name. The
// text of a name that names no layer is left in name; a text that holds a
// zero byte is no name, and sets tail to the tail of that refusal.
bool layerOf(VALUE e, int& id, std::string& name, const char*& tail) {
    name.clear();
    if (isInt32(e, id)) return true;
    if (!RB_TYPE_P(e, T_STRING)) return false;
    if (!textOf(e, name)) {
        tail = zeroByteTail;
        return false;
    }
    if (layerFromName(name, id)) {
        name.clear();
        return true;
    }
    return false;
}

bool subLayerOf(VALUE e, char& id, std::string&, const char*& tail) {
    int value = 0;
    if (isInt32(e, value)) {
        if (!isSubLayerId(value)) return false;
        id = static_cast<char>(static_cast<unsigned char>(value));
        return true;
    }
    if (!RB_TYPE_P(e, T_STRING)) return false;
    std::string text;
    if (!textOf(e, text)) {
        tail = zeroByteTail;
        return false;
    }
    id = subLayerFromName(text);
    return true;
}

// A refused element or value is reported with its tail (a zero byte once for
// the list); a name that names no layer gets the line that names it after the
// report.
template <class Id, class Read>
void convertList(VALUE v, std::set<Id>& target, const char* functionText, const char* argName,
                 bool& ok, const char* valueTail, Read read) {
    target.clear();
    Id id{};
    std::string unknown;
    bool zeroByteReported = false;
    const auto take = [&](VALUE e, const char* tail) {
        if (read(e, id, unknown, tail)) {
            target.insert(id);
            return;
        }
        if (tail == zeroByteTail) {
            if (zeroByteReported) {
                ok = false;
                return;
            }
            zeroByteReported = true;
        }
        report(functionText, argName, tail, ok);
        if (!unknown.empty()) dravik::out() << "   " << result::key::noLayerName(unknown) << std::endl;
    };
    if (RB_TYPE_P(v, T_ARRAY)) {
        const long n = RARRAY_LEN(v);
        for (long i = 0; i < n; ++i) take(rb_ary_entry(v, i), elementTail);
    } else if (!NIL_P(v)) {
        take(v, valueTail);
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
