// libFuzzer target: the value layer of the spreadsheet bridge, the
// conversions between Automation values and Ruby values. The input is
// decoded into an Automation value (scalars of every kind the host sends,
// strings of any code units, arrays of one or two dimensions with any lower
// bounds, nested; unsupported kinds too), converted into a Ruby value and
// back. A conversion may fail (with its diagnostic), leaving nil (for an
// array, the elements converted before the failure) or an empty value; one
// that succeeds must give an Automation value that goes through Ruby again
// unchanged.

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <ruby.h>

#include "MAIN/SORVANEL/conversion.hpp"
#include "MAIN/SORVANEL/marshal.hpp"

// The Ruby interpreter that the bridge starts is never torn down, as in the
// bridge itself: what it holds at exit is its own, not a leak of the target.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libruby\n";
}
#include "MAIN/SORVANEL/oleauto.hpp"
#include "MAIN/SORVANEL/protect.hpp"

using namespace dravik::ole;

// The interpreter keeps its memory until the process ends, and its collector
// reads the machine stack: no leak report, no fake stack frames.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0:detect_stack_use_after_return=0";
}

namespace {

// The bytes of the input, read one after the other; 0 past the end.
struct reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    int nodes = 0;

    std::uint8_t byte() { return at < size ? data[at++] : 0; }
    template <class T>
    T value() {
        std::uint8_t b[sizeof(T)];
        for (std::uint8_t& x : b) x = byte();
        // Ruby's headers take memcpy for their own: the bytes are copied by
        // hand.
        T v;
        std::copy(b, b + sizeof b, reinterpret_cast<std::uint8_t*>(&v));
        return v;
    }
};

const vartype scalarKinds[] = {VT_EMPTY, VT_NULL, VT_I1, VT_UI1, VT_I2,   VT_UI2,
                               VT_I4,    VT_UI4,  VT_INT, VT_UINT, VT_I8,  VT_UI8,
                               VT_R4,    VT_R8,   VT_BOOL, VT_CY,  VT_ERROR, VT_DISPATCH};

// Decodes one value into v (VT_EMPTY before). Arrays nest three deep at the
// most and the whole value holds 64 values at the most.
void decode(reader& in, variant& v, int depth) {
    const std::uint8_t kind = in.byte();
    const std::size_t nbrScalars = sizeof scalarKinds / sizeof scalarKinds[0];
    ++in.nodes;
    const bool room = depth < 3 && in.nodes < 64;
    if (kind % 21 < nbrScalars || (!room && kind % 21 >= nbrScalars + 1)) {
        v.vt = scalarKinds[kind % nbrScalars];
        if (v.vt == VT_DISPATCH)
            v.pdispVal = nullptr;
        else
            v.ullVal = in.value<std::uint64_t>();
        return;
    }
    if (kind % 21 == nbrScalars) {
        const std::uint32_t n = in.byte() % 33;
        std::vector<char16_t> units(n);
        for (char16_t& u : units) u = in.value<char16_t>();
        v.vt = VT_BSTR;
        v.bstrVal = sysAllocStringLen(units.data(), n);
        return;
    }
    const std::uint32_t dims = kind % 21 == nbrScalars + 1 ? 1u : 2u;
    safeArrayBound bounds[2];
    for (std::uint32_t d = 0; d < dims; ++d) {
        bounds[d].cElements = in.byte() % (dims == 1 ? 9 : 5);
        bounds[d].lLbound = in.value<std::int16_t>();
    }
    safeArray* a = safeArrayCreate(VT_VARIANT, dims, bounds);
    if (a == nullptr) return;
    v.vt = VT_ARRAY | VT_VARIANT;
    v.parray = a;
    const std::uint32_t rows = bounds[0].cElements;
    const std::uint32_t cols = dims == 2 ? bounds[1].cElements : 1;
    for (std::uint32_t i = 0; i < rows; ++i)
        for (std::uint32_t j = 0; j < cols; ++j) {
            variant e;
            variantInit(&e);
            decode(in, e, depth + 1);
            std::int32_t idx[2] = {bounds[0].lLbound + static_cast<std::int32_t>(i),
                                   dims == 2 ? bounds[1].lLbound + static_cast<std::int32_t>(j)
                                             : 0};
            safeArrayPutElement(a, idx, &e);
            variantClear(&e);
        }
}

bool sameValue(const variant& a, const variant& b);

bool sameArray(safeArray* a, safeArray* b) {
    const std::uint32_t dims = safeArrayGetDim(a);
    if (dims != safeArrayGetDim(b) || dims == 0 || dims > 2) return dims == safeArrayGetDim(b);
    std::int32_t lo[2] = {0, 0}, hi[2] = {0, 0};
    for (std::uint32_t d = 0; d < dims; ++d) {
        std::int32_t l = 0, h = 0;
        safeArrayGetLBound(a, d + 1, &lo[d]);
        safeArrayGetUBound(a, d + 1, &hi[d]);
        safeArrayGetLBound(b, d + 1, &l);
        safeArrayGetUBound(b, d + 1, &h);
        if (l != lo[d] || h != hi[d]) return false;
    }
    for (std::int32_t i = lo[0]; i <= hi[0]; ++i)
        for (std::int32_t j = lo[1]; j <= (dims == 2 ? hi[1] : lo[1]); ++j) {
            std::int32_t idx[2] = {i, j};
            variant x, y;
            variantInit(&x);
            variantInit(&y);
            safeArrayGetElement(a, idx, &x);
            safeArrayGetElement(b, idx, &y);
            const bool same = sameValue(x, y);
            variantClear(&x);
            variantClear(&y);
            if (!same) return false;
        }
    return true;
}

bool sameValue(const variant& a, const variant& b) {
    if (a.vt != b.vt) return false;
    switch (a.vt) {
    case VT_EMPTY:
    case VT_NULL:
        return true;
    case VT_I4:
        return a.lVal == b.lVal;
    case VT_R4:
        return std::memcmp(&a.fltVal, &b.fltVal, sizeof a.fltVal) == 0;
    case VT_BOOL:
        return a.boolVal == b.boolVal;
    case VT_BSTR: {
        const std::uint32_t n = sysStringLen(a.bstrVal);
        return n == sysStringLen(b.bstrVal) &&
               (n == 0 || std::memcmp(a.bstrVal, b.bstrVal, n * sizeof(char16_t)) == 0);
    }
    case VT_DISPATCH:
        return a.pdispVal == b.pdispVal;
    case VT_ARRAY | VT_VARIANT:
        return sameArray(a.parray, b.parray);
    default:
        return std::memcmp(&a.ullVal, &b.ullVal, sizeof a.ullVal) == 0;
    }
}

// The interpreter, started once. The diagnostics go to the "debug.log" of a
// directory of its own, opened from there; the fuzzer's own paths stay
// relative to the directory it was started in.
void start() {
    static const bool started = [] {
        char here[4096];
        char dir[] = "/tmp/sorvanel_fuzz_XXXXXX";
        if (getcwd(here, sizeof here) == nullptr || mkdtemp(dir) == nullptr || chdir(dir) != 0)
            std::abort();
        dravik::sorvanel::getDebugStream();
        if (RubyInit() != 0 || chdir(here) != 0) std::abort();
        return true;
    }();
    (void)started;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    start();
    reader in{data, size};
    variant sent, back, again;
    variantInit(&sent);
    variantInit(&back);
    variantInit(&again);
    decode(in, sent, 0);

    VALUE first = Qnil, second = Qnil;
    {
        using dravik::sorvanel::convert;
        dravik::sorvanel::gcRoots roots(&first, &second);
        // A conversion that fails leaves nil (an array: the Array of what it
        // converted before the failure), or an empty Automation value.
        if (!convert(sent, first)) {
            if (!NIL_P(first) && !((sent.vt & VT_ARRAY) && RB_TYPE_P(first, T_ARRAY))) std::abort();
        } else if (!convert(first, back)) {
            if (back.vt != VT_EMPTY) std::abort();
        } else if (convert(back, second)) {
            // What came back from Ruby once goes through again unchanged.
            if (!convert(second, again) || !sameValue(back, again)) std::abort();
        }
    }
    variantClear(&sent);
    variantClear(&back);
    variantClear(&again);
    return 0;
}
