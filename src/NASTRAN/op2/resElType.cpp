#include "NASTRAN/op2/resElType.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "COMMON/util/err.hpp"
#include "COMMON/util/madeAtLoad.hpp"

namespace dravik {
namespace nastran {

namespace {

struct codeName {
    int code;
    const char* name;
};

// In ascending order of code.
constexpr codeName elementTypes[] = {
#define DRAVIK_OP2_RES_EL_TYPE(name, code) {code, #name},
#include "NASTRAN/op2/resElTypeList.hpp"
#undef DRAVIK_OP2_RES_EL_TYPE
};

const int nbrTypes = static_cast<int>(sizeof elementTypes / sizeof elementTypes[0]);

// A name of at most 8 characters as one number: its bytes from the most
// significant down, zeros after its end, so that the numbers sort as the
// names do.
constexpr std::size_t maxNameSize = 8;

std::uint64_t packedName(const char* text, std::size_t size) {
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < maxNameSize; ++i)
        key = key << 8 | (i < size ? static_cast<unsigned char>(text[i]) : 0u);
    return key;
}

constexpr bool namesFitTheKey() {
    for (const codeName& e : elementTypes) {
        std::size_t size = 0;
        while (e.name[size] != '\0') ++size;
        if (size == 0 || size > maxNameSize) return false;
    }
    return true;
}
static_assert(namesFitTheKey(), "every name of the registry packs into one key");

struct nameCode {
    std::uint64_t key;
    std::size_t size;
    int code;
};

// The names in ascending order, each with its code: any name is found in
// the same few comparisons of numbers, the first of the registry as the
// last.
const std::array<nameCode, nbrTypes>& namesToCodes() {
    static const std::array<nameCode, nbrTypes> sorted = [] {
        std::array<nameCode, nbrTypes> rows{};
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const std::size_t size = std::strlen(elementTypes[i].name);
            rows[i] = {packedName(elementTypes[i].name, size), size, elementTypes[i].code};
        }
        std::sort(rows.begin(), rows.end(), [](const nameCode& a, const nameCode& b) { return a.key < b.key; });
        return rows;
    }();
    return sorted;
}
const madeAtLoad namesToCodesMade{namesToCodes};

// The word and the bit of a code's flag.
std::atomic<std::uint64_t>& flagWord(std::atomic<std::uint64_t>* words, int code) { return words[code >> 6]; }
std::uint64_t flagBit(int code) { return std::uint64_t(1) << (code & 63); }

} // namespace

std::atomic<std::uint64_t> op2::resElType::disabledCards[(nbrFlags + 63) / 64];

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
        // A longer name is none of the registry; one with zero bytes at its
        // end packs as the name before them, and differs by its size.
        if (name.empty() || name.size() > maxNameSize) return -1;
        const std::array<nameCode, nbrTypes>& rows = namesToCodes();
        const std::uint64_t key = packedName(name.data(), name.size());
        const auto it = std::lower_bound(rows.begin(), rows.end(), key,
                                         [](const nameCode& row, std::uint64_t k) { return row.key < k; });
        return it != rows.end() && it->key == key && it->size == name.size() ? it->code : -1;
    }
    DRAVIK_TRACE("op2::resElType::getIdFromName")
}

bool op2::resElType::isEnabled(int code) {
    try {
        if (code < 0 || code >= nbrFlags) return false;
        return (flagWord(disabledCards, code).load() & flagBit(code)) == 0;
    }
    DRAVIK_TRACE("op2::resElType::isEnabled")
}

bool op2::resElType::isEnabled(const std::string& name) {
    try {
        return isEnabled(getIdFromName(name));
    }
    DRAVIK_TRACE("op2::resElType::isEnabled")
}

void op2::resElType::setFlags(const std::set<std::string>& names, bool value,
                              const char* function) {
    // The whole set is checked before any flag changes: a bad name leaves
    // every flag as it was.
    for (const std::string& n : names)
        if (getIdFromName(n) < 0) DRAVIK_RAISE(function, "unknown element type \"" + n + "\"");
    for (const std::string& n : names) {
        const int code = getIdFromName(n);
        if (value)
            flagWord(disabledCards, code).fetch_and(~flagBit(code));
        else
            flagWord(disabledCards, code).fetch_or(flagBit(code));
    }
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
