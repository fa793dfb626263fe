#ifndef PELOMARIX_TESTS_SUPPORT_DATADIR_HPP
#define PELOMARIX_TESTS_SUPPORT_DATADIR_HPP

// The folder of the running test program's sources (tests/<directory>), where
// its small fixtures lie. It is defined in a source that tests/CMakeLists.txt
// writes for each test program rather than on the command line, so that the
// programs' compile lines are alike and share one precompiled header.
extern const char pelomarixTestDataDir[];
#define PELOMARIX_TEST_DATA_DIR pelomarixTestDataDir

#endif
