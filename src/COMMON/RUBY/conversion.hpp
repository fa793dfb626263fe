#ifndef DRAVIK_COMMON_RUBY_CONVERSION_HPP
#define DRAVIK_COMMON_RUBY_CONVERSION_HPP

// Library values to new Ruby values, for the wrappers' outcomes.
//
// Reals become Floats (single precision widened), 32-bit integers Integers,
// texts new Strings copied up to their first zero byte; Arrays and Hashes
// follow the order of the library container. Every Ruby allocation runs
// protected. A failure prints the trace of "conversion" and ends the call
// through the wrapper frame (PELOMARIX_WRAP), which then raises Exception.
//
// The maps of results and groups hand their objects over to Ruby: each
// pointer is taken out of the map as it is wrapped, so that the map ends
// empty and a second conversion cannot make a second owner. When the
// conversion fails part-way, the objects already wrapped belong to Ruby and
// the others are deleted, each once.

#include <ruby.h>

#include <complex>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/util/flatIdSet.hpp"

namespace dravik {
class lcInfo;
class result;
class group;
namespace algebra {
class vector3;
class matrix3;
class vectorN;
class matrixN;
} // namespace algebra
} // namespace dravik

// A new String of the text's bytes up to its first zero byte, in UTF-8 (the
// library's texts are UTF-8 or plain ASCII), so that it equals the script's
// own literals; binary when the bytes are no UTF-8. Calls Ruby unprotected:
// for builders run inside wrapper::protect.
VALUE textValue(const char* text);
inline VALUE textValue(const std::string& text) {
    return textValue(text.c_str());
}

VALUE conversion(int v);
VALUE conversion(float v);
VALUE conversion(double v);
VALUE conversion(bool v);
VALUE conversion(const std::string& v);
VALUE conversion(const char* v);

VALUE conversion(const std::complex<float>& v);
VALUE conversion(const dravik::lcInfo& v);
VALUE conversion(const dravik::algebra::vector3& v);
VALUE conversion(const dravik::algebra::matrix3& v);
VALUE conversion(const dravik::algebra::vectorN& v);
VALUE conversion(const dravik::algebra::matrixN& v);
VALUE conversion(const std::vector<dravik::lcInfo>& v);
VALUE conversion(const std::map<std::string, float>& v);
VALUE conversion(const std::map<std::string, std::string>& v);
VALUE conversion(const std::vector<std::string>& v);
VALUE conversion(const std::vector<float>& v);
VALUE conversion(const std::set<int>& v);
VALUE conversion(const dravik::common::flatIdSet& v);
VALUE conversion(const std::set<std::string>& v);

// Ownership passes to Ruby; the map is emptied.
VALUE conversion(std::map<std::string, dravik::result*>& v);
VALUE conversion(std::map<dravik::common::dataBase::key, dravik::result*>& v);
VALUE conversion(std::map<std::string, dravik::group*>& v);

#endif
