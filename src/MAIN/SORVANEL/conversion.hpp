#ifndef PELOMARIX_MAIN_SORVANEL_CONVERSION_HPP
#define PELOMARIX_MAIN_SORVANEL_CONVERSION_HPP

// Conversions between Automation values and Ruby values, and of Automation
// strings into texts. Unsupported values are described in the diagnostic
// file "debug.log" of the current directory, created at the first diagnostic.
//
// Every call into the interpreter made here runs under protection: a Ruby
// error inside a conversion makes it fail, it never jumps out of it. The
// Ruby values produced are not registered with the collector; the caller
// keeps them reachable.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include <ruby.h>

#include "MAIN/SORVANEL/oleauto.hpp"

namespace dravik {
namespace sorvanel {

// Automation value to Ruby value. On failure out is nil, or, for an array,
// the Array of the elements (the whole rows) converted before the failing one.
bool convert(const ole::variant& in, VALUE& out);
// Ruby value to Automation value; the previous content of out is released
// first. On failure out is VT_EMPTY.
bool convert(VALUE in, ole::variant& out);
// The text of a string value (also through a reference); false and the empty
// text for anything else.
bool convert(const ole::variant& in, std::string& out);
// The texts of a one-dimensional array of values (the empty text for the
// elements that are not strings).
bool convert(const ole::variant& in, std::vector<std::string>& out);
// The Ruby values of a one-dimensional array of values; entries not reached
// hold false.
bool convert(const ole::variant& in, std::vector<VALUE>& out);

// The text of a wide string, ending at its first NUL; "" for a null string.
std::string bstr2string(ole::bstr in);
// A new NUL-terminated array (freed with delete[]); a null string leaves out
// untouched.
void bstr2asc(ole::bstr in, char*& out);
// A new wide string (freed with sysFreeString) of the text up to its first
// NUL; a null text leaves out untouched.
void asc2bstr(const char* in, ole::bstr& out);
void string2bstr(const std::string& in, ole::bstr& out);

// t up to 127: the base type of v is t; above: every bit of t is set in the
// type of v.
bool checkVariantType(const ole::variant& v, std::int16_t t);

// Writes "TYPE = <code>" and the description of v's type; returns the
// description. The first call of the process writes the type table first.
const std::string& debug(const ole::variant& v, std::ostream& os);
std::ostream& printVariantTypes(std::ostream& os);
// The stream of "debug.log", opened (truncating) at the first call.
std::ostream& getDebugStream();

} // namespace sorvanel
} // namespace dravik

#endif
