#include "MAIN/SORVANEL/conversion.hpp"

#include <climits>
#include <cstring>
#include <fstream>
#include <ostream>

#include <ruby/encoding.h>

#include "COMMON/util/err.hpp"
#include "MAIN/SORVANEL/protect.hpp"
#include "MAIN/SORVANEL/win32ole.hpp"

namespace dravik {
namespace sorvanel {

using namespace ole;

namespace {

// Nesting deeper than this (a self-containing Array, a reference to itself)
// is refused rather than followed until the stack runs out.
constexpr int maxDepth = 64;

bool typeTableToWrite = true;
std::string description;

// The class WIN32OLE, looked up at the first incoming object.
VALUE oleClass = Qnil;
bool oleClassLooked = false;

struct typeName {
    const char* name;
    unsigned value;
};

constexpr typeName typeTable[] = {
    {"VT_EMPTY", VT_EMPTY},
    {"VT_NULL", VT_NULL},
    {"VT_I1", VT_I1},
    {"VT_I2", VT_I2},
    {"VT_I4", VT_I4},
    {"VT_I8", VT_I8},
    {"VT_INT", VT_INT},
    {"VT_UI1", VT_UI1},
    {"VT_UI2", VT_UI2},
    {"VT_UI4", VT_UI4},
    {"VT_UI8", VT_UI8},
    {"VT_UINT", VT_UINT},
    {"VT_R4", VT_R4},
    {"VT_R8", VT_R8},
    {"VT_CY", VT_CY},
    {"VT_DATE", VT_DATE},
    {"VT_BSTR", VT_BSTR},
    {"VT_DISPATCH", VT_DISPATCH},
    {"VT_ERROR", VT_ERROR},
    {"VT_BOOL", VT_BOOL},
    {"VT_VARIANT", VT_VARIANT},
    {"VT_UNKNOWN", VT_UNKNOWN},
    {"VT_DECIMAL", VT_DECIMAL},
    {"VT_ARRAY", VT_ARRAY},
    {"VT_BYREF", VT_BYREF},
    {"VT_RECORD", VT_RECORD},
    {"VT_VOID", VT_VOID},
    {"VT_HRESULT", VT_HRESULT},
    {"VT_PTR", VT_PTR},
    {"VT_SAFEARRAY", VT_SAFEARRAY},
    {"VT_CARRAY", VT_CARRAY},
    {"VT_USERDEFINED", VT_USERDEFINED},
    {"VT_LPSTR", VT_LPSTR},
    {"VT_LPWSTR", VT_LPWSTR},
    {"VT_BLOB", VT_BLOB},
    {"VT_STORED_OBJECT", VT_STORED_OBJECT},
    {"VT_BLOB_OBJECT", VT_BLOB_OBJECT},
    {"VT_CLSID", VT_CLSID},
    {"VT_VECTOR", VT_VECTOR},
};

// Unsupported Automation value: where, what.
void reportVariant(int line, const variant& v) {
    std::ostream& os = getDebugStream();
    os << DRAVIK_FILE << ":" << line << "\n";
    const std::string& d = debug(v, os);
    os << d << "\n";
    os.flush();
}

// Unsupported Ruby value: where, and its built-in type code.
void reportValue(int line, VALUE v) {
    std::ostream& os = getDebugStream();
    os << DRAVIK_FILE << ":" << line << "\n";
    os << "vt = " << rb_type(v) << "\n";
    os.flush();
}

bool makeInteger(long long x, VALUE& out) {
    return guarded([&] { out = rb_ll2inum(x); });
}

bool makeUnsigned(unsigned long long x, VALUE& out) {
    return guarded([&] { out = rb_ull2inum(x); });
}

bool makeFloat(double x, VALUE& out) {
    return guarded([&] { out = rb_float_new(x); });
}

bool makeString(const std::string& text, VALUE& out) {
    const char* p = text.data();
    long n = static_cast<long>(text.size());
    return guarded([&] { out = rb_utf8_str_new(p, n); });
}

bool makeObject(dispatch* p, VALUE& out) {
    if (!oleClassLooked) {
        oleClassLooked = true;
        VALUE c = Qnil;
        if (guarded([&] { c = rb_const_get(rb_cObject, rb_intern("WIN32OLE")); }) &&
            RB_TYPE_P(c, T_CLASS)) {
            oleClass = c;
            rb_gc_register_address(&oleClass);
        }
    }
    if (NIL_P(oleClass)) return false;
    p->addRef();
    VALUE cls = oleClass;
    if (!guarded([&] { out = create_win32ole_object(cls, p); })) {
        p->release();
        return false;
    }
    return true;
}

bool toRuby(const variant& in, VALUE& out, int depth);

// One element of an array, read into a temporary that is cleared again.
bool elementToRuby(const safeArray* a, const std::int32_t* idx, VALUE& out, int depth) {
    variant tmp;
    variantInit(&tmp);
    if (safeArrayGetElement(a, idx, &tmp) != S_OK) return false;
    bool ok = toRuby(tmp, out, depth + 1);
    variantClear(&tmp);
    return ok;
}

bool arrayToRuby(const variant& in, VALUE& out, int depth) {
    const safeArray* a = (in.vt & VT_BYREF) ? (in.pparray ? *in.pparray : nullptr) : in.parray;
    std::uint32_t dims = safeArrayGetDim(a);
    if (dims == 0) {
        out = Qnil;
        return true;
    }
    if (dims > 2) return false;
    std::int32_t lo1 = 0, hi1 = -1;
    safeArrayGetLBound(a, 1, &lo1);
    safeArrayGetUBound(a, 1, &hi1);
    long count1 = long(hi1) - lo1 + 1;
    if (count1 < 0) count1 = 0;
    // The Array is the output at once: a failure keeps the elements (the
    // whole rows) converted before it.
    VALUE result = Qnil;
    if (!guarded([&] { result = rb_ary_new_capa(count1); })) return false;
    out = result;
    if (dims == 1) {
        for (long i = 0; i < count1; ++i) {
            std::int32_t idx[1] = {static_cast<std::int32_t>(lo1 + i)};
            VALUE e = Qnil;
            if (!elementToRuby(a, idx, e, depth)) return false;
            if (!guarded([&] { rb_ary_store(result, i, e); })) return false;
        }
    } else {
        std::int32_t lo2 = 0, hi2 = -1;
        safeArrayGetLBound(a, 2, &lo2);
        safeArrayGetUBound(a, 2, &hi2);
        long count2 = long(hi2) - lo2 + 1;
        if (count2 < 0) count2 = 0;
        for (long i = 0; i < count1; ++i) {
            VALUE row = Qnil;
            if (!guarded([&] { row = rb_ary_new_capa(count2); })) return false;
            for (long j = 0; j < count2; ++j) {
                std::int32_t idx[2] = {static_cast<std::int32_t>(lo1 + i),
                                       static_cast<std::int32_t>(lo2 + j)};
                VALUE e = Qnil;
                if (!elementToRuby(a, idx, e, depth)) return false;
                if (!guarded([&] { rb_ary_store(row, j, e); })) return false;
            }
            if (!guarded([&] { rb_ary_store(result, i, row); })) return false;
            RB_GC_GUARD(row);
        }
    }
    RB_GC_GUARD(result);
    return true;
}

bool toRuby(const variant& in, VALUE& out, int depth) {
    if (depth > maxDepth) {
        reportVariant(__LINE__, in);
        return false;
    }
    switch (in.vt) {
    case VT_EMPTY:
    case VT_NULL:
        out = Qnil;
        return true;
    case VT_I1:
        return makeInteger(in.cVal, out);
    case VT_UI1:
        return makeInteger(in.bVal, out);
    case VT_I2:
        return makeInteger(in.iVal, out);
    case VT_UI2:
        return makeInteger(in.uiVal, out);
    case VT_I4:
    case VT_INT:
        return makeInteger(in.lVal, out);
    case VT_UI4:
    case VT_UINT:
        return makeUnsigned(in.ulVal, out);
    case VT_I8:
        return makeInteger(in.llVal, out);
    case VT_UI8:
        return makeUnsigned(in.ullVal, out);
    case VT_R4:
        return makeFloat(in.fltVal, out);
    case VT_R8:
        return makeFloat(in.dblVal, out);
    case VT_BSTR:
        return makeString(bstr2string(in.bstrVal), out);
    case VT_BOOL:
        out = in.boolVal == VARIANT_TRUE ? Qtrue : Qfalse;
        return true;
    case VT_DISPATCH:
        if (!in.pdispVal) {
            out = Qnil;
            return true;
        }
        if (makeObject(in.pdispVal, out)) return true;
        reportVariant(__LINE__, in);
        return false;
    case VT_ARRAY | VT_VARIANT:
    case VT_ARRAY | VT_VARIANT | VT_BYREF:
        return arrayToRuby(in, out, depth);
    default:
        reportVariant(__LINE__, in);
        return false;
    }
}

bool toVariant(VALUE in, variant& out, int depth);

// The bytes of a String in the system code page (UTF-8), up to the first NUL.
// Binary and ASCII Strings are taken as they stand; others are transcoded,
// characters that have no UTF-8 form becoming the replacement character.
bool stringBytes(VALUE s, std::string& bytes) {
    VALUE text = s;
    rb_encoding* enc = rb_enc_get(s);
    if (enc && enc != rb_utf8_encoding() && enc != rb_ascii8bit_encoding() &&
        enc != rb_usascii_encoding()) {
        VALUE converted = Qnil;
        if (!guarded([&] {
                converted = rb_str_encode(s, rb_enc_from_encoding(rb_utf8_encoding()),
                                          ECONV_INVALID_REPLACE | ECONV_UNDEF_REPLACE, Qnil);
            }))
            return false;
        text = converted;
    }
    const char* p = RSTRING_PTR(text);
    std::size_t n = static_cast<std::size_t>(RSTRING_LEN(text));
    if (const void* nul = std::memchr(p, 0, n)) n = static_cast<std::size_t>(static_cast<const char*>(nul) - p);
    bytes.assign(p, n);
    RB_GC_GUARD(text);
    return true;
}

// Converts in into the array element at idx, through a temporary.
bool putElement(safeArray* a, const std::int32_t* idx, VALUE in, int depth) {
    variant tmp;
    variantInit(&tmp);
    bool ok = toVariant(in, tmp, depth + 1) && safeArrayPutElement(a, idx, &tmp) == S_OK;
    variantClear(&tmp);
    return ok;
}

bool arrayToVariant(VALUE in, variant& out, int depth) {
    long count1 = RARRAY_LEN(in);
    if (count1 == 0) return false;
    VALUE first = rb_ary_entry(in, 0);
    safeArray* a = nullptr;
    bool ok = true;
    if (RB_TYPE_P(first, T_ARRAY)) {
        long count2 = RARRAY_LEN(first);
        if (count1 > INT32_MAX || count2 > INT32_MAX) return false;
        safeArrayBound b[2] = {{static_cast<std::uint32_t>(count1), 0},
                               {static_cast<std::uint32_t>(count2), 0}};
        a = safeArrayCreate(VT_VARIANT, 2, b);
        if (!a) return false;
        for (long i = 0; ok && i < count1; ++i) {
            VALUE row = rb_ary_entry(in, i);
            if (!RB_TYPE_P(row, T_ARRAY) || RARRAY_LEN(row) != count2) {
                ok = false;
                break;
            }
            for (long j = 0; ok && j < count2; ++j) {
                std::int32_t idx[2] = {static_cast<std::int32_t>(i), static_cast<std::int32_t>(j)};
                ok = putElement(a, idx, rb_ary_entry(row, j), depth);
            }
        }
    } else {
        if (count1 > INT32_MAX) return false;
        safeArrayBound b[1] = {{static_cast<std::uint32_t>(count1), 0}};
        a = safeArrayCreate(VT_VARIANT, 1, b);
        if (!a) return false;
        for (long i = 0; ok && i < count1; ++i) {
            std::int32_t idx[1] = {static_cast<std::int32_t>(i)};
            ok = putElement(a, idx, rb_ary_entry(in, i), depth);
        }
    }
    if (!ok) {
        // The value stays empty: never an array type without its whole array.
        safeArrayDestroy(a);
        return false;
    }
    out.vt = VT_ARRAY | VT_VARIANT;
    out.parray = a;
    return true;
}

bool toVariant(VALUE in, variant& out, int depth) {
    variantClear(&out);
    if (depth > maxDepth) {
        reportValue(__LINE__, in);
        return false;
    }
    switch (rb_type(in)) {
    case T_NIL:
        return true;
    case T_FIXNUM: {
        long x = FIX2LONG(in);
        if (x < INT32_MIN || x > INT32_MAX) break;
        out.vt = VT_I4;
        out.lVal = static_cast<std::int32_t>(x);
        return true;
    }
    case T_FLOAT:
        out.vt = VT_R4;
        out.fltVal = static_cast<float>(RFLOAT_VALUE(in));
        return true;
    case T_STRING: {
        std::string bytes;
        if (!stringBytes(in, bytes)) break;
        bstr b = nullptr;
        string2bstr(bytes, b);
        if (!b) return false;
        out.vt = VT_BSTR;
        out.bstrVal = b;
        return true;
    }
    case T_TRUE:
        out.vt = VT_BOOL;
        out.boolVal = VARIANT_TRUE;
        return true;
    case T_FALSE:
        out.vt = VT_BOOL;
        out.boolVal = VARIANT_FALSE;
        return true;
    case T_ARRAY:
        return arrayToVariant(in, out, depth);
    case T_DATA:
        if (oledata* d = oleRecordOf(in)) {
            if (d->dispatchInterface) d->dispatchInterface->addRef();
            out.vt = VT_DISPATCH;
            out.pdispVal = d->dispatchInterface;
            return true;
        }
        break;
    default:
        break;
    }
    reportValue(__LINE__, in);
    return false;
}

// The text of a string value, following references.
bool textOf(const variant& in, std::string& out, int depth) {
    if (depth > maxDepth) return false;
    if (in.vt == VT_BSTR) {
        out = bstr2string(in.bstrVal);
        return true;
    }
    if (in.vt == (VT_BSTR | VT_BYREF)) {
        if (!in.pbstrVal) return false;
        out = bstr2string(*in.pbstrVal);
        return true;
    }
    if (in.vt == (VT_VARIANT | VT_BYREF)) {
        if (!in.pvarVal) return false;
        return textOf(*in.pvarVal, out, depth + 1);
    }
    return false;
}

// The one-dimensional array of values a value holds, or null.
safeArray* vectorOf(const variant& in) {
    if (in.vt == (VT_ARRAY | VT_VARIANT)) return in.parray;
    if (in.vt == (VT_ARRAY | VT_VARIANT | VT_BYREF)) return in.pparray ? *in.pparray : nullptr;
    return nullptr;
}

} // namespace

bool convert(const variant& in, VALUE& out) {
    VALUE v = Qnil;
    bool ok = toRuby(in, v, 0);
    out = v;
    return ok;
}

bool convert(VALUE in, variant& out) {
    bool ok = toVariant(in, out, 0);
    if (!ok) variantClear(&out);
    return ok;
}

bool convert(const variant& in, std::string& out) {
    out.clear();
    std::string text;
    if (!textOf(in, text, 0)) return false;
    out = text;
    return true;
}

bool convert(const variant& in, std::vector<std::string>& out) {
    out.clear();
    safeArray* a = vectorOf(in);
    if (!a || safeArrayGetDim(a) != 1) return false;
    std::int32_t lo = 0, hi = -1;
    safeArrayGetLBound(a, 1, &lo);
    safeArrayGetUBound(a, 1, &hi);
    variant* data = nullptr;
    if (safeArrayAccessData(a, &data) != S_OK) return false;
    try {
        for (long i = 0; i < long(hi) - lo + 1; ++i) {
            std::string text;
            textOf(data[i], text, 0);
            out.push_back(text);
        }
    } catch (...) {
        safeArrayUnaccessData(a);
        throw;
    }
    safeArrayUnaccessData(a);
    return true;
}

bool convert(const variant& in, std::vector<VALUE>& out) {
    out.clear();
    safeArray* a = vectorOf(in);
    if (!a) {
        debug(in, getDebugStream());
        return false;
    }
    if (safeArrayGetDim(a) != 1) return false;
    std::int32_t lo = 0, hi = -1;
    safeArrayGetLBound(a, 1, &lo);
    safeArrayGetUBound(a, 1, &hi);
    long count = long(hi) - lo + 1;
    out.assign(static_cast<std::size_t>(count < 0 ? 0 : count), Qfalse);
    variant* data = nullptr;
    if (safeArrayAccessData(a, &data) != S_OK) return false;
    bool ok = true;
    for (long i = 0; ok && i < count; ++i) {
        VALUE v = Qnil;
        ok = toRuby(data[i], v, 1);
        if (ok) out[static_cast<std::size_t>(i)] = v;
    }
    safeArrayUnaccessData(a);
    return ok;
}

std::string bstr2string(bstr in) {
    if (!in) return std::string();
    int n = static_cast<int>(sysStringLen(in));
    int bytes = wideCharToMultiByte(in, n, nullptr, 0);
    std::string text(static_cast<std::size_t>(bytes), '\0');
    if (bytes > 0) wideCharToMultiByte(in, n, &text[0], bytes);
    std::size_t nul = text.find('\0');
    if (nul != std::string::npos) text.resize(nul);
    return text;
}

void bstr2asc(bstr in, char*& out) {
    if (!in) return;
    int n = static_cast<int>(sysStringLen(in));
    int bytes = wideCharToMultiByte(in, n, nullptr, 0);
    char* text = new char[static_cast<std::size_t>(bytes) + 1];
    if (bytes > 0) wideCharToMultiByte(in, n, text, bytes);
    text[bytes] = '\0';
    out = text;
}

namespace {

void bytes2bstr(const char* p, int n, bstr& out) {
    int units = multiByteToWideChar(p, n, nullptr, 0);
    bstr b = sysAllocStringLen(nullptr, static_cast<std::uint32_t>(units));
    if (!b) throw std::bad_alloc();
    if (units > 0) multiByteToWideChar(p, n, b, units);
    out = b;
}

} // namespace

void asc2bstr(const char* in, bstr& out) {
    if (!in) return;
    bytes2bstr(in, static_cast<int>(std::strlen(in)), out);
}

void string2bstr(const std::string& in, bstr& out) {
    std::size_t n = in.find('\0');
    if (n == std::string::npos) n = in.size();
    bytes2bstr(in.data(), static_cast<int>(n), out);
}

bool checkVariantType(const variant& v, std::int16_t t) {
    auto u = static_cast<std::uint16_t>(t);
    if (u <= 127) return (v.vt & 0x7F) == u;
    return (v.vt & u) == u;
}

const std::string& debug(const variant& v, std::ostream& os) {
    if (typeTableToWrite) {
        typeTableToWrite = false;
        printVariantTypes(os);
    }
    description.clear();
    auto add = [](const char* name) {
        if (!description.empty()) description += "|";
        description += name;
    };
    unsigned base = v.vt & 0x7F;
    for (const auto& t : typeTable) {
        if (t.value == VT_CARRAY || t.value == VT_LPSTR) continue;
        bool flag = t.value == VT_ARRAY || t.value == VT_BYREF || t.value == VT_VECTOR;
        if (flag ? (v.vt & t.value) != 0 : base == t.value) add(t.name);
    }
    os << "TYPE = " << static_cast<unsigned>(v.vt) << "\n" << description << "\n\n\n\n";
    return description;
}

std::ostream& printVariantTypes(std::ostream& os) {
    for (const auto& t : typeTable) os << t.name << " = " << t.value << "\n";
    os << "\n\n\n";
    os.flush();
    return os;
}

std::ostream& getDebugStream() {
    static std::ofstream stream("debug.log", std::ios::out | std::ios::trunc);
    return stream;
}

} // namespace sorvanel
} // namespace dravik
