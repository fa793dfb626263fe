// The Ruby class ResKeyList.

#include "COMMON/RUBY/accessors.hpp"
#include "COMMON/RUBY/arguments.hpp"
#include "COMMON/RUBY/classes.hpp"
#include "COMMON/RUBY/conversion.hpp"
#include "COMMON/RUBY/keyArrays.hpp"
#include "COMMON/RUBY/wrapper.hpp"

#include "COMMON/group/group.hpp"
#include "COMMON/result/resKeyList.hpp"

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using dravik::resKeyList;
using dravik::result;
using namespace keyArrays;


VALUE cResKeyList_new(VALUE) {
    return PELOMARIX_WRAP("cResKeyList_new", [&](wrapper::call& c) {
        return c.wrap(cResKeyList, resKeyListDataType, c.make<resKeyList>());
    });
}

VALUE cResKeyList_init(VALUE self) {
    return PELOMARIX_WRAP("cResKeyList_init", [&](wrapper::call& c) {
        wrapper::receiver<resKeyList>(c, self);
        return self;
    });
}

VALUE cResKeyList_clone(VALUE self) {
    return PELOMARIX_WRAP("cResKeyList_clone", [&](wrapper::call& c) {
        resKeyList* rkl = wrapper::receiver<resKeyList>(c, self);
        return c.wrap(cResKeyList, resKeyListDataType, c.make<resKeyList>(*rkl));
    });
}

PELOMARIX_SETTER(cResKeyList_setName, resKeyList, setName, std::string, "RklName", true)
PELOMARIX_GETTER(cResKeyList_getName, resKeyList, getName)

// getData gives the element as an Integer in the default mode, each_key
// as a name when negative.
VALUE cResKeyList_getData(VALUE self, VALUE argv) {
    return PELOMARIX_WRAP("cResKeyList_getData", [&](wrapper::call& c) {
        resKeyList* rkl = wrapper::receiver<resKeyList>(c, self);
        idModes modes;
        readIdModes(c, argv, 4, elemField, modes);
        c.check();
        VALUE rows = wrapper::protect([&]() { return rb_ary_new_capa(rkl->getSize()); });
        entryFields fields;
        for (const result::key& k : rkl->getData()) {
            fields.fill(k, 0, modes, true);
            wrapper::protect([&]() { return rb_ary_push(rows, fields.keyArray()); });
        }
        RB_GC_GUARD(rows);
        return rows;
    });
}

PELOMARIX_GETTER(cResKeyList_getSize, resKeyList, getSize)

VALUE cResKeyList_insert(VALUE self, VALUE keyArg) {
    return PELOMARIX_WRAP("cResKeyList_insert", [&](wrapper::call& c) {
        resKeyList* rkl = wrapper::receiver<resKeyList>(c, self);
        result::key k;
        readKey(c, keyArg, k, "   Array argument must have between 1 and 4 elements");
        c.check();
        rkl->addOneKey(k);
        return Qnil;
    });
}

VALUE cResKeyList_extractLayers(VALUE self) {
    return PELOMARIX_WRAP("cResKeyList_extractLayers", [&](wrapper::call& c) {
        std::set<int> layers;
        wrapper::receiver<resKeyList>(c, self)->extractLayers(layers);
        std::vector<std::string> names;
        std::vector<int> ids;
        for (int id : layers) {
            if (id == 0 || id == -1) continue;
            ids.push_back(id);
            names.push_back(id > 0 ? std::string() : result::key::getLayer(id));
        }
        return idsOrNames(ids, names);
    });
}

VALUE cResKeyList_extractSubLayers(VALUE self) {
    return PELOMARIX_WRAP("cResKeyList_extractSubLayers", [&](wrapper::call& c) {
        std::set<char> subLayers;
        wrapper::receiver<resKeyList>(c, self)->extractSubLayers(subLayers);
        std::vector<std::string> names;
        for (char id : subLayers) names.push_back(result::key::getSubLayer(id));
        return conversion(names);
    });
}

VALUE cResKeyList_extractGroup(VALUE self) {
    return PELOMARIX_WRAP("cResKeyList_extractGroup", [&](wrapper::call& c) {
        resKeyList* rkl = wrapper::receiver<resKeyList>(c, self);
        dravik::group* grp = c.make<dravik::group>();
        rkl->extractGroup(*grp);
        return c.wrap(cGroup, groupDataType, grp);
    });
}

PELOMARIX_METHOD1(cResKeyList_renumberLayers,
                  (accessors::set<resKeyList, std::map<int, int>>),
                  "Mapping", &resKeyList::renumberLayers, false)
PELOMARIX_METHOD1(cResKeyList_renumberSubLayers,
                  (accessors::set<resKeyList, std::map<int, int>>),
                  "Mapping", &resKeyList::renumberSubLayers, false)

PELOMARIX_METHOD1(cResKeyList_removeLayers, (accessors::removeList<resKeyList, std::set<int>>),
                  &resKeyList::removeLayers)
PELOMARIX_METHOD1(cResKeyList_removeSubLayers, (accessors::removeList<resKeyList, std::set<char>>),
                  &resKeyList::removeSubLayers)

// The operators: a new list with the receiver's name; operands unchanged.
template <class Op>
VALUE combine(wrapper::call& c, VALUE self, VALUE other, Op op) {
    resKeyList* a = nullptr;
    resKeyList* b = nullptr;
    args::convert(self, a, c.name, "Self", c.ok);
    args::convert(other, b, c.name, "Other", c.ok);
    c.check();
    resKeyList* out = c.make<resKeyList>();
    op(*out, *a, *b);
    return c.wrap(cResKeyList, resKeyListDataType, out);
}

PELOMARIX_METHOD1(cResKeyList_operatorPlus, combine,
                  [](resKeyList& o, resKeyList& a, resKeyList& b) { o.merge(a, b); })
PELOMARIX_METHOD1(cResKeyList_operatorMinus, combine,
                  [](resKeyList& o, resKeyList& a, resKeyList& b) { o.difference(a, b); })
PELOMARIX_METHOD1(cResKeyList_operatorMult, combine,
                  [](resKeyList& o, resKeyList& a, resKeyList& b) { o.intersect(a, b); })
PELOMARIX_METHOD1(cResKeyList_operatorDiv, combine,
                  [](resKeyList& o, resKeyList& a, resKeyList& b) { o.exclOr(a, b); })

// Walks a snapshot of the keys: the block may change the list.
VALUE cResKeyList_each_key(VALUE self, VALUE argv) {
    return PELOMARIX_WRAP("cResKeyList_each_key", [&](wrapper::call& c) {
        resKeyList* rkl = wrapper::receiver<resKeyList>(c, self);
        idModes modes;
        readIdModes(c, argv, 4, elemField, modes);
        c.check();
        const std::vector<result::key> keys(rkl->getData().begin(), rkl->getData().end());
        entryFields fields;
        for (const result::key& k : keys) {
            fields.fill(k, 0, modes);
            wrapper::protect([&]() { return rb_yield(fields.keyArray()); });
        }
        return Qnil;
    });
}

PELOMARIX_METHOD0(cResKeyList_write, accessors::addressText<resKeyList>, "resKeyList")

} // namespace

void defineResKeyListMethods() {
    VALUE k = cResKeyList;
    rb_define_singleton_method(k, "new", cResKeyList_new, 0);
    rb_define_method(k, "initialize", cResKeyList_init, 0);
    rb_define_method(k, "clone", cResKeyList_clone, 0);
    rb_define_method(k, "Name=", cResKeyList_setName, 1);
    rb_define_method(k, "Name", cResKeyList_getName, 0);
    rb_define_method(k, "getData", cResKeyList_getData, -2);
    rb_define_method(k, "Size", cResKeyList_getSize, 0);
    rb_define_method(k, "insert", cResKeyList_insert, 1);
    rb_define_method(k, "extractLayers", cResKeyList_extractLayers, 0);
    rb_define_method(k, "extractSubLayers", cResKeyList_extractSubLayers, 0);
    rb_define_method(k, "extractGroup", cResKeyList_extractGroup, 0);
    rb_define_method(k, "renumberLayers", cResKeyList_renumberLayers, 1);
    rb_define_method(k, "renumberSubLayers", cResKeyList_renumberSubLayers, 1);
    rb_define_method(k, "removeLayers", cResKeyList_removeLayers, 1);
    rb_define_method(k, "removeSubLayers", cResKeyList_removeSubLayers, 1);
    rb_define_method(k, "+", cResKeyList_operatorPlus, 1);
    rb_define_method(k, "-", cResKeyList_operatorMinus, 1);
    rb_define_method(k, "*", cResKeyList_operatorMult, 1);
    rb_define_method(k, "/", cResKeyList_operatorDiv, 1);
    rb_define_method(k, "each_key", cResKeyList_each_key, -2);
    rb_define_method(k, "to_s", cResKeyList_write, 0);
}
