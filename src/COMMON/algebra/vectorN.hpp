#ifndef DRAVIK_COMMON_ALGEBRA_VECTORN_HPP
#define DRAVIK_COMMON_ALGEBRA_VECTORN_HPP

#include <iosfwd>

namespace dravik {
namespace algebra {

class matrixN;

// Dense vector of single-precision components, of any size.
//
// A value: copies have their own array. The array is kept as long as the size
// does not change, so a vector that receives results of one size again and
// again allocates once. component() is the only operation that tests an
// index; getComponents() gives the array itself for the inner loops.
class vectorN {
public:
    vectorN() : size(0), data(nullptr) {}
    // Size n, every component 0.
    explicit vectorN(int n);
    vectorN(const vectorN& in);
    // The moved-from vector is left empty (size 0, no array).
    vectorN(vectorN&& in) noexcept;
    ~vectorN();

    vectorN& operator=(const vectorN& in);
    vectorN& operator=(vectorN&& in) noexcept;

    // Same size: nothing happens. Another size: a new array whose components
    // are undefined until written. On failure the vector keeps its array.
    void setSize(int n);
    void initZero();
    void initZero(int n);

    int getSize() const { return size; }
    // The component array, writable (null for a vector never sized).
    float* getComponents() const { return data; }
    // Component i, with a range test: "invalid component" outside [0, n).
    float& component(int i) const {
        if (i < 0 || i >= size) invalidComponent();
        return data[i];
    }

    void multiplyBy(float s);
    // Multiplies by the single-precision reciprocal of s; 0 is refused
    // ("division by zero"), the vector unchanged.
    void divideBy(float s);
    // x may be this vector in each of these: a product by a matrix then reads
    // it from a copy taken before this vector changes (on the stack up to 16
    // components), so y.setToProduct(M, y) gives M times y as it was.
    void addProduct(float s, const vectorN& x);      // this += s*x
    void addProduct(const matrixN& M, const vectorN& x); // this += M*x
    void setToProduct(float s, const vectorN& x);    // this = s*x
    void setToProduct(const matrixN& M, const vectorN& x); // this = M*x
    void rotateBy(const matrixN& M);                  // this = M*this

    // "vectorN of size n:" then one labelled line per component.
    void write(std::ostream& os) const;

private:
    [[noreturn]] static void invalidComponent();
    // Installs an array of n components (undefined values); the old array is
    // released only once the new one is obtained.
    void reshape(int n);

    int size;
    float* data;
};

} // namespace algebra
} // namespace dravik

#endif
