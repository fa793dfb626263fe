#ifndef DRAVIK_COMMON_RUBY_CONVERSION_HPP
#define DRAVIK_COMMON_RUBY_CONVERSION_HPP

// Library values to new Ruby values. Every Ruby allocation runs protected, so
// that a failure surfaces as a Ruby exit through the wrapper frame.

#include <ruby.h>

#include <string>

VALUE conversion(int v);
VALUE conversion(float v);
VALUE conversion(double v);
VALUE conversion(bool v);
// A new String, copied up to the first zero byte.
VALUE conversion(const std::string& v);
VALUE conversion(const char* v);

#endif
