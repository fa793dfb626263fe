// Registration of the laminate classes.

#include "COMMON/RUBY/classes.hpp"
#include "COMMON/RUBY/wrapper.hpp"

#include "CLA/RUBY/claClasses.hpp"
#include "CLA/RUBY/claLam_wrapper.hpp"

#include "CLA/dataBase/dataBase.hpp"
#include "CLA/laminate/laminate.hpp"
#include "CLA/load/load.hpp"
#include "CLA/material/material.hpp"

#include <cstdio>

VALUE cClaDb = Qnil;
VALUE cClaMat = Qnil;
VALUE cClaLam = Qnil;
VALUE cClaLoad = Qnil;

const rb_data_type_t claDbDataType =
    wrapper::dataType<dravik::cla::dataBase>("Pelomarix::ClaDb");
const rb_data_type_t claMatDataType =
    wrapper::dataType<dravik::cla::material>("Pelomarix::ClaMat");
const rb_data_type_t claLamDataType =
    wrapper::dataType<dravik::cla::laminate>("Pelomarix::ClaLam");
const rb_data_type_t claLoadDataType =
    wrapper::dataType<dravik::cla::load>("Pelomarix::ClaLoad");

VALUE wrapCla(wrapper::call& c, dravik::cla::dataBase* p) {
    return c.wrap(cClaDb, claDbDataType, p);
}

VALUE wrapCla(wrapper::call& c, dravik::cla::material* p) {
    return c.wrap(cClaMat, claMatDataType, p);
}

VALUE wrapCla(wrapper::call& c, dravik::cla::laminate* p) {
    return c.wrap(cClaLam, claLamDataType, p);
}

VALUE wrapCla(wrapper::call& c, dravik::cla::load* p) {
    return c.wrap(cClaLoad, claLoadDataType, p);
}

namespace {

// The progress texts go to the process's standard output as plain
// characters. The class has no allocator, so that Ruby's own allocate cannot
// make an object without its core object; the global is set before the
// methods are registered.
void defineClass(const char* name, VALUE& klass, void (*defineMethods)(VALUE)) {
    std::fputs("   Creating Class \"", stdout);
    std::fputs(name, stdout);
    std::fputs("\"...", stdout);
    klass = rb_define_class_under(mPelomarix, name, rb_cObject);
    rb_undef_alloc_func(klass);
    defineMethods(klass);
    std::fputs(" finished.\n", stdout);
}

} // namespace

void Init_Pelomarix_CLA() {
    cClaLam = Qnil;
    cComplex = Qnil;
    cClaLoad = Qnil;
    cClaMat = Qnil;
    cClaDb = Qnil;

    defineClass("ClaDb", cClaDb, defineClaDbMethods);
    defineClass("ClaMat", cClaMat, defineClaMatMethods);
    defineClass("ClaLam", cClaLam, defineClaLamMethods);
    defineClass("ClaLoad", cClaLoad, defineClaLoadMethods);
    std::fflush(stdout);

    std::fputs("      Modifying Module \"Ulmek\"...", stdout);
    defineUlmekClaFunctions(mUlmek);
    std::fputs(" finished.\n", stdout);
    std::fflush(stdout);
}
