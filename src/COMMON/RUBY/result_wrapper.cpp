// The Ruby class Result: objects, identity, entries and iteration.

#include "COMMON/RUBY/arguments.hpp"
#include "COMMON/RUBY/classes.hpp"
#include "COMMON/RUBY/conversion.hpp"
#include "COMMON/RUBY/wrapper.hpp"

#include "COMMON/node/node.hpp"
#include "COMMON/result/key.hpp"
#include "COMMON/result/resKeyList.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/result/values.hpp"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

void cResult_free(void* p) {
    delete static_cast<dravik::result*>(p);
}

const rb_data_type_t resultDataType =
    wrapper::dataType<dravik::result>("Pelomarix::Result", cResult_free);

namespace {

using dravik::result;

// ---------------------------------------------------------------------------
// Objects and identity

VALUE cResult_new(VALUE) {
    return PELOMARIX_WRAP("cResult_new", [&](wrapper::call& c) {
        return c.wrap(cResult, resultDataType, c.make<result>());
    });
}

VALUE cResult_init(VALUE self) {
    return PELOMARIX_WRAP("cResult_init", [&](wrapper::call& c) {
        result* res = nullptr;
        args::convert(self, res, c.name, "Self", c.ok);
        c.check();
        return self;
    });
}

VALUE cResult_clone(VALUE self) {
    return PELOMARIX_WRAP("cResult_clone", [&](wrapper::call& c) {
        result* res = nullptr;
        args::convert(self, res, c.name, "Self", c.ok);
        c.check();
        return c.wrap(cResult, resultDataType, c.make<result>(*res));
    });
}

VALUE cResult_setName(VALUE self, VALUE name) {
    return PELOMARIX_WRAP("cResult_setName", [&](wrapper::call& c) {
        result* res = nullptr;
        std::string str;
        args::convert(self, res, c.name, "Self", c.ok);
        args::convert(name, str, c.name, "Name", c.ok);
        c.check();
        res->setName(str);
        return self;
    });
}

VALUE cResult_getName(VALUE self) {
    return PELOMARIX_WRAP("cResult_getName", [&](wrapper::call& c) {
        result* res = nullptr;
        args::convert(self, res, c.name, "Self", c.ok);
        c.check();
        return conversion(res->getName());
    });
}

VALUE cResult_setFormat(VALUE self, VALUE format) {
    return PELOMARIX_WRAP("cResult_setFormat", [&](wrapper::call& c) {
        result* res = nullptr;
        int fmt = 0;
        args::convert(self, res, c.name, "Self", c.ok);
        args::convert(format, fmt, c.name, "Format", c.ok);
        c.check();
        res->setFormat(fmt);
        return Qnil;
    });
}

VALUE cResult_getFormat(VALUE self) {
    return PELOMARIX_WRAP("cResult_getFormat", [&](wrapper::call& c) {
        result* res = nullptr;
        args::convert(self, res, c.name, "Self", c.ok);
        c.check();
        return conversion(res->getFormat());
    });
}

VALUE cResult_setTensorOrder(VALUE self, VALUE order) {
    return PELOMARIX_WRAP("cResult_setTensorOrder", [&](wrapper::call& c) {
        result* res = nullptr;
        int ord = 0;
        args::convert(self, res, c.name, "Self", c.ok);
        args::convert(order, ord, c.name, "Order", c.ok);
        c.check();
        res->setTensorOrder(ord);
        return Qnil;
    });
}

VALUE cResult_getTensorOrder(VALUE self) {
    return PELOMARIX_WRAP("cResult_getTensorOrder", [&](wrapper::call& c) {
        result* res = nullptr;
        args::convert(self, res, c.name, "Self", c.ok);
        c.check();
        return conversion(res->getTensorOrder());
    });
}

VALUE cResult_setIntId(VALUE self, VALUE index, VALUE arg) {
    return PELOMARIX_WRAP("cResult_setIntId", [&](wrapper::call& c) {
        result* res = nullptr;
        int i = 0, id = 0;
        args::convert(self, res, c.name, "Self", c.ok);
        args::convert(index, i, c.name, "Index", c.ok);
        args::convert(arg, id, c.name, "Arg", c.ok);
        c.check();
        res->setIntId(i, id);
        return Qnil;
    });
}

VALUE cResult_getIntId(VALUE self, VALUE index) {
    return PELOMARIX_WRAP("cResult_getIntId", [&](wrapper::call& c) {
        result* res = nullptr;
        int i = 0;
        args::convert(self, res, c.name, "Self", c.ok);
        args::convert(index, i, c.name, "Index", c.ok);
        c.check();
        return conversion(res->getIntId(i));
    });
}

VALUE cResult_setRealId(VALUE self, VALUE index, VALUE arg) {
    return PELOMARIX_WRAP("cResult_setRealId", [&](wrapper::call& c) {
        result* res = nullptr;
        int i = 0;
        float id = 0.0f;
        args::convert(self, res, c.name, "Self", c.ok);
        args::convert(index, i, c.name, "Index", c.ok);
        args::convert(arg, id, c.name, "Arg", c.ok);
        c.check();
        res->setRealId(i, id);
        return Qnil;
    });
}

VALUE cResult_getRealId(VALUE self, VALUE index) {
    return PELOMARIX_WRAP("cResult_getRealId", [&](wrapper::call& c) {
        result* res = nullptr;
        int i = 0;
        args::convert(self, res, c.name, "Self", c.ok);
        args::convert(index, i, c.name, "Index", c.ok);
        c.check();
        return conversion(res->getRealId(i));
    });
}

VALUE cResult_getSize(VALUE self) {
    return PELOMARIX_WRAP("cResult_getSize", [&](wrapper::call& c) {
        result* res = nullptr;
        args::convert(self, res, c.name, "Self", c.ok);
        c.check();
        return conversion(res->getSize());
    });
}

VALUE cResult_clearData(VALUE self) {
    return PELOMARIX_WRAP("cResult_clearData", [&](wrapper::call& c) {
        result* res = nullptr;
        args::convert(self, res, c.name, "Self", c.ok);
        c.check();
        res->clearData();
        return Qnil;
    });
}

VALUE cResult_toBlob(VALUE self) {
    return PELOMARIX_WRAP("cResult_toBlob", [&](wrapper::call& c) {
        result* res = nullptr;
        args::convert(self, res, c.name, "Self", c.ok);
        c.check();
        std::vector<unsigned char> block;
        res->fillBlob(block);
        return wrapper::protect([&]() {
            return rb_str_new(reinterpret_cast<const char*>(block.data()),
                              static_cast<long>(block.size()));
        });
    });
}

// Every byte of the String is read, zero bytes included.
VALUE cResult_fromBlob(VALUE self, VALUE blob) {
    return PELOMARIX_WRAP("cResult_fromBlob", [&](wrapper::call& c) {
        result* res = nullptr;
        args::convert(self, res, c.name, "Self", c.ok);
        if (!RB_TYPE_P(blob, T_STRING))
            args::report(c.name, "Blob", "\" argument must be a String object.", c.ok);
        c.check();
        const unsigned char* p = reinterpret_cast<const unsigned char*>(RSTRING_PTR(blob));
        const std::vector<unsigned char> block(p, p + RSTRING_LEN(blob));
        res->initFromBlob(block);
        return Qnil;
    });
}

VALUE cResult_write(VALUE self) {
    return PELOMARIX_WRAP("cResult_write", [&](wrapper::call& c) {
        result* res = nullptr;
        args::convert(self, res, c.name, "Self", c.ok);
        c.check();
        char text[64];
        std::snprintf(text, sizeof text, "Result: %p", static_cast<void*>(res));
        return conversion(static_cast<const char*>(text));
    });
}

// ---------------------------------------------------------------------------
// Entries given to Ruby
//
// Each field of a key and the coordinate-system id are given as an Integer or
// as a name, following the id-type words "int" and "string" of the call.

enum field { elemField, nodeField, layerField, subLayerField, csField, nbrFields };
enum idMode { defaultMode, intMode, textMode };

const char* const idTypeNames[nbrFields] = {"ElemIdType", "NodeIdType", "LayerIdType",
                                            "SubLayerIdType", "CsIdType"};

struct idModes {
    idMode mode[nbrFields] = {defaultMode, defaultMode, defaultMode, defaultMode, defaultMode};
};

// Reads the id-type words of an arity -2 method: at most maxWords of them,
// for the fields from firstField on.
void readIdModes(wrapper::call& c, VALUE argv, int maxWords, int firstField, idModes& modes) {
    if (!RB_TYPE_P(argv, T_ARRAY)) {
        c.ok = false;
        return;
    }
    const long n = RARRAY_LEN(argv);
    if (n > maxWords) {
        std::cout << "Error in function " << c.name << " :" << std::endl;
        std::cout << "   expected between 0 and " << maxWords << " arguments." << std::endl;
        c.ok = false;
        return;
    }
    for (long i = 0; i < n; ++i) {
        VALUE word = rb_ary_entry(argv, i);
        std::string text;
        const int f = firstField + static_cast<int>(i);
        args::convert(word, text, c.name, idTypeNames[f], c.ok);
        if (text == "int")
            modes.mode[f] = intMode;
        else if (text == "string")
            modes.mode[f] = textMode;
    }
}

// One entry's fields, each an Integer or a name; the names are looked up by
// the library before any Ruby value is made.
struct entryFields {
    int id[nbrFields];
    bool isText[nbrFields];
    std::string text[nbrFields];

    void fill(const result::key& k, int cid, const idModes& modes) {
        id[elemField] = k.getElemId();
        id[nodeField] = k.getNodeId();
        id[layerField] = k.getLayerId();
        id[subLayerField] = k.getSubLayerId();
        id[csField] = cid;
        for (int f = 0; f < nbrFields; ++f) {
            const idMode m = modes.mode[f];
            isText[f] = m == textMode ||
                        (m == defaultMode && (f == subLayerField || id[f] < 0));
            if (isText[f]) text[f] = name(f, id[f]);
        }
    }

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

    // Ruby values: called inside a protected call.
    VALUE value(int f) const {
        return isText[f] ? rb_str_new_cstr(text[f].c_str()) : INT2NUM(id[f]);
    }

    VALUE keyArray() const {
        VALUE a = rb_ary_new_capa(4);
        for (int f = elemField; f <= subLayerField; ++f) rb_ary_store(a, f, value(f));
        return a;
    }

    VALUE valuesArray(const result::values& v) const {
        const int n = v.getNbrVals();
        const float* vals = v.getConstVals();
        VALUE a = rb_ary_new_capa(n + 1);
        rb_ary_store(a, 0, value(csField));
        for (int i = 0; i < n; ++i) rb_ary_store(a, i + 1, DBL2NUM(static_cast<double>(vals[i])));
        return a;
    }

    VALUE dataRow(const result::values& v) const {
        const int n = v.getNbrVals();
        const float* vals = v.getConstVals();
        VALUE a = rb_ary_new_capa(n + 5);
        for (int f = 0; f < nbrFields; ++f) rb_ary_store(a, f, value(f));
        for (int i = 0; i < n; ++i) rb_ary_store(a, i + 5, DBL2NUM(static_cast<double>(vals[i])));
        return a;
    }
};

VALUE cResult_getData(VALUE self, VALUE argv) {
    return PELOMARIX_WRAP("cResult_getData", [&](wrapper::call& c) {
        result* res = nullptr;
        idModes modes;
        args::convert(self, res, c.name, "Self", c.ok);
        c.check();
        readIdModes(c, argv, 5, elemField, modes);
        c.check();
        const result::dataMap& data = res->getData();
        VALUE rows = wrapper::protect(
            [&]() { return rb_ary_new_capa(static_cast<long>(data.size())); });
        entryFields fields;
        for (const auto& e : data) {
            fields.fill(e.first, e.second.getCid(), modes);
            wrapper::protect([&]() { return rb_ary_push(rows, fields.dataRow(e.second)); });
        }
        RB_GC_GUARD(rows);
        return rows;
    });
}

// The iterators walk a snapshot of the keys, so that a block that changes
// the result (inserting, clearing, rebuilding it) cannot break the walk: an
// entry removed by the block is passed over.
enum yieldForm { entryAndValues, keyOnly, valuesOnly };

VALUE iterate(wrapper::call& c, VALUE self, VALUE argv, int maxWords, int firstField,
              yieldForm form) {
    result* res = nullptr;
    idModes modes;
    args::convert(self, res, c.name, "Self", c.ok);
    c.check();
    readIdModes(c, argv, maxWords, firstField, modes);
    c.check();
    std::vector<result::key> keys;
    keys.reserve(res->getData().size());
    for (const auto& e : res->getData()) keys.push_back(e.first);
    entryFields fields;
    for (const result::key& k : keys) {
        const result::dataMap& data = res->getData();
        const auto it = data.find(k);
        if (it == data.end()) continue;
        fields.fill(it->first, it->second.getCid(), modes);
        VALUE item = wrapper::protect([&]() {
            switch (form) {
            case keyOnly:
                return fields.keyArray();
            case valuesOnly:
                return fields.valuesArray(it->second);
            default:
                return rb_assoc_new(fields.keyArray(), fields.valuesArray(it->second));
            }
        });
        wrapper::protect([&]() { return rb_yield(item); });
        RB_GC_GUARD(item);
    }
    return Qnil;
}

VALUE cResult_each(VALUE self, VALUE argv) {
    return PELOMARIX_WRAP("cResult_each", [&](wrapper::call& c) {
        return iterate(c, self, argv, 5, elemField, entryAndValues);
    });
}

VALUE cResult_each_key(VALUE self, VALUE argv) {
    return PELOMARIX_WRAP("cResult_each_key", [&](wrapper::call& c) {
        return iterate(c, self, argv, 4, elemField, keyOnly);
    });
}

VALUE cResult_each_values(VALUE self, VALUE argv) {
    return PELOMARIX_WRAP("cResult_each_values", [&](wrapper::call& c) {
        return iterate(c, self, argv, 1, csField, valuesOnly);
    });
}

// ---------------------------------------------------------------------------
// Entries taken from Ruby

// A text element of a key or values Array: a String, or nil for the empty
// text.
bool isName(VALUE v) {
    return NIL_P(v) || RB_TYPE_P(v, T_STRING);
}

std::string nameOf(VALUE v) {
    return NIL_P(v) ? std::string() : args::textOf(v);
}

// The key Array: 1 to 4 elements (element, node, layer, sub-layer), ids or
// names.
void readKey(wrapper::call& c, VALUE keyArg, result::key& k) {
    if (!RB_TYPE_P(keyArg, T_ARRAY)) {
        c.ok = false;
        return;
    }
    const long n = RARRAY_LEN(keyArg);
    if (n < 1 || n > 4) {
        std::cout << "Error in function " << c.name << " :" << std::endl;
        std::cout << "   Key argument must have between 1 and 4 elements" << std::endl;
        c.ok = false;
        return;
    }
    int elemId = -999, nodeId = -999, layerId = -999;
    char subLayerId = 0;
    VALUE e = rb_ary_entry(keyArg, 0);
    if (RB_FIXNUM_P(e)) args::convert(e, elemId, c.name, "ElemId", c.ok);
    if (n > 1) {
        e = rb_ary_entry(keyArg, 1);
        if (isName(e))
            nodeId = dravik::common::node::nodeIds::getNodeIntId(nameOf(e));
        else
            args::convert(e, nodeId, c.name, "NodeId", c.ok);
    }
    if (n > 2) {
        e = rb_ary_entry(keyArg, 2);
        if (isName(e))
            layerId = result::key::getLayer(nameOf(e));
        else
            args::convert(e, layerId, c.name, "LayerId", c.ok);
    }
    if (n > 3) {
        e = rb_ary_entry(keyArg, 3);
        if (isName(e))
            subLayerId = result::key::getSubLayer(nameOf(e));
        else
            args::convert(e, subLayerId, c.name, "SubLayerId", c.ok);
    }
    k.setAllIds(elemId, nodeId, layerId, subLayerId);
}

// The values Array: the coordinate system (an id or a name), then the values
// as Floats.
void readValues(wrapper::call& c, VALUE valuesArg, result::values& v) {
    if (!RB_TYPE_P(valuesArg, T_ARRAY) || RARRAY_LEN(valuesArg) < 1) {
        std::cout << "Error in function " << c.name << " :" << std::endl;
        std::cout << "   Values argument must be an Array of at least one element" << std::endl;
        c.ok = false;
        return;
    }
    const long n = RARRAY_LEN(valuesArg) - 1;
    VALUE e = rb_ary_entry(valuesArg, 0);
    int cid = -9999;
    if (isName(e))
        cid = result::values::cidType::getIntIdFromName(nameOf(e));
    else
        args::convert(e, cid, c.name, "CsId", c.ok);
    v.setCid(cid);
    v.setNbrVals(static_cast<int>(n));
    float* vals = v.getVals();
    for (long i = 0; i < n; ++i) {
        char argName[32];
        std::snprintf(argName, sizeof argName, "Component %d", static_cast<int>(i));
        e = rb_ary_entry(valuesArg, i + 1);
        args::convert(e, vals[i], c.name, argName, c.ok);
    }
}

VALUE cResult_insert(VALUE self, VALUE keyArg, VALUE valuesArg) {
    return PELOMARIX_WRAP("cResult_insert", [&](wrapper::call& c) {
        result* res = nullptr;
        result::key k;
        result::values v;
        args::convert(self, res, c.name, "Self", c.ok);
        readKey(c, keyArg, k);
        c.check();
        readValues(c, valuesArg, v);
        c.check();
        res->insertKeyVal(k, v);
        return Qnil;
    });
}

VALUE cResult_insertRklVals(VALUE self, VALUE rklArg, VALUE valuesArg) {
    return PELOMARIX_WRAP("cResult_insertRklVals", [&](wrapper::call& c) {
        result* res = nullptr;
        dravik::resKeyList* rkl = nullptr;
        result* keys = nullptr;
        result::values v;
        args::convert(self, res, c.name, "Self", c.ok);
        if (args::checkConversion(rklArg, rkl)) {
            args::convert(rklArg, rkl, c.name, "Rkl", c.ok);
        } else if (args::checkConversion(rklArg, keys)) {
            args::convert(rklArg, keys, c.name, "Rkl", c.ok);
        } else {
            std::cout << "Error in " << c.name << ":" << std::endl;
            std::cout << "   invalid first argument (must be ResKeyList or Result object)."
                      << std::endl;
            c.ok = false;
        }
        c.check();
        readValues(c, valuesArg, v);
        c.check();
        if (rkl != nullptr)
            res->insertRklVals(*rkl, v);
        else
            res->insertRklVals(*keys, v);
        return Qnil;
    });
}

VALUE cResult_setToCombili(VALUE self, VALUE factorsArg, VALUE resArgs) {
    return PELOMARIX_WRAP("cResult_setToCombili", [&](wrapper::call& c) {
        const VALUE complexClass = args::getComplexClass();
        result* res = nullptr;
        std::vector<float> factors;
        std::vector<std::complex<float>> complexFactors;
        std::vector<const result*> results;
        bool isComplex = false;
        args::convert(self, res, c.name, "Self", c.ok);
        if (args::checkConversion(factorsArg, factors)) {
            args::convert(factorsArg, factors, c.name, "Factors", c.ok);
        } else if (!NIL_P(complexClass) && args::checkConversion(factorsArg, complexFactors)) {
            args::convert(factorsArg, complexFactors, c.name, "Factors", c.ok);
            isComplex = true;
        } else {
            std::cout << "Error in " << c.name << ":" << std::endl;
            std::cout << "   invalid Factors argument type." << std::endl;
            c.ok = false;
        }
        args::convert(resArgs, results, c.name, "ResArgs", c.ok);
        c.check();
        if (isComplex)
            res->setToCombili(complexFactors, results);
        else
            res->setToCombili(factors, results);
        return Qnil;
    });
}

} // namespace

void defineResultMethods() {
    rb_define_singleton_method(cResult, "new", cResult_new, 0);
    rb_define_method(cResult, "initialize", cResult_init, 0);
    rb_define_method(cResult, "clone", cResult_clone, 0);
    rb_define_method(cResult, "Name=", cResult_setName, 1);
    rb_define_method(cResult, "Name", cResult_getName, 0);
    rb_define_method(cResult, "Format=", cResult_setFormat, 1);
    rb_define_method(cResult, "Format", cResult_getFormat, 0);
    rb_define_method(cResult, "TensorOrder=", cResult_setTensorOrder, 1);
    rb_define_method(cResult, "TensorOrder", cResult_getTensorOrder, 0);
    rb_define_method(cResult, "setIntId", cResult_setIntId, 2);
    rb_define_method(cResult, "getIntId", cResult_getIntId, 1);
    rb_define_method(cResult, "setRealId", cResult_setRealId, 2);
    rb_define_method(cResult, "getRealId", cResult_getRealId, 1);
    rb_define_method(cResult, "Size", cResult_getSize, 0);
    rb_define_method(cResult, "getData", cResult_getData, -2);
    rb_define_method(cResult, "clearData", cResult_clearData, 0);
    rb_define_method(cResult, "insert", cResult_insert, 2);
    rb_define_method(cResult, "insertRklVals", cResult_insertRklVals, 2);
    rb_define_method(cResult, "setToCombili", cResult_setToCombili, 2);
    rb_define_method(cResult, "each", cResult_each, -2);
    rb_define_method(cResult, "each_key", cResult_each_key, -2);
    rb_define_method(cResult, "each_values", cResult_each_values, -2);
    rb_define_method(cResult, "toBlob", cResult_toBlob, 0);
    rb_define_method(cResult, "fromBlob", cResult_fromBlob, 1);
    rb_define_method(cResult, "to_s", cResult_write, 0);
}
