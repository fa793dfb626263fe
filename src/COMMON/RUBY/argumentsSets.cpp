// Converters of sets of integers and of texts: one element, an Array of
// elements, or nil for the empty set.

#include "COMMON/RUBY/arguments.hpp"
#include "COMMON/RUBY/wrapper.hpp"

namespace args {

// Each bad element gets its own report and the good ones are still kept: [4, "a", 4, 2.0] leaves
// {4} after two reports, as the set drops the repeated 4. A caller therefore has to look at ok
// before using the target, since a partly filled set is possible.
void convert(VALUE& v, std::set<int>& target, const char* functionText, const char* argName,
             bool& ok) {
    try {
        const char* tail = "\" argument must be an Integer or an Array of integer objects.";
        // Cleared before the value is looked at, so a refused value leaves an empty set and not
        // what the caller had there before. The nil case relies on this too: it matches no branch
        // below.
        target.clear();
        int id = 0;
        if (isInt32(v, id)) {
            target.insert(id);
        } else if (RB_TYPE_P(v, T_ARRAY)) {
            const long n = RARRAY_LEN(v);
            for (long i = 0; i < n; ++i) {
                if (isInt32(rb_ary_entry(v, i), id))
                    target.insert(id);
                else
                    report(functionText, argName, tail, ok);
            }
        } else if (!NIL_P(v)) {
            report(functionText, argName, tail, ok);
        }
    } catch (...) {
        args::traceConvert("args::convert(VALUE &AVal,set<int> &aVal,...)", __LINE__);
    }
}

void convert(VALUE& v, std::set<std::string>& target, const char* functionText,
             const char* argName, bool& ok) {
    try {
        const char* tail = "\" argument must be a String or an Array of string objects.";
        target.clear();
        std::string text;
        if (RB_TYPE_P(v, T_STRING)) {
            if (textOf(v, text, functionText, argName, ok)) target.insert(text);
        } else if (RB_TYPE_P(v, T_ARRAY)) {
            // One reader serves the whole Array, so all its elements share the same function name,
            // argument name and ok flag. A text that it refuses is not inserted, and the loop goes
            // on with the next element.
            argumentTexts texts(functionText, argName, ok);
            const long n = RARRAY_LEN(v);
            for (long i = 0; i < n; ++i) {
                VALUE e = rb_ary_entry(v, i);
                if (RB_TYPE_P(e, T_STRING)) {
                    if (texts.read(e, text)) target.insert(text);
                } else {
                    report(functionText, argName, tail, ok);
                }
            }
        } else if (!NIL_P(v)) {
            report(functionText, argName, tail, ok);
        }
    } catch (...) {
        args::traceConvert("args::convert(VALUE &AVal,set<string> &aVal,...)", __LINE__);
    }
}

// Accepts the same forms as the converter above but reports nothing and stops at the first misfit:
// [1, 2.0, 3] fails at index 1. An empty Array passes, as the loop has nothing to refuse.
bool checkConversion(VALUE& v, std::set<int>&) {
    int id = 0;
    if (isInt32(v, id) || NIL_P(v)) return true;
    if (!RB_TYPE_P(v, T_ARRAY)) return false;
    const long n = RARRAY_LEN(v);
    for (long i = 0; i < n; ++i)
        if (!isInt32(rb_ary_entry(v, i), id)) return false;
    return true;
}

bool checkConversion(VALUE& v, std::set<std::string>&) {
    try {
        if (RB_TYPE_P(v, T_STRING) || NIL_P(v)) return true;
        if (!RB_TYPE_P(v, T_ARRAY)) return false;
        // Only selects the overload of checkConversion for a text; that test writes nothing into
        // it.
        std::string unused;
        const long n = RARRAY_LEN(v);
        for (long i = 0; i < n; ++i) {
            VALUE e = rb_ary_entry(v, i);
            if (!checkConversion(e, unused)) return false;
        }
        return true;
    } catch (...) {
        args::traceCheck("args::checkConversion(VALUE &AVal,set<string> &aVal)", __LINE__);
    }
}

} // namespace args
