#include "COMMON/result/resKeyList.hpp"

#include <utility>

#include "COMMON/util/err.hpp"

namespace dravik {

resKeyList::resKeyList() try {
}
DRAVIK_TRACE("resKeyList::resKeyList(void)")

resKeyList::resKeyList(const resKeyList& in) try : name(in.name), keys(in.keys) {
}
DRAVIK_TRACE("resKeyList::resKeyList(const resKeyList &in)")

resKeyList::~resKeyList() = default;

resKeyList& resKeyList::operator=(const resKeyList& in) {
    try {
        if (this != &in) {
            name = in.name;
            keys = in.keys;
        }
        return *this;
    }
    DRAVIK_TRACE("resKeyList::operator=")
}

void resKeyList::clear() {
    try {
        name.clear();
        keys.clear();
    }
    DRAVIK_TRACE("void resKeyList::clear(void)")
}

void resKeyList::setName(std::string str) {
    try {
        name = std::move(str);
    }
    DRAVIK_TRACE("void resKeyList::setName(string str)")
}

std::string resKeyList::getName() const {
    try {
        return name;
    }
    DRAVIK_TRACE("string resKeyList::getName(void) const")
}

void resKeyList::addOneKey(const result::key& tmpKey) {
    try {
        // Keys mostly come in ascending order (they are taken from results):
        // the end is tried first, a wrong hint costs one ordinary search.
        keys.insert(keys.end(), tmpKey);
    }
    DRAVIK_TRACE("void resKeyList::addOneKey(const result::key &tmpKey)")
}

} // namespace dravik
