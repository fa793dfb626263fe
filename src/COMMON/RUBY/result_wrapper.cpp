// The Ruby class Result.

#include "COMMON/RUBY/arguments.hpp"
#include "COMMON/RUBY/classes.hpp"
#include "COMMON/RUBY/conversion.hpp"
#include "COMMON/RUBY/wrapper.hpp"

#include "COMMON/result/result.hpp"

void cResult_free(void* p) {
    delete static_cast<dravik::result*>(p);
}

const rb_data_type_t resultDataType =
    wrapper::dataType<dravik::result>("Pelomarix::Result", cResult_free);

namespace {

VALUE cResult_new(VALUE) {
    return PELOMARIX_WRAP("cResult_new", [&](wrapper::call& c) {
        return c.wrap(cResult, resultDataType, c.make<dravik::result>());
    });
}

VALUE cResult_init(VALUE self) {
    return PELOMARIX_WRAP("cResult_init", [&](wrapper::call& c) {
        dravik::result* res = nullptr;
        args::convert(self, res, c.name, "Self", c.ok);
        c.check();
        return self;
    });
}

VALUE cResult_clone(VALUE self) {
    return PELOMARIX_WRAP("cResult_clone", [&](wrapper::call& c) {
        dravik::result* res = nullptr;
        args::convert(self, res, c.name, "Self", c.ok);
        c.check();
        return c.wrap(cResult, resultDataType, c.make<dravik::result>(*res));
    });
}

} // namespace

void defineResultMethods() {
    rb_define_singleton_method(cResult, "new", cResult_new, 0);
    rb_define_method(cResult, "initialize", cResult_init, 0);
    rb_define_method(cResult, "clone", cResult_clone, 0);
}
