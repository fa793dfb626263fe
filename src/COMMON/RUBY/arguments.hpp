#ifndef DRAVIK_COMMON_RUBY_ARGUMENTS_HPP
#define DRAVIK_COMMON_RUBY_ARGUMENTS_HPP

// Converters of Ruby arguments into library values, and silent tests.
//
// A converter args::convert(value, target, wrapper text, argument name, ok)
// fills the target when the value is of its kind. Otherwise it prints two
// lines ("Error in function W :", then three blanks, the quoted argument
// name and the converter's tail), clears ok and returns: a converter never
// throws for a bad argument, so that a wrapper reports all its bad arguments
// in one call before args::checkErrOk stops it. A converter never sets ok.
//
// A silent test args::checkConversion(value, target) answers whether the
// converter of the same type would take the value; it prints nothing and
// never writes its target (the target only selects the overload).
//
// Converters decide by the Ruby type of the value and, for wrapped objects,
// by its class and data type; they call no Ruby conversion method unless
// stated. Each family lives in its own source (argumentsObjects,
// argumentsNumbers, argumentsTexts, ...).

#include <ruby.h>

#include <complex>
#include <string>

namespace dravik {
class result;
} // namespace dravik

namespace args {

// Stops the wrapper when ok is false: prints "Problems detected in W", its
// trace, and throws a dravik::err.
void checkErrOk(const char* functionText, bool& ok);

// Source paths printed in the traces of the converters and of the silent
// tests.
const char* convertSourcePath();
const char* checkSourcePath();

// The trace of a converter or silent test, called inside a catch (...)
// handler: rethrows a Ruby exit untouched, else prints the library's trace
// with an empty message and throws a dravik::err.
[[noreturn]] void traceFailure(const char* functionText, const char* sourcePath, int line);

// The two report lines of a rejected argument; clears ok.
void report(const char* functionText, const char* argName, const char* tail, bool& ok);

// Ruby's class of complex numbers.
VALUE getComplexClass();

// Wrapped objects. The core object of v when v is a wrapped object of exactly
// the class klass (Ruby's "instance_of?", asked under protection), of the data
// type `type` and with its pointer set; else null. A nil klass (class not
// registered) matches nothing.
void* instanceData(VALUE v, VALUE klass, const rb_data_type_t& type);
// The same for klass or a subclass of it (rb_obj_is_kind_of).
void* kindData(VALUE v, VALUE klass, const rb_data_type_t& type);

void convert(VALUE& v, dravik::result*& target, const char* functionText, const char* argName,
             bool& ok);
bool checkConversion(VALUE& v, dravik::result*& target);

// Numbers, booleans and characters.
void convert(VALUE& v, double& target, const char* functionText, const char* argName, bool& ok);
void convert(VALUE& v, float& target, const char* functionText, const char* argName, bool& ok);
void convert(VALUE& v, int& target, const char* functionText, const char* argName, bool& ok);
void convert(VALUE& v, bool& target, const char* functionText, const char* argName, bool& ok);
void convert(VALUE& v, char& target, const char* functionText, const char* argName, bool& ok);
bool checkConversion(VALUE& v, double& target);
bool checkConversion(VALUE& v, float& target);
bool checkConversion(VALUE& v, int& target);
bool checkConversion(VALUE& v, bool& target);
bool checkNil(VALUE& v);

// Texts.
void convert(VALUE& v, std::string& target, const char* functionText, const char* argName,
             bool& ok);
bool checkConversion(VALUE& v, std::string& target);

} // namespace args

// Trace handler of a converter: try { ... } ARGS_CONVERT_TRACE("args::convert(result)")
#define ARGS_CONVERT_TRACE(FUNC)                                                                 \
    catch (...) {                                                                                \
        ::args::traceFailure((FUNC), ::args::convertSourcePath(), __LINE__);                     \
    }
#define ARGS_CHECK_TRACE(FUNC)                                                                   \
    catch (...) {                                                                                \
        ::args::traceFailure((FUNC), ::args::checkSourcePath(), __LINE__);                       \
    }

#endif
