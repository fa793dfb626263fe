#ifndef DRAVIK_SAMCEF_RUBY_SAMCEFCLASSES_HPP
#define DRAVIK_SAMCEF_RUBY_SAMCEFCLASSES_HPP

// The Ruby class SamcefDb: a DataBase whose objects each own one Samcef
// model database.

#include <ruby.h>

#include <set>

namespace dravik {
namespace samcef {
class dataBase;
} // namespace samcef
} // namespace dravik

extern VALUE cSamcefDb;
extern const rb_data_type_t samcefDbDataType;

// The methods of SamcefDb, in the order of the class table.
void defineSamcefDbMethods();
// The Samcef function of the module Ulmek.
void defineSamcefUlmekFunctions();

namespace args {
// A receiver of exactly the class SamcefDb.
void convert(VALUE& v, dravik::samcef::dataBase*& target, const char* functionText,
             const char* argName, bool& ok);
// Material ids given by id or by Samcef material name (looked up in db, which
// may be null: names are then refused).
void convertMaterials(VALUE& AVal, std::set<int>& aVal, dravik::samcef::dataBase* db,
                      const char* functionText, const char* argName, bool& ok);
} // namespace args

#endif
