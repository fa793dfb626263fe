#include "COMMON/RUBY/wrapper.hpp"

#include "COMMON/RUBY/conversion.hpp"

#include <iostream>

#include "COMMON/group/group.hpp"
#include "COMMON/result/result.hpp"

namespace wrapper {

VALUE funcall(VALUE recv, ID method, int argc, const VALUE* argv) {
    return protect([&]() { return rb_funcallv(recv, method, argc, argv); });
}

void* dataOf(VALUE v, const rb_data_type_t& type) noexcept {
    if (!RB_TYPE_P(v, T_DATA) || !RTYPEDDATA_P(v)) return nullptr;
    if (!rb_typeddata_inherited_p(RTYPEDDATA_TYPE(v), &type)) return nullptr;
    return DATA_PTR(v);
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
        if (held > 0) rb_gc_adjust_memory_usage(static_cast<ssize_t>(held));
        return obj;
    });
}

std::size_t heldMemory(const dravik::result* p) noexcept {
    try {
        return p->getData().size() * sizeof(dravik::result::dataMap::value_type);
    } catch (...) {
        return 0;
    }
}

std::size_t heldMemory(const dravik::group* p) noexcept {
    // A node of an ordered set of ids: the id and three links.
    const std::size_t perId = sizeof(int) + 3 * sizeof(void*) + sizeof(int);
    return perId * static_cast<std::size_t>(p->getNbrCoordinateSystems() + p->getNbrNodes() +
                                            p->getNbrElements() + p->getNbrRbes());
}

void traceCall(const char* functionText, const char* sourcePath, int line) noexcept {
    try {
        dravik::err::flushStdStreams();
        std::cout << "Error caught in :  " << sourcePath << ":" << line << "\n"
                  << "   in function :  " << functionText << "\n"
                  << "   with message :  " << "\n";
        std::cout.flush();
    } catch (...) {
        // Nothing more can be reported; the Ruby exception still follows.
    }
}

long argCount(call& c, VALUE argv) {
    if (!RB_TYPE_P(argv, T_ARRAY)) {
        c.ok = false;
        return -1;
    }
    return RARRAY_LEN(argv);
}

void countError(const char* functionText, const char* message) {
    std::cout << "Error in function " << functionText << " :" << std::endl;
    std::cout << message << std::endl;
}

void usage(std::initializer_list<const char*> lines) {
    std::cout << "Usage :" << std::endl;
    for (const char* l : lines) std::cout << l << std::endl;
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

std::string temporaryName(const std::string& fileName) {
    return fileName + ".writing";
}

void replaceWith(const std::string& temporary, const std::string& fileName) {
    if (std::rename(temporary.c_str(), fileName.c_str()) != 0) {
        std::remove(temporary.c_str());
        DRAVIK_RAISE("wrapper::replaceFile", "cannot replace file \"" + fileName + "\"");
    }
}

VALUE finish(outcome o) {
    if (o.rubyState != 0) rb_jump_tag(o.rubyState);
    if (o.failed) rubyRaise();
    return o.value;
}

} // namespace wrapper
