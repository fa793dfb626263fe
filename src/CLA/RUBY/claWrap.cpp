/*
 * Prints usage texts, reads a getter's optional angle and copies float matrices and vectors into
 * new Ruby Arrays. A wrong argument count is recorded in the ok flag of the call object, so the
 * calling method has to look at that flag before it relies on the angle.
 */
#include "CLA/RUBY/claWrap.hpp"

#include <iostream>

namespace claWrap {

void printUsage(std::initializer_list<const char*> forms) {
    dravik::out() << "Usage :" << std::endl;
    bool first = true;
    for (const char* form : forms) {
        dravik::out() << (first ? "   " : "   OR ") << form << std::endl;
        first = false;
    }
}

void optionalAngle(VALUE args, float& angle, wrapper::call& c, const std::string& method) {
    angle = 0.0f;
    const long n = RARRAY_LEN(args);
    if (n == 1) {
        VALUE value = rb_ary_entry(args, 0);
        args::convert(value, angle, c.name, "Angle", c.ok);
    } else if (n > 1) {
        c.ok = false;
    }
    // The flag is shared by the whole call, so the usage lines also appear when ok was already
    // false on entry.
    if (!c.ok) {
        // The list passed on holds bare pointers into these two strings, so they must outlive the
        // printUsage call.
        const std::string without = method + "()", with = method + "(Angle)";
        printUsage({without.c_str(), with.c_str()});
    }
}

VALUE matrixRows(const float* const* rows, int n) {
    return wrapper::protect([&]() {
        VALUE matrix = rb_ary_new_capa(n);
        for (int i = 0; i < n; ++i) {
            VALUE row = rb_ary_new_capa(n);
            for (int j = 0; j < n; ++j)
                rb_ary_push(row, rb_float_new(static_cast<double>(rows[i][j])));
            rb_ary_push(matrix, row);
        }
        return matrix;
    });
}

VALUE vectorValues(const float* values, int n) {
    return wrapper::protect([&]() {
        VALUE vector = rb_ary_new_capa(n);
        for (int i = 0; i < n; ++i) rb_ary_push(vector, rb_float_new(static_cast<double>(values[i])));
        return vector;
    });
}

} // namespace claWrap
