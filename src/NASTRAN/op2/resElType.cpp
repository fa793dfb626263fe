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
    {1, "ROD"},       {2, "BEAM"},      {3, "TUBE"},     {4, "SHEAR"},     {10, "CONROD"},
    {11, "ELAS1"},    {12, "ELAS2"},    {13, "ELAS3"},   {14, "ELAS4"},    {20, "DAMP1"},
    {21, "DAMP2"},    {22, "DAMP3"},    {23, "DAMP4"},   {24, "VISC"},     {25, "MASS1"},
    {26, "MASS2"},    {27, "MASS3"},    {28, "MASS4"},   {29, "CONM1"},    {30, "CONM2"},
    {31, "PLOTEL"},   {33, "QUAD4"},    {34, "BAR"},     {38, "GAP"},      {39, "TETRA"},
    {40, "BUSH1D"},   {64, "QUAD8"},    {67, "HEXA"},    {68, "PENTA"},    {69, "BEND"},
    {70, "TRIAR"},    {74, "TRIA3"},    {75, "TRIA6"},   {82, "QUADR"},    {85, "TETRANL"},
    {86, "GAPNL"},    {87, "TUBENL"},   {88, "TRIA3NL"}, {89, "RODNL"},    {90, "QUAD4NL"},
    {91, "PENTANL"},  {92, "CONRODNL"}, {93, "HEXANL"},  {94, "BEAMNL"},   {95, "QUAD4LC"},
    {96, "QUAD8LC"},  {97, "TRIA3LC"},  {98, "TRIA6LC"}, {102, "BUSH"},    {144, "QUAD144"},
    {172, "QUADRNL"}, {173, "TRIARNL"}, {224, "ELAS1NL"}, {225, "ELAS3NL"}, {226, "BUSHNL"},
    {232, "QUADRLC"}, {233, "TRIARLC"}};

const int nbrFlags = 250;

} // namespace

std::map<std::string, int> op2::resElType::mapNamesIds;
std::vector<bool> op2::resElType::enabledCards(nbrFlags, true);

std::string op2::resElType::getNameFromId(int code) {
    try {
        // The codes are few and sorted: a binary search answers without
        // building anything.
        int lo = 0;
        int hi = static_cast<int>(sizeof elementTypes / sizeof elementTypes[0]) - 1;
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
        static bool firstHere = true;
        if (firstHere) {
            for (const codeName& e : elementTypes) mapNamesIds[e.name] = e.code;
            firstHere = false;
        }
        const auto it = mapNamesIds.find(name);
        return it == mapNamesIds.end() ? -1 : it->second;
    }
    DRAVIK_TRACE("op2::resElType::getIdFromName")
}

bool op2::resElType::isEnabled(int code) {
    try {
        if (code < 0 || code >= static_cast<int>(enabledCards.size())) return false;
        return enabledCards.at(static_cast<std::size_t>(code));
    }
    DRAVIK_TRACE("op2::resElType::isEnabled")
}

bool op2::resElType::isEnabled(const std::string& name) {
    try {
        const int code = getIdFromName(name);
        if (code < 0 || code >= static_cast<int>(enabledCards.size())) return false;
        return enabledCards.at(static_cast<std::size_t>(code));
    }
    DRAVIK_TRACE("op2::resElType::isEnabled")
}

void op2::resElType::setFlags(const std::set<std::string>& names, bool value,
                              const char* function) {
    // The whole set is checked before any flag changes: a bad name leaves
    // every flag as it was.
    for (const std::string& n : names)
        if (getIdFromName(n) < 0) DRAVIK_RAISE(function, "unknown element type \"" + n + "\"");
    for (const std::string& n : names) enabledCards.at(static_cast<std::size_t>(getIdFromName(n))) = value;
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
