// Key and values Arrays of the Result and ResKeyList methods.

#include "COMMON/RUBY/keyArrays.hpp"

#include "COMMON/RUBY/arguments.hpp"
#include "COMMON/util/err.hpp"

#include <iostream>

namespace keyArrays {

const char* const idTypeNames[nbrFields] = {"ElemIdType", "NodeIdType", "LayerIdType",
                                            "SubLayerIdType", "CsIdType"};

VALUE idsOrNames(const std::vector<int>& ids, const std::vector<std::string>& names) {
    return wrapper::protect([&]() {
        VALUE a = rb_ary_new_capa(static_cast<long>(ids.size()));
        for (std::size_t i = 0; i < ids.size(); ++i)
            rb_ary_push(a, ids[i] > 0 ? INT2NUM(ids[i]) : textValue(names[i]));
        return a;
    });
}

void readIdModes(wrapper::call& c, VALUE argv, int maxWords, int firstField, idModes& modes) {
    if (!RB_TYPE_P(argv, T_ARRAY)) {
        c.ok = false;
        return;
    }
    const long n = RARRAY_LEN(argv);
    if (n > maxWords) {
        dravik::out() << "Error in function " << c.name << " :" << std::endl;
        dravik::out() << "   expected between 0 and " << maxWords << " arguments." << std::endl;
        c.ok = false;
        return;
    }
    for (long i = 0; i < n; ++i) {
        VALUE word = rb_ary_entry(argv, i);
        std::string text;
        const int f = firstField + static_cast<int>(i);
        bool read = true;
        args::convert(word, text, c.name, idTypeNames[f], read);
        if (!read) {
            c.ok = false;
        } else if (text == "int") {
            modes.mode[f] = intMode;
        } else if (text == "string") {
            modes.mode[f] = textMode;
        } else if (!text.empty()) {
            // nil and "" keep a field in its default mode, so that a later
            // field can be given a word; a misspelt word is not taken for it.
            DRAVIK_RAISE(c.name, "invalid id-type word \"" + text + "\" for " + idTypeNames[f] +
                                     ": the words are \"int\" and \"string\" (nil or \"\" for the "
                                     "default)");
        }
    }
}

bool isName(VALUE v) {
    return NIL_P(v) || RB_TYPE_P(v, T_STRING);
}

bool nameOf(wrapper::call& c, VALUE v, const char* argName, std::string& name) {
    if (NIL_P(v)) {
        name.clear();
        return true;
    }
    return args::textOf(v, name, c.name, argName, c.ok);
}

namespace {

// The id of a name of a key or values Array, by the library's look-up. The
// look-up's refusal names neither the field nor the text ("name not found",
// "invalid string ID"): a line after it names both, as that of a layer name
// does.
template <class LookUp>
int idOfName(const std::string& name, const char* field, LookUp lookUp) {
    try {
        return lookUp(name);
    } catch (...) {
        dravik::out() << "   \"" << name << "\" is no " << field << " name." << std::endl;
        throw;
    }
}

} // namespace

void readKey(wrapper::call& c, VALUE keyArg, result::key& k, const char* countMessage) {
    if (!RB_TYPE_P(keyArg, T_ARRAY)) {
        c.ok = false;
        return;
    }
    const long n = RARRAY_LEN(keyArg);
    if (n < 1 || n > 4) {
        dravik::out() << "Error in function " << c.name << " :" << std::endl;
        dravik::out() << countMessage << std::endl;
        c.ok = false;
        return;
    }
    int elemId = -999, nodeId = -999, layerId = -999;
    char subLayerId = 0;
    // nil and "NONE" (the element's name in the entries given to Ruby) leave
    // the element unset; anything else must be a 32-bit Integer, so that a
    // big or textual id is refused rather than stored under no element.
    VALUE e = rb_ary_entry(keyArg, 0);
    std::string name;
    if (RB_TYPE_P(e, T_STRING)) {
        if (nameOf(c, e, "ElemId", name) && name != "NONE")
            args::convert(e, elemId, c.name, "ElemId", c.ok);
    } else if (!NIL_P(e)) {
        args::convert(e, elemId, c.name, "ElemId", c.ok);
    }
    if (n > 1) {
        e = rb_ary_entry(keyArg, 1);
        if (!isName(e))
            args::convert(e, nodeId, c.name, "NodeId", c.ok);
        else if (nameOf(c, e, "NodeId", name))
            nodeId = idOfName(name, "node", dravik::common::node::nodeIds::getNodeIntId);
    }
    if (n > 2) {
        e = rb_ary_entry(keyArg, 2);
        // nil leaves the layer unset, as it does the element; a text that
        // names no layer would file the entry under "NONE" and is refused.
        if (NIL_P(e)) {
        } else if (RB_TYPE_P(e, T_STRING)) {
            if (nameOf(c, e, "LayerId", name) && !args::layerFromName(name, layerId)) {
                dravik::out() << "Error in function " << c.name << " :" << std::endl;
                dravik::out() << "   " << result::key::noLayerName(name) << std::endl;
                c.ok = false;
            }
        } else
            args::convert(e, layerId, c.name, "LayerId", c.ok);
    }
    if (n > 3) {
        e = rb_ary_entry(keyArg, 3);
        if (!isName(e))
            args::convert(e, subLayerId, c.name, "SubLayerId", c.ok);
        else if (nameOf(c, e, "SubLayerId", name))
            subLayerId = args::subLayerFromName(name);
    }
    k.setAllIds(elemId, nodeId, layerId, subLayerId);
}

void readValues(wrapper::call& c, VALUE valuesArg, result::values& v) {
    // Like the key, values that are no Array fail the call without a
    // message of their own.
    if (!RB_TYPE_P(valuesArg, T_ARRAY)) {
        c.ok = false;
        return;
    }
    if (RARRAY_LEN(valuesArg) < 1) {
        dravik::out() << "Error in function " << c.name << " :" << std::endl;
        dravik::out() << "   Values argument must be an Array of at least one element" << std::endl;
        c.ok = false;
        return;
    }
    const long n = RARRAY_LEN(valuesArg) - 1;
    VALUE e = rb_ary_entry(valuesArg, 0);
    int cid = -9999;
    std::string name;
    if (!isName(e))
        args::convert(e, cid, c.name, "CsId", c.ok);
    else if (nameOf(c, e, "CsId", name))
        cid = idOfName(name, "coordinate system", result::values::cidType::getIntIdFromName);
    v.setCid(cid);
    v.setNbrVals(static_cast<int>(n));
    float* vals = v.getVals();
    for (long i = 0; i < n; ++i) {
        const std::string argName = "Component " + std::to_string(i);
        e = rb_ary_entry(valuesArg, i + 1);
        args::convert(e, vals[i], c.name, argName.c_str(), c.ok);
    }
}

} // namespace keyArrays
