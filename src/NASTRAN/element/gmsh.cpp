#include <cstring>
#include <iostream>

#include "COMMON/util/err.hpp"
#include "COMMON/util/threadText.hpp"
#include "NASTRAN/element/element.hpp"
#include "NASTRAN/util/pfManip.hpp"

namespace dravik {
namespace nastran {

namespace {
using elemType = element::elemType;
} // namespace

void element::fillGmshTags(std::vector<int>& tags, const common::dataBase* db) const {
    try {
        tags.clear();
        const int pid = getPropertyId();
        tags.push_back(pid);
        tags.push_back(pid);
        if (db == nullptr) DRAVIK_RAISE("element::fillGmshTags", "no database.");
        tags.push_back(getLaminateId(*db));
    }
    DRAVIK_TRACE("element::fillGmshTags")
}

void element::write(std::ostream& os) const {
    if (elemType::exists(type)) {
        opfManip opf = listingField(os);
        opf << *this;
        return;
    }
    // A kind without card: a dump of the words (without flags when there is
    // no word 0), right aligned, in decimal and with reals in the default
    // format, however the stream was left, which keeps its settings.
    os << "Element with id " << plainField(0, id) << " and type " << plainField(0, type);
    if (nbrWords > 0) {
        os << " and flags " << plainField(0, static_cast<unsigned int>(wordData()[0]), std::ios::hex) << std::endl;
        os << " and flags " << plainField(0, wordData()[0]) << std::endl;
    } else {
        os << std::endl;
    }
    const char* bytes = reinterpret_cast<const char*>(wordData());
    const std::size_t size = sizeof(int) * nbrWords;
    for (unsigned int i = 0; i < nbrWords; ++i) {
        const std::size_t from = sizeof(int) * i;
        const void* zero = std::memchr(bytes + from, '\0', size - from);
        const std::size_t len =
            zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - (bytes + from))
                 : size - from;
        float f;
        std::memcpy(&f, wordData() + i, sizeof f);
        os << plainField(12, i) << plainField(12, wordData()[i]) << plainField(12, std::string(bytes + from, len))
           << plainField(20, f) << std::endl;
    }
}

} // namespace nastran
} // namespace dravik
