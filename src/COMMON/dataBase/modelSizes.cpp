#include "COMMON/dataBase/modelSizes.hpp"

namespace dravik {
namespace common {

void writeModelSizes(std::ostream& os, std::initializer_list<modelFamilySize> families) {
    os << "   MODEL :" << std::endl;
    for (const modelFamilySize& f : families)
        os << "      " << f.name << ".size() = " << f.size << std::endl;
}

} // namespace common
} // namespace dravik
