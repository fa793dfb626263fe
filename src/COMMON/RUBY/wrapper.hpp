#ifndef DRAVIK_COMMON_RUBY_WRAPPER_HPP
#define DRAVIK_COMMON_RUBY_WRAPPER_HPP

// The one frame of every Ruby method of the extension, and the one way to
// register a method.
//
// A method is a plain function of the class's source taking the call, then
// the VALUEs that Ruby passes (self first; for arity -2 self and the Array of
// the arguments), and returning the Ruby result:
//
//     VALUE cResult_getName(wrapper::call& c, VALUE self) {
//         return accessors::get<dravik::result>(c, self, &dravik::result::getName);
//     }
//
// and one entry of its class's registration table, next to the definitions:
//
//     void defineResultMethods() {
//         wrapper::methods m(cResult);
//         PELOMARIX_DEFINE(m, singleton, "new", cResult_new, 0);
//         PELOMARIX_DEFINE(m, method, "Name", cResult_getName, 0);
//         ...
//     }
//
// The function's name is its function text (the name that the messages of
// the call print); the entry gives the Ruby name, the kind (method,
// singleton, moduleFunction) and the arity, checked against the function's
// parameters when the extension is compiled. The frame that Ruby calls is
// made by the table:
//  - every exception leaving the function is caught once: the objects created
//    for the call (c.make, c.adopt) are deleted, the three trace lines
//    "Error caught in :  ..." are printed (with the source and line of the
//    method's entry), and Ruby's Exception is raised only after every C++
//    frame of the call is gone (finish runs in the frame that Ruby called,
//    which owns nothing);
//  - a Ruby non-local exit (raise, break, throw) of a call into Ruby made
//    through wrapper::protect (rb_yield, rb_funcall, Ruby's numeric
//    conversions of unchecked values) unwinds the C++ frames as a C++
//    exception (wrapper::rubyJump), releases the call's objects without a
//    trace, and resumes in Ruby once the C++ frames are gone;
//  - c.refuse(before, after) ends the call with Ruby's Exception and the
//    message before + function text + after, without the trace;
//  - the memory that the receiver holds (results and groups) is measured
//    after the call, and Ruby's collector is told of its change.
//
// Wrapped objects are TypedData objects. Each class declares its data type
// with wrapper::dataType<T>(name, free function) and refuses allocation
// (rb_undef_alloc_func); the converters check the data type, the class and
// that the data pointer is set. Ownership: the Ruby object owns its one core
// object, deleted by the data type's free function when Ruby collects it.
//
// A wrapped class, in its own sources:
//     VALUE cThing = Qnil;                       // set by its registration
//     const rb_data_type_t thingDataType =
//         wrapper::dataType<dravik::thing>("Pelomarix::Thing");
//     // converter:
//     void args::convert(VALUE& v, dravik::thing*& t, const char* f,
//                        const char* a, bool& ok) {
//         try {
//             if (void* p = args::instanceData(v, cThing, thingDataType))
//                 t = static_cast<dravik::thing*>(p);
//             else
//                 args::report(f, a, "\" argument must be a Thing object.", ok);
//         } catch (...) {
//             args::traceConvert("args::convert(thing)", __LINE__);
//         }
//     }
//     // new: return c.wrap(cThing, thingDataType, c.make<dravik::thing>());
// Results handed over to Ruby from a map go through conversion(map&), which
// empties the map (COMMON/RUBY/conversion.hpp).

#include "COMMON/util/err.hpp"

#include <ruby.h>

#include <cstddef>
#include <exception>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "COMMON/RUBY/arguments.hpp"
#include "COMMON/RUBY/classes.hpp"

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

// Data type of a Ruby class wrapping a T, deleted as a T unless freeFunction
// says otherwise. parent is set for the data types of subclasses (a Nastran or
// Samcef database under DataBase), so that the kind-of test of the base class
// accepts them.
template <class T>
constexpr rb_data_type_t dataType(const char* name, void (*freeFunction)(void*) = &freeObject<T>,
                                  const rb_data_type_t* parent = nullptr) {
    return rb_data_type_t{name,
                          {nullptr, freeFunction, &objectSize<T>, nullptr, {nullptr}},
                          parent,
                          nullptr,
                          RUBY_TYPED_FREE_IMMEDIATELY};
}

// The wrapped pointer of v when v is a TypedData object of the data type
// `type` (or of a data type derived from it) whose pointer is set; else null.
// Calls nothing in Ruby. Inline: every call of a method reads its receiver so.
inline void* dataOf(VALUE v, const rb_data_type_t& type) noexcept {
    if (!RB_TYPE_P(v, T_DATA) || !RTYPEDDATA_P(v)) return nullptr;
    // The data type or one of its parents, as rb_typeddata_inherited_p
    // answers.
    for (const rb_data_type_t* t = RTYPEDDATA_TYPE(v); t != nullptr; t = t->parent)
        if (t == &type) return DATA_PTR(v);
    return nullptr;
}

// The memory that a core object holds beyond its own size, told to Ruby's
// collector when the object is handed to Ruby, as it changes in the calls of
// which it is the receiver, and when it is collected: a script looping over
// big results or groups then collects them as their memory grows, not only as
// their count does. Measured without reading the object (no merge of waiting
// entries); 0 for the other classes.
template <class T>
std::size_t heldMemory(const T*) noexcept {
    return 0;
}
std::size_t heldMemory(const dravik::result* p) noexcept;
std::size_t heldMemory(const dravik::group* p) noexcept;
// Tells the collector that the object now holds `held` bytes (what was told
// for it before is taken back), or that it is gone (the free functions of
// results and groups).
void tellHeld(const void* object, std::size_t held) noexcept;
void forgetHeld(const void* object) noexcept;
// tellHeld for the wrapped result or group of a data object v.
void tellHeldOfData(VALUE v) noexcept;

// Holds Ruby's collector off while one call builds a big Array of which
// every new object stays reachable (the rows of getData): a collection in
// between finds next to nothing to free, and its repeated marking of the
// growing Array costs most of the build. The first collection after the call marks the rows
// once. Held only for builds of at least pauseFrom entries: holding it first
// ends the collection in progress, which a small build does not repay. The
// collector's state as the script left it comes back when the guard goes,
// also when the build fails. The guard must live outside protect, in a frame
// that C++ unwinds.
class collectorPause {
public:
    static constexpr long pauseFrom = 10000;
    explicit collectorPause(long entries) noexcept
        : paused(entries >= pauseFrom && !RTEST(rb_gc_disable())) {}
    ~collectorPause() {
        if (paused) rb_gc_enable();
    }
    collectorPause(const collectorPause&) = delete;
    collectorPause& operator=(const collectorPause&) = delete;

private:
    const bool paused;
};

// The registration of a method: its function text, and the source and line
// of its table entry, which the trace prints.
struct site {
    const char* name;
    const char* path;
    int line;
};

// The state of one call: its name (the function text of every message of the
// call), the source and line that its traces print, its ok flag and the
// objects created for it.
class call {
public:
    explicit call(const site& where) : name(where.name), path(where.path), line(where.line) {}
    call(const call&) = delete;
    call& operator=(const call&) = delete;
    ~call() {
        if (!objects.empty()) cleanUp();
    }

    const char* const name;
    const char* const path;
    const int line;
    bool ok = true;

    // Stops the call when a conversion failed.
    void check() { args::checkErrOk(name, ok); }
    // Ends the call with Ruby's Exception and the message before + the
    // function text + after (two literals), without the frame's trace.
    [[noreturn]] void refuse(const char* before, const char* after);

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

// A refusal of the call (call::refuse).
struct refusal {
    const char* before;
    const char* after;
};

// What a call left behind, made only of plain values so that it crosses into
// the raising frame without owning anything.
struct outcome {
    VALUE value;
    int rubyState;      // non-zero: a Ruby non-local exit to resume
    bool failed;        // raise Exception
    bool quiet;         // the trace was printed by the helper that failed
    const char* before; // a refusal: the texts around the function text
    const char* after;
};

// Prints the frame's three trace lines.
void traceCall(const char* functionText, const char* sourcePath, int line) noexcept;

// Tells the collector of the bytes that the object wrapped by v holds, when
// it is a result or a group. The test of the receiver's kind is inline: most
// calls have another receiver.
inline void tellHeldOf(VALUE v) noexcept {
    if (!RB_TYPE_P(v, T_DATA) || !RTYPEDDATA_P(v) || DATA_PTR(v) == nullptr) return;
    const rb_data_type_t* const type = RTYPEDDATA_TYPE(v);
    if (type == &resultDataType || type == &groupDataType) tellHeldOfData(v);
}

// A walk over the content of a wrapped object that yields to Ruby, watching
// the object: before any call whose receiver is that object starts (the
// walk's block changing it), changing(context) is called. Lives on the
// walk's frame; nothing in it may throw.
class watch {
public:
    typedef void (*onChange)(void* context) noexcept;
    watch(const void* watched, onChange changing, void* context) noexcept;
    ~watch();
    watch(const watch&) = delete;
    watch& operator=(const watch&) = delete;

    // Called by the frame before every call, with its receiver: inline, as
    // there is mostly no walk to tell.
    static void beforeCall(VALUE self) noexcept {
        if (first != nullptr) tellWalks(self);
    }

private:
    static void tellWalks(VALUE self) noexcept;
    // The walks in progress, most recent first. Read and written under
    // Ruby's lock only: a walk of one Ruby thread sees the changes made by
    // another.
    static watch* first;

    const void* object;
    onChange changed;
    void* context;
    watch* next;
};

template <class Body>
outcome invoke(const site& where, VALUE self, Body&& body) noexcept {
    outcome o{Qnil, 0, false, false, nullptr, nullptr};
    watch::beforeCall(self);
    {
        call c(where);
        try {
            o.value = body(c);
        } catch (const rubyJump& j) {
            c.cleanUp();
            o.rubyState = j.state;
        } catch (const traced&) {
            c.cleanUp();
            o.failed = true;
            o.quiet = true;
        } catch (const refusal& r) {
            c.cleanUp();
            o.before = r.before;
            o.after = r.after;
        } catch (...) {
            c.cleanUp();
            o.failed = true;
        }
    }
    tellHeldOf(self);
    if (o.failed && !o.quiet) traceCall(where.name, where.path, where.line);
    return o;
}

// Resumes the Ruby exit, raises Exception, or returns the value. Runs after
// every C++ frame of the call is gone. The value of a call that went well is
// returned inline.
VALUE finishFailed(const site& where, const outcome& o);
inline VALUE finish(const site& where, const outcome& o) {
    if (o.rubyState == 0 && !o.failed && o.before == nullptr) return o.value;
    return finishFailed(where, o);
}

// The function that Ruby calls for a method: the frame around Body.
template <class F, F Body, const site* Where>
struct frame;
template <class... V, VALUE (*Body)(call&, VALUE, V...), const site* Where>
struct frame<VALUE (*)(call&, VALUE, V...), Body, Where> {
    static constexpr int nbrArguments = sizeof...(V);
    static VALUE enter(VALUE self, V... v) {
        return finish(*Where, invoke(*Where, self, [&](call& c) { return Body(c, self, v...); }));
    }
};

// The registration table of a class or module: PELOMARIX_DEFINE registers one
// method, in the order of the calls.
class methods {
public:
    explicit methods(VALUE classOrModule) noexcept : owner(classOrModule) {}

    template <auto Body, const site* Where, int Arity>
    void method(const char* rubyName) const {
        const auto f = checked<Body, Where, Arity>();
        rb_define_method(owner, rubyName, RUBY_METHOD_FUNC(f), Arity);
    }
    template <auto Body, const site* Where, int Arity>
    void singleton(const char* rubyName) const {
        const auto f = checked<Body, Where, Arity>();
        rb_define_singleton_method(owner, rubyName, RUBY_METHOD_FUNC(f), Arity);
    }
    template <auto Body, const site* Where, int Arity>
    void moduleFunction(const char* rubyName) const {
        const auto f = checked<Body, Where, Arity>();
        rb_define_module_function(owner, rubyName, RUBY_METHOD_FUNC(f), Arity);
    }

private:
    // Arity -2 passes self and one Array; arity n passes self and n values.
    template <auto Body, const site* Where, int Arity>
    static constexpr auto checked() {
        using entry = frame<decltype(Body), Body, Where>;
        static_assert(Arity == -2 ? entry::nbrArguments == 1 : entry::nbrArguments == Arity,
                      "the arity of a method must match its parameters");
        return &entry::enter;
    }

    VALUE owner;
};

// Shared steps of the wrappers.

// self when it is a data object; any other object is refused with Ruby's
// TypeError.
VALUE requireData(VALUE self);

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

} // namespace wrapper

// Registers the method function FN of the table TABLE as KIND (method,
// singleton or moduleFunction) under the Ruby name RUBY_NAME with ARITY; the
// function's name is the text of its messages. FN is a function, or a
// constexpr pointer naming an instance of a body that several methods share:
//     constexpr auto cGroup_getName = &accessors::getter<group, &group::getName>;
#define PELOMARIX_DEFINE(TABLE, KIND, RUBY_NAME, FN, ARITY)                                        \
    do {                                                                                           \
        static const ::wrapper::site pelomarixSite_{#FN, DRAVIK_FILE, __LINE__};                   \
        (TABLE).KIND<FN, &pelomarixSite_, (ARITY)>(RUBY_NAME);                                     \
    } while (false)

// Raises Ruby's Exception with the extension's fixed message. Called only
// from frames that own nothing.
[[noreturn]] void rubyRaise();

#endif
