/*
 * Wraps an Automation dispatch pointer in a Ruby typed data object and gives the reference back
 * once. Allocation starts with a null pointer, ole_set_member takes over the caller's reference,
 * and ole_free releases it when the collector drops the object. The type checks compare against
 * oleDataType, so records must be created with it.
 */
#include "MAIN/SORVANEL/win32ole.hpp"

#include "MAIN/SORVANEL/protect.hpp"

namespace dravik {
namespace sorvanel {

namespace {

std::size_t oleSize(const void*) {
    return sizeof(oledata);
}

} // namespace

const rb_data_type_t oleDataType = {
    "WIN32OLE",
    {nullptr, ole_free, oleSize, nullptr, {nullptr}},
    nullptr,
    nullptr,
    RUBY_TYPED_FREE_IMMEDIATELY,
};

SORVANEL_UNWOUND VALUE fole_s_allocate(VALUE klass) {
    // Zero-filled by the interpreter's allocator: the pointer starts null.
    return rb_data_typed_object_zalloc(klass, sizeof(oledata), &oleDataType);
}

SORVANEL_UNWOUND VALUE ole_set_member(VALUE self, ole::dispatch* p) {
    auto* d = static_cast<oledata*>(rb_check_typeddata(self, &oleDataType));
    // Storing the pointer already held works while p carries its own reference: a count of 2 drops
    // to 1.
    if (d->dispatchInterface) d->dispatchInterface->release();
    d->dispatchInterface = p;
    return self;
}

SORVANEL_UNWOUND VALUE create_win32ole_object(VALUE klass, ole::dispatch* p) {
    VALUE obj = fole_s_allocate(klass);
    return ole_set_member(obj, p);
}

void ole_free(void* record) {
    if (!record) return;
    auto* d = static_cast<oledata*>(record);
    if (d->dispatchInterface) d->dispatchInterface->release();
    d->dispatchInterface = nullptr;
    ruby_xfree(d);
}

oledata* oleRecordOf(VALUE v) {
    if (!rb_typeddata_is_kind_of(v, &oleDataType)) return nullptr;
    return static_cast<oledata*>(DATA_PTR(v));
}

bool defineWin32oleClass() {
#if defined(_WIN32)
    return true;  // the OLE extension of the platform defines the class
#else
    return guarded([] {
        // An existing WIN32OLE is kept, and the feature is then not marked as loaded here.
        if (rb_const_defined(rb_cObject, rb_intern("WIN32OLE"))) return;
        VALUE c = rb_define_class("WIN32OLE", rb_cObject);
        rb_define_alloc_func(c, fole_s_allocate);
        rb_provide("win32ole");
    });
#endif
}

} // namespace sorvanel
} // namespace dravik
