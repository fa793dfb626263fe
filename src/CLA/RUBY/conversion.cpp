// Laminate values to Ruby values.

#include "CLA/RUBY/conversion.hpp"

#include "COMMON/RUBY/arguments.hpp"
#include "COMMON/RUBY/wrapper.hpp"

#include <climits>
#include <sstream>

namespace {

// Texts up to their first zero byte, as every text conversion.
VALUE newString(const std::string& s) {
    return rb_str_new_cstr(s.c_str());
}

// Widening to double is exact, so Ruby shows the float's own value: 0.1f arrives as
// 0.10000000149011612.
VALUE newFloat(float f) {
    return rb_float_new(static_cast<double>(f));
}

// Row [integer, text] of a key, with room for `extra` values after it.
VALUE keyRow(const dravik::cla::idfier& id, long extra) {
    // The capacity only reserves space; the length starts at 0 and grows with each push, so unused
    // room leaves no nil places.
    VALUE row = rb_ary_new_capa(2 + extra);
    rb_ary_push(row, INT2NUM(id.intId));
    rb_ary_push(row, newString(id.strId));
    return row;
}

} // namespace

// INT_MIN in intId stands for no integer and an empty strId for no text; the tests sort out the
// four combinations. An integer 0 counts as present: 0 without text gives 0, not nil, and INT_MIN
// with "top" gives "top".
VALUE conversion_idfier(const dravik::cla::idfier& id) {
    try {
        // The stated return type converts each branch to VALUE; deduction would demand that all
        // four returns have exactly the same type.
        return wrapper::protect([&]() -> VALUE {
            if (id.intId != INT_MIN) {
                if (id.strId.empty()) return INT2NUM(id.intId);
                VALUE pair = rb_ary_new_capa(2);
                rb_ary_push(pair, INT2NUM(id.intId));
                rb_ary_push(pair, newString(id.strId));
                return pair;
            }
            if (!id.strId.empty()) return newString(id.strId);
            return Qnil;
        });
    } catch (...) {
        args::traceFailure("conversion_idfier", DRAVIK_FILE, __LINE__);
    }
}

const std::string& str_conversion_idfier(const dravik::cla::idfier& id) {
    // Static, so that the returned reference stays valid after the call. A caller that needs two
    // texts at once has to copy the first before it asks for the second.
    static std::string text;
    try {
        std::ostringstream os;
        const bool hasInt = id.intId != INT_MIN;
        const bool hasText = !id.strId.empty();
        if (hasInt && hasText)
            os << "[" << id.intId << ",\"" << id.strId << "\"]";
        else if (hasInt)
            os << id.intId;
        else if (hasText)
            os << "\"" << id.strId << "\"";
        else
            os << "nil";
        // Set once the whole text is built, so a failure while streaming leaves the earlier text
        // in place.
        text = os.str();
        return text;
    } catch (...) {
        args::traceFailure("str_conversion_idfier", DRAVIK_FILE, __LINE__);
    }
}

// Row lengths follow the value lists and may differ within one table: the key 12, "abc" with the
// values 1.5 and 2 gives [12, "abc", 1.5, 2.0], and an empty list leaves just the two key places.
VALUE conversion(const std::map<dravik::cla::idfier, std::vector<float> >& table) {
    try {
        if (table.empty()) return Qnil;
        return wrapper::protect([&]() {
            VALUE rows = rb_ary_new_capa(static_cast<long>(table.size()));
            for (const auto& entry : table) {
                VALUE row = keyRow(entry.first, static_cast<long>(entry.second.size()));
                for (float f : entry.second) rb_ary_push(row, newFloat(f));
                rb_ary_push(rows, row);
            }
            return rows;
        });
    } catch (...) {
        args::traceFailure("conversion", DRAVIK_FILE, __LINE__);
    }
}

VALUE conversion(const std::map<dravik::cla::idfier, float>& table) {
    try {
        if (table.empty()) return Qnil;
        return wrapper::protect([&]() {
            VALUE rows = rb_ary_new_capa(static_cast<long>(table.size()));
            for (const auto& entry : table) {
                VALUE row = keyRow(entry.first, 1);
                rb_ary_push(row, newFloat(entry.second));
                rb_ary_push(rows, row);
            }
            return rows;
        });
    } catch (...) {
        args::traceFailure("conversion", DRAVIK_FILE, __LINE__);
    }
}

VALUE conversion(const std::map<dravik::cla::idfier, dravik::algebra::vectorN>& table) {
    try {
        if (table.empty()) return Qnil;
        return wrapper::protect([&]() {
            VALUE rows = rb_ary_new_capa(static_cast<long>(table.size()));
            for (const auto& entry : table) {
                const int n = entry.second.getSize();
                // Borrowed from the vector inside the table, so the pointer is good only while
                // that vector is unchanged; the loop just reads it.
                const float* values = entry.second.getComponents();
                VALUE row = keyRow(entry.first, n);
                for (int i = 0; i < n; ++i) rb_ary_push(row, newFloat(values[i]));
                rb_ary_push(rows, row);
            }
            return rows;
        });
    } catch (...) {
        args::traceFailure("conversion", DRAVIK_FILE, __LINE__);
    }
}

VALUE conversion(const std::vector<std::string>& names,
                 const std::vector<dravik::cla::idfier>& ids, const std::vector<float>& values) {
    try {
        // Only complete rows: the extreme-value lists stay empty while the
        // names are filled when no ply position was evaluated.
        std::size_t n = names.size();
        // The shortest list sets the count, which keeps the indexing below in range for all three:
        // 6 names, 4 ids and 5 values give 4 rows, and 6 names without ids give nil.
        if (ids.size() < n) n = ids.size();
        if (values.size() < n) n = values.size();
        if (n == 0) return Qnil;
        return wrapper::protect([&]() {
            VALUE rows = rb_ary_new_capa(static_cast<long>(n));
            for (std::size_t i = 0; i < n; ++i) {
                VALUE row = rb_ary_new_capa(4);
                rb_ary_push(row, newString(names[i]));
                rb_ary_push(row, INT2NUM(ids[i].intId));
                rb_ary_push(row, newString(ids[i].strId));
                rb_ary_push(row, newFloat(values[i]));
                rb_ary_push(rows, row);
            }
            return rows;
        });
    } catch (...) {
        args::traceFailure("conversion", DRAVIK_FILE, __LINE__);
    }
}
