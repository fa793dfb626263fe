#ifndef PELOMARIX_TESTS_SUPPORT_FRESH_STATE_HPP
#define PELOMARIX_TESTS_SUPPORT_FRESH_STATE_HPP

// The library keeps a few process-wide tables and switches: the layer and
// sub-layer tables of result keys and the result type tables (filled on first
// use, as are the tables of node names and coordinate system kinds), the
// result reading filters and switches, the verbosity level and the block
// cache of attached result files. ctest runs each test case in
// a process of its own, where they start as the library loads them; a test
// program run whole must give every case the same start. freshStateListener
// puts them back before each test case.

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "COMMON/attachStorage/attachStorage.hpp"
#include "COMMON/coordSys/coordSys.hpp"
#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/node/nodeIds.hpp"
#include "COMMON/result/key.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/util/cStdMsg.hpp"

namespace testing_support {
namespace freshState {

// The first-use flag of the key tables is private. An explicit instantiation
// may name a private member; the friend function hands its address out.
bool* keyTablesFilledFlag();
template <bool* Flag>
struct keyTablesFilledAccess {
    friend bool* keyTablesFilledFlag() { return Flag; }
};
template struct keyTablesFilledAccess<&dravik::result::key::tablesFilled>;

// The result type tables of the databases are private too.
std::map<int, std::string>* resTypeNamesTable();
std::map<std::string, int>* resTypeIdsTable();
template <std::map<int, std::string>* Names, std::map<std::string, int>* Ids>
struct resTypeTablesAccess {
    friend std::map<int, std::string>* resTypeNamesTable() { return Names; }
    friend std::map<std::string, int>* resTypeIdsTable() { return Ids; }
};
template struct resTypeTablesAccess<&dravik::common::dataBase::resTypes::ids2names,
                                    &dravik::common::dataBase::resTypes::names2ids>;

// So are the tables of predefined node names.
std::map<int, std::string>* nodeNamesTable();
std::map<std::string, int>* nodeIdsTable();
bool* nodeTablesFilledFlag();
template <std::map<int, std::string>* Names, std::map<std::string, int>* Ids, bool* Filled>
struct nodeTablesAccess {
    friend std::map<int, std::string>* nodeNamesTable() { return Names; }
    friend std::map<std::string, int>* nodeIdsTable() { return Ids; }
    friend bool* nodeTablesFilledFlag() { return Filled; }
};
template struct nodeTablesAccess<&dravik::common::node::nodeIds::nodeNames,
                                 &dravik::common::node::nodeIds::nodeIntIds,
                                 &dravik::common::node::nodeIds::mapsDefined>;

// The tables empty and not filled yet, as at load.
inline void resetKeyTables() {
    using key = dravik::result::key;
    key::layerNames.clear();
    key::layerIds.clear();
    key::subLayerNames.clear();
    key::subLayerIds.clear();
    *keyTablesFilledFlag() = false;
}

inline void resetProcessState() {
    resetKeyTables();
    resTypeNamesTable()->clear();
    resTypeIdsTable()->clear();
    nodeNamesTable()->clear();
    nodeIdsTable()->clear();
    *nodeTablesFilledFlag() = false;
    dravik::common::coordSys::csType::mapNamesIds.clear();
    dravik::common::dataBase::LCNames.clear();
    dravik::common::dataBase::SCNames.clear();
    dravik::common::dataBase::ResNames.clear();
    dravik::result::bLayeredResultsReadingEnabled = true;
    dravik::result::key::subLayerType::bTopEnabled = true;
    dravik::result::key::subLayerType::bMidEnabled = true;
    dravik::result::key::subLayerType::bBottomEnabled = true;
    dravik::debug::setVerbosityLevel(0);
    dravik::common::attachStorage::clear();
    dravik::common::attachStorage::setStorageMaxCapacity(0);
}

class listener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { resetProcessState(); }
};

// Registers the listener once per program; a test program includes this
// from one of its sources through PELOMARIX_FRESH_STATE_PER_TEST.
inline bool registerListener() {
    ::testing::UnitTest::GetInstance()->listeners().Append(new listener);
    return true;
}

} // namespace freshState
} // namespace testing_support

#define PELOMARIX_FRESH_STATE_PER_TEST                                                           \
    namespace {                                                                                  \
    const bool freshStateRegistered = ::testing_support::freshState::registerListener();         \
    }

#endif
