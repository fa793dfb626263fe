// Registration of the Samcef database class SamcefDb and of the Samcef
// function of the module Ulmek.

#include "SAMCEF/RUBY/samcefClasses.hpp"

#include "COMMON/RUBY/classes.hpp"

#include <cstdio>

VALUE cSamcefDb = Qnil;

void Init_Pelomarix_SAMCEF() {
    cSamcefDb = Qnil;
    std::printf("   SAMCEF preferences:\n      Creating Class \"SamcefDb\"...");
    std::fflush(stdout);
    cSamcefDb = rb_define_class_under(mPelomarix, "SamcefDb", cDataBase);
    // Every object is made by new, with its database: Ruby's allocate would
    // make one without.
    rb_undef_alloc_func(cSamcefDb);
    defineSamcefDbMethods();
    std::printf(" finished.\n      Modifying Module \"Ulmek\"...");
    std::fflush(stdout);
    defineSamcefUlmekFunctions();
    std::printf(" finished.\n");
    std::fflush(stdout);
}
