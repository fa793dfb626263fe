#ifndef DRAVIK_SAMCEF_SCANDAT_SCANDAT_HPP
#define DRAVIK_SAMCEF_SCANDAT_SCANDAT_HPP

namespace dravik {
namespace samcef {

// The Samcef deck scanner. It reads the lines of a deck through a stack of
// deck file readers (input), splits them into tokens (value) and cuts the
// token list into instructions at each ";".
class scanDat {
public:
    class input;
    class value;

    // The delimiter ";" that ends an instruction and the delimiter "$" that
    // continues one on the next line, compared against by the tokenizer and
    // the scanner.
    static const value delimCont;
    static const value delimStop;
};

} // namespace samcef
} // namespace dravik

#endif
