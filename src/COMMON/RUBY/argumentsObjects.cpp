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
    if (wrapper::funcall(v, instanceOf, 1, &klass) != Qtrue) return nullptr;
    return wrapper::dataOf(v, type);
}

void* kindData(VALUE v, VALUE klass, const rb_data_type_t& type) {
    if (NIL_P(klass) || !RB_TYPE_P(v, T_DATA)) return nullptr;
    if (rb_obj_is_kind_of(v, klass) != Qtrue) return nullptr;
    return wrapper::dataOf(v, type);
}

void convert(VALUE& v, dravik::result*& target, const char* functionText, const char* argName,
             bool& ok) {
    try {
        if (void* p = instanceData(v, cResult, resultDataType))
            target = static_cast<dravik::result*>(p);
        else
            report(functionText, argName, "\" argument must be a Result object.", ok);
    }
    ARGS_CONVERT_TRACE("args::convert(result)")
}

bool checkConversion(VALUE& v, dravik::result*&) {
    try {
        return instanceData(v, cResult, resultDataType) != nullptr;
    }
    ARGS_CHECK_TRACE("args::checkConversion(result)")
}

void convert(VALUE& v, dravik::resKeyList*& target, const char* functionText, const char* argName,
             bool& ok) {
    try {
        if (void* p = instanceData(v, cResKeyList, resKeyListDataType))
            target = static_cast<dravik::resKeyList*>(p);
        else
            report(functionText, argName, "\" argument must be a ResKeyList object.", ok);
    }
    ARGS_CONVERT_TRACE("args::convert(resKeyList)")
}

bool checkConversion(VALUE& v, dravik::resKeyList*&) {
    try {
        return instanceData(v, cResKeyList, resKeyListDataType) != nullptr;
    }
    ARGS_CHECK_TRACE("args::checkConversion(resKeyList)")
}

void convert(VALUE& v, dravik::group*& target, const char* functionText, const char* argName,
             bool& ok) {
    try {
        if (void* p = instanceData(v, cGroup, groupDataType))
            target = static_cast<dravik::group*>(p);
        else
            report(functionText, argName, "\" argument must be a Group object.", ok);
    }
    ARGS_CONVERT_TRACE("args::convert(group)")
}

bool checkConversion(VALUE& v, dravik::group*&) {
    try {
        return instanceData(v, cGroup, groupDataType) != nullptr;
    }
    ARGS_CHECK_TRACE("args::checkConversion(group)")
}

void convert(VALUE& v, dravik::common::coordSys*& target, const char* functionText,
             const char* argName, bool& ok) {
    try {
        if (void* p = instanceData(v, cCoordSys, coordSysDataType))
            target = static_cast<dravik::common::coordSys*>(p);
        else
            report(functionText, argName, "\" argument must be a CoordSys object.", ok);
    }
    ARGS_CONVERT_TRACE("args::convert(coordSys)")
}

bool checkConversion(VALUE& v, dravik::common::coordSys*&) {
    try {
        return instanceData(v, cCoordSys, coordSysDataType) != nullptr;
    }
    ARGS_CHECK_TRACE("args::checkConversion(coordSys)")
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
    }
    ARGS_CONVERT_TRACE("args::convert(dataBase)")
}

bool checkConversion(VALUE& v, dravik::common::dataBase*&) {
    try {
        return kindData(v, cDataBase, dataBaseDataType) != nullptr;
    }
    ARGS_CHECK_TRACE("args::checkConversion(dataBase)")
}

} // namespace args
