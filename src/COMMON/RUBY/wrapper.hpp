#ifndef DRAVIK_COMMON_RUBY_WRAPPER_HPP
#define DRAVIK_COMMON_RUBY_WRAPPER_HPP

// The one frame of every Ruby method of the extension.
//
// A wrapper is a C function registered with Ruby. Its whole work (conversion
// of self and of the arguments, the library call, the conversion of the
// outcome) is a lambda handed to PELOMARIX_WRAP together with the wrapper's
// name:
//
//     static VALUE cResult_getName(VALUE self) {
//         return PELOMARIX_WRAP("cResult_getName", [&](wrapper::call& c) {
//             dravik::result* res = nullptr;
//             args::convert(self, res, c.name, "Self", c.ok);
//             c.check();
//             return conversion(res->getName());
//         });
//     }
//
// The frame guarantees:
//  - every exception leaving the lambda is caught once: the objects created
//    for the call (c.make, c.adopt) are deleted, the three trace lines
//    "Error caught in :  ..." are printed, and Ruby's Exception is raised
//    only after every C++ frame of the call is gone (wrapper::finish runs in
//    the registered function's own frame, which owns nothing);
//  - a Ruby non-local exit (raise, break, throw) of a call into Ruby made
//    through wrapper::protect (rb_yield, rb_funcall, Ruby's numeric
//    conversions of unchecked values) unwinds the C++ frames as a C++
//    exception (wrapper::rubyJump), releases the call's objects without a
//    trace, and resumes in Ruby once the C++ frames are gone.
// The lambda captures by reference ([&]) so that nothing needing destruction
// lives in the registered function's frame.
//
// Wrapped objects are TypedData objects. Each class declares its data type
// with wrapper::dataType<T>(name, free function) and refuses allocation
// (rb_undef_alloc_func); the converters check the data type, the class and
// that the data pointer is set. Ownership: the Ruby object owns its one core
// object, deleted by the data type's free function when Ruby collects it.
//
// A wrapped class, in its own sources:
//     VALUE cThing = Qnil;                       // set by its registration
//     void cThing_free(void* p) { delete static_cast<dravik::thing*>(p); }
//     const rb_data_type_t thingDataType =
//         wrapper::dataType<dravik::thing>("Pelomarix::Thing", cThing_free);
//     // registration: cThing = rb_define_class_under(mPelomarix, "Thing",
//     //     rb_cObject); rb_undef_alloc_func(cThing); then the methods.
//     // converter:
//     void args::convert(VALUE& v, dravik::thing*& t, const char* f,
//                        const char* a, bool& ok) {
//         try {
//             if (void* p = args::instanceData(v, cThing, thingDataType))
//                 t = static_cast<dravik::thing*>(p);
//             else
//                 args::report(f, a, "\" argument must be a Thing object.", ok);
//         }
//         ARGS_CONVERT_TRACE("args::convert(thing)")
//     }
//     // new: return c.wrap(cThing, thingDataType, c.make<dravik::thing>());
// Results handed over to Ruby from a map go through conversion(map&), which
// empties the map (COMMON/RUBY/conversion.hpp).

#include "COMMON/util/err.hpp"

#include <ruby.h>

#include <cstddef>
#include <cstdio>
#include <exception>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "COMMON/RUBY/arguments.hpp"

namespace wrapper {

// A Ruby non-local exit caught by protect, carried through the C++ frames of
// the call as a C++ exception. Converters and silent tests let it pass
// untraced.
struct rubyJump {
    int state;
};

// Thrown by a helper that has printed its own trace (the conversions of
// library values): the frame raises Ruby's Exception without a trace of its
// own.
struct traced {};

// Runs f() (which returns a VALUE) under rb_protect. A Ruby non-local exit
// throws rubyJump; a C++ exception thrown by f is carried over Ruby's frames
// and thrown again here. f must own nothing that needs destruction while it
// calls into Ruby.
template <class F>
VALUE protect(F&& f) {
    struct context {
        F* f;
        std::exception_ptr failure;
    } ctx{&f, nullptr};
    int state = 0;
    VALUE result = rb_protect(
        [](VALUE p) -> VALUE {
            context* c = reinterpret_cast<context*>(p);
            try {
                return (*c->f)();
            } catch (...) {
                c->failure = std::current_exception();
                return Qnil;
            }
        },
        reinterpret_cast<VALUE>(&ctx), &state);
    if (state != 0) throw rubyJump{state};
    if (ctx.failure) std::rethrow_exception(ctx.failure);
    return result;
}

// Calls the Ruby method `method` of recv with the given arguments under
// protect. The method id is looked up once per call site by the caller.
VALUE funcall(VALUE recv, ID method, int argc, const VALUE* argv);

template <class T>
void freeObject(void* p) noexcept {
    delete static_cast<T*>(p);
}

template <class T>
size_t objectSize(const void* p) noexcept {
    return p != nullptr ? sizeof(T) : 0;
}

// Data type of a Ruby class wrapping a T. parent is set for the data types of
// subclasses (a Nastran or Samcef database under DataBase), so that the
// kind-of test of the base class accepts them.
template <class T>
constexpr rb_data_type_t dataType(const char* name, void (*freeFunction)(void*),
                                  const rb_data_type_t* parent = nullptr) {
    return rb_data_type_t{name,
                          {nullptr, freeFunction, &objectSize<T>, nullptr, {nullptr}},
                          parent,
                          nullptr,
                          RUBY_TYPED_FREE_IMMEDIATELY};
}

// The wrapped pointer of v when v is a TypedData object of the data type
// `type` (or of a data type derived from it) whose pointer is set; else null.
// Calls nothing in Ruby.
void* dataOf(VALUE v, const rb_data_type_t& type) noexcept;

// The memory that a core object holds beyond its own size, told to Ruby's
// collector when the object is handed to Ruby: a script looping over big
// results or groups then collects them as their memory grows, not only as
// their count does. Estimates; 0 for the other classes.
template <class T>
std::size_t heldMemory(const T*) noexcept {
    return 0;
}
std::size_t heldMemory(const dravik::result* p) noexcept;
std::size_t heldMemory(const dravik::group* p) noexcept;

// The state of one wrapper call: its name (the function text of every message
// of the call), its ok flag and the objects created for it.
class call {
public:
    explicit call(const char* functionText) : name(functionText) {}
    call(const call&) = delete;
    call& operator=(const call&) = delete;
    ~call() { cleanUp(); }

    const char* const name;
    bool ok = true;

    // Stops the call when a conversion failed.
    void check() { args::checkErrOk(name, ok); }

    // An object created for the call: deleted if the call fails, until it is
    // wrapped (wrap) or handed over (release).
    template <class T>
    T* adopt(T* p) {
        if (p != nullptr) {
            try {
                objects.push_back(owned{p, &freeObject<T>});
            } catch (...) {
                delete p;
                throw;
            }
        }
        return p;
    }
    template <class T, class... A>
    T* make(A&&... a) {
        return adopt(new T(std::forward<A>(a)...));
    }
    // Stops owning p (the library or another owner took it).
    void release(const void* p) noexcept;
    bool owns(const void* p) const noexcept;

    // A new Ruby object of class klass owning p (which the call created with
    // make/adopt or which is handed over to Ruby here). When wrapping fails,
    // p is deleted with the call's other objects.
    template <class T>
    VALUE wrap(VALUE klass, const rb_data_type_t& type, T* p) {
        if (!owns(p)) adopt(p);
        VALUE obj = wrapObject(klass, type, p, heldMemory(p));
        release(p);
        return obj;
    }

    // Deletes every object the call still owns. Called by the frame when the
    // call fails.
    void cleanUp() noexcept;

private:
    struct owned {
        void* p;
        void (*del)(void*);
    };
    std::vector<owned> objects;
    static VALUE wrapObject(VALUE klass, const rb_data_type_t& type, void* p, std::size_t held);
};

// What a call left behind, made only of plain values so that it crosses into
// the raising frame without owning anything.
struct outcome {
    VALUE value;
    int rubyState;  // non-zero: a Ruby non-local exit to resume
    bool failed;    // raise Exception
    bool quiet;     // the trace was printed by the helper that failed
};

// Prints the frame's three trace lines.
void traceCall(const char* functionText, const char* sourcePath, int line) noexcept;

template <class Body>
outcome invoke(const char* functionText, const char* sourcePath, int line, Body&& body) noexcept {
    outcome o{Qnil, 0, false, false};
    {
        call c(functionText);
        try {
            o.value = body(c);
        } catch (const rubyJump& j) {
            c.cleanUp();
            o.rubyState = j.state;
        } catch (const traced&) {
            c.cleanUp();
            o.failed = true;
            o.quiet = true;
        } catch (...) {
            c.cleanUp();
            o.failed = true;
        }
    }
    if (o.failed && !o.quiet) traceCall(functionText, sourcePath, line);
    return o;
}

// Resumes the Ruby exit, raises Exception, or returns the value. Runs after
// every C++ frame of the call is gone.
VALUE finish(outcome o);

// Shared steps of the wrappers.

// The receiver's core object, converted under the argument name "Self"; the
// call stops when it does not convert.
template <class T>
T* receiver(call& c, VALUE self) {
    T* p = nullptr;
    args::convert(self, p, c.name, "Self", c.ok);
    c.check();
    return p;
}

// The number of arguments of an arity -2 method (Ruby passes them as one
// Array); -1, with ok cleared, for anything else.
long argCount(call& c, VALUE argv);

// The receiver's core object and the argument count of an arity -2 method.
// The call goes on when Self does not convert, so that the arguments are
// checked too before it stops.
template <class T>
T* receiverAndCount(call& c, VALUE self, VALUE argv, long& n) {
    T* p = nullptr;
    args::convert(self, p, c.name, "Self", c.ok);
    n = argCount(c, argv);
    return p;
}

// A target of convertArgs and the argument name of its messages.
template <class T>
struct namedArg {
    T& target;
    const char* name;
};
template <class T>
namedArg<T> arg(T& target, const char* name) {
    return namedArg<T>{target, name};
}

// Converts the arguments of argv from position first on into the targets, in
// order, as far as the n arguments given go: the optional trailing
// arguments of an arity -2 method.
template <class... T>
void convertArgs(call& c, VALUE argv, long n, long first, namedArg<T>... targets) {
    long i = first;
    auto one = [&](auto& t) {
        if (i < n) {
            VALUE a = rb_ary_entry(argv, i);
            args::convert(a, t.target, c.name, t.name, c.ok);
        }
        ++i;
    };
    (one(targets), ...);
}
// "Error in function W :" and the method's own second line.
void countError(const char* functionText, const char* message);
// "Usage :" and the method's usage lines.
void usage(std::initializer_list<const char*> lines);
// Iterators: yield each item of a snapshot taken before the first yield, so
// that a block changing the walked container cannot break the walk.
VALUE yieldInts(const std::vector<int>& ids);
VALUE yieldTexts(const std::vector<std::string>& texts);

// Writers: the file is written under a neighbouring temporary name, which
// replaces fileName only once the writing has succeeded, so that a failed
// writing leaves fileName as it was. write(path) writes the whole file.
std::string temporaryName(const std::string& fileName);
void replaceWith(const std::string& temporary, const std::string& fileName);
template <class F>
void replaceFile(const std::string& fileName, F&& write) {
    const std::string temporary = temporaryName(fileName);
    try {
        write(temporary);
    } catch (...) {
        std::remove(temporary.c_str());
        throw;
    }
    replaceWith(temporary, fileName);
}

} // namespace wrapper

// Variadic, so that commas of the lambda's body need no parentheses.
#define PELOMARIX_WRAP(NAME, ...) \
    ::wrapper::finish(::wrapper::invoke((NAME), DRAVIK_FILE, __LINE__, __VA_ARGS__))

namespace wrapper {

// The frame of a method whose refused arguments raise Ruby's Exception with
// a message of its own (before, the function text, after) and without the
// frame's trace: body(c, refused) sets refused and returns for a refusal.
// sourcePath and line place the frame's trace of any other failure.
template <class Body>
VALUE refusable(const char* functionText, const char* sourcePath, int line, const char* before,
                const char* after, Body&& body) {
    bool refused = false;
    VALUE v = finish(
        invoke(functionText, sourcePath, line, [&](call& c) { return body(c, refused); }));
    if (refused) rb_raise(rb_eException, "%s%s%s", before, functionText, after);
    return v;
}

} // namespace wrapper

#define PELOMARIX_REFUSABLE(NAME, BEFORE, AFTER, ...) \
    ::wrapper::refusable((NAME), DRAVIK_FILE, __LINE__, (BEFORE), (AFTER), __VA_ARGS__)

// Raises Ruby's Exception with the extension's fixed message. Called only
// from frames that own nothing.
[[noreturn]] void rubyRaise();

#endif
