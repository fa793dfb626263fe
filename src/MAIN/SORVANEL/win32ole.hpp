#ifndef PELOMARIX_MAIN_SORVANEL_WIN32OLE_HPP
#define PELOMARIX_MAIN_SORVANEL_WIN32OLE_HPP

// Automation objects seen from Ruby: instances of the class WIN32OLE whose
// record holds one reference to the object's dispatch interface.

#include <ruby.h>

#include "MAIN/SORVANEL/oleauto.hpp"

namespace dravik {
namespace sorvanel {

// The record of a WIN32OLE instance; null when it holds no object. The record
// owns one reference to the interface it holds.
struct oledata {
    ole::dispatch* dispatchInterface;
};

// The data type of the records; instances of WIN32OLE and of its subclasses
// carry it.
extern const rb_data_type_t oleDataType;

// A new instance of klass around a record holding no object.
VALUE fole_s_allocate(VALUE klass);
// Releases the interface the record of self holds, stores p (whose reference
// the caller hands over) and returns self. Raises TypeError when self is not
// a WIN32OLE instance.
VALUE ole_set_member(VALUE self, ole::dispatch* p);
// fole_s_allocate then ole_set_member; adds no reference.
VALUE create_win32ole_object(VALUE klass, ole::dispatch* p);
// The collector's free function of the records.
void ole_free(void* record);
// The record of v, or null when v is not a WIN32OLE instance. Raises nothing.
oledata* oleRecordOf(VALUE v);

// Where no OLE extension exists, defines the class WIN32OLE itself (records
// as above, nothing to invoke) and marks "win32ole" as loaded, so that
// scripts can hold, pass and return Automation objects. Runs under
// protection; false when the interpreter refused.
bool defineWin32oleClass();

} // namespace sorvanel
} // namespace dravik

#endif
