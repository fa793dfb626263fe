#ifndef PELOMARIX_COMMON_RUBY_ACCESSORS_HPP
#define PELOMARIX_COMMON_RUBY_ACCESSORS_HPP

// Accessor templates: the bodies of the methods that only read or set one
// thing of their receiver, from a member pointer of its core class. The
// templates convert Self and the argument before stopping, so that a call
// refusing both reports both, as the hand-written methods do:
//
//     VALUE cGroup_getName(wrapper::call& c, VALUE self) {
//         return accessors::get<dravik::group>(c, self, &dravik::group::getName);
//     }

#include "COMMON/RUBY/arguments.hpp"
#include "COMMON/RUBY/conversion.hpp"
#include "COMMON/RUBY/wrapper.hpp"

#include <cstdio>
#include <map>
#include <set>
#include <vector>

namespace accessors {

// The value of a query of the receiver (with fixed arguments, if any).
template <class T, class M, class... A>
VALUE get(wrapper::call& c, VALUE self, M method, A... fixed) {
    return conversion((wrapper::receiver<T>(c, self)->*method)(fixed...));
}

// get as a method body of its own, named by the method's function text:
//     constexpr auto cGroup_getName = &accessors::getter<group, &group::getName>;
//     PELOMARIX_DEFINE(m, method, "Name", cGroup_getName, 0);
template <class T, auto Method>
VALUE getter(wrapper::call& c, VALUE self) {
    return get<T>(c, self, Method);
}

// An action of the receiver (with fixed arguments, if any); nil.
template <class T, class M, class... A>
VALUE act(wrapper::call& c, VALUE self, M method, A... fixed) {
    (wrapper::receiver<T>(c, self)->*method)(fixed...);
    return Qnil;
}

// A container of type Out filled by the receiver.
template <class T, class Out, class U>
VALUE fill(wrapper::call& c, VALUE self, void (U::*method)(Out&) const) {
    Out out;
    (wrapper::receiver<T>(c, self)->*method)(out);
    return conversion(out);
}

// Self and one argument, both converted before the call stops.
template <class T, class V>
T* receiverAnd(wrapper::call& c, VALUE self, VALUE arg, const char* argName, V& value) {
    T* p = nullptr;
    args::convert(self, p, c.name, "Self", c.ok);
    args::convert(arg, value, c.name, argName, c.ok);
    c.check();
    return p;
}

// The method is named by its parameter (V or const V&), so that an overload
// taking another type is passed over.
template <class T, class V, class M>
VALUE queryWith(wrapper::call& c, VALUE self, VALUE arg, const char* argName, M method) {
    V value{};
    T* p = receiverAnd<T>(c, self, arg, argName, value);
    return conversion((p->*method)(value));
}
template <class T, class V, class U, class R>
VALUE query(wrapper::call& c, VALUE self, VALUE arg, const char* argName, R (U::*method)(V) const) {
    return queryWith<T, V>(c, self, arg, argName, method);
}
template <class T, class V, class U, class R>
VALUE query(wrapper::call& c, VALUE self, VALUE arg, const char* argName,
            R (U::*method)(const V&) const) {
    return queryWith<T, V>(c, self, arg, argName, method);
}

template <class T, class V, class M>
VALUE setWith(wrapper::call& c, VALUE self, VALUE arg, const char* argName, M method,
              bool returnSelf) {
    V value{};
    T* p = receiverAnd<T>(c, self, arg, argName, value);
    (p->*method)(value);
    return returnSelf ? self : Qnil;
}
template <class T, class V, class U>
VALUE set(wrapper::call& c, VALUE self, VALUE arg, const char* argName, void (U::*method)(V),
          bool returnSelf) {
    return setWith<T, V>(c, self, arg, argName, method, returnSelf);
}
template <class T, class V, class U>
VALUE set(wrapper::call& c, VALUE self, VALUE arg, const char* argName,
          void (U::*method)(const V&), bool returnSelf) {
    return setWith<T, V>(c, self, arg, argName, method, returnSelf);
}

// A query of one argument of type V filling an Out, returned.
template <class T, class V, class Out, class U>
VALUE transform(wrapper::call& c, VALUE self, VALUE arg, const char* argName,
                void (U::*method)(const V&, Out&) const) {
    V value{};
    Out out{};
    T* p = receiverAnd<T>(c, self, arg, argName, value);
    (p->*method)(value, out);
    return conversion(out);
}

// Self and two arguments, converted before the call stops; the action's
// nil.
template <class T, class V1, class V2, class M>
VALUE act2(wrapper::call& c, VALUE self, VALUE arg1, VALUE arg2, const char* argName1,
           const char* argName2, M method) {
    T* p = nullptr;
    V1 v1{};
    V2 v2{};
    args::convert(self, p, c.name, "Self", c.ok);
    args::convert(arg1, v1, c.name, argName1, c.ok);
    args::convert(arg2, v2, c.name, argName2, c.ok);
    c.check();
    (p->*method)(v1, v2);
    return Qnil;
}

// A layer list (ids) or sub-layer list argument, by the set it fills.
inline void convertList(VALUE& a, std::set<int>& layers, wrapper::call& c) {
    args::convertLayerList(a, layers, c.name, "LayerList", c.ok);
}
inline void convertList(VALUE& a, std::set<char>& subLayers, wrapper::call& c) {
    args::convertSubLayerList(a, subLayers, c.name, "SubLayerList", c.ok);
}

// Self and a layer or sub-layer list, converted before the call stops.
template <class T, class Set>
T* receiverAndList(wrapper::call& c, VALUE self, VALUE listArg, Set& list) {
    T* p = nullptr;
    args::convert(self, p, c.name, "Self", c.ok);
    convertList(listArg, list, c);
    c.check();
    return p;
}

// renumberSubLayers of the receiver, its new ids those that a script may
// give; nil.
template <class T, class U>
VALUE renumberSubLayers(wrapper::call& c, VALUE self, VALUE arg,
                        void (U::*method)(const std::map<int, int>&)) {
    T* p = nullptr;
    std::map<int, int> renum;
    args::convert(self, p, c.name, "Self", c.ok);
    args::convertSubLayerMapping(arg, renum, c.name, "Mapping", c.ok);
    c.check();
    (p->*method)(renum);
    return Qnil;
}

// removeLayers/removeSubLayers of the receiver; nil.
template <class T, class Set, class U>
VALUE removeList(wrapper::call& c, VALUE self, VALUE listArg, void (U::*method)(const Set&)) {
    Set list;
    (receiverAndList<T>(c, self, listArg, list)->*method)(list);
    return Qnil;
}

// The receiver's blob as a binary String.
template <class T>
VALUE toBlob(wrapper::call& c, VALUE self) {
    std::vector<unsigned char> block;
    wrapper::receiver<T>(c, self)->fillBlob(block);
    return wrapper::protect([&]() {
        return rb_str_new(reinterpret_cast<const char*>(block.data()),
                          static_cast<long>(block.size()));
    });
}

// The receiver rebuilt from a blob String; every byte of the String is read,
// zero bytes included.
template <class T>
VALUE fromBlob(wrapper::call& c, VALUE self, VALUE blob) {
    T* p = nullptr;
    args::convert(self, p, c.name, "Self", c.ok);
    if (!RB_TYPE_P(blob, T_STRING))
        args::report(c.name, "Blob", "\" argument must be a String object.", c.ok);
    c.check();
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(RSTRING_PTR(blob));
    const std::vector<unsigned char> block(bytes, bytes + RSTRING_LEN(blob));
    p->initFromBlob(block);
    return Qnil;
}

// "Label: address" of the receiver, the text of to_s.
template <class T>
VALUE addressText(wrapper::call& c, VALUE self, const char* label) {
    T* p = wrapper::receiver<T>(c, self);
    char text[64];
    std::snprintf(text, sizeof text, "%s: %p", label, static_cast<void*>(p));
    return conversion(static_cast<const char*>(text));
}

} // namespace accessors

#endif
