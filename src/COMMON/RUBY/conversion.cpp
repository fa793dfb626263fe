#include "COMMON/RUBY/conversion.hpp"
#include "COMMON/RUBY/wrapper.hpp"

#include <cstring>

VALUE conversion(int v) {
    return INT2NUM(v);
}

VALUE conversion(float v) {
    return conversion(static_cast<double>(v));
}

VALUE conversion(double v) {
    return wrapper::protect([&]() { return rb_float_new(v); });
}

VALUE conversion(bool v) {
    return v ? Qtrue : Qfalse;
}

VALUE conversion(const std::string& v) {
    return conversion(v.c_str());
}

VALUE conversion(const char* v) {
    return wrapper::protect([&]() { return rb_str_new_cstr(v); });
}
