// Converters of Hashes into maps, and of the combination list.
//
// A Hash is read through its pairs (Ruby's to_a, called protected). A bad key
// or value is reported and replaced by a placeholder; a pair whose key is
// already in the map is not inserted again.

#include "COMMON/RUBY/arguments.hpp"
#include "COMMON/RUBY/classes.hpp"
#include "COMMON/RUBY/wrapper.hpp"

#include "COMMON/group/group.hpp"

namespace args {

namespace {

// The pairs of a Hash, or nil when v is not a Hash.
VALUE pairsOf(VALUE v) {
    static ID toA = 0;
    if (!RB_TYPE_P(v, T_HASH)) return Qnil;
    if (toA == 0) toA = rb_intern("to_a");
    VALUE pairs = wrapper::funcall(v, toA, 0, nullptr);
    return RB_TYPE_P(pairs, T_ARRAY) ? pairs : Qnil;
}

VALUE pairPart(VALUE pair, long i) {
    return RB_TYPE_P(pair, T_ARRAY) ? rb_ary_entry(pair, i) : Qnil;
}

// Walks the pairs: readKey/readValue fill their target and answer whether the
// Ruby value was of the right kind.
template <class K, class V, class ReadKey, class ReadValue>
void convertHash(VALUE v, std::map<K, V>& target, const char* functionText, const char* argName,
                 bool& ok, const char* tail, K keyPlaceholder, V valuePlaceholder,
                 ReadKey readKey, ReadValue readValue) {
    target.clear();
    VALUE pairs = pairsOf(v);
    if (NIL_P(pairs)) {
        report(functionText, argName, tail, ok);
        return;
    }
    const long n = RARRAY_LEN(pairs);
    for (long i = 0; i < n; ++i) {
        VALUE pair = rb_ary_entry(pairs, i);
        K key = keyPlaceholder;
        V value = valuePlaceholder;
        if (!readKey(pairPart(pair, 0), key)) {
            key = keyPlaceholder;
            report(functionText, argName, tail, ok);
        }
        if (!readValue(pairPart(pair, 1), value)) {
            value = valuePlaceholder;
            report(functionText, argName, tail, ok);
        }
        target.emplace(std::move(key), value);
    }
    RB_GC_GUARD(pairs);
}

// The reader of the texts of a Hash: false for a value that is no String. A
// String that holds a zero byte is reported as such (once for the Hash, its
// keys and values alike), the text left as the placeholder.
auto textReader(argumentTexts& texts) {
    return [&texts](VALUE e, std::string& s) {
        if (!RB_TYPE_P(e, T_STRING)) return false;
        texts.read(e, s);
        return true;
    };
}

bool readFloat(VALUE e, float& f) {
    if (!RB_FLOAT_TYPE_P(e)) return false;
    f = static_cast<float>(rb_float_value(e));
    return true;
}

bool readGroup(VALUE e, const dravik::group*& g) {
    void* p = instanceData(e, cGroup, groupDataType);
    g = static_cast<const dravik::group*>(p);
    return p != nullptr;
}

} // namespace

void convert(VALUE& v, std::map<int, int>& target, const char* functionText, const char* argName,
             bool& ok) {
    try {
        convertHash(v, target, functionText, argName, ok,
                    "\" argument must be a Hash(int,int) object.", -1, -1, isInt32, isInt32);
    } catch (...) {
        args::traceConvert("args::convert(VALUE &MVal,map<int,int> &mVal,...)", __LINE__);
    }
}

void convert(VALUE& v, std::map<std::string, std::string>& target, const char* functionText,
             const char* argName, bool& ok) {
    try {
        argumentTexts texts(functionText, argName, ok);
        convertHash(v, target, functionText, argName, ok,
                    "\" argument must be a Hash(String,String) object.", std::string(),
                    std::string(), textReader(texts), textReader(texts));
    } catch (...) {
        args::traceConvert("args::convert(VALUE &MVal,map<string,string> &mVal,...)", __LINE__);
    }
}

void convert(VALUE& v, std::map<std::string, float>& target, const char* functionText,
             const char* argName, bool& ok) {
    try {
        argumentTexts texts(functionText, argName, ok);
        convertHash(v, target, functionText, argName, ok,
                    "\" argument must be a Hash(String,Float) object.", std::string(), 0.0f,
                    textReader(texts), readFloat);
    } catch (...) {
        args::traceConvert("args::convert(VALUE &MVal,map<string,float> &mVal,...)", __LINE__);
    }
}

void convert(VALUE& v, std::map<std::string, const dravik::group*>& target,
             const char* functionText, const char* argName, bool& ok) {
    try {
        argumentTexts texts(functionText, argName, ok);
        convertHash(v, target, functionText, argName, ok,
                    "\" argument must be a Hash(String,Group) object.", std::string(),
                    static_cast<const dravik::group*>(nullptr), textReader(texts), readGroup);
    } catch (...) {
        args::traceConvert("args::convert(VALUE &MVal,map<string,const group *> &mVal,...)",
                           __LINE__);
    }
}

bool checkConversion(VALUE& v, std::map<std::string, const dravik::group*>&) {
    try {
        VALUE pairs = pairsOf(v);
        if (NIL_P(pairs)) return false;
        const long n = RARRAY_LEN(pairs);
        for (long i = 0; i < n; ++i) {
            VALUE pair = rb_ary_entry(pairs, i);
            const dravik::group* g = nullptr;
            if (!RB_TYPE_P(pairPart(pair, 0), T_STRING) || !readGroup(pairPart(pair, 1), g))
                return false;
        }
        RB_GC_GUARD(pairs);
        return true;
    } catch (...) {
        args::traceCheck("args::checkConversion(VALUE &MVal,map<string,const group *> &mVal)",
                         __LINE__);
    }
}

// The converters of the three parts report their own failures; a list that
// is not made of triples clears ok without a line. After any failure the map
// is empty. Terms of one attachment and load case add their factors: the
// combination is their sum, as a combination of stored load cases makes it.
void convert(VALUE& v, std::map<std::pair<std::string, std::string>, float>& target,
             const char* functionText, const char*, bool& ok) {
    try {
        target.clear();
        if (!RB_TYPE_P(v, T_ARRAY)) {
            ok = false;
        } else {
            // A name that holds a zero byte is refused once for the list.
            argumentTexts xdbNames(functionText, "XdbName", ok), lcNames(functionText, "LcName", ok);
            const long n = RARRAY_LEN(v);
            for (long i = 0; i < n; ++i) {
                VALUE e = rb_ary_entry(v, i);
                if (!RB_TYPE_P(e, T_ARRAY) || RARRAY_LEN(e) != 3) {
                    ok = false;
                    continue;
                }
                VALUE factorValue = rb_ary_entry(e, 0);
                VALUE xdbValue = rb_ary_entry(e, 1);
                VALUE lcValue = rb_ary_entry(e, 2);
                float factor = 0.0f;
                std::string xdbName, lcName;
                convert(factorValue, factor, functionText, "Factor", ok);
                convert(xdbValue, xdbName, xdbNames);
                convert(lcValue, lcName, lcNames);
                if (ok) target[std::make_pair(xdbName, lcName)] += factor;
            }
        }
        if (!ok) target.clear();
    } catch (...) {
        args::traceConvert("args::convert(VALUE &Combili)", __LINE__);
    }
}

} // namespace args
