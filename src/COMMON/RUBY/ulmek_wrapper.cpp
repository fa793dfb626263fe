// The module functions of Pelomarix::Ulmek that belong to no class:
// messages, verbosity, serialized blocks, Patran sessions and the functions
// of results.

#include "COMMON/RUBY/arguments.hpp"
#include "COMMON/RUBY/classes.hpp"
#include "COMMON/RUBY/conversion.hpp"
#include "COMMON/RUBY/dbWrapperHelpers.hpp"
#include "COMMON/RUBY/wrapper.hpp"

#include "COMMON/algebra/matrix3.hpp"
#include "COMMON/algebra/vector3.hpp"
#include "COMMON/blob/blob.hpp"
#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/group/group.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/util/cStdMsg.hpp"

#include <climits>
#include <iostream>
#include <list>
#include <map>
#include <string>
#include <vector>

namespace {

using dravik::group;
using dravik::result;

// ---------------------------------------------------------------------------
// Messages, verbosity, blobs and Patran sessions

VALUE mUlmek_openMsgOutputFile(wrapper::call& c, VALUE, VALUE argv) {
    // With arity -2, Ruby hands over one Array. argCount gives -1 and clears ok for anything else,
    // so neither conversion below runs and the usage text is printed.
    const long n = wrapper::argCount(c, argv);
    // Mode stays "w" when only the file name is given.
    std::string fileName, mode = "w";
    if (n >= 1) {
        VALUE a = rb_ary_entry(argv, 0);
        args::convert(a, fileName, c.name, "FileName", c.ok);
    }
    if (n >= 2) {
        VALUE a = rb_ary_entry(argv, 1);
        args::convert(a, mode, c.name, "Mode", c.ok);
    }
    // The count is tested after the conversions, so a call with three arguments still gets the
    // messages for a bad first or second one before the usage lines.
    if (n < 1 || n > 2) c.ok = false;
    if (!c.ok) {
        wrapper::usage({"   Ulmek.openMsgOutputFile(FileName)",
                        "   OR Ulmek.openMsgOutputFile(FileName,Mode)"});
    }
    // Nothing may touch the output file before this point: a failed conversion or a wrong count
    // ends the call here and leaves the current message file as it was.
    c.check();
    dravik::cStdMsg::openFile(fileName, mode);
    return Qnil;
}

VALUE mUlmek_closeMsgOutputFile(wrapper::call&, VALUE) {
    dravik::cStdMsg::closeFile();
    return Qnil;
}

VALUE mUlmek_writeAboutInformation(wrapper::call&, VALUE) {
    dravik::cStdMsg::writeInformation();
    return Qnil;
}

VALUE mUlmek_writeMsgOutputLine(wrapper::call& c, VALUE, VALUE lineArg) {
    std::string line;
    args::convert(lineArg, line, c.name, "StrLine", c.ok);
    c.check();
    // The line is passed on with the function text "mUlmek_writeMsgOutputLine" as its first
    // argument, not with the Ruby name.
    dravik::cStdMsg::writeLine(c.name, line);
    return Qnil;
}

VALUE mUlmek_setVerbosityLevel(wrapper::call& c, VALUE, VALUE levelArg) {
    int level = 0;
    args::convert(levelArg, level, c.name, "Level", c.ok);
    // Without this stop, a Level that failed to convert would still reach the setter, as the 0
    // that level starts with or whatever the converter left in it.
    c.check();
    dravik::debug::setVerbosityLevel(level);
    return Qnil;
}

VALUE mUlmek_getVerbosityLevel(wrapper::call&, VALUE) {
    return conversion(dravik::debug::getVerbosityLevel());
}

// The bytes of the String are read as they are, zero bytes included; any
// other argument is refused before a byte is read.
VALUE mUlmek_convertBlob(wrapper::call& c, VALUE, VALUE blob) {
    if (!RB_TYPE_P(blob, T_STRING))
        args::report(c.name, "Blob", "\" argument must be a String object.", c.ok);
    // RSTRING_PTR and RSTRING_LEN are valid only on a String object, so the call has to stop here
    // before they are applied to anything else.
    c.check();
    const unsigned char* p = reinterpret_cast<const unsigned char*>(RSTRING_PTR(blob));
    const long size = RSTRING_LEN(blob);
    // The class id reader takes its size as an int. A length of 2147483648 would not survive the
    // cast below, so the limit is tested on the long first.
    if (size > INT_MAX) DRAVIK_RAISE(c.name, "BLOB too large");
    bool swap = false;
    int classId = 0, v1 = 0, v2 = 0, v3 = 0;
    std::string className;
    // This reads only what identifies the block. The class id alone selects the branch below;
    // swap, the class name and the three version numbers are filled in because the reader returns
    // them, and are not used afterwards.
    dravik::blob::get_BLOB_Pelomarix_class_id(p, static_cast<int>(size), swap, classId, className,
                                              v1, v2, v3);
    // The copy holds the whole block, including the part the class id was just read from, because
    // initFromBlob gets the full block and not a remainder.
    const std::vector<unsigned char> block(p, p + size);
    if (classId == 10001) {
        // The call owns the new group until wrap hands it to Ruby, so an exception from
        // initFromBlob deletes it instead of leaking it.
        group* grp = c.make<group>();
        grp->initFromBlob(block);
        return c.wrap(cGroup, groupDataType, grp);
    }
    if (classId == 10002) {
        result* res = c.make<result>();
        res->initFromBlob(block);
        return c.wrap(cResult, resultDataType, res);
    }
    // A block whose class id is neither of the two above gives nil, not an exception; scripts have
    // to test for it.
    return Qnil;
}

VALUE mUlmek_readGroupsFromPatranSession(wrapper::call& c, VALUE, VALUE argv) {
    // The argument Array goes to groupsByName unopened, since the helper deals with the arguments.
    // Only the reading step is given here: it fills the list from the session file.
    return dbWrapper::groupsByName<dravik::common::dataBase>(
        c, argv, [](const std::string& fileName, std::list<group>& groups) {
            group::readPatranSessionFile(fileName, groups);
        });
}

VALUE mUlmek_writeGroupsToPatranSession(wrapper::call& c, VALUE, VALUE fileArg, VALUE groupsArg) {
    std::string fileName;
    // At most one of these two containers is filled, depending on the kind of Groups. They hold
    // pointers to groups that Ruby objects own, hence const: the script's groups must not change.
    std::map<std::string, const group*> byName;
    std::vector<const group*> inOrder;
    args::convert(fileArg, fileName, c.name, "FileName", c.ok);
    // The Hash form is tried first, then the Array form. The tests only choose the branch; the
    // conversion inside it fills the container and reports its own errors through ok.
    if (args::checkConversion(groupsArg, byName)) {
        args::convert(groupsArg, byName, c.name, "Groups", c.ok);
    } else if (RB_TYPE_P(groupsArg, T_ARRAY) && args::checkConversion(groupsArg, inOrder)) {
        args::convert(groupsArg, inOrder, c.name, "Groups", c.ok);
    } else {
        dravik::out() << "Error in function mUlmek_writeGroupsToPatranSession :" << std::endl;
        dravik::out() << "   \"Groups\" argument must be a Hash(String,Group) object," << std::endl;
        dravik::out() << "   or an Array(Group) object." << std::endl;
        c.ok = false;
    }
    c.check();
    std::list<group> groups;
    for (const auto& e : byName) {
        // The group is copied before it is renamed, so the key names only the copy in the file and
        // the script's object keeps its own name. One group stored under the keys "A" and "B" is
        // written twice, once under each name.
        groups.push_back(*e.second);
        groups.back().setName(e.first);
    }
    // Groups from an Array keep their own names and the order of the Array, whereas those from a
    // Hash are written in the sorted order of the map's keys. The loop over the unused container
    // does nothing.
    for (const group* g : inOrder) groups.push_back(*g);
    group::writePatranSessionFile(fileName, groups);
    return Qnil;
}

// ---------------------------------------------------------------------------
// Functions of results

// A new result of the call filled by fill(out).
template <class F>
VALUE newResult(wrapper::call& c, F fill) {
    // The call owns out while fill runs, so a failing operation deletes the half-filled result.
    // Ownership passes to the Ruby object in wrap.
    result* out = c.make<result>();
    fill(*out);
    return c.wrap(cResult, resultDataType, out);
}

// Prints the message and clears ok but does not end the call. The caller must reach c.check()
// before using its operands; until then further arguments can still be examined and reported.
void invalidArgument(wrapper::call& c, const char* text) {
    dravik::out() << "Error in function " << c.name << " :" << std::endl;
    dravik::out() << text << std::endl;
    c.ok = false;
}

// First combined with the Result Second, First being a Result, a Real, a
// vector or a matrix; op(out, first, second) runs the overload of First's
// kind.
template <class Op>
VALUE arithmetic(wrapper::call& c, VALUE firstArg, VALUE secondArg, Op op) {
    result* second = nullptr;
    // Second is converted before First is looked at, and the check comes after both, so one call
    // reports errors in both. Second must be a Result; there is no branch for a Real here.
    args::convert(secondArg, second, c.name, "Second", c.ok);
    result* res = nullptr;
    float f = 0.0f;
    dravik::algebra::vector3 v;
    dravik::algebra::matrix3 m;
    int kind = 0;
    // The tests run from Result to Real, vector and matrix, and the first match decides. kind
    // records the choice because f, v and m have no value that means "not given".
    if (args::checkConversion(firstArg, res)) {
        args::convert(firstArg, res, c.name, "First", c.ok);
        kind = 1;
    } else if (args::checkConversion(firstArg, f)) {
        args::convert(firstArg, f, c.name, "First", c.ok);
        kind = 2;
    } else if (args::checkConversion(firstArg, v)) {
        args::convert(firstArg, v, c.name, "First", c.ok);
        kind = 3;
    } else if (args::checkConversion(firstArg, m)) {
        args::convert(firstArg, m, c.name, "First", c.ok);
        kind = 4;
    } else {
        invalidArgument(c, "   invalid \"First\" argument.");
    }
    // Past this line kind is 1 to 4 and second is set. A kind of 0 comes with ok cleared and ends
    // here, which is why default below can stand for the matrix.
    c.check();
    // op is a generic lambda, so each case compiles its own overload. A new operation passed to
    // arithmetic needs a form for all four kinds of First. The order of operands is kept:
    // opSub(10.0, r) runs substraction(10.0, r).
    return newResult(c, [&](result& out) {
        switch (kind) {
        case 1: op(out, *res, *second); break;
        case 2: op(out, f, *second); break;
        case 3: op(out, v, *second); break;
        default: op(out, m, *second); break;
        }
    });
}

VALUE mUlmek_opAdd(wrapper::call& c, VALUE, VALUE first, VALUE second) {
    return arithmetic(c, first, second,
                      [](result& out, const auto& a, const result& b) { out.addition(a, b); });
}

VALUE mUlmek_opSub(wrapper::call& c, VALUE, VALUE first, VALUE second) {
    return arithmetic(c, first, second,
                      [](result& out, const auto& a, const result& b) { out.substraction(a, b); });
}

VALUE mUlmek_opMul(wrapper::call& c, VALUE, VALUE first, VALUE second) {
    return arithmetic(c, first, second, [](result& out, const auto& a, const result& b) {
        out.multiplication(a, b);
    });
}

VALUE mUlmek_opDiv(wrapper::call& c, VALUE, VALUE first, VALUE second) {
    return arithmetic(c, first, second,
                      [](result& out, const auto& a, const result& b) { out.division(a, b); });
}

// The functions of results named after their operation: the function text
// after "mUlmek_" ("mUlmek_vectProduct" derives "vectProduct").
const char* operationOf(const wrapper::call& c) {
    // sizeof counts the closing zero, so 8 - 1 skips the 7 characters of the prefix. The result
    // points into c.name and needs no freeing. A function using this must be registered under a
    // name that starts with "mUlmek_", as nothing tests the prefix.
    return c.name + sizeof("mUlmek_") - 1;
}

VALUE twoResults(wrapper::call& c, VALUE, VALUE firstArg, VALUE secondArg) {
    // The method name comes from the registered name, not from this function, which lets one body
    // serve several operations.
    const char* method = operationOf(c);
    result* first = nullptr;
    result* second = nullptr;
    args::convert(firstArg, first, c.name, "First", c.ok);
    args::convert(secondArg, second, c.name, "Second", c.ok);
    c.check();
    return newResult(c, [&](result& out) { first->deriveDyadic(method, *second, out); });
}

// These names are functional: PELOMARIX_DEFINE turns the name into the function text, and
// operationOf cuts the operation from it. Renaming a constant changes the operation asked of
// deriveDyadic. Each table entry has its own site, so entries sharing a body remain distinct.
constexpr auto mUlmek_vectProduct = &twoResults;
constexpr auto mUlmek_sumVectProduct = &twoResults;
constexpr auto mUlmek_mergeKeepFirst = &twoResults;
constexpr auto mUlmek_mergeKeepLast = &twoResults;

VALUE mUlmek_pow(wrapper::call& c, VALUE, VALUE firstArg, VALUE secondArg) {
    result* first = nullptr;
    result* second = nullptr;
    float f = 0.0f;
    args::convert(firstArg, first, c.name, "First", c.ok);
    if (args::checkConversion(secondArg, second))
        args::convert(secondArg, second, c.name, "Second", c.ok);
    else if (args::checkConversion(secondArg, f))
        args::convert(secondArg, f, c.name, "Second", c.ok);
    else
        invalidArgument(c, "   invalid \"Second\" argument.");
    c.check();
    return newResult(c, [&](result& out) {
        // second is still null when a Real was given, which makes the pointer itself the flag. The
        // last argument false marks the Real as the second operand, here the exponent.
        if (second != nullptr)
            first->deriveDyadic("pow", *second, out);
        else
            first->deriveDyadic("pow", f, out, false);
    });
}

// min, max and compare of a Result and a Result or a Real, in either order;
// the Real stays the operand of its position.
VALUE minMax(wrapper::call& c, VALUE firstArg, VALUE secondArg, const char* method) {
    result* res[2] = {nullptr, nullptr};
    float f[2] = {0.0f, 0.0f};
    VALUE argsIn[2] = {firstArg, secondArg};
    const char* const names[2] = {"First", "Second"};
    // Both arguments are examined before the check, so a call with two bad ones reports both.
    // After the loop a null res[i] means that the operand at position i is the Real f[i].
    for (int i = 0; i < 2; ++i) {
        if (args::checkConversion(argsIn[i], res[i]))
            args::convert(argsIn[i], res[i], c.name, names[i], c.ok);
        else if (args::checkConversion(argsIn[i], f[i]))
            args::convert(argsIn[i], f[i], c.name, names[i], c.ok);
        else
            invalidArgument(c, i == 0 ? "   invalid \"First\" argument."
                                      : "   invalid \"Second\" argument.");
    }
    // Two Reals convert well but leave no Result to run the operation on, so min(1.0, 2.0) is
    // refused. Testing ok first avoids a second message when an argument was already reported.
    if (c.ok && res[0] == nullptr && res[1] == nullptr)
        invalidArgument(c, "   invalid arguments.");
    c.check();
    // With min(3.0, r), res[0] is null and f[0] is 3.0, so r runs "min" with 3.0 and true, which
    // says that the Real comes first. This matters for compare, where swapping the operands
    // changes the answer.
    return newResult(c, [&](result& out) {
        if (res[0] != nullptr && res[1] != nullptr)
            res[0]->deriveDyadic(method, *res[1], out);
        else if (res[0] != nullptr)
            res[0]->deriveDyadic(method, f[1], out, false);
        else
            res[1]->deriveDyadic(method, f[0], out, true);
    });
}

VALUE mUlmek_min(wrapper::call& c, VALUE, VALUE first, VALUE second) {
    return minMax(c, first, second, "min");
}

VALUE mUlmek_max(wrapper::call& c, VALUE, VALUE first, VALUE second) {
    return minMax(c, first, second, "max");
}

VALUE mUlmek_cmp(wrapper::call& c, VALUE, VALUE first, VALUE second) {
    // The operation is called "compare" in deriveDyadic, so it is given explicitly; the text after
    // the prefix would be "cmp".
    return minMax(c, first, second, "compare");
}

VALUE oneResult(wrapper::call& c, VALUE, VALUE resArg) {
    const char* method = operationOf(c);
    result* res = nullptr;
    args::convert(resArg, res, c.name, "Res", c.ok);
    c.check();
    return newResult(c, [&](result& out) { res->deriveScalToScal(method, out); });
}

// As with the two-operand names above, the text after the prefix is the operation: mUlmek_exp10
// asks deriveScalToScal for "exp10".
constexpr auto mUlmek_exp = &oneResult;
constexpr auto mUlmek_log = &oneResult;
constexpr auto mUlmek_exp10 = &oneResult;
constexpr auto mUlmek_log10 = &oneResult;
constexpr auto mUlmek_sqrt = &oneResult;
constexpr auto mUlmek_inv = &oneResult;
constexpr auto mUlmek_sgn = &oneResult;

// sq and abs by the tensor order of the Result.
template <bool tensors>
VALUE byOrder(wrapper::call& c, VALUE, VALUE resArg) {
    const char* method = operationOf(c);
    result* res = nullptr;
    args::convert(resArg, res, c.name, "Res", c.ok);
    c.check();
    // The order is read only after the check, since res is null when the conversion failed.
    const int order = res->getTensorOrder();
    // Order 2 passes only with tensors set: abs accepts it and sq refuses it. Refusing here,
    // before newResult, means that no result is created for a bad order.
    if (order != 0 && order != 1 && !(tensors && order == 2))
        DRAVIK_RAISE(c.name, "invalid tensor order");
    return newResult(c, [&](result& out) {
        if (order == 0)
            res->deriveScalToScal(method, out);
        else if (order == 1)
            res->deriveVectorToOneScal(method, out);
        else
            res->deriveTensorToOneScal(method, out);
    });
}

// Both names feed operationOf, giving "sq" and "abs", and the template argument sets which orders
// are accepted.
constexpr auto mUlmek_sq = &byOrder<false>;
constexpr auto mUlmek_abs = &byOrder<true>;

} // namespace

void defineUlmekFunctions() {
    // The table copies the value of mUlmek, so the module must already be defined when this
    // function runs.
    const wrapper::methods m(mUlmek);
    // Arity -2 goes with a function taking self and one Array, arity n with one taking self and n
    // values; a mismatch stops the compilation. The line of each entry is the one its error trace
    // prints.
    PELOMARIX_DEFINE(m, moduleFunction, "openMsgOutputFile", mUlmek_openMsgOutputFile, -2);
    PELOMARIX_DEFINE(m, moduleFunction, "closeMsgOutputFile", mUlmek_closeMsgOutputFile, 0);
    PELOMARIX_DEFINE(m, moduleFunction, "writeAboutInformation", mUlmek_writeAboutInformation, 0);
    PELOMARIX_DEFINE(m, moduleFunction, "writeMsgOutputLine", mUlmek_writeMsgOutputLine, 1);
    PELOMARIX_DEFINE(m, moduleFunction, "setVerbosityLevel", mUlmek_setVerbosityLevel, 1);
    PELOMARIX_DEFINE(m, moduleFunction, "getVerbosityLevel", mUlmek_getVerbosityLevel, 0);
    PELOMARIX_DEFINE(m, moduleFunction, "convertBlob", mUlmek_convertBlob, 1);
    PELOMARIX_DEFINE(m, moduleFunction, "readGroupsFromPatranSession",
                     mUlmek_readGroupsFromPatranSession, -2);
    PELOMARIX_DEFINE(m, moduleFunction, "writeGroupsToPatranSession",
                     mUlmek_writeGroupsToPatranSession, 2);
    PELOMARIX_DEFINE(m, moduleFunction, "opAdd", mUlmek_opAdd, 2);
    PELOMARIX_DEFINE(m, moduleFunction, "opSub", mUlmek_opSub, 2);
    PELOMARIX_DEFINE(m, moduleFunction, "opMul", mUlmek_opMul, 2);
    PELOMARIX_DEFINE(m, moduleFunction, "opDiv", mUlmek_opDiv, 2);
    PELOMARIX_DEFINE(m, moduleFunction, "vectProduct", mUlmek_vectProduct, 2);
    PELOMARIX_DEFINE(m, moduleFunction, "sumVectProduct", mUlmek_sumVectProduct, 2);
    PELOMARIX_DEFINE(m, moduleFunction, "mergeKeepFirst", mUlmek_mergeKeepFirst, 2);
    // A second Ruby name for the same function. Its messages and its operation remain those of
    // mergeKeepFirst, because both come from the function's name and not from the Ruby name.
    PELOMARIX_DEFINE(m, moduleFunction, "merge", mUlmek_mergeKeepFirst, 2);
    PELOMARIX_DEFINE(m, moduleFunction, "mergeKeepLast", mUlmek_mergeKeepLast, 2);
    PELOMARIX_DEFINE(m, moduleFunction, "pow", mUlmek_pow, 2);
    PELOMARIX_DEFINE(m, moduleFunction, "min", mUlmek_min, 2);
    PELOMARIX_DEFINE(m, moduleFunction, "max", mUlmek_max, 2);
    PELOMARIX_DEFINE(m, moduleFunction, "cmp", mUlmek_cmp, 2);
    PELOMARIX_DEFINE(m, moduleFunction, "exp", mUlmek_exp, 1);
    PELOMARIX_DEFINE(m, moduleFunction, "log", mUlmek_log, 1);
    PELOMARIX_DEFINE(m, moduleFunction, "exp10", mUlmek_exp10, 1);
    PELOMARIX_DEFINE(m, moduleFunction, "log10", mUlmek_log10, 1);
    PELOMARIX_DEFINE(m, moduleFunction, "sqrt", mUlmek_sqrt, 1);
    PELOMARIX_DEFINE(m, moduleFunction, "inv", mUlmek_inv, 1);
    PELOMARIX_DEFINE(m, moduleFunction, "sgn", mUlmek_sgn, 1);
    PELOMARIX_DEFINE(m, moduleFunction, "sq", mUlmek_sq, 1);
    PELOMARIX_DEFINE(m, moduleFunction, "abs", mUlmek_abs, 1);
}
