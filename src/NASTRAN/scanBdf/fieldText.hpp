#ifndef DRAVIK_NASTRAN_SCANBDF_FIELDTEXT_HPP
#define DRAVIK_NASTRAN_SCANBDF_FIELDTEXT_HPP

#include <cstddef>

namespace dravik {
namespace nastran {

// The numbers of field texts read in place, from the characters of a line,
// with the forms and the rounding of scanBdf::NastranStr2int and
// NastranStr2real (which build their errors on these). The number is read
// from the start of the text and the rest ignored; out receives it only when
// it is read.
enum class fieldNumber { read, unreadable, outOfRange };
fieldNumber readFieldInteger(const char* field, std::size_t n, int& out);
fieldNumber readFieldReal(const char* field, std::size_t n, float& out);

} // namespace nastran
} // namespace dravik

#endif
