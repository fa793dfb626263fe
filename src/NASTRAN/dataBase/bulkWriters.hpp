#ifndef DRAVIK_NASTRAN_DATABASE_BULKWRITERS_HPP
#define DRAVIK_NASTRAN_DATABASE_BULKWRITERS_HPP

#include "NASTRAN/elemprop/elemprop.hpp"
#include "NASTRAN/material/material.hpp"
#include "NASTRAN/mpc/mpc.hpp"

namespace dravik {
namespace nastran {

class opfManip;

// Bulk data cards of the entities stored as word arrays, built from their
// words so that reading the cards back gives the same words. A kind whose
// card cannot be rebuilt is reported by a line and not written.
namespace bulkWriters {

void writeMpc(opfManip& opf, const mpc& m);
void writeProperty(opfManip& opf, const elemprop& p);
void writeMaterial(opfManip& opf, const material& m);

} // namespace bulkWriters

} // namespace nastran
} // namespace dravik

#endif
