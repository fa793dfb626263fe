#include "COMMON/dataBase/dataBase.hpp"

#include <utility>

#include "COMMON/result/result.hpp"
#include "COMMON/util/err.hpp"

namespace dravik {
namespace common {

dataBase::dataBase() {
    try {
        removeAllResults();
    }
    DRAVIK_TRACE("dataBase::dataBase(void)")
}

// An error leaving a destructor would end the program: it is reported by the
// trace and goes no further.
dataBase::~dataBase() {
    try {
        try {
            groups.clear();
            removeAllResults();
        }
        DRAVIK_TRACE("dataBase::~dataBase(void)")
    } catch (const err&) {
    }
}

std::string dataBase::getName() const {
    try {
        return name;
    }
    DRAVIK_TRACE("dataBase::getName(void)")
}

void dataBase::setName(std::string newName) {
    try {
        name = std::move(newName);
    }
    DRAVIK_TRACE("dataBase::setName(void)")
}

} // namespace common
} // namespace dravik
