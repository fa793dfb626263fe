// Converters of Arrays into vectors: one element of the kind, or an Array of
// them. The target is emptied first; every bad element of an Array is
// reported and the good ones are kept in order.

#include "COMMON/RUBY/arguments.hpp"
#include "COMMON/RUBY/classes.hpp"
#include "COMMON/RUBY/wrapper.hpp"

#include "COMMON/group/group.hpp"
#include "COMMON/result/result.hpp"

#include <iostream>

namespace args {

namespace {

// The general form: single values and elements read alike by read().
template <class T, class Read>
void convertVector(VALUE v, std::vector<T>& target, const char* functionText, const char* argName,
                   bool& ok, const char* tail, Read read) {
    target.clear();
    // One buffer is shared by all elements; it is pushed only after read() answered true, so a
    // value left from an earlier element is never stored twice.
    T x{};
    // The Array case is decided before read() sees the value as a whole. An empty Array gives an
    // empty target without any report, and ok stays as it was.
    if (RB_TYPE_P(v, T_ARRAY)) {
        const long n = RARRAY_LEN(v);
        for (long i = 0; i < n; ++i) {
            if (read(rb_ary_entry(v, i), x))
                target.push_back(x);
            else
                report(functionText, argName, tail, ok);
        }
    } else if (read(v, x)) {
        target.push_back(x);
    } else {
        report(functionText, argName, tail, ok);
    }
}

// The silent form: true for nil, a single value or an Array of values that
// test() passes.
template <class Test>
bool checkVector(VALUE v, Test test) {
    // nil passes before test() is asked, so only the value itself may be nil; a nil inside an
    // Array must pass test() like any other element.
    if (NIL_P(v) || test(v)) return true;
    if (!RB_TYPE_P(v, T_ARRAY)) return false;
    const long n = RARRAY_LEN(v);
    for (long i = 0; i < n; ++i)
        if (!test(rb_ary_entry(v, i))) return false;
    // Also reached for an empty Array, which has no element to fail.
    return true;
}

// Only a Float is read: 2.0 is taken, the Integer 2 is refused and d keeps its value.
bool readDouble(VALUE e, double& d) {
    if (!RB_FLOAT_TYPE_P(e)) return false;
    d = rb_float_value(e);
    return true;
}

bool readBool(VALUE e, bool& b) {
    // Compares with the two Ruby constants instead of asking for truth, so nil and 0 are refused
    // rather than read as false and true.
    if (e != Qtrue && e != Qfalse) return false;
    b = (e == Qtrue);
    return true;
}

bool isFloat(VALUE e) {
    return RB_FLOAT_TYPE_P(e);
}

// Goes through isInt32 so that the silent test applies the same 32-bit limit as the converter; the
// value read is dropped.
bool isInt(VALUE e) {
    int unused = 0;
    return isInt32(e, unused);
}

// Reports of the result and group Arrays name the argument without quotes
// when the value is a wrapped object or an Array.
void reportObject(const char* functionText, const char* argName, const char* tail, bool& ok) {
    dravik::out() << "Error in function " << functionText << " :" << std::endl;
    // No quote is opened here, so the plain tail begins with a blank, unlike the tails given to
    // report().
    dravik::out() << "   " << argName << tail << std::endl;
    ok = false;
}

// Collects pointers to the wrapped core objects, not copies, so the vector can be used only as
// long as those objects exist. klass and type must belong to T: the cast from void* checks
// nothing, and instanceData's match of class and data type is what makes it valid.
template <class T>
void convertObjects(VALUE v, std::vector<const T*>& target, const char* functionText,
                    const char* argName, bool& ok, VALUE klass, const rb_data_type_t& type,
                    const char* quotedTail, const char* plainTail) {
    target.clear();
    if (RB_TYPE_P(v, T_DATA)) {
        // instanceData wants exactly klass, so an object of a subclass is refused here.
        if (void* p = instanceData(v, klass, type))
            target.push_back(static_cast<const T*>(p));
        else
            reportObject(functionText, argName, plainTail, ok);
    } else if (RB_TYPE_P(v, T_ARRAY)) {
        const long n = RARRAY_LEN(v);
        for (long i = 0; i < n; ++i) {
            // A nil or a number inside the Array yields a null pointer, is reported with the plain
            // tail and leaves no gap: the indices of the target can differ from those of the Array
            // after a failure.
            if (void* p = instanceData(rb_ary_entry(v, i), klass, type))
                target.push_back(static_cast<const T*>(p));
            else
                reportObject(functionText, argName, plainTail, ok);
        }
    } else {
        // Values that are neither wrapped objects nor Arrays, nil among them, get the quoted form.
        report(functionText, argName, quotedTail, ok);
    }
}

} // namespace

void convert(VALUE& v, std::vector<int>& target, const char* functionText, const char* argName,
             bool& ok) {
    try {
        // [1, 2.5, 3] gives the target 1, 3 with one report and ok cleared; an Integer beyond 32
        // bits is dropped in the same way.
        convertVector(v, target, functionText, argName, ok,
                      "\" argument must be an Array of integer objects.", isInt32);
    } catch (...) {
        args::traceConvert("args::convert(VALUE &AVal,vector<int> &aVal,...)", __LINE__);
    }
}

// A single value must be a Float; the elements of an Array go through Ruby's
// numeric conversion (an Integer is taken; a value that Ruby cannot convert
// raises Ruby's own exception).
void convert(VALUE& v, std::vector<float>& target, const char* functionText, const char* argName,
             bool& ok) {
    try {
        target.clear();
        // The Integer 1 alone is reported, whereas [1, 2.5] is taken and gives 1.0, 2.5.
        if (RB_FLOAT_TYPE_P(v)) {
            target.push_back(static_cast<float>(rb_float_value(v)));
        } else if (RB_TYPE_P(v, T_ARRAY)) {
            const long n = RARRAY_LEN(v);
            for (long i = 0; i < n; ++i) {
                VALUE e = rb_ary_entry(v, i);
                double d = 0.0;
                // rb_num2dbl may raise, and Ruby's raise is a jump that would skip C++
                // destructors, so it runs under protect. The number comes back through the
                // captured d, as the return value is only a Ruby value. traceFailure lets a
                // rubyJump through unchanged.
                wrapper::protect([&]() {
                    d = rb_num2dbl(e);
                    return Qnil;
                });
                target.push_back(static_cast<float>(d));
            }
        } else {
            report(functionText, argName, "\" argument must be an Array of real objects.", ok);
        }
    } catch (...) {
        args::traceConvert("args::convert(VALUE &AVal,vector<float> &aVal,...)", __LINE__);
    }
}

void convert(VALUE& v, std::vector<double>& target, const char* functionText,
             const char* argName, bool& ok) {
    try {
        // Unlike the float form, elements are not converted by Ruby: [1, 2.0] reports the Integer
        // and keeps only 2.0.
        convertVector(v, target, functionText, argName, ok,
                      "\" argument must be an Array of real objects.", readDouble);
    } catch (...) {
        args::traceConvert("args::convert(VALUE &AVal,vector<double> &aVal,...)", __LINE__);
    }
}

void convert(VALUE& v, std::vector<const dravik::result*>& target, const char* functionText,
             const char* argName, bool& ok) {
    try {
        // While cResult is nil, its class not being registered, instanceData matches nothing and
        // every object is refused.
        convertObjects(v, target, functionText, argName, ok, cResult, resultDataType,
                       "\" argument must be an Array of Result objects.",
                       " argument must be an Array of Result objects.");
    } catch (...) {
        args::traceConvert("args::convert(VALUE &AVal,vector<const result *> &aVal,...)", __LINE__);
    }
}

void convert(VALUE& v, std::vector<const dravik::group*>& target, const char* functionText,
             const char* argName, bool& ok) {
    try {
        // The same walk as for results; class, data type and the two tails must be changed
        // together.
        convertObjects(v, target, functionText, argName, ok, cGroup, groupDataType,
                       "\" argument must be an Array of Group objects.",
                       " argument must be an Array of Group objects.");
    } catch (...) {
        args::traceConvert("args::convert(VALUE &AVal,vector<const group *> &aVal,...)", __LINE__);
    }
}

void convert(VALUE& v, std::vector<bool>& target, const char* functionText, const char* argName,
             bool& ok) {
    try {
        // convertVector reads into a plain bool before pushing, which matters here because
        // vector<bool> has no real bool elements that readBool could bind to.
        convertVector(v, target, functionText, argName, ok,
                      "\" argument must be an Array of logical objects.", readBool);
    } catch (...) {
        args::traceConvert("args::convert(VALUE &AVal,vector<bool> &aVal,...)", __LINE__);
    }
}

// Each complex element is converted by the complex converter, which reports a
// part that is not a Float itself.
void convert(VALUE& v, std::vector<std::complex<float>>& target, const char* functionText,
             const char* argName, bool& ok) {
    try {
        const char* tail = "\" argument must be an Array of Complex objects.";
        target.clear();
        std::complex<float> c;
        // The silent test chooses the branch first, since calling the converter on an Array would
        // print a report for a value that is acceptable here.
        if (checkConversion(v, c)) {
            convert(v, c, functionText, argName, ok);
            target.push_back(c);
        } else if (RB_TYPE_P(v, T_ARRAY)) {
            const long n = RARRAY_LEN(v);
            for (long i = 0; i < n; ++i) {
                VALUE e = rb_ary_entry(v, i);
                if (checkConversion(e, c)) {
                    convert(e, c, functionText, argName, ok);
                    // Pushed whether or not convert cleared ok, so an element that passed the test
                    // keeps its place; one that failed it is left out.
                    target.push_back(c);
                } else {
                    report(functionText, argName, tail, ok);
                }
            }
        } else {
            report(functionText, argName, tail, ok);
        }
    } catch (...) {
        args::traceConvert("args::convert(VALUE &AVal,vector<complex<float> > &aVal,...)",
                           __LINE__);
    }
}

// A single String, or an Array of Strings and nils (nil is the empty text).
void convert(VALUE& v, std::vector<std::string>& target, const char* functionText,
             const char* argName, bool& ok) {
    try {
        const char* tail = "\" argument must be an Array of string objects.";
        target.clear();
        if (RB_TYPE_P(v, T_STRING)) {
            // The text is read straight into the new last element. A String refused for a zero
            // byte leaves an empty text there, with ok cleared.
            target.emplace_back();
            textOf(v, target.back(), functionText, argName, ok);
        } else if (RB_TYPE_P(v, T_ARRAY)) {
            // Made once for the whole Array, as it remembers that a zero byte was reported: two
            // such Strings print one report. Elements of a wrong kind go to report() and are each
            // printed.
            argumentTexts texts(functionText, argName, ok);
            const long n = RARRAY_LEN(v);
            for (long i = 0; i < n; ++i) {
                VALUE e = rb_ary_entry(v, i);
                if (RB_TYPE_P(e, T_STRING)) {
                    target.emplace_back();
                    texts.read(e, target.back());
                } else if (NIL_P(e)) {
                    // nil keeps its position as an empty text, while a wrong kind is dropped:
                    // ["a", nil, 3] gives "a" and "" with one report.
                    target.emplace_back();
                } else {
                    report(functionText, argName, tail, ok);
                }
            }
        } else {
            report(functionText, argName, tail, ok);
        }
    } catch (...) {
        args::traceConvert("args::convert(VALUE &AVal,vector<string> &aVal,...)", __LINE__);
    }
}

bool checkConversion(VALUE& v, std::vector<double>&) {
    try {
        // Every element must be a Float, as readDouble demands in the converter.
        return checkVector(v, isFloat);
    } catch (...) {
        args::traceCheck("args::checkConversion(VALUE &AVal,vector<double> &aVal)", __LINE__);
    }
}

bool checkConversion(VALUE& v, std::vector<float>&) {
    try {
        return checkVector(v, isFloat);
    } catch (...) {
        args::traceCheck("args::checkConversion(VALUE &AVal,vector<float> &aVal)", __LINE__);
    }
}

bool checkConversion(VALUE& v, std::vector<int>&) {
    try {
        // [1, 2] passes, [1, 2.0] does not.
        return checkVector(v, isInt);
    } catch (...) {
        args::traceCheck("args::checkConversion(VALUE &AVal,vector<int> &aVal)", __LINE__);
    }
}

bool checkConversion(VALUE& v, std::vector<const dravik::result*>&) {
    try {
        return checkVector(
            v, [](VALUE e) { return instanceData(e, cResult, resultDataType) != nullptr; });
    } catch (...) {
        args::traceCheck("args::checkConversion(VALUE &AVal,vector<const result *> &aVal)",
                         __LINE__);
    }
}

bool checkConversion(VALUE& v, std::vector<const dravik::group*>&) {
    try {
        return checkVector(
            v, [](VALUE e) { return instanceData(e, cGroup, groupDataType) != nullptr; });
    } catch (...) {
        args::traceCheck("args::checkConversion(VALUE &AVal,vector<const group *> &aVal)",
                         __LINE__);
    }
}

bool checkConversion(VALUE& v, std::vector<std::complex<float>>&) {
    try {
        // e is the lambda's own copy, which gives checkConversion the variable it needs for its
        // reference; unused only selects the complex overload.
        return checkVector(v, [](VALUE e) {
            std::complex<float> unused;
            return checkConversion(e, unused);
        });
    } catch (...) {
        args::traceCheck("args::checkConversion(VALUE &AVal,vector<complex<float> > &aVal)",
                         __LINE__);
    }
}

bool checkConversion(VALUE& v, std::vector<std::string>&) {
    try {
        // nil is allowed for an element too, matching the converter, which stores it as an empty
        // text.
        return checkVector(v, [](VALUE e) { return NIL_P(e) || RB_TYPE_P(e, T_STRING); });
    } catch (...) {
        args::traceCheck("args::checkConversion(VALUE &AVal,vector<string> &aVal)", __LINE__);
    }
}

} // namespace args
