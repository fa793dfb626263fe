#include "MAIN/SORVANEL/marshal.hpp"

#include <cstring>

#include <ruby.h>

#include "MAIN/SORVANEL/conversion.hpp"
#include "MAIN/SORVANEL/protect.hpp"
#include "MAIN/SORVANEL/win32ole.hpp"

using namespace dravik::ole;
using namespace dravik::sorvanel;

namespace {

// 0: not tried, 1: running, -1: start-up failed (not tried again).
int started = 0;

// The start-up argument vector, kept for the life of the process.
char programName[20] = "Sorvanel.dll";
char* startArgv[2] = {programName, nullptr};
int startArgc = 1;

// Through Kernel#load, as a script loads a file: a relative name is found
// in the current directory when the load path does not hold it.
SORVANEL_UNWOUND VALUE wrap_ruby_load(VALUE name) {
    StringValue(name);
    rb_funcall(rb_cObject, rb_intern("load"), 1, name);
    return Qnil;
}

// Through Kernel#require of an ordinary object, so that installed gems are
// found as in any script.
SORVANEL_UNWOUND VALUE wrap_ruby_require(VALUE name) {
    StringValue(name);
    rb_funcall(rb_cObject, rb_intern("require"), 1, name);
    return Qnil;
}

SORVANEL_UNWOUND VALUE requireWin32ole(VALUE) {
    rb_require("win32ole");
    return Qnil;
}

// Evaluated on the top-level object, as rb_eval_string does, but from the
// String itself, so that its literals keep the encoding of the text sent;
// its errors name the text "eval" and their line in it.
SORVANEL_UNWOUND VALUE evalReceiverText(VALUE receiverText) {
    VALUE topLevel = rb_funcall(rb_const_get(rb_cObject, rb_intern("TOPLEVEL_BINDING")),
                                rb_intern("receiver"), 0);
    VALUE evalArgs[3] = {receiverText, rb_str_new_cstr("eval"), INT2FIX(1)};
    return rb_funcallv(topLevel, rb_intern("instance_eval"), 3, evalArgs);
}

// The frame of instance_eval itself closes the backtrace of an error of the
// text; the text is the whole of the call, so its report ends at its own
// lines, as an evaluation without a method frame would.
SORVANEL_UNWOUND VALUE dropEvalFrame(VALUE, VALUE error) {
    static const char frame[] = "in `instance_eval'";
    const long frameLength = static_cast<long>(sizeof frame - 1);
    VALUE trace = rb_funcall(error, rb_intern("backtrace"), 0);
    if (RB_TYPE_P(trace, T_ARRAY) && RARRAY_LEN(trace) > 0) {
        VALUE last = rb_ary_entry(trace, RARRAY_LEN(trace) - 1);
        if (RB_TYPE_P(last, T_STRING) && RSTRING_LEN(last) >= frameLength &&
            std::memcmp(RSTRING_PTR(last) + RSTRING_LEN(last) - frameLength, frame,
                        static_cast<std::size_t>(frameLength)) == 0)
            rb_funcall(error, rb_intern("set_backtrace"), 1,
                       rb_ary_subseq(trace, 0, RARRAY_LEN(trace) - 1));
    }
    rb_exc_raise(error);
    return Qnil;
}

SORVANEL_UNWOUND VALUE wrap_ruby_CallMethod2(VALUE record) {
    VALUE receiverText = rb_ary_entry(record, 0);
    VALUE methodName = rb_ary_entry(record, 1);
    VALUE arguments = rb_ary_entry(record, 2);
    StringValue(receiverText);
    VALUE receiver = rb_rescue2(evalReceiverText, receiverText, dropEvalFrame, Qnil,
                                rb_eException, static_cast<VALUE>(0));
    ID method = rb_intern_str(StringValue(methodName));
    if (RB_TYPE_P(arguments, T_ARRAY)) {
        // A copy, so that a method that changes its arguments' Array cannot
        // move the elements under the call.
        VALUE args = rb_ary_dup(arguments);
        return rb_funcallv_public(receiver, method, RARRAY_LENINT(args), RARRAY_CONST_PTR(args));
    }
    return rb_funcallv_public(receiver, method, 0, nullptr);
}

SORVANEL_UNWOUND VALUE writeToStderr(VALUE text) {
    rb_funcallv_public(rb_gv_get("$stderr"), rb_intern("puts"), 1, &text);
    return Qnil;
}

SORVANEL_UNWOUND VALUE writeReport(VALUE error) {
    VALUE line = rb_str_dup(rb_obj_as_string(error));
    rb_str_cat_cstr(line, "\n");
    writeToStderr(line);
    VALUE trace = rb_funcall(error, rb_intern("backtrace"), 0);
    if (!RB_TYPE_P(trace, T_ARRAY)) return Qnil;
    for (long i = 0; i < RARRAY_LEN(trace); ++i) {
        VALUE from = rb_str_new_cstr("\tfrom ");
        rb_str_append(from, rb_obj_as_string(rb_ary_entry(trace, i)));
        rb_str_cat_cstr(from, "\n");
        writeToStderr(from);
    }
    return Qnil;
}

// Writes the message and backtrace of the pending Ruby error on $stderr. The
// report runs under protection too ($stderr can be any object): a failing
// report is dropped. The error is cleared.
void ThrowOnError(int state) {
    if (state == 0) return;
    VALUE error = rb_errinfo();
    rb_set_errinfo(Qnil);
    if (NIL_P(error) || !rb_obj_is_kind_of(error, rb_eException)) return;
    gcRoots roots(&error);
    int reportState = 0;
    rb_protect(writeReport, error, &reportState);
    rb_set_errinfo(Qnil);
}

void setError(variant* result) {
    variantClear(result);
    result->vt = VT_ERROR;
    result->scode = 0;
}

} // namespace

extern "C" {

SORVANEL_EXPORT std::int32_t SORVANEL_CALL RubyInit(void) {
    if (started != 0) return started > 0 ? 0 : -1;
    started = -1;
    try {
        char** argv = startArgv;
        ruby_sysinit(&startArgc, &argv);
        // The collector scans the machine stack from this frame's depth.
        VALUE stackStart = Qnil;
        ruby_init_stack(&stackStart);
        if (ruby_setup() != 0) return -1;
        // A whole interpreter: core methods, encodings and transcoders, load
        // path and gems. The highlighting of error messages is off: it fails
        // on errors raised by calls that come from outside any Ruby frame.
        static char opt0[] = "Sorvanel.dll";
        static char opt1[] = "--disable-error_highlight";
        static char opt2[] = "-e";
        static char opt3[] = "";
        static char* options[] = {opt0, opt1, opt2, opt3, nullptr};
        void* node = ruby_options(4, options);
        int status = 0;
        if (!ruby_executable_node(node, &status)) return -1;
        ruby_script("embedded");
        if (!defineWin32oleClass()) return -1;
        int state = 0;
        rb_protect(requireWin32ole, Qnil, &state);
        if (state != 0) {
            ThrowOnError(state);
            return -1;
        }
        started = 1;
        return 0;
    } catch (...) {
        return -1;
    }
}

namespace {

std::int32_t loadOrRequire(variant* name, VALUE (*body)(VALUE)) {
    if (started <= 0 || !name) return -1;
    try {
        VALUE value = Qnil;
        gcRoots roots(&value);
        // A name that does not convert arrives as nil, refused by the body
        // with a TypeError.
        convert(*name, value);
        int state = 0;
        rb_protect(body, value, &state);
        ThrowOnError(state);
    } catch (...) {
    }
    return -1;
}

} // namespace

SORVANEL_EXPORT std::int32_t SORVANEL_CALL RubyLoad(variant* name) {
    return loadOrRequire(name, wrap_ruby_load);
}

SORVANEL_EXPORT std::int32_t SORVANEL_CALL RubyRequire(variant* name) {
    return loadOrRequire(name, wrap_ruby_require);
}

SORVANEL_EXPORT std::int32_t SORVANEL_CALL RubyCallMethod(variant* receiver, variant* method,
                                                          variant* arguments, variant* result) {
    if (!result) return -1;
    if (started <= 0 || !receiver || !method || !arguments) {
        setError(result);
        return -1;
    }
    try {
        VALUE receiverText = Qnil, methodName = Qnil, args = Qnil, record = Qnil;
        gcRoots roots(&receiverText, &methodName, &args, &record);
        bool converted = convert(*receiver, receiverText);
        converted = convert(*method, methodName) && converted;
        converted = convert(*arguments, args) && converted;
        if (!converted) {
            // A method called on part of its arguments could succeed on the
            // wrong ones: it is not called at all.
            setError(result);
            return 0;
        }
        if (!guarded([&] {
                record = rb_ary_new_capa(3);
                rb_ary_push(record, receiverText);
                rb_ary_push(record, methodName);
                rb_ary_push(record, args);
            })) {
            setError(result);
            return -1;
        }
        int state = 0;
        VALUE value = rb_protect(wrap_ruby_CallMethod2, record, &state);
        if (state != 0) {
            ThrowOnError(state);
            setError(result);
            return 0;
        }
        gcRoots valueRoot(&value);
        convert(value, *result);
        return 0;
    } catch (...) {
        return -1;
    }
}

}
