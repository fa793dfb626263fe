#include "COMMON/element/element.hpp"

#include <ostream>

#include "COMMON/coordSys/coordSys.hpp"
#include "COMMON/util/err.hpp"

namespace dravik {
namespace common {

element::element() : id(-1) {}

element::element(const element& other) : id(other.id) {}

element::~element() { clear(); }

element& element::operator=(const element& other) {
    id = other.id;
    return *this;
}

int element::getGeneralTopology() const { return 20000; }

int element::getLaminateId(const dataBase&) const { return -1; }

int element::get1DNodeDirect() const { return -999; }

bool element::fillLocalCoordSys(const dataBase&, std::unique_ptr<coordSys>&, int) const {
    return false;
}

bool element::fillIjkCoordSys(const dataBase&, std::unique_ptr<coordSys>&) const { return false; }

bool element::fillMaterialCoordSys(const dataBase&, const algebra::vector3&,
                                   std::unique_ptr<coordSys>&, int) const {
    return false;
}

bool element::fillLaminateCoordSys(const dataBase&, const algebra::vector3&,
                                   std::unique_ptr<coordSys>&, int) const {
    return false;
}

bool element::fillPlyCoordSys(const dataBase&, const algebra::vector3&, int,
                              std::unique_ptr<coordSys>&, int) const {
    return false;
}

bool element::fillProjectedCoordSys(const dataBase&, int, const coordSys&,
                                    const algebra::vector3&, std::unique_ptr<coordSys>&) const {
    return false;
}

void element::fillGmshTags(std::vector<int>& tags, const dataBase*) const { tags.clear(); }

void element::write(std::ostream& os) const {
    try {
        os << "Element with id " << id << " and no type " << std::endl;
    }
    DRAVIK_TRACE("element::write(ostream &os)")
}

} // namespace common
} // namespace dravik
