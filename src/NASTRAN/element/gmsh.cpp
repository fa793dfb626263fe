#include <cstring>
#include <iomanip>
#include <iostream>

#include "COMMON/util/err.hpp"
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
    if (type == elemType::CONM1 || elemType::exists(type)) {
        opfManip opf = listingField(os);
        opf << *this;
        return;
    }
    // A kind without card: a dump of the words (without flags when there is
    // no word 0), right aligned and with reals in the default format, however
    // the stream was left; its settings are given back, in decimal.
    const std::ios::fmtflags flags = os.flags();
    const std::streamsize precision = os.precision();
    os.setf(std::ios::right, std::ios::adjustfield);
    os.unsetf(std::ios::floatfield);
    os.precision(6);
    os << std::dec << "Element with id " << id << " and type " << type;
    if (nbrWords > 0) {
        os << std::hex << " and flags " << static_cast<unsigned int>(wordData()[0]) << std::endl;
        os << std::dec << " and flags " << wordData()[0] << std::endl;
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
        os << std::setw(12) << i << std::setw(12) << wordData()[i] << std::setw(12)
           << std::string(bytes + from, len) << std::setw(20) << f << std::endl;
    }
    os.flags(flags);
    os.precision(precision);
    os << std::dec;
}

} // namespace nastran
} // namespace dravik
