#include "COMMON/group/group.hpp"

#include <ostream>
#include <utility>

#include "COMMON/util/err.hpp"

namespace dravik {

group::group() try {
}
DRAVIK_TRACE("group::group")

group::group(const std::string& name_) try : name(name_) {
}
DRAVIK_TRACE("group::group")

group::group(const group& other) try
    : name(other.name), coordinateSystems(other.coordinateSystems), nodes(other.nodes),
      elements(other.elements), rbes(other.rbes) {
}
DRAVIK_TRACE("group::group")

group& group::operator=(const group& other) {
    try {
        if (this != &other) {
            std::string newName(other.name);
            idSet newCoordinateSystems(other.coordinateSystems), newNodes(other.nodes),
                newElements(other.elements), newRbes(other.rbes);
            name.swap(newName);
            coordinateSystems.swap(newCoordinateSystems);
            nodes.swap(newNodes);
            elements.swap(newElements);
            rbes.swap(newRbes);
        }
        return *this;
    }
    DRAVIK_TRACE("group::operator=")
}

group::~group() {
    try {
        clear();
    }
    DRAVIK_DESTRUCTOR_TRACE("group::~group")
}

void group::clear() {
    try {
        name.clear();
        coordinateSystems.clear();
        nodes.clear();
        elements.clear();
        rbes.clear();
    }
    DRAVIK_TRACE("group::clear")
}

std::string group::getName() const {
    try {
        return name;
    }
    DRAVIK_TRACE("group::getName")
}

void group::setName(const std::string& name_) {
    try {
        name = name_;
    }
    DRAVIK_TRACE("group::setName")
}

void group::write(std::ostream& os) const {
    try {
        os << "group(name=\"" << name << "\",nbr_coordinate_systems=" << coordinateSystems.size()
           << ",nbr_nodes=" << nodes.size() << ",nbr_elements=" << elements.size()
           << ",nbr_rbes=" << rbes.size() << ")" << std::endl;
    }
    DRAVIK_TRACE("group::write")
}

void group::swapContent(group& other) noexcept {
    name.swap(other.name);
    coordinateSystems.swap(other.coordinateSystems);
    nodes.swap(other.nodes);
    elements.swap(other.elements);
    rbes.swap(other.rbes);
}

} // namespace dravik
