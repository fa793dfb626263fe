// The locks of the library against a fork at any moment. A child has one
// thread, the one that forked: a lock another thread held at the fork stays
// held in the child for ever, but for those the fork handlers of libMutex
// take before the fork and give back after it. So every lock the library
// takes must be a libMutex, and every function-local static of the library
// must be made while the library loads, before any of its threads runs: the
// making of such a static is guarded by a lock of the C++ runtime that no
// fork handler knows, which a child forked while another thread was making
// it finds taken at its own first use, and waits on for ever.
//
// What is checked: the sources (the names of the locks of the standard
// library, of POSIX threads and of C11 threads), the object files of the
// library (the calls into the locks of the runtime, however the sources
// spell them) and the library just loaded (the guards of its function-local
// statics). File locks are not among them: they belong to the message file,
// whose child forgets the parent's at the fork.

#include <cxxabi.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/util/libMutex.hpp"
#include "support/sourceCode.hpp"

namespace {

using testing_support::codeOnly;

std::string outputOf(const std::string& command) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (p == nullptr) return out;
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
    ::pclose(p);
    return out;
}

std::string demangled(const std::string& name) {
    int status = 0;
    char* const d = abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status);
    const std::string s = status == 0 && d != nullptr ? d : name;
    std::free(d);
    return s;
}

bool isLibMutexItself(const std::string& path) {
    return path.find("/COMMON/util/libMutex.") != std::string::npos;
}

// A pattern, and words of which every text it matches holds one: it is tried
// only on the texts that hold one (std::regex is slow).
struct sieve {
    std::vector<const char*> words;
    std::regex pattern;
    bool mayMatch(const std::string& text) const {
        for (const char* w : words)
            if (text.find(w) != std::string::npos) return true;
        return false;
    }
};

// The locks a source may name: those of the standard library (mutexes,
// condition variables, once flags, the spin lock that an atomic flag is,
// futures and semaphores, which wait under locks of their own), those of
// POSIX threads (mutexes, read-write and spin locks, conditions, barriers,
// once controls), POSIX semaphores and those of C11 threads.
const sieve& lockNames() {
    static const sieve names{
        {"mutex", "condition_variable", "once", "atomic_flag", "future", "promise", "packaged_task", "async",
         "semaphore", "latch", "barrier", "pthread", "PTHREAD", "ONCE", "threads", "mtx_", "cnd_", "sem_"},
        std::regex(
            R"(\bstd\s*::\s*(recursive_|timed_|recursive_timed_|shared_|shared_timed_)?mutex\b)"
            R"(|\bstd\s*::\s*(condition_variable|condition_variable_any|once_flag|call_once|atomic_flag|future)"
            R"(|shared_future|promise|packaged_task|async|counting_semaphore|binary_semaphore|latch|barrier)\b)"
            R"(|\bpthread_(mutex|rwlock|spin|cond|barrier|once)\w*|\bPTHREAD_(MUTEX|RWLOCK|COND|ONCE)_\w*)"
            R"(|\b(mtx|cnd)_\w+|\bonce_flag\b|\bcall_once\b|\bONCE_FLAG_INIT\b)"
            R"(|\bsem_(t|init|open|wait|trywait|timedwait|clockwait|post)\b)"
            R"(|#\s*include\s*<\s*(shared_mutex|condition_variable|future|semaphore|latch|barrier|threads\.h)"
            R"(|semaphore\.h)\s*>)")};
    return names;
}

// What an object file calls to take a lock of the runtime: the functions of
// POSIX threads, C11 threads and POSIX semaphores behind every lock above
// (std::mutex and its kinds, std::shared_timed_mutex, std::call_once and a
// condition variable call them from the headers' inline code), the
// out-of-line parts of the standard library's condition variables, futures
// and atomic shared pointers, the atomics of the compiler's library that
// are not lock-free (locks of its own), and OpenMP's locks and critical
// sections.
const sieve& lockCalls() {
    static const sieve calls{
        {"pthread", "once", "mtx_", "cnd_", "sem_", "condition_variable", "future", "Sp_locker", "__atomic_", "GOMP_",
         "omp_"},
        std::regex(R"(pthread_(mutex|rwlock|spin|cond|barrier)_\w+|pthread_once|__once_proxy|_ZSt15__once_callable)"
                   R"(|_ZSt11__once_call|_ZSt15__get_once_mutex\w*|(mtx|cnd)_\w+|call_once)"
                   R"(|sem_(init|open|wait|trywait|timedwait|clockwait|post))"
                   R"(|_ZNSt18condition_variable\w*|_ZNSt3_V222condition_variable_any\w*)"
                   R"(|_ZNSt22condition_variable_any\w*|_ZNSt28__atomic_futex_unsigned_base\w*)"
                   R"(|_ZNSt13__future_base\w*|_ZNSt10_Sp_locker\w*|__atomic_\w+|GOMP_\w+|omp_\w+)")};
    return calls;
}

// Every lock of the library is a libMutex: no source of src/ names another
// lock, and no object file of the library but libMutex's calls one.
TEST(Locks, EveryLockOfTheLibraryIsALibMutex) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(PELOMARIX_PROJECT_ROOT) / "src";
    const std::set<std::string> kinds = {".cpp", ".hpp", ".h", ".c", ".cc", ".hh", ".inc", ".ipp", ".tpp"};
    std::string named;
    int sources = 0;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file() || kinds.count(e.path().extension().string()) == 0) continue;
        const std::string path = e.path().string();
        if (isLibMutexItself(path)) continue;
        ++sources;
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::istringstream code(codeOnly(text.str()));
        int number = 0;
        for (std::string line; std::getline(code, line);) {
            ++number;
            std::smatch m;
            if (lockNames().mayMatch(line) && std::regex_search(line, m, lockNames().pattern))
                named += fs::relative(path, root).string() + ":" + std::to_string(number) + ": " + m.str() + "\n";
        }
    }
    EXPECT_GT(sources, 100);
    EXPECT_EQ(named, "") << "locks that are not libMutex, named in the sources";

    // The symbols each object file uses and does not define, "object: symbol U".
    std::ifstream list(PELOMARIX_LIBRARY_OBJECTS);
    ASSERT_TRUE(list) << PELOMARIX_LIBRARY_OBJECTS;
    std::istringstream undefined(
        outputOf("xargs -d '\\n' -a '" + std::string(PELOMARIX_LIBRARY_OBJECTS) + "' nm -u -P -A 2>&1"));
    std::map<std::string, std::string> calls;
    std::set<std::string> listed;
    std::string failures;
    for (std::string line; std::getline(undefined, line);) {
        const std::size_t colon = line.rfind(": ");
        if (line.rfind("nm:", 0) == 0 || line.rfind("xargs:", 0) == 0 || colon == std::string::npos) {
            failures += line + "\n";
            continue;
        }
        const std::string object = line.substr(0, colon);
        const std::string symbol = line.substr(colon + 2, line.find(' ', colon + 2) - colon - 2);
        listed.insert(object);
        if (lockCalls().mayMatch(symbol) && std::regex_match(symbol, lockCalls().pattern))
            calls[object] += " " + demangled(symbol);
    }
    std::string calling;
    bool sawLibMutex = false;
    for (const auto& c : calls) {
        if (isLibMutexItself(c.first))
            // The check sees the calls it looks for: libMutex's own.
            sawLibMutex = c.second.find("pthread_mutex_lock") != std::string::npos;
        else
            calling += c.first + ":" + c.second + "\n";
    }
    EXPECT_EQ(failures, "");
    EXPECT_GT(listed.size(), 100u);
    EXPECT_TRUE(sawLibMutex) << "no call of pthread_mutex_lock seen in libMutex's object file";
    EXPECT_EQ(calling, "") << "object files of the library that take locks of the runtime";
}

// Every function-local static of the library is made by the time the library
// is loaded: in this process (each case of the program runs in a process of
// its own, which has run nothing of the library yet), the guard of each one
// says it is made. A static left to its first use, a process-wide libMutex
// whose madeAtLoad is missing included, is named.
TEST(Locks, EveryFunctionLocalStaticOfTheLibraryIsMadeAtLoad) {
    Dl_info library{};
    ASSERT_NE(::dladdr(reinterpret_cast<void*>(&dravik::libMutex::anyHeldHere), &library), 0);
    ASSERT_NE(library.dli_fname, nullptr);
    const std::string path = library.dli_fname;
    ASSERT_NE(path.find("libPelomarix"), std::string::npos) << path;
    const std::string symbols = outputOf("readelf -sW '" + path + "' 2>&1");
    ASSERT_NE(symbols.find("Symbol table '.symtab'"), std::string::npos)
        << path << " has no symbol table: its statics cannot be found";
    // The guards of function-local statics (_ZGVZ...), but those of
    // thread_local ones, which each thread makes for itself without a lock.
    std::istringstream lines(symbols);
    std::set<std::string> seen;
    std::string unmade;
    int guards = 0;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string number, value, size, type, bind, visibility, section, name;
        if (!(fields >> number >> value >> size >> type >> bind >> visibility >> section >> name)) continue;
        name = name.substr(0, name.find('@'));
        // By address: a guard is in both tables when exported, and statics
        // of the same name in several files are each their own.
        if (type != "OBJECT" || name.rfind("_ZGVZ", 0) != 0 || section == "UND" || !seen.insert(value).second) continue;
        ++guards;
        const auto* guard = reinterpret_cast<const volatile unsigned char*>(
            static_cast<const char*>(library.dli_fbase) + std::strtoull(value.c_str(), nullptr, 16));
        if (*guard == 0) unmade += demangled("_Z" + name.substr(4)) + "\n";
    }
    EXPECT_GT(guards, 0) << "no guard of a function-local static found in " << path;
    EXPECT_EQ(unmade, "") << "function-local statics of the library made on their first use, not at load";
}

} // namespace

// No object of the library that a thread keeps for itself has its
// destructor registered with the C++ runtime at its first use on the
// thread: that registration allocates, and a failed one ends the process.
// Such an object is a threadOwned, made with new and destroyed at the
// thread's end through the library's own key.
TEST(ThreadStorage, NoObjectFileOfTheLibraryRegistersADestructorOfAThreadLocalObject) {
    std::istringstream undefined(
        outputOf("xargs -d '\\n' -a '" + std::string(PELOMARIX_LIBRARY_OBJECTS) + "' nm -u -P -A 2>&1"));
    std::set<std::string> listed;
    std::string registering;
    for (std::string line; std::getline(undefined, line);) {
        const std::size_t colon = line.rfind(": ");
        ASSERT_NE(colon, std::string::npos) << line;
        const std::string object = line.substr(0, colon);
        const std::string symbol = line.substr(colon + 2, line.find(' ', colon + 2) - colon - 2);
        listed.insert(object);
        if (symbol.rfind("__cxa_thread_atexit", 0) == 0) registering += object + "\n";
    }
    EXPECT_GT(listed.size(), 100u);
    EXPECT_EQ(registering, "")
        << "object files of the library with thread_local objects that have a destructor";
}
