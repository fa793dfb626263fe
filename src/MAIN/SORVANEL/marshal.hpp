#ifndef PELOMARIX_MAIN_SORVANEL_MARSHAL_HPP
#define PELOMARIX_MAIN_SORVANEL_MARSHAL_HPP

// The entry points of the bridge library: spreadsheet macros start an
// embedded Ruby interpreter, load and require Ruby code and call Ruby
// methods with Automation values. No exception leaves them.

#include <cstdint>

#include "MAIN/SORVANEL/oleauto.hpp"

#if defined(_WIN32)
#define SORVANEL_EXPORT __declspec(dllexport)
#if !defined(_WIN64)
#define SORVANEL_CALL __stdcall
#else
#define SORVANEL_CALL
#endif
#else
#define SORVANEL_EXPORT __attribute__((visibility("default")))
#define SORVANEL_CALL
#endif

extern "C" {

// Starts the interpreter once (later calls do nothing and give 0) and
// requires "win32ole". 0 when the interpreter runs, -1 when it could not be
// started.
SORVANEL_EXPORT std::int32_t SORVANEL_CALL RubyInit(void);

// Runs the Ruby file named by the string value (again at every call), as
// Ruby's load does (a relative name not found along the load path is taken
// from the current directory), or requires the library. A Ruby error is
// reported on Ruby's $stderr. Both give -1 in every case.
SORVANEL_EXPORT std::int32_t SORVANEL_CALL RubyLoad(dravik::ole::variant* name);
SORVANEL_EXPORT std::int32_t SORVANEL_CALL RubyRequire(dravik::ole::variant* name);

// Evaluates the receiver text, calls its public method named by the method
// value with the elements of the arguments array (none when it is not an
// array) and puts the outcome into result. 0 once the call was made or
// refused: a Ruby error (reported on $stderr) or an argument that did not
// convert (described in "debug.log") gives a VT_ERROR result. -1 when the
// interpreter is not started or the bridge itself failed.
SORVANEL_EXPORT std::int32_t SORVANEL_CALL RubyCallMethod(dravik::ole::variant* receiver,
                                                          dravik::ole::variant* method,
                                                          dravik::ole::variant* arguments,
                                                          dravik::ole::variant* result);
}

#endif
