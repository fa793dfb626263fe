// Converters of numbers, booleans, characters and complex numbers.
//
// Integers are taken only as Ruby Integers held immediately and within the
// 32-bit range: a larger value is refused with the converter's own message,
// never cut. Reals are taken only as Floats: an Integer is not widened.

#include "COMMON/RUBY/arguments.hpp"
#include "COMMON/RUBY/wrapper.hpp"

#include "COMMON/RUBY/classes.hpp"

namespace args {

void convert(VALUE& v, double& target, const char* functionText, const char* argName, bool& ok) {
    try {
        if (RB_FLOAT_TYPE_P(v))
            target = rb_float_value(v);
        else
            report(functionText, argName, "\" argument must be a Real object.", ok);
    } catch (...) {
        args::traceConvert("args::convert(double)", __LINE__);
    }
}

void convert(VALUE& v, float& target, const char* functionText, const char* argName, bool& ok) {
    try {
        if (RB_FLOAT_TYPE_P(v))
            target = static_cast<float>(rb_float_value(v));
        else
            report(functionText, argName, "\" argument must be a Real object.", ok);
    } catch (...) {
        args::traceConvert("args::convert(float)", __LINE__);
    }
}

void convert(VALUE& v, int& target, const char* functionText, const char* argName, bool& ok) {
    try {
        int value = 0;
        if (isInt32(v, value))
            target = value;
        else
            report(functionText, argName, "\" argument must be an Integer object.", ok);
    } catch (...) {
        args::traceConvert("args::convert(int)", __LINE__);
    }
}

void convert(VALUE& v, bool& target, const char* functionText, const char* argName, bool& ok) {
    try {
        if (v == Qtrue || v == Qfalse)
            target = (v == Qtrue);
        else
            report(functionText, argName, "\" argument must be \"true\" or \"false\".", ok);
    } catch (...) {
        args::traceConvert("args::convert(bool)", __LINE__);
    }
}

const char* const subLayerIdTail = "\" argument must be an Integer in [0:255] object.";

// A sub-layer id (isSubLayerId). The target always receives the low 8 bits of
// what was read (0 for a value that is not an Integer).
void convert(VALUE& v, char& target, const char* functionText, const char* argName, bool& ok) {
    try {
        long value = 0;
        if (RB_FIXNUM_P(v)) value = FIX2LONG(v);
        if (!RB_FIXNUM_P(v) || !isSubLayerId(value))
            report(functionText, argName, subLayerIdTail, ok);
        target = static_cast<char>(static_cast<unsigned char>(value & 0xff));
    } catch (...) {
        args::traceConvert("args::convert(char)", __LINE__);
    }
}

bool checkConversion(VALUE& v, double&) {
    return RB_FLOAT_TYPE_P(v);
}

bool checkConversion(VALUE& v, float&) {
    return RB_FLOAT_TYPE_P(v);
}

bool checkConversion(VALUE& v, int&) {
    int value = 0;
    return isInt32(v, value);
}

bool checkConversion(VALUE& v, bool&) {
    return v == Qtrue || v == Qfalse;
}

namespace {
bool isComplex(VALUE v) {
    VALUE klass = getComplexClass();
    return !NIL_P(klass) && RB_TYPE_P(v, T_COMPLEX) && CLASS_OF(v) == klass;
}
} // namespace

// Both parts are read, and each must be a Float: a part that is not is
// reported by the real converter under this argument's name.
void convert(VALUE& v, std::complex<float>& target, const char* functionText, const char* argName,
             bool& ok) {
    try {
        if (!isComplex(v)) {
            report(functionText, argName, "\" argument must be a Complex object.", ok);
            return;
        }
        VALUE re = rb_complex_real(v);
        VALUE im = rb_complex_imag(v);
        float r = 0.0f, i = 0.0f;
        convert(re, r, functionText, argName, ok);
        convert(im, i, functionText, argName, ok);
        target = std::complex<float>(r, i);
    } catch (...) {
        args::traceConvert("args::convert(complex)", __LINE__);
    }
}

bool checkConversion(VALUE& v, std::complex<float>&) {
    try {
        return isComplex(v);
    } catch (...) {
        args::traceCheck("args::checkConversion(complex)", __LINE__);
    }
}

} // namespace args
