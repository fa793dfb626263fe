#ifndef DRAVIK_NASTRAN_DATABASE_PROPERTYWORDS_HPP
#define DRAVIK_NASTRAN_DATABASE_PROPERTYWORDS_HPP

#include <vector>

#include "NASTRAN/elemprop/elemprop.hpp"

namespace dravik {
namespace nastran {

// What the database reads from the words of a property: the materials it
// uses and the plies of a composite. Words are read within the property's
// word count only.
namespace propertyWords {

const int pcomp = 27;
const int pcompg = 200;

// The distinct material ids (> 0) of a property, ascending.
void fillMaterials(const elemprop& p, std::vector<int>& mids);
// The global ply ids of a PCOMPG (the ply positions 1..n of a PCOMP), in
// stacking order.
void fillPlies(const elemprop& p, std::vector<int>& plies);
// The angle of a ply of a composite property: by position from 1 for a
// PCOMP, by global ply id for a PCOMPG. Fails with "invalid layerId
// argument." for a ply it lacks.
float layerAngle(const elemprop& p, int layerId);

} // namespace propertyWords

} // namespace nastran
} // namespace dravik

#endif
