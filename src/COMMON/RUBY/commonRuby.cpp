// Registration of the module Pelomarix and of its common classes.

#include "COMMON/RUBY/classes.hpp"
#include "COMMON/RUBY/wrapper.hpp"

#include "COMMON/coordSys/coordSys.hpp"
#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/group/group.hpp"
#include "COMMON/result/resKeyList.hpp"

#include <iostream>

VALUE mPelomarix = Qnil;
VALUE mUlmek = Qnil;
VALUE cGroup = Qnil;
VALUE cResult = Qnil;
VALUE cResKeyList = Qnil;
VALUE cCoordSys = Qnil;
VALUE cDataBase = Qnil;
VALUE cComplex = Qnil;

const rb_data_type_t resKeyListDataType =
    wrapper::dataType<dravik::resKeyList>("Pelomarix::ResKeyList");

void cGroup_free(void* p) {
    const dravik::group* grp = static_cast<const dravik::group*>(p);
    wrapper::forgetHeld(grp);
    delete grp;
}
const rb_data_type_t groupDataType =
    wrapper::dataType<dravik::group>("Pelomarix::Group", cGroup_free);

const rb_data_type_t coordSysDataType =
    wrapper::dataType<dravik::common::coordSys>("Pelomarix::CoordSys");

const rb_data_type_t dataBaseDataType =
    wrapper::dataType<dravik::common::dataBase>("Pelomarix::DataBase", nullptr);

namespace {

// A class of wrapped objects. The global is set before the methods are
// registered, as they read it. A class whose objects all come from the
// extension gets no allocator, so that Ruby's own allocate cannot make an
// object without its core object. DataBase keeps Ruby's: its objects are
// made by its subclasses, and a plain object that Ruby's new makes of it is
// refused by every method.
void defineClass(const char* name, VALUE& klass, void (*defineMethods)(),
                 bool undefAllocator = true) {
    dravik::out() << "   Creating Class \"" << name << "\"...";
    klass = rb_define_class_under(mPelomarix, name, rb_cObject);
    if (undefAllocator) rb_undef_alloc_func(klass);
    if (defineMethods != nullptr) defineMethods();
    dravik::out() << " finished." << std::endl;
}

} // namespace

void Init_Pelomarix_COMMON() {
    cComplex = Qnil;
    cGroup = Qnil;
    cDataBase = Qnil;
    cCoordSys = Qnil;
    mUlmek = Qnil;
    cResult = Qnil;
    cResKeyList = Qnil;
    mPelomarix = Qnil;

    dravik::out() << "Initializing \"Pelomarix\" Module :" << std::endl;
    mPelomarix = rb_define_module("Pelomarix");

    defineClass("Group", cGroup, defineGroupMethods);
    defineClass("Result", cResult, defineResultMethods);
    defineClass("ResKeyList", cResKeyList, defineResKeyListMethods);

    dravik::out() << "   Creating Module \"Ulmek\"...";
    mUlmek = rb_define_module_under(mPelomarix, "Ulmek");
    defineUlmekFunctions();
    dravik::out() << " finished." << std::endl;

    defineClass("CoordSys", cCoordSys, defineCoordSysMethods);
    defineClass("DataBase", cDataBase, defineDataBaseMethods, false);
    dravik::out().flush();
}
