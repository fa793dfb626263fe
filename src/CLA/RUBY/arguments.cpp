// Converters of the laminate arguments.

#include "CLA/RUBY/arguments.hpp"
#include "CLA/RUBY/claClasses.hpp"

#include "COMMON/RUBY/wrapper.hpp"

#include "CLA/allowables/allowables.hpp"
#include "CLA/dataBase/dataBase.hpp"
#include "CLA/load/load.hpp"

#include <climits>
#include <string>

namespace args {

namespace {

// The core object of v when v is a wrapped object of exactly klass.
template <class T>
void convertObject(VALUE& v, T*& target, VALUE klass, const rb_data_type_t& type,
                   const char* functionText, const char* argName, const char* tail,
                   const char* traceText, bool& ok) {
    // A refusal leaves target as the caller set it, so a caller that goes on after a report must
    // have given the pointer a value first. The list converter for loads presets null for that
    // reason.
    try {
        if (void* p = instanceData(v, klass, type))
            target = static_cast<T*>(p);
        else
            report(functionText, argName, tail, ok);
    } catch (...) {
        // This call must not return. The bool functions of this namespace end their catch block
        // with the same call and have no return statement after it, so coming back would run off
        // their end.
        args::traceFailure(traceText, DRAVIK_FILE, __LINE__);
    }
}

// The kind of value a request names: 2 failure index, 3 reserve factor,
// 1 equivalent value, 0 none of them (case matters).
int requestKind(const std::string& name) {
    // checkConversion for a request spells out the same words and numbers itself, so a new kind
    // must be added there as well as here and in kindDefined.
    if (name == "FI") return 2;
    if (name == "RF") return 3;
    if (name == "EQ") return 1;
    return 0;
}

// Kind 0, an unknown word such as "fi", falls to the default and gives the same false as a known
// kind that the criterion lacks. Callers cannot tell the two cases apart.
bool kindDefined(int kind, int critId) {
    switch (kind) {
    case 1:
        return dravik::cla::allowables::isSdDefined(critId);
    case 2:
        return dravik::cla::allowables::isFiDefined(critId);
    case 3:
        return dravik::cla::allowables::isRfDefined(critId);
    default:
        return false;
    }
}

} // namespace

// The converters of the wrapped laminate classes.
void convert(VALUE& v, dravik::cla::load*& target, const char* functionText, const char* argName,
             bool& ok) {
    // The tail opens with a quotation mark because it closes the one around the argument name in
    // the reported text.
    convertObject(v, target, cClaLoad, claLoadDataType, functionText, argName,
                  "\" argument must be a CLA::Load object.", "args::convert(cla::load)", ok);
}

void convert(VALUE& v, dravik::cla::laminate*& target, const char* functionText,
             const char* argName, bool& ok) {
    convertObject(v, target, cClaLam, claLamDataType, functionText, argName,
                  "\" argument must be a CLA::Laminate object.", "args::convert(cla::laminate)",
                  ok);
}

void convert(VALUE& v, dravik::cla::material*& target, const char* functionText,
             const char* argName, bool& ok) {
    convertObject(v, target, cClaMat, claMatDataType, functionText, argName,
                  "\" argument must be a CLA::Material object.", "args::convert(cla::material)",
                  ok);
}

void convert(VALUE& v, dravik::cla::dataBase*& target, const char* functionText,
             const char* argName, bool& ok) {
    convertObject(v, target, cClaDb, claDbDataType, functionText, argName,
                  "\" argument must be a CLA::DataBase object.", "args::convert(cla::dataBase)",
                  ok);
}

void convert(VALUE& v, dravik::cla::idfier& target, const char* functionText, const char* argName,
             bool& ok) {
    static const char* const func = "args::convert(cla::idfier *)";
    // The branches test the Ruby type first and then hand each part to the plain integer or text
    // converter. Those may clear ok and come back, and setData still runs, so target means
    // something only while ok is true.
    try {
        if (RB_TYPE_P(v, T_ARRAY)) {
            if (RARRAY_LEN(v) != 2) DRAVIK_RAISE(func, "Array must have two elements");
            VALUE first = rb_ary_entry(v, 0);
            VALUE second = rb_ary_entry(v, 1);
            // Starting from the target's own integer means that a first element whose converter
            // writes nothing leaves that integer in place. convertLayers passes a fresh identifier
            // for each element, so no value travels from one layer to the next.
            int intId = target.intId;
            std::string strId;
            convert(first, intId, functionText, "ID[0]", ok);
            convert(second, strId, functionText, "ID[1]", ok);
            target.setData(intId, strId);
        } else if (FIXNUM_P(v)) {
            // Identifiers are 32-bit: a larger Integer is no identifier, as
            // a Bignum is not.
            const long n = FIX2LONG(v);
            // A Fixnum can be wider than an int on 64-bit platforms, so the range is tested on the
            // long before the int converter sees it. For example 3000000000 exceeds INT_MAX,
            // 2147483647, and raises here instead of being narrowed.
            if (n < INT_MIN || n > INT_MAX) DRAVIK_RAISE(func, "invalid argument");
            int intId = 0;
            convert(v, intId, functionText, argName, ok);
            target.setData(intId);
        } else if (RB_TYPE_P(v, T_STRING)) {
            std::string strId;
            convert(v, strId, functionText, argName, ok);
            target.setData(strId);
        } else if (NIL_P(v)) {
            // INT_MIN with an empty text is how an identifier with neither part is stored.
            target.setData(INT_MIN, std::string());
        } else {
            // Floats, symbols, booleans and Integers too large for a Fixnum end here.
            DRAVIK_RAISE(func, "invalid argument");
        }
    } catch (...) {
        args::traceFailure(func, DRAVIK_FILE, __LINE__);
    }
}

namespace {

// The texts of the requests of one argument, by their place in a request: a
// zero byte is refused once for each place, however many requests hold one.
struct requestTexts {
    // One reader per text place, shared by the requests of a list. The two optional flags at
    // places 3 and 4 are no texts and use the ordinary converter.
    argumentTexts place[3];
    requestTexts(const char* functionText, bool& ok)
        : place{{functionText, "Req[0]", ok}, {functionText, "Req[1]", ok},
                {functionText, "Req[2]", ok}} {}
};

// There are three outcomes. A wrong shape raises, a bad element is reported through ok while the
// work continues, and a kind that the criterion does not define returns false without touching ok.
// The caller has to deal with that false itself.
bool convertRequest(VALUE& v, dravik::cla::femCalc::fiRfReq& target, const char* functionText,
                    bool& ok, requestTexts& texts) {
    static const char* const func = "args::convert(cla::femCalc::fiRfReq &)";
    try {
        if (!RB_TYPE_P(v, T_ARRAY)) DRAVIK_RAISE(func, "invalid argument");
        const long n = RARRAY_LEN(v);
        // Places 0 to 2 are required, 3 and 4 optional.
        if (n < 3 || n > 5) DRAVIK_RAISE(func, "Array must have between three and five elements");

        std::string name, critName, kindName;
        VALUE e = rb_ary_entry(v, 0);
        convert(e, name, texts.place[0]);
        e = rb_ary_entry(v, 1);
        convert(e, critName, texts.place[1]);
        const int critId = dravik::cla::allowables::critType::getCritId(critName);
        e = rb_ary_entry(v, 2);
        convert(e, kindName, texts.place[2]);
        const int kind = requestKind(kindName);

        // The flags are reset for each request, so a three-element request after a five-element
        // one gets false for both and does not inherit the earlier values.
        bool laminateAllowables = false, plyByPly = false;
        if (n > 3) {
            e = rb_ary_entry(v, 3);
            convert(e, laminateAllowables, functionText, "Req[3]", ok);
        }
        if (n > 4) {
            e = rb_ary_entry(v, 4);
            convert(e, plyByPly, functionText, "Req[4]", ok);
        }
        // The test comes before fill so that a refused request leaves target unchanged, which
        // matters where one object is reused for a whole list.
        if (!kindDefined(kind, critId)) return false;
        target.fill(name, critId, kind, laminateAllowables, plyByPly);
        return true;
    } catch (...) {
        args::traceFailure(func, DRAVIK_FILE, __LINE__);
    }
}

} // namespace

bool convert(VALUE& v, dravik::cla::femCalc::fiRfReq& target, const char* functionText,
             const char* argName, bool& ok) {
    (void)argName;
    // argName is unused because the elements are reported under their own labels, Req[0] to
    // Req[4]. Callers must look at the returned bool as well as ok, since an undefined kind is not
    // reported here.
    requestTexts texts(functionText, ok);
    return convertRequest(v, target, functionText, ok, texts);
}

void convert(VALUE& v, std::vector<dravik::cla::femCalc::fiRfReq>& target,
             const char* functionText, const char* argName, bool& ok) {
    try {
        target.clear();
        dravik::cla::femCalc::fiRfReq req;
        requestTexts texts(functionText, ok);
        // One request and a list of requests are both Arrays, so the silent test decides between
        // them. A lone request with an unknown or undefined kind fails it and is walked as a list,
        // where its first element, a String or nil, raises "invalid argument".
        if (checkConversion(v, req)) {
            // The silent test lets a request through untested when its kind or criterion holds a
            // zero byte. The text readers refuse that text, and this condition keeps the request
            // out of the list when no defined kind results.
            if (convertRequest(v, req, functionText, ok, texts)) target.push_back(req);
        } else if (RB_TYPE_P(v, T_ARRAY)) {
            const long n = RARRAY_LEN(v);
            // An empty Array gives an empty list and no report.
            for (long i = 0; i < n; ++i) {
                VALUE e = rb_ary_entry(v, i);
                if (convertRequest(e, req, functionText, ok, texts)) {
                    target.push_back(req);
                } else {
                    // Dropping the request would leave the result it names
                    // silently missing from the outcome.
                    const std::string tail = "\" argument: request " + std::to_string(i) +
                                             " asks for a value that its criterion does not "
                                             "define.";
                    // The loop goes on after the report, so several undefined requests are each
                    // named by their zero-based position.
                    report(functionText, argName, tail.c_str(), ok);
                }
            }
        } else {
            report(functionText, argName, "\" argument must be an Array of fiRfReq objects.", ok);
        }
    } catch (...) {
        args::traceFailure("args::convert(VALUE &VReq,vector<fiRfReq*> &aVal,...)", DRAVIK_FILE,
                           __LINE__);
    }
}

void convert(VALUE& v, std::vector<const dravik::cla::load*>& target, const char* functionText,
             const char* argName, bool& ok) {
    try {
        // The pointers collected here belong to the Ruby objects, not to the vector. Those objects
        // must stay reachable for as long as the list is used.
        target.clear();
        dravik::cla::load* ld = nullptr;
        if (checkConversion(v, ld)) {
            convert(v, ld, functionText, "Load", ok);
            target.push_back(ld);
        } else if (RB_TYPE_P(v, T_ARRAY)) {
            const long n = RARRAY_LEN(v);
            for (long i = 0; i < n; ++i) {
                VALUE e = rb_ary_entry(v, i);
                // Without this reset a refused element would repeat the pointer of the one before
                // it. As it stands a refused element adds null, so the list must not be read once
                // ok is false.
                ld = nullptr;
                convert(e, ld, functionText, "Load", ok);
                target.push_back(ld);
            }
        } else {
            report(functionText, argName, "\" argument must be an Array of Load objects.", ok);
        }
    } catch (...) {
        args::traceFailure("args::convert(vector<const cla::load *>)", DRAVIK_FILE, __LINE__);
    }
}

namespace {

// The layers of a criteria list, from element `first` on.
void convertLayers(VALUE& v, long first, std::set<dravik::cla::idfier>& layers,
                   const char* functionText, bool& ok) {
    // A name that holds a zero byte is refused once for the list.
    argumentTexts names(functionText, "LayerId", ok);
    std::string name;
    const long n = RARRAY_LEN(v);
    for (long i = first; i < n; ++i) {
        VALUE e = rb_ary_entry(v, i);
        // Strings with a zero byte are taken out before the identifier converter, which would
        // report each one separately. They go to the shared reader and add no layer.
        if (RB_TYPE_P(e, T_STRING) && !textOf(e, name)) {
            names.read(e, name);
            continue;
        }
        dravik::cla::idfier id;
        convert(e, id, functionText, "LayerId", ok);
        // The set merges equal identifiers, so layers 5, 5 and 7 give two entries. Nothing here
        // empties the set first: new layers join whatever the caller left in it.
        layers.insert(id);
    }
}

// [DB,] Criteria[, FoS], LayerIds...: the criteria arguments, with the
// factor of safety where fos is given. Without DB the criteria come first.
void convertCriteria(VALUE& v, dravik::cla::dataBase*& db, std::vector<std::string>& criteria,
                     float* fos, std::set<dravik::cla::idfier>& layers, const char* functionText,
                     bool& ok) {
    // The count of required elements that follow the optional database: criteria and factor of
    // safety, or criteria alone.
    const long fixed = fos != nullptr ? 2 : 1;
    if (!RB_TYPE_P(v, T_ARRAY) || RARRAY_LEN(v) < fixed) {
        // Only ok is cleared, without a report of its own. The converters that call this pass ok
        // to checkErrOk right after it returns.
        ok = false;
        return;
    }
    const long n = RARRAY_LEN(v);
    VALUE first = rb_ary_entry(v, 0);
    long next = 0;
    if (checkConversion(first, db)) {
        convert(first, db, functionText, "DB", ok);
        // With a database in front, one more element is needed. Given a factor of safety, [db,
        // criteria] has n = 2 and is refused, and next = n skips the remaining steps. [db,
        // criteria, FoS] has n = 3 and passes, with no layers.
        if (n <= fixed) {
            ok = false;
            next = n;
        } else {
            next = 1;
        }
    } else {
        // Null tells the caller that the list named no database and started with the criteria.
        db = nullptr;
    }
    // next walks the list. [criteria, FoS, 5, 7] reads places 0 and 1 and leaves next at 2 for the
    // layers. The length tests above guarantee that both places exist.
    if (next < n) {
        VALUE e = rb_ary_entry(v, next++);
        convert(e, criteria, functionText, "Criteria", ok);
        if (fos != nullptr) {
            e = rb_ary_entry(v, next++);
            convert(e, *fos, functionText, "FoS", ok);
        }
    }
    convertLayers(v, next, layers, functionText, ok);
}

} // namespace

void convert(VALUE& v, dravik::cla::dataBase*& db, std::vector<std::string>& criteria, float& fos,
             std::set<dravik::cla::idfier>& layers, const char* functionText, const char* argName,
             bool& ok) {
    (void)argName;
    try {
        convertCriteria(v, db, criteria, &fos, layers, functionText, ok);
        // Checked after the whole list has been converted, so that faults in several elements are
        // reported together.
        checkErrOk(functionText, ok);
    } catch (...) {
        args::traceFailure("args::convert(...)", DRAVIK_FILE, __LINE__);
    }
}

void convert(VALUE& v, dravik::cla::dataBase*& db, std::vector<std::string>& criteria,
             std::set<dravik::cla::idfier>& layers, const char* functionText, const char* argName,
             bool& ok) {
    (void)argName;
    try {
        // The null factor of safety makes the element after the criteria the first layer.
        convertCriteria(v, db, criteria, nullptr, layers, functionText, ok);
        checkErrOk(functionText, ok);
    } catch (...) {
        args::traceFailure("args::convert(...)", DRAVIK_FILE, __LINE__);
    }
}

} // namespace args
