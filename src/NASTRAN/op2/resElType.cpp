#include "NASTRAN/op2/resElType.hpp"

#include "COMMON/util/err.hpp"

namespace dravik {
namespace nastran {

namespace {

struct codeName {
    int code;
    const char* name;
};

// In ascending order of code.
const codeName elementTypes[] = {
#define DRAVIK_OP2_RES_EL_TYPE(name, code) {code, #name},
#include "NASTRAN/op2/resElTypeList.hpp"
#undef DRAVIK_OP2_RES_EL_TYPE
};

const int nbrTypes = static_cast<int>(sizeof elementTypes / sizeof elementTypes[0]);

} // namespace

std::atomic<bool> op2::resElType::disabledCards[nbrFlags];

std::string op2::resElType::getNameFromId(int code) {
    try {
        // The codes are few and sorted: a binary search answers without
        // building anything.
        int lo = 0;
        int hi = nbrTypes - 1;
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            if (elementTypes[mid].code == code) return elementTypes[mid].name;
            if (elementTypes[mid].code < code)
                lo = mid + 1;
            else
                hi = mid - 1;
        }
        return std::string();
    }
    DRAVIK_TRACE("op2::resElType::getNameFromId")
}

int op2::resElType::getIdFromName(const std::string& name) {
    try {
        for (const codeName& e : elementTypes)
            if (name == e.name) return e.code;
        return -1;
    }
    DRAVIK_TRACE("op2::resElType::getIdFromName")
}

bool op2::resElType::isEnabled(int code) {
    try {
        if (code < 0 || code >= nbrFlags) return false;
        return !disabledCards[code];
    }
    DRAVIK_TRACE("op2::resElType::isEnabled")
}

bool op2::resElType::isEnabled(const std::string& name) {
    try {
        const int code = getIdFromName(name);
        if (code < 0 || code >= nbrFlags) return false;
        return !disabledCards[code];
    }
    DRAVIK_TRACE("op2::resElType::isEnabled")
}

void op2::resElType::setFlags(const std::set<std::string>& names, bool value,
                              const char* function) {
    // The whole set is checked before any flag changes: a bad name leaves
    // every flag as it was.
    for (const std::string& n : names)
        if (getIdFromName(n) < 0) DRAVIK_RAISE(function, "unknown element type \"" + n + "\"");
    for (const std::string& n : names) disabledCards[getIdFromName(n)] = !value;
}

void op2::resElType::enable(const std::set<std::string>& names) {
    try {
        setFlags(names, true, "op2::resElType::enable");
    }
    DRAVIK_TRACE("op2::resElType::enable")
}

void op2::resElType::disable(const std::set<std::string>& names) {
    try {
        setFlags(names, false, "op2::resElType::disable");
    }
    DRAVIK_TRACE("op2::resElType::disable")
}

} // namespace nastran
} // namespace dravik
