#include "NASTRAN/xdb/xdb.hpp"

#include <ostream>

#include "COMMON/util/err.hpp"

namespace dravik {
namespace nastran {

xdb::dictEntryKey::dictEntryKey() try : id(-1), name(), index(-1) {
}
DRAVIK_TRACE("xdb::dictEntryKey::dictEntryKey(void)")

xdb::dictEntryKey::dictEntryKey(const dictEntryKey& in) try : id(in.id), name(in.name), index(in.index) {
}
DRAVIK_TRACE("xdb::dictEntryKey::dictEntryKey(const dictEntryKey &in)")

xdb::dictEntryKey& xdb::dictEntryKey::operator=(const dictEntryKey& in) {
    try {
        id = in.id;
        name = in.name;
        index = in.index;
        return *this;
    }
    DRAVIK_TRACE("xdb::dictEntryKey::operator=(const dictEntryKey &in)")
}

void xdb::dictEntryKey::init() {
    id = -1;
    name.clear();
    index = -1;
}

void xdb::dictEntryKey::init(const std::string& newName, int newIndex) {
    try {
        id = tableType::getIdFromName(newName);
        name = newName;
        index = newIndex;
    }
    DRAVIK_TRACE("xdb::dictEntryKey::init")
}

void xdb::dictEntryKey::setName(const std::string& newName) {
    try {
        id = tableType::getIdFromName(newName);
        name = newName;
    }
    DRAVIK_TRACE("xdb::dictEntryKey::setName")
}

void xdb::dictEntryKey::write(std::ostream& os) const {
    try {
        os << "xdb::dictEntryKey(\"" << name << "\"," << index << ")";
    }
    DRAVIK_TRACE("xdb::dictEntryKey::write")
}

} // namespace nastran
} // namespace dravik
