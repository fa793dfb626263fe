// Converters of algebra values: Arrays of Floats (no Integer is widened).

#include "COMMON/RUBY/arguments.hpp"
#include "COMMON/RUBY/wrapper.hpp"

#include "COMMON/algebra/matrix3.hpp"
#include "COMMON/algebra/vector3.hpp"
#include "COMMON/algebra/vectorN.hpp"

namespace args {

namespace {
const char* const vector3Tail = "\" argument must be an Array of 3 real objects.";
const char* const matrix3Tail = "\" argument must be an Array of 3x3 real objects.";

// The type is tested first because RARRAY_LEN may only be applied to an Array.
bool isArrayOf3(VALUE v) {
    return RB_TYPE_P(v, T_ARRAY) && RARRAY_LEN(v) == 3;
}
} // namespace

// The Array's length sets the size of the target, and an empty Array is refused before the target
// is touched. A bad element is reported and its component not written: [1.0, 2, 3.0] sets
// components 0 and 2, reports the Integer and clears ok.
void convert(VALUE& v, dravik::algebra::vectorN& target, const char* functionText,
             const char* argName, bool& ok) {
    try {
        const char* tail = "\" argument must be an Array of real objects.";
        if (!RB_TYPE_P(v, T_ARRAY) || RARRAY_LEN(v) == 0) {
            report(functionText, argName, tail, ok);
            return;
        }
        const long n = RARRAY_LEN(v);
        // Resize before taking the pointer, so that data refers to storage for n components.
        target.setSize(static_cast<int>(n));
        float* data = target.getComponents();
        for (long i = 0; i < n; ++i) {
            VALUE e = rb_ary_entry(v, i);
            if (RB_FLOAT_TYPE_P(e))
                data[i] = static_cast<float>(rb_float_value(e));
            else
                report(functionText, argName, tail, ok);
        }
    } catch (...) {
        args::traceConvert("args::convert(VALUE &Vect,vectorN &vect,...)", __LINE__);
    }
}

// Components are written as they are read, so after a failure the target can mix new and former
// values; use it only when ok is still true. A wrong length leaves it untouched.
void convert(VALUE& v, dravik::algebra::vector3& target, const char* functionText,
             const char* argName, bool& ok) {
    try {
        if (!isArrayOf3(v)) {
            report(functionText, argName, vector3Tail, ok);
            return;
        }
        for (int i = 0; i < 3; ++i) {
            VALUE e = rb_ary_entry(v, i);
            if (RB_FLOAT_TYPE_P(e))
                target(i) = static_cast<float>(rb_float_value(e));
            else
                report(functionText, argName, vector3Tail, ok);
        }
    } catch (...) {
        args::traceConvert("args::convert(VALUE &Vect,vector3 &vect,...)", __LINE__);
    }
}

void convert(VALUE& v, dravik::algebra::matrix3& target, const char* functionText,
             const char* argName, bool& ok) {
    try {
        if (!isArrayOf3(v)) {
            report(functionText, argName, matrix3Tail, ok);
            return;
        }
        // One row buffer serves all three rows; it is copied into the matrix only after a row was
        // read in full, so values left from an earlier row never get there.
        dravik::algebra::vector3 row;
        for (int i = 0; i < 3; ++i) {
            VALUE e = rb_ary_entry(v, i);
            // A flag of its own for each row, since ok may already be false from an earlier
            // argument or row and would then condemn good rows.
            bool rowOk = true;
            convert(e, row, functionText, argName, rowOk);
            if (!rowOk) {
                // Clears the caller's ok, which the row converter did not see. The row [0.0, 1,
                // 0.0] thus prints two reports, first the vector3 one for the Integer, then this
                // one, while the other rows are still stored.
                report(functionText, argName, matrix3Tail, ok);
                continue;
            }
            for (int j = 0; j < 3; ++j) target(i, j) = row(j);
        }
    } catch (...) {
        args::traceConvert("args::convert(VALUE &Mat,matrix3 &mat,...)", __LINE__);
    }
}

bool checkConversion(VALUE& v, dravik::algebra::vector3&) {
    try {
        if (!isArrayOf3(v)) return false;
        // The same strict Float test as in the converter: [1.0, 2.0, 3] answers false.
        for (int i = 0; i < 3; ++i)
            if (!RB_FLOAT_TYPE_P(rb_ary_entry(v, i))) return false;
        return true;
    } catch (...) {
        args::traceCheck("args::checkConversion(VALUE &Vect,vector3 &vect)", __LINE__);
    }
}

bool checkConversion(VALUE& v, dravik::algebra::matrix3&) {
    try {
        if (!isArrayOf3(v)) return false;
        dravik::algebra::vector3 unused;
        for (int i = 0; i < 3; ++i) {
            // The row needs a named variable because checkConversion takes its value by non-const
            // reference.
            VALUE e = rb_ary_entry(v, i);
            if (!checkConversion(e, unused)) return false;
        }
        return true;
    } catch (...) {
        args::traceCheck("args::checkConversion(VALUE &Mat,matrix3 &mat)", __LINE__);
    }
}

} // namespace args
