/*
 * Copies, resets, filters and prints an item, which pairs up to two result tables, each with its
 * key, head and map, with the load-case and result names wanted of them. The names act as a
 * filter, while the listing needs a reader to describe the table keys.
 */
#include <ostream>

#include "COMMON/util/err.hpp"
#include "NASTRAN/xdb/xdb.hpp"

namespace dravik {
namespace nastran {

xdb::item::item() {}

// The function try block also covers the member initialisers, so a failed copy of a map or name
// set reaches the trace; a constructor's handler cannot swallow the exception.
xdb::item::item(const item& in) try : dekA(in.dekA),
                                      headA(in.headA),
                                      mapA(in.mapA),
                                      dekB(in.dekB),
                                      headB(in.headB),
                                      mapB(in.mapB),
                                      lcName(in.lcName),
                                      resName(in.resName) {
}
DRAVIK_TRACE("xdb::item::item(const xdb::item &in)")

void xdb::item::clear() {
    try {
        dekA.init();
        headA.clear();
        mapA.clear();
        dekB.init();
        headB.clear();
        mapB.clear();
        lcName.clear();
        resName.clear();
    }
    DRAVIK_TRACE("xdb::item::clear(void)")
}

// An empty set means no restriction, so a cleared item accepts any name.
bool xdb::item::checkLcName(const std::string& name) const {
    return lcName.empty() || lcName.count(name) != 0;
}

namespace {
void writeKey(std::ostream& os, const char* label, const xdb::dictEntryKey& key,
              const xdb& reader) {
    os << label << "\"" << key.getName() << "\", " << key.getIndex() << std::endl;
    reader.fillDictEntry(key, os);
}
} // namespace

void xdb::item::write(std::ostream& os, const xdb& reader) const {
    try {
        os << "ITEM" << std::endl;
        // An empty name marks an unused table; its separating blank line is still written.
        if (!dekA.getName().empty()) writeKey(os, "   dekA = ", dekA, reader);
        os << std::endl;
        if (!dekB.getName().empty()) writeKey(os, "   dekB = ", dekB, reader);
        os << std::endl;
        for (const std::string& n : lcName) os << "   lcName = \"" << n << "\"" << std::endl;
        for (const std::string& n : resName) os << "   resName = \"" << n << "\"" << std::endl;
        os << std::endl;
    }
    DRAVIK_TRACE("xdb::item::write")
}

} // namespace nastran
} // namespace dravik
