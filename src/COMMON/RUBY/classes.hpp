#ifndef DRAVIK_COMMON_RUBY_CLASSES_HPP
#define DRAVIK_COMMON_RUBY_CLASSES_HPP

// Module and class objects of the extension, the data types of the wrapped
// classes and the class registrations.
//
// Every global below holds Ruby's nil until its registration has run; the
// converters treat a nil class as matching nothing. The classes are also
// constants of Ruby (Pelomarix::Result ...), which keeps them alive.

#include <ruby.h>

extern VALUE mPelomarix;
extern VALUE mUlmek;
extern VALUE cGroup;
extern VALUE cResult;
extern VALUE cResKeyList;
extern VALUE cCoordSys;
extern VALUE cDataBase;
// Ruby's class of complex numbers, cached by args::getComplexClass.
extern VALUE cComplex;

// Data types of the wrapped classes (the Ruby object owns its core object,
// deleted by the free function when Ruby collects the object).
extern const rb_data_type_t resultDataType;
void cResult_free(void* p);
extern const rb_data_type_t resKeyListDataType;
extern const rb_data_type_t groupDataType;
void cGroup_free(void* p);
extern const rb_data_type_t coordSysDataType;
// The parent data type of the model databases of every solver (NastranDb,
// SamcefDb): their objects hold a dravik::common::dataBase*, read as such by
// the DataBase methods.
extern const rb_data_type_t dataBaseDataType;

// Class registrations, run by Init_Pelomarix in this order.
void Init_Pelomarix_COMMON();
void Init_Pelomarix_CLA();
void Init_Pelomarix_NASTRAN();
void Init_Pelomarix_SAMCEF();

// Method registrations of the classes, run by Init_Pelomarix_COMMON.
void defineResultMethods();
void defineGroupMethods();
void defineResKeyListMethods();
void defineUlmekFunctions();
void defineCoordSysMethods();
void defineDataBaseMethods();

#endif
