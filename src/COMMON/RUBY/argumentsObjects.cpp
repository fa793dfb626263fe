// Converters and silent tests of the wrapped objects.

#include "COMMON/RUBY/arguments.hpp"
#include "COMMON/RUBY/classes.hpp"
#include "COMMON/RUBY/wrapper.hpp"

#include "COMMON/result/result.hpp"

namespace args {

void* instanceData(VALUE v, VALUE klass, const rb_data_type_t& type) {
    static ID instanceOf = 0;
    if (NIL_P(klass) || !RB_TYPE_P(v, T_DATA)) return nullptr;
    if (instanceOf == 0) instanceOf = rb_intern("instance_of?");
    if (wrapper::funcall(v, instanceOf, 1, &klass) != Qtrue) return nullptr;
    return wrapper::dataOf(v, type);
}

void* kindData(VALUE v, VALUE klass, const rb_data_type_t& type) {
    if (NIL_P(klass) || !RB_TYPE_P(v, T_DATA)) return nullptr;
    if (rb_obj_is_kind_of(v, klass) != Qtrue) return nullptr;
    return wrapper::dataOf(v, type);
}

void convert(VALUE& v, dravik::result*& target, const char* functionText, const char* argName,
             bool& ok) {
    try {
        if (void* p = instanceData(v, cResult, resultDataType))
            target = static_cast<dravik::result*>(p);
        else
            report(functionText, argName, "\" argument must be a Result object.", ok);
    }
    ARGS_CONVERT_TRACE("args::convert(result)")
}

bool checkConversion(VALUE& v, dravik::result*&) {
    try {
        return instanceData(v, cResult, resultDataType) != nullptr;
    }
    ARGS_CHECK_TRACE("args::checkConversion(result)")
}

} // namespace args
