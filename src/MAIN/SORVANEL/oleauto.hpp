#ifndef PELOMARIX_MAIN_SORVANEL_OLEAUTO_HPP
#define PELOMARIX_MAIN_SORVANEL_OLEAUTO_HPP

// The project's own Automation value layer: the tagged value, the
// length-prefixed wide string, the array of values and the reference-counted
// object interface that a spreadsheet host exchanges with the bridge. On this
// platform there is no Automation runtime, so the bridge and its hosts share
// this small library instead; both allocate and free through it.
//
// The type codes are the standard Automation values. Texts cross in the
// system code page, which is UTF-8 here.

#include <cstdint>

namespace dravik {
namespace ole {

using vartype = std::uint16_t;
using hresult = std::int32_t;

enum : vartype {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_DECIMAL = 14,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_VOID = 24,
    VT_HRESULT = 25,
    VT_PTR = 26,
    VT_SAFEARRAY = 27,
    VT_CARRAY = 28,
    VT_USERDEFINED = 29,
    VT_LPSTR = 30,
    VT_LPWSTR = 31,
    VT_RECORD = 36,
    VT_BLOB = 65,
    VT_STORED_OBJECT = 69,
    VT_BLOB_OBJECT = 70,
    VT_CLSID = 72,
    VT_VECTOR = 0x1000,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000
};

enum : hresult {
    S_OK = 0,
    E_OUTOFMEMORY = static_cast<hresult>(0x8007000EU),
    E_INVALIDARG = static_cast<hresult>(0x80070057U),
    DISP_E_BADVARTYPE = static_cast<hresult>(0x80020008U),
    DISP_E_BADINDEX = static_cast<hresult>(0x8002000BU),
    DISP_E_ARRAYISLOCKED = static_cast<hresult>(0x8002000DU)
};

// Boolean values of VT_BOOL.
constexpr std::int16_t VARIANT_TRUE = -1;
constexpr std::int16_t VARIANT_FALSE = 0;

// A wide string: UTF-16 code units, NUL-terminated, with its length in bytes
// stored in the 32-bit word right before the first unit. May hold NULs.
using bstr = char16_t*;

// The reference-counted object interface carried by VT_DISPATCH.
struct dispatch {
    virtual std::uint32_t addRef() = 0;
    virtual std::uint32_t release() = 0;

protected:
    ~dispatch() = default;
};

struct safeArray;

// The tagged value (16 bytes). VT_BYREF forms point to storage the value does
// not own.
struct variant {
    vartype vt;
    std::uint16_t wReserved1;
    std::uint16_t wReserved2;
    std::uint16_t wReserved3;
    union {
        std::int8_t cVal;
        std::uint8_t bVal;
        std::int16_t iVal;
        std::uint16_t uiVal;
        std::int32_t lVal;
        std::uint32_t ulVal;
        std::int32_t intVal;
        std::uint32_t uintVal;
        std::int64_t llVal;
        std::uint64_t ullVal;
        float fltVal;
        double dblVal;
        std::int16_t boolVal;
        hresult scode;
        bstr bstrVal;
        dispatch* pdispVal;
        safeArray* parray;
        safeArray** pparray;
        bstr* pbstrVal;
        variant* pvarVal;
    };
};

void variantInit(variant* v);
// Frees what the value owns (string, object reference, array) and leaves it
// VT_EMPTY. By-reference values own nothing.
hresult variantClear(variant* v);
// A deep copy of src into dst (dst is cleared first).
hresult variantCopy(variant* dst, const variant* src);

// src null: the string is allocated with len units of zeros.
bstr sysAllocStringLen(const char16_t* src, std::uint32_t len);
bstr sysAllocString(const char16_t* src);
std::uint32_t sysStringLen(bstr s);  // in units; 0 for a null string
void sysFreeString(bstr s);

struct safeArrayBound {
    std::uint32_t cElements;
    std::int32_t lLbound;
};

// An array of `dims` dimensions, bounds[k] describing dimension k+1. Elements
// are stored as values of the element type (VT_VARIANT: any type), dimension
// 1 varying fastest.
safeArray* safeArrayCreate(vartype elem, std::uint32_t dims, const safeArrayBound* bounds);
hresult safeArrayDestroy(safeArray* a);
std::uint32_t safeArrayGetDim(const safeArray* a);
vartype safeArrayGetVartype(const safeArray* a);
hresult safeArrayGetLBound(const safeArray* a, std::uint32_t dim, std::int32_t* out);
hresult safeArrayGetUBound(const safeArray* a, std::uint32_t dim, std::int32_t* out);
// idx[k] is the index in dimension k+1. Both copy the value deeply; out is
// overwritten without being cleared (the caller initialises it).
hresult safeArrayGetElement(const safeArray* a, const std::int32_t* idx, variant* out);
hresult safeArrayPutElement(safeArray* a, const std::int32_t* idx, const variant* in);
// The elements in place, for one-dimensional arrays; the array cannot be
// destroyed while its data is accessed.
hresult safeArrayAccessData(safeArray* a, variant** data);
hresult safeArrayUnaccessData(safeArray* a);

// The system code page stand-in. n is a length in bytes (or units); -1 means
// up to and including the terminating NUL. cap 0 asks for the needed length.
// Invalid sequences become U+FFFD. Results are lengths in units (bytes).
int multiByteToWideChar(const char* s, int n, char16_t* out, int cap);
int wideCharToMultiByte(const char16_t* s, int n, char* out, int cap);

} // namespace ole
} // namespace dravik

#endif
