#ifndef PELOMARIX_TESTS_COMMON_ALGEBRA_ALGEBRA_SUPPORT_HPP
#define PELOMARIX_TESTS_COMMON_ALGEBRA_ALGEBRA_SUPPORT_HPP

// Helpers shared by the tests of the vectors and matrices.

#include <initializer_list>
#include <string>
#include <vector>

#include "COMMON/algebra/matrix3.hpp"
#include "COMMON/algebra/matrixN.hpp"
#include "support/capture.hpp"

namespace testing_support {

// Nine components, row by row.
inline dravik::algebra::matrix3 mat(std::initializer_list<float> rowsFirst) {
    dravik::algebra::matrix3 M;
    int k = 0;
    for (float f : rowsFirst) {
        M(k / 3, k % 3) = f;
        ++k;
    }
    return M;
}

// Sets the elements of M (matrixN or matrixMN, already of the right size) row
// by row.
template <class Matrix>
void fillRows(Matrix& M, std::initializer_list<std::initializer_list<float>> rows) {
    int i = 0;
    for (const auto& row : rows) {
        int j = 0;
        for (float v : row) M.component(i, j++) = v;
        ++i;
    }
}

inline dravik::algebra::matrixN square(std::initializer_list<std::initializer_list<float>> rows) {
    dravik::algebra::matrixN M(static_cast<int>(rows.size()));
    fillRows(M, rows);
    return M;
}

// The lines of the parts one after the other.
inline std::vector<std::string> cat(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

} // namespace testing_support

// The tests of this directory call these unqualified.
using testing_support::CoutCapture;
using testing_support::expectErr;
using testing_support::withoutLineNumbers;
using testing_support::mat;
using testing_support::square;
using testing_support::cat;
using testing_support::fillRows;

#endif
