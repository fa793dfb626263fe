/*
 * Copies, assigns, clears and prints a result key made of three names: case, subcase and result.
 * The setters store any string as given, empty ones included, and each operation traces its own
 * failures.
 */
#include "COMMON/dataBase/dataBase.hpp"

#include <iostream>

#include "COMMON/util/err.hpp"

namespace dravik {
namespace common {

// The try stands before the initialisers so that it covers the copying of the names too, which one
// inside the body would not. A constructor cannot swallow a failure caught this way: it still
// leaves by an exception.
dataBase::key::key(const key& other) try
    : caseId(other.caseId), subCaseId(other.subCaseId), resId(other.resId) {
}
DRAVIK_TRACE("dataBase::key::key")

dataBase::key::key(const std::string& caseId_, const std::string& subCaseId_,
                   const std::string& resId_) {
    setCaseId(caseId_);
    setSubCaseId(subCaseId_);
    setResId(resId_);
}

// Name by name, so that a failure leaves the names handled before it assigned.
dataBase::key& dataBase::key::operator=(const key& other) {
    try {
        caseId = other.caseId;
        subCaseId = other.subCaseId;
        resId = other.resId;
        return *this;
    }
    DRAVIK_TRACE("dataBase::key::operator=")
}

void dataBase::key::init() {
    try {
        caseId.clear();
        subCaseId.clear();
        resId.clear();
    }
    DRAVIK_TRACE("dataBase::key::init")
}

void dataBase::key::setCaseId(const std::string& id) {
    try {
        caseId = id;
    }
    DRAVIK_TRACE("dataBase::key::setCaseId")
}

void dataBase::key::setSubCaseId(const std::string& id) {
    try {
        subCaseId = id;
    }
    DRAVIK_TRACE("dataBase::key::setSubCaseId")
}

void dataBase::key::setResId(const std::string& id) {
    try {
        resId = id;
    }
    DRAVIK_TRACE("dataBase::key::setResId")
}

// The names go out as they are stored: nothing is escaped.
void dataBase::key::write(std::ostream& os) const {
    try {
        // Names A, B and an empty one give key("A","B",""); endl also flushes the stream.
        os << "key(\"" << caseId << "\",\"" << subCaseId << "\",\"" << resId << "\")" << std::endl;
    }
    DRAVIK_TRACE("dataBase::key::write")
}

} // namespace common
} // namespace dravik
