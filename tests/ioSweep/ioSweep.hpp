#ifndef PELOMARIX_TESTS_IOSWEEP_IOSWEEP_HPP
#define PELOMARIX_TESTS_IOSWEEP_IOSWEEP_HPP

// The failed-I/O sweep: a reading or a writing with its k-th I/O call on the
// files of a scratch folder failing (support/io_failure.hpp), for every k
// from the first until the call is no longer reached, with the call alone
// failing and with every call from it on failing, with EIO and with ENOSPC;
// a writing also with its k-th write, or every write from it on, short.
//
// A reading that met a failure gives a library error and leaves what it read
// into as it was (the rules of the failed-allocation sweep, sweep.hpp). A
// writing that met one gives a library error and leaves the folder as it was:
// every file with its bytes, mode, owner, group and links, and no other file. A short
// write is no failure: the writing completes with the bytes of a clean run,
// as does every writing the failure does not reach. No descriptor is left
// open after any of them. The clean run of a writing, and each run with one
// call failing with EIO, are recorded, and every state a power loss may
// leave of them (crashStates.hpp) is judged too: the undo of a failure must
// be as durable as the writing.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/util/err.hpp"
#include "allocationSweep/sweep.hpp"
#include "ioSweep/crashStates.hpp"
#include "support/capture.hpp"
#include "support/folderNames.hpp"
#include "support/io_failure.hpp"

namespace iosweep {

using testing_support::ioFault;

inline std::string readBytes(const std::string& path) {
    std::ifstream is(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(is), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A folder of its own under the system's temporary folder, watched by the
// failing layer while the object lives, removed with what it holds.
class scratch {
public:
    scratch() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/pelomarix_io_XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        const char* made = ::mkdtemp(name.data());
        if (made == nullptr) throw std::runtime_error("no scratch folder");
        // The folder as the library names its files: without links.
        std::unique_ptr<char, void (*)(void*)> real(::realpath(made, nullptr), std::free);
        dir = real ? real.get() : made;
        testing_support::watchFolder(dir);
    }
    ~scratch() {
        testing_support::watchFolder("");
        std::system(("rm -rf '" + dir + "'").c_str());
    }
    scratch(const scratch&) = delete;
    scratch& operator=(const scratch&) = delete;

    const std::string& path() const { return dir; }
    std::string operator/(const std::string& name) const { return dir + "/" + name; }
    // Copies a file into the folder under its own name (or the name given).
    std::string copy(const std::string& from, std::string name = "") const {
        if (name.empty()) name = from.substr(from.find_last_of('/') + 1);
        writeBytes(*this / name, readBytes(from));
        return *this / name;
    }
    // Empties the folder.
    void clear() const {
        for (const std::string& n : names()) ::unlink((*this / n).c_str());
    }
    std::vector<std::string> names() const { return testing_support::namesIn(dir); }

private:
    std::string dir;
};

// Standard output of the process, the console a message file falls back to,
// into a file beside the scratch folder (not watched) while the object lives.
class consoleCapture {
public:
    explicit consoleCapture(const scratch& folder) : file(folder.path() + ".console") {
        std::cout.flush();
        std::fflush(stdout);
        saved = ::dup(1);
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (saved < 0 || fd < 0 || ::dup2(fd, 1) < 0) throw std::runtime_error("no capture of the console");
        ::close(fd);
    }
    ~consoleCapture() {
        restore();
        ::unlink(file.c_str());
    }
    consoleCapture(const consoleCapture&) = delete;
    consoleCapture& operator=(const consoleCapture&) = delete;
    // What was printed; ends the capture.
    std::string text() {
        restore();
        return readBytes(file);
    }

private:
    void restore() {
        if (saved < 0) return;
        std::cout.flush();
        std::fflush(stdout);
        ::dup2(saved, 1);
        ::close(saved);
        saved = -1;
    }
    std::string file;
    int saved = -1;
};

using testing_support::linesOf;

// A file as a writing may change it: bytes, mode, owner, group, identity and
// link count (of the name itself: a symbolic link is not followed, but its
// bytes are those of the file it names).
struct fileState {
    std::string bytes;
    unsigned mode = 0;
    unsigned uid = 0;
    unsigned gid = 0;
    unsigned long inode = 0;
    unsigned long links = 0;
    bool operator==(const fileState& o) const {
        return bytes == o.bytes && mode == o.mode && uid == o.uid && gid == o.gid && inode == o.inode &&
               links == o.links;
    }
};

inline fileState stateOfFile(const std::string& path) {
    fileState s;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return s;
    s.mode = st.st_mode;
    s.uid = st.st_uid;
    s.gid = st.st_gid;
    s.inode = st.st_ino;
    s.links = st.st_nlink;
    s.bytes = readBytes(path);
    return s;
}

using folderState = std::map<std::string, fileState>;

inline folderState stateOfFolder(const scratch& folder) {
    folderState s;
    for (const std::string& n : folder.names()) s[n] = stateOfFile(folder / n);
    return s;
}

// "" when the folders are alike, else what differs.
inline std::string folderDifference(const folderState& before, const folderState& after) {
    for (const auto& f : before) {
        auto a = after.find(f.first);
        if (a == after.end()) return f.first + " removed";
        if (a->second.bytes != f.second.bytes) return f.first + ": other bytes";
        if (a->second.mode != f.second.mode) return f.first + ": other mode";
        if (a->second.uid != f.second.uid || a->second.gid != f.second.gid) return f.first + ": other owner";
        if (a->second.inode != f.second.inode) return f.first + ": another file";
        if (a->second.links != f.second.links) return f.first + ": other links";
    }
    for (const auto& f : after)
        if (before.count(f.first) == 0) return f.first + " left";
    return "";
}

inline int openDescriptors() {
    int n = 0;
    if (DIR* d = ::opendir("/proc/self/fd")) {
        while (::readdir(d) != nullptr) ++n;
        ::closedir(d);
    }
    return n;
}

// What a sweep did: the calls of a clean run, by kind; the trials; the
// failures (or short writes) injected and those survived as the rules want.
struct tally {
    long calls = 0;
    std::string kinds;
    long trials = 0;
    long failures = 0;
    long survived = 0;
    long crashStates = 0;
    long crashWrong = 0;
    double seconds = 0.0;
};

inline void report(const std::string& name, const tally& t) {
    std::cerr << name << ": " << t.calls << " calls swept (" << t.kinds << "), " << t.survived << " of " << t.failures
              << " failures survived in " << t.trials << " trials, " << t.crashStates << " crash states ("
              << t.crashWrong << " wrong), " << t.seconds << " s" << std::endl;
}

// Adds what the crash states of a run gave to the tally, and fails the test
// on the first wrong one.
inline void addCrashes(tally& t, const std::string& name, const crashTally& c) {
    t.crashStates += c.states;
    t.crashWrong += c.wrong;
    if (c.wrong > 0)
        ADD_FAILURE() << name << ": " << c.wrong << " of " << c.states << " crash states wrong, first " << c.first;
}

// Counts the calls of one run and their kinds.
template <class Run>
void countCalls(tally& t, Run&& run) {
    const std::string before = testing_support::ioCallTally();
    const long calls = testing_support::ioCallCount();
    run();
    t.calls = testing_support::ioCallCount() - calls;
    // The kinds of the run alone: the tally after less the one before.
    std::map<std::string, long> was, now;
    const auto parse = [](const std::string& text, std::map<std::string, long>& into) {
        std::istringstream is(text);
        std::string kind;
        long n;
        while (is >> kind >> n) {
            into[kind] = n;
            if (is.peek() == ',') is.get();
        }
    };
    parse(before, was);
    parse(testing_support::ioCallTally(), now);
    t.kinds.clear();
    for (const auto& k : now) {
        const long n = k.second - was[k.first];
        if (n == 0) continue;
        if (!t.kinds.empty()) t.kinds += ", ";
        t.kinds += k.first + " " + std::to_string(n);
    }
}

// Runs run with the k-th call (or write) failing, alone or with every one
// from it on; true when the failure was reached.
template <class Run>
bool withFailure(long k, ioFault fault, bool every, Run&& run) {
    const long failedBefore = testing_support::failedIoCount();
    {
        const testing_support::IoFailureScope failing(k, fault, every);
        run();
    }
    return testing_support::failedIoCount() > failedBefore;
}

// The trials of the faults: k from 0 on, alone and every call from k on,
// until k is no longer reached. trial(k, fault, every, reached) runs one,
// setting reached, and gives what went wrong ("" when the rules hold).
template <class Trial>
void sweepFaults(tally& t, const std::vector<ioFault>& faults, const std::string& name, Trial&& trial) {
    int reported = 0;
    for (const ioFault fault : faults) {
        for (const bool every : {false, true}) {
            for (long k = 0;; ++k) {
                const int fds = openDescriptors();
                bool reached = false;
                std::string wrong = trial(k, fault, every, reached);
                if (wrong.empty() && openDescriptors() != fds) wrong = "a descriptor is left open";
                ++t.trials;
                if (reached) ++t.failures;
                if (reached && wrong.empty()) ++t.survived;
                if (!wrong.empty() && ++reported <= 5)
                    ADD_FAILURE() << name << ": " << testing_support::faultName(fault)
                                  << (every ? " from call " : " at call ") << k << ": " << wrong;
                if (!reached) break;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Readers

enum class outcome { done, libraryError, otherError };

template <class Run>
outcome outcomeOf(Run&& run) {
    try {
        run();
        return outcome::done;
    } catch (const dravik::err&) {
        return outcome::libraryError;
    } catch (...) {
        return outcome::otherError;
    }
}

// The sweep of a reader of sweep.hpp whose files lie in the scratch folder:
// what a reading that met a failed read prints names the file (a path in the
// folder).
template <class Held>
tally runReader(const sweep::reader<Held>& r, const scratch& folder) {
    const auto start = std::chrono::steady_clock::now();
    tally t;
    sweep::state full;
    {
        const sweep::silence quiet;
        auto held = r.hold();
        auto read = r.read();
        countCalls(t, [&] { read(*held); });
        full = r.dump(*held);
    }
    sweepFaults(t, {ioFault::eio, ioFault::enospc}, r.name,
                [&](long k, ioFault fault, bool every, bool& reached) -> std::string {
        std::unique_ptr<Held> held;
        {
            const sweep::silence quiet;
            held = r.hold();
        }
        const sweep::state before = r.dump(*held);
        auto read = r.read();
        outcome o = outcome::done;
        std::string printed;
        {
            const testing_support::CoutCapture out;
            reached = withFailure(k, fault, every, [&] { o = outcomeOf([&] { read(*held); }); });
            printed = out.str();
        }
        const sweep::state after = r.dump(*held);
        if (o == outcome::libraryError && testing_support::firstFailedKind() == "read" &&
            printed.find(folder.path() + "/") == std::string::npos)
            return "the error of a failed read does not name the file";
        if (!reached) {
            if (o != outcome::done) return "the reading failed without a failed call";
            if (!(after == full)) return "the reading gives another state: " + sweep::unchanged(full, after);
            return "";
        }
        if (o == outcome::otherError) return "an exception other than a library error left the reading";
        if (o == outcome::done)
            return after == full ? "" : "the reading that survived gives another state: " + sweep::unchanged(full, after);
        return r.failedRule == sweep::rule::unchanged ? sweep::unchanged(before, after)
                                                      : sweep::keepsWhatItStored(before, full, after);
    });
    t.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    report(r.name, t);
    EXPECT_GT(t.calls, 0) << r.name;
    EXPECT_EQ(t.survived, t.failures) << r.name;
    return t;
}

// ---------------------------------------------------------------------------
// Writers

// What a writing finds in the folder before it runs.
enum class setup {
    none,     // the target does not exist
    existing, // the target holds old bytes, mode 0600, a second hard link,
              // and a file of the user's own is named as the temporary would be
    dangling, // the target is a symbolic link to a file that does not exist
    foreign,  // as existing, but the target is another user's and group's,
              // mode 0660: written by the superuser
    member    // the same, written by a member of the group who is not the
              // owner, and so cannot give a new file the target's owner
};

// The owner and group of the foreign target, and the user who writes it as a
// member of its group.
constexpr uid_t foreignUid = 65533;
constexpr gid_t foreignGid = 4242;
constexpr uid_t memberUid = 65534;

inline bool runsAsRoot() { return ::geteuid() == 0; }

// The process runs as the member (its effective ids) while the object lives;
// the superuser's ids and groups come back at its end.
class asGroupMember {
public:
    asGroupMember() : ok(testing_support::actAs(memberUid, memberUid, foreignGid)) {}
    ~asGroupMember() { testing_support::actAsSuperuserAgain(); }
    asGroupMember(const asGroupMember&) = delete;
    asGroupMember& operator=(const asGroupMember&) = delete;
    const bool ok;
};

struct writer {
    std::string name;
    std::string file = "target";
    // The writing of the target; a failure is a library error.
    std::function<void(const std::string& target)> write;
    // The target is extended rather than replaced: its other link sees what
    // the writing adds.
    bool appends = false;
};

// The names beside the target: its second hard link, and the file of the
// user's own named as the first temporary would be (a name too long for the
// suffix is cut short to make room for it).
inline std::string linkName(const std::string& file) {
    return file.size() + 5 <= 255 ? file + ".link" : "other.link";
}
inline std::string decoyName(const std::string& file) {
    return file.size() + 8 <= 255 ? file + ".writing" : file.substr(0, 247) + ".writing";
}
// What the dangling link names.
const char* const madeName = "made.out";

inline void prepare(const scratch& folder, const writer& w, setup s) {
    folder.clear();
    const std::string target = folder / w.file;
    if (s == setup::none) return;
    if (s == setup::dangling) {
        (void)!::symlink(madeName, target.c_str());
        return;
    }
    writeBytes(target, "old bytes of the target\n");
    ::chmod(target.c_str(), s == setup::existing ? 0600 : 0660);
    if (s != setup::existing) {
        (void)!::chown(target.c_str(), foreignUid, foreignGid);
        ::chmod(folder.path().c_str(), 0777);
    }
    ::link(target.c_str(), (folder / linkName(w.file)).c_str());
    writeBytes(folder / decoyName(w.file), "a file of the user's own\n");
}

// What a complete writing left, against the folder before it: "" when it
// did what it must.
inline std::string completeWriting(const writer& w, setup s, const folderState& before,
                                   const folderState& after, const std::string& clean) {
    const auto t = after.find(w.file);
    if (t == after.end()) return "no target";
    if (!clean.empty() && t->second.bytes != clean) return "the target differs from a clean run";
    if (s == setup::none) return after.size() == 1 ? "" : "a file is left";
    if (s == setup::dangling) {
        if (after.size() != 2 || after.count(madeName) == 0) return "a file is left, or the file linked to not made";
        if (!S_ISLNK(t->second.mode) || t->second.inode != before.at(w.file).inode) return "the link is replaced";
        return S_ISREG(after.at(madeName).mode) ? "" : "the file linked to is no regular file";
    }
    if (after.size() != before.size()) return "a file is left";
    const fileState& was = before.at(w.file);
    if (t->second.mode != was.mode) return "the mode of the target changed";
    if (t->second.uid != was.uid || t->second.gid != was.gid) return "the owner or group of the target changed";
    if (!(after.at(decoyName(w.file)) == before.at(decoyName(w.file))))
        return "the user's file named as the temporary changed";
    const fileState& link = after.at(linkName(w.file));
    // Written in place: an appended file, and a file whose owner the writer
    // cannot give to a new one.
    if (w.appends || s == setup::member) {
        if (w.appends && t->second.bytes.compare(0, was.bytes.size(), was.bytes) != 0) return "the old bytes changed";
        if (t->second.inode != was.inode) return "the file written in place is another file";
        if (link.bytes != t->second.bytes) return "the other link does not see the bytes written in place";
    } else if (!(link.bytes == was.bytes && link.inode == was.inode)) {
        return "the other link changed";
    }
    return "";
}

// The setups of a writer: all but the two of a foreign file when the
// process is not the superuser (they need one owner and group for the
// target, another for the writer).
inline std::vector<setup> writerSetups() {
    if (!runsAsRoot()) {
        std::cerr << "writers sweep: files of another owner skipped: the test does not run as the superuser"
                  << std::endl;
        return {setup::existing, setup::none, setup::dangling};
    }
    return {setup::existing, setup::none, setup::dangling, setup::foreign, setup::member};
}

// What a power loss may leave of the folder while a writer writes, and once
// it returned: the target holds its former content or the new one, whole
// (an appended file its former content followed by a part of what was
// appended; a file written in place a part of the new content while a
// temporary holds the former), and the new content once the writing
// returned (the former content, or no file, once a writing that failed
// returned); the user's file named as the temporary is never touched.
inline std::string crashRule(const writer& w, setup s, const folderState& before, const std::string& clean,
                             const crashView& v, bool returned, bool failed = false) {
    const auto at = v.find(w.file);
    const std::optional<std::string> got = at == v.end() ? std::nullopt : at->second;
    std::optional<std::string> former;
    if (s != setup::none && s != setup::dangling) {
        former = before.at(w.file).bytes;
        const auto decoy = v.find(decoyName(w.file));
        if (decoy == v.end() || decoy->second != before.at(decoyName(w.file)).bytes)
            return "the user's file named as the temporary changed";
    }
    if (returned && failed) return got == former ? "" : "the failed writing leaves another file";
    if (returned) return got == clean ? "" : "what was written is lost";
    if (got == clean) return "";
    if (!former) return got ? "a part of the new file is under its name" : "";
    if (w.appends) return got && got->compare(0, former->size(), *former) == 0 ? "" : "the former content is lost";
    if (got == former) return "";
    for (const auto& n : v)
        if (n.first != decoyName(w.file) && n.first.find(".writing") != std::string::npos && n.second == former)
            return "";
    return "the former content is lost";
}

inline const char* setupName(setup s) {
    switch (s) {
    case setup::none:
        return " (new file)";
    case setup::existing:
        return " (existing file)";
    case setup::dangling:
        return " (dangling link)";
    case setup::foreign:
        return " (file of another owner)";
    case setup::member:
        return " (file of another owner, written by a group member)";
    }
    return "";
}

// The sweep of a writer into the scratch folder, for every setup.
inline tally runWriter(const scratch& folder, const writer& w) {
    const auto start = std::chrono::steady_clock::now();
    tally t;
    const std::string target = folder / w.file;
    for (const setup s : writerSetups()) {
        const std::string name = w.name + setupName(s);
        const auto write = [&] {
            std::unique_ptr<asGroupMember> member;
            if (s == setup::member) member.reset(new asGroupMember);
            if (member && !member->ok) throw std::runtime_error("cannot run as a member of the group");
            w.write(target);
        };
        prepare(folder, w, s);
        folderState before = stateOfFolder(folder);
        tally clean;
        outcome o = outcome::done;
        crashRecorder record(folder.path());
        {
            const sweep::silence quiet;
            countCalls(clean, [&] { o = outcomeOf(write); });
        }
        record.returned();
        if (s == setup::existing) {
            t.calls = clean.calls;
            t.kinds = clean.kinds;
        }
        if (o != outcome::done) {
            ADD_FAILURE() << name << ": the clean run failed";
            continue;
        }
        const std::string cleanBytes = stateOfFile(target).bytes;
        addCrashes(t, name, record.check([&](const crashView& v, bool returned) {
            return crashRule(w, s, before, cleanBytes, v, returned);
        }));
        const std::string wrong = completeWriting(w, s, before, stateOfFolder(folder), "");
        EXPECT_EQ(wrong, "") << name;
        sweepFaults(t, {ioFault::eio, ioFault::enospc, ioFault::shortWrite}, name,
                    [&](long k, ioFault fault, bool every, bool& reached) -> std::string {
            prepare(folder, w, s);
            before = stateOfFolder(folder);
            // A failure alone of each call, in a crash too: what its undo
            // writes back must be durable before what it holds goes.
            std::unique_ptr<crashRecorder> crashing;
            if (fault == ioFault::eio && !every) crashing.reset(new crashRecorder(folder.path()));
            {
                const sweep::silence quiet;
                reached = withFailure(k, fault, every, [&] { o = outcomeOf(write); });
            }
            if (crashing) {
                crashing->returned();
                addCrashes(t, name + " (EIO at call " + std::to_string(k) + ")",
                           crashing->check([&](const crashView& v, bool returned) {
                               return crashRule(w, s, before, cleanBytes, v, returned, o != outcome::done);
                           }));
            }
            const folderState after = stateOfFolder(folder);
            if (o == outcome::otherError) return "an exception other than a library error left the writing";
            // A short write is no failure.
            if (o == outcome::done) return completeWriting(w, s, before, after, cleanBytes);
            if (!reached || fault == ioFault::shortWrite) return "the writing failed without a failed call";
            return folderDifference(before, after);
        });
    }
    t.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    report(w.name, t);
    EXPECT_GT(t.calls, 0) << w.name;
    EXPECT_EQ(t.survived, t.failures) << w.name;
    return t;
}

} // namespace iosweep

#endif
