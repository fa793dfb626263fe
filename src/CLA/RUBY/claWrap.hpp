#ifndef DRAVIK_CLA_RUBY_CLAWRAP_HPP
#define DRAVIK_CLA_RUBY_CLAWRAP_HPP

// Shorthands for the wrappers of the laminate classes. Each defines one
// wrapper function named after its first argument: the frame of
// PELOMARIX_WRAP (expanded in the wrapper's own source, so that its trace
// names that source), the conversion of self under "Self" into `obj` (a
// reference to the core object) and of the arguments, the check of the
// conversions, then the body, which ends by returning the Ruby result. The
// body sees the call as `c`.
//
//   CLA_METHOD0(cClaMat_getRho, dravik::cla::material,
//               return conversion(obj.getRho());)
//   CLA_METHOD1(cClaDb_eraseLoad, dravik::cla::dataBase, dravik::cla::idfier, "ID",
//               obj.eraseLoad(arg); return Qnil;)

#include <ruby.h>

#include <initializer_list>
#include <string>

#include "CLA/RUBY/arguments.hpp"
#include "CLA/RUBY/claClasses.hpp"
#include "CLA/RUBY/conversion.hpp"
#include "COMMON/RUBY/wrapper.hpp"

// PELOMARIX_WRAP for bodies holding top-level commas (declarations of
// several names, template arguments).
#define CLA_WRAP(NAME, ...)                                                                      \
    ::wrapper::finish(::wrapper::invoke((NAME), DRAVIK_FILE, __LINE__, __VA_ARGS__))

namespace claWrap {

// "Usage :" and one line per accepted form of a method, "   OR " before the
// second and later ones: printUsage({"mat.getStiffness()", "mat.getStiffness(Angle)"}).
void printUsage(std::initializer_list<const char*> forms);

// The angle of a getter taking an optional "Angle" (a Float, in degrees):
// 0 without argument. A wrong count or a refused angle clears ok; then the
// usage lines of `method` ("mat.getStiffness") are printed.
void optionalAngle(VALUE args, float& angle, wrapper::call& c, const std::string& method);

// New Arrays of Floats: the n x n rows of a matrix, the n values of a vector.
VALUE matrixRows(const float* const* rows, int n);
VALUE vectorValues(const float* values, int n);

} // namespace claWrap

#define CLA_METHOD0(WRAPPER, TYPE, ...)                                                          \
    static VALUE WRAPPER(VALUE self) {                                                           \
        return CLA_WRAP(#WRAPPER, [&](::wrapper::call& c) -> VALUE {                       \
            TYPE* selfPtr = nullptr;                                                             \
            ::args::convert(self, selfPtr, c.name, "Self", c.ok);                                \
            c.check();                                                                           \
            TYPE& obj = *selfPtr;                                                                \
            (void)obj;                                                                           \
            __VA_ARGS__                                                                          \
        });                                                                                      \
    }

// ARGTYPE is value-initialised before the conversion.
#define CLA_METHOD1(WRAPPER, TYPE, ARGTYPE, ARGNAME, ...)                                        \
    static VALUE WRAPPER(VALUE self, VALUE rubyArg) {                                            \
        return CLA_WRAP(#WRAPPER, [&](::wrapper::call& c) -> VALUE {                       \
            TYPE* selfPtr = nullptr;                                                             \
            ARGTYPE arg{};                                                                       \
            ::args::convert(self, selfPtr, c.name, "Self", c.ok);                                \
            ::args::convert(rubyArg, arg, c.name, ARGNAME, c.ok);                                \
            c.check();                                                                           \
            TYPE& obj = *selfPtr;                                                                \
            (void)obj;                                                                           \
            __VA_ARGS__                                                                          \
        });                                                                                      \
    }

// new (a default core object), initialize (checks self) and clone (a copy of
// the core object) of a class: wrappers PREFIX_new, PREFIX_init and
// PREFIX_clone. Objects are made with the class global whatever class
// receives the call.
#define CLA_LIFECYCLE(PREFIX, TYPE)                                                              \
    static VALUE PREFIX##_new(VALUE) {                                                           \
        return CLA_WRAP(#PREFIX "_new", [&](::wrapper::call& c) -> VALUE {                  \
            return wrapCla(c, c.make<TYPE>());                                                   \
        });                                                                                      \
    }                                                                                            \
    CLA_METHOD0(PREFIX##_init, TYPE, return self;)                                               \
    CLA_METHOD0(PREFIX##_clone, TYPE, return wrapCla(c, c.make<TYPE>(obj));)

// Id= (argument ARGNAME) and Id of a class: wrappers PREFIX_setId, PREFIX_getId.
#define CLA_ID_METHODS(PREFIX, TYPE, ARGNAME)                                                    \
    CLA_METHOD1(PREFIX##_setId, TYPE, ::dravik::cla::idfier, ARGNAME, obj.setId(arg);            \
                return Qnil;)                                                                    \
    CLA_METHOD0(PREFIX##_getId, TYPE, return conversion_idfier(obj.getId());)

// Registration of one method; the cast lets one table hold every arity.
#define CLA_DEFINE(KLASS, NAME, WRAPPER, ARITY)                                                  \
    rb_define_method((KLASS), (NAME), RUBY_METHOD_FUNC(WRAPPER), (ARITY))

#endif
