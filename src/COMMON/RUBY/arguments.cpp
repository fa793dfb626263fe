/*
 * Prints the report of a rejected argument, reads Ruby integers and texts, and turns failures into
 * traces. A rejection only prints and clears the caller's ok flag, so later arguments are still
 * looked at; checkErrOk then turns a cleared flag into an exception. The trace functions rethrow
 * the exception being handled to learn its kind, so they work only inside a catch handler.
 */
#include "COMMON/RUBY/arguments.hpp"
#include "COMMON/RUBY/wrapper.hpp"

#include <climits>
#include <cstring>
#include <iostream>
#include <new>
#include <stdexcept>

namespace args {

const char* convertSourcePath() {
    return DRAVIK_FILE;
}

void traceFailure(const char* functionText, const char* sourcePath, int line) {
    try {
        throw;
    } catch (const wrapper::rubyJump&) {
        // Must come before catch (...), which would otherwise turn a Ruby exit into a library
        // error.
        throw;
    } catch (const dravik::err&) {
        dravik::err::trace(functionText, sourcePath, line, "", nullptr);
    } catch (const std::out_of_range&) {
        dravik::err::trace(functionText, sourcePath, line, "", "std::out_of_range");
    } catch (const std::bad_alloc&) {
        dravik::err::trace(functionText, sourcePath, line, "", "std::bad_alloc");
    } catch (...) {
        dravik::err::trace(functionText, sourcePath, line, "", "unknown");
    }
}

void traceConvert(const char* functionText, int line) {
    traceFailure(functionText, convertSourcePath(), line);
}

void traceCheck(const char* functionText, int line) {
    traceFailure(functionText, checkSourcePath(), line);
}

void report(const char* functionText, const char* argName, const char* tail, bool& ok) {
    dravik::out() << "Error in function " << functionText << " :" << std::endl;
    // Only the opening quote is printed here, so a tail has to begin with the closing one.
    dravik::out() << "   \"" << argName << tail << std::endl;
    ok = false;
}

bool isInt32(VALUE v, int& value) {
    if (!RB_FIXNUM_P(v)) return false;
    const long l = FIX2LONG(v);
    // Where long has 64 bits, 3000000000 is still a fixnum but exceeds INT_MAX (2147483647), so it
    // is refused and value stays untouched.
    if (l < INT_MIN || l > INT_MAX) return false;
    value = static_cast<int>(l);
    return true;
}

const char* const zeroByteTail = "\" argument holds a zero byte.";

bool textOf(VALUE v, std::string& text) {
    const char* const p = RSTRING_PTR(v);
    const std::size_t n = static_cast<std::size_t>(RSTRING_LEN(v));
    if (std::memchr(p, '\0', n) != nullptr) return false;
    text.assign(p, n);
    return true;
}

bool textOf(VALUE v, std::string& text, const char* functionText, const char* argName, bool& ok) {
    if (textOf(v, text)) return true;
    report(functionText, argName, zeroByteTail, ok);
    return false;
}

bool argumentTexts::read(VALUE v, std::string& text) {
    if (textOf(v, text)) return true;
    if (reported) {
        ok = false;
    } else {
        report(functionText, argName, zeroByteTail, ok);
        reported = true;
    }
    return false;
}

void checkErrOk(const char* functionText, bool& ok) {
    if (ok) return;
    try {
        dravik::out() << "Problems detected in " << functionText << "\n";
        // The thrown int gives traceFailure an active exception to rethrow; it matches none of the
        // named kinds and is traced as "unknown".
        throw 1;
    } catch (...) {
        args::traceConvert("args::checkErrOk", __LINE__);
    }
}

} // namespace args
