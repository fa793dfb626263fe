// Converters and silent tests of the wrapped objects.

#include "COMMON/RUBY/arguments.hpp"
#include "COMMON/RUBY/classes.hpp"
#include "COMMON/RUBY/wrapper.hpp"

#include "COMMON/coordSys/coordSys.hpp"
#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/group/group.hpp"
#include "COMMON/result/resKeyList.hpp"
#include "COMMON/result/result.hpp"

namespace args {

void* instanceData(VALUE v, VALUE klass, const rb_data_type_t& type) {
    static ID instanceOf = 0;
    if (NIL_P(klass) || !RB_TYPE_P(v, T_DATA)) return nullptr;
    if (instanceOf == 0) instanceOf = rb_intern("instance_of?");
    // Ruby's own instance_of? compares the object's class; a script that
    // redefined it for the object is asked through a call.
    if (rb_method_basic_definition_p(CLASS_OF(v), instanceOf)) {
        if (rb_obj_class(v) != klass) return nullptr;
    } else if (wrapper::funcall(v, instanceOf, 1, &klass) != Qtrue) {
        return nullptr;
    }
    return wrapper::dataOf(v, type);
}

void* kindData(VALUE v, VALUE klass, const rb_data_type_t& type) {
    if (NIL_P(klass) || !RB_TYPE_P(v, T_DATA)) return nullptr;
    // A class found to descend from klass does so for good (a class keeps
    // its ancestors): the last one found is remembered, so that the methods
    // called on one database in a loop do not search its ancestors each
    // time. Singleton classes go with their object and are not remembered.
    static VALUE lastClass = Qnil;
    static VALUE lastKlass = Qnil;
    const VALUE own = CLASS_OF(v);
    if (own != lastClass || klass != lastKlass) {
        if (rb_obj_is_kind_of(v, klass) != Qtrue) return nullptr;
        if (!RB_FL_TEST(own, RUBY_FL_SINGLETON)) {
            lastClass = own;
            lastKlass = klass;
        }
    }
    return wrapper::dataOf(v, type);
}

void convert(VALUE& v, dravik::result*& target, const char* functionText, const char* argName,
             bool& ok) {
    try {
        if (void* p = instanceData(v, cResult, resultDataType))
            target = static_cast<dravik::result*>(p);
        else
            report(functionText, argName, "\" argument must be a Result object.", ok);
    } catch (...) {
        args::traceConvert("args::convert(result)", __LINE__);
    }
}

bool checkConversion(VALUE& v, dravik::result*&) {
    try {
        return instanceData(v, cResult, resultDataType) != nullptr;
    } catch (...) {
        args::traceCheck("args::checkConversion(result)", __LINE__);
    }
}

void convert(VALUE& v, dravik::resKeyList*& target, const char* functionText, const char* argName,
             bool& ok) {
    try {
        if (void* p = instanceData(v, cResKeyList, resKeyListDataType))
            target = static_cast<dravik::resKeyList*>(p);
        else
            report(functionText, argName, "\" argument must be a ResKeyList object.", ok);
    } catch (...) {
        args::traceConvert("args::convert(resKeyList)", __LINE__);
    }
}

bool checkConversion(VALUE& v, dravik::resKeyList*&) {
    try {
        return instanceData(v, cResKeyList, resKeyListDataType) != nullptr;
    } catch (...) {
        args::traceCheck("args::checkConversion(resKeyList)", __LINE__);
    }
}

void convert(VALUE& v, dravik::group*& target, const char* functionText, const char* argName,
             bool& ok) {
    try {
        if (void* p = instanceData(v, cGroup, groupDataType))
            target = static_cast<dravik::group*>(p);
        else
            report(functionText, argName, "\" argument must be a Group object.", ok);
    } catch (...) {
        args::traceConvert("args::convert(group)", __LINE__);
    }
}

bool checkConversion(VALUE& v, dravik::group*&) {
    try {
        return instanceData(v, cGroup, groupDataType) != nullptr;
    } catch (...) {
        args::traceCheck("args::checkConversion(group)", __LINE__);
    }
}

void convert(VALUE& v, dravik::common::coordSys*& target, const char* functionText,
             const char* argName, bool& ok) {
    try {
        if (void* p = instanceData(v, cCoordSys, coordSysDataType))
            target = static_cast<dravik::common::coordSys*>(p);
        else
            report(functionText, argName, "\" argument must be a CoordSys object.", ok);
    } catch (...) {
        args::traceConvert("args::convert(coordSys)", __LINE__);
    }
}

bool checkConversion(VALUE& v, dravik::common::coordSys*&) {
    try {
        return instanceData(v, cCoordSys, coordSysDataType) != nullptr;
    } catch (...) {
        args::traceCheck("args::checkConversion(coordSys)", __LINE__);
    }
}

// Ruby's default new makes plain objects of DataBase: they are no data
// objects and wrap no database.
void convert(VALUE& v, dravik::common::dataBase*& target, const char* functionText,
             const char* argName, bool& ok) {
    try {
        if (!RB_TYPE_P(v, T_DATA))
            report(functionText, argName, "\" argument must be a Specific DataBase object.", ok);
        else if (void* p = kindData(v, cDataBase, dataBaseDataType))
            target = static_cast<dravik::common::dataBase*>(p);
        else
            report(functionText, argName, "\" argument must be a DataBase object.", ok);
    } catch (...) {
        args::traceConvert("args::convert(dataBase)", __LINE__);
    }
}

bool checkConversion(VALUE& v, dravik::common::dataBase*&) {
    try {
        return kindData(v, cDataBase, dataBaseDataType) != nullptr;
    } catch (...) {
        args::traceCheck("args::checkConversion(dataBase)", __LINE__);
    }
}

} // namespace args
