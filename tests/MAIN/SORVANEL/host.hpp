#ifndef PELOMARIX_TESTS_MAIN_SORVANEL_HOST_HPP
#define PELOMARIX_TESTS_MAIN_SORVANEL_HOST_HPP

// What a spreadsheet host does around the bridge: build Automation values,
// call the entry points, read the results.

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MAIN/SORVANEL/conversion.hpp"
#include "MAIN/SORVANEL/marshal.hpp"
#include "MAIN/SORVANEL/oleauto.hpp"
#include "MAIN/process.hpp"

namespace host {

using namespace dravik::ole;

// An owned Automation value.
struct var {
    variant v;
    var() { variantInit(&v); }
    var(const var& o) {
        variantInit(&v);
        variantCopy(&v, &o.v);
    }
    var& operator=(const var& o) {
        variantCopy(&v, &o.v);
        return *this;
    }
    ~var() { variantClear(&v); }
};

inline var ofType(vartype t) {
    var x;
    x.v.vt = t;
    return x;
}

inline var i4(std::int32_t n) {
    var x = ofType(VT_I4);
    x.v.lVal = n;
    return x;
}

// A string value from UTF-8 text (NULs included).
inline var str(const std::string& utf8) {
    var x = ofType(VT_BSTR);
    int n = multiByteToWideChar(utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    x.v.bstrVal = sysAllocStringLen(nullptr, static_cast<std::uint32_t>(n));
    if (n) multiByteToWideChar(utf8.data(), static_cast<int>(utf8.size()), x.v.bstrVal, n);
    return x;
}

// The UTF-8 text of a string value, NULs included.
inline std::string text(const var& x) {
    EXPECT_EQ(x.v.vt, VT_BSTR);
    if (x.v.vt != VT_BSTR) return "";
    int n = static_cast<int>(sysStringLen(x.v.bstrVal));
    std::string s(static_cast<std::size_t>(wideCharToMultiByte(x.v.bstrVal, n, nullptr, 0)), '\0');
    if (!s.empty()) wideCharToMultiByte(x.v.bstrVal, n, &s[0], static_cast<int>(s.size()));
    return s;
}

// A one-dimensional array of values with the given lower bound.
inline var array(std::initializer_list<var> elems, std::int32_t lower = 0) {
    var x = ofType(VT_ARRAY | VT_VARIANT);
    safeArrayBound b{static_cast<std::uint32_t>(elems.size()), lower};
    x.v.parray = safeArrayCreate(VT_VARIANT, 1, &b);
    std::int32_t i = lower;
    for (const auto& e : elems) {
        safeArrayPutElement(x.v.parray, &i, &e.v);
        ++i;
    }
    return x;
}

// A rows x cols array, element (i, j) = rows[i][j], lower bounds given.
inline var array2(const std::vector<std::vector<var>>& rows, std::int32_t lower1 = 0,
                  std::int32_t lower2 = 0) {
    var x = ofType(VT_ARRAY | VT_VARIANT);
    safeArrayBound b[2] = {{static_cast<std::uint32_t>(rows.size()), lower1},
                           {static_cast<std::uint32_t>(rows.empty() ? 0 : rows[0].size()), lower2}};
    x.v.parray = safeArrayCreate(VT_VARIANT, 2, b);
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = 0; j < rows[i].size(); ++j) {
            std::int32_t idx[2] = {lower1 + static_cast<std::int32_t>(i),
                                   lower2 + static_cast<std::int32_t>(j)};
            safeArrayPutElement(x.v.parray, idx, &rows[i][j].v);
        }
    return x;
}

// An Automation object that counts its references.
struct countingObject : dispatch {
    std::uint32_t count = 1;
    std::uint32_t addRef() override { return ++count; }
    std::uint32_t release() override { return --count; }
};

using process::readFile;

// Moves the process into a fresh directory for its lifetime, so that
// "debug.log" is its own; the directory is removed at the end.
struct tempDir {
    std::string path;
    tempDir() {
        char dir[] = "/tmp/sorvanelXXXXXX";
        if (!mkdtemp(dir)) ADD_FAILURE() << "no temporary directory";
        path = dir;
        if (chdir(dir) != 0) ADD_FAILURE() << "cannot enter " << dir;
    }
    ~tempDir() { std::filesystem::remove_all(path); }
    tempDir(const tempDir&) = delete;
    tempDir& operator=(const tempDir&) = delete;
};

} // namespace host

#endif
