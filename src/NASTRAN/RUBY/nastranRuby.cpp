// Registration of the Nastran database class NastranDb and its objects.

#include "NASTRAN/RUBY/nastranClasses.hpp"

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

void Init_Pelomarix_NASTRAN() {
    cNastranDb = Qnil;
    std::printf("   NASTRAN preferences:\n      Creating Class \"NastranDb\"...");
    std::fflush(stdout);
    cNastranDb = rb_define_class_under(mPelomarix, "NastranDb", cDataBase);
    // Every object is made by new, with its database: Ruby's allocate would
    // make one without.
    rb_undef_alloc_func(cNastranDb);
    defineNastranDbMethods();
    std::printf(" finished.\n");
    std::fflush(stdout);
}
