#ifndef DRAVIK_COMMON_RUBY_KEYARRAYS_HPP
#define DRAVIK_COMMON_RUBY_KEYARRAYS_HPP

// The Ruby forms of result keys and values shared by the Result and
// ResKeyList methods: key Arrays [element, node, layer, sub-layer] of ids or
// names, values Arrays [coordinate system, values...], and the id-type words
// that choose between ids and names.

#include "COMMON/RUBY/conversion.hpp"
#include "COMMON/RUBY/wrapper.hpp"

#include "COMMON/node/nodeIds.hpp"
#include "COMMON/result/key.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/result/values.hpp"

#include <string>
#include <vector>

namespace keyArrays {

using dravik::result;

// Entries given to Ruby
//
// Each field of a key and the coordinate-system id are given as an Integer or
// as a name, following the id-type words "int" and "string" of the call.

enum field { elemField, nodeField, layerField, subLayerField, csField, nbrFields };
enum idMode { defaultMode, intMode, textMode };

extern const char* const idTypeNames[nbrFields];

struct idModes {
    idMode mode[nbrFields] = {defaultMode, defaultMode, defaultMode, defaultMode, defaultMode};
};

// Reads the id-type words of an arity -2 method: at most maxWords of them,
// for the fields from firstField on.
void readIdModes(wrapper::call& c, VALUE argv, int maxWords, int firstField, idModes& modes);

// The Ruby forms of the entries of one call, each field an Integer or a
// name. The names are looked up by the library when the fields are filled;
// each field keeps its last name, as a frozen String that every entry
// sharing the id (the layer, sub-layer and coordinate system of most
// neighbours) copies, as Ruby copies a literal. The Arrays are made each from
// one buffer: the cost of an entry is Ruby's own object creation.
//
// Filled and read inside one protected call; the object lives on the
// C stack of the call, where the collector sees the Strings it keeps.
class entryFields {
public:
    // elemAlwaysInt: in the default mode the element stays an Integer, also
    // when negative.
    explicit entryFields(const idModes& idTypes, bool elemAlwaysInt = false)
        : modes(idTypes), elemInt(elemAlwaysInt) {}

    // May fail in the library, for an id without a name.
    void fill(const result::key& k, int cid) {
        id[elemField] = k.getElemId();
        id[nodeField] = k.getNodeId();
        id[layerField] = k.getLayerId();
        id[subLayerField] = k.getSubLayerId();
        id[csField] = cid;
        for (int f = 0; f < nbrFields; ++f) {
            const idMode m = modes.mode[f];
            // In the default mode a sub-layer id without a name (kept from a
            // renumbering or a byte block) stays an Integer: the entry is
            // given, not refused.
            isText[f] = m == textMode ||
                        (m == defaultMode && (f == subLayerField || id[f] < 0) &&
                         !(f == elemField && elemInt) &&
                         !(f == subLayerField && !result::key::hasSubLayerName(static_cast<char>(id[f]))));
            if (isText[f] && (!named[f] || namedId[f] != id[f])) {
                named[f] = false;
                text[f] = name(f, id[f]);
                prototype[f] = rb_obj_freeze(textValue(text[f]));
                namedId[f] = id[f];
                named[f] = true;
            }
        }
    }

    // Ruby values: called inside a protected call.
    VALUE keyArray() const {
        VALUE row[4];
        for (int f = elemField; f <= subLayerField; ++f) row[f] = value(f);
        return rb_ary_new_from_values(4, row);
    }
    VALUE valuesArray(const result::recordView& v) const { return row(v, csField); }
    VALUE dataRow(const result::recordView& v) const { return row(v, elemField); }

private:
    static std::string name(int f, int i) {
        switch (f) {
        case elemField:
            return i == -999 ? std::string("NONE") : "elem " + std::to_string(i);
        case nodeField:
            return dravik::common::node::nodeIds::getNodeName(i);
        case layerField:
            return result::key::getLayer(i);
        case subLayerField:
            return result::key::getSubLayer(static_cast<char>(i));
        default:
            return result::values::cidType::getNameFromIntId(i);
        }
    }

    VALUE value(int f) const { return isText[f] ? rb_str_dup(prototype[f]) : INT2NUM(id[f]); }

    // The fields from `first` to the coordinate system, then the values.
    VALUE row(const result::recordView& v, int first) const {
        const int n = v.getNbrVals();
        const float* vals = v.getConstVals();
        const int head = nbrFields - first;
        VALUE buffer[64];
        if (n < 0 || head + n > 64) {
            VALUE a = rb_ary_new_capa(head + n);
            for (int f = first; f < nbrFields; ++f) rb_ary_push(a, value(f));
            for (int i = 0; i < n; ++i) rb_ary_push(a, DBL2NUM(static_cast<double>(vals[i])));
            return a;
        }
        for (int f = first; f < nbrFields; ++f) buffer[f - first] = value(f);
        for (int i = 0; i < n; ++i) buffer[head + i] = DBL2NUM(static_cast<double>(vals[i]));
        return rb_ary_new_from_values(head + n, buffer);
    }

    idModes modes;
    bool elemInt;
    int id[nbrFields] = {};
    bool isText[nbrFields] = {};
    bool named[nbrFields] = {};
    int namedId[nbrFields] = {};
    VALUE prototype[nbrFields] = {Qnil, Qnil, Qnil, Qnil, Qnil};
    std::string text[nbrFields];
};

// Layer or sub-layer lists: an Array of the ids, in ascending order, a
// positive id as an Integer and a negative one as its name (the names are
// looked up before, in names).
VALUE idsOrNames(const std::vector<int>& ids, const std::vector<std::string>& names);

// A text element of a key or values Array: a String, or nil for the empty
// text. A String that holds a zero byte is refused under argName (false).
bool isName(VALUE v);
bool nameOf(wrapper::call& c, VALUE v, const char* argName, std::string& name);

// The key Array: 1 to 4 elements (element, node, layer, sub-layer), ids or
// names; countMessage is printed for another length.
void readKey(wrapper::call& c, VALUE keyArg, result::key& k, const char* countMessage);

// The values Array: the coordinate system (an id or a name), then the values
// as Floats.
void readValues(wrapper::call& c, VALUE valuesArg, result::values& v);

} // namespace keyArrays

#endif
