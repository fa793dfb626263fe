#ifndef DRAVIK_NASTRAN_RUBY_NASTRANCLASSES_HPP
#define DRAVIK_NASTRAN_RUBY_NASTRANCLASSES_HPP

// The Ruby class NastranDb: a DataBase whose objects each own one Nastran
// model database.

#include <ruby.h>

namespace dravik {
namespace nastran {
class dataBase;
} // namespace nastran
} // namespace dravik

extern VALUE cNastranDb;
extern const rb_data_type_t nastranDbDataType;

// The methods of NastranDb besides new and initialize.
void defineNastranDbMethods();

namespace args {
// A receiver of exactly the class NastranDb.
void convert(VALUE& v, dravik::nastran::dataBase*& target, const char* functionText,
             const char* argName, bool& ok);
} // namespace args

#endif
