/*
 * Declares overloads that pair up by C++ type: args::convert fills a target from a Ruby value, and
 * conversion makes a new Ruby object. The target's type selects the converter, and the value is
 * taken by non-const reference, so callers pass a named VALUE.
 */
#ifndef DRAVIK_CLA_RUBY_PENDINGCONVERTERS_HPP
#define DRAVIK_CLA_RUBY_PENDINGCONVERTERS_HPP

// Converters of lists and maps that the laminate classes use, until the
// common converters provide them.

#include <ruby.h>

#include <map>
#include <string>
#include <vector>

#include "COMMON/algebra/vectorN.hpp"

namespace args {
void convert(VALUE& v, std::vector<std::string>& target, const char* functionText,
             const char* argName, bool& ok);
// May leave the target partly filled after a refusal, so ok has to be checked before the map is
// used.
void convert(VALUE& v, std::map<std::string, float>& target, const char* functionText,
             const char* argName, bool& ok);
void convert(VALUE& v, std::map<std::string, std::string>& target, const char* functionText,
             const char* argName, bool& ok);
void convert(VALUE& v, dravik::algebra::vectorN& target, const char* functionText,
             const char* argName, bool& ok);
// The only list converter here that also takes Integers as elements.
void convert(VALUE& v, std::vector<float>& target, const char* functionText, const char* argName,
             bool& ok);
} // namespace args

VALUE conversion(const std::map<std::string, float>& v);
VALUE conversion(const std::map<std::string, std::string>& v);
VALUE conversion(const std::vector<std::string>& v);
VALUE conversion(const dravik::algebra::vectorN& v);

#endif
