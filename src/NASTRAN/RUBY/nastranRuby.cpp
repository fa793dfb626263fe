// Registration of the Nastran database class NastranDb, its objects and the
// converter of its receivers.

#include "NASTRAN/RUBY/nastranClasses.hpp"

#include "COMMON/RUBY/arguments.hpp"
#include "COMMON/RUBY/classes.hpp"
#include "COMMON/RUBY/wrapper.hpp"

#include "NASTRAN/dataBase/dataBase.hpp"

#include <cstdio>

VALUE cNastranDb = Qnil;

// The data pointer is the database as a dravik::common::dataBase*, which the
// DataBase methods read as such; the NastranDb methods cast it back.
void cNastranDb_free(void* p) {
    delete static_cast<dravik::common::dataBase*>(p);
}

const rb_data_type_t nastranDbDataType = wrapper::dataType<dravik::nastran::dataBase>(
    "Pelomarix::NastranDb", cNastranDb_free, &dataBaseDataType);

namespace args {

void convert(VALUE& v, dravik::nastran::dataBase*& target, const char* functionText,
             const char* argName, bool& ok) {
    try {
        if (void* p = instanceData(v, cNastranDb, nastranDbDataType))
            target = static_cast<dravik::nastran::dataBase*>(
                static_cast<dravik::common::dataBase*>(p));
        else
            report(functionText, argName, "\" argument must be a NastranDb object.", ok);
    }
    ARGS_CONVERT_TRACE("args::convert(nastran::dataBase)")
}

} // namespace args

namespace {

VALUE cNastranDb_new(VALUE) {
    return PELOMARIX_WRAP("cNastranDb_new", [&](wrapper::call& c) {
        dravik::common::dataBase* db =
            c.adopt<dravik::common::dataBase>(new dravik::nastran::dataBase());
        return c.wrap(cNastranDb, nastranDbDataType, db);
    });
}

// Any other object than a data object is refused with Ruby's TypeError.
VALUE cNastranDb_init(VALUE self) {
    if (!RB_TYPE_P(self, T_DATA)) rb_check_type(self, T_DATA);
    return self;
}

} // namespace

void Init_Pelomarix_NASTRAN() {
    cNastranDb = Qnil;
    std::printf("   NASTRAN preferences:\n      Creating Class \"NastranDb\"...");
    std::fflush(stdout);
    cNastranDb = rb_define_class_under(mPelomarix, "NastranDb", cDataBase);
    // Every object is made by new, with its database: Ruby's allocate would
    // make one without.
    rb_undef_alloc_func(cNastranDb);
    rb_define_singleton_method(cNastranDb, "new", cNastranDb_new, 0);
    rb_define_method(cNastranDb, "initialize", cNastranDb_init, 0);
    defineNastranDbMethods();
    std::printf(" finished.\n");
    std::fflush(stdout);
}
