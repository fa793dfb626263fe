/*
 * Checks Ruby Strings, Arrays and Hashes and copies them into C++ lists, maps and vectors, and
 * builds new Ruby objects from such values for the way back. On the way in, the type of an element
 * is tested before its content is read, because the Ruby access macros used here do not fit other
 * types. A mismatch goes to report together with ok; a successful conversion leaves ok alone, so
 * one flag can gather the outcome of several arguments. What the target holds after a refusal
 * differs between the overloads.
 */
#include "CLA/RUBY/pendingConverters.hpp"

#include "COMMON/RUBY/arguments.hpp"
#include "COMMON/RUBY/wrapper.hpp"

#include <cstring>

namespace args {

namespace {
// The value must already be known to be a String. The search for a zero byte is bounded by the
// Ruby length, and the text ends at the first one found: the five bytes "ab\0cd" give "ab". The
// bytes are copied, so the result does not depend on the Ruby object.
std::string textOf(VALUE v) {
    const char* p = RSTRING_PTR(v);
    return std::string(p, strnlen(p, static_cast<size_t>(RSTRING_LEN(v))));
}
} // namespace

// A lone String counts as a list of one, and an empty Array is accepted as an empty list. After a
// refusal the target is empty.
void convert(VALUE& v, std::vector<std::string>& target, const char* functionText,
             const char* argName, bool& ok) {
    try {
        target.clear();
        if (RB_TYPE_P(v, T_STRING)) {
            target.push_back(textOf(v));
            return;
        }
        if (RB_TYPE_P(v, T_ARRAY)) {
            const long n = RARRAY_LEN(v);
            bool good = true;
            // All elements are tested before the first is copied, so a wrong one late in the Array
            // cannot leave half a list behind.
            for (long i = 0; i < n && good; ++i)
                good = RB_TYPE_P(rb_ary_entry(v, i), T_STRING);
            if (good) {
                for (long i = 0; i < n; ++i) target.push_back(textOf(rb_ary_entry(v, i)));
                return;
            }
        }
        target.clear();
        report(functionText, argName, "\" argument must be an Array of string objects.", ok);
    }
    ARGS_CONVERT_TRACE("args::convert(vector<string>)")
}

void convert(VALUE& v, std::map<std::string, float>& target, const char* functionText,
             const char* argName, bool& ok) {
    try {
        target.clear();
        if (!RB_TYPE_P(v, T_HASH)) {
            report(functionText, argName, "\" argument must be a Hash(String,Float) object.", ok);
            return;
        }
        // A method call into Ruby can raise, and a raise would jump over C++ frames without
        // running their destructors; hence the protect around it.
        VALUE keys = wrapper::protect([&]() { return rb_funcall(v, rb_intern("keys"), 0); });
        const long n = RARRAY_LEN(keys);
        for (long i = 0; i < n; ++i) {
            VALUE k = rb_ary_entry(keys, i);
            VALUE val = rb_hash_lookup(v, k);
            // A wrong entry is reported and skipped while the loop goes on, so the target keeps
            // the good ones: {"st"=>1.5, "sc"=>2} stores st alone, since the Integer 2 is not a
            // Float. Several wrong entries give several reports.
            if (!RB_TYPE_P(k, T_STRING) || !RB_FLOAT_TYPE_P(val)) {
                report(functionText, argName, "\" argument must be a Hash(String,Float) object.",
                       ok);
                continue;
            }
            target[textOf(k)] = static_cast<float>(rb_float_value(val));
        }
    }
    ARGS_CONVERT_TRACE("args::convert(map<string,float>)")
}

void convert(VALUE& v, std::map<std::string, std::string>& target, const char* functionText,
             const char* argName, bool& ok) {
    try {
        // Entries are gathered aside and swapped in only when all are Strings, so a refused Hash
        // leaves the target as it was, and the first wrong entry ends the loop.
        std::map<std::string, std::string> out;
        bool good = RB_TYPE_P(v, T_HASH);
        if (good) {
            VALUE keys = wrapper::protect([&]() { return rb_funcall(v, rb_intern("keys"), 0); });
            const long n = RARRAY_LEN(keys);
            for (long i = 0; i < n && good; ++i) {
                VALUE k = rb_ary_entry(keys, i);
                VALUE val = rb_hash_lookup(v, k);
                good = RB_TYPE_P(k, T_STRING) && RB_TYPE_P(val, T_STRING);
                if (good) out[textOf(k)] = textOf(val);
            }
        }
        if (good)
            target.swap(out);
        else
            report(functionText, argName, "\" argument must be a Hash(String,String) object.", ok);
    }
    ARGS_CONVERT_TRACE("args::convert(map<string,string>)")
}

// Takes Floats alone: [1.0, 2] is refused because of the Integer, and the target then keeps its
// old value. An empty Array gives a vector of size 0.
void convert(VALUE& v, dravik::algebra::vectorN& target, const char* functionText,
             const char* argName, bool& ok) {
    try {
        bool good = RB_TYPE_P(v, T_ARRAY);
        // The length may be read only from an Array; with 0 for other values the loop is skipped
        // and good stays false.
        const long n = good ? RARRAY_LEN(v) : 0;
        for (long i = 0; i < n && good; ++i) good = RB_FLOAT_TYPE_P(rb_ary_entry(v, i));
        if (!good) {
            report(functionText, argName, "\" argument must be an Array of real objects.", ok);
            return;
        }
        dravik::algebra::vectorN out(static_cast<int>(n));
        for (long i = 0; i < n; ++i)
            out.component(static_cast<int>(i)) =
                static_cast<float>(rb_float_value(rb_ary_entry(v, i)));
        target = out;
    }
    ARGS_CONVERT_TRACE("args::convert(vectorN)")
}

// Integers are accepted inside an Array but not alone: 2.5 gives one value, [2, 2.5] gives two,
// and a bare 2 is refused. After a refusal the target is empty.
void convert(VALUE& v, std::vector<float>& target, const char* functionText, const char* argName,
             bool& ok) {
    try {
        target.clear();
        if (RB_FLOAT_TYPE_P(v)) {
            target.push_back(static_cast<float>(rb_float_value(v)));
            return;
        }
        bool good = RB_TYPE_P(v, T_ARRAY);
        const long n = good ? RARRAY_LEN(v) : 0;
        for (long i = 0; i < n && good; ++i) {
            VALUE e = rb_ary_entry(v, i);
            good = RB_FLOAT_TYPE_P(e) || RB_INTEGER_TYPE_P(e);
        }
        if (!good) {
            report(functionText, argName, "\" argument must be an Array of real objects.", ok);
            return;
        }
        for (long i = 0; i < n; ++i) {
            VALUE e = rb_ary_entry(v, i);
            // Small and big Integers are stored differently in Ruby, and each needs its own
            // reader; the type test above leaves only a big one for the last branch.
            double d = 0.0;
            if (RB_FLOAT_TYPE_P(e))
                d = rb_float_value(e);
            else if (RB_FIXNUM_P(e))
                d = static_cast<double>(FIX2LONG(e));
            else
                d = rb_big2dbl(e);
            // Narrowing to float rounds large Integers: 16777217 becomes 16777216.
            target.push_back(static_cast<float>(d));
        }
    }
    ARGS_CONVERT_TRACE("args::convert(vector<float>)")
}

} // namespace args

// A Ruby Hash keeps insertion order, so its keys come out in the sorted order of the map. An empty
// map gives an empty Hash, not nil as the tables keyed by identifiers do.
VALUE conversion(const std::map<std::string, float>& v) {
    return wrapper::protect([&]() {
        VALUE h = rb_hash_new();
        for (const auto& e : v)
            rb_hash_aset(h, rb_str_new_cstr(e.first.c_str()),
                         rb_float_new(static_cast<double>(e.second)));
        return h;
    });
}

VALUE conversion(const std::map<std::string, std::string>& v) {
    return wrapper::protect([&]() {
        VALUE h = rb_hash_new();
        for (const auto& e : v)
            rb_hash_aset(h, rb_str_new_cstr(e.first.c_str()), rb_str_new_cstr(e.second.c_str()));
        return h;
    });
}

// The order and duplicates of the list are kept; each text is cut at its first zero byte.
VALUE conversion(const std::vector<std::string>& v) {
    return wrapper::protect([&]() {
        VALUE a = rb_ary_new_capa(static_cast<long>(v.size()));
        for (const auto& s : v) rb_ary_push(a, rb_str_new_cstr(s.c_str()));
        return a;
    });
}

// The components are copied one by one, so later changes to the vector do not reach the Array.
VALUE conversion(const dravik::algebra::vectorN& v) {
    return wrapper::protect([&]() {
        const int n = v.getSize();
        const float* c = v.getComponents();
        VALUE a = rb_ary_new_capa(n);
        for (int i = 0; i < n; ++i) rb_ary_push(a, rb_float_new(static_cast<double>(c[i])));
        return a;
    });
}
