#include "COMMON/result/key.hpp"

#include <iostream>
#include <mutex>

#include "COMMON/util/err.hpp"
#include "COMMON/util/libMutex.hpp"
#include "COMMON/util/threadOwned.hpp"

namespace dravik {

// Created in this order when the library is loaded, released in reverse.
std::map<int, std::string> result::key::layerNames;
std::map<std::string, int> result::key::layerIds;
std::map<char, std::string> result::key::subLayerNames;
std::map<std::string, char> result::key::subLayerIds;

bool result::key::tablesFilled = false;

bool result::key::subLayerType::bTopEnabled = true;
bool result::key::subLayerType::bMidEnabled = true;
bool result::key::subLayerType::bBottomEnabled = true;

namespace {

using layerType = result::key::layerType;

// The tables are shared by every thread: readers of two files at once
// register the ply ids they meet. Each access to them holds this lock; it is
// recursive because the look-ups register the layers they name. Built at the
// first use, whatever the order in which the library's files are loaded.
libMutex& tablesLock() {
    static libMutex m(libMutex::recursive);
    return m;
}
const madeAtLoad tablesLockMade{tablesLock};

typedef std::lock_guard<libMutex> tablesGuard;
using subLayerType = result::key::subLayerType;

struct predefinedLayer {
    int id;
    const char* name;
};

// In the order of registration.
const predefinedLayer predefinedLayers[] = {
    {layerType::NONE, "NONE"},
    {layerType::UNDEF, "UNDEF"},
    {layerType::Z0, "Z0"},
    {layerType::Z1, "Z1"},
    {layerType::Z2, "Z2"},
    {layerType::PointA, "Point A"},
    {layerType::PointB, "Point B"},
    {layerType::PointC, "Point C"},
    {layerType::PointD, "Point D"},
    {layerType::PointE, "Point E"},
    {layerType::PointF, "Point F"},
    {layerType::BeamPoints, "Beam Points"},
    {layerType::ShellLayers, "Shell Layers"},
    {layerType::AllPlies, "All Plies"},
    {layerType::AllLayers, "All Layers"},
};

// The name of a predefined sub-layer id, null for any other.
const char* predefinedSubLayerName(char id) {
    switch (id) {
    case subLayerType::Bottom: return "Bottom";
    case subLayerType::Mid: return "Mid";
    case subLayerType::Top: return "Top";
    case subLayerType::NONE: return "NONE";
    case subLayerType::AllSubLayers: return "All Sub-Layers";
    default: return nullptr;
    }
}

const char* predefinedLayerName(int id) {
    for (const auto& l : predefinedLayers)
        if (l.id == id) return l.name;
    return nullptr;
}

// Sets both directions of one pair, inserting or overwriting. A name already
// in place is not written again: another thread may be reading it.
void registerLayer(int id, const std::string& name) {
    std::string& n = result::key::layerNames[id];
    if (n != name) n = name;
    int& i = result::key::layerIds[name];
    if (i != id) i = id;
}

// Canonical names of numbered layers are this prefix and the number.
const char layerPrefix[] = "layer ";
constexpr std::string::size_type layerPrefixLength = sizeof layerPrefix - 1;

// Reads the number that follows the prefix of a layer name, from pos on:
// leading white space skipped, an optional sign, then decimal digits up to the
// first other character; no digits give 0. Returns false when the number does
// not fit in an int, so that no wrapped id is ever registered.
bool readLayerNumber(const std::string& s, std::string::size_type pos, int& id) {
    const std::string::size_type n = s.size();
    while (pos < n && (s[pos] == ' ' || (s[pos] >= '\t' && s[pos] <= '\r'))) ++pos;
    bool negative = false;
    if (pos < n && (s[pos] == '+' || s[pos] == '-')) {
        negative = s[pos] == '-';
        ++pos;
    }
    const long long limit = negative ? 2147483648LL : 2147483647LL;
    long long v = 0;
    for (; pos < n && s[pos] >= '0' && s[pos] <= '9'; ++pos) {
        v = v * 10 + (s[pos] - '0');
        if (v > limit) return false;
    }
    id = static_cast<int>(negative ? -v : v);
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// First-use fill

void result::key::fillTables() {
    const tablesGuard lock(tablesLock());
    if (__atomic_load_n(&tablesFilled, __ATOMIC_ACQUIRE)) return;
    setPredefinedLayers();
    initPredefinedSubLayers();
    // Published once both tables are complete: a thread that sees the flag
    // set sees the tables filled.
    __atomic_store_n(&tablesFilled, true, __ATOMIC_RELEASE);
}

void result::key::fillTablesOnFirstUse(const char* functionText) {
    try {
        if (!tablesReady()) fillTables();
    }
    DRAVIK_TRACE(functionText)
}

// ---------------------------------------------------------------------------
// Names and text form of a key

const std::string& result::key::getLayerName() const {
    thread_local threadOwned<std::string> tmpStrSlot;
    try {
        std::string& tmpStr = tmpStrSlot.get();
        tmpStr = getLayer(LayerId);
        return tmpStr;
    }
    DRAVIK_TRACE("string result::key::getLayerName(void) const")
}

const std::string& result::key::getSubLayerName() const {
    thread_local threadOwned<std::string> tmpStrSlot;
    try {
        std::string& tmpStr = tmpStrSlot.get();
        tmpStr = getSubLayer(SubLayerId);
        return tmpStr;
    }
    DRAVIK_TRACE("string result::key::getSubLayerName(void) const")
}

void result::key::write(std::ostream& os) const {
    try {
        // Both look-ups first, so that a failing one leaves the stream
        // untouched. A sub-layer id without a name (one kept from a byte
        // block or a renumbering) is written as its number: a listing is
        // never cut short by one key.
        const char* subLayerName = predefinedSubLayerName(SubLayerId);
        const std::string& layerName = getLayer(LayerId);
        os << "key(" << ElemId << "," << NodeId << ",\"" << layerName << "\",\"";
        if (subLayerName)
            os << subLayerName;
        else
            os << static_cast<int>(SubLayerId);
        os << "\")" << std::endl;
    }
    DRAVIK_TRACE("void result::key::write(ostream &os) const")
}

// ---------------------------------------------------------------------------
// Layer table

void result::key::setPredefinedLayers() {
    try {
        const tablesGuard lock(tablesLock());
        for (const auto& l : predefinedLayers) registerLayer(l.id, l.name);
    }
    DRAVIK_TRACE("result::key::setPredefinedLayers(void)")
}

int result::key::addLayer(int layerId) {
    try {
        const tablesGuard lock(tablesLock());
        if (layerNames.find(layerId) != layerNames.end()) return layerId;
        if (layerId >= 1) {
            registerLayer(layerId, layerPrefix + std::to_string(layerId));
        } else {
            const char* name = predefinedLayerName(layerId);
            if (!name) DRAVIK_RAISE("int result::key::addLayer(int layerId)", "invalid layer ID");
            registerLayer(layerId, name);
        }
        return layerId;
    }
    DRAVIK_TRACE("int result::key::addLayer(int layerId)")
}

int result::key::addLayer(const std::string& name) {
    try {
        const tablesGuard lock(tablesLock());
        // The look-up settles every registered name and every name that
        // begins with "layer " (registered under its canonical name).
        const int id = getLayer(name);
        if (id != layerType::NONE) return id;
        // Only the predefined names remain registrable: any other form would
        // put a layer under a name that is not its own, or take the name of a
        // predefined layer away from it.
        for (const auto& l : predefinedLayers) {
            if (name == l.name) {
                registerLayer(l.id, name);
                return l.id;
            }
        }
        DRAVIK_RAISE("int result::key::addLayer(const string &name)", "invalid layer name");
    }
    DRAVIK_TRACE("int result::key::addLayer(const string &name)")
}

namespace {

// The look-up of a layer name, the tables filled: false for a text that
// names no layer. A numbered name that does not fit is refused under the
// text of getLayer, whose look-up this is.
bool lookUpLayer(const std::string& name, int& id) {
    const tablesGuard lock(tablesLock());
    const auto it = result::key::layerIds.find(name);
    if (it != result::key::layerIds.end()) {
        id = it->second;
        return true;
    }
    if (name.compare(0, layerPrefixLength, layerPrefix) != 0) return false;
    int number = 0;
    if (!readLayerNumber(name, layerPrefixLength, number))
        DRAVIK_RAISE("int result::key::getLayer(const string &name)", "invalid layer name");
    id = result::key::addLayer(number);
    return true;
}

} // namespace

int result::key::getLayer(const std::string& name) {
    try {
        if (!tablesReady()) fillTables();
        int id = layerType::NONE;
        lookUpLayer(name, id);
        return id;
    }
    DRAVIK_TRACE("int result::key::getLayer(const string &name)")
}

// A failure of getLayer passes on as it raised it. A name that it answers
// with NONE is looked up once more, to tell "NONE" (and the numbered form of
// its id) from a text that names no layer; that second look-up cannot fail
// where the first did not.
bool result::key::findLayer(const std::string& name, int& id) {
    const int found = getLayer(name);
    if (found == layerType::NONE && !lookUpLayer(name, id)) return false;
    id = found;
    return true;
}

const std::string& result::key::getLayer(int nbr) {
    // Receives the name of a numbered or unregistered id; the next call in
    // the same thread overwrites it.
    thread_local threadOwned<std::string> tmpStrSlot;
    try {
        if (!tablesReady()) fillTables();
        std::string& tmpStr = tmpStrSlot.get();
        if (nbr >= 1) {
            tmpStr = layerPrefix;
            tmpStr += std::to_string(nbr);
            return tmpStr;
        }
        // The name of a registered id stays in place: names are never
        // removed, and never written again once there.
        const tablesGuard lock(tablesLock());
        const auto it = layerNames.find(nbr);
        if (it != layerNames.end()) return it->second;
        tmpStr = "NONE";
        return tmpStr;
    }
    DRAVIK_TRACE("const string & result::key::getLayer(int nbr)")
}

// The two bounds read the table as it stands, without filling it: a table
// that holds no layer yet answers the unset layer id.
int result::key::getMinLayerId() {
    const tablesGuard lock(tablesLock());
    return layerNames.empty() ? layerType::NONE : layerNames.begin()->first;
}

int result::key::getMaxLayerId() {
    try {
        const tablesGuard lock(tablesLock());
        return layerNames.empty() ? layerType::NONE : layerNames.rbegin()->first;
    }
    DRAVIK_TRACE("int result::key::getMaxLayerId(void)")
}

std::size_t result::key::getNbrLayers() {
    const tablesGuard lock(tablesLock());
    return layerNames.size();
}

// ---------------------------------------------------------------------------
// Sub-layer table

void result::key::initPredefinedSubLayers() {
    try {
        static const struct {
            char id;
            const char* name;
        } predefined[] = {
            {subLayerType::NONE, "NONE"},
            {subLayerType::AllSubLayers, "All Sub-Layers"},
            {subLayerType::Top, "Top"},
            {subLayerType::Mid, "Mid"},
            {subLayerType::Bottom, "Bottom"},
        };
        const tablesGuard lock(tablesLock());
        for (const auto& s : predefined) {
            subLayerNames[s.id] = s.name;
            subLayerIds[s.name] = s.id;
        }
    }
    DRAVIK_TRACE("result::key::initPredefinedSubLayers(void)")
}

std::string result::key::noLayerName(const std::string& name) {
    return "\"" + name + "\" is no layer name.";
}

std::string result::key::noSubLayerName(const std::string& name) {
    return "\"" + name + "\" is no sub-layer name.";
}

bool result::key::findSubLayer(const std::string& name, char& id) {
    static const struct {
        const char* name;
        char id;
    } names[] = {{"NONE", subLayerType::NONE},
                 {"All Sub-Layers", subLayerType::AllSubLayers},
                 {"Top", subLayerType::Top},
                 {"Mid", subLayerType::Mid},
                 {"Bottom", subLayerType::Bottom}};
    for (const auto& n : names) {
        if (name == n.name) {
            id = n.id;
            return true;
        }
    }
    return false;
}

char result::key::getSubLayer(const std::string& name) {
    try {
        char id = subLayerType::NONE;
        if (findSubLayer(name, id)) return id;
        DRAVIK_RAISE("result::key::getSubLayer", "invalid subLayer name");
    }
    DRAVIK_TRACE("char result::key::getSubLayer(const string &name)")
}

bool result::key::hasSubLayerName(char nbr) { return predefinedSubLayerName(nbr) != nullptr; }

const std::string& result::key::getSubLayer(char nbr) {
    thread_local threadOwned<std::string> tmpStrSlot;
    try {
        std::string& tmpStr = tmpStrSlot.get();
        const char* name = predefinedSubLayerName(nbr);
        if (!name) {
            tmpStr = "NONE";
            dravik::out() << "nbr = " << static_cast<int>(nbr) << std::endl;
            DRAVIK_RAISE("result::key::getSubLayer", "invalid subLayer name");
        }
        tmpStr = name;
        return tmpStr;
    }
    DRAVIK_TRACE("const string & result::key::getSubLayer(char nbr)")
}

// ---------------------------------------------------------------------------
// Selection sets. Each empties its output first; equal results merge, and an
// element that fails leaves the results of the elements before it.

void result::key::transformSubLayers(const std::set<char>& ids, std::set<std::string>& names) {
    try {
        names.clear();
        for (char id : ids) names.insert(getSubLayer(id));
    }
    DRAVIK_TRACE("result::key::transformSubLayers(set<char>,set<string>)")
}

void result::key::transformSubLayers(const std::set<std::string>& names, std::set<char>& ids) {
    try {
        ids.clear();
        for (const auto& name : names) ids.insert(getSubLayer(name));
    }
    DRAVIK_TRACE("result::key::transformSubLayers(set<string>,set<char>)")
}

void result::key::transformLayers(const std::set<std::string>& names, std::set<int>& ids) {
    try {
        ids.clear();
        for (const auto& name : names) {
            int id = layerType::NONE;
            if (!findLayer(name, id))
                DRAVIK_RAISE("result::key::transformLayers(set<string>,set<int>)",
                             noLayerName(name));
            ids.insert(id);
        }
    }
    DRAVIK_TRACE("result::key::transformLayers(set<string>,set<int>)")
}

void result::key::transformLayers(const std::set<int>& ids, std::set<std::string>& names) {
    try {
        names.clear();
        for (int id : ids) names.insert(getLayer(id));
    }
    DRAVIK_TRACE("result::key::transformLayers(set<int>,set<string>)")
}

} // namespace dravik
