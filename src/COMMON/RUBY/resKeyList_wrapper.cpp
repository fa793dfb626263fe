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

VALUE cResKeyList_new(wrapper::call& c, VALUE) {
    return c.wrap(cResKeyList, resKeyListDataType, c.make<resKeyList>());
}

VALUE cResKeyList_init(wrapper::call& c, VALUE self) {
    wrapper::receiver<resKeyList>(c, self);
    return self;
}

VALUE cResKeyList_clone(wrapper::call& c, VALUE self) {
    resKeyList* rkl = wrapper::receiver<resKeyList>(c, self);
    return c.wrap(cResKeyList, resKeyListDataType, c.make<resKeyList>(*rkl));
}

VALUE cResKeyList_setName(wrapper::call& c, VALUE self, VALUE a1) {
    return accessors::set<resKeyList, std::string>(c, self, a1, "RklName", &resKeyList::setName,
                                                   true);
}

constexpr auto cResKeyList_getName = &accessors::getter<resKeyList, &resKeyList::getName>;

// getData gives the element as an Integer in the default mode, each_key
// as a name when negative.
VALUE cResKeyList_getData(wrapper::call& c, VALUE self, VALUE argv) {
    resKeyList* rkl = wrapper::receiver<resKeyList>(c, self);
    idModes modes;
    readIdModes(c, argv, 4, elemField, modes);
    c.check();
    entryFields fields(modes, true);
    const long n = static_cast<long>(rkl->getSize());
    const wrapper::collectorPause pause(n);
    return wrapper::protect([&]() {
        VALUE rows = rb_ary_new_capa(n);
        for (const result::key& k : rkl->getData()) {
            fields.fill(k, 0);
            rb_ary_push(rows, fields.keyArray());
        }
        return rows;
    });
}

constexpr auto cResKeyList_getSize = &accessors::getter<resKeyList, &resKeyList::getSize>;

VALUE cResKeyList_insert(wrapper::call& c, VALUE self, VALUE keyArg) {
    resKeyList* rkl = wrapper::receiver<resKeyList>(c, self);
    result::key k;
    readKey(c, keyArg, k, "   Array argument must have between 1 and 4 elements");
    c.check();
    rkl->addOneKey(k);
    return Qnil;
}

VALUE cResKeyList_extractLayers(wrapper::call& c, VALUE self) {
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
}

VALUE cResKeyList_extractSubLayers(wrapper::call& c, VALUE self) {
    std::set<char> subLayers;
    wrapper::receiver<resKeyList>(c, self)->extractSubLayers(subLayers);
    std::vector<std::string> names;
    for (char id : subLayers) names.push_back(result::key::getSubLayer(id));
    return conversion(names);
}

VALUE cResKeyList_extractGroup(wrapper::call& c, VALUE self) {
    resKeyList* rkl = wrapper::receiver<resKeyList>(c, self);
    dravik::group* grp = c.make<dravik::group>();
    rkl->extractGroup(*grp);
    return c.wrap(cGroup, groupDataType, grp);
}

VALUE cResKeyList_renumberLayers(wrapper::call& c, VALUE self, VALUE a1) {
    return accessors::set<resKeyList, std::map<int, int>>(c, self, a1, "Mapping",
                                                          &resKeyList::renumberLayers, false);
}
VALUE cResKeyList_renumberSubLayers(wrapper::call& c, VALUE self, VALUE a1) {
    return accessors::renumberSubLayers<resKeyList>(c, self, a1,
                                                    &resKeyList::renumberSubLayers);
}

VALUE cResKeyList_removeLayers(wrapper::call& c, VALUE self, VALUE a1) {
    return accessors::removeList<resKeyList, std::set<int>>(c, self, a1, &resKeyList::removeLayers);
}
VALUE cResKeyList_removeSubLayers(wrapper::call& c, VALUE self, VALUE a1) {
    return accessors::removeList<resKeyList, std::set<char>>(c, self, a1,
                                                             &resKeyList::removeSubLayers);
}

// The operators: a new list with the receiver's name; operands unchanged.
template <class Op>
VALUE combine(wrapper::call& c, VALUE self, VALUE other, Op op) {
    resKeyList* b = nullptr;
    resKeyList* a = accessors::receiverAnd<resKeyList>(c, self, other, "Other", b);
    resKeyList* out = c.make<resKeyList>();
    op(*out, *a, *b);
    return c.wrap(cResKeyList, resKeyListDataType, out);
}

VALUE cResKeyList_operatorPlus(wrapper::call& c, VALUE self, VALUE a1) {
    return combine(c, self, a1, [](resKeyList& o, resKeyList& a, resKeyList& b) { o.merge(a, b); });
}
VALUE cResKeyList_operatorMinus(wrapper::call& c, VALUE self, VALUE a1) {
    return combine(c, self, a1,
                   [](resKeyList& o, resKeyList& a, resKeyList& b) { o.difference(a, b); });
}
VALUE cResKeyList_operatorMult(wrapper::call& c, VALUE self, VALUE a1) {
    return combine(c, self, a1,
                   [](resKeyList& o, resKeyList& a, resKeyList& b) { o.intersect(a, b); });
}
VALUE cResKeyList_operatorDiv(wrapper::call& c, VALUE self, VALUE a1) {
    return combine(c, self, a1,
                   [](resKeyList& o, resKeyList& a, resKeyList& b) { o.exclOr(a, b); });
}

// Walks a snapshot of the keys: the block may change the list.
VALUE cResKeyList_each_key(wrapper::call& c, VALUE self, VALUE argv) {
    resKeyList* rkl = wrapper::receiver<resKeyList>(c, self);
    idModes modes;
    readIdModes(c, argv, 4, elemField, modes);
    c.check();
    const std::vector<result::key> keys(rkl->getData().begin(), rkl->getData().end());
    entryFields fields(modes);
    return wrapper::protect([&]() {
        for (const result::key& k : keys) {
            fields.fill(k, 0);
            rb_yield(fields.keyArray());
        }
        return Qnil;
    });
}

VALUE cResKeyList_write(wrapper::call& c, VALUE self) {
    return accessors::addressText<resKeyList>(c, self, "resKeyList");
}

} // namespace

void defineResKeyListMethods() {
    const wrapper::methods m(cResKeyList);
    PELOMARIX_DEFINE(m, singleton, "new", cResKeyList_new, 0);
    PELOMARIX_DEFINE(m, method, "initialize", cResKeyList_init, 0);
    PELOMARIX_DEFINE(m, method, "clone", cResKeyList_clone, 0);
    PELOMARIX_DEFINE(m, method, "Name=", cResKeyList_setName, 1);
    PELOMARIX_DEFINE(m, method, "Name", cResKeyList_getName, 0);
    PELOMARIX_DEFINE(m, method, "getData", cResKeyList_getData, -2);
    PELOMARIX_DEFINE(m, method, "Size", cResKeyList_getSize, 0);
    PELOMARIX_DEFINE(m, method, "insert", cResKeyList_insert, 1);
    PELOMARIX_DEFINE(m, method, "extractLayers", cResKeyList_extractLayers, 0);
    PELOMARIX_DEFINE(m, method, "extractSubLayers", cResKeyList_extractSubLayers, 0);
    PELOMARIX_DEFINE(m, method, "extractGroup", cResKeyList_extractGroup, 0);
    PELOMARIX_DEFINE(m, method, "renumberLayers", cResKeyList_renumberLayers, 1);
    PELOMARIX_DEFINE(m, method, "renumberSubLayers", cResKeyList_renumberSubLayers, 1);
    PELOMARIX_DEFINE(m, method, "removeLayers", cResKeyList_removeLayers, 1);
    PELOMARIX_DEFINE(m, method, "removeSubLayers", cResKeyList_removeSubLayers, 1);
    PELOMARIX_DEFINE(m, method, "+", cResKeyList_operatorPlus, 1);
    PELOMARIX_DEFINE(m, method, "-", cResKeyList_operatorMinus, 1);
    PELOMARIX_DEFINE(m, method, "*", cResKeyList_operatorMult, 1);
    PELOMARIX_DEFINE(m, method, "/", cResKeyList_operatorDiv, 1);
    PELOMARIX_DEFINE(m, method, "each_key", cResKeyList_each_key, -2);
    PELOMARIX_DEFINE(m, method, "to_s", cResKeyList_write, 0);
}
