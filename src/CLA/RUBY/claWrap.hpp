#ifndef DRAVIK_CLA_RUBY_CLAWRAP_HPP
#define DRAVIK_CLA_RUBY_CLAWRAP_HPP

// Shared steps of the methods of the laminate classes.

#include <ruby.h>

#include <initializer_list>
#include <string>

#include "CLA/RUBY/arguments.hpp"
#include "CLA/RUBY/claClasses.hpp"
#include "CLA/RUBY/conversion.hpp"
#include "COMMON/RUBY/accessors.hpp"
#include "COMMON/RUBY/wrapper.hpp"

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
inline VALUE components(const float* const* rows, int n) {
    return matrixRows(rows, n);
}
inline VALUE components(const float* values, int n) {
    return vectorValues(values, n);
}

// new, initialize, clone, Id= (argument argName) and Id of the classes.
template <class T>
VALUE newObject(wrapper::call& c) {
    return wrapCla(c, c.make<T>());
}
template <class T>
VALUE checkedSelf(wrapper::call& c, VALUE self) {
    wrapper::receiver<T>(c, self);
    return self;
}
template <class T>
VALUE copyOf(wrapper::call& c, VALUE self) {
    return wrapCla(c, c.make<T>(*wrapper::receiver<T>(c, self)));
}
template <class T>
VALUE setId(wrapper::call& c, VALUE self, VALUE id, const char* argName) {
    return accessors::set<T, dravik::cla::idfier>(c, self, id, argName, &T::setId, false);
}
template <class T>
VALUE getId(wrapper::call& c, VALUE self) {
    return conversion_idfier(wrapper::receiver<T>(c, self)->getId());
}

} // namespace claWrap

#endif
