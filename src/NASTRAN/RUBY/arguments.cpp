// The converter of NastranDb receivers and arguments.

#include "NASTRAN/RUBY/nastranClasses.hpp"

#include "COMMON/RUBY/arguments.hpp"
#include "COMMON/util/err.hpp"

#include "NASTRAN/dataBase/dataBase.hpp"

namespace args {

// Only an object of exactly NastranDb wrapping a database: the data pointer
// is the database as a dravik::common::dataBase*, cast back here.
void convert(VALUE& v, dravik::nastran::dataBase*& target, const char* functionText,
             const char* argName, bool& ok) {
    try {
        if (void* p = instanceData(v, cNastranDb, nastranDbDataType))
            target =
                static_cast<dravik::nastran::dataBase*>(static_cast<dravik::common::dataBase*>(p));
        else
            report(functionText, argName, "\" argument must be a NastranDb object.", ok);
    } catch (...) {
        traceFailure("args::convert(nastran::dataBase)", DRAVIK_FILE, __LINE__);
    }
}

} // namespace args
