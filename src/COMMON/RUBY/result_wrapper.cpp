// The Ruby class Result: objects, identity, entries and iteration.

#include "COMMON/RUBY/accessors.hpp"
#include "COMMON/RUBY/arguments.hpp"
#include "COMMON/RUBY/classes.hpp"
#include "COMMON/RUBY/conversion.hpp"
#include "COMMON/RUBY/keyArrays.hpp"
#include "COMMON/RUBY/wrapper.hpp"

#include "COMMON/node/node.hpp"
#include "COMMON/result/key.hpp"
#include "COMMON/result/resKeyList.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/result/values.hpp"
#include "COMMON/algebra/matrix3.hpp"
#include "COMMON/algebra/vector3.hpp"
#include "COMMON/coordSys/coordSys.hpp"
#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/group/group.hpp"

#include <complex>
#include <initializer_list>
#include <map>
#include <set>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

void cResult_free(void* p) {
    const dravik::result* res = static_cast<const dravik::result*>(p);
    wrapper::forgetHeld(res);
    delete res;
}

const rb_data_type_t resultDataType =
    wrapper::dataType<dravik::result>("Pelomarix::Result", cResult_free);

namespace {

using wrapper::arg;

using dravik::result;

// ---------------------------------------------------------------------------
// Objects and identity

VALUE cResult_new(wrapper::call& c, VALUE) {
    return c.wrap(cResult, resultDataType, c.make<result>());
}

VALUE cResult_init(wrapper::call& c, VALUE self) {
    result* res = nullptr;
    args::convert(self, res, c.name, "Self", c.ok);
    c.check();
    return self;
}

VALUE cResult_clone(wrapper::call& c, VALUE self) {
    result* res = nullptr;
    args::convert(self, res, c.name, "Self", c.ok);
    c.check();
    return c.wrap(cResult, resultDataType, c.make<result>(*res));
}

// The name is handed whole to the library, which refuses one that holds a
// zero byte with a message of its own.
VALUE cResult_setName(wrapper::call& c, VALUE self, VALUE a1) {
    result* res = nullptr;
    std::string name;
    args::convert(self, res, c.name, "Self", c.ok);
    if (RB_TYPE_P(a1, T_STRING))
        name.assign(RSTRING_PTR(a1), static_cast<std::size_t>(RSTRING_LEN(a1)));
    else
        args::convert(a1, name, c.name, "Name", c.ok);
    c.check();
    res->setName(name);
    return self;
}

constexpr auto cResult_getName = &accessors::getter<result, &result::getName>;

VALUE cResult_setFormat(wrapper::call& c, VALUE self, VALUE a1) {
    return accessors::set<result, int>(c, self, a1, "Format", &result::setFormat, false);
}

constexpr auto cResult_getFormat = &accessors::getter<result, &result::getFormat>;

VALUE cResult_setTensorOrder(wrapper::call& c, VALUE self, VALUE a1) {
    return accessors::set<result, int>(c, self, a1, "Order", &result::setTensorOrder, false);
}

constexpr auto cResult_getTensorOrder = &accessors::getter<result, &result::getTensorOrder>;

VALUE cResult_setIntId(wrapper::call& c, VALUE self, VALUE index, VALUE id) {
    return accessors::act2<result, int, int>(c, self, index, id, "Index", "Arg", &result::setIntId);
}

VALUE cResult_getIntId(wrapper::call& c, VALUE self, VALUE index) {
    return accessors::query<result, int>(c, self, index, "Index", &result::getIntId);
}

VALUE cResult_setRealId(wrapper::call& c, VALUE self, VALUE index, VALUE id) {
    return accessors::act2<result, int, float>(c, self, index, id, "Index", "Arg",
                                               &result::setRealId);
}

VALUE cResult_getRealId(wrapper::call& c, VALUE self, VALUE index) {
    return accessors::query<result, int>(c, self, index, "Index", &result::getRealId);
}

constexpr auto cResult_getSize = &accessors::getter<result, &result::getSize>;

VALUE cResult_clearData(wrapper::call& c, VALUE self) {
    result* res = nullptr;
    args::convert(self, res, c.name, "Self", c.ok);
    c.check();
    res->clearData();
    return Qnil;
}

VALUE cResult_toBlob(wrapper::call& c, VALUE self) {
    return accessors::toBlob<result>(c, self);
}
VALUE cResult_fromBlob(wrapper::call& c, VALUE self, VALUE a1) {
    return accessors::fromBlob<result>(c, self, a1);
}

VALUE cResult_write(wrapper::call& c, VALUE self) {
    return accessors::addressText<result>(c, self, "Result");
}

// ---------------------------------------------------------------------------
// Entries given to Ruby: COMMON/RUBY/keyArrays.hpp.

using namespace keyArrays;

// How many entries ahead the walks over a result ask for memory.
const long prefetchDistance = 8;

// One protected call builds every row, the collector held off: nothing but
// Ruby's own object creation per entry.
VALUE cResult_getData(wrapper::call& c, VALUE self, VALUE argv) {
    result* res = nullptr;
    idModes modes;
    args::convert(self, res, c.name, "Self", c.ok);
    c.check();
    readIdModes(c, argv, 5, elemField, modes);
    c.check();
    const result::dataMap& data = res->getData();
    const long n = static_cast<long>(data.size());
    entryFields fields(modes);
    const wrapper::collectorPause pause(n);
    return wrapper::protect([&]() {
        VALUE rows = rb_ary_new_capa(n);
        const result::dataMap::const_iterator entries = data.begin();
        for (long i = 0; i < n; ++i) {
            if (i + prefetchDistance < n) __builtin_prefetch((entries + (i + prefetchDistance)).address());
            const auto& e = entries[i];
            fields.fill(e.first, e.second.getCid());
            rb_ary_push(rows, fields.dataRow(e.second));
        }
        return rows;
    });
}

// The iterators visit the entries that the result holds when they start, so
// that a block that changes the result (inserting, clearing, rebuilding it)
// cannot break the walk: an entry removed by the block is passed over, one
// added is not visited. The entries are walked in place; the first call that
// the block makes on the result copies the keys still to visit, which the
// walk then finds again one by one, by a cursor that the block's later
// changes send back to a search.
enum yieldForm { entryAndValues, keyOnly, valuesOnly };

struct resultWalk {
    explicit resultWalk(const result* walked) : res(walked) {}

    const result* res;
    std::size_t at = 0;      // the entry being yielded, while nothing changed
    bool changed = false;    // rest holds the keys after it
    bool lost = false;       // no room for them: the walk goes on after last
    result::key last;
    std::vector<result::key> rest;

    static void changing(void* context) noexcept {
        resultWalk& w = *static_cast<resultWalk*>(context);
        if (w.changed) return;
        w.changed = true;
        const result::dataMap& data = w.res->getData();
        const result::dataMap::const_iterator first = data.begin();
        const std::size_t n = static_cast<std::size_t>(data.end() - first);
        if (w.at < n) w.last = first[w.at].first;
        try {
            w.rest.reserve(n > w.at ? n - w.at - 1 : 0);
            for (std::size_t i = w.at + 1; i < n; ++i) w.rest.push_back(first[i].first);
        } catch (...) {
            w.lost = true;
        }
    }
};

VALUE iterate(wrapper::call& c, VALUE self, VALUE argv, int maxWords, int firstField,
              yieldForm form) {
    result* res = nullptr;
    idModes modes;
    args::convert(self, res, c.name, "Self", c.ok);
    c.check();
    readIdModes(c, argv, maxWords, firstField, modes);
    c.check();
    entryFields fields(modes);
    resultWalk walk(res);
    const wrapper::watch watching(res, &resultWalk::changing, &walk);
    return wrapper::protect([&]() {
        auto yieldEntry = [&](const result::dataMap::value_type& e) {
            fields.fill(e.first, e.second.getCid());
            VALUE item;
            switch (form) {
            case keyOnly: item = fields.keyArray(); break;
            case valuesOnly: item = fields.valuesArray(e.second); break;
            default: item = rb_assoc_new(fields.keyArray(), fields.valuesArray(e.second)); break;
            }
            rb_yield(item);
        };
        for (; !walk.changed; ++walk.at) {
            const result::dataMap& data = res->getData();
            const std::size_t n = static_cast<std::size_t>(data.end() - data.begin());
            if (walk.at >= n) return Qnil;
            // Ruby's allocations between two entries hide the walk from the
            // hardware's prefetching: the entries ahead are asked for.
            if (walk.at + prefetchDistance < n)
                __builtin_prefetch((data.begin() + static_cast<std::ptrdiff_t>(walk.at + prefetchDistance)).address());
            yieldEntry(data.begin()[walk.at]);
        }
        if (walk.lost) {
            for (;;) {
                const result::dataMap& data = res->getData();
                const result::dataMap::const_iterator next = data.upper_bound(walk.last);
                if (next == data.end()) return Qnil;
                walk.last = next->first;
                yieldEntry(*next);
            }
        }
        // The entries were last seen at base (size entries); the key of the
        // one before at is *found, unless nothing was found yet.
        result::dataMap::const_iterator base;
        std::size_t size = 0, at = 0;
        const result::key* found = nullptr;
        for (const result::key& k : walk.rest) {
            const result::dataMap& data = res->getData();
            const result::dataMap::const_iterator first = data.begin();
            const std::size_t n = static_cast<std::size_t>(data.end() - first);
            const bool unchanged =
                first == base && n == size &&
                (found == nullptr ? at == 0 : at > 0 && at <= n && first[at - 1].first == *found);
            if (unchanged) {
                while (at < n && first[at].first < k) ++at;
            } else {
                base = first;
                size = n;
                at = static_cast<std::size_t>(data.lower_bound(k) - first);
            }
            if (at == n || !(first[at].first == k)) continue;
            found = &k;
            yieldEntry(first[at++]);
        }
        return Qnil;
    });
}

VALUE cResult_each(wrapper::call& c, VALUE self, VALUE argv) {
    return iterate(c, self, argv, 5, elemField, entryAndValues);
}

VALUE cResult_each_key(wrapper::call& c, VALUE self, VALUE argv) {
    return iterate(c, self, argv, 4, elemField, keyOnly);
}

VALUE cResult_each_values(wrapper::call& c, VALUE self, VALUE argv) {
    return iterate(c, self, argv, 1, csField, valuesOnly);
}

// ---------------------------------------------------------------------------
// Entries taken from Ruby: COMMON/RUBY/keyArrays.hpp.

VALUE cResult_insert(wrapper::call& c, VALUE self, VALUE keyArg, VALUE valuesArg) {
    result* res = nullptr;
    result::key k;
    result::values v;
    args::convert(self, res, c.name, "Self", c.ok);
    readKey(c, keyArg, k, "   Key argument must have between 1 and 4 elements");
    c.check();
    readValues(c, valuesArg, v);
    c.check();
    res->insertKeyVal(k, v);
    return Qnil;
}

VALUE cResult_insertRklVals(wrapper::call& c, VALUE self, VALUE rklArg, VALUE valuesArg) {
    result* res = nullptr;
    dravik::resKeyList* rkl = nullptr;
    result* keys = nullptr;
    result::values v;
    args::convert(self, res, c.name, "Self", c.ok);
    if (args::checkConversion(rklArg, rkl)) {
        args::convert(rklArg, rkl, c.name, "Rkl", c.ok);
    } else if (args::checkConversion(rklArg, keys)) {
        args::convert(rklArg, keys, c.name, "Rkl", c.ok);
    } else {
        dravik::out() << "Error in " << c.name << ":" << std::endl;
        dravik::out() << "   invalid first argument (must be ResKeyList or Result object)." << std::endl;
        c.ok = false;
    }
    c.check();
    readValues(c, valuesArg, v);
    c.check();
    if (rkl != nullptr)
        res->insertRklVals(*rkl, v);
    else
        res->insertRklVals(*keys, v);
    return Qnil;
}

VALUE cResult_setToCombili(wrapper::call& c, VALUE self, VALUE factorsArg, VALUE resArgs) {
    const VALUE complexClass = args::getComplexClass();
    result* res = nullptr;
    std::vector<float> factors;
    std::vector<std::complex<float>> complexFactors;
    std::vector<const result*> results;
    bool isComplex = false;
    args::convert(self, res, c.name, "Self", c.ok);
    if (args::checkConversion(factorsArg, factors)) {
        args::convert(factorsArg, factors, c.name, "Factors", c.ok);
    } else if (!NIL_P(complexClass) && args::checkConversion(factorsArg, complexFactors)) {
        args::convert(factorsArg, complexFactors, c.name, "Factors", c.ok);
        isComplex = true;
    } else {
        dravik::out() << "Error in " << c.name << ":" << std::endl;
        dravik::out() << "   invalid Factors argument type." << std::endl;
        c.ok = false;
    }
    args::convert(resArgs, results, c.name, "ResArgs", c.ok);
    c.check();
    if (isComplex)
        res->setToCombili(complexFactors, results);
    else
        res->setToCombili(factors, results);
    return Qnil;
}

// ---------------------------------------------------------------------------
// Extraction

template <class Out>
const rb_data_type_t& dataTypeOf();
template <>
const rb_data_type_t& dataTypeOf<result>() {
    return resultDataType;
}
template <>
const rb_data_type_t& dataTypeOf<dravik::resKeyList>() {
    return resKeyListDataType;
}
template <>
const rb_data_type_t& dataTypeOf<dravik::group>() {
    return groupDataType;
}
template <class Out>
VALUE classOf();
template <>
VALUE classOf<result>() {
    return cResult;
}
template <>
VALUE classOf<dravik::resKeyList>() {
    return cResKeyList;
}
template <>
VALUE classOf<dravik::group>() {
    return cGroup;
}

// A new object of the call filled by fill(out), handed to Ruby.
template <class Out, class F>
VALUE newOutput(wrapper::call& c, F fill) {
    Out* out = c.make<Out>();
    fill(*out);
    return c.wrap(classOf<Out>(), dataTypeOf<Out>(), out);
}

VALUE cResult_extractResultOnEntities(wrapper::call& c, VALUE self, VALUE argv) {
    long n = 0;
    result* res = wrapper::receiverAndCount<result>(c, self, argv, n);
    std::string method;
    dravik::group* target = nullptr;
    std::set<int> layers;
    std::set<char> subLayers;
    if (n < 2 || n > 4) {
        wrapper::countError(c.name, "   expected between 2 and 4 arguments.");
        c.ok = false;
    } else {
        VALUE a = Qnil;
        wrapper::convertArgs(c, argv, n, 0, arg(method, "Method"), arg(target, "Target"));
        if (n > 2) {
            a = rb_ary_entry(argv, 2);
            args::convertLayerList(a, layers, c.name, "LayerList", c.ok);
        }
        if (n > 3) {
            a = rb_ary_entry(argv, 3);
            args::convertSubLayerList(a, subLayers, c.name, "SubLayerList", c.ok);
        }
    }
    c.check();
    return newOutput<result>(
        c, [&](result& out) { res->extractOnEntities(method, *target, layers, subLayers, out); });
}

VALUE cResult_extractResultOnRkl(wrapper::call& c, VALUE self, VALUE targetArg) {
    dravik::resKeyList* target = nullptr;
    result* res = accessors::receiverAnd<result>(c, self, targetArg, "Target", target);
    return newOutput<result>(c, [&](result& out) { res->extractOnKeys(*target, out); });
}

VALUE cResult_extractResultOnResultKeys(wrapper::call& c, VALUE self, VALUE targetArg) {
    result* target = nullptr;
    result* res = accessors::receiverAnd<result>(c, self, targetArg, "Target", target);
    return newOutput<result>(c, [&](result& out) { res->extractOnKeys(*target, out); });
}

template <class Out>
VALUE extractOnRange(wrapper::call& c, VALUE self, VALUE methodArg, VALUE lowerArg,
                     VALUE upperArg) {
    result* res = nullptr;
    std::string method;
    double lower = 0.0, upper = 0.0;
    args::convert(self, res, c.name, "Self", c.ok);
    args::convert(methodArg, method, c.name, "Method", c.ok);
    args::convert(lowerArg, lower, c.name, "LowerBound", c.ok);
    args::convert(upperArg, upper, c.name, "UpperBound", c.ok);
    c.check();
    return newOutput<Out>(c, [&](Out& out) { res->extractRange(method, lower, upper, out); });
}

VALUE cResult_extractResultOnRange(wrapper::call& c, VALUE self, VALUE a1, VALUE a2, VALUE a3) {
    return extractOnRange<result>(c, self, a1, a2, a3);
}
VALUE cResult_extractRklOnRange(wrapper::call& c, VALUE self, VALUE a1, VALUE a2, VALUE a3) {
    return extractOnRange<dravik::resKeyList>(c, self, a1, a2, a3);
}
VALUE cResult_extractGroupOnRange(wrapper::call& c, VALUE self, VALUE a1, VALUE a2, VALUE a3) {
    return extractOnRange<dravik::group>(c, self, a1, a2, a3);
}

// A Method other than "smallest" and "largest" raises straight away, without
// the frame's trace; it is tested before any output exists.
template <class Out>
VALUE extractForNbrVals(wrapper::call& c, VALUE self, VALUE methodArg, VALUE nbrArg) {
    result* res = nullptr;
    std::string method;
    int nbrVals = 0;
    args::convert(self, res, c.name, "Self", c.ok);
    args::convert(methodArg, method, c.name, "Method", c.ok);
    args::convert(nbrArg, nbrVals, c.name, "NbrVals", c.ok);
    c.check();
    if (method != "smallest" && method != "largest") {
        dravik::out() << "Invalid value for \"Method\" argument." << std::endl;
        c.refuse("Problems detected in ", "");
    }
    const unsigned int count = static_cast<unsigned int>(nbrVals);
    return newOutput<Out>(c, [&](Out& out) {
        if (method == "smallest")
            res->extractSmallestValues(count, out);
        else
            res->extractLargestValues(count, out);
    });
}

VALUE cResult_extractResultForNbrVals(wrapper::call& c, VALUE self, VALUE m, VALUE n) {
    return extractForNbrVals<result>(c, self, m, n);
}

VALUE cResult_extractRklForNbrVals(wrapper::call& c, VALUE self, VALUE m, VALUE n) {
    return extractForNbrVals<dravik::resKeyList>(c, self, m, n);
}

VALUE cResult_extractGroupForNbrVals(wrapper::call& c, VALUE self, VALUE m, VALUE n) {
    return extractForNbrVals<dravik::group>(c, self, m, n);
}

// A new Out filled by one of the receiver's extractions.
template <class Out, class U>
VALUE extractInto(wrapper::call& c, VALUE self, void (U::*method)(Out&) const) {
    result* res = wrapper::receiver<result>(c, self);
    return newOutput<Out>(c, [&](Out& out) { (res->*method)(out); });
}

VALUE cResult_extractResultMin(wrapper::call& c, VALUE self) {
    return extractInto<result>(c, self, &result::extractMin);
}
VALUE cResult_extractResultMax(wrapper::call& c, VALUE self) {
    return extractInto<result>(c, self, &result::extractMax);
}
VALUE cResult_extractRklMin(wrapper::call& c, VALUE self) {
    return extractInto<dravik::resKeyList>(c, self, &result::extractMin);
}
VALUE cResult_extractRklMax(wrapper::call& c, VALUE self) {
    return extractInto<dravik::resKeyList>(c, self, &result::extractMax);
}
VALUE cResult_extractRkl(wrapper::call& c, VALUE self) {
    return extractInto<dravik::resKeyList>(c, self, &result::extractRkl);
}
VALUE cResult_extractGroup(wrapper::call& c, VALUE self) {
    return extractInto<dravik::group>(c, self, &result::extractGroup);
}

// ---------------------------------------------------------------------------
// Layers and sub-layers

VALUE cResult_renumberLayers(wrapper::call& c, VALUE self, VALUE a1) {
    return accessors::set<result, std::map<int, int>>(c, self, a1, "Mapping",
                                                      &result::renumberLayers, false);
}
VALUE cResult_renumberSubLayers(wrapper::call& c, VALUE self, VALUE a1) {
    return accessors::renumberSubLayers<result>(c, self, a1, &result::renumberSubLayers);
}

VALUE cResult_removeLayers(wrapper::call& c, VALUE self, VALUE a1) {
    return accessors::removeList<result, std::set<int>>(c, self, a1, &result::removeLayers);
}
VALUE cResult_removeSubLayers(wrapper::call& c, VALUE self, VALUE a1) {
    return accessors::removeList<result, std::set<char>>(c, self, a1, &result::removeSubLayers);
}

template <class Set, class U>
VALUE extractOnList(wrapper::call& c, VALUE self, VALUE listArg,
                    void (U::*method)(const Set&, result&) const) {
    Set list;
    result* res = accessors::receiverAndList<result>(c, self, listArg, list);
    return newOutput<result>(c, [&](result& out) { (res->*method)(list, out); });
}

VALUE cResult_extractResultOnLayers(wrapper::call& c, VALUE self, VALUE a1) {
    return extractOnList<std::set<int>>(c, self, a1, &result::extractOnLayers);
}
VALUE cResult_extractResultOnSubLayers(wrapper::call& c, VALUE self, VALUE a1) {
    return extractOnList<std::set<char>>(c, self, a1, &result::extractOnSubLayers);
}

VALUE cResult_extractLayers(wrapper::call& c, VALUE self) {
    std::set<int> layers;
    wrapper::receiver<result>(c, self)->extractLayers(layers);
    std::vector<int> ids;
    std::vector<std::string> names;
    for (int id : layers) {
        if (id == 0 || id == -1 || id == -999) continue;
        ids.push_back(id);
        names.push_back(id > 0 ? std::string() : result::key::getLayer(id));
    }
    return idsOrNames(ids, names);
}

VALUE cResult_extractSubLayers(wrapper::call& c, VALUE self) {
    std::set<char> subLayers;
    wrapper::receiver<result>(c, self)->extractSubLayers(subLayers);
    std::vector<int> ids;
    std::vector<std::string> names;
    for (char id : subLayers) {
        if (id == 0) continue;
        ids.push_back(id);
        names.push_back(id > 0 ? std::string() : result::key::getSubLayer(id));
    }
    return idsOrNames(ids, names);
}

// ---------------------------------------------------------------------------
// Operators and complex parts

// The kinds of a right operand, tested in the order of the operator.
enum operandKind { noKind, resultKind, floatKind, complexKind, vectorKind, matrixKind };

struct operand {
    operandKind kind = noKind;
    result* res = nullptr;
    float f = 0.0f;
    std::complex<float> z;
    dravik::algebra::vector3 v;
    dravik::algebra::matrix3 m;
};

void readOperand(wrapper::call& c, VALUE arg, const char* argName,
                 std::initializer_list<operandKind> kinds, operand& op) {
    // Converts arg into target when it is of the target's kind.
    auto take = [&](auto& target) {
        if (!args::checkConversion(arg, target)) return false;
        args::convert(arg, target, c.name, argName, c.ok);
        return true;
    };
    for (operandKind k : kinds) {
        bool taken = false;
        switch (k) {
        case resultKind: taken = take(op.res); break;
        case floatKind: taken = take(op.f); break;
        case complexKind: taken = !NIL_P(args::getComplexClass()) && take(op.z); break;
        case vectorKind: taken = take(op.v); break;
        case matrixKind: taken = take(op.m); break;
        default: break;
        }
        if (!taken) continue;
        op.kind = k;
        return;
    }
    dravik::out() << "Error in function " << c.name << " :" << std::endl;
    dravik::out() << "   invalid \"" << argName << "\" argument." << std::endl;
    c.ok = false;
}

// op(out, first, value) with the value of the operand's kind. A kind the
// operation has no overload for is never met (readOperand takes only the
// operator's kinds); it would fail rather than leave the output empty.
template <class Op, class T>
void applyTo(Op& op, result& out, const result& first, T&& value) {
    if constexpr (std::is_invocable_v<Op&, result&, const result&, T&&>)
        op(out, first, std::forward<T>(value));
    else
        throw std::logic_error("operand kind without operation");
}

// The result operations, each taking the operand of any kind it has an
// overload for.
const auto addition = [](result& out, const result& a, auto&& x) -> decltype(out.addition(a, x)) {
    out.addition(a, x);
};
const auto substraction = [](result& out, const result& a,
                             auto&& x) -> decltype(out.substraction(a, x)) {
    out.substraction(a, x);
};
const auto multiplication = [](result& out, const result& a,
                               auto&& x) -> decltype(out.multiplication(a, x)) {
    out.multiplication(a, x);
};
const auto division = [](result& out, const result& a, auto&& x) -> decltype(out.division(a, x)) {
    out.division(a, x);
};

// self OP Second into a new result, Second of one of the kinds.
template <class Op>
VALUE binaryOperator(wrapper::call& c, VALUE self, VALUE second,
                     std::initializer_list<operandKind> kinds, Op op) {
    result* first = nullptr;
    operand value;
    args::convert(self, first, c.name, "Self", c.ok);
    readOperand(c, second, "Second", kinds, value);
    c.check();
    const operand& b = value;
    return newOutput<result>(c, [&](result& out) {
        switch (b.kind) {
        case resultKind: applyTo(op, out, *first, *b.res); break;
        case floatKind: applyTo(op, out, *first, b.f); break;
        case complexKind: applyTo(op, out, *first, b.z); break;
        case vectorKind: applyTo(op, out, *first, b.v); break;
        default: applyTo(op, out, *first, b.m); break;
        }
    });
}

VALUE cResult_operatorPlus(wrapper::call& c, VALUE self, VALUE second) {
    return binaryOperator(c, self, second, {resultKind, floatKind, vectorKind, matrixKind},
                          addition);
}
VALUE cResult_operatorMinus(wrapper::call& c, VALUE self, VALUE second) {
    return binaryOperator(c, self, second, {resultKind, floatKind, vectorKind, matrixKind},
                          substraction);
}
VALUE cResult_operatorMult(wrapper::call& c, VALUE self, VALUE second) {
    return binaryOperator(c, self, second,
                          {resultKind, floatKind, complexKind, vectorKind, matrixKind},
                          multiplication);
}
VALUE cResult_operatorDiv(wrapper::call& c, VALUE self, VALUE second) {
    return binaryOperator(c, self, second, {resultKind, floatKind, complexKind}, division);
}

// The power: self (named "First") raised to a Result's values or to a Float.
VALUE dyadic(wrapper::call& c, result& first, const std::string& method, const operand& op) {
    return newOutput<result>(c, [&](result& out) {
        if (op.kind == resultKind)
            first.deriveDyadic(method, *op.res, out);
        else
            first.deriveDyadic(method, op.f, out, false);
    });
}

VALUE cResult_operatorExp(wrapper::call& c, VALUE self, VALUE second) {
    result* first = nullptr;
    operand op;
    args::convert(self, first, c.name, "First", c.ok);
    readOperand(c, second, "Second", {resultKind, floatKind}, op);
    c.check();
    return dyadic(c, *first, "pow", op);
}

// The in-place format changes, from self or from an argument Result.
VALUE formatChange(wrapper::call& c, VALUE self, VALUE argv, const char* countMessage,
                   void (result::*inPlace)(), void (result::*from)(const result&)) {
    result* res = nullptr;
    result* arg = nullptr;
    args::convert(self, res, c.name, "Self", c.ok);
    const long n = wrapper::argCount(c, argv);
    if (n > 1) {
        wrapper::countError(c.name, countMessage);
        c.ok = false;
    } else if (n == 1) {
        VALUE a = rb_ary_entry(argv, 0);
        args::convert(a, arg, c.name, "ArgRes", c.ok);
    }
    c.check();
    if (arg != nullptr)
        (res->*from)(*arg);
    else
        (res->*inPlace)();
    return Qnil;
}

VALUE cResult_set2RI(wrapper::call& c, VALUE self, VALUE a1) {
    return formatChange(c, self, a1, "   expected between 0 and 1 arguments.", &result::set2RI,
                        &result::set2RI);
}
VALUE cResult_set2MP(wrapper::call& c, VALUE self, VALUE a1) {
    return formatChange(c, self, a1, "   expected between 0 and 1 arguments.", &result::set2MP,
                        &result::set2MP);
}
VALUE cResult_conjugate(wrapper::call& c, VALUE self, VALUE a1) {
    return formatChange(c, self, a1, "   expected 0 or 1 arguments.", &result::conjugate,
                        &result::conjugate);
}

// getR, getI: the plain part, or the part of the values turned by ThetaDeg.
VALUE partOf(wrapper::call& c, VALUE self, VALUE argv, void (result::*plain)(const result&),
             void (result::*turned)(const result&, float)) {
    result* res = nullptr;
    float theta = 0.0f;
    args::convert(self, res, c.name, "Self", c.ok);
    const long n = wrapper::argCount(c, argv);
    if (n > 1) {
        wrapper::countError(c.name, "   expected between 0 and 1 arguments.");
        c.ok = false;
    } else if (n == 1) {
        VALUE a = rb_ary_entry(argv, 0);
        args::convert(a, theta, c.name, "ThetaDeg", c.ok);
    }
    c.check();
    return newOutput<result>(c, [&](result& out) {
        if (n == 1)
            (out.*turned)(*res, theta);
        else
            (out.*plain)(*res);
    });
}

VALUE cResult_getR(wrapper::call& c, VALUE self, VALUE a1) {
    return partOf(c, self, a1, &result::set2Rof, &result::set2Rof);
}
VALUE cResult_getI(wrapper::call& c, VALUE self, VALUE a1) {
    return partOf(c, self, a1, &result::set2Iof, &result::set2Iof);
}

VALUE cResult_getM(wrapper::call& c, VALUE self) {
    result* res = wrapper::receiver<result>(c, self);
    return newOutput<result>(c, [&](result& out) { out.set2Mof(*res); });
}

VALUE cResult_getP(wrapper::call& c, VALUE self) {
    result* res = wrapper::receiver<result>(c, self);
    return newOutput<result>(c, [&](result& out) { out.set2Pof(*res); });
}

VALUE cResult_assembleComplex(wrapper::call& c, VALUE self, VALUE formatArg, VALUE rArg,
                              VALUE iArg) {
    result* res = nullptr;
    result* rOrM = nullptr;
    result* iOrP = nullptr;
    int format = 0;
    args::convert(self, res, c.name, "Self", c.ok);
    args::convert(formatArg, format, c.name, "NewFormat", c.ok);
    args::convert(rArg, rOrM, c.name, "InRorM", c.ok);
    args::convert(iArg, iOrP, c.name, "InIorP", c.ok);
    c.check();
    res->assembleComplex(format, *rOrM, *iOrP);
    return Qnil;
}

// ---------------------------------------------------------------------------
// Derivation, coordinate systems and resultants

VALUE cResult_setRefCoordSys(wrapper::call& c, VALUE self, VALUE csArg) {
    result* res = nullptr;
    std::string name;
    int id = 0;
    bool byName = false;
    args::convert(self, res, c.name, "Self", c.ok);
    if (args::checkConversion(csArg, name)) {
        args::convert(csArg, name, c.name, "CsId", c.ok);
        byName = true;
    } else if (args::checkConversion(csArg, id)) {
        args::convert(csArg, id, c.name, "CsId", c.ok);
    } else {
        dravik::out() << "Error in cResult_setRefCoordSys:" << std::endl;
        dravik::out() << "   invalid CsId argument type (must be String or Integer)." << std::endl;
        c.ok = false;
    }
    c.check();
    if (byName)
        res->setRefCoordSys(name);
    else
        res->setRefCoordSys(id);
    return Qnil;
}

// A coordinate system given by a name of the element-related systems, a
// CoordSys object (id -2000) or an Integer id; false when it is none of them.
// A non-zero id takes the database's system, asked only when the earlier
// conversions succeeded (db is null otherwise).
bool readSystem(wrapper::call& c, VALUE arg, const char* argName,
                const dravik::common::dataBase* db, int& id,
                const dravik::common::coordSys*& cs) {
    std::string text;
    dravik::common::coordSys* object = nullptr;
    if (args::checkConversion(arg, text)) {
        args::convert(arg, text, c.name, argName, c.ok);
        return args::elementCsId(text, id);
    }
    if (args::checkConversion(arg, object)) {
        args::convert(arg, object, c.name, argName, c.ok);
        id = -2000;
        cs = object;
        return true;
    }
    if (args::checkConversion(arg, id)) {
        args::convert(arg, id, c.name, argName, c.ok);
        if (c.ok && db != nullptr && id != 0) cs = db->getCoordSys(id);
        return true;
    }
    return false;
}

VALUE cResult_modifyRefCoordSys(wrapper::call& c, VALUE self, VALUE argv) {
    dravik::common::coordSys zero;
    zero.setToZero();
    result* res = nullptr;
    dravik::common::dataBase* db = nullptr;
    int toId = -9999, fromId = -9999;
    const dravik::common::coordSys* toCs = &zero;
    const dravik::common::coordSys* fromCs = &zero;
    dravik::algebra::vector3 toDir, fromDir;
    args::convert(self, res, c.name, "Self", c.ok);
    const long n = wrapper::argCount(c, argv);
    // A direction: a vector makes the system a projected one (-1000).
    auto readDirection = [&](VALUE a, const char* argName, dravik::algebra::vector3& dir, int& id) {
        if (NIL_P(a)) return;
        if (args::checkConversion(a, dir)) {
            args::convert(a, dir, c.name, argName, c.ok);
            id = -1000;
        } else {
            c.ok = false;
        }
    };
    if (n != 2 && n != 3 && n != 5) {
        c.ok = false;
    } else {
        VALUE a = rb_ary_entry(argv, 0);
        args::convert(a, db, c.name, "DB", c.ok);
        a = rb_ary_entry(argv, 1);
        if (!readSystem(c, a, "ToCs", c.ok ? db : nullptr, toId, toCs)) c.ok = false;
        if (n >= 3) readDirection(rb_ary_entry(argv, 2), "ToDirWrt0", toDir, toId);
        if (n == 5) {
            a = rb_ary_entry(argv, 3);
            if (!readSystem(c, a, "FromCS", c.ok ? db : nullptr, fromId, fromCs)) c.ok = false;
            readDirection(rb_ary_entry(argv, 4), "FromDirWrt0", fromDir, fromId);
        }
    }
    if (!c.ok) {
        wrapper::usage({"   res.modifyRefCoordSys(DB,ToCs)",
                        "   OR res.modifyRefCoordSys(DB,ToCs,nil)",
                        "   OR res.modifyRefCoordSys(DB,ToCs,ToDirWrt0)",
                        "   OR res.modifyRefCoordSys(DB,ToCs,ToDirWrt0,FromCs,FromDirWrt0)"});
    }
    c.check();
    res->modifyRefCoordSys(*db, fromId, *fromCs, fromDir, toId, *toCs, toDir);
    return self;
}

VALUE cResult_modifyPositionRefCoordSys(wrapper::call& c, VALUE self, VALUE dbArg, VALUE csArg) {
    dravik::common::coordSys zero;
    zero.setToZero();
    result* res = nullptr;
    dravik::common::dataBase* db = nullptr;
    dravik::common::coordSys* object = nullptr;
    const dravik::common::coordSys* cs = &zero;
    int id = 0;
    args::convert(self, res, c.name, "Self", c.ok);
    args::convert(dbArg, db, c.name, "DB", c.ok);
    if (args::checkConversion(csArg, object)) {
        args::convert(csArg, object, c.name, "CsId", c.ok);
        id = -2000;
        cs = object;
    } else if (args::checkConversion(csArg, id)) {
        args::convert(csArg, id, c.name, "CsId", c.ok);
        if (id > 0) {
            if (c.ok) cs = db->getCoordSys(id);
        } else if (id != 0 && id != -2) {
            dravik::out() << "Error in modifyPositionRefCoordSys:" << std::endl;
            dravik::out() << "   invalid integer CsId argument." << std::endl;
            c.ok = false;
        }
    } else {
        dravik::out() << "Error in modifyPositionRefCoordSys:" << std::endl;
        dravik::out() << "   invalid CsId argument type." << std::endl;
        c.ok = false;
    }
    c.check();
    res->modifyPositionRefCoordSys(*db, id, *cs);
    return self;
}

VALUE derive(wrapper::call& c, VALUE self, VALUE methodArg,
             void (result::*op)(const std::string&, result&) const) {
    std::string method;
    result* res = accessors::receiverAnd<result>(c, self, methodArg, "Method", method);
    return newOutput<result>(c, [&](result& out) { (res->*op)(method, out); });
}

VALUE cResult_deriveScalToScal(wrapper::call& c, VALUE self, VALUE a1) {
    return derive(c, self, a1, &result::deriveScalToScal);
}
VALUE cResult_deriveVectorToOneScal(wrapper::call& c, VALUE self, VALUE a1) {
    return derive(c, self, a1, &result::deriveVectorToOneScal);
}
VALUE cResult_deriveVectorToVector(wrapper::call& c, VALUE self, VALUE a1) {
    return derive(c, self, a1, &result::deriveVectorToVector);
}
VALUE cResult_deriveTensorToOneScal(wrapper::call& c, VALUE self, VALUE a1) {
    return derive(c, self, a1, &result::deriveTensorToOneScal);
}

// Several new results, handed to Ruby in one Array.
VALUE wrapResults(wrapper::call& c, std::initializer_list<result*> outs) {
    std::vector<VALUE> objects;
    for (result* r : outs) objects.push_back(c.wrap(cResult, resultDataType, r));
    return wrapper::protect([&]() {
        return rb_ary_new_from_values(static_cast<long>(objects.size()), objects.data());
    });
}

VALUE cResult_deriveTensorToTwoScals(wrapper::call& c, VALUE self, VALUE methodArg) {
    std::string method;
    result* res = accessors::receiverAnd<result>(c, self, methodArg, "Method", method);
    result* a = c.make<result>();
    result* b = c.make<result>();
    res->deriveTensorToTwoScals(method, *a, *b);
    return wrapResults(c, {a, b});
}

VALUE cResult_deriveTensorToThreeScals(wrapper::call& c, VALUE self, VALUE methodArg) {
    std::string method;
    result* res = accessors::receiverAnd<result>(c, self, methodArg, "Method", method);
    result* a = c.make<result>();
    result* b = c.make<result>();
    result* d = c.make<result>();
    res->deriveTensorToThreeScals(method, *a, *b, *d);
    return wrapResults(c, {a, b, d});
}

VALUE cResult_deriveDyadic(wrapper::call& c, VALUE self, VALUE methodArg, VALUE second) {
    result* res = nullptr;
    std::string method;
    operand op;
    args::convert(self, res, c.name, "Self", c.ok);
    args::convert(methodArg, method, c.name, "Method", c.ok);
    readOperand(c, second, "Second", {resultKind, floatKind}, op);
    c.check();
    return dyadic(c, *res, method, op);
}

VALUE cResult_deriveByRemapping(wrapper::call& c, VALUE self, VALUE fromToArg, VALUE methodArg,
                                VALUE dbArg) {
    result* res = nullptr;
    std::string fromTo, method;
    dravik::common::dataBase* db = nullptr;
    args::convert(self, res, c.name, "Self", c.ok);
    args::convert(methodArg, method, c.name, "Method", c.ok);
    args::convert(fromToArg, fromTo, c.name, "FromTo", c.ok);
    args::convert(dbArg, db, c.name, "DB", c.ok);
    c.check();
    return newOutput<result>(
        c, [&](result& out) { res->deriveByRemapping(fromTo, method, *db, out); });
}

VALUE cResult_calcResultingFM(wrapper::call& c, VALUE, VALUE argv) {
    dravik::common::dataBase* db = nullptr;
    result* forces = nullptr;
    result* moments = nullptr;
    dravik::common::coordSys* cs = nullptr;
    int csId = 0;
    dravik::algebra::vector3 position;
    const long n = wrapper::argCount(c, argv);
    if (n != 4 && n != 5) {
        c.ok = false;
    } else {
        VALUE a = Qnil;
        wrapper::convertArgs(c, argv, n, 0, arg(db, "DB"), arg(forces, "Forces"),
                             arg(moments, "Moments"));
        a = rb_ary_entry(argv, 3);
        if (args::checkConversion(a, cs)) {
            args::convert(a, cs, c.name, "CsId", c.ok);
            csId = -2000;
        } else if (args::checkConversion(a, csId)) {
            args::convert(a, csId, c.name, "CsId", c.ok);
        } else {
            c.ok = false;
        }
        if (n == 5) {
            a = rb_ary_entry(argv, 4);
            args::convert(a, position, c.name, "Position", c.ok);
        }
    }
    if (!c.ok) {
        wrapper::usage({"   Result::calcResultingFM(DB,Forces,Moments,Cs,Position)",
                        "   OR Result::calcResultingFM(DB,Forces,Moments,CsId,Position)",
                        "   OR Result::calcResultingFM(DB,Forces,Moments,Cs)",
                        "   OR Result::calcResultingFM(DB,Forces,Moments,CsId)"});
    }
    c.check();
    dravik::algebra::vector3 force, moment, forceI, momentI;
    bool isComplex = false;
    if (cs != nullptr)
        result::calcTorseur(*db, *forces, *moments, *cs, position, force, moment, isComplex, forceI,
                            momentI);
    else
        result::calcTorseur(*db, *forces, *moments, csId, position, force, moment, isComplex,
                            forceI, momentI);
    if (!isComplex) {
        const VALUE f = conversion(force);
        const VALUE m = conversion(moment);
        return wrapper::protect([&]() { return rb_assoc_new(f, m); });
    }
    std::complex<float> fz[3], mz[3];
    for (int i = 0; i < 3; ++i) {
        fz[i] = std::complex<float>(force(i), forceI(i));
        mz[i] = std::complex<float>(moment(i), momentI(i));
    }
    VALUE parts[6];
    for (int i = 0; i < 3; ++i) {
        parts[i] = conversion(fz[i]);
        parts[i + 3] = conversion(mz[i]);
    }
    return wrapper::protect([&]() {
        return rb_assoc_new(rb_ary_new_from_values(3, parts), rb_ary_new_from_values(3, parts + 3));
    });
}

VALUE cResult_rotateBy(wrapper::call& c, VALUE self, VALUE argv) {
    result* res = nullptr;
    result* arg = nullptr;
    float theta = 0.0f;
    args::convert(self, res, c.name, "Self", c.ok);
    const long n = wrapper::argCount(c, argv);
    if (n == 1) {
        VALUE a = rb_ary_entry(argv, 0);
        args::convert(a, theta, c.name, "ThetaDeg", c.ok);
    } else if (n == 2) {
        wrapper::convertArgs(c, argv, n, 0, wrapper::arg(arg, "ArgRes"),
                             wrapper::arg(theta, "ThetaDeg"));
    } else {
        wrapper::countError(c.name, "   expected between 1 and 2 arguments.");
        c.ok = false;
    }
    c.check();
    if (arg != nullptr)
        res->rotateBy(*arg, theta);
    else
        res->rotateBy(theta);
    return Qnil;
}

} // namespace

void defineResultMethods() {
    const wrapper::methods m(cResult);
    PELOMARIX_DEFINE(m, singleton, "new", cResult_new, 0);
    PELOMARIX_DEFINE(m, method, "initialize", cResult_init, 0);
    PELOMARIX_DEFINE(m, method, "clone", cResult_clone, 0);
    PELOMARIX_DEFINE(m, method, "Name=", cResult_setName, 1);
    PELOMARIX_DEFINE(m, method, "Name", cResult_getName, 0);
    PELOMARIX_DEFINE(m, method, "Format=", cResult_setFormat, 1);
    PELOMARIX_DEFINE(m, method, "Format", cResult_getFormat, 0);
    PELOMARIX_DEFINE(m, method, "TensorOrder=", cResult_setTensorOrder, 1);
    PELOMARIX_DEFINE(m, method, "TensorOrder", cResult_getTensorOrder, 0);
    PELOMARIX_DEFINE(m, method, "setIntId", cResult_setIntId, 2);
    PELOMARIX_DEFINE(m, method, "getIntId", cResult_getIntId, 1);
    PELOMARIX_DEFINE(m, method, "setRealId", cResult_setRealId, 2);
    PELOMARIX_DEFINE(m, method, "getRealId", cResult_getRealId, 1);
    PELOMARIX_DEFINE(m, method, "Size", cResult_getSize, 0);
    PELOMARIX_DEFINE(m, method, "getData", cResult_getData, -2);
    PELOMARIX_DEFINE(m, method, "clearData", cResult_clearData, 0);
    PELOMARIX_DEFINE(m, method, "insert", cResult_insert, 2);
    PELOMARIX_DEFINE(m, method, "insertRklVals", cResult_insertRklVals, 2);
    PELOMARIX_DEFINE(m, method, "setToCombili", cResult_setToCombili, 2);
    PELOMARIX_DEFINE(m, method, "each", cResult_each, -2);
    PELOMARIX_DEFINE(m, method, "each_key", cResult_each_key, -2);
    PELOMARIX_DEFINE(m, method, "each_values", cResult_each_values, -2);
    PELOMARIX_DEFINE(m, method, "toBlob", cResult_toBlob, 0);
    PELOMARIX_DEFINE(m, method, "fromBlob", cResult_fromBlob, 1);
    PELOMARIX_DEFINE(m, method, "to_s", cResult_write, 0);
    PELOMARIX_DEFINE(m, method, "extractResultOnEntities", cResult_extractResultOnEntities, -2);
    PELOMARIX_DEFINE(m, method, "extractResultOnRkl", cResult_extractResultOnRkl, 1);
    PELOMARIX_DEFINE(m, method, "extractResultOnResultKeys", cResult_extractResultOnResultKeys, 1);
    PELOMARIX_DEFINE(m, method, "extractResultOnRange", cResult_extractResultOnRange, 3);
    PELOMARIX_DEFINE(m, method, "extractResultForNbrVals", cResult_extractResultForNbrVals, 2);
    PELOMARIX_DEFINE(m, method, "extractResultMin", cResult_extractResultMin, 0);
    PELOMARIX_DEFINE(m, method, "extractResultMax", cResult_extractResultMax, 0);
    PELOMARIX_DEFINE(m, method, "extractRklOnRange", cResult_extractRklOnRange, 3);
    PELOMARIX_DEFINE(m, method, "extractRklForNbrVals", cResult_extractRklForNbrVals, 2);
    PELOMARIX_DEFINE(m, method, "extractRklMin", cResult_extractRklMin, 0);
    PELOMARIX_DEFINE(m, method, "extractRklMax", cResult_extractRklMax, 0);
    PELOMARIX_DEFINE(m, method, "extractRkl", cResult_extractRkl, 0);
    PELOMARIX_DEFINE(m, method, "extractGroup", cResult_extractGroup, 0);
    PELOMARIX_DEFINE(m, method, "extractGroupOnRange", cResult_extractGroupOnRange, 3);
    PELOMARIX_DEFINE(m, method, "extractGroupForNbrVals", cResult_extractGroupForNbrVals, 2);
    PELOMARIX_DEFINE(m, method, "renumberLayers", cResult_renumberLayers, 1);
    PELOMARIX_DEFINE(m, method, "renumberSubLayers", cResult_renumberSubLayers, 1);
    PELOMARIX_DEFINE(m, method, "removeLayers", cResult_removeLayers, 1);
    PELOMARIX_DEFINE(m, method, "removeSubLayers", cResult_removeSubLayers, 1);
    PELOMARIX_DEFINE(m, method, "extractResultOnLayers", cResult_extractResultOnLayers, 1);
    PELOMARIX_DEFINE(m, method, "extractResultOnSubLayers", cResult_extractResultOnSubLayers, 1);
    PELOMARIX_DEFINE(m, method, "extractLayers", cResult_extractLayers, 0);
    PELOMARIX_DEFINE(m, method, "extractSubLayers", cResult_extractSubLayers, 0);
    PELOMARIX_DEFINE(m, method, "+", cResult_operatorPlus, 1);
    PELOMARIX_DEFINE(m, method, "-", cResult_operatorMinus, 1);
    PELOMARIX_DEFINE(m, method, "*", cResult_operatorMult, 1);
    PELOMARIX_DEFINE(m, method, "/", cResult_operatorDiv, 1);
    PELOMARIX_DEFINE(m, method, "**", cResult_operatorExp, 1);
    PELOMARIX_DEFINE(m, method, "set2RI", cResult_set2RI, -2);
    PELOMARIX_DEFINE(m, method, "set2MP", cResult_set2MP, -2);
    PELOMARIX_DEFINE(m, method, "conjugate", cResult_conjugate, -2);
    PELOMARIX_DEFINE(m, method, "getR", cResult_getR, -2);
    PELOMARIX_DEFINE(m, method, "getM", cResult_getM, 0);
    PELOMARIX_DEFINE(m, method, "getI", cResult_getI, -2);
    PELOMARIX_DEFINE(m, method, "getP", cResult_getP, 0);
    PELOMARIX_DEFINE(m, method, "assembleComplex", cResult_assembleComplex, 3);
    PELOMARIX_DEFINE(m, method, "setRefCoordSys", cResult_setRefCoordSys, 1);
    PELOMARIX_DEFINE(m, method, "modifyRefCoordSys", cResult_modifyRefCoordSys, -2);
    PELOMARIX_DEFINE(m, method, "modifyPositionRefCoordSys", cResult_modifyPositionRefCoordSys, 2);
    PELOMARIX_DEFINE(m, method, "deriveScalToScal", cResult_deriveScalToScal, 1);
    PELOMARIX_DEFINE(m, method, "deriveVectorToOneScal", cResult_deriveVectorToOneScal, 1);
    PELOMARIX_DEFINE(m, method, "deriveVectorToVector", cResult_deriveVectorToVector, 1);
    PELOMARIX_DEFINE(m, method, "deriveTensorToOneScal", cResult_deriveTensorToOneScal, 1);
    PELOMARIX_DEFINE(m, method, "deriveTensorToTwoScals", cResult_deriveTensorToTwoScals, 1);
    PELOMARIX_DEFINE(m, method, "deriveTensorToThreeScals", cResult_deriveTensorToThreeScals, 1);
    PELOMARIX_DEFINE(m, method, "deriveDyadic", cResult_deriveDyadic, 2);
    PELOMARIX_DEFINE(m, method, "deriveByRemapping", cResult_deriveByRemapping, 3);
    PELOMARIX_DEFINE(m, singleton, "calcResultingFM", cResult_calcResultingFM, -2);
    PELOMARIX_DEFINE(m, method, "rotateBy", cResult_rotateBy, -2);
}
