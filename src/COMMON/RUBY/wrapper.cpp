#include "COMMON/RUBY/wrapper.hpp"

#include "COMMON/RUBY/classes.hpp"
#include "COMMON/RUBY/conversion.hpp"

#include <iostream>
#include <unordered_map>

#include "COMMON/group/group.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/result/values.hpp"

namespace wrapper {

VALUE funcall(VALUE recv, ID method, int argc, const VALUE* argv) {
    return protect([&]() { return rb_funcallv(recv, method, argc, argv); });
}

void call::release(const void* p) noexcept {
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        if (it->p == p) {
            objects.erase(std::next(it).base());
            return;
        }
    }
}

bool call::owns(const void* p) const noexcept {
    for (const owned& o : objects)
        if (o.p == p) return true;
    return false;
}

void call::cleanUp() noexcept {
    while (!objects.empty()) {
        owned o = objects.back();
        objects.pop_back();
        o.del(o.p);
    }
}

VALUE call::wrapObject(VALUE klass, const rb_data_type_t& type, void* p, std::size_t held) {
    return protect([&]() {
        VALUE obj = rb_data_typed_object_wrap(klass, p, &type);
        if (held > 0) tellHeld(p, held);
        return obj;
    });
}

std::size_t heldMemory(const dravik::result* p) noexcept {
    return p->heldBytes();
}

std::size_t heldMemory(const dravik::group* p) noexcept {
    return p->heldBytes();
}

namespace {

// The bytes told to the collector for each wrapped result and group alive,
// so that a change is told once, whichever call made it (a block's call
// inside an iterator of the same object included), and an object that goes
// takes back what was told for it. Read and written under Ruby's lock only;
// never destroyed, since Ruby frees its last objects at the very end of the
// process.
std::unordered_map<const void*, std::size_t>& toldBytes() {
    static auto* const told = new std::unordered_map<const void*, std::size_t>();
    return *told;
}

// The entry of the object told last: a script calling one object's methods
// in a loop finds it without hashing. Entries stay where they are until
// erased (forgetHeld lets go of this one with its entry).
const void* lastObject = nullptr;
std::size_t* lastTold = nullptr;

void reportHeldChange(std::size_t before, std::size_t after) noexcept {
    if (after != before)
        rb_gc_adjust_memory_usage(after > before ? static_cast<ssize_t>(after - before)
                                                 : -static_cast<ssize_t>(before - after));
}

void rememberHeld(const void* object, std::size_t held) noexcept {
    try {
        if (object != lastObject || lastTold == nullptr) {
            lastTold = &toldBytes()[object];
            lastObject = object;
        }
        std::size_t& told = *lastTold;
        reportHeldChange(told, held);
        told = held;
    } catch (...) {
        // No room to remember it: the collector is not told of this change.
    }
}

} // namespace

void tellHeld(const void* object, std::size_t held) noexcept {
    rememberHeld(object, held);
}

void tellHeldOfData(VALUE v) noexcept {
    const rb_data_type_t* type = RTYPEDDATA_TYPE(v);
    const void* p = DATA_PTR(v);
    // The object of the last call, with what was told for it unchanged,
    // needs nothing more (the calls of a loop on one group).
    if (type == &resultDataType)
        rememberHeld(p, static_cast<const dravik::result*>(p)->heldBytes());
    else if (type == &groupDataType)
        rememberHeld(p, static_cast<const dravik::group*>(p)->heldBytes());
}

void forgetHeld(const void* object) noexcept {
    auto& told = toldBytes();
    const auto it = told.find(object);
    if (it == told.end()) return;
    reportHeldChange(it->second, 0);
    if (object == lastObject) {
        lastObject = nullptr;
        lastTold = nullptr;
    }
    told.erase(it);
}

watch* watch::first = nullptr;

watch::watch(const void* watched, onChange changing, void* walkContext) noexcept
    : object(watched), changed(changing), context(walkContext), next(first) {
    first = this;
}

watch::~watch() {
    for (watch** w = &first; *w != nullptr; w = &(*w)->next) {
        if (*w == this) {
            *w = next;
            return;
        }
    }
}

void watch::tellWalks(VALUE self) noexcept {
    if (!RB_TYPE_P(self, T_DATA)) return;
    const void* p = DATA_PTR(self);
    for (watch* w = first; w != nullptr; w = w->next)
        if (w->object == p) w->changed(w->context);
}

void call::refuse(const char* before, const char* after) {
    throw refusal{before, after};
}

void traceCall(const char* functionText, const char* sourcePath, int line) noexcept {
    try {
        dravik::err::flushStdStreams();
        dravik::out() << "Error caught in :  " << sourcePath << ":" << line << "\n"
                      << "   in function :  " << functionText << "\n"
                      << "   with message :  " << "\n";
        dravik::out().flush();
    } catch (...) {
        // Nothing more can be reported; the Ruby exception still follows.
    }
}

VALUE requireData(VALUE self) {
    if (!RB_TYPE_P(self, T_DATA))
        protect([&]() {
            rb_check_type(self, T_DATA);
            return Qnil;
        });
    return self;
}

long argCount(call& c, VALUE argv) {
    if (!RB_TYPE_P(argv, T_ARRAY)) {
        c.ok = false;
        return -1;
    }
    return RARRAY_LEN(argv);
}

void countError(const char* functionText, const char* message) {
    dravik::out() << "Error in function " << functionText << " :" << std::endl;
    dravik::out() << message << std::endl;
}

void usage(std::initializer_list<const char*> lines) {
    dravik::out() << "Usage :" << std::endl;
    for (const char* l : lines) dravik::out() << l << std::endl;
}

VALUE yieldInts(const std::vector<int>& ids) {
    for (int id : ids) protect([&]() { return rb_yield(INT2NUM(id)); });
    return Qnil;
}

VALUE yieldTexts(const std::vector<std::string>& texts) {
    for (const std::string& t : texts) {
        protect([&]() { return rb_yield(textValue(t)); });
    }
    return Qnil;
}

VALUE finishFailed(const site& where, const outcome& o) {
    if (o.rubyState != 0) rb_jump_tag(o.rubyState);
    if (o.failed) rubyRaise();
    if (o.before != nullptr) rb_raise(rb_eException, "%s%s%s", o.before, where.name, o.after);
    return o.value;
}

} // namespace wrapper
