/*
 * Keeps the inherited part of a material and its token list in step: copying, assigning and
 * clearing each handle the base class first, then the tokens.
 */
#include "SAMCEF/material/material.hpp"

#include <ostream>

#include "COMMON/util/err.hpp"

namespace dravik {
namespace samcef {

material::material() = default;

material::material(const material& in) : common::material(in) {
    try {
        values = in.values;
    }
    DRAVIK_TRACE("material::material")
}

material& material::operator=(const material& in) {
    try {
        if (this != &in) {
            common::material::operator=(in);
            values = in.values;
        }
        return *this;
    }
    DRAVIK_TRACE("material & material::operator=")
}

material::~material() {
    try {
        clear();
    }
    DRAVIK_DESTRUCTOR_TRACE("material::~material")
}

// Also readies an object for reuse: scanSamcef clears its work material before each entity, so no
// token carries over.
void material::clear() {
    common::material::clear();
    values.clear();
}

void material::write(std::ostream& os) const { os << "Samcef Material with ID = " << id << std::endl; }

} // namespace samcef
} // namespace dravik
