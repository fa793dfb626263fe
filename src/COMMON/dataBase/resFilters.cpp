#include "COMMON/dataBase/dataBase.hpp"

#include <mutex>

#include "COMMON/result/result.hpp"
#include "COMMON/util/err.hpp"
#include "COMMON/util/libMutex.hpp"

namespace dravik {
namespace common {

// One copy for the process, shared by every database and every reader; an
// empty set accepts every name.
std::set<std::string> dataBase::LCNames;
std::set<std::string> dataBase::SCNames;
std::set<std::string> dataBase::ResNames;

namespace {

// Readings on other threads replace the name sets (a reading of results sets
// them to its own) while others check names against them: each change and
// each check holds this lock.
libMutex& filtersLock() {
    static libMutex lock;
    return lock;
}
const madeAtLoad filtersLockMade{filtersLock};

// The readers run these checks for every result they are about to fill: the
// emptiness test comes first so that an open filter costs no search.
inline bool passes(const std::set<std::string>& names, const std::string& name) {
    return names.empty() || names.find(name) != names.end();
}

} // namespace

// ---------------------------------------------------------------------------
// Name sets

void dataBase::initResFilters(const std::set<std::string>& lcNames,
                              const std::set<std::string>& scNames,
                              const std::set<std::string>& resNames) {
    try {
        // The copies are made before anything is replaced.
        std::set<std::string> lc(lcNames), sc(scNames), res(resNames);
        std::lock_guard<libMutex> hold(filtersLock());
        LCNames.swap(lc);
        SCNames.swap(sc);
        ResNames.swap(res);
    }
    DRAVIK_TRACE("dataBase::initResFilters")
}

void dataBase::initResFilters(const std::vector<std::string>& lcNames,
                              const std::set<std::string>& scNames,
                              const std::set<std::string>& resNames) {
    try {
        std::set<std::string> lc(lcNames.begin(), lcNames.end()), sc(scNames), res(resNames);
        std::lock_guard<libMutex> hold(filtersLock());
        LCNames.swap(lc);
        SCNames.swap(sc);
        ResNames.swap(res);
    }
    DRAVIK_TRACE("dataBase::initResFilters")
}

void dataBase::clearResFilters() {
    try {
        std::set<std::string> lc, sc, res;
        {
            std::lock_guard<libMutex> hold(filtersLock());
            LCNames.swap(lc);
            SCNames.swap(sc);
            ResNames.swap(res);
        }
    }
    DRAVIK_TRACE("dataBase::clearResFilters")
}

bool dataBase::filtersCheckResult_Lc(const std::string& lcName) {
    std::lock_guard<libMutex> hold(filtersLock());
    return passes(LCNames, lcName);
}

bool dataBase::filtersCheckResult_Sc(const std::string& scName) {
    std::lock_guard<libMutex> hold(filtersLock());
    return passes(SCNames, scName);
}

bool dataBase::filtersCheckResult_Res(const std::string& resName) {
    std::lock_guard<libMutex> hold(filtersLock());
    return passes(ResNames, resName);
}

bool dataBase::filtersCheckResult_LcRes(const std::string& lcName, const std::string& resName) {
    std::lock_guard<libMutex> hold(filtersLock());
    return passes(LCNames, lcName) && passes(ResNames, resName);
}

bool dataBase::filtersCheckResult(const std::string& lcName, const std::string& scName,
                                  const std::string& resName) {
    std::lock_guard<libMutex> hold(filtersLock());
    return passes(LCNames, lcName) && passes(SCNames, scName) && passes(ResNames, resName);
}

bool dataBase::filtersCheckResult(const key& k) {
    try {
        return filtersCheckResult(k.getCaseId(), k.getSubCaseId(), k.getResId());
    }
    DRAVIK_TRACE("dataBase::filtersCheckResult")
}

// ---------------------------------------------------------------------------
// Layer and sub-layer switches

void dataBase::enableLayeredResultsReading() {
    result::bLayeredResultsReadingEnabled = true;
}

void dataBase::disableLayeredResultsReading() {
    result::bLayeredResultsReadingEnabled = false;
}

bool dataBase::checkLayerIdIsEnabled(int layerId) {
    return result::bLayeredResultsReadingEnabled || layerId <= 0;
}

namespace {

// The switch of sub-layer 101, 102 or 103; null for every other id.
bool* subLayerSwitch(char subLayerId) {
    using subLayerType = result::key::subLayerType;
    switch (subLayerId) {
    case subLayerType::Bottom:
        return &subLayerType::bBottomEnabled;
    case subLayerType::Mid:
        return &subLayerType::bMidEnabled;
    case subLayerType::Top:
        return &subLayerType::bTopEnabled;
    default:
        return nullptr;
    }
}

} // namespace

void dataBase::enableSubLayerReading(char subLayerId) {
    try {
        bool* sw = subLayerSwitch(subLayerId);
        if (sw == nullptr)
            DRAVIK_RAISE("dataBase::enableSubLayerReading(char subLayerId)",
                         "invalid id argument");
        *sw = true;
    }
    DRAVIK_TRACE("dataBase::enableSubLayerReading")
}

void dataBase::disableSubLayerReading(char subLayerId) {
    try {
        bool* sw = subLayerSwitch(subLayerId);
        if (sw == nullptr)
            DRAVIK_RAISE("dataBase::disableSubLayerReading(char subLayerId)",
                         "invalid id argument");
        *sw = false;
    }
    DRAVIK_TRACE("dataBase::disableSubLayerReading")
}

void dataBase::enableSubLayerReading(const std::string& subLayerName) {
    try {
        enableSubLayerReading(result::key::getSubLayer(subLayerName));
    }
    DRAVIK_TRACE("dataBase::enableSubLayerReading")
}

void dataBase::disableSubLayerReading(const std::string& subLayerName) {
    try {
        disableSubLayerReading(result::key::getSubLayer(subLayerName));
    }
    DRAVIK_TRACE("dataBase::disableSubLayerReading")
}

bool dataBase::checkSubLayerIdIsEnabled(char subLayerId) {
    const bool* sw = subLayerSwitch(subLayerId);
    return sw == nullptr || *sw;
}

} // namespace common
} // namespace dravik
