// Converters of texts. A String gives its bytes up to the first zero byte;
// nil gives the empty text.

#include "COMMON/RUBY/arguments.hpp"
#include "COMMON/RUBY/wrapper.hpp"

#include <cstring>

namespace args {

namespace {
std::string textOf(VALUE v) {
    const char* p = RSTRING_PTR(v);
    return std::string(p, strnlen(p, static_cast<size_t>(RSTRING_LEN(v))));
}
} // namespace

void convert(VALUE& v, std::string& target, const char* functionText, const char* argName,
             bool& ok) {
    try {
        if (NIL_P(v))
            target.clear();
        else if (RB_TYPE_P(v, T_STRING))
            target = textOf(v);
        else
            report(functionText, argName, "\" argument must be a String object.", ok);
    }
    ARGS_CONVERT_TRACE("args::convert(string)")
}

bool checkConversion(VALUE& v, std::string&) {
    return NIL_P(v) || RB_TYPE_P(v, T_STRING);
}

} // namespace args
