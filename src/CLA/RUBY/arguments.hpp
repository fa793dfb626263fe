#ifndef DRAVIK_CLA_RUBY_ARGUMENTS_HPP
#define DRAVIK_CLA_RUBY_ARGUMENTS_HPP

// Converters and silent tests of the laminate arguments: the wrapped
// laminate objects, identifiers, failure-criterion requests, lists of loads
// and of requests, and the argument lists of the ply-criterion methods.
// They follow the convention of COMMON/RUBY/arguments.hpp: a converter
// reports a value of the wrong kind on two lines and clears ok; structural
// errors inside composite values (an identifier Array of three elements) are
// raised at once as dravik::err.

#include <ruby.h>

#include <set>
#include <string>
#include <vector>

#include "COMMON/RUBY/arguments.hpp"

#include "CLA/RUBY/claClasses.hpp"
#include "CLA/util/femCalc.hpp"
#include "CLA/util/idfier.hpp"

namespace args {

// Wrapped objects: the core object that the Ruby object owns (never a copy)
// when the value is an object of exactly the class (a subclass is refused)
// wrapping a core object.
void convert(VALUE& v, dravik::cla::load*& target, const char* functionText, const char* argName,
             bool& ok);
void convert(VALUE& v, dravik::cla::laminate*& target, const char* functionText,
             const char* argName, bool& ok);
void convert(VALUE& v, dravik::cla::material*& target, const char* functionText,
             const char* argName, bool& ok);
void convert(VALUE& v, dravik::cla::dataBase*& target, const char* functionText,
             const char* argName, bool& ok);
bool checkConversion(VALUE& v, dravik::cla::load*& target);
bool checkConversion(VALUE& v, dravik::cla::laminate*& target);
bool checkConversion(VALUE& v, dravik::cla::material*& target);
bool checkConversion(VALUE& v, dravik::cla::dataBase*& target);

// Identifier: an Integer (32-bit; the integer alone), a String (the text
// alone), an Array [Integer, String] (both) or nil (neither). An Array of
// another length raises "Array must have two elements", any other value
// (an Integer outside 32 bits included) "invalid argument".
void convert(VALUE& v, dravik::cla::idfier& target, const char* functionText, const char* argName,
             bool& ok);

// Failure-criterion request: [name, criterion, "FI" | "RF" | "EQ"
// (, laminate allowables (, ply by ply))]. True when the request was filled;
// false, writing nothing, when it asks for a kind of value that its
// criterion does not define.
bool convert(VALUE& v, dravik::cla::femCalc::fiRfReq& target, const char* functionText,
             const char* argName, bool& ok);
bool checkConversion(VALUE& v, dravik::cla::femCalc::fiRfReq& target);

// One request or an Array of requests. A request that asks for a kind of
// value that its criterion does not define is reported (the result it names
// could not be made).
void convert(VALUE& v, std::vector<dravik::cla::femCalc::fiRfReq>& target,
             const char* functionText, const char* argName, bool& ok);

// One ClaLoad or an Array of ClaLoad objects.
void convert(VALUE& v, std::vector<const dravik::cla::load*>& target, const char* functionText,
             const char* argName, bool& ok);

// Argument lists of the ply-criterion methods, [DB, Criteria, FoS, LayerId...]
// or [Criteria, FoS, LayerId...], and the same without FoS. The database is
// null when the first element is no ClaDb. Both call args::checkErrOk.
void convert(VALUE& v, dravik::cla::dataBase*& db, std::vector<std::string>& criteria, float& fos,
             std::set<dravik::cla::idfier>& layers, const char* functionText, const char* argName,
             bool& ok);
void convert(VALUE& v, dravik::cla::dataBase*& db, std::vector<std::string>& criteria,
             std::set<dravik::cla::idfier>& layers, const char* functionText, const char* argName,
             bool& ok);

} // namespace args

#endif
