#ifndef DRAVIK_NASTRAN_SCANBDF_SCANBDF_HPP
#define DRAVIK_NASTRAN_SCANBDF_SCANBDF_HPP

#include <string>

namespace dravik {
namespace nastran {

class opfManip;

// The bulk data scanner: the recognition and conversion of field texts, the
// field value and the card it fills, and the writer of cards as bulk data
// lines. The field value and the card are defined in value.hpp and card.hpp.
class scanBdf {
public:
    class value;
    class card;

    // Recognition of one field text, blanks included. The tests look at a
    // few telling characters only and overlap; the field value applies them
    // in the order integer, real, blank, character.
    static bool isNastranWhite(const std::string& field);
    static bool isNastranCharacters(const std::string& field);
    static bool isNastranReal(const std::string& field);
    static bool isNastranInteger(const std::string& field);

    // Conversion of a field text that passed its test. The number is read
    // from the start of the text and the rest is ignored; a text from which
    // no number can be read, or whose number lies outside the range of the
    // type, fails instead of giving a made-up value.
    static std::string NastranStr2char(const std::string& field);
    static int NastranStr2int(const std::string& field);
    static float NastranStr2real(const std::string& field);

    // Writes one card as bulk data lines on the stream that opf wraps, with
    // its width (8: small field, 16: large field) and alignment.
    static void writeValues(opfManip& opf, const card& c);
};

} // namespace nastran
} // namespace dravik

#endif
