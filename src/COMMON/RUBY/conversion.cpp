/*
 * Turns C++ values into Ruby objects through one overloaded function, conversion. Overloads that
 * allocate run their builders inside wrapper::protect, because a Ruby error leaves by a long jump
 * that would skip C++ destructors; there it surfaces as a C++ exception, and conversionFailure
 * traces it or lets it pass. Numbers, texts and containers of them are copied and their source is
 * left alone. The maps of object pointers differ: wrapMap gives their objects to Ruby and empties
 * the map.
 */
#include "COMMON/RUBY/conversion.hpp"
#include "COMMON/RUBY/arguments.hpp"
#include "COMMON/RUBY/classes.hpp"
#include "COMMON/RUBY/wrapper.hpp"

#include "COMMON/algebra/matrix3.hpp"
#include "COMMON/algebra/matrixN.hpp"
#include "COMMON/algebra/vector3.hpp"
#include "COMMON/algebra/vectorN.hpp"
#include "COMMON/group/group.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/util/lcInfo.hpp"

#include <iostream>

#include <ruby/encoding.h>

namespace {

// Called inside a catch (...) handler: a Ruby exit goes on untouched; any
// other failure prints the trace of "conversion" and ends the call.
[[noreturn]] void conversionFailure(int line) {
    // Throwing again without an operand brings back the exception being handled, so that its type
    // can be sorted here once for all callers. With no exception active this would end the
    // program, hence the need to be inside a handler.
    try {
        throw;
    } catch (const wrapper::rubyJump&) {
        throw;
    } catch (...) {
    }
    wrapper::traceCall("conversion", DRAVIK_FILE, line);
    throw wrapper::traced{};
}

// The builders below run inside one protected call and own no C++ object
// while they call Ruby.
VALUE newFloat(float f) {
    // The widening is exact, so a script sees the float's real value: 0.1f arrives as
    // 0.10000000149011612, not as 0.1.
    return DBL2NUM(static_cast<double>(f));
}

// With n equal to 0 the result is an empty Array and v is never read.
VALUE newFloats(const float* v, long n) {
    VALUE a = rb_ary_new_capa(n);
    for (long i = 0; i < n; ++i) rb_ary_store(a, i, newFloat(v[i]));
    return a;
}

// Scripts read these entries by position, so the order is part of the interface: texts at 0 to 2,
// Integers at 3 and 4, Floats at 5 and 6.
VALUE newLcInfo(const dravik::lcInfo& lc) {
    VALUE a = rb_ary_new_capa(7);
    rb_ary_store(a, 0, textValue(lc.getStrId1()));
    rb_ary_store(a, 1, textValue(lc.getStrId2()));
    rb_ary_store(a, 2, textValue(lc.getStrId3()));
    rb_ary_store(a, 3, INT2NUM(lc.getIntId1()));
    rb_ary_store(a, 4, INT2NUM(lc.getIntId2()));
    rb_ary_store(a, 5, newFloat(lc.getRealId1()));
    rb_ary_store(a, 6, newFloat(lc.getRealId2()));
    return a;
}

// The key becomes an Array of three Strings. Ruby hashes Arrays by content, so a script can look
// an entry up with an equal Array of its own.
VALUE newKey(const dravik::common::dataBase::key& k) {
    VALUE a = rb_ary_new_capa(3);
    rb_ary_store(a, 0, textValue(k.getCaseId()));
    rb_ary_store(a, 1, textValue(k.getSubCaseId()));
    rb_ary_store(a, 2, textValue(k.getResId()));
    return a;
}

VALUE newKey(const std::string& k) {
    return textValue(k);
}

// Hands every object of the map over to a new Ruby object of klass, inserted
// in a new Hash under its key.
template <class K, class T>
VALUE wrapMap(std::map<K, T*>& m, VALUE klass, const rb_data_type_t& type, int line) {
    try {
        VALUE hash = wrapper::protect([&]() { return rb_hash_new(); });
        // The map holds exactly the objects that Ruby does not own yet: an entry is erased only
        // once its object is wrapped. If wrapping fails, the pointer is still in the map and the
        // handler deletes it; if the insertion in the Hash fails later, the wrapper alone owns it.
        // Erasing earlier would leak the object, and erasing later could delete it twice.
        while (!m.empty()) {
            auto it = m.begin();
            VALUE key = wrapper::protect([&]() { return newKey(it->first); });
            T* p = it->second;
            VALUE obj = Qnil;
            // A null pointer keeps its key in the Hash, with nil as the value.
            if (p != nullptr)
                obj = wrapper::protect([&]() {
                    VALUE o = rb_data_typed_object_wrap(klass, p, &type);
                    const std::size_t held = wrapper::heldMemory(p);
                    if (held > 0) wrapper::tellHeld(p, held);
                    return o;
                });
            m.erase(it);  // p belongs to obj from here on
            wrapper::protect([&]() { return rb_hash_aset(hash, key, obj); });
            // Keeps the two values visible on the stack until they are stored, so that the garbage
            // collector cannot free them between the protected calls.
            RB_GC_GUARD(key);
            RB_GC_GUARD(obj);
        }
        RB_GC_GUARD(hash);
        return hash;
    } catch (...) {
        // Only objects not handed over are left here. The clean-up has to come before
        // conversionFailure, which does not return.
        for (auto& e : m) delete e.second;
        m.clear();
        conversionFailure(line);
    }
}

} // namespace

// Calls Ruby functions that can raise, so it belongs inside a protected call. The text is read up
// to its terminating zero byte. Changing the encoding leaves the bytes alone: a text with the byte
// 0xFF, which UTF-8 never uses, keeps it and is merely labelled binary.
VALUE textValue(const char* text) {
    VALUE str = rb_utf8_str_new_cstr(text);
    // Bytes that are no UTF-8 (serialized data inside neutral lines) stay
    // binary, so that Ruby's text methods never meet a broken String.
    if (rb_enc_str_coderange(str) == ENC_CODERANGE_BROKEN)
        rb_enc_associate_index(str, rb_ascii8bit_encindex());
    return str;
}

VALUE conversion(int v) {
    return INT2NUM(v);
}

VALUE conversion(float v) {
    return conversion(static_cast<double>(v));
}

VALUE conversion(double v) {
    try {
        // Protected because a Float that Ruby cannot hold immediately is allocated, and an
        // allocation can raise.
        return wrapper::protect([&]() { return DBL2NUM(v); });
    } catch (...) {
        // The line is taken here and not in the shared handler, so that the trace tells which
        // overload failed.
        conversionFailure(__LINE__);
    }
}

// Both results are constants of Ruby, so nothing is allocated and no protection is needed.
VALUE conversion(bool v) {
    return v ? Qtrue : Qfalse;
}

VALUE conversion(const std::string& v) {
    return conversion(v.c_str());
}

VALUE conversion(const char* v) {
    try {
        return wrapper::protect([&]() { return textValue(v); });
    } catch (...) {
        conversionFailure(__LINE__);
    }
}

// Ruby's Complex, with Float parts.
VALUE conversion(const std::complex<float>& v) {
    try {
        // Called for its effect, the cached class in cComplex; the returned value is not needed
        // here.
        args::getComplexClass();
        return wrapper::protect([&]() {
            return rb_dbl_complex_new(static_cast<double>(v.real()), static_cast<double>(v.imag()));
        });
    } catch (...) {
        conversionFailure(__LINE__);
    }
}

VALUE conversion(const dravik::lcInfo& v) {
    try {
        return wrapper::protect([&]() { return newLcInfo(v); });
    } catch (...) {
        conversionFailure(__LINE__);
    }
}

VALUE conversion(const dravik::algebra::vector3& v) {
    try {
        return wrapper::protect([&]() {
            const float c[3] = {v(0), v(1), v(2)};
            return newFloats(c, 3);
        });
    } catch (...) {
        conversionFailure(__LINE__);
    }
}

// The outer Array holds the rows: entry [i][j] in Ruby is v(i, j).
VALUE conversion(const dravik::algebra::matrix3& v) {
    try {
        return wrapper::protect([&]() {
            VALUE a = rb_ary_new_capa(3);
            for (int i = 0; i < 3; ++i) {
                const float row[3] = {v(i, 0), v(i, 1), v(i, 2)};
                rb_ary_store(a, i, newFloats(row, 3));
            }
            return a;
        });
    } catch (...) {
        conversionFailure(__LINE__);
    }
}

VALUE conversion(const dravik::algebra::vectorN& v) {
    try {
        return wrapper::protect([&]() { return newFloats(v.getComponents(), v.getSize()); });
    } catch (...) {
        conversionFailure(__LINE__);
    }
}

VALUE conversion(const dravik::algebra::matrixN& v) {
    try {
        return wrapper::protect([&]() {
            // The matrix is square, so one size bounds both the rows and the entries of each row.
            const long n = v.getSize();
            float** rows = v.getComponents();
            VALUE a = rb_ary_new_capa(n);
            for (long i = 0; i < n; ++i) rb_ary_store(a, i, newFloats(rows[i], n));
            return a;
        });
    } catch (...) {
        conversionFailure(__LINE__);
    }
}

VALUE conversion(const std::vector<dravik::lcInfo>& v) {
    try {
        return wrapper::protect([&]() {
            // The capacity only reserves room; the Array's length grows with each store, and an
            // empty vector gives an empty Array.
            VALUE a = rb_ary_new_capa(static_cast<long>(v.size()));
            for (size_t i = 0; i < v.size(); ++i)
                rb_ary_store(a, static_cast<long>(i), newLcInfo(v[i]));
            return a;
        });
    } catch (...) {
        conversionFailure(__LINE__);
    }
}

VALUE conversion(const std::map<std::string, float>& v) {
    try {
        return wrapper::protect([&]() {
            // A Ruby Hash keeps the order of insertion, so a script walks the entries in the map's
            // sorted key order.
            VALUE h = rb_hash_new();
            for (const auto& e : v) rb_hash_aset(h, textValue(e.first), newFloat(e.second));
            return h;
        });
    } catch (...) {
        conversionFailure(__LINE__);
    }
}

VALUE conversion(const std::map<std::string, std::string>& v) {
    try {
        return wrapper::protect([&]() {
            VALUE h = rb_hash_new();
            for (const auto& e : v) rb_hash_aset(h, textValue(e.first), textValue(e.second));
            return h;
        });
    } catch (...) {
        conversionFailure(__LINE__);
    }
}

VALUE conversion(const std::vector<std::string>& v) {
    try {
        return wrapper::protect([&]() {
            VALUE a = rb_ary_new_capa(static_cast<long>(v.size()));
            for (size_t i = 0; i < v.size(); ++i)
                rb_ary_store(a, static_cast<long>(i), textValue(v[i]));
            return a;
        });
    } catch (...) {
        conversionFailure(__LINE__);
    }
}

VALUE conversion(const std::vector<float>& v) {
    try {
        return wrapper::protect(
            [&]() { return newFloats(v.data(), static_cast<long>(v.size())); });
    } catch (...) {
        conversionFailure(__LINE__);
    }
}

namespace {

// An Array of the ids in the container's order.
template <class Ids>
VALUE intArray(const Ids& v) {
    try {
        return wrapper::protect([&]() {
            // Any container of ints with a size and iteration will do. A std::set yields ascending
            // ids: one filled with 5, 1, 3 gives [1, 3, 5].
            VALUE a = rb_ary_new_capa(static_cast<long>(v.size()));
            for (int i : v) rb_ary_push(a, INT2NUM(i));
            return a;
        });
    } catch (...) {
        conversionFailure(__LINE__);
    }
}

} // namespace

VALUE conversion(const std::set<int>& v) { return intArray(v); }

VALUE conversion(const dravik::common::flatIdSet& v) { return intArray(v); }

VALUE conversion(const std::set<std::string>& v) {
    try {
        return wrapper::protect([&]() {
            VALUE a = rb_ary_new_capa(static_cast<long>(v.size()));
            for (const std::string& s : v) rb_ary_push(a, textValue(s));
            return a;
        });
    } catch (...) {
        conversionFailure(__LINE__);
    }
}

// The map is taken by non-const reference because it is consumed: it is empty afterwards, on
// success and on failure alike, and the caller must not delete the results or keep pointers to
// them.
VALUE conversion(std::map<std::string, dravik::result*>& v) {
    return wrapMap(v, cResult, resultDataType, __LINE__);
}

// Consumes its map in the same way; the overload of newKey for the database key makes each Hash
// key an Array of three Strings.
VALUE conversion(std::map<dravik::common::dataBase::key, dravik::result*>& v) {
    return wrapMap(v, cResult, resultDataType, __LINE__);
}

// The groups pass to Ruby with groupDataType, so cGroup_free deletes each one when its object is
// collected.
VALUE conversion(std::map<std::string, dravik::group*>& v) {
    return wrapMap(v, cGroup, groupDataType, __LINE__);
}
