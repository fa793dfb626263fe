#ifndef DRAVIK_CLA_LAMINATE_LAMINATE_HPP
#define DRAVIK_CLA_LAMINATE_LAMINATE_HPP

#include <vector>

#include "COMMON/algebra/matrixN.hpp"
#include "COMMON/algebra/vectorN.hpp"

namespace dravik {
namespace cla {

class laminate {
public:
    // Rotation matrices of a ply angle theta in degrees. A frame turned about
    // the normal by theta, from x towards y:
    //  - getSp turns an out-of-plane shear pair (xz, yz) into the turned frame,
    //    getSm turns it back (order 2);
    //  - getT1 turns an in-plane triple (xx, yy, xy) with tensor shear into the
    //    turned frame, getT turns it back (order 3);
    //  - getTt turns a triple with engineering shear (twice the tensor one)
    //    into the turned frame, getT1t turns it back (order 3).
    // The output is resized to the order of the matrix and fully overwritten.
    static void getSm(float theta, algebra::matrixN& M);
    static void getSp(float theta, algebra::matrixN& M);
    static void getT1(float theta, algebra::matrixN& M);
    static void getT1t(float theta, algebra::matrixN& M);
    static void getTt(float theta, algebra::matrixN& M);
    static void getT(float theta, algebra::matrixN& M);

    // Applies a 3x3 matrix R to each 3-component block: a vector of 3 or 6
    // components becomes R*V blockwise; a matrix of order 3 or 6 has each 3x3
    // block B replaced by R*B*transpose(R). Sizes are tested before anything
    // is changed.
    static void rotateVector(const algebra::matrixN& R, algebra::vectorN& V);
    static void rotateMatrix(const algebra::matrixN& R, algebra::matrixN& M);
    // rotateMatrix on each listed matrix, then rotateVector on each listed
    // vector, in list order. A null pointer in either list is refused before
    // anything is rotated; a size failure stops the operation, the objects
    // before it staying rotated.
    static void rotateMatricesAndVectors(const algebra::matrixN& R,
                                         const std::vector<algebra::matrixN*>& matrices,
                                         const std::vector<algebra::vectorN*>& vectors);
};

} // namespace cla
} // namespace dravik

#endif
