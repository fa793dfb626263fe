#ifndef PELOMARIX_TESTS_SUPPORT_FIXTURES_HPP
#define PELOMARIX_TESTS_SUPPORT_FIXTURES_HPP

// The real solver files some tests read in place. The project cannot ship
// them: they are looked for in the folder the environment variable
// PELOMARIX_FIXTURES names (the one that holds nastran/), else in
// shared/fixtures beside the project root or beside one of its parents (a
// worktree checked out one or two levels deeper).
//
// A test that needs them starts with PELOMARIX_NEEDS_FIXTURE(relative): when
// the file is missing the test is skipped with the reason, or fails when
// PELOMARIX_REQUIRE_FIXTURES=1 (the continuous integration, which must not
// lose these tests silently). Each skip is also appended to the file named by
// PELOMARIX_SKIPPED_LOG, so that the check script can count them, and each
// test that found its files to the one named by PELOMARIX_FIXTURE_USERS_LOG.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace testing_support {

inline bool pathExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// The folder of the real solver files, "" when none is found.
inline std::string fixturesRoot() {
    if (const char* env = std::getenv("PELOMARIX_FIXTURES"); env != nullptr && *env != '\0')
        return pathExists(std::string(env) + "/nastran") ? std::string(env) : std::string();
    std::string up = PELOMARIX_PROJECT_ROOT;
    for (int k = 0; k < 3; ++k) {
        up += "/..";
        const std::string candidate = up + "/shared/fixtures";
        if (pathExists(candidate + "/nastran")) return candidate;
    }
    return "";
}

// The path of a file (or folder) below nastran/ of the real solver files. When
// they are not found, a path that does not exist: a test reading it unchecked
// fails rather than reading something else.
inline std::string nastranFixture(const std::string& relative) {
    // A folder named by PELOMARIX_FIXTURES is the only place looked at: with
    // an empty one the files are out of reach even where ../shared has them,
    // which is how the continuous integration runs the tests as a bare clone.
    if (const char* env = std::getenv("PELOMARIX_FIXTURES"); env != nullptr && *env != '\0')
        return std::string(env) + "/nastran/" + relative;
    const std::string root = fixturesRoot();
    return (root.empty() ? std::string(PELOMARIX_PROJECT_ROOT) + "/../shared/fixtures" : root) +
           "/nastran/" + relative;
}

// Why a test reading that file cannot run, "" when it can.
inline std::string missingFixture(const std::string& relative) {
    const std::string path = nastranFixture(relative);
    if (pathExists(path)) return "";
    return (relative.empty() ? std::string("the real solver files are missing")
                             : "the real solver file nastran/" + relative + " is missing") +
           ": put them in ../shared/fixtures beside the project root, or set PELOMARIX_FIXTURES "
           "to the folder that holds nastran/";
}

inline bool fixturesRequired() {
    const char* env = std::getenv("PELOMARIX_REQUIRE_FIXTURES");
    return env != nullptr && std::string(env) == "1";
}

// Appends "Suite.name: text" to the file the environment variable names.
inline void noteTest(const char* variable, const std::string& text) {
    const char* log = std::getenv(variable);
    if (log == nullptr || *log == '\0') return;
    const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string line = std::string(t->test_suite_name()) + "." + t->name() + ": " + text + "\n";
    if (std::FILE* f = std::fopen(log, "a")) {
        std::fputs(line.c_str(), f);
        std::fclose(f);
    }
}

inline void noteSkipped(const std::string& why) { noteTest("PELOMARIX_SKIPPED_LOG", why); }

// The tests that found their real solver files, so that a run without them
// can be checked to skip each one (PELOMARIX_FIXTURE_USERS_LOG).
inline void noteUsed(const std::string& relative) {
    noteTest("PELOMARIX_FIXTURE_USERS_LOG", "nastran/" + relative);
}

} // namespace testing_support

// Skips the running test (fails it under PELOMARIX_REQUIRE_FIXTURES=1) when
// the real solver file is missing. Only in the body of a test or of a
// function returning void.
#define PELOMARIX_NEEDS_FIXTURE(relative)                                                    \
    do {                                                                                     \
        const std::string pelomarixWhy_ = ::testing_support::missingFixture(relative);       \
        if (pelomarixWhy_.empty()) ::testing_support::noteUsed(relative);                    \
        if (!pelomarixWhy_.empty()) {                                                        \
            if (::testing_support::fixturesRequired()) FAIL() << pelomarixWhy_;              \
            ::testing_support::noteSkipped(pelomarixWhy_);                                   \
            GTEST_SKIP() << pelomarixWhy_;                                                   \
        }                                                                                    \
    } while (0)

#endif
