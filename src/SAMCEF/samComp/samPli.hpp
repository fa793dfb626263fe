#ifndef DRAVIK_SAMCEF_SAMCOMP_SAMPLI_HPP
#define DRAVIK_SAMCEF_SAMCOMP_SAMPLI_HPP

#include <map>
#include <vector>

#include "SAMCEF/scanDat/value.hpp"

namespace dravik {
namespace samcef {

class dataBase;

// A ply of the ".PLI" command: its number, its material number, its angle
// in degrees and its thickness, as the deck gives them.
class samPli {
public:
    typedef std::map<int, std::vector<scanDat::value>> instructionMap;

    samPli() { clear(); }
    samPli(int plyId, int matId, float plyAngle, float plyThickness)
        : id(plyId), mat(matId), angle(plyAngle), thickness(plyThickness) {}
    samPli(const samPli& in) = default;
    samPli& operator=(const samPli& in) = default;
    ~samPli() { clear(); }

    void clear() {
        id = -1;
        mat = -1;
        angle = 0.0f;
        thickness = 0.0f;
    }
    int getId() const { return id; }
    int getMat() const { return mat; }
    float getAngle() const { return angle; }
    float getThickness() const { return thickness; }

    // Stores one ply per ".PLI" entry: "PLI", "AN", "T" and "MAT", each with
    // exactly one value.
    static void scanSamcef(dataBase& db, const instructionMap& pli);

private:
    int id;
    int mat;
    float angle;
    float thickness;
};

} // namespace samcef
} // namespace dravik

#endif
