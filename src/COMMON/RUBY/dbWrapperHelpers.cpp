#include "COMMON/RUBY/dbWrapperHelpers.hpp"

#include "COMMON/util/err.hpp"

#include <iostream>

namespace dbWrapper {

void cleaningFailure(const char* functionText, const char* sourcePath, int line) {
    dravik::err::flushStdStreams();
    dravik::out() << "Error caught in :  " << sourcePath << ":" << line << std::endl;
    dravik::out() << "   in function : " << functionText << " " << std::endl;
    dravik::out() << "   error type :  unspecified (undetected)" << std::endl;
    const std::string text = std::string("Rethrowing at the end of ") + functionText;
    dravik::err::raiseQuiet(text.c_str(), sourcePath, line, "after cleaning some mess");
}

VALUE nameLists(std::initializer_list<const std::set<std::string>*> sets) {
    VALUE out = wrapper::protect([&]() { return rb_ary_new_capa(static_cast<long>(sets.size())); });
    for (const std::set<std::string>* s : sets) {
        VALUE list = conversion(*s);
        wrapper::protect([&]() { return rb_ary_push(out, list); });
        RB_GC_GUARD(list);
    }
    RB_GC_GUARD(out);
    return out;
}

void convertSelection(wrapper::call& c, VALUE argv, long n, selection& s, const char* rklArg,
                      bool withLocation) {
    VALUE a = Qnil;
    if (n == 5) {
        a = rb_ary_entry(argv, 4);
        dravik::result* res = nullptr;
        dravik::resKeyList* rkl = nullptr;
        if (args::checkConversion(a, res)) {
            args::convert(a, res, c.name, "ResTarget", c.ok);
            s.keys = res;
        } else if (args::checkConversion(a, rkl)) {
            args::convert(a, rkl, c.name, rklArg, c.ok);
            s.keyList = rkl;
        } else {
            args::convertLayerList(a, s.layers, c.name, "LayerList", c.ok);
        }
        return;
    }
    if (n < 6) return;
    dravik::group* grp = nullptr;
    VALUE sixth = rb_ary_entry(argv, 5);
    if (!args::checkConversion(sixth, grp)) {
        // Without a group the sixth argument is the sub-layer list; only a
        // caller taking a location accepts a seventh after it.
        if (n == 6 || (withLocation && n == 7)) {
            a = rb_ary_entry(argv, 4);
            args::convertLayerList(a, s.layers, c.name, "LayerList", c.ok);
            args::convertSubLayerList(sixth, s.subLayers, c.name, "SubLayerList", c.ok);
            if (n == 7) {
                a = rb_ary_entry(argv, 6);
                args::convert(a, s.location, c.name, "Location", c.ok);
            }
            return;
        }
        if (withLocation) {
            c.ok = false;
            return;
        }
    }
    a = rb_ary_entry(argv, 4);
    args::convert(a, s.method, c.name, "Method", c.ok);
    args::convert(sixth, grp, c.name, "Target", c.ok);
    s.grp = grp;
    if (n >= 7) {
        a = rb_ary_entry(argv, 6);
        args::convertLayerList(a, s.layers, c.name, "LayerList", c.ok);
    }
    if (n == 8) {
        a = rb_ary_entry(argv, 7);
        args::convertSubLayerList(a, s.subLayers, c.name, "SubLayerList", c.ok);
    }
}

} // namespace dbWrapper
