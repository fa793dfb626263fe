#ifndef DRAVIK_CLA_RUBY_CLACLASSES_HPP
#define DRAVIK_CLA_RUBY_CLACLASSES_HPP

// Class objects, data types and method registrations of the laminate classes
// ClaDb, ClaMat, ClaLam and ClaLoad.
//
// Each Ruby object of these classes owns exactly one core object (a
// laminate database, material, laminate or load) on the heap, deleted by the
// class's free function when Ruby collects the object. Objects are always
// made with the class global of their class, never with the receiver's
// class, so that new and clone called through a subclass still give an
// object of the laminate class itself; the converters accept exactly these
// classes.

#include <ruby.h>

namespace wrapper {
class call;
} // namespace wrapper

namespace dravik {
namespace cla {
class dataBase;
class material;
class laminate;
class load;
} // namespace cla
} // namespace dravik

// Nil until Init_Pelomarix_CLA has run.
extern VALUE cClaDb;
extern VALUE cClaMat;
extern VALUE cClaLam;
extern VALUE cClaLoad;

void cClaDb_free(void* p);
void cClaMat_free(void* p);
void cClaLam_free(void* p);
void cClaLoad_free(void* p);

extern const rb_data_type_t claDbDataType;
extern const rb_data_type_t claMatDataType;
extern const rb_data_type_t claLamDataType;
extern const rb_data_type_t claLoadDataType;

// A new Ruby object of the laminate class of p, owning p. p is one the call
// made (c.make) or takes over here; it is deleted with the call's other
// objects when wrapping fails.
VALUE wrapCla(wrapper::call& c, dravik::cla::dataBase* p);
VALUE wrapCla(wrapper::call& c, dravik::cla::material* p);
VALUE wrapCla(wrapper::call& c, dravik::cla::laminate* p);
VALUE wrapCla(wrapper::call& c, dravik::cla::load* p);

// Method registrations of the classes, in the order of their method lists
// (each registers the singleton new first). Run by Init_Pelomarix_CLA.
void defineClaDbMethods(VALUE klass);
void defineClaMatMethods(VALUE klass);
void defineClaLoadMethods(VALUE klass);
// The identifier functions convertIdfierToString and convertStringToIdfier
// of the module Ulmek.
void defineUlmekClaFunctions(VALUE module);

#endif
