// The Ruby class ClaLam: one laminate, its plies, allowables and units, its
// properties, its response to a load with the ply results and criteria, and
// the same calculations element by element on finite-element results.

#include "CLA/RUBY/claLam_wrapper.hpp"

#include <cstddef>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "CLA/RUBY/claWrap.hpp"
#include "COMMON/RUBY/classes.hpp"
#include "COMMON/RUBY/conversion.hpp"

#include "CLA/dataBase/dataBase.hpp"
#include "CLA/laminate/laminate.hpp"
#include "CLA/load/load.hpp"
#include "CLA/util/femCalc.hpp"
#include "CLA/util/idfier.hpp"
#include "CLA/util/units.hpp"
#include "COMMON/algebra/matrixN.hpp"
#include "COMMON/algebra/vectorN.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/util/err.hpp"

using dravik::algebra::matrixN;
using dravik::algebra::vectorN;
using dravik::cla::idfier;
using dravik::cla::laminate;
namespace femCalc = dravik::cla::femCalc;

namespace {

// Makes a laminate usable from Ruby: arguments are converted to C++ values, failures are gathered
// in the ok flag of the call, and the core runs once the check has passed. Methods of one family
// share a template that takes the laminate member function as its argument, so many entries are
// single function pointers. Calculations store their results in the laminate, and the getters read
// them back as new Ruby objects. The finite-element calculations work on a copy and hand their
// results over to Ruby. defineClaLamMethods binds the functions to the class, each with an arity
// that must fit its signature.
typedef std::map<std::string, std::string> unitMap;
// Carries the allowables in both directions and the engineering values out.
typedef std::map<std::string, float> valueMap;
typedef std::vector<std::string> textList;
// As a set, it keeps a layer given twice only once, and the order in which the layers were given
// is lost.
typedef std::set<idfier> layerSet;

// ---------------------------------------------------------------------------
// Shared steps

// Self converted and checked: the laminate the receiver owns.
laminate& selfOf(VALUE& self, wrapper::call& c) {
    laminate* lam = nullptr;
    args::convert(self, lam, c.name, "Self", c.ok);
    // The dereference below relies on check not returning after a failed conversion, when lam may
    // still be null. Since the check comes here, a bad receiver is reported before the method
    // looks at its other arguments.
    c.check();
    return *lam;
}

// Element i of the argument Array of a method of arity -2.
VALUE at(VALUE args, long i) {
    // rb_ary_entry gives nil for an index beyond the end instead of raising, so callers test the
    // length of the Array first to tell a missing argument from a wrong one.
    return rb_ary_entry(args, i);
}

// Converts one element into target. A failure is noted in c.ok and does not stop the caller, so
// several arguments can be converted in a row with one check at the end; target must not be used
// before that check.
template <class T>
void convertAt(VALUE args, long i, T& target, wrapper::call& c, const char* argName) {
    VALUE v = at(args, i);
    args::convert(v, target, c.name, argName, c.ok);
}

// The toRuby overloads let angleGetter turn its output into a Ruby object by type alone. A new
// output type for that template needs an overload here.
VALUE toRuby(const vectorN& v) {
    return claWrap::vectorValues(v.getComponents(), v.getSize());
}

VALUE toRuby(const matrixN& m) {
    return claWrap::matrixRows(m.getComponents(), m.getSize());
}

VALUE toRuby(const valueMap& m) {
    return conversion(m);
}

// [ply id, material id, thickness, angle, ilss] of ply index.
VALUE plyData(const laminate& lam, int index) {
    idfier plyId, matId;
    float thickness = 0.0f, angle = 0.0f, ilss = 0.0f;
    // The index goes on as given: nothing here compares it with the ply count, which is left to
    // the core.
    lam.getPlyData(index, plyId, matId, thickness, angle, ilss);
    // Both identifiers are converted before the protected block, which then holds nothing but
    // plain Ruby API calls. They stay on the stack, where Ruby's garbage collector finds them
    // while the Array and the floats are allocated.
    VALUE ids[2] = {conversion_idfier(plyId), conversion_idfier(matId)};
    return wrapper::protect([&]() {
        return rb_ary_new_from_args(5, ids[0], ids[1], rb_float_new(thickness),
                                    rb_float_new(angle), rb_float_new(ilss));
    });
}

// A new Hash of Result objects owning the results of the map; what the map
// still holds when the conversion fails is deleted.
struct ownedOutputs {
    // Holds raw pointers that are owned until resultsHash takes them out one by one. Whatever is
    // still in the map at the end of the scope is deleted by the destructor.
    femCalc::outputMap map;
    ownedOutputs() = default;
    // A copy would hold the same pointers, and both destructors would then delete them.
    ownedOutputs(const ownedOutputs&) = delete;
    ownedOutputs& operator=(const ownedOutputs&) = delete;
    ~ownedOutputs() {
        // The destructor can run while another exception is unwinding the stack, and a second one
        // leaving it would end the process; hence the catch that drops everything.
        try {
            femCalc::cleanOutputs(map);
        } catch (...) {
        }
    }
};

// A new Hash from result name to a new Result object owning the result,
// which the map gives up one by one (a result whose wrapping fails is
// deleted by the call).
VALUE resultsHash(wrapper::call& c, femCalc::outputMap& outputs) {
    // Creating the Hash can raise in Ruby, and a raise jumps over C++ destructors. Ruby API calls
    // of this kind therefore go through protect.
    VALUE hash = wrapper::protect([&]() { return rb_hash_new(); });
    for (auto& entry : outputs) {
        dravik::result* res = entry.second;
        // The pointer leaves the map before the wrapping starts. If wrap fails it deletes the
        // result itself, and a pointer still in the map would be deleted a second time by
        // ownedOutputs. Example with results A and B: if wrapping A fails, wrap deletes A, and B,
        // still in the map, is deleted by the destructor.
        entry.second = nullptr;
        // An entry without a result gets no key in the Hash, rather than a nil value.
        if (res == nullptr) continue;
        VALUE obj = c.wrap(cResult, resultDataType, res);
        VALUE name = conversion(entry.first);
        wrapper::protect([&]() { return rb_hash_aset(hash, name, obj); });
    }
    // By now every entry is null, so clearing the map loses no result.
    outputs.clear();
    return hash;
}

// The operations common to the wrapped classes, instantiated for laminate. Each pointer gets a
// name with the cClaLam_ prefix because that name is handed to PELOMARIX_DEFINE below.
constexpr auto cClaLam_new = &claWrap::newObject<laminate>;
constexpr auto cClaLam_init = &claWrap::checkedSelf<laminate>;
constexpr auto cClaLam_clone = &claWrap::copyOf<laminate>;
constexpr auto cClaLam_setId = &claWrap::setId<laminate, claWrap::idArg>;
constexpr auto cClaLam_getId = &claWrap::getId<laminate>;

// After a failed finite-element calculation: its own trace, the partial
// results deleted, and the failure passed on.
[[noreturn]] void rethrowAfterCleaning(femCalc::outputMap& outputs, const char* wrapperName,
                                       const char* sourcePath, int line) {
    // Flushed first so that output already written by the calculation appears before this trace.
    dravik::err::flushStdStreams();
    dravik::out() << "Error caught in :  " << sourcePath << ":" << line << std::endl;
    dravik::out() << "   in function : " << wrapperName << " " << std::endl;
    dravik::out() << "   error type :  unspecified (undetected)" << std::endl;
    dravik::out().flush();
    // The results are deleted before the throw, and the destructor of ownedOutputs then runs
    // cleanOutputs on the same map again. The first cleaning must therefore leave no deleted
    // pointer behind.
    femCalc::cleanOutputs(outputs);
    // A new error is thrown in place of the caught one. The handlers catch any type and pass no
    // exception object, so the message names the method and place but not the original cause.
    throw dravik::err(std::string("Rethrowing at the end of ") + wrapperName, sourcePath, line,
                      "after cleaning some mess");
}

// ---------------------------------------------------------------------------
// Creation, copy, identifier

// Process-wide factors: the receiver is not used.
VALUE cClaLam_setMuxMuy(wrapper::call& c, VALUE, VALUE valX, VALUE valY) {
    // Both values are converted before the check, so neither factor changes when one of them is
    // bad.
    float x = 0.0f, y = 0.0f;
    args::convert(valX, x, c.name, "ValX", c.ok);
    args::convert(valY, y, c.name, "ValY", c.ok);
    c.check();
    laminate::setMuxMuy(x, y);
    return Qnil;
}

VALUE cClaLam_getMuxMuy(wrapper::call&, VALUE) {
    // Same order as the arguments of setMuxMuy: x first, then y.
    const float mu[2] = {laminate::getMux(), laminate::getMuy()};
    return claWrap::vectorValues(mu, 2);
}

// ---------------------------------------------------------------------------
// Plies

// Without plies the stored properties describe nothing: they count as not
// calculated, so that a response computes them again.
VALUE cClaLam_clearPlies(wrapper::call& c, VALUE self) {
    wrapper::receiver<laminate>(c, self)->setNbrPlies(0);
    return Qnil;
}
// A count above the bound of the laminate readers describes no real laminate
// and would ask for gigabytes of empty plies: it is refused as an argument,
// before anything changes. The laminate refuses a negative count itself.
VALUE cClaLam_setNbrPlies(wrapper::call& c, VALUE self, VALUE rubyArg) {
    const std::size_t most = dravik::cla::dataBase::maxEdfPlies;
    static const std::string tail =
        "\" argument must be an Integer in [0:" + std::to_string(most) + "] object.";
    laminate* lam = nullptr;
    int count = 0;
    args::convert(self, lam, c.name, "Self", c.ok);
    args::convert(rubyArg, count, c.name, "Nbr", c.ok);
    // The sign is tested before the cast: -1 as an unsigned size would become a huge number and be
    // refused here with the wrong message, instead of by the laminate. A count equal to the bound
    // passes. After a failed conversion c.ok is already false, and no second report is made.
    if (c.ok && count > 0 && static_cast<std::size_t>(count) > most)
        args::report(c.name, "Nbr", tail.c_str(), c.ok);
    c.check();
    lam->setNbrPlies(count);
    return Qnil;
}

// Getters of this form name the laminate member function as a template argument; the shared
// template does the receiver check and the conversion of the result.
constexpr auto cClaLam_getNbrPlies = &accessors::getter<laminate, &laminate::getNbrPlies>;

VALUE cClaLam_getPlyData(wrapper::call& c, VALUE self, VALUE rubyArg) {
    int arg{};
    // Receiver and index are converted in one step, and the reference is taken from a pointer that
    // has passed the check.
    laminate& obj = *accessors::receiverAnd<laminate>(c, self, rubyArg, "Index", arg);
    return plyData(obj, arg);
}
VALUE cClaLam_setAllPliesIlss(wrapper::call& c, VALUE self, VALUE rubyArg) {
    return accessors::set<laminate, float>(c, self, rubyArg, "ILSS", &laminate::setAllPliesIlss,
                                           false);
}

// The count is read once: plies appended by the block are not visited.
VALUE cClaLam_each_ply(wrapper::call& c, VALUE self) {
    // Yields [index, ply data] pairs and returns nil, not the receiver, so calls cannot be chained
    // on it.
    const laminate& lam = *wrapper::receiver<laminate>(c, self);
    const int n = lam.getNbrPlies();
    for (int i = 0; i < n; ++i) {
        // Read just before its yield, so a block that changes a later ply sees the new values when
        // its turn comes.
        VALUE data = plyData(lam, i);
        // The block gets a single two-element Array, which Ruby spreads over the parameters of a
        // block written with |i, data|.
        VALUE pair = wrapper::protect([&]() { return rb_assoc_new(INT2FIX(i), data); });
        // The block may raise or break out of the loop, and without a block rb_yield itself
        // raises. protect keeps such a jump from skipping the C++ frames in between. A laminate
        // without plies never gets here, so it raises nothing even without a block.
        wrapper::protect([&]() { return rb_yield(pair); });
    }
    return Qnil;
}

// The ply fields of setPly and addPly, first the index (setPly) and the ply
// identifier (six and five elements), then the material, thickness, angle
// and ilss. False when the count fits no form.
struct plyArgs {
    int index = 0;
    idfier plyId;
    idfier matId;
    float thickness = 0.0f;
    float angle = 0.0f;
    float ilss = 0.0f;
    // Tells changePly which form of the call was used; when false, plyId keeps its default value
    // and is not passed on.
    bool withPlyId = false;
};

bool convertPly(VALUE args, bool withIndex, plyArgs& p, wrapper::call& c) {
    const long n = RARRAY_LEN(args);
    // The same count can mean two things: five elements are setPly without a ply id, but addPly
    // with one. withIndex settles which.
    const long full = withIndex ? 6 : 5;
    if (n != full && n != full - 1) {
        // With a wrong count no field is converted, because no position could be matched to a
        // name; the usage text printed by the caller explains the failure.
        c.ok = false;
        return false;
    }
    // k moves forward only over fields that are present, so the later ones shift by themselves.
    // For setPly with five elements: full is 6, withPlyId is false, and k gives 0 for the index, 1
    // for the material, 2 for the thickness, 3 for the angle and 4 for the ilss.
    long k = 0;
    if (withIndex) convertAt(args, k++, p.index, c, "Index");
    p.withPlyId = n == full;
    if (p.withPlyId) convertAt(args, k++, p.plyId, c, "PlyId");
    convertAt(args, k++, p.matId, c, "MatId");
    convertAt(args, k++, p.thickness, c, "Thickness");
    convertAt(args, k++, p.angle, c, "Angle");
    convertAt(args, k++, p.ilss, c, "ilssInf");
    // True says only that the count was right. A field that failed to convert shows in c.ok, which
    // is what changePly reads.
    return true;
}

// setPly and addPly: the ply's arguments with and without the ply id, then
// withId(lam, p) or withoutId(lam, p).
template <class WithId, class WithoutId>
VALUE changePly(wrapper::call& c, VALUE self, VALUE args, bool withIndex,
                std::initializer_list<const char*> usage, WithId withId, WithoutId withoutId) {
    // Checked before the ply arguments, so a bad receiver brings up no usage text.
    laminate& lam = selfOf(self, c);
    plyArgs p;
    convertPly(args, withIndex, p, c);
    // Has to come before the check, which does not return when the call has failed.
    if (!c.ok) claWrap::printUsage(usage);
    c.check();
    // The laminate is changed only from here on, with a complete set of converted fields.
    if (p.withPlyId)
        withId(lam, p);
    else
        withoutId(lam, p);
    return Qnil;
}

// The lambdas pick one of two core overloads with the same name, which a plain member pointer
// could not do without a cast.
VALUE cClaLam_setPly(wrapper::call& c, VALUE self, VALUE args) {
    return changePly(
        c, self, args, true,
        {"lam.setPly(Index,PlyId,MatId,Thickness,Angle,ilssInf)",
         "lam.setPly(Index,MatId,Thickness,Angle,ilssInf)"},
        [](laminate& lam, const plyArgs& p) {
            lam.setPly(p.index, p.plyId, p.matId, p.thickness, p.angle, p.ilss);
        },
        [](laminate& lam, const plyArgs& p) {
            lam.setPly(p.index, p.matId, p.thickness, p.angle, p.ilss);
        });
}

VALUE cClaLam_addPly(wrapper::call& c, VALUE self, VALUE args) {
    return changePly(
        c, self, args, false,
        {"lam.addPly(PlyId,MatId,Thickness,Angle,ilssInf)",
         "lam.addPly(MatId,Thickness,Angle,ilssInf)"},
        [](laminate& lam, const plyArgs& p) {
            // No index is passed in either form; p.index stays 0 and is not read.
            lam.addPly(p.plyId, p.matId, p.thickness, p.angle, p.ilss);
        },
        [](laminate& lam, const plyArgs& p) { lam.addPly(p.matId, p.thickness, p.angle, p.ilss); });
}

// ---------------------------------------------------------------------------
// Reference values, allowables, units, neutral text

VALUE cClaLam_setRefT(wrapper::call& c, VALUE self, VALUE rubyArg) {
    return accessors::set<laminate, float>(c, self, rubyArg, "RefT", &laminate::setRefT, false);
}

constexpr auto cClaLam_getRefT = &accessors::getter<laminate, &laminate::getRefT>;

VALUE cClaLam_setRefH(wrapper::call& c, VALUE self, VALUE rubyArg) {
    return accessors::set<laminate, float>(c, self, rubyArg, "RefH", &laminate::setRefH, false);
}

constexpr auto cClaLam_getRefH = &accessors::getter<laminate, &laminate::getRefH>;

VALUE cClaLam_setLaminateIlss(wrapper::call& c, VALUE self, VALUE rubyArg) {
    return accessors::set<laminate, float>(c, self, rubyArg, "ILSS", &laminate::setLaminateIlss,
                                           false);
}

// Clearing the allowables keeps the unit system: the thicknesses and
// reference values stay expressed in it.
void clearAllowablesKeepingUnits(laminate& lam) {
    dravik::cla::units kept;
    // Read before the clearing and put back after it. In another order the saved units would
    // already be the cleared ones.
    lam.getUnits(kept);
    lam.clearAllowables();
    lam.setUnits(kept);
}

// Shares its helper with fillAllowables, so both treat the units alike.
VALUE cClaLam_clearAllowables(wrapper::call& c, VALUE self) {
    laminate& obj = *wrapper::receiver<laminate>(c, self);
    clearAllowablesKeepingUnits(obj);
    return Qnil;
}
// Nothing is cleared first: the given values are passed on top of the allowables already there.
// fillAllowables is the method that starts from an empty set.
VALUE cClaLam_insertAllowables(wrapper::call& c, VALUE self, VALUE rubyArg) {
    return accessors::set<laminate, valueMap>(c, self, rubyArg, "DATA", &laminate::insertAllowables,
                                              false);
}
VALUE cClaLam_fillAllowables(wrapper::call& c, VALUE self, VALUE rubyArg) {
    valueMap arg{};
    // DATA is fully converted and checked before anything is cleared, so an argument of the wrong
    // type leaves the allowables as they were.
    laminate& obj = *accessors::receiverAnd<laminate>(c, self, rubyArg, "DATA", arg);
    clearAllowablesKeepingUnits(obj);
    obj.insertAllowables(arg);
    return Qnil;
}

constexpr auto cClaLam_getDataAllowables =
    &accessors::getter<laminate, &laminate::getDataAllowables>;

VALUE cClaLam_getUnits(wrapper::call& c, VALUE self) {
    return accessors::fill<laminate, unitMap>(c, self, &laminate::getUnits);
}
// Relabelled units make the stored properties wrong: they count as not
// calculated (setting the current ply count marks them so, nothing else).
VALUE cClaLam_setUnits(wrapper::call& c, VALUE self, VALUE rubyArg) {
    unitMap arg{};
    laminate& obj = *accessors::receiverAnd<laminate>(c, self, rubyArg, "DATA", arg);
    obj.setUnits(arg);
    // Done after setUnits, so that if the new units are refused with an exception, the stored
    // properties keep their status.
    obj.setNbrPlies(obj.getNbrPlies());
    return Qnil;
}
// Unlike setUnits, no marking is done here: whatever the stored values need is left to
// laminate::changeUnits.
VALUE cClaLam_changeUnits(wrapper::call& c, VALUE self, VALUE rubyArg) {
    return accessors::set<laminate, unitMap>(c, self, rubyArg, "DATA", &laminate::changeUnits,
                                             false);
}

VALUE cClaLam_getNeutralLines(wrapper::call& c, VALUE self) {
    return accessors::fill<laminate, textList>(c, self, &laminate::getNeutralLines);
}
// Takes the same type that getNeutralLines returns, an Array of text lines, and hands it to the
// scanner of the core.
VALUE cClaLam_initWithNeutralLines(wrapper::call& c, VALUE self, VALUE rubyArg) {
    return accessors::set<laminate, textList>(c, self, rubyArg, "Lines",
                                              &laminate::scanNeutralLines, false);
}

// ---------------------------------------------------------------------------
// Properties

VALUE cClaLam_calcLaminateProperties(wrapper::call& c, VALUE self, VALUE db) {
    // Receiver and database are converted together with one check, so here a bad receiver prints
    // the usage line too, unlike in the methods that begin with selfOf.
    laminate* lam = nullptr;
    dravik::cla::dataBase* claDb = nullptr;
    args::convert(self, lam, c.name, "Self", c.ok);
    args::convert(db, claDb, c.name, "DB", c.ok);
    if (!c.ok) claWrap::printUsage({"lam.calcLaminateProperties(DB)"});
    c.check();
    lam->calcLaminateProperties(*claDb);
    return Qnil;
}

// These scalars take no angle, unlike the matrices and vectors further down, and are registered
// with arity 0.
constexpr auto cClaLam_get_thickness = &accessors::getter<laminate, &laminate::getThickness>;
constexpr auto cClaLam_get_surfacicMass = &accessors::getter<laminate, &laminate::getSurfacicMass>;
constexpr auto cClaLam_get_averageDensity =
    &accessors::getter<laminate, &laminate::getAverageDensity>;
constexpr auto cClaLam_get_R33T = &accessors::getter<laminate, &laminate::getR33T>;
constexpr auto cClaLam_get_RhoCpH = &accessors::getter<laminate, &laminate::getRhoCpH>;
constexpr auto cClaLam_get_R33H = &accessors::getter<laminate, &laminate::getR33H>;

// The usage lines that the average stresses and strains share.
constexpr char averageStresses[] = "lam.getAverageStresses";
// Kept in named arrays because a string literal cannot itself be a template argument, while the
// address of a namespace-scope array can.
constexpr char averageStrains[] = "lam.getAverageStrains";

// A getter with an optional "Angle": self checked first (no usage text),
// then the angle, whose failure prints the usage lines of the method: Usage,
// or "lam." and the method's name after the class prefix of its function text
// ("lam.get_ABBD" for cClaLam_get_ABBD).
template <class Out, void (laminate::*Core)(float, Out&) const, const char* Usage = nullptr>
VALUE angleGetter(wrapper::call& c, VALUE self, VALUE args) {
    laminate& lam = selfOf(self, c);
    // Initialised because the caller may give no angle to convert.
    float angle = 0.0f;
    // sizeof counts the terminating null, so the offset is 9 - 1 = 8 characters:
    // "cClaLam_get_ABBD" becomes "get_ABBD". A function bound to this template must keep the
    // cClaLam_ prefix, or the usage text starts at the wrong place.
    const char* const method = c.name + sizeof("cClaLam_") - 1;
    // The usage text is built on each call, even when the angle turns out to be right.
    claWrap::optionalAngle(args, angle, c,
                           Usage != nullptr ? std::string(Usage) : "lam." + std::string(method));
    c.check();
    // Starts out default-constructed and is filled by the core; its type then selects the toRuby
    // overload.
    Out out;
    (lam.*Core)(angle, out);
    return toRuby(out);
}

// Each instantiation differs only in its output type and core function. A core used here must be
// const and take the angle first and the output second.
constexpr auto cClaLam_get_ABBD = &angleGetter<matrixN, &laminate::fill_ABBD_matrix>;
constexpr auto cClaLam_get_G = &angleGetter<matrixN, &laminate::fill_G_matrix>;
constexpr auto cClaLam_get_alfaEh1 = &angleGetter<vectorN, &laminate::fill_alfaEh1_vector>;
constexpr auto cClaLam_get_alfaEh2 = &angleGetter<vectorN, &laminate::fill_alfaEh2_vector>;
constexpr auto cClaLam_get_alfaEh3 = &angleGetter<vectorN, &laminate::fill_alfaEh3_vector>;
constexpr auto cClaLam_get_alfaGh1 = &angleGetter<vectorN, &laminate::fill_alfaGh1_vector>;
constexpr auto cClaLam_get_alfaGh2 = &angleGetter<vectorN, &laminate::fill_alfaGh2_vector>;
constexpr auto cClaLam_get_betaEh1 = &angleGetter<vectorN, &laminate::fill_betaEh1_vector>;
constexpr auto cClaLam_get_betaEh2 = &angleGetter<vectorN, &laminate::fill_betaEh2_vector>;
constexpr auto cClaLam_get_betaEh3 = &angleGetter<vectorN, &laminate::fill_betaEh3_vector>;
constexpr auto cClaLam_get_betaGh1 = &angleGetter<vectorN, &laminate::fill_betaGh1_vector>;
constexpr auto cClaLam_get_betaGh2 = &angleGetter<vectorN, &laminate::fill_betaGh2_vector>;
// Case matters: this one uses fill_abbd_matrix, while get_ABBD uses fill_ABBD_matrix. The same
// goes for fill_g_matrix and fill_G_matrix.
constexpr auto cClaLam_get_abbd_complMat = &angleGetter<matrixN, &laminate::fill_abbd_matrix>;
constexpr auto cClaLam_get_g_complMat = &angleGetter<matrixN, &laminate::fill_g_matrix>;
constexpr auto cClaLam_get_alfae0 = &angleGetter<vectorN, &laminate::fill_alfae0_vector>;
constexpr auto cClaLam_get_alfae1 = &angleGetter<vectorN, &laminate::fill_alfae1_vector>;
constexpr auto cClaLam_get_alfak0 = &angleGetter<vectorN, &laminate::fill_alfak0_vector>;
constexpr auto cClaLam_get_alfak1 = &angleGetter<vectorN, &laminate::fill_alfak1_vector>;
constexpr auto cClaLam_get_alfas0 = &angleGetter<vectorN, &laminate::fill_alfas0_vector>;
constexpr auto cClaLam_get_alfas1 = &angleGetter<vectorN, &laminate::fill_alfas1_vector>;
constexpr auto cClaLam_get_betae0 = &angleGetter<vectorN, &laminate::fill_betae0_vector>;
constexpr auto cClaLam_get_betae1 = &angleGetter<vectorN, &laminate::fill_betae1_vector>;
constexpr auto cClaLam_get_betak0 = &angleGetter<vectorN, &laminate::fill_betak0_vector>;
constexpr auto cClaLam_get_betak1 = &angleGetter<vectorN, &laminate::fill_betak1_vector>;
constexpr auto cClaLam_get_betas0 = &angleGetter<vectorN, &laminate::fill_betas0_vector>;
constexpr auto cClaLam_get_betas1 = &angleGetter<vectorN, &laminate::fill_betas1_vector>;
// The one entry of this family whose output is a map of named values instead of a vector or
// matrix.
constexpr auto cClaLam_get_engineering = &angleGetter<valueMap, &laminate::fill_engineering>;
constexpr auto cClaLam_get_LambdaT = &angleGetter<matrixN, &laminate::fill_LambdaT_matrix>;
constexpr auto cClaLam_get_LambdaH = &angleGetter<matrixN, &laminate::fill_LambdaH_matrix>;

// ---------------------------------------------------------------------------
// Response to a load

VALUE cClaLam_calcResponse(wrapper::call& c, VALUE self, VALUE args) {
    laminate& lam = selfOf(self, c);
    dravik::cla::dataBase* db = nullptr;
    dravik::cla::load* ld = nullptr;
    float angle = 0.0f;
    // Flags that the caller leaves out stay false.
    bool flags[3] = {false, false, false};
    static const char* const flagNames[3] = {"BPliesInf", "BPliesMid", "BPliesSup"};
    const long n = RARRAY_LEN(args);
    // Three arguments are required and up to three flags may follow. The upper bound also keeps k
    // - 3 within the arrays of flags and names below.
    if (n < 3 || n > 6) {
        c.ok = false;
    } else {
        convertAt(args, 0, db, c, "DB");
        convertAt(args, 1, angle, c, "Angle");
        convertAt(args, 2, ld, c, "LD");
        // Flags are matched by position. With five arguments, k runs over 3 and 4 and sets
        // BPliesInf and BPliesMid, while BPliesSup stays false; the last flag can only be given
        // together with the two before it.
        for (long k = 3; k < n; ++k) convertAt(args, k, flags[k - 3], c, flagNames[k - 3]);
    }
    if (!c.ok)
        claWrap::printUsage({"lam.calcResponse(DB,Angle,LD,BPliesInf,BPliesMid,BPliesSup)",
                             "lam.calcResponse(DB,Angle,LD,BPliesInf,BPliesMid)",
                             "lam.calcResponse(DB,Angle,LD,BPliesInf)",
                             "lam.calcResponse(DB,Angle,LD)"});
    c.check();
    // Nothing is returned to Ruby: the response stays in the laminate, and the load, strain and
    // ply getters below read it from there. They therefore need this call first.
    lam.calcResponse(*db, angle, *ld, flags[0], flags[1], flags[2]);
    return Qnil;
}

constexpr auto cClaLam_isThermalLoadingDefined =
    &accessors::getter<laminate, &laminate::isTdefined>;
constexpr auto cClaLam_getDeltaT = &accessors::getter<laminate, &laminate::getDeltaT>;
constexpr auto cClaLam_getT0 = &accessors::getter<laminate, &laminate::getT0>;
constexpr auto cClaLam_getGradT = &accessors::getter<laminate, &laminate::getGradT>;
constexpr auto cClaLam_isMoistureLoadingDefined =
    &accessors::getter<laminate, &laminate::isHdefined>;
constexpr auto cClaLam_getDeltaH = &accessors::getter<laminate, &laminate::getDeltaH>;
constexpr auto cClaLam_getH0 = &accessors::getter<laminate, &laminate::getH0>;
constexpr auto cClaLam_getGradH = &accessors::getter<laminate, &laminate::getGradH>;
constexpr auto cClaLam_isMechanicalLoadingDefined =
    &accessors::getter<laminate, &laminate::isMdefined>;
// The load and strain vectors use the same optional angle as the property getters.
constexpr auto cClaLam_getNormalForces = &angleGetter<vectorN, &laminate::getNormalForces>;
constexpr auto cClaLam_getMoments = &angleGetter<vectorN, &laminate::getMoments>;
constexpr auto cClaLam_getShearForces = &angleGetter<vectorN, &laminate::getShearForces>;
constexpr auto cClaLam_getNormalStrains = &angleGetter<vectorN, &laminate::getNormalStrains>;
constexpr auto cClaLam_getCurvatures = &angleGetter<vectorN, &laminate::getCurvatures>;
constexpr auto cClaLam_getShearStrains = &angleGetter<vectorN, &laminate::getShearStrains>;
constexpr auto cClaLam_getAverageInPlaneStresses =
    &angleGetter<vectorN, &laminate::getAverageInPlaneStresses, averageStresses>;
constexpr auto cClaLam_getFlexuralStresses = &angleGetter<vectorN, &laminate::getFlexuralStresses>;
constexpr auto cClaLam_getAverageShearStresses =
    &angleGetter<vectorN, &laminate::getAverageShearStresses, averageStresses>;
constexpr auto cClaLam_getAverageInPlaneStrains =
    &angleGetter<vectorN, &laminate::getAverageInPlaneStrains, averageStrains>;
constexpr auto cClaLam_getFlexuralStrains = &angleGetter<vectorN, &laminate::getFlexuralStrains>;
constexpr auto cClaLam_getAverageShearStrains =
    &angleGetter<vectorN, &laminate::getAverageShearStrains, averageStrains>;

// Ply results: every element from `first` on is one "LayerId" of the
// selection (an empty selection takes every position).
void convertLayers(VALUE args, long first, layerSet& layers, wrapper::call& c) {
    // first is 0 for methods that take layers only and 1 where an angle comes before them.
    const long n = RARRAY_LEN(args);
    for (long k = first; k < n; ++k) {
        idfier layer;
        convertAt(args, k, layer, c, "LayerId");
        // After a failed conversion a default identifier is inserted as well. It is not used,
        // because the callers run the check before they pass the set on.
        layers.insert(layer);
    }
}

// Results at the selected ply positions. The core fills a map keyed by position, so the output
// follows the order of the identifiers, not that of the arguments. No usage text is printed on
// failure.
template <class Value, void (laminate::*Core)(std::map<idfier, Value>&, const layerSet&) const>
VALUE plyResults(wrapper::call& c, VALUE self, VALUE args) {
    laminate& lam = selfOf(self, c);
    layerSet layers;
    convertLayers(args, 0, layers, c);
    c.check();
    std::map<idfier, Value> values;
    (lam.*Core)(values, layers);
    return conversion(values);
}

// As plyResults, but with a mandatory angle ahead of the layers. Arguments 45, A, B, A give theta
// 45 and the layers A and B; 45 alone leaves the selection empty.
template <class Value,
          void (laminate::*Core)(float, std::map<idfier, Value>&, const layerSet&) const>
VALUE plyResultsWrtLamAxes(wrapper::call& c, VALUE self, VALUE args) {
    laminate& lam = selfOf(self, c);
    // Tested before anything is read: element 0 of an empty Array would be nil and be reported as
    // an angle of the wrong type rather than a missing one.
    if (RARRAY_LEN(args) == 0) DRAVIK_RAISE(c.name, "first argument must be a restitution angle");
    float theta = 0.0f;
    convertAt(args, 0, theta, c, "thetaDeg");
    layerSet layers;
    convertLayers(args, 1, layers, c);
    c.check();
    std::map<idfier, Value> values;
    (lam.*Core)(theta, values, layers);
    return conversion(values);
}

// The first template argument is the value type per position: a vector for strains and stresses, a
// single float for the methods ending in T or H.
constexpr auto cClaLam_getPliesStrains = &plyResults<vectorN, &laminate::getPliesEpsilon>;
constexpr auto cClaLam_getPliesStresses = &plyResults<vectorN, &laminate::getPliesSigma>;
constexpr auto cClaLam_getPliesMechanicalStrains =
    &plyResults<vectorN, &laminate::getPliesEpsilonEq>;
constexpr auto cClaLam_getPliesStrainsWrtLamAxes =
    &plyResultsWrtLamAxes<vectorN, &laminate::getPliesEpsilonWrtLamAxes>;
constexpr auto cClaLam_getPliesStressesWrtLamAxes =
    &plyResultsWrtLamAxes<vectorN, &laminate::getPliesSigmaWrtLamAxes>;
constexpr auto cClaLam_getPliesMechanicalStrainsWrtLamAxes =
    &plyResultsWrtLamAxes<vectorN, &laminate::getPliesEpsilonEqWrtLamAxes>;
// Scalars do not change with the axes, so these have no counterpart that takes an angle.
constexpr auto cClaLam_getPliesT = &plyResults<float, &laminate::getPliesT>;
constexpr auto cClaLam_getPliesDeltaT = &plyResults<float, &laminate::getPliesDeltaT>;
constexpr auto cClaLam_getPliesH = &plyResults<float, &laminate::getPliesH>;
constexpr auto cClaLam_getPliesDeltaH = &plyResults<float, &laminate::getPliesDeltaH>;

// ---------------------------------------------------------------------------
// Ply failure criteria

// The core operations of one quantity, with or without factor of safety:
// one value per evaluated criterion at every selected position, or the
// critical position and value of each evaluated criterion.
typedef void (laminate::*withFoS)(const dravik::cla::dataBase*, const textList&, float,
                                  textList&, std::map<idfier, std::vector<float>>&,
                                  const layerSet&) const;
// criteria compares these types exactly, the trailing const included, so a core whose signature
// changes must be changed here as well.
typedef void (laminate::*withoutFoS)(const dravik::cla::dataBase*, const textList&, textList&,
                                     std::map<idfier, std::vector<float>>&,
                                     const layerSet&) const;
typedef void (laminate::*extremesWithFoS)(const dravik::cla::dataBase*, const textList&, float,
                                          textList&, std::vector<idfier>&, std::vector<float>&,
                                          const layerSet&) const;
typedef void (laminate::*extremesWithoutFoS)(const dravik::cla::dataBase*, const textList&,
                                             textList&, std::vector<idfier>&,
                                             std::vector<float>&, const layerSet&) const;

// Extremes: rows [name, ply index, position, value], one per evaluated
// criterion, or nil without any. A criterion that no position holds (the
// interlaminar shear with no ply bottom selected) has a nil layer and is
// left out: the counts then differ.
VALUE extremesResult(wrapper::call& c, const textList& names, const std::vector<idfier>& layers,
                     const std::vector<float>& critical) {
    std::vector<idfier> at;
    std::vector<float> values;
    // layers and critical run in parallel by j, while names already has to match the entries that
    // are kept. Example: layers L1, nil, L3 with values 0.5, 0, 0.9 give L1, L3 and 0.5, 0.9. Two
    // names then pass both checks, while three names raise at the first.
    for (std::size_t j = 0; j < layers.size(); ++j) {
        if (layers[j].isNil()) continue;
        at.push_back(layers[j]);
        // A value list that is too short is not read past its end; the shortfall shows up in the
        // second count check.
        if (j < critical.size()) values.push_back(critical[j]);
    }
    // After both checks the three lists have the same length, which the row-by-row conversion
    // needs.
    if (at.size() != names.size()) DRAVIK_RAISE(c.name, "invalid number of critical plies");
    if (values.size() != at.size()) DRAVIK_RAISE(c.name, "invalid number of critical values");
    return conversion(names, at, values);
}

// The criteria methods, by their core: [DB,] Criteria, FoS, LayerId... with
// a factor of safety, [DB,] Criteria, LayerId... without (the converter
// checks ok itself). Per position: [names, rows].
template <auto Core>
VALUE criteria(wrapper::call& c, VALUE self, VALUE argv) {
    laminate& lam = selfOf(self, c);
    // Handed to the core as a pointer and not dereferenced here, because the DB argument is
    // optional.
    dravik::cla::dataBase* db = nullptr;
    textList requested, names;
    layerSet layers;
    float fos = 1.0f;
    // Decided at compile time from the type of Core alone: it settles both how the arguments are
    // read and which call is made. A core matching none of the types tested here is treated as an
    // extremes core without factor.
    constexpr bool withFactor = std::is_same_v<decltype(Core), withFoS> ||
                                std::is_same_v<decltype(Core), extremesWithFoS>;
    // The branch not taken is discarded at compile time. That is necessary for the core calls
    // below, since the argument list of the other branch would not fit the type of Core.
    if constexpr (withFactor)
        args::convert(argv, db, requested, fos, layers, c.name, "Args", c.ok);
    else
        args::convert(argv, db, requested, layers, c.name, "Args", c.ok);
    if constexpr (std::is_same_v<decltype(Core), withFoS> ||
                  std::is_same_v<decltype(Core), withoutFoS>) {
        std::map<idfier, std::vector<float>> values;
        if constexpr (withFactor)
            (lam.*Core)(db, requested, fos, names, values, layers);
        else
            (lam.*Core)(db, requested, names, values, layers);
        // Both halves become Ruby objects first, so the protected block only has to pair them.
        VALUE parts[2] = {conversion(names), conversion(values)};
        return wrapper::protect([&]() { return rb_assoc_new(parts[0], parts[1]); });
    } else {
        // Filled by the core in parallel: where[j] is the critical position for critical[j].
        std::vector<idfier> where;
        std::vector<float> critical;
        if constexpr (withFactor)
            (lam.*Core)(db, requested, fos, names, where, critical, layers);
        else
            (lam.*Core)(db, requested, names, where, critical, layers);
        return extremesResult(c, names, where, critical);
    }
}

// Whether one of these methods expects a factor of safety follows from the signature of its core,
// not from anything written in this list.
constexpr auto cClaLam_getDerived = &criteria<&laminate::getPliesSD>;
constexpr auto cClaLam_getMaxDerived = &criteria<&laminate::getPliesMaxSD>;
constexpr auto cClaLam_getMinDerived = &criteria<&laminate::getPliesMinSD>;
constexpr auto cClaLam_getFailureIndices = &criteria<&laminate::getPliesFI>;
constexpr auto cClaLam_getMaxFailureIndices = &criteria<&laminate::getPliesMaxFI>;
constexpr auto cClaLam_getMinFailureIndices = &criteria<&laminate::getPliesMinFI>;
constexpr auto cClaLam_getReserveFactors = &criteria<&laminate::getPliesRF>;
constexpr auto cClaLam_getMaxReserveFactors = &criteria<&laminate::getPliesMaxRF>;
constexpr auto cClaLam_getMinReserveFactors = &criteria<&laminate::getPliesMinRF>;

// ---------------------------------------------------------------------------
// Finite-element calculations, the receiver serving every element

VALUE cClaLam_calcFiniteElementResponse(wrapper::call& c, VALUE self, VALUE args) {
    laminate& lam = selfOf(self, c);
    dravik::cla::dataBase* db = nullptr;
    float angle = 0.0f;
    dravik::cla::load* ld = nullptr;
    // The ply flags come as one Array argument here, not as separate arguments as in calcResponse.
    std::vector<bool> bPlies;
    textList lamResReq, plyResReq;
    float fos = 1.0f;
    std::vector<femCalc::fiRfReq> requests;
    const long n = RARRAY_LEN(args);
    // Four arguments are required and four are optional by position. To give a factor of safety,
    // both request lists must be given before it; what is left out stays an empty list, or 1.0 for
    // the factor.
    if (n < 4 || n > 8) {
        c.ok = false;
    } else {
        convertAt(args, 0, db, c, "ClaDB");
        convertAt(args, 1, angle, c, "Angle");
        convertAt(args, 2, ld, c, "LD");
        convertAt(args, 3, bPlies, c, "BPlies");
        if (n > 4) convertAt(args, 4, lamResReq, c, "LamResReq");
        if (n > 5) convertAt(args, 5, plyResReq, c, "PlyResReq");
        if (n > 6) convertAt(args, 6, fos, c, "FoS");
        if (n > 7) convertAt(args, 7, requests, c, "FiRfResReq");
    }
    if (!c.ok) claWrap::printUsage({"lam.calcFiniteElementResponse(ClaDB,Angle,LD,BPlies,...)"});
    c.check();
    // Declared outside the try block so that the handler can reach it, and so that it still guards
    // the results while resultsHash runs.
    ownedOutputs outputs;
    try {
        // Computed on a copy that replaces the laminate once every element
        // has passed: a refused call leaves the laminate as it was.
        laminate work(lam);
        femCalc::calcFiniteElementResponse(nullptr, *db, &work, angle, *ld, bPlies, lamResReq,
                                           plyResReq, fos, requests, outputs.map);
        // The last step of the block, reached only without an exception. The receiver takes over
        // whatever state the calculation left in the copy.
        lam = std::move(work);
    } catch (...) {
        // __LINE__ gives the place of this handler, not of the failure.
        rethrowAfterCleaning(outputs.map, c.name, DRAVIK_FILE, __LINE__);
    }
    // Outside the try block: a failure while wrapping is not traced as a failed calculation, its
    // leftovers go to the destructor, and the laminate has already been replaced by then.
    return resultsHash(c, outputs.map);
}

VALUE cClaLam_calcFiniteElementCriteria(wrapper::call& c, VALUE self, VALUE args) {
    laminate& lam = selfOf(self, c);
    dravik::cla::dataBase* db = nullptr;
    // The input results are borrowed: the pointer does not go into outputs, so nothing in this
    // function deletes it.
    dravik::result* inRes = nullptr;
    float fos = 1.0f;
    std::vector<femCalc::fiRfReq> requests;
    // All four arguments are mandatory, unlike in calcFiniteElementResponse.
    if (RARRAY_LEN(args) != 4) {
        c.ok = false;
    } else {
        convertAt(args, 0, db, c, "ClaDB");
        convertAt(args, 1, inRes, c, "InRes");
        convertAt(args, 2, fos, c, "FoS");
        convertAt(args, 3, requests, c, "FiRfResReq");
    }
    if (!c.ok) claWrap::printUsage({"lam.calcFiniteElementCriteria(ClaDB,InRes,FoS,FiRfResReq)"});
    c.check();
    ownedOutputs outputs;
    try {
        // The same scheme as for the response: the calculation runs on a copy, which replaces the
        // receiver only on success.
        laminate work(lam);
        femCalc::calcFiniteElementCriteria(nullptr, *db, &work, inRes, fos, requests, outputs.map);
        lam = std::move(work);
    } catch (...) {
        rethrowAfterCleaning(outputs.map, c.name, DRAVIK_FILE, __LINE__);
    }
    return resultsHash(c, outputs.map);
}

} // namespace

void defineClaLamMethods(VALUE klass) {
    // The last number of each entry is the Ruby arity and must fit the function: with 0, 1 or 2
    // Ruby checks the count and passes the values one by one; with -2 it accepts any count and
    // passes them in one Array, so the function has to check the count itself.
    const wrapper::methods m(klass);
    PELOMARIX_DEFINE(m, singleton, "new", cClaLam_new, 0);
    PELOMARIX_DEFINE(m, method, "initialize", cClaLam_init, 0);
    // Replaces Ruby's own clone with a version that takes no arguments.
    PELOMARIX_DEFINE(m, method, "clone", cClaLam_clone, 0);
    // Not tied to an instance, since the two factors belong to the whole process.
    PELOMARIX_DEFINE(m, moduleFunction, "setMuxMuy", cClaLam_setMuxMuy, 2);
    PELOMARIX_DEFINE(m, moduleFunction, "getMuxMuy", cClaLam_getMuxMuy, 0);
    // The trailing = makes this the target of an assignment such as lam.Id = x.
    PELOMARIX_DEFINE(m, method, "Id=", cClaLam_setId, 1);
    PELOMARIX_DEFINE(m, method, "Id", cClaLam_getId, 0);
    PELOMARIX_DEFINE(m, method, "clearPlies", cClaLam_clearPlies, 0);
    // Arity -2 because the ply id may be left out; the same holds for setPly.
    PELOMARIX_DEFINE(m, method, "addPly", cClaLam_addPly, -2);
    PELOMARIX_DEFINE(m, method, "setNbrPlies", cClaLam_setNbrPlies, 1);
    PELOMARIX_DEFINE(m, method, "setPly", cClaLam_setPly, -2);
    PELOMARIX_DEFINE(m, method, "getNbrPlies", cClaLam_getNbrPlies, 0);
    PELOMARIX_DEFINE(m, method, "getPlyData", cClaLam_getPlyData, 1);
    PELOMARIX_DEFINE(m, method, "clearAllowables", cClaLam_clearAllowables, 0);
    PELOMARIX_DEFINE(m, method, "insertAllowables", cClaLam_insertAllowables, 1);
    PELOMARIX_DEFINE(m, method, "fillAllowables", cClaLam_fillAllowables, 1);
    PELOMARIX_DEFINE(m, method, "getDataAllowables", cClaLam_getDataAllowables, 0);
    PELOMARIX_DEFINE(m, method, "setRefT", cClaLam_setRefT, 1);
    PELOMARIX_DEFINE(m, method, "getRefT", cClaLam_getRefT, 0);
    PELOMARIX_DEFINE(m, method, "setRefH", cClaLam_setRefH, 1);
    PELOMARIX_DEFINE(m, method, "getRefH", cClaLam_getRefH, 0);
    PELOMARIX_DEFINE(m, method, "setLaminateIlss", cClaLam_setLaminateIlss, 1);
    PELOMARIX_DEFINE(m, method, "setAllPliesIlss", cClaLam_setAllPliesIlss, 1);
    PELOMARIX_DEFINE(m, method, "getUnits", cClaLam_getUnits, 0);
    PELOMARIX_DEFINE(m, method, "setUnits", cClaLam_setUnits, 1);
    PELOMARIX_DEFINE(m, method, "changeUnits", cClaLam_changeUnits, 1);
    PELOMARIX_DEFINE(m, method, "calcLaminateProperties", cClaLam_calcLaminateProperties, 1);
    PELOMARIX_DEFINE(m, method, "get_thickness", cClaLam_get_thickness, 0);
    PELOMARIX_DEFINE(m, method, "get_surfacicMass", cClaLam_get_surfacicMass, 0);
    PELOMARIX_DEFINE(m, method, "get_averageDensity", cClaLam_get_averageDensity, 0);
    // Arity -2 here stands for an optional angle: the method can be called with or without one.
    PELOMARIX_DEFINE(m, method, "get_ABBD", cClaLam_get_ABBD, -2);
    PELOMARIX_DEFINE(m, method, "get_G", cClaLam_get_G, -2);
    PELOMARIX_DEFINE(m, method, "get_alfaEh1", cClaLam_get_alfaEh1, -2);
    PELOMARIX_DEFINE(m, method, "get_alfaEh2", cClaLam_get_alfaEh2, -2);
    PELOMARIX_DEFINE(m, method, "get_alfaEh3", cClaLam_get_alfaEh3, -2);
    PELOMARIX_DEFINE(m, method, "get_alfaGh1", cClaLam_get_alfaGh1, -2);
    PELOMARIX_DEFINE(m, method, "get_alfaGh2", cClaLam_get_alfaGh2, -2);
    PELOMARIX_DEFINE(m, method, "get_betaEh1", cClaLam_get_betaEh1, -2);
    PELOMARIX_DEFINE(m, method, "get_betaEh2", cClaLam_get_betaEh2, -2);
    PELOMARIX_DEFINE(m, method, "get_betaEh3", cClaLam_get_betaEh3, -2);
    PELOMARIX_DEFINE(m, method, "get_betaGh1", cClaLam_get_betaGh1, -2);
    PELOMARIX_DEFINE(m, method, "get_betaGh2", cClaLam_get_betaGh2, -2);
    PELOMARIX_DEFINE(m, method, "get_abbd_complMat", cClaLam_get_abbd_complMat, -2);
    PELOMARIX_DEFINE(m, method, "get_g_complMat", cClaLam_get_g_complMat, -2);
    PELOMARIX_DEFINE(m, method, "get_alfae0", cClaLam_get_alfae0, -2);
    PELOMARIX_DEFINE(m, method, "get_alfae1", cClaLam_get_alfae1, -2);
    PELOMARIX_DEFINE(m, method, "get_alfak0", cClaLam_get_alfak0, -2);
    PELOMARIX_DEFINE(m, method, "get_alfak1", cClaLam_get_alfak1, -2);
    PELOMARIX_DEFINE(m, method, "get_alfas0", cClaLam_get_alfas0, -2);
    PELOMARIX_DEFINE(m, method, "get_alfas1", cClaLam_get_alfas1, -2);
    PELOMARIX_DEFINE(m, method, "get_betae0", cClaLam_get_betae0, -2);
    PELOMARIX_DEFINE(m, method, "get_betae1", cClaLam_get_betae1, -2);
    PELOMARIX_DEFINE(m, method, "get_betak0", cClaLam_get_betak0, -2);
    PELOMARIX_DEFINE(m, method, "get_betak1", cClaLam_get_betak1, -2);
    PELOMARIX_DEFINE(m, method, "get_betas0", cClaLam_get_betas0, -2);
    PELOMARIX_DEFINE(m, method, "get_betas1", cClaLam_get_betas1, -2);
    PELOMARIX_DEFINE(m, method, "get_engineering", cClaLam_get_engineering, -2);
    PELOMARIX_DEFINE(m, method, "get_LambdaT", cClaLam_get_LambdaT, -2);
    // Arity 0 among the angle methods: get_R33T, get_RhoCpH and get_R33H refuse an angle.
    PELOMARIX_DEFINE(m, method, "get_R33T", cClaLam_get_R33T, 0);
    PELOMARIX_DEFINE(m, method, "get_RhoCpH", cClaLam_get_RhoCpH, 0);
    PELOMARIX_DEFINE(m, method, "get_LambdaH", cClaLam_get_LambdaH, -2);
    PELOMARIX_DEFINE(m, method, "get_R33H", cClaLam_get_R33H, 0);
    PELOMARIX_DEFINE(m, method, "calcResponse", cClaLam_calcResponse, -2);
    PELOMARIX_DEFINE(m, method, "isThermalLoadingDefined", cClaLam_isThermalLoadingDefined, 0);
    PELOMARIX_DEFINE(m, method, "getDeltaT", cClaLam_getDeltaT, 0);
    PELOMARIX_DEFINE(m, method, "getT0", cClaLam_getT0, 0);
    PELOMARIX_DEFINE(m, method, "getGradT", cClaLam_getGradT, 0);
    PELOMARIX_DEFINE(m, method, "isMoistureLoadingDefined", cClaLam_isMoistureLoadingDefined, 0);
    PELOMARIX_DEFINE(m, method, "getDeltaH", cClaLam_getDeltaH, 0);
    PELOMARIX_DEFINE(m, method, "getH0", cClaLam_getH0, 0);
    PELOMARIX_DEFINE(m, method, "getGradH", cClaLam_getGradH, 0);
    PELOMARIX_DEFINE(m, method, "isMechanicalLoadingDefined", cClaLam_isMechanicalLoadingDefined,
                     0);
    PELOMARIX_DEFINE(m, method, "getNormalForces", cClaLam_getNormalForces, -2);
    PELOMARIX_DEFINE(m, method, "getMoments", cClaLam_getMoments, -2);
    PELOMARIX_DEFINE(m, method, "getShearForces", cClaLam_getShearForces, -2);
    PELOMARIX_DEFINE(m, method, "getNormalStrains", cClaLam_getNormalStrains, -2);
    PELOMARIX_DEFINE(m, method, "getCurvatures", cClaLam_getCurvatures, -2);
    PELOMARIX_DEFINE(m, method, "getShearStrains", cClaLam_getShearStrains, -2);
    PELOMARIX_DEFINE(m, method, "getAverageInPlaneStresses", cClaLam_getAverageInPlaneStresses, -2);
    PELOMARIX_DEFINE(m, method, "getFlexuralStresses", cClaLam_getFlexuralStresses, -2);
    PELOMARIX_DEFINE(m, method, "getAverageShearStresses", cClaLam_getAverageShearStresses, -2);
    PELOMARIX_DEFINE(m, method, "getAverageInPlaneStrains", cClaLam_getAverageInPlaneStrains, -2);
    PELOMARIX_DEFINE(m, method, "getFlexuralStrains", cClaLam_getFlexuralStrains, -2);
    PELOMARIX_DEFINE(m, method, "getAverageShearStrains", cClaLam_getAverageShearStrains, -2);
    // From here on, the arguments of the ply methods are a list of layers of any length, after an
    // angle in the methods ending in WrtLamAxes.
    PELOMARIX_DEFINE(m, method, "getPliesStrains", cClaLam_getPliesStrains, -2);
    PELOMARIX_DEFINE(m, method, "getPliesStresses", cClaLam_getPliesStresses, -2);
    PELOMARIX_DEFINE(m, method, "getPliesMechanicalStrains", cClaLam_getPliesMechanicalStrains, -2);
    PELOMARIX_DEFINE(m, method, "getPliesStrainsWrtLamAxes", cClaLam_getPliesStrainsWrtLamAxes, -2);
    PELOMARIX_DEFINE(m, method, "getPliesStressesWrtLamAxes", cClaLam_getPliesStressesWrtLamAxes,
                     -2);
    PELOMARIX_DEFINE(m, method, "getPliesMechanicalStrainsWrtLamAxes",
                     cClaLam_getPliesMechanicalStrainsWrtLamAxes, -2);
    PELOMARIX_DEFINE(m, method, "getPliesT", cClaLam_getPliesT, -2);
    PELOMARIX_DEFINE(m, method, "getPliesDeltaT", cClaLam_getPliesDeltaT, -2);
    PELOMARIX_DEFINE(m, method, "getPliesH", cClaLam_getPliesH, -2);
    PELOMARIX_DEFINE(m, method, "getPliesDeltaH", cClaLam_getPliesDeltaH, -2);
    // The criteria methods read their whole argument Array with one converter, as the optional DB
    // shifts the positions of all that follows.
    PELOMARIX_DEFINE(m, method, "getDerived", cClaLam_getDerived, -2);
    PELOMARIX_DEFINE(m, method, "getMaxDerived", cClaLam_getMaxDerived, -2);
    PELOMARIX_DEFINE(m, method, "getMinDerived", cClaLam_getMinDerived, -2);
    PELOMARIX_DEFINE(m, method, "getFailureIndices", cClaLam_getFailureIndices, -2);
    PELOMARIX_DEFINE(m, method, "getMaxFailureIndices", cClaLam_getMaxFailureIndices, -2);
    PELOMARIX_DEFINE(m, method, "getMinFailureIndices", cClaLam_getMinFailureIndices, -2);
    PELOMARIX_DEFINE(m, method, "getReserveFactors", cClaLam_getReserveFactors, -2);
    PELOMARIX_DEFINE(m, method, "getMaxReserveFactors", cClaLam_getMaxReserveFactors, -2);
    PELOMARIX_DEFINE(m, method, "getMinReserveFactors", cClaLam_getMinReserveFactors, -2);
    PELOMARIX_DEFINE(m, method, "calcFiniteElementResponse", cClaLam_calcFiniteElementResponse, -2);
    PELOMARIX_DEFINE(m, method, "calcFiniteElementCriteria", cClaLam_calcFiniteElementCriteria, -2);
    // A block does not count as an argument, hence arity 0.
    PELOMARIX_DEFINE(m, method, "each_ply", cClaLam_each_ply, 0);
    PELOMARIX_DEFINE(m, method, "initWithNeutralLines", cClaLam_initWithNeutralLines, 1);
    PELOMARIX_DEFINE(m, method, "getNeutralLines", cClaLam_getNeutralLines, 0);
}
