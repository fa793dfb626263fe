// Converters of the Samcef arguments: SamcefDb receivers and material lists.

#include "SAMCEF/RUBY/samcefClasses.hpp"

#include "COMMON/RUBY/arguments.hpp"
#include "COMMON/RUBY/classes.hpp"
#include "COMMON/util/err.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"

#include <iostream>
#include <string>

namespace args {

// Leaves target as it was when v is not a SamcefDb, and reports the argument. The pointer goes
// back through common::dataBase before the step down to samcef::dataBase, because a void pointer
// may only be turned back into the type it was made from.
void convert(VALUE& v, dravik::samcef::dataBase*& target, const char* functionText,
             const char* argName, bool& ok) {
    try {
        if (void* p = instanceData(v, cSamcefDb, samcefDbDataType))
            target = static_cast<dravik::samcef::dataBase*>(
                static_cast<dravik::common::dataBase*>(p));
        else
            report(functionText, argName, "\" argument must be a SamcefDb object.", ok);
    } catch (...) {
        traceFailure("args::convert(samcef::dataBase)", DRAVIK_FILE, __LINE__);
    }
}

namespace {

// Names need the material table of a database; false (after the message)
// when there is none.
bool insertMaterialName(VALUE v, std::set<int>& ids, dravik::samcef::dataBase* db,
                        const char* functionText, const char* argName, bool& ok) {
    // A missing database returns false, which ends the walk over an Array. A name whose text
    // cannot be read still returns true, so the elements after it are converted as well.
    if (db == nullptr) {
        dravik::out() << "Error in function " << functionText << " :" << std::endl;
        dravik::out() << "   method valid for Samcef DataBase only!" << std::endl;
        ok = false;
        return false;
    }
    std::string name;
    if (textOf(v, name, functionText, argName, ok))
        ids.insert(db->getSamcefMatIdFromName(name));
    return true;
}

} // namespace

// Accepts an Integer id, a String name or an Array mixing both; ids given twice merge in the set.
// nil is valid and leaves the set empty without a message, so the caller has to give that case its
// meaning.
void convertMaterials(VALUE& AVal, std::set<int>& aVal, dravik::samcef::dataBase* db,
                      const char* functionText, const char* argName, bool& ok) {
    try {
        aVal.clear();
        int id = 0;
        if (isInt32(AVal, id)) {
            aVal.insert(id);
        } else if (RB_TYPE_P(AVal, T_STRING)) {
            insertMaterialName(AVal, aVal, db, functionText, argName, ok);
        } else if (RB_TYPE_P(AVal, T_ARRAY)) {
            // Nothing here calls into Ruby, so the Array cannot change under
            // the walk.
            for (long i = 0; i < RARRAY_LEN(AVal); ++i) {
                VALUE e = rb_ary_entry(AVal, i);
                if (isInt32(e, id))
                    aVal.insert(id);
                else if (RB_TYPE_P(e, T_STRING)) {
                    // Stops here because each further name would fail for the same reason and
                    // repeat the message. An element of a wrong type is reported and the walk goes
                    // on.
                    if (!insertMaterialName(e, aVal, db, functionText, argName, ok)) return;
                } else
                    report(functionText, argName,
                           "\" argument must be an Integer or an Array of integer objects.", ok);
            }
        } else if (!NIL_P(AVal)) {
            report(functionText, argName,
                   "\" argument must be an Integer, a String, or an Array of these objects.", ok);
        }
    } catch (...) {
        traceFailure("args::convertMaterials(VALUE &AVal,set<int> &aVal,...)", DRAVIK_FILE,
                     __LINE__);
    }
}

} // namespace args
