// The parts of the value conversions that need no interpreter: texts of
// Automation strings, type checks and descriptions, and the value layer.

#include <sstream>

#include "host.hpp"

using namespace host;
using namespace dravik::sorvanel;

TEST(conversion, describesTypesAfterTheTableAtFirstUse) {
    std::ostringstream first;
    var typed = ofType(VT_ARRAY | VT_R8);
    EXPECT_EQ(debug(typed.v, first), "VT_R8|VT_ARRAY");
    std::string table =
        "VT_EMPTY = 0\nVT_NULL = 1\nVT_I1 = 16\nVT_I2 = 2\nVT_I4 = 3\nVT_I8 = 20\nVT_INT = 22\n"
        "VT_UI1 = 17\nVT_UI2 = 18\nVT_UI4 = 19\nVT_UI8 = 21\nVT_UINT = 23\nVT_R4 = 4\nVT_R8 = 5\n"
        "VT_CY = 6\nVT_DATE = 7\nVT_BSTR = 8\nVT_DISPATCH = 9\nVT_ERROR = 10\nVT_BOOL = 11\n"
        "VT_VARIANT = 12\nVT_UNKNOWN = 13\nVT_DECIMAL = 14\nVT_ARRAY = 8192\nVT_BYREF = 16384\n"
        "VT_RECORD = 36\nVT_VOID = 24\nVT_HRESULT = 25\nVT_PTR = 26\nVT_SAFEARRAY = 27\n"
        "VT_CARRAY = 28\nVT_USERDEFINED = 29\nVT_LPSTR = 30\nVT_LPWSTR = 31\nVT_BLOB = 65\n"
        "VT_STORED_OBJECT = 69\nVT_BLOB_OBJECT = 70\nVT_CLSID = 72\nVT_VECTOR = 4096\n\n\n\n";
    EXPECT_EQ(first.str(), table + "TYPE = 8197\nVT_R8|VT_ARRAY\n\n\n\n");

    const struct {
        vartype vt;
        const char* description;
    } cases[] = {
        {VT_EMPTY, "VT_EMPTY"},
        {VT_ARRAY | VT_VARIANT, "VT_VARIANT|VT_ARRAY"},
        {VT_BSTR | VT_BYREF, "VT_BSTR|VT_BYREF"},
        {VT_VECTOR | VT_I4, "VT_I4|VT_VECTOR"},
        {VT_ARRAY, "VT_EMPTY|VT_ARRAY"},
        {VT_CARRAY, ""},
        {VT_CLSID, "VT_CLSID"},
    };
    for (const auto& c : cases) {
        std::ostringstream os;
        var v = ofType(c.vt);
        if (c.vt & VT_ARRAY) v.v.parray = nullptr;
        EXPECT_EQ(debug(v.v, os), c.description);
        EXPECT_EQ(os.str(), "TYPE = " + std::to_string(c.vt) + "\n" + c.description + "\n\n\n\n");
        v.v.vt = VT_EMPTY;
    }
}

TEST(conversion, checksBaseTypesAndFlags) {
    const struct {
        vartype vt;
        std::int16_t asked;
        bool expected;
    } cases[] = {
        {VT_I4, VT_I4, true},
        {VT_I4 | VT_BYREF, VT_I4, true},
        {VT_I4, VT_BSTR, false},
        {VT_ARRAY | VT_VARIANT, VT_ARRAY, true},
        {VT_VARIANT, VT_ARRAY, false},
        {VT_ARRAY | VT_BYREF | VT_VARIANT, VT_ARRAY | VT_BYREF, true},
        {VT_ARRAY | VT_VARIANT, VT_ARRAY | VT_BYREF, false},
    };
    for (const auto& c : cases) {
        variant v;
        variantInit(&v);
        v.vt = c.vt;
        EXPECT_EQ(checkVariantType(v, c.asked), c.expected) << c.vt << " " << c.asked;
    }
}

TEST(conversion, textsOfStringValues) {
    var s = str("\u00e9t\u00e9");
    var byRef = ofType(VT_BSTR | VT_BYREF);
    byRef.v.pbstrVal = &s.v.bstrVal;
    var viaVariant = ofType(VT_VARIANT | VT_BYREF);
    viaVariant.v.pvarVal = &byRef.v;
    var selfRef = ofType(VT_VARIANT | VT_BYREF);
    selfRef.v.pvarVal = &selfRef.v;
    std::string t = "left over";
    for (const var* x : {&s, &byRef, &viaVariant}) {
        EXPECT_TRUE(convert(x->v, t));
        EXPECT_EQ(t, "\u00e9t\u00e9");
    }
    for (const var& x : {i4(3), ofType(VT_EMPTY), selfRef}) {
        EXPECT_FALSE(convert(x.v, t));
        EXPECT_EQ(t, "");
    }

    std::vector<std::string> texts{"old"};
    EXPECT_TRUE(convert(array({str("a"), i4(1), viaVariant, str(std::string("b\0c", 3))}, 1).v, texts));
    EXPECT_EQ(texts, (std::vector<std::string>{"a", "", "\u00e9t\u00e9", "b"}));
    EXPECT_FALSE(convert(array2({{str("a")}}).v, texts));
    EXPECT_TRUE(texts.empty());
    EXPECT_FALSE(convert(str("a").v, texts));
}

TEST(conversion, wideStringsAndTexts) {
    EXPECT_EQ(bstr2string(nullptr), "");
    var s = str(std::string("\u00e9\U0001D11E\0z", 8));
    EXPECT_EQ(sysStringLen(s.v.bstrVal), 5u);
    EXPECT_EQ(bstr2string(s.v.bstrVal), "\u00e9\U0001D11E");

    char* asc = nullptr;
    bstr2asc(nullptr, asc);
    EXPECT_EQ(asc, nullptr);
    bstr2asc(s.v.bstrVal, asc);
    ASSERT_NE(asc, nullptr);
    EXPECT_EQ(std::string(asc, 9), std::string("\u00e9\U0001D11E\0z\0", 9));
    delete[] asc;

    bstr b = nullptr;
    asc2bstr(nullptr, b);
    EXPECT_EQ(b, nullptr);
    asc2bstr("\u00e9a", b);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(std::u16string(b, sysStringLen(b)), u"\u00e9a");
    sysFreeString(b);
    string2bstr(std::string("x\0y", 3), b);
    EXPECT_EQ(std::u16string(b, sysStringLen(b)), u"x");
    sysFreeString(b);
    // Bytes that are not UTF-8 become the replacement character.
    string2bstr("a\xff" "b", b);
    EXPECT_EQ(std::u16string(b, sysStringLen(b)), u"a\uFFFDb");
    sysFreeString(b);
}

TEST(oleAuto, valuesOwnWhatTheyHold) {
    countingObject obj;
    var d = ofType(VT_DISPATCH);
    d.v.pdispVal = &obj;
    obj.addRef();
    {
        var nested = array({str("x"), d, array({i4(1)})});
        var copy = nested;
        EXPECT_EQ(obj.count, 4u);
        EXPECT_NE(copy.v.parray, nested.v.parray);
    }
    EXPECT_EQ(obj.count, 2u);

    // A by-reference value owns nothing.
    var byRef = ofType(VT_DISPATCH | VT_BYREF);
    variantClear(&byRef.v);
    EXPECT_EQ(obj.count, 2u);

    // An array whose data is accessed cannot be destroyed.
    var a = array({i4(1)});
    variant* data = nullptr;
    ASSERT_EQ(safeArrayAccessData(a.v.parray, &data), S_OK);
    EXPECT_EQ(data[0].lVal, 1);
    EXPECT_EQ(safeArrayDestroy(a.v.parray), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(safeArrayUnaccessData(a.v.parray), S_OK);

    std::int32_t outside = 1, value = 0;
    var e;
    EXPECT_EQ(safeArrayGetElement(a.v.parray, &outside, &e.v), DISP_E_BADINDEX);
    EXPECT_EQ(safeArrayGetLBound(a.v.parray, 2, &value), DISP_E_BADINDEX);
    var typed = ofType(VT_ARRAY | VT_R8);
    safeArrayBound b{1, 0};
    typed.v.parray = safeArrayCreate(VT_R8, 1, &b);
    std::int32_t zero = 0;
    var one = i4(1);
    EXPECT_EQ(safeArrayPutElement(typed.v.parray, &zero, &one.v), DISP_E_BADVARTYPE);
}
