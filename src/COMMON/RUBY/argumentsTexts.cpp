// Converters of texts. A String gives its bytes, and one that holds a zero
// byte is refused; nil gives the empty text. Also the names of the
// element-related coordinate systems.

#include "COMMON/RUBY/arguments.hpp"
#include "COMMON/RUBY/wrapper.hpp"

#include <iostream>
#include <utility>

namespace args {

namespace {
// Shared by every call of symConvert, whatever the function or argument: the first String given in
// place of a symbol uses up the warning for the rest of the process.
bool firstHere = true;
} // namespace

// A value that is neither nil nor a String is reported and leaves target as it was; only nil
// empties it here.
void convert(VALUE& v, std::string& target, const char* functionText, const char* argName,
             bool& ok) {
    try {
        if (NIL_P(v))
            target.clear();
        else if (RB_TYPE_P(v, T_STRING))
            textOf(v, target, functionText, argName, ok);
        else
            report(functionText, argName, "\" argument must be a String object.", ok);
    } catch (...) {
        args::traceConvert("args::convert(string)", __LINE__);
    }
}

// For texts read one after another under the same argument. Strings go through the shared reader;
// anything else falls back to the converter above with the reader's own names and flag, so nil
// still gives the empty text and a number is reported in the usual words.
void convert(VALUE& v, std::string& target, argumentTexts& texts) {
    try {
        if (RB_TYPE_P(v, T_STRING))
            texts.read(v, target);
        else
            convert(v, target, texts.function(), texts.name(), texts.okFlag());
    } catch (...) {
        args::traceConvert("args::convert(string)", __LINE__);
    }
}

// Looks at the type alone; the bytes of a String are not read.
bool checkConversion(VALUE& v, std::string&) {
    return NIL_P(v) || RB_TYPE_P(v, T_STRING);
}

void symConvert(VALUE& v, std::string& target, const char* functionText, const char* argName,
                bool& ok) {
    try {
        if (NIL_P(v)) {
            target.clear();
        } else if (RB_SYMBOL_P(v)) {
            // A Symbol's name may hold a zero byte as a String does.
            textOf(rb_sym2str(v), target, functionText, argName, ok);
        } else if (RB_TYPE_P(v, T_STRING)) {
            // Strings stay accepted in place of symbols: the warning does not touch ok, and the
            // text is read below whether or not it was printed.
            if (firstHere) {
                dravik::out() << "Warning from function " << functionText << " :" << std::endl;
                dravik::out() << "   \"" << argName
                              << "\" argument should be replaced by the corresponding symbol." << std::endl;
                dravik::out() << "      (This warning is given only once.)" << std::endl;
                firstHere = false;
            }
            textOf(v, target, functionText, argName, ok);
        } else {
            report(functionText, argName, "\" argument must be a symbol.", ok);
        }
    } catch (...) {
        args::traceConvert("args::symConvert(symbol)", __LINE__);
    }
}

// The match is exact and respects case: "matCS" sets id to -3, while "matcs" returns false. On
// false id is left untouched, so the caller has to test the result before using it.
bool elementCsId(const std::string& name, int& id) {
    static const std::pair<const char*, int> names[] = {{"elemCS", -1}, {"nodeCS", -2},
                                                        {"matCS", -3},  {"plyCS", -4},
                                                        {"elemIJK", -5}, {"lamCS", -6}};
    for (const auto& e : names) {
        if (name == e.first) {
            id = e.second;
            return true;
        }
    }
    return false;
}

} // namespace args
