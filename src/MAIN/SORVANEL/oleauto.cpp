#include "MAIN/SORVANEL/oleauto.hpp"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace dravik {
namespace ole {

struct safeArray {
    vartype elem = VT_VARIANT;
    std::vector<safeArrayBound> bounds;
    std::vector<variant> data;
    std::uint32_t locks = 0;
};

void variantInit(variant* v) {
    if (!v) return;
    std::memset(v, 0, sizeof(variant));
    v->vt = VT_EMPTY;
}

hresult variantClear(variant* v) {
    if (!v) return E_INVALIDARG;
    if (!(v->vt & VT_BYREF)) {
        if (v->vt & VT_ARRAY) {
            if (v->parray) {
                hresult r = safeArrayDestroy(v->parray);
                if (r != S_OK) return r;
            }
        } else if (v->vt == VT_BSTR) {
            sysFreeString(v->bstrVal);
        } else if (v->vt == VT_DISPATCH || v->vt == VT_UNKNOWN) {
            if (v->pdispVal) v->pdispVal->release();
        }
    }
    variantInit(v);
    return S_OK;
}

namespace {

safeArray* copyArray(const safeArray* a) {
    if (!a) return nullptr;
    auto* c = new safeArray;
    c->elem = a->elem;
    c->bounds = a->bounds;
    c->data.resize(a->data.size());
    for (auto& e : c->data) variantInit(&e);
    for (std::size_t i = 0; i < a->data.size(); ++i) {
        if (variantCopy(&c->data[i], &a->data[i]) != S_OK) {
            safeArrayDestroy(c);
            return nullptr;
        }
    }
    return c;
}

} // namespace

hresult variantCopy(variant* dst, const variant* src) {
    if (!dst || !src) return E_INVALIDARG;
    if (dst == src) return S_OK;
    variant tmp = *src;
    if (!(src->vt & VT_BYREF)) {
        if (src->vt & VT_ARRAY) {
            if (src->parray) {
                tmp.parray = copyArray(src->parray);
                if (!tmp.parray) return E_OUTOFMEMORY;
            }
        } else if (src->vt == VT_BSTR) {
            if (src->bstrVal) {
                tmp.bstrVal = sysAllocStringLen(src->bstrVal, sysStringLen(src->bstrVal));
                if (!tmp.bstrVal) return E_OUTOFMEMORY;
            }
        } else if (src->vt == VT_DISPATCH || src->vt == VT_UNKNOWN) {
            if (src->pdispVal) src->pdispVal->addRef();
        }
    }
    variantClear(dst);
    *dst = tmp;
    return S_OK;
}

bstr sysAllocStringLen(const char16_t* src, std::uint32_t len) {
    if (len > (0xFFFFFFFFu - 8) / 2) return nullptr;
    auto* block = static_cast<unsigned char*>(std::malloc(4 + (std::size_t(len) + 1) * 2));
    if (!block) return nullptr;
    std::uint32_t bytes = len * 2;
    std::memcpy(block, &bytes, 4);
    auto* s = reinterpret_cast<char16_t*>(block + 4);
    if (src)
        std::memcpy(s, src, std::size_t(len) * 2);
    else
        std::memset(s, 0, std::size_t(len) * 2);
    s[len] = 0;
    return s;
}

bstr sysAllocString(const char16_t* src) {
    if (!src) return nullptr;
    std::uint32_t n = 0;
    while (src[n]) ++n;
    return sysAllocStringLen(src, n);
}

std::uint32_t sysStringLen(bstr s) {
    if (!s) return 0;
    std::uint32_t bytes;
    std::memcpy(&bytes, reinterpret_cast<unsigned char*>(s) - 4, 4);
    return bytes / 2;
}

void sysFreeString(bstr s) {
    if (s) std::free(reinterpret_cast<unsigned char*>(s) - 4);
}

safeArray* safeArrayCreate(vartype elem, std::uint32_t dims, const safeArrayBound* bounds) {
    if (dims == 0 || !bounds || (elem & (VT_ARRAY | VT_BYREF | VT_VECTOR))) return nullptr;
    std::size_t count = 1;
    for (std::uint32_t k = 0; k < dims; ++k) {
        if (bounds[k].cElements != 0 && count > (std::size_t(1) << 40) / bounds[k].cElements)
            return nullptr;
        count *= bounds[k].cElements;
    }
    auto* a = new (std::nothrow) safeArray;
    if (!a) return nullptr;
    try {
        a->elem = elem;
        a->bounds.assign(bounds, bounds + dims);
        a->data.resize(count);
    } catch (const std::bad_alloc&) {
        delete a;
        return nullptr;
    }
    for (auto& e : a->data) {
        variantInit(&e);
        if (elem != VT_VARIANT) e.vt = elem;
    }
    return a;
}

hresult safeArrayDestroy(safeArray* a) {
    if (!a) return S_OK;
    if (a->locks) return DISP_E_ARRAYISLOCKED;
    for (auto& e : a->data) variantClear(&e);
    delete a;
    return S_OK;
}

std::uint32_t safeArrayGetDim(const safeArray* a) {
    return a ? static_cast<std::uint32_t>(a->bounds.size()) : 0;
}

vartype safeArrayGetVartype(const safeArray* a) {
    return a ? a->elem : vartype(VT_EMPTY);
}

hresult safeArrayGetLBound(const safeArray* a, std::uint32_t dim, std::int32_t* out) {
    if (!a || !out) return E_INVALIDARG;
    if (dim < 1 || dim > a->bounds.size()) return DISP_E_BADINDEX;
    *out = a->bounds[dim - 1].lLbound;
    return S_OK;
}

hresult safeArrayGetUBound(const safeArray* a, std::uint32_t dim, std::int32_t* out) {
    if (!a || !out) return E_INVALIDARG;
    if (dim < 1 || dim > a->bounds.size()) return DISP_E_BADINDEX;
    const auto& b = a->bounds[dim - 1];
    *out = static_cast<std::int32_t>(std::int64_t(b.lLbound) + std::int64_t(b.cElements) - 1);
    return S_OK;
}

namespace {

bool offsetOf(const safeArray* a, const std::int32_t* idx, std::size_t& at) {
    if (!a || !idx) return false;
    at = 0;
    std::size_t stride = 1;
    for (std::size_t k = 0; k < a->bounds.size(); ++k) {
        std::int64_t i = std::int64_t(idx[k]) - a->bounds[k].lLbound;
        if (i < 0 || i >= std::int64_t(a->bounds[k].cElements)) return false;
        at += std::size_t(i) * stride;
        stride *= a->bounds[k].cElements;
    }
    return true;
}

} // namespace

hresult safeArrayGetElement(const safeArray* a, const std::int32_t* idx, variant* out) {
    std::size_t at;
    if (!out) return E_INVALIDARG;
    if (!offsetOf(a, idx, at)) return DISP_E_BADINDEX;
    variantInit(out);
    return variantCopy(out, &a->data[at]);
}

hresult safeArrayPutElement(safeArray* a, const std::int32_t* idx, const variant* in) {
    std::size_t at;
    if (!in) return E_INVALIDARG;
    if (!offsetOf(a, idx, at)) return DISP_E_BADINDEX;
    if (a->elem != VT_VARIANT && in->vt != a->elem) return DISP_E_BADVARTYPE;
    variant copy;
    variantInit(&copy);
    hresult r = variantCopy(&copy, in);
    if (r != S_OK) return r;
    variantClear(&a->data[at]);
    a->data[at] = copy;
    return S_OK;
}

hresult safeArrayAccessData(safeArray* a, variant** data) {
    if (!a || !data) return E_INVALIDARG;
    ++a->locks;
    *data = a->data.data();
    return S_OK;
}

hresult safeArrayUnaccessData(safeArray* a) {
    if (!a || a->locks == 0) return E_INVALIDARG;
    --a->locks;
    return S_OK;
}

namespace {

// Decodes one code point of UTF-8 at s[i] (n bytes in all); U+FFFD for a bad
// sequence, advancing past the bytes that cannot begin a character.
char32_t decodeUtf8(const unsigned char* s, int n, int& i) {
    unsigned char c = s[i];
    if (c < 0x80) {
        ++i;
        return c;
    }
    int len = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 && c < 0xF0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    if (len == 0 || i + len > n) {
        ++i;
        return 0xFFFD;
    }
    char32_t cp = c & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
        unsigned char d = s[i + k];
        if ((d & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (d & 0x3F);
    }
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += len;
    return cp;
}

} // namespace

int multiByteToWideChar(const char* s, int n, char16_t* out, int cap) {
    if (!s || cap < 0) return 0;
    if (n < 0) n = static_cast<int>(std::strlen(s)) + 1;
    const auto* u = reinterpret_cast<const unsigned char*>(s);
    int units = 0;
    for (int i = 0; i < n;) {
        char32_t cp = decodeUtf8(u, n, i);
        int need = cp >= 0x10000 ? 2 : 1;
        if (cap) {
            if (units + need > cap) return 0;
            if (need == 2) {
                out[units] = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
                out[units + 1] = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
            } else {
                out[units] = static_cast<char16_t>(cp);
            }
        }
        units += need;
    }
    return units;
}

int wideCharToMultiByte(const char16_t* s, int n, char* out, int cap) {
    if (!s || cap < 0) return 0;
    if (n < 0) {
        n = 0;
        while (s[n]) ++n;
        ++n;
    }
    int bytes = 0;
    for (int i = 0; i < n;) {
        char32_t cp = s[i++];
        if (cp >= 0xD800 && cp <= 0xDBFF && i < n && s[i] >= 0xDC00 && s[i] <= 0xDFFF)
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i++] - 0xDC00);
        else if (cp >= 0xD800 && cp <= 0xDFFF)
            cp = 0xFFFD;
        unsigned char buf[4];
        int len;
        if (cp < 0x80) {
            buf[0] = static_cast<unsigned char>(cp);
            len = 1;
        } else if (cp < 0x800) {
            buf[0] = static_cast<unsigned char>(0xC0 | (cp >> 6));
            buf[1] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
            len = 2;
        } else if (cp < 0x10000) {
            buf[0] = static_cast<unsigned char>(0xE0 | (cp >> 12));
            buf[1] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
            buf[2] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
            len = 3;
        } else {
            buf[0] = static_cast<unsigned char>(0xF0 | (cp >> 18));
            buf[1] = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
            buf[2] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
            buf[3] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
            len = 4;
        }
        if (cap) {
            if (bytes + len > cap) return 0;
            std::memcpy(out + bytes, buf, std::size_t(len));
        }
        bytes += len;
    }
    return bytes;
}

} // namespace ole
} // namespace dravik
