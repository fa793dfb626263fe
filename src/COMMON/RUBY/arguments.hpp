#ifndef DRAVIK_COMMON_RUBY_ARGUMENTS_HPP
#define DRAVIK_COMMON_RUBY_ARGUMENTS_HPP

// Converters of Ruby arguments into library values, and silent tests.
//
// A converter args::convert(value, target, wrapper text, argument name, ok)
// fills the target when the value is of its kind. Otherwise it prints two
// lines ("Error in function W :", then three blanks, the quoted argument
// name and the converter's tail), clears ok and returns: a converter never
// throws for a bad argument, so that a wrapper reports all its bad arguments
// in one call before args::checkErrOk stops it. A converter never sets ok.
//
// A silent test args::checkConversion(value, target) answers whether the
// converter of the same type would take the value; it prints nothing and
// never writes its target (the target only selects the overload).
//
// Converters decide by the Ruby type of the value and, for wrapped objects,
// by its class and data type; they call no Ruby conversion method unless
// stated. Each family lives in its own source (argumentsObjects,
// argumentsNumbers, argumentsTexts, ...).

#include <ruby.h>

#include <complex>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace dravik {
class result;
class resKeyList;
class group;
namespace common {
class coordSys;
class dataBase;
} // namespace common
namespace algebra {
class vector3;
class matrix3;
class vectorN;
} // namespace algebra
} // namespace dravik

namespace args {

// Stops the wrapper when ok is false: prints "Problems detected in W", its
// trace, and throws a dravik::err.
void checkErrOk(const char* functionText, bool& ok);

// Source paths printed in the traces of the converters and of the silent
// tests.
const char* convertSourcePath();
const char* checkSourcePath();
// The trace of a converter, or of a silent test, that failed: called in its
// catch (...) handler with the handler's line.
[[noreturn]] void traceConvert(const char* functionText, int line);
[[noreturn]] void traceCheck(const char* functionText, int line);

// The trace of a converter or silent test, called inside a catch (...)
// handler: rethrows a Ruby exit untouched, else prints the library's trace
// with an empty message and throws a dravik::err.
[[noreturn]] void traceFailure(const char* functionText, const char* sourcePath, int line);

// The two report lines of a rejected argument; clears ok.
void report(const char* functionText, const char* argName, const char* tail, bool& ok);

// Shared readings of one Ruby value, calling nothing in Ruby.
// An Integer held immediately and within the 32-bit range.
bool isInt32(VALUE v, int& value);
// A String handed on as a C text, whole. A zero byte would end the text
// there, and a file name, key or card text would name something else than
// the script gave: a String that holds one is refused. The first form only
// answers false, text untouched; the second also reports it ("\"argName\"
// argument holds a zero byte.") and clears ok.
bool textOf(VALUE v, std::string& text);
bool textOf(VALUE v, std::string& text, const char* functionText, const char* argName, bool& ok);
extern const char* const zeroByteTail;
// The texts of the elements of one argument (an Array, a Hash, the fields of
// cards), read with the second textOf: the argument is refused once, however
// many of its texts hold a zero byte, each of them clearing ok.
class argumentTexts {
public:
    argumentTexts(const char* function, const char* name, bool& okFlag)
        : functionText(function), argName(name), ok(okFlag) {}
    bool read(VALUE v, std::string& text);
    const char* function() const { return functionText; }
    const char* name() const { return argName; }
    bool& okFlag() const { return ok; }

private:
    const char* functionText;
    const char* argName;
    bool& ok;
    bool reported = false;
};
// A sub-layer id given by a script: 0 to 127. Sub-layer ids are signed 8-bit
// numbers, so a larger one would come back negative, under a key that no
// reader can name. An id outside is refused with the tail of the character
// converter.
inline bool isSubLayerId(long v) { return v >= 0 && v <= 127; }
extern const char* const subLayerIdTail;

// Ruby's class of complex numbers.
VALUE getComplexClass();

// Wrapped objects. The core object of v when v is a wrapped object of exactly
// the class klass (Ruby's "instance_of?", asked under protection), of the data
// type `type` and with its pointer set; else null. A nil klass (class not
// registered) matches nothing.
void* instanceData(VALUE v, VALUE klass, const rb_data_type_t& type);
// The same for klass or a subclass of it (rb_obj_is_kind_of).
void* kindData(VALUE v, VALUE klass, const rb_data_type_t& type);

void convert(VALUE& v, dravik::result*& target, const char* functionText, const char* argName,
             bool& ok);
bool checkConversion(VALUE& v, dravik::result*& target);
void convert(VALUE& v, dravik::resKeyList*& target, const char* functionText, const char* argName,
             bool& ok);
bool checkConversion(VALUE& v, dravik::resKeyList*& target);
void convert(VALUE& v, dravik::group*& target, const char* functionText, const char* argName,
             bool& ok);
bool checkConversion(VALUE& v, dravik::group*& target);
void convert(VALUE& v, dravik::common::coordSys*& target, const char* functionText,
             const char* argName, bool& ok);
bool checkConversion(VALUE& v, dravik::common::coordSys*& target);
// A model database: an object of DataBase or of any subclass (NastranDb,
// SamcefDb) that wraps one.
void convert(VALUE& v, dravik::common::dataBase*& target, const char* functionText,
             const char* argName, bool& ok);
bool checkConversion(VALUE& v, dravik::common::dataBase*& target);

// Numbers, booleans and characters.
void convert(VALUE& v, double& target, const char* functionText, const char* argName, bool& ok);
void convert(VALUE& v, float& target, const char* functionText, const char* argName, bool& ok);
void convert(VALUE& v, int& target, const char* functionText, const char* argName, bool& ok);
void convert(VALUE& v, bool& target, const char* functionText, const char* argName, bool& ok);
void convert(VALUE& v, char& target, const char* functionText, const char* argName, bool& ok);
bool checkConversion(VALUE& v, double& target);
bool checkConversion(VALUE& v, float& target);
bool checkConversion(VALUE& v, int& target);
bool checkConversion(VALUE& v, bool& target);
bool checkNil(VALUE& v);
// A complex number: Ruby's Complex whose two parts are Floats.
void convert(VALUE& v, std::complex<float>& target, const char* functionText, const char* argName,
             bool& ok);
bool checkConversion(VALUE& v, std::complex<float>& target);

// Texts.
void convert(VALUE& v, std::string& target, const char* functionText, const char* argName,
             bool& ok);
// The same, for one of the texts of an argument that holds several.
void convert(VALUE& v, std::string& target, argumentTexts& texts);
bool checkConversion(VALUE& v, std::string& target);
// A Symbol's name; a String is taken too, with a warning printed once per
// process.
void symConvert(VALUE& v, std::string& target, const char* functionText, const char* argName,
                bool& ok);

// The names of the element-related coordinate systems ("elemCS" -1,
// "nodeCS" -2, "matCS" -3, "plyCS" -4, "elemIJK" -5, "lamCS" -6): false for
// any other text.
bool elementCsId(const std::string& name, int& id);

// Algebra values: Arrays of Floats.
void convert(VALUE& v, dravik::algebra::vectorN& target, const char* functionText,
             const char* argName, bool& ok);
void convert(VALUE& v, dravik::algebra::vector3& target, const char* functionText,
             const char* argName, bool& ok);
void convert(VALUE& v, dravik::algebra::matrix3& target, const char* functionText,
             const char* argName, bool& ok);
bool checkConversion(VALUE& v, dravik::algebra::vector3& target);
bool checkConversion(VALUE& v, dravik::algebra::matrix3& target);

// Sets: one element, an Array of elements, or nil. The target is emptied first.
void convert(VALUE& v, std::set<int>& target, const char* functionText, const char* argName,
             bool& ok);
void convert(VALUE& v, std::set<std::string>& target, const char* functionText,
             const char* argName, bool& ok);
bool checkConversion(VALUE& v, std::set<int>& target);
bool checkConversion(VALUE& v, std::set<std::string>& target);

// A layer or sub-layer name given by a script. layerFromName answers false for
// a text that names no layer (its caller refuses it: filed or selected under
// "NONE" it would be lost); subLayerFromName raises as the library refuses an
// unknown sub-layer name. Where the look-up raises, the line that names the
// text is printed before the failure passes on (result::key::noLayerName,
// noSubLayerName).
bool layerFromName(const std::string& name, int& id);
char subLayerFromName(const std::string& name);

// Layer and sub-layer selections: ids and names, alone or in an Array, or nil.
void convertLayerList(VALUE& v, std::set<int>& target, const char* functionText,
                      const char* argName, bool& ok);
void convertSubLayerList(VALUE& v, std::set<char>& target, const char* functionText,
                         const char* argName, bool& ok);
// A renumbering of sub-layer ids, a Hash(int,int) whose new ids are sub-layer
// ids (each other one reported with the character converter's tail).
void convertSubLayerMapping(VALUE& v, std::map<int, int>& target, const char* functionText,
                            const char* argName, bool& ok);

// Hashes. The target is emptied first.
void convert(VALUE& v, std::map<int, int>& target, const char* functionText, const char* argName,
             bool& ok);
void convert(VALUE& v, std::map<std::string, std::string>& target, const char* functionText,
             const char* argName, bool& ok);
void convert(VALUE& v, std::map<std::string, float>& target, const char* functionText,
             const char* argName, bool& ok);
void convert(VALUE& v, std::map<std::string, const dravik::group*>& target,
             const char* functionText, const char* argName, bool& ok);
bool checkConversion(VALUE& v, std::map<std::string, const dravik::group*>& target);
// The combination list [[factor, attachment name, load case name], ...].
void convert(VALUE& v, std::map<std::pair<std::string, std::string>, float>& target,
             const char* functionText, const char* argName, bool& ok);

// Arrays: one element or an Array of elements. The target is emptied first.
void convert(VALUE& v, std::vector<int>& target, const char* functionText, const char* argName,
             bool& ok);
void convert(VALUE& v, std::vector<float>& target, const char* functionText, const char* argName,
             bool& ok);
void convert(VALUE& v, std::vector<double>& target, const char* functionText,
             const char* argName, bool& ok);
void convert(VALUE& v, std::vector<const dravik::result*>& target, const char* functionText,
             const char* argName, bool& ok);
void convert(VALUE& v, std::vector<const dravik::group*>& target, const char* functionText,
             const char* argName, bool& ok);
void convert(VALUE& v, std::vector<bool>& target, const char* functionText, const char* argName,
             bool& ok);
void convert(VALUE& v, std::vector<std::complex<float>>& target, const char* functionText,
             const char* argName, bool& ok);
void convert(VALUE& v, std::vector<std::string>& target, const char* functionText,
             const char* argName, bool& ok);
bool checkConversion(VALUE& v, std::vector<double>& target);
bool checkConversion(VALUE& v, std::vector<float>& target);
bool checkConversion(VALUE& v, std::vector<int>& target);
bool checkConversion(VALUE& v, std::vector<const dravik::result*>& target);
bool checkConversion(VALUE& v, std::vector<const dravik::group*>& target);
bool checkConversion(VALUE& v, std::vector<std::complex<float>>& target);
bool checkConversion(VALUE& v, std::vector<std::string>& target);

} // namespace args

#endif
