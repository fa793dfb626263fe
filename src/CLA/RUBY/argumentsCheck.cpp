// Silent tests of the laminate arguments.

#include "CLA/RUBY/arguments.hpp"
#include "CLA/RUBY/claClasses.hpp"

#include "COMMON/RUBY/wrapper.hpp"

#include "CLA/allowables/allowables.hpp"

#include <string>

namespace args {

bool checkConversion(VALUE& v, dravik::cla::load*&) {
    // The unnamed pointer parameter only selects the overload and is never written. A null from
    // instanceData is an ordinary no here, whereas the converter of the same type reports it.
    try {
        return instanceData(v, cClaLoad, claLoadDataType) != nullptr;
    } catch (...) {
        args::traceFailure("args::checkConversion(cla::load)", DRAVIK_FILE, __LINE__);
    }
}

bool checkConversion(VALUE& v, dravik::cla::laminate*&) {
    try {
        return instanceData(v, cClaLam, claLamDataType) != nullptr;
    } catch (...) {
        args::traceFailure("args::checkConversion(cla::laminate)", DRAVIK_FILE, __LINE__);
    }
}

bool checkConversion(VALUE& v, dravik::cla::material*&) {
    try {
        return instanceData(v, cClaMat, claMatDataType) != nullptr;
    } catch (...) {
        args::traceFailure("args::checkConversion(cla::material)", DRAVIK_FILE, __LINE__);
    }
}

bool checkConversion(VALUE& v, dravik::cla::dataBase*&) {
    try {
        return instanceData(v, cClaDb, claDbDataType) != nullptr;
    } catch (...) {
        args::traceFailure("args::checkConversion(cla::dataBase)", DRAVIK_FILE, __LINE__);
    }
}

namespace {

// nil passes as a text, so a request may leave its name, criterion or kind nil and still have the
// right shape. A nil kind is refused further down, as it matches none of the three words.
bool isTextOrNil(VALUE v) {
    return NIL_P(v) || RB_TYPE_P(v, T_STRING);
}

bool isBoolean(VALUE v) {
    return v == Qtrue || v == Qfalse;
}

// The text of a String or nil; false for a String that holds a zero byte.
bool textOrEmpty(VALUE v, std::string& text) {
    // nil reads as an empty text; anything else must already be known to be a String.
    if (!NIL_P(v)) return textOf(v, text);
    text.clear();
    return true;
}

} // namespace

bool checkConversion(VALUE& v, dravik::cla::femCalc::fiRfReq&) {
    try {
        if (!RB_TYPE_P(v, T_ARRAY)) return false;
        const long n = RARRAY_LEN(v);
        if (n < 3 || n > 5) return false;
        // Types are tested before any text is read, because textOrEmpty hands what is not nil
        // straight to textOf.
        for (long i = 0; i < 3; ++i)
            if (!isTextOrNil(rb_ary_entry(v, i))) return false;
        for (long i = 3; i < n; ++i)
            if (!isBoolean(rb_ary_entry(v, i))) return false;
        // A text that holds a zero byte makes one request all the same: its
        // converter refuses it by name.
        std::string kindName, critName;
        // True is returned before kind and criterion are looked up, so this answer promises the
        // shape of a request, not that its value is defined.
        if (!textOrEmpty(rb_ary_entry(v, 2), kindName) ||
            !textOrEmpty(rb_ary_entry(v, 1), critName))
            return true;
        // The numbers match those of requestKind in the converter, and both places must accept the
        // same words. Otherwise a lone request could be taken for a list.
        int kind = 0;
        if (kindName == "FI")
            kind = 2;
        else if (kindName == "RF")
            kind = 3;
        else if (kindName == "EQ")
            kind = 1;
        else
            return false;
        const int critId = dravik::cla::allowables::critType::getCritId(critName);
        switch (kind) {
        case 1:
            return dravik::cla::allowables::isSdDefined(critId);
        case 2:
            return dravik::cla::allowables::isFiDefined(critId);
        // Only kind 3 arrives here, since an unknown word has already returned false.
        default:
            return dravik::cla::allowables::isRfDefined(critId);
        }
    } catch (...) {
        args::traceFailure("args::checkConversion(cla::femCalc::fiRfReq &)", DRAVIK_FILE, __LINE__);
    }
}

} // namespace args
